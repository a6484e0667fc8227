// The GSD reader: byte fixtures built from the file's record tables, the events each record
// kind sends (y turned over about the page height), and damaged or hostile files.

#include "formats/gsd/FileGraphtecGsd.h"

#include "core/FilePath.h"
#include "document/NuboObject.h"
#include "formats/gsd/NuboObjectImporterGsd.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "tests/formats/FormatsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace unity_GsdReaderTest {

namespace {

// Builds a GSD file in memory. A record starts with four bytes, tag, kind, value type and count,
// and its values follow. The builders return the object itself so that records can be chained in
// file order, and a chain begun on a temporary is copied into the case table before the temporary
// goes.
struct Bytes {
    std::string data;

    Bytes()
    {
        // The signature fills 16 bytes and zeros pad the header to 128, where the records start.
        // The damage tests count on that offset to leave the header whole.
        data = "GRAPHTEC PRT&CUT";
        data.resize(128, '\0');
    }
    // A record with one value; type 0 carries its number in the count byte.
    Bytes& Int0(int tag, int kind, int value)
    {
        // Int0(11, 4, 3) appends the bytes 11, 4, 0, 3. One byte holds the value, so it must lie
        // between 0 and 255.
        data += {char(tag), char(kind), 0, char(value)};
        return *this;
    }
    Bytes& Ints(int tag, int kind, std::vector<uint32_t> values)
    {
        // Value type 3 is followed by four bytes for each value, copied in the machine's own byte
        // order. The count is one byte, so a record takes at most 255 values.
        data += {char(tag), char(kind), 3, char(values.size())};
        for (uint32_t v : values)
            data.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    Bytes& Reals(int tag, int kind, std::vector<double> values)
    {
        // Value type 4 holds eight-byte doubles: a point such as {5, 5} makes a record of 4 + 16 =
        // 20 bytes.
        data += {char(tag), char(kind), 4, char(values.size())};
        for (double v : values)
            data.append(reinterpret_cast<const char*>(&v), 8);
        return *this;
    }
    Bytes& Text(int tag, int kind, const std::string& text)
    {
        // The count is the length in bytes and no terminator is written, so a text may have at
        // most 255 bytes.
        data += {char(tag), char(kind), 5, char(text.size())};
        data += text;
        return *this;
    }
    Bytes& Raw(const std::string& raw)
    {
        // Adds bytes without a record head, for picture data and for records that are malformed on
        // purpose.
        data += raw;
        return *this;
    }
    // Two records: tag 0 of kind 4 starts the object, which the reader answers with "begin", and
    // tag 1 gives its type.
    Bytes& Object(int type) { return Int0(0, 4, 0).Int0(1, 4, type); }
};

std::string Num(double v)
{
    char text[32];
    // Four significant digits hide the rounding noise of turning y over and keep the expected
    // strings short: 3 pi / 2 becomes "4.712".
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

// Writes the reader's callbacks down as strings in the order they arrive, so that one vector
// comparison checks both content and order. What does not fit a short string, the texts and
// picture data, goes into fields of its own.
struct Recorder {
    std::vector<std::string> events;
    std::vector<std::u16string> texts;
    // Stays -1 until a picture with pixels arrives.
    int imageWidth = -1;
    std::vector<uint8_t> pixels;
    double imageX = 0, imageY = 0, imageSize = 0;
    bool imageMissing = false;

    CZR_FileGraphtecGsd_Callbacks Table()
    {
        CZR_FileGraphtecGsd_Callbacks c;
        c.beginObject = [](void* u) { Self(u).events.push_back("begin"); };
        c.endOpenPath = [](void* u) { Self(u).events.push_back("end"); };
        c.endClosedPath = [](void* u) { Self(u).events.push_back("close"); };
        c.fillColor = [](int32_t v, void* u) { Self(u).events.push_back("fill " + std::to_string(v)); };
        c.strokeColor = [](int32_t v, void* u) { Self(u).events.push_back("stroke " + std::to_string(v)); };
        c.moveTo = [](double x, double y, void* u) { Self(u).events.push_back("M " + Num(x) + " " + Num(y)); };
        c.lineTo = [](double x, double y, void* u) { Self(u).events.push_back("L " + Num(x) + " " + Num(y)); };
        // Only the end point is kept, so the cases here do not compare control points.
        c.cubicTo = [](double, double, double, double, double x, double y, void* u) {
            Self(u).events.push_back("C " + Num(x) + " " + Num(y));
        };
        c.ellipse = [](double cx, double cy, double r1, double r2, void* u) {
            Self(u).events.push_back("E " + Num(cx) + " " + Num(cy) + " " + Num(r1) + " " + Num(r2));
        };
        c.arc = [](double cx, double cy, double r1, double r2, double a0, double a1, double ratio, void* u) {
            Self(u).events.push_back("A " + Num(cx) + " " + Num(cy) + " " + Num(r1) + " " + Num(r2) + " " + Num(a0) +
                                     " " + Num(a1) + " " + Num(ratio));
        };
        c.text = [](const CZR_FileGraphtecGsd_Text& t, void* u) {
            Self(u).events.push_back("text");
            // One text adds two strings, first the content and then the face name.
            Self(u).texts.push_back(t.content);
            Self(u).texts.push_back(t.faceName);
        };
        c.image = [](const CZR_FileGraphtecGsd_Image& i, void* u) {
            Recorder& r = Self(u);
            r.events.push_back("image");
            // The callback can come with a null image. The flag starts out false, so true proves
            // both that the callback came and that it brought no picture.
            r.imageMissing = !i.image;
            r.imageX = i.positionX;
            r.imageY = i.positionY;
            r.imageSize = i.sizeX;
            if (i.image) {
                r.imageWidth = i.image->GetWidth();
                // The pixels are copied, so the checks after the parse do not depend on how long
                // the reader keeps its image.
                r.pixels.assign(i.image->GetPixels(), i.image->GetPixels() + i.image->GetRowBytes() * i.image->GetHeight());
            }
        };
        return c;
    }
    static Recorder& Self(void* u) { return *static_cast<Recorder*>(u); }

    bool Parse(const std::string& bytes)
    {
        // Each call makes a new reader, but the recorded events are not cleared: parsing twice
        // with one recorder adds the second file's events to the first's.
        CZR_FileGraphtecGsd reader(Table(), this);
        return reader.ParseBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
};

// Page 100 x 200 mm: every y becomes 200 - y.
Bytes Page()
{
    Bytes b;
    b.Reals(3, 3, {100, 200});
    return b;
}

} // namespace

TEST(GsdReaderTest, SignatureAndEmptyStream)
{
    Recorder r;
    Bytes empty;
    // Tag 0 with kind 16 begins no object, so a valid file can send no events at all.
    empty.Int0(0, 16, 0);
    EXPECT_TRUE(r.Parse(empty.data));
    EXPECT_TRUE(r.events.empty());
    std::string wrong = empty.data;
    wrong[0] = 'X';
    EXPECT_FALSE(r.Parse(wrong));
    // Eight bytes are fewer than the signature has, so the file must be refused.
    EXPECT_FALSE(r.Parse("GRAPHTEC"));
    EXPECT_TRUE(r.events.empty());
}

TEST(GsdReaderTest, ShapeRecordsSendTheirEvents)
{
    const double turn = 3 * std::numbers::pi / 2;
    // On the 200 mm page the vertex (10, 10) arrives as "L 10 190". A cubic spline needs four
    // knots more than it has control points: four points with the knots 0 0 0 0 1 1 1 1 make a
    // single curve, while three points are too few for a cubic and leave just "begin". The unknown
    // value type 9 uses up three bytes, 1 4 9, so the next byte is read as a tag.
    const struct {
        const char* name;
        Bytes bytes;
        std::vector<std::string> events;
    } cases[] = {
        {"polyline ends after its counted vertices",
         Page().Object(1).Reals(10, 4, {1, 1}).Int0(11, 4, 3).Reals(12, 4, {0, 0}).Reals(12, 4, {10, 0}).Reals(12, 4, {10, 10}),
         {"begin", "L 0 200", "L 10 200", "L 10 190", "end"}},
        {"line resends its points", Page().Object(0).Ints(4, 4, {255}).Reals(10, 4, {0, 0}).Reals(10, 4, {5, 5}),
         {"begin", "stroke 255", "M 0 200", "L 5 195", "end"}},
        {"arc without a ratio, r2 0", Page().Object(4).Reals(10, 4, {10, 20}).Reals(10, 4, {5, 0}).Reals(20, 4, {0}).Reals(20, 4, {turn}).Int0(22, 4, 0),
         {"begin", "A 10 180 5 5 0 4.712 1"}},
        {"arc with ratio 0.5", Page().Object(4).Reals(10, 4, {10, 20}).Reals(10, 4, {1, 4}).Reals(20, 4, {1}).Reals(20, 4, {0.5}).Reals(21, 4, {0.5}).Int0(22, 4, 0),
         {"begin", "A 10 180 1 2 1 0.5 0.5"}},
        {"closed arc is an ellipse", Page().Object(4).Reals(10, 4, {10, 20}).Reals(10, 4, {3, 2}).Int0(22, 4, 1),
         {"begin", "E 10 180 3 2"}},
        {"rounded rectangle has square corners",
         Page().Object(9).Reals(10, 4, {0, 0}).Reals(10, 4, {4, 0}).Reals(10, 4, {4, 4}).Reals(10, 4, {0, 4}),
         {"begin", "M 0 200", "L 4 200", "L 4 196", "L 0 196", "close"}},
        {"spline of four control points, knot count in the count byte",
         Page().Object(5).Reals(14, 4, {0, 0}).Reals(14, 4, {1, 0}).Reals(14, 4, {2, 0}).Reals(14, 4, {3, 0}).Int0(17, 4, 8)
             .Reals(18, 4, {0}).Reals(18, 4, {0}).Reals(18, 4, {0}).Reals(18, 4, {0}).Reals(18, 4, {1}).Reals(18, 4, {1}).Reals(18, 4, {1}).Reals(18, 4, {1}),
         {"begin", "M 0 200", "C 3 200", "end"}},
        {"spline of three control points draws nothing",
         Page().Object(5).Reals(14, 4, {0, 0}).Reals(14, 4, {1, 0}).Reals(14, 4, {2, 0}).Int0(17, 4, 7)
             .Reals(18, 4, {0}).Reals(18, 4, {0}).Reals(18, 4, {0}).Reals(18, 4, {0}).Reals(18, 4, {1}).Reals(18, 4, {1}).Reals(18, 4, {1}),
         {"begin"}},
        {"fill colour and a skipped counted text", Page().Ints(16, 5, {7}).Text(5, 5, "ab").Raw("\x03xyz").Int0(0, 4, 0),
         {"fill 7", "begin"}},
        {"a value type above 5 leaves its count as the next tag", Page().Raw(std::string("\x01\x04\x09", 3)).Raw(std::string("\x00\x04\x00\x00", 4)),
         {"begin"}},
        {"no page record turns y about 1", Bytes().Object(0).Reals(10, 4, {0, 0}).Reals(10, 4, {1, 0.25}),
         {"begin", "M 0 1", "L 1 0.75", "end"}},
    };
    for (const auto& c : cases) {
        // A fresh recorder for each case keeps events apart, and the name in the message says
        // which case failed.
        Recorder r;
        EXPECT_TRUE(r.Parse(c.bytes.data)) << c.name;
        EXPECT_EQ(r.events, c.events) << c.name;
    }
}

TEST(GsdReaderTest, TextAndImageRecords)
{
    Recorder r;
    Bytes text = Page();
    // The byte e9 is a single-byte character and has to arrive as U+00E9, so the text must not be
    // read as UTF-8.
    text.Object(6).Reals(10, 4, {5, 5}).Reals(32, 4, {20, 8}).Text(34, 4, "caf\xe9").Text(35, 4, "Arial").Ints(38, 4, {1, 2});
    ASSERT_TRUE(r.Parse(text.data));
    EXPECT_EQ(r.events, (std::vector<std::string>{"begin", "text"}));
    ASSERT_EQ(r.texts.size(), 2u);
    EXPECT_EQ(r.texts[0], u"caf\u00e9");
    EXPECT_EQ(r.texts[1], u"Arial");

    // Two 24-bit pixels in a row padded to 8 bytes; 50.8 mm is 2 inches.
    Bytes image = Page();
    image.Object(8).Reals(10, 4, {25.4, 149.2}).Reals(48, 4, {50.8, 25.4}).Int0(50, 4, 0);
    // Width, height and bits per pixel, written as twelve raw bytes. Two more bytes follow before
    // the rows begin.
    uint32_t header[3] = {2, 1, 24};
    image.Raw(std::string(reinterpret_cast<const char*>(header), 12)).Raw(std::string("\0\0", 2));
    image.Raw(std::string("\x01\x02\x03\x04\x05\x06\x00\x00", 8)).Int0(53, 4, 0);
    Recorder p;
    ASSERT_TRUE(p.Parse(image.data));
    EXPECT_EQ(p.events, (std::vector<std::string>{"begin", "image"}));
    EXPECT_EQ(p.imageWidth, 2);
    // Stored as blue, green, red and expected as red, green, blue, so 1 2 3 becomes 3 2 1. The two
    // padding bytes at the end of the row must not show up.
    EXPECT_EQ(p.pixels, (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
    EXPECT_NEAR(p.imageX, 1.0, 1e-12);
    // The position arrives in inches with y turned over: 200 - 149.2 = 50.8 mm, which is 2 inches.
    // The size arrives in millimetres, hence the division in the next check.
    EXPECT_NEAR(p.imageY, 2.0, 1e-12);
    EXPECT_NEAR(p.imageSize / 25.4, 2.0, 1e-12);

    // A 100000 x 100000 picture the data cannot hold is skipped, quickly.
    Bytes huge = Page();
    huge.Object(8).Int0(50, 4, 0);
    // A row would take 300000 bytes and the picture 30 thousand million, more than 32 bits can
    // count, while only 64 bytes follow.
    uint32_t hugeHeader[3] = {100000, 100000, 24};
    huge.Raw(std::string(reinterpret_cast<const char*>(hugeHeader), 12)).Raw(std::string(64, '\x7f'));
    Recorder h;
    ASSERT_TRUE(h.Parse(huge.data));
    EXPECT_TRUE(h.imageMissing);
}

TEST(GsdReaderTest, MutatedAndTruncatedFilesEndQuickly)
{
    // One object of each of five types, so that random damage reaches the code for polylines,
    // arcs, splines, texts and pictures.
    Bytes all = Page();
    all.Object(1).Int0(11, 4, 2).Reals(12, 4, {0, 0}).Reals(12, 4, {3, 3});
    all.Object(4).Reals(10, 4, {10, 20}).Reals(10, 4, {5, 0}).Reals(20, 4, {0}).Reals(20, 4, {2}).Int0(22, 4, 0);
    all.Object(5).Reals(14, 4, {0, 0}).Reals(14, 4, {1, 0}).Reals(14, 4, {2, 0}).Reals(14, 4, {3, 0}).Int0(17, 4, 8);
    for (int i = 0; i < 8; ++i)
        all.Reals(18, 4, {i < 4 ? 0.0 : 1.0});
    all.Object(6).Text(34, 4, "abc").Ints(38, 4, {1, 2});
    all.Object(8).Int0(50, 4, 0);
    uint32_t header[3] = {2, 2, 32};
    // Two bytes before the rows, then 2 rows of 2 pixels at 4 bytes each, which makes 16.
    all.Raw(std::string(reinterpret_cast<const char*>(header), 12)).Raw(std::string(2 + 16, '\x11')).Int0(53, 4, 0);
    // The fixed seed gives the same files in every run, so a failing round can be repeated.
    std::mt19937 random(123);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = all.data;
        // Every fourth round cuts the file somewhere after the header. The others overwrite one to
        // six bytes, also after the header.
        if (round % 4 == 0)
            bytes.resize(128 + random() % (bytes.size() - 128));
        else
            for (int e = 0; e < 1 + round % 6; ++e)
                bytes[128 + random() % (bytes.size() - 128)] = static_cast<char>(random());
        Recorder r;
        // With the header intact the parse must succeed however broken the records are. Only the
        // signature test expects a refusal.
        EXPECT_TRUE(r.Parse(bytes));
    }
}


std::unique_ptr<CZR_NuboObject> ImportGsd(const std::string& bytes)
{
    CZR_NuboObjectImporterGsd importer;
    // The name passed here becomes the name of the returned object, which the tests check. A
    // refused file gives null.
    return importer.ImportBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), u"art.gsd");
}

TEST(GsdImportTest, ObjectsBecomeShapesInDocumentUnits)
{
    // The model has 96 units to the inch, so 25.4 mm become 96 units.
    const double s = 96.0 / 25.4;
    const double turn = 3 * std::numbers::pi / 2;
    // The node counts follow from cubic pieces of at most a quarter turn, three nodes each and one
    // to start: a full ellipse has 4 x 3 + 1 = 13, three quarters have 10. The arc from 1 to 0.5
    // sweeps 2 pi - 0.5, about 5.78, which is more than three quarters and so takes four pieces.
    // The rectangle has five nodes for its four corners.
    const struct {
        const char* name;
        Bytes bytes;
        size_t subPaths;
        size_t nodes; // of the first sub-path
        bool closed;
        double minX, minY, maxX, maxY; // millimetres, y turned over
    } cases[] = {
        {"one line", Page().Object(0).Reals(10, 4, {10, 20}).Reals(10, 4, {35.4, 45.4}), 1, 2, false, 10, 154.6, 35.4, 180},
        {"closed arc is an ellipse", Page().Object(4).Reals(10, 4, {10, 20}).Reals(10, 4, {3, 2}).Int0(22, 4, 1), 1, 13, true,
         7, 178, 13, 182},
        {"arc 0 to 3 pi / 2 is one sub-path of three quarters",
         Page().Object(4).Reals(10, 4, {10, 20}).Reals(10, 4, {5, 0}).Reals(20, 4, {0}).Reals(20, 4, {turn}).Int0(22, 4, 0), 1, 10,
         false, 5, 175, 15, 185},
        {"arc 1 to 0.5 runs the long way round",
         Page().Object(4).Reals(10, 4, {10, 20}).Reals(10, 4, {5, 5}).Reals(20, 4, {1}).Reals(20, 4, {0.5}).Reals(21, 4, {1}).Int0(22, 4, 0),
         1, 13, false, 5, 175, 15, 185},
        {"rounded rectangle", Page().Object(9).Reals(10, 4, {0, 0}).Reals(10, 4, {4, 0}).Reals(10, 4, {4, 4}).Reals(10, 4, {0, 4}), 1, 5,
         true, 0, 196, 4, 200},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CZR_NuboObject> result = ImportGsd(c.bytes.data);
        ASSERT_TRUE(result) << c.name;
        // A single shape comes back as the root itself, with the file's name and no folder around
        // it.
        EXPECT_EQ(result->GetChildCount(), 0u) << c.name;
        EXPECT_EQ(NameOf(*result), "art.gsd") << c.name;
        const CZR_NuboPathList& list = result->OwnPathList();
        // This must stop the test when it fails, since the next lines read the first sub-path.
        ASSERT_EQ(list.Count(), c.subPaths) << c.name;
        EXPECT_EQ(list.SubPaths()[0]->NodeCount(), c.nodes) << c.name;
        EXPECT_EQ(list.SubPaths()[0]->closed != 0, c.closed) << c.name;
        const PathBox& box = result->GetCurveBox();
        // The tolerance of 0.05 units, about 0.013 mm, leaves room for curves that only
        // approximate a circle.
        EXPECT_NEAR(box.minX, c.minX * s, 0.05) << c.name;
        EXPECT_NEAR(box.minY, c.minY * s, 0.05) << c.name;
        EXPECT_NEAR(box.maxX, c.maxX * s, 0.05) << c.name;
        EXPECT_NEAR(box.maxY, c.maxY * s, 0.05) << c.name;
    }
}

TEST(GsdImportTest, ArcsWithAnglesFarOutOfRangeDrawAtMostOneTurn)
{
    // Start angles so far out that a quarter turn added to them is lost in their precision; each
    // file goes through the importer the main window uses and gives one circle of radius 5 mm
    // about (10, 180) mm, or, when the angles are a whole turn and more apart the other way, nothing.
    const double s = 96.0 / 25.4;
    // Doubles near 2^60 lie 256 apart, and the second case's angles differ by exactly that. Adding
    // a quarter turn of about 1.57 gives the same number again, so a loop that steps by quarter
    // turns would never reach the end angle.
    const struct {
        const char* name;
        double a0, a1;
        size_t nodes; // 0: nothing drawn
    } cases[] = {
        {"start -1.6e254, end 0", -1.6e254, 0, 13},
        {"start 2^60, end one step of its precision later", 1152921504606846976.0, 1152921504606847232.0, 13},
        {"start 1e300, end -1e300", 1e300, -1e300, 0},
    };
    const std::filesystem::path folder = TestFolder();
    for (const auto& c : cases) {
        Bytes bytes = Page();
        bytes.Object(4).Reals(10, 4, {10, 20}).Reals(10, 4, {5, 5}).Reals(20, 4, {c.a0}).Reals(20, 4, {c.a1});
        bytes.Reals(21, 4, {1}).Int0(22, 4, 0);
        // The cases share one file name, each overwriting the last, and are imported before the
        // next is written.
        WriteFileText(folder / "arc.gsd", bytes.data);
        CZR_NuboObjectImporterGsd importer;
        std::unique_ptr<CZR_NuboObject> result = importer.Import(PathOf(folder / "arc.gsd"), 0);
        ASSERT_TRUE(result) << c.name;
        const CZR_NuboPathList& list = result->OwnPathList();
        // Drawing nothing is not a failed import: the result exists but has neither sub-paths nor
        // children. The checks below need a sub-path, so this case ends here.
        if (c.nodes == 0) {
            EXPECT_EQ(list.Count(), 0u) << c.name;
            EXPECT_EQ(result->GetChildCount(), 0u) << c.name;
            continue;
        }
        ASSERT_EQ(list.Count(), 1u) << c.name;
        EXPECT_EQ(list.SubPaths()[0]->NodeCount(), c.nodes) << c.name;
        // The box is the centre (10, 180) plus and minus the radius 5, so a whole circle was drawn
        // and not just a part.
        const PathBox& box = result->GetCurveBox();
        EXPECT_NEAR(box.minX, 5 * s, 0.05) << c.name;
        EXPECT_NEAR(box.maxX, 15 * s, 0.05) << c.name;
        EXPECT_NEAR(box.minY, 175 * s, 0.05) << c.name;
        EXPECT_NEAR(box.maxY, 185 * s, 0.05) << c.name;
    }
}

TEST(GsdImportTest, FoldersImagesAndFailures)
{
    // Two objects stay in a folder named after the file, each with its colour.
    Bytes two = Page();
    two.Object(0).Ints(4, 4, {255}).Reals(10, 4, {0, 0}).Reals(10, 4, {5, 5});
    // The second object gives no colour, and both must still come out as children.
    two.Object(0).Reals(10, 4, {20, 0}).Reals(10, 4, {25, 5});
    std::unique_ptr<CZR_NuboObject> folder = ImportGsd(two.data);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->GetChildCount(), 2u);
    EXPECT_EQ(NameOf(*folder), "art.gsd");

    // A picture 50.8 mm wide is 2 inches wide, its lower left corner 1 inch in and 2 inches down;
    // the empty shape its object began is not left behind.
    Bytes image = Page();
    image.Object(8).Reals(10, 4, {25.4, 149.2}).Reals(48, 4, {50.8, 25.4}).Int0(50, 4, 0);
    uint32_t header[3] = {2, 1, 24};
    image.Raw(std::string(reinterpret_cast<const char*>(header), 12)).Raw(std::string("\0\0", 2));
    image.Raw(std::string("\x01\x02\x03\x04\x05\x06\x00\x00", 8)).Int0(53, 4, 0);
    std::unique_ptr<CZR_NuboObject> picture = ImportGsd(image.data);
    ASSERT_TRUE(picture);
    // The kind is read from the root, so a lone picture also comes back without a folder.
    EXPECT_EQ(picture->GetKind(), 13);
    double left = 0, top = 0, width = 0, height = 0;
    picture->GetPosition(left, top);
    picture->GetSize(width, height);
    // The page is 200 mm high, so the lower edge lies 200 - 149.2 = 50.8 mm or 2 inches down. The
    // picture is 25.4 mm or 1 inch high, which puts its top at 2 - 1 = 1.
    EXPECT_NEAR(width, 2.0, 1e-6);
    EXPECT_NEAR(height, 1.0, 1e-6);
    EXPECT_NEAR(left, 1.0, 1e-6);
    EXPECT_NEAR(top, 1.0, 1e-6);

    // A text "AB" 25.4 mm high is one text object of two glyphs, its top an inch above its anchor,
    // and leaves no empty shape behind.
    if (std::FILE* font = std::fopen("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb")) {
        std::fclose(font);
        Bytes text = Page();
        text.Object(6).Reals(10, 4, {25.4, 73}).Reals(32, 4, {20, 25.4}).Text(34, 4, "AB").Text(35, 4, "DejaVu Sans").Ints(38, 4, {1, 2});
        std::unique_ptr<CZR_NuboObject> label = ImportGsd(text.data);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->GetKind(), 8);
        EXPECT_EQ(label->GetChildCount(), 2u);
        double x = 0, y = 0;
        label->GetPosition(x, y);
        // The anchor lies 200 - 73 = 127 mm or 5 inches down, and the text is 1 inch high, so its
        // top is at 4. The left edge is 25.4 mm or 1 inch in.
        EXPECT_NEAR(x, 1.0, 1e-6);
        EXPECT_NEAR(y, 4.0, 1e-6);
    }

    // Another signature, a missing file: nothing. An empty stream: an empty folder.
    std::string wrong = Page().data;
    wrong[0] = 'X';
    EXPECT_FALSE(ImportGsd(wrong));
    CZR_NuboObjectImporterGsd importer;
    EXPECT_FALSE(importer.Import(FilePath(u"/nonexistent/missing.gsd"), 0));
    // A file with a page record alone is valid, so the result is a folder without children and not
    // null.
    std::unique_ptr<CZR_NuboObject> empty = ImportGsd(Page().data);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetChildCount(), 0u);

    // Truncated and mutated files import what they hold, or nothing.
    const std::string all = two.data + image.data.substr(128);
    std::mt19937 random(11);
    for (int round = 0; round < 1000; ++round) {
        std::string bytes = all;
        // Unlike in the reader's test, the cut may fall inside the header or leave no bytes at
        // all, so null is a proper answer. The result is therefore dropped, and what counts is
        // that the import returns.
        if (round % 3 == 0)
            bytes.resize(random() % bytes.size());
        else
            for (int e = 0; e < 1 + round % 5; ++e)
                bytes[128 + random() % (bytes.size() - 128)] = static_cast<char>(random());
        (void)ImportGsd(bytes);
    }
}

} // namespace unity_GsdReaderTest
