// The FCM cut-file codec and importer: the bytes the writer lays down, reading them back (with and
// without a preview section), and damaged or hostile files that must end quickly and cleanly.

#include "core/FilePath.h"
#include "formats/fcm/FileFcm.h"
#include "formats/fcm/NuboObjectImporterFcm.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "tests/formats/FormatsTestSupport.h"

#include <gtest/gtest.h>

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

} // namespace unity_FcmFileTest
