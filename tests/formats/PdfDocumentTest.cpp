// PDF files as people get them: protected with the empty password, damaged cross-reference tables,
// turned and cropped pages, hidden layers and pictures placed many times.

#include "tests/formats/FormatsTestSupport.h"
#include "tests/formats/PdfTestDocuments.h"
#include "tests/support/TestPaths.h"

#include "core/FilePath.h"
#include "document/NuboClipGroup.h"
#include "document/NuboObject.h"
#include "document/NuboObjectImage.h"
#include "formats/pdf/NuboObjectImporterPdf.h"
#include "formats/pdf/PdfPaint.h"
#include "formats/pdf/PdfParser.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "imaging/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace unity_PdfDocumentTest {

namespace {

using pdftest::MakePdf;
using pdftest::PagePdf;
using pdftest::Stream;

constexpr double kUnit = 96.0 / 72.0;

struct Box {
    double left, top, right, bottom; // points, from the artwork's top-left corner, y down
};

Box BoxOf(const CZR_NuboObject& object)
{
    const PathBox& box = object.GetCurveBox();
    return {box.minX / kUnit, box.minY / kUnit, box.maxX / kUnit, box.maxY / kUnit};
}

void ExpectBox(const Box& actual, const Box& expected)
{
    EXPECT_NEAR(actual.left, expected.left, 0.05);
    EXPECT_NEAR(actual.top, expected.top, 0.05);
    EXPECT_NEAR(actual.right, expected.right, 0.05);
    EXPECT_NEAR(actual.bottom, expected.bottom, 0.05);
}

std::unique_ptr<CZR_NuboObject> ImportBytes(const std::string& pdf)
{
    CZR_NuboObjectImporterPdf importer;
    return importer.ImportPageOfMemory(pdf.data(), pdf.size(), 0);
}

std::filesystem::path WriteFile(const std::filesystem::path& folder, const std::string& name, const std::string& bytes)
{
    const std::filesystem::path path = folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The widths of the leaves, in points, in order.
std::vector<double> LeafWidths(CZR_NuboObject* group)
{
    std::vector<double> widths;
    for (CZR_NuboObject* leaf : Leaves(group))
        widths.push_back(BoxWidth(*leaf) / kUnit);
    return widths;
}

// A page of two filled squares, 50 and 20 points wide.
const char* const kTwoSquares = "10 10 50 50 re f 100 10 20 20 re f";

} // namespace

TEST(PdfDocumentTest, FilesProtectedWithTheEmptyPasswordAreRead)
{
    if (!ProgramAvailable("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path plain = WriteFile(folder, "plain.pdf", PagePdf(kTwoSquares));
    struct Case {
        const char* name;
        std::vector<std::string> encryption; // qpdf's key length and options
    };
    // RC4 of 40 and 128 bits and AES of 128 and 256 (revisions 2, 3, 4 and 6), with and without object
    // streams, whose encrypted bytes the reader must measure before PoDoFo inflates them.
    const Case cases[] = {
        {"rc4-40", {"40"}},
        {"rc4-128", {"128", "--use-aes=n"}},
        {"aes-128", {"128", "--use-aes=y"}},
        {"aes-256", {"256"}},
    };
    for (const Case& c : cases) {
        for (const char* streams : {"--object-streams=disable", "--object-streams=generate"}) {
            SCOPED_TRACE(std::string(c.name) + " " + streams);
            const std::filesystem::path locked = folder / (std::string(c.name) + streams + ".pdf");
            std::vector<std::string> argv = {"qpdf", "--allow-weak-crypto", streams, "--encrypt", "", "owner"};
            argv.insert(argv.end(), c.encryption.begin(), c.encryption.end());
            argv.insert(argv.end(), {"--", plain.string(), locked.string()});
            ASSERT_TRUE(ProgramSucceeds(argv));
            CZR_NuboObjectImporterPdf importer;
            std::unique_ptr<CZR_NuboObject> group = importer.ImportPage(PathOf(locked), 0, 0);
            ASSERT_TRUE(group);
            EXPECT_FALSE(importer.NeedsPassword());
            const std::vector<double> widths = LeafWidths(group.get());
            ASSERT_EQ(widths.size(), 2u);
            EXPECT_NEAR(widths[0], 50.0, 0.01);
            EXPECT_NEAR(widths[1], 20.0, 0.01);
            // The encrypted object stream is measured by its /Length, whatever line end and
            // blanks its writer put before the end keyword. The line feed found is kept: qpdf
            // writes none of its own when the data ends in one, and that one is data.
            std::string bytes = ReadBytes(locked);
            EXPECT_TRUE(CZR_PDFParser::PrecheckBytes(bytes.data(), bytes.size()));
            for (size_t at = 0; (at = bytes.find("\nendstream", at)) != std::string::npos; at += 20)
                bytes.replace(at, 1, "\n\r\n \r\n");
            EXPECT_TRUE(CZR_PDFParser::PrecheckBytes(bytes.data(), bytes.size()));
        }
    }
    // A file that opens only with a user password is refused and says why.
    const std::filesystem::path locked = folder / "user-password.pdf";
    ASSERT_TRUE(ProgramSucceeds({"qpdf", "--object-streams=generate", "--encrypt", "secret", "owner", "128",
                                 "--use-aes=y", "--", plain.string(), locked.string()}));
    CZR_NuboObjectImporterPdf importer;
    EXPECT_EQ(importer.GetPageCount(PathOf(locked)), 0);
    EXPECT_TRUE(importer.NeedsPassword());
    EXPECT_FALSE(importer.ImportPage(PathOf(locked), 0, 0));
    EXPECT_TRUE(importer.NeedsPassword());
    // An unprotected file is read as before and needs none.
    EXPECT_TRUE(importer.ImportPage(PathOf(plain), 0, 0));
    EXPECT_FALSE(importer.NeedsPassword());
}

TEST(PdfDocumentTest, AesObjectStreamsWithAnIndirectLengthAreRead)
{
    // Written by qpdf with AES of 128 and 256 bits, each object stream's /Length then made an
    // indirect object: the reader finds the data's end by the end keyword, and each stream's last
    // encrypted byte is a carriage return, which must not be taken for the line end before it.
    const char* const files[] = {"aes128-objstm-indirect-length.pdf", "aes256-objstm-indirect-length.pdf",
                                 "aes128-objstm-indirect-length-crlf.pdf"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const std::string bytes = ReadBytes(std::filesystem::path(NuboTestDataDir()) / "pdf" / name);
        ASSERT_FALSE(bytes.empty());
        EXPECT_TRUE(CZR_PDFParser::PrecheckBytes(bytes.data(), bytes.size()));
        // Read through its own cross-reference stream, and through one rebuilt from the objects.
        const size_t at = bytes.rfind("startxref");
        ASSERT_NE(at, std::string::npos);
        for (const std::string& file : {bytes, bytes.substr(0, at) + "startxref\n12\n%%EOF\n"}) {
            std::unique_ptr<CZR_NuboObject> group = ImportBytes(file);
            ASSERT_TRUE(group);
            const std::vector<double> widths = LeafWidths(group.get());
            ASSERT_EQ(widths.size(), 2u);
            EXPECT_NEAR(widths[0], 50.0, 0.01);
            EXPECT_NEAR(widths[1], 20.0, 0.01);
        }
    }
}

TEST(PdfDocumentTest, APageTreeThatIsOnePageReadsAsThatPage)
{
    // The catalog's /Pages is the page itself: pdftocairo and Ghostscript show it (pdftocairo
    // saying the file is malformed), and so does the import.
    const std::string pdf = MakePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Page /MediaBox [0 0 200 100] /Resources << >> /Contents 3 0 R >>",
        Stream("", kTwoSquares),
    });
    const std::filesystem::path folder = TestFolder();
    // Also as qpdf writes it with object streams, plainly and with AES of 256 bits, catalog and page
    // inside the stream.
    const std::filesystem::path kept = std::filesystem::path(NuboTestDataDir()) / "pdf";
    const std::vector<std::filesystem::path> files = {WriteFile(folder, "lone-page.pdf", pdf),
                                                      kept / "lone-page-tree-objstm.pdf",
                                                      kept / "lone-page-tree-objstm-aes256.pdf"};
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        CZR_NuboObjectImporterPdf importer;
        EXPECT_EQ(importer.GetPageCount(PathOf(file)), 1);
        std::unique_ptr<CZR_NuboObject> group = importer.ImportPage(PathOf(file), 0, 0);
        ASSERT_TRUE(group);
        const std::vector<double> widths = LeafWidths(group.get());
        ASSERT_EQ(widths.size(), 2u);
        EXPECT_NEAR(widths[0], 50.0, 0.01);
        EXPECT_NEAR(widths[1], 20.0, 0.01);
        EXPECT_FALSE(importer.ImportPage(PathOf(file), 1, 0));
    }
}

TEST(PdfDocumentTest, DamagedCrossReferencesAreRebuiltFromTheObjects)
{
    const std::string good = PagePdf(kTwoSquares);
    const size_t firstObject = good.find("1 0 obj");
    const size_t table = good.find("xref\n");
    const size_t trailer = good.find("trailer");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        // Bytes put in before the objects: every offset of the table points beside its object.
        {"offsets shifted", good.substr(0, firstObject) + "% a comment written in later\n" + good.substr(firstObject)},
        // No table and no startxref at all, as some writers leave a file cut short.
        {"no table", good.substr(0, table) + "trailer\n<< /Root 1 0 R >>\n%%EOF\n"},
        // A trailer that names no catalog: the catalog is found among the objects.
        {"no root", good.substr(0, trailer) + "trailer\n<< /Size 5 >>\nstartxref\n" + std::to_string(table) +
                        "\n%%EOF\n"},
        // Only objects, nothing after them.
        {"objects only", good.substr(0, table)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_PDFParser counter;
        EXPECT_EQ(counter.GetPageCountOfMemory(c.bytes.data(), c.bytes.size()), 1);
        std::unique_ptr<CZR_NuboObject> group = ImportBytes(c.bytes);
        ASSERT_TRUE(group);
        const std::vector<double> widths = LeafWidths(group.get());
        ASSERT_EQ(widths.size(), 2u);
        EXPECT_NEAR(widths[0], 50.0, 0.01);
    }
    // Without any catalog there is nothing to rebuild.
    std::string noCatalog = good.substr(0, table);
    noCatalog.replace(noCatalog.find("/Type /Catalog"), 14, "/Type /Nothing");
    EXPECT_FALSE(ImportBytes(noCatalog));
}

TEST(PdfDocumentTest, DamagedTablesOfObjectStreamsAreRebuilt)
{
    if (!ProgramAvailable("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";
    // The catalog and pages inside a compressed object stream, listed by a cross-reference stream;
    // its startxref broken, the objects are found in the stream.
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path plain = WriteFile(folder, "plain.pdf", PagePdf(kTwoSquares));
    for (const bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "plain");
        const std::filesystem::path packed = folder / "packed.pdf";
        std::vector<std::string> argv = {"qpdf", "--object-streams=generate"};
        if (encrypted)
            argv.insert(argv.end(), {"--encrypt", "", "owner", "128", "--use-aes=y", "--"});
        argv.insert(argv.end(), {plain.string(), packed.string()});
        ASSERT_TRUE(ProgramSucceeds(argv));
        std::string bytes = ReadBytes(packed);
        const size_t at = bytes.rfind("startxref");
        ASSERT_NE(at, std::string::npos);
        bytes = bytes.substr(0, at) + "startxref\n12\n%%EOF\n";
        std::unique_ptr<CZR_NuboObject> group = ImportBytes(bytes);
        ASSERT_TRUE(group);
        EXPECT_EQ(LeafWidths(group.get()).size(), 2u);
    }
}

TEST(PdfDocumentTest, PagesComeInTurnedAndCroppedAsViewersShowThem)
{
    // A frame round the page of 200 x 100 points and a marker square at its bottom-left corner.
    const std::string content = "0 0 200 100 re S 10 10 20 20 re f";
    struct Case {
        const char* page; // extra entries of the page dictionary
        Box frame;
        Box marker;
    };
    const Case cases[] = {
        {"", {0, 0, 200, 100}, {10, 70, 30, 90}},
        // Turned clockwise: the bottom-left corner comes to the top-left.
        {"/Rotate 90", {0, 0, 100, 200}, {10, 10, 30, 30}},
        {"/Rotate 180", {0, 0, 200, 100}, {170, 10, 190, 30}},
        {"/Rotate 270", {0, 0, 100, 200}, {70, 170, 90, 190}},
        {"/Rotate -90", {0, 0, 100, 200}, {70, 170, 90, 190}},
        {"/Rotate 450", {0, 0, 100, 200}, {10, 10, 30, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string pdf = MakePdf({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            std::string("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] ") + c.page + " /Contents 4 0 R >>",
            Stream("", content),
        });
        std::unique_ptr<CZR_NuboObject> group = ImportBytes(pdf);
        ASSERT_TRUE(group);
        const std::vector<CZR_NuboObject*> leaves = Leaves(group.get());
        ASSERT_EQ(leaves.size(), 2u);
        ExpectBox(BoxOf(*leaves[0]), c.frame);
        ExpectBox(BoxOf(*leaves[1]), c.marker);
    }
    // Rotation and a crop box inherited from the page tree; the crop box (within the media box)
    // is the page: the frame is clipped to it.
    const std::string pdf = MakePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 /Rotate 90 /CropBox [0 0 100 150] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >>",
        Stream("", content),
    });
    std::unique_ptr<CZR_NuboObject> group = ImportBytes(pdf);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->GetChildCount(), 1u);
    ASSERT_TRUE(IsClipPathGroup(*group->GetChild(0)));
    const Box page = BoxOf(*ClipPathOf(*group->GetChild(0)));
    EXPECT_NEAR(page.right - page.left, 100, 0.05);
    EXPECT_NEAR(page.bottom - page.top, 100, 0.05);
    // The marker lies at the page's top-left corner.
    const std::vector<CZR_NuboObject*> leaves = Leaves(group.get());
    ASSERT_GE(leaves.size(), 2u);
    const Box marker = BoxOf(*leaves[1]);
    EXPECT_NEAR(marker.left - page.left, 10, 0.05);
    EXPECT_NEAR(marker.top - page.top, 10, 0.05);
}

TEST(PdfDocumentTest, HiddenLayersAreLeftOut)
{
    // Groups 5 (on) and 6 (off, by the default configuration); the squares are 10, 20, 30 ...
    // points wide, so the widths tell which came in.
    const std::string properties = "<< /Properties << /On 5 0 R /Off 6 0 R /AllOn 7 0 R /AnyOn 8 0 R >> "
                                   "/XObject << /HiddenForm 9 0 R /ShownForm 10 0 R >> >>";
    const std::vector<std::string> extra = {
        "<< /Type /OCG /Name (shown) >>",
        "<< /Type /OCG /Name (hidden) >>",
        "<< /Type /OCMD /OCGs [5 0 R 6 0 R] /P /AllOn >>",
        "<< /Type /OCMD /OCGs [5 0 R 6 0 R] >>",
        Stream("/Type /XObject /Subtype /Form /BBox [0 0 200 100] /OC 6 0 R", "0 0 60 60 re f"),
        Stream("/Type /XObject /Subtype /Form /BBox [0 0 200 100] /OC 5 0 R", "0 0 70 70 re f"),
    };
    struct Case {
        const char* content;
        std::vector<double> widths;
    };
    const Case cases[] = {
        {"/OC /On BDC 0 0 10 10 re f EMC /OC /Off BDC 0 0 20 20 re f EMC", {10}},
        // Nested: content inside a hidden level stays hidden; marked content of another kind
        // hides nothing.
        {"/OC /Off BDC /Span << /ActualText (x) >> BDC 0 0 20 20 re f EMC EMC /Artifact BMC 0 0 30 30 re f EMC",
         {30}},
        {"/OC /AllOn BDC 0 0 40 40 re f EMC /OC /AnyOn BDC 0 0 50 50 re f EMC", {50}},
        {"/HiddenForm Do /ShownForm Do", {70}},
        // A clip set in hidden content still clips what follows, as viewers draw it: the square
        // comes in with the clip's mask after it.
        {"q /OC /Off BDC 0 0 80 50 re W n EMC 0 0 90 90 re f Q 150 0 10 10 re f", {90, 80, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        std::vector<std::string> objects = {
            "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 6 0 R] /D << /OFF [6 0 R] >> >> >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources " + properties + " /Contents 4 0 R >>",
            Stream("", c.content),
        };
        objects.insert(objects.end(), extra.begin(), extra.end());
        std::unique_ptr<CZR_NuboObject> group = ImportBytes(MakePdf(objects));
        ASSERT_TRUE(group);
        const std::vector<double> widths = LeafWidths(group.get());
        ASSERT_EQ(widths.size(), c.widths.size());
        for (size_t i = 0; i < widths.size(); ++i)
            EXPECT_NEAR(widths[i], c.widths[i], 0.01);
    }
}

TEST(PdfDocumentTest, APicturePlacedManyTimesIsStoredOnce)
{
    // A 2 x 1 picture in a form, the form placed 40 times along the page.
    std::string content;
    for (int i = 0; i < 40; ++i)
        content += "q 1 0 0 1 " + std::to_string(i * 4) + " 0 cm /Tile Do Q ";
    const std::string pdf = PagePdf(content, "<< /XObject << /Tile 5 0 R >> >>",
                                    {Stream("/Type /XObject /Subtype /Form /BBox [0 0 4 4] /Resources << /XObject "
                                            "<< /Picture 6 0 R >> >>",
                                            "4 0 0 4 0 0 cm /Picture Do"),
                                     Stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB "
                                            "/BitsPerComponent 8",
                                            std::string("\xFF\x00\x00\x00\x00\xFF", 6))});
    std::unique_ptr<CZR_NuboObject> group = ImportBytes(pdf);
    ASSERT_TRUE(group);
    const std::vector<CZR_NuboObject*> leaves = Leaves(group.get());
    ASSERT_EQ(leaves.size(), 40u);
    std::set<std::u16string> files;
    for (size_t i = 0; i < leaves.size(); ++i) {
        auto* picture = dynamic_cast<CZR_NuboObjectImage*>(leaves[i]);
        ASSERT_TRUE(picture);
        files.insert(picture->GetImageFile().GetText());
        EXPECT_NEAR(BoxOf(*picture).left, 4.0 * double(i), 0.01);
        EXPECT_NEAR(BoxWidth(*picture) / kUnit, 4.0, 0.01);
    }
    EXPECT_EQ(files.size(), 1u);
}


TEST(PdfDocumentTest, FormsClipToTheirBoxAndEmptyClipsGiveNoBox)
{
    struct Case {
        const char* name;
        std::string content;
        std::string form; // drawn in a form of box [0 0 40 40]
        Box box; // of the whole import, points
        size_t clipGroups; // among the group's children
    };
    const Case cases[] = {
        // What a form draws past its box is cut off there; within it the form clips nothing and
        // leaves no clip group behind.
        {"past the box", "/F Do 150 80 10 10 re f", "0 0 80 80 re f", {0, 0, 160, 90}, 1},
        {"within the box", "/F Do 150 80 10 10 re f", "5 5 30 30 re f", {0, 0, 155, 85}, 0},
        // Clips inside clips that paint nothing (a writer's clip of a whole sheet, far off the
        // page) add nothing to the box.
        {"empty nested clips", "q -5000 -5000 10000 10000 re W n q -6000 -6000 12000 9000 re W n Q Q 10 10 20 20 re f",
         "", {0, 0, 20, 20}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf =
            PagePdf(c.content, "<< /XObject << /F 5 0 R >> >>",
                    {Stream("/Type /XObject /Subtype /Form /BBox [0 0 40 40]", c.form.empty() ? "n" : c.form)});
        std::unique_ptr<CZR_NuboObject> group = ImportBytes(pdf);
        ASSERT_TRUE(group);
        size_t clips = 0;
        for (const auto& child : group->GetChildren())
            clips += IsClipPathGroup(*child) || child->GetChildCount() > 0 ? 1 : 0;
        EXPECT_EQ(clips, c.clipGroups);
        const Box box = BoxOf(*group);
        EXPECT_NEAR(box.right - box.left, c.box.right - c.box.left, 0.05);
        EXPECT_NEAR(box.bottom - box.top, c.box.bottom - c.box.top, 0.05);
    }
}

TEST(PdfDocumentTest, InlineJpegAfterCarriageReturnAndLineFeed)
{
    if (!ProgramAvailable("gs"))
        GTEST_SKIP() << "gs (ghostscript) is not installed";
    // An 8 x 8 red JPEG, written by Ghostscript.
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path jpeg = folder / "red.jpg";
    ASSERT_TRUE(ProgramSucceeds({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=jpeg", "-g8x8", "-r72",
                                 "-o", jpeg.string(), "-c", "1 0 0 setrgbcolor 0 0 8 8 rectfill showpage"}));
    const std::string data = ReadBytes(jpeg);
    ASSERT_GT(data.size(), 2u);
    for (const char* end : {" ", "\n", "\r\n"}) {
        SCOPED_TRACE(end == std::string("\r\n") ? "CR LF" : end);
        const std::string content =
            "q 40 0 0 40 10 10 cm BI /W 8 /H 8 /CS /RGB /BPC 8 /F /DCT ID" + std::string(end) + data + "\nEI Q";
        std::unique_ptr<CZR_NuboObject> group = ImportBytes(PagePdf(content));
        ASSERT_TRUE(group);
        const std::vector<CZR_NuboObject*> leaves = Leaves(group.get());
        ASSERT_EQ(leaves.size(), 1u);
        EXPECT_EQ(leaves[0]->GetKind(), kObjectKindImage);
    }
}

TEST(PdfDocumentTest, PicturesTakeTheTransparencyOfTheirMasks)
{
    struct Case {
        const char* name;
        std::string entry; // of the picture's dictionary
        std::string mask; // object 6
        std::vector<int> alpha;
    };
    const Case cases[] = {
        {"soft mask", "/SMask 6 0 R",
         Stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
                std::string("\xFF\x40", 2)),
         {255, 64}},
        // A soft mask of another size is sampled to the picture's.
        {"soft mask of one pixel", "/SMask 6 0 R",
         Stream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
                std::string("\x80", 1)),
         {128, 128}},
        // A stencil shows the picture where its samples are 0.
        {"stencil", "/Mask 6 0 R",
         Stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ImageMask true", std::string("\x40", 1)),
         {255, 0}},
        // A colour key makes the pixels in its ranges transparent (the blue one); a soft mask
        // holds over it.
        {"colour key", "/Mask [0 10 0 10 250 255]", "null", {255, 0}},
        {"soft mask over a colour key", "/Mask [0 10 0 10 250 255] /SMask 6 0 R",
         Stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
                std::string("\x40\xFF", 2)),
         {64, 255}},
        {"none", "", "null", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = PagePdf("q 20 0 0 10 0 0 cm /P Do Q", "<< /XObject << /P 5 0 R >> >>",
                                        {Stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace "
                                                "/DeviceRGB /BitsPerComponent 8 " + c.entry,
                                                std::string("\xFF\x00\x00\x00\x00\xFF", 6)),
                                         c.mask});
        CZR_PDFParser parser;
        std::vector<int> alpha;
        parser.callbacks.userData = &alpha;
        parser.callbacks.Image = [](const CZR_PDFParser_Image* image, void* user) {
            auto& out = *static_cast<std::vector<int>*>(user);
            const CZR_Image& raster = *image->raster;
            if (raster.GetBytesPerPixel() == 4)
                for (int i = 0; i < raster.GetWidth() * raster.GetHeight(); ++i)
                    out.push_back(raster.GetPixels()[4 * i + 3]);
        };
        ASSERT_TRUE(parser.ParsePageOfMemory(pdf.data(), pdf.size(), 0));
        EXPECT_EQ(alpha, c.alpha);
    }
}

TEST(PdfDocumentTest, NonzeroFillsAndClipsComeInAsTheRegionTheyCover)
{
    // A five-pointed star drawn in one stroke (its middle wound twice) and two squares one inside
    // the other, drawn the same way round: the nonzero rule covers the middle, even-odd leaves it.
    const std::string star = "100 90 m 123.5 17.6 l 62 62.4 l 138 62.4 l 76.5 17.6 l h";
    const std::string squares = "50 0 m 150 0 l 150 100 l 50 100 l h 75 25 m 125 25 l 125 75 l 75 75 l h";
    struct Case {
        std::string content;
        bool middleCovered;
    };
    const Case fills[] = {
        {star + " f", true},  {star + " f*", false},   {squares + " f", true},
        {squares + " f*", false},
    };
    for (const Case& c : fills) {
        SCOPED_TRACE(c.content);
        std::unique_ptr<CZR_NuboObject> group = ImportBytes(PagePdf(c.content));
        ASSERT_TRUE(group);
        const std::vector<CZR_NuboObject*> leaves = Leaves(group.get());
        ASSERT_EQ(leaves.size(), 1u);
        const PathBox& box = leaves[0]->GetCurveBox();
        EXPECT_EQ(InsideEvenOdd(*leaves[0], (box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2), c.middleCovered);
        // A point of the star's arms or the outer square's ring is covered either way.
        EXPECT_TRUE(InsideEvenOdd(*leaves[0], (box.minX + box.maxX) / 2, box.minY + 2.0));
    }
    const Case clips[] = {{"q " + squares + " W n 0 0 200 100 re f Q", true},
                          {"q " + squares + " W* n 0 0 200 100 re f Q", false}};
    for (const Case& c : clips) {
        SCOPED_TRACE(c.content);
        std::unique_ptr<CZR_NuboObject> group = ImportBytes(PagePdf(c.content));
        ASSERT_TRUE(group);
        ASSERT_EQ(group->GetChildCount(), 1u);
        // The mask of a clip the page sets stands in the clip group's mask folder.
        const CZR_NuboObject* mask = ClipPathOf(*group->GetChild(0));
        ASSERT_TRUE(mask);
        if (mask->GetChildCount() == 1)
            mask = mask->GetChild(0);
        const PathBox& box = mask->GetCurveBox();
        EXPECT_EQ(InsideEvenOdd(*mask, (box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2), c.middleCovered);
    }
    // A circle that crosses nothing keeps its curves.
    std::unique_ptr<CZR_NuboObject> circle =
        ImportBytes(PagePdf("100 10 m 122 10 140 28 140 50 c 140 72 122 90 100 90 c 78 90 60 72 60 50 c "
                            "60 28 78 10 100 10 c f"));
    ASSERT_TRUE(circle);
    const std::vector<CZR_NuboObject*> leaves = Leaves(circle.get());
    ASSERT_EQ(leaves.size(), 1u);
    size_t controls = 0;
    for (const CZR_NuboSubPath* subPath : leaves[0]->OwnPathList().SubPaths())
        for (const auto& node : subPath->Nodes())
            controls += node->IsControl() ? 1 : 0;
    EXPECT_EQ(controls, 8u);
}

TEST(PdfDocumentTest, TilingPatternsFillThePathOnly)
{
    // Cells of 10 points, each with a square of 8; the rectangle filled with the pattern decides
    // how much of the cells shows.
    const std::string pattern = Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                                       "/YStep 10 /Resources << >>",
                                       "0 0 8 8 re f");
    struct Case {
        const char* area;
        bool clipped; // the cells stand in a clip group of the area
        double width; // of what shows, points
    };
    const Case cases[] = {
        {"0 0 18 18 re", false, 18},
        // The cells of the second row and column reach past the area: the area clips them.
        {"0 0 15 15 re", true, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        const std::string pdf = PagePdf(std::string("/Pattern cs /P0 scn ") + c.area + " f",
                                        "<< /Pattern << /P0 5 0 R >> >>", {pattern});
        std::unique_ptr<CZR_NuboObject> group = ImportBytes(pdf);
        ASSERT_TRUE(group);
        if (c.clipped) {
            ASSERT_EQ(group->GetChildCount(), 1u);
            const CZR_NuboObject* mask = ClipPathOf(*group->GetChild(0));
            ASSERT_TRUE(mask);
            if (mask->GetChildCount() == 1)
                mask = mask->GetChild(0);
            EXPECT_NEAR(BoxWidth(*mask) / kUnit, c.width, 0.01);
            EXPECT_EQ(Leaves(group.get()).size(), 5u); // four cells and the mask
        } else {
            EXPECT_EQ(group->GetChildCount(), 4u);
            EXPECT_NEAR(BoxWidth(*group) / kUnit, c.width, 0.01);
        }
    }
}

TEST(PdfDocumentTest, TilingPatternsPaintAtAnyScaleOfTheirMatrix)
{
    // The same cells of 10 points with a square of 8, written in pattern units a hundredth of a
    // point and less (as Inkscape writes them, 0.0075 with cells of thousands of units), paint
    // what they paint at a scale of one, which is what Ghostscript and pdftocairo draw.
    for (const double scale : {1.0, 0.75, 0.0075, 0.001}) {
        SCOPED_TRACE(scale);
        const double cell = 10.0 / scale, square = 8.0 / scale;
        char dictionary[256], content[64];
        std::snprintf(dictionary, sizeof dictionary,
                      "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 %.6f %.6f] /XStep %.6f /YStep %.6f "
                      "/Matrix [%.6f 0 0 %.6f 0 0] /Resources << >>",
                      cell, cell, cell, cell, scale, scale);
        std::snprintf(content, sizeof content, "0 0 %.6f %.6f re f", square, square);
        const std::string pdf =
            PagePdf("/Pattern cs /P0 scn 0 0 18 18 re f", "<< /Pattern << /P0 5 0 R >> >>", {Stream(dictionary, content)});
        std::unique_ptr<CZR_NuboObject> group = ImportBytes(pdf);
        ASSERT_TRUE(group);
        EXPECT_EQ(Leaves(group.get()).size(), 4u);
        EXPECT_NEAR(BoxWidth(*group) / kUnit, 18.0, 0.01);
    }
}

namespace {

// The pixels (0x00BBGGRR) of the pictures a page hands over.
std::vector<std::vector<uint32_t>> PicturePixels(const std::string& pdf)
{
    CZR_PDFParser parser;
    std::vector<std::vector<uint32_t>> pictures;
    parser.callbacks.userData = &pictures;
    parser.callbacks.Image = [](const CZR_PDFParser_Image* image, void* user) {
        std::vector<uint32_t> pixels;
        const CZR_Image& raster = *image->raster;
        const int bytes = raster.GetBytesPerPixel();
        for (int i = 0; i < raster.GetWidth() * raster.GetHeight(); ++i) {
            const uint8_t* p = raster.GetPixels() + bytes * i;
            pixels.push_back(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16);
        }
        static_cast<std::vector<std::vector<uint32_t>>*>(user)->push_back(pixels);
    };
    if (!parser.ParsePageOfMemory(pdf.data(), pdf.size(), 0))
        pictures.clear();
    return pictures;
}

std::string PicturePage(const std::string& entries, const std::string& data)
{
    return PagePdf("q 20 0 0 10 0 0 cm /P Do Q", "<< /XObject << /P 5 0 R >> >>",
                   {Stream("/Type /XObject /Subtype /Image " + entries, data)});
}

} // namespace

TEST(PdfDocumentTest, GhostscriptsTilingCellsStartOnTheFillsEdge)
{
    if (!ProgramAvailable("gs"))
        GTEST_SKIP() << "gs (ghostscript) is not installed";
    // Ghostscript writes the pattern's matrix as 0.99998: the fill's edge at 100 points lies a
    // hair past the grid line there. The cells start on it, and none beyond the fill comes in
    // (before, a row and a column more did, clipped away but widening the import to 220 points).
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path page = WriteFile(
        folder, "pattern.ps",
        "%!PS\n<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20\n"
        "   /PaintProc { pop 0 0 1 setrgbcolor 0 0 10 10 rectfill } >> matrix makepattern setpattern\n"
        "100 100 200 200 rectfill\nshowpage\n");
    const std::filesystem::path pdf = folder / "pattern.pdf";
    ASSERT_TRUE(ProgramSucceeds({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-o", pdf.string(),
                                 page.string()}));
    std::unique_ptr<CZR_NuboObject> group = ImportBytes(ReadBytes(pdf));
    ASSERT_TRUE(group);
    const Box box = BoxOf(*group);
    EXPECT_NEAR(box.right - box.left, 200.0, 0.5);
    EXPECT_NEAR(box.bottom - box.top, 200.0, 0.5);
    size_t squares = 0;
    for (CZR_NuboObject* leaf : Leaves(group.get()))
        squares += std::fabs(BoxWidth(*leaf) / kUnit - 10.0) < 0.05 && std::fabs(BoxHeight(*leaf) / kUnit - 10.0) < 0.05;
    EXPECT_EQ(squares, 100u);
}

TEST(PdfDocumentTest, ScannedJbig2PicturesDecode)
{
    // An embedded JBIG2 stream written here: a page of 16 x 2 and a generic region coded as fax
    // (MMR), its first row black and its second white.
    auto segment = [](uint32_t number, uint8_t type, const std::string& data) {
        std::string out;
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((number >> shift) & 0xFF);
        out += char(type);
        out += '\0'; // refers to no other segment
        out += '\1'; // of page 1
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((data.size() >> shift) & 0xFF);
        return out + data;
    };
    const std::string pageInfo("\0\0\0\x10\0\0\0\x02\0\0\0\0\0\0\0\0\0\0\0", 19);
    const std::string region = std::string("\0\0\0\x10\0\0\0\x02\0\0\0\0\0\0\0\0\0", 17) + "\x01" +
                               std::string("\x26\xa0\xb9\xa8\x37", 5);
    const std::string jbig2 = segment(0, 48, pageInfo) + segment(1, 38, region);
    const uint32_t black = 0, white = 0xFFFFFF;
    std::vector<uint32_t> expected(16, black);
    expected.insert(expected.end(), 16, white);
    const std::vector<std::vector<uint32_t>> pictures = PicturePixels(
        PicturePage("/Width 16 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /JBIG2Decode", jbig2));
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0], expected);
    // Damaged data places nothing and ends nothing else.
    EXPECT_TRUE(PicturePixels(PicturePage("/Width 16 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 1 "
                                          "/Filter /JBIG2Decode",
                                          jbig2.substr(0, 20)))
                    .empty());
}

TEST(PdfDocumentTest, Jpeg2000PicturesDecode)
{
    if (!ProgramAvailable("opj_compress"))
        GTEST_SKIP() << "opj_compress (libopenjp2-tools) is not installed";
    // A picture of 2 x 1, red and blue, written losslessly as a JP2 file and as a bare codestream.
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path source = WriteFile(folder, "picture.ppm", std::string("P6\n2 1\n255\n\xFF\0\0\0\0\xFF", 17));
    for (const char* kind : {"jp2", "j2k"}) {
        for (const char* space : {"", "/ColorSpace /DeviceRGB"}) {
            SCOPED_TRACE(std::string(kind) + " " + space);
            const std::filesystem::path coded = folder / (std::string("picture.") + kind);
            ASSERT_TRUE(ProgramSucceeds({"opj_compress", "-n", "1", "-i", source.string(), "-o", coded.string()}));
            const std::vector<std::vector<uint32_t>> pictures = PicturePixels(
                PicturePage(std::string("/Width 2 /Height 1 /Filter /JPXDecode ") + space, ReadBytes(coded)));
            ASSERT_EQ(pictures.size(), 1u);
            EXPECT_EQ(pictures[0], (std::vector<uint32_t>{0x0000FF, 0xFF0000}));
        }
    }
}

TEST(PdfDocumentTest, IndexedPicturesOverLabDecode)
{
    // White (L* 100), black (L* 0) and sRGB's red (L* 53.2, a* 80.1, b* 67.2) in a palette over
    // Lab of the range -128 to 127.
    const std::string palette("\xFF\x80\x80\x00\x80\x80\x88\xD0\xC3", 9);
    const std::string pdf =
        PicturePage("/Width 3 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed [/Lab << /WhitePoint [0.9642 1 "
                    "0.8249] /Range [-128 127 -128 127] >>] 2 <" + [&] {
                        std::string hex;
                        for (unsigned char c : palette) {
                            char two[3];
                            std::snprintf(two, sizeof two, "%02X", c);
                            hex += two;
                        }
                        return hex;
                    }() + ">]",
                    std::string("\x00\x01\x02", 3));
    const std::vector<std::vector<uint32_t>> pictures = PicturePixels(pdf);
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_EQ(pictures[0].size(), 3u);
    const uint32_t expected[3] = {0xFFFFFF, 0x000000, 0x0000FF};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR(double((pictures[0][i] >> shift) & 0xFF), double((expected[i] >> shift) & 0xFF), 8.0);
    }
}

TEST(PdfDocumentTest, MeshAndFunctionShadingsPaintTheirOwnArea)
{
    // A triangle mesh of (10, 10), (60, 10) and (10, 40), coordinates read as they stand; a
    // Coons patch of the square (100, 20) to (140, 60); a function-based shading whose domain the
    // matrix makes 50 x 30 points. Painted by sh over the whole page, each covers its own area.
    std::string triangle;
    for (const auto& [x, y] : {std::pair<int, int>{10, 10}, {60, 10}, {10, 40}})
        triangle += std::string{'\0', char(x), char(y), '\xFF', '\0', '\0'};
    std::string patch = std::string(1, '\0');
    const int boundary[12][2] = {{100, 20}, {100, 33}, {100, 46}, {100, 60}, {113, 60}, {126, 60},
                                 {140, 60}, {140, 46}, {140, 33}, {140, 20}, {126, 20}, {113, 20}};
    for (const auto& p : boundary)
        patch += std::string{char(p[0]), char(p[1])};
    patch += std::string(12, '\x80');
    const std::string mesh = "/ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
                             "/Decode [0 255 0 255 0 1 0 1 0 1]";
    struct Case {
        const char* name;
        std::string shading;
        double width, height; // points
    };
    const Case cases[] = {
        {"free-form triangles", Stream("/ShadingType 4 " + mesh, triangle), 50, 30},
        {"Coons patch", Stream("/ShadingType 6 " + mesh, patch), 40, 40},
        {"function-based", "<< /ShadingType 1 /ColorSpace /DeviceRGB /Matrix [50 0 0 30 10 10] /Function << "
                           "/FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>",
         50, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CZR_NuboObject> group =
            ImportBytes(PagePdf("/Sh sh", "<< /Shading << /Sh 5 0 R >> >>", {c.shading}));
        ASSERT_TRUE(group);
        const std::vector<CZR_NuboObject*> leaves = Leaves(group.get());
        ASSERT_EQ(leaves.size(), 1u);
        EXPECT_NEAR(BoxWidth(*leaves[0]) / kUnit, c.width, 0.05);
        EXPECT_NEAR(BoxHeight(*leaves[0]) / kUnit, c.height, 0.05);
    }
}
} // namespace unity_PdfDocumentTest
