#include "tests/document/DocumentTestSupport.h"

#include "core/TextConversion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string g_root;

class SandboxEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] == '/' ? base : "/tmp") + "/nubo-document-tests-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        g_root = pattern;
        const struct {
            const char* variable;
            const char* folder;
        } folders[] = {{"HOME", "/home"},          {"XDG_CONFIG_HOME", "/config"}, {"XDG_DATA_HOME", "/data"},
                       {"XDG_STATE_HOME", "/state"}, {"TMPDIR", "/tmp"}};
        for (const auto& f : folders) {
            fs::create_directories(g_root + f.folder);
            setenv(f.variable, (g_root + f.folder).c_str(), 1);
        }
        unsetenv("NUBOVANT_DATA_DIR");
    }

    void TearDown() override
    {
        std::error_code ignored;
        if (!g_root.empty())
            fs::remove_all(g_root, ignored);
    }
};

[[maybe_unused]] ::testing::Environment* const g_sandbox =
    ::testing::AddGlobalTestEnvironment(new SandboxEnvironment);

}  // namespace

fs::path DocumentTestFolder()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path folder = fs::path(g_root) / "tests" / info->test_suite_name() / info->name();
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string ReadFileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

FilePath PathOf(const fs::path& path)
{
    return FilePath(Utf8ToUtf16(path.string()));
}

fs::path FixtureFolder(const char* name)
{
    return fs::path(NUBO_TEST_DATA_DIR) / "gfx" / name;
}

int RunXmllint(const fs::path& path)
{
    std::string program = "xmllint";
    std::string noout = "--noout";
    std::string file = path.string();
    char* argv[] = {program.data(), noout.data(), file.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "xmllint", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    // The shell's "command not found" status of posix_spawnp's fallback.
    return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}
