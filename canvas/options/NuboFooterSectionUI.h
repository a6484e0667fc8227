#pragma once
// The base of every section of the tool options bar: a child page built from its own dialog
// template, painted grey with a two-tone frame. A plain instance is the empty section of the tools
// without options. Sections show their values in Refresh (each time the bar shows them) and apply
// a value the moment the user commits it: a number box losing the focus, Enter or Tab, or a step
// of its spin arrows. User-interface thread only.

#include "ui/framework/Dialog.h"

#include <string>

class CZR_ControlEditBox;
class CZR_ControlEditBoxMeasure;
class CZR_NuboControlMatUI;
class CZR_NuboDocument;
class CZR_NuboFooterUI;
class CZR_NuboSelection;
class NuboCanvasHost;

class CZR_NuboFooterSectionUI : public CZR_Dialog {
public:
    static constexpr COLORREF kBackground = 0xCCCCCC;
    static constexpr COLORREF kLightEdge = 0x808080;
    static constexpr COLORREF kDarkEdge = 0x323232;

    explicit CZR_NuboFooterSectionUI(CZR_NuboFooterUI* bar) : m_bar(bar) {}
    ~CZR_NuboFooterSectionUI() override;

    // The selection of the current page changed.
    virtual void UpdateFromSelection(CZR_NuboSelection* selection) { (void)selection; }
    // The page was just embedded (true) or detached (false).
    virtual void OnShown(bool shown) { (void)shown; }
    virtual bool Hook() { return true; }
    // Shows the current values; the bar calls it each time the section is shown.
    virtual void Refresh() {}
    // A number box of the section lost the focus or stepped: the section reads and applies it.
    // False for a window that is not one of the section's boxes.
    virtual bool OnControlCommit(HWND focus, HWND control);
    // The spin arrows of a box stepped: committed at once.
    virtual void OnBoxChanged(CZR_ControlEditBox* box);

    bool OnInitDialog() override;
    bool OnPaint(const DialogMessage& message) override;
    bool OnEraseBackground(HDC) override { return true; }
    HBRUSH OnCtlColorStatic(HDC dc, HWND control) override;
    HBRUSH OnCtlColorButton(HDC dc, HWND control) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;

    CZR_NuboFooterUI* GetBar() const { return m_bar; }
    HBRUSH GetBackgroundBrush() const { return m_brush; }

protected:
    NuboCanvasHost* Host() const;
    CZR_NuboDocument* Document() const;
    CZR_NuboControlMatUI* Canvas() const;
    // The document's display unit: factor 1, 25.4 or 2.54 and the measurement box's unit 1, 2 or 3.
    void TakeDocumentUnit(double& factor, int& unitKind) const;
    // Input mode, notification target, spin arrows and the change subscription of a number box.
    void SetUpBox(CZR_ControlEditBox& box, int mode, double minimum, double maximum, double step);
    // The current tool hears that an option it reads changed.
    void TellToolOptionChanged();
    bool Bind(CZR_Control& control, int item);

    HBRUSH m_brush = nullptr;
    CZR_NuboFooterUI* m_bar = nullptr;
};

// ---- Reading what was typed, strictly: the whole text must be the number (blanks around it).
// A whole number with an optional sign; values beyond the int range are held at it. False for
// anything else ("--5", "5x", "", "nan").
bool ParseWholeNumber(const std::u16string& text, int& out);
// A plain decimal number; false for anything else and for results that are not finite ("1e400").
bool ParseDecimalNumber(const std::u16string& text, double& out);
// A measurement box's value in its own unit: the number may carry only a unit the box knows
// ("1 in", "25.4 mm"); "2 parsecs", "1e400" or "--5" are refused, as is a result that is not finite.
bool ReadMeasureBox(CZR_ControlEditBoxMeasure& box, double& out);
// The box's text (at most 255 characters).
std::u16string BoxText(CZR_ControlEditBox& box);
// A number formatted the C way ("%.2f" ...) into a wide string; any length.
std::u16string FormatNumber(const char* format, double value);
