#pragma once
// The column heads over the layer list: the eye and lock icons over the two toggle columns and the
// text "Layer Name". Drawn with GDI into a back bitmap. User-interface thread only.

#include "platform/window/IconHandle.h"
#include "ui/framework/Control.h"
#include "ui/framework/GdiBitmap.h"

class LayerListHost;

class CZR_NuboControlLayerHeader : public CZR_Control {
public:
    explicit CZR_NuboControlLayerHeader(LayerListHost* workspace);
    ~CZR_NuboControlLayerHeader() override;

    bool OnAttached() override;
    // Draws the heads into the back bitmap at the client size.
    void Render();
    const GdiBitmap& GetBackBitmap() const { return m_back; }

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    IconHandle m_eyeIcon;
    IconHandle m_lockIcon;
    GdiBitmap m_back;
    int32_t m_clientHeight = 0;
    LayerListHost* m_workspace = nullptr;
};
