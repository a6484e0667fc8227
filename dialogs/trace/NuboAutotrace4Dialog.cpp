/*
 * Turns a picture into cut outlines. LoadImage reads it from the page's selection or a file,
 * PrepareTraceImage reduces it to the 8-bit traceImage, and a tracer makes curves from that for
 * the preview, an SVG file or the object Finish hands to the page. The settings live in the
 * structure Params returns, which the event handlers change directly. m_loading marks values
 * written by the dialog itself, so their change events are not taken for typing. PrepareTraceImage
 * reads its level from the slider, so the slider must be set before it runs.
 */
#include "dialogs/trace/NuboAutotrace4Dialog.h"

#include "core/TextConversion.h"
#include "core/WideStringBuffer.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectImage.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "imaging/MediaImporter.h"
#include "imaging/filters/ImageFilterBlackWhite.h"
#include "imaging/filters/ImageFilterClosestColor.h"
#include "imaging/filters/ImageFilterQuantize2.h"
#include "operations/tree/NuboObjectUtilsBreakApart.h"
#include "operations/trace/TraceBitmap4.h"
#include "operations/trace/TraceBitmap4Color.h"
#include "operations/trace/TraceParams.h"
#include "platform/system/RegularFile.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/FileDialog.h"
#include "ui/framework/FileDialogRequest.h"
#include "ui/framework/MessageBoxRequest.h"
#include "workspace/NuboWorkspaceUI.h"

#include <algorithm>
#include <cmath>

namespace {

// String-table texts of the dialog.
constexpr unsigned kErrorCaption = 133;
constexpr unsigned kInvalidInputCaption = 180;
constexpr unsigned kInvalidImageCaption = 284;
constexpr unsigned kUnsupportedImageText = 285;
constexpr unsigned kTraceFailedText = 288;
constexpr unsigned kSoftnessRangeText = 291;
constexpr unsigned kDetailRangeText = 292;
constexpr unsigned kColourCountRangeText = 314;
constexpr unsigned kContrastLabel = 353;
constexpr const char16_t* kThresholdContrastText = u"Contrast (0-255):";
constexpr unsigned kMaxColoursLabel = 354;
constexpr unsigned kCutName = 419;
constexpr unsigned kChooseImageText = 600;
constexpr unsigned kPrintName = 726;
constexpr unsigned kMonochromeItem = 728;
constexpr unsigned kColourLayersItem = 815;
constexpr unsigned kSingleColourItem = 814;

constexpr unsigned kSelectIcon = 659;
constexpr unsigned kZoomInIcon = 839;
constexpr unsigned kZoomOutIcon = 838;
constexpr unsigned kZoomFitIcon = 837;

// Placement flags of the main window's add-object operation.
constexpr uint32_t kPlaceInPlace = 16;
// Contains the in-place bit as well: 80 is 64 + 16.
constexpr uint32_t kPlaceFromFile = 80;
constexpr uint32_t kPlaceNotColour = 2;

// The smoothness field's 0 to 100 maps linearly onto an alphaMax of 0 to 1.333, so 50 is stored as
// 0.6665.
constexpr double kAlphaMaxScale = 1.333;
// This is 96 / 72. Divided by a source scale of dpi / 72 it leaves 96 / dpi, the factor Finish
// applies to pictures from a file.
constexpr double kPixelsToUnits = 1.3333333333333333;
constexpr int kCutDrawPrintCut = 3;
// The picture a trace dialog reads is capped well above any real photo.
constexpr uint64_t kLargestPictureFile = 512ull * 1024 * 1024;

// A text that cannot be loaded comes back as an empty string, so callers can use c_str() without a
// null check.
std::u16string StringText(unsigned id)
{
    WideStringBuffer text;
    (void)text.LoadResourceString(id);
    return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

} // namespace

CZR_NuboAutotrace4Dialog::CZR_NuboAutotrace4Dialog(CZR_NuboWorkspaceUI* window)
    : preview(this), palette(this), mainWindow(window)
{
    // At 72 the source scale is 1, which holds until a picture states its own resolution.
    sourceDpiX = 72;
    sourceDpiY = 72;
    preview.SetScrollView(&previewView);
    palette.SetScrollView(&paletteView);
}

CZR_NuboAutotrace4Dialog::~CZR_NuboAutotrace4Dialog()
{
    RemoveTemporaryFiles();
}

// Returns a reference, so a change is in the main window's parameters at once and not just after
// OK. Without a main window the dialog works on its own set.
CZR_TraceParams& CZR_NuboAutotrace4Dialog::Params()
{
    return mainWindow ? mainWindow->traceParams : ownParams;
}

void CZR_NuboAutotrace4Dialog::RemoveTemporaryFiles()
{
    // Nothing of the dialog's own may stay behind in the temporary folder.
    if (!traceSvgPath.IsEmpty())
        (void)traceSvgPath.DeleteFile();
    if (!traceBmpPath.IsEmpty())
        (void)traceBmpPath.DeleteFile();
}

bool CZR_NuboAutotrace4Dialog::OnInitDialog()
{
    (void)tooltips.Create(GetWindow());
    // The order matters: controls must be attached before they are filled, and InitControls must
    // fill the mode list before LoadSettings can select an entry in it.
    AttachControls();
    InitControls();
    GetClientRect(initialClientRect);
    // The layout list belongs to the dialog object, not to the window, so opening the dialog again
    // must not add the same controls twice.
    if (!layoutRegistered) {
        layoutRegistered = true;
        layout.Add(&outputSettingsGroup, false, false, false, true);
        layout.Add(&outputGroup, false, false, true, true);
        for (CZR_Control* control : {static_cast<CZR_Control*>(&restoreButton), static_cast<CZR_Control*>(&saveSvgButton),
                                     static_cast<CZR_Control*>(&updateButton),
                                     static_cast<CZR_Control*>(&previewInfoText)})
            layout.Add(control, false, true, false, false);
        layout.Add(&cancelButton, true, true, false, false);
        layout.Add(&okButton, true, true, false, false);
        layout.Add(&previewVScroll, true, false, false, true);
        layout.Add(&previewHScroll, false, true, true, false);
        layout.Add(&preview, false, false, true, true);
    }
    m_loading = true;
    LoadSettings();
    m_loading = false;
    const std::pair<CZR_Control*, unsigned> tips[] = {
        {&chooseImageButton, 459}, {&modeList, 460},       {&levelEdit, 461},    {&smoothEdit, 462},
        {&detailEdit, 463},        {&breakApartCheck, 465}, {&imageLayerCheck, 466}, {&showNodesCheck, 467},
        {&zoomInButton, 963},      {&zoomOutButton, 964},  {&zoomFitButton, 965}, {&doubleLineEdit, 966},
        {&updateButton, 967},      {&sourceOpacitySlider, 968}};
    for (const auto& [control, text] : tips)
        if (control->GetWindow())
            (void)tooltips.AddTool(control->GetWindow(), text);
    return true;
}

bool CZR_NuboAutotrace4Dialog::AttachControls()
{
    HWND window = GetWindow();
    const std::pair<CZR_Control*, int> items[] = {
        {&chooseImageButton, kChooseImageItem}, {&imageNameText, kImageNameItem},   {&thumbnail, kThumbnailItem},
        {&modeList, kModeItem},                 {&showNodesCheck, kShowNodesItem},  {&nodeCountText, kNodeCountItem},
        {&levelLabel, kLevelLabelItem},         {&levelSlider, kLevelSliderItem},   {&levelEdit, kLevelEditItem},
        {&smoothEdit, kSmoothItem},             {&detailEdit, kDetailItem},         {&sourceOpacitySlider, kOpacityItem},
        {&useAlphaCheck, kUseAlphaItem},        {&colourButton, kColourButtonItem}, {&colourSwatch, kColourSwatchItem},
        {&colourValueText, kColourValueItem},   {&pickHintText, kPickHintItem},     {&imageSizeText, kImageSizeItem},
        {&doubleLineEdit, kDoubleLineItem},     {&selectButton, kSelectItem},       {&breakApartCheck, kBreakApartItem},
        {&imageLayerCheck, kImageLayerItem},    {&blackoutCheck, kBlackoutItem},    {&outputGroup, kOutputGroupItem},
        {&outputSettingsGroup, kOutputSettingsItem}, {&previewInfoText, kPreviewInfoItem},
        {&previewVScroll, kPreviewVScrollItem}, {&previewHScroll, kPreviewHScrollItem},
        {&paletteScroll, kPaletteScrollItem},   {&zoomInButton, kZoomInItem},       {&zoomOutButton, kZoomOutItem},
        {&zoomFitButton, kZoomFitItem},         {&restoreButton, kRestoreItem},     {&updateButton, kUpdateItem},
        {&saveSvgButton, kSaveSvgItem},         {&okButton, IDOK},                  {&cancelButton, IDCANCEL}};
    for (const auto& [control, id] : items)
        (void)control->AttachToDialogItem(id, &window, 0);
    (void)selectButton.SetIcon(kSelectIcon);
    // The scroll bars are joined to their views before the preview and the palette are attached,
    // so both views are complete when those controls get their windows.
    previewView.verticalBar = &previewVScroll;
    previewView.horizontalBar = &previewHScroll;
    paletteView.verticalBar = &paletteScroll;
    previewVScroll.positionEvent.Subscribe([this](long) { previewView.ApplyScrollBars(); });
    previewHScroll.positionEvent.Subscribe([this](long) { previewView.ApplyScrollBars(); });
    paletteScroll.positionEvent.Subscribe([this](long) { paletteView.ApplyScrollBars(); });
    (void)preview.AttachToDialogItem(kPreviewItem, &window, 0);
    (void)palette.AttachToDialogItem(kPaletteItem, &window, 0);
    return true;
}

bool CZR_NuboAutotrace4Dialog::InitControls()
{
    // A file left from an earlier run is deleted. When no temporary path can be formed, the path
    // is emptied, which RemoveTemporaryFiles takes as nothing to delete.
    if (traceSvgPath.SetInTempFolder(u"trace.svg", true))
        (void)traceSvgPath.DeleteFile();
    else
        traceSvgPath = FilePath();
    if (traceBmpPath.SetInTempFolder(u"trace.bmp", true))
        (void)traceBmpPath.DeleteFile();
    else
        traceBmpPath = FilePath();
    // The 0 to 100 range is final for smoothness, detail and double lines; for the level it is a
    // start, since SetLevelValue changes it with the mode.
    for (CZR_ControlEditBox* edit : {&levelEdit, &smoothEdit, &detailEdit, &doubleLineEdit}) {
        edit->SetMode(CZR_ControlEditBox::kUnsigned);
        edit->AddSpinArrows(0, 100, 1);
    }
    // A level change rebuilds the trace image at once, while smoothness, detail and double lines
    // merely mark the preview as out of date, because they affect the tracing and not the trace
    // image.
    levelEdit.changeEvent.Subscribe([this](CZR_ControlEditBox*) {
        if (!m_loading)
            ApplyLevel();
    });
    smoothEdit.changeEvent.Subscribe([this](CZR_ControlEditBox*) {
        if (!m_loading)
            InvalidatePreview();
    });
    detailEdit.changeEvent.Subscribe([this](CZR_ControlEditBox*) {
        if (!m_loading)
            InvalidatePreview();
    });
    doubleLineEdit.changeEvent.Subscribe([this](CZR_ControlEditBox* box) {
        if (!m_loading)
            OnControlNotify(0, box->GetWindow());
    });
    previewInfoText.Show(false);
    pickHintText.Show(false);
    colourValueText.Show(false);
    if (HWND slider = sourceOpacitySlider.GetWindow())
        SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELONG(0, 100));
    if (HWND slider = levelSlider.GetWindow())
        SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELONG(0, 255));
    (void)modeList.AddStringId(kMonochromeItem);
    (void)modeList.AddStringId(kColourLayersItem);
    (void)modeList.AddStringId(kSingleColourItem);
    (void)zoomInButton.SetIconId(kZoomInIcon);
    (void)zoomOutButton.SetIconId(kZoomOutIcon);
    (void)zoomFitButton.SetIconId(kZoomFitIcon);
    selectionActive = 0;
    if (HWND button = selectButton.GetWindow())
        SendMessageW(button, BM_SETSTATE, FALSE, 0);
    preview.Refresh(0);
    return true;
}

// Fills the controls from the stored parameters, turning them back into field values. An alphaMax
// of 1.0 shows as smoothness 75, and a turdSize of 2 shows as detail 98. It ends by loading a
// picture selected on the page, if there is one.
void CZR_NuboAutotrace4Dialog::LoadSettings()
{
    CZR_TraceParams& params = Params();
    // The earlier state is saved rather than assumed false: OnInitDialog has already set the flag,
    // and clearing it here would let events through too early.
    const bool wasLoading = m_loading;
    m_loading = true;
    nodeCountText.SetTextFormat(true, u"");
    (void)imageNameText.SetTextId(kChooseImageText);
    imageSizeText.SetTextFormat(true, u"");
    CheckDlgButton(GetWindow(), kShowNodesItem, params.showNodes ? BST_CHECKED : BST_UNCHECKED);
    // The threshold is stored as a fraction, and adding 0.5 rounds it: 0.5 becomes 128. The clamp
    // keeps a stored value outside 0 to 1 within the slider's range.
    initialLevel = std::clamp(static_cast<int>(params.threshold * 255 + 0.5), 0, 255);
    initialColours = params.maxColours;
    currentLevel = initialLevel;
    currentColours = initialColours;
    if (HWND slider = sourceOpacitySlider.GetWindow())
        SendMessageW(slider, TBM_SETPOS, TRUE, params.sourceOpacity);
    preview.SetSourceOpacity(params.sourceOpacity / 100.0);
    (void)smoothEdit.SetInteger(std::min(100, static_cast<int>(params.alphaMax / kAlphaMaxScale * 100 + 0.5)), true);
    (void)detailEdit.SetInteger(100 - params.turdSize, true);
    (void)doubleLineEdit.SetInteger(params.removeDoubleLines, true);
    CheckDlgButton(GetWindow(), kImageLayerItem, params.addImageLayer ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(GetWindow(), kBlackoutItem, params.blackout ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(GetWindow(), kUseAlphaItem, params.useAlpha ? BST_CHECKED : BST_UNCHECKED);
    // A mode the list does not offer (the point-cloud outline) selects nothing.
    (void)modeList.SetSelection(params.mode >= 0 && params.mode <= 2 ? params.mode : -1);
    colourButton.SetColor(static_cast<COLORREF>(params.colour), true);
    UpdateModeControls(params.mode);
    // The snapshot for RestoreSettings is taken before LoadSelectedImage, which overwrites the
    // alpha choice, the colour and the bounds in the parameters.
    if (mainWindow)
        mainWindow->initialParams = params;
    // The controls that need a picture start out disabled. AfterImageLoaded enables them, so
    // without a selected picture OK stays grey until one is chosen.
    EnableImageControls(false);
    m_loading = wasLoading;
    LoadSelectedImage();
}

// Reads the whole field as one number. Trailing spaces are accepted, other trailing characters are
// not: "12 " gives 12 and "12a" fails. A fraction is cut off, so 3.7 gives 3. On failure value is
// left unchanged.
bool CZR_NuboAutotrace4Dialog::ReadInteger(CZR_ControlEditBox& edit, int& value)
{
    WideStringBuffer text;
    edit.GetText(text);
    const char16_t* chars = text.GetText();
    if (!chars || !*chars)
        return false;
    double number = 0;
    const std::u16string_view view(chars);
    const size_t used = ReadDecimalNumber(view, number);
    // The limit of 1e9 keeps the conversion to int defined, since int ends at 2147483647.
    if (used == 0 || !std::isfinite(number) || std::fabs(number) > 1e9)
        return false;
    for (size_t i = used; i < view.size(); ++i)
        if (view[i] != u' ')
            return false;
    value = static_cast<int>(number);
    return true;
}

// Checks and stores the fields one after another and stops at the first bad one, so those before
// it are already stored when false is returned. Threshold and colour tolerance are not read here;
// PrepareTraceImage takes them from the slider.
bool CZR_NuboAutotrace4Dialog::SaveSettings()
{
    CZR_TraceParams& params = Params();
    const int selected = ModeSelection();
    if (selected >= 0 && selected <= 3)
        params.mode = selected;
    int value = 0;
    if (params.mode == kTraceColourLayers) {
        if (!ReadInteger(levelEdit, value) || value < 2 || value > 255) {
            MessageBoxError(GetWindow(), kInvalidInputCaption, kColourCountRangeText);
            return false;
        }
        params.maxColours = value;
        currentColours = value;
    }
    if (!ReadInteger(smoothEdit, value) || value < 0 || value > 100) {
        MessageBoxError(GetWindow(), kInvalidInputCaption, kSoftnessRangeText);
        return false;
    }
    params.alphaMax = value / 100.0 * kAlphaMaxScale;
    if (!ReadInteger(detailEdit, value) || value < 0 || value > 100) {
        MessageBoxError(GetWindow(), kInvalidInputCaption, kDetailRangeText);
        return false;
    }
    params.turdSize = 100 - value;
    // This field is optional: a text that is no number keeps the stored value and shows no
    // message.
    if (ReadInteger(doubleLineEdit, value))
        params.removeDoubleLines = value;
    params.addImageLayer = IsDlgButtonChecked(GetWindow(), kImageLayerItem) == BST_CHECKED;
    params.blackout = IsDlgButtonChecked(GetWindow(), kBlackoutItem) == BST_CHECKED;
    return true;
}

// The list index is used directly as the mode number, so the entries InitControls adds must keep
// the order of the modes. With nothing selected the index is out of range, so callers check it
// before use.
int CZR_NuboAutotrace4Dialog::ModeSelection()
{
    return modeList.GetSelection(nullptr);
}

int CZR_NuboAutotrace4Dialog::LevelSliderPosition()
{
    HWND slider = levelSlider.GetWindow();
    // Without a slider window the level loaded or typed last stands in.
    return slider ? static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0)) : currentLevel;
}

void CZR_NuboAutotrace4Dialog::SetLevelSlider(int position)
{
    if (HWND slider = levelSlider.GetWindow())
        SendMessageW(slider, TBM_SETPOS, TRUE, position);
}

// Sets the range before the value, since the previous mode's range may not hold it: 200 fits 0 to
// 255 but not 0 to 100. m_loading is raised so that the change event does not run ApplyLevel and
// rebuild the image.
void CZR_NuboAutotrace4Dialog::SetLevelValue(int value, int minimum, int maximum)
{
    const bool wasLoading = m_loading;
    m_loading = true;
    levelEdit.SetRange(minimum, maximum, 1);
    (void)levelEdit.SetInteger(value, true);
    m_loading = wasLoading;
}

void CZR_NuboAutotrace4Dialog::ShowControl(int id, bool show)
{
    if (HWND item = GetDlgItem(GetWindow(), id))
        ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

void CZR_NuboAutotrace4Dialog::EnableControl(int id, bool enable)
{
    if (HWND item = GetDlgItem(GetWindow(), id))
        EnableWindow(item, enable ? TRUE : FALSE);
}

// One label, field and slider serve three quantities: the threshold (0 to 255), the number of
// colours (2 to 255) and the colour tolerance (0 to 100). Switching the mode therefore has to
// replace label, range and value together.
void CZR_NuboAutotrace4Dialog::UpdateModeControls(int mode)
{
    const CZR_TraceParams& params = Params();
    int value = static_cast<int>(params.threshold * 255);
    if (mode == kTraceColourLayers) {
        value = params.maxColours;
        (void)levelLabel.SetTextId(kMaxColoursLabel);
        SetLevelValue(value, 2, 255);
    } else if (mode == kTraceSingleColour) {
        value = static_cast<int>(params.colourTolerance);
        (void)levelLabel.SetTextId(kContrastLabel);
        SetLevelValue(value, 0, 100);
    } else {
        // The threshold runs to 255: the label says so, as the template has it.
        levelLabel.SetTextFormat(true, u"%s", kThresholdContrastText);
        SetLevelValue(value, 0, 255);
    }
    SetLevelSlider(value);
    // The alpha choice is hidden in the two colour modes because PrepareTraceImage looks at
    // useAlpha in neither of them.
    useAlphaCheck.Show(mode != kTraceColourLayers && mode != kTraceSingleColour);
    colourButton.Show(mode == kTraceSingleColour);
    colourSwatch.Show(false);
    paletteView.Show(mode == kTraceColourLayers);
    palette.Show(mode == kTraceColourLayers);
    paletteScroll.Show(mode == kTraceColourLayers);
}

// Puts the level, smoothness and detail from the snapshot back into the fields. The mode is not
// restored: the level shown is the snapshot's value for the mode in use now. Events are muted
// throughout, so nothing is traced again.
void CZR_NuboAutotrace4Dialog::RestoreSettings()
{
    CZR_TraceParams initial;
    if (mainWindow)
        initial = mainWindow->initialParams;
    else
        initial = Params();
    if (Params().mode == kTraceColourLayers) {
        (void)levelLabel.SetTextId(kMaxColoursLabel);
        SetLevelValue(initial.maxColours, 2, 255);
    } else if (Params().mode == kTraceSingleColour) {
        (void)levelLabel.SetTextId(kContrastLabel);
        SetLevelValue(std::clamp(static_cast<int>(initial.colourTolerance), 0, 100), 0, 100);
    } else {
        levelLabel.SetTextFormat(true, u"%s", kThresholdContrastText);
        SetLevelValue(std::clamp(static_cast<int>(initial.threshold * 255 + 0.5), 0, 255), 0, 255);
    }
    const bool wasLoading = m_loading;
    m_loading = true;
    (void)smoothEdit.SetInteger(std::min(100, static_cast<int>(initial.alphaMax / kAlphaMaxScale * 100 + 0.5)), true);
    (void)detailEdit.SetInteger(100 - initial.turdSize, true);
    m_loading = wasLoading;
}

bool CZR_NuboAutotrace4Dialog::OnSize(int clientWidth, int clientHeight)
{
    // A size message can arrive while the window is being created, before the initial rectangle
    // and the layout exist.
    if (!layoutRegistered)
        return false;
    // Growth is measured from the initial size and never goes below zero. With a starting width of
    // 600, 700 gives 100 and 500 gives 0, so a smaller window keeps the original arrangement
    // instead of pushing controls over each other.
    const int dx = std::max(0, clientWidth - initialClientRect.Width());
    const int dy = std::max(0, clientHeight - initialClientRect.Height());
    layout.Apply(dx, dy);
    preview.Refresh(2);
    previewView.UpdateScrollBars(0, 0);
    return true;
}

bool CZR_NuboAutotrace4Dialog::OnHScroll(WPARAM, HWND control)
{
    if (control && control == levelSlider.GetWindow()) {
        const int position = LevelSliderPosition();
        // The position is copied to the field with events muted; otherwise the field's change
        // event would come back through ApplyLevel and set the slider again.
        const bool wasLoading = m_loading;
        m_loading = true;
        (void)levelEdit.SetInteger(position, true);
        m_loading = wasLoading;
        PrepareTraceImage(true);
        return true;
    }
    if (control && control == sourceOpacitySlider.GetWindow()) {
        const int position = static_cast<int>(SendMessageW(control, TBM_GETPOS, 0, 0));
        // Opacity changes just how the picture is drawn, so a redraw is enough and the trace
        // result stays.
        Params().sourceOpacity = position;
        preview.SetSourceOpacity(position / 100.0);
        preview.Refresh(0);
        return true;
    }
    return false;
}

// Stores smoothness and detail straight into the parameters when they are within 0 to 100.
// Otherwise the user gets a message and the stored value stays as it was.
bool CZR_NuboAutotrace4Dialog::OnControlNotify(WPARAM, HWND control)
{
    if (m_loading || !control)
        return false;
    CZR_TraceParams& params = Params();
    int value = 0;
    if (control == levelEdit.GetWindow()) {
        ApplyLevel();
    } else if (control == smoothEdit.GetWindow()) {
        if (ReadInteger(smoothEdit, value) && value >= 0 && value <= 100)
            params.alphaMax = value / 100.0 * kAlphaMaxScale;
        else
            MessageBoxError(GetWindow(), kInvalidInputCaption, kSoftnessRangeText);
    } else if (control == detailEdit.GetWindow()) {
        if (ReadInteger(detailEdit, value) && value >= 0 && value <= 100)
            params.turdSize = 100 - value;
        else
            MessageBoxError(GetWindow(), kInvalidInputCaption, kDetailRangeText);
    } else if (control == doubleLineEdit.GetWindow()) {
        InvalidatePreview();
    } else {
        return false;
    }
    return false;
}

bool CZR_NuboAutotrace4Dialog::OnCommand(int id, const DialogMessage& message)
{
    const int code = HIWORD(message.wParam);
    switch (id) {
    case IDOK:
        // The window closes only when the settings are valid and the object has reached the page.
        // On a failure it stays open, so the user can correct the input and try again.
        if (SaveSettings() && Finish())
            End(IDOK);
        return true;
    case IDCANCEL:
        End(IDCANCEL);
        return true;
    case kChooseImageItem:
        ChooseImage();
        return true;
    case kUpdateItem:
        if (SaveSettings())
            UpdatePreview();
        return true;
    case kSaveSvgItem:
        if (SaveSettings())
            SaveSvgAs();
        return true;
    case kRestoreItem:
        RestoreSettings();
        return true;
    case kModeItem:
        if (code == CBN_SELCHANGE)
            ChangeMode();
        return true;
    case kZoomInItem:
        ZoomIn();
        return true;
    case kZoomOutItem:
        ZoomOut();
        return true;
    case kZoomFitItem:
        ZoomToFit();
        return true;
    case kShowNodesItem:
        Params().showNodes = IsDlgButtonChecked(GetWindow(), kShowNodesItem) == BST_CHECKED;
        preview.Refresh(0);
        return true;
    // Commands from the two sliders go through the same path as scroll messages. OnHScroll tells
    // them apart by window and ignores its first argument.
    case kLevelSliderItem:
        OnHScroll(0, levelSlider.GetWindow());
        return true;
    case kOpacityItem:
        OnHScroll(0, sourceOpacitySlider.GetWindow());
        return true;
    case kUseAlphaItem:
        ToggleUseAlpha();
        return true;
    case kColourButtonItem:
        StartColourPick();
        return true;
    case kSelectItem:
        ToggleSelection();
        return true;
    case kUnusedListItem:
        return true;
    case kLevelEditItem:
    case kSmoothItem:
    case kDetailItem:
    case kDoubleLineItem:
        // Typing counts as every spin step does.
        if (code == EN_CHANGE && !m_loading) {
            if (id == kLevelEditItem)
                ApplyLevel();
            else
                InvalidatePreview();
        }
        return false;
    default:
        break;
    }
    return false;
}

void CZR_NuboAutotrace4Dialog::ShowThumbnail(const CZR_Image& image)
{
    // Shown on white, the paper a trace takes the picture's background for: transparent parts
    // (and the white a picture marks as transparent) show white, not the black of the empty
    // control; a picture without transparency shows opaque whatever its unused alpha bytes hold.
    thumbnail.SetBackgroundColour(255, 255, 255);
    // Pictures of another depth, and ones whose copy fails, are shown as they are.
    if (image.GetBitsPerPixel() == 32 && image.GetPixels()) {
        CZR_Image flat;
        if (flat.CopyFrom(image) && flat.GetPixels()) {
            uint8_t* pixels = flat.GetPixels();
            const size_t count = size_t(flat.GetWidth()) * size_t(flat.GetHeight());
            const bool alpha = image.HasAlpha();
            for (size_t i = 0; i < count; ++i) {
                uint8_t* p = pixels + i * 4;
                // Blends the colour over white by its alpha, with 127 added so the division
                // rounds: black at alpha 128 gives (0 + 255 * 127 + 127) / 255 = 127.
                if (alpha)
                    for (int c = 0; c < 3; ++c)
                        p[c] = static_cast<uint8_t>((p[c] * p[3] + 255 * (255 - p[3]) + 127) / 255);
                p[3] = 255;
            }
            // The pixels are already blended, so the copy must no longer count as transparent.
            flat.SetHasAlpha(false);
            (void)thumbnail.SetImage(flat, 0);
            return;
        }
    }
    (void)thumbnail.SetImage(image, 0);
}

// Null stands for the whole picture. Callers use the full size for null and the rectangle's width
// and height otherwise.
const PixelRect* CZR_NuboAutotrace4Dialog::ActiveArea() const
{
    return selectionActive ? &selection : nullptr;
}

// Shows no message itself. It records the outcome in loadFailed, and callers run AfterImageLoaded
// next to report a failure or bring the controls up to date.
bool CZR_NuboAutotrace4Dialog::LoadImage(const FilePath& path, bool fromSelection)
{
    // Only a regular file is read: a FIFO or a device in its place would block the dialog.
    nubo::system::RegularFileOptions options;
    options.maxBytes = kLargestPictureFile;
    CZR_MediaImporterRegistry* registry = GetMediaImporterRegistry();
    std::unique_ptr<CZR_MediaImporter> importer;
    if (!path.IsEmpty() && nubo::system::IsReadableRegularFile(Utf16ToUtf8(path.GetText()), options) && registry)
        importer = registry->CreateImporterFor(path);
    // A missing importer covers an empty path, a file that is not regular or is over the size
    // limit, and a format nobody handles.
    if (!importer || !importer->Open(path)) {
        loadFailed = 1;
        return false;
    }
    // The frame is decoded into a local image first, so a file that cannot be read leaves the
    // current sourceImage in place.
    CZR_Image picture;
    if (importer->ReadFrame(0, picture, nullptr, 32) != 1 || picture.GetWidth() <= 0 || picture.GetHeight() <= 0) {
        loadFailed = 1;
        return false;
    }
    sourceImage.Free();
    if (!sourceImage.CopyFrom(picture)) {
        loadFailed = 1;
        return false;
    }
    sourceImage.SetHasAlpha(picture.HasAlpha());
    sourceWidth = sourceImage.GetWidth();
    sourceHeight = sourceImage.GetHeight();
    int dpiX = 0;
    int dpiY = 0;
    // A resolution that is no positive number keeps the one before, so the scale never divides by 0.
    if (importer->GetDpi(dpiX, dpiY)) {
        if (dpiX > 0)
            sourceDpiX = dpiX;
        if (dpiY > 0)
            sourceDpiY = dpiY;
    }
    // A picture of 300 dpi gets a scale of 4.1667, which Finish turns into a factor of 0.32.
    sourceScaleX = sourceDpiX / 72.0;
    sourceScaleY = sourceDpiY / 72.0;
    selection = PixelRect{0, 0, sourceWidth, sourceHeight};
    selectionActive = 0;
    if (HWND button = selectButton.GetWindow())
        SendMessageW(button, BM_SETSTATE, FALSE, 0);
    // Colour layers need their reduced image now, because loading does not start a trace in that
    // mode. The other modes get a blank 8-bit image of the right size, which PrepareTraceImage
    // fills later.
    if (Params().mode == kTraceColourLayers) {
        CZR_ImageFilterQuantize2 quantise;
        quantise.paletteSize = Params().maxColours;
        (void)quantise.ApplyTo(sourceImage, traceImage, nullptr);
    } else {
        traceImage.SetPalette(nullptr, 0);
        (void)traceImage.Create(sourceWidth, sourceHeight, 8);
    }
    UpdateModeControls(Params().mode);
    // The kind is 2 for a picture from the page and 1 for one from a file. It and the path are set
    // after success, so they keep describing the picture actually held.
    sourceKind = fromSelection ? 2 : 1;
    imagePath = path;
    loadFailed = 0;
    return true;
}

void CZR_NuboAutotrace4Dialog::AfterImageLoaded()
{
    // Returns before anything is changed, so after a failed choice the earlier preview, name and
    // bounds stay.
    if (loadFailed == 1) {
        MessageBoxError(GetWindow(), kInvalidImageCaption, kUnsupportedImageText);
        return;
    }
    CZR_TraceParams& params = Params();
    params.useAlpha = sourceImage.HasAlpha() ? 1 : 0;
    CheckDlgButton(GetWindow(), kUseAlphaItem, params.useAlpha ? BST_CHECKED : BST_UNCHECKED);
    // Colours switched off for the previous picture mean nothing in the new one's palette, so the
    // choices start again with every colour on.
    std::fill(std::begin(params.colourEnabled), std::end(params.colourEnabled), uint8_t(1));
    preview.SetTraceResult(nullptr);
    if (!sourceImage.GetPixels()) {
        EnableImageControls(false);
        return;
    }
    // The middle pixel is the first guess for the single-colour mode. The mask drops the top byte
    // and keeps the three colour bytes.
    uint32_t centre = 0;
    if (sourceImage.GetPixel(sourceWidth / 2, sourceHeight / 2, centre))
        params.colour = static_cast<int32_t>(centre & 0xFFFFFF);
    colourButton.SetColor(static_cast<COLORREF>(params.colour), true);
    preview.SetImage(&sourceImage);
    ShowThumbnail(sourceImage);
    // The name is passed as an argument to "%s", so a percent sign in it is not read as a format.
    if (sourceKind == 2)
        imageNameText.SetTextFormat(true, u"%s", u"(selection)");
    else
        imageNameText.SetTextFormat(true, u"%s", SourceFileName().c_str());
    imageSizeText.SetTextFormat(true, u"(%d x %d)", sourceWidth, sourceHeight);
    selection = PixelRect{0, 0, sourceWidth, sourceHeight};
    params.left = 0;
    params.top = 0;
    params.right = sourceWidth;
    params.bottom = sourceHeight;
    EnableImageControls(true);
    thumbnail.Invalidate();
    ZoomToFit();
    // The other modes are traced straight away. Colour layers wait for the update button, so the
    // user can switch colours off first.
    if (params.mode != kTraceColourLayers)
        UpdatePreview();
}

// A named page object goes by its own name; a picture from a file, or an object without a name,
// goes by the file name.
std::u16string CZR_NuboAutotrace4Dialog::SourceFileName() const
{
    if (sourceObject && sourceObject->GetName().GetText() && *sourceObject->GetName().GetText())
        return sourceObject->GetName().GetText();
    return imagePath.GetFileName(false);
}

// Uses the first picture in the selection and stops there, even when it fails to load.
// sourceObject is a plain pointer to the page's object, not a copy, and Finish still reads its
// name, matrices and contents, so the object has to outlive the dialog's work.
void CZR_NuboAutotrace4Dialog::LoadSelectedImage()
{
    CZR_NuboPage* page = mainWindow ? mainWindow->GetCurrentPage() : nullptr;
    if (!page)
        return;
    for (CZR_NuboObject* object : page->GetSelection().GetObjects()) {
        if (!object || object->GetKind() != kObjectKindImage)
            continue;
        auto* image = static_cast<CZR_NuboObjectImage*>(object);
        const bool loaded = LoadImage(image->GetImageFile(), true);
        if (loaded)
            sourceObject = image;
        AfterImageLoaded();
        return;
    }
}

void CZR_NuboAutotrace4Dialog::ChooseImage()
{
    static constexpr const char16_t* kPatterns[] = {u"*.bmp", u"*.gif", u"*.jpg", u"*.png"};
    FileDialogRequest request;
    request.title.Assign(StringText(kChooseImageText).c_str());
    request.filters.AddGroup(u"All Images", 4, kPatterns);
    for (const char16_t* pattern : kPatterns)
        request.filters.AddPattern(pattern);
    request.filterIndex = 1;
    request.flags = kFileDialogUseFilters | kFileDialogTitle;
    CZR_FileDialogResult result;
    if (!RunFileDialog(kFileDialogOpen, request, result, GetWindow()) || result.path.IsEmpty())
        return;
    // A picture that cannot be read leaves the one before in place, its source included.
    CZR_NuboObjectImage* previousObject = sourceObject;
    // A null sourceObject marks a picture from a file. Finish then scales the trace by the file's
    // resolution instead of applying a page object's matrices.
    if (LoadImage(result.path, false))
        sourceObject = nullptr;
    else
        sourceObject = previousObject;
    AfterImageLoaded();
}

// Rebuilds traceImage from sourceImage for the mode selected in the list, the slider's level and
// the active area. Callers about to trace pass false and leave the preview's picture alone.
void CZR_NuboAutotrace4Dialog::PrepareTraceImage(bool showPreview)
{
    previewInfoText.Show(true);
    // The old curves no longer match the image being built, so they are dropped and the info text
    // shows until the next trace.
    preview.SetTraceResult(nullptr);
    const int mode = ModeSelection();
    if (mode < 0 || mode > 3 || !sourceImage.GetPixels())
        return;
    const int level = LevelSliderPosition();
    // traceImage has the size of the area, not of the picture, so traced coordinates count from
    // the area's corner. UpdatePreview and Finish move the result back where that offset matters.
    const PixelRect* area = ActiveArea();
    const int width = area ? area->Width() : sourceWidth;
    const int height = area ? area->Height() : sourceHeight;
    if (width <= 0 || height <= 0)
        return;
    CZR_TraceParams& params = Params();
    if (mode == kTraceColourLayers) {
        CZR_ImageFilterQuantize2 quantise;
        quantise.paletteSize = level;
        (void)quantise.ApplyTo(sourceImage, traceImage, area);
        // The palette is new, so old on and off choices would apply to different colours. As a
        // side effect, a rebuild discards the user's choices.
        std::fill(std::begin(params.colourEnabled), std::end(params.colourEnabled), uint8_t(1));
        palette.RebuildSwatches();
        paletteView.UpdateScrollBars(0, 0);
    } else {
        traceImage.SetPalette(nullptr, 0);
        if (mode == kTraceSingleColour) {
            CZR_ImageFilterClosestColor closest;
            closest.threshold = level;
            // The colour keeps red in its lowest byte: 0xFF8000 means red 0, green 128 and blue
            // 255.
            closest.targetRed = static_cast<uint8_t>(params.colour & 0xFF);
            closest.targetGreen = static_cast<uint8_t>((params.colour >> 8) & 0xFF);
            closest.targetBlue = static_cast<uint8_t>((params.colour >> 16) & 0xFF);
            if (traceImage.Create(width, height, 8))
                (void)closest.ApplyTo(sourceImage, traceImage, area);
        } else if (params.useAlpha) {
            (void)sourceImage.MakeAlphaMask(8, traceImage, area, level);
        } else {
            CZR_ImageFilterBlackWhite blackWhite;
            blackWhite.threshold = level;
            if (traceImage.Create(width, height, 8))
                (void)blackWhite.ApplyTo(sourceImage, traceImage, area);
        }
    }
    if (showPreview) {
        // A mask of just the area is laid over the picture at the area's corner; a mask of the
        // whole picture replaces it.
        if (area)
            preview.SetImageWithOverlay(&sourceImage, &traceImage, area->left, area->top);
        else
            preview.SetImage(&traceImage);
        preview.Refresh(0);
    }
}

void CZR_NuboAutotrace4Dialog::ApplyLevel()
{
    int value = 0;
    // This runs while the user is typing, so an empty or half-typed number is skipped without a
    // message.
    if (!ReadInteger(levelEdit, value))
        return;
    CZR_TraceParams& params = Params();
    switch (params.mode) {
    case kTraceMonochrome:
        // A level of 128 is stored as 128 / 255, about 0.502. A value outside the range leaves the
        // stored threshold as it was.
        if (value >= 0 && value <= 255)
            params.threshold = value / 255.0;
        currentLevel = value;
        break;
    case kTraceColourLayers:
        params.maxColours = value;
        break;
    case kTraceSingleColour:
        params.colourTolerance = value;
        break;
    default:
        (void)params.SetThreshold(value);
        break;
    }
    // The slider must move first, because PrepareTraceImage takes the level from it and would
    // otherwise use the previous one.
    SetLevelSlider(value);
    PrepareTraceImage(true);
}

void CZR_NuboAutotrace4Dialog::ChangeMode()
{
    const int selected = ModeSelection();
    if (selected < 0 || selected > 3)
        return;
    Params().mode = selected;
    // Sets the slider to the new mode's own value. Without this step the image would be built with
    // the previous mode's level, such as a threshold of 128 taken as 128 colours.
    UpdateModeControls(selected);
    // Colour layers show the reduced picture and its palette without tracing it; the other modes
    // are traced at once.
    if (selected == kTraceColourLayers)
        PrepareTraceImage(true);
    else
        UpdatePreview();
}

void CZR_NuboAutotrace4Dialog::ToggleUseAlpha()
{
    Params().useAlpha = IsDlgButtonChecked(GetWindow(), kUseAlphaItem) == BST_CHECKED;
    PrepareTraceImage(true);
}

void CZR_NuboAutotrace4Dialog::StartColourPick()
{
    // The original picture replaces the trace image, so the colours under the pointer are real
    // ones and not those of a mask.
    preview.SetImage(&sourceImage);
    preview.SetState(1);
    preview.Refresh(0);
    pickHintText.Show(true);
    // Shows the current colour before the pointer has moved over the picture.
    SetPickedColour(static_cast<uint32_t>(Params().colour), true);
    // Choosing another picture is blocked during the pick, and the level controls give way to the
    // swatch and the colour values. EnableLevelControls(true) undoes these steps once a colour is
    // taken.
    chooseImageButton.Enable(false);
    levelSlider.Enable(false);
    levelEdit.Enable(false);
    levelLabel.Show(false);
    levelSlider.Show(false);
    levelEdit.Show(false);
    colourSwatch.Show(true);
    colourValueText.Show(true);
}

// While hovering, the colour is shown and nothing is stored. The final call stores it, rebuilds
// the mask for it and ends the pick by bringing the level controls back.
void CZR_NuboAutotrace4Dialog::SetPickedColour(uint32_t colour, bool hovering)
{
    if (hovering) {
        colourValueText.SetTextFormat(true, u"R: %d; G: %d; B: %d", int(colour & 0xFF), int((colour >> 8) & 0xFF),
                                      int((colour >> 16) & 0xFF));
        colourSwatch.ClearToColor(static_cast<COLORREF>(colour));
        return;
    }
    Params().colour = static_cast<int32_t>(colour & 0xFFFFFF);
    colourButton.SetColor(static_cast<COLORREF>(Params().colour), true);
    pickHintText.Show(false);
    PrepareTraceImage(true);
    EnableLevelControls(true);
}

// The swatch and the colour values are shown exactly when the level controls are hidden, so the
// two sets never appear together.
void CZR_NuboAutotrace4Dialog::EnableLevelControls(bool enable)
{
    chooseImageButton.Enable(enable);
    levelSlider.Enable(enable);
    levelEdit.Enable(enable);
    levelLabel.Show(enable);
    levelSlider.Show(enable);
    levelEdit.Show(enable);
    colourSwatch.Show(!enable);
    colourValueText.Show(!enable);
}

// The button that chooses a picture and the cancel button are left out on purpose of the list:
// without a picture they are the way forward and the way out.
void CZR_NuboAutotrace4Dialog::EnableImageControls(bool enable)
{
    for (int id : {static_cast<int>(kUpdateItem), static_cast<int>(kSaveSvgItem), static_cast<int>(kModeItem),
                   static_cast<int>(kUseAlphaItem), static_cast<int>(kLevelEditItem), static_cast<int>(kLevelSliderItem),
                   static_cast<int>(kSmoothItem), static_cast<int>(kDetailItem), static_cast<int>(kDoubleLineItem),
                   static_cast<int>(kBreakApartItem), static_cast<int>(kImageLayerItem),
                   static_cast<int>(kBlackoutItem), static_cast<int>(kZoomInItem), static_cast<int>(kZoomOutItem),
                   static_cast<int>(kZoomFitItem), static_cast<int>(kSelectItem), static_cast<int>(IDOK)})
        EnableControl(id, enable);
}

void CZR_NuboAutotrace4Dialog::ToggleSelection()
{
    // Another area needs another reduced image. In colour mode UpdatePreview does that once and
    // then clears the mark.
    requantise = 1;
    selectionActive = selectionActive ? 0 : 1;
    if (HWND button = selectButton.GetWindow())
        SendMessageW(button, BM_SETSTATE, selectionActive ? TRUE : FALSE, 0);
    preview.Refresh(0);
}

// Does not trace. It removes the outdated curves and shows the info text, so quick typing costs a
// redraw and not a trace at each key.
void CZR_NuboAutotrace4Dialog::InvalidatePreview()
{
    previewInfoText.Show(true);
    preview.SetTraceResult(nullptr);
    preview.Refresh(0);
}

void CZR_NuboAutotrace4Dialog::ZoomIn()
{
    int x = 0;
    int y = 0;
    previewView.GetScrollPosition(x, y);
    const double old = preview.GetZoom();
    const double zoom = old + 0.1;
    preview.SetZoom(zoom);
    // The scroll position grows with the zoom, so the same part stays in view: position 200 at
    // zoom 1.0 becomes 220 at 1.1. An old zoom of zero would divide by zero, so the factor is 1
    // then.
    const double factor = old > 0 ? zoom / old : 1;
    previewView.UpdateScrollBars(static_cast<int>(x * factor), static_cast<int>(y * factor));
    preview.Refresh(0);
}

void CZR_NuboAutotrace4Dialog::ZoomOut()
{
    int x = 0;
    int y = 0;
    previewView.GetScrollPosition(x, y);
    const double old = preview.GetZoom();
    // The lower limit of 0.1 keeps the zoom positive: from 0.15 it goes to 0.1, not to 0.05.
    const double zoom = std::max(0.1, old - 0.1);
    preview.SetZoom(zoom);
    const double factor = old > 0 ? zoom / old : 1;
    previewView.UpdateScrollBars(static_cast<int>(x * factor), static_cast<int>(y * factor));
    preview.Refresh(0);
}

void CZR_NuboAutotrace4Dialog::ZoomToFit()
{
    preview.ZoomToFit();
    previewView.UpdateScrollBars(0, 0);
    preview.Refresh(0);
}

void CZR_NuboAutotrace4Dialog::ShowNodeCount(long count)
{
    // The cast matches the argument to "%d", since long is wider than int on some platforms.
    nodeCountText.SetTextFormat(true, u"%d", static_cast<int>(count));
}

void CZR_NuboAutotrace4Dialog::UpdatePreview()
{
    CZR_TraceParams& params = Params();
    // The bounds start at 0 even with an area, because the image to trace is already cut to it.
    const PixelRect* area = ActiveArea();
    params.left = 0;
    params.top = 0;
    params.right = area ? area->Width() : sourceWidth;
    params.bottom = area ? area->Height() : sourceHeight;
    params.writeSvg = 0;
    if (!sourceImage.GetPixels())
        return;
    std::unique_ptr<CZR_NuboObject> result;
    long nodes = 0;
    if (params.mode != kTraceColourLayers) {
        // The mask is rebuilt from the current controls, then the source picture is put back so
        // that the curves are drawn over the original.
        PrepareTraceImage(false);
        preview.SetImage(&sourceImage);
        // A failed trace in these modes gives no message; the info text that PrepareTraceImage
        // turned on simply stays.
        CZR_TraceBitmap4 tracer;
        // The preview's curves go straight into the shape; no file is written for it.
        if (tracer.Trace(traceImage, FilePath(), params) != 0 || !tracer.result)
            return;
        result = std::move(tracer.result);
        nodes = result->CountAnchors(true);
        result->SetStrokeType(1);
        // 255 is red, as the lowest byte holds red. It applies to the preview's curves; Finish
        // sets its own colours.
        result->SetStrokeColor(255);
        if (params.blackout)
            result->RemoveHoles();
    } else {
        // Rebuilding switches every colour on again, so it is done just when the area has changed.
        // Otherwise the colours the user switched off stay off in this trace.
        if (requantise) {
            PrepareTraceImage(false);
            requantise = 0;
        }
        CZR_TraceBitmap4Color tracer;
        if (tracer.Trace(traceImage, FilePath(), params) != 0 || !tracer.result) {
            MessageBoxError(GetWindow(), kErrorCaption, kTraceFailedText);
            return;
        }
        result = std::move(tracer.result);
        nodes = result->CountAnchors(true);
    }
    // Moves the curves from the area's corner to their place in the picture, at 96 pixels to a
    // unit: an area starting at pixel 192 shifts them by 2.
    if (area)
        result->Move(area->left / 96.0, area->top / 96.0, kMatrixCommit);
    preview.SetTraceResult(std::move(result));
    preview.Refresh(0);
    ShowNodeCount(nodes);
    previewInfoText.Show(false);
}

void CZR_NuboAutotrace4Dialog::SaveSvgAs()
{
    static constexpr const char16_t* kSvgPattern = u"*.svg";
    FileDialogRequest request;
    // Without a file path the suggested name is "trace.svg".
    std::u16string name = imagePath.IsEmpty() ? std::u16string(u"trace") : imagePath.GetFileName(true);
    name += u".svg";
    request.defaultFileName.Assign(name.c_str());
    request.defaultExtension.Assign(u"svg");
    request.filters.AddPattern(kSvgPattern);
    request.filterIndex = 1;
    request.flags = kFileDialogDefaultFileName | kFileDialogDefaultExtension | kFileDialogUseFilters;
    CZR_FileDialogResult result;
    if (!RunFileDialog(kFileDialogSave, request, result, GetWindow()) || result.path.IsEmpty())
        return;
    // A file that could not be written is said, never passed over in silence.
    if (!SaveSvg(result.path))
        MessageBoxError(GetWindow(), kErrorCaption, kTraceFailedText);
}

// Traces traceImage as it stands, without preparing it again. writeSvg is on for this one trace
// and off again afterwards, so later previews write no file.
bool CZR_NuboAutotrace4Dialog::SaveSvg(const FilePath& path)
{
    CZR_TraceParams& params = Params();
    params.writeSvg = 1;
    params.left = 0;
    params.top = 0;
    params.right = traceImage.GetWidth();
    params.bottom = traceImage.GetHeight();
    // Stays -1 when the mode is none of the three, so such a mode is reported as a failure.
    int code = -1;
    if (params.mode == kTraceMonochrome || params.mode == kTraceSingleColour) {
        CZR_TraceBitmap4 tracer;
        code = tracer.Trace(traceImage, path, params);
    } else if (params.mode == kTraceColourLayers) {
        CZR_TraceBitmap4Color tracer;
        code = tracer.Trace(traceImage, path, params);
    }
    params.writeSvg = 0;
    return code == 0;
}

// Traces once more and builds the object for the page: it is scaled or placed, optionally broken
// apart, and optionally grouped with its picture. Ownership passes along through result and ends
// with the main window. False keeps the dialog open.
bool CZR_NuboAutotrace4Dialog::Finish()
{
    CZR_TraceParams& params = Params();
    params.writeSvg = 0;
    if (!sourceImage.GetPixels())
        return false;
    std::unique_ptr<CZR_NuboObject> result;
    if (params.mode != kTraceColourLayers) {
        // The mask is made fresh from the current controls. The colour branch uses the image it
        // has, because preparing it again would switch every colour back on.
        PrepareTraceImage(false);
        params.left = 0;
        params.top = 0;
        params.right = traceImage.GetWidth();
        params.bottom = traceImage.GetHeight();
        CZR_TraceBitmap4 tracer;
        if (tracer.Trace(traceImage, FilePath(), params) != 0 || !tracer.result) {
            MessageBoxError(GetWindow(), kErrorCaption, kTraceFailedText);
            return false;
        }
        result = std::move(tracer.result);
        // The single-colour mode gives the shape the picked colour; the other non-layer modes give
        // black.
        const COLORREF colour = params.mode == kTraceSingleColour ? static_cast<COLORREF>(params.colour) : 0;
        result->SetStrokeColor(colour);
        result->SetFillColor(colour);
        result->SetStrokeType(1);
        result->SetFillType(1);
    } else {
        params.left = 0;
        params.top = 0;
        params.right = traceImage.GetWidth();
        params.bottom = traceImage.GetHeight();
        // The colour trace needs no file of its own either: nothing is left in the temporary folder.
        CZR_TraceBitmap4Color tracer;
        if (tracer.Trace(traceImage, FilePath(), params) != 0 || !tracer.result) {
            MessageBoxError(GetWindow(), kErrorCaption, kTraceFailedText);
            return false;
        }
        result = std::move(tracer.result);
    }
    const WideStringBuffer fileName(imagePath.GetFileName(false).c_str());
    // A picture from a file has no place on the page yet, so its pixels are scaled to 96 per unit
    // by its resolution. A page object's trace gets its size and place from that object's matrices
    // further down.
    if (!sourceObject) {
        result->Scale(kPixelsToUnits / sourceScaleX, kPixelsToUnits / sourceScaleY, kMatrixCommit);
        result->SetName(fileName);
    }
    if (params.blackout)
        result->RemoveHoles();
    if (IsDlgButtonChecked(GetWindow(), kBreakApartItem) == BST_CHECKED) {
        // The outlines become separate shapes in a folder that takes the trace's place.
        auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
        // The plain pointer is taken before ownership moves. It stays usable because the folder
        // now holds the shape.
        CZR_NuboObject* traced = result.get();
        folder->AddChild(std::move(result));
        CZR_NuboObjectUtilsBreakApart breaker;
        if (breaker.AddObject(traced, 0) > 0)
            breaker.BreakApartInto(traced, folder.get());
        result = std::move(folder);
    }
    // Named again because result may now be the new folder, which has no name of its own yet.
    result->SetName(sourceObject ? sourceObject->GetName() : fileName);
    uint32_t placement = kPlaceInPlace;
    const PixelRect* area = ActiveArea();
    if (params.addImageLayer) {
        std::unique_ptr<CZR_NuboObject> picture;
        if (!sourceObject) {
            auto image = std::make_unique<CZR_NuboObjectImage>();
            // The file's picture is loaded already cut to the area, so it and the trace share the
            // same corner and the trace is not moved here.
            if (!image->LoadFromFile(imagePath, area)) {
                MessageBoxError(GetWindow(), kInvalidImageCaption, kUnsupportedImageText);
                return false;
            }
            picture = std::move(image);
            placement = kPlaceFromFile;
        } else {
            // The page's picture is cloned whole, so an outline from an area has to be moved to
            // the area's offset. The move comes before the matrices because the offset is measured
            // in the picture's own coordinates.
            picture = sourceObject->Clone(kCloneGeometry, 0);
            if (!picture) {
                MessageBoxError(GetWindow(), kInvalidImageCaption, kUnsupportedImageText);
                return false;
            }
            // The picture's pixels reach the page through its image matrix, then its parents'.
            if (area)
                result->Move(area->left / 96.0, area->top / 96.0, kMatrixCommit);
            result->ApplyMatrix(CZR_NuboObject::MultiplyMatrix3x3(sourceObject->GetImageMatrix(),
                                                                  sourceObject->GetParentMatrix()),
                                kMatrixCommit);
        }
        picture->SetName(WideStringBuffer(StringText(kPrintName).c_str()));
        // The group takes over the trace's name first; after that the outline can be renamed to
        // the cut layer's text.
        auto group = std::make_unique<CZR_NuboObjectGroup>();
        group->SetName(result->GetName());
        result->SetName(WideStringBuffer(StringText(kCutName).c_str()));
        result->SetFillType(0);
        result->SetCutDrawType(kCutDrawPrintCut);
        // The picture goes in before the outline, so the group's order is picture first, cut lines
        // second.
        group->AddChild(std::move(picture));
        group->AddChild(std::move(result));
        result = std::move(group);
    } else if (sourceObject) {
        if (area)
            result->Move(area->left / 96.0, area->top / 96.0, kMatrixCommit);
        result->ApplyMatrix(
            CZR_NuboObject::MultiplyMatrix3x3(sourceObject->GetImageMatrix(), sourceObject->GetParentMatrix()),
            kMatrixCommit);
    }
    if (params.mode != kTraceColourLayers)
        placement |= kPlaceNotColour;
    if (!mainWindow)
        return false;
    // The page's answer is passed on, so OK closes the dialog only if the object was really added.
    return mainWindow->AddObjectToPage(std::move(result), placement, 0, 0);
}
