/*
 * Applies the shared default style to a rectangle that holds other values and reads the result
 * back, then checks how the style takes in patterns and pens. The style is one object reached
 * through Get(), so what a test sets in it would reach the next test; the fixture resets it after
 * each of its tests. The last test has no fixture and covers the object list registry, which it
 * empties itself.
 */
#include "document/NuboDefaultStyle.h"

#include "core/Gradient.h"
#include "document/NuboFillPattern.h"
#include "document/PenLibrary.h"
#include "tests/document/AssetTestSupport.h"
#include "tests/document/NuboObjectTestSupport.h"

namespace unity_NuboDefaultStyleTest {

namespace {
class NuboDefaultStyleTest : public AssetTest {
protected:
    void TearDown() override
    {
        CZR_NuboDefaultStyle::Get().Reset();
        AssetTest::TearDown();
    }
};
} // namespace

TEST_F(NuboDefaultStyleTest, ANewShapeGetsTheStartValues)
{
    CZR_NuboDefaultStyle& style = CZR_NuboDefaultStyle::Get();
    style.Reset();
    auto shape = MakeRectangle(0, 0, 1, 1);
    // The shape first gets values unlike the defaults, so the checks below pass only if
    // ApplyStroke and ApplyFill really overwrite them.
    shape->SetFillType(kFillNone);
    shape->SetStrokeWidth(3.0);
    shape->SetLineCap(2);
    shape->SetMiterLimit(4.0);
    shape->SetFillAlpha(0.2);
    style.ApplyStroke(*shape);
    style.ApplyFill(*shape);

    int32_t type = -1;
    COLORREF colour = 1;
    double value = 0.0;
    shape->GetFillType(type);
    EXPECT_EQ(kFillColor, type);
    shape->GetFillColor(colour);
    EXPECT_EQ(0u, colour);
    shape->GetFillAlpha(value);
    EXPECT_EQ(1.0, value);
    shape->GetStrokeType(type);
    EXPECT_EQ(kStrokeColor, type);
    shape->GetStrokeWidth(value);
    EXPECT_EQ(1.0, value);
    shape->GetStrokeAlpha(value);
    EXPECT_EQ(1.0, value);
    shape->GetLineCap(type);
    EXPECT_EQ(0, type);
    shape->GetLineJoin(type);
    EXPECT_EQ(0, type);
    shape->GetMiterLimit(value);
    EXPECT_EQ(10.0, value);
    ASSERT_NE(style.gradient, nullptr);
    ASSERT_EQ(2u, style.gradient->GetStopCount());
    EXPECT_EQ(0x000000u, style.gradient->GetStop(0)->color);
    EXPECT_EQ(0xFFFFFFu, style.gradient->GetStop(1)->color);
    EXPECT_EQ(nullptr, style.pattern);
    EXPECT_EQ(nullptr, style.pen);
}

TEST_F(NuboDefaultStyleTest, PatternsAndPensAreCopiedOrCleared)
{
    CZR_NuboDefaultStyle& style = CZR_NuboDefaultStyle::Get();
    CZR_NuboFillPattern missing;
    // No file of this name is written, and SetPattern answers a pattern without its picture by
    // holding none. ApplyFill must then cope with a pattern fill type and a null pattern.
    missing.temporaryFile = PathOf(m_folder + "/gone.png");
    style.SetPattern(&missing);
    EXPECT_EQ(nullptr, style.pattern);
    style.fillType = kFillPattern;
    auto shape = MakeRectangle(0, 0, 1, 1);
    style.ApplyFill(*shape);
    EXPECT_EQ(nullptr, shape->GetPatternObject());

    CZR_NuboFillPattern real;
    ASSERT_TRUE(real.SetImage(PathOf(WritePicture("tile.png", 8, 8, 96, false)), nullptr));
    real.originX = 0.5;
    style.SetPattern(&real);
    ASSERT_NE(nullptr, style.pattern);
    EXPECT_FALSE(style.pattern->Differs(real));
    style.ApplyFill(*shape);
    CZR_NuboFillPattern* applied = nullptr;
    ASSERT_EQ(kResultOne, shape->GetFillPattern(applied));
    EXPECT_EQ(0.5, applied->originX);

    CZR_NuboPen pen;
    pen.color = 0x123456;
    pen.name = WideStringBuffer(u"Red");
    pen.id = 42;
    style.SetPen(&pen);
    ASSERT_NE(nullptr, style.pen);
    EXPECT_EQ(0x123456u, style.pen->color);
    EXPECT_EQ(42, style.pen->id);
    // Null is a valid argument and clears the pen that was set.
    style.SetPen(nullptr);
    EXPECT_EQ(nullptr, style.pen);
}

TEST(NuboObjectListRegistry, OnlyOneOpenEntryAtATime)
{
    NuboObjectListEntry* entry = CreateObjectListEntry();
    ASSERT_NE(nullptr, entry);
    entry->objects.push_back(MakeRectangle(0, 0, 1, 1));
    EXPECT_EQ(nullptr, CreateObjectListEntry());
    // An entry with flag 0 counts as open and blocks the next creation; a non-zero flag closes it.
    // The entry created next is open again, yet clearing the registry removes it too, so creation
    // works once more.
    entry->flag = 1;
    EXPECT_NE(nullptr, CreateObjectListEntry());
    ClearObjectListRegistry();
    EXPECT_NE(nullptr, CreateObjectListEntry());
    ClearObjectListRegistry();
}

} // namespace unity_NuboDefaultStyleTest
