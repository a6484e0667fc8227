// The SVG importer and the pictures an SVG names are read only from regular files within their
// caps: whatever else a user or a document names is refused at once, never read or waited on.

#include "core/FilePath.h"
#include "formats/svg/SvgDocument.h"
#include "formats/svg/SvgImageLoader.h"
#include "formats/svg/SvgTypes.h"
#include "imaging/Image.h"
#include "tests/formats/FormatsTestSupport.h"
#include "tests/support/RegularFileCases.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <optional>

namespace unity_SvgUserFilesTest {

namespace {

bool Readable(FileCase kind)
{
    return kind == FileCase::Regular || kind == FileCase::Link;
}

std::string TinyPng()
{
    const std::filesystem::path path = TestFolder() / "tiny.png";
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 3);
    EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    return ReadFileText(path);
}

} // namespace

TEST(SvgUserFiles, TheImporterReadsOnlyARegularFileWithinTheParsersLimit)
{
    const FileCases cases(TestFolder(), SvgDocumentText("<rect width='10' height='20'/>"),
                          zrsvgparser::kMaxInflatedBytes, ".svg");
    for (const FileCaseRow& row : cases.Rows()) {
        SCOPED_TRACE(row.name);
        std::optional<ReadAsUnprivilegedUser> unprivileged;
        if (row.kind == FileCase::Unreadable)
            unprivileged.emplace();
        CZR_NuboObjectImporterSvg importer;
        // The probe takes an empty file for a document without content; the import refuses it.
        EXPECT_EQ(importer.Probe(PathOf(row.path)), Readable(row.kind) || row.kind == FileCase::Empty);
        std::unique_ptr<CZR_NuboObject> result = importer.Import(PathOf(row.path), 0);
        EXPECT_EQ(result != nullptr, Readable(row.kind));
    }
}

TEST(SvgUserFiles, APictureFileIsReadOnlyWhenItIsARegularFileWithinTheCap)
{
    const FileCases cases(TestFolder(), TinyPng(), zrsvgparser::kMaxImageFileBytes, ".png");
    for (const FileCaseRow& row : cases.Rows()) {
        SCOPED_TRACE(row.name);
        std::optional<ReadAsUnprivilegedUser> unprivileged;
        if (row.kind == FileCase::Unreadable)
            unprivileged.emplace();
        // What cannot be opened is "not found"; what is there but no picture file does not decode.
        int32_t expected = zrsvgparser::kSvgParseError;
        if (Readable(row.kind))
            expected = zrsvgparser::kSvgOk;
        else if (row.kind == FileCase::DanglingLink || row.kind == FileCase::Unreadable)
            expected = zrsvgparser::kSvgNotFound;
        CZR_Image picture;
        EXPECT_EQ(zrsvgparser::LoadSvgImage("file://" + row.path.string(), picture), expected);
        if (expected == zrsvgparser::kSvgOk) {
            EXPECT_EQ(picture.GetWidth(), 2);
            EXPECT_EQ(picture.GetHeight(), 3);
        }
    }
}

} // namespace unity_SvgUserFilesTest
