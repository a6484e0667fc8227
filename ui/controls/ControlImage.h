#pragma once
// A plain picture box: one picture shrunk to fit (never enlarged) and centred on a solid
// background, or just the background. Two off-screen buffers: the picture at its own size and the
// window's client size, copied to the screen on paint. User-interface thread only.

#include "core/GraphicsContext.h"
#include "ui/framework/Control.h"

#include <cstdint>

class CZR_Image;

class CZR_ControlImage : public CZR_Control {
public:
    CZR_ControlImage();
    ~CZR_ControlImage() override;

    using CZR_Control::Create;
    // A child window of class "WNDCLASS_CONTROLIMAGE"; false when the control has a window already.
    bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, int value) override;
    bool CreateEnWindow(CZR_Dialog* parent, int id, const CZR_Rect& rect);
    bool Destroy() override;
    bool OnAttached() override;

    // Both rectangles become the client rectangle; the picture buffer is made again at that size
    // and filled with the background.
    void Reset();
    void Clear(bool repaint);
    // A COLORREF colour over the whole window until the next SetImage.
    void ClearToColor(COLORREF colour);
    // The image shrunk to fit and centred; true.
    bool SetImage(const CZR_Image& image, uint32_t flags);
    // The target rectangle for a picture of width x height: flag 2 fits it to the width (enlarging).
    virtual void FitToView(int ignored, int width, int height, uint32_t flags);

    void SetBackgroundColour(uint8_t red, uint8_t green, uint8_t blue);
    const CZR_Rect& GetSourceRect() const { return m_sourceRect; }
    const CZR_Rect& GetTargetRect() const { return m_targetRect; }
    uint32_t GetFitFlags() const { return m_fitFlags; }
    // The back buffer as the next paint shows it (composed now).
    const CZR_NuboGraphicsContext& Compose();

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool CreateWindowOfClass(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* className);
    void Paint(HDC dc);

    CZR_NuboGraphicsContext m_backBuffer;
    CZR_NuboGraphicsContext m_pictureBuffer;
    CZR_Rect m_sourceRect;
    CZR_Rect m_targetRect;
    uint8_t m_background[3] = {0, 0, 0};
    uint32_t m_fitFlags = 0;
    bool m_imageShown = false;
};
