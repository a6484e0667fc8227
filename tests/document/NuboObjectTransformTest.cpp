#include "document/NuboObject.h"

#include "core/FilePath.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/document/NuboObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace unity_NuboObjectTransformTest {

namespace {

CZR_Matrix2D Translation(double tx, double ty)
{
    return CZR_Matrix2D(1, 0, 0, 1, tx, ty);
}

const CZR_NuboPathNode* FirstNode(const CZR_NuboObject& object)
{
    return object.OwnPathList().SubPathAt(0)->FirstNode();
}

std::filesystem::path PrivateTemp()
{
    FilePath folder;
    EXPECT_TRUE(folder.SetTempFolder());
    return folder.GetNativePath();
}

} // namespace

TEST(NuboObjectTransform, MoveShiftsTheCurveBoxByWholeInches)
{
    auto shape = MakeRectangle(2, 1, 3, 2);
    shape->Move(1.0, 0.0, kMatrixCommit);
    EXPECT_DOUBLE_EQ(shape->GetLeft(), 3.0);
    EXPECT_DOUBLE_EQ(shape->GetCurveBox().minX, 288.0);
    EXPECT_DOUBLE_EQ(shape->GetTop(), 1.0);
}

// Each ApplyMatrix starts again from the base points: without the commit flag only the latest
// matrix shows (a drag preview), with it the matrices accumulate.
TEST(NuboObjectTransform, CommitFlagDecidesWhetherTheMatrixAccumulates)
{
    const struct {
        uint32_t flags;
        double matrixTx;
        double shownX;
    } cases[] = {{kMatrixCommit, 30.0, 30.0}, {0, 0.0, 20.0}, {kMatrixCommit | kMatrixNoAncestors, 30.0, 30.0}};
    for (const auto& c : cases) {
        auto shape = MakeRectangle(0, 0, 1, 1);
        shape->ApplyMatrix(Translation(10, 0), c.flags);
        shape->ApplyMatrix(Translation(20, 0), c.flags);
        EXPECT_EQ(shape->GetMatrix().m[2][0], c.matrixTx) << c.flags;
        EXPECT_EQ(FirstNode(*shape)->x, c.shownX) << c.flags;
        EXPECT_EQ(FirstNode(*shape)->baseX, 0.0) << c.flags;
        EXPECT_EQ(shape->GetCurveBox().minX, c.shownX) << c.flags;
    }
}

TEST(NuboObjectTransform, MatrixProductAppliesTheLeftMatrixFirst)
{
    const CZR_Matrix2D scale(2, 0, 0, 2, 0, 0);
    const CZR_Matrix2D move = Translation(10, 0);
    const struct {
        CZR_Matrix2D first;
        CZR_Matrix2D second;
        double x; // image of (1, 0)
    } cases[] = {{scale, move, 12.0}, {move, scale, 22.0}};
    for (const auto& c : cases) {
        const CZR_Matrix2D product = CZR_NuboObject::MultiplyMatrix3x3(c.first, c.second);
        double x = 0;
        double y = 0;
        product.Apply(1, 0, x, y);
        EXPECT_EQ(x, c.x);
        // The same order on an object: the committed matrix first, the new one after it.
        auto shape = std::make_unique<TestShape>();
        auto* sub = shape->OwnPathList().BeginSubPath(96, 0, 0);
        ASSERT_NE(sub, nullptr);
        shape->OwnPathList().LineTo(96, 10);
        shape->OwnPathList().EndSubPath(0);
        shape->SetMatrix(c.first, kMatrixCommit);
        shape->ApplyMatrix(c.second, kMatrixCommit);
        c.first.Apply(96, 0, x, y);
        c.second.Apply(x, y, x, y);
        EXPECT_EQ(FirstNode(*shape)->x, x);
    }
}

TEST(NuboObjectTransform, SetSizeKeepsAspectMirrorsAndLeavesZeroDimensionsAlone)
{
    const struct {
        double left, top, right, bottom;
        bool keep;
        double width, height;
        double expectWidth, expectHeight;
        bool mirroredX, mirroredY;
    } cases[] = {
        {0, 0, 2, 4, true, 3, 5, 3, 6, false, false}, // the width drives
        {0, 0, 2, 4, true, 2, 5, 2.5, 5, false, false}, // unchanged width: the height drives
        {0, 0, 2, 4, false, 3, 5, 3, 5, false, false},
        {1, 1, 3, 5, false, -2, 4, 2, 4, true, false}, // same size, mirrored left to right
        {1, 1, 3, 5, false, 2, -4, 2, 4, false, true},
        {1, 1, 1, 5, false, 3, 4, 0, 4, false, false}, // width 0: the x scale stays 1
    };
    for (const auto& c : cases) {
        auto shape = MakeRectangle(c.left, c.top, c.right, c.bottom);
        shape->SetKeepAspectRatio(c.keep);
        ASSERT_TRUE(shape->SetSize(c.width, c.height));
        EXPECT_NEAR(shape->GetWidth(), c.expectWidth, 1e-9);
        EXPECT_NEAR(shape->GetHeight(), c.expectHeight, 1e-9);
        EXPECT_EQ(shape->GetMatrix().m[0][0] < 0, c.mirroredX);
        EXPECT_EQ(shape->GetMatrix().m[1][1] < 0, c.mirroredY);
    }
    // Mirroring scales about the document origin: the position changes unless set again.
    auto shape = MakeRectangle(1, 1, 3, 5);
    shape->SetSize(-2, 4);
    EXPECT_DOUBLE_EQ(shape->GetLeft(), -3.0);
}

TEST(NuboObjectTransform, FlipsStayInPlaceOrMirrorAboutALine)
{
    auto shape = MakeRectangle(1, 1, 3, 2);
    shape->FlipHorizontal(false, 0);
    EXPECT_DOUBLE_EQ(shape->GetLeft(), 1.0);
    EXPECT_LT(shape->GetMatrix().m[0][0], 0.0);
    shape->FlipVertical(true, 4.0); // about the horizontal line at 4 inches
    EXPECT_DOUBLE_EQ(shape->GetTop(), 6.0);
    EXPECT_DOUBLE_EQ(shape->GetHeight(), 1.0);
}

TEST(NuboObjectTransform, RotationAboutTheCentreTurnsInPlace)
{
    auto shape = MakeRectangle(1, 1, 3, 2); // 2 x 1 inches, centre (2, 1.5)
    shape->SetRotateCenter(2.0, 1.5);
    shape->RotateAbout(90, 90, kMatrixCommit);
    EXPECT_NEAR(shape->GetWidth(), 1.0, 1e-9);
    EXPECT_NEAR(shape->GetHeight(), 2.0, 1e-9);
    double cx = 0;
    double cy = 0;
    shape->GetCenter(cx, cy);
    EXPECT_NEAR(cx, 2.0, 1e-9);
    EXPECT_NEAR(cy, 1.5, 1e-9);
    // A positive angle turns counter-clockwise on screen (y down): the right end goes up.
    auto line = std::make_unique<TestShape>();
    line->OwnPathList().BeginSubPath(96, 0, 0);
    line->OwnPathList().LineTo(0, 0);
    line->OwnPathList().EndSubPath(0);
    line->RotateAbout(90, 90, kMatrixCommit);
    EXPECT_NEAR(FirstNode(*line)->x, 0.0, 1e-9);
    EXPECT_NEAR(FirstNode(*line)->y, -96.0, 1e-9);
}

// Rotate and RotateSkew turn about the rotation centre the caller set (a tool's pivot), not the
// box centre; a 2 x 1 inch rectangle from (4, 4) turned a quarter about each centre.
TEST(NuboObjectTransform, RotateTurnsAboutTheRotationCentreSetBeforehand)
{
    const struct {
        double centreX, centreY;
        double expectedX, expectedY; // the box centre afterwards
    } cases[] = {
        {5.0, 4.5, 5.0, 4.5}, // the box centre: the object stays where it is
        {4.0, 4.0, 4.5, 3.0}, // its top-left corner
        {0.0, 0.0, 4.5, -5.0},
    };
    for (const auto& c : cases) {
        for (bool skewCall : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.centreX << "," << c.centreY << (skewCall ? " RotateSkew" : ""));
            auto shape = MakeRectangle(4, 4, 6, 5);
            shape->SetRotateCenter(c.centreX, c.centreY);
            ASSERT_TRUE(skewCall ? shape->RotateSkew(90, 90) : shape->Rotate(90));
            double cx = 0;
            double cy = 0;
            shape->GetCenter(cx, cy);
            EXPECT_NEAR(cx, c.expectedX, 1e-9);
            EXPECT_NEAR(cy, c.expectedY, 1e-9);
            EXPECT_NEAR(shape->GetWidth(), 1.0, 1e-9);
            EXPECT_NEAR(shape->GetHeight(), 2.0, 1e-9);
        }
    }
    auto shape = MakeRectangle(4, 4, 6, 5);
    shape->SetRotateCenter(5.0, 4.5);
    shape->SetRotateType(kRotateSkew);
    ASSERT_TRUE(shape->Rotate(45)); // skew: the height stays, the width grows
    EXPECT_NEAR(shape->GetHeight(), 1.0, 1e-9);
    EXPECT_GT(shape->GetWidth(), 2.0 + 1e-6);
}

TEST(NuboObjectTransform, FreezeIgnoresTheMatrixAndMakesTheCurrentOutlineTheBase)
{
    auto shape = MakeRectangle(0, 0, 1, 1);
    shape->ApplyMatrix(Translation(50, 0), kMatrixCommit);
    shape->Transform(Translation(1000, 0), kMatrixFreeze);
    EXPECT_EQ(shape->GetMatrix().m[2][0], 0.0);
    EXPECT_EQ(FirstNode(*shape)->x, 50.0);
    EXPECT_EQ(FirstNode(*shape)->baseX, 50.0);
    // Without the freeze flag the matrix is applied and kept.
    shape->Transform(Translation(5, 0), 0);
    EXPECT_EQ(shape->GetMatrix().m[2][0], 5.0);
    EXPECT_EQ(FirstNode(*shape)->x, 55.0);
}

TEST(NuboObjectTransform, ObjectsBoundsSkipEmptyBoxesAndFailWithoutAny)
{
    auto a = MakeRectangle(1, 2, 3, 4);
    auto b = MakeRectangle(5, 1, 6, 2);
    TestShape empty;
    PathBox box{7, 7, 7, 7};
    EXPECT_FALSE(CZR_NuboObject::GetObjectsBounds({}, box));
    EXPECT_TRUE(CZR_NuboObject::IsBoxEmpty(box));
    box = PathBox{7, 7, 7, 7};
    EXPECT_FALSE(CZR_NuboObject::GetObjectsBounds({&empty, &empty}, box));
    EXPECT_TRUE(CZR_NuboObject::IsBoxEmpty(box));
    ASSERT_TRUE(CZR_NuboObject::GetObjectsBounds({&empty, a.get(), b.get()}, box));
    EXPECT_EQ(box, (PathBox{1, 1, 6, 4}));
}

TEST(NuboObjectTransform, ContainerBoundsFollowTheChildren)
{
    TestContainer group;
    auto* a = AddTo(group, MakeRectangle(0, 0, 1, 1));
    EXPECT_EQ(group.GetCurveBox(), a->GetCurveBox());
    auto* b = AddTo(group, MakeRectangle(2, 2, 3, 3));
    EXPECT_EQ(group.GetCurveBox(), (PathBox{0, 0, 288, 288}));
    b->Move(1.0, 0.0, kMatrixCommit);
    EXPECT_EQ(group.GetCurveBox().maxX, 384.0);
    PathBox inches;
    EXPECT_FALSE(a->GetBoundsInches(inches)); // only containers know a visual box
    EXPECT_TRUE(CZR_NuboObject::IsBoxEmpty(inches));
}

TEST(NuboObjectTransform, ParentMatrixAndTopDownAccumulationOrder)
{
    TestContainer outer;
    auto* inner = AddTo(outer, std::make_unique<TestContainer>());
    auto* shape = AddTo(*inner, MakeRectangle(0, 0, 1, 1));
    outer.SetMatrix(CZR_Matrix2D(2, 0, 0, 2, 0, 0), kMatrixCommit | kMatrixBookkeepingOnly);
    inner->SetMatrix(Translation(10, 0), kMatrixCommit | kMatrixBookkeepingOnly);
    double x = 0;
    double y = 0;
    shape->GetParentMatrix().Apply(1, 0, x, y);
    EXPECT_EQ(x, 22.0); // the parent's translation first, then the grandparent's scale
    CZR_Matrix2D top;
    CZR_NuboObject::AccumulateMatrixTopDown(shape, top);
    top.Apply(1, 0, x, y);
    EXPECT_EQ(x, 12.0); // topmost first
}

TEST(NuboObjectTransform, MatrixDumpWritesOnlyInsideThePrivateTemporaryFolder)
{
    auto shape = MakeRectangle(0, 0, 1, 1);
    shape->ApplyMatrix(Translation(12.5, -3), kMatrixCommit);
    const std::filesystem::path temp = PrivateTemp();
    const std::filesystem::path inside = temp / "matrix.txt";
    ASSERT_TRUE(shape->DumpMatrix(PathOf(inside)));
    EXPECT_EQ(ReadFileText(inside), "Matrix: 1.00, 0.00, 0.00\n\t0.00, 1.00, 0.00\n\t12.50, -3.00, 1.00\n");

    const std::filesystem::path elsewhere = DocumentTestFolder();
    const std::filesystem::path outside = elsewhere / "matrix.txt";
    std::filesystem::create_directories(temp / "sub");
    std::filesystem::create_symlink(elsewhere, temp / "link");
    const std::filesystem::path refused[] = {outside, temp / ".." / "escape.txt", temp / "link" / "m.txt", temp,
                                             temp / "sub" / ""};
    for (const auto& path : refused)
        EXPECT_FALSE(shape->DumpMatrix(PathOf(path))) << path;
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "m.txt"));
    // A link planted at the name is not followed.
    std::filesystem::create_symlink(outside, temp / "planted.txt");
    EXPECT_FALSE(shape->DumpMatrix(PathOf(temp / "planted.txt")));
    EXPECT_FALSE(std::filesystem::exists(outside));
}

} // namespace unity_NuboObjectTransformTest
