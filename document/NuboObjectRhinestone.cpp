/*
 * Covers an outline or its inside with round stones, keeps a circle for each and shows a tinted
 * stone picture on it. SetFromSource flattens the source's outline into m_workingOutline, and
 * PlaceStones then walks along it or fills it row by row. Both ways go through AddStone, which
 * keeps stones apart with the help of a grid and sets m_refused when there are too many.
 * BuildStones turns the accepted boxes into circles in m_pathList and fits the artwork, and Draw
 * relies on where those circles start. Settings are in millimetres, object sizes and positions in
 * inches, and coordinates in document units.
 */
#include "document/NuboObjectRhinestone.h"

#include "core/DocumentUnits.h"
#include "core/GraphicsContext.h"
#include "document/NuboRhinestoneLibrary.h"
#include "document/PenLibrary.h"
#include "document/services/DrawSettings.h"
#include "operations/clipper/ClipperBridge.h"

#include <algorithm>
#include <cairo.h>
#include <clipper.hpp>
#include <cmath>

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kFlattenStep = 5.0;
// Without this slack, rounding could make stones that just touch count as overlapping.
constexpr double kOverlapSlack = 0.01;
constexpr double kRowInset = 2.0; // the first and last rows lie this far inside the outline's box
constexpr double kScanOverhang = 48.0; // the scan lines reach this far past the box
constexpr double kTranslucency = 0.8;
constexpr uint32_t kDrawOutline = 0x1;
constexpr uint32_t kDrawFill = 0x2;
constexpr uint32_t kDrawDim = 0x20;
constexpr uint32_t kDrawNoArtworkA = 0x400;
constexpr uint32_t kDrawNoArtworkB = 0x800;
constexpr uint32_t kDrawCutView = 0x2000;
constexpr uint32_t kDrawCutViewNoPen = 0x40000;
constexpr uint32_t kArtworkFlags = 6;

double MillimetresToUnits(double mm)
{
    // Dividing by 2.54 and then 10 is dividing by 25.4, so 25.4 mm gives exactly one inch's worth
    // of units, up to rounding.
    return mm / 2.54 / 10.0 * kUnitsPerInch;
}

bool PositiveFinite(double value)
{
    return std::isfinite(value) && value > 0.0;
}

void SetColor(cairo_t* cr, COLORREF color, double alpha)
{
    cairo_set_source_rgba(cr, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0,
                          alpha);
}

void AddCairoSubPath(cairo_t* cr, const CZR_NuboSubPath& subPath)
{
    const NodeVector& nodes = subPath.Nodes();
    size_t i = 0;
    while (i < nodes.size() && nodes[i]->IsControl())
        ++i;
    if (i == nodes.size())
        return;
    cairo_move_to(cr, nodes[i]->x, nodes[i]->y);
    for (++i; i < nodes.size();) {
        // A control node without two nodes after it starts no curve; the other branch then steps
        // over it without drawing, so a run cut short at the end is dropped.
        if (nodes[i]->IsControl() && i + 2 < nodes.size()) {
            cairo_curve_to(cr, nodes[i]->x, nodes[i]->y, nodes[i + 1]->x, nodes[i + 1]->y, nodes[i + 2]->x,
                           nodes[i + 2]->y);
            i += 3;
        } else {
            if (nodes[i]->IsAnchor())
                cairo_line_to(cr, nodes[i]->x, nodes[i]->y);
            ++i;
        }
    }
}

bool SkipsHoles(const CZR_NuboObject& object)
{
    int32_t style = kStyleNormal;
    object.GetStyle(style);
    return style == kStyleBlackout || style == kStyleShadowBlackout;
}

ClipperLib::cInt ToClipper(double value)
{
    const double scaled = value * kClipperScale;
    // Rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3. A bare cast would cut
    // towards zero and pull points on both sides of the origin inwards.
    return static_cast<ClipperLib::cInt>(scaled < 0.0 ? -std::floor(-scaled + 0.5) : std::floor(scaled + 0.5));
}

} // namespace

void SetCutViewStroke(CZR_NuboGraphicsContext& context, int32_t cutDrawType, uint32_t flags, COLORREF penColor)
{
    cairo_t* cr = context.GetCairo();
    const double zoom = GetDrawSettings().canvasZoom > 0.0 ? GetDrawSettings().canvasZoom : 1.0;
    switch (cutDrawType) {
    case kCutDrawCut:
        cairo_set_line_width(cr, 1.0 / zoom);
        cairo_set_source_rgb(cr, 1.0, 0.0, 0.0);
        break;
    case kCutDrawDraw:
        // The pen's wide translucent trace under a hairline.
        if (!(flags & kDrawCutViewNoPen)) {
            cairo_set_miter_limit(cr, 5.0);
            cairo_set_line_width(cr, 10.0 / zoom);
            SetColor(cr, penColor, 0.6);
            // Preserving the path matters: a plain cairo_stroke would clear it and leave nothing
            // for the caller's hairline.
            cairo_stroke_preserve(cr);
            cairo_set_miter_limit(cr, 10.0);
            cairo_set_line_width(cr, 1.0 / zoom);
        }
        cairo_set_source_rgb(cr, 0.0, 0.0, 1.0);
        break;
    case kCutDrawScore:
        cairo_set_line_width(cr, 1.0 / zoom);
        context.SetSourceColor(0x00FF00);
        break;
    default:
        context.SetSourceColor(0x00FF00);
        break;
    }
}

void ApplyUniformResize(CZR_NuboObject& object, double sx, double sy)
{
    // With sx = 1.5 and sy = 0.8 the differences are 0.5 and 0.2, so both axes scale by 1.5. On a
    // tie sy is used.
    const double f = std::fabs(sx - 1.0) > std::fabs(sy - 1.0) ? sx : sy;
    if (f != 1.0)
        object.SetModified();
    object.ApplyMatrix(CZR_Matrix2D(f, 0.0, 0.0, f, 0.0, 0.0), 0);
}

CZR_NuboObjectRhinestone::CZR_NuboObjectRhinestone() : m_settings(std::make_unique<CZR_NuboRhinestoneSettings>())
{
    m_kind = kObjectKindRhinestone;
}

CZR_NuboObjectRhinestone::~CZR_NuboObjectRhinestone() = default;

double CZR_NuboObjectRhinestone::GetStoneRadius() const
{
    return MillimetresToUnits(m_settings->stoneSize * 0.5);
}

bool CZR_NuboObjectRhinestone::SettingsUsable() const
{
    // A spacing of zero is allowed and lets stones touch. The radius is tested after conversion as
    // well, since a tiny size can still come out as zero.
    return PositiveFinite(m_settings->stoneSize) && std::isfinite(m_settings->spacing) && m_settings->spacing >= 0.0 &&
           PositiveFinite(GetStoneRadius());
}

void CZR_NuboObjectRhinestone::UniformResize(double sx, double sy)
{
    ApplyUniformResize(*this, sx, sy);
}

void CZR_NuboObjectRhinestone::ClearStones()
{
    m_stones.clear();
    m_grid.clear();
    m_refused = false;
}

// Packs the two cell numbers into one key, the column in the high half and the row in the low
// half. Using floor keeps cells the same size across the origin: -0.5 cells falls in cell -1, not
// 0. StoneOverlaps builds its keys by the same formula, so the two must change together.
int64_t CZR_NuboObjectRhinestone::CellKey(double x, double y) const
{
    const auto cx = static_cast<int64_t>(std::floor(x / m_cellSize));
    const auto cy = static_cast<int64_t>(std::floor(y / m_cellSize));
    return (cx << 32) ^ (cy & 0xFFFFFFFF);
}

bool CZR_NuboObjectRhinestone::StoneOverlaps(const RhinestoneBox& box) const
{
    const double x = (box.left + box.right) * 0.5;
    const double y = (box.top + box.bottom) * 0.5;
    auto overlaps = [&](const RhinestoneBox& other) {
        const double d = std::hypot((other.left + other.right) * 0.5 - x, (other.top + other.bottom) * 0.5 - y);
        // With a minimum distance of 10, centres 9.995 apart are accepted and centres 9.98 apart
        // are not.
        return d - m_minimumDistance < -kOverlapSlack;
    };
    if (!(m_cellSize > 0.0)) {
        return std::any_of(m_stones.begin(), m_stones.end(), overlaps);
    }
    // A stone closer than the minimum distance lies in the same or a neighbouring cell.
    const auto cx = static_cast<int64_t>(std::floor(x / m_cellSize));
    // Looking at nine cells is enough only while the cell size is at least the minimum distance; a
    // smaller cell would let overlaps go unseen.
    const auto cy = static_cast<int64_t>(std::floor(y / m_cellSize));
    for (int64_t i = cx - 1; i <= cx + 1; ++i)
        for (int64_t j = cy - 1; j <= cy + 1; ++j) {
            auto it = m_grid.find((i << 32) ^ (j & 0xFFFFFFFF));
            if (it == m_grid.end())
                continue;
            for (uint32_t index : it->second)
                if (overlaps(m_stones[index]))
                    return true;
        }
    return false;
}

// Takes the stone's centre. False can mean an overlap or a value that is not finite, which costs
// just this stone, or too many stones, which sets m_refused and blocks further stones until
// ClearStones.
bool CZR_NuboObjectRhinestone::AddStone(double x, double y)
{
    if (m_refused)
        return false;
    const double r = GetStoneRadius();
    const RhinestoneBox box{x - r, y - r, x + r, y + r};
    // The finite tests come first because StoneOverlaps converts the position to integer cell
    // numbers, which is undefined for such values.
    if (!std::isfinite(x) || !std::isfinite(y) || StoneOverlaps(box))
        return false;
    if (m_stones.size() >= kMaxStones) {
        m_refused = true;
        return false;
    }
    // The grid stores the index the stone is about to get, so this has to run before the
    // push_back.
    if (m_cellSize > 0.0)
        m_grid[CellKey(x, y)].push_back(static_cast<uint32_t>(m_stones.size()));
    m_stones.push_back(box);
    return true;
}

bool CZR_NuboObjectRhinestone::SetFromSource(CZR_NuboObject* source, const CZR_NuboRhinestoneSettings* settings)
{
    m_owner = source;
    m_source = source;
    if (!source || !settings)
        return false;
    ClearGeometry();
    ClearStones();
    m_settings->CopyFrom(*settings);
    // The working outline is a flattened copy, so the source is not altered and PlaceStones can
    // run again from it.
    m_workingOutline = std::make_unique<CZR_NuboObject>();
    const CZR_NuboPathList* outline = source->GetPathList(kOutlineShadow);
    for (const CZR_NuboSubPath* subPath : outline->SubPaths()) {
        std::unique_ptr<CZR_NuboSubPath> flat = subPath->FlattenCopy(kFlattenStep, 1.0);
        if (flat && m_workingOutline->OwnPathList().AddSubPath(flat.get()))
            flat.release();
    }
    if (m_workingOutline->OwnPathList().Count() == 0 || !SettingsUsable())
        return false;
    m_workingOutline->CopyBoundsFromPath();
    // The fill colour has to arrive before the stones are placed, because BuildStones tints the
    // artwork with it.
    source->CopyAppearance(*this, kCopyStroke | kCopyFill);
    return PlaceStones();
}

// Lays all stones again from the working outline and the current settings. It is all or nothing:
// on failure the object is left without stones and without circles.
bool CZR_NuboObjectRhinestone::PlaceStones()
{
    ClearGeometry();
    ClearStones();
    if (!SettingsUsable() || !m_workingOutline)
        return false;
    const double r = GetStoneRadius();
    // Two stones overlap when their centres are closer than the stone diameter.
    m_minimumDistance = 2.0 * r;
    m_cellSize = m_minimumDistance;
    // Along a line half the spacing is added to the diameter, while FillWithStones adds all of it.
    // Stones of 3 mm with a spacing of 1 mm lie at least 3.5 mm apart here and aim for 4 mm there.
    const double pitch = MillimetresToUnits(m_settings->spacing * 0.5) + 2.0 * r;
    const double step = r / 2.0;
    bool placed = true;
    if (m_settings->fill) {
        placed = FillWithStones();
    } else {
        double length = 0.0;
        for (const CZR_NuboSubPath* subPath : m_workingOutline->OwnPathList().SubPaths())
            length += subPath->GetLength();
        // Bounds the number of positions tried before the walk starts, so a tiny stone on a long
        // outline cannot keep the loop running for ages.
        if (!std::isfinite(length) || length / step > kMaxWalkSteps) {
            placed = false;
        } else {
            for (const CZR_NuboSubPath* subPath : m_workingOutline->OwnPathList().SubPaths()) {
                const NodeVector& nodes = subPath->Nodes();
                if (nodes.size() < 2)
                    continue;
                AddStone(nodes[0]->x, nodes[0]->y);
                double lastX = nodes[0]->x;
                double lastY = nodes[0]->y;
                for (size_t i = 1; i < nodes.size(); ++i) {
                    const double cx = nodes[i - 1]->x;
                    const double cy = nodes[i - 1]->y;
                    const double dx = nodes[i]->x - cx;
                    const double dy = nodes[i]->y - cy;
                    const double segment = std::hypot(dx, dy);
                    if (!(segment > 0.0))
                        continue;
                    // Positions are tried every quarter of a stone's diameter. For the 3 mm stone
                    // that is every 0.75 mm, so on a straight segment the next stone comes at 3.75
                    // mm, the first try past 3.5.
                    for (double t = 0.0; t <= segment; t += step) {
                        const double px = cx + dx * t / segment;
                        const double py = cy + dy * t / segment;
                        // The distance is measured straight from the last stone, not along the
                        // outline, so stones do not crowd at a sharp corner. When AddStone says
                        // no, the last stone stays the reference and the next try follows one step
                        // on.
                        if (std::hypot(px - lastX, py - lastY) >= pitch && AddStone(px, py)) {
                            lastX = px;
                            lastY = py;
                        }
                    }
                }
            }
            placed = !m_refused;
        }
    }
    if (!placed || m_refused) {
        ClearStones();
        return false;
    }
    BuildStones();
    return true;
}

bool CZR_NuboObjectRhinestone::FillWithStones()
{
    const double r = GetStoneRadius();
    const double pitch = 2.0 * r + MillimetresToUnits(m_settings->spacing);
    ClipperPathOptions options;
    ClipperPaths closed;
    ClipperPaths open;
    ClipperPaths polygons;
    if (!ObjectToClipperPaths(m_workingOutline.get(), closed, open, options) ||
        !SimplifyClipperPolygons(closed, polygons))
        return false;
    const PathBox& box = m_workingOutline->OwnPathList().OutlineBox();
    const double height = box.maxY - box.minY;
    const double rows = height / pitch;
    const double columns = (box.maxX - box.minX) / pitch;
    // Estimates the stones from the box before the casts to long below, so a huge or undefined row
    // count is refused rather than converted.
    if (!std::isfinite(rows) || !std::isfinite(columns) || (rows + 1.0) * (columns + 1.0) > double(kMaxStones))
        return false;
    const auto n = static_cast<long>(rows);
    // Spreads the rows so that the last one ends as far inside the box as the first. A height of
    // 100 with a pitch of 30 gives n = 3 and a step of 32, so rows lie at 2, 34, 66 and 98. With n
    // = 0 there is a single row.
    const double rowStep = n > 0 ? (height - 2.0 * kRowInset - n * pitch) / n + pitch : 0.0;
    for (long row = 0; row <= n; ++row) {
        const double y = box.minY + kRowInset + row * rowStep;
        ClipperPaths pieces;
        if (!ClipScanLine(polygons, y, box.minX, box.maxX, pieces))
            return false;
        for (const ClipperLib::Path& piece : pieces) {
            for (size_t i = 0; i + 1 < piece.size(); i += 2) {
                // Each piece is laid from its left end.
                const double x0 = std::min(piece[i].X, piece[i + 1].X) / kClipperScale;
                const double py = piece[i].Y / kClipperScale;
                const double length = std::fabs(double(piece[i + 1].X - piece[i].X)) / kClipperScale;
                const auto k = static_cast<long>(length / pitch);
                if (k == 0) {
                    AddStone(x0, py);
                    continue;
                }
                // Stretches the gaps so that stones sit on both ends of the piece. A length of 100
                // with a pitch of 30 gives k = 3 and q = 33.3, so four stones at 0, 33.3, 66.7 and
                // 100.
                const double q = (length - k * pitch) / k + pitch;
                for (long s = 0; s <= k; ++s)
                    AddStone(x0 + s * q, py);
            }
        }
        if (m_refused)
            return false;
    }
    return true;
}

// Cuts a horizontal line at y down to the parts inside the polygons. The even-odd rule leaves gaps
// where the line crosses a hole, so no stones are laid there.
bool CZR_NuboObjectRhinestone::ClipScanLine(const ClipperPaths& polygons, double y, double fromX, double toX,
                                            ClipperPaths& pieces)
{
    pieces.clear();
    try {
        ClipperLib::Clipper clipper;
        const ClipperLib::Path line{{ToClipper(toX + kScanOverhang), ToClipper(y)},
                                    {ToClipper(fromX - kScanOverhang), ToClipper(y)}};
        clipper.AddPath(line, ClipperLib::ptSubject, false);
        clipper.AddPaths(polygons, ClipperLib::ptClip, true);
        // Clipper gives clipped open lines only through a PolyTree, and it throws on such things
        // as coordinates out of range; the catch turns that into false.
        ClipperLib::PolyTree tree;
        if (!clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd))
            return false;
        ClipperLib::OpenPathsFromPolyTree(tree, pieces);
    } catch (...) {
        return false;
    }
    return true;
}

void CZR_NuboObjectRhinestone::BuildStones()
{
    m_artwork.reset();
    const CZR_NuboRhinestoneStone* stone = m_settings->stone;
    if (stone && stone->object) {
        // The picture is cloned because tinting and sizing change it, and the stone's own object
        // has to stay as it is for later use.
        m_artwork = stone->object->Clone(kCloneGeometry, 0xFFFF);
        if (m_artwork) {
            TintArtwork(*m_artwork, m_fillColor);
            const bool square = m_artwork->GetName().ToWString() == u"Stone Sq.svg";
            if (!m_stones.empty()) {
                const RhinestoneBox& first = m_stones.front();
                const double sw = (first.right - first.left) / kUnitsPerInch;
                const double sh = (first.bottom - first.top) / kUnitsPerInch;
                double aw = 0.0;
                double ah = 0.0;
                m_artwork->GetSize(aw, ah);
                double width = sw;
                double height = sh;
                if (square) {
                    // A square stone has to fit the circle by its diagonal. For artwork 1 by 1 and
                    // a stone 0.2 wide, f is 0.2 / 1.414, so each side becomes about 0.141.
                    const double f = sw / std::sqrt(aw * aw + ah * ah);
                    width = f * aw;
                    height = f * ah;
                } else if (aw > 0.0) {
                    width = sw;
                    // Other artwork is fitted into the stone's box with its proportions kept. For
                    // 2 by 4 in a box of 0.2, the height would be 0.4, so it is limited to 0.2 and
                    // the width becomes 0.1.
                    height = ah * sw / aw;
                    if (height > sh && ah > 0.0) {
                        width = aw * sh / ah;
                        height = sh;
                    }
                }
                // Artwork without any size makes the square case divide by zero; the result is
                // then skipped here.
                if (std::isfinite(width) && std::isfinite(height)) {
                    m_artwork->SetSize(width, height);
                    m_artwork->SetPosition((sw - width) / 2.0, (sh - height) / 2.0);
                    m_artworkOffsetX = (sw - width) / 2.0;
                    // The offsets count from the circle's first node, which is at the left edge
                    // and half way down. That is why x needs only the side margin while y goes up
                    // by half the height.
                    m_artworkOffsetY = -height / 2.0;
                }
            }
        }
    }
    // The circles are what is cut: they stay even without a stone picture.
    for (const RhinestoneBox& box : m_stones)
        AddStoneOutline(box);
}

void CZR_NuboObjectRhinestone::AddStoneOutline(const RhinestoneBox& box)
{
    if (m_pathList.CurrentSubPath())
        m_pathList.EndSubPath(CZR_NuboPathList::kEndCloseIfEndsMeet);
    const double u = (box.right - box.left) / 2.0;
    const double v = (box.bottom - box.top) / 2.0;
    const double cx = box.left + u;
    const double cy = box.top + v;
    // About 0.552 times the radius, the usual control distance for a quarter circle drawn as one
    // cubic curve. It is taken from the width alone, which suits the square boxes AddStone makes.
    const double k = (double(std::sqrt(2.0f)) - 1.0) * 4.0 * u / 3.0;
    auto circle = std::make_unique<CZR_NuboSubPath>();
    // Draw places the artwork from this first anchor, so starting the circle elsewhere would shift
    // the pictures unless the offsets in BuildStones change too.
    circle->MoveTo(box.left, cy);
    circle->CubicTo(box.left, cy - k, cx - k, box.top, cx, box.top);
    circle->CubicTo(cx + k, box.top, box.right, cy - k, box.right, cy);
    circle->CubicTo(box.right, cy + k, cx + k, box.bottom, cx, box.bottom);
    circle->CubicTo(cx - k, box.bottom, box.left, cy + k, box.left, cy);
    circle->Close();
    if (m_pathList.AddSubPath(circle.get()))
        circle.release();
    CopyBoundsFromPath();
}

void CZR_NuboObjectRhinestone::TintArtwork(CZR_NuboObject& artwork, COLORREF color)
{
    for (const auto& part : artwork.GetChildren()) {
        COLORREF own = 0;
        part->GetFillColor(own);
        // White parts keep their colour, so highlights stay white; the rest are averaged with the
        // stone colour, for example 128 and 255 to 191. Only direct children are tinted.
        if ((own & 0xFFFFFF) == 0xFFFFFF)
            continue;
        COLORREF mixed = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const int channel = std::clamp(int(((own >> shift) & 0xFF) + ((color >> shift) & 0xFF)) / 2, 0, 255);
            mixed |= COLORREF(channel) << shift;
        }
        part->SetFillColor(mixed);
    }
}

// Replaces whatever stones there are by a single one at the object's present position. Settings
// that are not usable are still stored, and the object is then left empty.
bool CZR_NuboObjectRhinestone::SetRhinestoneSettings(const CZR_NuboRhinestoneSettings* settings, bool)
{
    if (!settings)
        return false;
    m_settings->CopyFrom(*settings);
    double x = 0.0;
    double y = 0.0;
    // The position has to be read before the geometry it belongs to is cleared.
    GetPosition(x, y);
    ClearGeometry();
    ClearStones();
    if (!SettingsUsable())
        return false;
    m_minimumDistance = 2.0 * GetStoneRadius();
    m_cellSize = m_minimumDistance;
    const double r = GetStoneRadius();
    // The position is the top left corner in inches, while AddStone wants the centre in units,
    // hence the added radius.
    AddStone(x * kUnitsPerInch + r, y * kUnitsPerInch + r);
    BuildStones();
    SetPosition(x, y);
    return true;
}

CZR_NuboRhinestoneSettings* CZR_NuboObjectRhinestone::GetRhinestoneSettings() const
{
    return m_settings.get();
}

bool CZR_NuboObjectRhinestone::RebuildRhinestones()
{
    BakeLayer(kMatrixFreeze);
    double width = 0.0;
    double height = 0.0;
    GetSize(width, height);
    CZR_NuboRhinestoneSettings changed;
    changed.CopyFrom(*m_settings);
    // The object's present width becomes the stone's diameter: 0.2 inches gives 5.08 mm. A resized
    // stone thus ends up as a true circle with matching settings.
    changed.stoneSize = width * kMillimetresPerInch;
    return SetRhinestoneSettings(&changed, true);
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectRhinestone::Clone(uint32_t flags, uint32_t appearanceFlags) const
{
    auto copy = std::make_unique<CZR_NuboObjectRhinestone>();
    if (flags & kCloneKeepId)
        copy->m_objectId = m_objectId;
    if (flags & kCloneGeometry) {
        copy->ClearDerivedIf(0, true);
        copy->SetMatrix(m_matrix, kMatrixCommit);
    } else {
        copy->Refresh(0);
    }
    CopyFontsTo(*copy);
    // The artwork is already tinted and sized, so its copy needs just the same offsets. The
    // working outline is not copied, so PlaceStones on the clone fails until SetFromSource has
    // run.
    if (m_artwork)
        copy->m_artwork = m_artwork->Clone(kCloneGeometry, 0xFFFF);
    copy->m_artworkOffsetX = m_artworkOffsetX;
    copy->m_artworkOffsetY = m_artworkOffsetY;
    copy->m_settings->CopyFrom(*m_settings);
    copy->SetFillColor(m_fillColor);
    if (appearanceFlags & kCopyNames) {
        copy->m_name = m_name;
        copy->m_library = m_library;
    }
    return copy;
}

void CZR_NuboObjectRhinestone::Draw(CZR_NuboGraphicsContext& context, uint32_t flags, COLORREF firstColor, COLORREF)
{
    cairo_t* cr = context.GetCairo();
    // Without artwork nothing is drawn, not even the circles, although they stay in m_pathList.
    if (!cr || !m_artwork || !(flags & (kDrawCutView | kDrawOutline | kDrawFill)))
        return;
    const bool skipHoles = SkipsHoles(*this);
    auto drawn = [&](const CZR_NuboSubPath* subPath) {
        return !(skipHoles && subPath->role == CZR_NuboSubPath::kRoleHole);
    };
    context.Save();
    SetColor(cr, firstColor, (flags & kDrawDim) ? kTranslucency : 1.0);
    for (const CZR_NuboSubPath* subPath : m_pathList.SubPaths())
        if (drawn(subPath))
            AddCairoSubPath(cr, *subPath);
    if (flags & kDrawCutView)
        SetCutViewStroke(context, m_cutDrawType, flags, m_pen ? m_pen->color : m_strokeColor);
    cairo_stroke(cr);
    context.Restore();
    if (flags & (kDrawNoArtworkA | kDrawNoArtworkB))
        return;
    for (const CZR_NuboSubPath* subPath : m_pathList.SubPaths()) {
        const CZR_NuboPathNode* first = subPath->FirstAnchor();
        if (!first || !drawn(subPath))
            continue;
        // One picture serves all stones: it is moved to each circle in turn and drawn, so drawing
        // changes its position and leaves it at the last stone drawn.
        m_artwork->SetPosition(first->x / kUnitsPerInch + m_artworkOffsetX,
                               first->y / kUnitsPerInch + m_artworkOffsetY);
        m_artwork->Draw(context, kArtworkFlags, firstColor, firstColor);
    }
}
