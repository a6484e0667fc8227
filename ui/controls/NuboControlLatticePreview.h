#pragma once
// The lattice dialog's preview: the generated lattice shapes at their real size (96 pixels per
// inch), centred on the control, dark blue on white or, with "Inverse", white on dark blue. Larger
// lattices are clipped at the edges, never scaled down. No mouse interaction.
// User-interface thread only.

#include "core/GraphicsContext.h"
#include "document/NuboObject.h"
#include "ui/framework/Control.h"

#include <cstdint>

class CZR_NuboControlLatticePreview : public CZR_Control {
public:
    static constexpr COLORREF kLatticeBlue = 0x880000; // RGB(0, 0, 136)

    CZR_NuboControlLatticePreview();
    ~CZR_NuboControlLatticePreview() override;

    bool OnAttached() override;
    virtual bool ResetSurface();
    virtual void Blit();
    // The dialog's generated shapes (none: the background alone) and the state of "Inverse".
    virtual bool SetObjects(const NuboObjectList* objects, bool inverse);
    virtual bool Clear();
    virtual bool HasSurface();
    virtual void ResizeSurface(int width, int height);
    virtual void Present();
    virtual void DrawObjects(bool inverse);
    virtual void GetObjectsSize(double& width, double& height);
    virtual void GetObjectsOrigin(double& x, double& y);

    const CZR_NuboGraphicsContext& GetSurface() const { return m_surface; }
    // The offset of the last drawing, pixels.
    double GetTranslationX() const { return m_translationX; }
    double GetTranslationY() const { return m_translationY; }

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    CZR_NuboGraphicsContext m_surface;
    int32_t m_width = 0;
    int32_t m_height = 0;
    RECT m_viewport{};
    const NuboObjectList* m_objects = nullptr;
    double m_drawnLeft = 0.0;
    double m_drawnRight = 0.0;
    double m_drawnTop = 0.0;
    double m_drawnBottom = 0.0;
    double m_translationX = 0.0;
    double m_translationY = 0.0;
};
