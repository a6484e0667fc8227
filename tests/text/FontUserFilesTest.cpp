// A font file a user names is read only when it is a regular file within the font cap.

#include "core/FilePath.h"
#include "tests/support/RegularFileCases.h"
#include "tests/support/TestSandbox.h"
#include "tests/text/FontTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace unity_FontUserFilesTest {

namespace {

// The reader's cap on font files.
constexpr uint64_t kFontCapBytes = 64u * 1024u * 1024u;

} // namespace

TEST_F(LiberationFontTest, AFontIsReadOnlyFromARegularFileWithinTheCap)
{
    const FileCases cases(TestFolder(), ReadFileText(LiberationSans()), kFontCapBytes, ".ttf");
    for (const FileCaseRow& row : cases.Rows()) {
        SCOPED_TRACE(row.name);
        CZR_NuboFontCache::Clear();
        std::optional<ReadAsUnprivilegedUser> unprivileged;
        if (row.kind == FileCase::Unreadable)
            unprivileged.emplace();
        CZR_NuboFont font;
        const bool readable = row.kind == FileCase::Regular || row.kind == FileCase::Link;
        EXPECT_EQ(font.CreateFromFile(PathOf(row.path)), readable);
    }
}

} // namespace unity_FontUserFilesTest
