// The canvas control: construction and attachment, its window procedure, the pointer road to the
// current tool, the context menus, drags, the caret timer's switch, overlay lists and handle icons.

#include "canvas/NuboControlMatUI.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/tools/NuboToolClasses.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "platform/window/Gdi.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/WindowResourceBridge.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>

namespace {

// A scroll offset from a sum that may have left the int range (a wild zoom or pointer).
int ScrollOffset(double value)
{
    // Infinity and NaN become 0, because converting them to int is undefined.
    if (!std::isfinite(value))
        return 0;
    // A quarter of the int range, 536870911, leaves room for later sums with the result: a value
    // of 1e12 comes out as 536870911.
    constexpr double kLimit = std::numeric_limits<int>::max() / 4;
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

// The clipboard commands of the canvas menus, enabled as the main window's Edit menu has them
// (which follows the clipboard), so a menu never offers a paste with nothing to paste.
constexpr UINT kClipboardCommands[] = {57637, 32946};

void FollowMenuBarStates(HWND window, HMENU popup)
{
    // The menu bar belongs to the top-level window, while the canvas may sit several levels below
    // it.
    HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
    HMENU bar = root ? GetMenu(root) : nullptr;
    if (!bar || !popup)
        return;
    for (UINT command : kClipboardCommands) {
        const UINT state = GetMenuState(bar, command, MF_BYCOMMAND);
        // GetMenuState answers -1 for a command the bar does not have; the popup item then keeps
        // the state it has.
        if (state == static_cast<UINT>(-1))
            continue;
        EnableMenuItem(popup, command, MF_BYCOMMAND | ((state & MF_GRAYED) ? MF_GRAYED : MF_ENABLED));
    }
}

constexpr char16_t kCanvasClassName[] = u"WNDCLASS_CONTROLNUBOPAGE";
// WM_TIMER compares with this number, so ticks of other timers on the window do not blink the
// caret.
constexpr UINT_PTR kCaretTimerId = 8888;
constexpr UINT kCaretTimerMs = 400;
constexpr unsigned kMatMenuResource = 289;
constexpr unsigned kObjectMenuResource = 297;
constexpr unsigned kMainMenuResource = 657;
constexpr unsigned kMatSizeCommand12x6 = 32795;
constexpr unsigned kShowRulersCommand = 32872;
constexpr unsigned kLandscapeCommand = 33195;
constexpr unsigned kPortraitCommand = 33196;
constexpr unsigned kGroupCommand = 32885;
constexpr unsigned kUngroupCommand = 32886;

// The 19 handle icons in the order they are loaded; the first eight are the basic set.
constexpr unsigned kHandleIconResources[kHandleIconCount] = {215, 216, 217, 219, 220, 221, 218, 222, 672, 671,
                                                             673, 670, 668, 667, 666, 677, 675, 676, 674};
// The eight icons of each handle set, top-left clockwise row by row: top-left, top, top-right,
// left, right, bottom-left, bottom, bottom-right.
constexpr unsigned kHandleSets[3][8] = {{215, 217, 222, 216, 220, 218, 221, 219},
                                        {672, 671, 673, 670, 220, 668, 221, 219},
                                        {667, 677, 222, 675, 676, 218, 674, 666}};

// Shared by all canvases, as a window class is registered once per process and not per window.
bool g_classRegistered = false;

// Turns a resource number into its slot in m_handleIcons: 219 gives 3. The -1 for an unknown
// number is stored in the set as it is, and GetHandleIcon turns it into null.
int IndexOfHandleIcon(unsigned resource)
{
    for (int i = 0; i < kHandleIconCount; ++i)
        if (kHandleIconResources[i] == resource)
            return i;
    return -1;
}

// The language module's menu wins and the program's own is the fallback. The caller owns the
// result and must adopt it or destroy it.
HMENU LoadMenuFromEither(unsigned number)
{
    if (HINSTANCE language = LanguageResourceModule())
        if (HMENU menu = LoadMenuW(language, MAKEINTRESOURCEW(number)))
            return menu;
    return LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(number));
}

std::u16string MenuItemText(HMENU menu, int position)
{
    // Zeroed, so a failed call yields an empty string. Text beyond 255 characters is cut.
    char16_t text[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), text, 256, MF_BYPOSITION);
    return text;
}

// The shortcut each command shows in the main window's menus, by command.
void CollectShortcuts(HMENU menu, std::map<UINT, std::u16string>& shortcuts, int depth = 0)
{
    // Null menus and nesting of eight levels or more count as empty. A failing GetMenuItemCount
    // gives -1, which also skips the loop.
    const int count = menu && depth < 8 ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            CollectShortcuts(sub, shortcuts, depth + 1);
            continue;
        }
        const std::u16string text = MenuItemText(menu, i);
        // The shortcut is what follows the tab: "Copy", a tab and "Ctrl+C" give "Ctrl+C". An item
        // that ends with the tab adds nothing, and emplace keeps the first text found for a
        // command.
        const size_t tab = text.find(u'\t');
        if (tab != std::u16string::npos && tab + 1 < text.size())
            shortcuts.emplace(GetMenuItemID(menu, i), text.substr(tab + 1));
    }
}

// A context menu's items show the shortcut their command has in the main window's menus.
void AddShortcuts(HMENU menu, const std::map<UINT, std::u16string>& shortcuts, int depth = 0)
{
    const int count = menu && depth < 8 ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            AddShortcuts(sub, shortcuts, depth + 1);
            continue;
        }
        const auto found = shortcuts.find(GetMenuItemID(menu, i));
        std::u16string text = MenuItemText(menu, i);
        // Separators have no text, and an item with a tab already shows a shortcut; both stay as
        // they are.
        if (found == shortcuts.end() || text.empty() || text.find(u'\t') != std::u16string::npos)
            continue;
        text += u'\t';
        text += found->second;
        MENUITEMINFOW info;
        info.fMask = MIIM_STRING;
        info.dwTypeData = text.data();
        SetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
    }
}

// The cast to short keeps the sign. With the mouse captured, the pointer can be left of the
// window: the low word 0xFFFB must give -5 and not 65531.
int SignedLow(LPARAM value)
{
    return static_cast<short>(LOWORD(static_cast<uintptr_t>(value)));
}

int SignedHigh(LPARAM value)
{
    return static_cast<short>(HIWORD(static_cast<uintptr_t>(value)));
}

} // namespace

// ---- Construction ------------------------------------------------------------------------------------------------------

CZR_NuboControlMatUI::CZR_NuboControlMatUI(NuboCanvasHost* host) : m_host(host), m_dragState(host)
{
    // The order of construction; the destructor goes the other way.
    m_tools[kToolArrow] = std::make_unique<CZR_NuboToolUI_Arrow>(this);
    m_tools[kToolArrowNode] = std::make_unique<CZR_NuboToolUI_ArrowNode>(this);
    m_tools[kToolDraw] = std::make_unique<CZR_NuboToolUI_Draw>(this);
    m_tools[kToolText] = std::make_unique<CZR_NuboToolUI_Text>(this);
    m_tools[kToolTextVert] = std::make_unique<CZR_NuboToolUI_TextVert>(this);
    m_tools[kToolTextPath] = std::make_unique<CZR_NuboToolUI_TextPath>(this);
    m_tools[kToolZoom] = std::make_unique<CZR_NuboToolUI_Zoom>(this);
    m_tools[kToolZoomOut] = std::make_unique<CZR_NuboToolUI_ZoomOut>(this);
    m_tools[kToolHand] = std::make_unique<CZR_NuboToolUI_Hand>(this);
    m_tools[kToolTextArch] = std::make_unique<CZR_NuboToolUI_TextArch>(this);
    m_tools[kToolEyeDropper] = std::make_unique<CZR_NuboToolUI_EyeDropper>(this);
    m_tools[kToolDrawFreehand] = std::make_unique<CZR_NuboToolUI_DrawFreehand>(this);
    m_tools[kToolDrawBrush] = std::make_unique<CZR_NuboToolUI_DrawBrush>(this);
    m_tools[kToolErase] = std::make_unique<CZR_NuboToolUI_Erase>(this);
    m_tools[kToolRuler] = std::make_unique<CZR_NuboToolUI_Ruler>(this);
    auto crop = std::make_unique<CZR_NuboToolUI_Crop>(this);
    // Set before the move, while the pointer still has the concrete type; the slot in m_tools
    // holds the base class.
    crop->SetHandleSize(8);
    m_tools[kToolCrop] = std::move(crop);
    m_tools[kToolGradient] = std::make_unique<CZR_NuboToolUI_Gradient>(this);
    auto distort = std::make_unique<CZR_NuboToolUI_Distort>(this);
    distort->SetHandleSize(8);
    m_tools[kToolDistort] = std::move(distort);
    m_tools[kToolSelectLasso] = std::make_unique<CZR_NuboToolUI_SelectLasso>(this);
    m_tools[kToolShapeRect] = std::make_unique<CZR_NuboToolUI_ShapeRect>(this);
    m_tools[kToolShapeCircle] = std::make_unique<CZR_NuboToolUI_ShapeCircle>(this);
    m_tools[kToolShapePolygon] = std::make_unique<CZR_NuboToolUI_ShapePolygon>(this);
    m_tools[kToolShapeStar] = std::make_unique<CZR_NuboToolUI_ShapeStar>(this);
    m_tools[kToolShapeTriangle] = std::make_unique<CZR_NuboToolUI_ShapeTriangle>(this);
    m_tools[kToolShapeSpiral] = std::make_unique<CZR_NuboToolUI_ShapeSpiral>(this);
    m_tools[kToolShapeRectRounded] = std::make_unique<CZR_NuboToolUI_ShapeRectRounded>(this);
    m_tools[kToolCut] = std::make_unique<CZR_NuboToolUI_Cut>(this);
    m_tools[kToolStencilBridge] = std::make_unique<CZR_NuboToolUI_StencilBridge>(this);
    // Set directly and not through SetTool, which would draw although no window is attached yet.
    // The tool stack therefore starts empty.
    m_currentTool = m_tools[kToolArrow].get();
    // Handle set 0 applies until SetHandleIconSet chooses another.
    for (int i = 0; i < 8; ++i)
        m_handleIconSet[static_cast<size_t>(i)] = IndexOfHandleIcon(kHandleSets[0][i]);
    // Done in the constructor because the class has to exist before a window of it can be created.
    RegisterWindowClass();
}

CZR_NuboControlMatUI::~CZR_NuboControlMatUI()
{
    // The window may be gone before the canvas, and its handle must not be used then.
    if (m_window && IsWindow(m_window)) {
        if (m_caretOn)
            KillTimer(m_window, kCaretTimerId);
        // Once the back pointer is cleared, WindowProc gives later messages to DefWindowProcW and
        // does not reach into a dead object. A pointer that is no longer this canvas is left
        // alone.
        if (GetWindowLongPtrW(m_window, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
            SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    }
    m_dragState.EndDrag();
    constexpr int kReverseOrder[] = {kToolStencilBridge, kToolCut,           kToolShapeRectRounded,
                                     kToolShapeSpiral,   kToolShapeTriangle, kToolShapeStar,
                                     kToolShapePolygon,  kToolShapeCircle,   kToolShapeRect,
                                     kToolSelectLasso,   kToolDistort,       kToolGradient,
                                     kToolCrop,          kToolRuler,         kToolErase,
                                     kToolDrawBrush,     kToolDrawFreehand,  kToolEyeDropper,
                                     kToolTextArch,      kToolHand,          kToolZoomOut,
                                     kToolZoom,          kToolTextPath,      kToolTextVert,
                                     kToolText,          kToolDraw,          kToolArrowNode,
                                     kToolArrow};
    // Cleared before the tools are destroyed, so that a tool calling back into the canvas meets
    // null, which the handlers test for, and not a pointer to a tool already gone.
    m_currentTool = nullptr;
    m_rememberedTool = nullptr;
    for (int tool : kReverseOrder)
        m_tools[static_cast<size_t>(tool)].reset();
    // Drops the pointers without deleting the objects; ClearOverlayObjects(true) is the call that
    // deletes them.
    for (auto& list : m_overlays)
        list.clear();
    DestroyHandleIcons();
}

bool CZR_NuboControlMatUI::RegisterWindowClass()
{
    // A class that failed to register is tried again by the next canvas.
    WNDCLASSEXW existing{};
    // The flag alone is not trusted: the class must also still be found, otherwise it is
    // registered again.
    if (g_classRegistered &&
        GetClassInfoExW(GetModuleHandleW(nullptr), reinterpret_cast<LPCWSTR>(kCanvasClassName), &existing))
        return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &CZR_NuboControlMatUI::WindowProc;
    HINSTANCE language = LanguageResourceModule();
    wc.hInstance = language ? language : GetModuleHandleW(nullptr);
    // The cursor shown until SetCursorKind replaces it in the class.
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = reinterpret_cast<LPCWSTR>(kCanvasClassName);
    g_classRegistered = RegisterClassExW(&wc) != 0;
    return g_classRegistered;
}

// Asked from the host at each use and not kept, so the canvas follows a change of document. Null
// when there is no host.
CZR_NuboDocument* CZR_NuboControlMatUI::GetDocument() const
{
    return m_host ? m_host->GetDocument() : nullptr;
}

// Null when the host, the document or the page is missing; the pointer handlers give up in that
// case.
CZR_NuboPage* CZR_NuboControlMatUI::GetCurrentPage() const
{
    CZR_NuboDocument* document = GetDocument();
    return document ? document->GetCurrentPage() : nullptr;
}

bool CZR_NuboControlMatUI::OnAttached()
{
    // The window handle has to be set before this is called.
    if (!m_window)
        return false;
    m_dragState.window = m_window;
    RECT client{};
    ::GetClientRect(m_window, &client);
    // A client rectangle starts at 0,0, so its right and bottom are the width and the height.
    m_clientWidth = client.right;
    m_clientHeight = client.bottom;
    LoadHandleIcons(kHandleIconCount);
    LoadCursors();
    // From here on WindowProc finds the canvas and hands it messages, which is why the icons and
    // cursors are loaded first.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Only the canvas's own class is given double clicks. An item of another class (a template of
    // an older language bundle) keeps its class and hands its messages to the canvas.
    if (GetClassNameString(m_window) == kCanvasClassName)
        SetClassLongPtrW(m_window, GCL_STYLE,
                         static_cast<LONG_PTR>(GetClassLongPtrW(m_window, GCL_STYLE) | CS_DBLCLKS));
    else
        SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CZR_NuboControlMatUI::WindowProc));
    LoadMenus();
    m_rulersVisible = true;
    const int flags = GetDocumentOrientationFlags();
    // Only the second of the two calls carries kMatRedrawNow, so both sizes have been given by the
    // time an immediate redraw is requested.
    SetMatSize(12.0, 6.0, flags);
    SetMaterialSize(12.0, 6.0, flags + kMatRedrawNow);
    return true;
}

void CZR_NuboControlMatUI::ReloadHandleIcons()
{
    // Reloads the first eight slots, which are the basic set; the icons after them stay as loaded.
    LoadHandleIcons(8);
    SetMatSize(12.0, 6.0, GetDocumentOrientationFlags());
}

void CZR_NuboControlMatUI::LoadHandleIcons(int count)
{
    HINSTANCE program = GetModuleHandleW(nullptr);
    // The slot order is that of kHandleIconResources, which IndexOfHandleIcon relies on. A count
    // above the table size is cut to it.
    for (int i = 0; i < count && i < kHandleIconCount; ++i) {
        HICON& icon = m_handleIcons[static_cast<size_t>(i)];
        if (icon)
            DestroyIcon(icon);
        icon = LoadIconW(program, MAKEINTRESOURCEW(kHandleIconResources[i]));
    }
}

void CZR_NuboControlMatUI::DestroyHandleIcons()
{
    for (HICON& icon : m_handleIcons) {
        if (icon)
            DestroyIcon(icon);
        icon = nullptr;
    }
}

void CZR_NuboControlMatUI::SetHandleIconSet(int set)
{
    // The number is stored even when it is out of range; the icons then stay those of the last
    // valid set.
    m_handleSet = set;
    if (set < 0 || set > 2)
        return;
    // For set 1 the top-left handle is resource 672, which is slot 8. The sets 1 and 2 thus need
    // icons beyond the first eight to be loaded.
    for (int i = 0; i < 8; ++i)
        m_handleIconSet[static_cast<size_t>(i)] = IndexOfHandleIcon(kHandleSets[set][i]);
}

// The position runs from 0 to 7 in the order of kHandleSets. The icon remains the canvas's, so the
// caller must not destroy it.
HICON CZR_NuboControlMatUI::GetHandleIcon(int position) const
{
    if (position < 0 || position >= 8)
        return nullptr;
    const int index = m_handleIconSet[static_cast<size_t>(position)];
    return index >= 0 ? m_handleIcons[static_cast<size_t>(index)] : nullptr;
}

void CZR_NuboControlMatUI::LoadMenus()
{
    // The two loaded menus are owned through AdoptMenu. The submenus taken from them below go
    // through SetMenu, since they belong to their parent menu.
    m_matMenu.AdoptMenu(LoadMenuFromEither(kMatMenuResource));
    m_objectMenu.AdoptMenu(LoadMenuFromEither(kObjectMenuResource));
    if (HMENU document = m_matMenu.GetMenu() ? GetSubMenu(m_matMenu.GetMenu(), 0) : nullptr) {
        // The submenus are found by position, so a change to the menu resource must be followed
        // here. All four are fetched before the removal below, which moves the later items up:
        // position 14 would then be 13.
        m_matSizeMenu.SetMenu(GetSubMenu(document, 0));
        m_matOrientationMenu.SetMenu(GetSubMenu(document, 1));
        m_materialSizeMenu.SetMenu(GetSubMenu(document, 2));
        m_rulerUnitsMenu.SetMenu(GetSubMenu(document, 14));
        // The material size is chosen elsewhere, and the smallest mat is not offered here.
        // Taken out of its menu, the material sizes' submenu is its object's own.
        if (RemoveMenu(document, 2, MF_BYPOSITION))
            m_materialSizeMenu.AdoptMenu(m_materialSizeMenu.GetMenu());
        // This removal goes by command number, so it does not depend on where the item stands in
        // the submenu.
        if (m_matSizeMenu.GetMenu())
            DeleteMenu(m_matSizeMenu.GetMenu(), kMatSizeCommand12x6, MF_BYCOMMAND);
    }
    if (HMENU object = m_objectMenu.GetMenu() ? GetSubMenu(m_objectMenu.GetMenu(), 0) : nullptr)
        m_pathMenu.SetMenu(GetSubMenu(object, 3));
    // Loaded just to read its texts. The map holds copies of the strings, so the menu can be
    // destroyed before they are used.
    if (HMENU main = LoadMenuFromEither(kMainMenuResource)) {
        std::map<UINT, std::u16string> shortcuts;
        CollectShortcuts(main, shortcuts);
        DestroyMenu(main);
        AddShortcuts(m_matMenu.GetMenu(), shortcuts);
        AddShortcuts(m_objectMenu.GetMenu(), shortcuts);
    }
}

// ---- The window procedure ----------------------------------------------------------------------------------------------

LRESULT CZR_NuboControlMatUI::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* canvas = reinterpret_cast<CZR_NuboControlMatUI*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Messages come before OnAttached has stored the canvas and after WM_DESTROY has cleared it;
    // they get the system's treatment.
    if (!canvas || canvas->GetWindowHandle() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    const int x = SignedLow(lParam);
    const int y = SignedHigh(lParam);
    const int keys = static_cast<int>(wParam);
    // A handler that returns false leaves the message to DefWindowProcW as well.
    auto answer = [&](bool handled) { return handled ? LRESULT{0} : DefWindowProcW(hwnd, message, wParam, lParam); };
    // A pointer message is handled at its own place, not where the pointer has gone since (a
    // busy canvas comes to a press, its release and the moves after them at once); whatever else
    // asks reads the pointer where it is now. A handler that ends the canvas leaves nothing to
    // put back.
    struct PointerPlace {
        HWND window;
        CZR_NuboControlMatUI* canvas;
        // The earlier value and not simply "none": a pointer message handled inside another one
        // puts back the outer message's place.
        std::optional<POINT> kept;
        PointerPlace(HWND hwnd, CZR_NuboControlMatUI* owner, POINT now)
            : window(hwnd), canvas(owner), kept(owner->m_pointerMessagePoint)
        {
            canvas->m_pointerMessagePoint = now;
        }
        ~PointerPlace()
        {
            // The canvas may have been deleted by the handler, so it is judged through the window
            // alone: cleared or foreign user data means it must not be touched.
            if (IsWindow(window) && GetWindowLongPtrW(window, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(canvas))
                canvas->m_pointerMessagePoint = kept;
        }
    };
    // Declared outside the switch, so the place lasts until the procedure returns.
    std::optional<PointerPlace> pointerPlace;
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        pointerPlace.emplace(hwnd, canvas, POINT{x, y});
        break;
    default:
        break;
    }
    switch (message) {
    case WM_DESTROY:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    case WM_SIZE:
        canvas->OnSize();
        break;
    case WM_PAINT: {
        // Moved to a screen of another scale: the whole window is being repainted, at the new one.
        if (WindowDeviceScale(hwnd) != canvas->m_deviceScale) {
            // Done before BeginPaint, so that the copy below is taken from the resized and redrawn
            // surfaces.
            canvas->OnSize();
            canvas->RepaintIfAttached();
        }
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(hwnd, &paint);
        // Nothing is drawn here but a copy of the dirty rectangle from the composite surface.
        // BeginPaint and EndPaint are needed even if nothing is copied, since otherwise Windows
        // keeps sending WM_PAINT.
        const RECT& r = paint.rcPaint;
        if (dc)
            canvas->m_compositeSurface.BlitToDC(r.left, r.top, dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims that the background is erased. WM_PAINT covers the area from the composite
        // surface, and clearing it first would flicker.
        return 1;
    case WM_GETDLGCODE:
        // Inside a dialog, Tab, Enter, Escape and the arrow keys would otherwise go to moving the
        // focus and to the dialog's buttons.
        return DLGC_WANTALLKEYS;
    case WM_SETFOCUS:
        // A modifier released while the focus was elsewhere sent its key-up to another window.
        canvas->DropToolOfReleasedModifiers();
        break;
    case WM_KEYDOWN: {
        // For other keys a stale temporary tool must go before the key is handled. The modifiers
        // themselves are left to OnModifierKeys.
        if (wParam != VK_SHIFT && wParam != VK_CONTROL && wParam != VK_MENU)
            canvas->DropToolOfReleasedModifiers();
        const MSG msg{hwnd, message, wParam, lParam, 0, {}};
        canvas->OnKeyDown(msg);
        break;
    }
    case WM_SYSKEYDOWN:
        // Alt alone arrives as a system key; the tools hear it as a modifier like Shift and Ctrl.
        if (wParam == VK_MENU) {
            const MSG msg{hwnd, message, wParam, lParam, 0, {}};
            canvas->OnKeyDown(msg);
        }
        // The message goes on to DefWindowProcW, which Alt+F4 and the menu keys depend on.
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        canvas->OnKeyRelease();
        break;
    case WM_CHAR: {
        const MSG msg{hwnd, message, wParam, lParam, 0, {}};
        canvas->OnChar(msg);
        break;
    }
    case WM_TIMER:
        if (wParam == kCaretTimerId)
            canvas->OnCaretTimer();
        break;
    case WM_MOUSEMOVE:
        if (canvas->m_middlePan) {
            // The button came up without a message reaching the canvas. The pan ends, and the
            // message goes on as an ordinary move.
            if (!(keys & MK_MBUTTON)) {
                canvas->m_middlePan = false;
                if (::GetCapture() == hwnd)
                    ::ReleaseCapture();
            } else {
                // Measured from the press and not from the previous move, so clamping at an edge
                // does not accumulate. With scroll 100 at the press on x 50, a move to 70 gives
                // 100 - 20 = 80. The wide type keeps the difference from overflowing.
                const long long toX = static_cast<long long>(canvas->m_middlePanScrollX) - (x - canvas->m_middlePanFrom.x);
                const long long toY = static_cast<long long>(canvas->m_middlePanScrollY) - (y - canvas->m_middlePanFrom.y);
                canvas->SetScrollClamped(ScrollOffset(static_cast<double>(toX)), ScrollOffset(static_cast<double>(toY)));
                return 0;
            }
        }
        canvas->DropToolOfReleasedModifiers();
        return answer(canvas->OnMouseMove(x, y, keys));
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        // Before the press is passed on, so that it reaches the tool that matches the keys held
        // now.
        canvas->DropToolOfReleasedModifiers();
        return answer(canvas->OnLButtonDown(x, y, keys));
    case WM_LBUTTONUP:
        SetFocus(hwnd);
        return answer(canvas->OnLButtonUp(x, y, keys));
    case WM_LBUTTONDBLCLK:
        SetFocus(hwnd);
        return answer(canvas->OnLButtonDblClk(x, y, keys));
    case WM_RBUTTONDOWN:
        SetFocus(hwnd);
        canvas->OnRButtonDown(x, y, keys);
        break;
    case WM_RBUTTONUP:
        SetFocus(hwnd);
        canvas->OnRButtonUp(x, y, keys);
        break;
    case WM_MOUSEWHEEL: {
        // Shift with the wheel is consumed without effect, and this test comes first, so
        // Ctrl+Shift does not zoom.
        if (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT)
            return 0;
        // Ctrl + wheel zooms as it does in every desktop drawing program, beside the older Alt + wheel.
        if (canvas->IsAltDown() || (GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL)) {
            if (NuboCanvasHost* host = canvas->GetHost()) {
                // The point of the page under the pointer stays under it.
                POINT at{x, y};
                // The wheel message carries screen coordinates, unlike the button and move
                // messages.
                ScreenToClient(hwnd, &at);
                double pageX = 0, pageY = 0;
                // The page point must be taken before the zoom changes the mapping.
                canvas->WindowToDocument(at.x, at.y, pageX, pageY);
                // Only the sign of the wheel delta counts: 120 and 240 both make one zoom step.
                if (static_cast<short>(HIWORD(wParam)) > 0)
                    host->ZoomIn();
                else
                    host->ZoomOut();
                double nowX = 0, nowY = 0;
                canvas->DocumentToWindow(pageX, pageY, nowX, nowY);
                if (std::isfinite(nowX) && std::isfinite(nowY)) {
                    int scrollX = 0, scrollY = 0;
                    host->GetScrollPosition(scrollX, scrollY);
                    // Scrolls by the distance the page point has moved. With the pointer at 300,
                    // the point now at 360 and the scroll at 200, the new scroll is 260, which
                    // brings the point back to 300.
                    canvas->SetScrollClamped(ScrollOffset(scrollX + nowX - at.x), ScrollOffset(scrollY + nowY - at.y));
                }
            }
            return 0;
        }
        // A plain wheel turn falls through to DefWindowProcW, which passes it to the parent
        // window.
        break;
    }
    case WM_MBUTTONDOWN:
        // The middle button drags the view, whatever the tool.
        if (NuboCanvasHost* host = canvas->GetHost()) {
            SetFocus(hwnd);
            canvas->m_middlePan = true;
            // The press point and the scroll of that moment stay fixed during the pan;
            // WM_MOUSEMOVE computes from these two.
            canvas->m_middlePanFrom = POINT{x, y};
            host->GetScrollPosition(canvas->m_middlePanScrollX, canvas->m_middlePanScrollY);
            ::SetCapture(hwnd);
        }
        return 0;
    case WM_MBUTTONUP:
        if (canvas->m_middlePan) {
            canvas->m_middlePan = false;
            if (::GetCapture() == hwnd)
                ::ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Capture taken by another window ends the pan, as the button-up may then go elsewhere.
        canvas->m_middlePan = false;
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// ---- Pointer road ------------------------------------------------------------------------------------------------------

bool CZR_NuboControlMatUI::OnLButtonDown(int x, int y, int keys)
{
    if (!GetCurrentPage())
        return false;
    if (m_host)
        m_host->SetStatusText(u"");
    // No key reaches the canvas while the button is held; the button-up gives the focus back.
    SetFocus(nullptr);
    // With the cursor of kind 6, whose hot spot is 6,1, a press at 100,50 reaches the tool as
    // 106,51.
    x += m_hotSpotX;
    y += m_hotSpotY;
    // In preview mode the tools get no pointer input; the press still has cleared the status and
    // moved the focus.
    if (!m_currentTool || m_previewMode)
        return false;
    return m_currentTool->OnPointerDown(x, y, keys);
}

bool CZR_NuboControlMatUI::OnLButtonUp(int x, int y, int keys)
{
    if (!m_currentTool || m_previewMode)
        return false;
    // The release belongs to the tool that had the press, so it is delivered before a temporary
    // tool is popped.
    const bool result = m_currentTool->OnPointerUp(x, y, keys);
    PopTemporaryTool();
    // The press cleared the status field: it names the tool again.
    if (m_host)
        m_host->ShowToolStatus();
    return result;
}

bool CZR_NuboControlMatUI::OnMouseMove(int x, int y, int keys)
{
    if (!GetCurrentPage())
        return false;
    const double factor = GetUnitFactor();
    GetCursorPosition(x, y);
    double documentX = 0;
    double documentY = 0;
    WindowToDocument(x, y, documentX, documentY);
    if (m_host)
        m_host->ShowCursorPosition(documentX * factor, documentY * factor);
    if (m_currentTool && !m_previewMode)
        m_currentTool->OnPointerMove(x, y, keys);
    // Runs even when no tool took the move, so the ruler overlay follows the pointer in preview
    // mode too.
    DrawRulerOverlay(true);
    return false;
}

bool CZR_NuboControlMatUI::OnLButtonDblClk(int x, int y, int keys)
{
    if (!GetCurrentPage())
        return false;
    // Tested on the raw position, before the hot spot is added. The right and bottom edges still
    // count as inside.
    if (x < 0 || y < 0 || x > m_contentRect.right || y > m_contentRect.bottom)
        return false;
    x += m_hotSpotX;
    y += m_hotSpotY;
    if (!m_currentTool || m_previewMode)
        return false;
    return m_currentTool->OnDoubleClick(x, y, keys);
}

bool CZR_NuboControlMatUI::OnRButtonDown(int, int, int)
{
    return false;
}

bool CZR_NuboControlMatUI::OnRButtonUp(int, int, int keys)
{
    CZR_NuboPage* page = GetCurrentPage();
    if (!page)
        return false;
    // The popup menus need screen coordinates, and the message brings client ones.
    POINT screen{};
    ::GetCursorPos(&screen);
    if (page->GetSelection().CountObjects(nullptr) == 0)
        ShowMatMenu(screen.x, screen.y, keys);
    else
        ShowSelectionMenu(screen.x, screen.y, keys);
    return false;
}

void CZR_NuboControlMatUI::SendCommand(int id)
{
    if (m_host)
        m_host->OnCommand(id);
}

bool CZR_NuboControlMatUI::OnSize()
{
    if (!m_window)
        return false;
    RECT client{};
    ::GetClientRect(m_window, &client);
    // The new size must be stored before the surfaces are resized, and the mat is drawn after that
    // into the resized surface.
    m_clientWidth = client.right;
    m_clientHeight = client.bottom;
    ResizeSurfaces();
    DrawMatLayer(m_matSurface);
    return false;
}

// ---- Gestures ----------------------------------------------------------------------------------------------------------

bool CZR_NuboControlMatUI::OnTapGesture(int x, int y, int keys)
{
    // The plain gesture methods share this form: without a current tool the answer is false,
    // otherwise it is the tool's own. Coordinates go through without the hot spot, and preview
    // mode is not tested.
    return m_currentTool && m_currentTool->OnTap(x, y, keys);
}

bool CZR_NuboControlMatUI::OnSecondaryTapGesture(int x, int y, int keys)
{
    return m_currentTool && m_currentTool->OnSecondaryTap(x, y, keys);
}

bool CZR_NuboControlMatUI::OnPressGesture(int x, int y, int keys)
{
    return m_currentTool && m_currentTool->OnPress(x, y, keys);
}

bool CZR_NuboControlMatUI::OnDragGesture(int x, int y, int keys)
{
    return m_currentTool && m_currentTool->OnDrag(x, y, keys);
}

bool CZR_NuboControlMatUI::OnReleaseGesture(int x, int y, int keys)
{
    return m_currentTool && m_currentTool->OnRelease(x, y, keys);
}

bool CZR_NuboControlMatUI::OnZoomGesture(int x, int y, double value, int keys)
{
    return m_currentTool && m_currentTool->OnZoomGesture(x, y, value, keys);
}

bool CZR_NuboControlMatUI::OnZoomGestureEnd(int x, int y, double value, int keys)
{
    const bool result = m_currentTool && m_currentTool->OnZoomGestureEnd(x, y, value, keys);
    // Puts back the tool that BeginZoomGesture set aside. The end has gone to the zoom tool by
    // then, as it was the current one.
    if (m_rememberedTool) {
        m_currentTool = m_rememberedTool;
        m_rememberedTool = nullptr;
    }
    return result;
}

bool CZR_NuboControlMatUI::OnMagnifyGesture(int x, int y, double value, int keys)
{
    return m_currentTool && m_currentTool->OnMagnifyGesture(x, y, value, keys);
}

bool CZR_NuboControlMatUI::OnMagnifyGestureEnd(int x, int y, double value, int keys)
{
    return m_currentTool && m_currentTool->OnMagnifyGestureEnd(x, y, value, keys);
}

bool CZR_NuboControlMatUI::OnRotateGestureStart(int x, int y, double value, int keys)
{
    return m_currentTool && m_currentTool->OnRotateGestureStart(x, y, value, keys);
}

bool CZR_NuboControlMatUI::OnRotateGestureStartEnd(int x, int y, double value, int keys)
{
    return m_currentTool && m_currentTool->OnRotateGestureStartEnd(x, y, value, keys);
}

bool CZR_NuboControlMatUI::OnRotateGesture(int x, int y, double value, int keys)
{
    return m_currentTool && m_currentTool->OnRotateGesture(x, y, value, keys);
}

bool CZR_NuboControlMatUI::OnRotateGestureEnd(int x, int y, double value, int keys)
{
    return m_currentTool && m_currentTool->OnRotateGestureEnd(x, y, value, keys);
}

void CZR_NuboControlMatUI::BeginZoomGesture(int x, int y, double factor, int keys)
{
    // The first tool is kept: a second begin without an end between would otherwise remember the
    // zoom tool and lose the user's. The tool stack, the tool number and the cursor do not change
    // here.
    if (!m_rememberedTool)
        m_rememberedTool = m_currentTool;
    m_currentTool = m_tools[kToolZoom].get();
    m_currentTool->OnZoomGesture(x, y, factor, keys);
}

// ---- Selection and context menus -----------------------------------------------------------------------------------

void CZR_NuboControlMatUI::SelectAll()
{
    // What "all" means is left to the current tool, while DeselectAll works on the page directly.
    if (m_currentTool)
        m_currentTool->SelectAll();
}

void CZR_NuboControlMatUI::DeselectAll()
{
    CZR_NuboPage* page = GetCurrentPage();
    if (!page)
        return;
    // The selection is emptied before the redraw and the notice, so both see the new state.
    page->GetSelection().DeselectAll();
    Redraw(0);
    if (m_host)
        m_host->OnSelectionChanged(&page->GetSelection(), 0);
}

void CZR_NuboControlMatUI::ShowMatMenu(int screenX, int screenY, int)
{
    HMENU menu = m_matMenu.GetMenu();
    HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
    CZR_NuboDocument* document = GetDocument();
    if (popup) {
        CheckMenuItem(popup, kShowRulersCommand,
                      MF_BYCOMMAND | (GetNuboPreferences().show_rulers ? MF_CHECKED : MF_UNCHECKED));
        // Orientation 0 is checked as landscape and 1 as portrait. Without a document it counts as
        // 0.
        const int orientation = document ? document->GetOrientation() : 0;
        CheckMenuItem(popup, kLandscapeCommand, MF_BYCOMMAND | (orientation == 0 ? MF_CHECKED : MF_UNCHECKED));
        CheckMenuItem(popup, kPortraitCommand, MF_BYCOMMAND | (orientation == 1 ? MF_CHECKED : MF_UNCHECKED));
        if (m_host) {
            m_host->UpdateMatSizeChecks(m_matSizeMenu.GetMenu());
            m_host->UpdateMaterialSizeChecks(m_materialSizeMenu.GetMenu());
            m_host->UpdateRulerUnitChecks(m_rulerUnitsMenu.GetMenu());
        }
        FollowMenuBarStates(m_window, popup);
    }
    // TPM_RETURNCMD makes the call return the chosen command and not post it. A menu closed
    // without a choice gives 0, and that 0 is passed to the host too.
    int command = 0;
    if (popup)
        command =
            TrackPopupMenu(popup, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, screenX, screenY, 0, m_window, nullptr);
    SendCommand(command);
}

void CZR_NuboControlMatUI::ShowSelectionMenu(int screenX, int screenY, int)
{
    HMENU menu = m_objectMenu.GetMenu();
    HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
    CZR_NuboPage* page = GetCurrentPage();
    if (popup && page) {
        const CZR_NuboSelection& selection = page->GetSelection();
        // Grouping needs at least two objects; ungrouping depends on the selection being one
        // object that can be taken apart.
        EnableMenuItem(popup, kGroupCommand,
                       MF_BYCOMMAND | (selection.CountObjects(nullptr) >= 2 ? MF_ENABLED : MF_GRAYED));
        EnableMenuItem(popup, kUngroupCommand,
                       MF_BYCOMMAND | (selection.IsSingleUngroupable() ? MF_ENABLED : MF_GRAYED));
        if (m_host)
            m_host->UpdatePathMenuItems(m_pathMenu.GetMenu());
        FollowMenuBarStates(m_window, popup);
    }
    int command = 0;
    if (popup)
        command =
            TrackPopupMenu(popup, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, screenX, screenY, 0, m_window, nullptr);
    SendCommand(command);
}

// ---- Drags -----------------------------------------------------------------------------------------------------------------

void CZR_NuboControlMatUI::BeginDrag(int mode, std::unique_ptr<NuboUndoRecorder> action, double x, double y)
{
    // An action left from an earlier drag is dropped before the new one begins, so the two do not
    // overlap.
    m_dragState.SetPendingAction(nullptr);
    if (action) {
        // The counter is reset before the action starts, so that changes are counted from this
        // drag on.
        ResetObjectChangeCounter();
        action->BeginAction(0);
    }
    m_dragState.SetPendingAction(std::move(action));
    // A device context still held from before is used again; asking for another would lose the
    // handle that has to be released.
    if (m_window && !m_dragState.dc) {
        m_dragState.window = m_window;
        m_dragState.dc = GetDC(m_window);
    }
    // Start and current point are equal at first, so the drag begins with a distance of zero.
    m_dragState.startX = m_dragState.currentX = x;
    m_dragState.startY = m_dragState.currentY = y;
    m_dragState.dragging = true;
    m_dragState.dragMode = mode;
    CaptureMouse();
    // The mode is kept here and in m_dragState; the two must be changed together.
    m_dragMode = mode;
}

void CZR_NuboControlMatUI::CaptureMouse()
{
    if (m_window)
        ::SetCapture(m_window);
}

void CZR_NuboControlMatUI::ReleaseMouse()
{
    // Releases the mouse only if this window holds it, so a capture taken by another window in the
    // meantime is not broken.
    if (m_window && GetCapture() == m_window)
        ::ReleaseCapture();
}

// ---- Caret and overlays ------------------------------------------------------------------------------------------

void CZR_NuboControlMatUI::SetCaretBlinking(bool on)
{
    // Without a page, neither switching on nor switching off has an effect.
    if (!GetCurrentPage())
        return;
    // Both branches test the present state, so repeated calls neither restart the timer nor draw
    // an extra tick.
    if (on && !m_caretOn) {
        m_caretOn = true;
        if (m_window)
            SetTimer(m_window, kCaretTimerId, kCaretTimerMs, nullptr);
    } else if (!on && m_caretOn) {
        if (m_window)
            KillTimer(m_window, kCaretTimerId);
        // Must be cleared before the tick below, which should find the caret switched off.
        m_caretOn = false;
        // One more tick takes the caret off the window.
        OnCaretTimer();
    }
}

void CZR_NuboControlMatUI::SetCaretBounds(double x1, double y1, double x2, double y2)
{
    // The exact ends are kept apart from the box, which is rounded to whole pixels and widened.
    m_caretPoints[0] = x1;
    m_caretPoints[1] = y1;
    m_caretPoints[2] = x2;
    m_caretPoints[3] = y2;
    auto truncated = [](double v) {
        // NaN is the one value not equal to itself, and it becomes 0. The limit of 1e9 keeps the
        // conversion, and the margin added later, within the int range.
        if (!(v == v))
            return 0;
        return static_cast<int>(std::max(-1.0e9, std::min(1.0e9, v)));
    };
    const int ax = truncated(x1), ay = truncated(y1), bx = truncated(x2), by = truncated(y2);
    // The ends may come in either order. A caret from 100,20 to 100,60 gives the box 92,12 to
    // 108,68, with 8 pixels of margin on each side.
    m_caretBox = RECT{std::min(ax, bx) - 8, std::min(ay, by) - 8, std::max(ax, bx) + 8, std::max(ay, by) + 8};
}

void CZR_NuboControlMatUI::AddOverlayObject(CZR_NuboObject* object, int list)
{
    // There are three lists, 0 to 2. With another number the object is not stored and stays the
    // caller's concern.
    if (list < 0 || list > 2)
        return;
    m_overlays[static_cast<size_t>(list)].push_back(object);
}

void CZR_NuboControlMatUI::ClearOverlayObjects(bool deleteObjects)
{
    for (auto& list : m_overlays) {
        // True is for objects that nobody else owns. An object must then be listed just once,
        // since a second entry would delete it again.
        if (deleteObjects)
            for (CZR_NuboObject* object : list)
                delete object;
        list.clear();
    }
}

size_t CZR_NuboControlMatUI::GetOverlayCount(int list) const
{
    return list >= 0 && list <= 2 ? m_overlays[static_cast<size_t>(list)].size() : 0;
}

void CZR_NuboControlMatUI::DrawOverlayObjects(int list, CZR_NuboGraphicsContext& surface)
{
    if (list < 0 || list > 2)
        return;
    const uint32_t flags = GetNuboPreferences().outlines_only ? 5u : 0x27u;
    // Drawn in the order they were added, so later objects lie over earlier ones. Null entries are
    // skipped here, though GetOverlayCount counts them.
    for (CZR_NuboObject* object : m_overlays[static_cast<size_t>(list)])
        if (object)
            object->Draw(surface, flags, 255, RGB(0, 255, 0));
}
