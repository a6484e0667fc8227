#pragma once
// Small controls of the appearance settings: the fill and stroke colour pickers (each standing for
// the combo box that chooses the fill or stroke kind) and the preview of a dash pattern.
// User-interface thread only.

#include "core/GraphicsContext.h"
#include "ui/framework/Control.h"

class CZR_ControlDropList;
class CZR_Dialog;
class CZR_NuboLineStyle;

class CZR_NuboControlColorPickerFill : public CZR_Control {
public:
    // Selects the combo box's entry; nothing before the panel has given the combo box.
    void SetSelection(int index);
    CZR_ControlDropList* comboBox = nullptr;
};

class CZR_NuboControlColorPickerStroke : public CZR_Control {
public:
    void SetSelection(int index);
    CZR_ControlDropList* comboBox = nullptr;
};

// Shows a dash pattern on grey, or a plain line without one. The owner sets the line style and
// calls Invalidate, which draws at once.
class CZR_NuboControlLineStylePreview : public CZR_Control {
public:
    explicit CZR_NuboControlLineStylePreview(CZR_Dialog* owner = nullptr);
    ~CZR_NuboControlLineStylePreview() override;
    bool OnAttached() override;
    void Invalidate() override;
    void Draw();

    const CZR_NuboLineStyle* lineStyle = nullptr;
    CZR_Dialog* owner = nullptr;

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void DrawInto(HDC dc);

    CZR_NuboGraphicsContext m_context;
};
