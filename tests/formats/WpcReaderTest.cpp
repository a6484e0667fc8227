// The WPC reader: byte fixtures built from the file's tables (prologue, document header, archived
// objects in the MFC form), the events of paths, drill marks and bitmaps, its failures, and
// damaged or hostile files.

#include "formats/wpc/NuboWpcReader.h"

#include "core/FilePath.h"
#include "document/NuboFillPattern.h"
#include "document/NuboObject.h"
#include "document/NuboObjectImage.h"
#include "document/NuboObjectShape.h"
#include "formats/wpc/NuboObjectImporterWpc.h"
#include "geometry/math/Matrix2D.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "imaging/MediaImporter.h"
#include "imaging/codecs/RasterImporters.h"
#include "tests/formats/FormatsTestSupport.h"

#include <cmath>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace unity_WpcReaderTest {

namespace {

// A byte string grown field by field in file order. The appenders return the object itself, so a
// whole fixture can be written as one chain, and nothing is inserted between fields for alignment.
struct Bytes {
    std::string data;
    template <typename T> Bytes& Put(T v)
    {
        // Copies the value as it lies in memory, in the host's byte order. The type of v alone
        // decides how many bytes go out, so a bare int passed here would write four bytes where a
        // double field needs eight.
        data.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    // The named writers convert their argument to a fixed width before Put sees it. F64(i) with an
    // integer i therefore still writes eight bytes of floating point.
    Bytes& U8(uint8_t v) { return Put(v); }
    Bytes& U16(uint16_t v) { return Put(v); }
    Bytes& U32(uint32_t v) { return Put(v); }
    Bytes& F64(double v) { return Put(v); }
    Bytes& Str8(const std::string& s)
    {
        // One length byte, then the characters with no terminator, so "title" takes six bytes and
        // an empty string one. The length is cut to eight bits, so a string here must stay below
        // 256 characters.
        U8(uint8_t(s.size()));
        data += s;
        return *this;
    }
    // The first argument is a count, not a value: U32s(2) writes eight zero bytes, while U32(2)
    // writes the number 2 in four.
    Bytes& U32s(int n, uint32_t v = 0)
    {
        for (int i = 0; i < n; ++i)
            U32(v);
        return *this;
    }
    Bytes& Append(const Bytes& other)
    {
        data += other.data;
        return *this;
    }
    // The MFC form of an object whose class appears for the first time: the tag 0xFFFF, the
    // schema, the name's length in 16 bits and the name. For "EPath" that is 11 bytes. Later
    // objects of the class can use a short tag with its index instead.
    Bytes& NewClass(const std::string& name, uint16_t schema)
    {
        U16(0xFFFF).U16(schema).U16(uint16_t(name.size()));
        data += name;
        return *this;
    }
};

// Everything in front of the first object: 109 bytes when v is 1. The object count is its last
// field, so the objects have to be appended directly after it, and two 32-bit zeros close the
// document after them.
Bytes Header(uint32_t v, uint16_t count)
{
    Bytes b;
    b.U32(1).U32(0).Str8("x").U32(0);
    b.U32(0).F64(1).F64(2).U8(0).U32(0).U32(v).U32(0);
    // Only v = 0 puts an entry here, 24 bytes long, which the reader has to step over to find the
    // title. With v = 1 the title part follows at once.
    for (uint32_t i = 0; i < (v == 0 ? 1u : 0u); ++i)
        b.F64(0).U32(0).Str8("a").Str8("b").F64(0);
    b.U8(0).F64(0).Str8("title").Str8("").U8(0).U8(0).U8(0).U8(0).U8(0).Str8("subject").U32s(7).U8(0).U8(0).U8(0);
    b.U16(count);
    return b;
}

// Schema 100 common block with the box.
Bytes Common(double l, double t, double r, double bo)
{
    Bytes b;
    // The box goes out as left, top, right, bottom between runs of zeros, 54 bytes in all. With y
    // pointing up, top is the larger number, as in Common(0, 1, 1, 0) for one square inch.
    b.U32s(5).U8(0).F64(l).F64(t).F64(r).F64(bo).U8(0);
    return b;
}

// The list of segment kinds and the number of points are independent, so a caller can ask for more
// points than it supplies. Point i is (i, 2i): three points give (0, 0), (1, 2), (2, 4).
Bytes PathBody(std::vector<uint32_t> kinds, uint32_t n, uint32_t fillKind)
{
    Bytes b = Common(0, 1, 1, 0);
    // The values 11, 12 and 13 differ from each other so that a mix-up shows in the recorded
    // "style 11 12 13". The fill kind and the colour 0xFF come back as "fill 3 255".
    b.U32(0).U32(11).U32(12).U32(0).U32(13).U32(fillKind).U32(0xFF).U32(0).U32(0).U32s(2); // style, F = 0
    b.U32(uint32_t(kinds.size()));
    for (uint32_t k : kinds)
        b.U32(k);
    b.U32(n);
    for (uint32_t i = 0; i < n; ++i)
        b.F64(i).F64(i * 2);
    return b;
}

// Turns the reader's callbacks into text lines, in the order they arrive, so a test can compare a
// whole read with a list of strings.
struct Recorder {
    std::vector<std::string> events;
    // Stays -1 while no image callback has come, becomes 0 if one comes with a null image, and is
    // otherwise the width of the last image.
    int imageWidth = -1;

    // The lambdas capture nothing and find their recorder through u, so the reader must be given
    // this recorder's address together with the table.
    CZR_NuboWpcCallbacks Table()
    {
        CZR_NuboWpcCallbacks c;
        c.beginGroup = [](void* u) { Self(u).Add("group"); };
        c.endGroup = [](void* u) { Self(u).Add("/group"); };
        c.beginShape = [](void* u) { Self(u).Add("shape"); };
        c.endSubPath = [](void* u) { Self(u).Add("end"); };
        c.style = [](uint32_t a, uint32_t b, uint32_t cc, void* u) {
            Self(u).Add("style " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(cc));
        };
        c.fill = [](uint32_t k, uint32_t col, void* u) { Self(u).Add("fill " + std::to_string(k) + " " + std::to_string(col)); };
        c.moveTo = [](double x, double y, void* u) { Self(u).Add("M " + Num(x) + " " + Num(y)); };
        c.lineTo = [](double x, double y, void* u) { Self(u).Add("L " + Num(x) + " " + Num(y)); };
        c.drillMark = [](const CZR_WpcBox& b, void* u) { Self(u).Add("drill " + Num(b.left) + " " + Num(b.right)); };
        c.image = [](const CZR_Image* image, const CZR_WpcBox&, void* u) {
            Self(u).Add("image");
            Self(u).imageWidth = image ? image->GetWidth() : 0;
        };
        return c;
    }
    void Add(const std::string& e) { events.push_back(e); }
    static std::string Num(double v)
    {
        char t[32];
        // The %g format drops trailing zeros, which is why the expected events can say "M 1 2" for
        // the doubles 1.0 and 2.0. It keeps six significant digits, enough for the small
        // coordinates used here.
        std::snprintf(t, sizeof t, "%g", v);
        return t;
    }
    static Recorder& Self(void* u) { return *static_cast<Recorder*>(u); }
};

// Events are added to what r already holds, so each read needs a fresh Recorder. The bytes go in
// by pointer and length because fixtures are full of zero bytes.
bool Parse(Recorder& r, const std::string& bytes, int* status = nullptr)
{
    CZR_NuboWpcReader reader(r.Table(), &r);
    const bool ok = reader.ParseBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // Taken after failed reads too, since the failure cases check which status was left behind.
    if (status)
        *status = reader.GetStatus();
    return ok;
}

} // namespace

TEST(WpcReaderTest, ObjectsAndTheirFailures)
{
    // The outline comes first and the style and fill after "end", although the file stores the
    // style fields ahead of the points. Each of the kinds 0, 1, 1 uses up one point.
    const std::vector<std::string> path = {"shape", "M 0 0", "L 1 2", "L 2 4", "end", "style 11 12 13", "fill 3 255"};
    // What two equal paths in a row send. In that case the second object starts with the tag
    // 0x8001, the bit 0x8000 plus class index 1, and has neither schema nor name.
    std::vector<std::string> twice = path;
    twice.insert(twice.end(), path.begin(), path.end());
    const struct {
        const char* name;
        Bytes bytes;
        bool ok;
        // Expected here are 0 for success, 3 for a segment kind that does not exist, 4 for points
        // that run out, and 5 for an unknown class, a header value above 1 or an object count the
        // data cannot hold.
        int status;
        // Events go out while the file is read, so a failed path leaves those sent before the bad
        // segment. With kinds 0, 1, 1 and two points, the move and the first line are recorded and
        // the read stops at the third kind, without "end", style or fill.
        std::vector<std::string> events;
    } cases[] = {
        {"no objects", Header(1, 0).U32(0).U32(0), true, 0, {}},
        {"one skipped header entry (v = 0)", Header(0, 0).U32(0).U32(0), true, 0, {}},
        {"path [0, 1, 1] with three points, fill kind 3",
         Header(1, 1).NewClass("EPath", 100).Append(PathBody({0, 1, 1}, 3, 3)).U32(0).U32(0), true, 0, path},
        {"the second path names its class by index 1",
         Header(1, 2).NewClass("EPath", 100).Append(PathBody({0, 1, 1}, 3, 3)).U16(0x8001).Append(PathBody({0, 1, 1}, 3, 3)).U32s(2),
         true, 0, twice},
        {"path with too few points", Header(1, 1).NewClass("EPath", 100).Append(PathBody({0, 1, 1}, 2, 3)), false, 4,
         {"shape", "M 0 0", "L 1 2"}},
        {"path with a segment kind 4", Header(1, 1).NewClass("EPath", 100).Append(PathBody({0, 4}, 3, 3)), false, 3,
         {"shape", "M 0 0"}},
        {"drill mark", Header(1, 1).NewClass("CPointDrille", 100).Append(Common(2, 3, 4, 1)).U32s(2), true, 0, {"drill 2 4"}},
        {"unknown class", Header(1, 1).NewClass("EThing", 100).U32s(4), false, 5, {}},
        {"a header value v above 1", Header(2, 0).U32s(2), false, 5, {}},
        {"a huge object count", Header(1, 0xFFFF), false, 5, {}},
    };
    for (const auto& c : cases) {
        Recorder r;
        // A value none of the cases expects, so a status that was not filled in cannot pass as
        // success.
        int status = -1;
        EXPECT_EQ(Parse(r, c.bytes.data, &status), c.ok) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_EQ(r.events, c.events) << c.name;
    }
}

TEST(WpcReaderTest, PicturesGroupTheirChildrenAndACompressedBitmapHasItsSize)
{
    // After two zero words comes the number of children, 1, and the child follows with its own
    // class tag.
    Bytes picture = Header(1, 1).NewClass("EPicture", 100).U32s(2).U32(1);
    picture.NewClass("CPointDrille", 100).Append(Common(0, 0, 1, 1));
    // The picture's own common block stands behind its children, laid out like Common(0, 0, 0, 0).
    // The two words after it close the document, not the picture.
    picture.U32s(5).U8(0).F64(0).F64(0).F64(0).F64(0).U8(0).U32s(2);
    Recorder r;
    EXPECT_TRUE(Parse(r, picture.data));
    EXPECT_EQ(r.events, (std::vector<std::string>{"group", "drill 0 1", "/group"}));

    Bytes bitmap = Header(1, 1).NewClass("EBitmap", 100);
    // The fields 24, 30, 20 are the bits per pixel, the width and the height. The 1 after seven
    // zero words marks the data as compressed, where the raw bitmaps in the other tests have 0.
    bitmap.U8(0).U32s(2).Str8("").U8(0).U32s(23).U32(24).U32(30).U32(20).U32s(7).U32(1).U32s(2);
    bitmap.U32(0).U32(12).U32s(3).U32s(2).Append(Common(0, 1, 1, 0)).U32s(2);
    Recorder b;
    EXPECT_TRUE(Parse(b, bitmap.data));
    EXPECT_EQ(b.events, std::vector<std::string>{"image"});
    // The width has to come from the size fields: twelve zero bytes are far from the 1800 that 30
    // x 20 pixels of three bytes take.
    EXPECT_EQ(b.imageWidth, 30);

    // Pictures nested beyond the limit end the read.
    Bytes deep = Header(1, 1).NewClass("EPicture", 100).U32s(2).U32(1);
    // Each round opens one more picture inside the last, with one child announced. With the outer
    // picture that makes 41 levels, and the tag 0x8001 points back to EPicture, the first class of
    // the archive.
    for (int i = 0; i < 40; ++i)
        deep.U16(0x8001).U32s(2).U32(1);
    Recorder d;
    EXPECT_FALSE(Parse(d, deep.data));
}

TEST(WpcReaderTest, MutatedAndTruncatedFilesEndQuickly)
{
    // One segment of each kind from 0 to 3, so that damage can reach all of them. Kinds 0 and 1
    // take one point each and an arc, kind 3, takes three, which leaves three of the eight for
    // kind 2.
    Bytes all = Header(1, 3).NewClass("EPath", 100).Append(PathBody({0, 1, 2, 3}, 8, 3));
    all.NewClass("CPointDrille", 100).Append(Common(2, 3, 4, 1));
    all.NewClass("EBitmap", 100).U8(0).U32s(2).Str8("").U8(0).U32s(23).U32(24).U32(2).U32(2).U32s(7).U32(0).U32s(2);
    // The pixels of a 2 x 2 bitmap at three bytes each: 2 * 2 * 3 = 12, with rows not padded to
    // four bytes.
    all.data += std::string(12, '\x40');
    all.U32s(2).Append(Common(0, 1, 1, 0)).U32s(2);
    // A fixed seed gives the same damaged files on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    // Each round starts from the intact file, so damage does not pile up. Rounds divisible by four
    // cut it to a random shorter length, possibly zero; the others overwrite one to six bytes, for
    // example six in round 5. The result is ignored because a changed byte may not matter to the
    // read; what counts is that the call returns.
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = all.data;
        if (round % 4 == 0)
            bytes.resize(random() % bytes.size());
        else
            for (int e = 0; e < 1 + round % 6; ++e)
                bytes[random() % bytes.size()] = static_cast<char>(random());
        Recorder r;
        (void)Parse(r, bytes);
    }
}


// The caller owns the returned tree, which has to outlive the importer that built it, since that
// is gone when this function returns. A failed read gives null.
std::unique_ptr<CZR_NuboObject> ImportWpc(const std::string& bytes)
{
    CZR_NuboObjectImporterWpc importer;
    return importer.ImportBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), u"art");
}

TEST(WpcImportTest, PathsDrillMarksAndPicturesInDocumentUnits)
{
    // The path (0, 0), (1, 2), (2, 4) inches: left edge at x 0, y turned down within its extent.
    std::unique_ptr<CZR_NuboObject> path =
        ImportWpc(Header(1, 1).NewClass("EPath", 100).Append(PathBody({0, 1, 1}, 3, 3)).U32(0).U32(0).data);
    ASSERT_TRUE(path);
    ASSERT_EQ(path->GetChildCount(), 1u);
    CZR_NuboObject* shape = path->GetChild(0);
    ASSERT_EQ(shape->OwnPathList().Count(), 1u);
    const CZR_NuboSubPath& sub = *shape->OwnPathList().SubPaths()[0];
    ASSERT_EQ(sub.NodeCount(), 3u);
    // One inch is 96 units and y is turned over within the drawing's height of 4 inches: y = 2
    // becomes (4 - 2) * 96 = 192, and the start at y = 0 ends up lowest, at 384.
    const double expected[3][2] = {{0, 384}, {96, 192}, {192, 0}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(sub.Nodes()[i]->x, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(sub.Nodes()[i]->y, expected[i][1], 1e-9) << i;
    }
    // Fill kind 3 takes the colour and keeps the fill type.
    COLORREF color = 0;
    int32_t type = -1;
    shape->GetFillColor(color);
    shape->GetFillType(type);
    EXPECT_EQ(color, 0xFFu);
    int32_t defaultType = -1;
    // The default is read from a fresh shape instead of being written out, so the check holds
    // whatever that default is.
    CZR_NuboObjectShape().GetFillType(defaultType);
    EXPECT_EQ(type, defaultType);

    // A drill mark: its square and both diagonals, 96 units a side per inch.
    std::unique_ptr<CZR_NuboObject> drill =
        ImportWpc(Header(1, 1).NewClass("CPointDrille", 100).Append(Common(0, 1, 1, 0)).U32s(2).data);
    ASSERT_TRUE(drill);
    ASSERT_EQ(drill->GetChildCount(), 1u);
    EXPECT_EQ(drill->GetChild(0)->OwnPathList().Count(), 3u);
    EXPECT_NEAR(drill->GetCurveBox().maxX - drill->GetCurveBox().minX, 96.0, 1e-9);
    EXPECT_NEAR(drill->GetCurveBox().maxY - drill->GetCurveBox().minY, 96.0, 1e-9);
    EXPECT_NEAR(drill->GetCurveBox().minX, 0.0, 1e-9);

    // A picture is a group of its own inside the root.
    Bytes picture = Header(1, 1).NewClass("EPicture", 100).U32s(2).U32(1);
    picture.NewClass("CPointDrille", 100).Append(Common(0, 0, 1, 1));
    picture.U32s(5).U8(0).F64(0).F64(0).F64(0).F64(0).U8(0).U32s(2);
    std::unique_ptr<CZR_NuboObject> grouped = ImportWpc(picture.data);
    ASSERT_TRUE(grouped);
    ASSERT_EQ(grouped->GetChildCount(), 1u);
    EXPECT_EQ(grouped->GetChild(0)->GetChildCount(), 1u);

    // A failed read hands out nothing.
    EXPECT_FALSE(ImportWpc(Header(1, 1).NewClass("EPath", 100).Append(PathBody({0, 1, 1}, 2, 3)).data));
    // A file that cannot be opened ends the same way as a damaged one, with null.
    CZR_NuboObjectImporterWpc importer;
    EXPECT_FALSE(importer.Import(FilePath(u"/nonexistent/missing.wpc"), 0));
}

TEST(WpcImportTest, BitmapsBecomeImagesAndBitmapFillsPatternFills)
{
    // The registry is reached through a global getter and may already exist from another test in
    // the same run, so the importers are registered only when this test creates it.
    if (!GetMediaImporterRegistry())
        if (CZR_MediaImporterRegistry* registry = CreateMediaImporterRegistry())
            RegisterRasterImporters(*registry);
    // A path (0, 0), (1, 2), (2, 4) inches filled with a 2 x 1 bitmap, then a 2 x 2 bitmap in the
    // box from (2, 1) to (4, 3) inches, y up.
    Bytes b = Header(1, 2).NewClass("EPath", 100).Append(Common(0, 1, 1, 0));
    // Fill kind 5 with a final 1 where PathBody writes 0: the bitmap's record then follows here,
    // ahead of the two zero words that PathBody writes straight away.
    b.U32(0).U32(11).U32(12).U32(0).U32(13).U32(5).U32(0xFF).U32(0).U32(1);
    // In this record the width 2 and height 1 stand before the 24 bits, while an EBitmap object
    // has the 24 first.
    b.U32(0).U32(0).U16(0).U32(0).U32(5).U32(7).U32s(3).U32(2).U32(1).U32(24).U32s(3);
    // Two pixels of three bytes each make the 6 that is written in front of them.
    b.U16(6).U8(1).U8(2).U8(3).U8(4).U8(5).U8(6);
    b.U32s(2).U32(3).U32(0).U32(1).U32(1).U32(3);
    for (int i = 0; i < 3; ++i)
        b.F64(i).F64(i * 2);
    b.NewClass("EBitmap", 100).U8(0).U32s(2).Str8("").U8(0).U32s(23).U32(24).U32(2).U32(2).U32s(7).U32(0).U32s(2);
    // With all bytes equal, the pixel check further down does not depend on the order of rows or
    // colour channels.
    b.data += std::string(12, '\x40');
    b.U32s(2).Append(Common(2, 3, 4, 1)).U32s(2);
    std::unique_ptr<CZR_NuboObject> art = ImportWpc(b.data);
    ASSERT_TRUE(art);
    ASSERT_EQ(art->GetChildCount(), 2u);

    CZR_NuboObject* filled = art->GetChild(0);
    int32_t type = -1;
    filled->GetFillType(type);
    EXPECT_EQ(type, kFillPattern);
    CZR_NuboFillPattern* pattern = nullptr;
    filled->GetFillPattern(pattern);
    ASSERT_TRUE(pattern);
    // Width and height differ, so exchanging them would be noticed.
    EXPECT_EQ(pattern->pictureWidth, 2);
    EXPECT_EQ(pattern->pictureHeight, 1);

    // The picture keeps its size and stands upright where the turn-over puts its box: the drawing
    // spans y 0 to 4 inches, so the box's top edge at 3 comes to 1.
    CZR_NuboObject* image = art->GetChild(1);
    // Has to hold before the casts to CZR_NuboObjectImage below, which do not check the type
    // themselves.
    ASSERT_EQ(image->GetKind(), kObjectKindImage);
    double x = 0, y = 0;
    // Position and size are compared in inches, while path nodes and the image matrix work in
    // units of 96 to the inch.
    image->GetPosition(x, y);
    EXPECT_NEAR(x, 2.0, 1e-6);
    EXPECT_NEAR(y, 1.0, 1e-6);
    EXPECT_NEAR(image->GetWidth(), 2.0, 1e-6);
    EXPECT_NEAR(image->GetHeight(), 2.0, 1e-6);
    // Its pixels are the file's.
    CZR_Image stored;
    ASSERT_TRUE(static_cast<CZR_NuboObjectImage*>(image)->ReadImage(stored));
    EXPECT_EQ(stored.GetWidth(), 2);
    EXPECT_EQ(stored.GetHeight(), 2);
    uint32_t colour = 0;
    ASSERT_TRUE(stored.GetPixel(1, 1, colour));
    // The mask drops the top byte, so only the three colour bytes are compared.
    EXPECT_EQ(colour & 0xFFFFFFu, 0x404040u);
    // The picture is drawn there too: its matrix takes the pixel grid onto the same box.
    const CZR_Matrix2D matrix = static_cast<CZR_NuboObjectImage*>(image)->GetImageMatrix();
    double px = 0, py = 0;
    // The pixel corner (0, 0) lands on the box's top left, 2 * 96 and 1 * 96, and (2, 2) on its
    // bottom right, 4 * 96 and 3 * 96. One pixel covers one inch here.
    matrix.Apply(0, 0, px, py);
    EXPECT_NEAR(px, 192.0, 1e-6);
    EXPECT_NEAR(py, 96.0, 1e-6);
    matrix.Apply(2, 2, px, py);
    EXPECT_NEAR(px, 384.0, 1e-6);
    EXPECT_NEAR(py, 288.0, 1e-6);
    // The path's nodes are where they were before pictures came in.
    const CZR_NuboSubPath& sub = *filled->OwnPathList().SubPaths()[0];
    ASSERT_EQ(sub.NodeCount(), 3u);
    EXPECT_NEAR(sub.Nodes()[2]->x, 192.0, 1e-9);
    EXPECT_NEAR(sub.Nodes()[2]->y, 0.0, 1e-9);
}

TEST(WpcImportTest, ArcsTurnTheChosenWayAndTextFillsItsBoxes)
{
    // From (1, 0) to (0, 1): flag 0 turns counter-clockwise about (0, 0), flag 1 the other way
    // about (1, 1); the middle of the single piece shows which.
    const struct {
        // A double because the file keeps the flag in the coordinates of a point.
        double flag;
        // The expected x and y of the arc's middle, in inches. On the circle about (0, 0) the
        // point at 45 degrees is 0.707 from both axes; on the one about (1, 1) it is 1 - 0.707 =
        // 0.293.
        double middle;
    } arcs[] = {{0.0, std::sqrt(0.5)}, {1.0, 1.0 - std::sqrt(0.5)}};
    for (const auto& arc : arcs) {
        CZR_NuboObjectImporterWpc importer;
        // The group has to be open before a shape can begin. The nodes are read while it is still
        // open, before y is turned over, so the end point (0, 1) is expected at (0, 96).
        importer.BeginGroup(u"arc", 96.0);
        importer.BeginShape();
        importer.MoveTo(1, 0);
        importer.ArcTo(0, 0, arc.flag, 0, 0, 1);
        const CZR_NuboSubPath* sub = importer.GetCurrentShape()->OwnPathList().CurrentSubPath();
        ASSERT_TRUE(sub);
        // One cubic piece: the start, two control points and the end.
        ASSERT_EQ(sub->NodeCount(), 4u) << arc.flag;
        const auto& n = sub->Nodes();
        // A cubic curve at its half-way parameter, with the weights 1, 3, 3, 1 over 8. The two
        // directions give about 67.9 and 28.1 units, far more apart than the tolerance.
        const double midX = (n[0]->x + 3 * n[1]->x + 3 * n[2]->x + n[3]->x) / 8.0;
        const double midY = (n[0]->y + 3 * n[1]->y + 3 * n[2]->y + n[3]->y) / 8.0;
        EXPECT_NEAR(midX, 96.0 * arc.middle, 0.05) << arc.flag;
        EXPECT_NEAR(midY, 96.0 * arc.middle, 0.05) << arc.flag;
        EXPECT_NEAR(n[3]->x, 0.0, 1e-9);
        EXPECT_NEAR(n[3]->y, 96.0, 1e-9);
    }

    // Each character is an outline fitted into its own box (inches, y up).
    if (std::FILE* font = std::fopen("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb")) {
        // The file is opened only to learn whether the font is installed; without it this half of
        // the test is skipped.
        std::fclose(font);
        CZR_NuboObjectImporterWpc importer;
        importer.BeginGroup(u"text", 96.0);
        // The box is left, top, right, bottom, so the A is 0.5 inch wide and 0.75 high. That gives
        // 48 by 72 units with the lower edge at 1.25 * 96 = 120, again before any turn-over.
        CZR_WpcTextRun a{u"DejaVu Sans", 'A', CZR_WpcBox{1, 2, 1.5, 1.25}, 12};
        CZR_WpcTextRun b{u"DejaVu Sans", 'B', CZR_WpcBox{2, 2, 2.5, 1.25}, 12};
        importer.AddTextLine({a, b});
        ASSERT_EQ(importer.GetCurrentGroup()->GetChildCount(), 1u);
        CZR_NuboObject* line = importer.GetCurrentGroup()->GetChild(0);
        ASSERT_EQ(line->GetChildCount(), 2u);
        const PathBox& box = line->GetChild(0)->GetCurveBox();
        EXPECT_NEAR(box.minX, 96.0, 0.5);
        EXPECT_NEAR(box.maxX - box.minX, 48.0, 0.5);
        EXPECT_NEAR(box.minY, 120.0, 0.5);
        EXPECT_NEAR(box.maxY - box.minY, 72.0, 0.5);
        // A line without characters must not leave an empty child behind, so the count stays at 1.
        importer.AddTextLine({});
        EXPECT_EQ(importer.GetCurrentGroup()->GetChildCount(), 1u);
        (void)importer.FinishGroup();
    }
}

TEST(WpcImportTest, ArcsWhoseCircleCannotBeFoundDrawNothing)
{
    // A centre a hair's breadth from the start point gives a radius the points do not survive being
    // divided by (their sweep is not a number); a centre at the start point gives no radius. The
    // arc is left out and the line after it stays, through the importer the main window uses.
    const struct {
        const char* name;
        // 1e-310 is below the smallest normal double, and 1 divided by it overflows to infinity.
        // 1e308 is still finite as stored but overflows once it is squared or multiplied by 96.
        double cx, cy;
    } cases[] = {{"radius 1e-310", 1, 1e-310}, {"radius 0", 1, 0}, {"centre out of range", 1e308, 1e308}};
    const std::filesystem::path folder = TestFolder();
    for (const auto& c : cases) {
        // Written out by hand because PathBody makes up its own points, and this path needs a
        // chosen arc centre.
        Bytes body = Common(0, 1, 1, 0);
        body.U32(0).U32(11).U32(12).U32(0).U32(13).U32(3).U32(0xFF).U32(0).U32(0).U32s(2);
        // Three segments, move, arc, line, with five points: one for the move, three for the arc
        // (centre, flag, end) and one for the line.
        body.U32(3).U32(0).U32(3).U32(1).U32(5);
        body.F64(1).F64(0); // move
        body.F64(c.cx).F64(c.cy).F64(0).F64(0).F64(0).F64(1); // arc to (0, 1)
        body.F64(2).F64(2); // line
        WriteFileText(folder / "arc.wpc", Header(1, 1).NewClass("EPath", 100).Append(body).U32(0).U32(0).data);
        CZR_NuboObjectImporterWpc importer;
        std::unique_ptr<CZR_NuboObject> result = importer.Import(PathOf(folder / "arc.wpc"), 0);
        ASSERT_TRUE(result) << c.name;
        const std::vector<CZR_NuboObject*> leaves = Leaves(result.get());
        ASSERT_EQ(leaves.size(), 1u) << c.name;
        const CZR_NuboPathList& list = leaves[0]->OwnPathList();
        ASSERT_EQ(list.Count(), 1u) << c.name;
        const auto& nodes = list.SubPaths()[0]->Nodes();
        // Only the move and the line may be left. A node at the arc's end (0, 1) would mean the
        // arc had been drawn in part.
        ASSERT_EQ(nodes.size(), 2u) << c.name;
        // From (1, 0) to (2, 2) is one inch across and two up, 96 and 192 units. Differences leave
        // out where the drawing was placed, and the absolute value leaves out the turned y.
        EXPECT_NEAR(nodes[1]->x - nodes[0]->x, 96.0, 1e-9) << c.name;
        EXPECT_NEAR(std::fabs(nodes[1]->y - nodes[0]->y), 192.0, 1e-9) << c.name;
    }
}

TEST(WpcImportTest, MutatedFilesImportOrGiveNull)
{
    Bytes all = Header(1, 2).NewClass("EPath", 100).Append(PathBody({0, 1, 2, 3}, 8, 3));
    all.NewClass("CPointDrille", 100).Append(Common(2, 3, 4, 1)).U32s(2);
    std::mt19937 random(5);
    // The same kind of damage as for the reader alone, now through the building of objects as
    // well. Either a tree or null is accepted, and a tree is freed at once.
    for (int round = 0; round < 1000; ++round) {
        std::string bytes = all.data;
        if (round % 4 == 0)
            bytes.resize(random() % bytes.size());
        else
            for (int e = 0; e < 1 + round % 6; ++e)
                bytes[random() % bytes.size()] = static_cast<char>(random());
        (void)ImportWpc(bytes);
    }
}

} // namespace unity_WpcReaderTest
