// The labels and values of windows as the program fills them fit their controls: every section of
// the properties panel with a shape and a text on the page, the panes of "Cut Settings" and the
// "Cutter Settings" dialog of a cutter, the dialogs the buttons inside them open and every dialog
// the menus open, each measured with the window system's own text measure once the program has
// set its texts (units added to values, names picked at run time). Buttons that show a picture
// instead of a text show one.

#include "cutters/Cutter.h"
#include "cutters/CutterCatalogue.h"
#include "cutui/NuboCutSettings2Dialog.h"
#include "cutui/NuboCutSettings2Pane_Tiles.h"
#include "cutui/NuboCutSettingsGeneralControls4.h"
#include "cutui/NuboCutSettingsMaterialControls4.h"
#include "cutui/NuboCutterManagerDialog.h"
#include "cutui/NuboCutterSettingsDialog.h"
#include "document/NuboDefaultStyle.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "tests/cutui/CutTestSupport.h"
#include "tests/ui/LabelFit.h"
#include "ui/framework/Dialog.h"
#include "ui/controls/NuboControlFillButton4.h"
#include "ui/controls/NuboControlStrokeButton4.h"
#include "workspace/NuboWorkspaceDialog.h"
#include "workspace/panels/NuboPropSideBarUI.h"
#include "workspace/panels/NuboPropertiesSectionUI4.h"
#include "workspace/panels/NuboPropertiesUI4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace unity_RunTimeLabelFitTest {

using namespace cuttest;

namespace {

std::string Listed(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

// Push buttons without a text below parent (owner-drawn, push-like boxes) that draw no picture:
// all their pixels inside the frame are one or two greys.
void BlankButtonsBelow(HWND parent, const std::string& where, std::vector<std::string>& out)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue;
        const DWORD style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
        RECT client{};
        GetClientRect(child, &client);
        const DWORD type = style & BS_TYPEMASK;
        const bool pushed = type == BS_OWNERDRAW || type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON ||
                            (style & BS_PUSHLIKE);
        // The fill and stroke buttons show the selection's colour, which may be a grey.
        CZR_Control* control = CZR_Control::FromWindow(child);
        const bool swatch = dynamic_cast<CZR_NuboControlFillButton4*>(control) ||
                            dynamic_cast<CZR_NuboControlStrokeButton4*>(control);
        if (labelfit::SameClass(labelfit::ClassOf(child), u"BUTTON") && pushed && !swatch &&
            labelfit::TextOf(child).empty() && client.right > 8 && client.bottom > 8) {
            std::set<COLORREF> colours;
            for (int y = 3; y < client.bottom - 3; ++y)
                for (int x = 3; x < client.right - 3; ++x) {
                    COLORREF c = CLR_INVALID;
                    GetWindowPixel(child, x, y, &c);
                    colours.insert(c);
                }
            // A colour button's picture is its colour: only a face of greys is blank.
            const bool greys = std::all_of(colours.begin(), colours.end(), [](COLORREF c) {
                return std::abs(int(GetRValue(c)) - int(GetGValue(c))) < 8 &&
                       std::abs(int(GetGValue(c)) - int(GetBValue(c))) < 8;
            });
            if (colours.size() < 3 && greys)
                out.push_back(where + ": button " + std::to_string(GetDlgCtrlID(child)) + " shows no picture");
        }
        BlankButtonsBelow(child, where, out);
    }
}

// The value boxes (edit boxes, drop lists) of a dialog form without a label on their line to
// their left.
void UnlabelledBoxes(HWND dialog, const std::string& where, std::vector<std::string>& out)
{
    for (HWND box = GetWindow(dialog, GW_CHILD); box; box = GetWindow(box, GW_HWNDNEXT)) {
        const std::u16string className = labelfit::ClassOf(box);
        if (!IsWindowVisible(box) || !(labelfit::SameClass(className, u"EDIT") || labelfit::SameClass(className, u"COMBOBOX")))
            continue;
        RECT r{};
        GetWindowRect(box, &r);
        bool labelled = false;
        for (HWND label = GetWindow(dialog, GW_CHILD); label && !labelled; label = GetWindow(label, GW_HWNDNEXT)) {
            RECT l{};
            if (!IsWindowVisible(label) || !labelfit::SameClass(labelfit::ClassOf(label), u"STATIC") ||
                labelfit::TextOf(label).empty() || !GetWindowRect(label, &l))
                continue;
            const LONG middle = (l.top + l.bottom) / 2;
            labelled = middle >= r.top && middle <= r.bottom && l.right <= r.left + 2;
        }
        if (!labelled)
            out.push_back(where + ": control " + std::to_string(GetDlgCtrlID(box)) + " " + labelfit::Ascii(className) +
                          " \"" + labelfit::Ascii(labelfit::TextOf(box)) + "\" has no label");
    }
}

class RunTimeLabelFitTest : public CutFlowTest {
protected:
    // The dialog that comes up next, measured from the message loop it runs, then cancelled.
    // With labels, every value box of the dialog also needs its label beside it on its left.
    void MeasureWhenUp(const std::string& where, std::vector<std::string>& out, bool& seen, bool labels)
    {
        headless->QueueIdleStep([where, &out, &seen, labels] {
            HWND dialog = GetActiveWindow();
            if (!dialog)
                return;
            seen = true;
            const std::string named = where + " \"" + labelfit::Ascii(labelfit::TextOf(dialog)) + "\"";
            labelfit::CutTextsBelow(dialog, named, out);
            if (labels)
                UnlabelledBoxes(dialog, named, out);
            SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    }
};

} // namespace

// The main window as it opens on a 1600 x 1000 screen, each section of the panel in front in
// turn, with a rectangle selected (its position and size shown) and then a text being edited.
TEST_F(RunTimeLabelFitTest, EverySectionOfThePropertiesPanelFitsItsTexts)
{
    auto window = std::make_unique<CZR_NuboWorkspaceDialog>();
    ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
    ShowWindow(window->GetWindow(), SW_SHOW);
    MoveWindow(window->GetWindow(), 0, 0, 1598, 700, TRUE);
    PumpMessagesUntilIdle();
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{96, 96, 384, 288});
    // Styled as a drawn shape is, so the fill and stroke buttons have colours to show.
    CZR_NuboDefaultStyle::Get().ApplyFill(*shape);
    CZR_NuboDefaultStyle::Get().ApplyStroke(*shape);
    ASSERT_TRUE(window->AddObjectToPage(std::move(shape), 0, 0, 0));
    window->UpdatePropertySections();
    PumpMessagesUntilIdle();
    CZR_NuboPropertiesUI4* panel = window->GetPropertiesPanel();
    ASSERT_TRUE(panel && panel->GetSideBar());
    std::vector<std::string> cut;
    using Bar = CZR_NuboPropSideBarUI;
    const struct {
        int type;
        const char* name;
    } sections[] = {{Bar::kDocument, "Document"}, {Bar::kPosSize, "Position and size"},
                    {Bar::kAppearance, "Fill and stroke"}, {Bar::kStyle, "Style"},
                    {Bar::kText, "Text"},         {Bar::kLayers, "Layers"}};
    for (const auto& section : sections) {
        panel->GetSideBar()->ActivateEntry(section.type);
        PumpMessagesUntilIdle();
        CZR_NuboPropertiesSectionUI4* shown = panel->GetSection(section.type);
        ASSERT_TRUE(shown && shown->GetWindow()) << section.name;
        EXPECT_TRUE(IsWindowVisible(shown->GetWindow())) << section.name;
        labelfit::CutTextsBelow(shown->GetWindow(), section.name, cut);
        BlankButtonsBelow(shown->GetWindow(), section.name, cut);
    }
    EXPECT_TRUE(cut.empty()) << cut.size() << " texts do not fit:\n" << Listed(cut);
    window.reset();
}

// The buttons inside the cut dialogs that open another window, in the order they are pressed:
// those that open a dialog over theirs first, then those that end it for another one (Print+Cut,
// Set origin, Test Cut, Settings), after which the cut flow comes back to it.
std::vector<int> InnerButtonsOf(HWND shown)
{
    CZR_Dialog* dialog = CZR_Dialog::FromWindow(shown);
    using General = CZR_NuboCutSettingsGeneralControls4;
    using Material = CZR_NuboCutSettingsMaterialControls4;
    using Cut = CZR_NuboCutSettings2Dialog;
    if (dynamic_cast<Cut*>(dialog))
        return {General::kTestConnectionItem, Material::kAddPresetItem, Material::kAddBladePresetItem,
                CZR_NuboCutSettings2Pane_Tiles::kEditTilesItem, Cut::kSaveToFileItem, Cut::kPrintAndCutItem,
                Cut::kSetOriginItem, General::kTestCutItem, General::kSettingsItem};
    if (dynamic_cast<CZR_NuboCutterSettingsDialog*>(dialog))
        return {CZR_NuboCutterSettingsDialog::kUpdateFirmwareItem};
    return {};
}

HWND FindItem(HWND parent, int id)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) == id && labelfit::SameClass(labelfit::ClassOf(child), u"BUTTON"))
            return child;
        if (HWND inner = FindItem(child, id))
            return inner;
    }
    return nullptr;
}

// "Cut Settings" and "Cutter Settings" of cutters of several kinds as the program fills them.
TEST_F(RunTimeLabelFitTest, TheCutDialogsFitTheirTexts)
{
    AddShape(MakeRect(96, 96, 288, 192));
    std::vector<std::string> cut;
    // Roland, Graphtec, Silhouette CAMEO 3, AnaGraph, and the first brand whose cut settings
    // offer an end action.
    std::vector<int> kinds = {48, 18, 55, 3};
    CZR_NuboCutterCatalogue* all = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup);
    ASSERT_TRUE(all);
    for (CZR_NuboCutter* brand : all->cutters)
        if (brand->capabilities & CZR_NuboCutSettingsGeneralControls4::kHasEndAction) {
            kinds.push_back(brand->kind);
            break;
        }
    ASSERT_EQ(kinds.size(), 5u) << "no brand offers an end action";
    for (int kind : kinds) {
        CZR_NuboCutter* cutter = Brand(kind);
        ASSERT_TRUE(cutter) << kind;
        MakeActive(cutter);
        WideStringBuffer name;
        cutter->GetBrandAndModelName(name);
        const std::string where = labelfit::Ascii(name.GetText() ? name.GetText() : u"");
        bool cutSettings = false, cutterSettings = false;
        MeasureWhenUp(where, cut, cutSettings, false);
        workspace->CutWith();
        MeasureWhenUp(where, cut, cutterSettings, true);
        workspace->ShowCutterSettings();
        EXPECT_TRUE(cutSettings && cutterSettings) << where << ": a dialog did not come up";
        Users()->RemoveCutter(cutter);
    }
    EXPECT_TRUE(cut.empty()) << cut.size() << " texts do not fit:\n" << Listed(cut);
}

// Every window the buttons inside the cut flow's dialogs open, for a Roland, a cutter of the
// common kind and a Silhouette: "Test Connection" and its explanation, the preset dialogs, the
// tile editor, "Save to file", Print+Cut, Set origin, Test Cut, "Cutter Settings" and what its
// own buttons open, and the message "Manage My Cutters" gives for a machine it cannot add. Each is
// measured once the program has filled it, then cancelled (a question answered No).
TEST_F(RunTimeLabelFitTest, EveryDialogTheCutDialogsButtonsOpenFitsItsTexts)
{
    AddShape(MakeRect(96, 96, 288, 192));
    std::vector<std::string> cut;
    std::string where;
    std::set<int> pressed;
    std::vector<std::string> opened;
    std::function<void(HWND)> visit = [&](HWND shown) {
        const std::string named = where + ": \"" + labelfit::Ascii(labelfit::TextOf(shown)) + "\"";
        opened.push_back(named);
        labelfit::CutTextsBelow(shown, named, cut);
        for (int item : InnerButtonsOf(shown)) {
            // A press that ended the dialog for another is the last a user could make in it.
            if (!IsWindow(shown) || !IsWindowVisible(shown) || !CZR_Dialog::FromWindow(shown))
                break;
            HWND button = FindItem(shown, item);
            if (!button || !IsWindowEnabled(button) || !pressed.insert(item).second)
                continue;
            const std::string outer = where;
            where = named + " > " + labelfit::Ascii(labelfit::TextOf(button));
            SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(WORD(item), BN_CLICKED), LPARAM(button));
            PumpMessagesUntilIdle();
            where = outer;
        }
        if (!IsWindow(shown) || !IsWindowVisible(shown))
            return;
        SendMessageW(shown, WM_COMMAND, IDCANCEL, 0);
        if (IsWindow(shown) && GetDlgItem(shown, IDNO))
            SendMessageW(shown, WM_COMMAND, IDNO, 0);
        if (IsWindow(shown) && IsWindowVisible(shown))
            EndDialog(shown, IDCANCEL);
    };
    headless->ScriptEveryDialog(visit);
    // Each family's "Print+Cut" ends the cut dialog for its own print-and-cut dialog.
    const std::pair<int, const char*> printAndCut[] = {
        {48, "Print and Cut"}, {3, "Print and Cut"}, {55, "Silhouette Print and Cut"}};
    for (auto [kind, printAndCutCaption] : printAndCut) {
        CZR_NuboCutter* cutter = Brand(kind);
        ASSERT_TRUE(cutter) << kind;
        MakeActive(cutter);
        WideStringBuffer name;
        cutter->GetBrandAndModelName(name);
        pressed.clear();
        // The cut dialog again while a press the last time ended it for another.
        for (size_t before = SIZE_MAX; before != pressed.size();) {
            before = pressed.size();
            where = labelfit::Ascii(name.GetText() ? name.GetText() : u"");
            workspace->CutWith();
            PumpMessagesUntilIdle();
        }
        EXPECT_TRUE(pressed.count(CZR_NuboCutSettingsGeneralControls4::kTestConnectionItem)) << where;
        EXPECT_TRUE(pressed.count(CZR_NuboCutSettings2Dialog::kPrintAndCutItem)) << where;
        const std::string came = where + ": \"" + printAndCutCaption + "\"";
        EXPECT_NE(std::find(opened.begin(), opened.end(), came), opened.end()) << came << " did not come up";
        Users()->RemoveCutter(cutter);
    }
    // "Manage My Cutters", a machine it cannot add chosen.
    CZR_NuboCutterCatalogue* all = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup);
    ASSERT_TRUE(all);
    const auto brother = std::find(all->cutters.begin(), all->cutters.end(), Brand(6));
    ASSERT_NE(brother, all->cutters.end());
    headless->ScriptEveryDialog([&](HWND shown) {
        if (!dynamic_cast<CZR_NuboCutterManagerDialog*>(CZR_Dialog::FromWindow(shown)))
            return visit(shown);
        where = "Manage My Cutters";
        labelfit::CutTextsBelow(shown, where, cut);
        HWND brands = GetDlgItem(shown, CZR_NuboCutterManagerDialog::kBrandItem);
        SendMessageW(brands, CB_SETCURSEL, WPARAM(brother - all->cutters.begin() + 1), 0);
        SendMessageW(shown, WM_COMMAND, MAKEWPARAM(WORD(CZR_NuboCutterManagerDialog::kBrandItem), CBN_SELCHANGE),
                     LPARAM(brands));
        const size_t before = opened.size();
        where = "Manage My Cutters > Add";
        SendMessageW(shown, WM_COMMAND, MAKEWPARAM(WORD(CZR_NuboCutterManagerDialog::kAddItem), BN_CLICKED),
                     LPARAM(GetDlgItem(shown, CZR_NuboCutterManagerDialog::kAddItem)));
        PumpMessagesUntilIdle();
        EXPECT_GT(opened.size(), before) << "no message for a machine that cannot be added";
        EndDialog(shown, IDCANCEL);
    });
    workspace->ManageCutters();
    PumpMessagesUntilIdle();
    headless->ScriptEveryDialog(nullptr);
    EXPECT_TRUE(cut.empty()) << cut.size() << " texts do not fit:\n" << Listed(cut);
    // What the buttons open, each at least once.
    for (const char* caption : {"Test Connection", "Add Preset", "Add Blade Preset", "Tiling", "Save to USB Drive",
                                "Cutter Settings", "Update Firmware", "Silhouette Not Found", "Add Cutter"})
        EXPECT_TRUE(std::any_of(opened.begin(), opened.end(),
                                [&](const std::string& named) {
                                    return named.find(std::string(": \"") + caption + "\"") != std::string::npos;
                                }))
            << caption << " did not come up; came up:\n"
            << Listed(opened);
}

// Every command of the main window's menus that opens a dialog (its item ends with "...") with a
// shape selected: each dialog and message box that comes up, and each window it leaves open, is
// measured once the program has filled it, then cancelled. Commands that leave the program for a
// web page or another program are left out.
TEST_F(RunTimeLabelFitTest, EveryDialogTheMenusOpenFitsItsTexts)
{
    // A Roland in the user's list, so the cutter commands open their dialogs filled.
    CZR_NuboCutter* cutter = Brand(48);
    ASSERT_TRUE(cutter);
    MakeActive(cutter);
    auto window = std::make_unique<CZR_NuboWorkspaceDialog>();
    ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
    HWND main = window->GetWindow();
    ShowWindow(main, SW_SHOW);
    MoveWindow(main, 0, 0, 1598, 900, TRUE);
    PumpMessagesUntilIdle();
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{96, 96, 384, 288});
    CZR_NuboDefaultStyle::Get().ApplyFill(*shape);
    CZR_NuboDefaultStyle::Get().ApplyStroke(*shape);
    ASSERT_TRUE(window->AddObjectToPage(std::move(shape), 0, 0, 0));
    PumpMessagesUntilIdle();

    // Web pages, the system report opened in another program, the driver installer and the
    // tablet's network service.
    const std::set<UINT> leaveOut = {33151, 33298, 33146, 33326, 33405};
    std::vector<std::pair<UINT, std::string>> commands;
    std::function<void(HMENU)> collect = [&](HMENU menu) {
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            if (HMENU sub = GetSubMenu(menu, i)) {
                collect(sub);
                continue;
            }
            char16_t text[256] = {};
            GetMenuStringW(menu, static_cast<UINT>(i), text, 255, MF_BYPOSITION);
            std::u16string label = text;
            const size_t tab = label.find(u'\t');
            if (tab != std::u16string::npos)
                label.resize(tab);
            while (!label.empty() && label.back() == u' ')
                label.pop_back();
            const UINT id = GetMenuItemID(menu, i);
            if (label.size() > 3 && label.compare(label.size() - 3, 3, u"...") == 0 && !leaveOut.count(id))
                commands.emplace_back(id, labelfit::Ascii(label));
        }
    };
    collect(GetMenu(main));
    ASSERT_GT(commands.size(), 20u);

    std::vector<std::string> cut;
    std::string where;
    int measured = 0;
    auto measure = [&](HWND shown) {
        ++measured;
        const std::string named = where + ": \"" + labelfit::Ascii(labelfit::TextOf(shown)) + "\"";
        labelfit::CutTextsBelow(shown, named, cut);
    };
    headless->ScriptEveryDialog([&](HWND shown) {
        measure(shown);
        SendMessageW(shown, WM_COMMAND, IDCANCEL, 0);
        // A question without Cancel is answered No; a dialog that ignores Cancel is ended.
        if (IsWindow(shown) && GetDlgItem(shown, IDNO))
            SendMessageW(shown, WM_COMMAND, IDNO, 0);
        if (IsWindow(shown) && IsWindowVisible(shown))
            EndDialog(shown, IDCANCEL);
    });
    auto topLevels = [] {
        std::set<HWND> out;
        for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
            if (IsWindowVisible(w))
                out.insert(w);
        return out;
    };
    std::vector<std::string> opened;
    for (const auto& [id, label] : commands) {
        where = label;
        const int before = measured;
        const std::set<HWND> shownBefore = topLevels();
        SendMessageW(main, WM_COMMAND, id, 0);
        PumpMessagesUntilIdle();
        // A window the command left open (a panel, a modeless dialog) is measured and closed.
        for (HWND w : topLevels())
            if (!shownBefore.count(w) && w != main) {
                measure(w);
                SendMessageW(w, WM_CLOSE, 0, 0);
                if (IsWindow(w) && IsWindowVisible(w))
                    ShowWindow(w, SW_HIDE);
            }
        PumpMessagesUntilIdle();
        if (measured > before)
            opened.push_back(label);
        ASSERT_TRUE(IsWindow(main)) << label << " closed the main window";
    }
    headless->ScriptEveryDialog(nullptr);
    // Most of them open something with a shape selected; the rest need more (a cutter, a file).
    EXPECT_GT(opened.size(), commands.size() / 2) << Listed(opened);
    EXPECT_TRUE(cut.empty()) << cut.size() << " texts do not fit:\n" << Listed(cut);
    window.reset();
    Users()->RemoveCutter(cutter);
}

} // namespace unity_RunTimeLabelFitTest
