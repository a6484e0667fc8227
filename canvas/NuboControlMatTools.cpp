// Which tool gets the input: the tool stack with its temporary tools, the switch itself, the
// cursor kinds, and the road of key and character messages.

#include "canvas/CanvasToolDrawingHold.h"
#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "canvas/tools/NuboToolClasses.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

namespace {

// Per tool number: the cursor kind and keyboard mode the switch sets (-1: the number names no tool).
struct ToolLook {
    // Selects a case of LookOfCursorKind, which supplies the picture and the hot spot for this
    // kind.
    int cursorKind;
    int keyboardMode;
};
// The position in the array is the tool number, so an entry must not move. SetTool reads an entry
// after GetToolObject has found an object for the number. Tool 2, for instance, gets cursor kind
// 21 and keyboard mode 1; the entries with mode 1 are 2, 3, 4 and 29.
constexpr ToolLook kToolLooks[kToolLast + 1] = {{1, 0},  {2, 0},  {21, 1}, {22, 1}, {23, 1}, {-1, 0}, {25, 0}, {26, 0},
                                                {12, 0}, {11, 0}, {1, 0},  {5, 0},  {-1, 0}, {27, 0}, {5, 0},  {5, 0},
                                                {5, 0},  {5, 0},  {5, 0},  {5, 0},  {1, 0},  {5, 0},  {5, 0},  {5, 0},
                                                {-1, 0}, {5, 0},  {5, 0},  {5, 0},  {5, 0},  {24, 1}, {5, 0}};

// A cursor kind's picture: a system cursor, or the program's cursor resource; and its hot spot.
struct CursorLook {
    LPCWSTR system;
    unsigned resource;
    // The hot spot is an offset that OnLButtonDown and OnLButtonDblClk add to the pointer position
    // before the tool sees it. It may be negative: kind 27 has -16.
    int hotX;
    int hotY;
};

// Answers for every int: kind 1 and the numbers outside 0 to 35 take the default case, so a caller
// needs no range check before asking.
CursorLook LookOfCursorKind(int kind)
{
    switch (kind) {
    case 0:
        return {IDC_ARROW, 0, 0, 0};
    case 2:
    case 3:
    case 4:
        // Kinds 2, 3 and 4 give resources 330, 331 and 332.
        return {nullptr, static_cast<unsigned>(330 + kind - 2), 0, 0};
    case 5:
        return {IDC_CROSS, 0, 0, 0};
    case 6:
        return {nullptr, 333, 6, 1};
    case 7:
        return {nullptr, 334, 6, 1};
    case 8:
        return {nullptr, 337, 6, 1};
    case 9:
        return {nullptr, 335, 6, 1};
    case 10:
        return {nullptr, 336, 6, 1};
    case 11:
        return {nullptr, 338, 6, 1};
    case 12:
        return {nullptr, 290, 0, 0};
    case 13:
        return {nullptr, 378, 0, 0};
    case 14:
        return {IDC_SIZEALL, 0, 0, 0};
    case 15:
        return {IDC_SIZENS, 0, 0, 0};
    case 16:
        return {IDC_SIZEWE, 0, 0, 0};
    case 17:
        return {IDC_SIZENWSE, 0, 0, 0};
    case 18:
        return {IDC_SIZENESW, 0, 0, 0};
    case 19:
    case 20:
        return {IDC_IBEAM, 0, 0, 0};
    case 21:
    case 22:
        return {IDC_IBEAM, 0, 8, 8};
    case 23:
        return {nullptr, 339, 8, 8};
    case 24:
        // The arched-text tool has no picture of its own: it shares the path-text cursor.
        return {nullptr, 339, 8, 8};
    case 25:
        return {nullptr, 291, 0, 0};
    case 26:
        return {nullptr, 292, 0, 0};
    case 27:
        return {nullptr, 496, -16, 4};
    case 28:
        return {nullptr, 830, 0, 0};
    case 29:
        return {nullptr, 826, 0, 0};
    case 30:
        return {nullptr, 831, 0, 0};
    case 31:
        return {nullptr, 833, 0, 0};
    case 32:
        return {nullptr, 829, 0, 0};
    case 33:
        return {nullptr, 832, 0, 0};
    case 34:
        return {nullptr, 828, 0, 0};
    case 35:
        return {nullptr, 827, 0, 0};
    default:
        return {nullptr, 106, 0, 0};
    }
}

// The tools for which OnChar must not turn a typed letter into a tool change.
bool IsTextTool(int tool)
{
    return tool == kToolText || tool == kToolTextVert || tool == kToolTextPath || tool == kToolTextArch;
}

bool KeyDown(int virtualKey)
{
    // The high bit of GetKeyState means "down". The state is that of the messages the thread has
    // already taken from its queue, so it matches the message being handled.
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

} // namespace

// Fills one slot per cursor kind. LoadCursorW hands out shared cursors, so running this again may
// overwrite the slots without destroying anything. A cursor that fails to load leaves null in its
// slot, which SetCursorKind tests for.
void CZR_NuboControlMatUI::LoadCursors()
{
    HINSTANCE program = GetModuleHandleW(nullptr);
    for (int kind = 0; kind < kCursorKindCount; ++kind) {
        const CursorLook look = LookOfCursorKind(kind);
        m_cursors[static_cast<size_t>(kind)] =
            look.system ? LoadCursorW(nullptr, look.system) : LoadCursorW(program, MAKEINTRESOURCEW(look.resource));
    }
}

// Without force, a repeated kind returns at once and leaves the class cursor alone. The kind and
// the hot spot are stored even when there is no window yet.
void CZR_NuboControlMatUI::SetCursorKind(int kind, bool force)
{
    if (kind == m_cursorKind && !force)
        return;
    m_cursorKind = kind;
    const CursorLook look = LookOfCursorKind(kind);
    m_hotSpotX = look.hotX;
    m_hotSpotY = look.hotY;
    // A kind outside the table borrows slot 1, whose picture is the same default that
    // LookOfCursorKind gives for such a kind.
    const size_t index = kind >= 0 && kind < kCursorKindCount ? static_cast<size_t>(kind) : 1u;
    // The cursor is kept in the window class, not in the window, so windows of the same class
    // share it. A slot that failed to load keeps the previous cursor showing.
    if (m_window && m_cursors[index])
        SetClassLongPtrW(m_window, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(m_cursors[index]));
}

// Null stands both for a number out of range and for a number with no tool built. The object stays
// owned by m_tools.
CZR_NuboToolUI* CZR_NuboControlMatUI::GetToolObject(int tool) const
{
    if (tool < 0 || tool > kToolLast)
        return nullptr;
    return m_tools[static_cast<size_t>(tool)].get();
}

// ---- Tool stack ------------------------------------------------------------------------------------------------------

bool CZR_NuboControlMatUI::PushTool(int tool)
{
    // A tool already on top is not pushed twice; the false answer tells callers that nothing
    // changed and that they should not set the tool again.
    if (!m_toolStack.empty() && m_toolStack.back() == tool)
        return false;
    if (!m_toolStack.empty())
        if (CZR_NuboToolUI* covered = GetToolObject(GetCoveredToolId()))
            covered->Suspend();
    // This Retain is paired with the Release in ClearToolStack. A number without a tool object
    // still goes on the stack.
    if (CZR_NuboToolUI* pushed = GetToolObject(tool))
        pushed->Retain();
    m_toolStack.push_back(tool);
    return true;
}

// The tool below the top: a stack of 0 and 8 gives 0. With a single entry it gives that entry,
// which lets PushTool ask before it pushes, and an empty stack gives -1.
int CZR_NuboControlMatUI::GetCoveredToolId() const
{
    if (m_toolStack.empty())
        return -1;
    return m_toolStack.size() == 1 ? m_toolStack[0] : m_toolStack[m_toolStack.size() - 2];
}

// Releases from the top down. m_currentTool is left as it was, so the caller has to set a tool and
// fill the stack afterwards.
void CZR_NuboControlMatUI::ClearToolStack()
{
    for (auto it = m_toolStack.rbegin(); it != m_toolStack.rend(); ++it)
        if (CZR_NuboToolUI* tool = GetToolObject(*it))
            tool->Release();
    m_toolStack.clear();
}

// Goes straight back to the bottom tool, however many are stacked on it. With fewer than two
// entries it just forgets the remembered modifiers, so it can be called on each key or button
// release.
void CZR_NuboControlMatUI::PopTemporaryTool()
{
    m_toolPushedByModifiers = 0;
    if (m_toolStack.size() < 2)
        return;
    if (m_currentTool)
        m_currentTool->LeaveTemporary();
    // Read before the stack is cleared, since the bottom entry is gone after that.
    const int base = m_toolStack.front();
    ClearToolStack();
    if (CZR_NuboDocument* document = GetDocument())
        document->GetToolData().toolCode = base;
    SetTool(base, false);
    // The stack is empty here, so the base tool is retained again without anything being
    // suspended.
    PushTool(base);
    if (m_currentTool)
        m_currentTool->Resume();
}

// Refuses when a temporary tool is already up, so the hand is not stacked on another one.
bool CZR_NuboControlMatUI::PushHandTool()
{
    if (m_toolStack.size() >= 2 || !PushTool(kToolHand))
        return false;
    if (CZR_NuboDocument* document = GetDocument())
        document->GetToolData().toolCode = kToolHand;
    SetTool(kToolHand, false);
    return true;
}

namespace {

// The caller's PushTool has run by the time this is entered, as it is evaluated for the argument.
// The stack therefore already holds the tool, and SetTool must not reset it.
bool PushAndSet(CZR_NuboControlMatUI& canvas, int tool, bool pushed)
{
    if (!pushed)
        return false;
    if (CZR_NuboDocument* document = canvas.GetDocument())
        document->GetToolData().toolCode = tool;
    canvas.SetTool(tool, false);
    return true;
}

} // namespace

// Unlike PushHandTool, this and the next three methods set no limit on the depth; they refuse just
// when the same tool is on top.
bool CZR_NuboControlMatUI::PushArrowTool()
{
    return PushAndSet(*this, kToolArrow, PushTool(kToolArrow));
}

bool CZR_NuboControlMatUI::PushNodeTool()
{
    return PushAndSet(*this, kToolArrowNode, PushTool(kToolArrowNode));
}

bool CZR_NuboControlMatUI::PushZoomTool()
{
    return PushAndSet(*this, kToolZoom, PushTool(kToolZoom));
}

bool CZR_NuboControlMatUI::PushZoomOutTool()
{
    return PushAndSet(*this, kToolZoomOut, PushTool(kToolZoomOut));
}

// Lets the tools finish open work. During a zoom gesture the remembered tool and the current one
// differ and both are asked; the second test keeps one object from being asked twice.
void CZR_NuboControlMatUI::ResetTools()
{
    if (m_rememberedTool)
        m_rememberedTool->CommitPending();
    if (m_currentTool && m_currentTool != m_rememberedTool)
        m_currentTool->CommitPending();
}

namespace {
// A count and not a flag, so holds can be nested: drawing comes back when the outermost one ends.
int g_toolDrawingHolds = 0;
} // namespace

CanvasToolDrawingHold::CanvasToolDrawingHold()
{
    ++g_toolDrawingHolds;
}

CanvasToolDrawingHold::~CanvasToolDrawingHold()
{
    --g_toolDrawingHolds;
}

bool CanvasToolDrawingHold::Held()
{
    return g_toolDrawingHolds > 0;
}

void CZR_NuboControlMatUI::SetTool(int tool, bool resetStack)
{
    if (resetStack) {
        ClearToolStack();
        PushTool(tool);
    }
    if (m_previewMode) {
        if (m_host)
            m_host->LeavePreviewMode(true);
        m_previewMode = false;
    }
    // Must come before the number and m_currentTool change, because ResetTools addresses the
    // outgoing tool through them. Setting the same tool again skips the commit but still sets the
    // cursor and redraws.
    if (tool != m_currentToolNumber)
        ResetTools();
    m_currentToolNumber = tool;
    // Changes the number, the cursor and the keyboard mode; m_currentTool keeps pointing at the
    // previous tool object.
    if (tool == kToolNone12) {
        m_keyboardMode = 0;
        SetCursorKind(1, false);
    } else if (CZR_NuboToolUI* object = GetToolObject(tool)) {
        m_currentTool = object;
        // Hover marks kept from an earlier visit are dropped, so the tool starts with no node
        // under the pointer.
        if (tool == kToolArrowNode) {
            nodeHoverNode = nullptr;
            nodeHoverSegment = false;
        } else if (tool == kToolDraw) {
            penHoverNode = nullptr;
        } else if (tool == kToolDistort) {
            // Each visit starts with an envelope around what is selected now.
            if (auto* distort = dynamic_cast<CZR_NuboToolUI_Distort*>(object); distort && GetCurrentPage())
                distort->InitEnvelope(GetCurrentPage()->GetSelection());
        }
        const ToolLook look = kToolLooks[tool];
        m_keyboardMode = look.keyboardMode;
        SetCursorKind(look.cursorKind, false);
    } else {
        m_keyboardMode = 0;
    }
    // The picture follows the tool; composing it belongs to the drawing operations.
    if (CanvasToolDrawingHold::Held())
        return;
    DrawObjectLayer(m_objectSurface, 255);
    ComposeNodeMarks();
    // The distort tool draws its own overlay in place of the selection's, and kToolNone12 draws
    // neither.
    if (tool != kToolDistort && tool != kToolNone12)
        DrawSelectionOverlay(m_compositeSurface);
    else if (tool == kToolDistort)
        DrawDistortOverlay(m_compositeSurface);
    DrawRulerOverlay(false);
    PaintCompositeForTool();
    Flush();
}

// ---- Keys ----------------------------------------------------------------------------------------------------------------

bool CZR_NuboControlMatUI::IsShiftDown()
{
    return KeyDown(VK_LSHIFT) || KeyDown(VK_RSHIFT) || KeyDown(VK_SHIFT);
}

bool CZR_NuboControlMatUI::IsControlDown()
{
    return KeyDown(VK_LCONTROL) || KeyDown(VK_RCONTROL) || KeyDown(VK_CONTROL);
}

bool CZR_NuboControlMatUI::IsAltDown()
{
    return KeyDown(VK_MENU);
}

bool CZR_NuboControlMatUI::IsSpaceDown()
{
    return KeyDown(VK_SPACE);
}

int CZR_NuboControlMatUI::GetModifierFlags()
{
    int flags = 0;
    if (IsShiftDown())
        flags |= kModifierShift;
    if (IsControlDown())
        flags |= kModifierControl;
    if (IsAltDown())
        flags |= kModifierAlt;
    return flags;
}

void CZR_NuboControlMatUI::OnKeyDown(const MSG& message)
{
    OnVirtualKey(static_cast<int>(message.wParam));
}

void CZR_NuboControlMatUI::OnVirtualKey(int virtualKey)
{
    switch (virtualKey) {
    case VK_BACK:
        OnBackspaceKey();
        break;
    case VK_RETURN:
        OnEnterKey();
        break;
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
        // The flags come from the key state and not from this one key, so pressing Shift while
        // Ctrl is held reports both.
        OnModifierKeys(GetModifierFlags());
        break;
    case VK_ESCAPE:
        OnEscapeKey();
        break;
    case VK_SPACE:
        OnSpaceKey();
        break;
    case VK_LEFT:
        OnArrowLeft();
        break;
    case VK_UP:
        OnArrowUp();
        break;
    case VK_RIGHT:
        OnArrowRight();
        break;
    case VK_DOWN:
        OnArrowDown();
        break;
    case 0x2B:
        OnExecuteKey();
        break;
    case VK_DELETE:
        OnDeleteKey();
        break;
    default:
        break;
    }
}

void CZR_NuboControlMatUI::OnModifierKeys(int flags)
{
    m_modifierFlags = flags;
    // The depth before the call shows afterwards whether the tool itself pushed a temporary one.
    // From depth 1 to 2 under Ctrl, kModifierControl is remembered; a push onto an empty stack is
    // not counted as temporary.
    const size_t depth = m_toolStack.size();
    if (m_currentTool)
        m_currentTool->OnModifierKeys(flags);
    if (m_toolStack.size() > depth && depth >= 1)
        m_toolPushedByModifiers = flags & (kModifierShift | kModifierControl | kModifierAlt);
}

// Ends a temporary tool whose modifier was let go without a key-up reaching the canvas, for
// example while another window had the focus.
void CZR_NuboControlMatUI::DropToolOfReleasedModifiers()
{
    if (!m_toolPushedByModifiers || m_toolStack.size() < 2)
        return;
    const int pushed = m_toolPushedByModifiers;
    const bool altPushed = (pushed & kModifierAlt) == kModifierAlt;
    // One held key is enough, but Shift counts only if Alt was not part of the set. For a tool
    // pushed with Alt and Shift, holding on to Shift alone gives false and the tool goes.
    const bool held = ((pushed & kModifierControl) && IsControlDown()) || (altPushed && IsAltDown()) ||
                      (!altPushed && (pushed & kModifierShift) && IsShiftDown());
    if (held)
        return;
    m_modifierFlags = GetModifierFlags();
    PopTemporaryTool();
}

// The release of whichever key ends the temporary tool; the key is not compared with the one that
// started it.
void CZR_NuboControlMatUI::OnKeyRelease()
{
    PopTemporaryTool();
    if (m_host)
        m_host->ShowToolStatus();
}

void CZR_NuboControlMatUI::OnChar(const MSG& message)
{
    // The tool has the first claim on a character; the shortcuts below see what it did not take.
    if (m_currentTool && m_currentTool->OnChar(message))
        return;
    CZR_NuboDocument* document = GetDocument();
    if (!document || IsTextTool(document->GetToolData().toolCode) || !m_host)
        return;
    int tool = -1;
    // Just the lower-case letters match, so a letter typed with Shift or Caps Lock selects
    // nothing.
    switch (message.wParam) {
    case 'a':
        tool = kToolArrowNode;
        break;
    case 'h':
        tool = kToolHand;
        break;
    case 'p':
        tool = kToolDraw;
        break;
    case 't':
        tool = kToolText;
        break;
    case 'v':
        tool = kToolArrow;
        break;
    case 'z':
        tool = kToolZoom;
        break;
    default:
        return;
    }
    m_host->SelectTool(tool, false);
}

bool CZR_NuboControlMatUI::OnSpaceKey()
{
    CZR_NuboDocument* document = GetDocument();
    const int tool = document ? document->GetToolData().toolCode : -1;
    // After the hand is pushed the document's tool code is kToolHand, so the repeated key-downs of
    // a held space bar stop here.
    if (tool != kToolArrow && tool != kToolArrowNode && tool != kToolZoom && tool != kToolZoomOut)
        return false;
    PushHandTool();
    return true;
}

void CZR_NuboControlMatUI::OnArrowLeft()
{
    if (m_currentTool)
        m_currentTool->OnArrowLeft();
}

void CZR_NuboControlMatUI::OnArrowRight()
{
    if (m_currentTool)
        m_currentTool->OnArrowRight();
}

void CZR_NuboControlMatUI::OnArrowUp()
{
    if (m_currentTool)
        m_currentTool->OnArrowUp();
}

void CZR_NuboControlMatUI::OnArrowDown()
{
    if (m_currentTool)
        m_currentTool->OnArrowDown();
}

void CZR_NuboControlMatUI::OnDeleteKey()
{
    if (m_currentTool)
        m_currentTool->OnDeleteKey();
}

void CZR_NuboControlMatUI::OnBackspaceKey()
{
    if (m_currentTool)
        m_currentTool->OnBackspaceKey();
}

void CZR_NuboControlMatUI::OnExecuteKey()
{
    if (m_currentTool)
        m_currentTool->OnExecuteKey();
}

void CZR_NuboControlMatUI::OnEnterKey()
{
    if (m_currentTool)
        m_currentTool->OnEnterKey();
}

void CZR_NuboControlMatUI::OnEscapeKey()
{
    // The canvas cancels nothing itself. A temporary tool ends when the key comes up, through
    // OnKeyRelease.
    if (m_currentTool)
        m_currentTool->OnEscapeKey();
}
