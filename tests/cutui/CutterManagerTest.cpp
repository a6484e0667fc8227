// "Manage My Cutters" on the main window: what the list, the settings store and the Cutter menu
// hold after the user's edits.

#include "core/RegistryKey.h"
#include "cutui/NuboCutterManagerDialog.h"
#include "platform/window/CommonControls.h"
#include "platform/window/Menu.h"
#include "tests/cutui/CutTestSupport.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <gtest/gtest.h>

#include <functional>

namespace unity_CutterManagerTest {

using namespace cuttest;

namespace {

struct Stored {
    bool hasTotal = false;
    uint32_t total = 0;
    std::u16string company0, model0, current;
};

Stored ReadStore()
{
    Stored out;
    CZR_RegistryKey key;
    if (!key.CreateSettingsKey(nubo::reg::KEY_READ))
        return out;
    out.hasTotal = key.ReadDword(u"total_cutters", out.total);
    WideStringBuffer text;
    if (key.ReadString(u"cutter0_company", text))
        out.company0 = text.GetText();
    if (key.ReadString(u"cutter0_model", text))
        out.model0 = text.GetText();
    if (key.ReadString(u"cutter_current", text))
        out.current = text.GetText();
    return out;
}

int CatalogueIndex(CZR_NuboCutter* brand)
{
    CZR_NuboCutterCatalogue* all = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup);
    for (size_t i = 0; i < all->cutters.size(); ++i)
        if (all->cutters[i] == brand)
            return static_cast<int>(i);
    return -1;
}

void ChooseBrand(HWND dialog, CZR_NuboCutter* brand, int model)
{
    HWND brands = GetDlgItem(dialog, CZR_NuboCutterManagerDialog::kBrandItem);
    SendMessageW(brands, CB_SETCURSEL, static_cast<WPARAM>(CatalogueIndex(brand) + 1), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(CZR_NuboCutterManagerDialog::kBrandItem, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(brands));
    SendMessageW(GetDlgItem(dialog, CZR_NuboCutterManagerDialog::kModelItem), CB_SETCURSEL, static_cast<WPARAM>(model),
                 0);
}

std::u16string CutWithText(HWND window)
{
    char16_t text[128] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    info.dwTypeData = text;
    info.cch = 127;
    GetMenuItemInfoW(GetMenu(window), 32780, FALSE, &info);
    return text;
}

} // namespace

class CutterManagerTest : public CutFlowTest {
protected:
    void SetUp() override
    {
        CutFlowTest::SetUp();
        window = std::make_unique<CZR_NuboWorkspaceDialog>();
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
    }
    void TearDown() override
    {
        window.reset();
        CutFlowTest::TearDown();
    }
    std::unique_ptr<CZR_NuboWorkspaceDialog> window;
};

TEST_F(CutterManagerTest, EditsReachTheListTheStoreAndTheMenu)
{
    CZR_NuboCutter* graphtec = Brand(18);
    CZR_NuboCutter* brother = Brand(6);
    ASSERT_TRUE(graphtec && brother);
    // The menu names the cutter with its model: the brand's first and second model.
    auto withModel = [&](int model) {
        WideStringBuffer shown;
        const int before = graphtec->current_model;
        graphtec->current_model = model;
        graphtec->GetBrandAndModelName(shown);
        graphtec->current_model = before;
        return u"Cut with " + std::u16string(shown.GetText());
    };
    EXPECT_NE(withModel(1), withModel(2));
    struct Case {
        const char* name;
        std::function<void(HWND)> edit;
        bool done; // "Done" rather than the close box
        size_t listed;
        bool saved;
        int graphtecModel; // -1: not checked
        std::u16string menu;
    };
    const Case cases[] = {
        {"add a Graphtec",
         [&](HWND d) {
             ChooseBrand(d, graphtec, 1);
             Click(d, 1758);
         },
         true, 1, true, 1, withModel(1)},
        {"the same brand again keeps one entry with the new model",
         [&](HWND d) {
             ChooseBrand(d, graphtec, 1);
             Click(d, 1758);
             ChooseBrand(d, graphtec, 2);
             Click(d, 1758);
         },
         true, 1, true, 2, withModel(2)},
        {"the Brother is refused",
         [&](HWND d) {
             headless->ScriptMessageBox(IDOK, u"The ScanNCut does not need to be added");
             ChooseBrand(d, brother, 0);
             Click(d, 1758);
         },
         true, 0, false, -1, u"Cut with..."},
        {"a brand without a model is not added",
         [&](HWND d) {
             ChooseBrand(d, graphtec, 0);
             SendMessageW(GetDlgItem(d, CZR_NuboCutterManagerDialog::kModelItem), CB_SETCURSEL, static_cast<WPARAM>(-1),
                          0);
             Click(d, 1758);
         },
         true, 0, false, -1, u"Cut with..."},
        {"the close box saves nothing",
         [&](HWND d) {
             ChooseBrand(d, graphtec, 1);
             Click(d, 1758);
         },
         false, 1, false, -1, u"Cut with..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Users()->SetCurrentCutter(nullptr);
        Users()->cutters.clear();
        {
            CZR_RegistryKey key;
            ASSERT_TRUE(key.CreateSettingsKey(nubo::reg::KEY_ALL_ACCESS));
            key.GetKey().DeleteValue(u"total_cutters");
        }
        window->ApplyActiveCutter();
        headless->ScriptDialog(kCutterManagerTemplate, [&](HWND d) {
            c.edit(d);
            if (c.done)
                Click(d, 1);
            else
                SendMessageW(d, WM_CLOSE, 0, 0);
        });
        window->ManageCutters();
        EXPECT_EQ(headless->PendingScripts(), 0u);
        EXPECT_EQ(Users()->cutters.size(), c.listed);
        const Stored stored = ReadStore();
        EXPECT_EQ(stored.hasTotal, c.saved);
        if (c.saved) {
            EXPECT_EQ(stored.total, 1u);
            EXPECT_EQ(stored.company0, graphtec->brand_key.GetText());
            EXPECT_EQ(stored.current, graphtec->brand_key.GetText());
            EXPECT_EQ(stored.model0, graphtec->GetCurrentSettings()->model_key.GetText());
        }
        if (c.graphtecModel >= 0) {
            EXPECT_EQ(graphtec->current_model, c.graphtecModel);
        }
        EXPECT_EQ(CutWithText(window->GetWindow()), c.menu);
    }
}

} // namespace unity_CutterManagerTest

namespace unity_CutterManagerTest {

namespace {

std::u16string MenuText(HWND window, UINT id)
{
    char16_t text[128] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    info.dwTypeData = text;
    info.cch = 127;
    if (!GetMenuItemInfoW(GetMenu(window), id, FALSE, &info))
        return u"<none>";
    return text;
}

} // namespace

// The list and "My Cutter" name brand and model; the menu holds a cutter as soon as it is added
// (before Done); Done in the manager that "Cut with..." opened goes on to the cut dialog, while
// the close box does not.
TEST_F(CutterManagerTest, BrandAndModelShownAndCutWithGoesOn)
{
    CZR_NuboCutter* graphtec = Brand(18);
    ASSERT_TRUE(graphtec);
    WideStringBuffer brand;
    graphtec->GetBrandDisplayName(brand);
    for (const bool done : {true, false}) {
        SCOPED_TRACE(done ? "Done" : "close box");
        Users()->SetCurrentCutter(nullptr);
        Users()->cutters.clear();
        window->RebuildCutterMenu();
        window->ApplyActiveCutter();
        std::u16string row, menuBeforeDone;
        headless->ScriptDialog(kCutterManagerTemplate, [&](HWND d) {
            ChooseBrand(d, graphtec, 1);
            Click(d, 1758);
            char16_t text[256] = {};
            LVITEMW item;
            item.iSubItem = 0;
            item.pszText = text;
            item.cchTextMax = 255;
            SendMessageW(GetDlgItem(d, CZR_NuboCutterManagerDialog::kListItem), LVM_GETITEMTEXTW, 0,
                         reinterpret_cast<LPARAM>(&item));
            row = text;
            menuBeforeDone = MenuText(window->GetWindow(), 6600);
            if (done)
                Click(d, 1);
            else
                SendMessageW(d, WM_CLOSE, 0, 0);
        });
        bool cutDialog = false;
        if (done)
            headless->ScriptDialog(612, [&](HWND d) {
                cutDialog = true;
                Click(d, 2);
            });
        const bool cut = window->CutWith();
        EXPECT_EQ(headless->PendingScripts(), 0u);
        WideStringBuffer model;
        graphtec->GetCurrentModelName(model);
        ASSERT_FALSE(model.IsEmpty());
        const std::u16string expected = model.ToWString().rfind(brand.ToWString(), 0) == 0
                                            ? model.ToWString()
                                            : brand.ToWString() + u" " + model.ToWString();
        EXPECT_EQ(row, expected);
        EXPECT_EQ(menuBeforeDone, expected);
        EXPECT_EQ(MenuText(window->GetWindow(), 6600), expected);
        EXPECT_EQ(cutDialog, done);
        EXPECT_EQ(cut, done);
    }
}

} // namespace unity_CutterManagerTest
