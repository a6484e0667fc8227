/*
 * Builds a group of drawing objects from the callbacks of the GSD reader. Run creates the folder,
 * hands the reader a callback table with this importer as user data, and lets the parse fill the
 * folder through the methods below. A begin-object event opens a shape that path and colour events
 * then add to, while text and images become children of the folder themselves. m_currentGroup and
 * m_currentShape are plain pointers into the tree owned by m_group, so they are cleared whenever
 * their target is given away or removed. Path coordinates are passed on in millimetres; text and
 * images are placed in inches.
 */
#include "formats/gsd/NuboObjectImporterGsd.h"

#include "core/DocumentUnits.h"
#include "core/FilePath.h"
#include "core/WideStringBuffer.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectImage.h"
#include "document/NuboObjectShape.h"
#include "formats/gsd/FileGraphtecGsd.h"
#include "geometry/math/Matrix2D.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "text/NuboFont.h"
#include "text/NuboObjectGlyph.h"
#include "text/NuboObjectGroupText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kMillimetresPerInch = 25.4;
// Control-point distance of a quarter circle, in radii.
constexpr double kKappa = 0.5522847498;

using Self = CZR_NuboObjectImporterGsd;
// The pointer must have been stored as exactly this class, as Run does by passing this;
// static_cast from void* does not adjust a pointer to some other base.
Self& Of(void* user)
{
    return *static_cast<Self*>(user);
}

// The lambdas capture nothing, which is what lets them convert to plain function pointers; the
// importer reaches them only through the user argument.
CZR_FileGraphtecGsd_Callbacks MakeCallbacks()
{
    CZR_FileGraphtecGsd_Callbacks c;
    c.beginObject = [](void* u) { Of(u).BeginObject(); };
    c.endOpenPath = [](void* u) { Of(u).EndSubPath(); };
    c.endClosedPath = [](void* u) { Of(u).ClosePath(); };
    c.fillColor = [](int32_t color, void* u) { Of(u).SetShapeFillColor(color); };
    c.strokeColor = [](int32_t color, void* u) { Of(u).SetShapeStrokeColor(color); };
    c.moveTo = [](double x, double y, void* u) { Of(u).MoveTo(x, y); };
    c.lineTo = [](double x, double y, void* u) { Of(u).LineTo(x, y); };
    c.cubicTo = [](double x1, double y1, double x2, double y2, double x3, double y3, void* u) {
        Of(u).CurveTo(x1, y1, x2, y2, x3, y3);
    };
    c.ellipse = [](double cx, double cy, double r1, double r2, void* u) { Of(u).AddEllipse(cx, cy, r1, r2); };
    c.arc = [](double cx, double cy, double r1, double r2, double a0, double a1, double ratio, void* u) {
        Of(u).AddArc(cx, cy, r1, r2, a0, a1, ratio);
    };
    c.text = [](const CZR_FileGraphtecGsd_Text& text, void* u) { Of(u).AddText(text); };
    c.image = [](const CZR_FileGraphtecGsd_Image& image, void* u) { Of(u).PlaceImage(&image); };
    return c;
}

} // namespace

CZR_NuboObjectImporterGsd::CZR_NuboObjectImporterGsd() = default;
CZR_NuboObjectImporterGsd::~CZR_NuboObjectImporterGsd() = default;

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterGsd::Import(const FilePath& path, uint32_t flags)
{
    m_flags = flags;
    if (path.IsEmpty())
        return nullptr;
    return Run(path.GetFileName(false), [&](CZR_FileGraphtecGsd& reader) { return reader.ParseFile(path); });
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterGsd::ImportBuffer(const uint8_t* bytes, size_t size,
                                                                         const std::u16string& fileName)
{
    return Run(fileName, [&](CZR_FileGraphtecGsd& reader) { return reader.ParseBuffer(bytes, size); });
}

// The file and buffer imports differ only in the parse function they pass in. The callbacks run
// while it is being called, so the group must be in place before it and is finished after it.
template <typename Parse>
std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterGsd::Run(const std::u16string& fileName, Parse parse)
{
    // Only the last extension is removed: "a.b.gsd" gives "a.b", and a name without a dot is used
    // whole.
    const size_t dot = fileName.rfind(u'.');
    BeginGroup(dot == std::u16string::npos ? fileName : fileName.substr(0, dot), kUnitsPerInch / kMillimetresPerInch);
    auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
    const WideStringBuffer name(fileName.c_str());
    folder->SetName(name);
    // The plain pointer is taken before the move, since folder is null afterwards.
    m_currentGroup = folder.get();
    m_group = std::move(folder);
    CZR_FileGraphtecGsd reader(MakeCallbacks(), this);
    // A file that cannot be read, or whose signature is another's, imports nothing.
    const bool read = parse(reader);
    // An object is normally finished when the next one begins. The last has no successor, so the
    // same two steps are done here.
    EndSubPath();
    DropEmptyShape();
    std::unique_ptr<CZR_NuboObject> group = std::move(m_group);
    m_currentGroup = nullptr;
    m_currentShape = nullptr;
    if (!read || !group)
        return nullptr;
    group->RefreshBounds(true);
    group->Transform(CZR_Matrix2D(), kMatrixFreeze);
    MergeContainedShapes(group.get());
    group->UpdateBounds();
    // A folder around a single object is not worth keeping: the child is detached, takes the
    // file's name and is returned in its place. The count is taken after merging, so shapes merged
    // into one also qualify.
    if (group->GetChildCount() == 1) {
        std::unique_ptr<CZR_NuboObject> only = group->GetChild(0)->Detach();
        if (only) {
            only->SetName(name);
            return only;
        }
    }
    return group;
}

// Removes the current shape if it has neither finished nor open subpaths, as happens for an object
// that turned out to be an image. The pointer is cleared first because the discarded result of
// Detach takes the shape with it.
void CZR_NuboObjectImporterGsd::DropEmptyShape()
{
    if (!m_currentShape)
        return;
    CZR_NuboObjectShape* shape = m_currentShape;
    m_currentShape = nullptr;
    if (shape->OwnPathList().Count() == 0 && !shape->OwnPathList().CurrentSubPath())
        (void)shape->Detach();
}

// The order matters: the open subpath is finished first, so that the old shape is judged with its
// complete path, and only then is it dropped or left and a new one begun.
void CZR_NuboObjectImporterGsd::BeginObject()
{
    EndSubPath();
    DropEmptyShape();
    BeginShape();
}

// A colour applies to the shape that is open now. After a text there is none until the next object
// begins, and colours arriving in between are ignored.
void CZR_NuboObjectImporterGsd::SetShapeStrokeColor(int32_t color)
{
    if (m_currentShape)
        m_currentShape->SetStrokeColor(static_cast<uint32_t>(color));
}

void CZR_NuboObjectImporterGsd::SetShapeFillColor(int32_t color)
{
    if (m_currentShape)
        m_currentShape->SetFillColor(static_cast<uint32_t>(color));
}

void CZR_NuboObjectImporterGsd::AddEllipse(double cx, double cy, double r1, double r2)
{
    if (!m_currentShape)
        return;
    const double k = kKappa;
    // Starts at the leftmost point and goes round in four quarters, by way of the smallest y
    // first. With centre (50, 50) and both radii 10, the first curve runs from (40, 50) to (50,
    // 40) with control points (40, 44.48) and (44.48, 40).
    MoveTo(cx - r1, cy);
    CurveTo(cx - r1, cy - k * r2, cx - k * r1, cy - r2, cx, cy - r2);
    CurveTo(cx + k * r1, cy - r2, cx + r1, cy - k * r2, cx + r1, cy);
    CurveTo(cx + r1, cy + k * r2, cx + k * r1, cy + r2, cx, cy + r2);
    CurveTo(cx - k * r1, cy + r2, cx - r1, cy + k * r2, cx - r1, cy);
    ClosePath();
}

// Draws a circular arc of radius r1 in pieces of at most a quarter turn, since one cubic follows a
// circle closely only over a short angle.
void CZR_NuboObjectImporterGsd::AddArc(double cx, double cy, double r1, double, double a0, double a1, double)
{
    if (!m_currentShape || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r1) || !std::isfinite(a0) ||
        !std::isfinite(a1))
        return;
    const double full = 2.0 * std::numbers::pi;
    double sweep = std::min(std::fabs(a1 - a0), full);
    // A start beyond the end means the arc passes through angle zero: from 5.5 to 0.5 the
    // difference is 5, and the arc covers 6.283 - 5 = 1.283.
    if (a0 > a1)
        sweep = full - sweep;
    // A start angle many turns out would not move when a piece is added to it (the piece is below
    // its precision): it is brought within one turn first, which draws the same arc.
    a0 = std::fmod(a0, full);
    // A sweep of 2.0 is drawn as 1.571 and then 0.429. The step really taken, b - a0, is
    // subtracted rather than piece, and the small threshold keeps rounding leftovers from adding a
    // tiny extra curve.
    while (sweep > 1e-5) {
        const double piece = std::min(sweep, std::numbers::pi / 2.0);
        const double b = a0 + piece;
        AddArcPiece(cx, cy, r1, a0, b);
        sweep -= std::fabs(b - a0);
        a0 = b;
    }
    // The arc's outline goes in as drawn, open or not.
    if (m_currentShape->OwnPathList().CurrentSubPath()) {
        m_currentShape->OwnPathList().EndSubPath(0);
        m_currentShape->CopyBoundsFromPath();
    }
}

// Requires a current shape, which AddArc has checked.
void CZR_NuboObjectImporterGsd::AddArcPiece(double cx, double cy, double radius, double a, double b)
{
    // The file's angles turn counter-clockwise with y up; y is turned over here.
    const double s = m_unitScale;
    const double startX = cx + radius * std::cos(a);
    const double startY = cy - radius * std::sin(a);
    const CZR_NuboSubPath* subPath = m_currentShape->OwnPathList().CurrentSubPath();
    const CZR_NuboPathNode* last = subPath ? subPath->LastNode() : nullptr;
    // Path nodes are in scaled units, hence the factor s on the start point. If the path already
    // ends within one unit of it on both axes, the piece continues the path; otherwise a new
    // subpath begins. This keeps the pieces of one arc joined.
    if (!last || std::fabs(last->x - startX * s) > 1.0 || std::fabs(last->y - startY * s) > 1.0)
        MoveTo(startX, startY);
    const double half = (b - a) / 2.0;
    const double middle = a + half;
    // The tangent length that keeps the piece on the circle; a quarter gets kKappa.
    const double k = 4.0 / 3.0 * std::tan(half / 2.0);
    // The control points are worked out as if the piece lay symmetrically about angle zero, at (u,
    // v1) and (u, -v1), and mapX and mapY then rotate them to the middle angle. For a quarter of
    // radius 1, k is 0.5523, u is 1.0976 and v1 is -0.3166; turned by 45 degrees, the first
    // becomes (1, 0.5523) before y is turned over.
    const double u = radius * (std::cos(half) + k * std::sin(half));
    const double v1 = radius * (k * std::cos(half) - std::sin(half));
    const double v2 = -v1;
    auto mapX = [&](double pu, double pv) { return cx + pu * std::cos(middle) - pv * std::sin(middle); };
    auto mapY = [&](double pu, double pv) { return cy - (pu * std::sin(middle) + pv * std::cos(middle)); };
    CurveTo(mapX(u, v1), mapY(u, v1), mapX(u, v2), mapY(u, v2), cx + radius * std::cos(b), cy - radius * std::sin(b));
}

// The text joins the folder directly, so the shape opened for this object is removed first,
// whatever it holds.
void CZR_NuboObjectImporterGsd::AddText(const CZR_FileGraphtecGsd_Text& record)
{
    EndSubPath();
    if (m_currentShape) {
        CZR_NuboObjectShape* shape = m_currentShape;
        m_currentShape = nullptr;
        (void)shape->Detach();
    }
    if (!m_currentGroup)
        return;
    auto text = std::make_unique<CZR_NuboObjectGroupText>();
    CZR_NuboFont font;
    font.CreateByName(record.faceName.c_str());
    // The height of the text box serves as font size, in inches: 25.4 mm gives 1. The test below
    // also rejects NaN and infinity, which would spoil the layout.
    const double height = record.box[1].y / kMillimetresPerInch;
    if (!std::isfinite(height) || height <= 0.0)
        return;
    for (char16_t unit : record.content) {
        auto glyph = std::make_unique<CZR_NuboObjectGlyph>();
        CZR_NuboGlyphRequest request;
        request.character = static_cast<uint16_t>(unit);
        request.font = &font;
        request.fontSize = height;
        // Characters whose glyph cannot be loaded are left out, and a text left without any glyph
        // is not added.
        if (glyph->LoadGlyph(request))
            text->AddChild(std::move(glyph));
    }
    if (text->GetChildCount() == 0)
        return;
    text->UpdateBounds();
    const CZR_GsdPoint anchor = record.points.empty() ? CZR_GsdPoint{} : record.points.front();
    // The anchor is at the bottom and y grows downwards, so the height is subtracted to get the
    // top: an anchor at 50.8 mm with a height of 1 inch gives 2 - 1 = 1. A text without a point is
    // anchored at the origin.
    text->SetPosition(anchor.x / kMillimetresPerInch, anchor.y / kMillimetresPerInch - height);
    m_currentGroup->AddChild(std::move(text));
}

void CZR_NuboObjectImporterGsd::PlaceImage(const CZR_FileGraphtecGsd_Image* record)
{
    if (!record || !record->image || !m_currentGroup)
        return;
    const double width = record->sizeX / kMillimetresPerInch;
    const double height = record->sizeY / kMillimetresPerInch;
    // Written as !(width > 0.0) so that NaN fails too; infinity passes that comparison and needs
    // the separate test.
    if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height))
        return;
    auto image = std::make_unique<CZR_NuboObjectImage>();
    CZR_Image copy;
    // The pixels are copied because the record belongs to the reader, which discards it once the
    // image ends.
    if (!copy.CopyFrom(*record->image) || !image->SetImage(copy, 1))
        return;
    image->SetSize(width, height);
    // The record's position is already in inches and marks the lower edge: at 5 with a height of
    // 2, the top is at 3.
    image->SetPosition(record->positionX, record->positionY - height);
    m_currentGroup->AddChild(std::move(image));
}
