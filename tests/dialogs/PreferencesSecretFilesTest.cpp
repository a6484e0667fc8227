// The preferences secret is trusted only as the user's own private regular file of its exact
// size, named directly: whatever else stands at its name is refused and never replaced.

#include "dialogs/preferences/PreferencesSecret.h"
#include "tests/dialogs/PreferencesTestSupport.h"
#include "tests/support/RegularFileCases.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace unity_PreferencesSecretFilesTest {

using preftest::PreferencesTest;
namespace fs = std::filesystem;

TEST_F(PreferencesTest, TheSecretIsReadOnlyFromTheUsersOwnPrivateRegularFile)
{
    const std::string secretBytes(kPreferencesSecretSize, '\x5A');
    const FileCases cases(Folder() / "cases", secretBytes, kPreferencesSecretSize);
    const std::string path = PreferencesSecretPath();
    ASSERT_FALSE(path.empty());
    fs::create_directories(fs::path(path).parent_path());
    for (const FileCaseRow& row : cases.Rows()) {
        SCOPED_TRACE(row.name);
        std::error_code ignored;
        fs::remove_all(path, ignored);
        // Each case stands at the secret's own name; a link there names the case's file.
        bool placed = true;
        switch (row.kind) {
        case FileCase::Regular:
        case FileCase::OverCap:
        case FileCase::Empty:
            fs::copy_file(row.path, path);
            fs::permissions(path, fs::perms(0600));
            break;
        case FileCase::Folder:
            fs::create_directory(path);
            break;
        case FileCase::Fifo:
            placed = mkfifo(path.c_str(), 0600) == 0;
            break;
        case FileCase::Unreadable:
            WriteFileText(path, secretBytes);
            fs::permissions(path, fs::perms::none);
            break;
        default: // devices and links: a link at the name, to the device or the case's file
            fs::create_symlink(row.path, path);
            break;
        }
        ASSERT_TRUE(placed);
        const fs::file_type before = fs::symlink_status(path).type();
        std::optional<ReadAsUnprivilegedUser> unprivileged;
        if (row.kind == FileCase::Unreadable)
            unprivileged.emplace();
        uint8_t secret[kPreferencesSecretSize] = {};
        const bool loaded = LoadPreferencesSecret(secret);
        unprivileged.reset();
        EXPECT_EQ(loaded, row.kind == FileCase::Regular);
        if (loaded) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(secret), sizeof secret), secretBytes);
        }
        EXPECT_EQ(fs::symlink_status(path).type(), before) << "what stood at the name stays";
    }
    // A regular file that others may read is not trusted either.
    fs::remove_all(path);
    WriteFileText(path, secretBytes);
    fs::permissions(path, fs::perms(0640));
    uint8_t secret[kPreferencesSecretSize] = {};
    EXPECT_FALSE(LoadPreferencesSecret(secret));
}

} // namespace unity_PreferencesSecretFilesTest
