// Output operations: SVG elements for the exporters, print commands and cut paths (the object's
// output path list).

#include "document/NuboObject.h"

#include "document/SvgExportItems.h"
#include "document/services/EffectSettings.h"
#include "core/DocumentUnits.h"
#include "geometry/math/Polynomial.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"

#include <algorithm>
#include <cmath>

// Adds nothing and reports 0, so ExportSvg still returns true, with an empty list, for an object
// that has no items of its own to offer.
int32_t CZR_NuboObject::CollectExportItems(SvgExportItemList&, uint32_t)
{
    return 0;
}

// Builds one filled path from a flat node list and appends it to out. An anchor becomes a line; a
// control node starts a cubic that takes three nodes: two handles and the end anchor. Coordinates
// go from document units to resolution, so a resolution equal to kUnitsPerInch leaves them
// unchanged. No close command is added, as an SVG fill closes its outline by itself.
bool CZR_NuboObject::ExportSubPathSvg(const std::vector<CZR_NuboPathNode*>& nodes, SvgExportItemList& out,
                                      double resolution)
{
    const double scale = resolution / kUnitsPerInch;
    auto path = std::make_unique<svgtk::CZR_SvgPath>();
    auto style = std::make_unique<svgtk::CZR_SvgStyle>();
    // Black stands if GetFillColor leaves the colour unset. A COLORREF holds red in its lowest
    // byte, so 0x0000FF gives the fill 255, 0, 0.
    COLORREF colour = 0;
    GetFillColor(colour);
    style->fill[0] = static_cast<uint8_t>(colour & 0xFF);
    style->fill[1] = static_cast<uint8_t>((colour >> 8) & 0xFF);
    style->fill[2] = static_cast<uint8_t>((colour >> 16) & 0xFF);
    style->flags = svgtk::CZR_SvgStyle::kFill;
    path->SetStyle(std::move(style));
    size_t i = 0;
    // Handles ahead of the first anchor have no start point to belong to, and the path must begin
    // with a move to an anchor.
    while (i < nodes.size() && nodes[i] && nodes[i]->IsControl())
        ++i;
    if (i < nodes.size() && nodes[i]) {
        path->AddCommand(std::make_unique<svgtk::CZR_SvgPathCommandMoveTo>(nodes[i]->x * scale, nodes[i]->y * scale));
        for (++i; i < nodes.size() && nodes[i];) {
            const CZR_NuboPathNode& node = *nodes[i];
            if (node.IsControl()) {
                // A cubic cut short ends the path at the last complete segment: with 6 nodes and i
                // at 4, two remain and the loop stops. The subtraction cannot wrap, since i is
                // below the size here.
                if (nodes.size() - i < 3 || !nodes[i + 1] || !nodes[i + 2])
                    break;
                path->AddCommand(std::make_unique<svgtk::CZR_SvgPathCommandCubicCurve>(
                    node.x * scale, node.y * scale, nodes[i + 1]->x * scale, nodes[i + 1]->y * scale,
                    nodes[i + 2]->x * scale, nodes[i + 2]->y * scale));
                i += 3;
            } else {
                path->AddCommand(std::make_unique<svgtk::CZR_SvgPathCommandLineTo>(node.x * scale, node.y * scale));
                ++i;
            }
        }
    }
    // The path is handed over even when no anchor was found, so an empty node list still yields
    // one item, without commands.
    out.items.push_back(std::move(path));
    return true;
}

bool CZR_NuboObject::ExportSvg(CZR_SvgDocument* document, SvgExportItemList* out, uint32_t options)
{
    if ((options & kSvgExportSkipWelded) && Extra().weldResult)
        return true;
    // The lattice object stands in for this one entirely: the same list and options go to it, and
    // none of this object's own items are collected.
    if (Extra().latticeObject)
        return Extra().latticeObject->ExportSvg(document, out, options);
    SvgExportItemList items;
    CollectExportItems(items, options);
    // Without a list the items have nowhere to go: the SVG document of the readers takes no
    // elements, so they are dropped.
    if (out)
        for (auto& item : items.items)
            out->items.push_back(std::move(item));
    return true;
}

// The previous content of out is lost, because BuildOutputPathList clears the list before filling
// it.
void CZR_NuboObject::AddCutPaths(CZR_NuboPathListReference& out)
{
    BuildOutputPathList(this, out);
}

// Walks from the object to whatever replaces it in the output. A rhinestone object wins over a
// lattice object, a line fill counts when neither exists, and a pierce object comes last; the
// style then decides which sub-paths go in. Both steps to another object clear the list first, so
// running into the depth bound leaves it empty.
void CZR_NuboObject::BuildOutputPathList(CZR_NuboObject* object, CZR_NuboPathListReference& list)
{
    list.Clear();
    if (!object || !object->IsCuttable())
        return;
    // Derived objects have no derived objects of their own; the bound only guards the walk.
    for (int depth = 0; object && depth < 8; ++depth) {
        CZR_NuboObject* derived =
            object->Extra().rhinestoneObject ? object->Extra().rhinestoneObject.get() : object->Extra().latticeObject.get();
        if (!derived && object->Extra().lineFillObject) {
            // The recursive call clears the list and puts in the lines. With keepOutline set,
            // control falls through to the style switch, which adds this object's outline after
            // them.
            BuildOutputPathList(object->Extra().lineFillObject.get(), list);
            if (!object->Extra().lineFillSettings || !object->Extra().lineFillSettings->keepOutline)
                return;
        } else if (!derived) {
            derived = object->Extra().pierceObject.get();
        }
        if (derived) {
            list.Clear();
            // A replacement that is not cuttable gives an empty list; there is no falling back to
            // the object it replaces.
            if (!derived->IsCuttable())
                return;
            object = derived;
            continue;
        }
        CZR_NuboPathList* style = object->GetStylePathList();
        if (style)
            style->ClassifyNesting();
        // The hole test reads the role of the sub-path, so ClassifyNesting has to run on a list
        // before it is added with outerOnly set.
        auto addAll = [&list](const CZR_NuboPathList& from, bool outerOnly) {
            for (CZR_NuboSubPath* subPath : from.SubPaths())
                if (!outerOnly || subPath->role != CZR_NuboSubPath::kRoleHole)
                    list.AddSubPath(subPath);
        };
        switch (object->m_style) {
        case kStyleShadow:
            if (object->Extra().shadowObject) {
                // The walk starts over on the shadow object, so that object's own derived objects
                // and style are taken into account too.
                list.Clear();
                object = object->Extra().shadowObject.get();
                continue;
            }
            addAll(object->m_pathList, false);
            return;
        case kStyleBlackout:
            object->m_pathList.ClassifyNesting();
            addAll(object->m_pathList, true);
            return;
        case kStyleShadowBlackout:
            // Both the shadow object and the style list are needed here; lacking either, the plain
            // outline goes out with its holes.
            if (object->Extra().shadowObject && style) {
                addAll(*style, true);
                return;
            }
            addAll(object->m_pathList, false);
            return;
        default:
            addAll(object->m_pathList, false);
            return;
        }
    }
}

// Adds an anchor to the segment that starts at p, at the place nearest to x, y (inches, turned
// into document units by the factor 96). A straight segment gets the projected point; a cubic is
// split so that its shape stays the same. q gives the direction of a straight segment, while a
// cubic finds its end in the sub-path.
bool CZR_NuboObject::InsertNodeAt(CZR_NuboPathNode* p, double x, double y, CZR_NuboPathNode* q)
{
    if (!p || !q || !p->owner)
        return false;
    CZR_NuboSubPath& subPath = *p->owner;
    const size_t at = subPath.FindNode(p);
    if (at >= subPath.NodeCount())
        return false;
    const double px = 96.0 * x;
    const double py = 96.0 * y;
    auto attributesFromP = [p](std::unique_ptr<CZR_NuboPathNode>& node) { node->nodeType = p->nodeType; };
    CZR_NuboPathNode* after = subPath.NodeAt(at + 1);
    // The node stored after p tells the kind of segment: a handle means a cubic, an anchor or no
    // node a straight line.
    if (!after || !after->IsControl()) {
        const double dx = q->x - p->x;
        const double dy = q->y - p->y;
        const double lengthSquared = dx * dx + dy * dy;
        // A segment of no length has only P to offer.
        double t = lengthSquared > 0.0 ? ((px - p->x) * dx + (py - p->y) * dy) / lengthSquared : 0.0;
        if (!std::isfinite(t))
            return false;
        // Keeps the new node between p and q. From (0, 0) to (100, 0), an x of 0.5 inch is 48
        // units and gives t = 0.48; 2 inches give 1.92, cut to 1, which puts the node on q.
        t = std::clamp(t, 0.0, 1.0);
        auto node = std::make_unique<CZR_NuboPathNode>(p->x + t * dx, p->y + t * dy);
        attributesFromP(node);
        return subPath.InsertNodeBefore(at + 1, std::move(node)) >= 0;
    }
    CZR_NuboPathNode* c1 = after;
    CZR_NuboPathNode* c2 = subPath.NodeAt(at + 2);
    CZR_NuboPathNode* end = subPath.NodeAt(at + 3);
    if (!c2 || !c2->IsControl() || !end)
        return false;
    const PointD controls[4] = {{p->x, p->y}, {c1->x, c1->y}, {c2->x, c2->y}, {end->x, end->y}};
    PointD nearest{};
    double t = 0.0;
    CZR_PolynomialSolver::NearestPointOnCurve(nearest, controls, &t, px, py);
    if (!std::isfinite(t))
        return false;
    t = std::clamp(t, 0.0, 1.0);
    auto lerp = [t](const PointD& a, const PointD& b) { return PointD{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}; };
    // De Casteljau's split. For (0, 0), (0, 40), (40, 40), (40, 0) and t = 0.5: a1 is (0, 20), m
    // (20, 40), b2 (40, 20), a2 (10, 30), b1 (30, 30), and the new anchor (20, 30).
    const PointD a1 = lerp(controls[0], controls[1]);
    const PointD m = lerp(controls[1], controls[2]);
    const PointD b2 = lerp(controls[2], controls[3]);
    const PointD a2 = lerp(a1, m);
    const PointD b1 = lerp(m, b2);
    const PointD on = lerp(a2, b1);
    auto setPoint = [](CZR_NuboPathNode* node, const PointD& point) {
        node->x = node->baseX = point.x;
        node->y = node->baseY = point.y;
    };
    // The two existing handles are reused as the outer ones, with their base coordinates set
    // alike.
    setPoint(c1, a1);
    setPoint(c2, b2);
    auto control1 = std::make_unique<CZR_NuboPathNode>(a2.x, a2.y, CZR_NuboPathNode::kControl);
    auto anchor = std::make_unique<CZR_NuboPathNode>(on.x, on.y);
    auto control2 = std::make_unique<CZR_NuboPathNode>(b1.x, b1.y, CZR_NuboPathNode::kControl);
    attributesFromP(anchor);
    // Each insertion moves the old second handle one place on, so the rising indexes give the
    // order p, a1, a2, new anchor, b1, b2, end.
    if (subPath.InsertNodeBefore(at + 2, std::move(control1)) < 0 ||
        subPath.InsertNodeBefore(at + 3, std::move(anchor)) < 0 ||
        subPath.InsertNodeBefore(at + 4, std::move(control2)) < 0)
        return false;
    subPath.RecomputeBounds();
    return true;
}
