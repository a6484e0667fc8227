/*
 * Prompts the user before one pass of a cut job, showing the pass's label, its place in the job
 * and a preview, and ends with the item id of the Cut, Skip or Stop button. The first dialog binds
 * its controls, loads the pass into them and handles the buttons. The second builds on it and also
 * derives from the material controls, so the pass's settings can be changed before it runs. Both
 * fill m_previewData first and then hand it to the preview, and Cut closes the prompt only if
 * ApplyPass succeeds.
 */
#include "cutui/NuboCutColorJobDialog.h"

#include "cutjob/NuboCutJob.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devices/base/NuboDevice.h"
#include "document/PenLibrary.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

namespace {

constexpr unsigned kTextPresetLabel = 1137;
constexpr unsigned kTextJobCounter = 1136;
constexpr unsigned kTextCut = 419;
constexpr unsigned kTextDraw = 420;

// Controls that were not attached have no window and are passed over, so loading does not depend
// on every item being present.
void ShowControl(CZR_Control& control, bool show)
{
    if (control.GetWindow())
        control.Show(show);
}

void SetText(CZR_Control& control, const char16_t* text)
{
    if (control.GetWindow())
        SetWindowTextW(control.GetWindow(), text ? text : u"");
}

// Accepts a null driver, which lets the constructor below use it in its initialiser list.
CZR_NuboCutter* CutterOf(CZR_NuboDevice* driver)
{
    return driver ? driver->cutter : nullptr;
}

} // namespace

// ---- The colour prompt -----------------------------------------------------------------------

CZR_NuboCutColorJobDialog::CZR_NuboCutColorJobDialog(CZR_NuboDocument* document, CZR_NuboDevice* driver,
                                                     CZR_NuboCutJob* job, int32_t passIndex,
                                                     CZR_NuboCutterSettings* model)
    : m_preview(document), m_job(job), m_document(document), m_model(model), m_driver(driver), m_passIndex(passIndex)
{
    if (driver)
        m_preview.SetCutter(driver->cutter);
}

CZR_NuboCutColorJobDialog::~CZR_NuboCutColorJobDialog()
{
    // Detaches the preview from m_previewData in the destructor body, while both members still
    // exist.
    m_preview.SetData(nullptr, false);
}

CZR_NuboCutPass* CZR_NuboCutColorJobDialog::GetPass() const
{
    // With three passes the indexes 0 to 2 are valid. Anything else, or no job, gives null, which
    // the callers have to expect.
    if (!m_job || m_passIndex < 0 || m_passIndex >= static_cast<int32_t>(m_job->passes.size()))
        return nullptr;
    return m_job->passes[static_cast<size_t>(m_passIndex)].get();
}

bool CZR_NuboCutColorJobDialog::OnInitDialog()
{
    // Binding comes first: the helpers silently ignore controls without a window, so loading
    // earlier would leave the label and counter blank.
    BindControls();
    LoadPass();
    return true;
}

void CZR_NuboCutColorJobDialog::BindControls()
{
    HWND window = GetWindow();
    m_swatch.AttachToDialogItem(kSwatchItem, &window, 0);
    m_passLabel.AttachToDialogItem(kPassLabelItem, &window, 0);
    m_counter.AttachToDialogItem(kCounterItem, &window, 0);
    m_verticalBar.AttachToDialogItem(CZR_NuboControlCutPreview::kVerticalBarItem, &window, 0);
    m_horizontalBar.AttachToDialogItem(CZR_NuboControlCutPreview::kHorizontalBarItem, &window, 0);
    // The view gets both scroll bars before the preview gets the view, and the preview has its
    // view before it is attached to its window.
    m_previewView.verticalBar = &m_verticalBar;
    m_previewView.horizontalBar = &m_horizontalBar;
    m_preview.SetScrollView(&m_previewView);
    m_preview.AttachToDialogItem(kPreviewItem, &window, 0);
}

void CZR_NuboCutColorJobDialog::ShowCounter()
{
    const int count = m_job ? static_cast<int>(m_job->passes.size()) : 0;
    WideStringBuffer format(kTextJobCounter);
    WideStringBuffer text;
    // The index counts from zero and the text from one: index 0 of 3 passes reads "Job (1 of 3):".
    // The English format is used only when the string resource yields no text.
    text.Format(format.GetText() ? format.GetText() : u"Job (%d of %d):", m_passIndex + 1, count);
    SetText(m_counter, text.GetText());
}

void CZR_NuboCutColorJobDialog::LoadPass()
{
    // Without a pass the label and swatch are left as they are, while the counter and preview are
    // still set up.
    if (CZR_NuboCutPass* pass = GetPass()) {
        pass->CollectObjects(m_previewData.GetObjects());
        if (m_model)
            m_previewData.SetCutMode(m_model->cutmode);
        ShowControl(m_swatch, (pass->flags & CZR_NuboCutPass::kFlagOwnColour) != 0);
        WideStringBuffer label(kTextPresetLabel);
        label.Append(pass->name.GetText() ? pass->name.GetText() : u"");
        SetText(m_passLabel, label.GetText());
    }
    m_previewData.SetJob(m_job);
    m_previewData.SetDevice(m_driver);
    ShowCounter();
    // Handed over only after objects, cut mode, job and device are in place; the fit to the mat
    // then works on the loaded data.
    m_preview.SetData(&m_previewData, true);
    m_preview.FitToMat();
}

bool CZR_NuboCutColorJobDialog::OnCommand(int id, const DialogMessage&)
{
    switch (id) {
    case kCutItem:
        // When ApplyPass fails the prompt stays open, yet the command still counts as handled.
        if (ApplyPass())
            End(kCutItem);
        return true;
    case kStopItem:
    // Closing the dialog counts as Stop, so the caller sees kStopItem and never IDCANCEL.
    case IDCANCEL:
        End(kStopItem);
        return true;
    case kSkipItem:
        End(kSkipItem);
        return true;
    // This and the next three commands only change the view of the preview and leave the prompt
    // open.
    case 1494:
        m_preview.ZoomIn();
        return true;
    case 1495:
        m_preview.ZoomOut();
        return true;
    case 1496:
        m_preview.FitToDesign();
        return true;
    case 1497:
        m_preview.FitToMat();
        return true;
    default:
        return false;
    }
}

// ---- The pen-route prompt --------------------------------------------------------------------

CZR_NuboCutColorJobDialog4::CZR_NuboCutColorJobDialog4(CZR_NuboDocument* document, CZR_NuboDevice* driver,
                                                       CZR_NuboCutJob* job, int32_t passIndex,
                                                       CZR_NuboCutterSettings* model)
    : CZR_NuboCutColorJobDialog(document, driver, job, passIndex, model),
      CZR_NuboCutSettingsMaterialControls4(this, document, CutterOf(driver))
{
    if (CZR_NuboCutter* cutter = CutterOf(driver)) {
        // The two variables serve both ranges, so the speed range is passed on before the pressure
        // query overwrites them. Without a cutter neither range is set here.
        int32_t low = 1, high = 1;
        cutter->GetSpeedRange(&low, &high);
        SetSpeedRange(low, high);
        cutter->GetPressureRange(&low, &high);
        SetPressureRange(low, high);
    }
}

bool CZR_NuboCutColorJobDialog4::OnInitDialog()
{
    CZR_NuboCutPass* pass = GetPass();
    AttachCutPass(pass);
    CZR_NuboCutSettingsMaterialControls4::AttachControls();
    // A draw pass with a pen assigned gets no multi-cut list and no holder controls, whatever
    // firstMask says. A draw pass without a pen is treated like a cut here.
    const bool penOnly = pass && pass->pen && pass->kind == CZR_NuboCutPass::kKindDraw;
    if (!penOnly) {
        if (firstMask & kHasMultiCut)
            AttachMultiCutList();
        if (firstMask & kHasHolder)
            AttachHolderControls();
    }
    // Runs after the optional controls are attached, so they are included; LoadPass comes last
    // because it syncs the presets into the finished controls.
    CZR_NuboCutSettingsMaterialControls4::InitControls();
    BindControls();
    LoadPass();
    return true;
}

void CZR_NuboCutColorJobDialog4::BindControls()
{
    // The shared controls and the preview are bound by the first dialog; only the extra ones are
    // added here.
    CZR_NuboCutColorJobDialog::BindControls();
    HWND window = GetWindow();
    m_cut.AttachToDialogItem(kCutItem, &window, 0);
    m_cutColorLabel.AttachToDialogItem(kCutColorLabelItem, &window, 0);
    m_penSwatch.AttachToDialogItem(kPenSwatchItem, &window, 0);
    m_penColorLabel.AttachToDialogItem(kPenColorLabelItem, &window, 0);
    m_penName.AttachToDialogItem(kPenNameItem, &window, 0);
}

// Replaces the first dialog's loading instead of calling it, so a change to the shared steps has
// to be made in both.
void CZR_NuboCutColorJobDialog4::LoadPass()
{
    ShowCounter();
    CZR_NuboCutPass* pass = GetPass();
    CZR_NuboCutterSettings* model = GetModel();
    if (pass) {
        pass->CollectObjects(m_previewData.GetObjects());
        if (model) {
            m_previewData.SetCutMode(model->cutmode);
            // Makes the pass's tool the current one before SyncToolPresets runs further down.
            model->SetCurrentTool(pass->toolIndex);
        }
        // The pass's own preset, as the current model lists it, is what its record edits.
        if (pass->materialPreset && model && model->GetMaterialPresets()) {
            CZR_NuboCutMaterialPresetManager* presets = model->GetMaterialPresets();
            // Looked up by name, so that the record points at the current model's own preset
            // object. If the name is unknown the record stays as it is. Tool index 1 selects
            // record 1 and every other index record 0.
            CZR_NuboCutMaterialPreset* same = presets->FindByName(pass->materialPreset->name.GetText(), nullptr);
            if (same)
                pass->GetToolData(pass->toolIndex == 1 ? 1 : 0).SetMaterialPreset(same);
        }
        SetText(m_passLabel, pass->name.IsEmpty() ? u"<Default>" : pass->name.GetText());
    }
    const bool penPass = pass && pass->kind == CZR_NuboCutPass::kKindDraw;
    // The kind alone makes a pen pass, so the pen itself can still be missing; the name text is
    // then not filled in.
    if (penPass && pass->pen) {
        WideStringBuffer name(pass->pen->name);
        // A pen "Red" from a set "Basic" shows as "Red / Basic"; without a set name only "Red"
        // appears.
        if (!pass->pen->setName.IsEmpty()) {
            name.Append(u" / ");
            name.Append(pass->pen->setName.GetText());
        }
        SetText(m_penName, name.GetText());
    }
    if (m_cut.GetWindow())
        m_cut.SetTextId(penPass ? kTextDraw : kTextCut);
    // Independent of penPass: a draw pass with its own colour shows both the colour and the pen
    // controls.
    const bool colourPass = pass && (pass->flags & CZR_NuboCutPass::kFlagOwnColour) != 0;
    ShowControl(m_cutColorLabel, colourPass);
    ShowControl(m_swatch, colourPass);
    ShowControl(m_penColorLabel, penPass);
    ShowControl(m_penSwatch, penPass);
    ShowControl(m_penName, penPass);
    m_previewData.SetJob(m_job);
    m_previewData.SetDevice(m_driver);
    // Has to follow the tool and preset choice above, so that the controls show this pass's
    // values.
    CZR_NuboCutSettingsMaterialControls4::SyncToolPresets();
    m_preview.SetData(&m_previewData, true);
    m_preview.FitToMat();
}

bool CZR_NuboCutColorJobDialog4::ApplyPass()
{
    // The result decides whether Cut may close the prompt.
    return StoreControlsToTool();
}

bool CZR_NuboCutColorJobDialog4::OnHScroll(WPARAM, HWND control)
{
    return CZR_NuboCutSettingsMaterialControls4::OnScroll(control);
}

bool CZR_NuboCutColorJobDialog4::OnCommand(int id, const DialogMessage& message)
{
    // The material controls see each command first, with the notification code from the high word.
    // Only what they decline reaches the buttons and zoom commands of the first dialog, so an id
    // they claim never gets there.
    if (CZR_NuboCutSettingsMaterialControls4::OnCommand(id, HIWORD(message.wParam)))
        return true;
    return CZR_NuboCutColorJobDialog::OnCommand(id, message);
}
