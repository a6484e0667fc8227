// The main window's Edit menu: Undo and Redo, Cut, Copy and Paste through the window's object
// clipboard, selecting and deleting, and the menu items that follow the selection.

#include "workspace/NuboWorkspaceUI.h"

#include "canvas/NuboControlMatUI.h"
#include "document/NuboClipboard.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/window/Menu.h"
#include "platform/window/WindowConstants.h"
#include "project/undo/NuboUndo.h"
#include "ui/controls/Clipboard.h"

namespace {

constexpr unsigned kUndoText = 577;
constexpr unsigned kRedoText = 578;
constexpr unsigned kCutLabel = 747;
constexpr unsigned kPasteLabel = 748;
constexpr unsigned kPasteInPlaceLabel = 749;

constexpr UINT kUndoItem = 57643;
constexpr UINT kRedoItem = 57644;
constexpr UINT kCutItem = 57635;
constexpr UINT kCopyItem = 57634;
constexpr UINT kPasteItems[] = {57637, 32946, 32983};

void Enable(HMENU menu, UINT id, bool enabled)
{
    if (menu)
        EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

CZR_NuboFontManager* ProjectFonts()
{
    CZR_NuboApplicationDocument* holder = GetActiveApplicationDocument();
    return holder ? holder->GetFontManager() : nullptr;
}

} // namespace

CZR_NuboClipboard& CZR_NuboWorkspaceUI::GetObjectClipboard()
{
    if (!m_objectClipboard)
        m_objectClipboard = std::make_unique<CZR_NuboClipboard>();
    return *m_objectClipboard;
}

CZR_Clipboard& CZR_NuboWorkspaceUI::GetSystemClipboard()
{
    if (!m_systemClipboard) {
        m_systemClipboard = std::make_unique<CZR_Clipboard>();
        m_systemClipboard->RegisterFormat(kNuboClipboardFormat);
    }
    return *m_systemClipboard;
}

bool CZR_NuboWorkspaceUI::HasClipboardObjects()
{
    return m_objectClipboard && !m_objectClipboard->GetObjects().empty();
}

int CZR_NuboWorkspaceUI::GetSelectionSize()
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    return page ? static_cast<int>(page->GetSelection().Count()) : 0;
}

// ---- Undo and Redo ------------------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::UpdateUndoRedoMenu()
{
    // The history keeps no steps yet (see CZR_UndoManager_Nubo), so both items read their plain
    // labels and stay disabled; a kept step would add its own label in parentheses.
    const bool undo = m_document && m_undoManager && m_undoManager->CanUndo();
    const bool redo = m_document && m_undoManager && m_undoManager->CanRedo();
    if (m_menuBar) {
        ModifyMenuW(m_menuBar, kUndoItem, MF_BYCOMMAND | MF_STRING, kUndoItem,
                    (m_undoText.Length() ? m_undoText : WideStringBuffer(kUndoText)).GetText());
        ModifyMenuW(m_menuBar, kRedoItem, MF_BYCOMMAND | MF_STRING, kRedoItem,
                    (m_redoText.Length() ? m_redoText : WideStringBuffer(kRedoText)).GetText());
    }
    Enable(m_menuBar, kUndoItem, undo);
    Enable(m_menuBar, kRedoItem, redo);
}

bool CZR_NuboWorkspaceUI::Undo()
{
    if (m_undoManager && m_undoManager->UndoOne())
        --m_editsSinceSave;
    UpdateUndoRedoMenu();
    RedrawCanvas(0);
    RebuildPagesMenu();
    return true;
}

bool CZR_NuboWorkspaceUI::Redo()
{
    if (m_undoManager && m_undoManager->RedoOne())
        ++m_editsSinceSave;
    UpdateUndoRedoMenu();
    RedrawCanvas(0);
    RebuildPagesMenu();
    return false;
}

// ---- Clipboard ----------------------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::MarkClipboardObjects()
{
    if (!HasClipboardObjects())
        return;
    const uint32_t marker = kNuboClipboardMarker;
    GetSystemClipboard().SetPrivateMarker(&marker, m_window);
}

bool CZR_NuboWorkspaceUI::Copy()
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page)
        return false;
    GetObjectClipboard().Copy(&page->GetSelection());
    MarkClipboardObjects();
    UpdateEditMenuState();
    return true;
}

bool CZR_NuboWorkspaceUI::Cut()
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page || page->GetSelection().Count() == 0)
        return false;
    GetObjectClipboard().Copy(&page->GetSelection());
    if (!DeleteSelectedAsStep(kCutLabel))
        return false;
    MarkClipboardObjects();
    UpdateEditMenuState();
    return true;
}

bool CZR_NuboWorkspaceUI::DeleteSelectedAsStep(unsigned label)
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page || page->GetSelection().Count() == 0)
        return false;
    ResetObjectChangeCounter();
    std::unique_ptr<NuboUndoRecorder> action = NewUndoAction(label, 0);
    if (action)
        action->BeginAction(0);
    page->DeleteSelection(ProjectFonts(), action.get());
    if (GetObjectChangeCounter() == 0)
        return false;
    if (action) {
        action->EndAction(0);
        PushUndoAction(std::move(action));
    }
    RedrawCanvas(0);
    UpdateSelectionMenus();
    return true;
}

bool CZR_NuboWorkspaceUI::PasteObjects(bool offset)
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page || !HasClipboardObjects())
        return false;
    ResetObjectChangeCounter();
    std::unique_ptr<NuboUndoRecorder> action = NewUndoAction(offset ? kPasteLabel : kPasteInPlaceLabel, 0);
    if (action)
        action->BeginAction(0);
    GetObjectClipboard().Paste(page, offset, action.get(), ProjectFonts());
    const bool changed = GetObjectChangeCounter() != 0;
    if (changed && action) {
        action->EndAction(0);
        PushUndoAction(std::move(action));
    }
    RedrawCanvas(0);
    UpdateEditMenuState();
    return changed;
}

bool CZR_NuboWorkspaceUI::Paste()
{
    UINT format = 0;
    CZR_Clipboard& clipboard = GetSystemClipboard();
    const int kind = clipboard.QueryPaste(
        CZR_Clipboard::kAllowText | CZR_Clipboard::kAllowBitmap | CZR_Clipboard::kAllowPrivate, format, m_window);
    switch (kind) {
    case CZR_Clipboard::kPrivate:
        return PasteObjects(true);
    case CZR_Clipboard::kBitmap: {
        FilePath picture;
        return clipboard.SaveBitmapToFile(picture, m_window) && PlaceImageFile(picture);
    }
    case CZR_Clipboard::kText:
        // Stub: pasted text becomes glyphs through the text commands; nothing until they land.
        return false;
    default:
        return false;
    }
}

bool CZR_NuboWorkspaceUI::PasteInPlace()
{
    return PasteObjects(false);
}

// ---- Selection ----------------------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::SelectAll()
{
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->SelectAll();
    else if (CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr)
        page->SelectAll(true);
    UpdateSelectionMenus();
}

void CZR_NuboWorkspaceUI::DeselectAll()
{
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->DeselectAll();
    if (CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr)
        page->GetSelection().DeselectAll();
    UpdateSelectionMenus();
}

bool CZR_NuboWorkspaceUI::DeleteSelection()
{
    return DeleteSelectedAsStep(kCutLabel);
}

// ---- Menu state ----------------------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::UpdateEditMenuState()
{
    UpdateUndoRedoMenu();
    const bool page = m_document && m_document->GetCurrentPage();
    const bool selection = GetSelectionSize() > 0;
    Enable(m_menuBar, kCutItem, selection);
    Enable(m_menuBar, kCopyItem, selection);
    const bool paste = page && HasClipboardObjects();
    for (UINT id : kPasteItems)
        Enable(m_menuBar, id, paste);
}

void CZR_NuboWorkspaceUI::UpdateSelectionMenus()
{
    UpdateEditMenuState();
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    const CZR_NuboSelection* selection = page ? &page->GetSelection() : nullptr;
    const long n = selection ? selection->CountObjects(nullptr) : 0;
    const bool active = page != nullptr;
    // Object menu
    for (UINT id : {32893u, 32894u})
        Enable(m_menuBar, id, active);
    Enable(m_menuBar, 32885, active && n >= 2);
    Enable(m_menuBar, 32886, active && selection && selection->IsSingleUngroupable());
    for (UINT id : {32888u, 32891u, 33130u, 33458u, 32967u})
        Enable(m_menuBar, id, active && n >= 1);
    // Path menu: one object of several sub-paths can be united with itself, not intersected.
    Enable(m_menuBar, 32985, active && (n >= 2 || (n == 1 && selection->HasSeveralSubPaths())));
    for (UINT id : {32986u, 32994u, 32992u, 32993u})
        Enable(m_menuBar, id, active && n == 2);
    for (UINT id : {32990u, 33322u, 33014u, 33365u, 33475u, 33519u})
        Enable(m_menuBar, id, active && n >= 1);
    // Layer menu
    const bool selected = n >= 1;
    Enable(m_menuBar, 32861, active);
    for (UINT id : {32860u, 33059u, 33106u, 33107u, 33108u, 33109u, 32940u})
        Enable(m_menuBar, id, active && selected);
    for (UINT id = 33110; id <= 33115; ++id)
        Enable(m_menuBar, id, active);
    Enable(m_menuBar, 32949, active && selected && m_document->GetPageCount() >= 2);
}
