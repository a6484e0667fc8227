// The mat layer: the cutting mat of the current cutter's brand drawn under the page, with the
// material, grid, cake circles, cut area, edge ticks and numbers, labels, the feed arrow and the
// origin corner, then the rulers. Drawn once per mat, zoom, scroll or preference change and then
// reused as one image.

#include "canvas/NuboControlMatUI.h"
#include "cutters/Cutter.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "platform/window/GdiFont.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Sizes are held in inches and become pixels through this factor times the zoom, so at zoom 1 a
// mat 12 inches wide is 1152 pixels, and at zoom 0.5 it is 576.
constexpr double kPixelsPerInch = 96.0;
constexpr COLORREF kBackground = RGB(255, 248, 219);
constexpr COLORREF kNoDocument = RGB(30, 30, 30);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Corners of the material, for the origin marker.
enum Corner { kTopLeft, kTopRight, kBottomRight, kBottomLeft };

// How the legs of the corner marker grow. ZoomSquared gives 48 pixels times the zoom squared: 12
// at zoom 0.5, 48 at zoom 1 and 192 at zoom 2. Fixed15 gives 15 times the zoom: 7.5, 15 and 30 at
// the same zooms.
enum class LegKind { ZoomSquared, Fixed15 };

// One member of the template family: its colours and where its origin corner marker sits.
struct MatLook {
    // Eight colours of one type, filled by position in the tables below. The compiler cannot
    // notice two swapped entries, so a new look must keep exactly this order.
    COLORREF mat, material, marker, gridMinor, gridMajor, ticks, label, numbers;
    LegKind legs;
    // In the looks below the turned corner is the upright one moved a quarter turn clockwise:
    // bottom right becomes bottom left, and top right becomes bottom right. The corners picked in
    // DrawMatGeneric and DrawMatPazzles follow the same rule.
    Corner cornerUpright; // document orientation 0
    Corner cornerTurned; // document orientation 1
    // Kept apart from marker because the two triangles lie on different grounds: the feed arrow
    // sits in the rim on the mat colour, the corner marker on the material.
    COLORREF corner;
};

constexpr MatLook kDefaultLook{RGB(195, 218, 234),   kWhite,
                               RGB(114, 162, 197),   RGB(195, 218, 234),
                               RGB(114, 162, 197),   RGB(195, 218, 234),
                               RGB(114, 162, 197),   RGB(114, 162, 197),
                               LegKind::ZoomSquared, kBottomRight,
                               kBottomLeft,          RGB(114, 162, 197)};
constexpr MatLook kPeldraLook{RGB(191, 211, 221),   kWhite,
                              RGB(18, 113, 155),    RGB(22, 153, 211),
                              RGB(18, 113, 155),    RGB(22, 153, 211),
                              RGB(18, 113, 155),    RGB(18, 113, 155),
                              LegKind::ZoomSquared, kBottomRight,
                              kBottomLeft,          RGB(18, 113, 155)};
// Differs from kPeldraLook only in the mat colour.
constexpr MatLook kMyDigiDiLook{RGB(240, 240, 240),   kWhite,
                                RGB(18, 113, 155),    RGB(22, 153, 211),
                                RGB(18, 113, 155),    RGB(22, 153, 211),
                                RGB(18, 113, 155),    RGB(18, 113, 155),
                                LegKind::ZoomSquared, kBottomRight,
                                kBottomLeft,          RGB(18, 113, 155)};
constexpr MatLook kBlackCatLook{RGB(232, 71, 16),  RGB(243, 246, 251), RGB(179, 51, 16), RGB(207, 207, 219),
                                RGB(109, 95, 118), RGB(120, 0, 0),     RGB(179, 51, 16), RGB(120, 0, 0),
                                LegKind::Fixed15,  kTopRight,          kBottomRight,     RGB(120, 0, 0)};
constexpr MatLook kBrotherLook{RGB(122, 193, 248),
                               RGB(243, 246, 251),
                               RGB(30, 30, 30),
                               RGB(207, 207, 219),
                               RGB(109, 95, 118),
                               kBlack,
                               kBlack,
                               kBlack,
                               LegKind::Fixed15,
                               kTopRight,
                               kBottomRight,
                               kBlack};
// Marker and label share the material's pale colour, which shows up on the red mat but would
// vanish on the material. That is why the corner marker and the numbers have a dark red of their
// own.
constexpr MatLook kGazelleLook{RGB(205, 66, 97), RGB(242, 245, 241), RGB(242, 245, 241), RGB(185, 155, 163),
                               RGB(120, 0, 0),   RGB(120, 0, 0),     RGB(242, 245, 241), RGB(120, 0, 0),
                               LegKind::Fixed15, kTopRight,          kBottomRight,       RGB(120, 0, 0)};
constexpr MatLook kSilverBulletLook{RGB(27, 148, 198),
                                    RGB(243, 246, 251),
                                    kBlack,
                                    RGB(207, 207, 219),
                                    RGB(109, 95, 118),
                                    kBlack,
                                    kBlack,
                                    kBlack,
                                    LegKind::Fixed15,
                                    kTopRight,
                                    kBottomRight,
                                    kBlack};
constexpr MatLook kOrvaneLook{RGB(100, 100, 100),
                              RGB(243, 246, 251),
                              RGB(30, 30, 30),
                              RGB(120, 120, 120),
                              kBlack,
                              RGB(30, 30, 30),
                              RGB(30, 30, 30),
                              kBlack,
                              LegKind::Fixed15,
                              kTopRight,
                              kBottomRight,
                              kBlack};

// Truncation towards zero that stays inside an int for any size and zoom.
int Trunc(double value)
{
    // NaN is the one value that differs from itself. It has to be caught here because clamp would
    // pass it through, and converting NaN to int is undefined.
    if (!(value == value))
        return 0;
    // The bound of one thousand million leaves more than that much room below the int maximum, so
    // callers can still add margins and rims to the result. Examples: 2.7 gives 2, -2.7 gives -2,
    // and 3e12 gives 1000000000.
    return static_cast<int>(std::clamp(value, -1.0e9, 1.0e9));
}

void SetColor(cairo_t* cr, COLORREF color, double alpha = 1.0)
{
    // A COLORREF keeps red in its lowest byte, then green, then blue. RGB(255, 248, 219) is
    // therefore unpacked as 255, 248 and 219, and each is scaled to the 0 to 1 range cairo takes.
    cairo_set_source_rgba(cr, (color & 0xff) / 255.0, ((color >> 8) & 0xff) / 255.0, ((color >> 16) & 0xff) / 255.0,
                          alpha);
}

void FillTriangle(cairo_t* cr, double x1, double y1, double x2, double y2, double x3, double y3)
{
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_line_to(cr, x3, y3);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A right triangle inside the material with legs along both edges from the corner.
void FillCornerMarker(cairo_t* cr, const RECT& material, Corner corner, double legs, COLORREF color)
{
    const bool right = corner == kTopRight || corner == kBottomRight;
    const bool bottom = corner == kBottomRight || corner == kBottomLeft;
    const double x = right ? material.right : material.left;
    const double y = bottom ? material.bottom : material.top;
    // Both legs run inwards from the corner, so their signs depend on which edges meet there. With
    // a material from 0 to 100 and legs of 15, the bottom right corner gives the points (100,
    // 100), (85, 100) and (100, 85).
    const double dx = right ? -legs : legs;
    const double dy = bottom ? -legs : legs;
    SetColor(cr, color);
    FillTriangle(cr, x, y, x + dx, y, x, y + dy);
}

void SetArial(CZR_NuboGraphicsContext& surface, int pixels)
{
    GdiFont font;
    font.SetFaceName(u"Arial");
    // At a small zoom the caller's truncated size can reach 0, so it is raised to 1. If the size
    // is refused the surface keeps the font it had, and the text that follows is drawn with that.
    if (font.SetSize(std::max(1, pixels)))
        surface.SetFont(font);
}

// The label of the Silhouette drawing from the cutter's class and model.
const char16_t* SilhouetteLabel(CZR_NuboCutter* cutter)
{
    if (!cutter)
        return u"Silhouette";
    // This tests kind, a different number from the brand that DrawMatLayer switches on: 54 here
    // picks a Silhouette label, while brand 54 there goes to DrawMatSilverBullet. The model
    // matters only for kind 54. An unlisted kind gives an empty label, for which DrawMatLabels
    // draws no text.
    switch (cutter->kind) {
    case 54:
        switch (cutter->current_model) {
        case 0:
            return u"Silhouette SD";
        case 1:
            return u"Silhouette CAMEO";
        case 2:
            return u"Silhouette Portrait";
        default:
            return u"Silhouette";
        }
    case 55:
        return u"Silhouette CAMEO 3";
    case 56:
        return u"Silhouette Curio";
    default:
        return u"";
    }
}

// A row ties a brand number to its label. The number is matched only after the switch in
// DrawMatLayer has found no case, so a row for a number that has its own case would have no
// effect. An empty label, as for 15, still selects the generic drawing, just without text.
struct GenericBrand {
    int number;
    const char16_t* label;
};

// The brands that take the generic drawing, with their labels.
constexpr GenericBrand kGenericBrands[] = {
    {1, u"AM.CO.ZA"},
    {2, u"ANAgraph Express"},
    {3, u"ASC365"},
    {6, u"Calortrans"},
    {7, u"CutOK"},
    {11, u"Morlin"},
    {12, u"Focusbinding"},
    {15, u""},
    {16, u"Graphtec/CraftROBO"},
    {17, u"Tavix"},
    {20, u"Gercutter"},
    {21, u"Goldcut"},
    {23, u"Zintra"},
    {25, u"Janome"},
    {26, u"Katana"},
    {27, u"KingCut"},
    {28, u"KNK"},
    {30, u"LIYU"},
    {32, u"Mutoh"},
    {36, u"Creation PCut"},
    {37, u"PixMax"},
    {38, u"PowerCut"},
    {39, u"Rabbit"},
    {40, u"Ramtin"},
    {41, u"Redsail"},
    {42, u"Refine"},
    {43, u"Rheinstern"},
    {44, u"Roland"},
    {45, u"Saga"},
    {46, u"Secabo"},
    {47, u"SignKey"},
    {48, u"SignMax"},
    {55, u"SkyCut"},
    {56, u"Summa"},
    {57, u"Tenneth"},
    {59, u"VicSign"},
};

} // namespace

// ---- Choosing the drawing ------------------------------------------------------------------------------------------

void CZR_NuboControlMatUI::DrawMatLayer(CZR_NuboGraphicsContext& surface)
{
    // A full drawing of the layer may follow any change the pan copy's key cannot see.
    if (&surface == &m_matSurface)
        m_matPanValid = false;
    // The pan copy has already been marked stale by now, so a call on a main surface that has no
    // pixels still forces a fresh rendering at the next pan.
    if (!surface.GetSurface())
        return;
    CZR_NuboDocument* document = GetDocument();
    // Without a document there is no mat geometry to show: the surface gets one flat dark colour
    // and no rulers. DrawMatLayerForPan makes the same distinction before it draws its rulers.
    if (!document) {
        surface.FillBackground(kNoDocument);
        return;
    }
    CZR_NuboCutter* cutter = document->GetActiveCutter();
    // No active cutter counts as brand 0. That number has neither a case nor a row in the generic
    // table, so it ends in DrawMatDefault.
    const int brand = cutter ? cutter->GetBrandId() : 0;
    const int depth = surface.GetSaveDepth();
    switch (brand) {
    case 4:
        DrawMatBlackCat(surface);
        break;
    case 5:
        DrawMatBrother(surface);
        break;
    case 10:
        DrawMatEcraft(surface);
        break;
    case 13:
        DrawMatPeldra(surface);
        break;
    case 14:
        DrawMatGazelle(surface);
        break;
    case 19:
        DrawMatTavixIVorn(surface);
        break;
    case 29:
        DrawMatKovari(surface);
        break;
    case 33:
        DrawMatMyDigiDi(surface);
        break;
    case 34:
        DrawMatPazzles(surface, u"Pazzles");
        break;
    case 35:
        DrawMatPazzles(surface, u"Pazzles Vue");
        break;
    case 49:
    case 50:
    case 51:
        DrawMatSilhouette(surface);
        break;
    case 54:
        DrawMatSilverBullet(surface);
        break;
    case 58:
        DrawMatOrvane(surface);
        break;
    default: {
        const auto generic = std::find_if(std::begin(kGenericBrands), std::end(kGenericBrands),
                                          [brand](const GenericBrand& row) { return row.number == brand; });
        if (generic != std::end(kGenericBrands))
            DrawMatGeneric(surface, generic->label);
        else
            DrawMatDefault(surface);
        break;
    }
    }
    // A drawing that left a save open must not shift the next one.
    while (surface.GetSaveDepth() > depth)
        surface.Restore();
}

std::vector<double> CZR_NuboControlMatUI::MatPanKey()
{
    // The key lists what the kept rendering depends on, and two keys are compared value by value.
    // The scroll position is left out on purpose, because DrawMatLayerForPan handles it with
    // offsets; including it would force a full redraw at each scroll step. A new setting that the
    // mat drawings read belongs in this list, or a pan may go on showing the old picture.
    std::vector<double> key{m_zoom,
                            double(m_clientWidth),
                            double(m_clientHeight),
                            double(m_marginX),
                            double(m_marginY),
                            double(m_contentRect.left),
                            double(m_contentRect.top),
                            double(m_contentRect.right),
                            double(m_contentRect.bottom),
                            double(m_originX),
                            double(m_originY),
                            m_matShownWidth,
                            m_matShownHeight,
                            m_materialShownWidth,
                            m_materialShownHeight,
                            double(m_rimX),
                            double(m_rimY),
                            double(m_borderX),
                            double(m_borderY),
                            double(m_orientationAsSet)};
    const CZR_NuboPreferences& preferences = GetNuboPreferences();
    key.insert(key.end(), {double(preferences.show_grid), preferences.user_grid_hdistance,
                           double(preferences.user_grid_hsubdivisions), double(preferences.show_mat_cake_circles)});
    CZR_NuboDocument* document = GetDocument();
    // The address serves as an identity, so switching to another document changes the key. A
    // double holds integers exactly up to 2 to the power 53. With no document the key ends here,
    // and its shorter length alone makes it differ from a key that has one.
    key.push_back(double(reinterpret_cast<uintptr_t>(document)));
    if (document) {
        CZR_NuboCutter* cutter = document->GetActiveCutter();
        key.push_back(double(reinterpret_cast<uintptr_t>(cutter)));
        // Stored next to the address because the same cutter object may report another brand,
        // which selects another drawing.
        key.push_back(cutter ? double(cutter->GetBrandId()) : 0.0);
        key.push_back(double(document->GetUnits()));
        double left = 0, right = 0, top = 0, bottom = 0;
        document->GetCutArea(left, right, top, bottom);
        key.insert(key.end(), {left, right, top, bottom});
    }
    return key;
}

void CZR_NuboControlMatUI::DrawMatLayerForPan()
{
    // Each side of the kept rendering reaches this far beyond the window, so a run of small scroll
    // steps is served by copies; only integer offsets are used, which keeps the copy exact.
    constexpr int kPanMargin = 256;
    if (!m_matSurface.GetSurface())
        return;
    const int width = m_matSurface.GetWidth(), height = m_matSurface.GetHeight();
    std::vector<double> key = MatPanKey();
    // True when the window at the current scroll lies wholly within the kept image. With a window
    // 800 wide and a copy made at scroll 1000, the image spans 744 to 2056, so scroll positions
    // from 744 to 1256 are served without a redraw.
    const bool inside = m_matPanX <= m_scrollX && m_matPanY <= m_scrollY &&
                        m_scrollX + width <= m_matPanX + m_matPanCache.GetWidth() &&
                        m_scrollY + height <= m_matPanY + m_matPanCache.GetHeight();
    if (!m_matPanValid || !inside || key != m_matPanKey || !m_matPanCache.GetSurface()) {
        const int cacheWidth = width + 2 * kPanMargin, cacheHeight = height + 2 * kPanMargin;
        (void)m_matPanCache.CreateSurface(cacheWidth, cacheHeight, kSurfaceArgb32);
        // Success is judged by whether a surface exists. If there is none, the mat is drawn
        // straight into the window's layer; that call also clears m_matPanValid, so the next pan
        // tries to build the copy again.
        if (!m_matPanCache.GetSurface()) {
            DrawMatLayer(m_matSurface);
            return;
        }
        // The drawings take their offset from the scroll members, not from a parameter. The
        // members are therefore moved to the copy's top left corner for the duration of the call
        // and put back before the copy below, which needs the real position.
        const int scrollX = m_scrollX, scrollY = m_scrollY;
        m_matPanX = scrollX - kPanMargin;
        m_matPanY = scrollY - kPanMargin;
        m_scrollX = m_matPanX;
        m_scrollY = m_matPanY;
        // Because this is not m_matSurface, DrawMatLayer leaves m_matPanValid alone. The flag is
        // set just after, together with the key that was computed before the drawing.
        DrawMatLayer(m_matPanCache);
        m_scrollX = scrollX;
        m_scrollY = scrollY;
        m_matPanKey = std::move(key);
        m_matPanValid = true;
        // The kept object rendering lies over the kept mat, so it goes with it.
        m_objectPanValid = false;
    }
    cairo_t* cr = m_matSurface.GetCairo();
    if (!cr)
        return;
    cairo_save(cr);
    // The copy works in plain surface pixels, so any transform or clip left on the context is
    // dropped first. The surrounding save and restore bring both back, along with the operator and
    // the source.
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    // SOURCE replaces the old pixels, alpha included, where the default operator would blend over
    // them. It would also clear any pixel the kept image does not reach, so the copy relies on the
    // image covering the whole window, which the test above ensures.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // The image is shifted by its own origin minus the scroll. A copy that begins at 744, shown at
    // scroll 1100, is placed at -356. Both numbers are integers, so no pixel is resampled.
    cairo_set_source_surface(cr, m_matPanCache.GetSurface(), m_matPanX - m_scrollX, m_matPanY - m_scrollY);
    cairo_paint(cr);
    cairo_restore(cr);
    // The mat drawings also draw the rulers, which the kept rendering had at its own scroll
    // position: they follow the view's.
    if (GetDocument())
        DrawRulers();
}

// ---- The template family -------------------------------------------------------------------------------------------

namespace {

void FillStyle(CZR_NuboMatStyle& style, const MatLook& look, const char16_t* label)
{
    // The background is the same for the whole family. The look's corner colour and leg rule are
    // not copied, because DrawMatBody has no use for them; DrawTemplate reads them from the look
    // itself.
    style.background = kBackground;
    style.matColor = look.mat;
    style.materialColor = look.material;
    style.markerColor = look.marker;
    style.gridMinor = look.gridMinor;
    style.gridMajor = look.gridMajor;
    style.tickColor = look.ticks;
    style.labelColor = look.label;
    style.numberColor = look.numbers;
    // A null label becomes an empty one, so the style holds a usable string in either case.
    style.label = label ? label : u"";
}

} // namespace

// The feed arrow in the rim on the side the mat goes in.
static void DrawFeedArrow(cairo_t* cr, const RECT& mat, int rim, double zoom, double ppi, int orientation,
                          COLORREF color)
{
    SetColor(cr, color);
    if (orientation == 0) {
        // The base of the triangle stands 8 zoomed pixels right of the middle of the rim and its
        // tip 8 left of it, so it points left, centred in the rim. The base is one inch tall at
        // the current zoom, half above and half below the mat's middle.
        const double x0 = mat.left + rim / 2 + 8.0 * zoom;
        const double y0 = mat.top + (mat.bottom - mat.top) / 2 + ppi / 2.0;
        FillTriangle(cr, x0, y0 - ppi, x0, y0, x0 - 16.0 * zoom, y0 - ppi / 2.0);
    } else {
        // With the document turned, the arrow moves from the left rim to the top rim and points
        // up, the same clockwise quarter turn that the corner marker makes.
        const double y0 = mat.top + rim / 2 + 4.0 * zoom;
        const double x0 = mat.left + (mat.right - mat.left) / 2 - ppi / 2.0;
        FillTriangle(cr, x0, y0, x0 + ppi, y0, x0 + ppi / 2.0, y0 - 16.0 * zoom);
    }
}

namespace {

// The template drawing shared by most brands: body, feed arrow, corner marker, rulers.
struct TemplateDrawing {
    // Only a reference is held, so the look has to outlive the drawing. The looks passed in are
    // constants at namespace level, which last as long as the program.
    const MatLook& look;
    const char16_t* label;
    bool feedArrow = true;
    // The sentinel has to be negative because 0 is a real corner, kTopLeft.
    int cornerOverride = -1; // a Corner, or -1 for the look's own
};

} // namespace

// The common sequence for the template brands. DrawMatBody paints the mat and writes its
// rectangles into the style, the arrow and corner marker are then placed from those rectangles,
// and the rulers come last. It is a free function, so it reaches the canvas through its public
// members.
static void DrawTemplate(CZR_NuboControlMatUI& canvas, CZR_NuboGraphicsContext& surface, const TemplateDrawing& drawing)
{
    CZR_NuboMatStyle style;
    FillStyle(style, drawing.look, drawing.label);
    // Taken before DrawMatBody, which saves the surface state and leaves that save open. The loop
    // at the end closes it by returning to this depth.
    const int depth = surface.GetSaveDepth();
    canvas.DrawMatBody(style, surface);
    cairo_t* cr = surface.GetCairo();
    // Without a cairo context DrawMatBody returns early and does not fill in the rectangles, so
    // nothing may be placed from them.
    if (cr) {
        const double zoom = canvas.GetZoom();
        const double ppi = kPixelsPerInch * zoom;
        CZR_NuboDocument* document = canvas.GetDocument();
        const int orientation = document ? document->GetOrientation() : 0;
        cairo_set_line_width(cr, 1.0);
        if (drawing.feedArrow)
            DrawFeedArrow(cr, style.mat, canvas.GetRimX(), zoom, ppi, orientation, style.markerColor);
        const double legs = drawing.look.legs == LegKind::ZoomSquared ? zoom * ppi / 2.0 : 15.0 * zoom;
        Corner corner = orientation == 0 ? drawing.look.cornerUpright : drawing.look.cornerTurned;
        if (drawing.cornerOverride >= 0)
            corner = static_cast<Corner>(drawing.cornerOverride);
        FillCornerMarker(cr, style.material, corner, legs, drawing.look.corner);
    }
    // This undoes the scroll shift that DrawMatBody left active. It has to come after the arrow
    // and marker, which are placed in mat coordinates, and before the rulers, which belong to the
    // window.
    while (surface.GetSaveDepth() > depth)
        surface.Restore();
    canvas.DrawRulers();
}

void CZR_NuboControlMatUI::DrawMatDefault(CZR_NuboGraphicsContext& surface)
{
    DrawTemplate(*this, surface, {kDefaultLook, u""});
}

void CZR_NuboControlMatUI::DrawMatEcraft(CZR_NuboGraphicsContext& surface)
{
    DrawTemplate(*this, surface, {kDefaultLook, u"eCraft"});
}

void CZR_NuboControlMatUI::DrawMatPeldra(CZR_NuboGraphicsContext& surface)
{
    DrawTemplate(*this, surface, {kPeldraLook, u"Peldra"});
}

void CZR_NuboControlMatUI::DrawMatKovari(CZR_NuboGraphicsContext& surface)
{
    // Shares the Peldra look; only the label is different, so a colour change there shows up on
    // both mats.
    DrawTemplate(*this, surface, {kPeldraLook, u"KOVARI"});
}

void CZR_NuboControlMatUI::DrawMatMyDigiDi(CZR_NuboGraphicsContext& surface)
{
    DrawTemplate(*this, surface, {kMyDigiDiLook, u"MyDigiDi"});
}

void CZR_NuboControlMatUI::DrawMatBlackCat(CZR_NuboGraphicsContext& surface)
{
    DrawTemplate(*this, surface, {kBlackCatLook, u"Black Cat"});
}

void CZR_NuboControlMatUI::DrawMatBrother(CZR_NuboGraphicsContext& surface)
{
    DrawTemplate(*this, surface, {kBrotherLook, u"Brother"});
}

void CZR_NuboControlMatUI::DrawMatTavixIVorn(CZR_NuboGraphicsContext& surface)
{
    // Shares the Brother look and changes only the label.
    DrawTemplate(*this, surface, {kBrotherLook, u"Tavix i-Vorn"});
}

void CZR_NuboControlMatUI::DrawMatGazelle(CZR_NuboGraphicsContext& surface)
{
    DrawTemplate(*this, surface, {kGazelleLook, u"Gazelle"});
}

void CZR_NuboControlMatUI::DrawMatSilverBullet(CZR_NuboGraphicsContext& surface)
{
    DrawTemplate(*this, surface, {kSilverBulletLook, u"Silver Bullet"});
}

void CZR_NuboControlMatUI::DrawMatOrvane(CZR_NuboGraphicsContext& surface)
{
    DrawTemplate(*this, surface, {kOrvaneLook, u"Orvane"});
}

void CZR_NuboControlMatUI::DrawMatGeneric(CZR_NuboGraphicsContext& surface, const char16_t* label)
{
    CZR_NuboDocument* document = GetDocument();
    CZR_NuboCutter* cutter = document ? document->GetActiveCutter() : nullptr;
    // Without a cutter the origin is taken as 3. That value, like any other not listed below,
    // gives the top right corner, or the bottom right when turned, which is also what kOrvaneLook
    // itself specifies.
    const int origin = cutter ? cutter->GetOriginCorner() : 3;
    const int orientation = document ? document->GetOrientation() : 0;
    Corner corner;
    switch (origin) {
    case 0:
        corner = orientation == 0 ? kBottomLeft : kTopLeft;
        break;
    case 1:
        corner = orientation == 0 ? kTopLeft : kTopRight;
        break;
    case 2:
        corner = orientation == 0 ? kBottomRight : kBottomLeft;
        break;
    default:
        corner = orientation == 0 ? kTopRight : kBottomRight;
        break;
    }
    TemplateDrawing drawing{kOrvaneLook, label};
    // Brand 17 is the one generic brand drawn without the feed arrow.
    drawing.feedArrow = !(cutter && cutter->GetBrandId() == 17);
    drawing.cornerOverride = corner;
    DrawTemplate(*this, surface, drawing);
}

void CZR_NuboControlMatUI::DrawMatPazzles(CZR_NuboGraphicsContext& surface, const char16_t* label)
{
    constexpr COLORREF kPazzlesBlue = RGB(153, 207, 219);
    // This mat fills its style by hand because it departs from the template: it has two feed
    // arrows in place of one and a smaller corner marker. The order of the steps is still that of
    // DrawTemplate, including the restore before the rulers.
    CZR_NuboMatStyle style;
    style.background = kBackground;
    style.matColor = RGB(230, 230, 230);
    style.materialColor = kWhite;
    style.markerColor = kPazzlesBlue;
    style.gridMinor = kPazzlesBlue;
    style.gridMajor = RGB(114, 162, 197);
    style.tickColor = style.labelColor = style.numberColor = kPazzlesBlue;
    style.label = label ? label : u"";
    const int depth = surface.GetSaveDepth();
    DrawMatBody(style, surface);
    if (cairo_t* cr = surface.GetCairo()) {
        const double zoom = m_zoom;
        CZR_NuboDocument* document = GetDocument();
        const int orientation = document ? document->GetOrientation() : 0;
        const RECT& mat = style.mat;
        const double size = 16.0 * zoom;
        SetColor(cr, kPazzlesBlue);
        for (int third = 1; third <= 2; ++third) {
            if (orientation == 0) {
                const double x0 = mat.left + m_rimX / 2 + 8.0 * zoom;
                // The arrows stand at one third and two thirds of the side. Multiplying before
                // dividing keeps the integer rounding small: a side of 302 gives 100 and 201,
                // while dividing first would give 100 and 200.
                const double y = mat.top + (mat.bottom - mat.top) * third / 3;
                FillTriangle(cr, x0, y - size / 2, x0, y + size / 2, x0 - size, y);
            } else {
                const double y0 = mat.top + m_rimY / 2 + 4.0 * zoom;
                const double x = mat.left + (mat.right - mat.left) * third / 3;
                FillTriangle(cr, x - size / 2, y0, x + size / 2, y0, x, y0 - size);
            }
        }
        // The legs are 12 zoomed pixels, and the marker moves from top left to top right when the
        // document is turned.
        FillCornerMarker(cr, style.material, orientation == 0 ? kTopLeft : kTopRight, 12.0 * zoom, kPazzlesBlue);
    }
    while (surface.GetSaveDepth() > depth)
        surface.Restore();
    DrawRulers();
}

void CZR_NuboControlMatUI::DrawMatSilhouette(CZR_NuboGraphicsContext& surface)
{
    constexpr COLORREF kGrey = RGB(80, 80, 80);
    CZR_NuboDocument* document = GetDocument();
    CZR_NuboMatStyle style;
    style.background = kBackground;
    style.matColor = RGB(220, 220, 220);
    style.materialColor = kWhite;
    style.markerColor = kGrey;
    style.gridMinor = RGB(120, 120, 120);
    style.gridMajor = kBlack;
    style.tickColor = style.labelColor = style.numberColor = kGrey;
    // The label depends on the active cutter, so it is looked up at each drawing. With no document
    // or no cutter it is plain "Silhouette".
    style.label = SilhouetteLabel(document ? document->GetActiveCutter() : nullptr);
    const int depth = surface.GetSaveDepth();
    DrawMatBody(style, surface);
    if (cairo_t* cr = surface.GetCairo()) {
        const double zoom = m_zoom;
        const int orientation = document ? document->GetOrientation() : 0;
        const RECT& mat = style.mat;
        const RECT& m = style.material;
        // One block arrow takes the place of the triangle: a head 60 wide and 8 deep, then a shaft
        // 30 wide and 8 long, all scaled by the zoom.
        const double head = 60.0 * zoom, headDepth = 8.0 * zoom, shaft = 30.0 * zoom, shaftLength = 8.0 * zoom;
        SetColor(cr, kGrey);
        if (orientation == 0) {
            const double px = mat.left + 6;
            // The arrow is deliberately off the middle of the side. At zoom 1 with a rim of 20 its
            // tip is 10 pixels below the middle, and the head spans from 20 above to 40 below.
            const double py = mat.top + (mat.bottom - mat.top) / 2 + 30.0 * zoom - m_rimX;
            cairo_move_to(cr, px, py);
            cairo_line_to(cr, px + headDepth, py - head / 2);
            cairo_line_to(cr, px + headDepth, py - shaft / 2);
            cairo_line_to(cr, px + headDepth + shaftLength, py - shaft / 2);
            cairo_line_to(cr, px + headDepth + shaftLength, py + shaft / 2);
            cairo_line_to(cr, px + headDepth, py + shaft / 2);
            cairo_line_to(cr, px + headDepth, py + head / 2);
        } else {
            // The offset has the opposite sign to the upright case: a clockwise quarter turn
            // carries a point below the middle of the left side to a point left of the middle of
            // the top side.
            const double px = mat.left + (mat.right - mat.left) / 2 - 30.0 * zoom + m_rimY;
            const double py = mat.top + 4;
            cairo_move_to(cr, px, py);
            cairo_line_to(cr, px - head / 2, py + headDepth);
            cairo_line_to(cr, px - shaft / 2, py + headDepth);
            cairo_line_to(cr, px - shaft / 2, py + headDepth + shaftLength);
            cairo_line_to(cr, px + shaft / 2, py + headDepth + shaftLength);
            cairo_line_to(cr, px + shaft / 2, py + headDepth);
            cairo_line_to(cr, px + head / 2, py + headDepth);
        }
        cairo_close_path(cr);
        cairo_fill(cr);
        // Small arrowheads just outside the material corners: filled at the origin, outlined at the
        // corner the blade travels to.
        auto arrowhead = [&](double x, double y, double sx, double sy, bool filled) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + sx * 10, y + sy * 5);
            cairo_line_to(cr, x + sx * 5, y + sy * 10);
            cairo_close_path(cr);
            if (filled)
                cairo_fill(cr);
            else
                cairo_stroke(cr);
        };
        // Needed for the outlined arrowhead, because DrawMatEdgeNumbers, the last step of the
        // body, sets the width to 2.
        cairo_set_line_width(cr, 1.0);
        if (orientation == 0) {
            arrowhead(m.left, m.bottom, -1, 1, true);
            arrowhead(m.left, m.top, -1, -1, false);
        } else {
            arrowhead(m.left, m.top, -1, -1, true);
            arrowhead(m.right, m.top, 1, -1, false);
        }
    }
    while (surface.GetSaveDepth() > depth)
        surface.Restore();
    DrawRulers();
}

// ---- The parts every drawing shares --------------------------------------------------------------------------------

void CZR_NuboControlMatUI::DrawMatBody(CZR_NuboMatStyle& style, CZR_NuboGraphicsContext& surface)
{
    // Draws the body and also hands back geometry: mat, bandAcross, bandAlong and material in the
    // style are results, which the callers use to place their arrows and markers. The colours and
    // the label must be set before the call.
    cairo_t* cr = surface.GetCairo();
    if (!cr)
        return;
    surface.FillBackground(style.background);
    // This save is left open on purpose, so that what the caller draws next is still shifted by
    // the scroll. The caller must restore to the depth it noted before the call. The early return
    // above comes before the save, so there is then nothing to undo.
    surface.Save();
    cairo_translate(cr, -m_scrollX, -m_scrollY);
    const double ppi = kPixelsPerInch * m_zoom;
    const int rim = m_rimX, band = m_borderX;
    RECT& mat = style.mat;
    mat.left = m_marginX + m_contentRect.left;
    mat.top = m_marginY + m_contentRect.top;
    // The outer size is the material plus a rim and a band on both sides. At zoom 1, 12 inches
    // with a rim of 20 and a band of 10 give 1152 + 40 + 20 = 1212 pixels. The total is truncated
    // once and the insets are whole numbers, so the material below comes out at exactly 1152.
    mat.right = m_marginX + Trunc(m_matShownWidth * ppi + m_contentRect.left + 2.0 * rim + 2.0 * band);
    mat.bottom = m_marginY + Trunc(m_matShownHeight * ppi + m_contentRect.top + 2.0 * m_rimY + 2.0 * m_borderY);
    // A black shape one pixel larger on all sides, mostly covered by the next fill, leaves a thin
    // outline around the mat.
    surface.FillRoundRect(RECT{mat.left - 1, mat.top - 1, mat.right + 1, mat.bottom + 1}, kBlack, 10.0);
    surface.FillRoundRect(mat, style.matColor, 10.0);
    // Two rectangles that cross: bandAcross is the material widened by the left and right bands,
    // bandAlong the material heightened by the top and bottom bands. The material is where they
    // overlap, and the ticks and numbers are placed along their outer parts.
    style.bandAcross =
        RECT{mat.left + rim, mat.top + m_rimY + m_borderY, mat.right - rim, mat.bottom - m_rimY - m_borderY};
    style.bandAlong = RECT{mat.left + rim + band, mat.top + m_rimY, mat.right - rim - band, mat.bottom - m_rimY};
    style.material = RECT{style.bandAlong.left, style.bandAcross.top, style.bandAlong.right, style.bandAcross.bottom};
    surface.FillRect(style.material, style.materialColor);

    // From here on the order is the stacking order: the grid covers the material, the cake circles
    // cover the grid, then come the cut area, the ticks and the numbers.
    DrawMatLabels(style.label.c_str(), RECT{mat.left - 1, mat.top - 1, mat.right + 1, mat.bottom + 1}, style.labelColor,
                  ppi, surface);
    DrawMatGrid(style.material, style.gridMinor, style.gridMajor, surface);
    DrawMatCakeCircles(style.material, style.gridMinor, style.gridMajor, surface);

    if (CZR_NuboDocument* document = GetDocument()) {
        double left = 0, right = 0, top = 0, bottom = 0;
        document->GetCutArea(left, right, top, bottom);
        // The cut area comes in the document's own axes. When the shown orientation is the other
        // one, x and y change places: left 0, right 12, top 0, bottom 10 becomes left 0, right 10,
        // top 0, bottom 12.
        if (!m_orientationAsSet) {
            std::swap(left, top);
            std::swap(right, bottom);
        }
        const double values[] = {left, right, top, bottom};
        // A cut area with a NaN, an infinity or a distance of 100000 inches or more is left out
        // altogether, since a comparison with NaN is false too.
        if (std::all_of(std::begin(values), std::end(values), [](double v) { return std::fabs(v) < 1.0e5; })) {
            const double x0 = m_originX + left * ppi, x1 = m_originX + right * ppi;
            const double y0 = m_originY + top * ppi, y1 = m_originY + bottom * ppi;
            SetColor(cr, style.gridMajor);
            cairo_set_line_width(cr, 1.0);
            const double dash[] = {2.0, 2.0};
            cairo_set_dash(cr, dash, 2, 0.0);
            // Adding half a pixel puts the one pixel line on pixel centres, so it is not smeared
            // over two. The size is taken from the floored edges to keep the far side aligned as
            // well: edges at 100.7 and 250.2 give a start of 100.5, a width of 150 and an end of
            // 250.5.
            cairo_rectangle(cr, std::floor(x0) + 0.5, std::floor(y0) + 0.5, std::floor(x1) - std::floor(x0),
                            std::floor(y1) - std::floor(y0));
            cairo_stroke(cr);
            // The dash pattern stays in the cairo state after the stroke, so without this the edge
            // ticks would be dashed too.
            cairo_set_dash(cr, nullptr, 0, 0.0);
        }
    }
    DrawMatEdgeTicks(style, style.bandAlong, style.tickColor, ppi, surface);
    DrawMatEdgeNumbers(style, style.bandAlong, style.numberColor, ppi, surface);
}

void CZR_NuboControlMatUI::DrawMatLabels(const char16_t* label, const RECT& rect, COLORREF color, double,
                                         CZR_NuboGraphicsContext& surface)
{
    cairo_t* cr = surface.GetCairo();
    if (!cr || !label)
        return;
    // Set before the test for an empty label, so the width is the same afterwards for mats with
    // and without text.
    cairo_set_line_width(cr, 2.0);
    if (!label[0])
        return;
    SetArial(surface, Trunc(18.0 * m_zoom));
    surface.SetSourceColor(color);
    const int top = rect.top, bottom = rect.bottom;
    const int high = Trunc(16.0 * m_zoom), low = Trunc(20.0 * m_zoom);
    // The same text goes near all four corners of the mat. The boxes keep a width of 400 pixels at
    // any zoom, while their height and the font scale with it.
    surface.DrawText(label, RECT{rect.left + 4, top, rect.left + 404, top + high}, 0);
    surface.DrawText(label, RECT{rect.right - 404, top, rect.right - 4, top + high}, 2);
    surface.DrawText(label, RECT{rect.left + 4, bottom - 4 - low, rect.left + 404, bottom - 4}, 0);
    surface.DrawText(label, RECT{rect.right - 404, bottom - 4 - low, rect.right - 4, bottom - 4}, 2);
}

void CZR_NuboControlMatUI::DrawMatGrid(const RECT& material, COLORREF minor, COLORREF major,
                                       CZR_NuboGraphicsContext& surface)
{
    cairo_t* cr = surface.GetCairo();
    const CZR_NuboPreferences& preferences = GetNuboPreferences();
    const double distance = preferences.user_grid_hdistance;
    // Written as a negated comparison so that a NaN spacing is refused along with zero and
    // negative ones. With the grid off, the outline of the material at the end of this method is
    // not drawn either.
    if (!cr || !preferences.show_grid || !(distance > 0.0))
        return;
    // Lines closer than this are left out: a tiny spacing or a huge subdivision count would only
    // grey the material over and stall the redraw.
    constexpr double kClosest = 2.0;
    const double ppi = kPixelsPerInch * m_zoom;
    const double spacing = distance * ppi;
    const double width = m_matShownWidth * ppi, height = m_matShownHeight * ppi;
    const int subdivisions = std::max(0, preferences.user_grid_hsubdivisions);
    const double left = material.left, top = material.top;
    cairo_set_line_width(cr, 1.0);
    // The finer lines have their own limit, so they disappear first when zooming out. A grid of 1
    // inch in 8 parts has a step of 12 pixels at zoom 1, but 1.2 at zoom 0.1, where only the main
    // lines, 9.6 apart, remain.
    if (subdivisions > 0 && spacing / subdivisions >= kClosest) {
        const double step = spacing / subdivisions;
        SetColor(cr, minor);
        for (long k = 0; left + k * step < left + width; ++k) {
            // Each subdivisions-th line falls on a main line, which is drawn later in its own
            // colour. Counting with an integer makes this test exact, where adding up the step
            // would drift.
            if (k % subdivisions == 0)
                continue;
            const double x = Trunc(left + k * step) + 0.5;
            cairo_move_to(cr, x, material.top);
            cairo_line_to(cr, x, material.bottom);
        }
        for (long k = 0; top + k * step < top + height; ++k) {
            if (k % subdivisions == 0)
                continue;
            const double y = Trunc(top + k * step) + 0.5;
            cairo_move_to(cr, material.left, y);
            cairo_line_to(cr, material.right, y);
        }
        // The minor lines are stroked before the colour changes, because cairo applies the colour
        // in force at the moment of the stroke to the whole path.
        cairo_stroke(cr);
    }
    SetColor(cr, major);
    auto vertical = [&](double x) {
        cairo_move_to(cr, Trunc(x) + 0.5, material.top);
        cairo_line_to(cr, Trunc(x) + 0.5, material.bottom);
    };
    auto horizontal = [&](double y) {
        cairo_move_to(cr, material.left, Trunc(y) + 0.5);
        cairo_line_to(cr, material.right, Trunc(y) + 0.5);
    };
    if (spacing >= kClosest) {
        const long across = static_cast<long>(std::min(width / spacing, 1.0e6));
        for (long k = 1; k <= across; ++k)
            vertical(left + k * spacing);
        const long down = static_cast<long>(std::min(height / spacing, 1.0e6));
        for (long k = 1; k <= down; ++k)
            horizontal(top + k * spacing);
    }
    // The four edges are outside the spacing test, so the material keeps its outline when the grid
    // is too dense to draw.
    vertical(material.left);
    vertical(material.right);
    horizontal(material.top);
    horizontal(material.bottom);
    cairo_stroke(cr);
}

void CZR_NuboControlMatUI::DrawMatCakeCircles(const RECT& material, COLORREF minor, COLORREF major,
                                              CZR_NuboGraphicsContext& surface)
{
    cairo_t* cr = surface.GetCairo();
    if (!cr || !GetNuboPreferences().show_mat_cake_circles)
        return;
    const double ppi = kPixelsPerInch * m_zoom;
    const double cx = (material.left + material.right) / 2.0, cy = (material.top + material.bottom) / 2.0;
    // The main circles have radii of 1 to n + 1 inches and the faint ones lie halfway between
    // them. A 12 by 12 mat gives n = 5: main circles from 1 to 6 inches, faint ones from 1.5 to
    // 5.5. When n is 0 or less, just the 1 inch circle is left.
    const int n = std::min(m_wholeWidth, m_wholeHeight) / 2 - 1;
    // Circles of 2 pixels: the width the labels leave set.
    cairo_set_line_width(cr, 2.0);
    SetColor(cr, major);
    auto circle = [&](double inches) {
        // Starts a separate piece of path. Without it cairo would join the end of one circle to
        // the start of the next with a straight line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, inches * ppi, 0.0, 2.0 * M_PI);
    };
    circle(1.0);
    for (int k = 2; k <= n + 1; ++k)
        circle(k);
    cairo_stroke(cr);
    SetColor(cr, minor, 0.7);
    for (int k = 1; k <= n; ++k)
        circle(k + 0.5);
    cairo_stroke(cr);
}

namespace {

// The tick step in inches for the document's unit at a zoom.
double TickStep(int units, double zoom)
{
    if (units == kDocumentUnitsMillimetres || units == kDocumentUnitsCentimetres)
        return zoom >= 2.0 ? 1.0 / 25.4 : 2.0 / 25.4;
    return 0.25;
}

} // namespace

void CZR_NuboControlMatUI::DrawMatEdgeTicks(const CZR_NuboMatStyle& style, const RECT& bandAlong, COLORREF color,
                                            double ppi, CZR_NuboGraphicsContext& surface)
{
    cairo_t* cr = surface.GetCairo();
    CZR_NuboDocument* document = GetDocument();
    if (!cr || !(ppi > 0.0))
        return;
    const double step = TickStep(document ? document->GetUnits() : 0, m_zoom) * ppi;
    const double length = 6.0 * m_zoom;
    const RECT& m = style.material;
    const double width = m_matShownWidth * ppi, height = m_matShownHeight * ppi;
    SetColor(cr, color);
    cairo_set_line_width(cr, 1.0);
    // Tick 0 and a tick falling exactly on the far edge are left out, so the corners stay free.
    // All ticks go into one path that is stroked once at the end.
    for (long k = 1; k * step < width; ++k) {
        const double x = Trunc(m.left + k * step) + 0.5;
        // The top ticks hang from the outer edge of their band, while the bottom ones start two
        // pixels beyond the material. The left and right ticks below are placed in the same
        // manner.
        cairo_move_to(cr, x, bandAlong.top + 1);
        cairo_line_to(cr, x, bandAlong.top + 1 + length);
        cairo_move_to(cr, x, m.bottom + 2);
        cairo_line_to(cr, x, m.bottom + 2 + length);
    }
    for (long k = 1; k * step < height; ++k) {
        const double y = Trunc(m.top + k * step) + 0.5;
        cairo_move_to(cr, style.bandAcross.left + 1, y);
        cairo_line_to(cr, style.bandAcross.left + 1 + length, y);
        cairo_move_to(cr, m.right + 2, y);
        cairo_line_to(cr, m.right + 2 + length, y);
    }
    cairo_stroke(cr);
}

void CZR_NuboControlMatUI::DrawMatEdgeNumbers(const CZR_NuboMatStyle& style, const RECT& bandAlong, COLORREF color,
                                              double ppi, CZR_NuboGraphicsContext& surface)
{
    cairo_t* cr = surface.GetCairo();
    CZR_NuboDocument* document = GetDocument();
    if (!cr || !(ppi > 0.0))
        return;
    const int units = document ? document->GetUnits() : 0;
    const bool metric = units == kDocumentUnitsMillimetres || units == kDocumentUnitsCentimetres;
    // For both metric units a number stands at each centimetre, about 37.8 pixels at zoom 1;
    // otherwise at each inch. valueStep then sets what is written: the third mark reads 30 in
    // millimetres and 3 in centimetres.
    const double unit = metric ? ppi / 2.54 : ppi;
    const int valueStep = units == kDocumentUnitsMillimetres ? 10 : 1;
    const int fontSize = Trunc(10.0 * m_zoom);
    SetArial(surface, fontSize);
    surface.SetSourceColor(color);
    cairo_set_line_width(cr, 2.0);
    const RECT& m = style.material;
    const double width = m_matShownWidth * ppi, height = m_matShownHeight * ppi;
    const int band = m_borderX;
    // One buffer serves all the numbers, so format has to run before the two DrawText calls for
    // each mark. The limit of 15 digits keeps the last place for the terminating zero.
    char16_t text[16];
    auto format = [&](long k) {
        const std::string digits = std::to_string(k * valueStep);
        size_t i = 0;
        for (; i < digits.size() && i < 15; ++i)
            text[i] = char16_t(digits[i]);
        text[i] = 0;
    };
    for (long k = 1; k * unit < width; ++k) {
        format(k);
        // The box is one unit wide and centred on the mark. With the material at 50 and a unit of
        // 96, mark 1 lies at 146 and its box runs from 98 to 194, so the boxes of neighbouring
        // numbers meet without overlapping.
        const int x0 = Trunc(m.left + k * unit - unit / 2), x1 = Trunc(m.left + k * unit + unit / 2);
        surface.DrawText(text, RECT{x0, bandAlong.top - band, x1, bandAlong.top - Trunc(2.0 * m_zoom)}, 1);
        const int top = Trunc(bandAlong.bottom - 26.0 * m_zoom);
        surface.DrawText(text, RECT{x0, top, x1, top + m_rimY - 3}, 1);
    }
    // Unlike the loop above, this one lets a number stand on the far edge, as long as its upper
    // half still falls within the height. For 10 inches at zoom 1 the height is 960 and the font
    // 10: 960 - 5 is below 960, so the 10 is written, whereas a width of 960 stops at 9.
    for (long k = 1; k * unit - fontSize / 2.0 < height; ++k) {
        format(k);
        const int y = Trunc(m.top + k * unit);
        const int right = Trunc(style.bandAcross.left - m_zoom);
        // The side numbers stand outside the left and right bands, in boxes two font sizes wide
        // and one font size high, centred on the mark.
        surface.DrawText(text, RECT{right - 2 * fontSize, y - fontSize / 2, right, y + fontSize / 2}, 1);
        const int left = style.bandAcross.right + 1;
        surface.DrawText(text, RECT{left, y - fontSize / 2, left + 2 * fontSize, y + fontSize / 2}, 1);
    }
}
