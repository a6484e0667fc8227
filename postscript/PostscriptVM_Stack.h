#pragma once
// The operand, dictionary and halftone stacks of the interpreter, name lookup with the short
// operator aliases, and the table of resource categories.

#include "postscript/PostscriptVM_Object.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CZR_PostscriptVM_Stack {
public:
    CZR_PostscriptVM_Stack() = default;
    virtual ~CZR_PostscriptVM_Stack();
    CZR_PostscriptVM_Stack(const CZR_PostscriptVM_Stack&) = delete;
    CZR_PostscriptVM_Stack& operator=(const CZR_PostscriptVM_Stack&) = delete;

    // Takes over the reference; null is ignored. Past the depth limit the object is dropped and
    // the stack reports the overflow (Overflowed), which ends the run.
    virtual void Push(PsObjectRef object) { PushEntry(std::move(object)); }
    virtual PsObjectRef Pop() { return PopEntry(); }
    // Push and Pop of the plain stack, bound at compile time: the operand stack is always one,
    // and the operators push and pop it for nearly every object executed.
    [[gnu::always_inline]] void PushEntry(PsObjectRef object)
    {
        if (object && std::to_address(m_entries.end()) < m_pushLimit) [[likely]] {
            m_entries.push_back(std::move(object));
            return;
        }
        PushGrowing(std::move(object));
    }
    // The depth and an entry by index from the bottom (in range), bound at compile time.
    size_t Depth() const { return m_entries.size(); }
    CZR_PostscriptVM_Object* EntryAt(size_t index) const { return m_entries[index].get(); }
    // At least two entries.
    void SwapTopTwo() { m_entries[m_entries.size() - 1].Swap(m_entries[m_entries.size() - 2]); }
    // At least two entries: drops the top two.
    void DropTopTwo()
    {
        PsObjectRef top = std::move(m_entries.back());
        m_entries.pop_back();
        PsObjectRef below = std::move(m_entries.back());
        m_entries.pop_back();
    }
    // At least one entry: drops the top one.
    void DropTop() { m_entries.pop_back(); }
    // At least two entries: drops the one below the top, the top taking its place.
    void DropBelowTop()
    {
        PsObjectRef top = std::move(m_entries.back());
        m_entries.pop_back();
        std::swap(m_entries.back(), top);
    }
    // At least two entries: the object takes the place of the top two.
    void ReplaceTopTwo(PsObjectRef object)
    {
        std::swap(m_entries[m_entries.size() - 2], object);
        m_entries.pop_back();
    }
    // Roll of a group that holds 1 to kShortRoll entries and no more than the stack: the shift is
    // j modulo n.
    static constexpr int32_t kShortRoll = 16;
    [[gnu::always_inline]] void RollShort(int32_t n, int32_t j)
    {
        int32_t shift = j >= 0 && j < n ? j : j % n;
        if (shift < 0)
            shift += n;
        if (shift == 0)
            return;
        // Entry k of the group moves to k + shift (modulo n): the group's last shift entries come
        // first. Turned by three reversals of its pointers, in place: a group this short costs
        // fewer steps so than the calls a copy through a buffer becomes. No reference count changes.
        PsObjectRef* group = m_entries.data() + (m_entries.size() - static_cast<size_t>(n));
        auto reverse = [group](int32_t first, int32_t last) {
            for (--last; first < last; ++first, --last)
                std::swap(group[first].Slot(), group[last].Slot());
        };
        const int32_t split = n - shift;
        reverse(0, split);
        reverse(split, n);
        reverse(0, n);
    }
    PsObjectRef PopEntry()
    {
        if (m_entries.empty())
            return nullptr;
        PsObjectRef top = std::move(m_entries.back());
        m_entries.pop_back();
        return top;
    }
    virtual CZR_PostscriptVM_Object* Peek(int32_t depth) const;
    virtual CZR_PostscriptVM_Object* At(int32_t index) const;
    virtual PsRef<CZR_PostscriptVM_Object_Array> PopToMark();
    virtual int32_t Count() const { return static_cast<int32_t>(m_entries.size()); }
    virtual int32_t CountToMark() const;
    virtual void Clear();
    virtual void ClearToMark();
    virtual bool CopyTop(int32_t n);
    virtual bool Index(int32_t n);
    virtual void StoreInto(CZR_PostscriptVM_Object_Array* array, int32_t start) const;
    virtual bool Roll(int32_t n, int32_t j);
    virtual void OnChanged() {}

    void SetDepthLimit(size_t limit)
    {
        m_depthLimit = limit;
        UpdatePushBound();
    }
    bool Overflowed() const { return m_overflowed; }
    // A counter the stack clears when it overflows, so that its owner's next check comes at once.
    void SetOverflowAlarm(uint64_t* alarm) { m_overflowAlarm = alarm; }

protected:
    void PushGrowing(PsObjectRef object);

    // Where a push stops being a plain store: the end of the capacity or the depth limit, whichever
    // comes first.
    void UpdatePushBound()
    {
        m_pushLimit = m_entries.data() + std::min(m_entries.capacity(), m_depthLimit);
    }

    std::vector<PsObjectRef> m_entries;
    size_t m_depthLimit = 1000000;
    const PsObjectRef* m_pushLimit = nullptr;
    bool m_overflowed = false;
    uint64_t* m_overflowAlarm = nullptr;
};

class CZR_PostscriptVM_DictStack : public CZR_PostscriptVM_Stack {
public:
    ~CZR_PostscriptVM_DictStack() override;

    void Push(PsObjectRef object) override;
    // systemdict, globaldict and userdict stay: Pop refuses while fewer than four are stacked.
    PsObjectRef Pop() override;
    void Clear() override;

    void Setup();
    // Searches from the top down, then once more under the full name of a short alias ("mo" for
    // "moveto" ...). The value is borrowed; foundIn receives the dictionary that holds it.
    CZR_PostscriptVM_Object* Lookup(std::string_view name, CZR_PostscriptVM_Object_Dict** foundIn) const;
    // The same, remembering the answer in the cache of the name or operator being executed.
    CZR_PostscriptVM_Object* Lookup(std::string_view name, PsLookupCache& cache,
                                    CZR_PostscriptVM_Object_Dict** foundIn) const;
    // The first dictionary, from the bottom, whose name is the given one.
    CZR_PostscriptVM_Object_Dict* FindDictionary(std::string_view name) const;
    // The work units of the last lookup past what a shallow stack takes, which the run charges: a
    // dictionary stepped over is cheap, one looked in costs about as much as an operator.
    uint64_t LastLookupWork() const
    {
        return (m_lastVisits > 8 ? uint64_t(m_lastVisits) / 8 : 0) + (m_lastFinds > 4 ? uint64_t(m_lastFinds) - 4 : 0);
    }

    PsRef<CZR_PostscriptVM_Object_Dict> m_systemDict;
    PsRef<CZR_PostscriptVM_Object_Dict> m_globalDict;
    PsRef<CZR_PostscriptVM_Object_Dict> m_userDict;
    PsRef<CZR_PostscriptVM_Object_Dict> m_errorDict;
    PsRef<CZR_PostscriptVM_Object_Dict> m_internalDict;
    PsRef<CZR_PostscriptVM_Object_Dict> m_pageDeviceDict;
    PsRef<CZR_PostscriptVM_Object_Dict> m_globalFontDirectory;

private:
    const CZR_PostscriptVM_Object_Dict::Entry* Search(std::string_view name,
                                                      CZR_PostscriptVM_Object_Dict** foundIn) const;
    const CZR_PostscriptVM_Object_Dict::Entry* SearchWithAliases(std::string_view name,
                                                                 CZR_PostscriptVM_Object_Dict** foundIn) const;
    mutable int32_t m_lastVisits = 0;
    mutable int32_t m_lastFinds = 0;
};

class CZR_PostscriptVM_HalftoneStack : public CZR_PostscriptVM_Stack {
public:
    ~CZR_PostscriptVM_HalftoneStack() override;
    void Setup();
    void Clear() override;

    PsRef<CZR_PostscriptVM_Object_Dict> m_default;
    PsRef<CZR_PostscriptVM_Object_Dict> m_current;
};

class CZR_PostscriptVM_ResourceCategories {
public:
    ~CZR_PostscriptVM_ResourceCategories() { Clear(); }

    void Setup();
    CZR_PostscriptVM_Object_Dict* FindCategory(std::string_view category) const;
    CZR_PostscriptVM_Object* FindResource(std::string_view category, std::string_view name) const;
    void Clear();
    CZR_PostscriptVM_Object_Dict* AddCategory(std::string_view name);
    size_t Count() const { return m_categories.size(); }

private:
    std::map<std::string, PsRef<CZR_PostscriptVM_Object_Dict>, std::less<>> m_categories;
};
