#include "tests/core/TestSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdlib.h>

namespace {

std::string g_root;

class SandboxEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] == '/' ? base : "/tmp") + "/nubo-core-tests-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        g_root = pattern;
        for (const char* sub : {"/home", "/config", "/data", "/state", "/tmp"})
            std::filesystem::create_directories(g_root + sub);
        setenv("HOME", (g_root + "/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (g_root + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (g_root + "/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (g_root + "/state").c_str(), 1);
        setenv("TMPDIR", (g_root + "/tmp").c_str(), 1);
        unsetenv("NUBOVANT_DATA_DIR");
    }

    void TearDown() override
    {
        std::error_code ignored;
        if (!g_root.empty())
            std::filesystem::remove_all(g_root, ignored);
    }
};

[[maybe_unused]] ::testing::Environment* const g_sandbox =
    ::testing::AddGlobalTestEnvironment(new SandboxEnvironment);

}  // namespace

const std::string& SandboxRoot()
{
    return g_root;
}
