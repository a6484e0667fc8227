/*
 * Flattens the collected objects and their descendants into one list of sub-paths by depth-first
 * recursion. Merge picks the styling and decides where the shape goes, MergeInto does the copying
 * and counting.
 */
#include "operations/knockout/NuboObjectUtilsMerge.h"

#include "document/NuboObject.h"
#include "document/NuboObjectShape.h"

std::unique_ptr<CZR_NuboObjectShape> CZR_NuboObjectUtilsMerge::Merge(uint32_t flags)
{
    CZR_NuboObject* first = m_collected.empty() ? nullptr : m_collected.front();
    if (!first) {
        m_status = kStatusNoPaths;
        return nullptr;
    }
    auto merged = std::make_unique<CZR_NuboObjectShape>();
    first->CopyAppearance(*merged, kCopyStroke | kCopyFill | kCopyLayerAttributes);
    merged->SetName(WideStringBuffer(u"<Merge>"));
    long total = 0;
    for (CZR_NuboObject* object : m_collected)
        total += MergeInto(object, *merged);
    // Unlike the case without objects, this one leaves m_status untouched.
    if (total <= 0)
        return nullptr;
    if (flags & 1) {
        ReplaceInputs(std::move(merged));
        return nullptr;
    }
    return merged;
}

long CZR_NuboObjectUtilsMerge::MergeInto(CZR_NuboObject* object, CZR_NuboObjectShape& target)
{
    if (!object)
        return 0;
    long count = 0;
    // Children go in before their parent's own outline: children with 2 and 3 sub-paths and a
    // parent with 1 return 6.
    for (const auto& child : object->GetChildren())
        count += MergeInto(child.get(), target);
    const CZR_NuboPathList* list = object->GetPathList(0xFFFF);
    target.AddFonts(object->GetFonts());
    count += static_cast<long>(list->Count());
    target.OwnPathList().AppendCopies(list, CZR_NuboPathList::kBaseFromCurrent);
    return count;
}
