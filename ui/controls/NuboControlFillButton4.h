#pragma once
// The fill swatch of the appearance section: a bitmap push button of the section's template that
// shows the fill of the selected objects (none, a colour, a pattern or a gradient, or a neutral
// picture when they differ). A press edits that fill: the colour chooser at once for a colour, the
// section's pattern or gradient editor otherwise. User-interface thread only.

#include "ui/framework/Control.h"

#include <memory>

class CZR_Image;
class CZR_NuboGradient;
class CZR_NuboGraphicsContext;

// What the fill button asks of the appearance section.
class FillButtonOwner {
public:
    virtual ~FillButtonOwner() = default;
    // Lets the user choose a pattern; the section then calls SetPattern.
    virtual void ChooseFillPattern() = 0;
    // Opens the gradient dialog; the section then calls SetGradient.
    virtual void EditFillGradient() = 0;
};

class CZR_NuboControlFillButton4 : public CZR_Control {
public:
    static constexpr int kNoFill = 0;
    static constexpr int kColour = 1;
    static constexpr int kPattern = 2;
    static constexpr int kGradient = 3;

    explicit CZR_NuboControlFillButton4(FillButtonOwner* owner = nullptr);
    ~CZR_NuboControlFillButton4() override;

    bool OnAttached() override;
    void SetNoFill(bool mixed);
    void SetColor(COLORREF colour, bool mixed);
    void SetPattern(const CZR_Image& image, bool mixed);
    // Without a gradient the one shown before stays.
    void SetGradient(const CZR_NuboGradient* gradient, bool mixed);
    // Takes a copy of the image scaled to fit the button's width (or its height, when it is the
    // tighter side) and shows it at the top, centred.
    void FitPattern(const CZR_Image& image);
    void OnClick();

    int GetKind() const { return m_kind; }
    COLORREF GetColor() const { return m_colour; }
    bool IsMixed() const { return m_mixed; }
    const CZR_NuboGradient& GetGradient() const { return *m_gradient; }
    const CZR_Image& GetPattern() const { return *m_pattern; }
    HBITMAP GetPicture() const { return m_picture; }

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void ReleasePicture();
    void SetPicture(HBITMAP picture);
    // The picture of the kind (or the mixed one), at the client size.
    void Paint();
    bool ClientSize(int& width, int& height) const;

    FillButtonOwner* m_owner = nullptr;
    int m_kind = kColour;
    std::unique_ptr<CZR_NuboGradient> m_gradient;
    std::unique_ptr<CZR_Image> m_pattern;
    COLORREF m_colour = 0;
    bool m_mixed = false;
    HBITMAP m_picture = nullptr;
    HANDLE m_initialBitmap = nullptr;
    std::unique_ptr<CZR_NuboGraphicsContext> m_gradientSurface;
};
