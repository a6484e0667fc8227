// The archive writer packs only regular files that fit a ZIP without ZIP64; what else a user
// names is refused and the archive stays whole.

#include "core/FilePath.h"
#include "core/ZipArchiveWriter.h"
#include "core/ZipExtractor.h"
#include "tests/support/RegularFileCases.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace unity_ZipUserFilesTest {

namespace fs = std::filesystem;

TEST(ZipUserFiles, OnlyARegularFileWithinTheFormatsSizeBecomesAnEntry)
{
    // The sandbox folder holds the case files, the archive and the extracted output, so the whole
    // round trip stays in one place.
    const fs::path folder = TestFolder();
    const FileCases cases(folder / "cases", "entry bytes", UINT32_MAX);
    const fs::path archive = folder / "packed.zip";
    ZipArchiveWriter writer;
    ASSERT_EQ(writer.Create(PathOf(archive).GetText()), kZipOk);
    int expectedEntries = 0;
    for (const FileCaseRow& row : cases.Rows()) {
        SCOPED_TRACE(row.name);
        // The guard is built only for the unreadable row and is destroyed at the end of that pass
        // of the loop, so the rows after it and the extraction run with the normal rights again.
        std::optional<ReadAsUnprivilegedUser> unprivileged;
        if (row.kind == FileCase::Unreadable)
            unprivileged.emplace();
        // A link counts as readable because its target's bytes are packed. A row of any kind
        // outside these three must be refused with kZipErrorOpen.
        const bool readable =
            row.kind == FileCase::Regular || row.kind == FileCase::Link || row.kind == FileCase::Empty;
        const std::u16string name = PathOf(row.path).GetFileName(false) + u".txt";
        EXPECT_EQ(writer.Add(name.c_str(), PathOf(row.path).GetText()), readable ? kZipOk : kZipErrorOpen);
        expectedEntries += readable ? 1 : 0;
    }
    ASSERT_EQ(writer.Close(), kZipOk);
    // Refused files must leave no record behind, so the count equals the accepted rows alone, even
    // though accepted and refused files went through the same writer.
    ASSERT_EQ(writer.GetRecords().size(), static_cast<size_t>(expectedEntries));

    const fs::path out = folder / "out";
    fs::create_directories(out);
    ZipExtractor extractor;
    ASSERT_TRUE(extractor.ExtractAll(PathOf(archive), PathOf(out), 0));
    EXPECT_EQ(ReadFileText(out / "regular.txt"), "entry bytes");
    EXPECT_EQ(ReadFileText(out / "link.txt"), "entry bytes");
    EXPECT_EQ(ReadFileText(out / "empty.txt"), "");
}

} // namespace unity_ZipUserFilesTest
