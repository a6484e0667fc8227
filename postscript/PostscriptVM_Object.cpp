/*
 * Implements the interpreter's values: how each kind is duplicated, copied, read as number or
 * text, stored into, executed and freed. The base class supplies neutral defaults, so an executed
 * value simply lands on the operand stack, and the kinds override what differs. Arrays and strings
 * keep their items in shared cell sequences, so a sub-array or substring aliases its parent, while
 * a dictionary owns a map whose cost it charges to its run. Executable arrays and procedures pass
 * their elements back to the VM, and that may change the very cells being walked. Adding or
 * removing dictionary keys raises a lookup epoch, but swapping the value under a key does not.
 */
#include "postscript/PostscriptVM_Object.h"

#include "postscript/PostscriptVM.h"

#include <atomic>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// Atomic so that dictionaries made on different threads get distinct numbers; it is incremented
// before use, so the first serial is 1.
std::atomic<int32_t> g_dictionarySerial{0};

locale_t CLocale()
{
    // Created once on first use and kept for the life of the process. Parsing with it makes '.'
    // the decimal point whatever locale the process has set.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

std::shared_ptr<const std::string> MakeText(std::string_view text)
{
    // An empty text is a null pointer and costs no allocation, so readers of the result have to
    // allow for null.
    if (text.empty())
        return nullptr;
    return std::make_shared<const std::string>(text);
}

// The keyword codes of "%%" comments, in the order they are tested (exact matches).
struct KeywordCode {
    const char* keyword;
    int32_t code;
};
// Compared with the whole keyword, so "%%IncludeResource:" matches with its colon and nothing
// after it. Keywords that may carry more text are tested by prefix in the constructor instead.
constexpr KeywordCode kExactKeywords[] = {
    {"%%BeginProlog", PsCommentBeginProlog},
    {"%%EndProlog", PsCommentEndProlog},
    {"%%EndResource", PsCommentEndResource},
    {"%%BeginSetup", PsCommentBeginSetup},
    {"%%EndSetup", PsCommentEndSetup},
    {"%%PageTrailer", PsCommentPageTrailer},
    {"%%BeginPageSetup", PsCommentBeginPageSetup},
    {"%%EndPageSetup", PsCommentEndPageSetup},
    {"%%Trailer", PsCommentTrailer},
    {"%%BeginDefaults", PsCommentBeginDefaults},
    {"%%EndDefaults", PsCommentEndDefaults},
    {"%%IncludeResource:", PsCommentIncludeResource},
    {"%%EOF", PsCommentEOF},
};
// Compared with what follows the version and underscore: "%AI5_BeginLayer" is looked up as
// "BeginLayer". The trailing dashes of some entries are part of the match.
constexpr KeywordCode kAiKeywords[] = {
    {"BeginLayer", PsCommentAiBeginLayer},
    {"EndLayer--", PsCommentAiEndLayer},
    {"Note", PsCommentAiNote},
    {"File", PsCommentAiFile},
    {"BeginRaster", PsCommentAiBeginRaster},
    {"EndRaster", PsCommentAiEndRaster},
    {"Begin_NonPrinting", PsCommentAiBeginNonPrinting},
    {"End_NonPrinting--", PsCommentAiEndNonPrinting},
    {"BeginPalette", PsCommentAiBeginPalette},
    {"EndPalette", PsCommentAiEndPalette},
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// ---- reference counting and helpers ----

void* PsAllocateSmallSlow(size_t size)
{
    // Rounds up to the full size of the class, because a freed block may later serve any size of
    // that class: 20 bytes fall in class 2 and get 24.
    return ::operator new((PsSmallClass(size) + 1) * 8);
}

// Reached when a size has no class or its free list is full; the block came from the global
// operator new, so it goes back there.
void PsFreeSmallSlow(void* block)
{
    ::operator delete(block);
}

void PsDestroyObject(CZR_PostscriptVM_Object* object)
{
    // Destruction releases children, which may reach zero in turn: while one object is being
    // destroyed they queue up here instead of recursing, so a million nested arrays are freed
    // in a loop.
    struct Graveyard {
        std::vector<CZR_PostscriptVM_Object*> pending;
        // True while an outer call on this thread is deleting; nested calls, made by destructors,
        // then only queue their object.
        bool draining = false;
    };
    // Numbers, booleans and nulls hold nothing that could be released in turn; their classes
    // are final, so each is freed without a virtual call.
    switch (object->Kind()) {
    // The casts rely on Kind() matching the real class of the object.
    case PsKindInteger:
        delete static_cast<CZR_PostscriptVM_Object_Int*>(object);
        return;
    case PsKindReal:
        delete static_cast<CZR_PostscriptVM_Object_Real*>(object);
        return;
    case PsKindBoolean:
        delete static_cast<CZR_PostscriptVM_Object_Boolean*>(object);
        return;
    case PsKindNull:
        delete static_cast<CZR_PostscriptVM_Object_Null*>(object);
        return;
    default:
        break;
    }
    thread_local Graveyard graveyard;
    if (graveyard.draining) {
        graveyard.pending.push_back(object);
        return;
    }
    graveyard.draining = true;
    // For [[1] [2]] this delete queues both inner arrays, and the loop then frees them, last one
    // first. The numbers 1 and 2 never enter the queue, as the switch above frees them directly.
    delete object;
    while (!graveyard.pending.empty()) {
        // Taken off the queue before it is deleted, since its destructor may push more objects and
        // move the vector's storage.
        CZR_PostscriptVM_Object* next = graveyard.pending.back();
        graveyard.pending.pop_back();
        delete next;
    }
    graveyard.draining = false;
}

// Converting a double outside the range of int32_t is undefined in C++, hence the tests before the
// cast. 3.9 gives 3, -3.9 gives -3, 1e10 gives INT32_MAX and NaN gives 0.
int32_t PsTruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

int32_t PsParseInt(std::string_view text)
{
    // A string_view need not end in a zero byte, which strtol requires.
    std::string copy(text);
    // Stops at the first character that is no digit: "12abc" gives 12 and "abc" gives 0. An
    // overlong number saturates at the limits of long and is then clamped to 32 bits below.
    long value = std::strtol(copy.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

double PsParseReal(std::string_view text)
{
    std::string copy(text);
    // Like PsParseInt it takes the longest valid start, so "1.5x" gives 1.5, and text without a
    // number gives 0.
    return strtod_l(copy.c_str(), nullptr, CLocale());
}

int PsCompareTexts(std::string_view a, std::string_view b)
{
    // As zero-terminated strings: the comparison ends at the first zero byte.
    size_t zeroA = a.find('\0');
    // "ab", zero byte, "x" therefore equals plain "ab".
    size_t zeroB = b.find('\0');
    if (zeroA != std::string_view::npos)
        a = a.substr(0, zeroA);
    if (zeroB != std::string_view::npos)
        b = b.substr(0, zeroB);
    int result = a.compare(b);
    // Reduced to -1, 0 or 1, since compare promises only the sign.
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// ---- base ----


PsObjectRef CZR_PostscriptVM_Object::Duplicate()
{
    // By default a duplicate is a second reference to the same object, so changes through one are
    // seen by the other. Numbers, booleans, nulls, marks and names override this with a new
    // object.
    return PsObjectRef::Share(this);
}

bool CZR_PostscriptVM_Object::CopyFrom(CZR_PostscriptVM_Object*)
{
    // False means that nothing was copied; kinds with content to copy override this.
    return false;
}

PsObjectRef CZR_PostscriptVM_Object::CopyInto(CZR_PostscriptVM_Object*)
{
    return nullptr;
}

int32_t CZR_PostscriptVM_Object::GetInt() const
{
    return 0;
}

double CZR_PostscriptVM_Object::GetReal() const
{
    return 0.0;
}

std::string CZR_PostscriptVM_Object::GetText() const
{
    return std::string(TextView());
}

void CZR_PostscriptVM_Object::SetInt(int32_t) {}

void CZR_PostscriptVM_Object::SetReal(double) {}

bool CZR_PostscriptVM_Object::SetText(std::string_view text)
{
    m_text = MakeText(text);
    return true;
}

int32_t CZR_PostscriptVM_Object::Length() const
{
    return 0;
}

bool CZR_PostscriptVM_Object::Execute(CZR_PostscriptVM& vm)
{
    // Pushes a duplicate, so that a number standing in a procedure is not the same object as the
    // one the program then works on.
    vm.m_operandStack.PushEntry(Duplicate());
    return true;
}

bool CZR_PostscriptVM_Object::Populate()
{
    return true;
}

void CZR_PostscriptVM_Object::Reset(int32_t) {}

// ---- simple values ----

PsObjectRef CZR_PostscriptVM_Object_Null::Duplicate()
{
    return PsNew<CZR_PostscriptVM_Object_Null>();
}

PsObjectRef CZR_PostscriptVM_Object_Boolean::Duplicate()
{
    return PsNew<CZR_PostscriptVM_Object_Boolean>(m_value != 0);
}

PsObjectRef CZR_PostscriptVM_Object_Int::Duplicate()
{
    // A new object, so changing the copy leaves the original alone.
    return PsNew<CZR_PostscriptVM_Object_Int>(m_value);
}

PsObjectRef CZR_PostscriptVM_Object_Real::Duplicate()
{
    return PsNew<CZR_PostscriptVM_Object_Real>(m_value);
}

CZR_PostscriptVM_Object_Mark::CZR_PostscriptVM_Object_Mark(std::string_view text) : CZR_PostscriptVM_Object(PsKindMark)
{
    SetText(text);
}

PsObjectRef CZR_PostscriptVM_Object_Mark::Duplicate()
{
    // Built with an empty text and then given this one's through ShareText, so the constructor has
    // no string to build.
    auto copy = PsNew<CZR_PostscriptVM_Object_Mark>(std::string_view());
    copy->ShareText(*this);
    return copy;
}

bool CZR_PostscriptVM_Object_Mark::Execute(CZR_PostscriptVM&)
{
    // Unlike the base version this pushes nothing: executing a mark has no effect.
    return true;
}

CZR_PostscriptVM_Object_Name::CZR_PostscriptVM_Object_Name(std::string_view text, int32_t executable)
    : CZR_PostscriptVM_Object(PsKindName)
{
    SetText(text);
    SetExecutable(executable);
}

PsObjectRef CZR_PostscriptVM_Object_Name::Duplicate()
{
    auto copy = PsNew<CZR_PostscriptVM_Object_Name>(std::string_view(), Executable());
    copy->ShareText(*this);
    return copy;
}

CZR_PostscriptVM_Object_Comment::CZR_PostscriptVM_Object_Comment(std::string_view text)
    : CZR_PostscriptVM_Object(PsKindComment)
{
    SetText(text);
}

PsObjectRef CZR_PostscriptVM_Object_Comment::Clone()
{
    return PsNew<CZR_PostscriptVM_Object_Comment>(TextView());
}

PsObjectRef CZR_PostscriptVM_Object_File::Clone()
{
    return PsNew<CZR_PostscriptVM_Object_File>(m_reader);
}

PsObjectRef CZR_PostscriptVM_Object_Save::Clone()
{
    return PsNew<CZR_PostscriptVM_Object_Save>();
}

// ---- structured comments ----

CZR_PostscriptVM_Object_CommentStructured::CZR_PostscriptVM_Object_CommentStructured(std::string_view keyword)
    : CZR_PostscriptVM_Object(PsKindStructuredComment)
{
    SetText(keyword);
    // The digit test ensures that strtol finds a non-negative number. "%AI5_BeginLayer" yields
    // version 5 and keyword "BeginLayer".
    if (keyword.size() >= 4 && keyword[0] == '%' && keyword[1] == 'A' && keyword[2] == 'I' && IsDigit(keyword[3])) {
        // An owned, zero-terminated copy, because strtol needs the terminator and end points into
        // it.
        std::string rest(keyword.substr(3));
        char* end = nullptr;
        long version = std::strtol(rest.c_str(), &end, 10);
        m_aiVersion = version > INT32_MAX ? INT32_MAX : static_cast<int32_t>(version);
        // Without an underscore right after the digits, as in "%AI12", only the version is
        // recorded.
        if (*end == '_') {
            m_aiKeyword = end + 1;
            for (const KeywordCode& entry : kAiKeywords) {
                if (m_aiKeyword == entry.keyword) {
                    m_code = entry.code;
                    break;
                }
            }
        }
        return;
    }
    if (keyword.size() <= 4)
        return;
    for (const KeywordCode& entry : kExactKeywords) {
        if (keyword == entry.keyword) {
            m_code = entry.code;
            return;
        }
    }
    // Prefix tests, as a value may follow the colon directly: "%%Page:1" is still a page comment.
    if (keyword.starts_with("%%BeginResource:"))
        m_code = PsCommentBeginResource;
    else if (keyword.starts_with("%%Page:"))
        m_code = PsCommentPage;
    else if (keyword == "%%EndComments")
        m_code = PsCommentEndComments;
}

PsObjectRef CZR_PostscriptVM_Object_CommentStructured::Clone()
{
    return PsNew<CZR_PostscriptVM_Object_CommentStructured>(TextView());
}

bool CZR_PostscriptVM_Object_CommentStructured::Populate()
{
    m_arguments.clear();
    return true;
}

void CZR_PostscriptVM_Object_CommentStructured::AddArgument(PsObjectRef argument)
{
    // Null arguments are dropped, so the list holds no null reference.
    if (argument)
        m_arguments.push_back(std::move(argument));
}

// ---- arrays ----

CZR_PostscriptVM_Object_Array::CZR_PostscriptVM_Object_Array(int32_t n) : CZR_PostscriptVM_Object(PsKindArray)
{
    // Links the array into the run in progress, so that PsHeap::BreakCycles can reach it even if
    // only a cycle keeps it alive.
    m_heapNode.Attach(this);
    if (n > 0) {
        std::vector<PsObjectRef> cells;
        cells.reserve(static_cast<size_t>(n));
        // Each cell gets a null object of its own rather than an empty reference, so a new array
        // can be read and executed like any other.
        for (int32_t i = 0; i < n; ++i)
            cells.push_back(PsNew<CZR_PostscriptVM_Object_Null>());
        m_cells.Assign(std::move(cells));
    }
}

CZR_PostscriptVM_Object_Array::CZR_PostscriptVM_Object_Array(int32_t kind, int32_t executable)
    : CZR_PostscriptVM_Object(kind)
{
    // Used by the derived kinds, which pass their own kind and flag; the cells start empty.
    SetExecutable(executable);
    m_heapNode.Attach(this);
}

CZR_PostscriptVM_Object_Array::~CZR_PostscriptVM_Object_Array() = default;

PsObjectRef CZR_PostscriptVM_Object_Array::Clone()
{
    return PsNew<CZR_PostscriptVM_Object_Array>();
}

bool CZR_PostscriptVM_Object_Array::CopyFrom(CZR_PostscriptVM_Object* source)
{
    // A longer source is refused before the first store, so a failed copy leaves this array as it
    // was. With a shorter source the remaining cells keep their values: copying 2 elements into 5
    // leaves the last 3.
    if (!source || source->Kind() != PsKindArray || source->Length() > Length())
        return false;
    auto* array = static_cast<CZR_PostscriptVM_Object_Array*>(source);
    int32_t n = array->Length();
    for (int32_t i = 0; i < n; ++i) {
        // Duplicate gives numbers new objects, but nested arrays and dictionaries stay shared with
        // the source.
        if (CZR_PostscriptVM_Object* element = array->ElementAt(i))
            SetElement(i, element->Duplicate());
    }
    return true;
}

PsObjectRef CZR_PostscriptVM_Object_Array::CopyInto(CZR_PostscriptVM_Object* target)
{
    // The reverse direction of CopyFrom, with null as the sign of failure. Copying 3 elements into
    // a target of 10 returns a view of its first 3 cells.
    if (!target || target->Kind() != PsKindArray || target->Length() < Length())
        return nullptr;
    auto* destination = static_cast<CZR_PostscriptVM_Object_Array*>(target);
    int32_t n = Length();
    for (int32_t i = 0; i < n; ++i) {
        if (CZR_PostscriptVM_Object* element = ElementAt(i))
            destination->SetElement(i, element->Duplicate());
    }
    // The result is the target's first n elements, as PostScript's copy gives: a later change
    // of the source (a reused read buffer) must not show through it.
    return destination->SubArray(0, n);
}

bool CZR_PostscriptVM_Object_Array::Execute(CZR_PostscriptVM& vm)
{
    if (Executable() != 1)
        return CZR_PostscriptVM_Object::Execute(vm);
    // An executable array made by cvx runs every element, whatever each one returns.
    for (int32_t i = 0; i < Length(); ++i) {
        // A false result ends the walk only together with an exit request. Length and ElementAt
        // are asked again on each turn because an element may change this array.
        if (CZR_PostscriptVM_Object* element = ElementAt(i))
            if (!vm.ExecuteHeld(element) && vm.m_exitRequested)
                return false;
        if (vm.Aborted())
            break;
    }
    return true;
}

bool CZR_PostscriptVM_Object_Array::Populate()
{
    ReleaseCells();
    return true;
}

CZR_PostscriptVM_Object* CZR_PostscriptVM_Object_Array::ElementAt(int32_t index) const
{
    if (index < 0 || static_cast<uint32_t>(index) >= m_cells.Size())
        return nullptr;
    // The pointer is borrowed: a store into the cell can free the object unless someone else holds
    // a reference.
    return m_cells.At(static_cast<uint32_t>(index)).get();
}

// Unlike Append it accepts a null value. A store does not raise the version of the cells, so a
// view held by a running procedure stays valid and sees the new value.
bool CZR_PostscriptVM_Object_Array::SetElement(int32_t index, PsObjectRef value)
{
    if (index < 0 || static_cast<uint32_t>(index) >= m_cells.Size())
        return false;
    // The old value is released only after the cell holds the new one.
    std::swap(m_cells.At(static_cast<uint32_t>(index)), value);
    return true;
}

bool CZR_PostscriptVM_Object_Array::Append(PsObjectRef value)
{
    if (!value)
        return false;
    // After taking the first 2 cells of a 4-cell array, appending to that sub-array starts a new
    // block, since the parent's third cell lies just past its end. The parent is not overwritten.
    m_cells.Append(std::move(value));
    return true;
}

bool CZR_PostscriptVM_Object_Array::Prepend(PsObjectRef value)
{
    if (!value)
        return false;
    // Puts a new one-cell block in front, so prepending to a non-empty array leaves it in several
    // pieces and ContiguousRun no longer offers a view.
    m_cells.Prepend(std::move(value));
    return true;
}

void CZR_PostscriptVM_Object_Array::AssignElements(std::vector<PsObjectRef> values)
{
    // The values go into a new block; sub-arrays taken earlier keep the old cells.
    m_cells.Assign(std::move(values));
}

PsRef<CZR_PostscriptVM_Object_Array> CZR_PostscriptVM_Object_Array::SubArray(int32_t first, int32_t count) const
{
    // Added in 64 bits, as first 2147483647 plus count 1 would overflow 32. A count of 0 is valid,
    // even with first equal to the length.
    if (first < 0 || count < 0 || static_cast<int64_t>(first) + count > Length())
        return nullptr;
    auto result = PsNew<CZR_PostscriptVM_Object_Array>();
    result->m_cells = m_cells.Slice(static_cast<uint32_t>(first), static_cast<uint32_t>(count));
    return result;
}

void CZR_PostscriptVM_Object_Array::ReleaseCells()
{
    // Lets go of this array's segments only; cells also held by a sub-array live on there.
    m_cells.Clear();
}

void CZR_PostscriptVM_Object_Array::BindNames(CZR_PostscriptVM& vm)
{
    // Covers the direct elements and does not descend into nested procedures. When the work limit
    // is reached, names bound so far stay bound.
    for (int32_t i = 0; i < Length(); ++i) {
        CZR_PostscriptVM_Object* element = ElementAt(i);
        if (!element || element->Kind() != PsKindName)
            continue;
        CZR_PostscriptVM_Object* value = vm.m_dictStack.Lookup(element->TextView(), nullptr);
        // Each name is a search of the dictionary stack, charged as a run's lookup is.
        if (const uint64_t work = vm.m_dictStack.LastLookupWork(); work > 0 && !vm.CountWork(work))
            return;
        // A name that is not found stays unbound. The bound one gets its own reference to the
        // value, not a pointer borrowed from the dictionary.
        if (value)
            static_cast<CZR_PostscriptVM_Object_Name*>(element)->SetBoundValue(PsObjectRef::Share(value));
    }
}

CZR_PostscriptVM_Object_Proc::CZR_PostscriptVM_Object_Proc() : CZR_PostscriptVM_Object_Array(PsKindArray, 1)
{
    // Its kind is the plain array kind, so code that tests Kind() accepts a procedure as an array;
    // this trait bit tells the two apart.
    m_traits |= kTraitProc;
}

bool CZR_PostscriptVM_Object_Proc::Execute(CZR_PostscriptVM& vm)
{
    // An element may store into this very procedure or change its cells: a store is seen through
    // the view of the cells, any other change ends the view and the walk goes on from the cells.
    uint32_t i = 0;
    // The size is read again for each new view, so a procedure that empties itself simply ends
    // here.
    while (i < m_cells.Size()) {
        const auto run = m_cells.ContiguousRun();
        // Cells in several pieces are fetched one at a time by index, which needs no view that
        // could go stale.
        if (!run.items) {
            CZR_PostscriptVM_Object* element = m_cells.At(i).get();
            ++i;
            if (element && !vm.ExecuteHeld(element))
                return false;
            continue;
        }
        while (i < run.length) {
            CZR_PostscriptVM_Object* element = run.items[i].get();
            // Advanced before the element runs, so that after a break the walk resumes at the next
            // element and does not repeat this one.
            ++i;
            if (!element)
                continue;
            // A number is only pushed, which changes no cells; after the last element the walk
            // looks at the cells again anyway.
            const int32_t kind = element->Kind();
            if (kind == PsKindInteger || kind == PsKindReal) {
                if (!vm.PushHeld(element))
                    return false;
                continue;
            }
            if (!vm.ExecuteHeld(element))
                return false;
            // If the second of 5 elements appends a cell, the generation differs and the view is
            // dropped at i = 2; the outer loop then takes a new view of 6 cells and goes on from
            // there.
            if (i < run.length && !m_cells.Unchanged(run))
                break;
        }
    }
    return true;
}

void CZR_PostscriptVM_Object_Proc::Reset(int32_t) {}

// ---- strings ----

CZR_PostscriptVM_Object_String::CZR_PostscriptVM_Object_String(int32_t n)
    : CZR_PostscriptVM_Object_Array(PsKindString, 0)
{
    // Characters live in m_chars, apart from the cells inherited from the array class. A string of
    // n starts as n zero bytes, which count towards its length.
    if (n > 0)
        m_chars.Assign(std::vector<char>(static_cast<size_t>(n), '\0'));
}

CZR_PostscriptVM_Object_String::CZR_PostscriptVM_Object_String(std::string_view text)
    : CZR_PostscriptVM_Object_Array(PsKindString, 0)
{
    SetText(text);
}

CZR_PostscriptVM_Object_String::CZR_PostscriptVM_Object_String(std::string_view text, HexTag)
    : CZR_PostscriptVM_Object_String(text)
{
}

PsObjectRef CZR_PostscriptVM_Object_String::Clone()
{
    return PsNew<CZR_PostscriptVM_Object_Array>();
}

bool CZR_PostscriptVM_Object_String::CopyFrom(CZR_PostscriptVM_Object* source)
{
    if (!source || source->Kind() != PsKindString || source->Length() > Length())
        return false;
    auto* string = static_cast<CZR_PostscriptVM_Object_String*>(source);
    for (int32_t i = 0; i < string->Length(); ++i)
        SetCharAt(i, string->CharAt(i));
    return true;
}

PsObjectRef CZR_PostscriptVM_Object_String::CopyInto(CZR_PostscriptVM_Object* target)
{
    // A target that is too short is refused before any character is stored. The result shares the
    // target's cells, so later stores through either one show in the other.
    if (!target || target->Kind() != PsKindString || target->Length() < Length())
        return nullptr;
    auto* destination = static_cast<CZR_PostscriptVM_Object_String*>(target);
    for (int32_t i = 0; i < Length(); ++i)
        destination->SetCharAt(i, CharAt(i));
    return destination->SubString(0, Length());
}

int32_t CZR_PostscriptVM_Object_String::GetInt() const
{
    // Only the leading decimal digits count: "16#FF" gives 16.
    return PsParseInt(GetText());
}

double CZR_PostscriptVM_Object_String::GetReal() const
{
    return PsParseReal(GetText());
}

std::string CZR_PostscriptVM_Object_String::GetText() const
{
    std::string text;
    text.reserve(m_chars.Size());
    // Collected cell by cell because the characters may lie in several blocks; zero bytes are
    // kept.
    for (uint32_t i = 0; i < m_chars.Size(); ++i)
        text.push_back(m_chars.At(i));
    return text;
}

bool CZR_PostscriptVM_Object_String::SetText(std::string_view text)
{
    // Overwrites from the start; a longer text appends, characters past its end stay.
    uint32_t n = static_cast<uint32_t>(text.size());
    // "ab" set over "hello" leaves "abllo"; "abcdefg" overwrites 5 characters and appends 2. The
    // overwritten cells may be shared, so substrings see the change.
    uint32_t overlap = n < m_chars.Size() ? n : m_chars.Size();
    for (uint32_t i = 0; i < overlap; ++i)
        m_chars.At(i) = text[i];
    // Filling an empty string in one go avoids growing the block character by character.
    if (m_chars.Size() == 0 && n > 0) {
        m_chars.Assign(std::vector<char>(text.begin(), text.end()));
        return true;
    }
    for (uint32_t i = overlap; i < n; ++i)
        m_chars.Append(text[i]);
    return true;
}

bool CZR_PostscriptVM_Object_String::Execute(CZR_PostscriptVM& vm)
{
    // The program runs from the copy that GetText makes, so it may change this string while it
    // runs.
    if (Executable() != 1)
        return CZR_PostscriptVM_Object::Execute(vm);
    // An executable string is a program, as a file is.
    return PsRunProgramText(vm, GetText(), false);
}

bool CZR_PostscriptVM_Object_String::Populate()
{
    // Replaces the array version, which would empty the inherited cells and leave the characters.
    m_chars.Clear();
    return true;
}

int32_t CZR_PostscriptVM_Object_String::CharAt(int32_t index) const
{
    if (index < 0 || static_cast<uint32_t>(index) >= m_chars.Size())
        return 0;
    // Sign-extended, so the range is -128 to 127 and byte 0xE9 reads as -23. An index out of range
    // gives 0, the same as a stored zero byte.
    return static_cast<signed char>(m_chars.At(static_cast<uint32_t>(index)));
}

bool CZR_PostscriptVM_Object_String::SetCharAt(int32_t index, int32_t value)
{
    if (index < 0 || static_cast<uint32_t>(index) >= m_chars.Size())
        return false;
    // Keeps the low 8 bits: 0x141 stores 0x41, and -23 stores 0xE9, so values from CharAt go back
    // unchanged.
    m_chars.At(static_cast<uint32_t>(index)) = static_cast<char>(static_cast<uint32_t>(value) & 0xFF);
    return true;
}

PsRef<CZR_PostscriptVM_Object_String> CZR_PostscriptVM_Object_String::SubString(int32_t first, int32_t count) const
{
    if (first < 0 || count < 0 || static_cast<int64_t>(first) + count > Length())
        return nullptr;
    auto result = PsNew<CZR_PostscriptVM_Object_String>(0);
    // Shares the cells as SubArray does, so a store into the substring changes this string too.
    result->m_chars = m_chars.Slice(static_cast<uint32_t>(first), static_cast<uint32_t>(count));
    return result;
}

CZR_PostscriptVM_Object_StringHexData::CZR_PostscriptVM_Object_StringHexData(std::string_view bytes)
    : CZR_PostscriptVM_Object_String(bytes, HexTag{})
{
}

// ---- dictionaries ----

CZR_PostscriptVM_Object_Dict::CZR_PostscriptVM_Object_Dict(std::string_view name)
    : CZR_PostscriptVM_Object(PsKindDictionary), m_serial(++g_dictionarySerial), m_account(PsHeap::CurrentAccount())
{
    m_heapNode.Attach(this);
    // An unnamed dictionary is named after its serial, for example "_7".
    if (name.empty())
        SetText("_" + std::to_string(m_serial));
    else
        SetText(name);
}

CZR_PostscriptVM_Object_Dict::~CZR_PostscriptVM_Object_Dict()
{
    // Gives the cost of the remaining entries back to the account, which the dictionary holds
    // itself so that it outlives the run if need be.
    Clear();
}

PsObjectRef CZR_PostscriptVM_Object_Dict::Clone()
{
    // The new dictionary takes over the text but none of the entries.
    return PsNew<CZR_PostscriptVM_Object_Dict>(TextView());
}

PsObjectRef CZR_PostscriptVM_Object_Dict::CopyInto(CZR_PostscriptVM_Object* target)
{
    if (!target || target->Kind() != PsKindDictionary)
        return nullptr;
    auto* destination = static_cast<CZR_PostscriptVM_Object_Dict*>(target);
    // Returning early keeps the loop below from writing to the map it is walking.
    if (destination == this)
        return PsObjectRef::Share(target);
    // Equal keys are overwritten and the target's other keys stay. The values are shared, not
    // duplicated.
    for (const auto& [key, value] : m_entries)
        destination->Put(key, value);
    return PsObjectRef::Share(target);
}

void CZR_PostscriptVM_Object_Dict::Reset(int32_t)
{
    Clear();
}

const CZR_PostscriptVM_Object_Dict::Entry* CZR_PostscriptVM_Object_Dict::FindEntry(std::string_view name) const
{
    auto it = m_entries.find(name);
    // Gives the map's own entry, so a caller that keeps it sees values swapped in later by Put or
    // Replace; removing the key or clearing the dictionary ends its life.
    return it == m_entries.end() ? nullptr : &*it;
}

CZR_PostscriptVM_Object* CZR_PostscriptVM_Object_Dict::Find(std::string_view name) const
{
    auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : it->second.get();
}

bool CZR_PostscriptVM_Object_Dict::Put(std::string_view name, PsObjectRef value)
{
    if (!value)
        return false;
    auto it = m_entries.find(name);
    if (it != m_entries.end()) {
        // The set of keys is unchanged, so epoch, cursor, filter and charge stay as they are. The
        // old value is released on return, when the entry already holds the new one.
        std::swap(it->second, value);
        return true;
    }
    m_entries.emplace(std::string(name), std::move(value));
    m_keyBytes += name.size();
    const uint64_t hash = PsKeyHash(name);
    // Two bytes of the hash each pick one of 256 bits: a = 200 sets bit 8 of word 3. A clear bit
    // proves a key absent, while set bits may stem from other keys.
    const uint32_t a = hash & 255u, b = (hash >> 8) & 255u;
    m_keyFilter[a >> 6] |= uint64_t(1) << (a & 63);
    m_keyFilter[b >> 6] |= uint64_t(1) << (b & 63);
    ++PsLookupEpoch();
    // An insertion can change the positions of entries, so the iterator remembered by EntryAt is
    // given up.
    m_cursorIndex = -1;
    if (m_account)
        m_account->Charge(EntryCost(name));
    return true;
}

bool CZR_PostscriptVM_Object_Dict::PutObject(CZR_PostscriptVM_Object* key, PsObjectRef value)
{
    if (!key || !value)
        return false;
    if (key->Kind() == PsKindString || key->IsNumber() || key->Kind() == PsKindBoolean)
        return Put(PsDictKeyText(*key), std::move(value));
    return Put(key->TextView(), std::move(value));
}

void CZR_PostscriptVM_Object_Dict::Register(std::string_view name, PsObjectRef value)
{
    // Taken before the move, which leaves value empty.
    CZR_PostscriptVM_Object* object = value.get();
    Put(name, std::move(value));
    if (object)
        object->SetText(name);
}

bool CZR_PostscriptVM_Object_Dict::Replace(std::string_view name, PsObjectRef value)
{
    if (!value)
        return false;
    auto it = m_entries.find(name);
    // Never adds a key, which is the difference from Put.
    if (it == m_entries.end())
        return false;
    std::swap(it->second, value);
    return true;
}

bool CZR_PostscriptVM_Object_Dict::Remove(std::string_view name)
{
    auto it = m_entries.find(name);
    if (it == m_entries.end())
        return false;
    // Moved out so that it is released on return, once the map and its counts are consistent
    // again: its destruction may lead back here.
    PsObjectRef value = std::move(it->second);
    // Cost and length are read from the stored key, so this has to come before the erase. The
    // filter bits stay set, since another key may share them.
    if (m_account)
        m_account->Refund(EntryCost(it->first));
    m_keyBytes -= it->first.size();
    m_entries.erase(it);
    ++PsLookupEpoch();
    m_cursorIndex = -1;
    return true;
}

CZR_PostscriptVM_Object* CZR_PostscriptVM_Object_Dict::EntryAt(int32_t index, std::string* keyOut) const
{
    if (index < 0 || index >= Length())
        return nullptr;
    // Moves on from the last position, so a walk in rising order takes one step per entry. From 5,
    // index 7 costs 2 steps; index 3 starts over and costs 3.
    if (m_cursorIndex >= 0 && m_cursorIndex <= index) {
        m_lastSteps = index - m_cursorIndex;
        std::advance(m_cursor, m_lastSteps);
    } else {
        m_lastSteps = index;
        m_cursor = m_entries.begin();
        std::advance(m_cursor, index);
    }
    m_cursorIndex = index;
    if (keyOut)
        *keyOut = m_cursor->first;
    return m_cursor->second.get();
}

void CZR_PostscriptVM_Object_Dict::Clear()
{
    // The entries are released on return, when the dictionary is already empty and the refunds are
    // done, so a value whose destruction reaches back finds it in order.
    Map entries = std::move(m_entries);
    // A moved-from map is valid but need not be empty.
    m_entries.clear();
    m_keyBytes = 0;
    std::fill(std::begin(m_keyFilter), std::end(m_keyFilter), 0);
    ++PsLookupEpoch();
    m_cursorIndex = -1;
    if (m_account) {
        // Refunds the same EntryCost per key that Put charged.
        for (const auto& entry : entries)
            m_account->Refund(EntryCost(entry.first));
    }
}
