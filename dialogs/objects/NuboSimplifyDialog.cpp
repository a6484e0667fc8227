/*
 * Shows the selected objects next to simplified clones of them and, on OK, simplifies the selected
 * objects themselves. Both routes hand their objects to a shape set's Build with the same
 * tolerance, threshold / 100; the preview passes no undo recorder, Apply passes one. Commands read
 * the threshold through ControlsToValues first and go on to Preview or Apply when it succeeds. The
 * preview controls are given pointers to m_objects and m_copyList, so they must let go before the
 * clones are replaced or the dialog ends. The logic also runs without a window, with the threshold
 * supplied as text.
 */
#include "dialogs/objects/NuboSimplifyDialog.h"

#include "core/WideStringBuffer.h"
#include "dialogs/objects/NuboTransformDialogs.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "geometry/math/Matrix2D.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr unsigned kSimplifyLabel = 65760;
constexpr unsigned kInvalidCaption = 180;
constexpr unsigned kInvalidThreshold = 65761;
constexpr int kThresholdItem = 1238;
constexpr int kShowNodesItem = 1169;
constexpr int kPreviewItem = 1239;

} // namespace

CZR_NuboSimplifyDialog::CZR_NuboSimplifyDialog(CZR_NuboObjectsHost& host) : m_host(host)
{
    if (CZR_NuboPage* page = host.GetCurrentPage())
        m_objects = page->GetSelection().GetObjects();
    // The stored preference is held to 0..100 before use: 250 becomes 100 and -5 becomes 0, so
    // GetTolerance stays within 0..1.
    m_threshold = std::clamp(GetNuboPreferences().simplify_thresh, 0, 100);
    m_showNodes = GetNuboPreferences().simplify_show_nodes;
    // Counted once: the selection is left alone until Apply, so this number holds while previews
    // come and go.
    m_inputNodes = CountNodes(m_objects);
    // There is no window yet, so this run builds the copies and their count; OnInitDialog calls
    // Preview again to fill the controls.
    Preview();
}

CZR_NuboSimplifyDialog::~CZR_NuboSimplifyDialog()
{
    // The previews draw the copies: they let go of them first.
    m_input.SetObjects(nullptr, 0);
    m_output.SetObjects(nullptr, 0);
}

long CZR_NuboSimplifyDialog::CountNodes(const NuboObjectList& objects)
{
    long count = 0;
    for (const CZR_NuboObject* object : objects)
        count += object->CountNodes(true);
    return count;
}

int32_t CZR_NuboSimplifyDialog::PreviewMode() const
{
    return m_showNodes ? CZR_NuboControlObjectPreview::kModeNodes : 0;
}

bool CZR_NuboSimplifyDialog::AttachControls()
{
    // Must run before InitControls, which sets up these controls and registers them with the
    // layout.
    m_thresholdBox.AttachToDialogItem(kThresholdItem, GetWindowPtr(), GetUserValue());
    m_showNodesBox.AttachToDialogItem(kShowNodesItem, GetWindowPtr(), GetUserValue());
    m_input.AttachToDialogItem(1242, GetWindowPtr(), GetUserValue());
    m_output.AttachToDialogItem(1079, GetWindowPtr(), GetUserValue());
    m_inputCount.AttachToDialogItem(1240, GetWindowPtr(), GetUserValue());
    m_outputCount.AttachToDialogItem(1241, GetWindowPtr(), GetUserValue());
    m_settingsGroup.AttachToDialogItem(1243, GetWindowPtr(), GetUserValue());
    m_inputGroup.AttachToDialogItem(1244, GetWindowPtr(), GetUserValue());
    m_outputGroup.AttachToDialogItem(1245, GetWindowPtr(), GetUserValue());
    m_outputLabel.AttachToDialogItem(1247, GetWindowPtr(), GetUserValue());
    m_ok.AttachToDialogItem(IDOK, GetWindowPtr(), GetUserValue());
    m_cancel.AttachToDialogItem(IDCANCEL, GetWindowPtr(), GetUserValue());
    m_preview.AttachToDialogItem(kPreviewItem, GetWindowPtr(), GetUserValue());
    return true;
}

bool CZR_NuboSimplifyDialog::InitControls()
{
    m_thresholdBox.SetMode(4);
    // The arrows cover the range ControlsToValues accepts; typed text can still fall outside it
    // and is checked there.
    m_thresholdBox.AddSpinArrows(0.0, 100.0, 1.0);
    RECT client{};
    ::GetClientRect(GetWindow(), &client);
    // The opening size is the base from which OnSize measures growth.
    m_clientWidth = client.right - client.left;
    m_clientHeight = client.bottom - client.top;
    // The previews share the extra width half and half, side by side.
    m_layout.Add(&m_settingsGroup, false, false, true, false);
    m_layout.AddProportional(&m_inputGroup, false, true, true, 0.5, 1.0);
    m_layout.AddProportional(&m_input, false, true, true, 0.5, 1.0);
    m_layout.AddProportional(&m_outputGroup, true, true, true, 0.5, 1.0);
    m_layout.AddProportional(&m_output, true, true, true, 0.5, 1.0);
    m_layout.AddProportional(&m_outputLabel, true, false, false, 0.5, 1.0);
    m_layout.AddProportional(&m_outputCount, true, false, false, 0.5, 1.0);
    for (CZR_Control* button : {static_cast<CZR_Control*>(&m_ok), static_cast<CZR_Control*>(&m_cancel),
                                static_cast<CZR_Control*>(&m_preview)})
        m_layout.Add(button, true, true, false, false);
    return true;
}

bool CZR_NuboSimplifyDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    m_thresholdBox.SetInteger(m_threshold, true);
    CheckDlgButton(GetWindow(), kShowNodesItem, m_showNodes ? BST_CHECKED : BST_UNCHECKED);
    m_inputCount.SetNumber(static_cast<int>(m_inputNodes));
    m_input.SetObjects(&m_objects, PreviewMode());
    Preview();
    return true;
}

bool CZR_NuboSimplifyDialog::SetThresholdText(std::u16string_view text)
{
    // An empty text counts as typed and reads as 0, which is why a flag is kept instead of testing
    // the string. With a window open the text of the box takes precedence.
    m_typed.assign(text);
    m_typedSet = true;
    return ControlsToValues();
}

bool CZR_NuboSimplifyDialog::ControlsToValues()
{
    std::u16string typed = m_typed;
    if (GetWindow()) {
        WideStringBuffer text;
        m_thresholdBox.GetText(text);
        typed = text.GetText() ? std::u16string(text.GetText()) : std::u16string();
        m_showNodes = m_showNodesBox.IsChecked();
    } else if (!m_typedSet) {
        // With neither a window nor typed text, the current threshold is written out as digits (10
        // becomes "10") so that it passes through the same check as typed input.
        for (char c : std::to_string(m_threshold))
            typed.push_back(static_cast<char16_t>(c));
    }
    // Starting from 0 makes a blank box a valid threshold of 0; the reader is called when there is
    // something other than spaces and tabs.
    std::optional<double> value = 0.0;
    if (typed.find_first_not_of(u" \t") != std::u16string::npos)
        value = ReadTypedValue(typed, 0.0, 100.0);
    // Refuses what can't be read, what lies outside 0..100 and fractions: 12.5 has a floor of 12,
    // which differs, while 12.0 passes as 12.
    if (!value || *value != std::floor(*value)) {
        m_lastError = kInvalidThreshold;
        if (GetWindow())
            MessageBoxError(GetWindow(), kInvalidCaption, kInvalidThreshold);
        return false;
    }
    m_threshold = static_cast<int>(*value);
    GetNuboPreferences().simplify_show_nodes = m_showNodes;
    GetNuboPreferences().simplify_thresh = m_threshold;
    return true;
}

void CZR_NuboSimplifyDialog::MakeCopies()
{
    // The list goes first, as its raw pointers refer to objects owned by m_copies. The output
    // preview must already have let go of them.
    m_copyList.clear();
    m_copies.clear();
    for (const CZR_NuboObject* object : m_objects) {
        std::unique_ptr<CZR_NuboObject> copy = object->Clone(kCloneGeometry, 0xFFFF);
        // An object that can't be cloned is left out, so the output may show fewer objects than
        // the input.
        if (!copy)
            continue;
        copy->Transform(CZR_Matrix2D(), kMatrixFreeze);
        // The pointer is taken before the move, after which copy is null.
        m_copyList.push_back(copy.get());
        m_copies.push_back(std::move(copy));
    }
}

void CZR_NuboSimplifyDialog::Preview()
{
    // MakeCopies destroys the clones on display, so the preview drops them first.
    m_output.SetObjects(nullptr, 0);
    MakeCopies();
    // The null recorder means no undo step: just the clones change. Counting comes after Build so
    // that it sees the simplified outlines.
    m_shapes.Build(m_copyList, nullptr, GetTolerance());
    m_outputNodes = CountNodes(m_copyList);
    if (!GetWindow())
        return;
    m_output.SetObjects(&m_copyList, PreviewMode());
    m_outputCount.SetNumber(static_cast<int>(m_outputNodes));
}

void CZR_NuboSimplifyDialog::ShowNodes()
{
    // Showing nodes changes the drawing, not the shapes, so the existing copies are reused. The
    // preference follows at the next ControlsToValues.
    m_showNodes = m_showNodesBox.IsChecked();
    m_input.SetObjects(&m_objects, PreviewMode());
    m_output.SetObjects(&m_copyList, PreviewMode());
}

bool CZR_NuboSimplifyDialog::Apply()
{
    // Returning true lets OK close the dialog even when nothing is selected.
    if (m_objects.empty())
        return true;
    std::unique_ptr<NuboUndoRecorder> action = m_host.NewUndoAction(kSimplifyLabel, 0);
    // The shape set begins the step with the page and ends it with the simplified page.
    CZR_NuboShapeSet shapes;
    shapes.Build(m_objects, action.get(), GetTolerance());
    // Objects with no outline to refit leave the page as it was: no step.
    if (action && !shapes.Copies().empty())
        m_host.PushUndoAction(std::move(action));
    m_host.RedrawCanvas(0);
    m_host.UpdatePropertySections();
    return true;
}

void CZR_NuboSimplifyDialog::Finish(int result)
{
    // The first result stands: a close arriving after OK can't turn IDOK into IDCANCEL.
    if (m_finished)
        return;
    m_finished = true;
    m_result = result;
    m_input.SetObjects(nullptr, 0);
    m_output.SetObjects(nullptr, 0);
    if (GetWindow())
        End(result);
}

bool CZR_NuboSimplifyDialog::OnCommand(int id, const DialogMessage&)
{
    switch (id) {
    case IDOK:
        // A refused threshold stops here, leaving the objects untouched and the dialog open for
        // another try.
        if (ControlsToValues() && Apply())
            Finish(IDOK);
        return true;
    case IDCANCEL:
        Finish(IDCANCEL);
        return true;
    case kShowNodesItem:
        ShowNodes();
        return true;
    case kPreviewItem:
        // Typing a threshold doesn't refresh the output by itself; the copies are rebuilt when
        // this button is pressed.
        if (ControlsToValues())
            Preview();
        return true;
    default:
        return false;
    }
}

bool CZR_NuboSimplifyDialog::OnSize(int clientWidth, int clientHeight)
{
    // A size message that comes before InitControls has no opening size to compare with.
    if (m_clientWidth <= 0)
        return false;
    // Growth is held at 0 or more: opened 400 wide, a width of 460 spreads 60 over the controls,
    // while 350 gives 0 and keeps the opening layout.
    m_layout.Apply(std::max(clientWidth - m_clientWidth, 0), std::max(clientHeight - m_clientHeight, 0));
    m_input.SetObjects(&m_objects, PreviewMode());
    m_output.SetObjects(&m_copyList, PreviewMode());
    return true;
}

bool CZR_NuboSimplifyDialog::OnClose()
{
    // The close box counts as Cancel: the selected objects stay as they were.
    Finish(IDCANCEL);
    return true;
}
