#pragma once
// The order in which the paths of one cut pass reach the cutter. Inner paths are cut before the
// paths around them (so a letter's counter is cut while the letter still holds on the mat), draw
// and score paths may go in lists of their own, and each list is walked greedily between the
// nearest path and the next one in a reading order, so the head neither jumps about nor wanders
// far from the rows it has done. Coordinates are document units, y down.

#include "geometry/path/NuboPathList.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboCommandBuilderBase;
class CZR_NuboCutObjectSorterEntry;
class CZR_NuboCutObjectSorterEntryCompound;
class CZR_NuboCutter;
class CZR_NuboDocument;
class CZR_NuboObject;
class CZR_NuboSubPath;

// Left, top, right, bottom.
struct SorterBox {
    double left = 999999999.0;
    double top = 999999999.0;
    double right = -999999999.0;
    double bottom = -999999999.0;

    void Union(const SorterBox& other);
    // other lies within this box, edges included.
    bool Contains(const SorterBox& other) const
    {
        return other.left >= left && other.right <= right && other.top >= top && other.bottom <= bottom;
    }
};

// The gap between two boxes and its horizontal and vertical parts (absolute values).
struct SorterGap {
    double gap = 0.0;
    double dx = 0.0;
    double dy = 0.0;
};
SorterGap BoxGap(const SorterBox& a, const SorterBox& b);

class CZR_NuboCutObjectSorterList {
public:
    explicit CZR_NuboCutObjectSorterList(CZR_NuboCutObjectSorterEntry* owner = nullptr) : owner(owner) {}
    CZR_NuboCutObjectSorterList(const CZR_NuboCutObjectSorterList&) = delete;
    CZR_NuboCutObjectSorterList& operator=(const CZR_NuboCutObjectSorterList&) = delete;
    ~CZR_NuboCutObjectSorterList();

    // Nests the entry into an entry that encloses it, or appends it and takes in the entries it
    // encloses; the owner's box grows with it.
    void AddEntry(std::unique_ptr<CZR_NuboCutObjectSorterEntry> entry, CZR_NuboCutObjectSorterEntry* ownerEntry);
    // The same among compounds, by box containment.
    void AddCompound(std::unique_ptr<CZR_NuboCutObjectSorterEntryCompound> compound);
    // The same, scanning the whole list.
    void AddCompoundPlain(std::unique_ptr<CZR_NuboCutObjectSorterEntryCompound> compound);
    // Takes the entry out of the list (its ownership to the caller); null when it is not there.
    std::unique_ptr<CZR_NuboCutObjectSorterEntry> Remove(CZR_NuboCutObjectSorterEntry* entry);
    void Clear();
    // Appends an entry already nested elsewhere, setting its parent.
    void Append(std::unique_ptr<CZR_NuboCutObjectSorterEntry> entry);

    std::vector<std::unique_ptr<CZR_NuboCutObjectSorterEntry>> entries;
    CZR_NuboCutObjectSorterEntry* owner = nullptr;
    double band = 96.0;
    // AddCompound finds holders and held compounds through an index from this many entries on
    // (the same result as its scan).
    size_t indexedFrom = 64;

private:
    struct CompoundIndex;
    // Where AddCompound finds the compounds of a long list by their boxes; rebuilt whenever the
    // list changed otherwise since.
    std::shared_ptr<CompoundIndex> m_compoundIndex;
};

class CZR_NuboCutObjectSorterEntry {
public:
    static constexpr int32_t kTypeCut = 0;
    static constexpr int32_t kTypeDraw = 1;
    static constexpr int32_t kTypeScore = 2;
    static constexpr int32_t kTypeImage = 3;

    CZR_NuboCutObjectSorterEntry() = default;
    CZR_NuboCutObjectSorterEntry(const CZR_NuboCutObjectSorterEntry&) = delete;
    CZR_NuboCutObjectSorterEntry& operator=(const CZR_NuboCutObjectSorterEntry&) = delete;
    virtual ~CZR_NuboCutObjectSorterEntry() = default;

    virtual bool IsCompound() const { return compound != 0; }
    // This entry's sub-path encloses the other's (marking the inner one a hole).
    virtual bool Encloses(CZR_NuboCutObjectSorterEntry& other);
    // Takes the entry among its descendants when it encloses it.
    virtual bool Nest(CZR_NuboCutObjectSorterEntry& entry);
    // Children first, then the own path.
    virtual void Send(CZR_NuboCutter* context, CZR_NuboCommandBuilderBase* builder);

    // The union of the children's boxes; all zero without children.
    void RecomputeBounds();
    // Takes the entry out of its parent list.
    std::unique_ptr<CZR_NuboCutObjectSorterEntry> Detach();

    CZR_NuboSubPath* subPath = nullptr; // not owned
    CZR_NuboObject* image = nullptr; // not owned
    CZR_NuboCutObjectSorterList children{this};
    CZR_NuboCutObjectSorterList* parent = nullptr;
    SorterBox box;
    int32_t type = kTypeCut;
    int32_t toolIndex = 0;
    uint8_t used = 0;
    uint8_t compound = 0; // what IsCompound says, read directly in the pairwise loops

protected:
    // Moves the children that entry encloses (other than entry) under it.
    void AdoptEnclosed(CZR_NuboCutObjectSorterEntry& entry);
};

// One object whose sub-paths travel together.
class CZR_NuboCutObjectSorterEntryCompound : public CZR_NuboCutObjectSorterEntry {
public:
    CZR_NuboCutObjectSorterEntryCompound() { compound = 1; }
    bool IsCompound() const override { return true; }
    bool Encloses(CZR_NuboCutObjectSorterEntry& other) override { return box.Contains(other.box); }
    void Send(CZR_NuboCutter* context, CZR_NuboCommandBuilderBase* builder) override;
    virtual bool NestCompound(CZR_NuboCutObjectSorterEntryCompound& compound);
};

class CZR_NuboCutObjectSorter {
public:
    // Flag bits of Sort.
    static constexpr int32_t kFlagCompound = 2;
    static constexpr int32_t kFlagScoreList = 8;
    static constexpr int32_t kFlagImages = 16;
    static constexpr int32_t kFlagDrawList = 32;

    CZR_NuboCutObjectSorter(CZR_NuboDocument* document, CZR_NuboCutter* cutter);
    CZR_NuboCutObjectSorter(const CZR_NuboCutObjectSorter&) = delete;
    CZR_NuboCutObjectSorter& operator=(const CZR_NuboCutObjectSorter&) = delete;
    ~CZR_NuboCutObjectSorter() = default;

    // Mode 0 rows top to bottom, 1 rows bottom to top, 2 left to right, 3 right to left.
    void Sort(int32_t mode, int32_t flags);
    void AddObject(CZR_NuboObject* object, int32_t flags);
    void OrderList(CZR_NuboCutObjectSorterList& list, int32_t depth);
    static void SendEntries(CZR_NuboCutObjectSorterList& list, CZR_NuboCutter* context,
                            CZR_NuboCommandBuilderBase* builder);
    // Draw list, score list, then cut list into the builder, as the drivers do.
    void SendAll(CZR_NuboCommandBuilderBase* builder);

    std::vector<CZR_NuboObject*> input; // not owned
    CZR_NuboCutObjectSorterList cutList;
    CZR_NuboCutObjectSorterList drawList;
    CZR_NuboCutObjectSorterList scoreList;
    // Lists this long or longer are walked with indexed searches (the same order as the plain
    // scan, which costs less on short lists).
    size_t indexedWalkFrom = 48;
    double horizontalLimit = 296.0;
    double verticalLimit = 296.0;

private:
    void AddEntries(CZR_NuboObject& object, CZR_NuboPathListReference& paths, int32_t type, int32_t toolIndex,
                    CZR_NuboCutObjectSorterList& list);
    void WalkList(CZR_NuboCutObjectSorterList& list);
    // The walk scanning every entry left at each step, and the same walk indexed for long lists.
    void WalkListPlain(CZR_NuboCutObjectSorterList& list);
    void WalkListIndexed(CZR_NuboCutObjectSorterList& list);
    void TakeOrder(CZR_NuboCutObjectSorterList& list, const std::vector<CZR_NuboCutObjectSorterEntry*>& order);
    // The first unplaced entry by the mode's reading rule.
    CZR_NuboCutObjectSorterEntry* ReadingCandidate(const std::vector<CZR_NuboCutObjectSorterEntry*>& entries,
                                                   double band) const;
    // Whether x comes before best by the mode's reading rule.
    bool ReadsBefore(const SorterBox& x, const SorterBox& best, double band) const;
    void ClearUsed(CZR_NuboCutObjectSorterList& list);

    int32_t m_mode = 0;
    int32_t m_flags = 0;
    CZR_NuboCutter* m_cutter = nullptr;
    CZR_NuboDocument* m_document = nullptr;
};
