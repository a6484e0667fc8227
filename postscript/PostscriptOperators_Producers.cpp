// Operators that the prologues of other producers call and Ghostscript answers: printer drivers
// (the Windows PostScript drivers ask the device for its product, rendering dictionaries and
// parameters, and draw forms with execform), programs that write user paths (ufill, ustroke), and
// procedure sets that look encodings up by name. This interpreter has no device: what a device
// would answer is answered as a device without such features answers it, so the prologue goes on
// to the drawing.
#include "postscript/PostscriptVM_Operator.h"

namespace {

struct ProducerEntry {
    const char* name;
    PsObjectRef (*make)();
};

template <class T> PsObjectRef MakeProducerOperator()
{
    return PsNew<T>();
}

#define PRODUCER_OP(name, Suffix) {name, &MakeProducerOperator<CZR_PostscriptVM_Object_Operator_##Suffix>}

constexpr ProducerEntry kProducerOperators[] = {
    // The device and the job.
    PRODUCER_OP("product", ProductName),
    PRODUCER_OP("revision", Usertime),
    PRODUCER_OP("serialnumber", Usertime),
    PRODUCER_OP("realtime", Usertime),
    PRODUCER_OP("setjobname", PopOne),
    PRODUCER_OP("setvmthreshold", PopOne),
    PRODUCER_OP("startjob", StartJob),
    PRODUCER_OP("exitserver", PopOne),
    PRODUCER_OP("handleerror", NoOperation),
    PRODUCER_OP("setdevparams", PopTwo),
    PRODUCER_OP("currentdevparams", CurrentDevParams),
    PRODUCER_OP("setucacheparams", ClearToMark),
    PRODUCER_OP("ucache", NoOperation),
    // Colour rendering, overprint and halftones, which only a device applies.
    PRODUCER_OP("setcolorrendering", PopOne),
    PRODUCER_OP("currentcolorrendering", CurrentUserParams),
    PRODUCER_OP("findcolorrendering", FindColorRendering),
    PRODUCER_OP("currentoverprint", False),
    PRODUCER_OP("setoverprintmode", PopOne),
    PRODUCER_OP("currentoverprintmode", Usertime),
    PRODUCER_OP("sethalftonephase", PopTwo),
    // Shared is the older name of global.
    PRODUCER_OP("currentshared", CurrentGlobal),
    PRODUCER_OP("setshared", SetGlobal),
    // Encodings: text draws nothing here, so every encoding may be the standard one.
    PRODUCER_OP("ISOLatin1Encoding", StandardEncodingArray),
    PRODUCER_OP("findencoding", FindEncoding),
    PRODUCER_OP("glyphshow", PopOne),
    // Forms and user paths.
    PRODUCER_OP("execform", ExecForm),
    PRODUCER_OP("uappend", UserPathAppend),
    PRODUCER_OP("ufill", UserPathFill),
    PRODUCER_OP("ustroke", UserPathStroke),
    PRODUCER_OP("setbbox", SetBbox),
};

#undef PRODUCER_OP

bool Discard(CZR_PostscriptVM& vm, int n)
{
    if (vm.m_operandStack.Count() < n)
        return PsUnderflow(vm);
    for (int i = 0; i < n; ++i)
        PsPop(vm);
    return true;
}

// Runs the operator (or procedure) systemdict or the dictionaries above it give the name.
bool RunName(CZR_PostscriptVM& vm, const char* name)
{
    return vm.Execute(PsNew<CZR_PostscriptVM_Object_Name>(name, 1));
}

// userpath: its operators run as a procedure would run them, numbers and all.
bool AppendUserPath(CZR_PostscriptVM& vm)
{
    PsObjectRef path;
    if (!PsPopOperand(vm, path, PsIsArrayOperand))
        return false;
    PsObjectRef procedure = path->Duplicate();
    if (!procedure)
        return false;
    procedure->SetExecutable(1);
    return procedure->Execute(vm);
}

// userpath paint: the path alone is painted, in a state of its own, as ufill and ustroke do.
// An operand that is no user path is taken and nothing is painted, as these names always did here.
bool PaintUserPath(CZR_PostscriptVM& vm, const char* paint)
{
    const CZR_PostscriptVM_Object* top = vm.m_operandStack.Peek(0);
    if (!top)
        return PsUnderflow(vm);
    if (!PsIsArrayOperand(*top))
        return Discard(vm, 1);
    if (!RunName(vm, "gsave"))
        return false;
    const bool ok = RunName(vm, "newpath") && AppendUserPath(vm) && RunName(vm, paint);
    return RunName(vm, "grestore") && ok;
}

} // namespace

void PsRegisterProducerOperators(CZR_PostscriptVM_Object_Dict& systemDict)
{
    for (const ProducerEntry& entry : kProducerOperators)
        systemDict.Register(entry.name, entry.make());
}

// - product string
NUBO_PS_EXECUTE(ProductName)
{
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_String>("Nubovant"));
    return true;
}

NUBO_PS_EXECUTE(PopOne)
{
    return Discard(vm, 1);
}

NUBO_PS_EXECUTE(PopTwo)
{
    return Discard(vm, 2);
}

NUBO_PS_EXECUTE(NoOperation)
{
    (void)vm;
    return true;
}

// bool password startjob bool: no job server here, so no job starts (false), as on a printer
// whose password does not match.
NUBO_PS_EXECUTE(StartJob)
{
    if (!Discard(vm, 2))
        return false;
    PsPushBool(vm, false);
    return true;
}

// string currentdevparams dict: a device without parameters.
NUBO_PS_EXECUTE(CurrentDevParams)
{
    if (!Discard(vm, 1))
        return false;
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_Dict>());
    return true;
}

// key findencoding array
NUBO_PS_EXECUTE(FindEncoding)
{
    if (!Discard(vm, 1))
        return false;
    PsObjectRef array = PsMakeStandardEncoding(vm);
    if (!array)
        return false;
    PsPush(vm, std::move(array));
    return true;
}

// renderingintent findcolorrendering name bool: the device's default, as a device without
// rendering dictionaries of its own answers.
NUBO_PS_EXECUTE(FindColorRendering)
{
    if (!Discard(vm, 1))
        return false;
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_Name>("DefaultColorRendering", 0));
    PsPushBool(vm, false);
    return true;
}

// form execform: its PaintProc runs with the form on the stack, in a state of its own moved by
// the form's Matrix, as Ghostscript draws it (the form is drawn anew each time; nothing is cached).
NUBO_PS_EXECUTE(ExecForm)
{
    PsObjectRef form;
    if (!PsPopOperand(vm, form, PsIsDictionaryOperand))
        return false;
    auto& dict = static_cast<CZR_PostscriptVM_Object_Dict&>(*form);
    CZR_PostscriptVM_Object* paint = dict.Find("PaintProc");
    if (!paint || !PsIsProcedureOperand(*paint))
        return vm.Fail(PsStatusUndefined);
    PsObjectRef held = PsObjectRef::Share(paint);
    if (!RunName(vm, "gsave"))
        return false;
    bool ok = true;
    if (CZR_PostscriptVM_Object* matrix = dict.Find("Matrix"); matrix && PsIsArrayOperand(*matrix)) {
        PsPush(vm, PsObjectRef::Share(matrix));
        ok = RunName(vm, "concat");
    }
    if (ok) {
        PsPush(vm, std::move(form));
        ok = held->Execute(vm);
    }
    return RunName(vm, "grestore") && ok;
}

NUBO_PS_EXECUTE(UserPathAppend)
{
    return AppendUserPath(vm);
}

NUBO_PS_EXECUTE(UserPathFill)
{
    return PaintUserPath(vm, "fill");
}

// userpath ustroke, or userpath matrix ustroke: the matrix (which only shapes the pen) is taken.
NUBO_PS_EXECUTE(UserPathStroke)
{
    const CZR_PostscriptVM_Object* top = vm.m_operandStack.Count() > 1 ? vm.m_operandStack.Peek(0) : nullptr;
    const CZR_PostscriptVM_Object* below = vm.m_operandStack.Count() > 1 ? vm.m_operandStack.Peek(1) : nullptr;
    if (top && below && PsIsArrayOperand(*top) && PsIsArrayOperand(*below) && !PsIsProcedureOperand(*top) &&
        top->Length() == 6)
        PsPop(vm);
    return PaintUserPath(vm, "stroke");
}

// llx lly urx ury setbbox: a user path's bounds, which only a cache would use.
NUBO_PS_EXECUTE(SetBbox)
{
    return Discard(vm, 4);
}
