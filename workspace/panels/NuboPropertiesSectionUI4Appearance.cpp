/*
 * Keeps the fill and stroke controls of a properties panel in step with the page's selection and
 * the default style. Refresh fills the controls from what the selected objects have in common, or
 * from the default style when nothing is selected, and values shared by the selection are copied
 * into the default style on the way. In the other direction OnCommand, OnHScroll and
 * OnControlCommit route a user action to an Apply method, which edits the selection through
 * EditAppearance and, except for line styles, stores the value as the new default. The ShowOrApply
 * pair instead spreads one source object's appearance over the rest of the selection.
 * AttachControls has to bind the windows before InitControls can fill them.
 */
#include "workspace/panels/NuboPropertiesSectionUI4Appearance.h"

#include "canvas/options/NuboFooterSectionUI.h"
#include "core/Gradient.h"
#include "cutui/controllers/NuboPenColorDialog.h"
#include "dialogs/objects/NuboEditLineStyleDialog.h"
#include "document/LineStyle.h"
#include "document/PenLibrary.h"
#include "dialogs/effects/NuboGradientDialog.h"
#include "document/NuboDefaultStyle.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "workspace/NuboWorkspaceUI.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFillTypeItem = 1692, kFillButtonItem = 1204, kFillSliderItem = 1805, kFillOpacityItem = 1599;
constexpr int kStrokeTypeItem = 1075, kStrokeButtonItem = 1206, kStrokeSliderItem = 1806, kStrokeOpacityItem = 1600;
constexpr int kWidthItem = 1914, kMiterItem = 1915;
constexpr int kLineStyleItem = 1189, kEditLineStyleItem = 1143;
constexpr unsigned kLineStyleLabel = 793;
constexpr int kLineStyleRowHeight = 20, kLineStyleRowWidth = 300;
// The position in each of these arrays is the join or cap value given to objects, so ids and icons
// must stay in matching order. Id 1412, for example, is at index 1 of kCapItems and stands for cap
// value 1.
constexpr int kJoinItems[3] = {1916, 1917, 1918};
constexpr int kCapItems[3] = {1411, 1412, 1413};
constexpr unsigned kJoinIcons[3] = {771, 772, 770};
constexpr unsigned kCapIcons[3] = {767, 768, 769};
constexpr unsigned kFillColorLabel = 571, kStrokeColorLabel = 570, kFillLabel = 572, kStrokeLabel = 573;
constexpr intptr_t kFillKind = 1, kStrokeKind = 2;
// Number of real rows in each type list. As rows count from zero, the same number is also the row
// of the mixed marker when it is present: row 4 for fills, row 3 for strokes.
constexpr int kFillTypes = 4, kStrokeTypes = 3;
constexpr const char16_t* kMixedMarker = u"---------";

// A control without a window is skipped, so callers need not check whether the dialog holds the
// button.
void SetCheck(CZR_Control& box, bool checked)
{
    if (box.GetWindow())
        SendMessageW(box.GetWindow(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Turns a control id into its join or cap value; -1 means the id belongs to another control, which
// OnCommand uses to test which group an id is in.
int IndexOf(const int (&items)[3], int id)
{
    for (int i = 0; i < 3; ++i)
        if (items[i] == id)
            return i;
    return -1;
}

} // namespace

CZR_NuboPropertiesSectionUI4Appearance::CZR_NuboPropertiesSectionUI4Appearance(CZR_NuboPropertiesUI4* panel)
    : CZR_NuboPropertiesSectionUI4(panel, kPreferredHeight), m_fillButton(this), m_strokeButton(this)
{
}

CZR_NuboPropertiesSectionUI4Appearance::~CZR_NuboPropertiesSectionUI4Appearance() = default;

// Ties each member to its dialog item. InitControls and the Show methods send messages to the
// windows found here, so this has to run first.
bool CZR_NuboPropertiesSectionUI4Appearance::AttachControls()
{
    Bind(m_fillType, kFillTypeItem);
    Bind(m_fillButton, kFillButtonItem);
    Bind(m_fillSlider, kFillSliderItem);
    Bind(m_fillOpacity, kFillOpacityItem);
    Bind(m_strokeType, kStrokeTypeItem);
    Bind(m_strokeButton, kStrokeButtonItem);
    Bind(m_strokeSlider, kStrokeSliderItem);
    Bind(m_strokeOpacity, kStrokeOpacityItem);
    Bind(m_width, kWidthItem);
    Bind(m_miter, kMiterItem);
    for (int i = 0; i < 3; ++i) {
        Bind(m_joins[size_t(i)], kJoinItems[i]);
        Bind(m_caps[size_t(i)], kCapItems[i]);
    }
    Bind(m_lineStyle, kLineStyleItem);
    Bind(m_editLineStyle, kEditLineStyleItem);
    // The tips come after the binding because AddTool is given each control's window handle.
    // Failing to create the tip window costs only the tips: the section still reports success.
    if (m_window && m_tips.Create(m_window)) {
        const std::pair<CZR_Control*, unsigned> tips[] = {
            {&m_fillType, 491}, {&m_fillButton, 492}, {&m_fillSlider, 946}, {&m_fillOpacity, 946},
            {&m_strokeType, 493}, {&m_strokeButton, 494}, {&m_strokeSlider, 937}, {&m_strokeOpacity, 937},
            {&m_width, 938}, {&m_miter, 942}, {&m_joins[0], 939}, {&m_joins[1], 940}, {&m_joins[2], 941},
            {&m_caps[0], 943}, {&m_caps[1], 944}, {&m_caps[2], 945},
            {&m_lineStyle, 495}, {&m_editLineStyle, 496},
        };
        for (const auto& [control, tip] : tips)
            m_tips.AddTool(control->GetWindow(), tip);
    }
    return true;
}

// The order in which strings are added is part of the logic: the row number is used directly as
// the fill or stroke type, as in ApplyFillType. Adding or moving a string means changing
// kFillTypes or kStrokeTypes and checking the type constants too.
bool CZR_NuboPropertiesSectionUI4Appearance::InitControls()
{
    for (unsigned text : {743u, 727u, 702u, 664u})
        m_fillType.AddStringId(text);
    m_fillType.SetSelection(0);
    for (unsigned text : {743u, 727u, 701u})
        m_strokeType.AddStringId(text);
    m_strokeType.SetSelection(0);
    // Slider positions are whole percentages, so a position can be passed straight to
    // ApplyFillOpacity or ApplyStrokeOpacity without scaling.
    for (CZR_Control* slider : {&m_fillSlider, &m_strokeSlider})
        if (slider->GetWindow())
            SendMessageW(slider->GetWindow(), TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    for (int i = 0; i < 3; ++i) {
        m_joins[size_t(i)].SetIconId(kJoinIcons[i]);
        m_caps[size_t(i)].SetIconId(kCapIcons[i]);
    }
    for (CZR_ControlEditBoxMeasure* box : {&m_fillOpacity, &m_strokeOpacity}) {
        SetUpBox(*box, CZR_ControlEditBox::kUnsigned, 0.0, 100.0, 1.0);
        box->SetUnit(5, false);
    }
    SetUpBox(m_width, CZR_ControlEditBox::kDecimal, 0.1, 100.0, 1.0);
    SetUpBox(m_miter, CZR_ControlEditBox::kDecimal, 0.1, 10.0, 1.0);
    // The drop list's sizes are taken from the same method that answers WM_MEASUREITEM, so both
    // agree. Item index 0 with CB_SETITEMHEIGHT means the list rows, not the closed selection
    // field, which would be -1.
    if (HWND list = m_lineStyle.GetWindow()) {
        MEASUREITEMSTRUCT rows;
        MeasureLineStyleItem(rows);
        SendMessageW(list, CB_SETITEMHEIGHT, 0, LPARAM(rows.itemHeight));
        SendMessageW(list, CB_SETDROPPEDWIDTH, WPARAM(rows.itemWidth), 0);
    }
    return true;
}

// A missing window counts as zero rows, which also ends the removal loops in the two Mark methods.
int CZR_NuboPropertiesSectionUI4Appearance::ListCount(CZR_ControlDropList& list)
{
    return list.GetWindow() ? int(SendMessageW(list.GetWindow(), CB_GETCOUNT, 0, 0)) : 0;
}

// Adds or removes the extra last row that stands for differing fill types. It can be called
// repeatedly: with the marker present the count is 5, which is above kFillTypes, so a second mixed
// call adds nothing. Callers must run it before selecting row kFillTypes, or that row does not
// exist.
void CZR_NuboPropertiesSectionUI4Appearance::MarkFillTypeMixed(bool mixed)
{
    if (mixed && ListCount(m_fillType) <= kFillTypes)
        m_fillType.AddString(kMixedMarker);
    else if (!mixed)
        while (ListCount(m_fillType) > kFillTypes)
            m_fillType.RemoveLast();
}

// Same rule as for fills, but with three real rows, so the marker sits at row 3.
void CZR_NuboPropertiesSectionUI4Appearance::MarkStrokeTypeMixed(bool mixed)
{
    if (mixed && ListCount(m_strokeType) <= kStrokeTypes)
        m_strokeType.AddString(kMixedMarker);
    else if (!mixed)
        while (ListCount(m_strokeType) > kStrokeTypes)
            m_strokeType.RemoveLast();
}

// Shows an alpha from 0 to 1 on both the slider and its box as a rounded percentage: 0.256 becomes
// 26, and 1.2 is held at 100. Nothing is written to objects or to the default style here.
void CZR_NuboPropertiesSectionUI4Appearance::SetSlider(CZR_Control& slider, CZR_ControlEditBoxMeasure& box,
                                                       double alpha)
{
    const int percent = std::clamp(int(std::lround(alpha * 100.0)), 0, 100);
    if (slider.GetWindow())
        SendMessageW(slider.GetWindow(), TBM_SETPOS, TRUE, percent);
    box.SetInteger(percent, true);
}

// A mixed join clears all three buttons, as no single one would be true. The miter box is usable
// just for join value 0, so it has to be updated whenever the join shown changes.
void CZR_NuboPropertiesSectionUI4Appearance::ShowJoin(int join, bool mixed)
{
    for (int i = 0; i < 3; ++i)
        SetCheck(m_joins[size_t(i)], !mixed && join == i);
    if (m_miter.GetWindow())
        EnableWindow(m_miter.GetWindow(), !mixed && join == 0);
}

void CZR_NuboPropertiesSectionUI4Appearance::ShowCap(int cap, bool mixed)
{
    for (int i = 0; i < 3; ++i)
        SetCheck(m_caps[size_t(i)], !mixed && cap == i);
}

// Remembers the number along with showing it, so that the Apply methods can put the last good
// value back after bad input. The value comes in by copy, which lets a caller pass the same member
// as both shown and value.
void CZR_NuboPropertiesSectionUI4Appearance::ShowBox(CZR_ControlEditBox& box, double& shown, double value,
                                                     int decimals)
{
    shown = value;
    box.SetDouble(value, 0, decimals, true);
}

// Fills the controls for an empty selection. The mixed markers go first, since a default style has
// one definite type and the row counts must match the real types again.
void CZR_NuboPropertiesSectionUI4Appearance::ShowDefaults()
{
    CZR_NuboDefaultStyle& style = CZR_NuboDefaultStyle::Get();
    MarkFillTypeMixed(false);
    MarkStrokeTypeMixed(false);
    // The clamp keeps an out-of-range stored type on a real row: a type of 7 would select row 3.
    // The default style itself is not altered by this.
    m_fillType.SetSelection(std::clamp(int(style.fillType), 0, kFillTypes - 1));
    if (style.fillType == kFillNone)
        m_fillButton.SetNoFill(false);
    else if (style.fillType != kFillGradient)
        m_fillButton.SetColor(style.fillColor, false);
    m_strokeType.SetSelection(std::clamp(int(style.strokeType), 0, kStrokeTypes - 1));
    // A pen stroke needs an actual pen to show; without one it falls through to the plain stroke
    // colour.
    if (style.strokeType == kStrokeNone)
        m_strokeButton.SetNoStroke();
    else if (style.strokeType == kStrokePen && style.pen)
        m_strokeButton.SetStroke(style.pen.get(), false);
    else
        m_strokeButton.SetColor(style.strokeColor, false);
    if (m_fillButton.GetWindow())
        ShowWindow(m_fillButton.GetWindow(), SW_SHOW);
    if (m_strokeButton.GetWindow())
        ShowWindow(m_strokeButton.GetWindow(), SW_SHOW);
    ShowCap(style.lineCap, false);
    ShowJoin(style.lineJoin, false);
    ShowBox(m_miter, m_shownMiter, style.miterLimit, 2);
    ShowBox(m_width, m_shownWidth, style.strokeWidth, 2);
    SetSlider(m_fillSlider, m_fillOpacity, style.fillAlpha);
    SetSlider(m_strokeSlider, m_strokeOpacity, style.strokeAlpha);
}

// Shows what the selected objects share and also copies shared values into the default style, so
// merely selecting an object changes the defaults. Values that differ leave the default style as
// it was.
void CZR_NuboPropertiesSectionUI4Appearance::ShowFillOfSelection(CZR_NuboSelection& selection)
{
    CZR_NuboDefaultStyle& style = CZR_NuboDefaultStyle::Get();
    int32_t type = 0;
    // Differing types can be reported in two ways, by the result code or by the type value itself,
    // and both count as mixed. The type is tested second because the call on the left fills it in.
    const bool mixed = selection.GetCommonFillType(&type) == kResultMixed || type == kFillMixed;
    MarkFillTypeMixed(mixed);
    m_fillType.SetSelection(mixed ? kFillTypes : std::clamp(int(type), 0, kFillTypes - 1));
    // With differing types there is no one fill for the button to show, so it is hidden. Returning
    // here also leaves the opacity controls and the default style at their former values.
    if (mixed) {
        if (m_fillButton.GetWindow())
            ShowWindow(m_fillButton.GetWindow(), SW_HIDE);
        return;
    }
    style.fillType = type;
    COLORREF colour = 0;
    // With one type but several colours the button is told that the colour is mixed, and the
    // default colour is kept, because the colour returned does not speak for every object.
    const bool colourMixed = selection.GetCommonFillColor(&colour) == kResultMixed;
    switch (type) {
    case kFillNone: m_fillButton.SetNoFill(false); break;
    case kFillGradient: break;
    default:
        m_fillButton.SetColor(colour, colourMixed);
        if (!colourMixed)
            style.fillColor = colour;
        break;
    }
    if (m_fillButton.GetWindow())
        ShowWindow(m_fillButton.GetWindow(), SW_SHOW);
    double alpha = 1.0;
    // Opacity is shown only when the objects agree. Otherwise the slider and box keep their
    // previous number, which then says nothing about this selection.
    if (selection.GetCommonFillAlpha(&alpha) == kResultOne) {
        SetSlider(m_fillSlider, m_fillOpacity, alpha);
        style.fillAlpha = alpha;
    }
}

// The stroke counterpart of ShowFillOfSelection, with one difference in flow: a mixed type hides
// the button but does not return, because opacity, width, miter, cap and join can still be common
// to strokes of different types.
void CZR_NuboPropertiesSectionUI4Appearance::ShowStrokeOfSelection(CZR_NuboSelection& selection)
{
    CZR_NuboDefaultStyle& style = CZR_NuboDefaultStyle::Get();
    int32_t type = 0;
    const bool mixed = selection.GetCommonStrokeType(&type) == kResultMixed || type == kStrokeMixed;
    MarkStrokeTypeMixed(mixed);
    m_strokeType.SetSelection(mixed ? kStrokeTypes : std::clamp(int(type), 0, kStrokeTypes - 1));
    if (mixed) {
        if (m_strokeButton.GetWindow())
            ShowWindow(m_strokeButton.GetWindow(), SW_HIDE);
    } else {
        style.strokeType = type;
        COLORREF colour = 0;
        const bool colourMixed = selection.GetCommonStrokeColor(&colour) == kResultMixed;
        CZR_NuboPen* pen = nullptr;
        if (type == kStrokeNone) {
            m_strokeButton.SetNoStroke();
        } else if (type == kStrokePen && selection.GetCommonPen(&pen) == kResultOne && pen) {
            m_strokeButton.SetStroke(pen, false);
            style.SetPen(pen);
        } else {
            m_strokeButton.SetColor(colourMixed ? RGB(255, 255, 255) : colour, colourMixed);
            if (!colourMixed)
                style.strokeColor = colour;
        }
        if (m_strokeButton.GetWindow())
            ShowWindow(m_strokeButton.GetWindow(), SW_SHOW);
    }
    // One variable serves three queries in turn. Each result is used only after kResultOne, so a
    // number left by the previous query is never shown as the next property.
    double value = 0.0;
    if (selection.GetCommonStrokeAlpha(&value) == kResultOne) {
        SetSlider(m_strokeSlider, m_strokeOpacity, value);
        style.strokeAlpha = value;
    }
    if (selection.GetCommonStrokeWidth(&value) == kResultOne) {
        ShowBox(m_width, m_shownWidth, value, 2);
        style.strokeWidth = value;
    }
    if (selection.GetCommonMiterLimit(&value) == kResultOne) {
        ShowBox(m_miter, m_shownMiter, value, 1);
        style.miterLimit = value;
    }
    int32_t cap = 0, join = 0;
    // Any result other than a single common value counts as mixed here, which leaves the cap
    // buttons unchecked; the join below follows the same rule.
    const bool capMixed = selection.GetCommonLineCap(&cap) != kResultOne;
    ShowCap(cap, capMixed);
    const bool joinMixed = selection.GetCommonLineJoin(&join) != kResultOne;
    ShowJoin(join, joinMixed);
}

// Runs a copying function on each selected object except the source, which already has the
// appearance. The action is borrowed from the caller: it is filled here but neither pushed nor
// freed. The kind says whether the fill or the stroke is being recorded.
void CZR_NuboPropertiesSectionUI4Appearance::ApplyToSelection(const CZR_NuboObject& source, intptr_t kind,
                                                              NuboUndoRecorder* action,
                                                              const std::function<void(CZR_NuboObject&)>& apply)
{
    CZR_NuboPage* page = Page();
    if (!page)
        return;
    // The caller's action may already hold a change (fill before stroke); recording the old
    // appearance is no change of its own, so only what the copying changes is added to it.
    const bool changedBefore = GetObjectChangeCounter() != 0;
    CZR_NuboSelection& selection = page->GetSelection();
    // The old appearance must be recorded before any object is touched, or undo would store the
    // new one. The counter is reset after it so that the loop below is measured alone.
    selection.RecordSimpleAppearanceUndo(action, kind);
    ResetObjectChangeCounter();
    for (CZR_NuboObject* object : selection.GetObjects())
        if (object && object != &source)
            apply(*object);
    const bool changed = GetObjectChangeCounter() != 0;
    // The counter is rebuilt as one change or none, whatever the number of objects. If the fill
    // step had counted a change and the stroke copy changes nothing, changedBefore still makes the
    // result one change.
    ResetObjectChangeCounter();
    if (changedBefore || changed)
        CountObjectChange();
}

// Bit 2 of the flags refreshes the controls from the selection and ignores the source, even if bit
// 1 is also set. Otherwise a source is required: flags 0 just shows its fill, and flags 1 also
// copies it to the other selected objects and into the default style. False is returned only when
// a needed source is null.
bool CZR_NuboPropertiesSectionUI4Appearance::ShowOrApplyFill(CZR_NuboObject* source, NuboUndoRecorder* action,
                                                              int flags)
{
    if (flags & 2) {
        if (CZR_NuboPage* page = Page())
            ShowFillOfSelection(page->GetSelection());
        return true;
    }
    if (!source)
        return false;
    // Starting values for the getters to overwrite; one that writes nothing leaves an opaque
    // colour fill without gradient or pattern.
    int32_t type = kFillColor;
    COLORREF colour = 0;
    double alpha = 1.0;
    CZR_NuboGradient* gradient = nullptr;
    CZR_NuboFillPattern* pattern = nullptr;
    source->GetFillType(type);
    source->GetFillColor(colour);
    source->GetFillAlpha(alpha);
    source->GetGradient(gradient);
    source->GetFillPattern(pattern);
    MarkFillTypeMixed(false);
    m_fillType.SetSelection(std::clamp(int(type), 0, kFillTypes - 1));
    if (type == kFillNone)
        m_fillButton.SetNoFill(false);
    else if (type == kFillGradient)
        m_fillButton.SetGradient(gradient, false);
    else
        m_fillButton.SetColor(colour, false);
    if (m_fillButton.GetWindow())
        ShowWindow(m_fillButton.GetWindow(), SW_SHOW);
    SetSlider(m_fillSlider, m_fillOpacity, alpha);
    // Past this point the call changes objects and defaults; above it only the controls were
    // touched.
    if (!(flags & 1))
        return true;
    ApplyToSelection(*source, kFillKind, action, [&](CZR_NuboObject& object) {
        source->CopyAppearance(object, kCopyFill);
        if (type == kFillPattern && pattern)
            object.SetFillPattern(pattern);
    });
    CZR_NuboDefaultStyle& style = CZR_NuboDefaultStyle::Get();
    style.fillType = type;
    style.fillColor = colour;
    style.fillAlpha = alpha;
    if (type == kFillPattern && pattern)
        style.SetPattern(pattern);
    // The default style keeps a gradient object of its own and copies into it, so it does not hold
    // on to the source object's pointer. It is created the first time it is needed.
    if (type == kFillGradient && gradient) {
        if (!style.gradient)
            style.gradient = std::make_unique<CZR_NuboGradient>();
        style.gradient->CopyFrom(*gradient);
    }
    return true;
}

// Reads the flags as ShowOrApplyFill does. The stroke is wider in scope: width, cap, join and
// miter limit are shown and stored in the default style together with type, colour and opacity.
bool CZR_NuboPropertiesSectionUI4Appearance::ShowOrApplyStroke(CZR_NuboObject* source, NuboUndoRecorder* action,
                                                                int flags)
{
    if (flags & 2) {
        if (CZR_NuboPage* page = Page())
            ShowStrokeOfSelection(page->GetSelection());
        return true;
    }
    if (!source)
        return false;
    int32_t type = kStrokeColor, cap = 0, join = 0;
    COLORREF colour = 0;
    double alpha = 1.0, width = 1.0, miter = 10.0;
    CZR_NuboPen* pen = nullptr;
    source->GetStrokeType(type);
    source->GetStrokeColor(colour);
    source->GetStrokeAlpha(alpha);
    source->GetStrokeWidth(width);
    source->GetLineCap(cap);
    source->GetLineJoin(join);
    source->GetMiterLimit(miter);
    source->GetPen(pen);
    MarkStrokeTypeMixed(false);
    m_strokeType.SetSelection(std::clamp(int(type), 0, kStrokeTypes - 1));
    if (type == kStrokeNone)
        m_strokeButton.SetNoStroke();
    else if (type == kStrokePen && pen)
        m_strokeButton.SetStroke(pen, false);
    else
        m_strokeButton.SetColor(colour, false);
    if (m_strokeButton.GetWindow())
        ShowWindow(m_strokeButton.GetWindow(), SW_SHOW);
    SetSlider(m_strokeSlider, m_strokeOpacity, alpha);
    ShowBox(m_width, m_shownWidth, width, 2);
    ShowBox(m_miter, m_shownMiter, miter, 1);
    ShowCap(cap, false);
    ShowJoin(join, false);
    if (!(flags & 1))
        return true;
    // The copying goes through CopyAppearance limited to the stroke, so the fills of the other
    // objects stay as they are.
    ApplyToSelection(*source, kStrokeKind, action,
                     [&](CZR_NuboObject& object) { source->CopyAppearance(object, kCopyStroke); });
    CZR_NuboDefaultStyle& style = CZR_NuboDefaultStyle::Get();
    style.strokeType = type;
    style.strokeColor = colour;
    style.strokeAlpha = alpha;
    style.strokeWidth = width;
    style.lineCap = cap;
    style.lineJoin = join;
    style.miterLimit = miter;
    if (type == kStrokePen)
        style.SetPen(pen);
    return true;
}

void CZR_NuboPropertiesSectionUI4Appearance::EnableSelectionControls(bool enable)
{
    // New objects take no line style from here, so the list only means something for a selection.
    if (m_lineStyle.GetWindow())
        EnableWindow(m_lineStyle.GetWindow(), enable);
}

// Adds one empty string per line style, since DrawLineStyleItem paints the rows and needs just
// their number. A row is an index into the group's styles, so the list must be refilled whenever
// the group changes. Resetting also drops the current selection, which callers then set with
// SelectLineStyle.
void CZR_NuboPropertiesSectionUI4Appearance::FillLineStyleList()
{
    HWND list = m_lineStyle.GetWindow();
    if (!list)
        return;
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    if (CZR_NuboLineStyleGroup* group = GetUserLineStyleGroup())
        for (size_t i = 0; i < group->styles.size(); ++i)
            m_lineStyle.AddString(u"");
}

// Selects the row of the given style, comparing by pointer. A null or unknown style falls back to
// row 0, so row 0 can also mean that the selection has no common style; an empty list gets -1, as
// it has no row to select.
void CZR_NuboPropertiesSectionUI4Appearance::SelectLineStyle(const CZR_NuboLineStyle* style)
{
    int row = 0;
    if (CZR_NuboLineStyleGroup* group = GetUserLineStyleGroup())
        for (size_t i = 0; style && i < group->styles.size(); ++i)
            if (group->styles[i].get() == style)
                row = int(i);
    m_lineStyle.SetSelection(ListCount(m_lineStyle) > 0 ? row : -1);
}

void CZR_NuboPropertiesSectionUI4Appearance::MeasureLineStyleItem(MEASUREITEMSTRUCT& item)
{
    item.itemHeight = kLineStyleRowHeight;
    item.itemWidth = kLineStyleRowWidth;
}

// Paints one row of the owner-drawn list: background first, then the focus frame, then the style's
// preview on top.
void CZR_NuboPropertiesSectionUI4Appearance::DrawLineStyleItem(const DRAWITEMSTRUCT& item)
{
    if (!item.hDC)
        return;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(item.hDC, &item.rcItem);
    // The row number is unsigned, so a request for no row arrives as the largest possible value
    // and the size test below rejects it. The background has been painted by then, which leaves
    // the field blank instead of stale.
    CZR_NuboLineStyleGroup* group = GetUserLineStyleGroup();
    // An empty list asks for its edit field with no row.
    if (!group || item.itemID >= group->styles.size())
        return;
    const COLORREF ink = selected ? RGB(255, 255, 255) : RGB(0, 0, 0);
    SetTextColor(item.hDC, ink);
    HPEN pen = CreatePen(PS_SOLID, 1, ink);
    HGDIOBJ old = pen ? SelectObject(item.hDC, pen) : nullptr;
    (void)group->styles[item.itemID]->DrawPreview(item.hDC, item.rcItem);
    // A pen must not be deleted while a device context is using it, so the old object is put back
    // first. If creating the pen failed, nothing was selected and there is nothing to undo.
    if (pen) {
        SelectObject(item.hDC, old);
        DeleteObject(pen);
    }
}

// For the two owner-draw messages wParam is the control id and lParam points to the structure to
// read or fill. Other messages can carry the same number in wParam, which is why the message is
// tested before the cast. The base class gets the message in every case.
bool CZR_NuboPropertiesSectionUI4Appearance::PreTranslateMessage(const DialogMessage& message)
{
    if (message.wParam == WPARAM(kLineStyleItem) && message.lParam) {
        if (message.message == WM_DRAWITEM)
            DrawLineStyleItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(message.lParam));
        else if (message.message == WM_MEASUREITEM)
            MeasureLineStyleItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(message.lParam));
    }
    return CZR_NuboPropertiesSectionUI4::PreTranslateMessage(message);
}

// Gives the style of the chosen row to the selected objects. It reads the row from the list
// itself, so a caller that wants a certain style must select it there first.
void CZR_NuboPropertiesSectionUI4Appearance::ApplyLineStyle()
{
    const int row = m_lineStyle.GetSelection(nullptr);
    CZR_NuboLineStyleGroup* group = GetUserLineStyleGroup();
    if (row < 0 || !Page())
        return;
    // A row past the end of the group, or a missing group, gives a null style, and that null is
    // then what the objects are set to.
    CZR_NuboLineStyle* style = group && size_t(row) < group->styles.size() ? group->styles[size_t(row)].get() : nullptr;
    const bool changed = EditAppearance(kLineStyleLabel, kStrokeKind, [&](CZR_NuboSelection& selection) {
        // Building an object's dashes again counts as a change; the same style is none.
        for (CZR_NuboObject* object : selection.GetObjects())
            if (object->GetLineStyle() != style)
                object->SetLineStyle(style, true);
    });
    if (!changed)
        if (CZR_NuboWorkspaceUI* workspace = Workspace())
            workspace->RedrawCanvas(0);
}

// Opens the editor on the chosen row and then brings the list and the objects in line with the
// result.
void CZR_NuboPropertiesSectionUI4Appearance::EditSelectedLineStyle()
{
    const int row = m_lineStyle.GetSelection(nullptr);
    // Without a selected row the value is -1, which would turn into a huge index when converted,
    // so the first style is offered instead. The list is refilled afterwards even on a cancel, as
    // the group may have changed while the dialog was open.
    CZR_NuboLineStyle* chosen = EditLineStyle(row < 0 ? 0 : size_t(row));
    FillLineStyleList();
    if (!chosen) {
        // Cancelled: the list shows the selection's style again and no object is touched (the
        // row shown for a mixed selection would otherwise be given to every object).
        CZR_NuboPage* page = Page();
        SelectLineStyle(page ? page->GetSelection().GetCommonLineStyle() : nullptr);
        return;
    }
    // Selecting comes before applying because ApplyLineStyle takes its style from the list's
    // current row.
    SelectLineStyle(chosen);
    ApplyLineStyle();
}

// Reloads the controls from the document. The line style rows come first, since SelectLineStyle
// can only pick a row that exists; without a document nothing else is updated.
void CZR_NuboPropertiesSectionUI4Appearance::Refresh()
{
    FillLineStyleList();
    if (!Document())
        return;
    CZR_NuboPage* page = Page();
    if (page && page->GetSelection().CountObjects(nullptr) > 0) {
        SelectLineStyle(page->GetSelection().GetCommonLineStyle());
        ShowFillOfSelection(page->GetSelection());
        ShowStrokeOfSelection(page->GetSelection());
        EnableSelectionControls(true);
    } else {
        ShowDefaults();
        EnableSelectionControls(false);
    }
}

// Gives the chosen type to the selection and makes it the default. The type in force before is
// saved first, because the list already shows the new row and RestoreFillTypeChoice needs the old
// one to go back to.
void CZR_NuboPropertiesSectionUI4Appearance::ApplyFillType()
{
    const int t = m_fillType.GetSelection(nullptr);
    CZR_NuboPage* page = Page();
    // The mixed marker is not a fill type to give anything.
    if (!page || t < 0 || t >= kFillTypes)
        return;
    CZR_NuboDefaultStyle& style = CZR_NuboDefaultStyle::Get();
    CZR_NuboSelection& selection = page->GetSelection();
    // Starts from the default type, which is what gets saved when nothing is selected; a selection
    // overwrites it with its own common type.
    int32_t previous = style.fillType;
    m_savedFillMixed = selection.CountObjects(nullptr) > 0 && selection.GetCommonFillType(&previous) == kResultMixed;
    m_savedFillType = previous;
    // A pattern fill needs a pattern. One shared by the selection will do, or the default one when
    // nothing is selected. Two objects with different patterns do not count as having one, so the
    // chooser opens and the type is not applied here.
    if (t == kFillPattern) {
        CZR_NuboFillPattern* pattern = nullptr;
        const bool hasPattern = selection.CountObjects(nullptr) > 0
                                    ? selection.GetCommonFillPattern(&pattern) == kResultOne && pattern
                                    : style.pattern != nullptr;
        if (!hasPattern) {
            ChoosePattern(true);
            return;
        }
    }
    EditAppearance(kFillLabel, kFillKind, [&](CZR_NuboSelection& chosen) { chosen.SetFillType(t); });
    // The default has to be set before Refresh, which reads it back through ShowDefaults when
    // nothing is selected.
    style.fillType = t;
    MarkFillTypeMixed(false);
    m_fillType.SetSelection(t);
    Refresh();
}

// Works like ApplyFillType but has no earlier choice to save. Row 3, the mixed marker, fails the
// range test and changes nothing.
void CZR_NuboPropertiesSectionUI4Appearance::ApplyStrokeType()
{
    const int t = m_strokeType.GetSelection(nullptr);
    if (!Page() || t < 0 || t >= kStrokeTypes)
        return;
    EditAppearance(kStrokeLabel, kStrokeKind, [&](CZR_NuboSelection& selection) { selection.SetStrokeType(t); });
    CZR_NuboDefaultStyle::Get().strokeType = t;
    MarkStrokeTypeMixed(false);
    m_strokeType.SetSelection(t);
    Refresh();
}

// The argument tells OnPatternChooserClosed whether the type list has to be put back if no pattern
// is chosen.
void CZR_NuboPropertiesSectionUI4Appearance::ChoosePattern(bool fromTypeChange)
{
    m_patternFromTypeChange = fromTypeChange;
    if (!Page())
        return;
    // The patterns live in the design library, which this program does not have: the user is
    // told so, as the library's other commands do, and the fill type goes back to what it was.
    if (CZR_NuboWorkspaceUI* workspace = Workspace())
        workspace->ShowDesignLibraryNotice();
    OnPatternChooserClosed(CZR_NuboMyPatternsDialog::Run(*this));
}

namespace {

// The pen colour dialog's way back to the main window.
class SectionPenHost : public CZR_NuboPenColorDialogHost {
public:
    // Both are borrowed, so the host must not outlive the window or the page. The page may be
    // null, as ChoosePenColor passes it on without a check.
    SectionPenHost(CZR_NuboWorkspaceUI& window, CZR_NuboPage* page) : m_window(window), m_page(page) {}
    CZR_NuboPage* GetPenPage() override { return m_page; }
    std::unique_ptr<NuboUndoRecorder> NewPenUndoAction(unsigned labelId) override
    {
        return m_window.NewUndoAction(labelId, 0);
    }
    void PushPenUndoAction(std::unique_ptr<NuboUndoRecorder> action) override
    {
        m_window.PushUndoAction(std::move(action));
    }
    void PenApplied() override
    {
        m_window.RedrawCanvas(0);
        m_window.UpdatePropertySections();
    }

private:
    CZR_NuboWorkspaceUI& m_window;
    CZR_NuboPage* m_page;
};

} // namespace

// Runs the pen dialog with the selection's common pen as its starting point, or none if the pens
// differ or there is no page. The host lives on the stack, which works because RunModal returns
// before it goes out of scope.
void CZR_NuboPropertiesSectionUI4Appearance::ChoosePenColor()
{
    CZR_NuboWorkspaceUI* workspace = Workspace();
    if (!workspace)
        return;
    CZR_NuboPage* page = Page();
    CZR_NuboPen* pen = nullptr;
    if (page && page->GetSelection().GetCommonPen(&pen) != kResultOne)
        pen = nullptr;
    SectionPenHost host(*workspace, page);
    CZR_NuboPenColorDialog dialog(GetUserPenSet(), pen, host, &m_strokeButton);
    dialog.RunModal(kPenColorDialogTemplate, workspace->GetWindow());
    // Clears changes counted while the dialog was open, so that a later edit, such as
    // ApplyToSelection, does not take them for its own.
    ResetObjectChangeCounter();
}

// Returns the style reported by the dialog, or null if it was cancelled or could not be opened.
// EditSelectedLineStyle treats null as a cancel. An index past the end opens the dialog without a
// style.
CZR_NuboLineStyle* CZR_NuboPropertiesSectionUI4Appearance::EditLineStyle(size_t index)
{
    CZR_NuboWorkspaceUI* workspace = Workspace();
    CZR_NuboLineStyleGroup* group = GetUserLineStyleGroup();
    if (!workspace || !group)
        return nullptr;
    CZR_NuboLineStyle* style = index < group->styles.size() ? group->styles[index].get() : nullptr;
    CZR_NuboEditLineStyleDialog dialog(group, style);
    if (dialog.RunModal(CZR_NuboEditLineStyleDialog::kTemplate, workspace->GetWindow()) != IDOK)
        return nullptr;
    workspace->RedrawCanvas(0);
    return dialog.GetReportedStyle();
}

// Starts the gradient dialog from the selection's common gradient, or from null if there is not
// exactly one. The dialog object is handed over to the workspace.
void CZR_NuboPropertiesSectionUI4Appearance::EditGradient()
{
    CZR_NuboWorkspaceUI* workspace = Workspace();
    CZR_NuboPage* page = Page();
    if (!workspace || !page)
        return;
    CZR_NuboGradient* shared = nullptr;
    if (page->GetSelection().GetCommonGradient(&shared) != kResultOne)
        shared = nullptr;
    // The callback captures this section, so the section must still exist whenever the dialog
    // calls it. It updates the button and the default gradient, copying the chosen one instead of
    // keeping a reference to it.
    auto dialog = std::make_unique<CZR_NuboGradientDialog>(*workspace, shared, [this](const CZR_NuboGradient& chosen) {
        m_fillButton.SetGradient(&chosen, false);
        auto& defaults = CZR_NuboDefaultStyle::Get();
        if (!defaults.gradient)
            defaults.gradient = std::make_unique<CZR_NuboGradient>();
        defaults.gradient->CopyFrom(chosen);
    });
    workspace->RunDialogTemplate(std::move(dialog), CZR_NuboGradientDialog::kTemplate, 0);
}

// A result of 1 means a pattern was applied, so the canvas, the layers panel and the controls are
// brought up to date. For other results the type list is put back, but only if the chooser was
// opened by a change in that list.
void CZR_NuboPropertiesSectionUI4Appearance::OnPatternChooserClosed(int result)
{
    if (result == 1) {
        if (CZR_NuboWorkspaceUI* workspace = Workspace()) {
            workspace->RedrawCanvas(0);
            workspace->RefreshLayersPanel(false);
        }
        Refresh();
    } else if (m_patternFromTypeChange) {
        RestoreFillTypeChoice();
    }
    ResetObjectChangeCounter();
}

// Undoes the visible part of a fill type change using the state ApplyFillType saved. If the types
// were mixed, the marker is added again before its row is selected and the button is hidden,
// matching what ShowFillOfSelection shows.
void CZR_NuboPropertiesSectionUI4Appearance::RestoreFillTypeChoice()
{
    MarkFillTypeMixed(m_savedFillMixed);
    m_fillType.SetSelection(m_savedFillMixed ? kFillTypes : std::clamp(m_savedFillType, 0, kFillTypes - 1));
    if (m_fillButton.GetWindow())
        ShowWindow(m_fillButton.GetWindow(), m_savedFillMixed ? SW_HIDE : SW_SHOW);
}

// The button can also show no fill or a gradient, and in those cases there is no colour to apply,
// so the command is ignored.
void CZR_NuboPropertiesSectionUI4Appearance::ApplyFillColor()
{
    if (m_fillButton.GetKind() != CZR_NuboControlFillButton4::kColour)
        return;
    const COLORREF colour = m_fillButton.GetColor();
    CZR_NuboDefaultStyle::Get().fillColor = colour;
    EditAppearance(kFillColorLabel, kFillKind, [&](CZR_NuboSelection& selection) { selection.SetFillColor(colour); });
}

// Only mode 1 of the button is taken as a plain colour; in other modes its colour is not read.
void CZR_NuboPropertiesSectionUI4Appearance::ApplyStrokeColor()
{
    if (m_strokeButton.GetMode() != 1)
        return;
    const COLORREF colour = m_strokeButton.GetColor();
    CZR_NuboDefaultStyle::Get().strokeColor = colour;
    EditAppearance(kStrokeColorLabel, kStrokeKind,
                   [&](CZR_NuboSelection& selection) { selection.SetStrokeColor(colour); });
}

// Called for both the slider and the box, so it sets both and they end on the same number
// whichever one the user moved. The controls follow even without a page; then neither the default
// style nor an object changes. 37 percent is stored as an alpha of 0.37.
void CZR_NuboPropertiesSectionUI4Appearance::ApplyFillOpacity(int percent)
{
    percent = std::clamp(percent, 0, 100);
    if (m_fillSlider.GetWindow())
        SendMessageW(m_fillSlider.GetWindow(), TBM_SETPOS, TRUE, percent);
    m_fillOpacity.SetInteger(percent, true);
    if (!Page())
        return;
    const double alpha = percent / 100.0;
    CZR_NuboDefaultStyle::Get().fillAlpha = alpha;
    EditAppearance(kFillLabel, kFillKind, [&](CZR_NuboSelection& selection) {
        for (CZR_NuboObject* object : selection.GetObjects())
            object->SetFillAlpha(alpha);
    });
}

// Mirrors ApplyFillOpacity for strokes, including the clamp to 0 to 100 and the stop when there is
// no page.
void CZR_NuboPropertiesSectionUI4Appearance::ApplyStrokeOpacity(int percent)
{
    percent = std::clamp(percent, 0, 100);
    if (m_strokeSlider.GetWindow())
        SendMessageW(m_strokeSlider.GetWindow(), TBM_SETPOS, TRUE, percent);
    m_strokeOpacity.SetInteger(percent, true);
    if (!Page())
        return;
    const double alpha = percent / 100.0;
    CZR_NuboDefaultStyle::Get().strokeAlpha = alpha;
    EditAppearance(kStrokeLabel, kStrokeKind, [&](CZR_NuboSelection& selection) {
        for (CZR_NuboObject* object : selection.GetObjects())
            object->SetStrokeAlpha(alpha);
    });
}

// Checks the chosen button and clears the other two through ShowCap, then makes the cap the
// default and sets it on each selected object. An id outside the group does nothing.
void CZR_NuboPropertiesSectionUI4Appearance::ApplyLineCap(int id)
{
    const int cap = IndexOf(kCapItems, id);
    if (cap < 0)
        return;
    ShowCap(cap, false);
    if (!Page())
        return;
    CZR_NuboDefaultStyle::Get().lineCap = cap;
    EditAppearance(kStrokeLabel, kStrokeKind, [&](CZR_NuboSelection& selection) {
        for (CZR_NuboObject* object : selection.GetObjects())
            object->SetLineCap(cap);
    });
}

// Besides the buttons, ShowJoin updates the miter box: id 1916 is join 0 and enables it, while
// 1917 and 1918 disable it.
void CZR_NuboPropertiesSectionUI4Appearance::ApplyLineJoin(int id)
{
    const int join = IndexOf(kJoinItems, id);
    if (join < 0)
        return;
    ShowJoin(join, false);
    if (!Page())
        return;
    CZR_NuboDefaultStyle::Get().lineJoin = join;
    EditAppearance(kStrokeLabel, kStrokeKind, [&](CZR_NuboSelection& selection) {
        for (CZR_NuboObject* object : selection.GetObjects())
            object->SetLineJoin(join);
    });
}

// Reads the width as typed text and accepts values above 0 up to and including 1000. The test is
// written as not greater than zero so that a value that is not a number is refused as well.
void CZR_NuboPropertiesSectionUI4Appearance::ApplyStrokeWidth()
{
    double width = 0.0;
    // An empty or non-positive width would become every later object's width: refused, and the
    // last width shown again.
    if (!ParseDecimalNumber(BoxText(m_width), width) || !(width > 0.0) || width > 1000.0) {
        ShowBox(m_width, m_shownWidth, m_shownWidth, 2);
        return;
    }
    if (!Page())
        return;
    CZR_NuboDefaultStyle::Get().strokeWidth = width;
    EditAppearance(kStrokeLabel, kStrokeKind, [&](CZR_NuboSelection& selection) {
        for (CZR_NuboObject* object : selection.GetObjects())
            object->SetStrokeWidth(width);
    });
    // Shows the accepted width in its standard form, with two decimals, and keeps the full value
    // as the one to return to after the next bad entry.
    ShowBox(m_width, m_shownWidth, width, 2);
}

// Follows ApplyStrokeWidth, except that zero is allowed: 0 and 1000 are accepted, while -1 and
// 1000.5 bring back the last limit shown.
void CZR_NuboPropertiesSectionUI4Appearance::ApplyMiterLimit()
{
    double limit = 0.0;
    if (!ParseDecimalNumber(BoxText(m_miter), limit) || limit < 0.0 || limit > 1000.0) {
        ShowBox(m_miter, m_shownMiter, m_shownMiter, 1);
        return;
    }
    if (!Page())
        return;
    CZR_NuboDefaultStyle::Get().miterLimit = limit;
    EditAppearance(kStrokeLabel, kStrokeKind, [&](CZR_NuboSelection& selection) {
        for (CZR_NuboObject* object : selection.GetObjects())
            object->SetMiterLimit(limit);
    });
    ShowBox(m_miter, m_shownMiter, limit, 1);
}

// Sends a control's command to the method that handles it and returns true when the id belongs to
// this section. The lists report many events, such as opening and closing, so those are taken as
// handled but only a changed selection is acted on.
bool CZR_NuboPropertiesSectionUI4Appearance::OnCommand(int id, const DialogMessage& message)
{
    const int code = HIWORD(uintptr_t(message.wParam));
    if (id == kFillTypeItem || id == kStrokeTypeItem) {
        if (code == CBN_SELCHANGE) {
            if (id == kFillTypeItem)
                ApplyFillType();
            else
                ApplyStrokeType();
        }
        return true;
    }
    if (id == kLineStyleItem) {
        if (code == CBN_SELCHANGE)
            ApplyLineStyle();
        return true;
    }
    switch (id) {
    case kEditLineStyleItem: EditSelectedLineStyle(); return true;
    case kFillButtonItem: ApplyFillColor(); return true;
    case kStrokeButtonItem: ApplyStrokeColor(); return true;
    default: break;
    }
    if (IndexOf(kCapItems, id) >= 0)
        return ApplyLineCap(id), true;
    if (IndexOf(kJoinItems, id) >= 0)
        return ApplyLineJoin(id), true;
    return false;
}

// Takes the position from the slider itself instead of the message, whose wParam holds a position
// only while the thumb is dragged or released, not for arrow keys or clicks on the track. A null
// control means a window's own scroll bar, which is not handled here.
bool CZR_NuboPropertiesSectionUI4Appearance::OnHScroll(WPARAM, HWND control)
{
    if (!control)
        return false;
    if (control == m_fillSlider.GetWindow())
        return ApplyFillOpacity(int(SendMessageW(control, TBM_GETPOS, 0, 0))), true;
    if (control == m_strokeSlider.GetWindow())
        return ApplyStrokeOpacity(int(SendMessageW(control, TBM_GETPOS, 0, 0))), true;
    return false;
}

// Applies the text of an edit box once the user has finished with it. True means the box belongs
// to this section, even if its text was refused.
bool CZR_NuboPropertiesSectionUI4Appearance::OnControlCommit(HWND, HWND control)
{
    if (!control)
        return false;
    for (auto [box, fill] : {std::pair{&m_fillOpacity, true}, std::pair{&m_strokeOpacity, false}}) {
        if (control != box->GetWindow())
            continue;
        // Unreadable text is replaced by the box's own formatting and nothing is applied. A
        // readable number is rounded to a whole percentage by adding a half and cutting the
        // fraction: 33.5 gives 34, and 100 becomes 100.5 and is cut back to 100.
        double value = 0.0;
        if (!ReadMeasureBox(*box, value)) {
            box->Reformat(true);
            return true;
        }
        // The sliders' range holds the value: "150" gives 100.
        const int percent = int(std::clamp(value, 0.0, 100.0) + 0.5);
        if (fill)
            ApplyFillOpacity(percent);
        else
            ApplyStrokeOpacity(percent);
        return true;
    }
    if (control == m_width.GetWindow())
        return ApplyStrokeWidth(), true;
    if (control == m_miter.GetWindow())
        return ApplyMiterLimit(), true;
    return false;
}
