#pragma once
// The status bar along the bottom of the main window: the zoom box and its list, the cursor
// position and the message field.

#include "core/WideStringBuffer.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"

#include <string>

class CZR_NuboWorkspaceUI;

inline constexpr unsigned kStatusBarTemplate = 803;
inline constexpr int kStatusBarPlaceItem = 1939;
inline constexpr int kZoomBoxItem = 2017;
inline constexpr int kZoomListItem = 1807;

// The zoom factor of an entry of the zoom list; index 0 ("Fit to window") takes fitFactor
// clamped to 0.1 .. 10, an index outside the list 1.
double ZoomFactorOfListIndex(int index, double fitFactor);
// The factor a typed zoom box text asks for (a whole number of per cent, 10 .. 10000); false
// when the text holds no positive number.
bool ZoomFactorFromTypedText(const std::u16string& text, double& factor);
// "125%" for 1.255: the per cent truncated.
std::u16string ZoomText(double factor);

class CZR_NuboStatusBarUI : public CZR_Dialog {
public:
    explicit CZR_NuboStatusBarUI(CZR_NuboWorkspaceUI* owner);
    ~CZR_NuboStatusBarUI() override;

    bool AttachControls() override;
    bool InitControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    HBRUSH OnCtlColorStatic(HDC dc, HWND control) override;
    virtual bool Create();

    // Field 0 the cursor position, 1 the message, anything else the third field (never shown).
    void SetText(const char16_t* text, int field);
    void SetTextF(int field, const char16_t* format, ...);
    void SetZoomText(double factor);
    void SaveMessage();
    void RestoreMessage();
    // The text a field shows.
    std::u16string GetFieldText(int field);
    std::u16string GetZoomBoxText();
    CZR_ControlDropList& GetZoomList() { return m_zoomList; }
    void ApplyZoomChoice();

private:
    void ApplyZoom(double factor);

    CZR_NuboWorkspaceUI* m_owner;
    CZR_ControlStaticText m_fields[3];
    CZR_ControlDropList m_zoomList;
    CZR_ControlEditBox m_zoomBox;
    WideStringBuffer m_texts[2];
    WideStringBuffer m_savedMessage;
    HBRUSH m_brush = nullptr;
};
