/*
 * Checks the effects attached to an object, the test for objects that leave the media, and the
 * choice of the object that goes to output in place of another. The three meet in the replacement:
 * while a path stands in for the outline, effects are left alone and the object is neither filled
 * nor cut.
 */
#include "document/NuboObject.h"

#include "document/services/EffectSettings.h"
#include "tests/document/NuboObjectTestSupport.h"

#include <gtest/gtest.h>

namespace unity_NuboObjectEffectsTest {

TEST(NuboObjectEffects, OneKindOfEffectAtATimeAndNoneWhileReplaced)
{
    auto shape = MakeRectangle(0, 0, 1, 1);
    CZR_NuboRhinestoneSettings stones;
    stones.firstValue = 12;
    EXPECT_TRUE(shape->SetRhinestoneSettings(&stones, false));
    ASSERT_NE(shape->GetRhinestoneSettings(), nullptr);
    EXPECT_EQ(shape->GetRhinestoneSettings()->firstValue, 12);
    EXPECT_NE(shape->GetRhinestoneSettings(), &stones); // a copy of its own

    CZR_NuboLineFillSettings lines;
    EXPECT_TRUE(shape->SetLineFillSettings(&lines, false));
    // Setting line fill has removed the rhinestones without a call to clear them, since one object
    // holds one kind of effect.
    EXPECT_EQ(shape->GetRhinestoneSettings(), nullptr);
    ASSERT_NE(shape->GetLineFillSettings(), nullptr);
    EXPECT_TRUE(shape->SetLineFillSettings(nullptr, false));
    EXPECT_EQ(shape->GetLineFillSettings(), nullptr);

    // While a path stands in for the outline, the effect setters leave everything alone.
    ASSERT_TRUE(shape->MakeOutlineReplacement(false));
    CZR_NuboPierceSettings pierce;
    // The call still answers true although nothing is stored, so the result cannot be used to tell
    // whether the effect took hold.
    EXPECT_TRUE(shape->SetPierceSettings(&pierce, false));
    EXPECT_EQ(shape->GetPierceSettings(), nullptr);
    EXPECT_FALSE(shape->IsCuttable());
    EXPECT_FALSE(shape->HasFill());
}

TEST(NuboObjectEffects, OffMediaMarksObjectsWhoseHullLeavesTheRectangle)
{
    // The media runs from 0 to 12 both ways. A right edge at 11 is inside and one at 13 is off,
    // but the same 13 is not marked on a welded object.
    const struct {
        double right;
        bool weld;
        bool off;
    } cases[] = {{11.0, false, false}, {13.0, false, true}, {13.0, true, false}};
    for (const auto& c : cases) {
        auto shape = MakeRectangle(1, 1, c.right, 2);
        shape->SetWeld(c.weld);
        NuboObjectList out;
        shape->TestOffMedia(0, 12, 0, 12, out);
        EXPECT_EQ(shape->IsOffMedia(), c.off) << c.right;
        EXPECT_EQ(out.size(), c.off ? 1u : 0u) << c.right;
    }
}

TEST(NuboObjectEffects, OutputStandInFollowsCutTypeWeldAndReplacements)
{
    auto shape = MakeRectangle(0, 0, 1, 1);
    EXPECT_EQ(shape->GetWeldedObject(0, nullptr), shape.get());
    shape->SetCutDrawType(kCutDrawPrintCutCut);
    EXPECT_EQ(shape->GetWeldedObject(2, nullptr), nullptr);
    EXPECT_EQ(shape->GetWeldedObject(4, nullptr), shape.get());

    // Only the address of key matters. It names the purpose of the replacement, and the lookup
    // below passes the same address.
    int key = 0;
    auto stand = MakeRectangle(0, 0, 1, 1);
    CZR_NuboObject* standIn = stand.get();
    shape->SetSelected(true, false);
    shape->SetReplacement(std::move(stand), &key);
    EXPECT_EQ(shape->GetWeldedObject(2, &key), standIn);
    EXPECT_TRUE(standIn->IsSelected());
    shape->SetReplacement(nullptr, nullptr);
    EXPECT_EQ(shape->GetWeldedObject(2, &key), nullptr);

    shape->SetWeld(true);
    TestShape representative;
    shape->SetWeldRepresentative(&representative);
    // With weld set, the representative is handed out instead of the object itself.
    EXPECT_EQ(shape->GetWeldedObject(0, nullptr), &representative);
}

} // namespace unity_NuboObjectEffectsTest
