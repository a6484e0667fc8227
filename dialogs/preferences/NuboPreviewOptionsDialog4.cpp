/*
 * Lets the user switch preview preferences from a modeless window while the canvas shows the
 * result. Create makes the window, and OnInitDialog binds the check boxes first, then makes the
 * legend brushes and loads the switches. From then on a click on a bound box goes through
 * OnCommand, which writes one preference, asks the host for the resulting bit mask and hands that
 * back to the canvas. Done and closing share one path that stores the position, destroys the
 * window and lets the host delete this object.
 */
#include "dialogs/preferences/NuboPreviewOptionsDialog4.h"

#include "dialogs/preferences/NuboPreferencesHost.h"
#include "platform/window/Dialog.h"
#include "platform/window/Gdi.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "platform/window/WindowHelpers.h"

namespace {

using P = CZR_NuboPreferences;

// The score-line switch (2022) stays hidden and untouched.
constexpr std::array<PreferenceCheck, 7> kPreviewChecks{{
    {2020, &P::show_preview_cut},
    {2021, &P::show_preview_draw},
    {1507, &P::show_preview_pen_colors},
    {2023, &P::show_preview_print},
    {1169, &P::show_preview_reg_marks},
    {1505, &P::show_preview_print_margins},
    {1506, &P::show_preview_nodes},
}};

constexpr int kScoreSwatch = 1080;
constexpr int kScoreBox = 2022;

} // namespace

CZR_NuboPreviewOptionsDialog4::CZR_NuboPreviewOptionsDialog4(CZR_NuboPreferencesHost* host, CZR_NuboPreferences& prefs)
    : m_host(host),
      m_prefs(prefs),
      m_checks(kPreviewChecks),
      m_swatches{{{2024, 0x0000FF, nullptr},
                  {1079, 0xFF0000, nullptr},
                  {kScoreSwatch, 0x00FF00, nullptr},
                  {1081, 0x000000, nullptr}}}
{
}

CZR_NuboPreviewOptionsDialog4::~CZR_NuboPreviewOptionsDialog4()
{
    // OnCommand may have destroyed the window already, so the handle is tested first.
    if (m_window && IsWindow(m_window))
        DestroyWindow(m_window);
    m_window = nullptr;
    // The dialog owns these brushes and hands them out while painting, so they go only after the
    // window.
    for (Swatch& swatch : m_swatches)
        if (swatch.brush)
            DeleteObject(swatch.brush);
}

bool CZR_NuboPreviewOptionsDialog4::Create()
{
    if (!CreateModeless(kPreviewOptionsTemplate, m_host ? m_host->GetWindow() : nullptr))
        return false;
    PlaceAtStoredPosition();
    ShowWindow(GetWindow(), SW_SHOW);
    return true;
}

bool CZR_NuboPreviewOptionsDialog4::AttachControls()
{
    return m_checks.Attach(*this);
}

bool CZR_NuboPreviewOptionsDialog4::InitControls()
{
    // A brush is made only where none exists, so a second call leaks nothing.
    for (Swatch& swatch : m_swatches)
        if (!swatch.brush)
            swatch.brush = CreateSolidBrush(swatch.colour);
    for (int id : {kScoreSwatch, kScoreBox})
        if (HWND item = GetDlgItem(GetWindow(), id))
            ShowWindow(item, SW_HIDE);
    return true;
}

bool CZR_NuboPreviewOptionsDialog4::OnInitDialog()
{
    AttachControls();
    InitControls();
    LoadSettings();
    return true;
}

void CZR_NuboPreviewOptionsDialog4::LoadSettings()
{
    m_checks.Show(m_prefs);
}

bool CZR_NuboPreviewOptionsDialog4::SaveSettings()
{
    m_checks.Read(m_prefs);
    return true;
}

bool CZR_NuboPreviewOptionsDialog4::OnCommand(int id, const DialogMessage&)
{
    if (id == IDOK) {
        RECT normal{};
        GetNormalRect(normal);
        m_prefs.preview_window_x = normal.left;
        m_prefs.preview_window_y = normal.top;
        HWND window = GetWindow();
        End(IDOK);
        DestroyWindow(window);
        // The host deletes this dialog: nothing of it may be touched afterwards.
        if (CZR_NuboPreferencesHost* host = m_host)
            host->EndPreviewMode(true);
        return true;
    }
    const PreferenceCheck* check = m_checks.Find(id);
    if (!check)
        return false;
    // The box state is stored as it is because no entry of kPreviewChecks is inverted. It must be
    // stored before GetMatPreviewFlags is called, which packs the mask from the preferences.
    m_prefs.*check->member = m_checks.IsChecked(id);
    if (m_host) {
        m_host->SetCanvasPreviewFlags(m_host->GetMatPreviewFlags());
        m_host->RedrawCanvas(0);
    }
    return true;
}

bool CZR_NuboPreviewOptionsDialog4::OnClose()
{
    const DialogMessage none{};
    return OnCommand(IDOK, none);
}

HBRUSH CZR_NuboPreviewOptionsDialog4::OnCtlColorStatic(HDC, HWND control)
{
    const int id = GetDlgCtrlID(control);
    for (const Swatch& swatch : m_swatches)
        if (swatch.id == id)
            return swatch.brush;
    return nullptr;
}

void CZR_NuboPreviewOptionsDialog4::PlaceAtStoredPosition()
{
    // Minus one in either coordinate means that no position was stored.
    int x = m_prefs.preview_window_x;
    int y = m_prefs.preview_window_y;
    if (x == -1 || y == -1 || !GetWindow())
        return;
    RECT area{};
    if (!GetMonitorWorkArea(area, nullptr))
        return;
    // Each axis is corrected on its own: on a work area 1920 wide, a stored x of 2500 becomes 0
    // while a fitting y stays.
    if (x < 0 || x > area.right - area.left)
        x = 0;
    if (y < 0 || y > area.bottom - area.top)
        y = 0;
    SetWindowPos(GetWindow(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
