#pragma once
// The prompts before each pass of a job with several passes. "Cutting Color" (the colour route)
// says which colour comes next and shows that pass on the mat; "Job" (the pen route) also carries
// the material controls, so preset, speed and pressure can be set for that pass alone. Each ends
// with the id of its button: 1490 cut this pass, 1491 stop, 1493 skip it.

#include "cutui/NuboCutSettingsMaterialControls4.h"
#include "ui/controls/NuboControlCutPreview.h"
#include "ui/controls/NuboControlCutPreviewData.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlScrollBar.h"
#include "ui/framework/Dialog.h"

class CZR_NuboCutJob;
class CZR_NuboCutterSettings;
class CZR_NuboDevice;
class CZR_NuboDocument;

class CZR_NuboCutColorJobDialog : public CZR_Dialog {
public:
    static constexpr int kSwatchItem = 1499;
    static constexpr int kPassLabelItem = 2284;
    static constexpr int kCounterItem = 1498;
    static constexpr int kCutItem = 1490;
    static constexpr int kStopItem = 1491;
    static constexpr int kSkipItem = 1493;
    static constexpr int kPreviewItem = 1489;

    CZR_NuboCutColorJobDialog(CZR_NuboDocument* document, CZR_NuboDevice* driver, CZR_NuboCutJob* job,
                              int32_t passIndex, CZR_NuboCutterSettings* model);
    ~CZR_NuboCutColorJobDialog() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    virtual void BindControls();
    virtual void LoadPass();
    // The values of the prompt go to the pass; false keeps the prompt open.
    virtual bool ApplyPass() { return true; }

    CZR_NuboCutPass* GetPass() const;

protected:
    void ShowCounter();

    CZR_ControlStaticText m_swatch, m_passLabel, m_counter;
    CZR_ControlButton m_cut;
    CZR_NuboControlCutPreview m_preview;
    CZR_NuboControlCutPreviewScrollView m_previewView;
    CZR_ControlScrollBar m_verticalBar, m_horizontalBar;
    CZR_NuboControlCutPreviewData m_previewData;
    CZR_NuboCutJob* m_job;
    CZR_NuboDocument* m_document;
    CZR_NuboCutterSettings* m_model;
    CZR_NuboDevice* m_driver;
    int32_t m_passIndex;
};

class CZR_NuboCutColorJobDialog4 : public CZR_NuboCutColorJobDialog, public CZR_NuboCutSettingsMaterialControls4 {
public:
    static constexpr int kCutColorLabelItem = 2285;
    static constexpr int kPenSwatchItem = 2288;
    static constexpr int kPenColorLabelItem = 2286;
    static constexpr int kPenNameItem = 2287;

    CZR_NuboCutColorJobDialog4(CZR_NuboDocument* document, CZR_NuboDevice* driver, CZR_NuboCutJob* job,
                               int32_t passIndex, CZR_NuboCutterSettings* model);

    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnHScroll(WPARAM wParam, HWND control) override;
    void BindControls() override;
    void LoadPass() override;
    bool ApplyPass() override;

protected:
    CZR_ControlStaticText m_cutColorLabel, m_penSwatch, m_penColorLabel, m_penName;
};

class CZR_NuboCutColorJobDialog4_KnkForce : public CZR_NuboCutColorJobDialog4 {
public:
    using CZR_NuboCutColorJobDialog4::CZR_NuboCutColorJobDialog4;
};
