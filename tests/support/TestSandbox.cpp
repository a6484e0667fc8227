#include "tests/support/TestSandbox.h"

#include "core/FilePath.h"
#include "core/TextConversion.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <unistd.h>
#include <iterator>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string MakeSandbox()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] == '/' ? base : "/tmp") + "/nubo-tests-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return {};
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {{"HOME", "/home"},
                   {"XDG_CONFIG_HOME", "/config"},
                   {"XDG_DATA_HOME", "/data"},
                   {"XDG_STATE_HOME", "/state"},
                   {"TMPDIR", "/tmp"}};
    for (const auto& f : folders) {
        fs::create_directories(pattern + f.folder);
        setenv(f.variable, (pattern + f.folder).c_str(), 1);
    }
    unsetenv("NUBOVANT_DATA_DIR");
    return pattern;
}

class SandboxEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_FALSE(SandboxRoot().empty()); }

    void TearDown() override
    {
        std::error_code ignored;
        if (!SandboxRoot().empty())
            fs::remove_all(SandboxRoot(), ignored);
    }
};

[[maybe_unused]] ::testing::Environment* const g_sandbox = ::testing::AddGlobalTestEnvironment(new SandboxEnvironment);

} // namespace

const std::string& SandboxRoot()
{
    static const std::string root = MakeSandbox();
    return root;
}

fs::path TestFolder()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path folder = fs::path(SandboxRoot()) / "tests";
    if (info)
        folder = folder / info->test_suite_name() / info->name();
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string ReadFileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string ReadFileTextOnceWritten(const fs::path& path, const std::string& expected)
{
    std::string text;
    for (int attempt = 0; attempt < 500; ++attempt) {
        text = ReadFileText(path);
        if (text == expected)
            break;
        usleep(10000);
    }
    return text;
}

void WriteFileText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

FilePath PathOf(const fs::path& path)
{
    return FilePath(Utf8ToUtf16(path.string()));
}

int RunProgram(const std::vector<std::string>& args)
{
    if (args.empty())
        return -1;
    std::vector<std::string> copies(args);
    std::vector<char*> argv;
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    // The shell's "command not found" status, for systems whose spawn reports exec failures late.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

int RunXmllint(const fs::path& path)
{
    return RunProgram({"xmllint", "--noout", path.string()});
}
