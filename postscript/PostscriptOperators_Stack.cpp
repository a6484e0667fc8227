// Operand-stack operators and element access of arrays, procedures, strings and dictionaries.
#include "postscript/PostscriptVM_Operator.h"

// ---- helpers shared by every family ----

bool PsPopAndDiscard(CZR_PostscriptVM& vm, int n)
{
    // Entries already popped are not put back when the stack runs out: with n = 3 over two entries
    // both go, and the third pop reports the underflow. An n of 0 or less pops nothing and
    // succeeds.
    for (int i = 0; i < n; ++i) {
        if (!PsPop(vm))
            return PsUnderflow(vm);
    }
    return true;
}

// Charges one work unit per 64 characters before fetching the text, so 1000 characters cost 15 and
// fewer than 64 cost nothing. The answer of CountWork is not looked at here: the text is returned
// even past the limit, and the next count elsewhere fails.
std::string PsTextOf(CZR_PostscriptVM& vm, const CZR_PostscriptVM_Object& object)
{
    size_t size = object.Kind() == PsKindString ? static_cast<size_t>(object.Length()) : object.TextView().size();
    vm.CountWork(size / 64);
    return object.GetText();
}

bool PsIsBoolean(const CZR_PostscriptVM_Object* object)
{
    // A null pointer counts as a mismatch, so an operand may be tested before it is known to
    // exist.
    return object && object->Kind() == PsKindBoolean;
}

bool PsIsNameOrString(const CZR_PostscriptVM_Object* object)
{
    return object && (object->Kind() == PsKindName || object->Kind() == PsKindString);
}

// A null reference means failure, with the error already reported. A key the dictionary lacks is
// no failure: it gives a new Null object, which callers must tell apart from the null reference.
// Elements of arrays and dictionaries come back shared, not duplicated.
PsObjectRef PsGetElement(CZR_PostscriptVM& vm, CZR_PostscriptVM_Object* container, CZR_PostscriptVM_Object* key)
{
    switch (container->Kind()) {
    case PsKindArray: {
        CZR_PostscriptVM_Object* element =
            static_cast<CZR_PostscriptVM_Object_Array*>(container)->ElementAt(key->GetInt());
        if (!element) {
            PsRangeCheck(vm);
            return nullptr;
        }
        return PsObjectRef::Share(element);
    }
    case PsKindName: {
        // A name stands for the dictionary of that name on the dictionary stack.
        CZR_PostscriptVM_Object_Dict* dict = vm.m_dictStack.FindDictionary(container->TextView());
        if (!dict) {
            PsTypeCheck(vm);
            return nullptr;
        }
        // Starts over with the dictionary in place of the name, so a missing key again gives a
        // Null object.
        return PsGetElement(vm, dict, key);
    }
    case PsKindDictionary: {
        CZR_PostscriptVM_Object* value =
            static_cast<CZR_PostscriptVM_Object_Dict*>(container)->Find(PsKeyOf(vm, *key));
        if (!value)
            return PsNew<CZR_PostscriptVM_Object_Null>();
        return PsObjectRef::Share(value);
    }
    case PsKindNull:
        return PsNew<CZR_PostscriptVM_Object_Null>();
    case PsKindString: {
        // A character is a byte, 0 to 255 (binary data is read this way); only an index outside
        // the string is refused.
        auto* string = static_cast<CZR_PostscriptVM_Object_String*>(container);
        const int32_t index = key->GetInt();
        if (index < 0 || index >= string->Length()) {
            PsRangeCheck(vm);
            return nullptr;
        }
        // The mask keeps a byte such as 0xE9 at 233 where a signed char would make it -23.
        return PsNew<CZR_PostscriptVM_Object_Int>(string->CharAt(index) & 0xFF);
    }
    default:
        PsTypeCheck(vm);
        return nullptr;
    }
}

// Takes over the value. A Null container accepts the store and drops it, matching the Null object
// that PsGetElement reads from one. A name is not resolved to a dictionary here but ends in the
// type check.
bool PsPutElement(CZR_PostscriptVM& vm, CZR_PostscriptVM_Object* container, CZR_PostscriptVM_Object* key,
                  PsObjectRef value)
{
    switch (container->Kind()) {
    case PsKindArray:
        if (!static_cast<CZR_PostscriptVM_Object_Array*>(container)->SetElement(key->GetInt(), std::move(value)))
            return PsRangeCheck(vm);
        return true;
    case PsKindDictionary:
        static_cast<CZR_PostscriptVM_Object_Dict*>(container)->Put(PsKeyOf(vm, *key), std::move(value));
        return true;
    case PsKindNull:
        return true;
    case PsKindString:
        if (!static_cast<CZR_PostscriptVM_Object_String*>(container)->SetCharAt(key->GetInt(), value->GetInt()))
            return PsRangeCheck(vm);
        return true;
    default:
        return PsTypeCheck(vm);
    }
}

// ---- operand stack ----

NUBO_PS_EXECUTE(Pop)
{
    // An empty stack stops the run quietly.
    return static_cast<bool>(PsPop(vm));
}

NUBO_PS_EXECUTE(Exch)
{
    if (vm.m_operandStack.Depth() >= 2) {
        // Popping both and pushing them back swapped, in place.
        vm.m_operandStack.SwapTopTwo();
        return true;
    }
    PsObjectRef b, a;
    if (!PsPopTwo(vm, a, b))
        return false;
    PsPush(vm, std::move(b));
    PsPush(vm, std::move(a));
    return true;
}

NUBO_PS_EXECUTE(Dup)
{
    const size_t depth = vm.m_operandStack.Depth();
    if (depth == 0)
        return PsUnderflow(vm);
    // The duplicate is made before PsPush runs, so the entry is read while the stack is still
    // unchanged.
    PsPush(vm, PsDuplicateOf(*vm.m_operandStack.EntryAt(depth - 1)));
    return true;
}

NUBO_PS_EXECUTE(Copy)
{
    // The kind of the top entry picks the form: an integer n copies the n entries below it, while
    // anything else is the destination of a copy whose source lies beneath it.
    PsObjectRef top = PsPop(vm);
    if (!top)
        return PsUnderflow(vm);
    if (top->Kind() == PsKindInteger) {
        // n beyond the depth copies nothing; n itself is consumed either way.
        int32_t n = PsIntOf(*top);
        // Charged before n is compared with the depth, so a huge n costs its full count even on a
        // short stack, where nothing is then copied.
        if (n > 0 && !vm.CountWork(static_cast<uint64_t>(n)))
            return false;
        // CopyTop of the operand stack, with its own pushes bound at compile time.
        const size_t depth = vm.m_operandStack.Depth();
        if (n < 0 || static_cast<size_t>(n) > depth)
            return true;
        // Fixed before the first push. With 5 entries left and n = 3, first is 2, and entries 2, 3
        // and 4 are duplicated in that order; the pushes land above them and do not shift these
        // positions.
        const size_t first = depth - static_cast<size_t>(n);
        for (size_t k = 0; k < static_cast<size_t>(n); ++k)
            PsPush(vm, PsDuplicateOf(*vm.m_operandStack.EntryAt(first + k)));
        return true;
    }
    PsObjectRef source = PsPop(vm);
    if (!source)
        return PsUnderflow(vm);
    // The whole copy is paid for before it starts, so one operator on a large collection cannot
    // run far past the work limit. Dictionaries pay for the bytes of their keys as well.
    uint64_t work = 1 + static_cast<uint64_t>(source->Length());
    if (source->Kind() == PsKindDictionary)
        work += static_cast<CZR_PostscriptVM_Object_Dict*>(source.get())->KeyBytes() / 64;
    if (!vm.CountWork(work))
        return false;
    PsObjectRef result = source->CopyInto(top.get());
    if (!result)
        return false;
    PsPush(vm, std::move(result));
    return true;
}

NUBO_PS_EXECUTE(Index)
{
    PsObjectRef n;
    if (!PsPopOperand(vm, n, PsIsNumberOperand))
        return false;
    // n has left the stack by now, so 0 means the entry that lay directly beneath it.
    vm.m_operandStack.Index(PsIntOf(*n));
    return true;
}

namespace {

// roll with operands that are not two small integers over a short group.
[[gnu::noinline]] bool RollInGeneral(CZR_PostscriptVM& vm)
{
    CZR_PostscriptVM_Stack& stack = vm.m_operandStack;
    const size_t depth = stack.Depth();
    if (depth >= 2 && stack.EntryAt(depth - 1)->IsNumber() && stack.EntryAt(depth - 2)->IsNumber()) {
        // Both operands are numbers: read them where they are, then drop them.
        const int32_t j = PsIntOf(*stack.EntryAt(depth - 1));
        // Both values are copied into plain integers before the pops, which may free the objects
        // they came from.
        const int32_t count = PsIntOf(*stack.EntryAt(depth - 2));
        stack.PopEntry();
        stack.PopEntry();
        if (count > 0 && !vm.CountWork(static_cast<uint64_t>(count)))
            return false;
        stack.Roll(count, j);
        return true;
    }
    // Fewer than two entries, or an operand that is no number: popping one at a time through
    // PsPopOperand lets the first unsuitable operand fail the operator. j lies on top, so it is
    // taken before n.
    PsObjectRef j;
    if (!PsPopOperand(vm, j, PsIsNumberOperand))
        return false;
    PsObjectRef n;
    if (!PsPopOperand(vm, n, PsIsNumberOperand))
        return false;
    int32_t count = PsIntOf(*n);
    if (count > 0 && !vm.CountWork(static_cast<uint64_t>(count)))
        return false;
    vm.m_operandStack.Roll(count, PsIntOf(*j));
    return true;
}

} // namespace

NUBO_PS_EXECUTE(Roll)
{
    CZR_PostscriptVM_Stack& stack = vm.m_operandStack;
    const size_t depth = stack.Depth();
    if (depth >= 2) {
        // The usual roll: two integers and a short group, read where they are and then dropped.
        const CZR_PostscriptVM_Object* jObject = stack.EntryAt(depth - 1);
        const CZR_PostscriptVM_Object* nObject = stack.EntryAt(depth - 2);
        if (jObject->Kind() == PsKindInteger && nObject->Kind() == PsKindInteger) {
            const int32_t j = static_cast<const CZR_PostscriptVM_Object_Int*>(jObject)->Value();
            const int32_t n = static_cast<const CZR_PostscriptVM_Object_Int*>(nObject)->Value();
            // The two operands still count in depth, hence the 2 taken off: with 6 entries a group
            // of 4 fits, while 5 is left to RollInGeneral. Testing n > 0 first keeps a negative n
            // out of the unsigned comparison.
            if (n > 0 && n <= CZR_PostscriptVM_Stack::kShortRoll && static_cast<size_t>(n) <= depth - 2) {
                // jObject and nObject may dangle from here on; only the integers j and n are used
                // afterwards.
                stack.DropTopTwo();
                if (!vm.CountWork(static_cast<uint64_t>(n)))
                    return false;
                stack.RollShort(n, j);
                return true;
            }
        }
    }
    // Nothing has been popped on this path, so the general form finds the operands untouched.
    return RollInGeneral(vm);
}

NUBO_PS_EXECUTE(Clear)
{
    vm.m_operandStack.Clear();
    return true;
}

NUBO_PS_EXECUTE(Count)
{
    // The count is taken before the push and so leaves out the number being pushed.
    PsPushInt(vm, vm.m_operandStack.Count());
    return true;
}

NUBO_PS_EXECUTE(Mark)
{
    // Goes through Execute instead of a plain push, so it is charged and depth-checked like an
    // object of the file; ExecuteMark has no special case for "[" and leaves it on the stack.
    return vm.Execute(PsNew<CZR_PostscriptVM_Object_Mark>("["));
}

NUBO_PS_EXECUTE(CountToMark)
{
    int32_t count = vm.m_operandStack.CountToMark();
    if (!vm.CountWork(1 + static_cast<uint64_t>(count)))
        return false;
    PsPushInt(vm, count);
    return true;
}

NUBO_PS_EXECUTE(ClearToMark)
{
    vm.m_operandStack.OnChanged();
    vm.m_operandStack.ClearToMark();
    vm.m_operandStack.OnChanged();
    return true;
}

// ---- collections ----

NUBO_PS_EXECUTE(Length)
{
    PsObjectRef object = PsPop(vm);
    if (!object)
        return PsUnderflow(vm);
    PsPushInt(vm, object->Length());
    return true;
}

NUBO_PS_EXECUTE(Get)
{
    PsObjectRef key, container;
    if (!PsPopTwo(vm, container, key))
        return false;
    PsObjectRef value = PsGetElement(vm, container.get(), key.get());
    // Only a failed fetch stops here. The Null object of a missing dictionary key is pushed like
    // any other value.
    if (!value)
        return false;
    PsPush(vm, std::move(value));
    return true;
}

NUBO_PS_EXECUTE(Put)
{
    PsObjectRef value, key;
    if (!PsPopTwo(vm, key, value))
        return false;
    // The container lies deepest, under key and value, so both are already gone when it turns out
    // to be missing.
    PsObjectRef container = PsPop(vm);
    if (!container)
        return PsUnderflow(vm);
    return PsPutElement(vm, container.get(), key.get(), std::move(value));
}

NUBO_PS_EXECUTE(GetInterval)
{
    PsObjectRef countObject, indexObject;
    if (!PsPopTwo(vm, indexObject, countObject))
        return false;
    PsObjectRef container = PsPop(vm);
    if (!container)
        return PsUnderflow(vm);
    if (container->Kind() != PsKindArray && container->Kind() != PsKindString)
        return PsTypeCheck(vm);
    int32_t index = indexObject->GetInt();
    int32_t count = countObject->GetInt();
    // The last index, index + count - 1 in 32-bit unsigned arithmetic, must lie inside: so a
    // count of 0 or less gives an empty interval from index 1 on, and a range error at index 0.
    uint32_t last = static_cast<uint32_t>(index) + static_cast<uint32_t>(count) - 1u;
    // With length 10 and index 8, a count of 2 gives last = 9 and passes, while 3 gives 10 and is
    // refused. Index 0 with count 0 wraps to 0xFFFFFFFF, which no length reaches.
    if (index < 0 || last >= static_cast<uint32_t>(container->Length()))
        return PsRangeCheck(vm);
    // A negative count can pass the test above: index 5 with count -3 gives last = 1. It must not
    // reach SubString or SubArray as a length.
    int32_t taken = count > 0 ? count : 0;
    if (container->Kind() == PsKindString)
        PsPush(vm, static_cast<CZR_PostscriptVM_Object_String*>(container.get())->SubString(index, taken));
    else
        PsPush(vm, static_cast<CZR_PostscriptVM_Object_Array*>(container.get())->SubArray(index, taken));
    return true;
}

NUBO_PS_EXECUTE(PutInterval)
{
    PsObjectRef source, indexObject;
    if (!PsPopTwo(vm, indexObject, source))
        return false;
    int32_t index = indexObject->GetInt();
    indexObject.Reset();
    PsObjectRef destination = PsPop(vm);
    if (!destination)
        return PsUnderflow(vm);
    // Element k goes to index + k with the semantics of get and put; a failing put leaves its
    // status and the loop goes on. An element that cannot be fetched is skipped.
    int32_t n = source->Length();
    for (int32_t k = 0; k < n; ++k) {
        if (!vm.CountWork())
            return false;
        auto sourceKey = PsNew<CZR_PostscriptVM_Object_Int>(k);
        PsObjectRef element = PsGetElement(vm, source.get(), sourceKey.get());
        if (!element)
            continue;
        // Added as unsigned because signed overflow is undefined: index 2147483647 with k = 1
        // wraps round to -2147483648.
        auto destinationKey = PsNew<CZR_PostscriptVM_Object_Int>(
            static_cast<int32_t>(static_cast<uint32_t>(index) + static_cast<uint32_t>(k)));
        PsPutElement(vm, destination.get(), destinationKey.get(), std::move(element));
    }
    return true;
}

NUBO_PS_EXECUTE(ForAll)
{
    PsObjectRef procedure;
    if (!PsPopOperand(vm, procedure, PsIsProcedureOperand))
        return false;
    PsObjectRef collection = PsPop(vm);
    if (!collection)
        return PsUnderflow(vm);
    // Read once, so entries the procedure adds do not lengthen the loop.
    int32_t n = collection->Length();
    // An exit request left from earlier would otherwise end the loop after its first pass.
    vm.m_exitRequested = false;
    std::string key;
    for (int32_t i = 0; i < n; ++i) {
        if (!vm.CountWork())
            break;
        bool result = true;
        switch (collection->Kind()) {
        case PsKindArray: {
            CZR_PostscriptVM_Object* element =
                static_cast<CZR_PostscriptVM_Object_Array*>(collection.get())->ElementAt(i);
            if (!element)
                continue;
            // The procedure receives a duplicate, pushed before it runs, so the loop no longer
            // needs the element pointer once the procedure starts.
            PsPush(vm, element->Duplicate());
            result = procedure->Execute(vm);
            break;
        }
        case PsKindDictionary: {
            auto* dict = static_cast<CZR_PostscriptVM_Object_Dict*>(collection.get());
            CZR_PostscriptVM_Object* value = dict->EntryAt(i, &key);
            if (!value)
                return true;
            // Changing the dictionary inside the loop makes every step walk from the start.
            if (!vm.CountWork(static_cast<uint64_t>(dict->LastEntryAtSteps()) / 8 + key.size() / 64))
                break;
            // When the charge above fails, its break leaves only the switch; the CountWork of the
            // next pass then ends the loop. The value is duplicated before any push, while the
            // pointer from EntryAt is still fresh.
            PsObjectRef copy = value->Duplicate();
            // Key first, then value, so the procedure finds the value on top.
            PsPush(vm, PsDictKeyObject(key));
            PsPush(vm, std::move(copy));
            result = procedure->Execute(vm);
            break;
        }
        case PsKindString:
            // Elements of a string are bytes, 0 to 255, as get gives them.
            PsPushInt(vm, static_cast<CZR_PostscriptVM_Object_String*>(collection.get())->CharAt(i) & 0xFF);
            result = procedure->Execute(vm);
            break;
        default:
            return true;
        }
        // Tested after each run of the procedure: a failure and an exit both end the loop, and the
        // operator itself still returns true.
        if (!result || vm.m_exitRequested)
            break;
    }
    // The exit is used up here, so a loop around this one does not end as well.
    vm.m_exitRequested = false;
    return true;
}
