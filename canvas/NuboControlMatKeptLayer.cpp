// The kept object layer: a one-object step (a move, a colour, an undo) changes a few objects of a
// page that may hold thousands, so the object layer is repainted only inside the window rectangle
// those objects covered before and cover now, over the kept picture of the rest. Each drawn object
// is described by everything its drawing reads; what no description can vouch for (clip groups,
// pictures, text frames, gradients, patterns, effects, overlays, registration marks) and steps
// that change much of the window get the whole drawing, so the picture is always the whole
// drawing's, pixel for pixel.

#include "canvas/NuboControlMatUI.h"
#include "canvas/tools/NuboToolClasses.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/LineStyle.h"
#include "document/NuboClipGroup.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectGroupPath.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/services/DrawSettings.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "text/NuboObjectGlyph.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <typeinfo>
#include <unordered_map>

namespace {

// Beyond these a partial repaint saves too little to be worth the comparison.
constexpr size_t kMostChangedLeaves = 2000;
constexpr double kLargestDirtyShare = 0.25;
constexpr size_t kMostDirtyAreas = 8;
// Window pixels around an object's outline (its stroke margin added) that its antialiased edge
// may reach.
constexpr double kEdgePixels = 3.0;
constexpr double kFarPixel = 1.0e6;

// Each step is a bijection of the running value for a given word, so a description that differs
// in one word always answers a different key. Words come in pairs, one to each of two lanes that
// the processor runs side by side; the lanes end in one value the same way, so the difference in
// one word still shows.
struct KeyHash {
    uint64_t first = 0x6a09e667f3bcc908ull;
    uint64_t second = 0xbb67ae8584caa73bull;
    static uint64_t Step(uint64_t value, uint64_t v) { return (std::rotl(value, 23) ^ v) * 0x9e3779b97f4a7c15ull; }
    static uint64_t Word(uint64_t v) { return v; }
    static uint64_t Word(double v) { return std::bit_cast<uint64_t>(v); }
    static uint64_t Word(int32_t low, int32_t high)
    {
        return uint64_t(uint32_t(low)) | uint64_t(uint32_t(high)) << 32;
    }
    void Add(auto a, auto b)
    {
        first = Step(first, Word(a));
        second = Step(second, Word(b));
    }
    uint64_t Value() const { return Step(first, second); }
};

// Containers left without children draw nothing at all.
bool DrawsNothing(const CZR_NuboObject& object)
{
    const std::type_info& type = typeid(object);
    return type == typeid(CZR_NuboObjectGroup) || type == typeid(CZR_NuboObjectGroupFolder) ||
           type == typeid(CZR_NuboObjectGroupPath) || type == typeid(CZR_NuboObjectRoot);
}

int ToPixel(double value)
{
    return static_cast<int>(std::clamp(value, -kFarPixel, kFarPixel));
}

bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

void Unite(RECT& into, const RECT& r)
{
    if (IsEmpty(r))
        return;
    if (IsEmpty(into)) {
        into = r;
        return;
    }
    into.left = std::min(into.left, r.left);
    into.top = std::min(into.top, r.top);
    into.right = std::max(into.right, r.right);
    into.bottom = std::max(into.bottom, r.bottom);
}

bool Meets(const RECT& a, const RECT& b)
{
    return !IsEmpty(a) && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The whole surface replaced by another of its size.
void CopyWhole(const CZR_NuboGraphicsContext& from, CZR_NuboGraphicsContext& to)
{
    cairo_t* cr = to.GetCairo();
    if (!cr || !from.GetSurface())
        return;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, from.GetSurface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

bool SamePixels(const CZR_NuboGraphicsContext& a, const CZR_NuboGraphicsContext& b)
{
    cairo_surface_t* sa = a.GetSurface();
    cairo_surface_t* sb = b.GetSurface();
    if (!sa || !sb || cairo_surface_get_type(sa) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_surface_get_type(sb) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    cairo_surface_flush(sa);
    cairo_surface_flush(sb);
    const int height = cairo_image_surface_get_height(sa);
    const int stride = cairo_image_surface_get_stride(sa);
    if (cairo_image_surface_get_format(sa) != cairo_image_surface_get_format(sb) ||
        cairo_image_surface_get_width(sa) != cairo_image_surface_get_width(sb) ||
        height != cairo_image_surface_get_height(sb) || stride != cairo_image_surface_get_stride(sb))
        return false;
    const unsigned char* da = cairo_image_surface_get_data(sa);
    const unsigned char* db = cairo_image_surface_get_data(sb);
    return da && db && std::memcmp(da, db, static_cast<size_t>(stride) * static_cast<size_t>(height)) == 0;
}

// The same pixels, whichever object draws them: a page read back from a snapshot brings new
// objects that draw exactly as the old ones did.
bool SameLeaf(const auto& a, const auto& b)
{
    return a.key == b.key && a.box.left == b.box.left && a.box.top == b.box.top && a.box.right == b.box.right &&
           a.box.bottom == b.box.bottom;
}

} // namespace

bool CZR_NuboControlMatUI::DescribeObjectLayer()
{
    m_keptScratch.clear();
    m_keptViewScratch.clear();
    CZR_NuboPage* page = GetCurrentPage();
    if (!GetDocument() || !page || !page->GetRoot() || m_regMarksShown || !m_matSurface.GetSurface() ||
        !m_objectSurface.GetSurface())
        return false;
    for (const auto& list : m_overlays)
        if (!list.empty())
            return false;
    const NuboDrawSettings& settings = GetDrawSettings();
    m_keptViewScratch = {m_zoom,
                         double(m_originX),
                         double(m_originY),
                         double(m_scrollX),
                         double(m_scrollY),
                         double(m_clientWidth),
                         double(m_clientHeight),
                         double(m_objectSurface.GetWidth()),
                         double(m_objectSurface.GetHeight()),
                         double(m_matSurface.GetWidth()),
                         double(m_matSurface.GetHeight()),
                         double(GetNuboPreferences().outlines_only),
                         double(m_currentToolNumber == kToolGradient),
                         double(m_cullToView),
                         double(settings.fillClosedOnly),
                         settings.canvasZoom,
                         objectTranslucency};
    const double zoom = m_zoom, shiftX = m_originX - m_scrollX, shiftY = m_originY - m_scrollY;

    // Everything the base object drawing reads, for the kinds that draw through it alone.
    m_keptScratch.reserve(m_kept.leaves.size() + 16);
    auto describe = [&](const CZR_NuboObject& object, KeptLeaf& out) {
        const std::type_info& type = typeid(object);
        if (type != typeid(CZR_NuboObjectShape) && type != typeid(CZR_NuboObjectGlyph))
            return false;
        if (object.GetRhinestoneObject() || object.GetLatticeObject() || object.GetLineFillObject() ||
            object.GetPierceObject())
            return false;
        int32_t fillType = 0, strokeType = 0, cap = 0, join = 0, style = 0, cutDraw = 0;
        COLORREF fill = 0, stroke = 0;
        double fillAlpha = 0, strokeAlpha = 0, width = 0, miter = 0;
        object.GetFillType(fillType);
        if (fillType == kFillGradient || fillType == kFillPattern)
            return false;
        object.GetStrokeType(strokeType);
        object.GetLineCap(cap);
        object.GetLineJoin(join);
        object.GetStyle(style);
        object.GetCutDrawType(cutDraw);
        object.GetFillColor(fill);
        object.GetStrokeColor(stroke);
        object.GetFillAlpha(fillAlpha);
        object.GetStrokeAlpha(strokeAlpha);
        object.GetStrokeWidth(width);
        object.GetMiterLimit(miter);
        const CZR_NuboPathList* list = object.GetStylePathList();
        if (!list || !std::isfinite(width) || !std::isfinite(miter) || std::fabs(miter) > 1000.0)
            return false;
        KeyHash key;
        key.Add(KeyHash::Word(fillType, strokeType), KeyHash::Word(cap, join));
        key.Add(KeyHash::Word(style, cutDraw), KeyHash::Word(int32_t(object.GetKind()),
                                                              int32_t(object.GetOutlineReplacement() != nullptr)));
        key.Add(uint64_t(fill) | uint64_t(stroke) << 32, uint64_t(object.GetLayerColor()));
        key.Add(fillAlpha, strokeAlpha);
        key.Add(width, miter);
        if (object.HasDashPattern()) {
            const CZR_NuboLineStyle* dash = object.GetLineStyle();
            key.Add(uint64_t(uint32_t(dash->count)), dash->lengths[0]);
            for (int i = 1; i + 1 < kLineStyleLengths; i += 2)
                key.Add(dash->lengths[i], dash->lengths[i + 1]);
            if (kLineStyleLengths % 2 == 0)
                key.Add(dash->lengths[kLineStyleLengths - 1], uint64_t(0));
        }
        double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (const CZR_NuboSubPath* subPath : list->SubPaths()) {
            const auto& nodes = subPath->Nodes();
            key.Add(KeyHash::Word(subPath->role, subPath->reserved),
                    uint64_t(subPath->closed) | uint64_t(nodes.size()) << 8);
            // Which nodes are control points, 64 to a word.
            uint64_t controls = 0;
            size_t index = 0;
            // A curve stays inside its control points' hull.
            for (const auto& node : nodes) {
                const double x = node->x, y = node->y;
                if (!std::isfinite(x) || !std::isfinite(y))
                    return false;
                key.Add(x, y);
                controls |= uint64_t(node->IsControl()) << (index % 64);
                if (++index % 64 == 0) {
                    key.Add(controls, uint64_t(index));
                    controls = 0;
                }
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
            if (index % 64 != 0)
                key.Add(controls, uint64_t(index));
        }
        out.object = &object;
        out.key = key.Value();
        out.box = RECT{};
        if (minX <= maxX && minY <= maxY) {
            // A miter reaches half the width times the limit past its corner, a square cap less.
            const double reach = std::fabs(width) / 2.0 * std::max(std::fabs(miter), 1.5) * zoom + kEdgePixels;
            out.box = RECT{ToPixel(std::floor(minX * zoom + shiftX - reach)),
                           ToPixel(std::floor(minY * zoom + shiftY - reach)),
                           ToPixel(std::ceil(maxX * zoom + shiftX + reach)),
                           ToPixel(std::ceil(maxY * zoom + shiftY + reach))};
        }
        return true;
    };
    // In the drawing's own order, with its own choices of what is left out.
    auto walk = [&](auto& self, const CZR_NuboObject* object) -> bool {
        if (!object || !object->IsVisible())
            return true;
        const size_t count = object->GetChildCount();
        if (count == 0) {
            if (m_cullToView && IsOutsideView(*object))
                return true;
            KeptLeaf leaf;
            if (!describe(*object, leaf))
                return DrawsNothing(*object);
            m_keptScratch.push_back(leaf);
            return true;
        }
        if (ClipPathOf(*object))
            return false;
        for (size_t i = 0; i < count; ++i)
            if (!self(self, object->GetChild(static_cast<long>(i))))
                return false;
        return true;
    };
    return walk(walk, page->GetRoot());
}

bool CZR_NuboControlMatUI::DrawObjectLayerPartly()
{
    KeptObjectLayer& kept = m_kept;
    const int width = m_objectSurface.GetWidth(), height = m_objectSurface.GetHeight();
    if (!kept.valid || kept.view != m_keptViewScratch || kept.surface.GetWidth() != width ||
        kept.surface.GetHeight() != height || !SamePixels(m_matSurface, kept.mat))
        return false;

    // Common runs at both ends, then the middle matched drawing by drawing (by key: a page read
    // back from a snapshot brings new objects that draw as the old ones did); whatever is not
    // matched in the same order is repainted where it was and where it is.
    const std::vector<KeptLeaf>& before = kept.leaves;
    const std::vector<KeptLeaf>& now = m_keptScratch;
    size_t first = 0;
    while (first < before.size() && first < now.size() && SameLeaf(before[first], now[first]))
        ++first;
    size_t endBefore = before.size(), endNow = now.size();
    while (endBefore > first && endNow > first && SameLeaf(before[endBefore - 1], now[endNow - 1])) {
        --endBefore;
        --endNow;
    }
    std::vector<RECT> dirty;
    if (endBefore > first || endNow > first) {
        // Where each key stands in the middle; a key drawn twice there stands nowhere.
        constexpr size_t kNowhere = SIZE_MAX;
        auto places = [&](const std::vector<KeptLeaf>& leaves, size_t end) {
            std::unordered_map<uint64_t, size_t> at;
            at.reserve(end - first);
            for (size_t k = first; k < end; ++k)
                if (auto [it, fresh] = at.emplace(leaves[k].key, k); !fresh)
                    it->second = kNowhere;
            return at;
        };
        const std::unordered_map<uint64_t, size_t> atBefore = places(before, endBefore), atNow = places(now, endNow);
        auto placeOf = [&](const std::unordered_map<uint64_t, size_t>& at, uint64_t key) {
            const auto it = at.find(key);
            return it == at.end() ? kNowhere : it->second;
        };
        std::vector<bool> doneBefore(endBefore - first), doneNow(endNow - first);
        size_t i = first, j = first;
        while (dirty.size() <= 2 * kMostChangedLeaves) {
            while (i < endBefore && doneBefore[i - first])
                ++i;
            while (j < endNow && doneNow[j - first])
                ++j;
            if (i >= endBefore && j >= endNow)
                break;
            if (i < endBefore && j < endNow && SameLeaf(before[i], now[j])) {
                ++i;
                ++j;
                continue;
            }
            const size_t laterNow = i < endBefore ? placeOf(atNow, before[i].key) : kNowhere;
            const size_t laterBefore = j < endNow ? placeOf(atBefore, now[j].key) : kNowhere;
            if (i < endBefore && (laterNow == kNowhere || laterNow < j || doneNow[laterNow - first])) {
                dirty.push_back(before[i++].box); // gone or changed
                continue;
            }
            if (j < endNow && (laterBefore == kNowhere || laterBefore < i || doneBefore[laterBefore - first])) {
                dirty.push_back(now[j++].box); // new or changed
                continue;
            }
            // Both are drawn again further on: the one whose other place lies farther away is the
            // one taken out of the order, repainted at both places.
            if (laterBefore - i > laterNow - j) {
                dirty.push_back(before[laterBefore].box);
                dirty.push_back(now[j].box);
                doneBefore[laterBefore - first] = true;
                ++j;
            } else {
                dirty.push_back(before[i].box);
                dirty.push_back(now[laterNow].box);
                doneNow[laterNow - first] = true;
                ++i;
            }
        }
    }
    if (dirty.size() > 2 * kMostChangedLeaves)
        return false;
    // A few rectangles: boxes that meet are united, and so are all of them past a handful.
    const RECT window{0, 0, width, height};
    std::vector<RECT> areas;
    for (RECT box : dirty) {
        box = RECT{std::max(box.left, window.left), std::max(box.top, window.top), std::min(box.right, window.right),
                   std::min(box.bottom, window.bottom)};
        if (IsEmpty(box))
            continue;
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t k = 0; k < areas.size(); ++k)
                if (Meets(areas[k], box)) {
                    Unite(box, areas[k]);
                    areas.erase(areas.begin() + static_cast<long>(k));
                    merged = true;
                    break;
                }
        }
        areas.push_back(box);
        if (areas.size() > kMostDirtyAreas) {
            RECT all{};
            for (const RECT& area : areas)
                Unite(all, area);
            areas.assign(1, all);
        }
    }
    double covered = 0;
    for (const RECT& area : areas)
        covered += double(area.right - area.left) * double(area.bottom - area.top);
    cairo_t* cr = kept.surface.GetCairo();
    if (!cr || covered > kLargestDirtyShare * double(std::max(width, 1)) * double(std::max(height, 1)))
        return false;
    if (!areas.empty()) {
        CZR_NuboGraphicsContext& surface = kept.surface;
        const int depth = surface.GetSaveDepth();
        surface.Save();
        cairo_identity_matrix(cr);
        cairo_reset_clip(cr);
        cairo_new_path(cr);
        for (const RECT& area : areas)
            cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
        cairo_clip(cr);
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, m_matSurface.GetSurface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        surface.Save();
        ApplyViewTransform(surface);
        for (const KeptLeaf& leaf : now)
            if (std::any_of(areas.begin(), areas.end(), [&](const RECT& area) { return Meets(leaf.box, area); }))
                DrawLeafObject(const_cast<CZR_NuboObject*>(leaf.object), surface, 0xff);
        while (surface.GetSaveDepth() > depth)
            surface.Restore();
    }
    CopyWhole(kept.surface, m_objectSurface);
    std::swap(kept.leaves, m_keptScratch);
    return true;
}

void CZR_NuboControlMatUI::KeepObjectLayer(bool described)
{
    KeptObjectLayer& kept = m_kept;
    kept.valid = false;
    if (!described)
        return;
    const int width = m_objectSurface.GetWidth(), height = m_objectSurface.GetHeight();
    if (!kept.surface.CreateSurface(width, height, kSurfaceWindow) ||
        !kept.mat.CreateSurface(m_matSurface.GetWidth(), m_matSurface.GetHeight(), kSurfaceArgb32))
        return;
    CopyWhole(m_objectSurface, kept.surface);
    CopyWhole(m_matSurface, kept.mat);
    std::swap(kept.view, m_keptViewScratch);
    std::swap(kept.leaves, m_keptScratch);
    kept.valid = true;
}
