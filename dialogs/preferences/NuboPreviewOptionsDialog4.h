#pragma once
// The "Preview Options" window (template 857), shown while the main window is in its cut-preview
// mode. Each check box switches one preview preference and the canvas follows at once, so there is
// no Cancel; "Done" remembers where the window stood and leaves the preview mode.

#include "dialogs/preferences/NuboPreferences.h"
#include "dialogs/preferences/PreferenceCheckBoxes.h"
#include "ui/framework/Dialog.h"

#include <array>

class CZR_NuboPreferencesHost;

inline constexpr unsigned kPreviewOptionsTemplate = 857;

class CZR_NuboPreviewOptionsDialog4 : public CZR_Dialog {
public:
    CZR_NuboPreviewOptionsDialog4(CZR_NuboPreferencesHost* host, CZR_NuboPreferences& prefs);
    ~CZR_NuboPreviewOptionsDialog4() override;

    // Modeless over the host's window, placed at the stored position, shown.
    bool Create();
    bool AttachControls() override;
    bool InitControls() override;
    bool OnInitDialog() override;
    void LoadSettings() override;
    bool SaveSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    // The window has no close box and no Cancel; closing it otherwise (Escape, Alt+F4) is "Done",
    // so the canvas never stays in its preview mode without the window that leaves it.
    bool OnClose() override;
    // The colour legends.
    HBRUSH OnCtlColorStatic(HDC dc, HWND control) override;
    // Where the window stood last time, kept inside the primary monitor's work area; nothing when it
    // was never placed.
    void PlaceAtStoredPosition();

private:
    struct Swatch {
        int id;
        COLORREF colour;
        HBRUSH brush;
    };

    CZR_NuboPreferencesHost* m_host;
    CZR_NuboPreferences& m_prefs;
    PreferenceCheckBoxes m_checks;
    std::array<Swatch, 4> m_swatches;
};
