/*
 * Builds a shadow from offset outlines of the selection, previews it on the canvas and inserts it
 * into the page on OK. The constructor starts an undo action, collects the objects and chooses
 * colours; each later change of a setting that alters the shape or colour leads through
 * UpdatePreview to BuildShadow. The dialog owns the shadow in m_shadow while the canvas merely
 * displays it, so the preview has to be dropped before the shadow is replaced, moved or destroyed.
 * OnOK moves the shadow into the document and records it, and Finish pushes or discards the
 * action.
 */
#include "dialogs/objects/NuboShadowLayerDialog.h"

#include "core/WideStringBuffer.h"
#include "dialogs/objects/NuboCanvasPreview.h"
#include "dialogs/objects/NuboTransformDialogs.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObject.h"
#include "document/NuboObjectShape.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "geometry/path/NuboPathList.h"
#include "operations/offset/NuboObjectUtilsOffset.h"
#include "operations/simplify/NuboShapeSet.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kShadowLayerLabel = 65759;
constexpr unsigned kShadowString = 206;
constexpr unsigned kShadowRoundedString = 700;
constexpr unsigned kShadowStraightString = 699;
constexpr COLORREF kShadowGrey = RGB(136, 136, 136);
// Filter flags of the collection: hidden and locked objects cast no shadow.
constexpr uint32_t kSkipHiddenAndLocked = 3;

constexpr int kBlackoutItem = 1169;
constexpr int kPrintCutItem = 1170;
constexpr int kOutlineOnlyItem = 2223;
constexpr int kColorItem = 2054;
constexpr int kLayerCountItem = 2017;
constexpr int kVarianceItem = 2053;
constexpr int kEndColorItem = 1205;

// The control ids and the three string ids that the offset base class needs to run its part of
// this dialog. Controls found only here have their own constants above.
constexpr CZR_NuboOffsetDialogBase::Items kItems{1807, 1405, 1406, 1985, 1599, 1701, 3,
                                                 kShadowString, kShadowRoundedString, kShadowStraightString};

int Red(COLORREF c) { return static_cast<int>(c & 0xFF); }
int Green(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

// The colour a fraction of the way from start to end, each component capped at full.
COLORREF Between(COLORREF start, COLORREF end, double fraction)
{
    auto mix = [fraction](int a, int b) {
        const double value = std::min((a + fraction * (b - a)) / 255.0, 1.0);
        return static_cast<BYTE>(std::max(value, 0.0) * 255.0);
    };
    return RGB(mix(Red(start), Red(end)), mix(Green(start), Green(end)), mix(Blue(start), Blue(end)));
}

// Fill and stroke get the same colour, so a solid layer shows no separate edge. With outlineOnly
// the fill is then switched off and the coloured stroke alone remains.
void Paint(CZR_NuboObject& layer, COLORREF color, bool outlineOnly)
{
    layer.SetFillColor(color);
    layer.SetStrokeColor(color);
    if (outlineOnly)
        layer.SetFillType(kFillNone);
}

std::u16string_view TextOf(const WideStringBuffer& text)
{
    return text.GetText() ? std::u16string_view(text.GetText()) : std::u16string_view();
}

} // namespace

CZR_NuboShadowLayerDialog::CZR_NuboShadowLayerDialog(CZR_NuboObjectsHost& host)
    : CZR_NuboOffsetDialogBase(host, kItems), m_offset(std::make_unique<CZR_NuboObjectUtilsOffset>())
{
    m_color = kShadowGrey;
    m_endColor = RGB(0, 0, 0);
    ResetObjectChangeCounter();
    m_action = host.NewUndoAction(kShadowLayerLabel, 0);
    if (m_action)
        m_action->BeginAction(0);
    if (m_page)
        m_page->NumberObjects();
    // The objects must be collected before the first preview at the end of the constructor, since
    // BuildShadow offsets whatever m_offset holds.
    Collect();
    TakeDistance(GetNuboPreferences().default_shadow_size, 3);
    // The colours follow the selection's one fill colour (black counts as mid grey).
    COLORREF common = 0;
    if (m_page && m_page->GetSelection().GetCommonFillColor(&common) != kResultMixed) {
        int r = Red(common), g = Green(common), b = Blue(common);
        // Scaling black would give black twice and no visible gradient. With 128 instead, the
        // start colour becomes 128 * 0.75 = 96 and the end colour 12.8, cut to 12. A mixed
        // selection keeps the grey and black set above.
        if (r == 0 && g == 0 && b == 0)
            r = g = b = 128;
        m_color = RGB(static_cast<BYTE>(r * 0.75), static_cast<BYTE>(g * 0.75), static_cast<BYTE>(b * 0.75));
        m_endColor = RGB(static_cast<BYTE>(r * 0.1), static_cast<BYTE>(g * 0.1), static_cast<BYTE>(b * 0.1));
    }
    UpdatePreview();
}

CZR_NuboShadowLayerDialog::~CZR_NuboShadowLayerDialog()
{
    // The members are destroyed after this body, m_shadow among them. The canvas has to let go of
    // it first, or it would keep showing a deleted object.
    DropCanvasPreview(m_host, false);
}

void CZR_NuboShadowLayerDialog::Collect()
{
    // A fresh collection replaces the old one, so calling this again does not add the same objects
    // twice.
    m_offset = std::make_unique<CZR_NuboObjectUtilsOffset>();
    if (m_page)
        m_offset->AddObjects(m_page->GetSelection().GetObjects(), kSkipHiddenAndLocked);
}

bool CZR_NuboShadowLayerDialog::AttachControls()
{
    CZR_NuboOffsetDialogBase::AttachControls();
    m_colorButton.AttachToDialogItem(kColorItem, GetWindowPtr(), GetUserValue());
    m_endColorButton.AttachToDialogItem(kEndColorItem, GetWindowPtr(), GetUserValue());
    m_layersBox.AttachToDialogItem(kLayerCountItem, GetWindowPtr(), GetUserValue());
    m_varianceBox.AttachToDialogItem(kVarianceItem, GetWindowPtr(), GetUserValue());
    return true;
}

bool CZR_NuboShadowLayerDialog::InitControls()
{
    CZR_NuboOffsetDialogBase::InitControls();
    // The base class has finished its own setup by now. The flag covers the values set below, and
    // the change handlers test it so that filling a box does not start a rebuild.
    m_loading = true;
    m_layersBox.SetMode(4);
    m_layersBox.AddSpinArrows(1.0, kMaxLayers, 1.0);
    m_varianceBox.SetMode(6);
    m_varianceBox.AddSpinArrows(0.1, 3.0, 0.1);
    m_layersBox.SetInteger(m_layers, true);
    m_varianceBox.SetDouble(m_variance, 0, 1, true);
    m_colorButton.SetColor(m_color, true);
    m_endColorButton.SetColor(m_endColor, true);
    // The check is made only for items that the window really contains.
    for (int id : {kBlackoutItem, kPrintCutItem, kOutlineOnlyItem})
        if (GetDlgItem(GetWindow(), id))
            CheckDlgButton(GetWindow(), id, BST_UNCHECKED);
    m_layersBox.changeEvent.Subscribe([this](CZR_ControlEditBox* box) {
        WideStringBuffer text;
        box->GetText(text);
        if (!m_loading)
            SetLayerCountText(TextOf(text));
    });
    m_varianceBox.changeEvent.Subscribe([this](CZR_ControlEditBox* box) {
        WideStringBuffer text;
        box->GetText(text);
        if (!m_loading)
            SetVarianceText(TextOf(text));
    });
    EnableLayerControls();
    m_loading = false;
    return true;
}

bool CZR_NuboShadowLayerDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    m_host.RedrawCanvas(0);
    return true;
}

void CZR_NuboShadowLayerDialog::EnableLayerControls()
{
    if (!GetWindow())
        return;
    // The variance and the end colour affect the second and later layers only, so they are
    // disabled for a single layer.
    m_varianceBox.Enable(m_layers > 1);
    m_endColorButton.Enable(m_layers > 1);
}

// Takes whole numbers from 1 to kMaxLayers; "2.5" or an empty text is refused and the previous
// count stays. The preview is rebuilt only when the number really changes, as each rebuild offsets
// every layer again.
bool CZR_NuboShadowLayerDialog::SetLayerCountText(std::u16string_view text)
{
    const std::optional<double> value = ReadTypedValue(text, 1.0, kMaxLayers);
    if (!value || *value != std::floor(*value))
        return false;
    const int32_t layers = static_cast<int32_t>(*value);
    const bool changed = layers != m_layers;
    m_layers = layers;
    EnableLayerControls();
    if (changed)
        UpdatePreview();
    return true;
}

bool CZR_NuboShadowLayerDialog::SetVarianceText(std::u16string_view text)
{
    const std::optional<double> value = ReadTypedValue(text, -1e6, 1e6);
    if (!value)
        return false;
    if (*value != m_variance) {
        // Numbers outside the range are pulled to its ends instead of being refused: 5 becomes 3.0
        // and 0 becomes 0.1. The variance therefore stays positive, and BuildShadow relies on that
        // when it judges direction by the sign of the distance.
        m_variance = std::clamp(*value, 0.1, 3.0);
        UpdatePreview();
    }
    return true;
}

void CZR_NuboShadowLayerDialog::SetBlackout(bool blackout)
{
    // The flag is used when the first layer is built. Holes are removed there, and the later
    // layers inherit the closed outline.
    m_blackout = blackout;
    Collect();
    UpdatePreview();
}

void CZR_NuboShadowLayerDialog::SetOutlineOnly(bool outlineOnly)
{
    m_outlineOnly = outlineOnly;
    UpdatePreview();
}

void CZR_NuboShadowLayerDialog::SetColors(COLORREF start, COLORREF end)
{
    // Unchanged colours return at once, which saves a complete rebuild of the layers.
    if (start == m_color && end == m_endColor)
        return;
    m_color = start;
    m_endColor = end;
    UpdatePreview();
}

// Builds a new shadow from the current members and stores it in m_shadow. The caller gets a
// borrowed pointer that is valid until the next build or until OnOK moves the shadow away. Null
// means that not even the first layer could be made, and m_shadow is then empty.
CZR_NuboObject* CZR_NuboShadowLayerDialog::BuildShadow(bool)
{
    // The canvas stops drawing the previous shadow before it goes.
    DropCanvasPreview(m_host, false);
    m_shadow.reset();
    CZR_NuboOffsetParams params;
    params.join = JoinOfStyle();
    // The sign carries the direction: positive grows the outline, negative draws it inwards. The
    // loop below scales this same value, so the sign holds for all layers.
    params.distance = 96.0 * m_distance * (m_inset ? -1.0 : 1.0);
    params.miterLimit = m_miter < 0.0 ? 0.0 : m_miter;
    params.tolerance = 0.1;
    params.skipLocked = 1;
    params.skipHidden = 1;
    std::vector<std::unique_ptr<CZR_NuboObject>> layers;
    std::unique_ptr<CZR_NuboObjectShape> first = m_offset->OffsetUnion(params);
    if (!first)
        return nullptr;
    // Must happen before the second layer is offset, because each further layer starts from the
    // one before it.
    if (m_blackout)
        first->OwnPathList().RemoveHoles();
    Paint(*first, m_color, m_outlineOnly);
    layers.push_back(std::move(first));
    for (int32_t i = 1; i < m_layers; ++i) {
        // Each layer grows from the previous one by the distance times the variance to the i-th.
        CZR_NuboObjectUtilsOffset next;
        next.AddObject(layers.back().get(), 0);
        params.distance *= m_variance;
        std::unique_ptr<CZR_NuboObjectShape> layer = next.OffsetUnion(params);
        // An offset can leave nothing, for instance when an inset uses up the shape. The layers
        // made so far are kept and form the shadow.
        if (!layer)
            break;
        // The fraction divides by the number of layers, so the end colour is approached but not
        // reached: with 4 layers the later ones sit at 1/4, 1/2 and 3/4 of the way.
        Paint(*layer, Between(m_color, m_endColor, static_cast<double>(i) / m_layers), m_outlineOnly);
        layers.push_back(std::move(layer));
    }
    // A single layer is used directly and needs no group around it.
    if (layers.size() == 1) {
        m_shadow = std::move(layers.front());
        return m_shadow.get();
    }
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    // An outward shadow has its largest layer at the back; an inset one its first.
    if (params.distance > 0.0)
        std::reverse(layers.begin(), layers.end());
    for (std::unique_ptr<CZR_NuboObject>& layer : layers)
        group->AddChild(std::move(layer));
    // The bounds are computed after the last child has been added, so that they cover all layers.
    group->UpdateBoundsFromChildren();
    m_shadow = std::move(group);
    return m_shadow.get();
}

void CZR_NuboShadowLayerDialog::UpdatePreview()
{
    // After Finish the result is settled, and a late change event must not put a shadow back on
    // the canvas.
    if (m_finished)
        return;
    if (CZR_NuboObject* shadow = BuildShadow(false)) {
        // An inset shadow lies within the objects and would be hidden beneath them, so it is drawn
        // over the page; an outward one goes under it. When nothing could be built, BuildShadow
        // has already dropped the old preview.
        ShowCanvasPreview(m_host, {shadow}, m_inset ? kPreviewOverPage : kPreviewUnderPage, false);
        m_host.RedrawCanvas(0);
    }
}

bool CZR_NuboShadowLayerDialog::OnCommand(int id, const DialogMessage& message)
{
    switch (id) {
    case kBlackoutItem:
        SetBlackout(IsDlgButtonChecked(GetWindow(), id) == BST_CHECKED);
        return true;
    case kOutlineOnlyItem:
        SetOutlineOnly(IsDlgButtonChecked(GetWindow(), id) == BST_CHECKED);
        return true;
    case kPrintCutItem:
        SetPrintCutOutline(IsDlgButtonChecked(GetWindow(), id) == BST_CHECKED);
        return true;
    case kColorItem:
    case kEndColorItem:
        SetColors(m_colorButton.GetColor(), m_endColorButton.GetColor());
        return true;
    default:
        return CZR_NuboOffsetDialogBase::OnCommand(id, message);
    }
}

// Reads the boxes a last time, brings the shadow up to date and places it in the document. A false
// result means that a value was refused or that no shadow could be built or inserted.
bool CZR_NuboShadowLayerDialog::OnOK()
{
    if (m_finished || !m_page)
        return false;
    bool differs = false;
    if (GetWindow()) {
        // ReadBoxesForOK may overwrite both members, so the old values are saved to find out
        // whether the previewed shadow still matches the boxes.
        const double size = m_distance;
        const double miter = m_miter;
        if (!ReadBoxesForOK())
            return false;
        WideStringBuffer text;
        m_layersBox.GetText(text);
        const std::optional<double> layers = ReadTypedValue(TextOf(text), 1.0, kMaxLayers);
        if (!layers || *layers != std::floor(*layers))
            return false;
        WideStringBuffer varianceText;
        m_varianceBox.GetText(varianceText);
        const std::optional<double> variance = ReadTypedValue(TextOf(varianceText), -1e6, 1e6);
        const double newVariance = variance ? std::clamp(*variance, 0.1, 3.0) : m_variance;
        const COLORREF color = m_colorButton.GetColor();
        // With one layer the end colour button is disabled and the stored colour is kept, so it
        // cannot force a needless rebuild.
        const COLORREF endColor = m_layers > 1 ? m_endColorButton.GetColor() : m_endColor;
        differs = size != m_distance || miter != m_miter || static_cast<int32_t>(*layers) != m_layers ||
                  newVariance != m_variance || color != m_color || endColor != m_endColor;
        m_layers = static_cast<int32_t>(*layers);
        m_variance = newVariance;
        m_color = color;
        m_endColor = endColor;
        m_printCut = IsDlgButtonChecked(GetWindow(), kPrintCutItem) == BST_CHECKED;
    }
    if (m_shadow && !differs) {
        CZR_NuboShapeSet curves;
        curves.Build({m_shadow.get()}, nullptr, 0.2);
    } else if (!BuildShadow(true)) {
        return false;
    }
    // From here on the shadow is altered and moved into the page, so the canvas must stop showing
    // it as a preview first.
    DropCanvasPreview(m_host, false);
    CZR_NuboSelection& selection = m_page->GetSelection();
    if (m_printCut) {
        // The selection's cut types change too: their old values go into the step.
        selection.RecordAppearanceUndo(m_action.get());
        selection.SetCutDrawType(kCutDrawPrintCutPrint);
        m_shadow->SetCutDrawType(kCutDrawPrintCutCut);
        m_shadow->SetFillType(kFillNone);
        m_shadow->SetStrokeType(kStrokeColor);
        m_shadow->SetStrokeColor(kShadowGrey);
    }
    m_shadow->SetName(WideStringBuffer(u"Shadow Layer"));
    CZR_NuboObject* reference = selection.GetBottomAnchor();
    CZR_NuboObject* parent = reference ? reference->GetParent() : nullptr;
    // The plain pointer is taken before ownership moves on, because m_shadow is empty by the time
    // the undo record is written.
    CZR_NuboObject* shadow = m_shadow.get();
    if (m_inset || !parent) {
        // In front of everything, as a layer of its own.
        std::unique_ptr<CZR_NuboObject> layer = std::move(m_shadow);
        if (!m_page->AddObject(layer, 0, nullptr)) {
            // On failure the shadow goes back to m_shadow, so the dialog still owns it and can be
            // confirmed again.
            m_shadow = std::move(layer);
            return false;
        }
    } else {
        // Directly behind the lowest selected object.
        const long index = std::max(parent->IndexOfChild(reference), 0L);
        if (!parent->InsertChild(std::move(m_shadow), index))
            return false;
    }
    if (m_action)
        m_action->RecordAddLayer(*shadow, m_page->PlaceOf(*shadow));
    return true;
}

void CZR_NuboShadowLayerDialog::Finish(int result)
{
    if (m_finished)
        return;
    // Set before anything else happens, so that neither a second Finish nor an UpdatePreview set
    // off by the steps below can run.
    m_finished = true;
    m_result = result;
    DropCanvasPreview(m_host, false);
    // Only the result 1 closes the action and passes it to the host as one undo step. For other
    // results it is discarded, and the document needs no repair because previews were never
    // inserted into the page.
    if (result == 1 && m_action) {
        m_action->EndAction(0);
        m_host.PushUndoAction(std::move(m_action));
    } else {
        m_action.reset();
    }
    m_host.RedrawCanvas(0);
    m_host.UpdatePropertySections();
    EndRun(result);
}
