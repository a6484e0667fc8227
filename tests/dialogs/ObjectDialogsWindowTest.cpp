// The object operation dialogs run modally from their templates on the headless window system:
// every close box acts as Cancel (no step, no preview left, the page as it was), and the path
// offset dialog's controls show and follow its values.

#include "dialogs/objects/NuboDuplicateDialog.h"
#include "dialogs/objects/NuboObjectOnPathDialog.h"
#include "dialogs/objects/NuboPathDetailDialog.h"
#include "dialogs/objects/NuboPathOffsetDialog.h"
#include "dialogs/objects/NuboPierceDialog.h"
#include "dialogs/objects/NuboPuzzleGeneratorDialog.h"
#include "dialogs/objects/NuboRotatedDuplicateDialog.h"
#include "dialogs/objects/NuboShadowLayerDialog.h"
#include "dialogs/objects/NuboSimplifyDialog.h"
#include "dialogs/objects/NuboTransformDialogs.h"
#include "core/WideStringBuffer.h"
#include "document/NuboObjectShape.h"
#include "platform/window/Dialog.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/dialogs/ObjectDialogsTestSupport.h"
#include "tests/operations/OperationsTestSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace unity_ObjectDialogsWindowTest {

namespace {

// Opens dialogs through RunModal and plays the user from a script that the headless backend runs
// on the dialog's window. The fixture supplies the parent window and a page with two selected
// objects, and the scripts send the messages that real controls would send. One test closes ten
// dialogs in turn and compares return value, steps, previews and page; the other works the path
// offset controls and presses OK. Control texts are read through a 64 character buffer.
std::u16string TextOfItem(HWND dialog, int item)
{
    char16_t buffer[64] = {};
    GetWindowTextW(GetDlgItem(dialog, item), buffer, 64);
    return buffer;
}

class ObjectDialogsWindowTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since creating the parent window relies on what it sets up.
        uitest::UiTest::SetUp();
        parent = TopLevel(u"Main", 0, 0, 900, 700);
        std::unique_ptr<CZR_NuboObject> line = MakePolyline({0, 0, 960, 0}, false);
        CZR_NuboObject* path = line.get();
        ASSERT_TRUE(host.GetCurrentPage()->AddObject(line, 0, nullptr));
        host.AddSelected(MakeRect(96, 192, 192, 288));
        // Both objects end up selected, with the line lowest, which gives the object on path
        // dialog a path and something to place on it.
        host.Selection().Select(path, false, true);
    }

    // Real undo steps are used here, so Recorded() must not be called on this host.
    ObjectDialogsHost host{true};
    HWND parent = nullptr;
};

} // namespace

TEST_F(ObjectDialogsWindowTest, EveryCloseBoxIsCancel)
{
    struct Case {
        unsigned templateId;
        std::function<std::unique_ptr<CZR_Dialog>()> make;
        int result;
    };
    // Captured by reference for the path detail dialog, so it has to live as long as the cases.
    const NuboObjectList selected = host.Selection().GetObjects();
    // The lambdas build a dialog only when its turn comes, so its opening preview cannot be
    // counted against another. The path detail dialog returns 1 when closed, the others 2.
    const std::vector<Case> cases{
        {842, [&] { return std::make_unique<CZR_NuboRotatedDuplicateDialog>(host); }, 2},
        {381, [&] { return std::make_unique<CZR_NuboDuplicateDialog>(host); }, 2},
        {870, [&] { return std::make_unique<CZR_NuboPathOffsetDialog>(host); }, 2},
        {818, [&] { return std::make_unique<CZR_NuboShadowLayerDialog>(host); }, 2},
        {375, [&] { return std::make_unique<CZR_NuboSimplifyDialog>(host); }, IDCANCEL},
        {863, [&] { return std::make_unique<CZR_NuboPierceDialog>(host); }, IDCANCEL},
        {868, [&] { return std::make_unique<CZR_NuboObjectOnPathDialog>(host); }, IDCANCEL},
        {812, [&] { return std::make_unique<CZR_NuboPuzzleGeneratorDialog>(host); }, IDCANCEL},
        {557, [&] { return std::make_unique<CZR_NuboPathDetailDialog>(selected); }, 1},
        {853, [&] { return std::make_unique<CZR_NuboObjectScaleDialog>(host); }, 2},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CZR_Dialog> dialog = c.make();
        bool opened = false;
        // Registered before RunModal, which does not return until the dialog is closed.
        headless->ScriptDialog(c.templateId, [&](HWND window) {
            opened = true;
            SendMessageW(window, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(dialog->RunModal(c.templateId, parent, 0), c.result) << c.templateId;
        // Without this a script that was not run could go unnoticed.
        EXPECT_TRUE(opened) << c.templateId;
        // Destroyed before the checks, so that anything left behind after its destructor is
        // counted.
        dialog.reset();
        EXPECT_TRUE(host.pushed.empty()) << c.templateId;
        EXPECT_EQ(host.Previews(), 0u) << c.templateId;
        EXPECT_EQ(host.Root().GetChildCount(), 2u) << c.templateId;
    }
}

TEST_F(ObjectDialogsWindowTest, PathOffsetControlsShowAndFollowTheValues)
{
    CZR_NuboPathOffsetDialog dialog(host);
    headless->ScriptDialog(CZR_NuboPathOffsetDialog::kTemplate, [&](HWND window) {
        EXPECT_EQ(SendMessageW(GetDlgItem(window, 1805), TBM_GETPOS, 0, 0), 9);
        // Compares the leading digits only, whatever follows them in the control.
        EXPECT_EQ(TextOfItem(window, 1599).substr(0, 4), u"0.10");
        HWND list = GetDlgItem(window, 1807);
        SendMessageW(list, CB_SETCURSEL, 1, 0);
        // CB_SETCURSEL does not notify the parent, so the selection change is sent by hand;
        // CheckDlgButton below needs the same.
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(1807, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, 2017)));
        CheckDlgButton(window, 1169, BST_CHECKED);
        SendMessageW(window, WM_COMMAND, 1169, 0);
        EXPECT_EQ(TextOfItem(window, 1599).substr(0, 4), u"0.05");
        // One overlay for the line and one for the rectangle.
        EXPECT_EQ(host.canvas.GetOverlayCount(0), 2u);
        SendMessageW(window, WM_COMMAND, IDOK, 0);
    });
    // 1 is IDOK, the result of the command sent last in the script.
    EXPECT_EQ(dialog.RunModal(CZR_NuboPathOffsetDialog::kTemplate, parent, 2999), 1);
    ASSERT_EQ(host.pushed.size(), 1u);
    EXPECT_EQ(host.Previews(), 0u);
}

} // namespace unity_ObjectDialogsWindowTest
