// Keeps the tests away from the real home folder: the XDG folders and TMPDIR point into a private
// temporary folder for the whole run (fontconfig, for one, looks there).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class PrivateFolders : public ::testing::Environment {
public:
    void SetUp() override
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/nubo-window-tests-XXXXXX";
        if (!mkdtemp(pattern.data()))
            return;
        m_root = pattern;
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
            std::string dir = m_root + "/" + name;
            std::filesystem::create_directories(dir);
            setenv(name, dir.c_str(), 1);
        }
        setenv("TMPDIR", m_root.c_str(), 1);
    }

    void TearDown() override
    {
        std::error_code ignored;
        if (!m_root.empty())
            std::filesystem::remove_all(m_root, ignored);
    }

private:
    std::string m_root;
};

const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new PrivateFolders);

} // namespace
