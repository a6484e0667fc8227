#pragma once
// The settings store: a hierarchical key/value store kept in one SQLite file that holds both the
// current-user and the local-machine trees. Keys, value kinds, result numbers and the query rules
// follow the Windows registry the program was designed against, so callers keep its semantics:
// names are case-insensitive (ASCII letters fold, as in the C locale), sub-key paths use '\',
// a too-small buffer reports the needed size with ERROR_MORE_DATA, a missing value
// ERROR_FILE_NOT_FOUND.
//
// Every write is its own committed transaction, so a value survives a crash of the program as
// soon as the call returns; closing a key that wrote something also checkpoints the log, which
// makes the whole save pass durable on disk. Several processes may open the same file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nubo::reg {

// Value kinds (the numbers are stored in the file).
constexpr uint32_t REG_NONE = 0;
constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_EXPAND_SZ = 2;
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;
constexpr uint32_t REG_MULTI_SZ = 7;
constexpr uint32_t REG_QWORD = 11;

// Access rights of an open key.
constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr uint32_t KEY_SET_VALUE = 0x0002;
constexpr uint32_t KEY_CREATE_SUB_KEY = 0x0004;
constexpr uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr uint32_t KEY_NOTIFY = 0x0010;
constexpr uint32_t KEY_READ = 0x20019;
constexpr uint32_t KEY_WRITE = 0x20006;
constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

// Result codes, with the numbers the program's callers compare against.
constexpr int32_t ERROR_SUCCESS = 0;
constexpr int32_t ERROR_FILE_NOT_FOUND = 2;
constexpr int32_t ERROR_ACCESS_DENIED = 5;
constexpr int32_t ERROR_INVALID_HANDLE = 6;
constexpr int32_t ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr int32_t ERROR_INVALID_DATA = 13;
constexpr int32_t ERROR_DISK_FULL = 112;
constexpr int32_t ERROR_INVALID_PARAMETER = 87;
constexpr int32_t ERROR_BAD_PATHNAME = 161;
constexpr int32_t ERROR_MORE_DATA = 234;
constexpr int32_t ERROR_NO_MORE_ITEMS = 259;
constexpr int32_t ERROR_BADDB = 1009;
constexpr int32_t ERROR_CANTOPEN = 1011;
constexpr int32_t ERROR_CANTREAD = 1012;
constexpr int32_t ERROR_CANTWRITE = 1013;
constexpr int32_t ERROR_REGISTRY_IO_FAILED = 1016;
constexpr int32_t ERROR_KEY_DELETED = 1018;

// Longest key name (one path segment) and value name, in UTF-16 units.
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxValueNameLength = 16383;

enum class Root : uint32_t {
    CurrentUser = 1,
    LocalMachine = 2,
};

class Store {
public:
    // Opens (creating when missing) the store file at path. The file is created with mode 0600.
    // A file that is not a usable store gives ERROR_BADDB and is left exactly as it was.
    [[nodiscard]] static int32_t Open(const std::string& path, std::shared_ptr<Store>& out);

    // $XDG_CONFIG_HOME/nubovant/registry.sqlite, falling back to ~/.config; empty when no home
    // folder can be found.
    static std::string DefaultPath();
    // The process-wide store at DefaultPath(), created with its folder (mode 0700) on first use.
    // A failure is not remembered: the next call tries again.
    [[nodiscard]] static int32_t Default(std::shared_ptr<Store>& out);
    // Drops the process-wide store so that the next Default() opens DefaultPath() afresh.
    static void ResetDefault();
    // The first time the default store could not be opened in this process: its path ("(none)"
    // without a home folder) and why, for the user to be told; false while it never failed.
    static bool DefaultStoreFailure(std::string& path, std::string& reason);

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const std::string& GetPath() const { return m_path; }

    // Writes made between these go into one transaction, committed when the outermost batch
    // ends: saving every preference at exit was hundreds of commits and a log file of a megabyte
    // to check into the store on close. A write that fails inside a batch is undone alone.
    void BeginBatch();
    void EndBatch();

    struct Impl;

private:
    explicit Store(std::unique_ptr<Impl> impl, std::string path);
    [[nodiscard]] static int32_t Open(const std::string& path, std::shared_ptr<Store>& out, std::string& reason);
    friend class Key;

    std::unique_ptr<Impl> m_impl;
    std::string m_path;
};

// An open key. Keys are move-only and close themselves when destroyed.
class Key {
public:
    Key() = default;
    ~Key();
    Key(Key&& other) noexcept;
    Key& operator=(Key&& other) noexcept;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    // Opens root\subKey, creating every missing key on the way. The access asked for does not
    // limit the creation (as with the root keys, which allow everything). A null or empty subKey
    // opens the root itself. created, when given, tells whether the last key was new.
    [[nodiscard]] static int32_t Create(const std::shared_ptr<Store>& store, Root root, const char16_t* subKey,
                                        uint32_t access, Key& out, bool* created = nullptr);
    // The same on the process-wide store.
    [[nodiscard]] static int32_t Create(Root root, const char16_t* subKey, uint32_t access, Key& out,
                                        bool* created = nullptr);
    // Opens an existing key; ERROR_FILE_NOT_FOUND when it is missing.
    [[nodiscard]] static int32_t Open(const std::shared_ptr<Store>& store, Root root, const char16_t* subKey,
                                      uint32_t access, Key& out);
    [[nodiscard]] static int32_t Open(Root root, const char16_t* subKey, uint32_t access, Key& out);

    // Relative to this key. Creating a key that does not exist yet needs KEY_CREATE_SUB_KEY here.
    [[nodiscard]] int32_t CreateSubKey(const char16_t* subKey, uint32_t access, Key& out,
                                       bool* created = nullptr) const;
    [[nodiscard]] int32_t OpenSubKey(const char16_t* subKey, uint32_t access, Key& out) const;

    // A null or empty name is the key's default value. Needs KEY_SET_VALUE.
    [[nodiscard]] int32_t SetValue(const char16_t* name, uint32_t type, const void* data, uint32_t size);
    // Needs KEY_QUERY_VALUE. With data null, reports the size in *size. With data given, *size is
    // the room in bytes: too little gives ERROR_MORE_DATA with the needed size in *size and
    // nothing copied. type and size may be null when not wanted (size is needed with data).
    [[nodiscard]] int32_t QueryValue(const char16_t* name, uint32_t* type, void* data, uint32_t* size) const;
    // The whole value in one step.
    [[nodiscard]] int32_t QueryValue(const char16_t* name, uint32_t& type, std::vector<uint8_t>& data) const;
    int32_t DeleteValue(const char16_t* name);

    // Deletes a sub-key that has no sub-keys of its own (ERROR_ACCESS_DENIED otherwise).
    int32_t DeleteSubKey(const char16_t* subKey);
    // Deletes a sub-key with everything below it; a null or empty subKey deletes this key's
    // values and sub-keys and keeps the key.
    int32_t DeleteTree(const char16_t* subKey);

    // Values in the order they were first written; sub-keys by name. ERROR_NO_MORE_ITEMS past
    // the end. type and data may be null when not wanted.
    [[nodiscard]] int32_t EnumValue(uint32_t index, std::u16string& name, uint32_t* type = nullptr,
                                    std::vector<uint8_t>* data = nullptr) const;
    [[nodiscard]] int32_t EnumSubKey(uint32_t index, std::u16string& name) const;

    int32_t Close();
    bool IsOpen() const { return m_store != nullptr; }
    uint32_t GetAccess() const { return m_access; }

private:
    // Opens base\subKey of store into out; a missing key is created when allowCreate, else the
    // result is whenMissing.
    [[nodiscard]] static int32_t OpenPath(const std::shared_ptr<Store>& store, int64_t base, const char16_t* subKey,
                                          bool allowCreate, int32_t whenMissing, uint32_t access, Key& out,
                                          bool* created);
    // ERROR_SUCCESS when the key is open and was opened with one of the rights in needed.
    [[nodiscard]] int32_t Check(uint32_t needed) const;
    // Check, and a value name that is not too long.
    [[nodiscard]] int32_t CheckValueCall(uint32_t needed, const char16_t* name) const;
    int32_t DeleteKeys(const char16_t* subKey, bool tree);

    std::shared_ptr<Store> m_store;
    int64_t m_id = 0;
    uint32_t m_access = 0;
    bool m_wrote = false;
};

} // namespace nubo::reg
