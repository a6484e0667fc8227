#pragma once
// PostscriptVM values: every number, name, string, array, dictionary, operator and comment the
// interpreter handles is a heap object shared by reference counting (PsRef).

#include "postscript/PostscriptVM_Heap.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CZR_PostscriptVM;
class CZR_PostscriptVM_Object;
class CZR_PostscriptVM_Object_Dict;

// Kind codes of the values (the numbers are part of the interpreter's contract).
enum CZR_PostscriptVM_ObjectKind : int32_t {
    PsKindBase = 0,
    PsKindBoolean = 1,
    PsKindFont = 2,
    PsKindInteger = 3,
    PsKindMark = 4,
    PsKindName = 5,
    PsKindNull = 6,
    PsKindOperator = 7,
    PsKindReal = 8,
    PsKindArray = 9,
    PsKindDictionary = 10,
    PsKindFile = 11,
    PsKindGState = 12,
    PsKindPackedArray = 13,
    PsKindSave = 14,
    PsKindString = 15,
    PsKindComment = 16,
    PsKindStructuredComment = 17,
};

// Access values set by readonly, executeonly and noaccess.
enum : int32_t { PsAccessUnlimited = 0, PsAccessReadOnly = 1, PsAccessExecuteOnly = 2, PsAccessNone = 3 };

// Gives up one reference; the object is destroyed when none is left. Destruction is iterative, so
// arbitrarily deep nesting (arrays in arrays ...) never exhausts the native stack.
inline void PsReleaseObject(CZR_PostscriptVM_Object* object);
void PsDestroyObject(CZR_PostscriptVM_Object* object);

// An owning, counted reference to a value.
template <class T> class PsRef {
public:
    PsRef() = default;
    PsRef(std::nullptr_t) {}
    PsRef(const PsRef& other) : m_object(other.m_object) { AddRef(); }
    PsRef(PsRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U> PsRef(const PsRef<U>& other) : m_object(other.get()) { AddRef(); }
    template <class U> PsRef(PsRef<U>&& other) noexcept : m_object(other.Detach()) {}
    ~PsRef() { Reset(); }

    PsRef& operator=(const PsRef& other)
    {
        PsRef(other).Swap(*this);
        return *this;
    }
    PsRef& operator=(PsRef&& other) noexcept
    {
        T* old = std::exchange(m_object, std::exchange(other.m_object, nullptr));
        if (old)
            PsReleaseObject(old);
        return *this;
    }
    PsRef& operator=(std::nullptr_t) noexcept
    {
        Reset();
        return *this;
    }
    void Swap(PsRef& other) noexcept { std::swap(m_object, other.m_object); }
    // Rotating and sorting stacks of references only exchanges pointers.
    friend void swap(PsRef& a, PsRef& b) noexcept { a.Swap(b); }

    // Takes over a reference the caller already owns (a fresh object has one).
    static PsRef Adopt(T* object)
    {
        PsRef ref;
        ref.m_object = object;
        return ref;
    }
    // Adds a reference of its own.
    static PsRef Share(T* object)
    {
        PsRef ref;
        ref.m_object = object;
        ref.AddRef();
        return ref;
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    // Hands the reference to the caller.
    T* Detach() { return std::exchange(m_object, nullptr); }
    // The pointer itself, for a container that only moves its references among its own slots
    // (no count changes).
    T*& Slot() { return m_object; }
    void Reset()
    {
        if (m_object)
            PsReleaseObject(std::exchange(m_object, nullptr));
    }

private:
    void AddRef();
    T* m_object = nullptr;
};

using PsObjectRef = PsRef<CZR_PostscriptVM_Object>;

template <class T, class... Args> [[gnu::always_inline]] inline PsRef<T> PsNew(Args&&... args)
{
    return PsRef<T>::Adopt(new T(std::forward<Args>(args)...));
}

// Truncates toward zero into 32 bits; out-of-range values saturate, NaN gives 0.
int32_t PsTruncateToInt(double value);
// strtol/strtod in the C locale over a byte text, as the number conversions of strings need.
int32_t PsParseInt(std::string_view text);
double PsParseReal(std::string_view text);
// Byte-wise comparison of two texts as zero-terminated strings (bytes unsigned).
int PsCompareTexts(std::string_view a, std::string_view b);

// Raised whenever a name lookup could change its answer: a key added to or removed from any
// dictionary, a dictionary stack pushed or popped. Per thread, as every run stays on its thread.
inline thread_local uint64_t t_psLookupEpoch = 1;
inline uint64_t& PsLookupEpoch()
{
    return t_psLookupEpoch;
}

// The last lookup of an executable name or operator: valid while the epoch has not moved. It
// points at the dictionary entry itself, so a value replaced under the same key is seen.
struct PsLookupCache {
    uint64_t epoch = 0;
    const void* stack = nullptr;
    const std::pair<const std::string, PsRef<CZR_PostscriptVM_Object>>* entry = nullptr;
    CZR_PostscriptVM_Object_Dict* foundIn = nullptr;
};


class CZR_PostscriptVM_Object {
public:
    explicit CZR_PostscriptVM_Object(int32_t kind) : m_kind(kind) {}
    virtual ~CZR_PostscriptVM_Object() = default;
    CZR_PostscriptVM_Object(const CZR_PostscriptVM_Object&) = delete;
    CZR_PostscriptVM_Object& operator=(const CZR_PostscriptVM_Object&) = delete;

    int32_t Kind() const { return m_kind; }
    int32_t Executable() const { return m_executable; }
    void SetExecutable(int32_t executable) { m_executable = executable; }
    int32_t Access() const { return m_access; }
    void SetAccess(int32_t access) { m_access = static_cast<int16_t>(access); }
    int32_t RefCount() const { return m_refCount; }
    void AddRef() { ++m_refCount; }
    bool IsNumber() const { return m_kind == PsKindInteger || m_kind == PsKindReal; }
    // Executable arrays are procedures wherever an operand must be one.
    bool IsProcedure() const { return m_kind == PsKindArray && m_executable == 1; }
    // An object of the procedure class (CZR_PostscriptVM_Object_Proc), whatever its attribute.
    bool IsProcClass() const { return (m_traits & kTraitProc) != 0; }

    // The stored text (names, marks, operators, dictionaries, comments); strings answer GetText.
    std::string_view TextView() const { return m_text ? std::string_view(*m_text) : std::string_view(); }

    virtual PsObjectRef Duplicate();
    virtual PsObjectRef Clone() = 0;
    virtual bool CopyFrom(CZR_PostscriptVM_Object* source);
    virtual PsObjectRef CopyInto(CZR_PostscriptVM_Object* target);
    virtual int32_t GetInt() const;
    virtual double GetReal() const;
    virtual std::string GetText() const;
    virtual void SetInt(int32_t value);
    virtual void SetReal(double value);
    virtual bool SetText(std::string_view text);
    virtual int32_t Length() const;
    virtual bool Execute(CZR_PostscriptVM& vm);
    virtual bool Populate();
    virtual void Reset(int32_t how);

    // Drops everything the object holds; used to break reference cycles when a run is torn down.
    virtual void ReleaseContents() {}

protected:
    // Shares the text of another object (copies of names and marks).
    void ShareText(const CZR_PostscriptVM_Object& other) { m_text = other.m_text; }

private:
    friend void PsReleaseObject(CZR_PostscriptVM_Object* object);
    friend void PsDestroyObject(CZR_PostscriptVM_Object* object);

    int32_t m_kind;
    int32_t m_executable = 0;
    int16_t m_access = PsAccessUnlimited;

protected:
    // Facts about the class that the run loop reads without a virtual call.
    enum : uint16_t { kTraitProc = 1 };
    uint16_t m_traits = 0;

private:
    int32_t m_refCount = 1;
    std::shared_ptr<const std::string> m_text;
};

inline void PsReleaseObject(CZR_PostscriptVM_Object* object)
{
    if (object && --object->m_refCount <= 0)
        PsDestroyObject(object);
}

template <class T> void PsRef<T>::AddRef()
{
    if (m_object)
        static_cast<CZR_PostscriptVM_Object*>(m_object)->AddRef();
}

class CZR_PostscriptVM_Object_Null final : public CZR_PostscriptVM_Object {
public:
    NUBO_PS_SMALL_OBJECT(CZR_PostscriptVM_Object_Null)
    CZR_PostscriptVM_Object_Null() : CZR_PostscriptVM_Object(PsKindNull) {}
    PsObjectRef Duplicate() override;
    PsObjectRef Clone() override { return Duplicate(); }
};

class CZR_PostscriptVM_Object_Boolean final : public CZR_PostscriptVM_Object {
public:
    NUBO_PS_SMALL_OBJECT(CZR_PostscriptVM_Object_Boolean)
    explicit CZR_PostscriptVM_Object_Boolean(bool value)
        : CZR_PostscriptVM_Object(PsKindBoolean), m_value(value ? 1 : 0)
    {
    }
    bool Value() const { return m_value != 0; }
    PsObjectRef Duplicate() override;
    PsObjectRef Clone() override { return Duplicate(); }
    int32_t GetInt() const override { return m_value; }
    void SetInt(int32_t value) override { m_value = value; }

private:
    int32_t m_value;
};

class CZR_PostscriptVM_Object_Int final : public CZR_PostscriptVM_Object {
public:
    NUBO_PS_SMALL_OBJECT(CZR_PostscriptVM_Object_Int)
    explicit CZR_PostscriptVM_Object_Int(int32_t value) : CZR_PostscriptVM_Object(PsKindInteger), m_value(value) {}
    int32_t Value() const { return m_value; }
    PsObjectRef Duplicate() override;
    PsObjectRef Clone() override { return Duplicate(); }
    int32_t GetInt() const override { return m_value; }
    double GetReal() const override { return m_value; }
    void SetInt(int32_t value) override { m_value = value; }

private:
    int32_t m_value;
};

class CZR_PostscriptVM_Object_Real final : public CZR_PostscriptVM_Object {
public:
    NUBO_PS_SMALL_OBJECT(CZR_PostscriptVM_Object_Real)
    explicit CZR_PostscriptVM_Object_Real(double value) : CZR_PostscriptVM_Object(PsKindReal), m_value(value) {}
    double Value() const { return m_value; }
    PsObjectRef Duplicate() override;
    PsObjectRef Clone() override { return Duplicate(); }
    int32_t GetInt() const override { return PsTruncateToInt(m_value); }
    double GetReal() const override { return m_value; }
    void SetInt(int32_t value) override { m_value = value; }
    void SetReal(double value) override { m_value = value; }

private:
    double m_value;
};

// GetInt and GetReal without a virtual call for the two number kinds, which the operators read
// for nearly every operand.
inline int32_t PsIntOf(const CZR_PostscriptVM_Object& object)
{
    if (object.Kind() == PsKindInteger)
        return static_cast<const CZR_PostscriptVM_Object_Int&>(object).Value();
    return object.GetInt();
}
inline double PsRealOf(const CZR_PostscriptVM_Object& object)
{
    if (object.Kind() == PsKindInteger)
        return static_cast<const CZR_PostscriptVM_Object_Int&>(object).Value();
    if (object.Kind() == PsKindReal)
        return static_cast<const CZR_PostscriptVM_Object_Real&>(object).Value();
    return object.GetReal();
}
// A number, boolean or null: a value that is copied, never shared, as far as PostScript can
// tell.
inline bool PsIsSimpleValue(const CZR_PostscriptVM_Object& object)
{
    const int32_t kind = object.Kind();
    return kind == PsKindInteger || kind == PsKindReal || kind == PsKindBoolean || kind == PsKindNull;
}
// What dup and copy push for an operand. A plain number (no attribute, access or text) is shared
// instead of copied: nothing changes a number that more than one holder sees (results go into a
// number only while nobody else holds it, and an attribute change copies a shared one first), so
// the sharing cannot be told from a copy, and dup and copy allocate nothing.
inline PsObjectRef PsDuplicateOf(CZR_PostscriptVM_Object& object)
{
    if ((object.Kind() == PsKindInteger || object.Kind() == PsKindReal) && object.Executable() == 0 &&
        object.Access() == PsAccessUnlimited && object.TextView().empty())
        return PsObjectRef::Share(&object);
    return object.Duplicate();
}
// The object itself when its holder is the only one or it is shared by nature (arrays,
// dictionaries ...); a copy of a simple value that others hold too, so that changing its attributes
// changes it for this holder alone.
inline PsObjectRef PsUnsharedForChange(PsObjectRef object)
{
    if (!object || object->RefCount() == 1 || !PsIsSimpleValue(*object))
        return object;
    PsObjectRef copy = object->Duplicate();
    copy->SetExecutable(object->Executable());
    copy->SetAccess(object->Access());
    return copy;
}

class CZR_PostscriptVM_Object_Mark : public CZR_PostscriptVM_Object {
public:
    NUBO_PS_SMALL_OBJECT(CZR_PostscriptVM_Object_Mark)
    explicit CZR_PostscriptVM_Object_Mark(std::string_view text);
    PsObjectRef Duplicate() override;
    PsObjectRef Clone() override { return Duplicate(); }
    // A mark does nothing when executed as the value of a name.
    bool Execute(CZR_PostscriptVM& vm) override;
};

class CZR_PostscriptVM_Object_Name : public CZR_PostscriptVM_Object {
public:
    NUBO_PS_SMALL_OBJECT(CZR_PostscriptVM_Object_Name)
    CZR_PostscriptVM_Object_Name(std::string_view text, int32_t executable);
    PsObjectRef Duplicate() override;
    PsObjectRef Clone() override { return Duplicate(); }
    // The value the name had when its procedure was bound (bind); nothing reads it back.
    CZR_PostscriptVM_Object* BoundValue() const { return m_boundValue.get(); }
    void SetBoundValue(PsObjectRef value) { m_boundValue = std::move(value); }

    PsLookupCache m_lookupCache;

private:
    PsObjectRef m_boundValue;
};

// The base of every built-in operator (PostscriptVM_Operator.h).
class CZR_PostscriptVM_Object_Operator : public CZR_PostscriptVM_Object {
public:
    CZR_PostscriptVM_Object_Operator();
    PsObjectRef Clone() override { return Duplicate(); }

    PsLookupCache m_lookupCache;
};

// The lookup cache of a name or operator (the two kinds that execute by name).
inline PsLookupCache& PsLookupCacheOf(CZR_PostscriptVM_Object* object)
{
    return object->Kind() == PsKindName ? static_cast<CZR_PostscriptVM_Object_Name*>(object)->m_lookupCache
                                        : static_cast<CZR_PostscriptVM_Object_Operator*>(object)->m_lookupCache;
}

class CZR_PostscriptVM_Object_Comment : public CZR_PostscriptVM_Object {
public:
    explicit CZR_PostscriptVM_Object_Comment(std::string_view text);
    PsObjectRef Clone() override;
};

// Keyword codes of structured ("%%") and Illustrator comments.
enum : int32_t {
    PsCommentOther = 1,
    PsCommentEndComments = 2,
    PsCommentBeginProlog = 3,
    PsCommentEndProlog = 4,
    PsCommentBeginResource = 5,
    PsCommentEndResource = 6,
    PsCommentBeginSetup = 7,
    PsCommentEndSetup = 8,
    PsCommentPage = 9,
    PsCommentPageTrailer = 10,
    PsCommentBeginPageSetup = 11,
    PsCommentEndPageSetup = 12,
    PsCommentTrailer = 13,
    PsCommentBeginDefaults = 14,
    PsCommentEndDefaults = 15,
    PsCommentIncludeResource = 16,
    PsCommentEOF = 17,
    PsCommentAiBeginLayer = 19,
    PsCommentAiEndLayer = 20,
    PsCommentAiNote = 21,
    PsCommentAiFile = 22,
    PsCommentAiBeginRaster = 23,
    PsCommentAiEndRaster = 24,
    PsCommentAiBeginNonPrinting = 25,
    PsCommentAiEndNonPrinting = 26,
    PsCommentAiBeginPalette = 27,
    PsCommentAiEndPalette = 28,
};

class CZR_PostscriptVM_Object_CommentStructured : public CZR_PostscriptVM_Object {
public:
    explicit CZR_PostscriptVM_Object_CommentStructured(std::string_view keyword);
    PsObjectRef Clone() override;
    bool Populate() override;

    int32_t Code() const { return m_code; }
    int32_t AiVersion() const { return m_aiVersion; }
    const std::string& AiKeyword() const { return m_aiKeyword; }
    const std::vector<PsObjectRef>& Arguments() const { return m_arguments; }
    void AddArgument(PsObjectRef argument);

private:
    int32_t m_code = PsCommentOther;
    std::vector<PsObjectRef> m_arguments;
    int32_t m_aiVersion = 0;
    std::string m_aiKeyword;
};

struct PsFileReader;

// A file: nothing to read (an end of file at once), the program's own input (currentfile) or a
// decoding filter over another source. Copies of the value read the same file.
class CZR_PostscriptVM_Object_File : public CZR_PostscriptVM_Object {
public:
    CZR_PostscriptVM_Object_File() : CZR_PostscriptVM_Object(PsKindFile) {}
    explicit CZR_PostscriptVM_Object_File(std::shared_ptr<PsFileReader> reader)
        : CZR_PostscriptVM_Object(PsKindFile), m_reader(std::move(reader))
    {
    }
    PsObjectRef Clone() override;
    // An executable file runs the program its bytes hold.
    bool Execute(CZR_PostscriptVM& vm) override;
    PsFileReader* Reader() const { return m_reader.get(); }

private:
    std::shared_ptr<PsFileReader> m_reader;
};

class CZR_PostscriptVM_Object_Save : public CZR_PostscriptVM_Object {
public:
    CZR_PostscriptVM_Object_Save() : CZR_PostscriptVM_Object(PsKindSave) {}
    PsObjectRef Clone() override;
};

class CZR_PostscriptVM_Object_String;

// Arrays (and procedures) keep their elements in cells that sub-arrays share.
class CZR_PostscriptVM_Object_Array : public CZR_PostscriptVM_Object {
public:
    NUBO_PS_SMALL_OBJECT(CZR_PostscriptVM_Object_Array)
    // n cells, each holding a new null (a negative n gives none).
    explicit CZR_PostscriptVM_Object_Array(int32_t n = 0);
    ~CZR_PostscriptVM_Object_Array() override;

    PsObjectRef Clone() override;
    bool CopyFrom(CZR_PostscriptVM_Object* source) override;
    PsObjectRef CopyInto(CZR_PostscriptVM_Object* target) override;
    int32_t Length() const override { return static_cast<int32_t>(m_cells.Size()); }
    bool Execute(CZR_PostscriptVM& vm) override;
    bool Populate() override;
    void ReleaseContents() override { ReleaseCells(); }

    // Borrowed; null outside the cells or for an empty cell.
    CZR_PostscriptVM_Object* ElementAt(int32_t index) const;
    bool SetElement(int32_t index, PsObjectRef value);
    bool Append(PsObjectRef value);
    bool Prepend(PsObjectRef value);
    // Replaces every cell by new private ones holding the values.
    void AssignElements(std::vector<PsObjectRef> values);
    PsRef<CZR_PostscriptVM_Object_Array> SubArray(int32_t first, int32_t count) const;
    void ReleaseCells();
    void BindNames(CZR_PostscriptVM& vm);

protected:
    // For the subclasses that fix kind and attribute themselves.
    CZR_PostscriptVM_Object_Array(int32_t kind, int32_t executable);

    PsCellSequence<PsObjectRef, 64> m_cells;
    PsHeapNode m_heapNode;
};

class CZR_PostscriptVM_Object_Proc : public CZR_PostscriptVM_Object_Array {
public:
    CZR_PostscriptVM_Object_Proc();
    bool Execute(CZR_PostscriptVM& vm) override;
    void Reset(int32_t how) override;

    // A procedure of exactly one element, such as a short name for an operator (/R {roll} def):
    // true with the element (null for an empty cell), which the run loop then executes in place
    // of the procedure, as the procedure's own Execute would.
    static bool IsProcOfOne(const CZR_PostscriptVM_Object* object, CZR_PostscriptVM_Object*& element)
    {
        if (!object->IsProcClass())
            return false;
        const auto* proc = static_cast<const CZR_PostscriptVM_Object_Proc*>(object);
        if (proc->m_cells.Size() != 1)
            return false;
        element = proc->m_cells.At(0).get();
        return true;
    }
};

// Strings keep their characters as bytes in shared cells (sub-strings share them), read back as
// signed 8-bit values by CharAt.
class CZR_PostscriptVM_Object_String : public CZR_PostscriptVM_Object_Array {
public:
    explicit CZR_PostscriptVM_Object_String(int32_t n);
    explicit CZR_PostscriptVM_Object_String(std::string_view text);

    PsObjectRef Clone() override;
    bool CopyFrom(CZR_PostscriptVM_Object* source) override;
    PsObjectRef CopyInto(CZR_PostscriptVM_Object* target) override;
    int32_t GetInt() const override;
    double GetReal() const override;
    std::string GetText() const override;
    bool SetText(std::string_view text) override;
    int32_t Length() const override { return static_cast<int32_t>(m_chars.Size()); }
    bool Execute(CZR_PostscriptVM& vm) override;
    bool Populate() override;
    void ReleaseContents() override { m_chars.Clear(); }

    int32_t CharAt(int32_t index) const;
    bool SetCharAt(int32_t index, int32_t value);
    PsRef<CZR_PostscriptVM_Object_String> SubString(int32_t first, int32_t count) const;

protected:
    struct HexTag {};
    CZR_PostscriptVM_Object_String(std::string_view text, HexTag);
    PsCellSequence<char, 1> m_chars;
};

// A hexadecimal string as scanned: its characters are the bytes its digits stand for.
class CZR_PostscriptVM_Object_StringHexData : public CZR_PostscriptVM_Object_String {
public:
    explicit CZR_PostscriptVM_Object_StringHexData(std::string_view bytes);
};

// The text a key object addresses a dictionary entry by: a name's or string's text; numbers and
// booleans get texts of their own that no name has (a leading byte 1), so the integers 4 and 5
// are two keys, and a real of integral value is the same key as that integer.
std::string PsDictKeyText(const CZR_PostscriptVM_Object& key);
// Scans the text as a program and executes it token by token, as an executable string or file
// runs (a file's text being the current file meanwhile); false when a token fails.
bool PsRunProgramText(CZR_PostscriptVM& vm, const std::string& text, bool currentFile);
// The key object of an entry's text: a number or boolean for the texts above, else a literal name.
PsObjectRef PsDictKeyObject(const std::string& text);

// The hash of a dictionary key's text that CZR_PostscriptVM_Object_Dict::MayHold takes.
inline uint64_t PsKeyHash(std::string_view text)
{
    return std::hash<std::string_view>{}(text);
}

// A dictionary: entries ordered by key text, compared byte-wise.
class CZR_PostscriptVM_Object_Dict : public CZR_PostscriptVM_Object {
public:
    explicit CZR_PostscriptVM_Object_Dict(std::string_view name = {});
    ~CZR_PostscriptVM_Object_Dict() override;

    PsObjectRef Clone() override;
    PsObjectRef CopyInto(CZR_PostscriptVM_Object* target) override;
    int32_t Length() const override { return static_cast<int32_t>(m_entries.size()); }
    bool Populate() override { return true; }
    void Reset(int32_t how) override;
    void ReleaseContents() override { Clear(); }

    int32_t Serial() const { return m_serial; }
    CZR_PostscriptVM_Object* Find(std::string_view name) const;
    using Entry = std::pair<const std::string, PsObjectRef>;
    // The stored entry (stable until the key is removed), or null.
    const Entry* FindEntry(std::string_view name) const;
    bool Put(std::string_view name, PsObjectRef value);
    bool PutObject(CZR_PostscriptVM_Object* key, PsObjectRef value);
    void Register(std::string_view name, PsObjectRef value);
    bool Replace(std::string_view name, PsObjectRef value);
    bool Remove(std::string_view name);
    CZR_PostscriptVM_Object* EntryAt(int32_t index, std::string* keyOut) const;
    // Bytes of all keys together.
    size_t KeyBytes() const { return m_keyBytes; }
    // Entries the last EntryAt stepped over to reach its index.
    int32_t LastEntryAtSteps() const { return m_lastSteps; }
    void Clear();
    // False when no key of the dictionary has the hash (PsKeyHash); true when one may have it.
    // A name search down a deep dictionary stack skips most dictionaries without looking in them.
    bool MayHold(uint64_t hash) const
    {
        const uint32_t a = hash & 255u, b = (hash >> 8) & 255u;
        return (m_keyFilter[a >> 6] >> (a & 63) & 1u) && (m_keyFilter[b >> 6] >> (b & 63) & 1u);
    }

private:
    using Map = std::map<std::string, PsObjectRef, std::less<>>;
    static size_t EntryCost(std::string_view key) { return 96 + key.size(); }

    Map m_entries;
    int32_t m_serial;
    std::shared_ptr<PsHeapAccount> m_account;
    PsHeapNode m_heapNode;
    // forall walks the entries by index; remembering the last position keeps that linear.
    mutable int32_t m_cursorIndex = -1;
    mutable int32_t m_lastSteps = 0;
    size_t m_keyBytes = 0;
    mutable Map::const_iterator m_cursor;
    // Two bits of each key's hash; keys removed leave theirs until the dictionary is cleared.
    uint64_t m_keyFilter[4] = {};
};

// The dictionaries that fill themselves with operators (see PostscriptVM_Registration.cpp).
class CZR_PostscriptVM_Object_DictSystem : public CZR_PostscriptVM_Object_Dict {
public:
    CZR_PostscriptVM_Object_DictSystem() : CZR_PostscriptVM_Object_Dict("systemdict") {}
    bool Populate() override;
};

class CZR_PostscriptVM_Object_DictAi : public CZR_PostscriptVM_Object_Dict {
public:
    CZR_PostscriptVM_Object_DictAi() : CZR_PostscriptVM_Object_Dict("systemai_dict") {}
    bool Populate() override;
};

class CZR_PostscriptVM_Object_DictCategory : public CZR_PostscriptVM_Object_Dict {
public:
    CZR_PostscriptVM_Object_DictCategory() : CZR_PostscriptVM_Object_Dict() {}
    bool Populate() override;
};

class CZR_PostscriptVM_Object_DictHalftone : public CZR_PostscriptVM_Object_Dict {
public:
    explicit CZR_PostscriptVM_Object_DictHalftone(std::string_view name) : CZR_PostscriptVM_Object_Dict(name) {}
    bool Populate() override;
};
