#include "workspace/panels/NuboPropertiesSectionUI4Document.h"

#include "canvas/options/NuboFooterSectionUI.h"
#include "core/WideStringBuffer.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/MatPreset.h"
#include "document/NuboDocument.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "workspace/NuboWorkspaceUI.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kMatItem = 1089, kOrientationItem = 1090, kUnitsItem = 1114, kGridItem = 1169;
constexpr int kSpacingItem = 1599, kSubdivisionsItem = 1911, kAlphaItem = 1805, kAlphaTextItem = 1913;
constexpr int kOutlinesItem = 1912;
constexpr unsigned kCustomSizeText = 640;
constexpr int kCustomSizeRowCommand = 33200;
constexpr int kFirstCustomMatRowCommand = 6900;

struct MatRowSpec {
    const char16_t* text;
    int command;
};
constexpr MatRowSpec kMatRows[5] = {
    {u"12\" x 12\"", 32796}, {u"12\" x 24\"", 32797}, {u"8.5\" x 11\"", 33199},
    {u"A3 (29.7 x 42 cm)", 33444}, {u"A4 (21 x 29.7 cm)", 33445},
};

int Count(CZR_Control& list)
{
    return list.GetWindow() ? int(SendMessageW(list.GetWindow(), CB_GETCOUNT, 0, 0)) : 0;
}

void SetCheck(CZR_Control& box, bool checked)
{
    if (box.GetWindow())
        SendMessageW(box.GetWindow(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Checked(CZR_Control& box)
{
    return box.GetWindow() && SendMessageW(box.GetWindow(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

} // namespace

bool CZR_NuboPropertiesSectionUI4Document::AttachControls()
{
    Bind(m_mat, kMatItem);
    Bind(m_orientation, kOrientationItem);
    Bind(m_units, kUnitsItem);
    Bind(m_grid, kGridItem);
    Bind(m_spacing, kSpacingItem);
    Bind(m_subdivisions, kSubdivisionsItem);
    Bind(m_alpha, kAlphaItem);
    Bind(m_alphaText, kAlphaTextItem);
    Bind(m_outlines, kOutlinesItem);
    if (m_window && m_tips.Create(m_window)) {
        m_tips.AddTool(m_mat.GetWindow(), 247);
        m_tips.AddTool(m_orientation.GetWindow(), 248);
        m_tips.AddTool(m_units.GetWindow(), 249);
        m_tips.AddTool(m_grid.GetWindow(), 930);
        m_tips.AddTool(m_spacing.GetWindow(), 931);
        m_tips.AddTool(m_subdivisions.GetWindow(), 932);
        m_tips.AddTool(m_alpha.GetWindow(), 933);
        m_tips.AddTool(m_outlines.GetWindow(), 934);
    }
    return true;
}

bool CZR_NuboPropertiesSectionUI4Document::InitControls()
{
    for (const MatRowSpec& row : kMatRows)
        m_mat.AddString(row.text);
    m_mat.AddString(std::u16string(54, u'-').c_str());
    m_mat.AddStringId(kCustomSizeText);
    RefillMatPresets();
    m_mat.SetSelection(0);
    m_orientation.AddStringId(405);
    m_orientation.AddStringId(406);
    m_orientation.SetSelection(0);
    for (const char16_t* unit : {u"Inches", u"Mm", u"Cm"})
        m_units.AddString(unit);
    SetUpBox(m_spacing, CZR_ControlEditBox::kDecimal, 0.0, 20.0, 1.0);
    SetUpBox(m_subdivisions, CZR_ControlEditBox::kUnsigned, 0.0, 20.0, 1.0);
    if (m_alpha.GetWindow()) {
        SendMessageW(m_alpha.GetWindow(), TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    }
    return true;
}

void CZR_NuboPropertiesSectionUI4Document::RefillMatPresets()
{
    if (!m_mat.GetWindow())
        return;
    // The last row is "Custom Size...", the custom mats stand just above it.
    m_mat.RemoveLast();
    for (int i = 0; i < m_customRows; ++i)
        m_mat.RemoveLast();
    m_customRows = 0;
    if (CZR_NuboMatPresetGroup* group = GetCustomMatGroup())
        for (const auto& preset : group->presets) {
            double width = 0, height = 0;
            preset->GetSize(preset->unit, width, height);
            const char16_t* format = preset->unit == kMatPresetCentimetres ? u"%s (%.2f x %.2f cm)"
                                     : preset->unit == kMatPresetMillimetres ? u"%s (%.2f x %.2f mm)"
                                                                             : u"%s (%.2f x %.2f\")";
            WideStringBuffer text;
            (void)text.Format(format, preset->name.GetText() ? preset->name.GetText() : u"", width, height);
            m_mat.AddString(text.GetText());
            ++m_customRows;
        }
    m_mat.AddStringId(kCustomSizeText);
}

int CZR_NuboPropertiesSectionUI4Document::MatRow() const
{
    CZR_NuboDocument* document = Document();
    const int32_t w = document->GetMatWidth(), l = document->GetMatHeight();
    // The main window knows how the document stores a mat size against its menu items.
    const int command = FindMatSizeCommand(l, w);
    for (int row = 0; row < 5; ++row)
        if (command != 0 && kMatRows[row].command == command)
            return row;
    long index = -1;
    CZR_NuboMatPresetGroup* group = GetCustomMatGroup();
    CZR_NuboWorkspaceUI* workspace = Workspace();
    const char16_t* name = workspace ? workspace->GetCurrentMatPresetName().GetText() : nullptr;
    if (group && group->Find(name ? name : u"", w, l, &index) && index >= 0 && index < m_customRows)
        return kFixedRows + int(index);
    return kFixedRows + m_customRows;
}

void CZR_NuboPropertiesSectionUI4Document::SetUnits(int documentUnit)
{
    switch (documentUnit) {
    case 0: m_spacing.SetRange(0.0, 20.0, 1.0); m_spacing.SetUnit(1, false); m_factor = 1.0; break;
    case 1: m_spacing.SetRange(0.0, 800.0, 254.0); m_spacing.SetUnit(2, false); m_factor = 25.4; break;
    case 2: m_spacing.SetRange(0.0, 40.0, 2.54); m_spacing.SetUnit(3, false); m_factor = 2.54; break;
    default: m_spacing.SetUnit(1, false); break;
    }
}

void CZR_NuboPropertiesSectionUI4Document::UpdateShowGridCheck()
{
    SetCheck(m_grid, GetNuboPreferences().show_grid);
}

void CZR_NuboPropertiesSectionUI4Document::Refresh()
{
    CZR_NuboDocument* document = Document();
    if (!document)
        return;
    const CZR_NuboPreferences& prefs = GetNuboPreferences();
    SetUnits(document->GetUnits());
    m_mat.SetSelection(MatRow());
    m_orientation.SetSelection(document->GetOrientation() == 1 ? 1 : 0);
    m_units.SetSelection(std::clamp(int(document->GetUnits()), 0, 2));
    UpdateShowGridCheck();
    m_spacing.SetDouble(m_factor * prefs.user_grid_hdistance, 0, 2, true);
    m_subdivisions.SetInteger(prefs.user_grid_hsubdivisions, true);
    for (CZR_Control* box : std::initializer_list<CZR_Control*>{&m_spacing, &m_subdivisions})
        if (box->GetWindow())
            EnableWindow(box->GetWindow(), prefs.show_grid);
    if (m_alpha.GetWindow())
        SendMessageW(m_alpha.GetWindow(), TBM_SETPOS, TRUE, std::clamp(prefs.workspace_alpha_fill, 0, 100));
    m_alphaText.SetNumber(prefs.workspace_alpha_fill);
    SetCheck(m_outlines, prefs.outlines_only);
}

void CZR_NuboPropertiesSectionUI4Document::OnUnitsChanged()
{
    if (CZR_NuboDocument* document = Document()) {
        SetUnits(document->GetUnits());
        m_units.SetSelection(std::clamp(int(document->GetUnits()), 0, 2));
    }
    Refresh();
}

void CZR_NuboPropertiesSectionUI4Document::ApplyMatSize()
{
    const int row = m_mat.GetSelection(nullptr);
    CZR_NuboWorkspaceUI* workspace = Workspace();
    if (row < 0 || !workspace || !workspace->GetWindow())
        return;
    int command = 32796;
    if (row >= kFixedRows)
        command = row >= Count(m_mat) - 1 ? kCustomSizeRowCommand : kFirstCustomMatRowCommand + (row - kFixedRows);
    else if (row < 5)
        command = kMatRows[row].command;
    SendMessageW(workspace->GetWindow(), WM_COMMAND, WPARAM(command), 0);
    Refresh();
}

void CZR_NuboPropertiesSectionUI4Document::ApplyOrientation()
{
    const int row = m_orientation.GetSelection(nullptr);
    CZR_NuboWorkspaceUI* workspace = Workspace();
    if (row < 0 || !workspace)
        return;
    // The main window asks "Rotate Objects?" when the page has objects.
    workspace->ChooseMatOrientation(row == 0 ? 33195 : 33196);
    Refresh();
}

void CZR_NuboPropertiesSectionUI4Document::ApplyUnits()
{
    static constexpr int kUnitCommands[3] = {33244, 33246, 33245};
    const int row = m_units.GetSelection(nullptr);
    CZR_NuboWorkspaceUI* workspace = Workspace();
    if (row < 0 || row > 2 || !workspace)
        return;
    workspace->ChooseRulerUnits(kUnitCommands[row]);
}

void CZR_NuboPropertiesSectionUI4Document::ToggleGrid()
{
    const bool checked = Checked(m_grid);
    if (CZR_NuboWorkspaceUI* workspace = Workspace())
        if (GetNuboPreferences().show_grid != checked)
            workspace->ToggleGrid();
    UpdateShowGridCheck();
    for (CZR_Control* box : std::initializer_list<CZR_Control*>{&m_spacing, &m_subdivisions})
        if (box->GetWindow())
            EnableWindow(box->GetWindow(), GetNuboPreferences().show_grid);
}

void CZR_NuboPropertiesSectionUI4Document::ApplyWorkspaceAlpha(int alpha)
{
    alpha = std::clamp(alpha, 0, 100);
    m_alphaText.SetNumber(alpha);
    GetNuboPreferences().workspace_alpha_fill = alpha;
    if (CZR_NuboWorkspaceUI* workspace = Workspace()) {
        workspace->ApplyPreferences();
        workspace->RedrawCanvas(0);
    }
}

void CZR_NuboPropertiesSectionUI4Document::ApplyOutlinesOnly()
{
    GetNuboPreferences().outlines_only = Checked(m_outlines);
    if (CZR_NuboWorkspaceUI* workspace = Workspace()) {
        workspace->ApplyPreferences();
        workspace->RedrawCanvas(0);
    }
}

bool CZR_NuboPropertiesSectionUI4Document::OnHScroll(WPARAM, HWND control)
{
    if (!control || control != m_alpha.GetWindow())
        return false;
    ApplyWorkspaceAlpha(int(SendMessageW(control, TBM_GETPOS, 0, 0)));
    return true;
}

bool CZR_NuboPropertiesSectionUI4Document::OnCommand(int id, const DialogMessage& message)
{
    const int code = HIWORD(uintptr_t(message.wParam));
    switch (id) {
    case kMatItem:
        if (code == CBN_SELCHANGE)
            ApplyMatSize();
        return true;
    case kOrientationItem:
        if (code == CBN_SELCHANGE)
            ApplyOrientation();
        return true;
    case kUnitsItem:
        if (code == CBN_SELCHANGE)
            ApplyUnits();
        return true;
    case kGridItem: ToggleGrid(); return true;
    case kOutlinesItem: ApplyOutlinesOnly(); return true;
    default: return false;
    }
}

bool CZR_NuboPropertiesSectionUI4Document::OnControlCommit(HWND, HWND control)
{
    if (!control)
        return false;
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    CZR_NuboWorkspaceUI* workspace = Workspace();
    if (control == m_spacing.GetWindow()) {
        double value = 0.0;
        // A refused text shows the spacing again; a spacing must be a positive distance.
        if (ReadMeasureBox(m_spacing, value) && value > 0.0 && value / m_factor <= 1000.0) {
            prefs.user_grid_hdistance = value / m_factor;
            if (workspace) {
                workspace->ApplyPreferences();
                workspace->RedrawCanvas(1);
            }
        }
        m_spacing.SetDouble(m_factor * prefs.user_grid_hdistance, 0, 2, true);
        return true;
    }
    if (control == m_subdivisions.GetWindow()) {
        int count = 0;
        if (ParseWholeNumber(BoxText(m_subdivisions), count) && count >= 0 && count <= 1000) {
            prefs.user_grid_hsubdivisions = count;
            if (workspace) {
                workspace->ApplyPreferences();
                workspace->RedrawCanvas(1);
            }
        }
        m_subdivisions.SetInteger(prefs.user_grid_hsubdivisions, true);
        return true;
    }
    return false;
}
