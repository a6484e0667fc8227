// Dictionaries and the dictionary stack, resources, VM mode and parameters, and the operators of
// features that are not rendered (fonts, files, output, devices), which only consume their
// operands or push a fixed value.
#include "postscript/PostscriptVM_Operator.h"

#include <cstdint>

namespace {

bool PushHeld(CZR_PostscriptVM& vm, const PsRef<CZR_PostscriptVM_Object_Dict>& dict)
{
    if (dict)
        PsPush(vm, dict);
    return true;
}

bool PopDictionary(CZR_PostscriptVM& vm, PsObjectRef& dict)
{
    return PsPopOperand(vm, dict, PsIsDictionaryOperand);
}

bool PopAndPush(CZR_PostscriptVM& vm, int n, PsObjectRef result)
{
    if (!PsPopAndDiscard(vm, n))
        return false;
    PsPush(vm, std::move(result));
    return true;
}

} // namespace

// ---- the dictionary stack ----

NUBO_PS_EXECUTE(Begin)
{
    PsObjectRef object = PsPop(vm);
    if (!object)
        return PsUnderflow(vm);
    // An executable operand that leaves a dictionary on the stack is accepted.
    if (object->Kind() != PsKindDictionary && object->Executable() == 1) {
        object->Execute(vm);
        object = PsPop(vm);
        if (!object)
            return PsUnderflow(vm);
    }
    if (object->Kind() != PsKindDictionary)
        return PsTypeCheck(vm);
    vm.m_dictStack.Push(std::move(object));
    return true;
}

NUBO_PS_EXECUTE(End)
{
    if (vm.m_dictStack.Count() > 2 && vm.m_dictStack.Pop())
        return true;
    return PsUnderflow(vm);
}

NUBO_PS_EXECUTE(CurrentDict)
{
    CZR_PostscriptVM_Object* top = vm.m_dictStack.Peek(0);
    if (!top)
        return PsUnderflow(vm);
    if (top->Kind() != PsKindDictionary)
        return PsTypeCheck(vm);
    PsPush(vm, PsObjectRef::Share(top));
    return true;
}

NUBO_PS_EXECUTE(CountDictStack)
{
    PsPushInt(vm, vm.m_dictStack.Count());
    return true;
}

NUBO_PS_EXECUTE(DictStack)
{
    PsObjectRef object;
    if (!PsPopOperand(vm, object, PsIsArrayOperand))
        return false;
    auto* array = static_cast<CZR_PostscriptVM_Object_Array*>(object.get());
    int32_t n = vm.m_dictStack.Count();
    if (!vm.CountWork(1 + static_cast<uint64_t>(n)))
        return false;
    vm.m_dictStack.StoreInto(array, 0);
    // An array shorter than the stack takes what fits, and nothing is pushed.
    if (auto stored = array->SubArray(0, n))
        PsPush(vm, std::move(stored));
    return true;
}

// ---- dictionaries ----

NUBO_PS_EXECUTE(Def)
{
    PsObjectRef value, key;
    if (!PsPopTwo(vm, key, value))
        return false;
    bool literalName = key->Kind() == PsKindName && key->Executable() == 0;
    if (!literalName && !key->IsNumber())
        return PsTypeCheck(vm);
    CZR_PostscriptVM_Object* top = vm.m_dictStack.Peek(0);
    if (!top || top->Kind() != PsKindDictionary)
        return false;
    static_cast<CZR_PostscriptVM_Object_Dict*>(top)->PutObject(key.get(), std::move(value));
    return true;
}

NUBO_PS_EXECUTE(Dict)
{
    PsObjectRef n;
    if (!PsPopOperand(vm, n, PsIsNumberOperand))
        return false;
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_Dict>());
    return true;
}

NUBO_PS_EXECUTE(Known)
{
    PsObjectRef key = PsPop(vm);
    if (!key)
        return PsUnderflow(vm);
    PsObjectRef dict;
    if (!PopDictionary(vm, dict))
        return false;
    PsPushBool(vm, static_cast<CZR_PostscriptVM_Object_Dict*>(dict.get())->Find(PsKeyOf(vm, *key)) != nullptr);
    return true;
}

NUBO_PS_EXECUTE(Load)
{
    PsObjectRef key = PsPop(vm);
    if (!key)
        return PsUnderflow(vm);
    CZR_PostscriptVM_Object* value = vm.m_dictStack.Lookup(PsKeyOf(vm, *key), nullptr);
    if (!value)
        return vm.Fail(PsStatusUndefined);
    PsPush(vm, PsObjectRef::Share(value));
    return true;
}

NUBO_PS_EXECUTE(MaxLength)
{
    PsObjectRef dict;
    if (!PopDictionary(vm, dict))
        return false;
    PsPushInt(vm, dict->Length());
    return true;
}

NUBO_PS_EXECUTE(Store)
{
    PsObjectRef value, key;
    if (!PsPopTwo(vm, key, value))
        return false;
    std::string text = PsKeyOf(vm, *key);
    for (int32_t depth = 0; depth < vm.m_dictStack.Count(); ++depth) {
        CZR_PostscriptVM_Object* dict = vm.m_dictStack.Peek(depth);
        if (dict->Kind() == PsKindDictionary && static_cast<CZR_PostscriptVM_Object_Dict*>(dict)->Replace(text, value))
            return true;
    }
    CZR_PostscriptVM_Object* top = vm.m_dictStack.Peek(0);
    if (!top || top->Kind() != PsKindDictionary)
        return false;
    static_cast<CZR_PostscriptVM_Object_Dict*>(top)->Put(text, std::move(value));
    return true;
}

NUBO_PS_EXECUTE(Where)
{
    PsObjectRef key = PsPop(vm);
    if (!key)
        return PsUnderflow(vm);
    CZR_PostscriptVM_Object_Dict* foundIn = nullptr;
    if (vm.m_dictStack.Lookup(PsKeyOf(vm, *key), &foundIn) && foundIn) {
        PsPush(vm, PsObjectRef::Share(foundIn));
        PsPushBool(vm, true);
    } else {
        PsPushBool(vm, false);
    }
    return true;
}

NUBO_PS_EXECUTE(Undef)
{
    // Both operands are consumed; no entry is removed.
    return PsPopAndDiscard(vm, 2);
}

NUBO_PS_EXECUTE(SystemDict)
{
    return PushHeld(vm, vm.m_dictStack.m_systemDict);
}

NUBO_PS_EXECUTE(StatusDict)
{
    return PushHeld(vm, vm.m_dictStack.m_systemDict);
}

NUBO_PS_EXECUTE(UserDict)
{
    return PushHeld(vm, vm.m_dictStack.m_userDict);
}

NUBO_PS_EXECUTE(GlobalDict)
{
    return PushHeld(vm, vm.m_dictStack.m_globalDict);
}

NUBO_PS_EXECUTE(ErrorDict)
{
    return PushHeld(vm, vm.m_dictStack.m_errorDict);
}

NUBO_PS_EXECUTE(CurrentPageDevice)
{
    // Procedure sets (Ghostscript's ps2write among them) read the page size to place the page
    // on it: it is the file's own page, as a reader that crops to the file's box sets it up.
    auto& device = vm.m_dictStack.m_pageDeviceDict;
    if (device && !device->Find("PageSize")) {
        double box[4];
        (void)vm.PageBox(box);
        auto size = PsNew<CZR_PostscriptVM_Object_Array>(2);
        (void)size->SetElement(0, PsNew<CZR_PostscriptVM_Object_Real>(box[2] - box[0]));
        (void)size->SetElement(1, PsNew<CZR_PostscriptVM_Object_Real>(box[3] - box[1]));
        (void)device->Put("PageSize", std::move(size));
    }
    return PushHeld(vm, device);
}

NUBO_PS_EXECUTE(GlobalFontDirectory)
{
    return PushHeld(vm, vm.m_dictStack.m_globalFontDirectory);
}

NUBO_PS_EXECUTE(InternalDict)
{
    PsObjectRef password = PsPop(vm);
    if (!password)
        return PsUnderflow(vm);
    return PushHeld(vm, vm.m_dictStack.m_internalDict);
}

NUBO_PS_EXECUTE(SetUserParams)
{
    PsObjectRef dict;
    return PopDictionary(vm, dict);
}

NUBO_PS_EXECUTE(SetPageDevice)
{
    PsObjectRef dict;
    return PopDictionary(vm, dict);
}

NUBO_PS_EXECUTE(CurrentSystemParams)
{
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_Dict>());
    return true;
}

// ---- resources ----

NUBO_PS_EXECUTE(FindResource)
{
    PsObjectRef key, category;
    if (!PsPopTwo(vm, key, category))
        return false;
    if (CZR_PostscriptVM_Object* instance = vm.m_resources.FindResource(PsTextOf(vm, *category), PsTextOf(vm, *key)))
        PsPush(vm, PsObjectRef::Share(instance));
    else
        PsPushNull(vm);
    return true;
}

// Categories a file may define beside the standard ones.
constexpr size_t kMaxResourceCategories = 256;

NUBO_PS_EXECUTE(DefineResource)
{
    PsObjectRef category, instance;
    if (!PsPopTwo(vm, instance, category))
        return false;
    PsObjectRef key = PsPop(vm);
    if (!key)
        return PsUnderflow(vm);
    // An instance of the Category category is a category of its own, as procedure sets (the
    // barcode writer's among them) make one for their resources; a category that does not exist
    // stores nothing. The instance is pushed either way.
    const std::string categoryName = PsTextOf(vm, *category);
    if (categoryName == "Category" && !vm.m_resources.FindCategory(PsTextOf(vm, *key)) &&
        vm.m_resources.Count() < kMaxResourceCategories)
        (void)vm.m_resources.AddCategory(PsTextOf(vm, *key));
    if (CZR_PostscriptVM_Object_Dict* dict = vm.m_resources.FindCategory(categoryName))
        dict->Put(PsTextOf(vm, *key), instance);
    PsPush(vm, std::move(instance));
    return true;
}

NUBO_PS_EXECUTE(UndefineResource)
{
    PsObjectRef key, category;
    if (!PsPopTwo(vm, key, category))
        return false;
    if (CZR_PostscriptVM_Object_Dict* dict = vm.m_resources.FindCategory(PsTextOf(vm, *category)))
        dict->Remove(PsTextOf(vm, *key));
    return true;
}

// key category resourcestatus status size true, or false: a defined instance answers as one
// held in memory (status 1) of unknown size (-1), as PostScript describes it.
NUBO_PS_EXECUTE(ResourceStatus)
{
    PsObjectRef key, category;
    if (!PsPopTwo(vm, key, category))
        return false;
    if (!vm.m_resources.FindResource(PsTextOf(vm, *category), PsTextOf(vm, *key))) {
        PsPushBool(vm, false);
        return true;
    }
    PsPushInt(vm, 1);
    PsPushInt(vm, -1);
    PsPushBool(vm, true);
    return true;
}

NUBO_PS_EXECUTE(ResourceForAll)
{
    return PsPopAndDiscard(vm, 4);
}

// ---- VM mode and miscellaneous ----

NUBO_PS_EXECUTE(VmStatus)
{
    PsPushInt(vm, 0);
    PsPushInt(vm, 0);
    PsPushInt(vm, 1);
    return true;
}

NUBO_PS_EXECUTE(CurrentGlobal)
{
    PsPushBool(vm, vm.m_globalMode);
    return true;
}

NUBO_PS_EXECUTE(SetGlobal)
{
    PsObjectRef value;
    if (!PsPopOperand(vm, value, PsIsBooleanOperand))
        return false;
    vm.m_globalMode = value->GetInt() != 0;
    return true;
}

NUBO_PS_EXECUTE(Bind)
{
    CZR_PostscriptVM_Object* top = vm.m_operandStack.Peek(0);
    if (!top)
        return PsUnderflow(vm);
    // A literal array is left as it is, as Ghostscript leaves it (prologues that define all their
    // values with one "bind def" hand it arrays too); anything else is no procedure.
    if (!top->IsProcedure())
        return PsIsArrayOperand(*top) ? true : PsTypeCheck(vm);
    if (!vm.CountWork(1 + static_cast<uint64_t>(top->Length())))
        return false;
    static_cast<CZR_PostscriptVM_Object_Array*>(top)->BindNames(vm);
    return !vm.Aborted();
}

NUBO_PS_EXECUTE(Null)
{
    PsPushNull(vm);
    return true;
}

NUBO_PS_EXECUTE(Usertime)
{
    PsPushInt(vm, 0);
    return true;
}

NUBO_PS_EXECUTE(Version)
{
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_String>("1.0"));
    return true;
}

NUBO_PS_EXECUTE(AnnotatePage)
{
    (void)vm;
    return true;
}

// ---- fonts and the font cache ----

NUBO_PS_EXECUTE(KShow)
{
    return PsPopAndDiscard(vm, 2);
}

NUBO_PS_EXECUTE(CShow)
{
    return PsPopAndDiscard(vm, 2);
}

NUBO_PS_EXECUTE(CharPath)
{
    return PsPopAndDiscard(vm, 2);
}

NUBO_PS_EXECUTE(XShow)
{
    return PsPopAndDiscard(vm, 2);
}

NUBO_PS_EXECUTE(YShow)
{
    return PsPopAndDiscard(vm, 2);
}

NUBO_PS_EXECUTE(XYShow)
{
    return PsPopAndDiscard(vm, 2);
}

NUBO_PS_EXECUTE(FontDirectory)
{
    (void)vm;
    return true;
}

NUBO_PS_EXECUTE(StandardEncoding)
{
    (void)vm;
    return true;
}

NUBO_PS_EXECUTE(CacheStatus)
{
    for (int32_t value : {1000, 10000, 1101, 11001, 1202, 12002})
        PsPushInt(vm, value);
    PsPushInt(vm, vm.m_cacheLimit);
    return true;
}

NUBO_PS_EXECUTE(SetCacheLimit)
{
    PsObjectRef n = PsPop(vm);
    if (!n)
        return PsUnderflow(vm);
    vm.m_cacheLimit = n->GetInt();
    return true;
}

NUBO_PS_EXECUTE(SetCacheParams)
{
    return PsPopAndDiscard(vm, 4);
}

NUBO_PS_EXECUTE(SetCacheDevice)
{
    return PsPopAndDiscard(vm, 6);
}

NUBO_PS_EXECUTE(SetCacheDevice2)
{
    return PsPopAndDiscard(vm, 10);
}

// ---- files and output ----

NUBO_PS_EXECUTE(File)
{
    return PopAndPush(vm, 2, PsNew<CZR_PostscriptVM_Object_File>());
}

NUBO_PS_EXECUTE(Token)
{
    return PopAndPush(vm, 1, PsNew<CZR_PostscriptVM_Object_Boolean>(false));
}

NUBO_PS_EXECUTE(FilePosition)
{
    return PopAndPush(vm, 1, PsNew<CZR_PostscriptVM_Object_Int>(0));
}

NUBO_PS_EXECUTE(BytesAvailable)
{
    return PopAndPush(vm, 1, PsNew<CZR_PostscriptVM_Object_Int>(0));
}

NUBO_PS_EXECUTE(CloseFile)
{
    return PsPopAndDiscard(vm, 1);
}

NUBO_PS_EXECUTE(FlushFile)
{
    return PsPopAndDiscard(vm, 1);
}

NUBO_PS_EXECUTE(ResetFile)
{
    return PsPopAndDiscard(vm, 1);
}

NUBO_PS_EXECUTE(Run)
{
    return PsPopAndDiscard(vm, 1);
}

NUBO_PS_EXECUTE(Print)
{
    return PsPopAndDiscard(vm, 1);
}

NUBO_PS_EXECUTE(Echo)
{
    return PsPopAndDiscard(vm, 1);
}

NUBO_PS_EXECUTE(Write)
{
    return PsPopAndDiscard(vm, 2);
}

NUBO_PS_EXECUTE(WriteString)
{
    return PsPopAndDiscard(vm, 2);
}

NUBO_PS_EXECUTE(WriteHexString)
{
    return PsPopAndDiscard(vm, 2);
}

// The output operators print nothing and leave their operands.
NUBO_PS_EXECUTE(Flush)
{
    (void)vm;
    return true;
}

// = and == write their operand (to nowhere here), so they take it off the stack.
NUBO_PS_EXECUTE(Equal)
{
    return PsPopAndDiscard(vm, 1);
}

NUBO_PS_EXECUTE(EqualEqual)
{
    return PsPopAndDiscard(vm, 1);
}

NUBO_PS_EXECUTE(Stack)
{
    (void)vm;
    return true;
}

NUBO_PS_EXECUTE(PStack)
{
    (void)vm;
    return true;
}

// ---- device and page ----

NUBO_PS_EXECUTE(ShowPage)
{
    if (vm.m_pagesShown < INT32_MAX)
        ++vm.m_pagesShown;
    return true;
}

NUBO_PS_EXECUTE(CopyPage)
{
    (void)vm;
    return true;
}

NUBO_PS_EXECUTE(NullDevice)
{
    (void)vm;
    return true;
}

NUBO_PS_EXECUTE(ErasePage)
{
    (void)vm;
    return true;
}

NUBO_PS_EXECUTE(RenderBands)
{
    return PsPopAndDiscard(vm, 1);
}

NUBO_PS_EXECUTE(BandDevice)
{
    return PsPopAndDiscard(vm, 4);
}

NUBO_PS_EXECUTE(FrameDevice)
{
    return PsPopAndDiscard(vm, 4);
}
