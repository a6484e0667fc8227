/*
 * Shows the preferences on two tabbed panes, general and edit, and writes them back on OK.
 * LoadSettings carries values from a preferences object into the controls, SaveSettings reads them
 * back into the shared m_prefs, and until OK the edits live only in the controls. Lengths are
 * stored in inches and shown in the document's unit, so the edit pane's ApplyDocumentUnit has to
 * run before its boxes are filled. When the edit pane refuses a typed value the dialog stays open;
 * otherwise the host, if there is one, applies the preferences and redraws the canvas.
 */
#include "dialogs/preferences/NuboOptionsDialog.h"

#include "dialogs/preferences/NuboPreferencesHost.h"
#include "dialogs/preferences/PreferenceMessages.h"
#include "platform/window/CommonControls.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"

#include <array>

namespace {

using P = CZR_NuboPreferences;

constexpr std::array<PreferenceCheck, 8> kGeneralChecks{{
    {1055, &P::remember_last_mat_size},
    {1169, &P::auto_scale_mat_to_fit_window},
    {1054, &P::keep_mat_visible},
    {2056, &P::auto_prop_tabs},
    {1170, &P::warn_too_many_fonts},
    {1043, &P::old_font_scan},
    {2097, &P::disable_open_preview},
    {1686, &P::disable_quicktime},
}};

constexpr std::array<PreferenceCheck, 5> kEditChecks{{
    {1688, &P::keep_drag_objects_on_mat},
    {1684, &P::keep_proportions_by_default},
    {1047, &P::keep_proportions_free_transform, true},
    {1687, &P::auto_simplify},
    {1169, &P::fill_closed_only},
}};

// The row number is what svg_dpi stores, not the resolution: 2 stands for "96 (Corel Draw)".
// Inserting or moving a row changes the meaning of values already stored.
constexpr const char16_t* kSvgDpiTexts[] = {u"72 (Adobe Illustrator)", u"90 (Inkscape)", u"96 (Corel Draw)", u"100",
                                            u"300 (Corel Draw)"};

constexpr int kAngleBox = 1215;
constexpr int kNudgeBox = 1216;
constexpr int kArrowKeyBox = 1217;
constexpr int kShadowSizeBox = 1188;
constexpr int kThresholdBox = 1189;
constexpr int kDefaultShadowingBox = 1045;
// The general pane also has a control 1043; the two do not clash because each id is looked up in
// its own window.
constexpr int kTabControl = 1043;
constexpr int kRestoreDefaults = 1051;
constexpr unsigned kRestoreCaptionText = 218;
constexpr unsigned kRestoreQuestionText = 219;
constexpr unsigned kGeneralTitleText = 684;
constexpr unsigned kEditTitleText = 683;
constexpr int kDecimals = 3;

// Per document unit (0 inch, 1 mm, 2 cm): shown = stored × factor.
struct UnitSetting {
    double factor;
    double step;
    double maximum;
    int unitCode;
};
// Indexed by document unit. A stored nudge of 0.5 inches shows as 12.7 in millimetres and is
// divided by 25.4 again on saving.
constexpr UnitSetting kUnits[] = {{1.0, 0.1, 20.0, 1}, {25.4, 1.0, 200.0, 2}, {2.54, 0.1, 200.0, 3}};

} // namespace

// ---- General pane ----

CZR_NuboOptionsGeneralPane::CZR_NuboOptionsGeneralPane(CZR_NuboPreferences& prefs)
    : m_prefs(prefs), m_checks(kGeneralChecks)
{
}

bool CZR_NuboOptionsGeneralPane::AttachControls()
{
    const bool list = m_svgDpi.AttachToDialogItem(1186, GetWindowPtr(), GetUserValue());
    // Attach stands left of the && so that the check boxes are attached even when the list was
    // not.
    return m_checks.Attach(*this) && list;
}

bool CZR_NuboOptionsGeneralPane::InitControls()
{
    SendMessageW(m_svgDpi.GetWindow(), CB_RESETCONTENT, 0, 0);
    for (const char16_t* text : kSvgDpiTexts)
        m_svgDpi.AddString(text);
    return true;
}

bool CZR_NuboOptionsGeneralPane::OnInitDialog()
{
    AttachControls();
    InitControls();
    return true;
}

void CZR_NuboOptionsGeneralPane::LoadSettings(const CZR_NuboPreferences& values)
{
    m_checks.Show(values);
    m_svgDpi.SetSelection(values.svg_dpi);
}

bool CZR_NuboOptionsGeneralPane::SaveSettings()
{
    m_checks.Read(m_prefs);
    m_prefs.svg_dpi = m_svgDpi.GetSelection(nullptr);
    return true;
}

// ---- Edit pane ----

CZR_NuboOptionsEditPane::CZR_NuboOptionsEditPane(CZR_NuboPreferencesHost* host, CZR_NuboPreferences& prefs)
    : m_host(host), m_prefs(prefs), m_checks(kEditChecks)
{
}

bool CZR_NuboOptionsEditPane::AttachControls()
{
    bool all = m_checks.Attach(*this);
    // Each box is tried even after one has failed, as the call stands before "&& all"; the answer
    // is true only when everything was attached.
    for (auto [box, id] : {std::pair<CZR_Control*, int>{&m_angle, kAngleBox},
                           {&m_nudge, kNudgeBox},
                           {&m_arrowKey, kArrowKeyBox},
                           {&m_shadowSize, kShadowSizeBox},
                           {&m_threshold, kThresholdBox},
                           {&m_defaultShadowing, kDefaultShadowingBox}})
        all = box->AttachToDialogItem(id, GetWindowPtr(), GetUserValue()) && all;
    return all;
}

bool CZR_NuboOptionsEditPane::InitControls()
{
    // This box stays hidden, and SaveSettings stores false for its preference whatever it holds.
    m_defaultShadowing.Show(false);
    m_angle.SetMode(CZR_ControlEditBox::kDecimal);
    m_angle.AddSpinArrows(0.0, 360.0, 5.0);
    m_angle.changeEvent.Subscribe(this, &CZR_NuboOptionsEditPane::OnBoxChanged);
    for (CZR_ControlEditBoxMeasure* box : {&m_nudge, &m_arrowKey, &m_shadowSize}) {
        box->SetMode(CZR_ControlEditBox::kDecimal);
        // Inch limits to begin with; ApplyDocumentUnit later changes the range of these same
        // arrows.
        box->AddSpinArrows(0.0, 20.0, 0.1);
        box->changeEvent.Subscribe(this, &CZR_NuboOptionsEditPane::OnBoxChanged);
    }
    m_threshold.SetMode(CZR_ControlEditBox::kUnsigned);
    return true;
}

bool CZR_NuboOptionsEditPane::OnInitDialog()
{
    AttachControls();
    InitControls();
    return true;
}

void CZR_NuboOptionsEditPane::ApplyDocumentUnit()
{
    int unit = m_host ? m_host->GetDocumentUnit() : 0;
    // The unit indexes kUnits, so a value outside 0 to 2 is treated as inches, as is a missing
    // host.
    if (unit < 0 || unit > 2)
        unit = 0;
    const UnitSetting& setting = kUnits[unit];
    // Kept for SaveSettings, which must divide by the very factor the values were shown with.
    m_factor = setting.factor;
    for (CZR_ControlEditBoxMeasure* box : {&m_nudge, &m_arrowKey, &m_shadowSize}) {
        box->SetRange(0.0, setting.maximum, setting.step);
        box->SetUnit(setting.unitCode, false);
    }
}

void CZR_NuboOptionsEditPane::LoadSettings(const CZR_NuboPreferences& values)
{
    // Sets m_factor, the ranges and the unit before the values go in; done later, the boxes would
    // show lengths scaled by the old factor.
    ApplyDocumentUnit();
    m_checks.Show(values);
    m_shadowSize.SetDouble(values.default_shadow_size * m_factor, 0, kDecimals, true);
    m_nudge.SetDouble(values.nudge_increment * m_factor, 0, kDecimals, true);
    m_arrowKey.SetDouble(values.arrow_key_increment * m_factor, 0, kDecimals, true);
    m_angle.SetDouble(values.angle_constrain, 0, kDecimals, true);
    m_threshold.SetInteger(values.auto_simplify_thresh, true);
}

bool CZR_NuboOptionsEditPane::SaveSettings()
{
    // A box whose text is no number is said, and nothing is stored: keeping the old value
    // without a word would look as if the typed one were taken.
    for (CZR_ControlEditBox* box : {static_cast<CZR_ControlEditBox*>(&m_shadowSize), static_cast<CZR_ControlEditBox*>(&m_nudge),
                                    static_cast<CZR_ControlEditBox*>(&m_arrowKey), static_cast<CZR_ControlEditBox*>(&m_angle)}) {
        // This pass only checks, so a bad angle, found last, cannot leave new lengths stored
        // beside an old angle.
        double value = 0.0;
        if (!box->GetWindow() || box->GetDouble(value))
            continue;
        // The buffer starts zeroed and the call gets one less than its size, so the text ends in a
        // zero even when it is cut.
        char16_t typed[256] = {};
        GetWindowTextW(box->GetWindow(), typed, 255);
        if (typed[0] == 0)
            MessageBoxText(GetWindow(), u"Preferences", u"A value is missing. Type a number such as 0.25 or 0,25.");
        else
            MessageBoxText(GetWindow(), u"Preferences", u"\"%s\" is not a number. Type one such as 0.25 or 0,25.",
                           std::u16string(typed).c_str());
        SetFocus(box->GetWindow());
        return false;
    }
    m_checks.Read(m_prefs);
    m_prefs.defaultShadowing = false;
    double value = 0.0;
    if (m_shadowSize.GetDouble(value))
        m_prefs.default_shadow_size = value / m_factor;
    if (m_nudge.GetDouble(value))
        m_prefs.nudge_increment = value / m_factor;
    if (m_arrowKey.GetDouble(value))
        m_prefs.arrow_key_increment = value / m_factor;
    if (m_angle.GetDouble(value))
        m_prefs.angle_constrain = value;
    int threshold = 0;
    if (m_threshold.GetInteger(threshold))
        m_prefs.auto_simplify_thresh = threshold;
    return true;
}

bool CZR_NuboOptionsEditPane::OnControlNotify(WPARAM, HWND control)
{
    for (CZR_ControlEditBoxMeasure* box : {&m_nudge, &m_arrowKey, &m_shadowSize}) {
        // A box without a window also has a null handle, so a null control must be turned away
        // before the comparison could match it.
        if (!control || box->GetWindow() != control)
            continue;
        double value = 0.0;
        // Rewrites a readable number in the box's own format; other text is left alone, and
        // SaveSettings reports it on OK.
        if (box->GetDouble(value))
            box->SetDouble(value, 0, kDecimals, true);
        return true;
    }
    return false;
}

void CZR_NuboOptionsEditPane::OnBoxChanged(CZR_ControlEditBox* box)
{
    if (box)
        OnControlNotify(0, box->GetWindow());
}

// ---- the dialog ----

CZR_NuboOptionsDialog::CZR_NuboOptionsDialog(CZR_NuboPreferencesHost* host, CZR_NuboPreferences& prefs, int initialTab)
    : m_host(host), m_prefs(prefs), m_initialTab(initialTab), m_general(prefs), m_edit(host, prefs)
{
}

CZR_NuboOptionsDialog::~CZR_NuboOptionsDialog() = default;

bool CZR_NuboOptionsDialog::OnInitDialog()
{
    m_tab.AttachToDialogItem(kTabControl, GetWindowPtr(), GetUserValue());
    if (m_general.CreateChild(kOptionsGeneralPaneTemplate, nullptr, this, GetUserValue()))
        m_tab.AddPage(&m_general, kGeneralTitleText);
    if (m_edit.CreateChild(kOptionsEditPaneTemplate, nullptr, this, GetUserValue()))
        m_tab.AddPage(&m_edit, kEditTitleText);
    // Page numbers follow the order of the AddPage calls: 0 general, 1 edit. A start value other
    // than 1 selects page 0.
    m_tab.SelectPage(m_initialTab == 1 ? 1 : 0);
    LoadSettings();
    return true;
}

void CZR_NuboOptionsDialog::LoadSettings()
{
    m_general.LoadSettings(m_prefs);
    m_edit.LoadSettings(m_prefs);
}

bool CZR_NuboOptionsDialog::SaveSettings()
{
    m_general.SaveSettings();
    return m_edit.SaveSettings();
}

bool CZR_NuboOptionsDialog::OnCommand(int id, const DialogMessage&)
{
    switch (id) {
    case IDOK:
        // True means the command was handled, not that saving worked: the dialog stays open and
        // the host is not told.
        if (!SaveSettings())
            return true;
        if (m_host) {
            m_host->ApplyPreferences();
            m_host->RedrawCanvas(0);
        }
        End(IDOK);
        return true;
    case IDCANCEL:
        End(IDCANCEL);
        return true;
    case kRestoreDefaults:
        RestoreDefaults();
        return true;
    default:
        return false;
    }
}

bool CZR_NuboOptionsDialog::OnNotify(int id, NMHDR* header)
{
    if (id != kTabControl || !header || header->code != TCN_SELCHANGE)
        return false;
    // This notification comes after the tab has changed, so the control already reports the new
    // page.
    m_tab.SelectPage(static_cast<int>(SendMessageW(m_tab.GetWindow(), TCM_GETCURSEL, 0, 0)));
    return true;
}

bool CZR_NuboOptionsDialog::OnClose()
{
    End(IDCANCEL);
    return true;
}

void CZR_NuboOptionsDialog::RestoreDefaults()
{
    if (AskStringTableQuestion(GetWindow(), MB_YESNO | MB_ICONEXCLAMATION, kRestoreCaptionText, kRestoreQuestionText) !=
        IDYES)
        return;
    // The defaults go only into the controls: m_prefs changes on OK, and Cancel after a restore
    // keeps the earlier settings.
    const CZR_NuboPreferences defaults;
    m_general.LoadSettings(defaults);
    m_edit.LoadSettings(defaults);
}
