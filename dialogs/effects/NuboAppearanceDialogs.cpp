/*
 * Edits the lattice and line fill settings of the selected objects. In both dialogs LoadSettings
 * fills the working copy m_settings from the selection, and SaveSettings reads the controls back
 * into it before the objects get it. SelectionTakes stands between these two steps, so settings
 * that one outline cannot take reach no object at all. m_loading is raised while code writes to
 * the edit boxes, so that their change events are not taken for user input. The lattice dialog
 * also draws its bars in its own preview control, while the line fill dialog keeps its last values
 * in the preferences.
 */
#include "dialogs/effects/NuboAppearanceDialogs.h"

#include "dialogs/effects/NuboFxDialog.h"
#include "dialogs/effects/NuboFxDialogHost.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObject.h"
#include "document/NuboObjectShape.h"
#include "document/NuboSelection.h"
#include "operations/effects/NuboLatticeGenerator.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr unsigned kLatticeLabel = 65650;
constexpr unsigned kLineFillLabel = 65651;
constexpr unsigned kNormalText = 65654;
constexpr unsigned kHorizontalOnlyText = 65655;
constexpr unsigned kVerticalOnlyText = 65656;

// The unit labels of the lattice template, hidden there.
constexpr int kLatticeUnitLabel1 = 1358;
constexpr int kLatticeUnitLabel2 = 1359;

// A lattice slider stands at tenths of an inch.
constexpr double kSliderStep = 0.1;

// Without a window the position is 0. OnLengthSlider ignores that value, as its sliders start at
// 1, but for an angle slider 0 is an ordinary position.
int SliderPosition(const CZR_ControlSlider& slider)
{
    HWND window = slider.GetWindow();
    return window ? static_cast<int>(SendMessageW(window, TBM_GETPOS, 0, 0)) : 0;
}

void SetSliderRange(const CZR_ControlSlider& slider, int minimum, int maximum)
{
    // MAKELONG packs both ends into 16-bit halves of one parameter, so neither end may need more
    // than 16 bits.
    if (HWND window = slider.GetWindow())
        SendMessageW(window, TBM_SETRANGE, TRUE, MAKELONG(minimum, maximum));
}

void Check(HWND dialog, int item, bool checked)
{
    if (dialog && GetDlgItem(dialog, item))
        CheckDlgButton(dialog, item, checked ? BST_CHECKED : BST_UNCHECKED);
}

// The index follows the order in which InitControls adds the texts: 1 is horizontal only, 2
// vertical only. Any other index gives both directions.
uint32_t LinesOfIndex(int index)
{
    return index == 1 ? CZR_NuboLatticeSettings::kHorizontal
                      : index == 2 ? CZR_NuboLatticeSettings::kVertical
                                   : CZR_NuboLatticeSettings::kHorizontal | CZR_NuboLatticeSettings::kVertical;
}

constexpr unsigned kErrorCaption = 133;
constexpr unsigned kTooManyBarsOrLinesText = 62904;

// Whether the settings would build their effect on every selected outline (groups hand them down
// to their members, so each member's outline is what is built from): a lattice or line fill of too
// many bars or lines is refused by its builder, so the settings would change nothing but the file.
template <typename Settings>
bool SelectionTakes(const CZR_NuboSelection* selection, const Settings& settings)
{
    if (!selection)
        return true;
    // An explicit stack takes the place of recursion, so groups within groups are opened to any
    // depth. An object with children is not tested itself, and a childless one without a path list
    // is passed over.
    std::vector<const CZR_NuboObject*> pending(selection->GetObjects().begin(), selection->GetObjects().end());
    while (!pending.empty()) {
        const CZR_NuboObject* next = pending.back();
        pending.pop_back();
        if (next->GetChildCount() > 0) {
            for (const auto& child : next->GetChildren())
                pending.push_back(child.get());
        } else if (next->GetPathList(0) && !settings.Fits(*next)) {
            // One outline that does not fit decides for the whole selection.
            return false;
        }
    }
    return true;
}

// Reads a box as a whole number, cutting the fraction towards zero: 12.9 gives 12 and -12.9 gives
// -12. On false, out keeps its former value, so callers simply leave their setting alone.
bool ReadWhole(CZR_ControlEditBox& box, long long& out)
{
    double value = 0.0;
    // The bound of 1e15 lies well inside the range of long long, so a huge entry is refused before
    // the cast below could overflow.
    if (!CZR_NuboFxDialog::ReadNumber(box, value) || std::fabs(value) > 1e15)
        return false;
    out = static_cast<long long>(std::trunc(value));
    return true;
}

} // namespace

// ---- Lattice -----------------------------------------------------------------------------------

CZR_NuboLatticeDialog::CZR_NuboLatticeDialog(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection)
    : CZR_NuboItemStepDialog(host, selection, kLatticeLabel, true)
{
}

CZR_NuboLatticeDialog::~CZR_NuboLatticeDialog()
{
    // The preview was given the address of m_previewList. Members are destroyed in reverse order
    // of declaration, so the list and its objects go before m_preview; they are taken out of it
    // here while they still exist.
    m_preview.SetObjects(nullptr, false);
}

int CZR_NuboLatticeDialog::WrapDegrees(long long value)
{
    // The remainder of a negative number is not positive in C++, so negative angles count down
    // from 359. For -360 this is 359 - (359 % 360) = 0, and for -1 it is 359 - 0 = 359.
    if (value < 0)
        return static_cast<int>(359 - ((-value - 1) % 360));
    return static_cast<int>(value % 360);
}

bool CZR_NuboLatticeDialog::OnInitDialog()
{
    // The flag covers the set-up of the controls. The controls must be attached before
    // InitControls can fill them, and LoadSettings raises and lowers the flag again for itself.
    m_loading = true;
    AttachControls();
    InitControls();
    m_loading = false;
    LoadSettings();
    return true;
}

bool CZR_NuboLatticeDialog::AttachControls()
{
    const struct {
        CZR_Control* control;
        int item;
    } items[] = {{&m_lines, kLinesItem},        {&m_preview, kPreviewItem},          {&m_width, kWidthItem},
                 {&m_widthSlider, kWidthSliderItem}, {&m_gap, kGapItem},          {&m_gapSlider, kGapSliderItem},
                 {&m_angle, kAngleItem},        {&m_angleSlider, kAngleSliderItem}, {&m_rotate, kRotateItem},
                 {&m_rotateSlider, kRotateSliderItem}, {&m_inverse, kInverseItem}};
    // The result of each attachment is dropped, so an item that fails to attach does not stop the
    // others. Code that uses a control's window therefore tests it for null.
    for (const auto& item : items)
        (void)item.control->AttachToDialogItem(item.item, &m_window, m_userValue);
    return true;
}

bool CZR_NuboLatticeDialog::InitControls()
{
    // The order of these texts is what LinesOfIndex and the selection in LoadSettings rely on;
    // change all three together.
    for (unsigned text : {kNormalText, kHorizontalOnlyText, kVerticalOnlyText})
        (void)m_lines.AddStringId(text);
    auto subscribe = [this](CZR_ControlEditBox& box) {
        // A change in a box takes the same path as a control notification: OnControlNotify finds
        // the box by its window. The flag is tested so that values written by code do not start
        // it.
        box.changeEvent.Subscribe([this](CZR_ControlEditBox* changed) {
            if (!m_loading && changed)
                OnControlNotify(0, changed->GetWindow());
        });
    };
    for (CZR_ControlEditBoxMeasure* box : {&m_width, &m_gap}) {
        box->SetMode(CZR_ControlEditBox::kDecimal);
        // These limits hold only until LoadSettings calls SetUnits, which sets the range and step
        // that suit the document's unit.
        box->AddSpinArrows(0.01, 100, 0.05);
        subscribe(*box);
    }
    for (CZR_ControlEditBox* box : {&m_angle, &m_rotate}) {
        box->SetMode(CZR_ControlEditBox::kSigned);
        box->AddSpinArrows(-360, 360, 5);
        subscribe(*box);
    }
    // Length sliders count tenths of an inch, so 1 to 20 stands for 0.1 to 2.0 inches. A box can
    // hold lengths outside that range.
    SetSliderRange(m_widthSlider, 1, 20);
    SetSliderRange(m_gapSlider, 1, 20);
    // The angle sliders cover just the values WrapDegrees can return.
    SetSliderRange(m_angleSlider, 0, 359);
    SetSliderRange(m_rotateSlider, 0, 359);
    if (m_selection) {
        bool mixed = false;
        // Whether the selected objects differ is reported in mixed, which is not used here.
        m_selection->GetCommonLatticeSettings(&m_settings, &mixed);
    }
    return true;
}

void CZR_NuboLatticeDialog::SetUnits()
{
    const int kind = TakeDocumentUnit();
    // Kind 1 gets a range up to 100 in steps of 0.2. Other kinds go up to 1000, in steps of 1 for
    // kind 2 and 0.5 for the rest.
    const double maximum = kind == 1 ? 100.0 : 1000.0;
    const double step = kind == 1 ? 0.2 : kind == 2 ? 1.0 : 0.5;
    for (CZR_ControlEditBoxMeasure* box : {&m_width, &m_gap}) {
        box->SetUnit(kind, false);
        box->AddSpinArrows(0, maximum, step);
    }
}

void CZR_NuboLatticeDialog::ShowLength(CZR_ControlEditBoxMeasure& box, double inches, int decimals)
{
    // The former state is put back instead of false, because LoadSettings calls this while its own
    // loading is still going on. Lowering the flag here would let its later writes pass as user
    // input.
    const bool wasLoading = m_loading;
    m_loading = true;
    // Settings are kept in inches and only shown in the document's unit: with a factor of 2.54, a
    // stored 0.5 appears as 1.27.
    CZR_NuboFxDialog::ShowNumber(box, inches * m_unitFactor, decimals);
    m_loading = wasLoading;
}

void CZR_NuboLatticeDialog::LoadSettings()
{
    m_loading = true;
    // The boxes get their unit before any length is written to them.
    SetUnits();
    RebuildPreview();
    for (int label : {kLatticeUnitLabel1, kLatticeUnitLabel2})
        if (HWND window = m_window ? GetDlgItem(m_window, label) : nullptr)
            SetWindowTextW(window, u"inch");
    ShowLength(m_width, m_settings.width, 2);
    ShowLength(m_gap, m_settings.gap, 3);
    (void)m_widthSlider.SetPosition(static_cast<int>(std::lround(m_settings.width / kSliderStep)));
    (void)m_gapSlider.SetPosition(static_cast<int>(std::lround(m_settings.gap / kSliderStep)));
    const struct {
        CZR_ControlEditBox* box;
        CZR_ControlSlider* slider;
        double value;
    } angles[] = {{&m_angle, &m_angleSlider, m_settings.angle}, {&m_rotate, &m_rotateSlider, m_settings.rotate}};
    for (const auto& angle : angles) {
        // An angle that is not finite is shown as 0. The box keeps sign and full turns, limited to
        // a million either way, while the slider gets the wrapped angle: a stored -30 shows -30 in
        // the box and puts the slider at 330. The stored angle itself is not changed.
        const long long whole = std::isfinite(angle.value) ? static_cast<long long>(std::trunc(angle.value)) : 0;
        (void)angle.box->SetInteger(static_cast<int>(std::clamp<long long>(whole, -1000000, 1000000)), true);
        (void)angle.slider->SetPosition(WrapDegrees(whole));
    }
    Check(m_window, kInverseItem, m_settings.inverse);
    // A combination of lines that has no entry in the list leaves the list without a selection.
    const uint32_t lines = m_settings.lines;
    (void)m_lines.SetSelection(lines == 3 ? 0 : lines == 1 ? 1 : lines == 2 ? 2 : -1);
    m_loading = false;
}

bool CZR_NuboLatticeDialog::OnLengthBox(bool width)
{
    CZR_ControlEditBoxMeasure& box = width ? m_width : m_gap;
    double& stored = width ? m_settings.width : m_settings.gap;
    double value = 0.0;
    // Text that is not a number is left in the box for the user to finish, and the stored value
    // stays.
    if (!CZR_NuboFxDialog::ReadNumber(box, value))
        return false;
    // A bar or a gap of no width makes no lattice: the stored value comes back.
    if (value <= 0.0) {
        ShowLength(box, stored, 3);
        return false;
    }
    // The entry goes back to inches, and the slider gets the nearest tenth: 2.54 with a factor of
    // 2.54 is 1 inch, and 1 / 0.1 + 0.5, cut to a whole number, is position 10. The clamp keeps a
    // huge entry within what the cast can take.
    stored = value / m_unitFactor;
    (void)(width ? m_widthSlider : m_gapSlider)
        .SetPosition(static_cast<int>(std::clamp(stored / kSliderStep + 0.5, -32768.0, 32767.0)));
    // Only the text is rounded to three decimals; the stored value keeps its full precision.
    ShowLength(box, stored, 3);
    RebuildPreview();
    return true;
}

bool CZR_NuboLatticeDialog::OnAngleBox(bool angle)
{
    CZR_ControlEditBox& box = angle ? m_angle : m_rotate;
    long long value = 0;
    if (!ReadWhole(box, value))
        return false;
    // Box, slider and setting all receive the wrapped angle, so typing 400 leaves 40 in all three.
    const int degrees = WrapDegrees(value);
    (angle ? m_angleSlider : m_rotateSlider).SetPosition(degrees);
    m_loading = true;
    (void)box.SetInteger(degrees, true);
    m_loading = false;
    (angle ? m_settings.angle : m_settings.rotate) = degrees;
    RebuildPreview();
    return true;
}

void CZR_NuboLatticeDialog::OnLengthSlider(bool width)
{
    // Position 7 becomes 0.7 inch. Moving the slider thus replaces a finer typed length by a whole
    // number of tenths.
    const double inches = SliderPosition(width ? m_widthSlider : m_gapSlider) * kSliderStep;
    if (inches <= 0.0)
        return;
    ShowLength(width ? m_width : m_gap, inches, 2);
    (width ? m_settings.width : m_settings.gap) = inches;
    RebuildPreview();
}

void CZR_NuboLatticeDialog::OnAngleSlider(bool angle)
{
    // No position is refused here, since 0 is a valid angle. The slider's range already keeps the
    // value within 0 to 359, so it needs no wrapping.
    const int position = SliderPosition(angle ? m_angleSlider : m_rotateSlider);
    m_loading = true;
    (void)(angle ? m_angle : m_rotate).SetInteger(position, true);
    m_loading = false;
    (angle ? m_settings.angle : m_settings.rotate) = position;
    RebuildPreview();
}

bool CZR_NuboLatticeDialog::OnControlNotify(WPARAM, HWND control)
{
    // Events set off by the dialog's own writes end here; otherwise a handler that rewrites its
    // box would be called again by its own change.
    if (m_loading || !control)
        return false;
    if (control == m_width.GetWindow())
        OnLengthBox(true);
    else if (control == m_gap.GetWindow())
        OnLengthBox(false);
    else if (control == m_angle.GetWindow())
        OnAngleBox(true);
    else if (control == m_rotate.GetWindow())
        OnAngleBox(false);
    // The answer is false even when a box was handled.
    return false;
}

bool CZR_NuboLatticeDialog::OnHScroll(WPARAM, HWND control)
{
    if (m_loading || !control)
        return false;
    // The scroll message carries the slider's window, which tells the four sliders apart. A scroll
    // from any other window is reported as not handled.
    if (control == m_widthSlider.GetWindow())
        OnLengthSlider(true);
    else if (control == m_gapSlider.GetWindow())
        OnLengthSlider(false);
    else if (control == m_angleSlider.GetWindow())
        OnAngleSlider(true);
    else if (control == m_rotateSlider.GetWindow())
        OnAngleSlider(false);
    else
        return false;
    return true;
}

bool CZR_NuboLatticeDialog::OnCommand(int id, const DialogMessage& message)
{
    switch (id) {
    case IDOK:
        // When Apply refuses the settings the dialog stays open, so the user can correct them.
        if (Apply())
            Finish(IDOK);
        return true;
    case IDCANCEL:
        Finish(IDCANCEL);
        return true;
    case kInverseItem:
        // The check box and the list of lines change only the working copy and the small preview;
        // the selected objects wait for the preview button or OK.
        m_settings.inverse = m_inverse.IsChecked();
        RebuildPreview();
        return true;
    case kPreviewButtonItem:
        PreviewOnObjects();
        return true;
    case kLinesItem:
        // The list sends other notifications under the same id, such as opening and closing. They
        // are reported as handled but change nothing.
        if (HIWORD(message.wParam) == CBN_SELCHANGE) {
            m_settings.lines = LinesOfIndex(m_lines.GetSelection(nullptr));
            RebuildPreview();
        }
        return true;
    default:
        return false;
    }
}

bool CZR_NuboLatticeDialog::SaveSettings()
{
    double value = 0.0;
    for (CZR_ControlEditBoxMeasure* box : {&m_width, &m_gap}) {
        // A box that holds no number is skipped, so the last good value stays in force.
        if (!CZR_NuboFxDialog::ReadNumber(*box, value))
            continue;
        // A length of 0 or less stops the saving. A width read before a bad gap has by then
        // already been stored.
        if (value <= 0.0)
            return false;
        (box == &m_width ? m_settings.width : m_settings.gap) = value / m_unitFactor;
    }
    long long whole = 0;
    // Angles are stored here without wrapping, so a loaded -30 that nobody edited stays -30
    // instead of turning into 330.
    if (ReadWhole(m_angle, whole))
        m_settings.angle = static_cast<double>(whole);
    if (ReadWhole(m_rotate, whole))
        m_settings.rotate = static_cast<double>(whole);
    m_settings.inverse = m_inverse.IsChecked();
    // Without a list window there is no selection to read, and the loaded lines are kept.
    if (m_lines.GetWindow())
        m_settings.lines = LinesOfIndex(m_lines.GetSelection(nullptr));
    return true;
}

void CZR_NuboLatticeDialog::RebuildPreview()
{
    // The list holds plain pointers into m_previewObjects, so it is emptied before the objects are
    // destroyed.
    m_previewList.clear();
    m_previewObjects.clear();
    // The rectangle starts at zero, so without a preview window both sizes are 0 and no bars are
    // built.
    RECT client{};
    if (HWND window = m_preview.GetWindow())
        ::GetClientRect(window, &client);
    // One pixel of the preview is a document unit, 1/96 inch.
    const double width = (client.right - client.left) / 96.0;
    // A preview 192 pixels high stands for 2 inches, so the bars appear at their real proportions
    // and not scaled to the control.
    const double height = (client.bottom - client.top) / 96.0;
    // Entry 0 is the vertical set and entry 1 the horizontal one; the builder below is told which
    // by i == 0.
    const bool sets[] = {(m_settings.lines & CZR_NuboLatticeSettings::kVertical) != 0,
                         (m_settings.lines & CZR_NuboLatticeSettings::kHorizontal) != 0};
    for (int i = 0; i < 2; ++i) {
        if (!sets[i] || width <= 0 || height <= 0)
            continue;
        // The builder may return null, in which case that direction is simply missing from the
        // preview.
        if (std::unique_ptr<CZR_NuboObjectShape> bars =
                CZR_NuboLatticeGenerator::BuildStripes(i == 0, width, height, m_settings, 0.0, 0.0)) {
            // The plain pointer must be taken before the move on the next line empties bars.
            m_previewList.push_back(bars.get());
            m_previewObjects.push_back(std::move(bars));
        }
    }
    // This is done for an empty list too, so that bars of earlier settings disappear from the
    // preview.
    m_preview.SetObjects(&m_previewList, m_settings.inverse);
}

void CZR_NuboLatticeDialog::GiveObjectsTheSettings()
{
    // Both callers have tested the whole selection by now, so the settings are handed out without
    // a further test. The canvas is redrawn even when there is no selection.
    if (m_selection)
        for (CZR_NuboObject* object : m_selection->GetObjects())
            object->SetLatticeSettings(&m_settings, true);
    m_host.RedrawCanvas(0);
}

bool CZR_NuboLatticeDialog::PreviewOnObjects()
{
    if (!SaveSettings())
        return false;
    RebuildPreview();
    // Refused settings are answered with false and no message; Apply shows one for the same case.
    if (!SelectionTakes(m_selection, m_settings))
        return false;
    GiveObjectsTheSettings();
    return true;
}

bool CZR_NuboLatticeDialog::Apply()
{
    if (!SaveSettings())
        return false;
    // The test runs after SaveSettings because it needs the values now in the controls. A length
    // refused by SaveSettings ends Apply earlier, without this message.
    if (!SelectionTakes(m_selection, m_settings)) {
        MessageBoxError(m_window, kErrorCaption, kTooManyBarsOrLinesText);
        return false;
    }
    GiveObjectsTheSettings();
    return true;
}

// ---- Line fill ---------------------------------------------------------------------------------

CZR_NuboLineFillDialog::CZR_NuboLineFillDialog(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection)
    : CZR_NuboItemStepDialog(host, selection, kLineFillLabel, true)
{
    // The last values used, kept in the preferences; values they cannot hold leave the defaults.
    const CZR_NuboPreferences& preferences = GetNuboPreferences();
    // These are starting values only: LoadSettings later passes m_settings to the selection to be
    // filled with the objects' common settings.
    if (std::isfinite(preferences.linefill_spacing) && preferences.linefill_spacing > 0)
        m_settings.spacing = preferences.linefill_spacing;
    if (std::isfinite(preferences.linefill_angle))
        m_settings.angle = preferences.linefill_angle;
    if (preferences.linefill_crosshatch >= 0)
        m_settings.extraDirections = preferences.linefill_crosshatch;
    m_settings.alternate = preferences.linefill_alternate;
    m_settings.keepOutline = preferences.linefill_original;
}

bool CZR_NuboLineFillDialog::OnInitDialog()
{
    m_loading = true;
    AttachControls();
    InitControls();
    m_loading = false;
    LoadSettings();
    return true;
}

bool CZR_NuboLineFillDialog::AttachControls()
{
    (void)m_spacing.AttachToDialogItem(kSpacingItem, &m_window, m_userValue);
    (void)m_angle.AttachToDialogItem(kAngleItem, &m_window, m_userValue);
    (void)m_crossHatch.AttachToDialogItem(kCrossHatchItem, &m_window, m_userValue);
    (void)m_alternate.AttachToDialogItem(kAlternateItem, &m_window, m_userValue);
    (void)m_keepOutline.AttachToDialogItem(kKeepOutlineItem, &m_window, m_userValue);
    (void)m_autoPreviewBox.AttachToDialogItem(kAutoPreviewItem, &m_window, m_userValue);
    return true;
}

bool CZR_NuboLineFillDialog::InitControls()
{
    const struct {
        CZR_ControlEditBox* box;
        int mode;
        double minimum, maximum, step;
    } boxes[] = {{&m_spacing, CZR_ControlEditBox::kDecimal, 0.001, 99, 0.1},
                 {&m_angle, CZR_ControlEditBox::kUnsigned, 0, 360, 15},
                 {&m_crossHatch, CZR_ControlEditBox::kUnsigned, 0, 10, 1}};
    for (const auto& box : boxes) {
        box.box->SetMode(box.mode);
        box.box->AddSpinArrows(box.minimum, box.maximum, box.step);
        // All three boxes share this handler, and OnControlNotify tells them apart by window. The
        // spin limits above bind the arrows; SaveSettings applies its own limits to what was
        // typed.
        box.box->changeEvent.Subscribe([this](CZR_ControlEditBox* changed) {
            if (!m_loading && changed)
                OnControlNotify(0, changed->GetWindow());
        });
    }
    return true;
}

void CZR_NuboLineFillDialog::LoadSettings()
{
    m_loading = true;
    m_spacing.SetUnit(TakeDocumentUnit(), false);
    if (m_selection) {
        bool mixed = false;
        m_selection->GetCommonLineFillSettings(&m_settings, &mixed);
    }
    CZR_NuboFxDialog::ShowNumber(m_spacing, m_settings.spacing * m_unitFactor, 3);
    (void)m_angle.SetInteger(std::isfinite(m_settings.angle) ? static_cast<int>(std::trunc(m_settings.angle)) : 0, true);
    (void)m_crossHatch.SetInteger(m_settings.extraDirections, true);
    Check(m_window, kAlternateItem, m_settings.alternate);
    Check(m_window, kKeepOutlineItem, m_settings.keepOutline);
    // Automatic preview starts switched off in each new dialog, as it is not among the values kept
    // in the preferences.
    Check(m_window, kAutoPreviewItem, m_autoPreview);
    m_loading = false;
}

bool CZR_NuboLineFillDialog::SpacingFits(double spacing) const
{
    // Written as a negated comparison, the test also turns away a NaN, for which every comparison
    // is false.
    if (!(spacing > 0.0) || !std::isfinite(spacing))
        return false;
    if (!m_selection)
        return true;
    // Each selected object is measured as a whole, a group by its full size. An object of 3 by 4
    // has a diagonal of 5, so a spacing of 0.01 means at most 500 lines. The quotient stays a
    // double, so a tiny spacing cannot overflow an integer.
    for (CZR_NuboObject* object : m_selection->GetObjects()) {
        double width = 0.0, height = 0.0;
        object->GetSize(width, height);
        // Lines at any angle cross at most the diagonal.
        if (std::hypot(width, height) / spacing > static_cast<double>(CZR_NuboLineFillSettings::kMaxFillLines))
            return false;
    }
    return true;
}

bool CZR_NuboLineFillDialog::SaveSettings()
{
    double value = 0.0;
    if (CZR_NuboFxDialog::ReadNumber(m_spacing, value)) {
        // Spacing is tested first, and a refusal returns before any setting or preference has been
        // changed.
        if (value <= 0.0 || !SpacingFits(value / m_unitFactor))
            return false;
        m_settings.spacing = value / m_unitFactor;
    }
    long long whole = 0;
    // Angles of 360 and more lose their full turns, so 360 becomes 0 and 725 becomes 5. A negative
    // angle would be stored as it is.
    if (ReadWhole(m_angle, whole))
        m_settings.angle = static_cast<double>(whole > 359 ? whole % 360 : whole);
    // A count outside 0 to 1000 is ignored and the former one stays, though the arrows of the box
    // stop at 10.
    if (ReadWhole(m_crossHatch, whole) && whole >= 0 && whole <= 1000)
        m_settings.extraDirections = static_cast<int32_t>(whole);
    m_settings.alternate = m_alternate.IsChecked();
    m_settings.keepOutline = m_keepOutline.IsChecked();
    // The preferences are written on every successful save, so a preview updates them just as OK
    // does.
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    preferences.linefill_spacing = m_settings.spacing;
    preferences.linefill_angle = m_settings.angle;
    preferences.linefill_crosshatch = m_settings.extraDirections;
    preferences.linefill_original = m_settings.keepOutline;
    preferences.linefill_alternate = m_settings.alternate;
    return true;
}

bool CZR_NuboLineFillDialog::OnCommand(int id, const DialogMessage&)
{
    switch (id) {
    case IDOK:
        if (Apply())
            Finish(IDOK);
        return true;
    case IDCANCEL:
        Finish(IDCANCEL);
        return true;
    case kPreviewItem:
        PreviewOnObjects();
        return true;
    case kKeepOutlineItem:
        // The box is not read here: PreviewOnObjects calls SaveSettings, which reads it.
        if (m_autoPreview)
            PreviewOnObjects();
        return true;
    case kAutoPreviewItem:
        m_autoPreview = m_autoPreviewBox.IsChecked();
        // Switching automatic preview on shows the current values at once; switching it off leaves
        // the objects as they are.
        if (m_autoPreview)
            PreviewOnObjects();
        return true;
    default:
        return false;
    }
}

bool CZR_NuboLineFillDialog::OnControlNotify(WPARAM, HWND control)
{
    if (m_loading || !control)
        return false;
    double value = 0.0;
    if (control == m_spacing.GetWindow()) {
        if (CZR_NuboFxDialog::ReadNumber(m_spacing, value)) {
            // The rewritten text would raise another change event, which the flag makes this
            // method ignore.
            m_loading = true;
            CZR_NuboFxDialog::ShowNumber(m_spacing, value, 3);
            m_loading = false;
            if (m_autoPreview)
                PreviewOnObjects();
        }
        return true;
    }
    if (control == m_angle.GetWindow() || control == m_crossHatch.GetWindow()) {
        long long whole = 0;
        // The number is read only to see that the entry is usable. Its value reaches m_settings
        // through SaveSettings, when the preview or OK runs.
        if (ReadWhole(control == m_angle.GetWindow() ? m_angle : m_crossHatch, whole) && m_autoPreview)
            PreviewOnObjects();
        return control == m_angle.GetWindow();
    }
    return false;
}

void CZR_NuboLineFillDialog::GiveObjectsTheSettings()
{
    if (m_selection)
        for (CZR_NuboObject* object : m_selection->GetObjects())
            object->SetLineFillSettings(&m_settings, true);
    m_host.RedrawCanvas(0);
}

bool CZR_NuboLineFillDialog::PreviewOnObjects()
{
    // SaveSettings must come first, as SelectionTakes judges the values it has just stored. Either
    // refusal leaves the objects untouched.
    if (!SaveSettings() || !SelectionTakes(m_selection, m_settings))
        return false;
    GiveObjectsTheSettings();
    return true;
}

bool CZR_NuboLineFillDialog::Apply()
{
    // The message is for settings that were saved but that some outline cannot take. A spacing
    // refused by SaveSettings skips this block and makes the call below return false without a
    // message.
    if (SaveSettings() && !SelectionTakes(m_selection, m_settings)) {
        MessageBoxError(m_window, kErrorCaption, kTooManyBarsOrLinesText);
        return false;
    }
    // This saves and tests once more; with the controls unchanged the result is the same, and the
    // objects then get the settings.
    return PreviewOnObjects();
}
