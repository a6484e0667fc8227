// The object dialogs of the main window: the factories that make them, the runners that show them
// modally from their templates and delete them, and the commands that build and run their dialog
// themselves (Weeding, 3D Extrude, Path Details, Reru2Ziv).

#include "workspace/NuboWorkspaceUI.h"

#include "canvas/NuboControlMatUI.h"
#include "cutui/controllers/NuboScanCutDialog.h"
#include "cutui/controllers/NuboSendLayerDialog.h"
#include "dialogs/preferences/NuboPageDialog.h"
#include "dialogs/effects/NuboAppearanceDialogs.h"
#include "dialogs/effects/NuboFxExtrudeDialog.h"
#include "dialogs/effects/NuboFxParamDialogs.h"
#include "dialogs/effects/NuboImageFxDialogs.h"
#include "dialogs/effects/NuboKnockoutDialog.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/services/UndoRecorder.h"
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
#include "dialogs/objects/NuboRhinestoneDialog.h"
#include "dialogs/objects/NuboTilingDialog.h"
#include "dialogs/objects/NuboWeedDialog.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "platform/window/WindowConstants.h"
#include "project/undo/NuboUndo.h"

namespace {

constexpr unsigned kWeedingLabel = 766;

struct DialogPlace {
    unsigned templateId;
    LONG_PTR context;
};

constexpr DialogPlace kMovePlace{851, 2117};
constexpr DialogPlace kRotatePlace{852, 2118};
constexpr DialogPlace kScalePlace{853, 2119};
constexpr DialogPlace kDuplicatePlace{381, 2130};
constexpr DialogPlace kRotatedDuplicatePlace{842, 2962};
constexpr DialogPlace kSimplifyPlace{375, 2131};
constexpr DialogPlace kPathOffsetPlace{870, 2999};
constexpr DialogPlace kLatticePlace{392, 2139};
constexpr DialogPlace kRhinestonePlace{388, 2137};
constexpr DialogPlace kShadowLayerPlace{818, 2154};
constexpr DialogPlace kLineFillPlace{862, 2992};
constexpr DialogPlace kPiercePlace{863, 2993};
constexpr DialogPlace kKnockoutPlace{867, 2996};
constexpr DialogPlace kObjectOnPathPlace{868, 2997};
constexpr DialogPlace kTilingPlace{648, 2960};
constexpr DialogPlace kScanCutPlace{869, 2998};
constexpr DialogPlace kWeedingPlace{475, 2913};
constexpr DialogPlace kExtrudePlace{497, 2920};
constexpr DialogPlace kPathDetailsPlace{557, 2935};
constexpr DialogPlace kPagePlace{263, 2106};

// A hint page of a dialog: the page in its topic folder of "Hints" beside the program, in the
// user interface's language where there is one.
FilePath HintPagePath(const char16_t* topic, const char16_t* page)
{
    FilePath hints;
    hints.SetInModuleFolder(u"Hints");
    FilePath folder;
    folder.JoinFolder(topic, hints);
    FilePath path;
    GetLocalizedHintPagePath(page, folder, path);
    return path;
}

} // namespace

// ---- Factories --------------------------------------------------------------------------------------------------------

// The transform dialogs work on the current page's selection through the window as their host.
std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewMoveDialog()
{
    return std::make_unique<CZR_NuboObjectMoveDialog>(*this);
}
std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewRotateDialog()
{
    return std::make_unique<CZR_NuboObjectRotateDialog>(*this);
}
std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewScaleDialog()
{
    return std::make_unique<CZR_NuboObjectScaleDialog>(*this);
}
std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewDuplicateDialog()
{
    return std::make_unique<CZR_NuboDuplicateDialog>(*this);
}
// Rhinestones on the current page's selection, after the canvas has finished its tool operation.
std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewRhinestoneDialog()
{
    if (!HasCurrentPage())
        return nullptr;
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->ResetTools();
    return std::make_unique<CZR_NuboRhinestoneDialog>(*this);
}
// Tiling edits the current page's tile layout; its Export runs the export of the tiles.
std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewTilingDialog()
{
    if (!HasCurrentPage())
        return nullptr;
    return std::make_unique<CZR_NuboTilingDialog>(*this, GetCurrentPage()->GetTileLayout(),
                                                  [this] { return ShowExportDialog(1); },
                                                  HintPagePath(u"Tiles", u"tiles"));
}
std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewRotatedDuplicateDialog()
{
    return std::make_unique<CZR_NuboRotatedDuplicateDialog>(*this);
}
std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewSimplifyDialog()
{
    return HasCurrentPage() ? std::make_unique<CZR_NuboSimplifyDialog>(*this) : nullptr;
}
std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewPathOffsetDialog()
{
    return HasCurrentPage() ? std::make_unique<CZR_NuboPathOffsetDialog>(*this) : nullptr;
}
// The lattice, line fill and knockout dialogs work on the current page's selection.
std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewLatticeDialog()
{
    CZR_NuboPage* page = HasCurrentPage() ? GetCurrentPage() : nullptr;
    return page ? std::make_unique<CZR_NuboLatticeDialog>(*this, &page->GetSelection()) : nullptr;
}
std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewShadowLayerDialog()
{
    return HasCurrentPage() ? std::make_unique<CZR_NuboShadowLayerDialog>(*this) : nullptr;
}
std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewLineFillDialog()
{
    CZR_NuboPage* page = HasCurrentPage() ? GetCurrentPage() : nullptr;
    return page ? std::make_unique<CZR_NuboLineFillDialog>(*this, &page->GetSelection()) : nullptr;
}
std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewPierceDialog()
{
    return HasCurrentPage() ? std::make_unique<CZR_NuboPierceDialog>(*this) : nullptr;
}
std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewKnockoutDialog()
{
    CZR_NuboPage* page = HasCurrentPage() ? GetCurrentPage() : nullptr;
    return page ? std::make_unique<CZR_NuboKnockoutDialog>(*this, &page->GetSelection()) : nullptr;
}
std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewObjectOnPathDialog()
{
    return HasCurrentPage() ? std::make_unique<CZR_NuboObjectOnPathDialog>(*this) : nullptr;
}
std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewPuzzleGeneratorDialog()
{
    return HasCurrentPage() ? std::make_unique<CZR_NuboPuzzleGeneratorDialog>(*this) : nullptr;
}

// The shape-effect dialogs work on the current page's selection.
std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewEffectDialog(int kind)
{
    CZR_NuboPage* page = HasCurrentPage() ? GetCurrentPage() : nullptr;
    return page ? NewShapeFxDialog(kind, *this, &page->GetSelection()) : nullptr;
}

// The picture filters work on the current page's selection.
std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewImageFilterDialog(int kind)
{
    CZR_NuboPage* page = HasCurrentPage() ? GetCurrentPage() : nullptr;
    return page ? NewImageFxDialog(kind, *this, &page->GetSelection()) : nullptr;
}
// 3D Extrude works on the current page's selection; without a page there is nothing to extrude.
std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewExtrudeDialog()
{
    CZR_NuboPage* page = HasCurrentPage() ? GetCurrentPage() : nullptr;
    return page ? std::make_unique<CZR_NuboFxExtrudeDialog>(*this, *page) : nullptr;
}

namespace {

// The page dialog over the main window: what it asks goes to the window's own commands.
class WorkspacePageHost : public CZR_NuboPageDialogHost {
public:
    explicit WorkspacePageHost(CZR_NuboWorkspaceUI& window) : m_window(window) {}

    HWND GetWindow() override { return m_window.GetWindow(); }
    CZR_NuboDocument* GetPageDocument() override { return m_window.GetDocument(); }
    void FinishCanvasOperation() override
    {
        if (CZR_NuboControlMatUI* canvas = m_window.GetCanvas())
            canvas->ResetTools();
    }
    std::unique_ptr<NuboUndoRecorder> NewPageUndoAction(unsigned labelId) override
    {
        return m_window.NewUndoAction(labelId, 1);
    }
    void PushPageUndoAction(std::unique_ptr<NuboUndoRecorder> action) override
    {
        m_window.PushUndoAction(std::move(action));
    }
    void PagesChanged(bool added) override
    {
        m_window.RedrawCanvas(1);
        m_window.RefreshLayersPanel(true);
        m_window.RebuildPagesMenu();
        if (added && m_window.GetDocument())
            m_window.EnsureUndoManager()->GetAutoSave().Write(m_window.GetDocument(), 1);
    }

private:
    CZR_NuboWorkspaceUI& m_window;
};

// The host lives as long as the dialog that uses it.
class WorkspacePageDialog : private WorkspacePageHost, public CZR_NuboPageDialog {
public:
    WorkspacePageDialog(CZR_NuboWorkspaceUI& window, CZR_NuboPage* page)
        : WorkspacePageHost(window), CZR_NuboPageDialog(*this, page)
    {
    }
};

} // namespace

std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewPageDialog(int pageNumber)
{
    CZR_NuboDocument* document = GetDocument();
    if (!document)
        return nullptr;
    CZR_NuboPage* page = nullptr;
    if (pageNumber >= 0) {
        if (static_cast<size_t>(pageNumber) >= document->GetPageCount())
            return nullptr;
        page = document->GetPage(static_cast<size_t>(pageNumber));
    }
    return std::make_unique<WorkspacePageDialog>(*this, page);
}

namespace {

// Send Layer to Page over the main window.
class WorkspaceSendHost : public CZR_NuboSendLayerDialogHost {
public:
    explicit WorkspaceSendHost(CZR_NuboWorkspaceUI& window) : m_window(window) {}

    CZR_NuboDocument* GetSendDocument() override { return m_window.GetDocument(); }
    void FinishToolOperations() override
    {
        if (CZR_NuboControlMatUI* canvas = m_window.GetCanvas())
            canvas->ResetTools();
    }
    std::unique_ptr<NuboUndoRecorder> NewSendUndoAction(unsigned labelId) override
    {
        return m_window.NewUndoAction(labelId, 1);
    }
    void PushSendUndoAction(std::unique_ptr<NuboUndoRecorder> action) override
    {
        m_window.PushUndoAction(std::move(action));
    }
    void SelectionSent(bool moved) override
    {
        CZR_NuboPage* page = m_window.GetCurrentPage();
        if (moved && page) {
            m_window.UpdateObjectMenus(true, &page->GetSelection());
            m_window.UpdatePathMenus(true, &page->GetSelection());
        }
        m_window.RedrawCanvas(1);
        m_window.RefreshLayersPanel(true);
    }

private:
    CZR_NuboWorkspaceUI& m_window;
};

class WorkspaceSendLayerDialog : private WorkspaceSendHost, public CZR_NuboSendLayerDialog {
public:
    explicit WorkspaceSendLayerDialog(CZR_NuboWorkspaceUI& window)
        : WorkspaceSendHost(window), CZR_NuboSendLayerDialog(static_cast<WorkspaceSendHost&>(*this))
    {
    }
};

// Reru2Ziv places its picture on the current page, at the page's origin, where the marks it
// records expect the sheet.
class WorkspaceScanCutHost : public CZR_NuboScanCutDialogHost {
public:
    explicit WorkspaceScanCutHost(CZR_NuboWorkspaceUI& window) : m_window(window) {}

    CZR_NuboDocument* GetScanCutDocument() override { return m_window.GetDocument(); }
    void FinishToolOperations() override
    {
        if (CZR_NuboControlMatUI* canvas = m_window.GetCanvas())
            canvas->ResetTools();
    }
    bool AddScanCutImage(std::unique_ptr<CZR_NuboObject> image) override
    {
        if (!m_window.AddObjectToPage(std::move(image), 0x20, 0, 0))
            return false;
        m_window.RedrawCanvas(1);
        return true;
    }

private:
    CZR_NuboWorkspaceUI& m_window;
};

class WorkspaceScanCutDialog : private WorkspaceScanCutHost, public CZR_NuboScanCutDialog {
public:
    explicit WorkspaceScanCutDialog(CZR_NuboWorkspaceUI& window)
        : WorkspaceScanCutHost(window), CZR_NuboScanCutDialog(static_cast<WorkspaceScanCutHost&>(*this))
    {
    }
};

} // namespace

std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewSendLayerDialog()
{
    if (!GetDocument() || GetDocument()->GetPageCount() < 2)
        return nullptr;
    return std::make_unique<WorkspaceSendLayerDialog>(*this);
}

// The weeding dialog keeps its border offset in the preferences.
std::unique_ptr<NuboObjectResultDialog> CZR_NuboWorkspaceUI::NewWeedDialog()
{
    if (!HasCurrentPage())
        return nullptr;
    return std::make_unique<CZR_NuboWeedDialog>(*this, GetNuboPreferences().weed_bo,
                                                HintPagePath(u"Weeding", u"weeding"));
}
// Path details list the current page's selected objects.
std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewPathDetailDialog()
{
    CZR_NuboPage* page = HasCurrentPage() ? GetCurrentPage() : nullptr;
    return page ? std::make_unique<CZR_NuboPathDetailDialog>(page->GetSelection().GetObjects()) : nullptr;
}
// Reru2Ziv straightens a scan or photo onto the current page.
std::unique_ptr<CZR_Dialog> CZR_NuboWorkspaceUI::NewScanCutDialog()
{
    if (!HasCurrentPage())
        return nullptr;
    return std::make_unique<WorkspaceScanCutDialog>(*this);
}

// ---- Runners ------------------------------------------------------------------------------------------------------------

int CZR_NuboWorkspaceUI::RunDialogTemplate(std::unique_ptr<CZR_Dialog> dialog, unsigned templateId, LONG_PTR context)
{
    if (!dialog)
        return 0;
    return dialog->RunModal(templateId, GetWindow(), context);
}

namespace {

int RunAt(CZR_NuboWorkspaceUI& window, std::unique_ptr<CZR_Dialog> dialog, const DialogPlace& place)
{
    return window.RunDialogTemplate(std::move(dialog), place.templateId, place.context);
}

} // namespace

int CZR_NuboWorkspaceUI::RunMoveDialog(std::unique_ptr<CZR_Dialog> dialog)
{
    return RunAt(*this, std::move(dialog), kMovePlace);
}

int CZR_NuboWorkspaceUI::RunRotateDialog(std::unique_ptr<CZR_Dialog> dialog)
{
    return RunAt(*this, std::move(dialog), kRotatePlace);
}

int CZR_NuboWorkspaceUI::RunScaleDialog(std::unique_ptr<CZR_Dialog> dialog)
{
    return RunAt(*this, std::move(dialog), kScalePlace);
}

int CZR_NuboWorkspaceUI::RunDuplicateDialog(std::unique_ptr<CZR_Dialog> dialog)
{
    return RunAt(*this, std::move(dialog), kDuplicatePlace);
}

int CZR_NuboWorkspaceUI::RunRotatedDuplicateDialog(std::unique_ptr<CZR_Dialog> dialog)
{
    return RunAt(*this, std::move(dialog), kRotatedDuplicatePlace);
}

int CZR_NuboWorkspaceUI::RunSimplifyDialog(std::unique_ptr<CZR_Dialog> dialog)
{
    return RunAt(*this, std::move(dialog), kSimplifyPlace);
}

int CZR_NuboWorkspaceUI::RunPathOffsetDialog(std::unique_ptr<CZR_Dialog> dialog)
{
    return RunAt(*this, std::move(dialog), kPathOffsetPlace);
}

int CZR_NuboWorkspaceUI::RunLatticeDialog(std::unique_ptr<CZR_Dialog> dialog)
{
    return RunAt(*this, std::move(dialog), kLatticePlace);
}

int CZR_NuboWorkspaceUI::RunRhinestoneDialog(std::unique_ptr<CZR_Dialog> dialog)
{
    return RunAt(*this, std::move(dialog), kRhinestonePlace);
}

int CZR_NuboWorkspaceUI::RunShadowLayerDialog(std::unique_ptr<CZR_Dialog> dialog)
{
    return RunAt(*this, std::move(dialog), kShadowLayerPlace);
}

int CZR_NuboWorkspaceUI::RunLineFillDialog(std::unique_ptr<CZR_Dialog> dialog)
{
    return RunAt(*this, std::move(dialog), kLineFillPlace);
}

int CZR_NuboWorkspaceUI::RunPierceDialog(std::unique_ptr<CZR_Dialog> dialog)
{
    return RunAt(*this, std::move(dialog), kPiercePlace);
}

int CZR_NuboWorkspaceUI::RunKnockoutDialog(std::unique_ptr<CZR_Dialog> dialog)
{
    return RunAt(*this, std::move(dialog), kKnockoutPlace);
}

int CZR_NuboWorkspaceUI::RunObjectOnPathDialog(std::unique_ptr<CZR_Dialog> dialog)
{
    return RunAt(*this, std::move(dialog), kObjectOnPathPlace);
}

int CZR_NuboWorkspaceUI::RunTilingDialog(std::unique_ptr<CZR_Dialog> dialog)
{
    return RunAt(*this, std::move(dialog), kTilingPlace);
}

int CZR_NuboWorkspaceUI::RunScanCutDialog(std::unique_ptr<CZR_Dialog> dialog)
{
    return RunAt(*this, std::move(dialog), kScanCutPlace);
}

int CZR_NuboWorkspaceUI::RunPageDialog(std::unique_ptr<CZR_Dialog> dialog)
{
    return RunAt(*this, std::move(dialog), kPagePlace);
}

// ---- Dialog commands of the main window ---------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::ShowWeeding()
{
    if (!HasCurrentPage())
        return;
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->ResetTools();
    std::unique_ptr<NuboObjectResultDialog> dialog = NewWeedDialog();
    if (!dialog)
        return;
    ResetObjectChangeCounter();
    std::unique_ptr<NuboUndoRecorder> action = NewUndoAction(kWeedingLabel, 0);
    if (action)
        action->BeginAction(1);
    const int answer = dialog->RunModal(kWeedingPlace.templateId, GetWindow(), kWeedingPlace.context);
    std::unique_ptr<CZR_NuboObject> result = answer == IDOK ? dialog->TakeResult() : nullptr;
    dialog.reset();
    ResetObjectChangeCounter();
    if (!result || !HasCurrentPage())
        return;
    // The step ends with the page as the dialog left it, so Redo has a page to bring back; the
    // result then comes in as its own "Add shape" step.
    if (action) {
        action->EndAction(1);
        PushUndoAction(std::move(action));
    }
    AddObjectToPage(std::move(result), 0, 0, 0);
}

void CZR_NuboWorkspaceUI::ShowExtrude()
{
    if (HasCurrentPage())
        RunAt(*this, NewExtrudeDialog(), kExtrudePlace);
}

void CZR_NuboWorkspaceUI::ShowPathDetails()
{
    if (HasCurrentPage())
        RunAt(*this, NewPathDetailDialog(), kPathDetailsPlace);
}

void CZR_NuboWorkspaceUI::ShowScanCut()
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page)
        return;
    page->NumberObjects();
    RunScanCutDialog(NewScanCutDialog());
}
