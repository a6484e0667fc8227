#include "tests/document/DocumentTestSupport.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;

fs::path DocumentTestFolder()
{
    return TestFolder();
}

fs::path FixtureFolder(const char* name)
{
    return fs::path(NUBO_TEST_DATA_DIR) / "gfx" / name;
}
