// The main window's Edit menu: Undo and Redo, Cut, Copy and Paste through the window's object
// clipboard, selecting and deleting, and the menu items that follow the selection.

#include "workspace/NuboWorkspaceUI.h"

#include "canvas/CanvasToolDrawingHold.h"
#include "canvas/NuboControlMatUI.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboClipboard.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/window/Menu.h"
#include "platform/window/WindowConstants.h"
#include "project/undo/NuboUndo.h"
#include "text/NuboFontManager.h"
#include "text/NuboObjectGroupText.h"
#include "ui/controls/Clipboard.h"
#include "workspace/NuboQuickbarUI.h"
#include "workspace/panels/NuboPropSideBarUI.h"
#include "workspace/panels/NuboPropertiesSectionUI4Text.h"
#include "workspace/panels/NuboPropertiesUI4.h"

#include <algorithm>
#include <span>
#include <string>

namespace {

// These two serve only while m_undoText and m_redoText are empty; UpdateUndoRedoMenu prefers those
// members.
constexpr unsigned kUndoText = 577;
constexpr unsigned kRedoText = 578;
// Names the undo step of Cut and of DeleteSelection alike, since both go through
// DeleteSelectedAsStep with this label.
constexpr unsigned kCutLabel = 747;
constexpr unsigned kPasteLabel = 748;
constexpr unsigned kPasteInPlaceLabel = 749;

// Room for a label, the step's own label (at most 128 characters) and the shortcut.
constexpr int kMenuTextLimit = 320;
constexpr UINT kUndoItem = 57643;
constexpr UINT kRedoItem = 57644;
constexpr UINT kCutItem = 57635;
constexpr UINT kCopyItem = 57634;
constexpr UINT kDeleteItem = 33379;
// The paste commands are enabled and grayed together by EnablePaste, so a further paste command
// needs only its id here.
constexpr UINT kPasteItems[] = {57637, 32946, 32983};
constexpr UINT kSelectAllItem = 32828;
constexpr UINT kDeselectAllItem = 32945;
constexpr UINT kFileItems[] = {57603, 32784, 32831, 33148, 33126, 32884, 33517, 33337, 57607, 33147};

// Object menu and the object effects.
constexpr UINT kAlwaysObjectItems[] = {32893, 32894};
constexpr UINT kGroupItem = 32885;
constexpr UINT kUngroupItem = 32886;
// Despite the name these need at least one selected object, not exactly one: UpdateObjectMenus
// enables them for n >= 1.
constexpr UINT kOneObjectItems[] = {32888, 32891, 33130, 33458, 32967, 33131, 33152, 33209, 33328, 33343,
                                    33446, 33448, 33477, 33447, 33431, 33439, 33438, 33437, 33482, 33483};
constexpr UINT kRemoveEffectsItem = 33548;
constexpr UINT kMergeItem = 33055;
constexpr UINT kTwoObjectEffects[] = {33513, 33515};
constexpr UINT kPuzzleItem = 33429;
constexpr UINT kTextOnlyItems[] = {32996, 33488};

// Path menu: the first two rows also serve the canvas's context menu.
constexpr UINT kUnionItem = 32985;
// These need exactly two objects; with three selected they are grayed while kUnionItem stays
// enabled.
constexpr UINT kPairItems[] = {32986, 32994, 32992, 32993};
constexpr UINT kContextPathItems[] = {32990, 33014, 33365, 33475, 33519};
constexpr UINT kMenuOnlyPathItems[] = {33322, 32996};

// Layer menu.
constexpr UINT kAddLayerFolderItem = 32861;
constexpr UINT kSelectedLayerItems[] = {32860, 33059, 33106, 33107, 33108, 33109, 32940};
constexpr UINT kAllLayersItems[] = {33110, 33111, 33112, 33113, 33114, 33115};
constexpr UINT kSendLayerToPageItem = 32949;

constexpr UINT kAlignToPageItem = 33546;
constexpr UINT kAlignToSelectionItem = 33547;
// The order matters: UpdateDistributeModeChecks compares each item's index with the distributeMode
// preference, so moving an id here changes which item carries the check for a stored mode.
constexpr UINT kDistributeItems[] = {33502, 33503, 33542};

// A null menu is skipped, so callers can pass a menu that does not exist yet. Lookup is by command
// id, which also searches submenus; that is why items deep in the menus can be reached through
// m_menuBar.
void Enable(HMENU menu, UINT id, bool enabled)
{
    if (menu)
        EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void Enable(HMENU menu, std::span<const UINT> ids, bool enabled)
{
    for (UINT id : ids)
        Enable(menu, id, enabled);
}

void Check(HMENU menu, UINT id, bool checked)
{
    if (menu)
        CheckMenuItem(menu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// No selection counts as 0, so callers that test for n >= 1 first may dereference the selection
// without a null check of its own.
long CountSelected(const CZR_NuboSelection* selection)
{
    return selection ? selection->CountObjects(nullptr) : 0;
}

// The boolean rows of the Path menu, shared with the context menu.
void EnablePathItems(HMENU menu, bool active, const CZR_NuboSelection* selection)
{
    // With one object of several sub-paths, union and the context rows are enabled and the pair
    // rows grayed. With two objects all are enabled. With three, the pair rows go gray again.
    // HasSeveralSubPaths is reached only when n is 1, so the selection is not null there.
    const long n = CountSelected(selection);
    // One object of several sub-paths can be united with itself, never intersected.
    Enable(menu, kUnionItem, active && (n >= 2 || (n == 1 && selection->HasSeveralSubPaths())));
    Enable(menu, kPairItems, active && n == 2);
    Enable(menu, kContextPathItems, active && n >= 1);
}

// The selected text with the pasted characters in place of its selected ones (at its caret when
// none is selected); the pasted characters alone without a selected text.
WideStringBuffer TextAfterPaste(CZR_NuboPage* page, const WideStringBuffer& pasted)
{
    // The result is the whole new text rather than the inserted piece, because Paste hands it to
    // UpdateGlyphs as one string. For "Hello" with the range 1 to 3 selected and "XY" pasted it is
    // "HXYlo".
    CZR_NuboObject* selected = page ? page->GetSelectedText() : nullptr;
    CZR_NuboObjectGroupText* text = selected ? AsText(selected) : nullptr;
    if (!text)
        return pasted;
    WideStringBuffer current;
    text->GetText(current, 0, false);
    // The buffer may give a null pointer, which std::u16string must not be built from, so an empty
    // literal takes its place; the same holds for the pasted text below.
    std::u16string result(current.GetText() ? current.GetText() : u"", current.Length());
    long first = 0, end = 0;
    text->GetSelectionRange(first, end);
    // The range is forced into the text before it is used, since replace throws when it starts
    // past the end. Negative values become 0, and a start of 9 in a text of 5 characters becomes
    // 5, which appends.
    const size_t from = std::min(static_cast<size_t>(std::max(first, 0L)), result.size());
    // The end never falls before the start, so a range whose end is smaller becomes a plain
    // insertion at from. The clamp's own bounds are in order because from was already limited to
    // the text's length.
    const size_t to = std::clamp(static_cast<size_t>(std::max(end, 0L)), from, result.size());
    result.replace(from, to - from, pasted.GetText() ? pasted.GetText() : u"", pasted.Length());
    return WideStringBuffer(result.c_str());
}

// Gives the fonts of the active application document, or null when there is none;
// RefreshFontListsIfChanged handles the null itself.
CZR_NuboFontManager* ProjectFonts()
{
    CZR_NuboApplicationDocument* holder = GetActiveApplicationDocument();
    return holder ? holder->GetFontManager() : nullptr;
}

} // namespace

// Made on first use and then kept by the window. HasClipboardObjects looks at the member directly
// instead of calling this, so merely asking about the contents creates nothing.
CZR_NuboClipboard& CZR_NuboWorkspaceUI::GetObjectClipboard()
{
    if (!m_objectClipboard)
        m_objectClipboard = std::make_unique<CZR_NuboClipboard>();
    return *m_objectClipboard;
}

// The format is registered together with the creation, once, so every user that comes through here
// finds it registered before marking or querying the clipboard.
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
    // Each item reads "Undo (Move object)" while the history has a step to offer, else its
    // plain label.
    const bool undo = m_document && m_undoManager && m_undoManager->CanUndo();
    const bool redo = m_document && m_undoManager && m_undoManager->CanRedo();
    // An empty step label leaves the plain text without brackets, which is also how an item reads
    // when there is nothing to undo or redo.
    auto withStep = [](const WideStringBuffer& label, const WideStringBuffer& step) {
        WideStringBuffer text(label);
        if (step.Length()) {
            text.Append(u" (");
            text.AppendString(step);
            text.Append(u")");
        }
        return text;
    };
    const WideStringBuffer undoLabel = m_undoText.Length() ? m_undoText : WideStringBuffer(kUndoText);
    const WideStringBuffer redoLabel = m_redoText.Length() ? m_redoText : WideStringBuffer(kRedoText);
    // The shortcut the menu resource shows after the tab stays when the text is rewritten.
    auto withShortcut = [this](UINT item, WideStringBuffer text) {
        // Reads the item as it stands before ModifyMenuW replaces it. From "Undo (Move
        // object)\tCtrl+Z" the part from the tab on is carried over to the new label, so the old
        // step name is dropped and the shortcut survives any number of rewrites. An item without a
        // tab gets none.
        char16_t current[kMenuTextLimit] = {};
        GetMenuStringW(m_menuBar, item, current, kMenuTextLimit, MF_BYCOMMAND);
        const std::u16string shown(current);
        const size_t tab = shown.find(u'\t');
        if (tab != std::u16string::npos)
            text.Append(shown.c_str() + tab);
        return text;
    };
    if (m_menuBar) {
        ModifyMenuW(
            m_menuBar, kUndoItem, MF_BYCOMMAND | MF_STRING, kUndoItem,
            withShortcut(kUndoItem, withStep(undoLabel, undo ? m_undoManager->GetUndoLabel() : WideStringBuffer()))
                .GetText());
        ModifyMenuW(
            m_menuBar, kRedoItem, MF_BYCOMMAND | MF_STRING, kRedoItem,
            withShortcut(kRedoItem, withStep(redoLabel, redo ? m_undoManager->GetRedoLabel() : WideStringBuffer()))
                .GetText());
    }
    // Enabling comes after the rewrite because ModifyMenuW replaces the item's state along with
    // its text, and without a gray flag the item would come back enabled even with no step to
    // offer.
    EnableUndo(undo);
    EnableRedo(redo);
}

bool CZR_NuboWorkspaceUI::Undo()
{
    // The step may take away or replace the objects and pages the tools hold.
    // The tools finish their work first; they see that an undo is being prepared.
    if (m_undoManager && m_undoManager->CanUndo())
        if (CZR_NuboControlMatUI* canvas = GetCanvas()) {
            // The state is set only around ResetTools, so tools that finish their work can tell
            // why they are being reset. It must be back to idle before UndoOne runs the step
            // itself.
            m_undoManager->SetState(1);
            canvas->ResetTools();
            m_undoManager->SetState(CZR_UndoManager::kIdle);
        }
    // The counter moves only when a step was really undone. Redo adds what this takes away, so an
    // undo followed by its redo leaves the count where it was.
    if (m_undoManager && m_undoManager->UndoOne())
        --m_editsSinceSave;
    UpdateUndoRedoMenu();
    {
        // The canvas is drawn once, below.
        CanvasToolDrawingHold hold;
        UpdateMenusAfterHistoryStep();
    }
    ShowDocumentInPanels();
    RedrawCanvas(0);
    RebuildPagesMenu();
    return true;
}

bool CZR_NuboWorkspaceUI::Redo()
{
    // A path the pen is drawing stays when a redo is being prepared: the redo finishes it.
    if (m_undoManager && m_undoManager->CanRedo())
        if (CZR_NuboControlMatUI* canvas = GetCanvas()) {
            // Uses a different state from Undo, which is how the tools can tell the two apart
            // during the same ResetTools call.
            m_undoManager->SetState(2);
            canvas->ResetTools();
            m_undoManager->SetState(CZR_UndoManager::kIdle);
        }
    if (m_undoManager && m_undoManager->RedoOne())
        ++m_editsSinceSave;
    UpdateUndoRedoMenu();
    {
        // The canvas is drawn once, below.
        CanvasToolDrawingHold hold;
        UpdateMenusAfterHistoryStep();
    }
    ShowDocumentInPanels();
    RedrawCanvas(0);
    RebuildPagesMenu();
    return false;
}

void CZR_NuboWorkspaceUI::UpdateMenusAfterHistoryStep()
{
    // The page is looked up only after this call, so the menus below are set for the page that is
    // current once the tool has followed the step.
    FollowToolAfterHistoryStep();
    if (CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr) {
        UpdateObjectMenus(true, &page->GetSelection());
        UpdatePathMenus(true, &page->GetSelection());
        // The text style the panels show is the one the step gave back to the selected texts.
        if (page->GetSelection().IsTextSelection())
            SetGlyphAttributes(&page->GetSelection());
    }
}

// ---- Clipboard ----------------------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::MarkClipboardObjects()
{
    // Without objects the system clipboard is left alone, so copying nothing does not replace what
    // it holds.
    if (!HasClipboardObjects())
        return;
    // Only a marker goes to the system clipboard; the objects stay in the window's own clipboard.
    // When Paste later finds the private kind, PasteObjects takes them from there.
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
    // Copied before the delete, which would leave nothing selected to copy.
    GetObjectClipboard().Copy(&page->GetSelection());
    if (!DeleteSelectedAsStep(kCutLabel))
        return false;
    MarkClipboardObjects();
    UpdateEditMenuState();
    return true;
}

// Shared by Cut and DeleteSelection. The result is true only if something was deleted, not merely
// if there was a selection, and Cut relies on that before it marks the clipboard.
bool CZR_NuboWorkspaceUI::DeleteSelectedAsStep(unsigned label)
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page || page->GetSelection().Count() == 0)
        return false;
    // The counter is zeroed first so that the test after the delete sees this operation's changes
    // alone, not those of an earlier edit.
    ResetObjectChangeCounter();
    std::unique_ptr<NuboUndoRecorder> action = NewUndoAction(label, 0);
    if (action)
        action->BeginAction(0);
    // The recorder is only lent here and may be null, in which case the delete goes ahead without
    // an undo step.
    page->DeleteSelection(ProjectFonts(), action.get());
    RefreshFontListsIfChanged(false);
    // With no change the recorder is destroyed unpushed on return, so the history gets no empty
    // step.
    if (GetObjectChangeCounter() == 0)
        return false;
    if (action) {
        action->EndAction(0);
        // Ownership passes to the history here; action is null afterwards and must not be used
        // again.
        PushUndoAction(std::move(action));
    }
    RedrawCanvas(0);
    UpdateSelectionMenus();
    return true;
}

// The offset flag is handed to the clipboard's Paste and also picks the step's label, so the two
// kinds of paste read differently in the Undo item. Returns whether the page changed.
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
    // Kept in a variable because three later decisions depend on it: pushing the step, refreshing
    // the fonts and the result. An unchanged page drops the recorder without a step.
    const bool changed = GetObjectChangeCounter() != 0;
    if (changed && action) {
        action->EndAction(0);
        PushUndoAction(std::move(action));
    }
    // Both pastes bring their texts' fonts into the project, so the project's font list follows
    // either at once (left to the next paste, it would miss fonts pasted in place).
    if (changed)
        RefreshFontListsIfChanged(false);
    RedrawCanvas(0);
    UpdateEditMenuState();
    return changed;
}

bool CZR_NuboWorkspaceUI::Paste()
{
    UINT format = 0;
    CZR_Clipboard& clipboard = GetSystemClipboard();
    // The query picks one kind out of those allowed, and that kind alone decides whether objects,
    // a picture or text is pasted.
    const int kind = clipboard.QueryPaste(
        CZR_Clipboard::kAllowText | CZR_Clipboard::kAllowBitmap | CZR_Clipboard::kAllowPrivate, format, m_window);
    switch (kind) {
    case CZR_Clipboard::kPrivate:
        return PasteObjects(true);
    case CZR_Clipboard::kBitmap: {
        FilePath picture;
        // The bitmap takes the route of an image file: it is saved first, and placed only if
        // saving succeeded.
        return clipboard.SaveBitmapToFile(picture, m_window) && PlaceImageFile(picture);
    }
    case CZR_Clipboard::kText: {
        // Pasted text goes into the selected text, or makes a new one.
        WideStringBuffer text;
        return clipboard.GetText(text, m_window) && text.Length() > 0 && UpdateGlyphs(TextAfterPaste(m_document ? m_document->GetCurrentPage() : nullptr, text));
    }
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
    // The page is selected directly only when there is no canvas, whereas DeselectAll clears both
    // the canvas and the page.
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

void CZR_NuboWorkspaceUI::EnableQuickbarButton(int button, bool enable)
{
    if (m_quickbar)
        if (CZR_NuboQuickbarButton* control = m_quickbar->GetButton(static_cast<CZR_NuboQuickbarUI::Button>(button)))
            control->Enable(enable);
}

// Like its siblings below, this sets the menu item and the quickbar button in one call; changing
// either alone would let the two disagree.
void CZR_NuboWorkspaceUI::EnableUndo(bool enable)
{
    Enable(m_menuBar, kUndoItem, enable);
    EnableQuickbarButton(CZR_NuboQuickbarUI::Undo, enable);
}

void CZR_NuboWorkspaceUI::EnableRedo(bool enable)
{
    Enable(m_menuBar, kRedoItem, enable);
    EnableQuickbarButton(CZR_NuboQuickbarUI::Redo, enable);
}

void CZR_NuboWorkspaceUI::EnableCut(bool enable)
{
    Enable(m_menuBar, kCutItem, enable);
    EnableQuickbarButton(CZR_NuboQuickbarUI::Cut, enable);
}

void CZR_NuboWorkspaceUI::EnableCopy(bool enable)
{
    Enable(m_menuBar, kCopyItem, enable);
    EnableQuickbarButton(CZR_NuboQuickbarUI::Copy, enable);
}

void CZR_NuboWorkspaceUI::EnablePaste(bool enable)
{
    // The page test sits here because UpdateEditMenuState passes only whether the clipboard has
    // objects, and a paste also needs a page to go to.
    const bool paste = enable && HasCurrentPage();
    Enable(m_menuBar, kPasteItems, paste);
    EnableQuickbarButton(CZR_NuboQuickbarUI::Paste, paste);
}

void CZR_NuboWorkspaceUI::SetUndoAvailable(bool flag)
{
    EnableUndo(flag);
}

void CZR_NuboWorkspaceUI::SetRedoAvailable(bool flag)
{
    EnableRedo(flag);
}

bool CZR_NuboWorkspaceUI::HasCurrentPage() const
{
    return m_document && m_document->GetCurrentPage();
}

void CZR_NuboWorkspaceUI::EnableFileMenu(bool active)
{
    Enable(m_fileMenu.GetMenu(), kFileItems, active && HasCurrentPage());
}

void CZR_NuboWorkspaceUI::EnableEditMenu(bool active)
{
    // A request to enable is honored only with a current page, while a request to disable always
    // takes effect. The other menu functions here follow the same rule.
    active = active && HasCurrentPage();
    EnableUndo(active);
    EnableRedo(active);
    EnableCut(active);
    EnableCopy(active);
    EnablePaste(active);
    Enable(m_editMenu.GetMenu(), kSelectAllItem, active);
    Enable(m_editMenu.GetMenu(), kDeselectAllItem, active);
}

void CZR_NuboWorkspaceUI::EnablePageMenu(bool active)
{
    m_pageMenu.EnableAllItems(active && HasCurrentPage());
}

void CZR_NuboWorkspaceUI::EnableTextMenu(bool active)
{
    m_textMenu.EnableAllItems(active && HasCurrentPage());
}

void CZR_NuboWorkspaceUI::EnableViewMenu(bool active)
{
    m_viewMenu.EnableAllItems(active && HasCurrentPage());
}

void CZR_NuboWorkspaceUI::EnableCutterMenu(bool active)
{
    m_cutterBarMenu.EnableAllItems(active && HasCurrentPage());
}

void CZR_NuboWorkspaceUI::EnableWindowMenu(bool active)
{
    m_windowMenu.EnableAllItems(active && HasCurrentPage());
}

void CZR_NuboWorkspaceUI::UpdateObjectMenus(bool active, const CZR_NuboSelection* selection)
{
    active = active && HasCurrentPage();
    // An inactive menu counts as zero objects, which grays every item tested against n. A count of
    // 1 or more also proves the selection is not null, so n >= 1 must stay in front of each call
    // on it.
    const long n = active ? CountSelected(selection) : 0;
    Enable(m_menuBar, kAlwaysObjectItems, active);
    Enable(m_menuBar, kGroupItem, n >= 2);
    Enable(m_menuBar, kUngroupItem, n >= 1 && selection->IsSingleUngroupable());
    Enable(m_menuBar, kOneObjectItems, n >= 1);
    Enable(m_menuBar, kRemoveEffectsItem, n >= 1 && selection->HasDerivedFills());
    Enable(m_menuBar, kMergeItem, n >= 1 && selection->HasSeveralSubPaths());
    // Transform and Arrange follow the page alone, while Align needs one object and Distribute
    // two.
    m_transformMenu.EnableAllItems(active);
    m_arrangeMenu.EnableAllItems(active);
    m_alignMenu.EnableAllItems(n >= 1);
    m_distributeMenu.EnableAllItems(n >= 2);
    EnableCut(n >= 1);
    EnableCopy(n >= 1);
    Enable(m_menuBar, kTwoObjectEffects, n >= 2);
    Enable(m_menuBar, kPuzzleItem, active);
    Enable(m_menuBar, kTextOnlyItems, n >= 1 && selection->IsTextSelection());
}

void CZR_NuboWorkspaceUI::UpdatePathMenus(bool active, const CZR_NuboSelection* selection)
{
    HMENU menu = m_pathMenu.GetMenu();
    active = active && HasCurrentPage();
    EnablePathItems(menu, active, selection);
    Enable(menu, kMenuOnlyPathItems, active && CountSelected(selection) >= 1);
}

// Works on a menu the caller supplies instead of m_pathMenu, and leaves the kMenuOnlyPathItems row
// untouched.
void CZR_NuboWorkspaceUI::UpdatePathMenuItems(HMENU menu)
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page) {
        CZR_Menu(menu).DisableAllItems();
        return;
    }
    EnablePathItems(menu, true, &page->GetSelection());
}

void CZR_NuboWorkspaceUI::UpdateLayerMenus()
{
    HMENU menu = m_layerMenu.GetMenu();
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    const bool selected = page && page->GetSelection().CountObjects(nullptr) >= 1;
    Enable(menu, kAddLayerFolderItem, page != nullptr);
    Enable(menu, kSelectedLayerItems, selected);
    Enable(menu, kAllLayersItems, page != nullptr);
    // Sending a layer elsewhere needs a second page. A true selected implies a page and so a
    // document, which makes the dereference valid.
    Enable(menu, kSendLayerToPageItem, selected && m_document->GetPageCount() >= 2);
}

void CZR_NuboWorkspaceUI::UpdateAlignModeChecks()
{
    // Exactly one of the two items is checked: any preference value other than 1 counts as
    // aligning to the selection.
    const bool toPage = GetNuboPreferences().alignMode == 1;
    Check(m_alignMenu.GetMenu(), kAlignToPageItem, toPage);
    Check(m_alignMenu.GetMenu(), kAlignToSelectionItem, !toPage);
}

void CZR_NuboWorkspaceUI::UpdateDistributeModeChecks()
{
    const int32_t mode = GetNuboPreferences().distributeMode;
    // Mode 1 checks the second item and clears the other two; a mode outside 0 to 2 leaves all
    // three unchecked.
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kDistributeItems)); ++i)
        Check(m_distributeMenu.GetMenu(), kDistributeItems[i], i == mode);
}

void CZR_NuboWorkspaceUI::RefreshFontListsIfChanged(bool force)
{
    CZR_NuboFontManager* fonts = ProjectFonts();
    // The flag is read and then cleared, even when force is set, so one change to the fonts leads
    // to one refresh.
    const bool changed = fonts && fonts->changed != 0;
    if (fonts)
        fonts->changed = 0;
    if (!force && !changed)
        return;
    // The library window's font view belongs to the design library, which is not part of this
    // program; only the Text section's list follows.
    RefreshTextSectionFonts(kProjectFontList);
}

void CZR_NuboWorkspaceUI::RefreshTextSectionFonts(int kind)
{
    // Without a panel or a Text section nothing happens, and a section showing another kind of
    // list is left as it is, so a refresh never switches the user's view.
    CZR_NuboPropertiesUI4* panel = GetPropertiesPanel();
    auto* text = panel ? dynamic_cast<CZR_NuboPropertiesSectionUI4Text*>(panel->GetSection(CZR_NuboPropSideBarUI::kText))
                       : nullptr;
    // The rows' fonts may be gone already (a deleted text's font, a list read again), so the
    // section is not asked for the font its old rows showed: the list it shows is built again
    // and selects the current font.
    if (text && text->GetView() == kind)
        text->SetFontView(kind);
}

void CZR_NuboWorkspaceUI::UpdateEditMenuState()
{
    UpdateUndoRedoMenu();
    const bool selection = GetSelectionSize() > 0;
    EnableCut(selection);
    EnableCopy(selection);
    EnablePaste(HasClipboardObjects());
    // Delete has nothing to take away without a selection (a text being typed is selected).
    Enable(m_menuBar, kDeleteItem, selection);
}

// The full refresh after the selection changes. The order counts for Cut and Copy:
// UpdateEditMenuState sets them from GetSelectionSize, then UpdateObjectMenus sets them again from
// CountObjects, and the later value stays.
void CZR_NuboWorkspaceUI::UpdateSelectionMenus()
{
    UpdateEditMenuState();
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    const CZR_NuboSelection* selection = page ? &page->GetSelection() : nullptr;
    UpdateObjectMenus(true, selection);
    UpdatePathMenus(true, selection);
    UpdateLayerMenus();
}
