#pragma once
// The "Shadow Layer" dialog (template 818): a shadow behind the selection (or, "Inset Shadow", in
// front of it), the union of the selected shapes grown (shrunk) by a size, or several layers of
// growing size coloured from a start to an end colour. The shadow is drawn under the page (over
// it when inset) while the dialog is open; OK inserts it as a layer named "Shadow Layer" in one
// "Shadow layer" step; Cancel and the close box leave the page as it was.

#include "dialogs/objects/NuboOffsetDialogBase.h"
#include "platform/window/WindowTypes.h"
#include "ui/framework/ControlButtons.h"

#include <memory>

class CZR_NuboObject;
class CZR_NuboObjectUtilsOffset;

class CZR_NuboShadowLayerDialog : public CZR_NuboOffsetDialogBase {
public:
    static constexpr unsigned kTemplate = 818;
    static constexpr int32_t kMaxLayers = 10;

    explicit CZR_NuboShadowLayerDialog(CZR_NuboObjectsHost& host);
    ~CZR_NuboShadowLayerDialog() override;

    bool AttachControls() override;
    bool InitControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    void Finish(int result) override;
    bool OnOK() override;

    // The new shadow (which also becomes the current one), or null.
    CZR_NuboObject* BuildShadow(bool final);
    void UpdatePreview();

    // Typed layer count (whole number 1..kMaxLayers) and variance (held to 0.1..3.0): false,
    // nothing changed, when refused.
    bool SetLayerCountText(std::u16string_view text);
    bool SetVarianceText(std::u16string_view text);
    void SetBlackout(bool blackout);
    void SetOutlineOnly(bool outlineOnly);
    void SetPrintCutOutline(bool printCut) { m_printCut = printCut; }
    void SetColors(COLORREF start, COLORREF end);

    COLORREF GetColor() const { return m_color; }
    COLORREF GetEndColor() const { return m_endColor; }
    int32_t GetLayerCount() const { return m_layers; }
    double GetVariance() const { return m_variance; }
    CZR_NuboObject* GetShadow() const { return m_shadow.get(); }

protected:
    void Recompute() override { UpdatePreview(); }

private:
    void Collect();
    void EnableLayerControls();

    std::unique_ptr<CZR_NuboObjectUtilsOffset> m_offset;
    std::unique_ptr<CZR_NuboObject> m_shadow;
    COLORREF m_color = 0;
    COLORREF m_endColor = 0;
    int32_t m_layers = 1;
    double m_variance = 1.0;
    bool m_blackout = false;
    bool m_outlineOnly = false;
    bool m_printCut = false;
    CZR_ControlColorButton m_colorButton;
    CZR_ControlColorButton m_endColorButton;
    CZR_ControlEditBox m_layersBox;
    CZR_ControlEditBox m_varianceBox;
};
