/*
 * Turns objects into the outline of their swept shape by way of a bitmap. For each leaf object a
 * mapper walks the outline, collecting a four-sided face for each straight piece and a copy of the
 * outline as base rings. These are painted to a temporary PNG, traced to a temporary SVG, read
 * back through the installed reader and moved to their place in the design. Make then unites the
 * pieces and, if asked, cuts the sources out. The reader has to be installed before any leaf can
 * be extruded.
 */
#include "operations/effects/NuboFxExtrude.h"

#include "core/FilePath.h"
#include "core/GraphicsContext.h"
#include "document/NuboObject.h"
#include "document/NuboObjectShape.h"
#include "imaging/codecs/ImagePng.h"
#include "operations/boolean/NuboObjectUtilsBoolOp.h"
#include "operations/clipper/ClipperBridge.h"
#include "operations/trace/TraceBitmap.h"
#include "operations/trace/TraceParams.h"
#include "platform/system/OutputFile.h"
#include "platform/system/ProcessInfo.h"

#include <cairo.h>

#include <atomic>
#include <cmath>
#include <string>

namespace {

constexpr double kUnits = 96.0;

ExtrudeSvgReader& Reader()
{
    // A local static is built on first use, so a reader can be installed even while other statics
    // are still being initialised.
    static ExtrudeSvgReader reader;
    return reader;
}

// A new, empty file of a name no other run uses, in the product's temporary folder; false when
// none can be made.
bool MakeWorkFile(const char* extension, FilePath& path)
{
    // Shared by all threads, so two calls in one process never draw the same number until it
    // wraps. Process 4242 would start with fx-4242-0.png.
    static std::atomic<unsigned> counter{0};
    if (!CreateProductTempFolder())
        return false;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name =
            "fx-" + std::to_string(nubo::system::ProcessId()) + "-" + std::to_string(counter++) + extension;
        const std::u16string wide(name.begin(), name.end());
        if (!path.SetInTempFolder(wide.c_str(), true))
            return false;
        nubo::system::OutputFile file;
        // If a name cannot be created, the next attempt uses the next number; after 16 the caller
        // gets false. Mode 0600 lets only the owner read and write the file.
        if (file.Create(path.GetNativePath(), 0600) == 0)
            return file.Close() == 0;
    }
    return false;
}

// Removes the work file when it goes out of scope.
struct WorkFile {
    FilePath path;
    bool made = false;
    ~WorkFile()
    {
        // Only a file that was really made is deleted, so an early return needs no clean-up of its
        // own.
        if (made)
            path.DeleteFile();
    }
};

void AddToCairo(cairo_t* cr, const CZR_NuboSubPath& subPath)
{
    const auto& nodes = subPath.Nodes();
    size_t i = 0;
    // A path has to start on an anchor, so leading control nodes are skipped, and a sub-path of
    // controls alone draws nothing.
    while (i < nodes.size() && nodes[i]->IsControl())
        ++i;
    if (i >= nodes.size())
        return;
    cairo_move_to(cr, nodes[i]->x, nodes[i]->y);
    for (++i; i < nodes.size();) {
        if (nodes[i]->IsAnchor()) {
            cairo_line_to(cr, nodes[i]->x, nodes[i]->y);
            // Outside a curve, an anchor ends a straight line. A control node opens a group of
            // three, two handles and the end point, and an incomplete group at the tail is
            // dropped.
            ++i;
        } else if (i + 2 < nodes.size()) {
            cairo_curve_to(cr, nodes[i]->x, nodes[i]->y, nodes[i + 1]->x, nodes[i + 1]->y, nodes[i + 2]->x,
                           nodes[i + 2]->y);
            i += 3;
        } else {
            break;
        }
    }
    if (subPath.closed)
        cairo_close_path(cr);
}

} // namespace

void SetExtrudeSvgReader(ExtrudeSvgReader reader)
{
    Reader() = std::move(reader);
}

// ---- Mapper ------------------------------------------------------------------------------------

CZR_NuboTranslateCurve_Extrude::~CZR_NuboTranslateCurve_Extrude()
{
    // Only a ring still under construction is left here; FinishRing clears the pointer when it
    // hands a ring to baseRings.
    delete ring;
}

bool CZR_NuboTranslateCurve_Extrude::Prepare(CZR_NuboObject* object)
{
    if (!object)
        return false;
    Begin();
    // The extents start inside out so that the first Widen replaces all four. If no face is made
    // they stay that way, and RenderToPng refuses to draw.
    extentMinX = 99999999.0;
    extentMaxX = -99999999.0;
    extentMinY = 99999999.0;
    extentMaxY = -99999999.0;
    m_faces = std::make_unique<CZR_NuboPathList>();
    output = m_faces.get();
    if (const CZR_NuboPathList* list = object->GetPathList(kOutlineDisplayed))
        for (const CZR_NuboSubPath* subPath : list->SubPaths())
            MapSubPath(subPath);
    End();
    // output only borrows the list that m_faces owns, and it is set just for the walk.
    output = nullptr;
    return true;
}

void CZR_NuboTranslateCurve_Extrude::FinishRing()
{
    // Called at each MoveTo and at End, so it has to accept that no ring is open.
    if (!ring)
        return;
    ring->CloseIfEndsMeet();
    baseRings.AddSubPath(ring);
    ring = nullptr;
}

void CZR_NuboTranslateCurve_Extrude::MoveTo(double x, double y)
{
    FinishRing();
    ring = new CZR_NuboSubPath;
    ring->MoveTo(x, y);
    // The ring takes the outline as given, curves included, and the base class then gets the same
    // call to carry on its own walk.
    CZR_NuboTranslateCurve::MoveTo(x, y);
}

void CZR_NuboTranslateCurve_Extrude::LineTo(double x, double y)
{
    if (ring)
        ring->LineTo(x, y);
    CZR_NuboTranslateCurve::LineTo(x, y);
}

void CZR_NuboTranslateCurve_Extrude::CubicTo(double x1, double y1, double x2, double y2, double x, double y)
{
    if (ring)
        ring->CubicTo(x1, y1, x2, y2, x, y);
    CZR_NuboTranslateCurve::CubicTo(x1, y1, x2, y2, x, y);
}

void CZR_NuboTranslateCurve_Extrude::End()
{
    FinishRing();
}

void CZR_NuboTranslateCurve_Extrude::EmitMoveTo(double x, double y)
{
    // A move makes no face; it only sets where the next one starts.
    previousX = x;
    previousY = y;
}

void CZR_NuboTranslateCurve_Extrude::Widen(double x, double y)
{
    extentMinX = std::min(extentMinX, x);
    extentMaxX = std::max(extentMaxX, x);
    extentMinY = std::min(extentMinY, y);
    extentMaxY = std::max(extentMaxY, y);
}

void CZR_NuboTranslateCurve_Extrude::EmitLineTo(double x, double y)
{
    const double px = previousX;
    const double py = previousY;
    double qx2 = x, qy2 = y, px2 = px, py2 = py;
    if (depth != 0.0) {
        // depth arrives multiplied by kUnits, so m is the depth as the parameters gave it.
        const double m = depth / kUnits;
        if (perspective) {
            // Moves the point m / (1 + m) of the way to the vanishing point. With x = 0, targetX =
            // 200 and m = 3 it lands on 150, and a greater depth comes closer without reaching it.
            qx2 = (x + m * targetX) / (1 + m);
            qy2 = (y + m * targetY) / (1 + m);
            px2 = (px + m * targetX) / (1 + m);
            py2 = (py + m * targetY) / (1 + m);
        } else {
            // Here the target is a shift per unit of depth: with targetX 48 and m = 2 the copy
            // lies 96 units to the right.
            qx2 = x + m * targetX;
            qy2 = y + m * targetY;
            px2 = px + m * targetX;
            py2 = py + m * targetY;
        }
    }
    // Stored before the early returns below, so a face that fails does not displace the next one.
    previousX = x;
    previousY = y;
    // A pending face goes to the output first, and the pointer is cleared so that it is not added
    // twice.
    if (face) {
        output->AddSubPath(face);
        face = nullptr;
    }
    auto made = std::make_unique<CZR_NuboSubPath>();
    const double points[5][2] = {{px, py}, {x, y}, {qx2, qy2}, {px2, py2}, {px, py}};
    if (!made->MoveTo(px, py))
        return;
    for (int i = 1; i < 5; ++i)
        if (!made->LineTo(points[i][0], points[i][1]))
            return;
    // The swept corners count towards the extents too, otherwise the surface could cut off the far
    // end of the sweep.
    for (const auto& p : points)
        Widen(p[0], p[1]);
    made->CloseIfEndsMeet();
    output->AddSubPath(made.release());
}

void CZR_NuboTranslateCurve_Extrude::EmitCubicTo(double x1, double y1, double x2, double y2, double x, double y)
{
    // Both handles and the end point each finish a straight piece, so one cubic yields three faces
    // along its control polygon.
    EmitLineTo(x1, y1);
    EmitLineTo(x2, y2);
    EmitLineTo(x, y);
}

bool CZR_NuboTranslateCurve_Extrude::RenderToPng(const FilePath& path)
{
    if (!m_faces || (m_faces->Count() == 0 && baseRings.Count() == 0) || !(extentMaxX >= extentMinX) ||
        !(extentMaxY >= extentMinY))
        return false;
    // The extra 100 makes room for 50 pixels on each side: extents of 300 by 200 need a 400 by 300
    // surface.
    const double width = std::trunc(extentMaxX - extentMinX + 100.0);
    const double height = std::trunc(extentMaxY - extentMinY + 100.0);
    // Checked while the sizes are still doubles, before the casts to int, and negated so that NaN
    // is refused as well.
    if (!(width * height <= kMaxPixels) || width > 1e6 || height > 1e6)
        return false;
    CZR_NuboGraphicsContext context;
    if (!context.CreateSurface(static_cast<int>(width), static_cast<int>(height), kSurfaceWindow))
        return false;
    cairo_t* cr = context.GetCairo();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Whole pixels, kept because ExtrudeObject needs them to put the traced shape back. A smallest
    // x of 120.6 gives 70.
    rasterX = static_cast<int>(std::trunc(extentMinX - 50.0));
    rasterY = static_cast<int>(std::trunc(extentMinY - 50.0));
    cairo_translate(cr, -rasterX, -rasterY);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // Each face is filled by itself. Under the even-odd rule, overlapping faces in a single path
    // would cancel out and leave gaps.
    for (const CZR_NuboSubPath* f : m_faces->SubPaths()) {
        cairo_new_path(cr);
        AddToCairo(cr, *f);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 1, 0, 0);
    // The rings share one path for the opposite reason: an inner ring has to cancel the outer one
    // so that a hole is not painted red.
    cairo_new_path(cr);
    for (const CZR_NuboSubPath* r : baseRings.SubPaths())
        AddToCairo(cr, *r);
    cairo_fill(cr);
    return context.WritePng(path);
}

// ---- Maker -------------------------------------------------------------------------------------

bool CZR_NuboFxExtrudeMaker::ExtrudeObject(CZR_NuboObject* object, const CZR_NuboExtrudeParams& params,
                                           std::vector<std::unique_ptr<CZR_NuboObject>>& results)
{
    if (!object)
        return false;
    if (object->GetChildCount() > 0) {
        // A child that fails is passed over and the group still reports true, so Make judges by
        // whether results is empty.
        for (const auto& child : object->GetChildren())
            ExtrudeObject(child.get(), params, results);
        return true;
    }
    if (!Reader())
        return false;
    // Each leaf needs a mapper of its own, because Prepare adds to baseRings without emptying it.
    CZR_NuboTranslateCurve_Extrude mapper;
    if (params.perspective) {
        // For perspective the target is a place in the document: a box from 1 to 3 inches with
        // params.x 0.5 gives 2.5 * 96 = 240.
        mapper.targetX = (params.x + (params.box.x1 + params.box.x2) * 0.5) * kUnits;
        mapper.targetY = (params.y + (params.box.y1 + params.box.y2) * 0.5) * kUnits;
    } else {
        mapper.targetX = params.x * kUnits;
        mapper.targetY = params.y * kUnits;
    }
    mapper.depth = params.depth * kUnits;
    mapper.perspective = params.perspective;
    if (!mapper.Prepare(object))
        return false;
    // Declared ahead of the image and the tracer, so the files are deleted only after both have
    // been destroyed.
    WorkFile png;
    WorkFile svg;
    png.made = MakeWorkFile(".png", png.path);
    if (!png.made || !mapper.RenderToPng(png.path))
        return false;
    svg.made = MakeWorkFile(".svg", svg.path);
    if (!svg.made)
        return false;
    CZR_ImagePng image;
    if (!image.LoadFile(png.path))
        return false;
    CZR_TraceParams traceParams;
    traceParams.alphaMax = 0.7998;
    CZR_TraceBitmap tracer;
    if (tracer.Trace(image, svg.path, traceParams) != 0)
        return false;
    std::unique_ptr<CZR_NuboObject> traced = Reader()(svg.path);
    if (!traced)
        return false;
    // The tracing starts at the bitmap's corner, so it is moved by the raster origin, converted to
    // inches.
    traced->Move(mapper.rasterX / kUnits, mapper.rasterY / kUnits, kMatrixCommit);
    results.push_back(std::move(traced));
    return true;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboFxExtrudeMaker::Make(const std::vector<CZR_NuboObject*>& objects,
                                                             const CZR_NuboExtrudeParams& params)
{
    std::vector<std::unique_ptr<CZR_NuboObject>> results;
    for (CZR_NuboObject* object : objects)
        ExtrudeObject(object, params, results);
    if (results.empty())
        return nullptr;
    auto sourcesUnion = [&]() -> std::unique_ptr<CZR_NuboObject> {
        CZR_NuboObjectUtilsBoolOp op;
        op.AddObjects(objects, 0);
        return op.Union(0);
    };
    if (results.size() >= 2) {
        NuboObjectList list;
        // The list holds plain pointers; results stays the owner and must not be cleared until the
        // union has been made.
        for (auto& r : results)
            list.push_back(r.get());
        std::unique_ptr<CZR_NuboObject> u = UnionToShape(list, false);
        results.clear();
        // If the union fails, null is returned. If only the subtraction fails, the uncut union is
        // returned.
        if (u && params.subtractSources) {
            if (std::unique_ptr<CZR_NuboObject> s = sourcesUnion())
                if (std::unique_ptr<CZR_NuboObject> d = BooleanOpToShape(s.get(), u.get(), kClipBMinusA, true))
                    u = std::move(d);
        }
        return u;
    }
    std::unique_ptr<CZR_NuboObject> r = std::move(results.front());
    if (!params.subtractSources)
        return r;
    // The sources are A and the extrusion is B, so B minus A leaves the part of the sweep outside
    // them. A failed subtraction returns the extrusion whole.
    if (std::unique_ptr<CZR_NuboObject> s = sourcesUnion()) {
        if (std::unique_ptr<CZR_NuboObject> d = BooleanOpToShape(s.get(), r.get(), kClipBMinusA, true))
            return d;
        return r;
    }
    // Reached when the sources give no union: the first object is then subtracted directly, and
    // fill and stroke colour are set to 0.
    if (!objects.empty()) {
        if (std::unique_ptr<CZR_NuboObjectShape> d = BooleanOpToShape(objects.front(), r.get(), kClipBMinusA, true)) {
            d->SetFillColor(0);
            d->SetStrokeColor(0);
            return d;
        }
    }
    return r;
}
