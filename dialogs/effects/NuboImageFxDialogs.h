#pragma once
// The picture filter dialogs (black and white, brightness and contrast, grayscale, halftone): the
// selected pictures filtered with the current settings in a zoomable preview of the dialog's own;
// "OK" gives every selected picture its filtered picture as one "FX" step, "Cancel" (or the close
// box) puts the page back. The settings live in the effect, edited in place.

#include "dialogs/effects/NuboFxDialog.h"
#include "ui/controls/NuboControlImageFxPreview.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/ControlScrollBar.h"

#include <memory>

class CZR_NuboImageFx;
class CZR_NuboImageFxBlackWhite;
class CZR_NuboImageFxBrightness;
class CZR_NuboImageFxGrayscale;
class CZR_NuboImageFxHalftone;

inline constexpr int kImageFxBlackWhite = 1;
inline constexpr int kImageFxBrightness = 2;
inline constexpr int kImageFxGrayscale = 3;
inline constexpr int kImageFxHalftone = 4;

// The dialog of a filter kind, or null for another kind.
std::unique_ptr<CZR_Dialog> NewImageFxDialog(int kind, CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection);

class CZR_NuboImageFxDialog : public CZR_Dialog, public ImageFxPreviewHost {
public:
    static constexpr int kPreviewItem = 2114;
    static constexpr int kVerticalBarItem = 1059;
    static constexpr int kHorizontalBarItem = 2113;
    static constexpr int kZoomInItem = 2112;
    static constexpr int kZoomOutItem = 1791;
    static constexpr int kFitItem = 1792;
    static constexpr int kAutoPreviewItem = 1169;
    static constexpr int kUpdatePreviewItem = 2111;

    CZR_NuboImageFxDialog(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection);
    ~CZR_NuboImageFxDialog() override;

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnClose() override;

    virtual bool Finish(int result);
    virtual bool Apply();
    virtual bool CancelPreview();
    virtual bool UpdatePreview();
    virtual bool RefreshPreview();

    const CZR_Image* GetSourcePicture() override { return nullptr; }
    CZR_NuboImageFx* GetEffect() override { return m_effect.get(); }
    int GetKind() const { return m_kind; }
    const CZR_NuboControlImageFxPreview& GetPreview() const { return m_preview; }

protected:
    // A number box with its slider: the box commits a whole number within the range.
    struct ValuePair {
        CZR_ControlEditBox box;
        CZR_ControlSlider slider;
        int minimum = 0;
        int maximum = 0;
        // Brightness: the slider follows every accepted value and both go back on a refused one.
        // Otherwise a refused value only moves the slider (to its end).
        bool sliderFollows = false;
    };
    void Attach(ValuePair& pair, int boxItem, int sliderItem);
    void Prepare(ValuePair& pair, int mode, int minimum, int maximum, bool sliderFollows);
    void Show(ValuePair& pair, int value);
    // The box's value into stored; false when it does not read or is out of range.
    bool CommitBox(ValuePair& pair, int& stored);
    // The slider's position into the box and stored.
    void SliderMoved(ValuePair& pair, int& stored);
    // A list's choice into stored, previewed when it changed; the new index or -1.
    int ListChosen(CZR_ControlDropList& list, const DialogMessage& message, int& stored);
    void TakeEffect(std::unique_ptr<CZR_NuboImageFx> effect);
    // The preview follows a change when live preview is on.
    void Changed();

    CZR_NuboFxDialogHost& m_host;
    CZR_NuboSelection* m_selection;
    int m_kind = 0;
    bool m_loading = false;

private:
    std::unique_ptr<CZR_NuboImageFx> m_effect;
    NuboFxSnapshotStep m_step;
    CZR_NuboControlImageFxPreview m_preview;
    CZR_ControlScrollBar m_verticalBar, m_horizontalBar;
    CZR_ControlButton m_zoomIn, m_zoomOut, m_fit, m_updatePreview;
    CZR_ControlCheckBox m_autoPreview;
};

// The dither choices that the black-and-white and grayscale filters share: method, and for the
// ordered method its matrix and pattern.
class NuboDitherChoices {
public:
    static constexpr int kMethodItem = 2127;
    static constexpr int kMatrixItem = 2128;
    static constexpr int kPatternItem = 2129;
    static constexpr int kMatrixLabelItem = 2130;
    static constexpr int kPatternLabelItem = 2131;

    void Attach(HWND* dialog, LONG_PTR userValue);
    void Init();
    void Show(int method, int matrix, int pattern);
    // Handles the three lists' commands; true when the id was one of them. changed tells
    // whether a value was stored.
    bool OnCommand(int id, const DialogMessage& message, int& method, int& matrix, int& pattern, bool& changed);

private:
    void ShowOrderedChoices(int method);

    CZR_ControlDropList m_method, m_matrix, m_pattern;
    CZR_ControlStaticText m_matrixLabel, m_patternLabel;
};

class CZR_NuboImageFxDialog_BlackWhite : public CZR_NuboImageFxDialog {
public:
    static constexpr unsigned kTemplate = 891;
    static constexpr int kThresholdItem = 1599;
    static constexpr int kSliderItem = 1805;

    CZR_NuboImageFxDialog_BlackWhite(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection);
    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    bool OnHScroll(WPARAM wParam, HWND control) override;

private:
    CZR_NuboImageFxBlackWhite& Effect();
    ValuePair m_threshold;
    NuboDitherChoices m_dither;
};

class CZR_NuboImageFxDialog_Brightness : public CZR_NuboImageFxDialog {
public:
    static constexpr unsigned kTemplate = 897;
    static constexpr int kBrightnessItem = 2125;
    static constexpr int kBrightnessSliderItem = 2126;
    static constexpr int kContrastItem = 2017;
    static constexpr int kContrastSliderItem = 2124;

    CZR_NuboImageFxDialog_Brightness(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection);
    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    bool OnHScroll(WPARAM wParam, HWND control) override;

private:
    CZR_NuboImageFxBrightness& Effect();
    bool Slider(HWND control);
    ValuePair m_brightness, m_contrast;
};

class CZR_NuboImageFxDialog_Grayscale : public CZR_NuboImageFxDialog {
public:
    static constexpr unsigned kTemplate = 896;
    static constexpr int kMethodItem = 1807;
    static constexpr int kShadesItem = 2122;
    static constexpr int kShadesSliderItem = 2121;

    CZR_NuboImageFxDialog_Grayscale(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection);
    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    bool OnHScroll(WPARAM wParam, HWND control) override;

private:
    CZR_NuboImageFxGrayscale& Effect();
    CZR_ControlDropList m_method;
    ValuePair m_shades;
    NuboDitherChoices m_dither;
};

class CZR_NuboImageFxDialog_Halftone : public CZR_NuboImageFxDialog {
public:
    static constexpr unsigned kTemplate = 895;
    static constexpr int kKindItem = 1807;
    static constexpr int kDiffusionItem = 2115;
    static constexpr int kMatrixItem = 2116;
    static constexpr int kPatternItem = 2117;
    static constexpr int kDiffusionLabelItem = 2118;
    static constexpr int kMatrixLabelItem = 2119;
    static constexpr int kPatternLabelItem = 2120;

    CZR_NuboImageFxDialog_Halftone(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection);
    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;

private:
    CZR_NuboImageFxHalftone& Effect();
    void ShowKindChoices(int kind);
    CZR_ControlDropList m_kindList, m_diffusion, m_matrix, m_pattern;
    CZR_ControlStaticText m_diffusionLabel, m_matrixLabel, m_patternLabel;
};
