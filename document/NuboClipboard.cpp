// The internal clipboard: copies of the selection, pastes as new layers, and auto fill.

#include "document/NuboClipboard.h"

#include "core/DocumentUnits.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "text/NuboTextServices.h"

#include <cmath>
#include <limits>

namespace {

// Copy, Paste and FillWithCopies hand this same mask to Clone, so an object carries the same
// appearance through each of them.
constexpr uint32_t kAllAppearance = 0xFFFF;
// An auto fill makes at most this many copies; a fill that would need more (a tiny object over
// a large area) is refused rather than left to run out of memory.
constexpr double kMostFillCopies = 100000.0;

} // namespace

// Destroys the held clones, so pointers handed out by GetObjectList dangle afterwards. The
// measured size, paste offset and paste counter stay as they are.
void CZR_NuboClipboard::Clear()
{
    m_objects.clear();
}

// The pointers are borrowed, in held order, and last only until the next Clear or the next Copy
// with a selection.
NuboObjectList CZR_NuboClipboard::GetObjectList() const
{
    NuboObjectList list;
    for (const auto& object : m_objects)
        list.push_back(object.get());
    return list;
}

// An empty selection still empties the clipboard and gives true. Without a selection, the objects
// held so far stay.
bool CZR_NuboClipboard::Copy(const CZR_NuboSelection* selection)
{
    m_offsetX = m_offsetY = 0.0;
    if (!selection)
        return false;
    Clear();
    const NuboObjectList& objects = selection->GetObjects();
    // Walked backwards, so a selection of A, B, C is held as C, B, A, and Paste, which walks
    // forwards, adds C first.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const CZR_NuboObject* object = *it;
        std::unique_ptr<CZR_NuboObject> clone = object->Clone(kCloneGeometry, kAllAppearance);
        if (!clone)
            continue;
        // The clone stands alone: it takes what its ancestors' transforms did to the source, so it
        // looks as it did on the page.
        if (const CZR_NuboObject* parent = object->GetParent()) {
            // The product is built from the top down: first the chain that ends at the
            // grandparent, then the parent's own matrix as the right-hand factor. Matrix products
            // do not commute, so swapping the operands would misplace objects from nested groups.
            CZR_Matrix2D inherited;
            if (const CZR_NuboObject* grandparent = parent->GetParent())
                CZR_NuboObject::AccumulateMatrixTopDown(grandparent, inherited);
            inherited = CZR_NuboObject::MultiplyMatrix3x3(inherited, parent->GetMatrix());
            clone->ApplyMatrix(inherited, kMatrixCommit);
        }
        m_objects.push_back(std::move(clone));
    }
    NuboSelectionRect bounds;
    // The bounds arrive in document units and are kept in inches: a selection 3 * kUnitsPerInch
    // wide gives a width of 3.0.
    selection->GetBounds(bounds, 0);
    m_width = (bounds.x1 - bounds.x0) / kUnitsPerInch;
    m_height = (bounds.y1 - bounds.y0) / kUnitsPerInch;
    m_originX = bounds.x0 / kUnitsPerInch;
    m_originY = bounds.y0 / kUnitsPerInch;
    // Starting again at 1 makes the first paste after a copy add " (1)" to the names.
    m_pasteCounter = 1;
    return true;
}

// The held objects stay in place, so one copy can be pasted any number of times. An empty
// clipboard counts as success, but leaves the paste counter alone.
bool CZR_NuboClipboard::Paste(CZR_NuboPage* page, bool offset, NuboUndoRecorder* undoAction,
                              CZR_NuboFontManager* fontManager)
{
    if (!page)
        return false;
    if (offset) {
        // The offset adds up because each paste clones the unmoved held objects again: three
        // offset pastes land 0.25, 0.5 and 0.75 inch away.
        m_offsetX += kPasteStep;
        m_offsetY += kPasteStep;
    }
    if (m_objects.empty())
        return true;
    CZR_NuboSelection& selection = page->GetSelection();
    selection.DeselectAll();
    for (const auto& held : m_objects) {
        std::unique_ptr<CZR_NuboObject> clone = held->Clone(kCloneGeometry, kAllAppearance);
        if (!clone)
            continue;
        if (offset)
            clone->Move(m_offsetX, m_offsetY, kMatrixCommit);
        else
            clone->Refresh(0);
        clone->RebuildEffects();
        WideStringBuffer name;
        // The name is built from the held object's, so suffixes do not pile up: "Star" pastes as
        // "Star (1)", then "Star (2)". A null name counts as empty and leaves the suffix alone.
        name.Assign(clone->GetName().GetText() ? clone->GetName().GetText() : u"");
        WideStringBuffer suffix;
        suffix.Format(u" (%d)", m_pasteCounter);
        name.AppendString(suffix);
        clone->SetName(name);
        // Taken before AddObject, which gets the owning pointer by reference. The steps below
        // reach the object through this pointer.
        CZR_NuboObject* pasted = clone.get();
        if (!page->AddObject(clone, kAddWithLayerColor, nullptr))
            continue;
        if (fontManager)
            NuboTextServices::RegisterObjectFonts(*fontManager, *pasted);
        if (!pasted->IsLocked() && pasted->IsVisible() && !pasted->IsSelected() && !selection.Contains(pasted))
            selection.Select(pasted, false, false);
        // Recorded only once the layer is in the page, because the record needs the place it was
        // given there.
        if (undoAction)
            undoAction->RecordAddLayer(*pasted, page->PlaceOf(*pasted));
    }
    // Counted once per paste and not per object, so all objects of one paste share a number.
    ++m_pasteCounter;
    return true;
}

void CZR_NuboClipboard::GetSize(double& width, double& height) const
{
    width = height = 0.0;
    if (m_objects.size() == 1) {
        m_objects.front()->GetSize(width, height);
        return;
    }
    // The true extent, wherever it lies: a copy left of or above the page origin has a size too.
    PathBox united;
    bool any = false;
    for (const auto& object : m_objects) {
        const PathBox& box = object->GetCurveBox();
        // An object with a zero box has no extent to add, and merging its box would stretch the
        // union to the page origin.
        if (box.IsZero())
            continue;
        if (any)
            united.Merge(box);
        else
            united = box;
        any = true;
    }
    if (!any)
        return;
    width = (united.maxX - united.minX) / kUnitsPerInch;
    height = (united.maxY - united.minY) / kUnitsPerInch;
}

// The objects are repeated as one block, row by row and column by column, and all the copies enter
// the page as a single layer.
bool CZR_NuboClipboard::FillWithCopies(const NuboObjectList& objects, CZR_NuboPage* page, const NuboFillArea& area)
{
    if (!page)
        return false;
    PathBox bounds;
    CZR_NuboObject::GetObjectsBounds(objects, bounds);
    // One step of the grid is the block's extent plus one gap. One gap is also taken off the room
    // for the leading edge: objects 1 inch wide with a gap of 0.1 in an area 8.5 wide give
    // floor(8.4 / 1.1) = 7 columns.
    const double columnPitch = bounds.maxX - bounds.minX + area.gap;
    const double rowPitch = bounds.maxY - bounds.minY + area.gap;
    auto count = [](double room, double pitch) {
        // The negated comparisons are also true for NaN, so a size that is not a number gives no
        // copies.
        if (!(pitch > 0.0) || !(room >= pitch))
            return 0.0;
        return std::floor(room / pitch);
    };
    const double rows = count(area.y1 - area.y0 - area.gap, rowPitch);
    const double columns = count(area.x1 - area.x0 - area.gap, columnPitch);
    // Worked out in double before anything is cloned, so a huge product cannot overflow. The
    // negated form refuses NaN too.
    if (!(rows * columns * double(objects.size()) <= kMostFillCopies))
        return false;
    auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
    folder->SetName(WideStringBuffer(u"<Fill>"));
    for (const CZR_NuboObject* object : objects) {
        if (!object)
            continue;
        double left = 0.0;
        double top = 0.0;
        object->GetPosition(left, top);
        // Each object keeps its distance from the block's top left corner, so every cell repeats
        // the arrangement of the originals.
        const double offsetX = left - bounds.minX;
        const double offsetY = top - bounds.minY;
        for (int r = 0; r < static_cast<int>(rows); ++r) {
            for (int c = 0; c < static_cast<int>(columns); ++c) {
                std::unique_ptr<CZR_NuboObject> clone = object->Clone(kCloneGeometry, kAllAppearance);
                if (!clone)
                    continue;
                clone->SetPosition(area.x0 + area.gap + c * columnPitch + offsetX,
                                   area.y0 + area.gap + r * rowPitch + offsetY);
                folder->AddChild(std::move(clone));
            }
        }
    }
    std::unique_ptr<CZR_NuboObject> added = std::move(folder);
    return page->AddObject(added, 0, nullptr);
}
