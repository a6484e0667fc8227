#include "tests/cutters/CutterTestSupport.h"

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
        std::string pattern = std::string(base && base[0] == '/' ? base : "/tmp") + "/nubo-cutters-tests-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        g_root = pattern;
        for (const auto& [variable, folder] : {std::pair{"HOME", "/home"}, std::pair{"XDG_CONFIG_HOME", "/config"},
                                               std::pair{"XDG_DATA_HOME", "/data"},
                                               std::pair{"XDG_STATE_HOME", "/state"}, std::pair{"TMPDIR", "/tmp"}}) {
            fs::create_directories(g_root + folder);
            setenv(variable, (g_root + folder).c_str(), 1);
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

fs::path CutterTestFolder()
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

fs::path CutterFixture(const char* name)
{
    return fs::path(NUBO_TEST_DATA_DIR) / "cutters" / name;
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
    return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}

std::string U8(const WideStringBuffer& text)
{
    return text.ToUtf8String();
}

std::string U8(const char16_t* text)
{
    return Utf16ToUtf8(text ? text : u"");
}

int32_t RecordingDropLists::ResetContent(CZR_ControlDropList* list)
{
    entries[list].clear();
    return 0;
}

int32_t RecordingDropLists::AddString(CZR_ControlDropList* list, const char16_t* text)
{
    auto& items = entries[list];
    items.push_back(U8(text));
    return static_cast<int32_t>(items.size()) - 1;
}

CZR_ControlDropList* RecordingDropLists::List(int number)
{
    static char handles[8];
    return reinterpret_cast<CZR_ControlDropList*>(&handles[number & 7]);
}

TestBrand::TestBrand() : alpha(this, u"Alpha"), beta(this, u"Beta 2")
{
    brand_name.Assign(u"Testbrand");
    brand_key.Assign(u"testbrand");
    AddModel(&alpha);
    AddModel(&beta);
}

CZR_NuboCutterSettings* TestBrand::GetCurrentSettings()
{
    if (current_model < 0 || static_cast<size_t>(current_model) >= models.size())
        return nullptr;
    return models[current_model];
}
