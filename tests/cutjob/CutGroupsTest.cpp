/*
 * Sorts objects into cut groups by fill colour, stroke colour or material preset, and checks which
 * objects land in which group and in what order. The tests own their shapes and pass the groups a
 * list of raw pointers, so the shapes have to live as long as the groups are used. Object lists
 * are compared by pointer, which makes order count as well as membership. A colour layer key is
 * the special case: it joins the other objects in their groups instead of getting one of its own.
 */
#include "cutjob/NuboCutByColor.h"
#include "cutjob/NuboCutByMaterialPreset.h"
#include "document/NuboObjectImage.h"

#include "tests/cutjob/CutJobTestSupport.h"

#include <gtest/gtest.h>

namespace unity_CutGroupsTest {

namespace {

// A COLORREF keeps red in its lowest byte and blue in its third, the reverse of the usual RRGGBB
// notation.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kBlack = 0x000000;

// Two red squares, a blue circle, a green-stroked unfilled path, a colour-layer key and an image.
struct ColourPage {
    ColourPage()
    {
        objects.push_back(Filled(MakeRect(0, 0, 10, 10), kRed));
        objects.push_back(Filled(MakeCircle(50, 50, 10), kBlue));
        objects.push_back(Filled(MakeRect(20, 0, 30, 10), kRed));
        auto line = MakePolyline({0, 50, 40, 60}, false);
        line->SetFillType(kFillNone);
        line->SetStrokeType(kStrokeColor);
        line->SetStrokeColor(kGreen);
        objects.push_back(std::move(line));
        auto key = Filled(MakeRect(90, 90, 95, 95), kBlack);
        key->SetCutDrawType(kCutDrawColorLayerKeyCut);
        objects.push_back(std::move(key));
        objects.push_back(std::make_unique<CZR_NuboObjectImage>());
        // The pointers follow the order of the owned objects, so At(0) and At(2) are the red
        // squares, At(1) the circle, At(3) the line, At(4) the key and At(5) the image.
        for (auto& object : objects)
            list.push_back(object.get());
    }
    CZR_NuboObject* At(size_t i) const { return list[i]; }

    NuboOwnedObjectList objects;
    NuboObjectList list;
};

// Turns each group into one number: the colour for a colour group, the negated kind for another.
// The image group shows as -4095 and cannot be mistaken for a colour.
std::vector<int32_t> Kinds(const CZR_NuboCutByColor::CUT_COLOR_GROUPS& groups)
{
    std::vector<int32_t> kinds;
    for (size_t i = 0; i < groups.GroupCount(); ++i)
        kinds.push_back(groups.GroupAt(i)->kind == CZR_NuboCutByColor::kGroupColour ? groups.GroupAt(i)->colour
                                                                                    : -groups.GroupAt(i)->kind);
    return kinds;
}

} // namespace

TEST(ColourGroups, GroupsByFillInOrderOfFirstObjectWithKeysEverywhere)
{
    ColourPage page;
    CZR_NuboCutByColor::CUT_COLOR_GROUPS groups;
    EXPECT_TRUE(groups.Rebuild(page.list));
    ASSERT_EQ(4u, groups.GroupCount());
    EXPECT_EQ((std::vector<int32_t>{int32_t(kRed), int32_t(kBlue), int32_t(kGreen), -4095}), Kinds(groups));
    // The key comes last in each list checked here, even in the image group, although the image
    // follows it in the page's list.
    EXPECT_EQ((NuboObjectList{page.At(0), page.At(2), page.At(4)}), groups.GroupAt(0)->objects);
    EXPECT_EQ((NuboObjectList{page.At(1), page.At(4)}), groups.GroupAt(1)->objects);
    // The line has no fill, so it is grouped by its green stroke. The flag stays 0 all the same,
    // since the grouping as a whole is by fill.
    EXPECT_EQ(0, groups.GroupAt(2)->fromStroke);
    EXPECT_EQ(1, groups.GroupAt(3)->isImageGroup);
    EXPECT_EQ((NuboObjectList{page.At(5), page.At(4)}), groups.GroupAt(3)->objects);
    EXPECT_EQ((NuboObjectList{page.At(4)}), groups.KeyObjects());

    groups.RemoveKeyObjectsAfterFirst();
    for (size_t i = 0; i < groups.GroupCount(); ++i) {
        const NuboObjectList& objects = groups.GroupAt(i)->objects;
        // Only the first group may still hold the key, so it is cut once and not once per colour.
        EXPECT_EQ(i == 0, std::find(objects.begin(), objects.end(), page.At(4)) != objects.end()) << i;
    }
    NuboObjectList checked;
    // Unchecking the blue group drops the circle alone. The key is still collected, after the red
    // squares, because it now belongs to the first group.
    groups.GroupAt(1)->checked = 0;
    groups.CollectCheckedObjects(checked);
    EXPECT_EQ((NuboObjectList{page.At(0), page.At(2), page.At(4), page.At(3), page.At(5)}), checked);

    EXPECT_FALSE(groups.AddObject(nullptr, false));
    // A fill kind the pane has no row for.
    class OddFill : public CZR_NuboObjectShape {
    public:
        int32_t GetFillType(int32_t& out) const override
        {
            out = 9;
            return 0;
        }
    } odd;
    EXPECT_FALSE(groups.AddObject(&odd, false));
}

TEST(ColourGroups, ByStrokeRegroupsTheKeptList)
{
    ColourPage page;
    for (size_t i = 0; i < 3; ++i)
        page.At(i)->SetStrokeColor(kBlack);
    page.At(2)->SetStrokeType(kStrokeNone);
    CZR_NuboCutByColor::CUT_COLOR_GROUPS groups;
    groups.Rebuild(page.list);
    // Unchecked here so that the check mark found after regrouping shows a new start, not a value
    // left over.
    groups.GroupAt(0)->checked = 0;
    // Grouping by fill is already in force, so nothing changes and the call returns false. The
    // next call switches the mode and regroups without being given the list again.
    EXPECT_FALSE(groups.SetByStroke(false));
    EXPECT_TRUE(groups.SetByStroke(true));
    // Black strokes, the stroke-less red square, green, images; check marks start again.
    EXPECT_EQ((std::vector<int32_t>{int32_t(kBlack), 0, int32_t(kGreen), -4095}), Kinds(groups));
    EXPECT_EQ(1, groups.GroupAt(0)->fromStroke);
    EXPECT_EQ(1, groups.GroupAt(0)->checked);
    // Black is colour 0, so the first two groups both read as 0 above. Their object lists tell
    // them apart.
    EXPECT_EQ((NuboObjectList{page.At(0), page.At(1), page.At(4)}), groups.GroupAt(0)->objects);
    EXPECT_EQ((NuboObjectList{page.At(2), page.At(4)}), groups.GroupAt(1)->objects);
}

TEST(ColourGroups, MoveGroupPlacesBeforeTheGroupAtTheTarget)
{
    struct Case {
        int32_t from, to;
        bool result;
        std::vector<COLORREF> order;
    };
    const COLORREF a = 1, b = 2, c = 3, d = 4;
    // The target counts positions before the move: from 0 to 3 puts a before d, giving b, c, a, d,
    // and a target of 4 means the end. Moving a group onto itself succeeds without a change, while
    // a source of 4 or -1 is refused and keeps the order.
    const Case cases[] = {
        {2, 0, true, {c, a, b, d}}, {0, 3, true, {b, c, a, d}},  {0, 4, true, {b, c, d, a}},
        {1, 1, true, {a, b, c, d}}, {4, 0, false, {a, b, c, d}}, {-1, 0, false, {a, b, c, d}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.from << " to " << test.to);
        NuboOwnedObjectList objects;
        NuboObjectList list;
        for (COLORREF colour : {a, b, c, d}) {
            objects.push_back(Filled(MakeRect(0, 0, 1, 1), colour));
            list.push_back(objects.back().get());
        }
        CZR_NuboCutByColor::CUT_COLOR_GROUPS groups;
        groups.Rebuild(list);
        EXPECT_EQ(test.result, groups.MoveGroup(test.from, test.to));
        std::vector<CZR_NuboCutByColor::CUT_COLOR_GROUP*> copied;
        groups.CopyGroups(copied);
        std::vector<COLORREF> order;
        for (auto* group : copied)
            order.push_back(static_cast<COLORREF>(group->colour));
        EXPECT_EQ(test.order, order);
    }
}

namespace {

class PresetShape : public CZR_NuboObjectShape {
public:
    explicit PresetShape(const char16_t* name) : preset(name, 10, 20, 0) {}
    CZR_NuboCutMaterialPreset* GetCutMaterialPreset() const override { return &preset; }
    // Mutable because the const getter hands out a non-const pointer to it. The pointer is good
    // for as long as the shape lives.
    mutable CZR_NuboCutMaterialPreset preset;
};

} // namespace

TEST(MaterialGroups, OrderedByPresetNameWhateverTheObjectOrder)
{
    NuboOwnedObjectList objects;
    NuboObjectList list;
    for (const char16_t* name : {u"vinyl", u"Card", u"paper", u"card"}) {
        objects.push_back(std::make_unique<PresetShape>(name));
        list.push_back(objects.back().get());
    }
    objects.push_back(MakeRect(0, 0, 1, 1)); // no preset of its own
    list.push_back(objects.back().get());
    auto key = MakeRect(0, 0, 1, 1);
    key->SetCutDrawType(kCutDrawColorLayerKeyCut);
    // The key has its own owner here, outside the list of owned objects, and is declared before
    // the groups so that it outlives them.
    list.push_back(key.get());

    CZR_NuboCutByMaterialPreset::CUT_MATERIAL_PRESET_GROUPS groups;
    groups.Build(list);
    std::vector<std::string> names;
    std::vector<size_t> sizes;
    for (const auto& group : groups.Groups()) {
        names.push_back(group->preset.name.ToUtf8String());
        sizes.push_back(group->children.size());
    }
    // The default preset has no name; "card" and "Card" differ only in case, so two groups.
    EXPECT_EQ((std::vector<std::string>{"", "Card", "card", "paper", "vinyl"}), names);
    // Each group holds its one object and the shared key.
    EXPECT_EQ((std::vector<size_t>{2, 2, 2, 2, 2}), sizes);
    // The key stands behind the group's own object, and each child entry points back to its group,
    // so the groups must stay where they are in memory.
    EXPECT_EQ(key.get(), groups.Groups()[1]->children.back()->object);
    EXPECT_EQ(groups.Groups()[1].get(), groups.Groups()[1]->children.front()->parent);

    CZR_NuboCutMaterialPreset chosen(u"felt", 1, 2, 0);
    groups.Groups()[0]->ApplyPreset(&chosen);
    // Reads the child, not the group, to show that applying a preset reaches the entries below it.
    // A null preset then brings the group back to the default one.
    EXPECT_EQ("felt", groups.Groups()[0]->children.front()->preset.name.ToUtf8String());
    groups.Groups()[0]->ApplyPreset(nullptr);
    EXPECT_EQ("", groups.Groups()[0]->preset.name.ToUtf8String());
    groups.Clear();
    EXPECT_TRUE(groups.Groups().empty());
}

} // namespace unity_CutGroupsTest
