// The enciphered preferences, checked against OpenSSL's own PBKDF2 and AES-CTR; the account
// values; the installer's language file and the language variants of hint pages.

#include "PreferencesTestSupport.h"

#include "core/Crypto.h"
#include "dialogs/preferences/PreferencesSecret.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace unity_PreferencesKeysTest {

using namespace preftest;

namespace {

std::string HexOf(const uint8_t* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// OpenSSL's PBKDF2-HMAC-SHA256 key of 32 bytes; empty when openssl cannot run.
std::vector<uint8_t> OpensslKey(const std::filesystem::path& folder, const std::string& pass, const std::string& salt,
                                unsigned iterations)
{
    const auto out = folder / "kdf.bin";
    if (RunProgram({"openssl", "kdf", "-keylen", "32", "-binary", "-out", out.string(), "-kdfopt", "digest:SHA256",
                    "-kdfopt", "pass:" + pass, "-kdfopt", "salt:" + salt, "-kdfopt",
                    "iter:" + std::to_string(iterations), "PBKDF2"}) != 0)
        return {};
    return ReadBytes(out);
}

bool IsUpperHex(const std::string& text)
{
    return text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

} // namespace

TEST_F(PreferencesTest, TheServerPasswordIsStoredEncipheredAndAChangedByteKeepsTheMember)
{
    CZR_NuboPreferences prefs;
    prefs.qq_npy.Assign(u"pa\u00DFword!");
    ASSERT_TRUE(prefs.SaveToRegistry());
    RawValue stored = Get(u"qq_npy");
    EXPECT_EQ(stored.type, nubo::reg::REG_BINARY);
    ASSERT_EQ(stored.data.size(), 16u + 2 * 8 + 32);
    // The password never lies in the store as text.
    const std::u16string clear = u"pa\u00DFword";
    const auto* bytes = reinterpret_cast<const uint8_t*>(clear.data());
    for (const auto& [name, value] : DumpStore())
        EXPECT_EQ(std::search(value.data.begin(), value.data.end(), bytes, bytes + clear.size() * 2), value.data.end())
            << Utf16ToUtf8(name);

    CZR_NuboPreferences loaded;
    ASSERT_TRUE(loaded.LoadFromRegistry());
    EXPECT_EQ(Text(loaded.qq_npy), u"pa\u00DFword!");

    for (size_t at : {size_t(0), size_t(20), stored.data.size() - 1}) {
        std::vector<uint8_t> changed = stored.data;
        changed[at] ^= 0x01;
        Put(u"qq_npy", nubo::reg::REG_BINARY, changed.data(), changed.size());
        CZR_NuboPreferences other;
        other.qq_npy.Assign(u"kept");
        ASSERT_TRUE(other.LoadFromRegistry());
        EXPECT_EQ(Text(other.qq_npy), u"kept") << "byte " << at;
    }

    // An emptied password takes the stored one away.
    loaded.qq_npy.Assign(u"");
    ASSERT_TRUE(loaded.SaveToRegistry());
    EXPECT_FALSE(Has(u"qq_npy"));
}

TEST_F(PreferencesTest, OpensslDerivesOurKeysAndDecryptsTheStoredPassword)
{
    if (RunProgram({"openssl", "version"}) != 0)
        GTEST_SKIP() << "openssl is not installed";
    std::string pass;
    std::string salt;
    ASSERT_TRUE(GetServerPasswordKeyTexts(pass, salt));
    EXPECT_EQ(pass.size(), 13u);
    EXPECT_EQ(salt.size(), 8u);
    EXPECT_TRUE(IsUpperHex(pass) && IsUpperHex(salt));
    std::unique_ptr<uint8_t[]> ours = MakeServerPasswordKey();
    ASSERT_TRUE(ours);
    const std::vector<uint8_t> theirs = OpensslKey(Folder(), pass, salt, kServerPasswordKeyIterations);
    ASSERT_EQ(theirs.size(), 32u);
    EXPECT_EQ(HexOf(theirs.data(), 32), HexOf(ours.get(), 32));

    WideStringBuffer user(u"maker@example.org");
    std::string accountPass;
    std::string accountSalt;
    ASSERT_TRUE(GetAccountKeyTexts(user, accountPass, accountSalt));
    EXPECT_TRUE(accountPass.starts_with("maker@example.org"));
    EXPECT_EQ(accountPass.find_first_not_of("0123456789", 17), std::string::npos);
    EXPECT_EQ(accountSalt.find_first_not_of("0123456789"), std::string::npos);
    std::unique_ptr<uint8_t[]> account = MakeAccountKey(user);
    ASSERT_TRUE(account);
    const std::vector<uint8_t> theirAccount = OpensslKey(Folder(), accountPass, accountSalt, kAccountKeyIterations);
    ASSERT_EQ(theirAccount.size(), 32u);
    EXPECT_EQ(HexOf(theirAccount.data(), 32), HexOf(account.get(), 32));
    std::unique_ptr<uint8_t[]> otherAccount = MakeAccountKey(WideStringBuffer(u"someone.else"));
    EXPECT_NE(HexOf(otherAccount.get(), 32), HexOf(account.get(), 32));

    CZR_NuboPreferences prefs;
    prefs.qq_npy.Assign(u"open sesame");
    ASSERT_TRUE(prefs.SaveToRegistry());
    const RawValue stored = Get(u"qq_npy");
    ASSERT_EQ(stored.data.size(), 16u + 22 + 32);
    const auto body = Folder() / "body.bin";
    const auto plain = Folder() / "plain.bin";
    WriteBytes(body, stored.data.data() + 16, 22);
    ASSERT_EQ(RunProgram({"openssl", "enc", "-d", "-aes-256-ctr", "-K", HexOf(ours.get(), 32), "-iv",
                          HexOf(stored.data.data(), 16), "-in", body.string(), "-out", plain.string()}),
              0);
    const std::vector<uint8_t> text = ReadBytes(plain);
    const std::u16string expected = u"open sesame";
    ASSERT_EQ(text.size(), expected.size() * 2);
    EXPECT_EQ(std::memcmp(text.data(), expected.data(), text.size()), 0);
}

TEST_F(PreferencesTest, TheSecretIsPrivateAndAForeignOneIsRefused)
{
    std::string pass;
    std::string salt;
    ASSERT_TRUE(GetServerPasswordKeyTexts(pass, salt));
    const std::string path = PreferencesSecretPath();
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    std::string again;
    ASSERT_TRUE(GetServerPasswordKeyTexts(again, salt));
    EXPECT_EQ(again, pass) << "made once, then read";

    // Readable by others: not trusted, and nothing is enciphered with it.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    EXPECT_FALSE(MakeServerPasswordKey());
    CZR_NuboPreferences prefs;
    prefs.qq_npy.Assign(u"secret");
    ASSERT_TRUE(prefs.SaveToRegistry());
    EXPECT_FALSE(Has(u"qq_npy"));
}

TEST_F(PreferencesTest, TheAccountTokenBelongsToItsUserName)
{
    const uint8_t data[3] = {7, 8, 9};
    ASSERT_TRUE(SaveOnlineAccountValues(u"ann", u"tok-1", data, sizeof data));
    EXPECT_EQ(Text(GetNuboPreferences().share_username), u"ann");
    EXPECT_EQ(Text(GetNuboPreferences().stoken), u"tok-1");
    EXPECT_EQ(Get(u"user_ds").data, (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_EQ(Get(u"stoken").data.size(), 16u + 10 + 32);

    CZR_NuboPreferences loaded;
    ASSERT_TRUE(loaded.LoadFromRegistry());
    EXPECT_EQ(Text(loaded.stoken), u"tok-1");

    // Under another name the token cannot be read.
    PutText(u"share_username", u"bob");
    CZR_NuboPreferences other;
    ASSERT_TRUE(other.LoadFromRegistry());
    EXPECT_EQ(Text(other.stoken), u"");

    // Signing out (no data) forgets everything.
    ASSERT_TRUE(SaveOnlineAccountValues(u"ann", u"tok-1", nullptr, 0));
    EXPECT_EQ(Text(GetNuboPreferences().stoken), u"");
    EXPECT_FALSE(Has(u"user_ds"));
    EXPECT_FALSE(Has(u"stoken"));
    EXPECT_FALSE(Has(u"share_username"));
}

TEST_F(PreferencesTest, TheInstallersLanguageFileSetsTheLanguageOnce)
{
    struct Case {
        std::string content;
        std::u16string language;
    };
    const Case cases[] = {
        {"de;", u"DE"}, {"fr;whatever", u"FR"}, {"abcdef", u"ABCD"}, {"../x", u""}, {"d1;", u""}, {";", u""},
        {"", u""},      {"\xC3\xA9s;", u""},
    };
    const auto file = Folder() / "Setup_Lang.xml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        GetNuboPreferences().lang_code.Assign(u"XX");
        WriteFileText(file, c.content);
        ApplySetupLanguageFile(PathOf(file));
        EXPECT_EQ(Text(GetNuboPreferences().lang_code), c.language);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    GetNuboPreferences().lang_code.Assign(u"IT");
    ApplySetupLanguageFile(PathOf(file));
    EXPECT_EQ(Text(GetNuboPreferences().lang_code), u"IT") << "no file, no change";

    // The stored language alone.
    PutText(u"lang_code", u"es");
    PutDword(u"svg_dpi", 4);
    CZR_NuboPreferences prefs;
    ASSERT_TRUE(prefs.ReadLanguageCode());
    EXPECT_EQ(Text(prefs.lang_code), u"ES");
    EXPECT_EQ(prefs.svg_dpi, 2);
}

TEST_F(PreferencesTest, HintPagesPreferTheirLanguageVariant)
{
    const auto folder = Folder() / "Hints";
    std::filesystem::create_directories(folder);
    WriteFileText(folder / "cut_DE.html", "<p>Schneiden</p>");
    struct Case {
        const char16_t* language;
        const char* expected;
    };
    const Case cases[] = {{u"", "cut.html"}, {u"EN", "cut.html"}, {u"DE", "cut_DE.html"}, {u"FR", "cut.html"}};
    for (const Case& c : cases) {
        GetNuboPreferences().lang_code.Assign(c.language);
        FilePath path;
        GetLocalizedHintPagePath(u"cut", PathOf(folder), path);
        EXPECT_EQ(path.GetNativePath(), (folder / c.expected).string()) << Utf16ToUtf8(c.language);
    }
}

} // namespace unity_PreferencesKeysTest
