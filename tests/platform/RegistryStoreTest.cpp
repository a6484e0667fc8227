/*
 * Tests the registry-like store, which keeps keys and typed values in an SQLite file and answers
 * with Windows error codes. Most tests use a fixture that opens a new store in a temporary folder;
 * keys are then created or opened through it and read back, often through a second handle or a
 * second connection. The tests of the file itself work without the fixture, since they need
 * control over paths, environment variables, permissions and damaged contents. Those that use the
 * default store point it to a temporary folder first and reset it before that folder goes. One
 * test starts this same program again to show that values reach another process.
 */
#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>
#include "tests/support/TestPaths.h"

// Declared at global scope to match the C library's own variable. It is handed to posix_spawn, so
// that the child sees the variable set for it.
extern char** environ;

namespace unity_RegistryStoreTest {


using namespace nubo::reg;
namespace fs = std::filesystem;

namespace {

// A folder of its own for one test, deleted with its contents when the object goes out of scope.
// The path stays empty if the folder could not be made, which the fixture checks before it uses
// it.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "nubo-registry-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs a writable buffer with
        // a terminating zero.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back(0);
        if (mkdtemp(name.data()))
            m_path = name.data();
    }
    ~TempFolder()
    {
        // The error code overload is used because an exception leaving a destructor would end the
        // program.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        // The old value is copied before setenv runs, since setenv may invalidate the pointer that
        // getenv returned.
        const char* old = std::getenv(name);
        // Keeps "was not set" apart from "was set to nothing", so that the destructor removes the
        // variable in the first case instead of leaving an empty one.
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object. The callers pass literals or
    // static arrays.
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

// Returns the raw bytes. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary and closes at the end of the statement, so the bytes can be read back
// right after the call.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Only the permission bits are kept. They reach at most 07777, so 0xFFFF for a failed stat cannot
// be mistaken for a mode.
unsigned Mode(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFFu;
}

uint32_t Dword(const Key& key, const char16_t* name)
{
    uint32_t value = 0xDEADBEEF;
    uint32_t size = sizeof value;
    // A value that cannot be read leaves the marker, which is what the tests then see.
    (void)key.QueryValue(name, nullptr, &value, &size);
    return value;
}

// Gives every test a new, empty store. Members are destroyed in reverse order, so the store is let
// go before its folder is deleted.
class RegistryStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_temp.Path().empty());
        ASSERT_EQ(Store::Open(m_temp / "registry.sqlite", m_store), ERROR_SUCCESS);
    }

    TempFolder m_temp;
    std::shared_ptr<Store> m_store;
};

} // namespace

TEST_F(RegistryStoreTest, KeyAndValueNamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    Key a;
    bool created = false;
    ASSERT_EQ(Key::Create(m_store, Root::CurrentUser, u"SOFTWARE\\Marlowen\\Test", KEY_ALL_ACCESS, a, &created),
              ERROR_SUCCESS);
    EXPECT_TRUE(created);
    uint32_t seven = 7;
    ASSERT_EQ(a.SetValue(u"Cutter_Current", REG_DWORD, &seven, 4), ERROR_SUCCESS);

    Key b;
    // Differs from the first path in case and by a trailing backslash, and must still lead to the
    // same key. The flag has to turn from true to false.
    ASSERT_EQ(Key::Create(m_store, Root::CurrentUser, u"software\\MARLOWEN\\test\\", KEY_ALL_ACCESS, b, &created),
              ERROR_SUCCESS);
    EXPECT_FALSE(created);
    EXPECT_EQ(Dword(b, u"CUTTER_CURRENT"), 7u);

    uint32_t eight = 8;
    ASSERT_EQ(b.SetValue(u"cutter_current", REG_DWORD, &eight, 4), ERROR_SUCCESS);
    std::u16string name;
    uint32_t type = 0;
    // The second write used another spelling, but the name is still the one from the first write.
    // That there is no value at index 1 shows that it replaced the value and did not add one.
    ASSERT_EQ(a.EnumValue(0, name, &type), ERROR_SUCCESS);
    EXPECT_EQ(name, u"Cutter_Current");
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(a.EnumValue(1, name), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(Dword(a, u"cutter_current"), 8u);

    Key parent;
    ASSERT_EQ(Key::Open(m_store, Root::CurrentUser, u"Software", KEY_READ, parent), ERROR_SUCCESS);
    ASSERT_EQ(parent.EnumSubKey(0, name), ERROR_SUCCESS);
    EXPECT_EQ(name, u"Marlowen");
}

// Follows the size protocol of the Windows call: the size goes in as the room in the buffer and
// comes out as the length of the data, both in bytes.
TEST_F(RegistryStoreTest, QueryReportsSizesShortBuffersAndMissingValues)
{
    Key key;
    ASSERT_EQ(Key::Create(m_store, Root::CurrentUser, u"Q", KEY_ALL_ACCESS, key), ERROR_SUCCESS);
    const char16_t text[] = u"hello";
    // The size includes the terminator: six characters of two bytes each make the 12 that is
    // expected below.
    ASSERT_EQ(key.SetValue(u"s", REG_SZ, text, sizeof text), ERROR_SUCCESS);
    ASSERT_EQ(key.SetValue(u"empty", REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    ASSERT_EQ(key.SetValue(nullptr, REG_SZ, u"", 2), ERROR_SUCCESS);

    uint32_t type = 0, size = 0;
    // Asking without a buffer is a success and only reports type and size, so a caller can learn
    // the length first.
    EXPECT_EQ(key.QueryValue(u"s", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 12u);

    // Room for 6 bytes where 12 are needed. The call fails but still reports the needed size, so
    // that the caller can try again.
    char16_t small[3] = {u'#', u'#', u'#'};
    size = sizeof small;
    EXPECT_EQ(key.QueryValue(u"s", &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(small[0], u'#'); // nothing copied into a buffer that is too small

    char16_t exact[6] = {};
    size = sizeof exact;
    EXPECT_EQ(key.QueryValue(u"S", &type, exact, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(exact), u"hello");

    // A buffer without a size is refused, because the store could not know how much fits.
    EXPECT_EQ(key.QueryValue(u"s", &type, exact, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key.QueryValue(u"missing", &type, nullptr, &size), ERROR_FILE_NOT_FOUND);

    // Starts at 99 so that the 0 expected below must have been written by the call.
    size = 99;
    EXPECT_EQ(key.QueryValue(u"empty", &type, exact, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(type, REG_BINARY);
    // The default value answers to both the null and the empty name.
    EXPECT_EQ(key.QueryValue(u"", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 2u);
}

// What a handle may do is fixed by the access it was opened with, not by the key. Two handles on
// the same key are used to show both directions.
TEST_F(RegistryStoreTest, KeysOpenedForReadingRefuseWritesAndTheOtherWayRound)
{
    Key setup;
    ASSERT_EQ(Key::Create(m_store, Root::CurrentUser, u"A\\Existing", KEY_WRITE, setup), ERROR_SUCCESS);
    Key reader;
    ASSERT_EQ(Key::Create(m_store, Root::CurrentUser, u"A", KEY_READ, reader), ERROR_SUCCESS);
    uint32_t one = 1;
    EXPECT_EQ(reader.SetValue(u"v", REG_DWORD, &one, 4), ERROR_ACCESS_DENIED);
    EXPECT_EQ(reader.DeleteValue(u"v"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(reader.DeleteTree(u"Existing"), ERROR_ACCESS_DENIED);
    Key sub;
    EXPECT_EQ(reader.CreateSubKey(u"New", KEY_READ, sub), ERROR_ACCESS_DENIED);
    // Succeeds on a handle that may only read, because the sub-key is already there and is merely
    // opened. The line above fails since it would have to make one.
    EXPECT_EQ(reader.CreateSubKey(u"existing", KEY_READ, sub), ERROR_SUCCESS);

    Key writer;
    ASSERT_EQ(Key::Create(m_store, Root::CurrentUser, u"A", KEY_WRITE, writer), ERROR_SUCCESS);
    ASSERT_EQ(writer.SetValue(u"v", REG_DWORD, &one, 4), ERROR_SUCCESS);
    uint32_t size = 0;
    std::u16string name;
    // Write access does not bring read access with it: even asking for the size is refused.
    EXPECT_EQ(writer.QueryValue(u"v", nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    EXPECT_EQ(writer.EnumValue(0, name), ERROR_ACCESS_DENIED);

    EXPECT_EQ(Key::Open(m_store, Root::CurrentUser, u"A\\Missing", KEY_READ, sub), ERROR_FILE_NOT_FOUND);
    // The handle was open on another key from the call further up. A failed open leaves it closed,
    // not on the old key.
    EXPECT_FALSE(sub.IsOpen());
    Key closed;
    EXPECT_EQ(closed.QueryValue(u"v", nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryStoreTest, DeletingValuesKeysAndTrees)
{
    Key root;
    ASSERT_EQ(Key::Create(m_store, Root::CurrentUser, u"D", KEY_ALL_ACCESS, root), ERROR_SUCCESS);
    Key deep;
    // One call makes the whole chain, including the keys a and b in between.
    ASSERT_EQ(root.CreateSubKey(u"a\\b\\c", KEY_ALL_ACCESS, deep), ERROR_SUCCESS);
    uint32_t one = 1;
    ASSERT_EQ(deep.SetValue(u"v", REG_DWORD, &one, 4), ERROR_SUCCESS);
    ASSERT_EQ(root.SetValue(u"w", REG_DWORD, &one, 4), ERROR_SUCCESS);

    EXPECT_EQ(root.DeleteValue(u"W"), ERROR_SUCCESS);
    // The line above deleted the value under another case, so it is gone for this spelling too.
    EXPECT_EQ(root.DeleteValue(u"w"), ERROR_FILE_NOT_FOUND);

    // A single delete refuses a key that still has sub-keys; the tree delete below takes the whole
    // branch.
    EXPECT_EQ(root.DeleteSubKey(u"a"), ERROR_ACCESS_DENIED); // it has sub-keys
    EXPECT_EQ(root.DeleteSubKey(u"a\\b\\zz"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(root.DeleteTree(u"a"), ERROR_SUCCESS);

    Key probe;
    EXPECT_EQ(Key::Open(m_store, Root::CurrentUser, u"D\\a", KEY_READ, probe), ERROR_FILE_NOT_FOUND);
    // A handle left open on a deleted key reports so, even after a key of the same name is made again.
    EXPECT_EQ(deep.SetValue(u"v", REG_DWORD, &one, 4), ERROR_KEY_DELETED);
    Key again;
    ASSERT_EQ(root.CreateSubKey(u"a\\b\\c", KEY_ALL_ACCESS, again), ERROR_SUCCESS);
    uint32_t size = 0;
    // The new key has the same path but starts without values. The old handle still belongs to the
    // deleted key and does not slip over to the new one.
    EXPECT_EQ(again.QueryValue(u"v", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(deep.QueryValue(u"v", nullptr, nullptr, &size), ERROR_KEY_DELETED);
    Key child;
    EXPECT_EQ(deep.CreateSubKey(u"x", KEY_ALL_ACCESS, child), ERROR_KEY_DELETED);

    ASSERT_EQ(again.SetValue(u"v", REG_DWORD, &one, 4), ERROR_SUCCESS);
    EXPECT_EQ(root.DeleteTree(nullptr), ERROR_SUCCESS); // empties the key, keeps it
    std::u16string name;
    EXPECT_EQ(root.EnumSubKey(0, name), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(Key::Open(m_store, Root::CurrentUser, u"D", KEY_READ, probe), ERROR_SUCCESS);
}

// Values come back in the order they were first set, sub-keys sorted by name. The names are added
// in another order so that the two rules can be told apart.
TEST_F(RegistryStoreTest, EnumerationOrder)
{
    Key key;
    ASSERT_EQ(Key::Create(m_store, Root::CurrentUser, u"E", KEY_ALL_ACCESS, key), ERROR_SUCCESS);
    uint32_t n = 0;
    for (const char16_t* name : {u"zeta", u"Alpha", u"mid"})
        ASSERT_EQ(key.SetValue(name, REG_DWORD, &n, 4), ERROR_SUCCESS);
    // Another case, another type and other data, yet the value stays first and keeps the spelling
    // "zeta".
    ASSERT_EQ(key.SetValue(u"ZETA", REG_SZ, u"", 2), ERROR_SUCCESS); // rewriting keeps its place
    for (const char16_t* name : {u"beta", u"Alpha", u"gamma"}) {
        Key sub;
        ASSERT_EQ(key.CreateSubKey(name, KEY_READ, sub), ERROR_SUCCESS);
    }

    std::vector<std::u16string> values, keys;
    std::u16string name;
    std::vector<uint8_t> data;
    uint32_t type = 0;
    // Index 0 upwards until the store reports an error, the usual way to walk a key. The type and
    // data arguments are filled on the way but not checked.
    for (uint32_t i = 0; key.EnumValue(i, name, &type, &data) == ERROR_SUCCESS; ++i)
        values.push_back(name);
    for (uint32_t i = 0; key.EnumSubKey(i, name) == ERROR_SUCCESS; ++i)
        keys.push_back(name);
    EXPECT_EQ(values, (std::vector<std::u16string>{u"zeta", u"Alpha", u"mid"}));
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma"}));
    EXPECT_EQ(key.EnumValue(3, name), ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryStoreTest, UserAndMachineTreesAreSeparate)
{
    // The same path and the same value name under both roots, with different data, so a store that
    // mixed the roots up would return one number twice.
    Key user, machine;
    ASSERT_EQ(Key::Create(m_store, Root::CurrentUser, u"SOFTWARE\\X", KEY_ALL_ACCESS, user), ERROR_SUCCESS);
    ASSERT_EQ(Key::Create(m_store, Root::LocalMachine, u"SOFTWARE\\X", KEY_ALL_ACCESS, machine), ERROR_SUCCESS);
    uint32_t one = 1, two = 2;
    ASSERT_EQ(user.SetValue(u"v", REG_DWORD, &one, 4), ERROR_SUCCESS);
    ASSERT_EQ(machine.SetValue(u"v", REG_DWORD, &two, 4), ERROR_SUCCESS);
    EXPECT_EQ(Dword(user, u"v"), 1u);
    EXPECT_EQ(Dword(machine, u"v"), 2u);
}

TEST_F(RegistryStoreTest, PathAndNameLimits)
{
    // The limit of 255 characters applies to one part of the path, not to the whole. One trailing
    // backslash is accepted, while a leading or doubled one would mean an empty part and is
    // refused.
    struct Case {
        std::u16string path;
        int32_t result;
    } cases[] = {
        {u"\\Leading", ERROR_BAD_PATHNAME},
        {u"a\\\\b", ERROR_BAD_PATHNAME},
        {u"Trailing\\", ERROR_SUCCESS},
        {std::u16string(255, u'k'), ERROR_SUCCESS},
        {u"a\\" + std::u16string(256, u'k'), ERROR_INVALID_PARAMETER},
        {u"Grüße\\€", ERROR_SUCCESS},
    };
    for (const Case& c : cases) {
        Key key;
        EXPECT_EQ(Key::Create(m_store, Root::CurrentUser, c.path.c_str(), KEY_READ, key), c.result);
        EXPECT_EQ(key.IsOpen(), c.result == ERROR_SUCCESS);
    }
    Key key;
    ASSERT_EQ(Key::Create(m_store, Root::CurrentUser, u"N", KEY_ALL_ACCESS, key), ERROR_SUCCESS);
    uint32_t one = 1;
    // Value names have a much higher limit of their own: 16383 characters pass and one more is
    // refused.
    EXPECT_EQ(key.SetValue(std::u16string(16383, u'v').c_str(), REG_DWORD, &one, 4), ERROR_SUCCESS);
    EXPECT_EQ(key.SetValue(std::u16string(16384, u'v').c_str(), REG_DWORD, &one, 4), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryStoreTest, TwoOpenStoresOnOneFileSeeEachOthersWrites)
{
    std::shared_ptr<Store> other;
    ASSERT_EQ(Store::Open(m_temp / "registry.sqlite", other), ERROR_SUCCESS);
    Key a, b;
    ASSERT_EQ(Key::Create(m_store, Root::CurrentUser, u"Shared", KEY_ALL_ACCESS, a), ERROR_SUCCESS);
    ASSERT_EQ(Key::Create(other, Root::CurrentUser, u"shared", KEY_ALL_ACCESS, b), ERROR_SUCCESS);
    // The two handles change roles on every turn: b writes on even turns and a on odd ones. Each
    // therefore reads right after the other has written, and an old value kept in memory would
    // show at once.
    for (uint32_t i = 0; i < 20; ++i) {
        Key& writer = (i % 2) ? a : b;
        const Key& reader = (i % 2) ? b : a;
        ASSERT_EQ(writer.SetValue(u"counter", REG_DWORD, &i, 4), ERROR_SUCCESS);
        EXPECT_EQ(Dword(reader, u"counter"), i);
    }
}

// A batch (here nested) is one transaction: its writes, new keys included, are read back inside
// it, another connection sees none of them until the outermost batch ends, and then all.
TEST_F(RegistryStoreTest, WritesOfABatchShowTogetherWhenTheOutermostBatchEnds)
{
    std::shared_ptr<Store> other;
    ASSERT_EQ(Store::Open(m_temp / "registry.sqlite", other), ERROR_SUCCESS);
    m_store->BeginBatch();
    // A second begin only nests. It takes two ends before anything is committed.
    m_store->BeginBatch();
    Key key;
    ASSERT_EQ(Key::Create(m_store, Root::CurrentUser, u"Batch\\Inner", KEY_ALL_ACCESS, key), ERROR_SUCCESS);
    for (uint32_t i = 0; i < 3; ++i)
        ASSERT_EQ(key.SetValue((u"v" + std::u16string(1, char16_t(u'0' + i))).c_str(), REG_DWORD, &i, 4), ERROR_SUCCESS);
    uint32_t one = 1;
    // A refused write in the middle must not spoil the batch: the three values set before it are
    // still expected after the outer end.
    EXPECT_EQ(key.SetValue(std::u16string(16384, u'v').c_str(), REG_DWORD, &one, 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Dword(key, u"v2"), 2u);
    m_store->EndBatch();
    Key seen;
    EXPECT_EQ(Key::Open(other, Root::CurrentUser, u"Batch\\Inner", KEY_READ, seen), ERROR_FILE_NOT_FOUND)
        << "the inner end commits nothing";
    m_store->EndBatch();
    ASSERT_EQ(Key::Open(other, Root::CurrentUser, u"Batch\\Inner", KEY_READ, seen), ERROR_SUCCESS);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Dword(seen, (u"v" + std::u16string(1, char16_t(u'0' + i))).c_str()), i);
    // An end without a batch changes nothing.
    m_store->EndBatch();
    // Written after the surplus end. If that had unbalanced the nesting, this write would be held
    // back and the other connection could not see it.
    ASSERT_EQ(key.SetValue(u"after", REG_DWORD, &one, 4), ERROR_SUCCESS);
    EXPECT_EQ(Dword(seen, u"after"), 1u);
}

TEST(RegistryStoreFile, DefaultStoreAndItsFolderArePrivate)
{
    TempFolder temp;
    // The folder does not exist yet, so its mode further down is the one the store gave it.
    std::string config = temp / "config";
    ScopedEnv env("XDG_CONFIG_HOME", config);
    // Done after the variable is set, so that the next use of the default store opens it at the
    // new path.
    Store::ResetDefault();
    EXPECT_EQ(Store::DefaultPath(), config + "/nubovant/registry.sqlite");
    {
        Key key;
        ASSERT_EQ(Key::Create(Root::CurrentUser, u"SOFTWARE\\P", KEY_WRITE, key), ERROR_SUCCESS);
        uint32_t one = 1;
        ASSERT_EQ(key.SetValue(u"v", REG_DWORD, &one, 4), ERROR_SUCCESS);
        // Checked while the key is still open, because SQLite normally removes the write-ahead log
        // when the last connection closes. The log holds the same data as the store and must be
        // just as private.
        EXPECT_EQ(Mode(config + "/nubovant/registry.sqlite-wal"), 0600u);
    }
    Store::ResetDefault();
    EXPECT_EQ(Mode(config), 0700u);
    EXPECT_EQ(Mode(config + "/nubovant"), 0700u);
    EXPECT_EQ(Mode(config + "/nubovant/registry.sqlite"), 0600u);

    // A store file someone made readable to others is made private again.
    std::string loose = temp / "loose.sqlite";
    // An empty file is accepted as a new store. The mode is set by chmod afterwards, since the
    // umask decides what a new file gets.
    WriteFile(loose, "");
    chmod(loose.c_str(), 0644);
    std::shared_ptr<Store> store;
    ASSERT_EQ(Store::Open(loose, store), ERROR_SUCCESS);
    EXPECT_EQ(Mode(loose), 0600u);
}

TEST(RegistryStoreFile, RelativeConfigHomeIsIgnored)
{
    TempFolder temp;
    // The XDG rules ask for an absolute path here. A relative one would depend on the current
    // directory, so the path falls back to .config under HOME.
    ScopedEnv config("XDG_CONFIG_HOME", "relative/config");
    ScopedEnv home("HOME", temp.Path());
    EXPECT_EQ(Store::DefaultPath(), temp.Path() + "/.config/nubovant/registry.sqlite");
}

// Opens several kinds of damaged file and compares the bytes afterwards. Refusing is only half of
// it: the file must stay as it was, so that its contents can still be rescued.
TEST(RegistryStoreFile, DamagedFilesAreReportedAndLeftAsTheyWere)
{
    TempFolder temp;
    // A real store to damage in different ways.
    std::string good = temp / "good.sqlite";
    {
        // The block closes key and store before the file is read, so that SQLite has moved its
        // data from the log into the main file.
        std::shared_ptr<Store> store;
        ASSERT_EQ(Store::Open(good, store), ERROR_SUCCESS);
        Key key;
        ASSERT_EQ(Key::Create(store, Root::CurrentUser, u"SOFTWARE\\Marlowen\\VinkoraPro", KEY_WRITE, key),
                  ERROR_SUCCESS);
        std::string filler(3000, 'x');
        // The 40 names hold only 32 different ones, as case is ignored: i = 32 gives "va", which
        // is "vA" again. That leaves 32 x 3000 = 96,000 bytes, enough for a file of many pages.
        for (int i = 0; i < 40; ++i) {
            std::u16string name = u"v" + std::u16string(1, static_cast<char16_t>(u'A' + i));
            ASSERT_EQ(key.SetValue(name.c_str(), REG_BINARY, filler.data(), 3000), ERROR_SUCCESS);
        }
    }
    std::string valid = ReadFile(good);
    ASSERT_GT(valid.size(), 16384u);

    std::string garbledPages = valid;
    // The first 4096 bytes stay, header included, so the file still looks like a database at first
    // sight and the damage only shows further in.
    for (size_t i = 4096; i < garbledPages.size(); ++i)
        garbledPages[i] = static_cast<char>(i * 7919 % 251);
    std::string newer = valid;
    // Offset 63 is the lowest of the four bytes, so with the others at 0 the number reads as 9.
    // The rest of the file is still valid.
    newer[63] = 9; // user_version, big-endian at offset 60

    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"text", "this is not a settings store\n"},
        {"zeros", std::string(8192, '\0') + "x"},
        {"truncated", valid.substr(0, 100)},
        {"garbled pages", garbledPages},
        {"newer layout", newer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = temp / (std::string(c.name) + ".sqlite");
        WriteFile(path, c.bytes);
        std::shared_ptr<Store> store;
        int32_t r = Store::Open(path, store);
        EXPECT_EQ(r, ERROR_BADDB);
        EXPECT_FALSE(store);
        EXPECT_EQ(ReadFile(path), c.bytes);
    }

    // A folder where the file should be.
    std::shared_ptr<Store> store;
    fs::create_directory(temp / "folder.sqlite");
    EXPECT_EQ(Store::Open(temp / "folder.sqlite", store), ERROR_CANTOPEN);

    // The user's own store, damaged: keys cannot be opened, nothing is deleted, and a repaired file
    // is used on the next try.
    std::string config = temp / "config";
    fs::create_directories(config + "/nubovant");
    WriteFile(config + "/nubovant/registry.sqlite", "garbage");
    ScopedEnv env("XDG_CONFIG_HOME", config);
    // Drops a default store left from before, so that the next key has to open the damaged file.
    Store::ResetDefault();
    Key key;
    EXPECT_EQ(Key::Create(Root::CurrentUser, u"SOFTWARE\\Marlowen\\VinkoraPro", KEY_READ, key), ERROR_BADDB);
    EXPECT_FALSE(key.IsOpen());
    EXPECT_EQ(ReadFile(config + "/nubovant/registry.sqlite"), "garbage");
    fs::remove(config + "/nubovant/registry.sqlite");
    // No reset comes before this call. The earlier failure must not be remembered, or the store
    // would stay unusable until a restart.
    EXPECT_EQ(Key::Create(Root::CurrentUser, u"SOFTWARE\\Marlowen\\VinkoraPro", KEY_READ, key), ERROR_SUCCESS);
    // The key is closed and the default store dropped while the folder still exists, so later
    // tests do not work on a deleted file.
    key.Close();
    Store::ResetDefault();
}

namespace {

// The second process of RegistryStoreFile.ValuesSurviveANewProcess. It exists only in that
// process (the parent names the store in the environment), so a plain run of the test program, and
// the test list read from it, never contains it.
class RegistryStoreChildProcess : public testing::Test {
public:
    static constexpr char kStoreVariable[] = "NUBO_REGISTRY_CHILD_STORE";
    // Limits the child to this one test. Without the filter it would run the whole program again.
    static constexpr char kFilter[] = "--gtest_filter=RegistryStoreChildProcess.ReadsAndWrites";

    void TestBody() override
    {
        std::shared_ptr<Store> store;
        // The variable cannot be null here, because the test is only registered when it is set.
        ASSERT_EQ(Store::Open(std::getenv(kStoreVariable), store), ERROR_SUCCESS);
        Key key;
        // Spelled in another case than in the parent, so the lookup has to ignore case across
        // processes too.
        ASSERT_EQ(Key::Create(store, Root::CurrentUser, u"software\\child", KEY_ALL_ACCESS, key), ERROR_SUCCESS);
        EXPECT_EQ(Dword(key, u"from_parent"), 4242u);
        uint32_t answer = 99;
        ASSERT_EQ(key.SetValue(u"from_child", REG_DWORD, &answer, 4), ERROR_SUCCESS);
    }
};

// Its initializer runs before main and registers the test as a side effect; the value itself is
// not used. The check of the variable comes first and stops the registration in a normal run.
[[maybe_unused]] const bool kChildRegistered =
    std::getenv(RegistryStoreChildProcess::kStoreVariable) != nullptr &&
    testing::RegisterTest("RegistryStoreChildProcess", "ReadsAndWrites", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> RegistryStoreChildProcess* { return new RegistryStoreChildProcess; }) != nullptr;

} // namespace

TEST(RegistryStoreFile, ValuesSurviveANewProcess)
{
    TempFolder temp;
    std::string path = temp / "registry.sqlite";
    {
        std::shared_ptr<Store> store;
        ASSERT_EQ(Store::Open(path, store), ERROR_SUCCESS);
        Key key;
        ASSERT_EQ(Key::Create(store, Root::CurrentUser, u"SOFTWARE\\Child", KEY_WRITE, key), ERROR_SUCCESS);
        uint32_t value = 4242;
        ASSERT_EQ(key.SetValue(u"from_parent", REG_DWORD, &value, 4), ERROR_SUCCESS);
    }

    int status = -1;
    {
        // The variable lives for this block only. It has to be set before the spawn, which passes
        // on the environment as it is at that moment.
        ScopedEnv env(RegistryStoreChildProcess::kStoreVariable, path);
        std::string binary = NUBO_TEST_BINARY;
        std::string filter = RegistryStoreChildProcess::kFilter;
        // posix_spawn takes pointers to writable characters and a list that ends with null, hence
        // the two local strings.
        char* argv[] = {binary.data(), filter.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv, environ), 0);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
    }
    // Rules out an end by a signal first, since the exit code has a meaning only after a normal
    // exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::shared_ptr<Store> store;
    ASSERT_EQ(Store::Open(path, store), ERROR_SUCCESS);
    Key key;
    ASSERT_EQ(Key::Open(store, Root::CurrentUser, u"SOFTWARE\\Child", KEY_READ, key), ERROR_SUCCESS);
    EXPECT_EQ(Dword(key, u"from_child"), 99u); // proves the child really ran
}

} // namespace unity_RegistryStoreTest
