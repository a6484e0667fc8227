#include "workspace/panels/NuboPropertiesSectionUI4Style.h"

#include "canvas/options/NuboFooterSectionUI.h"
#include "core/WideStringBuffer.h"
#include "cutters/Cutter.h"
#include "cutters/CutMaterialPresetManager.h"
#include "cutters/CutterSettings.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "workspace/NuboWorkspaceUI.h"

#include <algorithm>

namespace {

constexpr int kStyleItem = 1071, kSizeLabelItem = 1983, kSizeItem = 1139, kMiterLabelItem = 1984, kMiterItem = 1599;
constexpr int kWeldItem = 1142, kCutTypeItem = 1190, kToolLabelItem = 2142, kToolItem = 1807;
constexpr unsigned kStyleLabel = 574, kShadowSizeLabel = 575, kWeldLabel = 576, kCutDrawLabel = 896;
// Our own names for the two steps that have none of their own.
constexpr unsigned kShadowMiterLabel = 62900, kCutToolLabel = 62901, kToolRowText = 62902;
constexpr intptr_t kWeldKind = 4, kCutDrawKind = 5, kToolKind = 6;
constexpr const char16_t* kMixedMarker = u"---------";

struct StyleRow {
    unsigned text;
    int style;
    int shadow;
};
constexpr StyleRow kStyleRowSpecs[8] = {
    {203, kStyleNormal, -1}, {206, kStyleShadow, 2},        {700, kStyleShadow, 1},        {699, kStyleShadow, 0},
    {204, kStyleBlackout, -1}, {223, kStyleShadowBlackout, 2}, {698, kStyleShadowBlackout, 1}, {697, kStyleShadowBlackout, 0},
};

bool IsShadow(int style)
{
    return style == kStyleShadow || style == kStyleShadowBlackout;
}

void Show(CZR_Control& control, bool show)
{
    if (control.GetWindow())
        ShowWindow(control.GetWindow(), show ? SW_SHOW : SW_HIDE);
}

} // namespace

bool CZR_NuboPropertiesSectionUI4Style::AttachControls()
{
    Bind(m_style, kStyleItem);
    Bind(m_sizeLabel, kSizeLabelItem);
    Bind(m_size, kSizeItem);
    Bind(m_miterLabel, kMiterLabelItem);
    Bind(m_miter, kMiterItem);
    Bind(m_weld, kWeldItem);
    Bind(m_cutType, kCutTypeItem);
    Bind(m_toolLabel, kToolLabelItem);
    Bind(m_tool, kToolItem);
    if (m_window && m_tips.Create(m_window)) {
        m_tips.AddTool(m_style.GetWindow(), 261);
        m_tips.AddTool(m_size.GetWindow(), 262);
        m_tips.AddTool(m_miter.GetWindow(), 947);
        m_tips.AddTool(m_weld.GetWindow(), 263);
        m_tips.AddTool(m_cutType.GetWindow(), 497);
    }
    return true;
}

bool CZR_NuboPropertiesSectionUI4Style::InitControls()
{
    for (const StyleRow& row : kStyleRowSpecs)
        m_style.AddStringId(row.text);
    m_style.SetSelection(0);
    for (unsigned text : {419u, 695u, 691u, 690u, 689u})
        m_cutType.AddStringId(text);
    m_cutType.AddString(u"FlexCut (Summa)");
    m_cutType.SetSelection(0);
    SetUpBox(m_size, CZR_ControlEditBox::kSignedDecimal, 0.0, 10.0, 0.05);
    SetUpBox(m_miter, CZR_ControlEditBox::kSignedDecimal, 0.0, 10.0, 1.0);
    SetUnits(Document() ? Document()->GetUnits() : 0);
    ShowTools(1);
    return true;
}

int CZR_NuboPropertiesSectionUI4Style::IndexToCutType(int row)
{
    static constexpr int kTypes[kCutTypeRows] = {0, 1, 3, 4, 5, 6};
    return row >= 0 && row < kCutTypeRows ? kTypes[row] : 7;
}

int CZR_NuboPropertiesSectionUI4Style::CutTypeToIndex(int type)
{
    switch (type) {
    case 0: return 0;
    case 1: return 1;
    case 2:
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    case 6: return 5;
    default: return 6;
    }
}

void CZR_NuboPropertiesSectionUI4Style::SetUnits(int documentUnit)
{
    switch (documentUnit) {
    case 0: m_size.SetRange(0.0, 10.0, 0.05); m_size.SetUnit(1, false); m_factor = 1.0; break;
    case 1: m_size.SetRange(0.0, 200.0, 5.0); m_size.SetUnit(2, false); m_factor = 25.4; break;
    case 2: m_size.SetRange(0.0, 20.0, 0.2); m_size.SetUnit(3, false); m_factor = 2.54; break;
    default: m_size.SetUnit(1, false); break;
    }
}

void CZR_NuboPropertiesSectionUI4Style::OnUnitsChanged()
{
    if (CZR_NuboDocument* document = Document())
        SetUnits(document->GetUnits());
    Refresh();
}

void CZR_NuboPropertiesSectionUI4Style::ShowTools(int count)
{
    m_toolCount = std::max(1, count);
    if (!m_tool.GetWindow())
        return;
    while (Count(m_tool) > 0)
        m_tool.RemoveLast();
    if (m_toolCount >= 2) {
        for (int i = 0; i < m_toolCount; ++i) {
            WideStringBuffer text;
            (void)text.Format(WideStringBuffer(kToolRowText).GetText(), i + 1);
            m_tool.AddString(text.GetText());
        }
        m_tool.SetSelection(0);
    }
    Show(m_toolLabel, m_toolCount >= 2);
    Show(m_tool, m_toolCount >= 2);
}

void CZR_NuboPropertiesSectionUI4Style::OnCutterChanged()
{
    CZR_NuboWorkspaceUI* workspace = Workspace();
    CZR_NuboCutter* cutter = workspace ? workspace->GetActiveCutter() : nullptr;
    if (!cutter)
        return;
    CZR_NuboCutterSettings* settings = cutter->GetCurrentSettings();
    // A model claiming an absurd number of tools is shown with none.
    const int count = settings ? settings->tool_count : 1;
    ShowTools(count >= 1 && count <= 16 ? count : 1);
}

int CZR_NuboPropertiesSectionUI4Style::Count(CZR_ControlDropList& list)
{
    return list.GetWindow() ? int(SendMessageW(list.GetWindow(), CB_GETCOUNT, 0, 0)) : 0;
}

void CZR_NuboPropertiesSectionUI4Style::MarkMixed(CZR_ControlDropList& list, int rows, bool mixed)
{
    if (mixed && Count(list) <= rows)
        list.AddString(kMixedMarker);
    else if (!mixed)
        while (Count(list) > rows)
            list.RemoveLast();
}

void CZR_NuboPropertiesSectionUI4Style::MarkStyleMixed(bool mixed) { MarkMixed(m_style, kStyleRows, mixed); }
void CZR_NuboPropertiesSectionUI4Style::MarkCutTypeMixed(bool mixed) { MarkMixed(m_cutType, kCutTypeRows, mixed); }
void CZR_NuboPropertiesSectionUI4Style::MarkToolMixed(bool mixed)
{
    if (m_toolCount >= 2)
        MarkMixed(m_tool, m_toolCount, mixed);
}

void CZR_NuboPropertiesSectionUI4Style::ShowShadowRows(int style, int shadowType)
{
    const bool shadow = IsShadow(style);
    Show(m_sizeLabel, shadow);
    Show(m_size, shadow);
    Show(m_miterLabel, shadow && shadowType == 2);
    Show(m_miter, shadow && shadowType == 2);
}

void CZR_NuboPropertiesSectionUI4Style::EnableControls(bool enable)
{
    for (CZR_Control* control : std::initializer_list<CZR_Control*>{&m_style, &m_size, &m_weld, &m_cutType, &m_tool})
        if (control->GetWindow())
            EnableWindow(control->GetWindow(), enable);
}

void CZR_NuboPropertiesSectionUI4Style::Refresh()
{
    CZR_NuboDocument* document = Document();
    if (!document)
        return;
    SetUnits(document->GetUnits());
    CZR_NuboPage* page = Page();
    if (!page)
        return;
    CZR_NuboSelection& selection = page->GetSelection();
    if (selection.CountObjects(nullptr) < 1) {
        MarkCutTypeMixed(false);
        m_cutType.SetSelection(0);
        ShowShadowRows(kStyleNormal, -1);
        EnableControls(false);
        return;
    }
    int32_t style = 0, shadow = 0;
    double size = 0.1, miter = 1.0;
    const bool styleMixed = selection.GetCommonStyle(&style) == kResultMixed || style == kStyleMixed;
    const bool shadowMixed = selection.GetCommonShadowType(&shadow) == kResultMixed || shadow == kShadowMixed;
    const int32_t sizeResult = selection.GetCommonShadowSize(&size);
    const int32_t miterResult = selection.GetCommonShadowMiter(&miter);
    int row = kStyleRows;
    if (!styleMixed && !(IsShadow(style) && shadowMixed))
        for (int r = 0; r < kStyleRows; ++r)
            if (kStyleRowSpecs[r].style == style && (kStyleRowSpecs[r].shadow < 0 || kStyleRowSpecs[r].shadow == shadow))
                row = r;
    MarkStyleMixed(row == kStyleRows);
    m_style.SetSelection(row);
    if (sizeResult == kResultMixed)
        m_size.CZR_ControlEditBox::SetText(u"?", true);
    else
        m_size.SetDouble(m_factor * (sizeResult == kResultOne ? size : 0.1), 0, 3, true);
    if (miterResult == kResultMixed)
        m_miter.CZR_ControlEditBox::SetText(u"?", true);
    else
        m_miter.SetDouble(miterResult == kResultOne ? miter : 1.0, 0, 3, true);
    ShowShadowRows(styleMixed ? -1 : style, shadowMixed ? -1 : shadow);
    bool weld = false;
    const int32_t weldResult = selection.GetCommonWeld(&weld);
    if (m_weld.GetWindow())
        SendMessageW(m_weld.GetWindow(), BM_SETCHECK,
                     weldResult == kResultMixed ? BST_INDETERMINATE : weld ? BST_CHECKED : BST_UNCHECKED, 0);
    int32_t cutType = 0;
    const bool cutMixed = selection.GetCommonCutDrawType(&cutType) == kResultMixed;
    MarkCutTypeMixed(cutMixed);
    m_cutType.SetSelection(CutTypeToIndex(cutMixed ? 7 : cutType));
    int32_t tool = 0;
    const bool toolMixed = selection.GetCommonTool(&tool) == kResultMixed;
    MarkToolMixed(toolMixed);
    if (m_toolCount >= 2)
        m_tool.SetSelection(toolMixed ? m_toolCount : std::clamp(int(tool), 0, m_toolCount - 1));
    EnableControls(true);
}

void CZR_NuboPropertiesSectionUI4Style::ApplyStyle()
{
    const int r = m_style.GetSelection(nullptr);
    CZR_NuboWorkspaceUI* workspace = Workspace();
    CZR_NuboPage* page = Page();
    if (r < 0 || !workspace || !page)
        return;
    const bool known = r < kStyleRows;
    const StyleRow spec = known ? kStyleRowSpecs[r] : kStyleRowSpecs[0];
    // A shadow that could not be built would change nothing the user sees: the style stays as it was.
    if (IsShadow(spec.style) && !workspace->SelectionFitsEffects()) {
        Refresh();
        return;
    }
    CZR_NuboSelection& selection = page->GetSelection();
    std::unique_ptr<NuboUndoRecorder> action = workspace->NewUndoAction(kStyleLabel, 0);
    if (action) {
        selection.RecordAppearanceUndo(action.get());
        action->BeginAction(0);
    }
    ResetObjectChangeCounter();
    if (spec.shadow >= 0) {
        // Baking moves the layers' matrices into their members: undo must put them back too.
        selection.SaveTransforms();
        selection.BakeLayerTransforms(0);
        for (CZR_NuboObject* object : selection.GetObjects()) {
            object->SetStyle(spec.style, false);
            object->SetShadowType(spec.shadow, true);
        }
    } else {
        for (CZR_NuboObject* object : selection.GetObjects())
            object->SetStyle(spec.style, true);
    }
    MarkStyleMixed(false);
    m_style.SetSelection(known ? r : 0);
    for (CZR_NuboObject* object : selection.GetObjects())
        object->UpdateBounds();
    const bool kept = GetObjectChangeCounter() != 0;
    if (kept && action) {
        if (spec.shadow >= 0)
            selection.RecordTransformUndo(action.get());
        action->EndAction(0);
        workspace->PushUndoAction(std::move(action));
    }
    ResetObjectChangeCounter();
    if (kept) {
        workspace->RedrawCanvas(0);
        workspace->RefreshLayersPanel(false);
    }
    ShowShadowRows(spec.style, spec.shadow);
}

bool CZR_NuboPropertiesSectionUI4Style::ReadValue(CZR_ControlEditBox& box, double& out)
{
    // "?" (mixed) and anything that is not a number are never applied.
    if (auto* measure = dynamic_cast<CZR_ControlEditBoxMeasure*>(&box))
        return ReadMeasureBox(*measure, out);
    return ParseDecimalNumber(BoxText(box), out);
}

void CZR_NuboPropertiesSectionUI4Style::ApplyShadowSize()
{
    double value = 0.0;
    CZR_NuboWorkspaceUI* workspace = Workspace();
    CZR_NuboPage* page = Page();
    if (!ReadValue(m_size, value) || !workspace || !page || !(m_factor > 0.0))
        return;
    const double inches = value / m_factor;
    CZR_NuboSelection& selection = page->GetSelection();
    std::unique_ptr<NuboUndoRecorder> action = workspace->NewUndoAction(kShadowSizeLabel, 0);
    if (action) {
        selection.RecordAppearanceUndo(action.get());
        action->BeginAction(0);
    }
    ResetObjectChangeCounter();
    for (CZR_NuboObject* object : selection.GetObjects()) {
        object->SetShadowSize(inches);
        object->UpdateBounds();
    }
    int32_t shadow = 0;
    MarkStyleMixed(selection.GetCommonShadowType(&shadow) == kResultMixed);
    const bool kept = GetObjectChangeCounter() != 0;
    if (kept && action) {
        action->EndAction(0);
        workspace->PushUndoAction(std::move(action));
    }
    ResetObjectChangeCounter();
    if (kept) {
        workspace->RedrawCanvas(0);
        workspace->RefreshLayersPanel(false);
    }
}

void CZR_NuboPropertiesSectionUI4Style::ApplyShadowMiter()
{
    double value = 0.0;
    CZR_NuboWorkspaceUI* workspace = Workspace();
    CZR_NuboPage* page = Page();
    if (!ReadValue(m_miter, value) || !workspace || !page)
        return;
    CZR_NuboSelection& selection = page->GetSelection();
    std::unique_ptr<NuboUndoRecorder> action = workspace->NewUndoAction(kShadowMiterLabel, 0);
    if (action) {
        selection.RecordAppearanceUndo(action.get());
        action->BeginAction(0);
    }
    ResetObjectChangeCounter();
    for (CZR_NuboObject* object : selection.GetObjects()) {
        object->SetShadowMiter(value);
        object->UpdateBounds();
    }
    const bool kept = GetObjectChangeCounter() != 0;
    if (kept && action) {
        action->EndAction(0);
        workspace->PushUndoAction(std::move(action));
    }
    ResetObjectChangeCounter();
    if (kept) {
        workspace->RedrawCanvas(0);
        workspace->RefreshLayersPanel(false);
    }
}

void CZR_NuboPropertiesSectionUI4Style::ApplyWeld()
{
    if (!Page())
        return;
    // The indeterminate state counts as unchecked.
    const bool weld = m_weld.GetWindow() && SendMessageW(m_weld.GetWindow(), BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (m_weld.GetWindow())
        SendMessageW(m_weld.GetWindow(), BM_SETCHECK, weld ? BST_CHECKED : BST_UNCHECKED, 0);
    EditAppearance(kWeldLabel, kWeldKind, [&](CZR_NuboSelection& selection) {
        for (CZR_NuboObject* object : selection.GetObjects())
            object->SetWeld(weld);
    });
}

void CZR_NuboPropertiesSectionUI4Style::ApplyCutLineType()
{
    const int r = m_cutType.GetSelection(nullptr);
    if (r < 0 || !Page())
        return;
    const int type = IndexToCutType(r);
    // The marker row names no type to give anything.
    if (type == 7)
        return;
    // Pen drawing starts from the active model's pen preset, when its material list offers one.
    const CZR_NuboCutMaterialPreset* pen = nullptr;
    if (type == 1)
        if (CZR_NuboWorkspaceUI* workspace = Workspace())
            if (CZR_NuboCutter* cutter = workspace->GetActiveCutter())
                if (CZR_NuboCutMaterialPresetManager* presets = cutter->GetMaterialPresets())
                    pen = presets->FindPenPreset(nullptr);
    EditAppearance(kCutDrawLabel, kCutDrawKind, [&](CZR_NuboSelection& selection) {
        selection.SetCutDrawType(type);
        if (type == 1) {
            if (pen)
                selection.SetLayerPreset(pen);
            selection.SetStrokeType(kStrokePen);
        }
    });
    MarkCutTypeMixed(false);
    m_cutType.SetSelection(r);
}

void CZR_NuboPropertiesSectionUI4Style::ApplyTool()
{
    const int r = m_tool.GetSelection(nullptr);
    if (r < 0 || r >= m_toolCount || !Page())
        return;
    EditAppearance(kCutToolLabel, kToolKind, [&](CZR_NuboSelection& selection) {
        for (CZR_NuboObject* object : selection.GetObjects())
            object->SetTool(r);
    });
    MarkToolMixed(false);
    m_tool.SetSelection(r);
}

bool CZR_NuboPropertiesSectionUI4Style::OnCommand(int id, const DialogMessage& message)
{
    const bool changed = HIWORD(uintptr_t(message.wParam)) == CBN_SELCHANGE;
    switch (id) {
    case kStyleItem: if (changed) ApplyStyle(); return true;
    case kWeldItem: ApplyWeld(); return true;
    case kCutTypeItem: if (changed) ApplyCutLineType(); return true;
    case kToolItem: if (changed) ApplyTool(); return true;
    default: return false;
    }
}

bool CZR_NuboPropertiesSectionUI4Style::OnControlCommit(HWND, HWND control)
{
    if (!control)
        return false;
    if (control == m_size.GetWindow())
        return ApplyShadowSize(), true;
    if (control == m_miter.GetWindow())
        return ApplyShadowMiter(), true;
    return false;
}
