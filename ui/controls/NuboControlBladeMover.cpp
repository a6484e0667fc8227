#include "ui/controls/NuboControlBladeMover.h"

#include "devices/base/NuboDevice.h"
#include "devices/base/NuboDeviceHpgl.h"
#include "imaging/codecs/ImagePng.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/Dialog.h"

#include <cairo.h>

namespace {

constexpr unsigned kFirstPicture = 451;
constexpr int kPictureCount = 9;
constexpr COLORREF kPadFill = RGB(218, 216, 197);
constexpr int kModifierCtrl = 8;
constexpr int kModifierShift = 4;

enum Picture {
    kPad = 451,
    kPadScissors = 452,
    kCentreScissors = 453,
    kArrowDown = 454,
    kArrowLeft = 455,
    kPadCrosshair = 456,
    kCentreCrosshair = 457,
    kArrowRight = 458,
    kArrowUp = 459,
};

ControlWindowClass g_padClass;

int IndexOf(int picture)
{
    return picture - static_cast<int>(kFirstPicture);
}

// The picture as a cairo surface (our PNG decoder gives premultiplied RGBA); none for a picture
// that could not be loaded.
cairo_surface_t* SurfaceOf(const CZR_ImagePng& image)
{
    if (!image.GetPixels() || image.GetBitsPerPixel() != 32 || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.GetWidth(), image.GetHeight());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* bits = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* pixels = image.GetPixels();
    for (int y = 0; y < image.GetHeight(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bits + size_t(y) * stride);
        for (int x = 0; x < image.GetWidth(); ++x) {
            const uint8_t* p = pixels + (size_t(y) * image.GetWidth() + x) * 4;
            row[x] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

} // namespace

// ---- Base ---------------------------------------------------------------------------------------

CZR_NuboControlBladeMover::CZR_NuboControlBladeMover()
{
    g_padClass.name = u"WNDCLASS_BLADE_MOVER";
    g_padClass.procedure = Procedure;
    g_padClass.style = CS_DBLCLKS;
    (void)RegisterControlWindowClass(g_padClass);
}

CZR_NuboControlBladeMover::~CZR_NuboControlBladeMover()
{
    UnbindObject();
}

bool CZR_NuboControlBladeMover::OnAttached()
{
    BindObject();
    CZR_Rect client;
    GetClientRect(client);
    if (context.CreateSurface(client.Width(), client.Height(), 2))
        context.FillBackground(0xFFFFFF);
    viewWidth = contentWidth = client.Width();
    viewHeight = contentHeight = client.Height();
    Layout();
    return true;
}

bool CZR_NuboControlBladeMover::Paint()
{
    return m_window && context.BlitToWindow(m_window);
}

void CZR_NuboControlBladeMover::SetEnabled(bool enable)
{
    enabled = enable;
    Enable(enable);
}

bool CZR_NuboControlBladeMover::IsCtrlDown()
{
    return (GetKeyState(VK_LCONTROL) & 0x80) || (GetKeyState(VK_RCONTROL) & 0x80);
}

bool CZR_NuboControlBladeMover::IsShiftDown()
{
    return (GetKeyState(VK_LSHIFT) & 0x80) || (GetKeyState(VK_RSHIFT) & 0x80);
}

void CZR_NuboControlBladeMover::Redraw()
{
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

LRESULT CZR_NuboControlBladeMover::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* pad = dynamic_cast<CZR_NuboControlBladeMover*>(CZR_Control::FromWindow(hwnd));
    if (pad && pad->GetWindow() == hwnd) {
        const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(hwnd, &paint);
            (void)pad->Paint();
            EndPaint(hwnd, &paint);
            break;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_GETDLGCODE:
            return DLGC_WANTALLKEYS;
        case WM_KEYUP:
            return 1;
        case WM_LBUTTONDOWN:
            SetFocus(hwnd);
            if (pad->OnLButtonDown(x, y))
                return 1;
            break;
        case WM_LBUTTONUP:
            SetFocus(hwnd);
            if (pad->OnLButtonUp(x, y))
                return 1;
            break;
        case WM_LBUTTONDBLCLK:
            SetFocus(hwnd);
            if (pad->OnLButtonDblClk(x, y))
                return 1;
            break;
        case WM_CAPTURECHANGED:
        case WM_KILLFOCUS:
            pad->OnLostInput();
            break;
        default:
            break;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// ---- Shared pad ---------------------------------------------------------------------------------

NuboBladeMoverPad::NuboBladeMoverPad(CZR_Dialog* owner, CZR_NuboDevice* driver) : device(driver), dialog(owner) {}

NuboBladeMoverPad::~NuboBladeMoverPad()
{
    for (cairo_surface_t*& surface : surfaces) {
        if (surface)
            cairo_surface_destroy(surface);
        surface = nullptr;
    }
}

void NuboBladeMoverPad::Layout()
{
    if (m_window)
        (void)SetSize(padSize, padSize);
    viewWidth = contentWidth = padSize;
    viewHeight = contentHeight = padSize;
    mode = 0;
    pressed = kNone;
    if (padBitmap.CreateSurface(padSize, padSize, 1))
        padBitmap.FillBackground(kPadFill);
    (void)LoadImages();
    if (cairo_t* cr = padBitmap.GetCairo(); cr && surfaces[IndexOf(kPad)]) {
        cairo_set_source_surface(cr, surfaces[IndexOf(kPad)], 0, 0);
        cairo_paint(cr);
    }
}

bool NuboBladeMoverPad::LoadImages()
{
    bool all = true;
    for (int i = 0; i < kPictureCount; ++i) {
        if (surfaces[i])
            cairo_surface_destroy(surfaces[i]);
        surfaces[i] = nullptr;
        images[i] = std::make_unique<CZR_ImagePng>();
        // A picture that cannot be found or decoded stays empty: never drawn, never hit.
        if (!images[i]->LoadResource(kFirstPicture + i) ||
            ((images[i]->GetWidth() != padSize || images[i]->GetHeight() != padSize) &&
             !images[i]->Resize(padSize, padSize, false))) {
            images[i]->Free();
            all = false;
            continue;
        }
        surfaces[i] = SurfaceOf(*images[i]);
    }
    return all;
}

int NuboBladeMoverPad::HitTest(int x, int y) const
{
    auto opaque = [&](int picture) {
        const CZR_ImagePng* image = images[IndexOf(picture)].get();
        return image && image->GetAlphaAt(x, y) != 0;
    };
    if (opaque(kCentreCrosshair))
        return kCentre;
    if (opaque(kArrowLeft))
        return kLeft;
    if (opaque(kArrowUp))
        return kUp;
    if (opaque(kArrowRight))
        return kRight;
    if (opaque(kArrowDown))
        return kDown;
    return kNone;
}

bool NuboBladeMoverPad::Paint()
{
    cairo_t* cr = padBitmap.GetCairo();
    if (!cr)
        return false;
    auto draw = [&](int picture) {
        if (cairo_surface_t* surface = surfaces[IndexOf(picture)]) {
            cairo_set_source_surface(cr, surface, 0, 0);
            cairo_paint(cr);
        }
    };
    padBitmap.FillBackground(kPadFill);
    draw(mode == 2 ? kPadCrosshair : mode == 1 ? kPadScissors : kPad);
    switch (pressed) {
    case kUp:
        draw(kArrowUp);
        break;
    case kDown:
        draw(kArrowDown);
        break;
    case kRight:
        draw(kArrowRight);
        break;
    case kLeft:
        draw(kArrowLeft);
        break;
    case kCentre:
        if (mode == 2)
            draw(kCentreCrosshair);
        else if (mode == 1)
            draw(kCentreScissors);
        break;
    default:
        break;
    }
    if (!m_window)
        return false;
    HDC dc = GetDC(m_window);
    if (!dc)
        return false;
    const RECT rect{0, 0, padSize, padSize};
    (void)padBitmap.StretchBlitToDC(rect, dc, rect);
    ReleaseDC(m_window, dc);
    return true;
}

void NuboBladeMoverPad::Redraw()
{
    (void)Paint();
}

void NuboBladeMoverPad::SetMode(int newMode)
{
    if (mode == newMode)
        return;
    mode = newMode;
    Redraw();
}

int NuboBladeMoverPad::StepIndex(bool ctrl, bool shift)
{
    if (ctrl)
        return shift ? 0 : 1;
    return shift ? 3 : 2;
}

bool NuboBladeMoverPad::HandleEnterEscape(int key)
{
    int command = 0;
    if (key == 13 || key == 43)
        command = 1;
    else if (key == 27)
        command = 2;
    if (!command)
        return false;
    if (dialog)
        (void)dialog->OnCommand(command, DialogMessage{dialog->GetWindow(), WM_COMMAND, WPARAM(command), 0});
    return true;
}

void NuboBladeMoverPad::CallPosition()
{
    if (!positionCallback)
        return;
    int x = device ? device->lastX : 0;
    int y = device ? device->lastY : 0;
    positionCallback(&x, &y, positionUser);
}

void NuboBladeMoverPad::PressPart(int part)
{
    pressed = part;
    Redraw();
}

int NuboBladeMoverPad::ArrowOfKey(int key) const
{
    switch (key) {
    case VK_LEFT:
        return kLeft;
    case VK_UP:
        return kUp;
    case VK_RIGHT:
        return kRight;
    case VK_DOWN:
        return kDown;
    default:
        return kNone;
    }
}

// ---- HPGL pad -----------------------------------------------------------------------------------

CZR_NuboControlBladeMoverHpgl::CZR_NuboControlBladeMoverHpgl(CZR_Dialog* owner, CZR_NuboDeviceHpgl* driver)
    : NuboBladeMoverPad(owner, driver)
{
}

void CZR_NuboControlBladeMoverHpgl::NotifyPosition()
{
    if (mode != 0)
        CallPosition();
}

void CZR_NuboControlBladeMoverHpgl::Arrow(int part, int stepIndex)
{
    PressPart(part);
    if (mode == 3) {
        static constexpr int kDirection[] = {0, 2, 4, 3, 1}; // by part: up 2, down 4, right 3, left 1
        if (arrowCallback)
            arrowCallback(kDirection[part], 1, arrowUser);
        return;
    }
    auto* hpgl = static_cast<CZR_NuboDeviceHpgl*>(device);
    if (!hpgl)
        return;
    switch (part) {
    case kLeft:
        hpgl->JogYPlus(stepIndex);
        break;
    case kUp:
        hpgl->JogXPlus(stepIndex);
        break;
    case kRight:
        hpgl->JogYMinus(stepIndex);
        break;
    case kDown:
        hpgl->JogXMinus(stepIndex);
        break;
    default:
        break;
    }
}

bool CZR_NuboControlBladeMoverHpgl::OnLButtonDown(int x, int y)
{
    const int step = StepIndex(IsCtrlDown(), IsShiftDown());
    const int part = HitTest(x, y);
    if (part == kCentre) {
        if (mode == 1 || mode == 2) {
            PressPart(kCentre);
            CallPosition();
        }
    } else if (part != kNone) {
        Arrow(part, step);
    }
    return true;
}

bool CZR_NuboControlBladeMoverHpgl::OnLButtonUp(int, int)
{
    pressed = kNone;
    Redraw();
    return true;
}

bool CZR_NuboControlBladeMoverHpgl::OnKeyDown(int key, int modifiers)
{
    if (!enabled)
        return true;
    if (const int part = ArrowOfKey(key)) {
        Arrow(part, StepIndex(modifiers & kModifierCtrl, modifiers & kModifierShift));
        return true;
    }
    return HandleEnterEscape(key);
}

bool CZR_NuboControlBladeMoverHpgl::OnKeyUp(int, int)
{
    if (!enabled)
        return true;
    if (pressed >= kUp && pressed <= kLeft) {
        pressed = kNone;
        Redraw();
    }
    return false;
}

// ---- Silhouette pad -----------------------------------------------------------------------------

CZR_NuboControlBladeMoverSilhouette::CZR_NuboControlBladeMoverSilhouette(CZR_Dialog* owner, CZR_NuboDevice* driver)
    : NuboBladeMoverPad(owner, driver)
{
}

CZR_NuboControlBladeMoverSilhouette::~CZR_NuboControlBladeMoverSilhouette()
{
    Stop();
}

void CZR_NuboControlBladeMoverSilhouette::Start(int part)
{
    PressPart(part);
    CZR_NuboContinuousJog* jog = device ? device->GetContinuousJog() : nullptr;
    if (!jog)
        return;
    // A start that reports failure may still have reached the cutter: the release stops it all the same.
    m_moving = true;
    switch (part) {
    case kLeft:
        (void)jog->JogLeft();
        break;
    case kUp:
        (void)jog->JogUp();
        break;
    case kRight:
        (void)jog->JogRight();
        break;
    case kDown:
        (void)jog->JogDown();
        break;
    default:
        break;
    }
}

void CZR_NuboControlBladeMoverSilhouette::Stop()
{
    const bool wasPressed = pressed >= kUp && pressed <= kLeft;
    if (wasPressed || m_moving) {
        m_moving = false;
        if (CZR_NuboContinuousJog* jog = device ? device->GetContinuousJog() : nullptr)
            (void)jog->JogStop();
    }
    if (pressed != kNone) {
        pressed = kNone;
        if (m_window)
            Redraw();
    }
}

bool CZR_NuboControlBladeMoverSilhouette::OnLButtonDown(int x, int y)
{
    const int part = HitTest(x, y);
    if (part == kCentre) {
        if (mode != 0) {
            PressPart(kCentre);
            CallPosition();
        }
    } else if (part != kNone) {
        Start(part);
        SetCapture();
    }
    return true;
}

bool CZR_NuboControlBladeMoverSilhouette::OnLButtonUp(int, int)
{
    Stop();
    ReleaseCapture();
    return true;
}

bool CZR_NuboControlBladeMoverSilhouette::OnKeyDown(int key, int)
{
    if (!enabled)
        return true;
    if (const int part = ArrowOfKey(key)) {
        if (!m_moving)
            Start(part);
        return true;
    }
    return HandleEnterEscape(key);
}

bool CZR_NuboControlBladeMoverSilhouette::OnKeyUp(int, int)
{
    if (!enabled)
        return true;
    Stop();
    return false;
}

void CZR_NuboControlBladeMoverSilhouette::SetEnabled(bool enable)
{
    if (!enable)
        Stop();
    CZR_NuboControlBladeMover::SetEnabled(enable);
}

void CZR_NuboControlBladeMoverSilhouette::OnLostInput()
{
    Stop();
}
