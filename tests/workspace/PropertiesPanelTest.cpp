// The properties panel: the side bar's containers (split, merge, drag, stored layouts, hostile
// layouts), the panel in the headless main window, and the position and size section editing the
// selection as one undo step per change.

#include "canvas/NuboControlMatUI.h"
#include "canvas/tools/NuboToolUI_EyeDropper.h"
#include "core/DocumentUnits.h"
#include "cutters/CutMaterialPresetManager.h"
#include "cutters/Cutter.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/effects/NuboAppearanceDialogs.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/LineStyle.h"
#include "document/NuboDefaultStyle.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "geometry/path/NuboSubPath.h"
#include "platform/window/GdiFont.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "project/undo/NuboUndo.h"
#include "platform/registry/RegistryStore.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/controls/NuboControlPageBar.h"
#include "workspace/NuboStatusBarUI.h"
#include "workspace/NuboWorkspaceDialog.h"
#include "workspace/panels/NuboPropSideBarUI.h"
#include "workspace/panels/NuboPropertiesParentView.h"
#include "workspace/panels/NuboPropertiesSectionUI4Appearance.h"
#include "workspace/panels/NuboPropertiesSectionUI4Document.h"
#include "workspace/panels/NuboPropertiesSectionUI4PosSize.h"
#include "workspace/panels/NuboPropertiesSectionUI4Style.h"
#include "canvas/options/NuboFooterSectionUI.h"
#include "workspace/panels/NuboPropertiesUI4.h"

#include <cmath>
#include <filesystem>
#include <memory>

namespace unity_PropertiesPanelTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

// A container needs 30 plus 42 for each tab it holds: 240 with five tabs, 114 with two, 324 with
// all seven.
constexpr int kTab = 42;
constexpr int kEmpty = 30;

std::vector<int> Heights(CZR_NuboPropSideBarUI& bar)
{
    std::vector<int> out;
    for (auto& container : bar.GetContainers().containers)
        out.push_back(container->height);
    return out;
}

// Every container's top is the sum of the heights above it, and none is below its minimum.
void ExpectTiled(CZR_NuboPropSideBarUI& bar)
{
    // Gaps, overlaps and bands that are too low are found here, but not a stack that ends short of
    // the bar or runs past it. Tests that care about this add up the heights themselves.
    int y = 0;
    for (auto& container : bar.GetContainers().containers) {
        EXPECT_EQ(container->top, y);
        EXPECT_GE(container->height, kEmpty + kTab * int(container->entries.size()));
        y += container->height;
    }
}

// These tests drive the side bar without a window: the calls that mouse messages would lead to are
// made directly, and the results are read from its container list.
class SideBarTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        bar = std::make_unique<CZR_NuboPropSideBarUI>(nullptr);
        // With no window to measure, the bar takes this as its height. It is set before
        // ResetLayout, which gives the whole of it to the one container; the sums of 700 in the
        // tests rest on it.
        bar->fallbackHeight = 700;
        bar->ResetLayout();
    }
    void TearDown() override
    {
        bar.reset();
        UiTest::TearDown();
    }
    std::unique_ptr<CZR_NuboPropSideBarUI> bar;
};

} // namespace

// Seven tabs start in one container, are split into five and two, pushed against both minimum
// heights and merged again. The numbers follow from the 700 of the fixture.
TEST_F(SideBarTest, SplitMergeAndDragKeepTheBandsTiledAndAboveTheirMinimum)
{
    // The list is held by reference and shows each change as it happens. Pointers to single
    // containers are fetched again after a split, since splitting and merging change which
    // containers exist.
    auto& list = bar->GetContainers();
    ASSERT_EQ(list.containers.size(), 1u);
    EXPECT_EQ(list.containers[0]->height, 700);

    // A double click on the first tab of a container splits nothing.
    bar->OnLButtonDblClk(10, CZR_NuboPropContainerView::kHeaderHeight + 5);
    EXPECT_EQ(list.containers.size(), 1u);

    // The new container takes Layers and the tab after it, leaving five above. It shows the tab it
    // was split at, while the upper one shows Document.
    list.SplitAt(bar->GetEntry(CZR_NuboPropSideBarUI::kLayers));
    ASSERT_EQ(list.containers.size(), 2u);
    EXPECT_EQ(list.containers[1]->entries.size(), 2u);
    EXPECT_EQ(list.containers[1]->active, bar->GetEntry(CZR_NuboPropSideBarUI::kLayers));
    EXPECT_EQ(list.containers[0]->active, bar->GetEntry(CZR_NuboPropSideBarUI::kDocument));
    ExpectTiled(*bar);

    // Dragging the first splitter far up stops at 30 + 42 per tab; far down, the container below
    // shrinks to its own minimum and no further.
    list.ResizeContainer(list.containers[0].get(), 10);
    // 30 + 5 x 42 = 240, so the request for 10 is not met; the container below gets the other 460.
    EXPECT_EQ(list.containers[0]->height, kEmpty + 5 * kTab);
    ExpectTiled(*bar);
    list.ResizeContainer(list.containers[0].get(), 5000);
    // The lower container keeps 30 + 2 x 42 = 114, which leaves 700 - 114 = 586 for the first one
    // however far the drag goes.
    EXPECT_EQ(list.containers[1]->height, kEmpty + 2 * kTab);
    EXPECT_EQ(list.containers[0]->height + list.containers[1]->height, 700);
    ExpectTiled(*bar);

    // The splitter of the last container merges with nothing; the first one merges the two.
    CZR_NuboPropContainerView* last = list.containers[1].get();
    // Two pixels above a container's lower edge lies its splitter. After the drags above this is
    // 586 + 114 - 2 = 698 for the last container and 584 for the first.
    bar->OnLButtonDblClk(10, last->top + last->height - 2);
    EXPECT_EQ(list.containers.size(), 2u);
    CZR_NuboPropContainerView* first = list.containers[0].get();
    bar->OnLButtonDblClk(10, first->top + first->height - 2);
    ASSERT_EQ(list.containers.size(), 1u);
    EXPECT_EQ(list.containers[0]->entries.size(), 7u);
    EXPECT_EQ(list.containers[0]->height, 700);
}

// One good layout of 400 and 300 is put in force, then bad ones are offered to it. A refused
// layout must leave these heights standing, so a layout applied halfway would show.
TEST_F(SideBarTest, StoredLayoutsAreTakenWholeOrNotAtAll)
{
    auto& list = bar->GetContainers();
    list.SplitAt(bar->GetEntry(CZR_NuboPropSideBarUI::kLayers));
    list.ResizeContainer(list.containers[0].get(), 400);
    CZR_NuboWorkspaceLayout saved;
    bar->SaveLayout(saved);
    // The two lists run in parallel, with one tab type and one height for each container. Here 7
    // is the type of Layers, where the split was made, and 300 is what the drag to 400 left for
    // it.
    EXPECT_EQ(saved.propi, (std::vector<int32_t>{2, 7}));
    EXPECT_EQ(saved.proph, (std::vector<int32_t>{400, 300}));

    // Without this reset the heights compared below could simply be those still in force from the
    // drag, and RestoreLayout would not be tested.
    bar->ResetLayout();
    ASSERT_EQ(list.containers.size(), 1u);
    bar->RestoreLayout(saved);
    EXPECT_EQ(Heights(*bar), (std::vector<int>{400, 300}));

    struct Case {
        const char* name;
        std::vector<int32_t> types;
        std::vector<int32_t> heights;
    };
    // The bar is not reset between the cases, so damage done by one of them is also seen by those
    // after it. The case with a repeated type has lists of equal length and known types, so that
    // nothing but the repetition speaks against it.
    const Case refused[] = {
        {"lists of different lengths", {2, 3}, {100}},
        {"an unknown type", {2, 42}, {300, 400}},
        {"a type twice", {2, 7, 7}, {100, 100, 100}},
        {"the splitter type", {1}, {700}},
        {"nothing at all", {}, {}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        CZR_NuboWorkspaceLayout layout;
        layout.propi = c.types;
        layout.proph = c.heights;
        bar->RestoreLayout(layout);
        EXPECT_EQ(Heights(*bar), (std::vector<int>{400, 300}));
    }
    CZR_NuboWorkspaceLayout huge;
    // Both lists are equally long, so comparing their lengths does not stop them. The refusal has
    // to come from the repeated type or from the sheer number of entries.
    huge.propi.assign(1000000, 3);
    huge.proph.assign(1000000, 50);
    bar->RestoreLayout(huge);
    EXPECT_EQ(Heights(*bar), (std::vector<int>{400, 300}));

    // Heights out of range are held between the minimum and the bar.
    CZR_NuboWorkspaceLayout wild;
    wild.propi = {2, 5, 7};
    // Holding each height in range can succeed here: three containers with seven tabs between them
    // need 3 x 30 + 7 x 42 = 384, well within 700.
    wild.proph = {-500, 100000, -1};
    bar->RestoreLayout(wild);
    ASSERT_EQ(list.containers.size(), 3u);
    ExpectTiled(*bar);
    // The tiling check does not look at where the last band ends, so the total is compared here.
    int total = 0;
    for (int h : Heights(*bar))
        total += h;
    EXPECT_EQ(total, 700);
}

TEST_F(SideBarTest, AutomaticSwitchingAndTheDocumentTabPicture)
{
    auto& list = bar->GetContainers();
    CZR_NuboPropSideBarUI_Entry* document = bar->GetEntry(CZR_NuboPropSideBarUI::kDocument);
    CZR_NuboPropSideBarUI_Entry* posSize = bar->GetEntry(CZR_NuboPropSideBarUI::kPosSize);
    // The flag chooses between the two tabs: false brings Position and Size forward, true the
    // Document tab. Both sit in the same container, so one replaces the other as its active entry.
    bar->ShowDocumentOrPosSize(false);
    EXPECT_EQ(list.containers[0]->active, posSize);
    bar->ShowDocumentOrPosSize(true);
    EXPECT_EQ(list.containers[0]->active, document);
    // Text shares the container with Layers: it does not come forward.
    bar->ShowTextSection();
    EXPECT_EQ(list.containers[0]->active, document);
    // Once Layers has a container of its own, Text can come forward in the upper one without
    // hiding it.
    list.SplitAt(bar->GetEntry(CZR_NuboPropSideBarUI::kLayers));
    bar->ShowTextSection();
    EXPECT_EQ(list.containers[0]->active, bar->GetEntry(CZR_NuboPropSideBarUI::kText));

    EXPECT_EQ(document->CurrentIcon(), 754u);
    // The flag stands for a project that has information filled in. The last test of the panel
    // window reaches the same two pictures by setting and clearing the project's title.
    bar->UpdateDocumentTabIcon(true);
    EXPECT_EQ(document->CurrentIcon(), 879u);
    bar->UpdateDocumentTabIcon(false);
    EXPECT_EQ(document->CurrentIcon(), 754u);
}

// ---- The panel in the main window ------------------------------------------------------------------

namespace {

// The fixture opens the whole workspace window, headless, with settings in a folder of its own.
// Tests change boxes and lists as a user would, through the sections' commit and command handlers,
// and read back the page, the undo label and what the boxes show.
class PanelWindowTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        home = TestFolder();
        fs::create_directories(home / "config");
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (home / "config").c_str()));
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", (home / "data").c_str()));
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_STATE_HOME", (home / "state").c_str()));
        // The settings store this test reads back is its own, not one an earlier test opened.
        nubo::reg::Store::ResetDefault();
        GetNuboPreferences().ResetToDefaults();
        // The catalogue is started only when its group is not there yet; TearDown stops it again
        // for the next test.
        if (!CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            StartCutterCatalogue(PathOf(home / "plugins"));
        window = std::make_unique<CZR_NuboWorkspaceDialog>();
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
        ShowWindow(window->GetWindow(), SW_SHOW);
        // A fixed size gives the panels the same room in each test. The messages this causes are
        // handled by the pump below, before anything is measured.
        MoveWindow(window->GetWindow(), 0, 0, 1200, 800, TRUE);
        PumpMessagesUntilIdle();
        // The section belongs to the window, so this pointer is good only until TearDown destroys
        // the window.
        section = window->GetPropertiesPanel()->GetPosSize();
    }

    void TearDown() override
    {
        window.reset();
        StopCutterCatalogue();
        nubo::reg::Store::ResetDefault();
        MSG message;
        // Taking out a leftover WM_QUIT keeps the message loop of the next test from ending before
        // it has done anything.
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        UiTest::TearDown();
    }

    // A rectangle in inches, selected alone.
    CZR_NuboObject* SelectRectangle(double left, double top, double right, double bottom)
    {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(
            ShapeRect{left * kUnitsPerInch, top * kUnitsPerInch, right * kUnitsPerInch, bottom * kUnitsPerInch});
        // Ownership goes to the page with the move below, so the plain pointer is taken first. It
        // is for looking at and changing the object, not for deleting it.
        CZR_NuboObject* object = shape.get();
        EXPECT_TRUE(window->AddObjectToPage(std::move(shape), 0x80, 0, 0));
        CZR_NuboSelection& selection = Page().GetSelection();
        selection.DeselectAll();
        selection.Select(object, false);
        // The object was selected directly on the page, so the sections are told to read the
        // selection again. Otherwise the boxes could still show the state before it.
        window->UpdatePropertySections();
        return object;
    }

    CZR_NuboPage& Page() { return *window->GetDocument()->GetCurrentPage(); }

    NuboSelectionRect Bounds()
    {
        // The selection measures in document units; the result is the same rectangle in inches, so
        // a left edge at 96 units comes back as 1.0.
        NuboSelectionRect units;
        Page().GetSelection().GetBounds(units, 0);
        return NuboSelectionRect{units.x0 / kUnitsPerInch, units.y0 / kUnitsPerInch, units.x1 / kUnitsPerInch,
                                 units.y1 / kUnitsPerInch};
    }

    static std::u16string Text(CZR_ControlEditBox& box)
    {
        WideStringBuffer text;
        box.GetText(text);
        return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
    }

    void Type(CZR_ControlEditBoxMeasure& box, const char16_t* text)
    {
        // Naming the base class calls its plain SetText and passes by any version of the measuring
        // box, so the text arrives as typed, unit and nonsense included. OnControlCommit then
        // makes the section read it, as when the user leaves the box. Boxes of other sections need
        // their own section's commit instead.
        box.CZR_ControlEditBox::SetText(text, true);
        section->OnControlCommit(nullptr, box.GetWindow());
    }

    // An empty text stands for no undo manager, no step or a step without a name. The tests mostly
    // compare two such labels, so they need not tell these apart.
    std::u16string UndoLabel()
    {
        CZR_UndoManager_Nubo* manager = window->GetUndoManager();
        if (!manager)
            return {};
        WideStringBuffer label = manager->GetUndoLabel();
        return label.GetText() ? std::u16string(label.GetText()) : std::u16string();
    }

    fs::path home;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::unique_ptr<CZR_NuboWorkspaceDialog> window;
    CZR_NuboPropertiesSectionUI4PosSize* section = nullptr;
};

} // namespace

TEST_F(PanelWindowTest, ThePanelStandsRightOfTheMatAndTheSplitBarWidensIt)
{
    CZR_NuboPropSideBarUI* bar = window->GetPropertiesSideBar();
    ASSERT_TRUE(bar && bar->GetWindow());
    ASSERT_TRUE(window->GetPropertiesView()->GetWindow());
    RECT rects[2];
    // The first rectangle is that of the sections, the second that of the tab bar to the right of
    // them; the two must touch without a gap or overlap.
    window->GetPanelRects(rects);
    EXPECT_EQ(rects[1].right - rects[1].left, CZR_NuboWorkspaceDialog::kSideBarWidth);
    EXPECT_EQ(rects[0].right, rects[1].left);
    CZR_Rect canvas;
    window->GetCanvas()->GetRectInParent(canvas);
    EXPECT_LE(canvas.right, rects[0].left);
    // Layers and Hints start apart in the advanced layout.
    EXPECT_EQ(bar->GetContainers().containers.size(), 2u);

    CZR_Rect view;
    window->GetPropertiesView()->GetRectInParent(view);
    // The 40 pixels are taken from the mat: the sections grow by this much and the canvas's right
    // edge moves left by the same amount, so the window keeps its size.
    window->WidenPropertiesPanel(40);
    CZR_Rect wider;
    window->GetPropertiesView()->GetRectInParent(wider);
    EXPECT_EQ(wider.Width(), view.Width() + 40);
    CZR_Rect narrower;
    window->GetCanvas()->GetRectInParent(narrower);
    EXPECT_EQ(narrower.right, canvas.right - 40);
}

TEST_F(PanelWindowTest, ThePageBarRunsUnderTheMatAtEverySize)
{
    // Client rectangles of the window's parts, in the window's client coordinates.
    const auto place = [&](HWND part) {
        // GetWindowRect answers in screen coordinates. Both corners are converted to the main
        // window's client area, so that parts with different parents can be compared with each
        // other.
        RECT r{};
        GetWindowRect(part, &r);
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        ScreenToClient(window->GetWindow(), &corners[0]);
        ScreenToClient(window->GetWindow(), &corners[1]);
        return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    };
    HWND pages = window->GetPageBar().GetWindow();
    HWND mat = window->GetCanvas()->GetWindowHandle();
    HWND scroll = GetDlgItem(window->GetWindow(), 1689);
    HWND button = GetDlgItem(window->GetWindow(), 1131);
    ASSERT_TRUE(pages && mat && scroll && button && window->GetStatusBar());
    HWND status = window->GetStatusBar()->GetWindow();
    ASSERT_TRUE(status);
    // The window is made smaller and then larger than at first, so a part that keeps its place
    // from the size before is caught in one direction or the other.
    for (const SIZE size : {SIZE{1200, 800}, SIZE{900, 600}, SIZE{1400, 1000}}) {
        MoveWindow(window->GetWindow(), 0, 0, size.cx, size.cy, TRUE);
        PumpMessagesUntilIdle();
        const RECT bar = place(pages), canvas = place(mat), horizontal = place(scroll), menu = place(button),
                   statusBar = place(status);
        EXPECT_GE(bar.top, canvas.bottom) << size.cx;
        EXPECT_GE(bar.top, horizontal.bottom) << size.cx;
        EXPECT_LE(bar.bottom, statusBar.top) << size.cx;
        // Together with the check above, the strip must end between 0 and 4 pixels above the
        // status bar.
        EXPECT_LE(statusBar.top - bar.bottom, 4) << "a gap opens under the tabs at " << size.cx;
        EXPECT_EQ(bar.left, canvas.left) << size.cx;
        EXPECT_GT(bar.bottom - bar.top, 0) << size.cx;
        // The Pages button ends the strip on its right.
        EXPECT_EQ(menu.top, bar.top) << size.cx;
        EXPECT_EQ(menu.left, bar.right) << size.cx;
    }
}

// A section title's doubled ampersand shows as one '&' and underlines nothing: the band is the
// same, pixel for pixel, as the title drawn with no prefix processing at all.
TEST_F(PanelWindowTest, SectionTitlesShowTheirAmpersandAsOne)
{
    CZR_NuboPropSideBarUI* bar = window->GetPropertiesSideBar();
    CZR_NuboPropertiesParentView* view = window->GetPropertiesView();
    ASSERT_TRUE(bar && view && view->GetWindow());
    struct Case {
        int type;
        const char16_t* shown;
    };
    for (const Case& c : {Case{CZR_NuboPropSideBarUI::kPosSize, u"POSITION & SIZE"},
                          Case{CZR_NuboPropSideBarUI::kAppearance, u"FILL & STROKE"}}) {
        bar->ActivateEntry(c.type);
        PumpMessagesUntilIdle();
        // The band is found through the container that now shows the wanted tab. The -1 stays if
        // none does, and the assertion below stops the test before any drawing.
        int top = -1;
        for (auto& container : bar->GetContainers().containers)
            if (container->active && container->active->type == c.type)
                top = container->top;
        ASSERT_GE(top, 0);
        RECT client{};
        GetClientRect(view->GetWindow(), &client);
        // The bitmaps are made to match the screen: one made to match a fresh memory context would
        // be monochrome, and the two colours of the band would be lost.
        HDC screen = GetDC(nullptr);
        // Both pictures start from the same Paint call on a new bitmap. For the reference, the
        // band is then covered with its own colours and the title is drawn over it, so a
        // difference can only come from how the title was drawn.
        auto band = [&](bool reference) {
            HDC dc = CreateCompatibleDC(screen);
            HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
            HGDIOBJ old = SelectObject(dc, bitmap);
            view->Paint(dc);
            // Two halves are compared, so with an odd header height the last row of pixels is left
            // out of both pictures.
            const int half = CZR_NuboPropContainerView::kHeaderHeight / 2;
            if (reference) {
                // The band's own two colours, then the title as it should read.
                HBRUSH upper = CreateSolidBrush(GetPixel(dc, 1, top));
                // The colours are read at x = 1, clear of the title, which starts at x = 8.
                HBRUSH lower = CreateSolidBrush(GetPixel(dc, 1, top + half));
                RECT a{0, top, client.right, top + half};
                RECT b{0, top + half, client.right, top + 2 * half};
                FillRect(dc, &a, upper);
                FillRect(dc, &b, lower);
                DeleteObject(upper);
                DeleteObject(lower);
                GdiFont font;
                font.SetSize(11);
                font.SetBold(true);
                HGDIOBJ previousFont = SelectObject(dc, font.GetFont());
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, RGB(0, 0, 0));
                RECT text{8, top, client.right, top + 2 * half};
                // DT_NOPREFIX draws an ampersand as it stands. Without it, the single one in the
                // text would vanish and underline the character after it.
                DrawTextW(dc, c.shown, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
                SelectObject(dc, previousFont);
            }
            std::vector<COLORREF> pixels;
            for (int y = top; y < top + 2 * half; ++y)
                for (int x = 0; x < client.right; ++x)
                    pixels.push_back(GetPixel(dc, x, y));
            // The bitmap is taken out of the context before it is deleted, since GDI does not
            // delete a bitmap that is still selected.
            SelectObject(dc, old);
            DeleteObject(bitmap);
            DeleteDC(dc);
            return pixels;
        };
        const std::vector<COLORREF> painted = band(false);
        const std::vector<COLORREF> expected = band(true);
        ReleaseDC(nullptr, screen);
        EXPECT_EQ(painted, expected) << "type " << c.type;
        // And the title is there at all.
        EXPECT_GT(std::count(painted.begin(), painted.end(), RGB(0, 0, 0)), 20);
    }
}

TEST_F(PanelWindowTest, PositionAndSizeFollowTheSelectionAndEditItAsOneStep)
{
    // Nothing selected: empty, disabled boxes.
    window->UpdatePropertySections();
    EXPECT_EQ(Text(section->GetXBox()), u"");
    EXPECT_FALSE(IsWindowEnabled(section->GetXBox().GetWindow()));

    SelectRectangle(1, 0.5, 3, 1.5);
    EXPECT_TRUE(IsWindowEnabled(section->GetXBox().GetWindow()));
    EXPECT_EQ(Text(section->GetWidthBox()), u"2.000 in");

    // A case sets the units and the reference point, types one coordinate and says where the left
    // or top edge must then be. The typed value is the place of the reference point, which need
    // not be that edge.
    struct Case {
        const char* name;
        int units;
        int reference;
        bool vertical;
        const char16_t* typed;
        double expectedEdge; // left (X) or top (Y) in inches
        const char16_t* shown;
    };
    // The reference points count along the rows of a 3 x 3 grid from the top left, so 4 is the
    // centre and 8 the bottom right. The rectangle is 2 x 1 inches: centre at 5 puts the left edge
    // at 5 - 1 = 4, bottom at 2 puts the top at 2 - 1 = 1, and right at 127 mm, or 5 inches, puts
    // the left edge at 5 - 2 = 3.
    const Case cases[] = {
        {"centre reference, inches", 0, 4, false, u"5", 4.0, u"5.000 in"},
        {"bottom reference, millimetres, typed in inches", 1, 8, true, u"2 in", 1.0, u"50.800 mm"},
        {"top-left reference, centimetres", 2, 0, false, u"2.54", 1.0, u"2.540 cm"},
        {"right reference, millimetres", 1, 2, false, u"127", 3.0, u"127.000 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->GetDocument()->SetUnits(c.units);
        GetNuboPreferences().referencePoint = c.reference;
        // Units and reference point are changed behind the section's back, so it is refreshed
        // before the typing; the boxes then work in the new units.
        window->UpdatePropertySections();
        Type(c.vertical ? section->GetYBox() : section->GetXBox(), c.typed);
        const NuboSelectionRect bounds = Bounds();
        EXPECT_NEAR(c.vertical ? bounds.y0 : bounds.x0, c.expectedEdge, 1e-9);
        // Moving must not resize: the width is still 2 inches in each case, including the one that
        // moves up or down.
        EXPECT_NEAR(bounds.x1 - bounds.x0, 2.0, 1e-9);
        EXPECT_EQ(Text(c.vertical ? section->GetYBox() : section->GetXBox()), c.shown);
        EXPECT_EQ(UndoLabel(), u"Move object");
    }
}

TEST_F(PanelWindowTest, SizeNudgeAlignAndRotateRecordTheirStepsAndNothingForNoChange)
{
    window->GetDocument()->SetUnits(0);
    GetNuboPreferences().referencePoint = 4;
    SelectRectangle(1, 1, 3, 2);
    const std::u16string before = UndoLabel();

    // The width it has already: no step.
    Type(section->GetWidthBox(), u"2");
    EXPECT_EQ(UndoLabel(), before);

    // Keep Proportions: the height follows and the top-left corner stays, whatever the reference.
    SendMessageW(section->GetKeepBox().GetWindow(), BM_SETCHECK, BST_CHECKED, 0);
    // Doubling the width from 2 to 4 doubles the height from 1 to 2, so the corner opposite (1, 1)
    // goes to (5, 3). Had the centre reference counted, the left edge would have gone to 0.
    Type(section->GetWidthBox(), u"4");
    NuboSelectionRect bounds = Bounds();
    EXPECT_NEAR(bounds.x0, 1.0, 1e-9);
    EXPECT_NEAR(bounds.y0, 1.0, 1e-9);
    EXPECT_NEAR(bounds.x1, 5.0, 1e-9);
    EXPECT_NEAR(bounds.y1, 3.0, 1e-9);
    EXPECT_EQ(UndoLabel(), u"Scale object");

    // A width of 0 or less becomes 0.01 inch.
    SendMessageW(section->GetKeepBox().GetWindow(), BM_SETCHECK, BST_UNCHECKED, 0);
    Type(section->GetWidthBox(), u"-3");
    EXPECT_NEAR(Bounds().x1 - Bounds().x0, 0.01, 1e-9);
    // With Keep Proportions off the height stayed 2 through the narrow step, so this brings back
    // the 4 x 2 rectangle at (1, 1) that the steps below start from.
    Type(section->GetWidthBox(), u"4");

    SendMessageW(section->GetWindow(), WM_COMMAND, 1096, 0); // nudge right
    EXPECT_NEAR(Bounds().x0, 1.01, 1e-9);
    // The box shows the reference point, here the centre: 1.01 + 4 / 2 = 3.01.
    EXPECT_EQ(Text(section->GetXBox()), u"3.010 in");
    EXPECT_EQ(UndoLabel(), u"Move object");

    // To Page with the mat across (orientation 1): left comes from the cut area's top offset.
    CZR_NuboDocument* document = window->GetDocument();
    document->SetOrientation(1, false);
    // The cut area is worked out again after the mat is turned, before it is read and before the
    // command aligns to it.
    document->UpdateCutArea();
    double left = 0, right = 0, top = 0, bottom = 0;
    document->GetCutArea(left, right, top, bottom);
    GetNuboPreferences().alignToPage = true;
    SendMessageW(section->GetWindow(), WM_COMMAND, 1103, 0);
    EXPECT_NEAR(Bounds().x0, top, 1e-9);
    // The preferences are shared by the program, so the option is put back before the next
    // command.
    GetNuboPreferences().alignToPage = false;

    SendMessageW(section->GetWindow(), WM_COMMAND, 1698, 0); // rotate clockwise
    EXPECT_EQ(UndoLabel(), u"Rotate object");
    // The box around a 4 x 2 rectangle turned by 45 degrees is (4 + 2) x 0.7071 = 4.243 both ways,
    // so equal sides show the angle. The trigonometry gets a wider tolerance than the moves above.
    bounds = Bounds();
    EXPECT_NEAR(bounds.x1 - bounds.x0, bounds.y1 - bounds.y0, 1e-6); // 4 x 2 turned by 45 degrees
}

TEST_F(PanelWindowTest, HostileTextIsRefusedAndTheLastValueShownAgain)
{
    window->GetDocument()->SetUnits(0);
    GetNuboPreferences().referencePoint = 0;
    SelectRectangle(1, 1, 3, 2);
    const std::u16string label = UndoLabel();
    // Eighty nines are a number in form, so this text cannot be refused for its characters, only
    // for its length or size.
    const std::u16string lengthy(80, u'9');
    const char16_t* texts[] = {u"nan", u"1e400", u"2 parsecs", u"?", u"", u"--5", lengthy.c_str()};
    for (const char16_t* text : texts) {
        // The trace needs narrow characters; the texts are plain ASCII, so narrowing them one by
        // one loses nothing.
        SCOPED_TRACE(std::string(text, text + std::char_traits<char16_t>::length(text)));
        for (CZR_ControlEditBoxMeasure* box :
             {&section->GetXBox(), &section->GetYBox(), &section->GetWidthBox(), &section->GetHeightBox()}) {
            // What the box shows is read before each try, since a refusal must bring back exactly
            // this text.
            const std::u16string shown = Text(*box);
            Type(*box, text);
            EXPECT_EQ(Text(*box), shown);
        }
        const NuboSelectionRect bounds = Bounds();
        EXPECT_NEAR(bounds.x0, 1.0, 1e-9);
        EXPECT_NEAR(bounds.x1, 3.0, 1e-9);
        EXPECT_NEAR(bounds.y1, 2.0, 1e-9);
    }
    // None of the 7 x 4 = 28 tries may have recorded a step, which one comparison at the end
    // covers.
    EXPECT_EQ(UndoLabel(), label);
}

TEST_F(PanelWindowTest, TheLayoutSavedWithTheWindowCarriesThePanelAndComesBack)
{
    CZR_NuboPropSideBarUI* bar = window->GetPropertiesSideBar();
    auto& list = bar->GetContainers();
    ASSERT_EQ(list.containers.size(), 2u);
    // The splitter is moved off its starting place first. Otherwise a layout that merely fell back
    // to the default heights would pass as restored.
    list.ResizeContainer(list.containers[0].get(), list.containers[0]->height - 50);
    const std::vector<int> heights = Heights(*bar);
    CZR_NuboWorkspaceLayout layout;
    window->CaptureWorkspaceLayout(layout);
    EXPECT_EQ(layout.propi, (std::vector<int32_t>{2, 7}));
    EXPECT_EQ(layout.proph, (std::vector<int32_t>(heights.begin(), heights.end())));
    // The basic workspace puts the tabs into one container, so the split and the heights seen
    // afterwards can only come from the captured layout.
    window->ShowBasicWorkspace();
    EXPECT_EQ(list.containers.size(), 1u);
    window->ApplyWorkspaceLayout(&layout);
    EXPECT_EQ(Heights(*bar), heights);
}

} // namespace unity_PropertiesPanelTest

namespace unity_PropertiesPanelTest {

namespace {

// The cast is not checked: it relies on the panel keeping this class of section under the Document
// type, and on the section being there. AppearanceSection below rests on the same rule for its own
// type.
CZR_NuboPropertiesSectionUI4Document& DocumentSection(CZR_NuboWorkspaceDialog& window)
{
    return *static_cast<CZR_NuboPropertiesSectionUI4Document*>(
        window.GetPropertiesPanel()->GetSection(CZR_NuboPropSideBarUI::kDocument));
}

} // namespace

TEST_F(PanelWindowTest, TheDocumentSectionShowsTheMatUnitsAndGridAndGoesThroughTheWindowsCommands)
{
    CZR_NuboPropertiesSectionUI4Document& document = DocumentSection(*window);
    ASSERT_TRUE(document.GetWindow());
    SendMessageW(window->GetWindow(), WM_COMMAND, 32797, 0); // 12" x 24"
    window->UpdatePropertySections();
    EXPECT_EQ(document.GetMatList().GetSelection(nullptr), 1);

    // Choosing "Cm" in the list turns the document and the spacing box to centimetres.
    GetNuboPreferences().user_grid_hdistance = 2.0;
    // Setting the selection by program sends no notification, so the test sends CBN_SELCHANGE
    // itself, with the control's id and window as the list would.
    document.GetUnitsList().SetSelection(2);
    SendMessageW(document.GetWindow(), WM_COMMAND, MAKEWPARAM(1114, CBN_SELCHANGE),
                 LPARAM(document.GetUnitsList().GetWindow()));
    EXPECT_EQ(window->GetDocument()->GetUnits(), 2);
    // The grid distance is kept in inches whatever the document shows: 2.0 x 2.54 = 5.08 cm. The
    // change of units alters the text and not the stored value.
    EXPECT_EQ(Text(document.GetSpacingBox()), u"5.08 cm");
    EXPECT_EQ(Text(section->GetXBox()), u"");

    // Typed spacing and subdivisions: sound values are taken, others leave the grid as it was.
    struct Case {
        const char16_t* spacing;
        double inches;
    };
    // The cases build on each other. 2.54 cm sets 1.0 inch, the three bad texts must leave this
    // 1.0 alone, and 5.08 cm shows that the box still takes values afterwards.
    for (const Case& c : {Case{u"2.54", 1.0}, Case{u"nan", 1.0}, Case{u"-3", 1.0}, Case{u"0", 1.0}, Case{u"5.08", 2.0}}) {
        document.GetSpacingBox().CZR_ControlEditBox::SetText(c.spacing, true);
        document.OnControlCommit(nullptr, document.GetSpacingBox().GetWindow());
        EXPECT_DOUBLE_EQ(GetNuboPreferences().user_grid_hdistance, c.inches);
    }
    document.GetSubdivisionsBox().SetText(u"0", true);
    document.OnControlCommit(nullptr, document.GetSubdivisionsBox().GetWindow());
    // Unlike a spacing of 0, no subdivisions at all is a sound setting and is stored.
    EXPECT_EQ(GetNuboPreferences().user_grid_hsubdivisions, 0);

    // A page with objects asks "Rotate Objects?"; No changes only the mat's orientation.
    SelectRectangle(1, 1, 3, 2);
    const NuboSelectionRect before = Bounds();
    const int orientation = window->GetDocument()->GetOrientation();
    // The answer must be waiting before the list changes, because the question comes up inside the
    // handler. The count of pending scripts at the end shows that it was really asked.
    headless->ScriptMessageBoxForString(971, IDNO);
    document.GetOrientationList().SetSelection(orientation == 1 ? 0 : 1);
    SendMessageW(document.GetWindow(), WM_COMMAND, MAKEWPARAM(1090, CBN_SELCHANGE),
                 LPARAM(document.GetOrientationList().GetWindow()));
    EXPECT_NE(window->GetDocument()->GetOrientation(), orientation);
    const NuboSelectionRect after = Bounds();
    // The rectangle is 2 x 1 inches, so a quarter turn of the objects would swap width and height
    // and show here.
    EXPECT_DOUBLE_EQ(after.x1 - after.x0, before.x1 - before.x0);
    EXPECT_DOUBLE_EQ(after.y1 - after.y0, before.y1 - before.y0);
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

} // namespace unity_PropertiesPanelTest

namespace unity_PropertiesPanelTest {

namespace {

CZR_NuboPropertiesSectionUI4Appearance& AppearanceSection(CZR_NuboWorkspaceDialog& window)
{
    return *static_cast<CZR_NuboPropertiesSectionUI4Appearance*>(
        window.GetPropertiesPanel()->GetSection(CZR_NuboPropSideBarUI::kAppearance));
}

// Whether the control itself is shown (its section may be parked out of sight).
bool Shown(CZR_Control& control)
{
    // The control's own style bit is read because IsWindowVisible also asks whether the parents
    // are visible, and would report a control in a hidden section as hidden.
    return (GetWindowLongPtrW(control.GetWindow(), GWL_STYLE) & WS_VISIBLE) != 0;
}

int ListCount(CZR_Control& list)
{
    return int(SendMessageW(list.GetWindow(), CB_GETCOUNT, 0, 0));
}

// The list is changed and its section notified in two steps, since the program's own SetSelection
// does not notify anybody. The section must be the one that owns the list, for it handles the
// command.
void Choose(CZR_NuboPropertiesSectionUI4& section, CZR_ControlDropList& list, int index)
{
    list.SetSelection(index);
    SendMessageW(section.GetWindow(), WM_COMMAND, MAKEWPARAM(WORD(list.GetControlId()), CBN_SELCHANGE),
                 LPARAM(list.GetWindow()));
}

} // namespace

TEST_F(PanelWindowTest, FillAndStrokeShowMixedTypesRefuseBadBoxesAndStepOnlyOnChange)
{
    CZR_NuboPropertiesSectionUI4Appearance& fill = AppearanceSection(*window);
    ASSERT_TRUE(fill.GetWindow());
    CZR_NuboObject* first = SelectRectangle(1, 1, 2, 2);
    CZR_NuboObject* second = SelectRectangle(3, 1, 4, 2);
    first->SetFillType(kFillNone);
    second->SetFillType(kFillColor);
    // Selecting the second rectangle dropped the first, so this adds the first again. The
    // selection now holds both, one without a fill and one with a colour.
    Page().GetSelection().Select(first, false);
    window->UpdatePropertySections();
    // Four real fill types and, for a selection that disagrees, a marker as fifth row at index 4.
    // With no common colour to show, the colour button is hidden.
    EXPECT_EQ(ListCount(fill.GetFillTypeList()), 5);
    EXPECT_EQ(fill.GetFillTypeList().GetSelection(nullptr), 4);
    EXPECT_FALSE(Shown(fill.GetFillButton()));

    // Pattern for objects without one asks for a pattern of the design library, which the
    // program does not have: the user is told so, as by the library's other commands, and the
    // mixed state comes back.
    const std::u16string before = UndoLabel();
    headless->ScriptMessageBoxForString(61400, IDOK);
    Choose(fill, fill.GetFillTypeList(), 2);
    EXPECT_EQ(headless->PendingScripts(), 0u) << "choosing Pattern said nothing";
    // The refused choice had already moved the list to row 2, so the section has to set it back to
    // the marker.
    EXPECT_EQ(fill.GetFillTypeList().GetSelection(nullptr), 4);
    EXPECT_EQ(UndoLabel(), before);

    // A real type removes the marker and is one step.
    Choose(fill, fill.GetFillTypeList(), 1);
    // Both objects now have the same type, so the marker row goes and four rows remain.
    EXPECT_EQ(ListCount(fill.GetFillTypeList()), 4);
    EXPECT_EQ(UndoLabel(), u"Fill");

    // The colour chooser cancelled: the same colour again changes nothing and adds no step.
    Choose(fill, fill.GetStrokeTypeList(), 1);
    const std::u16string afterStroke = UndoLabel();
    SendMessageW(fill.GetWindow(), WM_COMMAND, 1204, LPARAM(fill.GetFillButton().GetWindow()));
    EXPECT_EQ(UndoLabel(), afterStroke);

    // "150" is held at 100; text that is no number shows the last value again.
    fill.GetFillOpacityBox().CZR_ControlEditBox::SetText(u"150", true);
    fill.OnControlCommit(nullptr, fill.GetFillOpacityBox().GetWindow());
    EXPECT_EQ(Text(fill.GetFillOpacityBox()), u"100 %");
    double alpha = 0;
    EXPECT_EQ(Page().GetSelection().GetCommonFillAlpha(&alpha), kResultOne);
    // The box works in percent and the objects in fractions: the typed 150 is held at 100 and
    // stored as 1.0, and 40 further down becomes 0.4.
    EXPECT_DOUBLE_EQ(alpha, 1.0);
    fill.GetFillOpacityBox().CZR_ControlEditBox::SetText(u"40", true);
    fill.OnControlCommit(nullptr, fill.GetFillOpacityBox().GetWindow());
    EXPECT_EQ(Page().GetSelection().GetCommonFillAlpha(&alpha), kResultOne);
    EXPECT_DOUBLE_EQ(alpha, 0.4);

    const double width = CZR_NuboDefaultStyle::Get().strokeWidth;
    // "0" and "-2" are proper numbers but no stroke widths, so the box needs more than a check for
    // digits. The width is also compared in the default style, which takes part in changes made
    // here.
    for (const char16_t* text : {u"", u"0", u"-2", u"nan", u"1e400"}) {
        const std::u16string shown = Text(fill.GetWidthBox());
        fill.GetWidthBox().CZR_ControlEditBox::SetText(text, true);
        fill.OnControlCommit(nullptr, fill.GetWidthBox().GetWindow());
        EXPECT_EQ(Text(fill.GetWidthBox()), shown);
        EXPECT_DOUBLE_EQ(CZR_NuboDefaultStyle::Get().strokeWidth, width);
    }

    // The miter box only while every join is a miter.
    SendMessageW(fill.GetWindow(), WM_COMMAND, 1917, 0);
    EXPECT_FALSE(IsWindowEnabled(fill.GetMiterBox().GetWindow()));
    SendMessageW(fill.GetWindow(), WM_COMMAND, 1916, 0);
    EXPECT_TRUE(IsWindowEnabled(fill.GetMiterBox().GetWindow()));
    // One join is changed directly on the object, so the selection is now mixed. The section
    // learns this at the refresh, and the box must go grey although the other object still has a
    // miter join.
    first->SetLineJoin(1);
    window->UpdatePropertySections();
    EXPECT_FALSE(IsWindowEnabled(fill.GetMiterBox().GetWindow()));
}

TEST_F(PanelWindowTest, TheEyedropperShowsAndAppliesThroughTheFillAndStrokeSectionAsOneStep)
{
    CZR_NuboPropertiesSectionUI4Appearance& fill = AppearanceSection(*window);
    constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);
    CZR_NuboObject* red = SelectRectangle(1, 1, 2, 2);
    red->SetFillType(kFillColor);
    red->SetFillColor(kRed);
    CZR_NuboObject* blue = SelectRectangle(3, 1, 4, 2);
    blue->SetFillType(kFillColor);
    blue->SetFillColor(kBlue);
    window->UpdatePropertySections();
    // The second rectangle alone is selected, so the button shows blue. Red is only there to be
    // sampled.
    ASSERT_EQ(fill.GetFillButton().GetColor(), kBlue);

    CZR_NuboToolUI_EyeDropper dropper(window->GetCanvas());
    const std::u16string before = UndoLabel();
    // The point lies inside the red square, which covers 1 to 2 inches both ways. The last
    // argument says whether to apply the sample; without it neither the section nor the history
    // may change.
    dropper.Sample(1.5, 1.5, false); // hovering shows the selection's own fill
    EXPECT_EQ(fill.GetFillButton().GetColor(), kBlue);
    EXPECT_EQ(UndoLabel(), before);

    dropper.Sample(1.5, 1.5, true);
    EXPECT_EQ(fill.GetFillTypeList().GetSelection(nullptr), kFillColor);
    EXPECT_EQ(fill.GetFillButton().GetColor(), kRed);
    COLORREF colour = 0;
    blue->GetFillColor(colour);
    EXPECT_EQ(colour, kRed);
    // The sampled colour also becomes the default for objects drawn later, not just the fill of
    // the selection.
    EXPECT_EQ(CZR_NuboDefaultStyle::Get().fillColor, kRed);
    EXPECT_EQ(UndoLabel(), u"Fill/Stroke");

    // The same sample again changes nothing and adds no step; one undo brings blue back.
    dropper.Sample(1.5, 1.5, true);
    // A single undo checks the sample before it as well: had the repeat recorded a step, this undo
    // would take back only that one and blue would still be red.
    window->Undo();
    blue->GetFillColor(colour);
    EXPECT_EQ(colour, kBlue);
    red->GetFillColor(colour);
    EXPECT_EQ(colour, kRed);
    EXPECT_EQ(UndoLabel(), before);
    // The default style is shared by the program, so the sampled red is cleared before other tests
    // draw with it.
    CZR_NuboDefaultStyle::Get().Reset();
}

TEST_F(PanelWindowTest, TheLineStyleListDrawsEachStyleAndGivesTheChosenOneAsOneStep)
{
    CZR_NuboPropertiesSectionUI4Appearance& fill = AppearanceSection(*window);
    CZR_NuboLineStyleGroup* group = GetUserLineStyleGroup();
    ASSERT_TRUE(group);
    // The group of user styles is shared too, so it starts from its defaults. The style numbers
    // used below count from there.
    group->ResetToDefaults();
    CZR_NuboObject* first = SelectRectangle(1, 1, 2, 2);
    CZR_NuboObject* second = SelectRectangle(3, 1, 4, 2);
    Page().GetSelection().Select(first, false);
    window->UpdatePropertySections();
    CZR_ControlDropList& list = fill.GetLineStyleList();
    ASSERT_TRUE(list.GetWindow());
    // Both objects have the same style, so the list holds one row for each style and no marker for
    // a mixed selection.
    EXPECT_EQ(ListCount(list), int(group->styles.size()));
    EXPECT_TRUE(IsWindowEnabled(list.GetWindow()));
    EXPECT_EQ(SendMessageW(list.GetWindow(), CB_GETITEMHEIGHT, 0, 0), 20);

    // A row draws its dashes: a dashed row has ink in some columns of its middle line and not in others.
    struct Row {
        int index;
        bool gaps;
    };
    // Rows are drawn into a bitmap of their own by sending the section the message that an
    // owner-drawn list sends its parent. This leaves out the list's scrolling and state on the
    // screen.
    for (const Row row : {Row{0, false}, Row{1, true}, Row{5, true}}) {
        HDC dc = CreateCompatibleDC(nullptr);
        ASSERT_TRUE(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 20);
        HGDIOBJ old = SelectObject(dc, bitmap);
        DRAWITEMSTRUCT item;
        item.CtlID = 1189;
        item.itemID = UINT(row.index);
        item.hDC = dc;
        item.rcItem = RECT{0, 0, 200, 20};
        SendMessageW(fill.GetWindow(), WM_DRAWITEM, 1189, LPARAM(&item));
        int ink = 0, paper = 0;
        // 180 pixels are sampled along the middle of a row 20 pixels high, with 10 left out at
        // either end. A solid line may miss black in at most 20 of them, while a dashed one must
        // have more than 20 of both kinds.
        for (int x = 10; x < 190; ++x)
            (GetPixel(dc, x, 10) == RGB(0, 0, 0) ? ink : paper)++;
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        EXPECT_GT(ink, 20) << row.index;
        EXPECT_EQ(paper > 20, row.gaps) << row.index;
    }

    const std::u16string before = UndoLabel();
    Choose(fill, list, 2);
    EXPECT_EQ(first->GetLineStyle(), group->styles[2].get());
    EXPECT_EQ(second->GetLineStyle(), group->styles[2].get());
    EXPECT_EQ(UndoLabel(), u"Line style");
    window->Undo();
    // A null style is what both objects had before, so undo has to restore the absence of a style
    // and not a first style of the list.
    EXPECT_EQ(first->GetLineStyle(), nullptr);
    EXPECT_EQ(second->GetLineStyle(), nullptr);
    EXPECT_EQ(UndoLabel(), before);
    window->Redo();
    EXPECT_EQ(second->GetLineStyle(), group->styles[2].get());
    window->UpdatePropertySections();
    EXPECT_EQ(list.GetSelection(nullptr), 2);
    // The same style again is no step.
    window->Undo();
    window->Redo();
    Choose(fill, list, 2);
    // The undo shows whether the repeated choice was recorded: a step from style 2 to style 2
    // would be taken back first and the object would still have its style.
    window->Undo();
    EXPECT_EQ(first->GetLineStyle(), nullptr);

    // "Edit": a new pattern added in the editor becomes a row, is chosen and given to the selection.
    Choose(fill, list, 1);
    const size_t styles = group->styles.size();
    // The editor runs its own message loop inside the command sent below, so the work in it is
    // queued beforehand. When the step runs, the active window is the editor.
    headless->QueueIdleStep([]() {
        HWND editor = GetActiveWindow();
        SetDlgItemTextW(editor, 1191, u"9");
        SetDlgItemTextW(editor, 1192, u"3");
        SendMessageW(editor, WM_COMMAND, MAKEWPARAM(1200, BN_CLICKED), 0);
    });
    SendMessageW(fill.GetWindow(), WM_COMMAND, MAKEWPARAM(1143, BN_CLICKED), 0);
    ASSERT_EQ(group->styles.size(), styles + 1);
    CZR_NuboLineStyle* added = group->styles.back().get();
    // The two numbers entered, 9 and 3, are one dash and one gap, so the style has a count of 2.
    EXPECT_EQ(added->count, 2);
    EXPECT_DOUBLE_EQ(added->lengths[0], 9.0);
    EXPECT_EQ(ListCount(list), int(styles + 1));
    // The new style stands at the end of the group, so its row has the old number of styles as its
    // index.
    EXPECT_EQ(list.GetSelection(nullptr), int(styles));
    EXPECT_EQ(first->GetLineStyle(), added);
    EXPECT_EQ(UndoLabel(), u"Line style");
    window->Undo();
    // Undo gives back the style chosen before the editor opened. The added one is no part of that
    // step and stays in the group.
    EXPECT_EQ(first->GetLineStyle(), group->styles[1].get());

    // Cancelled, nothing changes, even for a selection whose styles differ.
    second->SetLineStyle(group->styles[3].get(), true);
    window->UpdatePropertySections();
    const std::u16string beforeCancel = UndoLabel();
    headless->QueueIdleStep([]() {
        SendMessageW(GetActiveWindow(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    SendMessageW(fill.GetWindow(), WM_COMMAND, MAKEWPARAM(1143, BN_CLICKED), 0);
    EXPECT_EQ(first->GetLineStyle(), group->styles[1].get());
    // The two styles differ here, so a cancelled editor that still applied the list's current row
    // would make them equal.
    EXPECT_EQ(second->GetLineStyle(), group->styles[3].get());
    EXPECT_EQ(UndoLabel(), beforeCancel);

    // With nothing selected the list has nothing to give.
    Page().GetSelection().DeselectAll();
    window->UpdatePropertySections();
    EXPECT_FALSE(IsWindowEnabled(list.GetWindow()));
    // The editor saved the added style with the user's styles; later windows start without it.
    group->ResetToDefaults();
    EXPECT_TRUE(group->SaveCustom());
}

TEST_F(PanelWindowTest, WithNothingSelectedAChangeReachesTheNextDrawnObject)
{
    CZR_NuboPropertiesSectionUI4Appearance& fill = AppearanceSection(*window);
    // What an earlier test left in the shared default style would otherwise count as a result
    // here; the same call at the end protects later tests.
    CZR_NuboDefaultStyle::Get().Reset();
    Page().GetSelection().DeselectAll();
    window->UpdatePropertySections();
    const std::u16string before = UndoLabel();
    fill.GetWidthBox().CZR_ControlEditBox::SetText(u"3.5", true);
    fill.OnControlCommit(nullptr, fill.GetWidthBox().GetWindow());
    SendMessageW(fill.GetWindow(), WM_COMMAND, 1412, 0); // round caps
    // No object was changed, so there is nothing to undo; the new width and caps go into the
    // default style alone.
    EXPECT_EQ(UndoLabel(), before);

    CZR_NuboObjectShape next;
    next.OwnPathList().AddRectangle(ShapeRect{0, 0, 96, 96});
    // The shape never reaches the page. Applying the default stroke to it by hand shows what a
    // newly drawn object would get.
    CZR_NuboDefaultStyle::Get().ApplyStroke(next);
    double width = 0;
    int32_t cap = 0;
    next.GetStrokeWidth(width);
    next.GetLineCap(cap);
    EXPECT_DOUBLE_EQ(width, 3.5);
    EXPECT_EQ(cap, 1);
    CZR_NuboDefaultStyle::Get().Reset();
}

} // namespace unity_PropertiesPanelTest

namespace unity_PropertiesPanelTest {

TEST_F(PanelWindowTest, StyleSectionSetsShadowsWeldAndToolsOnTheWholeSelection)
{
    auto& style = *static_cast<CZR_NuboPropertiesSectionUI4Style*>(
        window->GetPropertiesPanel()->GetSection(CZR_NuboPropSideBarUI::kStyle));
    ASSERT_TRUE(style.GetWindow());
    CZR_NuboObject* first = SelectRectangle(1, 1, 2, 2);
    CZR_NuboObject* second = SelectRectangle(3, 1, 4, 2);
    // Only the first object gets a shadow and weld; the second keeps its plain state. That makes
    // both the style list and the weld box mixed.
    first->SetStyle(kStyleShadow, false);
    first->SetShadowType(2, true);
    first->SetWeld(true);
    Page().GetSelection().Select(first, false);
    window->UpdatePropertySections();
    // Eight real styles fill the rows 0 to 7, so the mixed marker stands at index 8. It is gone
    // again once a style is chosen for both.
    EXPECT_EQ(style.GetStyleList().GetSelection(nullptr), 8);
    EXPECT_EQ(SendMessageW(style.GetWeldBox().GetWindow(), BM_GETCHECK, 0, 0), LRESULT(BST_INDETERMINATE));

    Choose(style, style.GetStyleList(), 2); // "Shadow (Rounded)"
    EXPECT_EQ(UndoLabel(), u"Style");
    for (CZR_NuboObject* object : {first, second}) {
        // No style or shadow type is -1, so a getter that writes nothing is caught. One row of the
        // list stands for two properties: row 2 gives the shadow style together with shadow type
        // 1.
        int32_t value = -1;
        object->GetStyle(value);
        EXPECT_EQ(value, kStyleShadow);
        object->GetShadowType(value);
        EXPECT_EQ(value, 1);
    }
    EXPECT_EQ(ListCount(style.GetStyleList()), 8);
    EXPECT_TRUE(Shown(style.GetSizeBox()));
    // The miter limit has no meaning for a rounded shadow, so its box is hidden while the size box
    // stays.
    EXPECT_FALSE(Shown(style.GetMiterBox()));

    // A click that leaves "Weld" indeterminate turns weld off for all.
    SendMessageW(style.GetWeldBox().GetWindow(), BM_SETCHECK, BST_INDETERMINATE, 0);
    // The box was put into the indeterminate state by hand, as a click on a three-state box can
    // leave it. The command then has to settle on one value for both objects.
    SendMessageW(style.GetWindow(), WM_COMMAND, 1142, 0);
    bool weld = true;
    EXPECT_EQ(Page().GetSelection().GetCommonWeld(&weld), kResultOne);
    EXPECT_FALSE(weld);
    EXPECT_EQ(UndoLabel(), u"Weld");

    // In millimetres the size shows x 25.4; "?" and words are never applied.
    window->GetDocument()->SetUnits(1);
    window->UpdatePropertySections();
    double size = 0;
    ASSERT_EQ(Page().GetSelection().GetCommonShadowSize(&size), kResultOne);
    // The size is stored in inches and shown with three decimals, so the expected text is worked
    // out from the stored value, not written down.
    EXPECT_EQ(Text(style.GetSizeBox()), FormatNumber("%.3f", size * 25.4) + u" mm");
    for (const char16_t* text : {u"?", u"two", u"1e400"}) {
        style.GetSizeBox().CZR_ControlEditBox::SetText(text, true);
        style.OnControlCommit(nullptr, style.GetSizeBox().GetWindow());
        double after = 0;
        Page().GetSelection().GetCommonShadowSize(&after);
        EXPECT_DOUBLE_EQ(after, size);
    }

    // Three tools plus a mixed selection give four rows; a tool change is its own step.
    style.ShowTools(3);
    // The tools are set directly and differ, which adds the marker to the three rows of the tools.
    // Choosing row 1 for both removes it, and with a single tool there is nothing to choose, so
    // the list is hidden.
    first->SetTool(0);
    second->SetTool(2);
    window->UpdatePropertySections();
    EXPECT_EQ(ListCount(style.GetToolList()), 4);
    Choose(style, style.GetToolList(), 1);
    EXPECT_EQ(UndoLabel(), u"Cut tool");
    EXPECT_EQ(ListCount(style.GetToolList()), 3);
    style.ShowTools(1);
    EXPECT_FALSE(Shown(style.GetToolList()));

    // "Draw (Pen)" switches the objects to the pen-colour stroke.
    Choose(style, style.GetCutTypeList(), 1);
    int32_t stroke = 0;
    EXPECT_EQ(Page().GetSelection().GetCommonStrokeType(&stroke), kResultOne);
    EXPECT_EQ(stroke, kStrokePen);
    EXPECT_EQ(UndoLabel(), u"Cut/Draw");
}

namespace {

// A closed square `around` units around whose sides are straight curves: a curve counts against
// the effects' budget by its length (a line by its ends only).
std::unique_ptr<CZR_NuboObjectShape> CurvedSquare(double around)
{
    // The four sides share the length: 17,000 around gives sides of 4,250 units, and 15,000 gives
    // 3,750, or about 39 inches.
    const double side = around / 4.0;
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    auto sub = std::make_unique<CZR_NuboSubPath>();
    sub->MoveTo(96, 96);
    const double corners[][2] = {{96 + side, 96}, {96 + side, 96 + side}, {96, 96 + side}, {96, 96}};
    double x = 96, y = 96;
    for (const auto& corner : corners) {
        // Control points at one and two thirds of the side make the curve a straight line run
        // through at an even pace, so the shape is an exact square although it consists of curves.
        const double dx = (corner[0] - x) / 3, dy = (corner[1] - y) / 3;
        sub->CubicTo(x + dx, y + dy, x + 2 * dx, y + 2 * dy, corner[0], corner[1]);
        x = corner[0], y = corner[1];
    }
    sub->Close();
    sub->RecomputeBounds();
    // release() gives up the sub-path, so from here on the path list owns it. Its bounds were
    // worked out first, after the last point was added.
    shape->OwnPathList().AddSubPath(sub.release());
    return shape;
}

} // namespace

TEST_F(PanelWindowTest, AnOutlineTooLongForAShadowLineFillOrLatticeIsRefusedOnceAndRecordsNothing)
{
    // Just over the budget (17,000 units around, 42,500 flattened points) each command says so
    // once and leaves the page and the undo history as they were; just under it (15,000 around)
    // each builds its effect as one step.
    auto& style = *static_cast<CZR_NuboPropertiesSectionUI4Style*>(
        window->GetPropertiesPanel()->GetSection(CZR_NuboPropSideBarUI::kStyle));
    ASSERT_TRUE(style.GetWindow());
    enum Command { kShadowStyle, kLineFill, kLattice };
    const struct {
        const char* name;
        Command command;
        double around;
        bool built;
    } cases[] = {
        {"shadow style, over", kShadowStyle, 17000, false}, {"line fill, over", kLineFill, 17000, false},
        {"lattice, over", kLattice, 17000, false},          {"shadow style, under", kShadowStyle, 15000, true},
        {"line fill, under", kLineFill, 15000, true},       {"lattice, under", kLattice, 15000, true},
    };
    constexpr unsigned kLineFillTemplate = 862, kLatticeTemplate = 392;
    constexpr unsigned kLineFillCommand = 33482, kLatticeCommand = 33152;
    // Flattening gives 2.5 points to the unit, so 17,000 around makes 42,500 points and 15,000
    // makes 37,500; the budget lies between the two. Squares of earlier cases stay on the page,
    // which is why the counts below are taken anew each time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CZR_NuboObjectShape> made = CurvedSquare(c.around);
        CZR_NuboObject* square = made.get();
        ASSERT_TRUE(window->AddObjectToPage(std::move(made), 0x80, 0, 0));
        Page().GetSelection().DeselectAll();
        Page().GetSelection().Select(square, false);
        window->UpdatePropertySections();
        const size_t objects = Page().GetRoot()->GetChildCount();
        // Steps are counted here and not named, so two steps from one command would be noticed,
        // even with the same label.
        const size_t steps = window->GetUndoManager()->GetActionCount();
        const size_t boxes = headless->MessageBoxTexts().size();
        if (!c.built)
            headless->ScriptMessageBoxForString(62903, IDOK);
        else if (c.command == kLineFill)
            headless->ScriptDialog(kLineFillTemplate, [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDOK, 0); });
        else if (c.command == kLattice)
            headless->ScriptDialog(kLatticeTemplate, [](HWND dialog) {
                // Bars and gaps of 4 inches keep the lattice of a square 39 inches across quick to cut.
                for (int item : {CZR_NuboLatticeDialog::kWidthItem, CZR_NuboLatticeDialog::kGapItem})
                    SetDlgItemTextW(dialog, item, u"4");
                // Posting lets this handler return before OK is carried out, so the dialog closes
                // from its own message loop.
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            });
        if (c.command == kShadowStyle)
            Choose(style, style.GetStyleList(), 2); // "Shadow (Rounded)"
        else
            SendMessageW(window->GetWindow(), WM_COMMAND, c.command == kLineFill ? kLineFillCommand : kLatticeCommand,
                         0);
        PumpMessagesUntilIdle();
        EXPECT_EQ(headless->PendingScripts(), 0u);
        EXPECT_EQ(headless->MessageBoxTexts().size(), boxes + (c.built ? 0 : 1));
        // A finished effect belongs to the square and is no child of the page, so the number of
        // children stays the same in the built cases too.
        EXPECT_EQ(Page().GetRoot()->GetChildCount(), objects);
        EXPECT_EQ(window->GetUndoManager()->GetActionCount(), steps + (c.built ? 1 : 0));
        int32_t value = -1;
        square->GetStyle(value);
        EXPECT_EQ(value, c.built && c.command == kShadowStyle ? kStyleShadow : kStyleNormal);
        // The remaining checks look for the settings and the built object of each effect. Both
        // must be there for the command that ran, and neither for the others.
        EXPECT_EQ(square->GetShadowObject() != nullptr, c.built && c.command == kShadowStyle);
        EXPECT_EQ(square->GetLineFillSettings() != nullptr, c.built && c.command == kLineFill);
        EXPECT_EQ(square->GetLineFillObject() != nullptr, c.built && c.command == kLineFill);
        EXPECT_EQ(square->GetLatticeSettings() != nullptr, c.built && c.command == kLattice);
        EXPECT_EQ(square->GetLatticeObject() != nullptr, c.built && c.command == kLattice);
        if (c.command == kShadowStyle) {
            // A refused style was already picked in the list, so the section has to go back to row
            // 0, the normal style.
            EXPECT_EQ(style.GetStyleList().GetSelection(nullptr), c.built ? 2 : 0);
        }
    }
}

TEST_F(PanelWindowTest, SettingsMakingTooManyBarsOrLinesAreRefusedOnceAndRecordNothing)
{
    // A square 39 inches across: the default lattice bars would cross 140,000 times and 0.01 inch
    // lines make 5,557 a set, both too many to build, so OK says so once, the dialog stays and its
    // Cancel leaves the page and the undo history as they were; 0.02 inch lines are built as a step.
    const struct {
        const char* name;
        bool lattice;
        const char16_t* spacing;
        bool built;
    } cases[] = {
        {"lattice, default bars", true, nullptr, false},
        {"line fill, 0.01 inch", false, u"0.01", false},
        {"line fill, 0.02 inch", false, u"0.02", true},
    };
    constexpr unsigned kLineFillTemplate = 862, kLatticeTemplate = 392;
    constexpr unsigned kLineFillCommand = 33482, kLatticeCommand = 33152;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The outline of 15,000 units is within the budget for length, as the test above shows, so
        // a refusal here comes from the settings alone.
        std::unique_ptr<CZR_NuboObjectShape> made = CurvedSquare(15000);
        CZR_NuboObject* square = made.get();
        ASSERT_TRUE(window->AddObjectToPage(std::move(made), 0x80, 0, 0));
        Page().GetSelection().DeselectAll();
        Page().GetSelection().Select(square, false);
        window->UpdatePropertySections();
        const size_t steps = window->GetUndoManager()->GetActionCount();
        const size_t boxes = headless->MessageBoxTexts().size();
        if (!c.built)
            headless->ScriptMessageBoxForString(62904, IDOK);
        // The case is captured by reference, which holds because the dialog runs and ends within
        // this turn of the loop. A null spacing leaves the dialog's own values in place.
        headless->ScriptDialog(c.lattice ? kLatticeTemplate : kLineFillTemplate, [&c](HWND dialog) {
            if (c.spacing)
                SetDlgItemTextW(dialog, CZR_NuboLineFillDialog::kSpacingItem, c.spacing);
            // Posted messages arrive in order: OK is tried and refused first, and Cancel then
            // finds the dialog still open and closes it. For the case that succeeds, no Cancel is
            // sent.
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            if (!c.built)
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        SendMessageW(window->GetWindow(), WM_COMMAND, c.lattice ? kLatticeCommand : kLineFillCommand, 0);
        PumpMessagesUntilIdle();
        EXPECT_EQ(headless->PendingScripts(), 0u);
        EXPECT_EQ(headless->MessageBoxTexts().size(), boxes + (c.built ? 0 : 1));
        // Twice the spacing means about half the lines, some 2,780 a set, and this is built as one
        // step.
        EXPECT_EQ(window->GetUndoManager()->GetActionCount(), steps + (c.built ? 1 : 0));
        EXPECT_EQ(square->GetLineFillSettings() != nullptr, c.built && !c.lattice);
        EXPECT_EQ(square->GetLineFillObject() != nullptr, c.built && !c.lattice);
        EXPECT_EQ(square->GetLatticeSettings() != nullptr, false);
        EXPECT_EQ(square->GetLatticeObject() != nullptr, false);
    }
}

namespace {

// Keeps the layer preset it is given, as the cut job's layers do.
class PresetShape : public CZR_NuboObjectShape {
public:
    // The override records the call instead of passing it on to the base class. The counter tells
    // a preset never given from a null one given.
    bool SetLayerPreset(const CZR_NuboCutMaterialPreset* preset) override
    {
        given = preset;
        ++calls;
        return true;
    }
    const CZR_NuboCutMaterialPreset* given = nullptr;
    int calls = 0;
};

} // namespace

TEST_F(PanelWindowTest, DrawWithPenGivesTheActiveModelsPenPresetOnlyWhenItsListStartsWithOne)
{
    auto* style = static_cast<CZR_NuboPropertiesSectionUI4Style*>(
        window->GetPropertiesPanel()->GetSection(CZR_NuboPropSideBarUI::kStyle));
    ASSERT_TRUE(style);
    CZR_NuboCutterCatalogue* all = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup);
    CZR_NuboCutterCatalogue* user = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup);
    ASSERT_TRUE(all && user);
    CZR_NuboCutMaterialPresetManager* presets = nullptr;
    // The first cutter with at least two standard presets is used, since the test needs two places
    // to exchange. Adding it to the user's group and making it current is what gives the window an
    // active cutter.
    for (CZR_NuboCutter* cutter : all->cutters)
        if ((presets = cutter->GetMaterialPresets()) && presets->GetStandardCount() >= 2) {
            user->AddCutter(cutter);
            user->SetCurrentCutter(cutter);
            break;
        }
    ASSERT_TRUE(presets && window->GetActiveCutter());
    CZR_NuboCutMaterialPreset* first = presets->GetAt(0);
    CZR_NuboCutMaterialPreset* second = presets->GetAt(1);

    auto owned = std::make_unique<PresetShape>();
    owned->OwnPathList().AddRectangle(ShapeRect{96, 96, 192, 192});
    PresetShape* shape = owned.get();
    ASSERT_TRUE(window->AddObjectToPage(std::move(owned), 0x80, 0, 0));
    struct Case {
        int32_t firstType, secondType;
        bool given;
    };
    // The same two types are tried in both orders. A pen preset in second place must not be found:
    // the section looks at the first entry and does not search the list.
    for (const Case c : {Case{CZR_NuboCutMaterialPreset::kTypeDraw, CZR_NuboCutMaterialPreset::kTypeCut, true},
                         Case{CZR_NuboCutMaterialPreset::kTypeCut, CZR_NuboCutMaterialPreset::kTypeDraw, false}}) {
        // The types are written into the catalogue's own presets, so they last until TearDown
        // stops the catalogue.
        first->type = c.firstType;
        second->type = c.secondType;
        shape->given = nullptr;
        shape->calls = 0;
        // The shape goes back to cutting before each case, so choosing Draw is a real change and
        // records a step again the second time.
        shape->SetCutDrawType(kCutDrawCut);
        Page().GetSelection().DeselectAll();
        Page().GetSelection().Select(shape, false);
        window->UpdatePropertySections();
        Choose(*style, style->GetCutTypeList(), 1);
        EXPECT_EQ(shape->given, c.given ? first : nullptr) << c.firstType;
        EXPECT_EQ(shape->calls, c.given ? 1 : 0);
        int32_t stroke = 0;
        shape->GetStrokeType(stroke);
        // The change to the pen stroke does not depend on a preset being found, so both cases
        // expect it.
        EXPECT_EQ(stroke, kStrokePen);
        EXPECT_EQ(UndoLabel(), u"Cut/Draw");
    }
    // Cutting gives no preset.
    shape->calls = 0;
    Choose(*style, style->GetCutTypeList(), 0);
    EXPECT_EQ(shape->calls, 0);
}

} // namespace unity_PropertiesPanelTest

namespace unity_PropertiesPanelTest {

namespace {

// The first line a command prints; empty when it cannot run. The commands are fixed texts with
// paths of the test's own folder, quoted.
std::string FirstLine(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        // At most 511 characters are read, so a longer line is cut. The lines wanted here are a
        // path, one number or eight hex digits.
        if (fgets(buffer, sizeof buffer, pipe))
            out = buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

bool HaveTool(const char* name)
{
    // The shell's "command -v" prints where a program is, and nothing when there is none, so an
    // empty line means that the tool is missing.
    return !FirstLine(std::string("command -v ") + name + " 2>/dev/null").empty();
}

} // namespace

TEST_F(PanelWindowTest, TheStoredLayoutReadsBackWithSqlite3AndComesBackAfterARestart)
{
    if (!HaveTool("sqlite3"))
        GTEST_SKIP() << "sqlite3 is not installed";
    CZR_NuboPropSideBarUI* bar = window->GetPropertiesSideBar();
    auto& list = bar->GetContainers();
    ASSERT_EQ(list.containers.size(), 2u);
    list.ResizeContainer(list.containers[0].get(), list.containers[0]->height - 60);
    const std::vector<int> heights = Heights(*bar);
    auto layout = std::make_unique<CZR_NuboWorkspaceLayout>();
    (void)layout->name.Assign(u"Panel apart");
    window->CaptureWorkspaceLayout(*layout);
    layout->modified = true;
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    preferences.ClearWorkspaces();
    ASSERT_TRUE(preferences.AddOrReplaceWorkspace(layout));
    ASSERT_TRUE(preferences.SaveToRegistry());

    const fs::path copy = home / "copy.sqlite";
    // The query runs on a copy, so the second program does not touch the database that the store
    // may still have open.
    fs::copy_file(home / "config" / "nubovant" / "registry.sqlite", copy, fs::copy_options::overwrite_existing);
    auto stored = [&](const std::string& name) {
        return FirstLine("sqlite3 '" + copy.string() + "' \"SELECT hex(data) FROM vals WHERE name = '" + name + "'\"");
    };
    // Numbers are stored as four bytes with the lowest first, and hex() prints them in that order:
    // 2 becomes "02000000" and 300, which is 0x012C, becomes "2C010000".
    auto dword = [](int value) {
        char text[16];
        std::snprintf(text, sizeof text, "%02X%02X%02X%02X", value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF,
                      (value >> 24) & 0xFF);
        return std::string(text);
    };
    // After ClearWorkspaces the layout is the first one stored, hence the prefix w0. The number of
    // containers is kept beside the type and the height of each.
    EXPECT_EQ(stored("w0_propsplits"), dword(2));
    EXPECT_EQ(stored("w0_propi0"), dword(2));
    EXPECT_EQ(stored("w0_propi1"), dword(7));
    EXPECT_EQ(stored("w0_proph0"), dword(heights[0]));
    EXPECT_EQ(stored("w0_proph1"), dword(heights[1]));

    // A restart: the preferences read back, the layout applied to a panel laid out afresh.
    preferences.ClearWorkspaces();
    ASSERT_TRUE(preferences.LoadFromRegistry());
    CZR_NuboWorkspaceLayout* restored = preferences.FindWorkspaceByName(u"Panel apart");
    ASSERT_TRUE(restored);
    // The panel is brought to one container first, so that the heights found afterwards come from
    // the layout read back and not from the window's present state.
    window->ShowBasicWorkspace();
    ASSERT_EQ(list.containers.size(), 1u);
    window->ApplyWorkspaceLayout(restored);
    EXPECT_EQ(Heights(*bar), heights);
}

TEST_F(PanelWindowTest, TheBoxesConvertUnitsAsGnuUnitsDoes)
{
    if (!HaveTool("units"))
        GTEST_SKIP() << "GNU units is not installed";
    SelectRectangle(1, 1, 3, 2);
    struct Case {
        const char16_t* typed;
        const char* from;
        int documentUnits;
        const char* to;
    };
    const Case cases[] = {
        {u"2 in", "2 in", 1, "mm"},       {u"1 in", "1 in", 2, "cm"},    {u"25.4 mm", "25.4 mm", 0, "in"},
        {u"3 cm", "3 cm", 1, "mm"},       {u"10 mm", "10 mm", 2, "cm"},  {u"7.5 cm", "7.5 cm", 0, "in"},
        {u"0.125 in", "0.125 in", 1, "mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        window->GetDocument()->SetUnits(c.documentUnits);
        window->UpdatePropertySections();
        CZR_ControlEditBoxMeasure& box = section->GetWidthBox();
        // The text is set without a commit, so the rectangle is not changed. GetDouble alone is
        // tested: "2 in" in a document in millimetres must give 50.8.
        box.CZR_ControlEditBox::SetText(c.typed, true);
        double value = 0.0;
        ASSERT_TRUE(box.GetDouble(value));
        const std::string expected = FirstLine(std::string("units -t '") + c.from + "' " + c.to);
        // std::stod throws on an empty text, so a tool that printed nothing ends the test here
        // with a plain message.
        ASSERT_FALSE(expected.empty());
        // units prints eight significant digits.
        EXPECT_NEAR(value, std::stod(expected), 1e-7 * std::max(1.0, std::abs(value)));
    }
}

} // namespace unity_PropertiesPanelTest

namespace unity_PropertiesPanelTest {

TEST_F(PanelWindowTest, TheMouseDragsTheSplitterAndTheDocumentTabFollowsTheProjectInformation)
{
    CZR_NuboPropSideBarUI* bar = window->GetPropertiesSideBar();
    auto& list = bar->GetContainers();
    ASSERT_EQ(list.containers.size(), 2u);
    const std::vector<int> before = Heights(*bar);
    // Three pixels above the container's lower edge lies the splitter, where a press starts a drag
    // and not a change of tab.
    const int splitterY = list.containers[0]->top + list.containers[0]->height - 3;
    bar->OnLButtonDown(10, splitterY);
    EXPECT_TRUE(bar->IsDragging());
    bar->OnMouseMove(10, splitterY - 25);
    // Both moves are measured from where the button went down. The result is therefore 50 and not
    // 25 + 50 = 75, as the heights below confirm.
    bar->OnMouseMove(10, splitterY - 50);
    bar->OnLButtonUp();
    EXPECT_FALSE(bar->IsDragging());
    EXPECT_EQ(Heights(*bar), (std::vector<int>{before[0] - 50, before[1] + 50}));
    // Far up, the first container stops at 30 + 42 for each of its five tabs.
    bar->OnLButtonDown(10, list.containers[0]->top + list.containers[0]->height - 3);
    bar->OnMouseMove(10, -1000);
    bar->OnLButtonUp();
    EXPECT_EQ(list.containers[0]->height, kEmpty + 5 * kTab);

    CZR_NuboPropSideBarUI_Entry* document = bar->GetEntry(CZR_NuboPropSideBarUI::kDocument);
    window->UpdatePropertySections();
    EXPECT_EQ(document->CurrentIcon(), 754u);
    (void)window->GetDocument()->GetProjectInfo().title.Assign(u"Sign for the shop");
    // Setting the title does not touch the tab. The picture follows at the next refresh of the
    // sections, and goes back in the same way once the title is empty.
    window->UpdatePropertySections();
    EXPECT_EQ(document->CurrentIcon(), 879u);
    (void)window->GetDocument()->GetProjectInfo().title.Assign(u"");
    window->UpdatePropertySections();
    EXPECT_EQ(document->CurrentIcon(), 754u);
}

} // namespace unity_PropertiesPanelTest
