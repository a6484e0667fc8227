// The canvas's surfaces, composing the picture layer by layer (mat, objects, overlays, rulers) and
// the copies from them to the window; the text caret; the output preview.

#include "canvas/NuboControlMatUI.h"
#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboToolUI.h"
#include "canvas/tools/NuboToolClasses.h"
#include "core/Printer.h"
#include "cutjob/NuboOutputObjects.h"
#include "cutters/regmarks/NuboRegMarksBase.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboClipGroup.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "text/NuboObjectGroupText.h"
#include "platform/window/GdiFont.h"
#include "platform/window/IconHandle.h"
#include "platform/window/WindowConstants.h"
#include "platform/window/Gdi.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The white that a newly made composite surface starts with, so a copy to the window made before
// the first drawing shows an empty pane.
constexpr COLORREF kBlankPane = RGB(255, 255, 255);

// The result of the creation is dropped on purpose: a surface that could not be made shows up
// later as a null GetSurface() or GetCairo(), which the drawing and copying methods test before
// they use it.
void MakeSurface(CZR_NuboGraphicsContext& surface, int width, int height, int32_t kind)
{
    (void)surface.CreateSurface(width, height, kind);
}

} // namespace

void CZR_NuboControlMatUI::ResizeSurfaces()
{
    // The layers hold the screen's own pixels (four a unit on a HiDPI screen), so the mat, the
    // objects and the overlays are drawn as sharp as the window system's own drawing and shown
    // pixel for pixel. Everything the canvas draws and copies stays in window units.
    const int scale = m_window ? WindowDeviceScale(m_window) : 1;
    // The kept renderings hold pixels made at the old scale, so a change of scale drops the mat
    // copy, the object copy and the layer kept for partial redraws. Without this a window moved to
    // another screen could be served pixels of the wrong density.
    if (scale != m_deviceScale) {
        m_deviceScale = scale;
        m_matPanValid = false;
        m_objectPanValid = false;
        m_kept.valid = false;
    }
    // The scale has to be set before the surfaces are made below. The list also takes in the pan
    // caches and the kept layer, which are not created here: DrawObjectLayerForPan, for one, makes
    // its cache on demand and relies on the scale being set by then.
    for (CZR_NuboGraphicsContext* layer :
         {&m_matSurface, &m_horizontalRulerSurface, &m_verticalRulerSurface, &m_objectSurface, &m_compositeSurface,
          &m_previewSurface, &m_toolSurface, &m_matPanCache, &m_objectPanCache, &m_kept.surface, &m_kept.mat})
        layer->SetDeviceScale(scale);
    // A client area of zero size, as a minimised window has, still gets surfaces of one unit, so
    // the layers exist and the drawing code needs no special case.
    const int width = m_clientWidth > 0 ? m_clientWidth : 1;
    const int height = m_clientHeight > 0 ? m_clientHeight : 1;
    MakeSurface(m_matSurface, width, height, kSurfaceArgb32);
    MakeSurface(m_horizontalRulerSurface, width, m_rulerThickness, kSurfaceArgb32);
    MakeSurface(m_verticalRulerSurface, m_rulerThickness, height, kSurfaceArgb32);
    MakeSurface(m_objectSurface, width, height, kSurfaceWindow);
    ResizeCompositeSurface(width, height);
    MakeSurface(m_previewSurface, width, height, kSurfaceWindow);
    MakeSurface(m_toolSurface, width, height, kSurfaceWindow);
}

// Remakes the composite and whitens it only when it really is a new one. For an unchanged size and
// scale the fill is skipped, so a picture still standing there is not painted over with white.
void CZR_NuboControlMatUI::ResizeCompositeSurface(int width, int height)
{
    double scaleX = 0, scaleY = 0;
    // The scale is read from the cairo surface itself, because the context may already be set to
    // the new one. Without a surface both values stay 0, which matches no real scale, so a first
    // creation counts as new.
    if (m_compositeSurface.GetSurface())
        cairo_surface_get_device_scale(m_compositeSurface.GetSurface(), &scaleX, &scaleY);
    // This has to be worked out before MakeSurface, after which size and scale would agree in any
    // case.
    const bool fresh = m_compositeSurface.GetWidth() != width || m_compositeSurface.GetHeight() != height ||
                       scaleY != m_compositeSurface.GetDeviceScale();
    MakeSurface(m_compositeSurface, width, height, kSurfaceWindow);
    if (fresh && m_compositeSurface.GetSurface())
        m_compositeSurface.FillBackground(kBlankPane);
}

// Puts the whole composite on the window. It does not compose the layers: the caller has drawn
// mat, objects and overlays into the composite beforehand, and only the rulers are added here.
void CZR_NuboControlMatUI::Flush()
{
    if (!m_window || !m_compositeSurface.GetSurface())
        return;
    // Whatever was composed last (a selection change repaints the objects over the whole
    // client, rulers included), the rulers stand over it on the screen.
    DrawRulerOverlay(false);
    HDC dc = GetDC(m_window);
    if (!dc)
        return;
    m_compositeSurface.BlitToDC(0, 0, dc, 0, 0, m_clientWidth, m_clientHeight);
    ReleaseDC(m_window, dc);
}

// Copies just the top and the left strip, for when only the pointer marks on the rulers have
// changed. The corner lies in both strips and is copied twice, which does no harm.
void CZR_NuboControlMatUI::FlushRulers()
{
    if (!m_window || !m_compositeSurface.GetSurface())
        return;
    HDC dc = GetDC(m_window);
    if (!dc)
        return;
    m_compositeSurface.BlitToDC(0, 0, dc, 0, 0, m_clientWidth, m_rulerThickness);
    m_compositeSurface.BlitToDC(0, 0, dc, 0, 0, m_rulerThickness, m_clientHeight);
    ReleaseDC(m_window, dc);
}

// Copies to the device context held in m_dragState for the length of a drag, so it is neither
// fetched nor released here. The rectangle is in window units with right and bottom exclusive, and
// a null one means the whole client area.
void CZR_NuboControlMatUI::FlushToDragDC(const RECT* rect)
{
    if (!m_dragState.dc || !m_compositeSurface.GetSurface())
        return;
    const RECT all{0, 0, m_clientWidth, m_clientHeight};
    const RECT& r = rect ? *rect : all;
    m_compositeSurface.BlitToDC(r.left, r.top, m_dragState.dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The object layer goes into the tool surface before the tool is called, so the tool draws its
// feedback over the plain picture and not over what it left there the last time.
void CZR_NuboControlMatUI::PaintCompositeForTool()
{
    if (m_objectSurface.GetSurface() && m_toolSurface.GetSurface())
        m_objectSurface.PaintOnto(m_toolSurface, 0, 0);
    if (m_currentTool)
        m_currentTool->OnCompositeReady();
}

void CZR_NuboControlMatUI::RepaintIfAttached()
{
    if (m_window)
        Repaint();
}

// The FALSE keeps the window from erasing its background first, which would flash between the
// erasing and the copy of the composite.
void CZR_NuboControlMatUI::InvalidateWindow()
{
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

// Only the flag changes here. The composite keeps showing the rulers as they were until it is next
// composed, since DrawRulerOverlay is what reads the flag.
void CZR_NuboControlMatUI::SetRulersVisible(bool visible, bool invalidate)
{
    m_rulersVisible = visible;
    if (invalidate)
        InvalidateWindow();
}

// ---- Composing the picture -----------------------------------------------------------------------------------------

namespace {

// Page coordinates run at 96 to the inch, and zoom 1 shows one of them as one window unit. A
// selection 192 wide is therefore 2 inches, and at zoom 1.5 it covers 288 window units.
constexpr double kPixelsPerInch = 96.0;
constexpr COLORREF kFeedbackGrey = RGB(136, 136, 136);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr uint32_t kPreviewSourceFlags = 0x4010; // grey outline, in the second colour
constexpr COLORREF kPreviewSourceColor = RGB(200, 200, 200);
constexpr COLORREF kRed = RGB(255, 0, 0);
// The node tool's marks of the selected paths' anchors and their control handles.
constexpr uint32_t kNodeMarkFlags = 0x44;
// A zero extent of the selection is framed this wide (inches), so a straight line still shows a box.
constexpr double kZeroExtentInches = 0.05;
// Beyond this a window coordinate means damaged bounds; such selections get no frame.
constexpr double kLargestPixel = 1.0e7;

// A COLORREF keeps red in its lowest byte and blue in the third, the reverse of the usual RRGGBB
// notation. kRed is 0x0000FF and comes out as 1.0, 0, 0.
void SetColor(cairo_t* cr, COLORREF color, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, (color & 0xff) / 255.0, ((color >> 8) & 0xff) / 255.0, ((color >> 16) & 0xff) / 255.0,
                          alpha);
}

// Cairo takes a dash count of 0 as a solid line, so passing false undoes an earlier call with
// true. Callers switch back before they draw solid outlines in the same saved state.
void Dash(cairo_t* cr, bool on)
{
    static const double kDash[] = {2.0, 2.0};
    cairo_set_dash(cr, on ? kDash : nullptr, on ? 2 : 0, 0.0);
}

bool Sane(double value)
{
    return std::isfinite(value) && std::fabs(value) < kLargestPixel;
}

// Converting a NaN or an out-of-range double to int is undefined in C++, so NaN becomes 0 and the
// rest is held within a billion either way, which fits an int. The conversion cuts towards zero:
// 2.7 gives 2 and -2.7 gives -2.
int Trunc(double value)
{
    if (!(value == value))
        return 0;
    return static_cast<int>(std::clamp(value, -1.0e9, 1.0e9));
}

// Selected means listed in the page's selection (or flagged by an owner that is).
bool PassesFilter(const CZR_NuboObject& object, const CZR_NuboPage* page, int filter)
{
    // Only the low byte chooses objects: 1 takes the selected ones, 2 the others, and any other
    // value, such as 255, lets everything through. The higher bits are flags for other steps, so
    // they must be masked off before the comparison.
    const int which = filter & 0xff;
    if (which != 1 && which != 2)
        return true;
    const bool selected = object.IsSelected() || (page && page->GetSelection().Contains(&object));
    return which == 1 ? selected : !selected;
}

// The kind filter of the output preview: which cut/draw kinds the preview switches let through.
bool PassesPreviewKind(const CZR_NuboObject& object)
{
    const CZR_NuboPreferences& p = GetNuboPreferences();
    int32_t kind = 0;
    // An object that reports no kind is let through, as is a kind not listed below. Kinds 0 and 6
    // disappear only when both the cut and the print switch are off.
    if (object.GetCutDrawType(kind) != kResultOne)
        return true;
    switch (kind) {
    case 3:
        return p.show_preview_cut;
    case 1:
        return p.show_preview_draw;
    case 2:
        return p.show_preview_score;
    case 4:
        return p.show_preview_print;
    case 0:
    case 6:
        return p.show_preview_cut || p.show_preview_print;
    default:
        return true;
    }
}

} // namespace

// The marks are part of the node tool's picture, not feedback of a pointer move: a drawing of the
// whole canvas that left them out would show the selected path without them until the pointer
// next moved over a node.
void CZR_NuboControlMatUI::ComposeNodeMarks()
{
    // The marks are drawn in the tool surface over a fresh copy of the objects, and that picture
    // then goes onto the composite. The object layer itself stays free of marks and can be used
    // again for the next picture.
    CZR_NuboPage* page = GetCurrentPage();
    if (m_currentToolNumber != kToolArrowNode || !page || !m_objectSurface.GetSurface() ||
        !m_toolSurface.GetSurface() || !m_compositeSurface.GetSurface())
        return;
    m_objectSurface.PaintOnto(m_toolSurface, 0, 0);
    // Going back to a recorded depth, and not by a single Restore, also closes a save that the
    // view transform or the drawing may have left open. Otherwise the copy below and later
    // drawings would inherit a leftover transform or clip.
    const int depth = m_toolSurface.GetSaveDepth();
    m_toolSurface.Save();
    ApplyViewTransform(m_toolSurface);
    page->GetSelection().Draw(m_toolSurface, kNodeMarkFlags);
    while (m_toolSurface.GetSaveDepth() > depth)
        m_toolSurface.Restore();
    // This lays the tool picture over the full composite, so the selection frame and the rulers
    // have to be drawn after it; anything drawn there earlier would be covered.
    m_toolSurface.PaintOnto(m_compositeSurface, 0, 0);
}

// Bit 1 of the flags redraws the mat first and bit 2 leaves the selection frame out. Redraw(0)
// therefore reuses the mat as it stands, and Redraw(3) gives a new mat without a frame.
void CZR_NuboControlMatUI::Redraw(int flags)
{
    // The mat comes first because DrawObjectLayer copies it in as the background of the objects.
    // It is drawn in preview mode too, so it is up to date once the preview is left.
    if (flags & 1)
        DrawMatLayer(m_matSurface);
    if (m_previewMode) {
        ShowOutputPreview(m_previewCutSet, m_previewPrintSet, m_previewFlags);
        return;
    }
    DrawObjectLayer(m_objectSurface, 255);
    if (m_objectSurface.GetSurface()) {
        // The tool surface gets the new picture as well, so tool feedback drawn there afterwards
        // does not start from the old objects.
        m_objectSurface.PaintOnto(m_toolSurface, 0, 0);
        m_objectSurface.PaintOnto(m_compositeSurface, 0, 0);
    }
    ComposeNodeMarks();
    if (!(flags & 2))
        DrawSelectionOverlay(m_compositeSurface);
    DrawRulerOverlay(false);
    Flush();
}

// Does nearly what Redraw(0) does, but leaves the tool surface alone unless the node tool is
// active. It takes the mat surface as it is, so after a change to the mat itself Redraw with bit 1
// is needed.
void CZR_NuboControlMatUI::Repaint()
{
    if (m_previewMode) {
        ShowOutputPreview(m_previewCutSet, m_previewPrintSet, m_previewFlags);
        return;
    }
    DrawObjectLayer(m_objectSurface, 255);
    if (m_objectSurface.GetSurface())
        m_objectSurface.PaintOnto(m_compositeSurface, 0, 0);
    ComposeNodeMarks();
    DrawSelectionOverlay(m_compositeSurface);
    DrawRulerOverlay(false);
    Flush();
}

// Draws mat and objects into the given surface and leaves the result, with rulers, in the
// composite as well. It does not copy to the window; callers end with Flush.
void CZR_NuboControlMatUI::DrawObjectLayer(CZR_NuboGraphicsContext& surface, int filter)
{
    CZR_NuboDocument* document = GetDocument();
    CZR_NuboPage* page = GetCurrentPage();
    cairo_t* cr = surface.GetCairo();
    if (!document || !page || !cr)
        return;
    // Whatever made this drawing necessary may have changed what a kept rendering shows.
    m_objectPanValid = false;
    // The window's own object layer, all objects: repainted around what changed where it can be.
    const bool whole = &surface == &m_objectSurface && filter == 0xff;
    // The description is made only for the window's own complete layer. A filter of 0x1ff lets the
    // same objects through as 0xff but carries an extra flag, so it counts as a special drawing
    // and is neither repainted in part nor kept.
    const bool described = whole && m_partialRedraw && DescribeObjectLayer();
    if (described && DrawObjectLayerPartly()) {
        ++m_partialRedraws;
        surface.PaintOnto(m_compositeSurface, 0, 0);
        DrawRulerOverlay(false);
        return;
    }
    // SOURCE replaces the pixels instead of blending with them, so the mat wipes out the previous
    // objects. With the default operator, see-through parts of the mat would let them show.
    if (m_matSurface.GetSurface()) {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, m_matSurface.GetSurface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    DrawObjectsOver(surface, filter);
    // A full drawing becomes the base for later partial ones. The flag passed along tells whether
    // the layer could be described beforehand.
    if (whole) {
        ++m_wholeRedraws;
        KeepObjectLayer(described);
    }
    // When the caller draws straight into the composite the result is already in place, and a
    // surface must not be used as the source for painting onto itself.
    if (&surface != &m_compositeSurface && surface.GetSurface())
        surface.PaintOnto(m_compositeSurface, 0, 0);
    DrawRulerOverlay(false);
}

// Adds overlays, objects and marks to whatever background the surface already holds; nothing is
// cleared. The caller lays down the mat first, as DrawObjectLayer and DrawObjectLayerForPan do.
void CZR_NuboControlMatUI::DrawObjectsOver(CZR_NuboGraphicsContext& surface, int filter)
{
    CZR_NuboDocument* document = GetDocument();
    CZR_NuboPage* page = GetCurrentPage();
    if (!document || !page || !surface.GetCairo())
        return;
    const int depth = surface.GetSaveDepth();
    surface.Save();
    ApplyViewTransform(surface);
    // While list 2 holds objects, the page pass draws only what is not selected, and the list
    // follows on top. The higher flag bits survive the change: 0x1ff becomes 0x102.
    if (!m_overlays[2].empty())
        filter = 2 | (filter & ~0xff);
    // The order decides what covers what: list 1 lies under the page's objects, then come list 2,
    // list 0 and the registration marks.
    DrawOverlayObjects(1, surface);
    DrawPageObjects(page, surface, filter);
    DrawOverlayObjects(2, surface);
    DrawOverlayObjects(0, surface);
    // The marks are built anew for each drawing from the document and the page, and are left out
    // when the building fails.
    if (m_regMarksShown) {
        if (CZR_NuboRegMarksBase* marks = document->GetActiveRegMarks()) {
            if (marks->Build(*document, *page))
                marks->DrawPreview(surface);
        }
    }
    // This needs the flag 0x100 in the filter, which the plain 255 of Redraw and Repaint does not
    // carry.
    if (document->GetToolData().toolCode == kToolArrowNode && (filter & 0x100))
        page->GetSelection().Draw(surface, 0x40);
    while (surface.GetSaveDepth() > depth)
        surface.Restore();
}

// Gathers in one list of numbers what the look of the object layer depends on; two equal lists
// mean a kept copy can be shown again. False means the picture must not be kept at all, and the
// key is then unusable.
bool CZR_NuboControlMatUI::ObjectPanKey(std::vector<double>& key)
{
    key.clear();
    CZR_NuboDocument* document = GetDocument();
    CZR_NuboPage* page = GetCurrentPage();
    // Overlays and registration marks follow state no key here sees; a drag or the marks' settings
    // change them between frames.
    for (const auto& list : m_overlays)
        if (!list.empty())
            return false;
    if (!document || !page || !page->GetRoot() || m_regMarksShown)
        return false;
    // Settings that change the drawing without touching an object have to be in here. The tool
    // number is one: DrawLeafObject adds a flag for the gradient tool. A new setting that affects
    // the drawing belongs in this list too, or panning would show an outdated copy.
    key.insert(key.end(), {double(reinterpret_cast<uintptr_t>(page)), double(GetObjectChangeCounter()),
                           double(GetNuboPreferences().outlines_only), double(m_currentToolNumber),
                           double(document->GetToolData().toolCode), double(m_cullToView)});
    const CZR_NuboSelection& selection = page->GetSelection();
    key.push_back(double(selection.Count()));
    for (const CZR_NuboObject* object : selection.GetObjects())
        key.push_back(double(reinterpret_cast<uintptr_t>(object)));
    // Each drawn object's identity, place, stroke and colour: edits that bypass the change counter
    // still show here.
    std::vector<const CZR_NuboObject*> pending{page->GetRoot()};
    // A stack of its own replaces recursion. Children come out last first, but in the same order
    // for the same tree, so moving an object in front of another changes the key even though no
    // value of the object did.
    while (!pending.empty()) {
        const CZR_NuboObject* object = pending.back();
        pending.pop_back();
        if (!object)
            continue;
        key.push_back(double(reinterpret_cast<uintptr_t>(object)));
        key.push_back(object->IsVisible() ? 1.0 : 0.0);
        // A hidden object adds only its address and a 0, and its children are skipped, just as
        // DrawObjectTree skips them. Edits inside a hidden group thus do not force a new drawing.
        if (!object->IsVisible())
            continue;
        const size_t count = object->GetChildCount();
        // Only leaves have an appearance of their own to record; a group shows through its
        // children. A NaN in a box makes the key unequal even to itself, so such a page is drawn
        // anew each time.
        if (count == 0) {
            const PathBox& box = object->GetCurveBox();
            double stroke = 0;
            object->GetStrokeWidth(stroke);
            COLORREF fill = 0, line = 0;
            object->GetFillColor(fill);
            object->GetStrokeColor(line);
            key.insert(key.end(), {box.minX, box.minY, box.maxX, box.maxY, stroke, double(fill), double(line),
                                   double(object->GetLayerColor()), object->IsSelected() ? 1.0 : 0.0});
        }
        for (size_t i = 0; i < count; ++i)
            pending.push_back(object->GetChild(static_cast<long>(i)));
    }
    return true;
}

// Serves a scrolled view by shifting a kept rendering larger or equal in purpose to the mat's own
// copy, and draws the objects only when the key has changed. False means the object layer could
// not be brought up to date this way.
bool CZR_NuboControlMatUI::DrawObjectLayerForPan()
{
    std::vector<double>& key = m_objectPanScratch;
    if (!ObjectPanKey(key) || !m_matPanValid || !m_matPanCache.GetSurface() || !m_objectSurface.GetSurface())
        return false;
    const int width = m_matPanCache.GetWidth(), height = m_matPanCache.GetHeight();
    // The copy has to match the mat copy in size because both share the position m_matPanX,
    // m_matPanY. The key holds neither zoom nor scroll, so whoever remakes the mat copy at another
    // zoom or position has to clear m_objectPanValid.
    if (!m_objectPanValid || key != m_objectPanKey || m_objectPanCache.GetWidth() != width ||
        m_objectPanCache.GetHeight() != height || !m_objectPanCache.GetSurface()) {
        (void)m_objectPanCache.CreateSurface(width, height, kSurfaceWindow);
        cairo_t* cr = m_objectPanCache.GetCairo();
        if (!cr)
            return false;
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, m_matPanCache.GetSurface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        // Drawn as a window the kept rendering's size at its scroll, so what is left out as
        // outside the view is outside every window the copy serves.
        const int scrollX = m_scrollX, scrollY = m_scrollY, clientWidth = m_clientWidth, clientHeight = m_clientHeight;
        // Scroll and client size are borrowed for this one drawing, since IsOutsideView reads
        // them. They must be put back before the copy further down, which needs the window's real
        // scroll to find its offset.
        m_scrollX = m_matPanX;
        m_scrollY = m_matPanY;
        m_clientWidth = width;
        m_clientHeight = height;
        DrawObjectsOver(m_objectPanCache, 255);
        m_scrollX = scrollX;
        m_scrollY = scrollY;
        m_clientWidth = clientWidth;
        m_clientHeight = clientHeight;
        // The swap hands the new key over without copying it and leaves the old list's memory as
        // scratch space for the next frame.
        std::swap(m_objectPanKey, key);
        m_objectPanValid = true;
    }
    cairo_t* cr = m_objectSurface.GetCairo();
    if (!cr)
        return false;
    cairo_save(cr);
    // With transform and clip reset, the offset below counts in plain window units whatever state
    // the surface was left in. The restore afterwards brings that state back.
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // A copy made at scroll 100 and shown at scroll 150 is placed at -50, so the window begins 50
    // units into it. The window has to lie inside the copy: with SOURCE, pixels beyond its edge
    // are cleared.
    cairo_set_source_surface(cr, m_objectPanCache.GetSurface(), m_matPanX - m_scrollX, m_matPanY - m_scrollY);
    cairo_paint(cr);
    cairo_restore(cr);
    m_objectSurface.PaintOnto(m_compositeSurface, 0, 0);
    DrawRulerOverlay(false);
    return true;
}

bool CZR_NuboControlMatUI::IsOutsideView(const CZR_NuboObject& object) const
{
    const PathBox& box = object.GetCurveBox();
    // The negated comparisons catch an empty box, whose minimum exceeds its maximum, and also NaN,
    // for which every comparison is false. Such an object counts as inside and is drawn, since its
    // real place is unknown.
    if (!(box.minX <= box.maxX) || !(box.minY <= box.maxY))
        return false;
    // The stroke reaches beyond the curve; what it cannot reach stays undrawn.
    double stroke = 0;
    object.GetStrokeWidth(stroke);
    // The stroke width is in inches and counts in full, not by half, to leave room; 16 window
    // units are added on top. A stroke of 0.5 inch at zoom 2 gives 48 + 8 = 56 page units. The
    // lower limit on the zoom avoids a division by zero.
    const double margin = (std::isfinite(stroke) ? std::fabs(stroke) * 96.0 : 0.0) + 16.0 / std::max(m_zoom, 1e-6);
    // This turns the view mapping, page * zoom + origin - scroll, around. With scroll 300, origin
    // 100 and zoom 2 the left edge is page coordinate 100, and a client 800 wide ends at 500.
    const double left = (m_scrollX - m_originX) / m_zoom, top = (m_scrollY - m_originY) / m_zoom;
    const double right = left + m_clientWidth / m_zoom, bottom = top + m_clientHeight / m_zoom;
    return box.maxX + margin < left || box.minX - margin > right || box.maxY + margin < top ||
           box.minY - margin > bottom;
}

void CZR_NuboControlMatUI::DrawPageObjects(CZR_NuboPage* page, CZR_NuboGraphicsContext& surface, int filter)
{
    if (!page || !page->GetRoot())
        return;
    DrawObjectTree(page->GetRoot(), surface, filter);
}

// Walks the tree depth first, so later children cover earlier ones. A group has to be visible and
// pass the filter itself before its children are looked at, and each child is then tested again on
// its own.
void CZR_NuboControlMatUI::DrawObjectTree(CZR_NuboObject* object, CZR_NuboGraphicsContext& surface, int filter)
{
    if (!object || !object->IsVisible())
        return;
    const size_t count = object->GetChildCount();
    if (count == 0) {
        if (!PassesFilter(*object, GetCurrentPage(), filter))
            return;
        if (m_cullToView && IsOutsideView(*object))
            return;
        DrawLeafObject(object, surface, filter);
        return;
    }
    if (!PassesFilter(*object, GetCurrentPage(), filter))
        return;
    // In a clip group one child only gives the shape that limits the others, so it is skipped in
    // the loop. If the clip cannot be set up, nothing of the group is drawn, as unclipped children
    // would spill over the picture.
    if (const CZR_NuboObject* path = ClipPathOf(*object)) {
        ClipGroupDrawing clip;
        if (!clip.Begin(surface, *object))
            return;
        for (size_t i = 0; i < count; ++i)
            if (object->GetChild(static_cast<long>(i)) != path)
                DrawObjectTree(object->GetChild(static_cast<long>(i)), surface, filter);
        return;
    }
    for (size_t i = 0; i < count; ++i)
        DrawObjectTree(object->GetChild(static_cast<long>(i)), surface, filter);
}

void CZR_NuboControlMatUI::DrawLeafObject(CZR_NuboObject* object, CZR_NuboGraphicsContext& surface, int filter)
{
    uint32_t flags = GetNuboPreferences().outlines_only ? 0x4001u : 0x23u;
    if (m_currentToolNumber == kToolGradient)
        flags |= 0x800000u;
    // Two bits of the filter travel on to the object as drawing flags. The low byte and 0x100 are
    // for the canvas itself and must not reach Draw.
    flags |= static_cast<uint32_t>(filter) & (0x100000u | 0x1000000u);
    object->Draw(surface, flags, 0, object->GetLayerColor());
}

// Shows one kind of overlay at most: none while overlay objects are being drawn, else the distort
// frame, the crop rectangle, or the dashed frame of the selection with its handles.
void CZR_NuboControlMatUI::DrawSelectionOverlay(CZR_NuboGraphicsContext& surface)
{
    for (const auto& list : m_overlays)
        if (!list.empty())
            return;
    if (m_currentToolNumber == kToolDistort) {
        DrawDistortOverlay(surface);
        return;
    }
    // The crop rectangle is the tool's own state, not a picture left on the surface: every full
    // drawing shows it again for as long as the tool holds one.
    if (m_currentToolNumber == kToolCrop)
        if (auto* crop = dynamic_cast<CZR_NuboToolUI_Crop*>(GetToolObject(kToolCrop)); crop && crop->HasRectangle()) {
            const double* r = crop->GetRectangle();
            DrawCropOverlay(surface, r[0], r[1], r[2], r[3]);
            return;
        }
    CZR_NuboPage* page = GetCurrentPage();
    cairo_t* cr = surface.GetCairo();
    if (!page || !cr || page->GetSelection().IsEmpty())
        return;
    NuboSelectionRect bounds;
    page->GetSelection().GetBounds(bounds, 0);
    const double ppi = kPixelsPerInch * m_zoom;
    // Takes page coordinates to the window: an x of 96 at zoom 1.5 with origin 20 and scroll 50
    // lands at 114.
    const double left = bounds.x0 * m_zoom + m_originX - m_scrollX;
    const double top = bounds.y0 * m_zoom + m_originY - m_scrollY;
    // The extents go through inches so that a zero one can be replaced by a fixed size. A
    // horizontal line gets a frame 0.05 inch high, which is 4.8 window units at zoom 1.
    double width = (bounds.x1 - bounds.x0) / kPixelsPerInch;
    double height = (bounds.y1 - bounds.y0) / kPixelsPerInch;
    width = (width == 0.0 ? kZeroExtentInches : width) * ppi;
    height = (height == 0.0 ? kZeroExtentInches : height) * ppi;
    if (!Sane(left) || !Sane(top) || !Sane(width) || !Sane(height))
        return;
    const double right = left + width, bottom = top + height;
    const double cx = left + width / 2, cy = top + height / 2;
    surface.Save();
    SetColor(cr, kFeedbackGrey);
    Dash(cr, true);
    // A context starts at cairo's width of 2, which would smear the dashes over three pixels.
    cairo_set_line_width(cr, 1.0);
    // On pixel centres, so the 1-pixel frame stays crisp.
    const double fl = std::floor(left) + 0.5, ft = std::floor(top) + 0.5;
    // Subtracting the rounded edges puts the far side on a pixel centre too. From 10.3 to 50.9 the
    // frame starts at 10.5, is 40 wide and ends at 50.5.
    cairo_rectangle(cr, fl, ft, std::floor(right) - std::floor(left), std::floor(bottom) - std::floor(top));
    cairo_move_to(cr, std::floor(cx) - 7, std::floor(cy) + 0.5);
    cairo_line_to(cr, std::floor(cx) + 7, std::floor(cy) + 0.5);
    cairo_move_to(cr, std::floor(cx) + 0.5, std::floor(cy) - 7);
    cairo_line_to(cr, std::floor(cx) + 0.5, std::floor(cy) + 7);
    cairo_stroke(cr);
    Dash(cr, false);
    if (m_currentToolNumber == kToolArrow) {
        const double xs[3] = {left, cx, right};
        const double ys[3] = {top, cy, bottom};
        // Handle positions from the top-left clockwise, as (column, row).
        static const int kAt[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
        if (GetNuboPreferences().grip_mode == 1) {
            // Small squares of 6 units centred on the frame. The fill keeps the path so that the
            // same square can be outlined, which is why the dashes had to be switched off above.
            for (const auto& at : kAt) {
                const double x = std::floor(xs[at[0]]) - 3, y = std::floor(ys[at[1]]) - 3;
                cairo_rectangle(cr, x, y, 6, 6);
                SetColor(cr, RGB(255, 255, 255));
                cairo_fill_preserve(cr);
                SetColor(cr, RGB(0, 0, 0));
                cairo_set_line_width(cr, 1.0);
                cairo_stroke(cr);
            }
        } else {
            for (int i = 0; i < 8; ++i) {
                RECT box;
                if (!GetBasicHandleRect(i, left, top, right, bottom, box))
                    continue;
                IconHandle icon;
                icon.icon = GetHandleIcon(i);
                if (icon.icon)
                    surface.DrawIcon(icon, box.left, box.top, 32, 32);
                icon.icon = nullptr; // borrowed from the canvas
            }
        }
    }
    surface.Restore();
}

// Gives the 32-unit box of a handle outside the frame, counted clockwise from the top-left. For a
// frame from 100,100 to 200,150, handle 0 covers 68,68 to 100,100 and handle 3 starts at 200,109.
// Another number returns false and leaves the output as it was.
bool CZR_NuboControlMatUI::GetBasicHandleRect(int position, double left, double top, double right, double bottom,
                                              RECT& out)
{
    const int l = Trunc(left), t = Trunc(top), r = Trunc(right), b = Trunc(bottom);
    const int cx = Trunc((left + right) / 2), cy = Trunc((top + bottom) / 2);
    POINT p{};
    switch (position) {
    case 0:
        p = {l - 32, t - 32};
        break;
    case 1:
        p = {cx - 16, t - 32};
        break;
    case 2:
        p = {r, t - 32};
        break;
    case 3:
        p = {r, cy - 16};
        break;
    case 4:
        p = {r, b};
        break;
    case 5:
        p = {cx - 16, b};
        break;
    case 6:
        p = {l - 32, b};
        break;
    case 7:
        p = {l - 32, cy - 16};
        break;
    default:
        return false;
    }
    out = RECT{p.x, p.y, p.x + 32, p.y + 32};
    return true;
}

void CZR_NuboControlMatUI::DrawDistortOverlay(CZR_NuboGraphicsContext& surface)
{
    CZR_NuboPage* page = GetCurrentPage();
    cairo_t* cr = surface.GetCairo();
    auto* tool = dynamic_cast<CZR_NuboToolUI_Distort*>(GetToolObject(kToolDistort));
    if (!page || !cr || !tool || page->GetSelection().IsEmpty())
        return;
    const double ppi = kPixelsPerInch * m_zoom;
    double x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        // The tool keeps its corners in inches as x, y pairs, so corner 2 is read from entries 4
        // and 5. An x of 2 inches at zoom 1.5 becomes 288 before origin and scroll are applied.
        x[i] = tool->corners[2 * i] * ppi + m_originX - m_scrollX;
        y[i] = tool->corners[2 * i + 1] * ppi + m_originY - m_scrollY;
        // One corner out of range drops the whole overlay, as a frame with a missing corner would
        // mislead. Nothing has been drawn or saved yet at this point.
        if (!Sane(x[i]) || !Sane(y[i]))
            return;
    }
    surface.Save();
    SetColor(cr, kFeedbackGrey);
    Dash(cr, true);
    cairo_move_to(cr, x[0], y[0]);
    for (int i = 1; i < 4; ++i)
        cairo_line_to(cr, x[i], y[i]);
    cairo_close_path(cr);
    cairo_stroke(cr);
    Dash(cr, false);
    const int size = tool->GetHandleSize() > 0 ? tool->GetHandleSize() : 8;
    for (int i = 0; i < 4; ++i) {
        // Corners are counted from 1 in the tool and from 0 here, so an active corner of 0 leaves
        // all four grey.
        SetColor(cr, tool->activeCorner == i + 1 ? kBlue : kFeedbackGrey);
        cairo_rectangle(cr, x[i] - size / 2.0, y[i] - size / 2.0, size, size);
        cairo_fill(cr);
    }
    surface.Restore();
}

void CZR_NuboControlMatUI::DrawCropOverlay(CZR_NuboGraphicsContext& surface, double left, double top, double right,
                                           double bottom)
{
    cairo_t* cr = surface.GetCairo();
    if (!GetCurrentPage() || !cr)
        return;
    // Painting the objects again removes the rectangle and the shading of the previous position.
    // Without it the half-transparent grey would grow darker with every move.
    if (&surface != &m_objectSurface && m_objectSurface.GetSurface())
        m_objectSurface.PaintOnto(surface, 0, 0);
    const RECT r = DocumentRectToWindow(left, top, right, bottom);
    const int w = m_clientWidth, h = m_clientHeight;
    surface.Save();
    SetColor(cr, RGB(80, 80, 80), 0.5);
    // Four bands leave the crop area open: above and below across the full width, left and right
    // only between them. As they meet without overlapping, the shading is equally dark all round.
    cairo_rectangle(cr, 0, 0, w, r.top);
    cairo_rectangle(cr, 0, r.bottom, w, h - r.bottom);
    cairo_rectangle(cr, 0, r.top, r.left, r.bottom - r.top);
    cairo_rectangle(cr, r.right, r.top, w - r.right, r.bottom - r.top);
    cairo_fill(cr);
    SetColor(cr, kFeedbackGrey);
    Dash(cr, true);
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_stroke(cr);
    Dash(cr, false);
    auto* tool = dynamic_cast<CZR_NuboToolUI_Crop*>(GetToolObject(kToolCrop));
    const int size = tool && tool->GetHandleSize() > 0 ? tool->GetHandleSize() : 8;
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const POINT at[8] = {{r.left, r.top},     {cx, r.top},    {r.right, r.top},   {r.right, cy},
                         {r.right, r.bottom}, {cx, r.bottom}, {r.left, r.bottom}, {r.left, cy}};
    // Adding the full size to the left edge keeps odd sizes whole. Around 100 a size of 8 gives 96
    // to 104, and 7 gives 97 to 104. The tool's active handle is counted from 1.
    for (int i = 0; i < 8; ++i)
        surface.FillRect(
            RECT{at[i].x - size / 2, at[i].y - size / 2, at[i].x - size / 2 + size, at[i].y - size / 2 + size},
            tool && tool->activeHandle == i + 1 ? kBlue : kFeedbackGrey);
    surface.Restore();
}

// ---- Rulers --------------------------------------------------------------------------------------------------------

void CZR_NuboControlMatUI::DrawRulers()
{
    // Fills the two ruler surfaces only. They reach the picture when DrawRulerOverlay pastes them
    // in, so after a change of zoom, scroll or units this has to run before the next composing.
    CZR_NuboDocument* document = GetDocument();
    const int units = document ? document->GetUnits() : 0;
    const bool metric = units == kDocumentUnitsMillimetres || units == kDocumentUnitsCentimetres;
    // Both metric units put a label at each centimetre; millimetres merely count them in tens, so
    // the third label reads 20 instead of 2. At zoom 1 labels are about 37.8 units apart, against
    // 96 for inches.
    const double labelsPerInch = metric ? 2.54 : 1.0;
    const int labelStep = units == kDocumentUnitsMillimetres ? 10 : 1;
    const int ticksPerLabel = metric ? (m_zoom >= 2.0 ? 10 : 5) : 4;
    const double interval = kPixelsPerInch * m_zoom / labelsPerInch;
    const double thickness = m_rulerThickness;
    GdiFont font;
    font.SetFaceName(u"Arial");
    font.SetSize(8);

    auto drawOne = [&](CZR_NuboGraphicsContext& ruler, bool horizontal) {
        cairo_t* cr = ruler.GetCairo();
        if (!cr)
            return;
        const int depth = ruler.GetSaveDepth();
        ruler.FillBackground(RGB(255, 255, 255));
        ruler.Save();
        SetColor(cr, RGB(0, 0, 0));
        cairo_set_line_width(cr, 1.0);
        const double length = horizontal ? ruler.GetWidth() : ruler.GetHeight();
        if (horizontal) {
            cairo_move_to(cr, 0, thickness - 0.5);
            cairo_line_to(cr, length, thickness - 0.5);
        } else {
            cairo_move_to(cr, thickness - 0.5, 0);
            cairo_line_to(cr, thickness - 0.5, length);
        }
        cairo_stroke(cr);
        const int scroll = horizontal ? m_scrollX : m_scrollY;
        // The ruler is shifted along its own axis only, so the marks below can be placed in
        // unscrolled coordinates.
        cairo_translate(cr, horizontal ? -scroll : 0, horizontal ? 0 : -scroll);
        ruler.SetFont(font);
        const double origin = horizontal ? m_originX : m_originY;
        const int whole = horizontal ? m_wholeWidth : m_wholeHeight;
        // The mat size is in inches and one mark is added for the zero. A mat 12 inches wide has
        // 30 whole centimetres and so gets 31 marks, labelled 0 to 30. An interval that is not
        // positive gives none.
        const long marks = interval > 0.0 ? static_cast<long>(whole * labelsPerInch) + 1 : 0;
        // Only the marks inside the visible strip are drawn: the rest would be clipped anyway.
        const double firstVisible = scroll - interval, lastVisible = scroll + length + interval;
        for (long k = 0; k < marks; ++k) {
            const double at = origin + k * interval;
            if (at < firstVisible)
                continue;
            if (at > lastVisible)
                break;
            const double pixel = Trunc(at) + 0.5;
            char16_t text[16];
            const std::string digits = std::to_string(k * labelStep);
            size_t n = 0;
            // At most 15 characters are copied, which leaves the last place of the buffer for the
            // terminating zero.
            for (; n < digits.size() && n < 15; ++n)
                text[n] = char16_t(digits[n]);
            text[n] = 0;
            // The text goes first: drawing it starts a new path.
            SetColor(cr, RGB(0, 0, 0));
            if (horizontal) {
                ruler.DrawText(text, RECT{Trunc(at - interval / 2), 0, Trunc(at + interval / 2), 8}, 1);
                cairo_move_to(cr, pixel, thickness / 2);
                cairo_line_to(cr, pixel, thickness);
            } else {
                ruler.DrawText(text, RECT{0, Trunc(at - 4), Trunc(thickness / 2), Trunc(at + 4)}, 1);
                cairo_move_to(cr, thickness / 2, pixel);
                cairo_line_to(cr, thickness, pixel);
            }
            // The last mark gets no small ticks after it, so the scale ends at the last whole
            // label.
            if (k + 1 < marks) {
                for (int t = 1; t < ticksPerLabel; ++t) {
                    const double tick = Trunc(at + t * interval / ticksPerLabel) + 0.5;
                    if (horizontal) {
                        cairo_move_to(cr, tick, thickness * 0.75);
                        cairo_line_to(cr, tick, thickness);
                    } else {
                        cairo_move_to(cr, thickness * 0.75, tick);
                        cairo_line_to(cr, thickness, tick);
                    }
                }
            }
            SetColor(cr, RGB(0, 0, 0));
            cairo_set_line_width(cr, 1.0);
            // One stroke draws the label's mark and its small ticks together, all of them on pixel
            // centres.
            cairo_stroke(cr);
        }
        while (ruler.GetSaveDepth() > depth)
            ruler.Restore();
    };
    drawOne(m_horizontalRulerSurface, true);
    drawOne(m_verticalRulerSurface, false);
}

// Pastes the rulers into the composite and marks the pointer there. The marks never go into the
// ruler surfaces, so pasting those again is enough to remove the old ones. Pass true to copy the
// strips to the window at once.
void CZR_NuboControlMatUI::DrawRulerOverlay(bool flush)
{
    cairo_t* cr = m_compositeSurface.GetCairo();
    if (!m_rulersVisible || !cr)
        return;
    m_horizontalRulerSurface.PaintOnto(m_compositeSurface, 0, 0);
    m_verticalRulerSurface.PaintOnto(m_compositeSurface, 0, 0);
    int px = 0, py = 0;
    GetCursorPosition(px, py);
    // The marks stay out of the corner where the rulers meet: with rulers 20 thick, a pointer at 5
    // is shown at 20.
    px = std::max(px + m_hotSpotX, m_rulerThickness);
    py = std::max(py + m_hotSpotY, m_rulerThickness);
    const double thickness = m_rulerThickness;
    m_compositeSurface.Save();
    CZR_NuboPage* page = GetCurrentPage();
    // Modes 2 to 9 are the eight handles, the left-middle one included.
    if (m_dragMode >= 2 && m_dragMode <= 9 && page && !page->GetSelection().IsEmpty()) {
        NuboSelectionRect bounds;
        page->GetSelection().GetBounds(bounds, 0);
        const double x0 = bounds.x0 * m_zoom + m_originX - m_scrollX, x1 = bounds.x1 * m_zoom + m_originX - m_scrollX;
        const double y0 = bounds.y0 * m_zoom + m_originY - m_scrollY, y1 = bounds.y1 * m_zoom + m_originY - m_scrollY;
        if (Sane(x0) && Sane(x1) && Sane(y0) && Sane(y1)) {
            // During a resize the extent of the selection is shaded on both rulers, half
            // transparent so that the scale stays readable.
            SetColor(cr, kFeedbackGrey, 0.5);
            cairo_rectangle(cr, x0, 0, x1 - x0, thickness);
            cairo_rectangle(cr, 0, y0, thickness, y1 - y0);
            cairo_fill(cr);
        }
    }
    SetColor(cr, kRed);
    cairo_set_line_width(cr, 1.0);
    Dash(cr, true);
    cairo_move_to(cr, px + 0.5, 0);
    cairo_line_to(cr, px + 0.5, thickness);
    cairo_move_to(cr, 0, py + 0.5);
    cairo_line_to(cr, thickness, py + 0.5);
    cairo_stroke(cr);
    Dash(cr, false);
    m_compositeSurface.Restore();
    if (flush)
        FlushRulers();
}

// ---- Output preview ------------------------------------------------------------------------------------------------

bool CZR_NuboControlMatUI::ShowOutputPreview(CZR_NuboOutputObjects* cutSet, CZR_NuboOutputObjects* printSet,
                                             uint32_t flags)
{
    CZR_NuboDocument* document = GetDocument();
    cairo_t* cr = m_previewSurface.GetCairo();
    if (!document || !cr)
        return false;
    // The sets are remembered so that Redraw and Repaint can build the preview again. Only the
    // pointers are kept, so both sets have to live until LeaveOutputPreview or until another call
    // replaces them.
    m_previewMode = true;
    m_previewFlags = flags;
    m_previewCutSet = cutSet;
    m_previewPrintSet = printSet;
    // The caret is drawn straight onto the window, so it would otherwise go on blinking over the
    // preview.
    SetCaretBlinking(false);
    NuboObjectList cutObjects, printObjects;
    if (cutSet)
        cutSet->GetObjects(cutObjects, 0);
    if (printSet)
        printSet->GetObjects(printObjects, 0);

    CZR_NuboPreferences& preferences = GetNuboPreferences();
    const bool grid = preferences.show_grid, circles = preferences.show_mat_cake_circles;
    // DrawMatLayer reads the shared preferences, so grid and circles are switched off just for
    // this call. They have to be put back right after it, with no return in between, or the user's
    // settings would be changed.
    preferences.show_grid = false;
    preferences.show_mat_cake_circles = false;
    DrawMatLayer(m_previewSurface);
    preferences.show_grid = grid;
    preferences.show_mat_cake_circles = circles;

    const int depth = m_previewSurface.GetSaveDepth();
    m_previewSurface.Save();
    ApplyViewTransform(m_previewSurface);
    if (preferences.show_preview_print_margins)
        DrawPrintMarginBox(m_previewSurface);
    // The page's own objects as light outlines under what will be cut, so the prepared paths can
    // be told from the artwork they came from.
    if (cutSet)
        for (CZR_NuboObject* source : cutSet->SourceObjects())
            if (source)
                source->Draw(m_previewSurface, kPreviewSourceFlags, 0, kPreviewSourceColor);
    const int drawFlags = preferences.show_preview_pen_colors ? 0x2800 : 0x42800;
    // Cut objects pass the switch for their kind one by one. The print objects further down hang
    // on the print switch alone and are drawn later, so they lie on top.
    for (CZR_NuboObject* object : cutObjects) {
        if (!object || !PassesPreviewKind(*object))
            continue;
        DrawPreviewObject(object, m_previewSurface, static_cast<int>(flags), drawFlags);
    }
    if (preferences.show_preview_print)
        for (CZR_NuboObject* object : printObjects)
            if (object)
                object->Draw(m_previewSurface, static_cast<uint32_t>(drawFlags), 0, 0);
    // Bit 2 of the flags asks for registration marks and the preference must agree. Bit 1 is used
    // by DrawPreviewObject.
    if ((flags & 2) && preferences.show_preview_reg_marks) {
        CZR_NuboPage* page = GetCurrentPage();
        if (CZR_NuboRegMarksBase* marks = document->GetActiveRegMarks())
            if (page && marks->Build(*document, *page))
                marks->DrawPreview(m_previewSurface);
    }
    while (m_previewSurface.GetSaveDepth() > depth)
        m_previewSurface.Restore();
    // The preview goes straight to the composite and the object layer is left alone.
    m_previewSurface.PaintOnto(m_compositeSurface, 0, 0);
    DrawRulerOverlay(false);
    Flush();
    return true;
}

// Ends the mode and lets go of the sets without deleting them. Nothing is drawn here, so the
// preview stays on screen until the canvas is next redrawn.
void CZR_NuboControlMatUI::LeaveOutputPreview()
{
    m_previewMode = false;
    m_previewCutSet = nullptr;
    m_previewPrintSet = nullptr;
}

void CZR_NuboControlMatUI::DrawPreviewObject(CZR_NuboObject* object, CZR_NuboGraphicsContext& surface, int options,
                                             int drawFlags)
{
    cairo_t* cr = surface.GetCairo();
    if (!object || !cr || !PassesPreviewKind(*object))
        return;
    int32_t clip = 0;
    // Only a clip group is taken apart here; any other group is handed to its own Draw in one
    // piece. The loop stops before the last child, which is not drawn.
    if (object->GetClipMode(clip) == kResultOne && clip == 1 && object->GetChildCount() > 0) {
        const size_t count = object->GetChildCount();
        ClipGroupDrawing clip;
        if (!clip.Begin(surface, *object))
            return;
        for (size_t i = 0; i + 1 < count; ++i)
            DrawPreviewObject(object->GetChild(static_cast<long>(i)), surface, options, drawFlags);
        return;
    }
    COLORREF fill = 0, stroke = 0;
    object->GetFillColor(fill);
    object->GetStrokeColor(stroke);
    // With bit 1 set the object is drawn twice, and this pass comes first so that the normal
    // drawing lies over it.
    if (options & 1)
        object->Draw(surface, 0xC0u, fill, stroke);
    object->Draw(surface, static_cast<uint32_t>(drawFlags), fill, stroke);
}

// Draws in page units, so the view transform must already be set on the surface, as
// ShowOutputPreview does. Without a printer the box is left out.
void CZR_NuboControlMatUI::DrawPrintMarginBox(CZR_NuboGraphicsContext& surface)
{
    cairo_t* cr = surface.GetCairo();
    CZR_Printer* printer = m_host ? m_host->GetPrinter() : nullptr;
    if (!cr || !printer)
        return;
    const double W = printer->paperWidth, H = printer->paperHeight;
    const double l = printer->marginLeft, t = printer->marginTop, r = printer->marginRight, b = printer->marginBottom;
    // A printer may report nonsense, so a value that is not finite or exceeds 10000 inches
    // suppresses the box instead of being drawn far off the mat.
    const double values[] = {W, H, l, t, r, b};
    for (double v : values)
        if (!std::isfinite(v) || std::fabs(v) > 1.0e4)
            return;
    double left, top, right, bottom;
    // Paper of 8.5 by 11 inches with margins of 0.25 gives a box from 24,24 to 792,1032.
    if (m_orientationAsSet) {
        left = Trunc(96 * l);
        top = Trunc(96 * t);
        right = Trunc(96 * W - 96 * r);
        bottom = Trunc(96 * H - 96 * b);
    } else {
        // Here the paper lies turned by a quarter, so its height runs along the x axis, and it
        // rests on the mat's lower edge. The same paper on a mat 12 inches high gives left 24,
        // right 1032, bottom 1152 - 24 = 1128 and top 1128 - 768 = 360.
        left = Trunc(96 * t);
        right = Trunc(96 * H - 96 * b);
        bottom = Trunc(96 * m_matHeight - 96 * l);
        top = Trunc(bottom - (96 * W - 96 * l - 96 * r));
    }
    surface.Save();
    SetColor(cr, RGB(0, 0, 0));
    cairo_set_line_width(cr, 2.0);
    GdiFont font;
    font.SetFaceName(u"Arial");
    font.SetSize(16);
    surface.SetFont(font);
    std::u16string caption(printer->GetPrinterName().GetText() ? printer->GetPrinterName().GetText() : u"");
    caption += u" (Print Margin)";
    // The caption stands above the box. Its rectangle is made 4000 wide so that a long printer
    // name has room even when the box is narrow.
    surface.DrawText(caption.c_str(), RECT{Trunc(left + 2), Trunc(top - 40), Trunc(left + 2 + 4000), Trunc(top - 2)},
                     0);
    SetColor(cr, RGB(0, 0, 0));
    Dash(cr, true);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_stroke(cr);
    Dash(cr, false);
    surface.Restore();
}

// ---- Text caret ----------------------------------------------------------------------------------------------------

void CZR_NuboControlMatUI::UpdateTextCaret()
{
    StoreOrigin();
    // The caret line of the text being edited; without one the caret keeps the bounds last set.
    CZR_NuboDocument* document = GetDocument();
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    const CZR_NuboObjectGroupText* text = page ? AsText(page->GetSelectedText()) : nullptr;
    if (!text)
        return;
    // An arched or path text without glyphs leaves the points as they are.
    PointD top{m_caretPoints[0], m_caretPoints[1]};
    // Both points start from the stored caret, so a GetCaretRect that leaves them alone results in
    // the same bounds being set again.
    PointD bottom{m_caretPoints[2], m_caretPoints[3]};
    text->GetCaretRect(top, bottom);
    SetCaretBounds(top.x, top.y, bottom.x, bottom.y);
}

void CZR_NuboControlMatUI::BeginTextCaret()
{
    // The step from mode 1 to 2 and the change of cursor happen once; in any other mode a call
    // merely refreshes the bounds.
    if (m_keyboardMode == 1) {
        m_keyboardMode = 2;
        SetCursorKind(19, false);
    }
    UpdateTextCaret();
}

// Each call switches the caret between shown and hidden and returns the new state. If no device
// context is to be had, the state stays as it was.
bool CZR_NuboControlMatUI::OnCaretTimer()
{
    StoreOrigin();
    if (!m_window)
        return m_caretShown;
    HDC dc = GetDC(m_window);
    if (!dc)
        return m_caretShown;
    // The cut to a whole number comes before the scroll is taken off, so the caret does not jitter
    // by a unit while scrolling. A value of 100.4 at zoom 1.5 with origin 20 and scroll 30 gives
    // 170 - 30 = 140.
    auto toWindow = [&](double value, int origin, int scroll) { return Trunc(value * m_zoom + origin) - scroll; };
    if (m_caretOn && !m_caretShown) {
        const int x1 = toWindow(m_caretPoints[0], m_originX, m_scrollX);
        const int y1 = toWindow(m_caretPoints[1], m_originY, m_scrollY);
        const int x2 = toWindow(m_caretPoints[2], m_originX, m_scrollX);
        const int y2 = toWindow(m_caretPoints[3], m_originY, m_scrollY);
        HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
        HGDIOBJ old = SelectObject(dc, pen);
        // R2_NOT inverts what is on the screen, so the caret shows on light and dark ground alike
        // and the pen's colour has no effect.
        const int rop = SetROP2(dc, R2_NOT);
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
        SetROP2(dc, rop);
        // The old pen goes back in before the deletion, because GDI does not delete a pen that is
        // still selected into a device context.
        SelectObject(dc, old);
        DeleteObject(pen);
        // The 8 units around the line cover the pen's thickness and the line's ends, so the later
        // copy removes the caret completely.
        m_caretWindowBox = RECT{std::min(x1, x2) - 8, std::min(y1, y2) - 8, std::max(x1, x2) + 8, std::max(y1, y2) + 8};
        m_caretShown = true;
    } else {
        // The caret was never part of the composite, so copying that piece back erases it. This
        // branch also runs when m_caretOn is off, which clears a caret still on screen. Before the
        // first caret the box is empty and nothing is copied.
        const RECT& box = m_caretWindowBox;
        if (box.right > box.left && m_compositeSurface.GetSurface())
            m_compositeSurface.BlitToDC(box.left, box.top, dc, box.left, box.top, box.right - box.left,
                                        box.bottom - box.top);
        m_caretShown = false;
    }
    ReleaseDC(m_window, dc);
    return m_caretShown;
}
