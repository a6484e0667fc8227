/*
 * Routes pointer and key input to the text objects of the current page and to the host, which does
 * the actual typing and deleting. A press either puts the caret into the text it hits and opens a
 * character selection drag, or sets an insertion point for a text that does not exist yet. Moves
 * extend that drag, and the release closes it and passes the glyph attributes on to the panels.
 * Positions arrive in window pixels, become inches through the canvas, and are scaled by 96 for
 * the texts and the caret. Texts left empty are removed when the tool commits or when a press hits
 * no text, as one undoable edit.
 */
#include "canvas/tools/NuboToolUI_Text.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "canvas/options/NuboFooterUI.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "text/NuboGlyphAttr.h"
#include "text/NuboObjectGroupText.h"

#include <cmath>

namespace {

// The drag mode PutCaretInto opens; OnPointerMove extends the character selection only while it is
// current.
constexpr int kCharacterSelectionDrag = 12;
// Shared by CommitPending and RemoveEmptyTexts, so both ways of removing empty texts carry the
// same undo label.
constexpr unsigned kDeleteTextLabel = 746;
// Document points are in inches, while text and caret calls here take 96 units to the inch: x = 2
// is passed as 192.
constexpr double kPixelsPerInch = 96.0;
// Used for the hover cursor only; presses and double clicks hit test with a tolerance of 0.
constexpr double kHoverTolerance = 3.0;

// UTF-16 writes a character above U+FFFF as a high unit followed by a low one: U+1F600 is 0xD83D,
// 0xDE00.
bool IsHighSurrogate(unsigned unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(unsigned unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A text-on-path group answers with its text; any other object with itself.
CZR_NuboObject* TextOrItself(CZR_NuboObject* object)
{
    if (object && object->GetKind() == kObjectKindTextOnPath)
        if (CZR_NuboObject* text = GetTextOfTextOnPathGroup(object))
            return text;
    // Also reached by a text-on-path group that yields no text, so callers still have to test the
    // result with AsText.
    return object;
}

} // namespace

int CZR_NuboToolUI_Text::ToolForTextType(int type)
{
    switch (type) {
    case kTextTypeVertical:
        return kToolTextVert;
    case kTextTypePath:
        return kToolTextPath;
    case kTextTypeArched:
        return kToolTextArch;
    // Every type without a case of its own, plain horizontal text included, gets the ordinary text
    // tool.
    default:
        return kToolText;
    }
}

CZR_NuboObjectGroupText* CZR_NuboToolUI_Text::SingleSelectedText() const
{
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    CZR_NuboObject* only = nullptr;
    // The pointer is used only when the count is exactly 1. With several objects selected the
    // arrow keys therefore move no caret.
    if (!page || page->GetSelection().CountObjects(&only) != 1)
        return nullptr;
    return AsText(TextOrItself(only));
}

void CZR_NuboToolUI_Text::ShowPage()
{
    m_canvas->Repaint();
}

// Called after the caret or the character selection has moved, so that the panels show the glyphs
// now under it.
void CZR_NuboToolUI_Text::ReadAttributesBack(CZR_NuboObjectGroupText& text)
{
    CZR_NuboGlyphAttr& current = CurrentGlyphAttr();
    // A font just picked must not be overwritten by the attributes of the old glyphs. The flag
    // protects it for one call: the first arrow key after the choice leaves the panels alone, the
    // second updates them.
    if (!current.fontChosen) {
        CZR_NuboGlyphAttr record;
        text.GetSelectedGlyphs(record);
        // The host is to take over attributes only, so the copied glyphs are dropped from the
        // record first.
        record.glyphs.clear();
        if (NuboCanvasHost* host = m_canvas->GetHost())
            host->TakeTextAttributesFromGlyphs(record);
    }
    current.fontChosen = false;
}

void CZR_NuboToolUI_Text::SetInsertionPoint(double x, double y, bool caretAcross)
{
    if (CZR_NuboDocument* document = m_canvas->GetDocument())
        document->SetInsertionPoint(x, y);
    if (NuboCanvasHost* host = m_canvas->GetHost())
        host->SetCurrentTextAttributes(CurrentGlyphAttr());
    // The caret is as long as the text size. With size 0.5 at (2, 1) inches, h is 48: the upright
    // caret runs from (192, 96) up to (192, 48), the one lying across from (168, 96) to (216, 96).
    const double h = CurrentGlyphAttr().size * kPixelsPerInch;
    const double px = kPixelsPerInch * x;
    const double py = kPixelsPerInch * y;
    if (caretAcross)
        m_canvas->SetCaretBounds(px - h / 2, py, px + h / 2, py);
    else
        m_canvas->SetCaretBounds(px, py, px, py - h);
    m_canvas->SetCaretBlinking(true);
}

// Returns true only if a character selection drag was opened; PressAt hands this result on to its
// caller.
bool CZR_NuboToolUI_Text::PutCaretInto(CZR_NuboObjectGroupText& text, CZR_NuboObjectGroupText* editedBefore,
                                       double x, double y)
{
    // Pressing again in the text already being edited skips this, so its caret and highlight are
    // not reset in between.
    if (editedBefore && editedBefore != &text) {
        editedBefore->MoveCaretUp(true);
        editedBefore->SetHighlightShown(false);
    }
    CZR_NuboDocument* document = m_canvas->GetDocument();
    const int tool = ToolForTextType(text.GetTextType());
    // The tool follows the clicked text: a press on vertical text with the horizontal tool
    // switches to the vertical one. An equal tool code is left alone to avoid a needless tool
    // change.
    if (document && document->GetToolData().toolCode != tool)
        if (NuboCanvasHost* host = m_canvas->GetHost())
            host->SelectTool(tool, false);
    // When the text takes no caret at this point, the canvas caret is still updated and set
    // blinking, but no drag starts and selectingText stays as it was.
    if (!text.PlaceCaretAt(kPixelsPerInch * x, kPixelsPerInch * y)) {
        m_canvas->UpdateTextCaret();
        m_canvas->SetCaretBlinking(true);
        return false;
    }
    m_canvas->UpdateTextCaret();
    m_canvas->BeginDrag(kCharacterSelectionDrag, nullptr, x, y);
    // Set after BeginDrag. The drag state only borrows the text, and OnPointerUp clears the
    // pointer again.
    m_canvas->GetDragState().selectingText = &text;
    return true;
}

// The shared press of the text tools. True means a character drag is running and a release has to
// close it; false covers a missing document, page or root, an unusable point, a text that took no
// caret and a new insertion point.
bool CZR_NuboToolUI_Text::PressAt(int x, int y, bool selectDirectly, bool caretAcross)
{
    CZR_NuboDocument* document = m_canvas->GetDocument();
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    if (!document || !page || !page->GetRoot())
        return false;
    // Read before the selection changes below, since afterwards the page could no longer tell
    // which text was being edited.
    CZR_NuboObjectGroupText* edited = AsText(page->GetSelectedText());
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    // A point that is not finite would spoil the hit test and the caret position, so the press
    // ends before it changes anything.
    if (!std::isfinite(px) || !std::isfinite(py))
        return false;
    CZR_NuboSelection& selection = page->GetSelection();
    CZR_NuboObject* hit = nullptr;
    if (selectDirectly) {
        selection.DeselectAll();
        hit = CZR_NuboObject::HitTestVisibleChildren(page->GetRoot(), px, py, 0, 0, 1, &selection);
    } else {
        // Without a selection argument the hit test only reports the object, and the lines below
        // decide about selecting it. On a miss the old selection stays until the empty space path
        // clears it.
        hit = CZR_NuboObject::HitTestVisibleChildren(page->GetRoot(), px, py, 0, 0, 1, nullptr);
        if (hit) {
            selection.DeselectAll();
            if (!hit->IsLocked() && hit->IsVisible() && !hit->IsSelected())
                selection.Select(hit, false, false);
        }
    }
    if (CZR_NuboObjectGroupText* text = AsText(TextOrItself(hit)))
        return PutCaretInto(*text, edited, px, py);

    // Reached for empty space and for objects that are not text. Empty texts go first, so one left
    // by an earlier click does not remain on the page when a new insertion point is set.
    RemoveEmptyTexts();
    selection.DeselectAll();
    ShowPage();
    SetInsertionPoint(px, py, caretAcross);
    return false;
}

bool CZR_NuboToolUI_Text::OnPointerDown(int x, int y, int)
{
    return PressAt(x, y, false, false);
}

// The position comes from the canvas, not from the parameters. While characters are being selected
// the hover test is skipped, so the cursor does not change in mid-drag.
bool CZR_NuboToolUI_Text::OnPointerMove(int, int, int)
{
    int x = 0, y = 0;
    m_canvas->GetCursorPosition(x, y);
    if (m_canvas->GetDragMode() == kCharacterSelectionDrag) {
        ExtendTextSelection(x, y);
        return false;
    }
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    if (!page || !page->GetRoot())
        return false;
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    CZR_NuboObject* hit = CZR_NuboObject::HitTestVisibleChildren(page->GetRoot(), px, py, kHoverTolerance,
                                                                 kHoverTolerance, 1, nullptr);
    if (m_canvas->GetKeyboardMode() != 1)
        return false;
    // An object that is not text matches neither branch and leaves the cursor as it is.
    if (AsText(TextOrItself(hit))) {
        m_canvas->SetCursorKind(19, false);
    } else if (!hit) {
        switch (m_canvas->GetCurrentToolNumber()) {
        case kToolTextVert:
            m_canvas->SetCursorKind(22, false);
            break;
        case kToolTextPath:
            m_canvas->SetCursorKind(23, false);
            break;
        default:
            m_canvas->SetCursorKind(21, false);
            break;
        }
    }
    return false;
}

// Does nothing unless a press has stored a text in the drag state.
void CZR_NuboToolUI_Text::ExtendTextSelection(int x, int y)
{
    CZR_NuboObjectGroupText* text = AsText(m_canvas->GetDragState().selectingText);
    if (!text)
        return;
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    text->ExtendSelectionTo(kPixelsPerInch * px, kPixelsPerInch * py);
    ShowPage();
}

bool CZR_NuboToolUI_Text::OnPointerUp(int, int, int)
{
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    // Runs only after a press that reached a text. The attributes are read back before the options
    // bar is updated from the selection.
    if (CZR_NuboObjectGroupText* text = AsText(drag.selectingText)) {
        ShowPage();
        ReadAttributesBack(*text);
        NuboCanvasHost* host = m_canvas->GetHost();
        CZR_NuboPage* page = m_canvas->GetCurrentPage();
        if (CZR_NuboFooterUI* bar = host ? host->GetOptionsBar() : nullptr)
            if (page)
                bar->UpdateSectionFromSelection(&page->GetSelection());
        // Cleared with the drag, so a later move cannot extend a selection in a text that may have
        // been deleted by then.
        drag.selectingText = nullptr;
    }
    drag.EndDrag();
    // The mouse is released only if a mode is still set, so a release without a drag is harmless
    // to the capture.
    if (m_canvas->GetDragMode() != 0) {
        m_canvas->SetDragMode(0);
        m_canvas->ReleaseMouse();
    }
    m_canvas->SetCaretBlinking(true);
    return true;
}

bool CZR_NuboToolUI_Text::SelectAllOfTextAt(int x, int y, bool)
{
    CZR_NuboDocument* document = m_canvas->GetDocument();
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    if (!document || !page || !page->GetRoot())
        return false;
    // Fetched before DeselectAll for the same reason as in PressAt: the text edited until now must
    // still be found to take its caret and highlight away.
    CZR_NuboObjectGroupText* edited = AsText(page->GetSelectedText());
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    CZR_NuboSelection& selection = page->GetSelection();
    // The selection is emptied before the hit is known, so a double click that finds no text
    // leaves no earlier selection behind.
    selection.DeselectAll();
    CZR_NuboObject* hit = CZR_NuboObject::HitTestVisibleChildren(page->GetRoot(), px, py, 0, 0, 1, &selection);
    CZR_NuboObjectGroupText* text = AsText(TextOrItself(hit));
    if (!text)
        return false;
    if (edited && edited != text) {
        edited->MoveCaretUp(true);
        edited->SetHighlightShown(false);
    }
    const int tool = ToolForTextType(text->GetTextType());
    if (document->GetToolData().toolCode != tool)
        if (NuboCanvasHost* host = m_canvas->GetHost())
            host->SelectTool(tool, false);
    // Unlike PutCaretInto this opens no drag, so moving the pointer afterwards does not shrink the
    // selection.
    text->SelectAll();
    m_canvas->UpdateTextCaret();
    ShowPage();
    return true;
}

bool CZR_NuboToolUI_Text::OnDoubleClick(int x, int y, int)
{
    return SelectAllOfTextAt(x, y, false);
}

// Does its work only while the caret is on. It stops the blinking, removes empty texts from the
// selection and takes the highlight off the rest.
void CZR_NuboToolUI_Text::CommitPending()
{
    m_highSurrogate = 0;
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    if (!page || !m_canvas->IsCaretOn())
        return;
    m_canvas->SetCaretBlinking(false);
    CZR_NuboSelection& selection = page->GetSelection();
    if (!selection.IsTextSelection() && !selection.IsTextOnPathSelection())
        return;
    NuboCanvasHost* host = m_canvas->GetHost();
    std::unique_ptr<NuboUndoRecorder> action = host ? host->NewUndoAction(kDeleteTextLabel, 0) : nullptr;
    if (action)
        action->BeginAction(0);
    // The recorder is only lent to the call. If nothing was deleted it is neither ended nor
    // pushed, and it is destroyed on return, so no empty entry reaches the undo list.
    if (selection.DeleteEmptyTexts(page, action.get())) {
        if (action) {
            action->EndAction(0);
            host->PushUndoAction(std::move(action));
        }
        if (host)
            host->RefreshLayersPanel(false);
    }
    // Runs after the deletion, so it walks only the objects that are still selected.
    for (CZR_NuboObject* each : selection.GetObjects())
        if (CZR_NuboObjectGroupText* text = AsText(TextOrItself(each)))
            text->SetHighlightShown(false);
}

// Goes through all direct children of the page root, while CommitPending looks only at the
// selection. It also needs a host, and without one removes nothing.
void CZR_NuboToolUI_Text::RemoveEmptyTexts()
{
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    NuboCanvasHost* host = m_canvas->GetHost();
    if (!page || !page->GetRoot() || !host)
        return;
    std::unique_ptr<NuboUndoRecorder> action = host->NewUndoAction(kDeleteTextLabel, 0);
    if (action)
        action->BeginAction(0);
    // The list changes as empty texts leave it.
    std::vector<CZR_NuboObject*> children;
    // Plain pointers are copied out; the root keeps ownership of the children.
    for (const auto& child : page->GetRoot()->GetChildren())
        children.push_back(child.get());
    long deleted = 0;
    // All children share one recorder, so three removed texts are undone in a single step.
    for (CZR_NuboObject* child : children)
        deleted += page->DeleteEmptyContainers(child, kDeleteEmptyTexts, action.get());
    if (deleted > 0) {
        if (action) {
            action->EndAction(0);
            host->PushUndoAction(std::move(action));
        }
        host->RefreshLayersPanel(false);
    }
}

bool CZR_NuboToolUI_Text::OnChar(const MSG& message)
{
    // Only the low 16 bits of wParam are used, one UTF-16 unit per message.
    const unsigned unit = static_cast<unsigned>(message.wParam & 0xFFFF);
    // A character outside the Basic Multilingual Plane arrives as two messages. A glyph holds one
    // 16-bit character, so the pair is kept together and never split into a half glyph; a lone
    // half is dropped.
    if (IsHighSurrogate(unit)) {
        m_highSurrogate = static_cast<char16_t>(unit);
        return true;
    }
    if (IsLowSurrogate(unit)) {
        m_highSurrogate = 0;
        return true;
    }
    m_highSurrogate = 0;
    // Control characters (Tab, Ctrl + letter, Escape, Delete) make no glyph; line feed breaks the line.
    if ((unit < 0x20 && unit != 10) || unit == 0x7F)
        return true;
    CZR_NuboDocument* document = m_canvas->GetDocument();
    if (NuboCanvasHost* host = m_canvas->GetHost())
        if (document)
            host->InsertTextCharacter(static_cast<int>(unit), document->GetToolData().toolCode);
    return true;
}

// OnChar drops the carriage return (13) with the other control characters, so Enter breaks the
// line only through the line feed inserted here.
void CZR_NuboToolUI_Text::OnEnterKey()
{
    m_highSurrogate = 0;
    if (NuboCanvasHost* host = m_canvas->GetHost())
        host->InsertTextCharacter(10, kToolText);
}

void CZR_NuboToolUI_Text::OnEscapeKey()
{
    if (NuboCanvasHost* host = m_canvas->GetHost())
        host->SelectTool(kToolArrow, false);
}

void CZR_NuboToolUI_Text::OnDeleteKey()
{
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    NuboCanvasHost* host = m_canvas->GetHost();
    if (!page || !host || !page->GetSelection().IsTextSelection())
        return;
    // The argument 0 here and 1 in OnBackspaceKey is all that separates the two handlers. Both act
    // only on a text selection.
    host->DeleteTextCharacters(0);
    // The deletion moves the caret, so it is placed anew before the canvas is redrawn.
    m_canvas->UpdateTextCaret();
    host->RedrawCanvas(0);
    host->RefreshLayersPanel(false);
}

void CZR_NuboToolUI_Text::OnBackspaceKey()
{
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    NuboCanvasHost* host = m_canvas->GetHost();
    if (!page || !host || !page->GetSelection().IsTextSelection())
        return;
    host->DeleteTextCharacters(1);
    m_canvas->UpdateTextCaret();
    host->RedrawCanvas(0);
    host->RefreshLayersPanel(false);
}

// The four arrow handlers share one order: move the caret in the text, show it on the canvas, then
// read the attributes at its new place. Reading earlier would report the glyphs the caret has just
// left.
void CZR_NuboToolUI_Text::OnArrowLeft()
{
    if (CZR_NuboObjectGroupText* text = SingleSelectedText()) {
        text->MoveCaretHorizontally(-1);
        m_canvas->UpdateTextCaret();
        ReadAttributesBack(*text);
    }
}

void CZR_NuboToolUI_Text::OnArrowRight()
{
    if (CZR_NuboObjectGroupText* text = SingleSelectedText()) {
        text->MoveCaretHorizontally(1);
        m_canvas->UpdateTextCaret();
        ReadAttributesBack(*text);
    }
}

void CZR_NuboToolUI_Text::OnArrowUp()
{
    if (CZR_NuboObjectGroupText* text = SingleSelectedText()) {
        text->MoveCaretUp(false);
        m_canvas->UpdateTextCaret();
        ReadAttributesBack(*text);
    }
}

void CZR_NuboToolUI_Text::OnArrowDown()
{
    if (CZR_NuboObjectGroupText* text = SingleSelectedText()) {
        text->MoveCaretDown(false);
        m_canvas->UpdateTextCaret();
        ReadAttributesBack(*text);
    }
}

void CZR_NuboToolUI_Text::OnModifierKeys(int flags)
{
    // The size test keeps a held Ctrl key, which reports repeatedly, from stacking one arrow tool
    // on another.
    if ((flags & kModifierControl) && m_canvas->GetToolStack().size() <= 1)
        m_canvas->PushArrowTool();
}

bool CZR_NuboToolUI_Text::OnTap(int x, int y, int keys)
{
    // Touch is the pointer here: a tap is a press followed by its release.
    if (!m_canvas->GetCurrentPage())
        return false;
    // Both calls are virtual, so a derived tool's own press is used. The release follows only if
    // the press opened a drag; a tap that set an insertion point needs none, as SetInsertionPoint
    // already started the blinking.
    if (OnPointerDown(x, y, keys))
        OnPointerUp(x, y, keys);
    return true;
}

// Reported as handled without doing anything, as are the press, drag and release gestures below;
// OnTap is the touch gesture that places a caret.
bool CZR_NuboToolUI_Text::OnSecondaryTap(int, int, int)
{
    return true;
}

bool CZR_NuboToolUI_Text::OnPress(int, int, int)
{
    return true;
}

bool CZR_NuboToolUI_Text::OnDrag(int, int, int)
{
    return true;
}

bool CZR_NuboToolUI_Text::OnRelease(int, int, int)
{
    return true;
}

bool CZR_NuboToolUI_Text::OnZoomGesture(int x, int y, double value, int keys)
{
    // The canvas does the zooming, so text, caret and selection are not changed by the tool.
    m_canvas->BeginZoomGesture(x, y, value, keys);
    return true;
}

bool CZR_NuboToolUI_Text::OnZoomGestureEnd(int, int, double, int)
{
    return true;
}

bool CZR_NuboToolUI_Text::OnMagnifyGesture(int, int, double, int)
{
    return true;
}

bool CZR_NuboToolUI_Text::OnMagnifyGestureEnd(int, int, double, int)
{
    return true;
}
