/*
 * Cuts the input objects along a straight knife line and replaces each cut object by a folder
 * holding its two sides. Cut turns the knife into two polygons, one for each side, and hands the
 * objects to CutObject, which walks down through containers and text to single outlines. For each
 * sub-path MarkKnifeCrossings inserts nodes where the knife crosses, and SplitSides deals the
 * stretches between them out to m_shapeA and m_shapeB. The polygons must exist before any sub-path
 * is split, and the two shapes are shared by all sub-paths of one object. An object is deleted
 * once it is replaced, so nothing may use it afterwards.
 */
#include "operations/knife/NuboObjectUtilsKnife.h"

#include "core/DocumentUnits.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectShape.h"
#include "geometry/math/CubicBezier.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "operations/crop/NuboObjectUtilsCrop.h"
#include "operations/tree/NuboObjectUtilsPath.h"
#include "operations/tree/TreeEditSupport.h"

#include <algorithm>
#include <cmath>

namespace {

double Cross(const PointD& a, const PointD& b)
{
    // Zero when the two vectors are parallel or one has no length.
    return a.x * b.y - a.y * b.x;
}

PointD Minus(const PointD& a, const PointD& b)
{
    return {a.x - b.x, a.y - b.y};
}

bool IsContainer(int32_t kind)
{
    return kind == kObjectKindGroup || kind == kObjectKindLayerFolder || kind == kObjectKindClipChild || kind == 23 ||
           kind == 24;
}

// Puts replacement in object's place; the object is deleted. False, nothing changed, without a
// parent.
bool ReplaceInParent(CZR_NuboObject& object, std::unique_ptr<CZR_NuboObject> replacement)
{
    CZR_NuboObject* parent = object.GetParent();
    if (!parent)
        return false;
    // The replaced object now belongs to old and is destroyed when this function returns, so the
    // caller's reference is dead after a true result.
    std::unique_ptr<CZR_NuboObject> old = parent->ReplaceChild(&object, replacement);
    if (!old)
        return false;
    parent->UpdateBoundsFromChildren();
    return true;
}

} // namespace

KnifeMarkedPath MarkKnifeCrossings(const CZR_NuboSubPath& subPath, const PointD& a, const PointD& b)
{
    KnifeMarkedPath out;
    out.closed = subPath.closed != 0;
    const auto& nodes = subPath.Nodes();
    size_t i = 0;
    // Leading control nodes have no anchor to start from and are skipped. A sub-path of controls
    // alone gives an empty result.
    while (i < nodes.size() && nodes[i]->IsControl())
        ++i;
    if (i >= nodes.size())
        return out;
    const PointD knife = Minus(b, a);
    PointD s{nodes[i]->x, nodes[i]->y};
    out.nodes.push_back({s, KnifeNode::kAnchor});
    for (++i; i < nodes.size(); ++i) {
        const CZR_NuboPathNode& node = *nodes[i];
        if (node.IsAnchor()) {
            const PointD e{node.x, node.y};
            const PointD segment = Minus(e, s);
            const double d = Cross(segment, knife);
            // Parallel lines have no single crossing, so a segment running along the knife is not
            // cut.
            if (d != 0.0) {
                // Both parameters solve s + at * segment = a + u * knife. For a segment from (0,
                // 0) to (10, 0) and a knife from (4, -5) to (4, 5), d is 100, at is 40 / 100 = 0.4
                // and u is 50 / 100 = 0.5, which puts the crossing at (4, 0).
                const double at = Cross(Minus(a, s), knife) / d;
                const double u = Cross(Minus(a, s), segment) / d;
                // (0, 1]: a crossing at an anchor belongs to the segment arriving there alone,
                // so it is never marked twice.
                if (at > 0.0 && at <= 1.0 && u >= 0.0 && u <= 1.0) {
                    out.nodes.push_back({{s.x + at * segment.x, s.y + at * segment.y}, KnifeNode::kCrossing});
                    // A crossing at the anchor itself stands for it.
                    if (at == 1.0) {
                        // The anchor's own coordinates replace the computed ones, so no rounding
                        // creeps in, and the continue keeps the same point from being added again
                        // as an anchor.
                        out.nodes.back().point = e;
                        s = e;
                        continue;
                    }
                }
            }
            out.nodes.push_back({e, KnifeNode::kAnchor});
            s = e;
            continue;
        }
        // A curve takes two controls and an anchor; an incomplete one at the end is dropped.
        if (i + 2 >= nodes.size())
            break;
        const PointD c1{node.x, node.y};
        const PointD c2{nodes[i + 1]->x, nodes[i + 1]->y};
        const PointD e{nodes[i + 2]->x, nodes[i + 2]->y};
        std::vector<CZR_CubicBezier> pieces;
        SplitCubicAtSegment(CZR_CubicBezier(s, c1, c2, e), a, b, pieces);
        // Without pieces the curve is kept whole. Otherwise each joint between two pieces is a
        // crossing, so three pieces give two crossings and the last piece ends at the original
        // anchor.
        if (pieces.empty()) {
            out.nodes.push_back({c1, KnifeNode::kControl});
            out.nodes.push_back({c2, KnifeNode::kControl});
        } else {
            for (size_t k = 0; k + 1 < pieces.size(); ++k) {
                out.nodes.push_back({pieces[k].control1, KnifeNode::kControl});
                out.nodes.push_back({pieces[k].control2, KnifeNode::kControl});
                out.nodes.push_back({pieces[k].end, KnifeNode::kCrossing});
            }
            out.nodes.push_back({pieces.back().control1, KnifeNode::kControl});
            out.nodes.push_back({pieces.back().control2, KnifeNode::kControl});
        }
        out.nodes.push_back({e, KnifeNode::kAnchor});
        s = e;
        // The loop's own step adds the third node of the curve.
        i += 2;
    }
    // An open path that merely ends on the knife is not cut there.
    if (!out.closed && out.nodes.back().kind == KnifeNode::kCrossing)
        out.nodes.back().kind = KnifeNode::kAnchor;
    return out;
}

CZR_NuboObjectUtilsKnife::~CZR_NuboObjectUtilsKnife() = default;

void CZR_NuboObjectUtilsKnife::DropSides()
{
    // CutObject calls this before each outline, so that one object's pieces never end up in the
    // next one's shapes.
    m_shapeA.reset();
    m_shapeB.reset();
}

bool CZR_NuboObjectUtilsKnife::InsideSideB(const PointD& p) const
{
    bool inside = false;
    const size_t n = m_sideB.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const PointD& u = m_sideB[i];
        const PointD& v = m_sideB[j];
        // Even-odd test with a ray towards larger x. Comparing with > on both ends counts a shared
        // corner once and leaves out horizontal edges, so the division never has a zero divisor.
        if ((u.y > p.y) != (v.y > p.y) && p.x < (v.x - u.x) * (p.y - u.y) / (v.y - u.y) + u.x)
            inside = !inside;
    }
    return inside;
}

long CZR_NuboObjectUtilsKnife::Cut(double startX, double startY, double endX, double endY)
{
    m_total = 0;
    PathBox box;
    if (!GetInputBounds(m_inputs, box))
        return 0;
    if (!std::isfinite(startX) || !std::isfinite(startY) || !std::isfinite(endX) || !std::isfinite(endY))
        return 0;
    // A knife of no length crosses nothing.
    if (startX == endX && startY == endY)
        return 0;
    // The polygons reach 100 units past the inputs' bounds, so that the outlines lie well within
    // their outer edges.
    const double l = box.minX - 100.0;
    const double t = box.minY - 100.0;
    const double r = box.maxX + 100.0;
    const double b = box.maxY + 100.0;
    PointD p1{startX * kUnitsPerInch, startY * kUnitsPerInch};
    PointD p2{endX * kUnitsPerInch, endY * kUnitsPerInch};
    // The scaling can overflow even when the inches are finite.
    if (!std::isfinite(p1.x) || !std::isfinite(p1.y) || !std::isfinite(p2.x) || !std::isfinite(p2.y))
        return 0;
    m_sideA.clear();
    m_sideB.clear();
    // A horizontal knife gets two rectangles over its own width, side A towards smaller y and side
    // B towards larger y.
    if (startY == endY) {
        m_sideA = {p1, {p1.x, t}, {p2.x, t}, p2};
        m_sideB = {p1, {p1.x, b}, {p2.x, b}, p2};
    } else {
        // From here p1 is the end with the smaller y, which leaves only the two slants below to
        // tell apart.
        if (p2.y < p1.y)
            std::swap(p1, p2);
        // The bottom edge moves down with a knife that ends below the margin.
        const double bottom = std::max(b, p2.y);
        // A corner on the top edge stays at the knife's height when the knife reaches above it.
        const double top = p1.y > t ? t : p1.y;
        m_sideA.push_back(p1);
        m_sideB.push_back(p1);
        // The knife runs down to the left or straight down. The border between the sides goes from
        // the top edge straight down to p1, along the knife to p2 and straight down to the bottom
        // edge; A lies on its left and B on its right.
        if (p2.x <= p1.x) {
            const double left = std::min(l, p2.x);
            if (p1.y > t) {
                m_sideA.push_back({p1.x, t});
                m_sideB.push_back({p1.x, t});
            }
            m_sideA.insert(m_sideA.end(), {{left, top}, {left, bottom}, {p2.x, bottom}});
            if (p1.x < r)
                m_sideB.push_back({r, top});
            m_sideB.insert(m_sideB.end(), {{p1.x < r ? r : p1.x, bottom}, {p2.x, bottom}});
        } else {
            // The knife runs down to the right. Here the border comes in level from the left edge
            // to p1, follows the knife and drops from p2 to the bottom edge, with A below it and B
            // above it.
            const double right = std::max(r, p2.x);
            const double lx = p1.x > l ? l : p1.x;
            if (p1.x > l) {
                m_sideA.push_back({l, p1.y});
                m_sideB.push_back({l, p1.y});
            }
            m_sideA.insert(m_sideA.end(), {{lx, bottom}, {p2.x, bottom}});
            if (p1.y > t)
                m_sideB.push_back({lx, top});
            m_sideB.insert(m_sideB.end(), {{right, top}, {right, bottom}, {p2.x, bottom}});
        }
        // When p2 reaches the bottom edge or lies past it, the corner at (p2.x, bottom) is already
        // p2 and is not added twice.
        if (p2.y < b) {
            m_sideA.push_back(p2);
            m_sideB.push_back(p2);
        }
    }
    // These stay in inches and in the caller's direction, as CutObject does its own scaling.
    const PointD start{startX, startY};
    const PointD end{endX, endY};
    // The loop runs over a copy, so changes to the inputs during the cutting cannot disturb it.
    const NuboObjectList inputs = m_inputs;
    for (CZR_NuboObject* object : inputs)
        CutObject(object, start, end, false);
    return m_total;
}

long CZR_NuboObjectUtilsKnife::CutObject(CZR_NuboObject* object, const PointD& start, const PointD& end, bool test)
{
    // Returns the number of sub-paths cut, not of objects. With test set, an outline or a text
    // answers 1 at the first crossing and is not replaced.
    if (!object || !object->IsVisible() || object->IsLocked())
        return 0;
    const int32_t kind = object->GetKind();
    if (IsContainer(kind)) {
        // The children are listed first because cutting one replaces it in the very list being
        // walked.
        NuboObjectList children;
        for (const auto& child : object->GetChildren())
            children.push_back(child.get());
        long count = 0;
        for (CZR_NuboObject* child : children)
            count += CutObject(child, start, end, false);
        // Only a plain group with something cut in it turns into a folder; the other containers
        // stay and just hold the replaced children.
        if (kind == kObjectKindGroup && count > 0 && object->GetParent()) {
            auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
            nubo_tree::CopyContainerAttributes(*object, *folder);
            nubo_tree::MoveChildrenToReplacement(*object, *folder);
            // Forget has to run while the object still exists, since the next call deletes it.
            Forget(object);
            ReplaceInParent(*object, std::move(folder));
        }
        return count;
    }
    if (kind == kObjectKindTextGroup) {
        // A dry run over the glyphs decides first, so text the knife misses is never converted to
        // shapes. It goes on to the outline code below like any other object.
        bool crossed = false;
        for (const auto& glyph : object->GetChildren())
            if (CutObject(glyph.get(), start, end, true) > 0) {
                crossed = true;
                break;
            }
        if (crossed) {
            if (test)
                return 1;
            if (!object->GetParent())
                return 0;
            CZR_NuboObjectUtilsPath converter;
            std::unique_ptr<CZR_NuboObjectGroup> shapes = converter.ConvertText(*object);
            if (!shapes)
                return 0;
            auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
            nubo_tree::CopyContainerAttributes(*object, *folder);
            nubo_tree::MoveChildrenToReplacement(*shapes, *folder);
            // The pointers are collected before the folder is handed over. The shapes themselves
            // do not move in memory, so they stay valid once the folder is in the tree.
            NuboObjectList glyphShapes;
            for (const auto& child : folder->GetChildren())
                glyphShapes.push_back(child.get());
            Forget(object);
            if (!ReplaceInParent(*object, std::move(folder)))
                return 0;
            long count = 0;
            // Each glyph shape is now cut as an object of its own and gets its own folder when the
            // knife crosses it.
            for (CZR_NuboObject* shape : glyphShapes)
                count += CutObject(shape, start, end, false);
            return count;
        }
    }

    const PointD a{start.x * kUnitsPerInch, start.y * kUnitsPerInch};
    const PointD b{end.x * kUnitsPerInch, end.y * kUnitsPerInch};
    DropSides();
    m_objectCount = 0;
    for (const CZR_NuboSubPath* subPath : object->GetPathList(kOutlineDisplayed)->SubPaths()) {
        const KnifeMarkedPath marked = MarkKnifeCrossings(*subPath, a, b);
        // An uncut sub-path is not counted but has still been added to one side. When the knife
        // cuts the outer edge of a ring and misses its hole, the count is 1 and the hole goes with
        // the side it lies on.
        if (!SplitSides(marked))
            continue;
        if (test) {
            DropSides();
            return 1;
        }
        ++m_objectCount;
    }
    // When nothing was crossed, the shapes gathered so far are thrown away and the object stays
    // untouched.
    if (m_objectCount == 0 || test || !object->GetParent()) {
        DropSides();
        return 0;
    }
    const long count = m_objectCount;
    m_total += count;
    auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
    folder->SetName(object->GetName());
    for (std::unique_ptr<CZR_NuboObjectShape>* side : {&m_shapeA, &m_shapeB}) {
        // Moving the shape out leaves the member empty for the next object.
        std::unique_ptr<CZR_NuboObjectShape> shape = std::move(*side);
        if (!shape || shape->OwnPathList().Count() == 0)
            continue;
        shape->SetName(object->GetName());
        shape->AddFonts(object->GetFonts());
        object->CopyAppearance(*shape, kCopyStroke | kCopyFill | kCopyNames | kCopyLayerAttributes);
        folder->AddChild(std::move(shape));
    }
    Forget(object);
    // The object, whose name, fonts and appearance were copied above, ends here.
    ReplaceInParent(*object, std::move(folder));
    return count;
}

bool CZR_NuboObjectUtilsKnife::SplitSides(const KnifeMarkedPath& marked)
{
    if (!m_shapeA)
        m_shapeA = std::make_unique<CZR_NuboObjectShape>();
    if (!m_shapeB)
        m_shapeB = std::make_unique<CZR_NuboObjectShape>();
    const std::vector<KnifeNode>& nodes = marked.nodes;
    // Fewer than three points enclose no area, so no side could be told.
    if (nodes.empty() || m_sideB.size() < 3)
        return false;
    size_t first = nodes.size();
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].kind == KnifeNode::kCrossing) {
            first = i;
            break;
        }
    const bool marks = first < nodes.size();
    // Starting at the first crossing lets each piece run from crossing to crossing; the nodes
    // before it are added at the end. nodes[0] is an anchor, so first is at least 1 when there is
    // a crossing.
    const size_t start = marks ? first : 0;
    // The side is tested only here, on the node after the start, which may be a control point.
    // From then on each crossing simply flips it.
    bool onB = marks ? (start + 1 < nodes.size() && InsideSideB(nodes[start + 1].point))
                     : InsideSideB(nodes[0].point);
    // The list is looked up at each call, so it follows onB.
    auto list = [&]() -> CZR_NuboPathList& { return (onB ? m_shapeB : m_shapeA)->OwnPathList(); };
    auto begin = [&](const PointD& p) { list().BeginSubPath(p.x, p.y, CZR_NuboPathList::kEndCloseIfEndsMeet); };
    auto finish = [&](int flags) { list().EndSubPath(flags); };
    auto switchAt = [&](const PointD& p) {
        // The piece must be finished before the flip and the next one begun after it, or the wrong
        // shape would be written to.
        finish(CZR_NuboPathList::kEndCloseIfEndsMeet);
        onB = !onB;
        begin(p);
    };
    // Walks nodes[from, to): a crossing switches sides; false when stopped at the first crossing.
    auto walk = [&](size_t from, size_t to, bool stopAtFirst) {
        for (size_t j = from; j < to; ++j) {
            const KnifeNode& node = nodes[j];
            if (node.kind == KnifeNode::kControl) {
                if (j + 2 >= nodes.size())
                    return true;
                // A curve is written from three nodes at once, and its end decides whether the
                // side changes.
                const KnifeNode& e = nodes[j + 2];
                list().CurrentSubPath()->CubicTo(node.point.x, node.point.y, nodes[j + 1].point.x,
                                                 nodes[j + 1].point.y, e.point.x, e.point.y);
                j += 2;
                if (e.kind == KnifeNode::kCrossing) {
                    // The closing walk stops here without switching, because the stretch beyond
                    // this crossing was written first.
                    if (stopAtFirst && j == first)
                        return false;
                    switchAt(e.point);
                }
                continue;
            }
            list().LineTo(node.point.x, node.point.y);
            if (node.kind == KnifeNode::kCrossing) {
                if (stopAtFirst && j == first)
                    return false;
                switchAt(node.point);
            }
        }
        return true;
    };
    begin(nodes[start].point);
    // For a square marked as corner, crossing 1, corner, corner, crossing 4, corner, corner, this
    // writes nodes 2 to 4 as one side, then switches and writes 5 and 6. The last walk adds node
    // 1, which completes the second piece.
    walk(start + 1, nodes.size(), false);
    // Without a crossing the whole sub-path now lies on one side, and false tells CutObject not to
    // count it.
    if (!marks) {
        finish(marked.closed ? CZR_NuboPathList::kEndClose : 0);
        return false;
    }
    // An open path does not run on from its end to its start, so its first stretch becomes a piece
    // of its own with its side tested afresh. On a closed path the current piece simply continues.
    if (!marked.closed) {
        finish(CZR_NuboPathList::kEndCloseIfEndsMeet);
        onB = InsideSideB(nodes[0].point);
        begin(nodes[0].point);
    }
    // The stretch before the first crossing closes the round (or is the open path's first piece).
    walk(1, first + 1, true);
    finish(0);
    return true;
}
