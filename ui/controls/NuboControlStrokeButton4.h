#pragma once
// The stroke swatch of the appearance section: a bitmap push button of the section's template that
// shows the stroke of the selected objects (none, a colour, a pen's colour, or a neutral picture
// when they differ) and opens the colour chooser, or asks the section for the pen chooser, when it
// is pressed. User-interface thread only.

#include "ui/framework/Control.h"

class CZR_NuboPen;

// What the stroke button asks of the appearance section.
class StrokeButtonOwner {
public:
    virtual ~StrokeButtonOwner() = default;
    // Opens the pen colour dialog for the selection's pen (nothing without a user pen set).
    virtual void ChooseStrokePen() = 0;
};

class CZR_NuboControlStrokeButton4 : public CZR_Control {
public:
    explicit CZR_NuboControlStrokeButton4(StrokeButtonOwner* owner = nullptr);
    ~CZR_NuboControlStrokeButton4() override;

    bool OnAttached() override;
    void SetColor(COLORREF colour, bool mixed);
    // The pen's colour; nothing without a pen.
    void SetStroke(const CZR_NuboPen* pen, bool mixed);
    void SetColorAndRedraw(COLORREF colour, bool updateNow);
    // No stroke: mode 0 and the red diagonal (or the mixed picture).
    void SetNoStroke();
    void BuildColorImage();
    void BuildWidthImage();
    void BuildMixedImage();
    void OnClick();

    int GetMode() const { return m_mode; }
    COLORREF GetColor() const { return m_colour; }
    bool IsMixed() const { return m_mixed; }
    HBITMAP GetSwatch() const { return m_swatch; }

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void SetSwatch(HBITMAP swatch);
    void FreeSwatch();

    int m_mode = 1;
    COLORREF m_colour = 0;
    bool m_mixed = false;
    StrokeButtonOwner* m_owner = nullptr;
    HBITMAP m_swatch = nullptr;
    HANDLE m_initialImage = nullptr;
};
