#include "dialogs/effects/NuboImageFxDialogs.h"

#include "canvas/NuboControlMatUI.h"
#include "dialogs/effects/NuboFxDialogHost.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboSelection.h"
#include "operations/effects/NuboImageFx.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kDitherTexts[] = {65673, 65674, 65675, 65676, 65677}; // None .. Stucki
constexpr unsigned kMatrixTexts[] = {65678, 65679, 65680}; // 2x2, 4x4, 8x8
constexpr int kMatrixSizes[] = {2, 4, 8};
constexpr unsigned kPatternTexts[] = {65681, 65682, 65683, 65684}; // Dot .. 45 Degree
constexpr unsigned kFirstGrayMethodText = 65685; // eight methods from "Average"
constexpr unsigned kHalftoneKindTexts[] = {65693, 65694}; // Dithering, Error Diffusion
constexpr unsigned kDiffusionTexts[] = {65675, 65677, 65676}; // Floyd, Stucki, Jarvis

constexpr int kZoomInIcon = 487;
constexpr int kZoomOutIcon = 488;
constexpr int kFitIcon = 486;
constexpr double kZoomStep = 0.1;
constexpr int kZoomInAction = 3;
constexpr int kZoomOutAction = 4;
constexpr int kFitAction = 2;
constexpr int kOrdered = 1;
constexpr uint32_t kBakeSelection = 2;

int SliderPosition(const CZR_ControlSlider& slider)
{
    HWND window = slider.GetWindow();
    return window ? static_cast<int>(SendMessageW(window, TBM_GETPOS, 0, 0)) : 0;
}

int MatrixIndex(int size)
{
    const int* found = std::find(std::begin(kMatrixSizes), std::end(kMatrixSizes), size);
    return found == std::end(kMatrixSizes) ? -1 : static_cast<int>(found - std::begin(kMatrixSizes));
}

template <size_t N> void Fill(CZR_ControlDropList& list, const unsigned (&texts)[N])
{
    for (unsigned text : texts)
        (void)list.AddStringId(text);
}

} // namespace

std::unique_ptr<CZR_Dialog> NewImageFxDialog(int kind, CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection)
{
    switch (kind) {
    case kImageFxBlackWhite:
        return std::make_unique<CZR_NuboImageFxDialog_BlackWhite>(host, selection);
    case kImageFxBrightness:
        return std::make_unique<CZR_NuboImageFxDialog_Brightness>(host, selection);
    case kImageFxGrayscale:
        return std::make_unique<CZR_NuboImageFxDialog_Grayscale>(host, selection);
    case kImageFxHalftone:
        return std::make_unique<CZR_NuboImageFxDialog_Halftone>(host, selection);
    default:
        return nullptr;
    }
}

// ---- Base --------------------------------------------------------------------------------------

CZR_NuboImageFxDialog::CZR_NuboImageFxDialog(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection)
    : m_host(host), m_selection(selection), m_step(host), m_preview(this)
{
}

CZR_NuboImageFxDialog::~CZR_NuboImageFxDialog() = default;

bool CZR_NuboImageFxDialog::AttachControls()
{
    (void)m_preview.AttachToDialogItem(kPreviewItem, &m_window, m_userValue);
    (void)m_verticalBar.AttachToDialogItem(kVerticalBarItem, &m_window, m_userValue);
    (void)m_horizontalBar.AttachToDialogItem(kHorizontalBarItem, &m_window, m_userValue);
    (void)m_zoomIn.AttachToDialogItem(kZoomInItem, &m_window, m_userValue);
    (void)m_zoomOut.AttachToDialogItem(kZoomOutItem, &m_window, m_userValue);
    (void)m_fit.AttachToDialogItem(kFitItem, &m_window, m_userValue);
    (void)m_autoPreview.AttachToDialogItem(kAutoPreviewItem, &m_window, m_userValue);
    (void)m_updatePreview.AttachToDialogItem(kUpdatePreviewItem, &m_window, m_userValue);
    m_preview.verticalBar = m_verticalBar.GetWindow() ? &m_verticalBar : nullptr;
    m_preview.horizontalBar = m_horizontalBar.GetWindow() ? &m_horizontalBar : nullptr;
    // Each bar pans the preview to its own position and the other bar's.
    m_verticalBar.positionEvent.Subscribe(
        [this](long position) { m_preview.ScrollTo(m_horizontalBar.GetPosition(), static_cast<int>(position)); });
    m_horizontalBar.positionEvent.Subscribe(
        [this](long position) { m_preview.ScrollTo(static_cast<int>(position), m_verticalBar.GetPosition()); });
    return true;
}

bool CZR_NuboImageFxDialog::InitControls()
{
    if (m_window && GetDlgItem(m_window, kAutoPreviewItem))
        CheckDlgButton(m_window, kAutoPreviewItem,
                       GetNuboPreferences().fx_auto_update ? BST_CHECKED : BST_UNCHECKED);
    (void)m_zoomIn.SetIconId(kZoomInIcon);
    (void)m_zoomOut.SetIconId(kZoomOutIcon);
    (void)m_fit.SetIconId(kFitIcon);
    return true;
}

void CZR_NuboImageFxDialog::LoadSettings()
{
    m_preview.FitImage(0, 0);
}

bool CZR_NuboImageFxDialog::OnInitDialog()
{
    m_loading = true;
    AttachControls();
    InitControls();
    m_loading = false;
    LoadSettings();
    return true;
}

bool CZR_NuboImageFxDialog::OnCommand(int id, const DialogMessage&)
{
    switch (id) {
    case IDOK:
        if (Apply())
            Finish(IDOK);
        return true;
    case IDCANCEL:
        if (CancelPreview())
            Finish(IDCANCEL);
        return true;
    case kAutoPreviewItem:
        GetNuboPreferences().fx_auto_update = m_autoPreview.IsChecked();
        return true;
    case kZoomInItem:
        m_preview.Zoom(kZoomStep, kZoomInAction);
        return true;
    case kZoomOutItem:
        m_preview.Zoom(kZoomStep, kZoomOutAction);
        return true;
    case kFitItem:
        m_preview.Zoom(kZoomStep, kFitAction);
        return true;
    case kUpdatePreviewItem:
        UpdatePreview();
        return true;
    default:
        return false;
    }
}

bool CZR_NuboImageFxDialog::OnClose()
{
    if (CancelPreview())
        Finish(IDCANCEL);
    return true;
}

bool CZR_NuboImageFxDialog::Finish(int result)
{
    // The pictures the effect collected may leave the page with the snapshot: the effect goes first.
    m_effect.reset();
    m_selection = nullptr;
    m_step.Finish(result == IDOK);
    return End(result);
}

bool CZR_NuboImageFxDialog::Apply()
{
    if (!SaveSettings())
        return false;
    if (m_selection)
        m_selection->DeselectAll();
    if (m_effect) {
        m_effect->Update();
        m_effect->ApplyToDocument(m_step.Action());
    }
    m_step.End();
    if (CZR_NuboControlMatUI* canvas = m_host.GetCanvas())
        canvas->ClearOverlayObjects(true);
    m_host.RedrawCanvas(0);
    m_host.UpdatePropertySections();
    return true;
}

bool CZR_NuboImageFxDialog::CancelPreview()
{
    if (CZR_NuboControlMatUI* canvas = m_host.GetCanvas())
        canvas->ClearOverlayObjects(true);
    m_host.RedrawCanvas(0);
    return true;
}

bool CZR_NuboImageFxDialog::UpdatePreview()
{
    return SaveSettings() && RefreshPreview();
}

bool CZR_NuboImageFxDialog::RefreshPreview()
{
    if (!m_effect)
        return false;
    m_effect->Update();
    m_preview.Render();
    m_preview.RedrawNow();
    return true;
}

void CZR_NuboImageFxDialog::TakeEffect(std::unique_ptr<CZR_NuboImageFx> effect)
{
    m_effect = std::move(effect);
    if (!m_effect || !m_selection)
        return;
    m_effect->AddObjects(*m_selection, 1);
    // Baking changes the document; without a snapshot to put it back, Cancel could not undo it.
    if (m_step.IsTaken())
        m_selection->BakeLayerTransforms(kBakeSelection);
}

void CZR_NuboImageFxDialog::Changed()
{
    if (GetNuboPreferences().fx_auto_update)
        RefreshPreview();
}

void CZR_NuboImageFxDialog::Attach(ValuePair& pair, int boxItem, int sliderItem)
{
    (void)pair.box.AttachToDialogItem(boxItem, &m_window, m_userValue);
    (void)pair.slider.AttachToDialogItem(sliderItem, &m_window, m_userValue);
}

void CZR_NuboImageFxDialog::Prepare(ValuePair& pair, int mode, int minimum, int maximum, bool sliderFollows)
{
    pair.minimum = minimum;
    pair.maximum = maximum;
    pair.sliderFollows = sliderFollows;
    pair.box.SetMode(mode);
    pair.box.AddSpinArrows(minimum, maximum, 1);
    if (HWND slider = pair.slider.GetWindow())
        SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELONG(minimum, maximum));
    pair.box.changeEvent.Subscribe([this](CZR_ControlEditBox* box) {
        if (!m_loading && box)
            OnControlNotify(0, box->GetWindow());
    });
}

void CZR_NuboImageFxDialog::Show(ValuePair& pair, int value)
{
    const bool wasLoading = m_loading;
    m_loading = true;
    (void)pair.box.SetInteger(value, true);
    (void)pair.slider.SetPosition(value);
    m_loading = wasLoading;
}

bool CZR_NuboImageFxDialog::CommitBox(ValuePair& pair, int& stored)
{
    double read = 0.0;
    if (!CZR_NuboFxDialog::ReadNumber(pair.box, read))
        return false;
    const double value = std::trunc(read);
    if (value < pair.minimum || value > pair.maximum) {
        if (pair.sliderFollows)
            Show(pair, stored);
        else
            (void)pair.slider.SetPosition(static_cast<int>(std::clamp<double>(value, pair.minimum, pair.maximum)));
        return false;
    }
    stored = static_cast<int>(value);
    if (pair.sliderFollows)
        (void)pair.slider.SetPosition(stored);
    Changed();
    return true;
}

void CZR_NuboImageFxDialog::SliderMoved(ValuePair& pair, int& stored)
{
    const int position = SliderPosition(pair.slider);
    const bool wasLoading = m_loading;
    m_loading = true;
    (void)pair.box.SetInteger(position, true);
    m_loading = wasLoading;
    if (position == stored)
        return;
    stored = position;
    Changed();
}

int CZR_NuboImageFxDialog::ListChosen(CZR_ControlDropList& list, const DialogMessage& message, int& stored)
{
    // Other notifications of the lists are taken and ignored.
    if (HIWORD(message.wParam) != CBN_SELCHANGE)
        return -1;
    const int index = list.GetSelection(nullptr);
    if (index < 0 || index == stored)
        return index;
    stored = index;
    Changed();
    return index;
}

// ---- Dither choices ----------------------------------------------------------------------------

void NuboDitherChoices::Attach(HWND* dialog, LONG_PTR userValue)
{
    (void)m_method.AttachToDialogItem(kMethodItem, dialog, userValue);
    (void)m_matrix.AttachToDialogItem(kMatrixItem, dialog, userValue);
    (void)m_pattern.AttachToDialogItem(kPatternItem, dialog, userValue);
    (void)m_matrixLabel.AttachToDialogItem(kMatrixLabelItem, dialog, userValue);
    (void)m_patternLabel.AttachToDialogItem(kPatternLabelItem, dialog, userValue);
}

void NuboDitherChoices::Init()
{
    Fill(m_method, kDitherTexts);
    Fill(m_matrix, kMatrixTexts);
    Fill(m_pattern, kPatternTexts);
}

void NuboDitherChoices::ShowOrderedChoices(int method)
{
    // A method the list does not know leaves them as they are.
    if (method < 0 || method > 4)
        return;
    const bool ordered = method == kOrdered;
    for (CZR_Control* control : std::initializer_list<CZR_Control*>{&m_matrix, &m_pattern, &m_matrixLabel,
                                                                    &m_patternLabel})
        control->Show(ordered);
}

void NuboDitherChoices::Show(int method, int matrix, int pattern)
{
    (void)m_method.SetSelection(method);
    (void)m_matrix.SetSelection(MatrixIndex(matrix));
    (void)m_pattern.SetSelection(pattern);
    ShowOrderedChoices(method);
}

bool NuboDitherChoices::OnCommand(int id, const DialogMessage& message, int& method, int& matrix, int& pattern,
                                  bool& changed)
{
    changed = false;
    if (id != kMethodItem && id != kMatrixItem && id != kPatternItem)
        return false;
    if (HIWORD(message.wParam) != CBN_SELCHANGE)
        return true;
    if (id == kMethodItem) {
        const int index = m_method.GetSelection(nullptr);
        if (index >= 0 && index != method) {
            method = index;
            ShowOrderedChoices(index);
            changed = true;
        }
    } else if (id == kMatrixItem) {
        const int index = m_matrix.GetSelection(nullptr);
        if (index >= 0 && kMatrixSizes[index] != matrix) {
            matrix = kMatrixSizes[index];
            changed = true;
        }
    } else {
        const int index = m_pattern.GetSelection(nullptr);
        if (index >= 0 && index != pattern) {
            pattern = index;
            changed = true;
        }
    }
    return true;
}

// ---- Black and white ---------------------------------------------------------------------------

CZR_NuboImageFxDialog_BlackWhite::CZR_NuboImageFxDialog_BlackWhite(CZR_NuboFxDialogHost& host,
                                                                   CZR_NuboSelection* selection)
    : CZR_NuboImageFxDialog(host, selection)
{
    m_kind = kImageFxBlackWhite;
}

CZR_NuboImageFxBlackWhite& CZR_NuboImageFxDialog_BlackWhite::Effect()
{
    return static_cast<CZR_NuboImageFxBlackWhite&>(*GetEffect());
}

bool CZR_NuboImageFxDialog_BlackWhite::AttachControls()
{
    CZR_NuboImageFxDialog::AttachControls();
    m_dither.Attach(&m_window, m_userValue);
    Attach(m_threshold, kThresholdItem, kSliderItem);
    return true;
}

bool CZR_NuboImageFxDialog_BlackWhite::InitControls()
{
    CZR_NuboImageFxDialog::InitControls();
    m_dither.Init();
    TakeEffect(std::make_unique<CZR_NuboImageFxBlackWhite>());
    Prepare(m_threshold, CZR_ControlEditBox::kUnsigned, 0, 255, false);
    return true;
}

void CZR_NuboImageFxDialog_BlackWhite::LoadSettings()
{
    CZR_NuboImageFxDialog::LoadSettings();
    const CZR_NuboImageFxBlackWhiteSettings& s = Effect().settings;
    Show(m_threshold, s.threshold);
    m_dither.Show(s.ditherMethod, s.matrixSize, s.pattern);
    Changed();
}

bool CZR_NuboImageFxDialog_BlackWhite::OnCommand(int id, const DialogMessage& message)
{
    if (CZR_NuboImageFxDialog::OnCommand(id, message))
        return true;
    CZR_NuboImageFxBlackWhiteSettings& s = Effect().settings;
    bool changed = false;
    if (m_dither.OnCommand(id, message, s.ditherMethod, s.matrixSize, s.pattern, changed)) {
        if (changed)
            Changed();
        return true;
    }
    if (id == kSliderItem) {
        SliderMoved(m_threshold, s.threshold);
        return true;
    }
    return false;
}

bool CZR_NuboImageFxDialog_BlackWhite::OnHScroll(WPARAM, HWND control)
{
    if (m_loading || !control || control != m_threshold.slider.GetWindow())
        return false;
    SliderMoved(m_threshold, Effect().settings.threshold);
    return true;
}

bool CZR_NuboImageFxDialog_BlackWhite::OnControlNotify(WPARAM, HWND control)
{
    if (m_loading || !control || control != m_threshold.box.GetWindow())
        return false;
    return CommitBox(m_threshold, Effect().settings.threshold);
}

// ---- Brightness and contrast -------------------------------------------------------------------

CZR_NuboImageFxDialog_Brightness::CZR_NuboImageFxDialog_Brightness(CZR_NuboFxDialogHost& host,
                                                                   CZR_NuboSelection* selection)
    : CZR_NuboImageFxDialog(host, selection)
{
    m_kind = kImageFxBrightness;
}

CZR_NuboImageFxBrightness& CZR_NuboImageFxDialog_Brightness::Effect()
{
    return static_cast<CZR_NuboImageFxBrightness&>(*GetEffect());
}

bool CZR_NuboImageFxDialog_Brightness::AttachControls()
{
    CZR_NuboImageFxDialog::AttachControls();
    Attach(m_brightness, kBrightnessItem, kBrightnessSliderItem);
    Attach(m_contrast, kContrastItem, kContrastSliderItem);
    return true;
}

bool CZR_NuboImageFxDialog_Brightness::InitControls()
{
    CZR_NuboImageFxDialog::InitControls();
    TakeEffect(std::make_unique<CZR_NuboImageFxBrightness>());
    Prepare(m_brightness, CZR_ControlEditBox::kSigned, -100, 100, true);
    Prepare(m_contrast, CZR_ControlEditBox::kSigned, -100, 100, true);
    return true;
}

void CZR_NuboImageFxDialog_Brightness::LoadSettings()
{
    CZR_NuboImageFxDialog::LoadSettings();
    Show(m_brightness, Effect().settings.brightness);
    Show(m_contrast, Effect().settings.contrast);
    Changed();
}

bool CZR_NuboImageFxDialog_Brightness::Slider(HWND control)
{
    CZR_NuboImageFxBrightnessSettings& s = Effect().settings;
    if (control && control == m_brightness.slider.GetWindow())
        SliderMoved(m_brightness, s.brightness);
    else if (control && control == m_contrast.slider.GetWindow())
        SliderMoved(m_contrast, s.contrast);
    else
        return false;
    return true;
}

bool CZR_NuboImageFxDialog_Brightness::OnCommand(int id, const DialogMessage& message)
{
    if (CZR_NuboImageFxDialog::OnCommand(id, message))
        return true;
    if (id == kBrightnessSliderItem || id == kContrastSliderItem)
        return Slider(GetDlgItem(m_window, id));
    return false;
}

bool CZR_NuboImageFxDialog_Brightness::OnHScroll(WPARAM, HWND control)
{
    return !m_loading && Slider(control);
}

bool CZR_NuboImageFxDialog_Brightness::OnControlNotify(WPARAM, HWND control)
{
    if (m_loading || !control)
        return false;
    CZR_NuboImageFxBrightnessSettings& s = Effect().settings;
    if (control == m_brightness.box.GetWindow())
        return CommitBox(m_brightness, s.brightness);
    if (control == m_contrast.box.GetWindow())
        return CommitBox(m_contrast, s.contrast);
    return false;
}

// ---- Grayscale ---------------------------------------------------------------------------------

CZR_NuboImageFxDialog_Grayscale::CZR_NuboImageFxDialog_Grayscale(CZR_NuboFxDialogHost& host,
                                                                 CZR_NuboSelection* selection)
    : CZR_NuboImageFxDialog(host, selection)
{
    m_kind = kImageFxGrayscale;
}

CZR_NuboImageFxGrayscale& CZR_NuboImageFxDialog_Grayscale::Effect()
{
    return static_cast<CZR_NuboImageFxGrayscale&>(*GetEffect());
}

bool CZR_NuboImageFxDialog_Grayscale::AttachControls()
{
    CZR_NuboImageFxDialog::AttachControls();
    m_dither.Attach(&m_window, m_userValue);
    (void)m_method.AttachToDialogItem(kMethodItem, &m_window, m_userValue);
    Attach(m_shades, kShadesItem, kShadesSliderItem);
    return true;
}

bool CZR_NuboImageFxDialog_Grayscale::InitControls()
{
    CZR_NuboImageFxDialog::InitControls();
    m_dither.Init();
    TakeEffect(std::make_unique<CZR_NuboImageFxGrayscale>());
    for (unsigned i = 0; i < 8; ++i)
        (void)m_method.AddStringId(kFirstGrayMethodText + i);
    Prepare(m_shades, CZR_ControlEditBox::kUnsigned, 2, 255, false);
    return true;
}

void CZR_NuboImageFxDialog_Grayscale::LoadSettings()
{
    CZR_NuboImageFxDialog::LoadSettings();
    const CZR_NuboImageFxGrayscaleSettings& s = Effect().settings;
    (void)m_method.SetSelection(s.grayscaleMethod);
    Show(m_shades, s.grayLevels);
    m_dither.Show(s.ditherMethod, s.matrixSize, s.pattern);
    Changed();
}

bool CZR_NuboImageFxDialog_Grayscale::OnCommand(int id, const DialogMessage& message)
{
    if (CZR_NuboImageFxDialog::OnCommand(id, message))
        return true;
    CZR_NuboImageFxGrayscaleSettings& s = Effect().settings;
    bool changed = false;
    if (m_dither.OnCommand(id, message, s.ditherMethod, s.matrixSize, s.pattern, changed)) {
        if (changed)
            Changed();
        return true;
    }
    if (id == kMethodItem) {
        ListChosen(m_method, message, s.grayscaleMethod);
        return true;
    }
    if (id == kShadesSliderItem) {
        SliderMoved(m_shades, s.grayLevels);
        return true;
    }
    return false;
}

bool CZR_NuboImageFxDialog_Grayscale::OnHScroll(WPARAM, HWND control)
{
    if (m_loading || !control || control != m_shades.slider.GetWindow())
        return false;
    SliderMoved(m_shades, Effect().settings.grayLevels);
    return true;
}

bool CZR_NuboImageFxDialog_Grayscale::OnControlNotify(WPARAM, HWND control)
{
    if (m_loading || !control || control != m_shades.box.GetWindow())
        return false;
    return CommitBox(m_shades, Effect().settings.grayLevels);
}

// ---- Halftone ----------------------------------------------------------------------------------

CZR_NuboImageFxDialog_Halftone::CZR_NuboImageFxDialog_Halftone(CZR_NuboFxDialogHost& host,
                                                               CZR_NuboSelection* selection)
    : CZR_NuboImageFxDialog(host, selection)
{
    m_kind = kImageFxHalftone;
}

CZR_NuboImageFxHalftone& CZR_NuboImageFxDialog_Halftone::Effect()
{
    return static_cast<CZR_NuboImageFxHalftone&>(*GetEffect());
}

bool CZR_NuboImageFxDialog_Halftone::AttachControls()
{
    CZR_NuboImageFxDialog::AttachControls();
    const struct {
        CZR_Control* control;
        int item;
    } items[] = {{&m_kindList, kKindItem},          {&m_diffusion, kDiffusionItem},
                 {&m_matrix, kMatrixItem},          {&m_pattern, kPatternItem},
                 {&m_diffusionLabel, kDiffusionLabelItem}, {&m_matrixLabel, kMatrixLabelItem},
                 {&m_patternLabel, kPatternLabelItem}};
    for (const auto& item : items)
        (void)item.control->AttachToDialogItem(item.item, &m_window, m_userValue);
    return true;
}

bool CZR_NuboImageFxDialog_Halftone::InitControls()
{
    CZR_NuboImageFxDialog::InitControls();
    TakeEffect(std::make_unique<CZR_NuboImageFxHalftone>());
    Fill(m_kindList, kHalftoneKindTexts);
    Fill(m_diffusion, kDiffusionTexts);
    Fill(m_matrix, kMatrixTexts);
    Fill(m_pattern, kPatternTexts);
    return true;
}

void CZR_NuboImageFxDialog_Halftone::ShowKindChoices(int kind)
{
    const bool diffusion = kind == 1;
    for (CZR_Control* control : std::initializer_list<CZR_Control*>{&m_diffusion, &m_diffusionLabel})
        control->Show(diffusion);
    for (CZR_Control* control : std::initializer_list<CZR_Control*>{&m_matrix, &m_pattern, &m_matrixLabel,
                                                                    &m_patternLabel})
        control->Show(!diffusion);
}

void CZR_NuboImageFxDialog_Halftone::LoadSettings()
{
    CZR_NuboImageFxDialog::LoadSettings();
    // The diffusion kernel is kept where the dither method would be.
    const CZR_NuboImageFxHalftoneSettings& s = Effect().settings;
    (void)m_kindList.SetSelection(s.halftoneMode);
    (void)m_diffusion.SetSelection(s.ditherMethod);
    (void)m_matrix.SetSelection(MatrixIndex(s.matrixSize));
    (void)m_pattern.SetSelection(s.pattern);
    ShowKindChoices(s.halftoneMode);
    Changed();
}

bool CZR_NuboImageFxDialog_Halftone::OnCommand(int id, const DialogMessage& message)
{
    if (CZR_NuboImageFxDialog::OnCommand(id, message))
        return true;
    CZR_NuboImageFxHalftoneSettings& s = Effect().settings;
    switch (id) {
    case kKindItem:
        if (HIWORD(message.wParam) == CBN_SELCHANGE)
            ShowKindChoices(m_kindList.GetSelection(nullptr));
        ListChosen(m_kindList, message, s.halftoneMode);
        return true;
    case kDiffusionItem:
        ListChosen(m_diffusion, message, s.ditherMethod);
        return true;
    case kPatternItem:
        ListChosen(m_pattern, message, s.pattern);
        return true;
    case kMatrixItem: {
        if (HIWORD(message.wParam) != CBN_SELCHANGE)
            return true;
        const int index = m_matrix.GetSelection(nullptr);
        if (index >= 0 && kMatrixSizes[index] != s.matrixSize) {
            s.matrixSize = kMatrixSizes[index];
            Changed();
        }
        return true;
    }
    default:
        return false;
    }
}
