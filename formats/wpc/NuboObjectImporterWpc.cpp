/*
 * Turns the events of a WPC read into a tree of group and shape objects. Run opens the root group
 * and gives the reader a callback table with this importer as the user pointer; the reader calls
 * back while it is still parsing. Path, fill and arc events act on m_currentShape, new groups go
 * into m_currentGroup, and m_groupStack remembers the enclosing groups so that EndGroup can step
 * back out. A failed read can leave groups open, so Run discards the tree then. After a good read
 * the finished tree is flipped once as a whole.
 */
#include "formats/wpc/NuboObjectImporterWpc.h"

#include "core/DocumentUnits.h"
#include "core/FilePath.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectShape.h"
#include "formats/wpc/NuboWpcReader.h"
#include "geometry/math/Matrix2D.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "text/NuboFont.h"
#include "text/NuboObjectGlyph.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using Self = CZR_NuboObjectImporterWpc;
// The pointer must be the one Run passes to the reader: a static_cast from void* is valid only for
// the type it came from, here this class and not its base.
Self& Of(void* user)
{
    return *static_cast<Self*>(user);
}

CZR_NuboWpcCallbacks MakeCallbacks()
{
    CZR_NuboWpcCallbacks c;
    c.beginGroup = [](void* u) { Of(u).BeginGroup(); };
    c.endGroup = [](void* u) { Of(u).EndGroup(); };
    c.beginShape = [](void* u) { Of(u).BeginShape(); };
    c.endSubPath = [](void* u) { Of(u).EndSubPath(); };
    // The file's line style is not taken over.
    c.style = [](uint32_t, uint32_t, uint32_t, void*) {};
    c.fill = [](uint32_t kind, uint32_t color, void* u) { Of(u).SetFill(kind, color); };
    c.bitmapFill = [](const CZR_Image& image, uint32_t, void* u) {
        (void)Of(u).AddGradientImage(image);
    };
    c.moveTo = [](double x, double y, void* u) { Of(u).MoveTo(x, y); };
    c.lineTo = [](double x, double y, void* u) { Of(u).LineTo(x, y); };
    c.cubicTo = [](double x1, double y1, double x2, double y2, double x3, double y3, void* u) {
        Of(u).CurveTo(x1, y1, x2, y2, x3, y3);
    };
    c.arc = [](double cx, double cy, double flag, double unused, double x, double y, void* u) {
        Of(u).ArcTo(cx, cy, flag, unused, x, y);
    };
    c.circle = [](const CZR_WpcBox& box, void* u) { Of(u).AddCircle(box); };
    c.ellipse = [](const CZR_WpcBox& box, void* u) { Of(u).AddEllipse(box); };
    c.drillMark = [](const CZR_WpcBox& box, void* u) { Of(u).AddDrillMark(box); };
    // The pointer is null when the reader refused the bitmap's stated size; that picture is left
    // out and the import goes on.
    c.image = [](const CZR_Image* image, const CZR_WpcBox& box, void* u) {
        if (image)
            (void)Of(u).AddImage(*image, box.left, box.top, box.right, box.bottom);
    };
    c.textLine = [](const std::vector<CZR_WpcTextRun>& runs, void* u) { Of(u).AddTextLine(runs); };
    return c;
}

} // namespace

CZR_NuboObjectImporterWpc::CZR_NuboObjectImporterWpc() = default;
CZR_NuboObjectImporterWpc::~CZR_NuboObjectImporterWpc() = default;

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterWpc::Import(const FilePath& path, uint32_t flags)
{
    m_flags = flags;
    if (path.IsEmpty())
        return nullptr;
    return Run(path.GetFileName(true), [&](CZR_NuboWpcReader& reader) { return reader.Parse(path); });
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterWpc::ImportBuffer(const uint8_t* bytes, size_t size,
                                                                         const std::u16string& baseName)
{
    return Run(baseName, [&](CZR_NuboWpcReader& reader) { return reader.ParseBuffer(bytes, size); });
}

template <typename Parse>
std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterWpc::Run(const std::u16string& baseName, Parse parse)
{
    BeginGroup(baseName, kUnitsPerInch);
    // The root is the bottom entry, which EndGroup does not pop. Assigning instead of pushing also
    // drops entries from an earlier run.
    m_groupStack.assign(1, m_currentGroup);
    CZR_NuboWpcReader reader(MakeCallbacks(), this);
    const bool read = parse(reader);
    EndSubPath();
    // Ownership leaves the importer here, so the raw pointers into the tree are cleared next; they
    // would dangle once the caller, or the failure return, destroys the group.
    std::unique_ptr<CZR_NuboObject> group = std::move(m_group);
    m_currentGroup = nullptr;
    m_currentShape = nullptr;
    m_groupStack.clear();
    // What a failed read built so far is not handed out.
    if (!read || !group)
        return nullptr;
    group->RefreshBounds(true);
    const PathBox box = group->GetCurveBox();
    group->Transform(CZR_Matrix2D(), kMatrixFreeze);
    // An empty drawing, or one whose box has an infinite or NaN edge, is returned without the
    // flip, because there is no usable box to turn it over in.
    if (group->GetChildCount() > 0 && std::isfinite(box.minX) && std::isfinite(box.maxX) && std::isfinite(box.minY) &&
        std::isfinite(box.maxY)) {
        group->MoveAndFlip(box.minX, box.maxX, box.minY, box.maxY, true);
        group->UpdateBounds();
    }
    return group;
}

void CZR_NuboObjectImporterWpc::BeginGroup()
{
    if (!m_currentGroup || m_groupStack.empty())
        return;
    EndSubPath();
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    // Taken before the move, which leaves the unique_ptr empty. It may be stored only after
    // AddChild has accepted the group.
    CZR_NuboObject* raw = group.get();
    if (!m_currentGroup->AddChild(std::move(group)))
        return;
    m_groupStack.push_back(raw);
    m_currentGroup = raw;
    // Without this, a fill or arc arriving before the next shape would still change a shape of the
    // outer group.
    m_currentShape = nullptr;
}

void CZR_NuboObjectImporterWpc::EndGroup()
{
    // The root stays open until the import ends.
    if (m_groupStack.size() < 2)
        return;
    EndSubPath();
    m_currentGroup->RefreshBounds(true);
    m_groupStack.pop_back();
    m_currentGroup = m_groupStack.back();
    m_currentShape = nullptr;
}

// Kinds other than 0 and 5 change the colour but keep the shape's fill type. For a path the reader
// sends this before any bitmap fill, so the bitmap is applied last.
void CZR_NuboObjectImporterWpc::SetFill(uint32_t kind, uint32_t color)
{
    if (!m_currentShape)
        return;
    m_currentShape->SetFillColor(color);
    if (kind == 0)
        m_currentShape->SetFillType(kFillColor);
    else if (kind == 5)
        m_currentShape->SetFillType(kFillNone);
}

// The stored centre serves only to get the radius; the centre used is worked out again from both
// end points, so the arc joins the previous node. From (1,0) to (0,1) with radius 1, flag 0 gives
// centre (0,0) and a quarter turn anticlockwise; flag 1 gives centre (1,1) and a quarter turn
// clockwise.
void CZR_NuboObjectImporterWpc::ArcTo(double cx, double cy, double flag, double, double x, double y)
{
    if (!m_currentShape)
        return;
    CZR_NuboSubPath* subPath = m_currentShape->OwnPathList().CurrentSubPath();
    if (!subPath)
        return;
    const double s = m_unitScale;
    // Nodes are already in document units while the arguments are in inches, so only the arguments
    // are scaled.
    const CZR_NuboPathNode* last = subPath->LastNode();
    const double px = last ? last->x : 0.0;
    const double py = last ? last->y : 0.0;
    const double ex = x * s;
    const double ey = y * s;
    const double radius = std::hypot(px - cx * s, py - cy * s);
    if (!(radius > 0.0) || !std::isfinite(radius) || !std::isfinite(ex) || !std::isfinite(ey))
        return;
    // In coordinates divided by the radius.
    const double ux = px / radius, uy = py / radius, vx = ex / radius, vy = ey / radius;
    // Squared chord length. Equal end points leave the centre undetermined and would divide by
    // zero below, so they add nothing.
    const double d2 = (vx - ux) * (vx - ux) + (vy - uy) * (vy - uy);
    if (!(d2 > 0.0))
        return;
    // Distance from chord middle to centre, divided by the chord length, since it multiplies the
    // unnormalised chord normal. For the quarter circle d2 is 2 and k is 0.5. A chord longer than
    // the diameter is clamped to 0, which puts the centre at its middle.
    double k = std::sqrt(std::max(0.0, 1.0 / d2 - 0.25));
    if (flag > 0.5)
        k = -k;
    const double centreX = (ux + vx) / 2.0 - k * (vy - uy);
    const double centreY = (uy + vy) / 2.0 + k * (vx - ux);
    const double start = std::atan2(uy - centreY, ux - centreX);
    double sweep = std::atan2(vy - centreY, vx - centreX) - start;
    // atan2 differences may have either sign; a full turn is added or taken away so that the
    // direction follows the flag.
    if (flag <= 0.5 && sweep < 0.0)
        sweep += 2.0 * std::numbers::pi;
    if (flag > 0.5 && sweep > 0.0)
        sweep -= 2.0 * std::numbers::pi;
    // A radius tiny beside the points puts them out of range once divided by it: no circle then.
    if (!std::isfinite(sweep) || !std::isfinite(centreX) || !std::isfinite(centreY))
        return;
    // One cubic covers at most about a quarter turn. The 0.001 keeps a rounded quarter turn from
    // being split in two.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2.0 + 0.001))));
    for (int i = 0; i < pieces; ++i) {
        const double a = start + i * sweep / pieces;
        const double b = start + (i + 1) * sweep / pieces;
        const double h = (b - a) / 2.0;
        // Handle length for a piece spanning 2h, equal to 4/3 tan(h/2); a quarter turn gives about
        // 0.5523.
        const double t = 8.0 / 3.0 * std::sin(h / 2.0) * std::sin(h / 2.0) / std::sin(h);
        subPath->CubicTo(radius * (centreX + std::cos(a) - t * std::sin(a)), radius * (centreY + std::sin(a) + t * std::cos(a)),
                         radius * (centreX + std::cos(b) + t * std::sin(b)), radius * (centreY + std::sin(b) - t * std::cos(b)),
                         radius * (centreX + std::cos(b)), radius * (centreY + std::sin(b)));
    }
}

void CZR_NuboObjectImporterWpc::AddBoxEllipse(const CZR_WpcBox& box)
{
    BeginShape();
    if (!m_currentShape)
        return;
    const double s = m_unitScale;
    // The box is y-up, so top is normally the larger value, and corners may come in either order;
    // the rectangle needs them sorted.
    const ShapeRect rect{std::min(box.left, box.right) * s, std::min(box.top, box.bottom) * s,
                         std::max(box.left, box.right) * s, std::max(box.top, box.bottom) * s};
    if (m_currentShape->OwnPathList().AddEllipse(rect))
        m_currentShape->CopyBoundsFromPath();
    EndSubPath();
}

void CZR_NuboObjectImporterWpc::AddCircle(const CZR_WpcBox& box)
{
    AddBoxEllipse(box);
}

void CZR_NuboObjectImporterWpc::AddEllipse(const CZR_WpcBox& box)
{
    AddBoxEllipse(box);
}

// Draws the box outline, then its two diagonals as separate strokes. Corners stay in inches, as
// MoveTo and LineTo also receive them from the reader.
void CZR_NuboObjectImporterWpc::AddDrillMark(const CZR_WpcBox& box)
{
    BeginShape();
    if (!m_currentShape)
        return;
    MoveTo(box.left, box.top);
    LineTo(box.right, box.top);
    LineTo(box.right, box.bottom);
    LineTo(box.left, box.bottom);
    LineTo(box.left, box.top);
    MoveTo(box.left, box.top);
    LineTo(box.right, box.bottom);
    MoveTo(box.right, box.top);
    LineTo(box.left, box.bottom);
    EndSubPath();
}

void CZR_NuboObjectImporterWpc::AddTextLine(const std::vector<CZR_WpcTextRun>& runs)
{
    if (runs.empty() || !m_currentGroup)
        return;
    EndSubPath();
    auto line = std::make_unique<CZR_NuboObjectGroup>();
    for (const CZR_WpcTextRun& run : runs) {
        const CZR_WpcBox& box = run.box;
        const double width = std::fabs(box.right - box.left);
        const double height = std::fabs(box.top - box.bottom);
        // Written as negated comparisons so that a NaN extent is skipped too.
        if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height))
            continue;
        CZR_NuboFont font;
        font.CreateByName(run.faceName.c_str());
        CZR_NuboObjectGlyph glyph;
        CZR_NuboGlyphRequest request;
        request.character = run.code;
        request.font = &font;
        request.fontSize = run.size > 0.0 && std::isfinite(run.size) ? run.size : 1.0;
        if (!glyph.LoadGlyph(request))
            continue;
        std::unique_ptr<CZR_NuboObject> shape = glyph.ConvertToShape(0);
        if (!shape)
            continue;
        // Each character fills its own box. The box is y-up, so it is placed by its lower edge
        // and stood on its head; the turn-over of the whole import rights it.
        shape->RefreshBounds(true);
        // The box decides the final size, so the font size requested above does not set how large
        // the character ends up.
        shape->SetSize(width, height);
        shape->SetPosition(std::min(box.left, box.right), std::min(box.top, box.bottom));
        shape->Transform(CZR_Matrix2D(), kMatrixFreeze);
        shape->FlipVertical(false, 0.0);
        line->AddChild(std::move(shape));
    }
    // A line whose characters were all skipped leaves no empty group behind.
    if (line->GetChildCount() > 0) {
        line->UpdateBounds();
        m_currentGroup->AddChild(std::move(line));
    }
}
