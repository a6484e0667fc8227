/*
 * Lays a straight strip of the given width between two points and either cuts it out of the
 * objects it touches or unites it with them into one shape. Apply builds the strip in document
 * units and picks the mode. Cutting goes through CutBridge, which swaps a touched object for its
 * remainder. Uniting first gathers touched objects in m_taken and their texts in m_texts through
 * TakeTouching, and removes those only after the union has succeeded. A text that gets changed
 * ends up as a group of plain shapes, and m_count adds up the changes for the result.
 */
#include "operations/stencil/NuboObjectUtilsStencilBridge.h"

#include "core/DocumentUnits.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "operations/clipper/ClipperBridge.h"
#include "operations/tree/NuboObjectUtilsShapeCopy.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kStyleWithNames = kCopyStroke | kCopyFill | kCopyNames | kCopyLayerAttributes;

bool IsContainer(int32_t kind)
{
    return kind == kObjectKindGroup || kind == kObjectKindLayerFolder || kind == kObjectKindClipChild || kind == 23 ||
           kind == 24;
}

bool Usable(const CZR_NuboObject& object)
{
    return object.IsVisible() && !object.IsLocked();
}

// Whether an outline of the object or of its descendants crosses the strip's edges.
bool CrossesStrip(const CZR_NuboObject& object, const CZR_NuboSubPath& strip)
{
    for (const CZR_NuboSubPath* own : object.GetStylePathList()->SubPaths())
        if (own->Intersects(strip))
            return true;
    for (const auto& child : object.GetChildren())
        if (CrossesStrip(*child, strip))
            return true;
    return false;
}

// The strip is the bridge's first sub-path. The tests run from the box check to the walk over the
// descendants' edges, and the first that succeeds decides.
bool Touches(CZR_NuboObject& object, CZR_NuboObjectShape& bridge)
{
    const CZR_NuboSubPath* strip = bridge.OwnPathList().SubPathAt(0);
    if (object.BoxContains(bridge))
        return true;
    if (!strip)
        return false;
    // A strip laid across a long straight edge holds no corner of the object and the object
    // none of the strip's: only the crossing of their edges tells that they meet.
    return object.OverlapsSubPath(*strip) || CrossesStrip(object, *strip);
}

// The glyph as plain shapes with its look, or none.
std::unique_ptr<CZR_NuboObject> PlainCopy(CZR_NuboObject& glyph)
{
    CZR_NuboObjectUtilsShapeCopy copier;
    copier.AddObject(&glyph, 0);
    CZR_NuboShapeCopyOptions options;
    std::unique_ptr<CZR_NuboObject> copy = copier.Copy(&options);
    if (copy)
        glyph.CopyAppearance(*copy, kStyleWithNames);
    return copy;
}

// Puts the group in the text's place (or drops it when empty) and deletes the text.
void ReplaceText(CZR_NuboObject& text, std::unique_ptr<CZR_NuboObjectGroup> group)
{
    CZR_NuboObject* parent = text.GetParent();
    if (!parent)
        return;
    // Read while the text is still a child, so that the group can take the same position among its
    // siblings.
    const long index = parent->IndexOfChild(&text);
    // Owns the text until the function returns, so callers must not use pointers to it or its
    // glyphs afterwards.
    std::unique_ptr<CZR_NuboObject> detached = text.Detach();
    if (group && group->GetChildCount() > 0)
        parent->InsertChild(std::move(group), index);
}

} // namespace

CZR_NuboObjectUtilsStencilBridge::~CZR_NuboObjectUtilsStencilBridge() = default;

long CZR_NuboObjectUtilsStencilBridge::Apply(CZR_NuboPage* page, double startX, double startY, double endX,
                                              double endY, bool cutMode, double width)
{
    m_count = 0;
    m_taken.clear();
    m_texts.clear();
    const PointD p{startX * kUnitsPerInch, startY * kUnitsPerInch};
    const PointD q{endX * kUnitsPerInch, endY * kUnitsPerInch};
    const double h = width * kUnitsPerInch * 0.5;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(q.x) || !std::isfinite(q.y) ||
        !std::isfinite(h) || h < 0.0)
        return 0;
    const double dx = q.x - p.x;
    const double dy = q.y - p.y;
    const double length = std::hypot(dx, dy);
    // A strip of no length or no width cuts nothing and bridges nothing.
    if (!(length > 0.0) || !(h > 0.0))
        return 0;
    // Perpendicular to the line and h long, half the strip's width; the length was checked above,
    // so the division is defined. From (0, 0) to (10, 0) with h = 2 it is (0, -2), and the corners
    // become (0, -2), (10, -2), (10, 2) and (0, 2).
    const PointD n{dy / length * h, -dx / length * h};
    CZR_NuboObjectShape bridge;
    CZR_NuboPathList& list = bridge.OwnPathList();
    list.BeginSubPath(p.x + n.x, p.y + n.y, CZR_NuboPathList::kEndClose);
    list.LineTo(q.x + n.x, q.y + n.y);
    list.LineTo(q.x - n.x, q.y - n.y);
    list.LineTo(p.x - n.x, p.y - n.y);
    list.EndSubPath(CZR_NuboPathList::kEndClose);

    // A copy, so that a change to m_inputs during the walk cannot disturb the loops.
    const NuboObjectList inputs = m_inputs;
    if (cutMode) {
        for (CZR_NuboObject* object : inputs)
            CutBridge(object, bridge);
        return m_count;
    }
    if (!page)
        return 0;
    for (CZR_NuboObject* object : inputs) {
        TakeTouching(object, bridge);
        if (m_taken.empty())
            continue;
        NuboObjectList united{&bridge};
        united.insert(united.end(), m_taken.begin(), m_taken.end());
        std::unique_ptr<CZR_NuboObject> shape = UnionToShape(united, true);
        // The taken objects leave the tree only once the union stands: a failed union changes
        // nothing.
        if (shape) {
            // Has to come before the removal below, since the input itself may be among the taken
            // objects and be deleted there.
            object->CopyAppearance(*shape, kCopyStroke | kCopyFill | kCopyLayerAttributes);
            for (CZR_NuboObject* taken : m_taken) {
                if (std::find(m_texts.begin(), m_texts.end(), taken->GetParent()) != m_texts.end())
                    continue; // deleted with its text
                Forget(taken);
                // The returned owner is dropped at once, which deletes the object, so Forget has
                // to run first.
                taken->Detach();
            }
            for (CZR_NuboObject* text : m_texts) {
                auto group = std::make_unique<CZR_NuboObjectGroup>();
                // Taken glyphs are already part of the union; the others survive as plain shapes
                // in the text's place.
                for (const auto& glyph : text->GetChildren())
                    if (std::find(m_taken.begin(), m_taken.end(), glyph.get()) == m_taken.end())
                        if (std::unique_ptr<CZR_NuboObject> copy = PlainCopy(*glyph))
                            group->AddChild(std::move(copy));
                Forget(text);
                ReplaceText(*text, std::move(group));
            }
            // Some entries may point to glyphs deleted with their texts by now, so only the number
            // of entries is used.
            m_count += static_cast<long>(m_taken.size());
            if (!page->AddObject(shape, 0, nullptr))
                shape.reset();
        }
        m_taken.clear();
        m_texts.clear();
        // One call unites the strip with a single input, the first in which something was taken,
        // whether or not the union succeeded.
        break;
    }
    return m_count;
}

void CZR_NuboObjectUtilsStencilBridge::CutBridge(CZR_NuboObject* object, CZR_NuboObjectShape& bridge)
{
    if (!object || !Usable(*object))
        return;
    const int32_t kind = object->GetKind();
    if (IsContainer(kind)) {
        // Works on a snapshot, because the calls below can replace children of this very object
        // while the loop runs.
        NuboObjectList children;
        for (const auto& child : object->GetChildren())
            children.push_back(child.get());
        for (CZR_NuboObject* child : children)
            CutBridge(child, bridge);
        return;
    }
    if (kind == kObjectKindTextGroup) {
        if (!object->GetParent())
            return;
        auto group = std::make_unique<CZR_NuboObjectGroup>();
        for (const auto& glyph : object->GetChildren()) {
            std::unique_ptr<CZR_NuboObject> piece;
            if (Touches(*glyph, bridge)) {
                // The strip is A and the glyph B, so what remains is the glyph without the strip.
                piece = BooleanOpToShape(&bridge, glyph.get(), kClipBMinusA, true);
                if (piece)
                    glyph->CopyAppearance(*piece, kStyleWithNames);
            } else {
                piece = PlainCopy(*glyph);
            }
            if (piece)
                group->AddChild(std::move(piece));
        }
        Forget(object);
        ReplaceText(*object, std::move(group));
        // Counts as one change however many glyphs were cut, even when the strip touched none.
        ++m_count;
        return;
    }
    // An object without a parent has no place into which the remainder could be put.
    if (!Touches(*object, bridge) || !object->GetParent())
        return;
    std::unique_ptr<CZR_NuboObject> piece = BooleanOpToShape(&bridge, object, kClipBMinusA, true);
    // Without a result the object stays in the tree, unchanged and uncounted.
    if (!piece)
        return;
    object->CopyAppearance(*piece, kStyleWithNames);
    CZR_NuboObject* parent = object->GetParent();
    // Taken before the detach for the same reason as in ReplaceText.
    const long index = parent->IndexOfChild(object);
    Forget(object);
    std::unique_ptr<CZR_NuboObject> detached = object->Detach();
    parent->InsertChild(std::move(piece), index);
    ++m_count;
}

void CZR_NuboObjectUtilsStencilBridge::TakeTouching(CZR_NuboObject* object, CZR_NuboObjectShape& bridge)
{
    if (!object || !Usable(*object))
        return;
    const int32_t kind = object->GetKind();
    if (IsContainer(kind)) {
        // A snapshot as in CutBridge: an untouched text below is replaced during the walk.
        NuboObjectList children;
        for (const auto& child : object->GetChildren())
            children.push_back(child.get());
        for (CZR_NuboObject* child : children)
            TakeTouching(child, bridge);
        return;
    }
    if (kind == kObjectKindTextGroup) {
        bool any = false;
        for (const auto& glyph : object->GetChildren())
            if (Usable(*glyph) && Touches(*glyph, bridge)) {
                m_taken.push_back(glyph.get());
                any = true;
            }
        if (any) {
            // A touched text stays whole for now; Apply replaces it once the union has succeeded.
            m_texts.push_back(object);
            return;
        }
        if (!object->GetParent())
            return;
        // With no glyph touched the text becomes plain shapes right away, independent of any
        // union, and counts as one change.
        auto group = std::make_unique<CZR_NuboObjectGroup>();
        for (const auto& glyph : object->GetChildren())
            if (std::unique_ptr<CZR_NuboObject> copy = PlainCopy(*glyph))
                group->AddChild(std::move(copy));
        Forget(object);
        ReplaceText(*object, std::move(group));
        ++m_count;
        return;
    }
    if (Touches(*object, bridge) && object->GetParent())
        m_taken.push_back(object);
}
