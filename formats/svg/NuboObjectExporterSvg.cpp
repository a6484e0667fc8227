/*
 * Walks a page's object tree and turns its visible objects into SVG elements, scaling document
 * units to the file's user units on the way. The export entry points fix the options and the page
 * size, open the file and feed it the layers one by one; groups are followed recursively and a
 * leaf becomes a path or an image. The scale, the mode flags and the current tile are shared
 * state, so they must be set up before an object is converted. Clip paths and gradients go into
 * the file ahead of the elements that refer to them and stay alive in the writer's root list.
 */
#include "formats/svg/NuboObjectExporterSvg.h"

#include "document/NuboClipGroup.h"

#include "core/DocumentUnits.h"
#include "core/FilePath.h"
#include "core/Gradient.h"
#include "cutters/regmarks/NuboRegMarksBase.h"
#include "document/LineStyle.h"
#include "document/NuboDocument.h"
#include "document/NuboFillPattern.h"
#include "document/NuboObject.h"
#include "document/NuboObjectDash.h"
#include "document/NuboObjectImage.h"
#include "document/NuboObjectShape.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/PenLibrary.h"
#include "document/NuboTileLayout.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "imaging/Image.h"
#include "imaging/svg/SvgWriter.h"
#include "operations/crop/NuboObjectUtilsCrop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using namespace svgtk;

// CSS fixes the inch at 96 px whatever the screen, so the root's size in px depends on this and
// not on the chosen resolution.
constexpr double kCssPixelsPerInch = 96.0;

// The namespace of the program's own attributes on the root element.
constexpr const char* kNamespaceDeclaration = "xmlns:nubo=\"https://nubovant.org/namespaces/nubovant\"";

void SetColour(uint8_t out[3], COLORREF colour)
{
    // A COLORREF holds red in its lowest byte and blue in its third, so the bytes come out in RGB
    // order: 0x00FF8000 gives 0, 128, 255.
    out[0] = static_cast<uint8_t>(colour & 0xFF);
    out[1] = static_cast<uint8_t>((colour >> 8) & 0xFF);
    out[2] = static_cast<uint8_t>((colour >> 16) & 0xFF);
}

// Either into the parent or, at the top, straight into the file.
void Place(std::unique_ptr<CZR_SvgObj> object, CZR_SvgObj* parent, CZR_SvgWriter& writer)
{
    // With a parent the object lives on in that group until the group is written. Without one it
    // is destroyed as this function returns, so an element that others refer to must go into the
    // writer's root list instead.
    if (parent)
        parent->Add(std::move(object));
    else
        object->Write(writer);
}

// The path data of one sub-path: leading control points skipped, a control point with two more
// nodes after it a cubic curve, anything else a line; a closed sub-path ends with z.
void AddSubPathCommands(const CZR_NuboSubPath& subPath, double scale, CZR_SvgPath& path)
{
    // Commands are appended to whatever the path already holds, so the sub-paths of one shape end
    // up in one path element.
    const auto& nodes = subPath.Nodes();
    size_t i = 0;
    while (i < nodes.size() && nodes[i]->IsControl())
        ++i;
    // A sub-path of control points alone has nowhere to start: it adds no command, not even the
    // closing z.
    if (i >= nodes.size())
        return;
    path.AddCommand(std::make_unique<CZR_SvgPathCommandMoveTo>(nodes[i]->x * scale, nodes[i]->y * scale));
    for (++i; i < nodes.size();) {
        const CZR_NuboPathNode& node = *nodes[i];
        if (node.IsControl()) {
            // A curve needs three nodes. With one or two left the rest is dropped rather than read
            // past the end, and a closed sub-path still gets its z from the last point reached.
            if (nodes.size() - i < 3)
                break;
            const CZR_NuboPathNode& second = *nodes[i + 1];
            const CZR_NuboPathNode& end = *nodes[i + 2];
            path.AddCommand(std::make_unique<CZR_SvgPathCommandCubicCurve>(
                node.x * scale, node.y * scale, second.x * scale, second.y * scale, end.x * scale, end.y * scale));
            // The nodes P C C P Q become a move to P, one cubic that uses up three nodes, and a
            // line to Q.
            i += 3;
        } else {
            path.AddCommand(std::make_unique<CZR_SvgPathCommandLineTo>(node.x * scale, node.y * scale));
            ++i;
        }
    }
    if (subPath.closed)
        path.AddCommand(std::make_unique<CZR_SvgPathCommandClosePath>());
}

std::unique_ptr<CZR_SvgTransform> ScaledTransform(const CZR_Matrix2D& matrix, double scale)
{
    auto transform = std::make_unique<CZR_SvgTransform>();
    CZR_Matrix2D scaled;
    // Points are row vectors, so the object's matrix applies first and the scale after it. The
    // translation is scaled too: a shift of 10 at scale 0.5 comes out as 5.
    CZR_Matrix2D::Multiply(matrix, CZR_Matrix2D(scale, 0, 0, scale, 0, 0), scaled);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            transform->m[r][c] = scaled.m[r][c];
    return transform;
}

std::u16string Ascii(const char* text)
{
    std::u16string out;
    // The step through unsigned char keeps a byte above 0x7F from being sign-extended where char
    // is signed: 0xE9 becomes 0x00E9, not 0xFFE9.
    for (; *text; ++text)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    return out;
}

} // namespace

// Resets the state an earlier export left behind, so one exporter can be used again. The options
// are copied because the resolution and the page size are changed in the copy; the caller's stay
// as they were.
void CZR_NuboObjectExporterSvg::SetUp(CZR_NuboDocument* document, CZR_NuboPage* page,
                                      const CZR_NuboExportOptions& options)
{
    m_document = document;
    m_page = page;
    m_used = options;
    m_options = &m_used;
    m_writeIds = true;
    m_expandDashes = false;
    m_skipImages = false;
    m_tile = nullptr;
    // This must come before the switch below, whose default case works out the scale from the
    // resolution forced here.
    if (m_used.designSpaceCompatible) {
        m_writeIds = false;
        m_expandDashes = true;
        m_skipImages = true;
        m_used.resolution = 72.0;
    }
    // In the real-unit modes one inch, centimetre or millimetre is 1000 user units, which keeps
    // fine detail in the coordinates. In millimetres an inch is 25.4 * 1000 = 25400 user units,
    // hence the scale; otherwise an inch is as many units as the resolution says.
    switch (m_used.unitOrOrigin) {
    case 1:
        m_scale = 1000.0 / kUnitsPerInch;
        m_viewBoxFactor = 1000.0;
        break;
    case 2:
        m_scale = 2540.0 / kUnitsPerInch;
        m_viewBoxFactor = 1000.0;
        break;
    case 3:
        m_scale = 25400.0 / kUnitsPerInch;
        m_viewBoxFactor = 1000.0;
        break;
    default:
        m_scale = m_used.resolution / kUnitsPerInch;
        m_viewBoxFactor = 1.0;
        break;
    }
}

// Writes one complete file from the state SetUp left; the size is in inches and already turned to
// the page's orientation. Only the whole-page export asks for marks.
bool CZR_NuboObjectExporterSvg::WriteDocument(const FilePath& path, double widthInches, double heightInches,
                                              bool marks)
{
    CZR_SvgHeader header;
    double pixelsPerInch = m_used.resolution;
    switch (m_used.unitOrOrigin) {
    case 1:
        header.width = widthInches;
        header.height = heightInches;
        break;
    case 2:
        header.width = widthInches * 2.54;
        header.height = heightInches * 2.54;
        break;
    case 3:
        header.width = widthInches * 25.4;
        header.height = heightInches * 25.4;
        break;
    default:
        // The size in CSS px, 96 to the inch, as the standard and its readers take px; the user
        // unit inside (the viewBox) stays at the resolution chosen, which the viewBox maps onto
        // that size. Design Space takes px at 72 to the inch, and its files are written for it.
        pixelsPerInch = m_used.designSpaceCompatible ? m_used.resolution : kCssPixelsPerInch;
        header.width = widthInches * pixelsPerInch;
        header.height = heightInches * pixelsPerInch;
        break;
    }
    // Size times factor must give the page in the same user units as m_scale. Ten inches at
    // resolution 300 are 960 px wide; the factor is 300 / 96 = 3.125, and 960 * 3.125 = 3000 = 10
    // * 300.
    header.viewBoxFactor = m_used.unitOrOrigin >= 1 && m_used.unitOrOrigin <= 3 ? m_viewBoxFactor
                                                                                : m_used.resolution / pixelsPerInch;
    // What one px of the root's size is for our own reader.
    header.resolution = static_cast<int>(pixelsPerInch);
    header.unit = m_used.unitOrOrigin;

    CZR_SvgWriter writer;
    writer.comment = u"Nubovant";
    writer.extraAttribute1 = kNamespaceDeclaration;
    char dpi[48];
    std::snprintf(dpi, sizeof dpi, "nubo:dpi=\"%d\"", header.resolution);
    writer.extraAttribute2 = dpi;
    if (!writer.Open(path, header))
        return false;
    // Each layer is converted and written before the next is begun, so only one layer's elements
    // are in memory at a time. A page without a root still gives a file.
    if (CZR_NuboObject* root = m_page->GetRoot())
        for (const auto& layer : root->GetChildren())
            WriteObject(layer.get(), nullptr, writer);
    if (marks && m_used.registrationMarks && m_document) {
        if (CZR_NuboRegMarksBase* set = m_document->GetActiveRegMarks()) {
            // The marks are read from the set right after this call, so it has to be built for
            // this document and page first.
            set->Build(*m_document, *m_page);
            auto group = std::make_unique<CZR_SvgGroup>();
            group->id = u"Reg Marks";
            // A corner the set does not have is a null pointer here, which WriteObject passes
            // over.
            for (CZR_NuboObject* mark : {static_cast<CZR_NuboObject*>(set->mark_tl.get()),
                                         static_cast<CZR_NuboObject*>(set->mark_tr.get()),
                                         static_cast<CZR_NuboObject*>(set->mark_bl.get()),
                                         static_cast<CZR_NuboObject*>(set->mark_br.get())})
                WriteObject(mark, group.get(), writer);
            if (set->seg_marks)
                for (const auto& list : set->mark_lists)
                    for (const auto& mark : list)
                        WriteObject(mark.get(), group.get(), writer);
            group->Write(writer);
        }
    }
    // The export counts as done only if closing the file succeeds too.
    return writer.Close();
}

// Chooses between one file for the whole mat and one per tile. A list with fewer than two tiles is
// not split: it gives the ordinary single file, with the mat's size.
bool CZR_NuboObjectExporterSvg::Export(CZR_NuboDocument* document, CZR_NuboPage* page, const FilePath& path,
                                       const CZR_NuboExportOptions& options)
{
    if (!page || !document)
        return false;
    if (options.oneFilePerTile && options.tiles && options.tiles->size() >= 2)
        return ExportTiles(document, page, path, options);
    SetUp(document, page, options);
    // The mat is measured in thousandths of an inch: 12000 becomes 12. A vertical mat has its
    // sides exchanged below.
    double width = document->GetMatWidth() / 1000.0;
    double height = document->GetMatHeight() / 1000.0;
    if (document->GetOrientation() == kMatVertical)
        std::swap(width, height);
    m_used.pageWidth = width;
    m_used.pageHeight = height;
    return WriteDocument(path, width, height, true);
}

bool CZR_NuboObjectExporterSvg::ExportTiles(CZR_NuboDocument* document, CZR_NuboPage* page, const FilePath& path,
                                            const CZR_NuboExportOptions& options)
{
    if (!page || !options.oneFilePerTile || !options.tiles)
        return false;
    bool all = true;
    const std::u16string stem = path.GetFileName(true);
    for (size_t i = 0; i < options.tiles->size(); ++i) {
        FilePath target = path;
        // The first tile keeps the caller's path; the second, at index 1, is named with _T02. The
        // number is padded to two digits and simply grows longer from the hundredth tile on.
        if (i > 0) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, "_T%02zu.svg", i + 1);
            target.SetFileName((stem + Ascii(suffix)).c_str());
        }
        // The loop goes on after a failure, so one bad tile does not stop those behind it.
        if (!ExportTile(static_cast<long>(i), document, page, target, options))
            all = false;
    }
    // A failed tile fails the export (the others' files stay), so the caller never reports success.
    return all;
}

// Writes one tile as a document of its own, sized to the tile and without registration marks. A
// bad index or an empty slot is refused before any state changes.
bool CZR_NuboObjectExporterSvg::ExportTile(long index, CZR_NuboDocument* document, CZR_NuboPage* page,
                                           const FilePath& path, const CZR_NuboExportOptions& options)
{
    if (!page || !document || index < 0 || !options.tiles || static_cast<size_t>(index) >= options.tiles->size())
        return false;
    const CZR_NuboTilingData_Tile* tile = (*options.tiles)[static_cast<size_t>(index)];
    if (!tile)
        return false;
    SetUp(document, page, options);
    double width = (tile->right - tile->left) / kUnitsPerInch;
    double height = (tile->bottom - tile->top) / kUnitsPerInch;
    if (document->GetOrientation() == kMatHorizontal)
        std::swap(width, height);
    m_used.pageWidth = width;
    m_used.pageHeight = height;
    // Set only after SetUp, which clears it. While it is set, WriteObject cuts shapes to the tile
    // and shifts them to the tile's corner.
    m_tile = tile;
    const bool written = WriteDocument(path, width, height, false);
    // The tile belongs to the caller's list, so the pointer is not kept beyond the call.
    m_tile = nullptr;
    return written;
}

// Converts one object and, for a group, everything below it. A hidden group takes its whole
// subtree with it, since the return comes before its children are visited. An object that cannot
// be converted is left out without failing the export.
void CZR_NuboObjectExporterSvg::WriteObject(CZR_NuboObject* object, CZR_SvgObj* parent, CZR_SvgWriter& writer)
{
    // Objects that hold font references (texts, and outlines converted or welded from them) are
    // written like any other: leaving them out would drop the lettering from the file silently.
    if (!object || !object->IsVisible())
        return;
    // Groups are handled before the selection is looked at, so a selected leaf inside an
    // unselected group is still written, within its g element.
    if (object->GetChildCount() > 0) {
        auto group = std::make_unique<CZR_SvgGroup>();
        if (m_writeIds)
            group->SetId(object->GetName());
        const CZR_NuboObject* clipPath = ClipPathOf(*object);
        if (clipPath) {
            // A clip group is a g element that refers to a clipPath element of the clip path's outline.
            // One path per piece: the clipPath element clips to their union, as the clip path does.
            auto clip = std::make_unique<CZR_SvgClipPath>();
            for (std::unique_ptr<CZR_NuboObjectShape>& outline : ClipPathPieces(*clipPath)) {
                // The clip outline is shifted by the same offset as the tile's shapes below,
                // otherwise it would clip them in the wrong place. The rectangle is in document
                // units while Move takes inches.
                if (m_tile) {
                    TileRect rect;
                    m_tile->GetCutRect(rect);
                    outline->Move(-rect.left / kUnitsPerInch, -rect.top / kUnitsPerInch, kMatrixCommit);
                }
                auto path = std::make_unique<CZR_SvgPath>();
                for (const CZR_NuboSubPath* subPath : outline->OwnPathList().SubPaths())
                    if (!subPath->IsEmpty())
                        AddSubPathCommands(*subPath, m_scale, *path);
                clip->Add(std::move(path));
            }
            // An empty clipPath element clips everything away, as the empty clip path does.
            clip->Write(writer);
            group->SetClipPath(clip.get());
            writer.rootChildren.push_back(std::move(clip));
        }
        // The clip path is itself one of the children; it has gone into the clipPath element and
        // must not be drawn as a shape as well.
        for (const auto& child : object->GetChildren())
            if (child.get() != clipPath)
                WriteObject(child.get(), group.get(), writer);
        // The group is placed only once it is full: at the top level this call writes it and drops
        // it, and a child added later would be lost.
        Place(std::move(group), parent, writer);
        return;
    }
    if (m_used.selectedOnly && !object->IsSelected())
        return;
    if (object->GetKind() == kObjectKindImage) {
        if (m_skipImages)
            return;
        auto* picture = static_cast<CZR_NuboObjectImage*>(object);
        CZR_Image image;
        if (!picture->ReadImage(image))
            return;
        auto element = std::make_unique<CZR_SvgImage>();
        if (!element->SetImage(image))
            return;
        element->x = 0;
        element->y = 0;
        // The matrix carries position, size and turn together, so x and y stay at zero.
        element->transform = ScaledTransform(picture->GetImageMatrix(), m_scale);
        Place(std::move(element), parent, writer);
        return;
    }

    // Owns the cut copy until the function ends, because source and the outline taken from it
    // point into it.
    std::unique_ptr<CZR_NuboObject> cropped;
    CZR_NuboObject* source = object;
    if (m_tile) {
        TileRect rect;
        m_tile->GetCutRect(rect);
        CZR_NuboObjectUtilsCrop crop;
        cropped = crop.Crop(object, CZR_NuboObjectUtilsCrop::kBooleanMode, rect.left, rect.top, rect.right,
                            rect.bottom);
        // Nothing of the object lies in this tile.
        if (!cropped || cropped->GetChildCount() == 0)
            return;
        cropped->Move(-rect.left / kUnitsPerInch, -rect.top / kUnitsPerInch, kMatrixCommit);
        source = cropped->GetChildren().front().get();
    }
    // From here on the geometry comes from source, which may be the cut copy, while name, colours
    // and line settings are still asked of the original object.
    const CZR_NuboPathList* outline = source->GetPathList(kOutlineDisplayed);
    if (!outline || outline->Count() == 0)
        return;

    auto path = std::make_unique<CZR_SvgPath>();
    if (m_writeIds)
        path->SetId(object->GetName());
    auto style = std::make_unique<CZR_SvgStyle>();
    int32_t strokeType = kStrokeNone;
    object->GetStrokeType(strokeType);
    if (strokeType == kStrokeColor) {
        COLORREF colour = 0;
        object->GetStrokeColor(colour);
        SetColour(style->stroke, colour);
        style->flags |= CZR_SvgStyle::kStroke;
    } else if (strokeType == kStrokePen) {
        CZR_NuboPen* pen = nullptr;
        object->GetPen(pen);
        COLORREF colour = 0;
        // A pen stroke whose pen is not found falls back to the object's own stroke colour, so the
        // line is not lost.
        if (pen)
            colour = pen->color;
        else
            object->GetStrokeColor(colour);
        SetColour(style->stroke, colour);
        style->flags |= CZR_SvgStyle::kStroke;
    }
    if (style->flags & CZR_SvgStyle::kStroke) {
        // The line as the model draws it, so that a reader (ours too) draws the same line.
        double width = 0;
        object->GetStrokeWidth(width);
        // A zero, negative or non-finite width is not passed on; the stroke itself remains.
        if (std::isfinite(width) && width > 0) {
            style->strokeWidth = width * m_scale;
            style->flags |= CZR_SvgStyle::kStrokeWidth;
        }
        int32_t cap = 0, join = 0;
        double miter = 0;
        object->GetLineCap(cap);
        object->GetLineJoin(join);
        object->GetMiterLimit(miter);
        // The codes for cap and join go over unchanged, so the style and the document model must
        // number them alike.
        style->lineCap = cap;
        style->lineJoin = join;
        style->flags |= CZR_SvgStyle::kLineCap | CZR_SvgStyle::kLineJoin;
        // SVG allows no miter limit below 1.
        if (std::isfinite(miter) && miter >= 1) {
            style->miterLimit = miter;
            style->flags |= CZR_SvgStyle::kMiterLimit;
        }
    }
    int32_t fillType = kFillNone;
    object->GetFillType(fillType);
    CZR_NuboFillPattern* pattern = nullptr;
    // Rhinestones take the plain fill colour whatever their fill type says, so this test has to
    // come before the gradient and pattern cases.
    if (fillType == kFillColor || object->GetRhinestoneSettings()) {
        COLORREF colour = 0;
        object->GetFillColor(colour);
        SetColour(style->fill, colour);
        style->flags |= CZR_SvgStyle::kFill;
    } else if (fillType == kFillGradient) {
        CZR_NuboGradient* gradient = nullptr;
        object->GetGradient(gradient);
        // Without a gradient record no fill flag is set, and the path goes out unfilled.
        if (gradient) {
            auto element = std::make_unique<CZR_SvgGradient>(gradient->type == kGradientRadial ? 1 : 0);
            GradientGeometry g = gradient->applied;
            // The matrix's squash, turn or slant goes into gradientTransform, the points back
            // through it, so a radial gradient drawn as an ellipse is written as one.
            const GradientMatrix& m = gradient->matrix;
            // A point maps as x' = a*x + c*y and y' = b*x + d*y. Only this linear part is used;
            // any shift is left in the applied points.
            const double a = m.m[0][0], b = m.m[0][1], c = m.m[1][0], d = m.m[1][1];
            const double determinant = a * d - b * c;
            const double largest = std::max({std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d)});
            // An identity matrix needs no gradientTransform. The determinant is compared with the
            // largest entry squared, so a small but even scale passes: for a = d = 1e-6 it is
            // 1e-12 against a bound of 1e-21. A matrix that is nearly flat fails, and the applied
            // points are then written as they are.
            if ((a != 1.0 || b != 0.0 || c != 0.0 || d != 1.0) && std::isfinite(determinant) &&
                std::fabs(determinant) > 1e-9 * largest * largest) {
                GradientGeometry back = g;
                bool finite = true;
                for (GradientPoint* p : {&back.start, &back.end, &back.radius1, &back.radius2}) {
                    const double x = p->x, y = p->y;
                    // The inverse of the mapping above. With a = 2 and d = 1 the applied point (4,
                    // 3) becomes (2, 3), which gradientTransform brings back to (4, 3). The old x
                    // and y are saved first because both lines need them.
                    p->x = (d * x - c * y) / determinant;
                    p->y = (a * y - b * x) / determinant;
                    finite = finite && std::isfinite(p->x) && std::isfinite(p->y);
                }
                // Points and matrix are replaced together or not at all; one without the other
                // would misplace the gradient. The four entries need no m_scale, since a uniform
                // scale gives the same result before or after them.
                if (finite) {
                    g = back;
                    element->transformed = true;
                    element->transform[0] = a;
                    element->transform[1] = b;
                    element->transform[2] = c;
                    element->transform[3] = d;
                }
            }
            if (element->kind == 0) {
                element->x1 = g.start.x * m_scale;
                element->y1 = g.start.y * m_scale;
                element->x2 = g.end.x * m_scale;
                element->y2 = g.end.y * m_scale;
            } else {
                // Each radius is the distance from a circle's centre to a point on its rim,
                // measured after the points went back through the matrix, so that the ellipse
                // comes from gradientTransform alone.
                const double inner = std::hypot(g.radius1.x - g.start.x, g.radius1.y - g.start.y);
                const double outer = std::hypot(g.radius2.x - g.end.x, g.radius2.y - g.end.y);
                element->cx = g.start.x * m_scale;
                element->cy = g.start.y * m_scale;
                // SVG refuses a negative radius, which an inner circle larger than the outer would give.
                element->r = std::fabs(outer - inner) * m_scale;
            }
            for (size_t i = 0; i < gradient->GetStopCount(); ++i)
                if (const CZR_NuboGradientStop* stop = gradient->GetStop(i))
                    element->AddStop(stop->color, stop->offset, stop->opacity);
            // The style only borrows the gradient. Moving the owning pointer into the root list
            // below does not move the object, so this address stays good.
            style->gradient = element.get();
            style->flags |= CZR_SvgStyle::kGradientFill;
            element->Write(writer);
            // The style takes its number from it when the path is written, maybe much later.
            writer.rootChildren.push_back(std::move(element));
        }
    } else if (fillType == kFillPattern) {
        object->GetFillPattern(pattern);
    }

    std::unique_ptr<CZR_NuboObjectDash> dash;
    if (object->HasDashPattern()) {
        // The dashes become geometry of their own here instead of a dash array. They are cut from
        // source, so a tile gets only its part of the line. If that yields no outline, the object
        // is left out.
        if (m_expandDashes) {
            dash = std::make_unique<CZR_NuboObjectDash>();
            if (!dash->SetFromObject(source))
                return;
            outline = dash->GetPathList(0);
            if (!outline || outline->Count() == 0)
                return;
        } else if (const CZR_NuboLineStyle* lineStyle = object->GetLineStyle()) {
            // The slot limit keeps a count larger than the array from reading past its end. The
            // lengths are scaled like the coordinates, so the dashes keep their proportion to the
            // shape.
            for (int i = 0; i < lineStyle->count && i < kLineStyleSlots; ++i)
                style->dashes.push_back(lineStyle->lengths[i] * m_scale);
            style->flags |= CZR_SvgStyle::kDashArray;
        }
        // A dashed object loses its plain colour fill, whether its dashes were expanded or written
        // as an array.
        style->flags &= ~CZR_SvgStyle::kFill;
    }
    // The style is handed over here, so each flag has to be settled before this line.
    path->SetStyle(std::move(style));

    int32_t objectStyle = kStyleNormal;
    object->GetStyle(objectStyle);
    // Objects of the two blackout styles are written without their holes, so what lies inside the
    // outer outline stays covered.
    const bool skipHoles = objectStyle == kStyleBlackout || objectStyle == kStyleShadowBlackout;
    for (const CZR_NuboSubPath* subPath : outline->SubPaths()) {
        if (subPath->IsEmpty() || (skipHoles && subPath->role == CZR_NuboSubPath::kRoleHole))
            continue;
        AddSubPathCommands(*subPath, m_scale, *path);
    }

    if (pattern) {
        CZR_Image image;
        auto element = std::make_unique<CZR_SvgImage>();
        // Both steps must succeed before the path is moved into the clipPath element; after a
        // failure it is still whole for the ordinary placing at the end.
        if (pattern->DecodeTemporaryFile(image) && element->SetImage(image)) {
            element->x = pattern->originX * kUnitsPerInch * m_scale;
            element->y = pattern->originY * kUnitsPerInch * m_scale;
            // The pattern record has no matrix of its own; its origin is placed through x and y above.
            element->transform = ScaledTransform(CZR_Matrix2D(), m_scale);
            auto clip = std::make_unique<CZR_SvgClipPath>();
            clip->Add(std::move(path));
            clip->Write(writer);
            element->SetClipPath(clip.get());
            Place(std::move(element), parent, writer);
            // The clip path is in the file already; the image only refers to its id, which is
            // written with the image, so the clip object must outlive it.
            writer.rootChildren.push_back(std::move(clip));
            return;
        }
        // A pattern whose picture cannot be read still gives its outline, so the shape is not lost.
    }
    Place(std::move(path), parent, writer);
}
