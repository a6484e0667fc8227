#include "core/RegistryKey.h"
#include "core/WideStringBuffer.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>
#include "tests/support/TestPaths.h"

extern char** environ;

namespace unity_RegistryKeyTest {


using namespace nubo::reg;
namespace fs = std::filesystem;

namespace {

// A fresh folder inside the test sandbox (which is removed as a whole at the end).
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = SandboxRoot() + "/registry-XXXXXX";
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Points the user's own store at a folder for one scope.
class ScopedConfigHome {
public:
    explicit ScopedConfigHome(const std::string& folder) : m_env("XDG_CONFIG_HOME", folder.c_str())
    {
        Store::ResetDefault();
    }
    ~ScopedConfigHome() { Store::ResetDefault(); }

private:
    ScopedEnvironment m_env;
};

// The store as written by an older installation: raw values straight on the key.
std::vector<uint8_t> MultiString(std::initializer_list<std::u16string> parts)
{
    std::vector<uint8_t> bytes;
    auto put = [&bytes](char16_t c) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    };
    for (const std::u16string& part : parts) {
        for (char16_t c : part)
            put(c);
        put(0);
    }
    put(0);
    return bytes;
}

class RegistryKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_temp.Path().empty());
        ASSERT_EQ(Store::Open(m_temp.Path() + "/registry.sqlite", m_store), ERROR_SUCCESS);
        ASSERT_TRUE(m_writer.Create(m_store, Root::CurrentUser, kNuboSettingsKeyPath, KEY_WRITE));
        ASSERT_TRUE(m_reader.Create(m_store, Root::CurrentUser, kNuboSettingsKeyPath, KEY_READ));
    }

    void SetRaw(const char16_t* name, uint32_t type, const std::vector<uint8_t>& data)
    {
        ASSERT_EQ(m_writer.GetKey().SetValue(name, type, data.data(), static_cast<uint32_t>(data.size())),
                  ERROR_SUCCESS);
    }

    TempFolder m_temp;
    std::shared_ptr<Store> m_store;
    CZR_RegistryKey m_writer;
    CZR_RegistryKey m_reader;
};

} // namespace

TEST_F(RegistryKeyTest, DwordFlagsAndMissingValues)
{
    struct Case {
        uint32_t stored;
        bool flag;
    } cases[] = {{0, false}, {1, true}, {2, true}, {0xFFFFFFFFu, true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(m_writer.WriteDword(u"flag", c.stored));
        bool flag = !c.flag;
        EXPECT_TRUE(m_reader.ReadBool(u"flag", flag));
        EXPECT_EQ(flag, c.flag);
        uint32_t value = 12345;
        EXPECT_TRUE(m_reader.ReadDword(u"FLAG", value));
        EXPECT_EQ(value, c.stored);
    }
    int32_t negative = 0;
    ASSERT_TRUE(m_writer.WriteDword(u"offset", static_cast<uint32_t>(-5000)));
    EXPECT_TRUE(m_reader.ReadDword(u"offset", negative));
    EXPECT_EQ(negative, -5000);

    for (bool keep : {false, true}) {
        bool flag = keep;
        EXPECT_FALSE(m_reader.ReadBool(u"missing", flag));
        EXPECT_EQ(flag, keep);
    }
    EXPECT_EQ(m_reader.GetLastResult(), ERROR_FILE_NOT_FOUND);

    // A value of another size is not a DWORD: the output keeps its default.
    uint32_t value = 77;
    SetRaw(u"long", REG_BINARY, std::vector<uint8_t>(8, 1));
    EXPECT_FALSE(m_reader.ReadDword(u"long", value));
    EXPECT_EQ(m_reader.GetLastResult(), ERROR_MORE_DATA);
    SetRaw(u"short", REG_BINARY, {1, 2});
    EXPECT_FALSE(m_reader.ReadDword(u"short", value));
    EXPECT_EQ(value, 77u);

    // Stored little-endian, as every installation wrote them.
    ASSERT_TRUE(m_writer.WriteDword(u"order", 0x11223344u));
    uint32_t type = 0;
    std::vector<uint8_t> raw;
    ASSERT_EQ(m_reader.GetKey().QueryValue(u"order", type, raw), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(raw, (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11}));
}

TEST_F(RegistryKeyTest, StringsEmptyMissingAndNonAscii)
{
    ASSERT_TRUE(m_writer.WriteString(u"empty", u""));
    WideStringBuffer text(u"old");
    EXPECT_TRUE(m_reader.ReadString(u"empty", text));
    EXPECT_EQ(text.ToWString(), u"");

    WideStringBuffer kept(u"keep");
    EXPECT_FALSE(m_reader.ReadString(u"missing", kept));
    EXPECT_EQ(kept.ToWString(), u"keep");
    SetRaw(u"zero_bytes", REG_SZ, {});
    EXPECT_FALSE(m_reader.ReadString(u"zero_bytes", kept));
    EXPECT_EQ(kept.ToWString(), u"keep");

    const char16_t* name = u"Grüße € \U0001D11E C:\\Users\\x";
    ASSERT_TRUE(m_writer.WriteString(u"name", name));
    EXPECT_TRUE(m_reader.ReadString(u"name", text));
    EXPECT_EQ(text.ToWString(), name);
    std::vector<uint8_t> raw;
    uint32_t type = 0;
    ASSERT_EQ(m_reader.GetKey().QueryValue(u"name", type, raw), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(raw.size(), (std::u16string(name).size() + 1) * 2); // terminator included

    ASSERT_TRUE(m_writer.WriteString(u"null", nullptr));
    EXPECT_TRUE(m_reader.ReadString(u"null", text));
    EXPECT_EQ(text.ToWString(), u"");

    // A value without a terminator, or with an odd byte, still reads as its text.
    SetRaw(u"unterminated", REG_SZ, {'a', 0, 'b', 0, 'c'});
    EXPECT_TRUE(m_reader.ReadString(u"unterminated", text));
    EXPECT_EQ(text.ToWString(), u"ab");
}

TEST_F(RegistryKeyTest, MultiStringsAppendEachPartWithCrLf)
{
    SetRaw(u"list", REG_MULTI_SZ, MultiString({u"a", u"b"}));
    WideStringBuffer text(u"x");
    EXPECT_TRUE(m_reader.ReadString(u"list", text));
    EXPECT_EQ(text.ToWString(), u"xa\r\nb\r\n");

    char16_t array[260] = {u'q', u'q', 0};
    EXPECT_TRUE(m_reader.ReadStringBuffer(u"list", array, std::size(array)));
    EXPECT_EQ(std::u16string(array), u"a\r\nb\r\n");

    // Parts far longer than any fixed scratch area come through whole.
    std::u16string longPart(2000, u'p');
    longPart += u"end";
    SetRaw(u"long", REG_MULTI_SZ, MultiString({longPart, u"z"}));
    WideStringBuffer longText;
    EXPECT_TRUE(m_reader.ReadString(u"long", longText));
    EXPECT_EQ(longText.ToWString(), longPart + u"\r\nz\r\n");
    std::vector<char16_t> big(4096);
    EXPECT_TRUE(m_reader.ReadStringBuffer(u"long", big.data(), big.size()));
    EXPECT_EQ(std::u16string(big.data()), longPart + u"\r\nz\r\n");

    SetRaw(u"nothing", REG_MULTI_SZ, MultiString({}));
    WideStringBuffer unchanged(u"same");
    EXPECT_TRUE(m_reader.ReadString(u"nothing", unchanged));
    EXPECT_EQ(unchanged.ToWString(), u"same");
}

TEST_F(RegistryKeyTest, StringBufferIsEmptiedFirstAndNeverOverrun)
{
    char16_t array[32];
    std::fill(std::begin(array), std::end(array), u'#');
    EXPECT_FALSE(m_reader.ReadStringBuffer(u"missing", array, 16));
    EXPECT_EQ(array[0], 0);
    EXPECT_FALSE(m_reader.ReadStringBuffer(u"missing", nullptr, 16));

    ASSERT_TRUE(m_writer.WriteString(u"path", u"/home/someone/Documents/Nubovant"));
    std::fill(std::begin(array), std::end(array), u'#');
    EXPECT_TRUE(m_reader.ReadStringBuffer(u"path", array, 16));
    EXPECT_EQ(std::u16string(array), u"/home/someone/D");
    EXPECT_EQ(m_reader.GetLastResult(), ERROR_MORE_DATA);
    for (size_t i = 16; i < std::size(array); ++i)
        EXPECT_EQ(array[i], u'#') << i;

    EXPECT_TRUE(m_reader.ReadStringBuffer(u"path", array, std::size(array) + 0));
    EXPECT_EQ(m_reader.GetLastResult(), ERROR_MORE_DATA);
    std::vector<char16_t> room(260);
    EXPECT_TRUE(m_reader.ReadStringBuffer(u"path", room.data(), room.size()));
    EXPECT_EQ(std::u16string(room.data()), u"/home/someone/Documents/Nubovant");
    EXPECT_EQ(m_reader.GetLastResult(), ERROR_SUCCESS);
}

TEST_F(RegistryKeyTest, DoublesComeBackBitForBit)
{
    const double values[] = {
        0.0,
        -0.0,
        1.0 / 3.0,
        std::numbers::pi,
        -12345.678901234567,
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::bit_cast<double>(0x7FF8000000000123ull), // a NaN with a payload
    };
    for (double v : values) {
        uint64_t bits = std::bit_cast<uint64_t>(v);
        SCOPED_TRACE(bits);
        ASSERT_TRUE(m_writer.WriteDouble(u"zoom", v));
        double read = 42.0;
        ASSERT_TRUE(m_reader.ReadDouble(u"zoom", read));
        EXPECT_EQ(std::bit_cast<uint64_t>(read), bits);

        // Written as 8 REG_BINARY bytes by an owner that works on the key directly.
        std::vector<uint8_t> raw(8);
        for (int i = 0; i < 8; ++i)
            raw[i] = static_cast<uint8_t>(bits >> (8 * i));
        SetRaw(u"raw", REG_BINARY, raw);
        ASSERT_TRUE(m_reader.ReadDouble(u"raw", read));
        EXPECT_EQ(std::bit_cast<uint64_t>(read), bits);
    }
    double kept = 2.5;
    EXPECT_FALSE(m_reader.ReadDouble(u"missing", kept));
    ASSERT_TRUE(m_writer.WriteDword(u"dword", 1));
    EXPECT_FALSE(m_reader.ReadDouble(u"dword", kept));
    EXPECT_EQ(kept, 2.5);

    ASSERT_TRUE(m_writer.WriteQword(u"q", 0x0102030405060708ull));
    uint64_t q = 0;
    EXPECT_TRUE(m_reader.ReadQword(u"q", q));
    EXPECT_EQ(q, 0x0102030405060708ull);
}

TEST_F(RegistryKeyTest, BinaryValuesExactBytes)
{
    std::vector<uint8_t> token(300);
    for (size_t i = 0; i < token.size(); ++i)
        token[i] = static_cast<uint8_t>(i * 31);
    ASSERT_TRUE(m_writer.WriteBinary(u"login_token", token.data(), static_cast<uint32_t>(token.size())));
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> bytes = m_reader.ReadBinary(u"login_token", size);
    ASSERT_TRUE(bytes);
    ASSERT_EQ(size, token.size());
    EXPECT_TRUE(std::equal(token.begin(), token.end(), bytes.get()));

    ASSERT_TRUE(m_writer.WriteBinary(u"nothing", nullptr, 0));
    size = 9;
    EXPECT_TRUE(m_reader.ReadBinary(u"nothing", size));
    EXPECT_EQ(size, 0u);

    size = 9;
    EXPECT_FALSE(m_reader.ReadBinary(u"missing", size));
    EXPECT_EQ(size, 9u);
}

TEST_F(RegistryKeyTest, CloseTwiceAndUseAfterClose)
{
    EXPECT_EQ(m_reader.Close(), ERROR_SUCCESS);
    EXPECT_FALSE(m_reader.IsOpen());
    uint32_t value = 5;
    EXPECT_FALSE(m_reader.ReadDword(u"any", value));
    EXPECT_EQ(m_reader.GetLastResult(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(m_reader.Close(), ERROR_SUCCESS);
    EXPECT_EQ(m_reader.GetLastResult(), ERROR_INVALID_HANDLE); // closing a closed key changes nothing
    EXPECT_FALSE(m_reader.WriteDword(u"any", 1));
}

TEST_F(RegistryKeyTest, WritesThroughAKeyOpenedForLoadingAreDenied)
{
    EXPECT_FALSE(m_reader.WriteString(u"name", u"x"));
    EXPECT_EQ(m_reader.GetLastResult(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(m_reader.WriteDword(u"n", 1));
    EXPECT_FALSE(m_reader.WriteDouble(u"d", 1.0));
    uint32_t value = 0;
    ASSERT_TRUE(m_writer.WriteDword(u"n", 3));
    EXPECT_FALSE(m_writer.ReadDword(u"n", value)); // and saving keys do not read
    EXPECT_EQ(m_writer.GetLastResult(), ERROR_ACCESS_DENIED);
}

TEST(RegistryKey, LoadingCreatesTheSettingsKey)
{
    TempFolder temp;
    std::shared_ptr<Store> store;
    ASSERT_EQ(Store::Open(temp.Path() + "/registry.sqlite", store), ERROR_SUCCESS);
    Key probe;
    ASSERT_EQ(Key::Open(store, Root::CurrentUser, kNuboSettingsKeyPath, KEY_READ, probe), ERROR_FILE_NOT_FOUND);
    CZR_RegistryKey key;
    EXPECT_TRUE(key.Create(store, Root::CurrentUser, kNuboSettingsKeyPath, KEY_READ));
    EXPECT_EQ(key.GetLastResult(), ERROR_SUCCESS);
    EXPECT_EQ(Key::Open(store, Root::CurrentUser, u"software\\marlowen\\vinkorapro", KEY_READ, probe), ERROR_SUCCESS);
}

TEST(RegistryKey, DamagedStoreLeavesEveryDefault)
{
    TempFolder temp;
    fs::create_directories(temp.Path() + "/nubovant");
    std::string file = temp.Path() + "/nubovant/registry.sqlite";
    std::ofstream(file, std::ios::binary) << "SQLite format 3";
    ScopedConfigHome home(temp.Path());

    CZR_RegistryKey key;
    EXPECT_FALSE(key.CreateSettingsKey(KEY_READ));
    EXPECT_EQ(key.GetLastResult(), ERROR_BADDB);
    uint32_t units = 1;
    WideStringBuffer name(u"default");
    EXPECT_FALSE(key.ReadDword(u"units", units));
    EXPECT_FALSE(key.ReadString(u"name", name));
    EXPECT_EQ(units, 1u);
    EXPECT_EQ(name.ToWString(), u"default");
    EXPECT_FALSE(key.CreateSettingsKey(KEY_WRITE));
    EXPECT_FALSE(key.WriteDword(u"units", 2));
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "SQLite format 3");
}

namespace {

// The second process of RegistryKey.SavedValuesLoadInANewProcess. It exists only in that process
// (the parent names the folder in the environment), so a plain run of the test program, and the
// test list read from it, never contains it.
class RegistryKeyChildProcess : public testing::Test {
public:
    static constexpr char kConfigVariable[] = "NUBO_REGISTRY_CHILD_CONFIG";
    static constexpr char kFilter[] = "--gtest_filter=RegistryKeyChildProcess.LoadsWhatTheParentSaved";

    void TestBody() override
    {
        // The test program points XDG_CONFIG_HOME at its own sandbox; the parent says which folder.
        ScopedConfigHome home(std::getenv(kConfigVariable));
        CZR_RegistryKey key;
        ASSERT_TRUE(key.CreateSettingsKey(KEY_READ));
        uint32_t count = 0;
        double zoom = 0;
        bool flag = false;
        WideStringBuffer designs;
        EXPECT_TRUE(key.ReadDword(u"total_cutters", count));
        EXPECT_TRUE(key.ReadDouble(u"zoom", zoom));
        EXPECT_TRUE(key.ReadBool(u"snap", flag));
        EXPECT_TRUE(key.ReadString(u"folder", designs));
        EXPECT_EQ(count, 3u);
        EXPECT_EQ(std::bit_cast<uint64_t>(zoom), std::bit_cast<uint64_t>(0.1));
        EXPECT_TRUE(flag);
        EXPECT_EQ(designs.ToWString(), u"/home/ünï/Designs");
        key.Close();
        if (HasFailure())
            return;
        ASSERT_TRUE(key.CreateSettingsKey(KEY_WRITE));
        EXPECT_TRUE(key.WriteString(u"child", u"loaded"));
    }
};

[[maybe_unused]] const bool kChildRegistered =
    std::getenv(RegistryKeyChildProcess::kConfigVariable) != nullptr &&
    testing::RegisterTest("RegistryKeyChildProcess", "LoadsWhatTheParentSaved", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> RegistryKeyChildProcess* { return new RegistryKeyChildProcess; }) != nullptr;

} // namespace

TEST(RegistryKey, SavedValuesLoadInANewProcess)
{
    TempFolder temp;
    ScopedConfigHome home(temp.Path());
    {
        CZR_RegistryKey key;
        ASSERT_TRUE(key.CreateSettingsKey(KEY_WRITE));
        EXPECT_TRUE(key.WriteDword(u"total_cutters", 3));
        EXPECT_TRUE(key.WriteDouble(u"zoom", 0.1));
        EXPECT_TRUE(key.WriteDword(u"snap", 1));
        EXPECT_TRUE(key.WriteString(u"folder", u"/home/ünï/Designs"));
        EXPECT_EQ(key.Close(), ERROR_SUCCESS);
    }
    Store::ResetDefault();

    int status = -1;
    {
        ScopedEnvironment child(RegistryKeyChildProcess::kConfigVariable, temp.Path().c_str());
        std::string binary = NUBO_TEST_BINARY;
        std::string filter = RegistryKeyChildProcess::kFilter;
        char* argv[] = {binary.data(), filter.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv, environ), 0);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    CZR_RegistryKey key;
    ASSERT_TRUE(key.CreateSettingsKey(KEY_READ));
    WideStringBuffer child;
    EXPECT_TRUE(key.ReadString(u"child", child)); // proves the child ran and loaded everything
    EXPECT_EQ(child.ToWString(), u"loaded");
}

} // namespace unity_RegistryKeyTest
