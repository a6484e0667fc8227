// AnchorLayout: how each entry follows the dialog's size change, and how Resize moves only by the
// change since its previous call.

#include "UiTestSupport.h"

#include "ui/framework/AnchorLayout.h"
#include "ui/framework/Control.h"
#include "ui/framework/Dialog.h"
#include "ui/framework/TooltipWindow.h"

namespace unity_AnchorLayoutTest {

using namespace uitest;

namespace {

// A minimal control over the system's STATIC class. The using line keeps the base's other Create
// overloads visible, which the override below would otherwise hide.
class Label : public CZR_Control {
public:
    using CZR_Control::Create;
    bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* text) override
    {
        return CreateControlWindow(parent, id, rect, u"STATIC", text, style);
    }
    // Read only while the window is being created, so it has to be set before Create is called.
    DWORD style = 0;
};

// Gives the rectangle in the parent's coordinates, the same system the tests pass to Create, so
// the two can be compared directly.
CZR_Rect RectOf(CZR_Control& control)
{
    CZR_Rect r;
    control.GetRectInParent(r);
    return r;
}

} // namespace

// Gives each test a live modeless dialog built from the probe template. The asserts in SetUp are
// fatal, so a test body does not run without its dialog.
class AnchorLayoutTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(LoadBundle({{"DIALOG/9001.xml", ProbeTemplateXml()}}));
        ASSERT_TRUE(dialog.CreateModelessAt(kProbeTemplate, nullptr, nullptr));
    }
    CZR_Dialog dialog;
};

TEST_F(AnchorLayoutTest, EntriesFollowTheChangeAndApplyZeroRestoresThem)
{
    // One anchoring rule with one size change. The last four numbers are changes against the
    // starting rectangle, not positions, and moveDown has no effect on proportional entries.
    struct Case {
        const char* what;
        bool moveRight, moveDown, growWidth, growHeight;
        bool proportional;
        double widthFactor, heightFactor;
        int dx, dy;
        int left, top, right, bottom; // expected moves of the four edges
    };
    // Moving and growing add up: with both on and dx 40, the left edge moves 40 and the right edge
    // 80. Proportional changes are cut toward zero: 41 * 0.5 = 20.5 becomes 20, and -20.5 becomes
    // -20, where rounding down would give -21.
    const Case cases[] = {
        {"move right and grow", true, false, true, false, false, 1, 1, 40, 0, 40, 0, 80, 0},
        {"move down", false, true, false, false, false, 1, 1, 0, 30, 0, 30, 0, 30},
        {"grow height", false, false, false, true, false, 1, 1, 10, 30, 0, 0, 0, 30},
        {"stay", false, false, false, false, false, 1, 1, 40, 30, 0, 0, 0, 0},
        {"half of 41 is 20", true, false, false, false, true, 0.5, 0.5, 41, 0, 20, 0, 20, 0},
        {"half grows 20", false, false, true, false, true, 0.5, 0.5, 41, 0, 0, 0, 20, 0},
        {"shrinks toward zero", false, false, false, true, true, 0.5, 0.5, 0, -41, 0, 0, 0, -20},
        {"proportional never moves down", true, true, false, false, true, 0.5, 0.5, 0, 41, 0, 0, 0, 0},
    };
    int id = 3000;
    for (bool bordered : {false, true}) {
        for (const Case& c : cases) {
            Label label;
            // A border makes the window larger than its client area. A layout that remembered the
            // client size would shrink the bordered label on Apply(0, 0), which the unbordered
            // pass could not show.
            label.style = bordered ? WS_BORDER : 0;
            // The id is raised before use, so the sixteen labels created on the one dialog get
            // 3001 to 3016 and never share an id.
            ASSERT_TRUE(label.Create(&dialog, ++id, CZR_Rect{100, 50, 160, 70}, u"x"));
            const CZR_Rect before = RectOf(label);
            // Declared after the label, so the layout, which holds a pointer to it, is destroyed
            // first.
            AnchorLayout layout;
            if (c.proportional)
                layout.AddProportional(&label, c.moveRight, c.growWidth, c.growHeight, c.widthFactor, c.heightFactor);
            else
                layout.Add(&label, c.moveRight, c.moveDown, c.growWidth, c.growHeight);
            layout.Apply(c.dx, c.dy);
            const CZR_Rect after = RectOf(label);
            EXPECT_EQ(after.left - before.left, c.left) << c.what;
            EXPECT_EQ(after.top - before.top, c.top) << c.what;
            EXPECT_EQ(after.right - before.right, c.right) << c.what;
            EXPECT_EQ(after.bottom - before.bottom, c.bottom) << c.what;

            // Apply counts from the rectangle remembered when the entry was added, not from the
            // current one. A change of zero therefore undoes the previous call instead of doing
            // nothing.
            layout.Apply(0, 0);
            const CZR_Rect restored = RectOf(label);
            EXPECT_EQ(restored.left, before.left) << c.what << (bordered ? " bordered" : "");
            EXPECT_EQ(restored.top, before.top) << c.what;
            EXPECT_EQ(restored.Width(), before.Width()) << c.what;
            EXPECT_EQ(restored.Height(), before.Height()) << c.what;
        }
    }
}

TEST_F(AnchorLayoutTest, ResizeMovesByTheChangeSinceTheLastCall)
{
    Label label;
    ASSERT_TRUE(label.Create(&dialog, 3100, CZR_Rect{10, 10, 40, 30}, u"x"));
    AnchorLayout layout;
    // The label moves right and grows in height, so its left edge follows the width and its bottom
    // edge the height, while its top stays at 10.
    layout.Add(&label, true, false, false, true);
    layout.Resize(20, 5); // from the size remembered at first, 0 x 0
    EXPECT_EQ(RectOf(label).left, 30);
    EXPECT_EQ(RectOf(label).bottom, 35);
    layout.Resize(20, 5);
    EXPECT_EQ(RectOf(label).left, 30) << "the same size again moves nothing";
    EXPECT_EQ(RectOf(label).bottom, 35);
    // Only the difference from 20 x 5 counts, which is +15 and -5: the left edge goes from 30 to
    // 45 and the bottom from 35 back to 30.
    layout.Resize(35, 0);
    EXPECT_EQ(RectOf(label).left, 45);
    EXPECT_EQ(RectOf(label).top, 10);
    EXPECT_EQ(RectOf(label).bottom, 30);

    // An owned control goes with the layout's Clear.
    auto* owned = new Label;
    ASSERT_TRUE(owned->Create(&dialog, 3101, CZR_Rect{0, 0, 10, 10}, u"y"));
    // The handle is kept aside because the control object must not be touched once Clear has run.
    HWND ownedWindow = owned->GetWindow();
    // Ownership is set per entry on what Add returns. The first label's entry is left unowned,
    // which it must be, since that label lives on the stack.
    layout.Add(owned, false, false, false, false)->ownsControl = true;
    layout.Clear();
    EXPECT_EQ(layout.GetEntryCount(), 0u);
    EXPECT_FALSE(IsWindow(ownedWindow));
}

TEST_F(AnchorLayoutTest, TheTooltipGivesEachControlItsStringTableTip)
{
    TooltipWindow tips;
    ASSERT_TRUE(tips.Create(dialog.GetWindow()));
    // Kept in a local so that IsWindow can still be asked about the window after Destroy has reset
    // the object's own handle.
    HWND tip = tips.GetWindow();
    EXPECT_EQ(GetClassNameString(tip), u"tooltips_class32");
    EXPECT_TRUE(GetWindowLongPtrW(tip, GWL_EXSTYLE) & WS_EX_TOPMOST);
    HWND button = GetDlgItem(dialog.GetWindow(), kButtonId);
    HWND edit = GetDlgItem(dialog.GetWindow(), kEditId);
    EXPECT_TRUE(tips.AddTool(button, 441));
    EXPECT_TRUE(tips.AddTool(edit, 4000000)) << "a missing string gives an empty tip";
    EXPECT_FALSE(tips.AddTool(nullptr, 441));
    // The tool with the missing string counts, the null window does not.
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);

    // The tooltip finds a tool by the pair of owner window and id. The id here is the control's
    // own handle, so the pair has to match what AddTool registered. The buffer starts zeroed, so
    // an empty tip reads back as an empty string.
    auto textOf = [&](HWND control) {
        char16_t buffer[80] = {};
        TTTOOLINFOW info;
        info.hwnd = dialog.GetWindow();
        info.uId = reinterpret_cast<UINT_PTR>(control);
        info.lpszText = buffer;
        SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
        return std::u16string(buffer);
    };
    EXPECT_EQ(textOf(button), u"Init Bundle") << "the loaded bundle's string";
    EXPECT_EQ(textOf(edit), u"");
    tips.Destroy();
    EXPECT_FALSE(IsWindow(tip));
    EXPECT_EQ(tips.GetWindow(), nullptr);
}

} // namespace unity_AnchorLayoutTest
