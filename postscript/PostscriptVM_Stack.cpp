/*
 * Keeps the interpreter's operand, dictionary and halftone stacks and its table of resource
 * categories, all built on counted references to objects. The dictionary stack adds name lookup to
 * the plain stack: it searches from the top down, falls back on short operator aliases, and can
 * remember a result in a caller's cache. That cache is valid only while the shared lookup epoch
 * stands still, so pushing, popping and clearing dictionaries all advance it. The Setup methods
 * create the standard dictionaries, which have to exist before lookups can find anything. Pointers
 * handed out raw are borrowed from the stack, dictionary or table that holds the object.
 */
#include "postscript/PostscriptVM_Stack.h"

#include <algorithm>
#include <cstdint>

namespace {

struct Alias {
    std::string_view shortName;
    std::string_view fullName;
};
// Consulted only after the name itself was found in no dictionary, so a program's own definition
// of "s" or "f" wins over the alias.
constexpr Alias kAliases[] = {
    {"mo", "moveto"},   {"li", "lineto"},       {"cv", "curveto"},        {"cp", "closepath"},
    {"f", "fill"},      {"ef", "eofill"},       {"s", "stroke"},          {"colr", "setcolor"},
    {"gry", "setgray"}, {"rgb", "setrgbcolor"}, {"cmyk", "setcmykcolor"},
};

// Setup creates one category dictionary for each name here and gives the one called "Category" an
// extra entry.
constexpr const char* kCategories[] = {
    "Category",     "Font",        "CIDFont",          "CMap",         "FontSet",      "Encoding",
    "Form",         "Pattern",     "ProcSet",          "ColorSpace",   "Halftone",     "ColorRendering",
    "IdiomSet",     "InkParams",   "TrapParams",       "OutputDevice", "Localization", "PDL",
    "HWOptions",    "Filter",      "ColorSpaceFamily", "Emulator",     "IODevice",     "ColorRenderingType",
    "FMapType",     "FontType",    "FormType",         "HalftoneType", "ImageType",    "PatternType",
    "FunctionType", "ShadingType", "TrappingType",
};

bool IsMark(const CZR_PostscriptVM_Object* object)
{
    return object && object->Kind() == PsKindMark;
}

// The constructor is chosen at compile time: a type that can be built from text receives the name,
// and for any other type the name is ignored.
template <class Dict> PsRef<CZR_PostscriptVM_Object_Dict> MakePopulated(std::string_view name = {})
{
    PsRef<CZR_PostscriptVM_Object_Dict> dict;
    if constexpr (std::is_constructible_v<Dict, std::string_view>)
        dict = PsNew<Dict>(name);
    else
        dict = PsNew<Dict>();
    dict->Populate();
    return dict;
}

} // namespace

// ---- operand stack ----

CZR_PostscriptVM_Stack::~CZR_PostscriptVM_Stack()
{
    CZR_PostscriptVM_Stack::Clear();
}

// A null object is ignored. At the depth limit the object is dropped instead of stored, and the
// overflow is recorded in the flag and, if one is set, by zeroing the alarm variable, since there
// is no return value to tell the caller.
void CZR_PostscriptVM_Stack::PushGrowing(PsObjectRef object)
{
    if (!object)
        return;
    if (m_entries.size() >= m_depthLimit) {
        m_overflowed = true;
        if (m_overflowAlarm)
            *m_overflowAlarm = 0;
        return;
    }
    m_entries.push_back(std::move(object));
    UpdatePushBound();
}

// Depth 0 is the top entry, whereas At counts from the bottom. A depth outside the stack, negative
// included, gives null, which Index relies on for its own range check.
CZR_PostscriptVM_Object* CZR_PostscriptVM_Stack::Peek(int32_t depth) const
{
    if (depth < 0 || depth >= Count())
        return nullptr;
    return m_entries[m_entries.size() - 1 - static_cast<size_t>(depth)].get();
}

CZR_PostscriptVM_Object* CZR_PostscriptVM_Stack::At(int32_t index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_entries[static_cast<size_t>(index)].get();
}

PsRef<CZR_PostscriptVM_Object_Array> CZR_PostscriptVM_Stack::PopToMark()
{
    // Only a "[" mark ends the array; other marks become elements.
    size_t i = m_entries.size();
    while (i > 0) {
        const CZR_PostscriptVM_Object* entry = m_entries[i - 1].get();
        if (IsMark(entry) && entry->TextView() == "[")
            break;
        --i;
    }
    // Without an opening mark the whole stack is emptied and null returned, so the operands are
    // lost and not left for another try.
    if (i == 0) {
        Clear();
        return nullptr;
    }
    std::vector<PsObjectRef> elements(std::make_move_iterator(m_entries.begin() + static_cast<ptrdiff_t>(i)),
                                      std::make_move_iterator(m_entries.end()));
    // Drops the moved-out cells and the mark with them. For the entries 1 [ 2 3 the search stops
    // at i = 2: cells 2 and 3 become the elements and the stack shrinks to one entry.
    m_entries.resize(i - 1);
    auto array = PsNew<CZR_PostscriptVM_Object_Array>();
    array->AssignElements(std::move(elements));
    return array;
}

// Stops at a mark of any kind, unlike PopToMark, which looks for "[" alone. With no mark on the
// stack the result is the full entry count.
int32_t CZR_PostscriptVM_Stack::CountToMark() const
{
    int32_t count = 0;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (IsMark(it->get()))
            break;
        ++count;
    }
    return count;
}

void CZR_PostscriptVM_Stack::Clear()
{
    // The entries move to a local that is released when the function returns. By then the stack is
    // already empty and its push bound updated, so a destructor that reaches back to this stack
    // finds it in a consistent state.
    std::vector<PsObjectRef> entries = std::move(m_entries);
    m_entries.clear();
    UpdatePushBound();
}

// The mark is removed as well; with no mark present, everything goes.
void CZR_PostscriptVM_Stack::ClearToMark()
{
    while (!m_entries.empty()) {
        PsObjectRef top = Pop();
        if (IsMark(top.get()))
            break;
    }
}

bool CZR_PostscriptVM_Stack::CopyTop(int32_t n)
{
    if (n < 0 || n > Count())
        return false;
    // By index: the copies go above the originals, which stay where they are.
    const size_t first = m_entries.size() - static_cast<size_t>(n);
    for (size_t k = 0; k < static_cast<size_t>(n); ++k)
        Push(m_entries[first + k]->Duplicate());
    return true;
}

bool CZR_PostscriptVM_Stack::Index(int32_t n)
{
    CZR_PostscriptVM_Object* entry = Peek(n);
    if (!entry)
        return false;
    Push(PsDuplicateOf(*entry));
    return true;
}

// The bottom entry goes to cell start and the rest follow upwards; the stack itself is unchanged.
// Entries whose cell lies outside the array are skipped, and the 64-bit sum keeps a large start
// from overflowing.
void CZR_PostscriptVM_Stack::StoreInto(CZR_PostscriptVM_Object_Array* array, int32_t start) const
{
    if (!array)
        return;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        int64_t cell = static_cast<int64_t>(start) + static_cast<int64_t>(i);
        if (cell >= 0 && cell < array->Length())
            array->SetElement(static_cast<int32_t>(cell), m_entries[i]->Duplicate());
    }
}

bool CZR_PostscriptVM_Stack::Roll(int32_t n, int32_t j)
{
    if (n < 0 || static_cast<size_t>(n) > m_entries.size())
        return false;
    if (n == 0 || j == 0)
        return true;
    // |j| single rotations are one rotation by j modulo n.
    int64_t shift = j > 0 && j < n ? j : static_cast<int64_t>(j) % n;
    if (shift < 0)
        shift += n;
    if (shift == 0)
        return true;
    if (n <= kShortRoll) {
        RollShort(n, j);
        return true;
    }
    // Entry k of the group moves to k + shift (modulo n), cycle by cycle; only pointers move, and
    // no reference count changes.
    PsObjectRef* group = m_entries.data() + (m_entries.size() - static_cast<size_t>(n));
    const int32_t step = static_cast<int32_t>(shift);
    int32_t placed = 0;
    // One cycle need not reach every entry. With n = 6 and step = 2, start 0 fills cells 0, 4 and
    // 2, and start 1 fills the other three; counting placed entries ends the loop once all six are
    // done.
    for (int32_t start = 0; placed < n; ++start) {
        // The first pointer is held aside because its cell is overwritten first; it fills the last
        // cell of the cycle. Until then one pointer sits in two cells, so nothing in between may
        // release an entry.
        CZR_PostscriptVM_Object* carried = group[start].Slot();
        int32_t to = start;
        for (;;) {
            int32_t from = to - step;
            if (from < 0)
                from += n;
            if (from == start)
                break;
            group[to].Slot() = group[from].Slot();
            to = from;
            ++placed;
        }
        group[to].Slot() = carried;
        ++placed;
    }
    return true;
}

// ---- dictionary stack ----

CZR_PostscriptVM_DictStack::~CZR_PostscriptVM_DictStack()
{
    CZR_PostscriptVM_DictStack::Clear();
}

void CZR_PostscriptVM_DictStack::Push(PsObjectRef object)
{
    // A new dictionary on top can hide names found further down, so every cached lookup has to
    // expire.
    ++PsLookupEpoch();
    CZR_PostscriptVM_Stack::Push(std::move(object));
}

PsObjectRef CZR_PostscriptVM_DictStack::Pop()
{
    // The three dictionaries that Setup pushes stay in place: a pop succeeds only with at least
    // four entries, and otherwise returns null.
    if (Count() < 4)
        return nullptr;
    ++PsLookupEpoch();
    return CZR_PostscriptVM_Stack::Pop();
}

void CZR_PostscriptVM_DictStack::Clear()
{
    ++PsLookupEpoch();
    CZR_PostscriptVM_Stack::Clear();
    m_errorDict = nullptr;
    m_internalDict = nullptr;
    m_pageDeviceDict = nullptr;
    m_globalFontDirectory = nullptr;
    m_systemDict = nullptr;
    m_globalDict = nullptr;
    m_userDict = nullptr;
}

// Expects an empty stack, as it pushes without clearing. The push order puts userdict on top,
// where it is searched first and systemdict last. The error, internal, page device and font
// directory dictionaries are held by members only, so a stack search does not visit them.
void CZR_PostscriptVM_DictStack::Setup()
{
    m_systemDict = MakePopulated<CZR_PostscriptVM_Object_DictSystem>();
    m_globalDict = PsNew<CZR_PostscriptVM_Object_Dict>("globaldict");
    m_userDict = PsNew<CZR_PostscriptVM_Object_Dict>("userdict");
    Push(m_systemDict);
    Push(m_globalDict);
    Push(m_userDict);
    m_errorDict = PsNew<CZR_PostscriptVM_Object_Dict>("errordict");
    m_internalDict = PsNew<CZR_PostscriptVM_Object_Dict>("internaldict");
    m_internalDict->Populate();
    m_pageDeviceDict = PsNew<CZR_PostscriptVM_Object_Dict>("pagedevicedict");
    m_globalFontDirectory = PsNew<CZR_PostscriptVM_Object_Dict>("GlobalFontDirectory");
}

const CZR_PostscriptVM_Object_Dict::Entry* CZR_PostscriptVM_DictStack::Search(
    std::string_view name, CZR_PostscriptVM_Object_Dict** foundIn) const
{
    const uint64_t hash = PsKeyHash(name);
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        ++m_lastVisits;
        if ((*it)->Kind() != PsKindDictionary)
            continue;
        auto* dict = static_cast<CZR_PostscriptVM_Object_Dict*>(it->get());
        // The hash is computed once for the whole search and lets a dictionary be passed over
        // without the costlier FindEntry; a positive answer still has to be confirmed there.
        if (!dict->MayHold(hash))
            continue;
        ++m_lastFinds;
        if (const CZR_PostscriptVM_Object_Dict::Entry* entry = dict->FindEntry(name)) {
            if (foundIn)
                *foundIn = dict;
            return entry;
        }
    }
    return nullptr;
}

const CZR_PostscriptVM_Object_Dict::Entry* CZR_PostscriptVM_DictStack::SearchWithAliases(
    std::string_view name, CZR_PostscriptVM_Object_Dict** foundIn) const
{
    // The counters are reset here and not in Search, so they add up both passes when an alias is
    // tried.
    m_lastVisits = 0;
    m_lastFinds = 0;
    if (const CZR_PostscriptVM_Object_Dict::Entry* entry = Search(name, foundIn))
        return entry;
    for (const Alias& alias : kAliases) {
        if (name == alias.shortName)
            return Search(alias.fullName, foundIn);
    }
    return nullptr;
}

CZR_PostscriptVM_Object* CZR_PostscriptVM_DictStack::Lookup(std::string_view name,
                                                            CZR_PostscriptVM_Object_Dict** foundIn) const
{
    const CZR_PostscriptVM_Object_Dict::Entry* entry = SearchWithAliases(name, foundIn);
    return entry ? entry->second.get() : nullptr;
}

CZR_PostscriptVM_Object* CZR_PostscriptVM_DictStack::Lookup(std::string_view name, PsLookupCache& cache,
                                                            CZR_PostscriptVM_Object_Dict** foundIn) const
{
    uint64_t epoch = PsLookupEpoch();
    // The cache holds a raw pointer to a dictionary entry, which may be followed only if neither
    // the epoch nor the stack has changed since it was stored.
    if (cache.epoch == epoch && cache.stack == this) {
        m_lastVisits = 0;
        m_lastFinds = 0;
        if (foundIn)
            *foundIn = cache.foundIn;
        return cache.entry->second.get();
    }
    CZR_PostscriptVM_Object_Dict* where = nullptr;
    const CZR_PostscriptVM_Object_Dict::Entry* entry = SearchWithAliases(name, &where);
    // A failed lookup leaves both the cache and foundIn untouched, so a missing name is searched
    // for again each time.
    if (!entry)
        return nullptr;
    cache = PsLookupCache{epoch, this, entry, where};
    if (foundIn)
        *foundIn = where;
    return entry->second.get();
}

// Goes from the bottom up, so among dictionaries of the same name the lowest is returned, the
// reverse of the order in Search.
CZR_PostscriptVM_Object_Dict* CZR_PostscriptVM_DictStack::FindDictionary(std::string_view name) const
{
    for (const PsObjectRef& entry : m_entries) {
        if (entry->Kind() == PsKindDictionary && entry->TextView() == name)
            return static_cast<CZR_PostscriptVM_Object_Dict*>(entry.get());
    }
    return nullptr;
}

// ---- halftone stack ----

CZR_PostscriptVM_HalftoneStack::~CZR_PostscriptVM_HalftoneStack()
{
    CZR_PostscriptVM_HalftoneStack::Clear();
}

// Both dictionaries are kept in members and not pushed, so the stack's entry count does not
// include them.
void CZR_PostscriptVM_HalftoneStack::Setup()
{
    m_default = MakePopulated<CZR_PostscriptVM_Object_DictHalftone>("default");
    m_current = MakePopulated<CZR_PostscriptVM_Object_DictHalftone>("current");
}

void CZR_PostscriptVM_HalftoneStack::Clear()
{
    CZR_PostscriptVM_Stack::Clear();
    m_default = nullptr;
    m_current = nullptr;
}

// ---- resource categories ----

void CZR_PostscriptVM_ResourceCategories::Setup()
{
    for (const char* name : kCategories) {
        CZR_PostscriptVM_Object_Dict* category = AddCategory(name);
        if (std::string_view(name) == "Category")
            category->Put("Generic", MakePopulated<CZR_PostscriptVM_Object_DictCategory>());
    }
}

// Null for an unknown category. The table keeps ownership of the dictionary it returns.
CZR_PostscriptVM_Object_Dict* CZR_PostscriptVM_ResourceCategories::FindCategory(std::string_view category) const
{
    auto it = m_categories.find(category);
    return it == m_categories.end() ? nullptr : it->second.get();
}

CZR_PostscriptVM_Object* CZR_PostscriptVM_ResourceCategories::FindResource(std::string_view category,
                                                                           std::string_view name) const
{
    CZR_PostscriptVM_Object_Dict* dict = FindCategory(category);
    return dict ? dict->Find(name) : nullptr;
}

void CZR_PostscriptVM_ResourceCategories::Clear()
{
    // Emptying the table before the dictionaries are released means that code run by their
    // destruction sees no half-cleared table.
    auto categories = std::move(m_categories);
    m_categories.clear();
}

CZR_PostscriptVM_Object_Dict* CZR_PostscriptVM_ResourceCategories::AddCategory(std::string_view name)
{
    auto dict = MakePopulated<CZR_PostscriptVM_Object_DictCategory>();
    // Taken before the move, which leaves dict empty. The pointer stays good while the table holds
    // this dictionary; adding the same name again replaces it and drops the table's reference to
    // the old one.
    CZR_PostscriptVM_Object_Dict* raw = dict.get();
    auto it = m_categories.find(name);
    if (it != m_categories.end())
        it->second = std::move(dict);
    else
        m_categories.emplace(std::string(name), std::move(dict));
    return raw;
}
