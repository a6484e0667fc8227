// Creating arrays and strings, moving array elements to and from the operand stack, searching
// strings, types and attributes, and conversions between numbers, names and strings.
#include "postscript/PostscriptVM_Operator.h"

#include <charconv>
#include <cstring>
#include <string.h>

namespace {

// Largest array or string the interpreter makes; larger and negative sizes are range errors.
constexpr int32_t kMaxElements = 1073741823;
// Longest name cvn makes (names are copied freely, so they stay small).
constexpr size_t kMaxNameLength = 65535;

// The range test comes first, so a negative n never reaches the cast to size_t, where it would
// become huge. Memory and work are charged before the caller allocates. With 1 byte per element
// and 16 elements per unit, n = 1000 reserves 1000 bytes and counts 1 + 62 = 63 units; the leading
// 1 gives an empty object a cost too.
bool CheckSize(CZR_PostscriptVM& vm, int32_t n, size_t bytesPerElement, uint64_t elementsPerWork)
{
    if (n < 0 || n > kMaxElements)
        return PsRangeCheck(vm);
    return vm.ReserveMemory(static_cast<size_t>(n) * bytesPerElement) &&
           vm.CountWork(1 + static_cast<uint64_t>(n) / elementsPerWork);
}

std::string FixedSix(double value)
{
    // The longest finite double takes a sign, 309 digits, the point and six decimals, 317
    // characters in all, so it fits. to_chars ignores the locale, so 1.5 gives 1.500000
    // everywhere.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return "0.000000";
    return std::string(buffer, result.ptr);
}

// Negative integers arrive as 32-bit two's complement, so -1 in base 16 becomes FFFFFFFF. to_chars
// writes lower-case letters and no prefix, hence the pass that raises them; even 32 binary digits
// would fit the buffer.
std::string Radix(uint32_t value, int base, bool upper)
{
    char buffer[40];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, base);
    std::string text(buffer, result.ptr);
    if (upper) {
        for (char& c : text)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return text;
}

// Pops the target string of cvs and cvrs.
bool PopTargetString(CZR_PostscriptVM& vm, PsObjectRef& string)
{
    return PsPopOperand(vm, string, PsIsStringOperand);
}

// Writes the text over the start of the string (growing it when longer) and pushes the string
// itself: characters past the text keep their old values.
bool StoreIntoString(CZR_PostscriptVM& vm, PsObjectRef string, const std::string& text)
{
    // Both limits are checked before the string is touched, so a refusal leaves its text as it
    // was; the popped operands are not put back.
    if (!vm.ReserveMemory(text.size()) || !vm.CountWork(1 + text.size() / 64))
        return false;
    string->SetText(text);
    PsPush(vm, std::move(string));
    return true;
}

bool SetAccessOfTop(CZR_PostscriptVM& vm, int32_t access)
{
    PsObjectRef top = PsPop(vm);
    if (!top)
        return PsUnderflow(vm);
    top = PsUnsharedForChange(std::move(top));
    top->SetAccess(access);
    PsPush(vm, std::move(top));
    return true;
}

template <class Test> bool CheckAttribute(CZR_PostscriptVM& vm, Test test)
{
    PsObjectRef object = PsPop(vm);
    if (!object)
        return PsUnderflow(vm);
    PsPushBool(vm, test(*object));
    return true;
}

bool ChangeExecutable(CZR_PostscriptVM& vm, PsObjectRef object, int32_t executable)
{
    // A name is replaced by a new one; anything else changes in place, for every holder.
    if (object->Kind() == PsKindName) {
        // Changing the popped name itself would flip it wherever the same object is held, such as
        // in a procedure body, where a call would turn into a literal.
        PsObjectRef name = object->Duplicate(); // shares the text
        name->SetExecutable(executable);
        PsPush(vm, std::move(name));
        return true;
    }
    object = PsUnsharedForChange(std::move(object));
    object->SetExecutable(executable);
    PsPush(vm, std::move(object));
    return true;
}

// Supplies the text for the type operator. A kind without a case yields an empty name rather than
// an error, so a new kind needs a line here.
const char* TypeName(int32_t kind)
{
    switch (kind) {
    case PsKindBoolean:
        return "booleantype";
    case PsKindFont:
        return "fonttype";
    case PsKindInteger:
        return "integertype";
    case PsKindMark:
        return "marktype";
    case PsKindName:
        return "nametype";
    case PsKindNull:
        return "nulltype";
    case PsKindOperator:
        return "operatortype";
    case PsKindReal:
        return "realtype";
    case PsKindArray:
        return "arraytype";
    case PsKindDictionary:
        return "dicttype";
    case PsKindFile:
        return "filetype";
    case PsKindGState:
        return "gstatetype";
    case PsKindPackedArray:
        return "packedarraytype";
    case PsKindSave:
        return "savetype";
    case PsKindString:
        return "stringtype";
    default:
        return "";
    }
}

} // namespace

NUBO_PS_EXECUTE(Array)
{
    PsObjectRef n = PsPop(vm);
    if (!n)
        return PsUnderflow(vm);
    int32_t size = n->GetInt();
    // Charges 64 bytes and one unit of work per element: 100 array reserves 6400 bytes and counts
    // 101 units. This has to pass before the allocation below.
    if (!CheckSize(vm, size, 64, 1))
        return false;
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_Array>(size));
    return true;
}

NUBO_PS_EXECUTE(String)
{
    PsObjectRef n;
    if (!PsPopOperand(vm, n, PsIsIntegerOperand))
        return false;
    int32_t size = n->GetInt();
    if (!CheckSize(vm, size, 1, 16))
        return false;
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_String>(size));
    return true;
}

NUBO_PS_EXECUTE(Aload)
{
    PsObjectRef object;
    if (!PsPopOperand(vm, object, PsIsArrayOperand))
        return false;
    auto* array = static_cast<CZR_PostscriptVM_Object_Array*>(object.get());
    if (!vm.CountWork(1 + static_cast<uint64_t>(array->Length())))
        return false;
    for (int32_t i = 0; i < array->Length(); ++i) {
        CZR_PostscriptVM_Object* element = array->ElementAt(i);
        if (!element)
            return PsRangeCheck(vm);
        // The stack gets references to the array's own elements, with element 0 deepest; the array
        // itself follows last, on top.
        PsPush(vm, PsObjectRef::Share(element));
    }
    PsPush(vm, std::move(object));
    return true;
}

NUBO_PS_EXECUTE(Astore)
{
    PsObjectRef object;
    if (!PsPopOperand(vm, object, PsIsArrayOperand))
        return false;
    auto* array = static_cast<CZR_PostscriptVM_Object_Array*>(object.get());
    int32_t n = array->Length();
    if (!vm.CountWork(1 + static_cast<uint64_t>(n)))
        return false;
    for (int32_t j = 1; j <= n; ++j) {
        PsObjectRef element = PsPop(vm);
        if (!element)
            return PsUnderflow(vm);
        // The top of the stack is the last element, so filling runs backwards: for n = 3 the pops
        // go to indexes 2, 1 and 0. If the operands run out midway, the slots filled by then keep
        // their new values.
        array->SetElement(n - j, std::move(element));
    }
    PsPush(vm, std::move(object));
    return true;
}

NUBO_PS_EXECUTE(CurrentPacking)
{
    PsPushBool(vm, vm.m_packing);
    return true;
}

NUBO_PS_EXECUTE(SetPacking)
{
    PsObjectRef value = PsPop(vm);
    if (!value)
        return true;
    if (value->Kind() != PsKindBoolean)
        return PsTypeCheck(vm);
    // Among these operators the flag is only stored here and read back by currentpacking; array
    // makes a plain array whatever it says.
    vm.m_packing = value->GetInt() != 0;
    return true;
}

NUBO_PS_EXECUTE(AnchorSearch)
{
    PsObjectRef seek, string;
    if (!PsPopTwo(vm, string, seek))
        return false;
    std::string text = PsTextOf(vm, *string);
    std::string prefix = PsTextOf(vm, *seek);
    if (!vm.CountWork(1 + (text.size() + prefix.size()) / 64))
        return false;
    // A match pushes the rest, the prefix and true: (abbc) (ab) gives (bc) (ab) true. An empty
    // prefix matches any text and leaves it whole as the rest. Without a match the original string
    // object goes back, not a copy.
    if (std::string_view(text).starts_with(prefix)) {
        PsPush(vm, PsNew<CZR_PostscriptVM_Object_String>(std::string_view(text).substr(prefix.size())));
        PsPush(vm, PsNew<CZR_PostscriptVM_Object_String>(prefix));
        PsPushBool(vm, true);
        return true;
    }
    PsPush(vm, std::move(string));
    PsPushBool(vm, false);
    return true;
}

NUBO_PS_EXECUTE(Search)
{
    PsObjectRef seek, string;
    if (!PsPopTwo(vm, string, seek))
        return false;
    std::string text = PsTextOf(vm, *string);
    std::string pattern = PsTextOf(vm, *seek);
    if (!vm.CountWork(1 + (text.size() + pattern.size()) / 16))
        return false;
    // memmem finds in linear time whatever the pattern (no quadratic worst case).
    const void* hit = pattern.empty() ? text.data() : memmem(text.data(), text.size(), pattern.data(), pattern.size());
    if (!hit) {
        PsPush(vm, std::move(string));
        PsPushBool(vm, false);
        return true;
    }
    // An empty pattern counts as found at position 0, since data() is not null even for empty
    // text. The pushes run from the end of the text to its start, so the part before the match
    // lands just under the boolean: (abbc) (bb) has position 1 and leaves (c) (bb) (a) true.
    size_t position = static_cast<size_t>(static_cast<const char*>(hit) - text.data());
    std::string_view view(text);
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_String>(view.substr(position + pattern.size())));
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_String>(view.substr(position, pattern.size())));
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_String>(view.substr(0, position)));
    PsPushBool(vm, true);
    return true;
}

NUBO_PS_EXECUTE(Type)
{
    PsObjectRef object = PsPop(vm);
    if (!object)
        return PsUnderflow(vm);
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_Name>(TypeName(object->Kind()), 0));
    return true;
}

NUBO_PS_EXECUTE(Cvlit)
{
    PsObjectRef object = PsPop(vm);
    // Unlike in cvx, an empty stack is no error here: nothing is changed and the run goes on.
    if (!object)
        return true;
    return ChangeExecutable(vm, std::move(object), 0);
}

NUBO_PS_EXECUTE(Cvx)
{
    PsObjectRef object = PsPop(vm);
    if (!object)
        return PsUnderflow(vm);
    return ChangeExecutable(vm, std::move(object), 1);
}

NUBO_PS_EXECUTE(XCheck)
{
    return CheckAttribute(vm, [](const CZR_PostscriptVM_Object& o) { return o.Executable() == 1; });
}

NUBO_PS_EXECUTE(RCheck)
{
    return CheckAttribute(vm, [](const CZR_PostscriptVM_Object& o) {
        // Execute-only counts as unreadable, so rcheck and wcheck both answer false for it, while
        // a read-only object passes rcheck alone.
        return o.Access() == PsAccessUnlimited || o.Access() == PsAccessReadOnly;
    });
}

NUBO_PS_EXECUTE(WCheck)
{
    return CheckAttribute(vm, [](const CZR_PostscriptVM_Object& o) { return o.Access() == PsAccessUnlimited; });
}

NUBO_PS_EXECUTE(ReadOnly)
{
    return SetAccessOfTop(vm, PsAccessReadOnly);
}

NUBO_PS_EXECUTE(ExecuteOnly)
{
    return SetAccessOfTop(vm, PsAccessExecuteOnly);
}

NUBO_PS_EXECUTE(NoAccess)
{
    return SetAccessOfTop(vm, PsAccessNone);
}

NUBO_PS_EXECUTE(Cvi)
{
    PsObjectRef object;
    if (!PsPopOperand(vm, object, PsIsStringOrNumberOperand))
        return false;
    PsPushInt(vm, object->GetInt());
    return true;
}

NUBO_PS_EXECUTE(Cvr)
{
    PsObjectRef object;
    if (!PsPopOperand(vm, object, PsIsStringOrNumberOperand))
        return false;
    PsPushReal(vm, object->GetReal());
    return true;
}

NUBO_PS_EXECUTE(Cvn)
{
    PsObjectRef object;
    if (!PsPopOperand(vm, object, PsIsStringOrNumberOperand))
        return false;
    // Checked before GetText, so an oversized string is not copied out first. A length of 65535
    // still passes, 65536 fails.
    if (object->Length() > static_cast<int32_t>(kMaxNameLength))
        return vm.Fail(PsStatusLimitCheck);
    // A number's text is empty (unless it is a registered value such as languagelevel).
    std::string text = object->GetText();
    // The executable flag carries over: a string made executable with cvx gives an executable
    // name, a literal one a literal name.
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_Name>(text, object->Executable()));
    return true;
}

NUBO_PS_EXECUTE(Cvrs)
{
    PsObjectRef string;
    if (!PopTargetString(vm, string))
        return false;
    PsObjectRef radix;
    if (!PsPopOperand(vm, radix, PsIsNumberOperand))
        return false;
    PsObjectRef number;
    if (!PsPopOperand(vm, number, PsIsNumberOperand))
        return false;
    int32_t base = radix->GetInt();
    std::string text;
    // A real in radix 10 keeps its fraction, so 2.5 becomes 2.500000. For radix 16 and 8 the
    // number goes through GetInt and an unsigned cast: 255 gives FF in hexadecimal, and 8 gives 10
    // in octal.
    if (base == 10 && number->Kind() == PsKindReal)
        text = FixedSix(number->GetReal());
    else if (base == 16)
        text = Radix(static_cast<uint32_t>(number->GetInt()), 16, true);
    else if (base == 8)
        text = Radix(static_cast<uint32_t>(number->GetInt()), 8, false);
    else
        text = std::to_string(number->GetInt());
    return StoreIntoString(vm, std::move(string), text);
}

NUBO_PS_EXECUTE(Cvs)
{
    PsObjectRef string;
    if (!PopTargetString(vm, string))
        return false;
    PsObjectRef object = PsPop(vm);
    if (!object)
        return PsUnderflow(vm);
    std::string text;
    switch (object->Kind()) {
    case PsKindBoolean:
        text = object->GetInt() ? "true" : "false";
        break;
    case PsKindInteger:
        text = std::to_string(object->GetInt());
        break;
    case PsKindReal:
        text = FixedSix(object->GetReal());
        break;
    case PsKindName:
    case PsKindOperator:
    case PsKindString:
        text = object->GetText();
        break;
    default:
        // Kinds with no text form, such as arrays, dictionaries, marks and null, get this fixed
        // text instead of an error, so the kind of the object never makes cvs fail.
        text = "-nostringval-";
        break;
    }
    return StoreIntoString(vm, std::move(string), text);
}
