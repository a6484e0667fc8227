#pragma once
// The rule that moves an entry of an ordered list (the pages of a document, the documents of the
// program): the entry is taken out and put in again so that a move down ends before the entry
// that stood at to, and a move up ends at to.

#include <algorithm>
#include <memory>
#include <vector>

// Indices below 0 count as 0; a target past the end means the end. False only when from equals
// to (nothing was asked to move); an entry that is not there does not move.
template <class T> bool MoveEntry(std::vector<std::unique_ptr<T>>& list, long from, long to)
{
    if (from == to)
        return false;
    from = std::max(from, 0L);
    to = std::max(to, 0L);
    const long count = static_cast<long>(list.size());
    if (to > from) {
        if (from < count && to >= 1) {
            std::unique_ptr<T> entry = std::move(list[static_cast<size_t>(from)]);
            list.erase(list.begin() + from);
            const long at = std::min(to - 1, static_cast<long>(list.size()));
            list.insert(list.begin() + at, std::move(entry));
        }
    } else if (to < from) {
        if (from < count && to < count) {
            std::unique_ptr<T> entry = std::move(list[static_cast<size_t>(from)]);
            list.erase(list.begin() + from);
            list.insert(list.begin() + to, std::move(entry));
        }
    }
    return true;
}
