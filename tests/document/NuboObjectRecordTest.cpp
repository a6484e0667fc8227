#include "document/NuboObject.h"

#include "core/BitReader.h"
#include "core/BitStream.h"
#include "document/LineStyle.h"
#include "tests/document/NuboObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace unity_NuboObjectRecordTest {

namespace {

std::vector<uint8_t> Write(CZR_NuboObject& object)
{
    CZR_BitStreamLittleEndian stream;
    EXPECT_TRUE(object.WriteRecord(stream, 0));
    return stream.CopyContent();
}

bool Read(CZR_NuboObject& object, const std::vector<uint8_t>& bytes)
{
    CZR_BitReaderLittleEndian reader;
    std::vector<uint8_t> copy = bytes;
    if (!reader.OpenBuffer(copy.data(), static_cast<uint32_t>(copy.size()), CZR_BitReader::FlagCopyBuffer))
        return false;
    return object.ReadRecord(reader, 0);
}

std::unique_ptr<TestShape> MakeSample()
{
    auto shape = MakeRectangle(1, 1, 2, 3);
    auto* sub = shape->OwnPathList().BeginSubPath(10, 10, 0);
    EXPECT_NE(sub, nullptr);
    shape->OwnPathList().CurrentSubPath()->CubicTo(20, 0, 30, 0, 40, 10);
    shape->OwnPathList().EndSubPath(0);
    shape->SetName(WideStringBuffer(u"Sample \u00e9"));
    shape->SetCutDrawType(kCutDrawDraw);
    shape->SetFillColor(0x123456);
    shape->SetFillAlpha(0.5);
    shape->SetStrokeColor(0x654321);
    shape->SetStrokeWidth(2.0);
    shape->SetLineCap(1);
    shape->SetLineJoin(2);
    shape->Move(0.5, 0.25, kMatrixCommit);
    return shape;
}

} // namespace

TEST(NuboObjectRecord, WrittenRecordReadsBackTheSameObject)
{
    auto shape = MakeSample();
    const std::vector<uint8_t> first = Write(*shape);
    const std::vector<uint8_t> second = Write(*shape);
    EXPECT_NE(first, second); // new keys each time

    for (const auto* bytes : {&first, &second}) {
        TestShape copy;
        ASSERT_TRUE(Read(copy, *bytes));
        EXPECT_TRUE(copy.GetName().Equals(shape->GetName().GetText(), true));
        int32_t cut = -1;
        copy.GetCutDrawType(cut);
        EXPECT_EQ(cut, kCutDrawDraw);
        COLORREF color = 0;
        copy.GetFillColor(color);
        EXPECT_EQ(color, 0x123456u);
        copy.GetStrokeColor(color);
        EXPECT_EQ(color, 0x654321u);
        double value = 0;
        copy.GetFillAlpha(value);
        EXPECT_EQ(value, 0.5);
        copy.GetStrokeWidth(value);
        EXPECT_EQ(value, 2.0);
        int32_t cap = -1;
        copy.GetLineCap(cap);
        EXPECT_EQ(cap, 1);
        EXPECT_EQ(copy.GetLineStyle(), nullptr);
        EXPECT_EQ(copy.GetMatrix().m[2][0], 48.0);
        EXPECT_EQ(copy.GetMatrix().m[2][1], 24.0);
        // The outline is where the source shows it, and its base is the source's base.
        ASSERT_EQ(copy.OwnPathList().Count(), 2u);
        EXPECT_EQ(copy.GetCurveBox(), shape->GetCurveBox());
        const auto& nodes = copy.OwnPathList().SubPathAt(1)->Nodes();
        ASSERT_EQ(nodes.size(), 4u);
        EXPECT_TRUE(nodes[1]->IsControl());
        EXPECT_EQ(nodes[3]->x, 88.0);
        EXPECT_EQ(nodes[3]->baseX, 40.0);
        EXPECT_NE(copy.GetObjectId(), shape->GetObjectId());
    }
}

TEST(NuboObjectRecord, AMatrixThatIsNotWrittenFailsTheRecord)
{
    class MatrixRefused : public TestShape {
    public:
        bool WriteRecordMatrix(CZR_BitStream&) override { return false; }
    };
    MatrixRefused shape;
    CZR_BitStreamLittleEndian stream;
    EXPECT_FALSE(shape.WriteRecord(stream, 0));
}

TEST(NuboObjectRecord, ScoreBecomesCutWithTheSecondUserLineStyle)
{
    ClearLineStyleGroups();
    CZR_NuboLineStyleGroup* group = CreateUserLineStyleGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->ResetToDefaults());
    auto shape = MakeRectangle(0, 0, 1, 1);
    shape->SetCutDrawType(kCutDrawScore);
    TestShape copy;
    ASSERT_TRUE(Read(copy, Write(*shape)));
    int32_t cut = -1;
    copy.GetCutDrawType(cut);
    EXPECT_EQ(cut, kCutDrawCut);
    EXPECT_EQ(copy.GetLineStyle(), group->styles[1].get());

    // A dashed line style travels by value and is found again in the user's group.
    shape->SetCutDrawType(kCutDrawCut);
    shape->SetLineStyle(group->styles[2].get(), false);
    TestShape dashed;
    ASSERT_TRUE(Read(dashed, Write(*shape)));
    EXPECT_EQ(dashed.GetLineStyle(), group->styles[2].get());
    ClearLineStyleGroups();
}

// Damaged records never crash and never read beyond what is there: every shortened record and
// records with huge counts fail.
TEST(NuboObjectRecord, ShortOrDamagedRecordsFail)
{
    auto shape = MakeSample();
    const std::vector<uint8_t> bytes = Write(*shape);
    for (size_t length = 0; length < bytes.size(); ++length) {
        TestShape copy;
        EXPECT_FALSE(Read(copy, std::vector<uint8_t>(bytes.begin(), bytes.begin() + length))) << length;
    }

    // The sub-path count sits after the matrix, the masked child count and the record scale: its
    // position follows from the name's length.
    const size_t nameBytes = bytes[4] | (bytes[5] << 8);
    const size_t fixedBefore = 4 + 2 + nameBytes + 4 + 2 + 1 + 4 + 4 + 4 + 1 + 4 + 4 + 4 + 2 + 2 + 4;
    const size_t subPathCount = fixedBefore + 72 + 4 + 16;
    ASSERT_LT(subPathCount + 6, bytes.size());
    EXPECT_EQ(bytes[subPathCount] | (bytes[subPathCount + 1] << 8), 2);
    std::vector<uint8_t> damaged = bytes;
    damaged[subPathCount] = 0xFF;
    damaged[subPathCount + 1] = 0xFF;
    TestShape manySubPaths;
    EXPECT_FALSE(Read(manySubPaths, damaged));
    damaged = bytes;
    std::memset(&damaged[subPathCount + 2], 0xFF, 4); // the first node count
    TestShape manyNodes;
    EXPECT_FALSE(Read(manyNodes, damaged));
    damaged = bytes;
    damaged[fixedBefore + 6] = 0xF0; // the first matrix value becomes infinite
    damaged[fixedBefore + 7] = 0x7F;
    TestShape notFinite;
    EXPECT_FALSE(Read(notFinite, damaged));
}

TEST(NuboObjectRecord, EarlierFormRejectsTruncationAndHugeCounts)
{
    std::vector<uint8_t> bytes = {1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    bytes.resize(bytes.size() + 16, 0); // record scale
    bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0x7F}); // sub-path count
    TestShape object;
    CZR_BitReaderLittleEndian reader;
    ASSERT_TRUE(reader.OpenBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), CZR_BitReader::FlagCopyBuffer));
    EXPECT_FALSE(object.ReadRecordV1(reader, 0));
    EXPECT_EQ(object.OwnPathList().Count(), 0u);
}

} // namespace unity_NuboObjectRecordTest
