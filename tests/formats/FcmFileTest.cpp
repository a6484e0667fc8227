// The FCM cut-file codec and importer: the bytes the writer lays down, reading them back (with and
// without a preview section), and damaged or hostile files that must end quickly and cleanly.

#include "core/FilePath.h"
#include "document/NuboFillPattern.h"
#include "document/NuboObject.h"
#include "formats/fcm/FileFcm.h"
#include "document/NuboObjectShape.h"
#include "formats/fcm/NuboObjectImporterFcm.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "imaging/Image.h"
#include "imaging/MediaImporter.h"
#include "imaging/codecs/RasterImporters.h"
#include "tests/formats/FormatsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace unity_FcmFileTest {

namespace {

// A piece holding the closed 10 mm square at (0, 0), given as four anchors (inches).
std::unique_ptr<CZR_FileFcmPiece> SquarePiece(double leftMm = 0.0)
{
    auto piece = std::make_unique<CZR_FileFcmPiece>();
    piece->left = leftMm;
    piece->top = 0;
    piece->right = leftMm + 10;
    piece->bottom = 10;
    auto path = std::make_unique<CZR_FileFcmPath>();
    CZR_FileFcmPath* raw = path.get();
    piece->AddPath(std::move(path));
    const double l = leftMm / 25.4;
    const double s = 10.0 / 25.4;
    raw->flags = kFcmActionCut;
    raw->x = static_cast<int32_t>(std::lround((l * 25.4 - piece->CenterX()) * 100));
    raw->y = static_cast<int32_t>(std::lround((0 - piece->CenterY()) * 100));
    raw->AddSegment(std::make_unique<CZR_FileFcmSegment>(kFcmSegmentLines));
    raw->LastSegment()->AddPoint(l + s, 0);
    raw->LastSegment()->AddPoint(l + s, s);
    raw->LastSegment()->AddPoint(l, s);
    return piece;
}

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t(bytes[at + 3]) << 24);
}

struct Recorder {
    std::vector<std::string> calls;
    CZR_FileFcmCallbacks Callbacks()
    {
        CZR_FileFcmCallbacks c;
        c.user = this;
        c.beginPiece = [](void* u) { static_cast<Recorder*>(u)->calls.push_back("begin"); };
        c.endPiece = [](void* u) { static_cast<Recorder*>(u)->calls.push_back("end"); };
        c.moveTo = [](void* u, double x, double y) {
            static_cast<Recorder*>(u)->calls.push_back("M " + std::to_string(int(x)) + " " + std::to_string(int(y)));
        };
        c.lineTo = [](void* u, double x, double y) {
            static_cast<Recorder*>(u)->calls.push_back("L " + std::to_string(int(x)) + " " + std::to_string(int(y)));
        };
        c.curveTo = [](void* u, double, double, double, double, double x, double y) {
            static_cast<Recorder*>(u)->calls.push_back("C " + std::to_string(int(x)) + " " + std::to_string(int(y)));
        };
        c.point = [](void* u, double r, double x, double y) {
            static_cast<Recorder*>(u)->calls.push_back("P " + std::to_string(int(r)) + " " + std::to_string(int(x)) +
                                                       " " + std::to_string(int(y)));
        };
        return c;
    }
};

} // namespace

TEST(FcmFileTest, HeaderPieceNamesAndTheSquareRecord)
{
    CZR_FileFcm file;
    file.title = u"t";
    file.AddPiece(SquarePiece());
    const std::vector<uint8_t> bytes = file.Serialize();
    const uint8_t header[] = {'#', 'F', 'C', 'M', '0', '1', '0', '0', 0x01, 0x84, 0xD7, 0x17};
    ASSERT_GE(bytes.size(), sizeof header);
    EXPECT_EQ(0, std::memcmp(bytes.data(), header, sizeof header));
    // No preview file: the cut-data header follows directly, one piece, its end and order.
    EXPECT_EQ(16u, U32At(bytes, 12));
    EXPECT_EQ(29667u, U32At(bytes, 20));
    EXPECT_EQ(1u, U32At(bytes, 32));
    const size_t record = 12 + 7 * 4 + 4 + 4 + 2;
    EXPECT_EQ(bytes.size() - record, U32At(bytes, 12 + 28));
    // Piece name after 5 u32, 6 f32, 4 u32 and the byte 1.
    EXPECT_EQ("A01", std::string(reinterpret_cast<const char*>(&bytes[record + 61]), 3));
    // The path: size, 4, flags 2, one segment, 0, closed mark 63, start (-500, -500), lines of 3.
    const size_t path = record + 68;
    EXPECT_EQ(4u, U32At(bytes, path + 4));
    EXPECT_EQ(2u, U32At(bytes, path + 8));
    EXPECT_EQ(1u, U32At(bytes, path + 12));
    EXPECT_EQ(63, bytes[path + 23]);
    EXPECT_EQ(-500, int32_t(U32At(bytes, path + 24)));
    EXPECT_EQ(-500, int32_t(U32At(bytes, path + 28)));
    EXPECT_EQ(0u, U32At(bytes, path + 32));
    EXPECT_EQ(3u, U32At(bytes, path + 36));

    for (auto [counter, name] : std::vector<std::pair<int, std::string>>{{1, "A01"}, {9, "A09"}, {99, "A99"},
                                                                          {100, "B00"}, {101, "B01"}})
        EXPECT_EQ(name, CZR_FileFcm::PieceName(counter)) << counter;
}

TEST(FcmFileTest, ReadsBackWithAndWithoutPreviewAndCutsLongTitles)
{
    const auto folder = TestFolder();
    WriteFileText(folder / "p.bmp", std::string("BM") + std::string(60, 'x'));
    for (bool preview : {false, true}) {
        CZR_FileFcm file;
        file.title = std::u16string(300, u'a');
        if (preview)
            file.previewPath = PathOf(folder / "p.bmp");
        file.AddPiece(SquarePiece(20));
        const std::vector<uint8_t> bytes = file.Serialize();
        if (preview) {
            EXPECT_EQ(255, bytes[12 + 4 + 8]) << "title length";
            EXPECT_EQ(8u + 1 + 510 + 8 + 4 + 62 + 8, U32At(bytes, 12));
        }
        Recorder recorder;
        EXPECT_TRUE(CZR_FileFcm::Read(bytes.data(), bytes.size(), recorder.Callbacks())) << preview;
        // Centre (25 mm, 5 mm) = (2500, 500) hundredths; the square from 20 mm to 30 mm.
        EXPECT_EQ((std::vector<std::string>{"begin", "M 2000 0", "L 3000 0", "L 3000 1000", "L 2000 1000", "end"}),
                  recorder.calls);
    }
}

TEST(FcmFileTest, DamagedAndHostileFilesEndCleanly)
{
    CZR_FileFcm file;
    file.AddPiece(SquarePiece());
    file.AddPiece(SquarePiece(30));
    const std::vector<uint8_t> good = file.Serialize();
    Recorder recorder;
    // Wrong magic, truncations, a count of 2^32 - 1 and segment type 7.
    std::vector<uint8_t> wrong = good;
    wrong[0] = 'X';
    EXPECT_FALSE(CZR_FileFcm::Read(wrong.data(), wrong.size(), recorder.Callbacks()));
    for (size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(CZR_FileFcm::Read(good.data(), cut, recorder.Callbacks())) << cut;
    std::vector<uint8_t> huge = good;
    for (int i = 0; i < 4; ++i)
        huge[32 + i] = 0xFF;
    EXPECT_FALSE(CZR_FileFcm::Read(huge.data(), huge.size(), recorder.Callbacks()));
    const size_t record = 12 + 7 * 4 + 8 + 4 + 4;
    std::vector<uint8_t> badSegment = good;
    badSegment[record + 68 + 32] = 7;
    recorder.calls.clear();
    EXPECT_FALSE(CZR_FileFcm::Read(badSegment.data(), badSegment.size(), recorder.Callbacks()));
    EXPECT_EQ((std::vector<std::string>{"begin", "M 0 0"}), recorder.calls);
    std::vector<uint8_t> hugeSegments = good;
    for (int i = 0; i < 4; ++i)
        hugeSegments[record + 68 + 12 + i] = 0xFF;
    EXPECT_FALSE(CZR_FileFcm::Read(hugeSegments.data(), hugeSegments.size(), recorder.Callbacks()));

    // A few thousand mutations: every read ends, none crashes.
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = good;
        const int flips = 1 + round % 8;
        for (int i = 0; i < flips; ++i)
            bytes[4 + random() % (bytes.size() - 4)] = static_cast<uint8_t>(random());
        bytes.resize(bytes.size() - random() % 16);
        Recorder sink;
        (void)CZR_FileFcm::Read(bytes.data(), bytes.size(), sink.Callbacks());
    }
}

TEST(FcmFileTest, ImporterMakesOneShapePerPieceAndRefusesOtherFiles)
{
    const auto folder = TestFolder();
    CZR_FileFcm file;
    file.AddPiece(SquarePiece());
    file.AddPiece(SquarePiece(30));
    ASSERT_TRUE(file.Write(PathOf(folder / "two.fcm")));
    CZR_NuboObjectImporterFcm importer;
    std::unique_ptr<CZR_NuboObject> group = importer.Import(PathOf(folder / "two.fcm"), 0);
    ASSERT_TRUE(group);
    ASSERT_EQ(2u, group->GetChildCount());
    const CZR_NuboObject& second = *group->GetChild(1);
    const CZR_NuboSubPath* square = second.OwnPathList().SubPathAt(0);
    ASSERT_TRUE(square);
    EXPECT_TRUE(square->closed) << "closed again because its ends meet";
    // 30 mm = 113.386 units; the file's orientation and place are kept.
    EXPECT_NEAR(30 / 25.4 * 96, second.GetCurveBox().minX, 0.01);
    EXPECT_NEAR(0, second.GetCurveBox().minY, 0.01);
    EXPECT_NEAR(10 / 25.4 * 96, second.GetCurveBox().maxY, 0.01);

    WriteFileText(folder / "not.fcm", "#FCX not an fcm file");
    EXPECT_FALSE(importer.Import(PathOf(folder / "not.fcm"), 0));
    EXPECT_FALSE(importer.Import(PathOf(folder / "missing.fcm"), 0));
    // A damaged file keeps what was read before the fault.
    std::vector<uint8_t> bytes = file.Serialize();
    bytes.resize(bytes.size() - 10);
    const std::string text(bytes.begin(), bytes.end());
    WriteFileText(folder / "short.fcm", text);
    std::unique_ptr<CZR_NuboObject> partial = importer.Import(PathOf(folder / "short.fcm"), 0);
    ASSERT_TRUE(partial);
    EXPECT_GE(partial->GetChildCount(), 1u);
}

namespace {

// An FCM file laid down field by field as the cutters and their web tools write it, independent of
// this program's writer.
struct FcmBytes {
    std::string data;
    template <typename T> FcmBytes& Put(T v)
    {
        data.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    FcmBytes& Raw(const std::string& raw)
    {
        data += raw;
        return *this;
    }
    FcmBytes& Text16(const std::u16string& text)
    {
        Put(uint8_t(text.size()));
        for (char16_t unit : text)
            Put(uint16_t(unit));
        return *this;
    }
};

struct FcmSegment {
    uint32_t type;
    std::vector<std::pair<int32_t, int32_t>> points;
};

struct FcmOutline {
    uint32_t flags;
    std::pair<int32_t, int32_t> start;
    std::vector<FcmSegment> segments;
    bool closedMark;
};

struct FcmTestPiece {
    float matrix[6];
    std::vector<FcmOutline> outlines;
};

struct FcmTestFile {
    std::u16string name, author, copyright;
    std::string preview; // the thumbnail's bytes
    uint32_t fileType = 0x10;
    std::vector<FcmTestPiece> pieces;
    // The value every path record's size field carries; 0 for the true size.
    uint32_t pathSizeField = 0;
    // Every piece offset pointing at the first record.
    bool offsetsAllZero = false;
    // The value of the field after the header; 0 for the preview section's length.
    uint32_t sectionField = 0;
};

std::string PathRecord(const FcmOutline& outline, uint32_t sizeField)
{
    FcmBytes body;
    body.Put(uint32_t(4)).Put(outline.flags).Put(uint32_t(outline.segments.size())).Put(uint32_t(0));
    body.Put(uint8_t(0)).Put(uint8_t(0)).Put(uint8_t(0)).Put(uint8_t(outline.closedMark ? 63 : 0));
    body.Put(outline.start.first).Put(outline.start.second);
    for (const FcmSegment& segment : outline.segments) {
        body.Put(segment.type).Put(uint32_t(segment.type == 1 ? segment.points.size() / 3 : segment.points.size()));
        for (auto [x, y] : segment.points)
            body.Put(x).Put(y);
    }
    FcmBytes record;
    record.Put(sizeField ? sizeField : uint32_t(body.data.size())).Raw(body.data);
    return record.data;
}

std::string Bytes(const FcmTestFile& file)
{
    FcmBytes section;
    section.Raw(std::string("shortnam", 8)).Text16(file.name).Text16(file.author).Text16(file.copyright);
    section.Put(uint8_t(3)).Put(uint8_t(3)).Put(uint32_t(file.preview.size())).Raw(file.preview);
    section.Raw("1WEB").Put(uint32_t(100));
    FcmBytes b;
    b.Raw("#FCM0100").Put(uint32_t(0x17D78401));
    b.Put(file.sectionField ? file.sectionField : uint32_t(section.data.size())).Raw(section.data);
    b.Put(file.fileType).Put(uint32_t(0)).Put(uint32_t(29667)).Put(uint32_t(29880)).Put(uint32_t(700));
    if (file.fileType == 0x38) {
        b.Put(uint32_t(1)).Put(uint32_t(3));
        for (int i = 0; i < 8; ++i)
            b.Put(int32_t(1000 * i));
    }
    std::vector<std::string> records;
    for (const FcmTestPiece& piece : file.pieces) {
        FcmBytes r;
        r.Put(uint32_t(0)).Put(uint32_t(0)).Put(uint32_t(1000)).Put(uint32_t(1000)).Put(uint32_t(1));
        for (float m : piece.matrix)
            r.Put(m);
        r.Put(uint32_t(0)).Put(uint32_t(0)).Put(uint32_t(0)).Put(uint32_t(4)).Put(uint8_t(1)).Raw("A01");
        r.Put(uint32_t(piece.outlines.size()));
        for (const FcmOutline& outline : piece.outlines)
            r.Raw(PathRecord(outline, file.pathSizeField));
        records.push_back(r.data);
    }
    b.Put(uint32_t(records.size()));
    uint32_t offset = 0;
    for (const std::string& record : records) {
        b.Put(file.offsetsAllZero ? 0u : offset);
        offset += uint32_t(record.size());
    }
    b.Put(offset).Put(uint32_t(records.size()));
    for (size_t i = 0; i < records.size(); ++i)
        b.Put(uint16_t(i));
    for (const std::string& record : records)
        b.Raw(record);
    return b.data;
}

// The 10 mm square about the piece centre, closed.
FcmOutline Square()
{
    return {kFcmActionCut, {-500, -500}, {{0, {{500, -500}, {500, 500}, {-500, 500}}}}, true};
}

// A 10 x 5 mm slot of three lines and a cubic back to its start.
FcmOutline Slot()
{
    return {kFcmActionCut,
            {-500, -250},
            {{0, {{500, -250}, {500, 250}, {-500, 250}}}, {1, {{-600, 100}, {-600, -100}, {-500, -250}}}},
            true};
}

using Nodes = std::vector<std::pair<double, double>>; // 1/100 mm

} // namespace

TEST(FcmFileTest, CuttersFilesReadToTheirOutlines)
{
    const std::string bmp = "BM" + std::string(60, '\0') + std::string(48, '\xAA');
    const FcmOutline openLine{kFcmActionCut | kFcmFlagOpen, {-1000, 0}, {{0, {{1000, 0}}}}, false};
    const FcmOutline secondLine{kFcmActionDraw | kFcmFlagOpen, {-1000, 500}, {{0, {{1000, 500}}}}, false};
    struct Case {
        const char* name;
        FcmTestFile file;
        std::vector<std::vector<Nodes>> pieces; // per piece, per outline: its nodes
        std::vector<bool> closed;               // per outline, in reading order
    };
    const Nodes square = {{4500, 4500}, {5500, 4500}, {5500, 5500}, {4500, 5500}};
    const Case cases[] = {
        {"empty name, author and copyright",
         {u"", u"", u"", bmp, 0x10, {{{1, 0, 0, 1, 5000, 5000}, {Square()}}}},
         {{square}},
         {true}},
        // Turned a quarter turn and doubled at (80 mm, 60 mm): (x, y) -> (-2y + 8000, 2x + 6000).
        {"a piece turned and scaled by its matrix",
         {u"slot", u"", u"", bmp, 0x10, {{{0, 2, -2, 0, 8000, 6000}, {Slot()}}}},
         {{{{8500, 5000}, {8500, 7000}, {7500, 7000}, {7500, 5000}, {7800, 4800}, {8200, 4800}, {8500, 5000}}}},
         {true}},
        {"path size fields smaller than the paths",
         {u"lines", u"me", u"", bmp, 0x10, {{{1, 0, 0, 1, 2000, 3000}, {openLine, secondLine}}}, 8},
         {{{{1000, 3000}, {3000, 3000}}, {{1000, 3500}, {3000, 3500}}}},
         {false, false}},
        {"a field after the header that reads like a file type",
         {u"", u"", u"", bmp, 0x10, {{{1, 0, 0, 1, 5000, 5000}, {Square()}}}, 0, false, 16},
         {{square}},
         {true}},
        {"a print-and-cut file with its mark block",
         {u"p", u"", u"", bmp, 0x38, {{{1, 0, 0, 1, 5000, 5000}, {Square()}}}},
         {{square}},
         {true}},
        {"a preview picture and every text field",
         {u"Heart", u"Anna", u"(c) 2024", bmp, 0x10,
          {{{1, 0, 0, 1, 5000, 5000}, {Square()}}, {{0, 2, -2, 0, 8000, 6000}, {Square()}}}},
         {{square}, {{{9000, 5000}, {9000, 7000}, {7000, 7000}, {7000, 5000}}}},
         {true, true}},
    };
    const auto folder = TestFolder();
    const double unitsPerHundredth = 96.0 / 2540.0;
    const double tolerance = 0.01 * 100 * unitsPerHundredth; // 0.01 mm
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = Bytes(c.file);
        Recorder recorder;
        EXPECT_TRUE(CZR_FileFcm::Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                      recorder.Callbacks()));
        WriteFileText(folder / "cut.fcm", bytes);
        CZR_NuboObjectImporterFcm importer;
        std::unique_ptr<CZR_NuboObject> group = importer.Import(PathOf(folder / "cut.fcm"), 0);
        ASSERT_TRUE(group);
        // One shape per piece; the preview is a picture of these outlines, not artwork of its own.
        ASSERT_EQ(c.pieces.size(), group->GetChildCount());
        size_t outlineIndex = 0;
        for (size_t p = 0; p < c.pieces.size(); ++p) {
            const CZR_NuboObject& shape = *group->GetChild(static_cast<long>(p));
            EXPECT_NE(kObjectKindImage, shape.GetKind());
            ASSERT_EQ(c.pieces[p].size(), shape.OwnPathList().Count()) << p;
            for (size_t o = 0; o < c.pieces[p].size(); ++o, ++outlineIndex) {
                const CZR_NuboSubPath& sub = *shape.OwnPathList().SubPathAt(o);
                const Nodes& want = c.pieces[p][o];
                EXPECT_EQ(c.closed[outlineIndex], sub.closed) << p << " " << o;
                // A closed outline may carry its start again as its last node.
                size_t count = sub.NodeCount();
                if (count == want.size() + 1 && sub.closed)
                    --count;
                ASSERT_EQ(want.size(), count) << p << " " << o;
                for (size_t n = 0; n < want.size(); ++n) {
                    EXPECT_NEAR(want[n].first * unitsPerHundredth, sub.Nodes()[n]->x, tolerance) << p << o << n;
                    EXPECT_NEAR(want[n].second * unitsPerHundredth, sub.Nodes()[n]->y, tolerance) << p << o << n;
                }
            }
        }
    }
}

TEST(FcmFileTest, FilesThatGiveNothingAreRefused)
{
    const auto folder = TestFolder();
    const std::string bmp = "BM" + std::string(60, '\0');
    FcmTestFile noPieces{u"", u"", u"", bmp, 0x10, {}};
    FcmTestFile emptyPiece{u"", u"", u"", bmp, 0x10, {{{1, 0, 0, 1, 0, 0}, {}}}};
    FcmTestFile notANumber{u"", u"", u"", bmp, 0x10, {{{1, 0, 0, std::nanf(""), 0, 0}, {Square()}}}};
    // Pieces pointing back at the first one: read once, then refused, so that a small file of many
    // such offsets cannot make the reader go over the same bytes without end.
    FcmTestFile repeated{u"", u"", u"", bmp, 0x10, std::vector<FcmTestPiece>(3, {{1, 0, 0, 1, 0, 0}, {Square()}})};
    repeated.offsetsAllZero = true;
    const std::string again = Bytes(repeated);
    Recorder recorder;
    EXPECT_FALSE(CZR_FileFcm::Read(reinterpret_cast<const uint8_t*>(again.data()), again.size(), recorder.Callbacks()));
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "begin"), 1);
    std::string header = Bytes(noPieces);
    header.resize(40);
    const std::string files[] = {Bytes(noPieces), Bytes(emptyPiece), Bytes(notANumber), header, "#FCM"};
    CZR_NuboObjectImporterFcm importer;
    for (const std::string& bytes : files) {
        WriteFileText(folder / "nothing.fcm", bytes);
        EXPECT_FALSE(importer.Import(PathOf(folder / "nothing.fcm"), 0)) << bytes.size();
    }
}

TEST(FcmFileTest, PicturesBecomeImagesAndPatternFills)
{
    // A pattern decodes its picture through the raster importers, as the program installs them.
    if (!GetMediaImporterRegistry())
        if (CZR_MediaImporterRegistry* registry = CreateMediaImporterRegistry())
            RegisterRasterImporters(*registry);
    CZR_Image picture;
    ASSERT_TRUE(picture.Create(4, 2, 24));
    picture.Fill(0x0000FF);
    CZR_NuboObjectImporterFcm importer;
    importer.BeginGroup(u"art", 96.0);
    // A picture in the reader's units (here inches), corners in either order.
    EXPECT_TRUE(importer.AddImage(picture, 1.0, 3.0, 2.0, 2.5));
    EXPECT_FALSE(importer.AddImage(picture, 1.0, 1.0, 1.0, 2.0)) << "no width";
    EXPECT_FALSE(importer.GetCurrentShape()) << "the picture ends the current shape";
    EXPECT_FALSE(importer.AddGradientImage(picture)) << "no shape to fill";
    importer.BeginShape();
    importer.MoveTo(0, 0);
    importer.LineTo(1, 0);
    importer.LineTo(1, 1);
    importer.EndSubPath();
    ASSERT_TRUE(importer.AddGradientImage(picture));
    CZR_NuboObject* shape = importer.GetCurrentShape();
    int32_t fillType = -1;
    shape->GetFillType(fillType);
    EXPECT_EQ(kFillPattern, fillType);
    CZR_NuboFillPattern* pattern = nullptr;
    shape->GetFillPattern(pattern);
    ASSERT_TRUE(pattern);
    EXPECT_EQ(4, pattern->pictureWidth);
    EXPECT_NEAR(4.0 / 72.0, pattern->width, 1e-9) << "one pixel a 1/72 inch";

    CZR_NuboObject* group = importer.GetCurrentGroup();
    ASSERT_EQ(2u, group->GetChildCount());
    CZR_NuboObject* image = group->GetChild(0);
    ASSERT_EQ(kObjectKindImage, image->GetKind());
    image->RefreshBounds(true);
    double x = 0, y = 0;
    image->GetPosition(x, y);
    EXPECT_NEAR(1.0, x, 1e-6);
    EXPECT_NEAR(2.5, y, 1e-6);
    EXPECT_NEAR(1.0, image->GetWidth(), 1e-6);
    EXPECT_NEAR(0.5, image->GetHeight(), 1e-6);
    (void)importer.FinishGroup();
}

} // namespace unity_FcmFileTest
