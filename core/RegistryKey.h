#pragma once
// The key through which every part that keeps settings reads and writes its values: an open key
// of the settings store plus the result code of the last call made through it.

#include "platform/registry/RegistryStore.h"

#include <cstdint>
#include <memory>
#include <vector>

class WideStringBuffer;

// The program's settings key under the current user's tree.
inline constexpr const char16_t* kNuboSettingsKeyPath = u"SOFTWARE\\Marlowen\\VinkoraPro";

class CZR_RegistryKey {
public:
    CZR_RegistryKey() = default;
    ~CZR_RegistryKey() { Close(); }
    CZR_RegistryKey(const CZR_RegistryKey&) = delete;
    CZR_RegistryKey& operator=(const CZR_RegistryKey&) = delete;

    // Opens root\subKey with the access asked for (KEY_READ to load, KEY_WRITE to save), creating
    // the key when it is missing, also when loading. Closes a key that was open. True on success;
    // the result is kept as the last result either way.
    [[nodiscard]] bool Create(nubo::reg::Root root, const char16_t* subKey, uint32_t access);
    // The same on an explicit store instead of the user's own.
    [[nodiscard]] bool Create(const std::shared_ptr<nubo::reg::Store>& store, nubo::reg::Root root,
                              const char16_t* subKey, uint32_t access);
    // The program's settings key (kNuboSettingsKeyPath under the current user).
    [[nodiscard]] bool CreateSettingsKey(uint32_t access);

    // Closes an open key and returns the result; on a closed key returns 0 and changes nothing.
    int32_t Close();

    // Readers return false and leave their output as it was when the value is missing or does not
    // have the expected size.
    bool ReadDword(const char16_t* name, uint32_t& out);
    bool ReadDword(const char16_t* name, int32_t& out);
    bool ReadQword(const char16_t* name, uint64_t& out);
    bool ReadBool(const char16_t* name, bool& out);
    bool ReadDouble(const char16_t* name, double& out);
    // The value's bytes, whatever its kind; null when it cannot be read. size is set on success.
    std::unique_ptr<uint8_t[]> ReadBinary(const char16_t* name, uint32_t& size);
    // A multi-string value appends each part followed by CR LF to the buffer's text; any other
    // kind replaces the text.
    bool ReadString(const char16_t* name, WideStringBuffer& out);
    // Into the caller's array of arrayUnits units (terminator included). The array is emptied
    // first; a value too long for it is cut to fit, with ERROR_MORE_DATA as the last result.
    bool ReadStringBuffer(const char16_t* name, char16_t* array, size_t arrayUnits);

    // REG_SZ with its terminator; a null text writes the empty text.
    bool WriteString(const char16_t* name, const char16_t* text);
    // REG_DWORD, 4 bytes little-endian.
    bool WriteDword(const char16_t* name, uint32_t value);
    // REG_BINARY holding the 8 bytes of the IEEE double, little-endian.
    bool WriteDouble(const char16_t* name, double value);
    bool WriteBinary(const char16_t* name, const void* data, uint32_t size);
    // REG_QWORD, 8 bytes little-endian.
    bool WriteQword(const char16_t* name, uint64_t value);

    int32_t GetLastResult() const { return m_lastResult; }
    bool IsOpen() const { return m_key.IsOpen(); }
    // The open key itself, for the few owners that work on it directly (deleting values,
    // enumerating); they store their result with SetLastResult.
    nubo::reg::Key& GetKey() { return m_key; }
    void SetLastResult(int32_t result) { m_lastResult = result; }

private:
    // A value of exactly sizeof(T) bytes, little-endian.
    template <typename T> bool ReadFixed(const char16_t* name, T& out);
    [[nodiscard]] bool Query(const char16_t* name, uint32_t& type, std::vector<uint8_t>& data);
    [[nodiscard]] bool Write(const char16_t* name, uint32_t type, const void* data, uint32_t size);

    int32_t m_lastResult = 0;
    nubo::reg::Key m_key;
};
