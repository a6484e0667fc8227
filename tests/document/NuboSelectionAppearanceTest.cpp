/*
 * Checks how a selection reports the look of its objects and how its setters pass values on to
 * them. Many getters return a result code (nothing, one or mixed) and write the value through an
 * out-parameter, while others return a plain value or raise a mixed flag. Values are set on the
 * shapes and read through the selection, or set through the selection and read from the shapes. A
 * getter or setter sees only what is selected, so the fixture selects each shape as it adds it.
 */
#include "document/NuboSelection.h"

#include "core/Gradient.h"
#include "document/NuboDocument.h"
#include "document/PenLibrary.h"
#include "document/services/EffectSettings.h"
#include "tests/document/PageTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace unity_NuboSelectionAppearanceTest {

namespace {

// Add puts a 1 x 1 inch shape on the page and adds it to the selection without toggling, so
// repeated calls build up a selection in call order. That order matters, because some getters
// report the first object's value and others the second's.
struct AppearanceFixture : PageFixture {
    TestShape* Add(double left)
    {
        TestShape* shape = AddLayer(*page, MakeRectangle(left, 0, left + 1, 1));
        selection.Select(shape, false, false);
        return shape;
    }
};

} // namespace

// Integer, bool and colour results are widened to double so that one table column can hold them
// all. The values used are exactly representable, so the plain equality check at the end is
// enough.
TEST(NuboSelectionAppearance, CommonValueResultCodes)
{
    // Each case sets the values of two selected shapes (or of none) and reads one common value.
    const struct {
        const char* name;
        // Either 0 or 2; with 0 no shape exists and set is not called.
        int shapes;
        // May be null, which leaves the two shapes with their default values.
        std::function<void(TestShape&, TestShape&)> set;
        std::function<int32_t(const CZR_NuboSelection&, double&)> read;
        int32_t result;
        double value; // what the out-parameter holds afterwards
    } cases[] = {
        {"nothing selected", 0, nullptr,
         [](const CZR_NuboSelection& s, double& v) {
             // The -1 is a marker: it is still there after the call, which shows that an empty
             // selection leaves the out-parameter untouched.
             int32_t t = -1;
             int32_t r = s.GetCommonFillType(&t);
             v = t;
             return r;
         },
         kResultNothing, -1},
        {"fill types colour and pattern are mixed", 2,
         [](TestShape& a, TestShape& b) {
             a.SetFillType(kFillColor);
             b.SetFillType(kFillPattern);
         },
         [](const CZR_NuboSelection& s, double& v) {
             // Here the -1 must be replaced: a mixed result also writes the special mixed value of
             // the type.
             int32_t t = -1;
             int32_t r = s.GetCommonFillType(&t);
             v = t;
             return r;
         },
         kResultMixed, kFillMixed},
        {"equal fill types", 2,
         [](TestShape& a, TestShape& b) {
             a.SetFillType(kFillNone);
             b.SetFillType(kFillNone);
         },
         [](const CZR_NuboSelection& s, double& v) {
             int32_t t = -1;
             int32_t r = s.GetCommonFillType(&t);
             v = t;
             return r;
         },
         kResultOne, kFillNone},
        {"stroke widths compare exactly", 2,
         [](TestShape& a, TestShape& b) {
             // A difference of 0.0000001 is enough for a mixed result. A width has no special
             // mixed value, so the out-parameter holds the first shape's 1.0.
             a.SetStrokeWidth(1.0);
             b.SetStrokeWidth(1.0000001);
         },
         [](const CZR_NuboSelection& s, double& v) { return s.GetCommonStrokeWidth(&v); }, kResultMixed, 1.0},
        {"equal stroke widths", 2,
         [](TestShape& a, TestShape& b) {
             a.SetStrokeWidth(2.5);
             b.SetStrokeWidth(2.5);
         },
         [](const CZR_NuboSelection& s, double& v) { return s.GetCommonStrokeWidth(&v); }, kResultOne, 2.5},
        {"stroke types mixed", 2,
         [](TestShape& a, TestShape& b) {
             a.SetStrokeType(kStrokeNone);
             b.SetStrokeType(kStrokeColor);
         },
         [](const CZR_NuboSelection& s, double& v) {
             int32_t t = -1;
             int32_t r = s.GetCommonStrokeType(&t);
             v = t;
             return r;
         },
         kResultMixed, kStrokeMixed},
        {"cut types mixed", 2,
         [](TestShape& a, TestShape& b) {
             a.SetCutDrawType(kCutDrawCut);
             b.SetCutDrawType(kCutDrawDraw);
         },
         [](const CZR_NuboSelection& s, double& v) {
             int32_t t = -1;
             int32_t r = s.GetCommonCutDrawType(&t);
             v = t;
             return r;
         },
         kResultMixed, kCutDrawMixed},
        {"styles mixed", 2,
         [](TestShape& a, TestShape& b) {
             a.SetStyle(kStyleNormal, false);
             b.SetStyle(kStyleBlackout, false);
         },
         [](const CZR_NuboSelection& s, double& v) {
             int32_t t = -1;
             int32_t r = s.GetCommonStyle(&t);
             v = t;
             return r;
         },
         kResultMixed, kStyleMixed},
        {"shadow types mixed", 2,
         [](TestShape& a, TestShape& b) {
             a.SetShadowType(kShadowStraight, false);
             b.SetShadowType(kShadowPointed, false);
         },
         [](const CZR_NuboSelection& s, double& v) {
             int32_t t = -1;
             int32_t r = s.GetCommonShadowType(&t);
             v = t;
             return r;
         },
         kResultMixed, kShadowMixed},
        {"fill colours equal", 2,
         [](TestShape& a, TestShape& b) {
             a.SetFillColor(0xABCDEF);
             b.SetFillColor(0xABCDEF);
         },
         [](const CZR_NuboSelection& s, double& v) {
             COLORREF c = 0;
             int32_t r = s.GetCommonFillColor(&c);
             v = c;
             return r;
         },
         kResultOne, 0xABCDEF},
        {"weld mixed", 2,
         [](TestShape& a, TestShape& b) {
             a.SetWeld(true);
             b.SetWeld(false);
         },
         [](const CZR_NuboSelection& s, double& v) {
             // Starts as false, so the expected 1 can only come from the call: a mixed weld
             // reports the first shape's true.
             bool w = false;
             int32_t r = s.GetCommonWeld(&w);
             v = w;
             return r;
         },
         kResultMixed, 1},
        {"clip mode needs groups", 2, nullptr,
         [](const CZR_NuboSelection& s, double& v) {
             // Plain shapes have no say in the clip mode. Two of them give the same answer as an
             // empty selection, and the -1 stays.
             int32_t m = -1;
             int32_t r = s.GetCommonClipMode(&m);
             v = m;
             return r;
         },
         kResultNothing, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new page and selection for each case, so values set by one case cannot reach the next.
        AppearanceFixture f;
        if (c.shapes == 2) {
            TestShape* a = f.Add(0);
            TestShape* b = f.Add(2);
            if (c.set)
                c.set(*a, *b);
        }
        double value = -1;
        EXPECT_EQ(c.result, c.read(f.selection, value));
        EXPECT_EQ(c.value, value);
    }
}

// One selected object can be mixed by itself: the getter looks at the members of the group, not
// just at the number of selected objects.
TEST(NuboSelectionAppearance, AContainerWithMixedContentsMakesTheSelectionMixed)
{
    AppearanceFixture f;
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    TestShape* inside = AddTo(*group, MakeRectangle(0, 0, 1, 1));
    AddTo(*group, MakeRectangle(1, 0, 2, 1));
    // Only this member is changed; the other keeps its default fill type, which differs from none
    // and so makes the group mixed.
    inside->SetFillType(kFillNone);
    f.selection.Select(AddLayer(*f.page, std::move(group)), false, false);
    int32_t type = -1;
    EXPECT_EQ(kResultMixed, f.selection.GetCommonFillType(&type));
    EXPECT_EQ(kFillMixed, type);
    // For the clip mode the group itself counts, so a single group gives one common value, 0 by
    // default.
    int32_t clip = -1;
    EXPECT_EQ(kResultOne, f.selection.GetCommonClipMode(&clip));
    EXPECT_EQ(0, clip);
}

TEST(NuboSelectionAppearance, PensGradientsAndPatterns)
{
    AppearanceFixture f;
    TestShape* a = f.Add(0);
    TestShape* b = f.Add(2);
    // An invalid but non-null start value that is never dereferenced. Finding nullptr afterwards
    // proves that the call wrote it.
    CZR_NuboPen* pen = reinterpret_cast<CZR_NuboPen*>(1);
    EXPECT_EQ(kResultOne, f.selection.GetCommonPen(&pen));
    EXPECT_EQ(nullptr, pen); // neither has a pen: they agree
    CZR_NuboPen red;
    red.color = 0xFF;
    red.name.Assign(u"Red");
    // Now a has no pen and b has one: a missing pen differs from a present one.
    b->SetPen(&red);
    EXPECT_EQ(kResultMixed, f.selection.GetCommonPen(&pen));
    ASSERT_NE(nullptr, pen);
    EXPECT_EQ(0xFFu, pen->color); // the second object's pen is reported
    a->SetPen(&red);
    EXPECT_EQ(kResultOne, f.selection.GetCommonPen(&pen));

    // Shapes without a pattern agree on having none, just as with pens.
    CZR_NuboFillPattern* pattern = nullptr;
    EXPECT_EQ(kResultOne, f.selection.GetCommonFillPattern(&pattern));
    EXPECT_EQ(nullptr, pattern);

    // One gradient laid over both shapes side by side.
    CZR_NuboGradient gradient;
    // Set through the selection, so that both shapes get their gradient from one call.
    f.selection.SetGradient(&gradient);
    CZR_NuboGradient* common = nullptr;
    EXPECT_EQ(kResultOne, f.selection.GetCommonGradient(&common));
    ASSERT_NE(nullptr, common);
    CZR_NuboGradient* first = nullptr;
    CZR_NuboGradient* second = nullptr;
    a->GetGradient(first);
    b->GetGradient(second);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    // Compared by content, since the two shapes may hold separate gradient objects.
    EXPECT_TRUE(first->Equals(*second));
}

TEST(NuboSelectionAppearance, ValuesWithTheirOwnRules)
{
    // With nothing selected these getters have no result code to return, so they fall back to
    // fixed answers: keep the aspect, rotate by angle, no line style.
    AppearanceFixture empty;
    EXPECT_TRUE(empty.selection.GetCommonKeepAspect());
    EXPECT_EQ(kRotateAngle, empty.selection.GetCommonRotateType());
    EXPECT_EQ(nullptr, empty.selection.GetCommonLineStyle());

    AppearanceFixture f;
    TestShape* a = f.Add(0);
    TestShape* b = f.Add(2);
    // Keep aspect has no mixed state: true followed by false still reads as true.
    a->SetKeepAspectRatio(true);
    b->SetKeepAspectRatio(false);
    EXPECT_TRUE(f.selection.GetCommonKeepAspect()); // the first object's
    // Only b is changed; a stays at its default, kRotateAngle, so setting b back to that value
    // ends the mixed state.
    b->SetRotateType(kRotateSkew);
    EXPECT_EQ(kRotateMixed, f.selection.GetCommonRotateType());
    b->SetRotateType(kRotateAngle);
    EXPECT_EQ(kRotateAngle, f.selection.GetCommonRotateType());

    // Lattice settings: one differing field makes them mixed.
    CZR_NuboLatticeSettings settings;
    a->SetLatticeSettings(&settings, false);
    b->SetLatticeSettings(&settings, false);
    CZR_NuboLatticeSettings out;
    bool mixed = false;
    f.selection.GetCommonLatticeSettings(&out, &mixed);
    EXPECT_FALSE(mixed);
    CZR_NuboLatticeSettings other;
    // The default angle is something other than 31, so this one field separates the two settings.
    other.angle = 31;
    b->SetLatticeSettings(&other, false);
    f.selection.GetCommonLatticeSettings(&out, &mixed);
    EXPECT_TRUE(mixed);

    // Line fill settings through the leaves of a group.
    CZR_NuboLineFillSettings lines;
    lines.spacing = 0.2;
    // Only a gets settings at first. That b has been given none does not count as a difference, so
    // mixed stays false and the spacing reads 0.2.
    a->SetLineFillSettings(&lines, false);
    CZR_NuboLineFillSettings readLines;
    // Cleared because the lattice check above left it true.
    mixed = false;
    f.selection.GetCommonLineFillSettings(&readLines, &mixed);
    EXPECT_FALSE(mixed);
    EXPECT_DOUBLE_EQ(0.2, readLines.spacing);
    lines.spacing = 0.3;
    b->SetLineFillSettings(&lines, false);
    f.selection.GetCommonLineFillSettings(&readLines, &mixed);
    EXPECT_TRUE(mixed);

    // Rhinestone settings gathered object by object into one record.
    CZR_NuboRhinestoneSettings stones;
    a->SetRhinestoneSettings(&stones, false);
    b->SetRhinestoneSettings(&stones, false);
    CZR_NuboRhinestoneSettings readStones;
    mixed = false;
    // The caller owns the running state: readStones, mixed and count are carried from one call to
    // the next, so they are set up once before the loop. Two objects with equal settings end with
    // a count of 2.
    long count = 0;
    for (CZR_NuboObject* object : f.selection.GetObjects())
        CZR_NuboSelection::GetCommonRhinestoneSettings(object, &readStones, &mixed, &count);
    EXPECT_FALSE(mixed);
    EXPECT_EQ(2, count);
}

TEST(NuboSelectionAppearance, SettersReachEverySelectedObject)
{
    AppearanceFixture f;
    TestShape* a = f.Add(0);
    TestShape* b = f.Add(2);
    f.selection.SetFillColor(0x112233);
    f.selection.SetStrokeType(kStrokeNone);
    EXPECT_TRUE(f.selection.SetCutDrawType(kCutDrawDraw));
    f.selection.SetStyle(kStyleShadow, false);
    // Read from the shapes themselves, not through the common getters, so the setters are tested
    // on their own. The start values differ from the expected ones.
    for (TestShape* shape : {a, b}) {
        COLORREF fill = 0;
        int32_t stroke = -1;
        int32_t cut = -1;
        int32_t style = -1;
        shape->GetFillColor(fill);
        shape->GetStrokeType(stroke);
        shape->GetCutDrawType(cut);
        shape->GetStyle(style);
        EXPECT_EQ(0x112233u, fill);
        EXPECT_EQ(kStrokeNone, stroke);
        EXPECT_EQ(kCutDrawDraw, cut);
        EXPECT_EQ(kStyleShadow, style);
    }
    long stones = -1;
    EXPECT_TRUE(f.selection.SetRhinestoneSettings(nullptr, &stones));
    EXPECT_EQ(0, stones); // the counter of the rhinestone code is not there yet
    // The same setter that returned true above returns false when there is no object to change.
    AppearanceFixture none;
    EXPECT_FALSE(none.selection.SetCutDrawType(kCutDrawDraw));
}

} // namespace unity_NuboSelectionAppearanceTest
