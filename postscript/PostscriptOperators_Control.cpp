// Executing objects and looping. There is no execution stack of frames: a procedure runs by the
// recursive Execute and stops at the first element that fails; exit and stop reach the loops
// through two flags of the context and its status. exit fails like stop, so the rest of the pass
// (and of every procedure between it and its loop) is left undone, and the innermost loop takes
// the flag back when it ends, so the loops around it go on. Every pass of a loop counts as work, so an
// endless loop ends with PsStatusLimitCheck once the run's work limit is reached.
#include "postscript/PostscriptVM_Operator.h"

NUBO_PS_EXECUTE(Exec)
{
    PsObjectRef object = PsPop(vm);
    if (!object)
        return PsUnderflow(vm);
    // A failure inside stays in the status but does not stop the caller at exec; an exit goes on
    // up to its loop.
    bool ok;
    if ((object->Kind() == PsKindName || object->Kind() == PsKindOperator) && object->Executable() == 1)
        ok = vm.Execute(std::move(object));
    else
        ok = object->Execute(vm);
    return ok || !vm.m_exitRequested;
}

NUBO_PS_EXECUTE(If)
{
    PsObjectRef procedure, condition;
    if (!PsPopOperand(vm, procedure, PsIsProcedureOperand) || !PsPopOperand(vm, condition, PsIsBooleanOperand))
        return false;
    if (condition->GetInt() != 0)
        return procedure->Execute(vm);
    return true;
}

NUBO_PS_EXECUTE(IfElse)
{
    PsObjectRef whenFalse, whenTrue, condition;
    if (!PsPopOperand(vm, whenFalse, PsIsProcedureOperand) || !PsPopOperand(vm, whenTrue, PsIsProcedureOperand) ||
        !PsPopOperand(vm, condition, PsIsBooleanOperand))
        return false;
    return condition->GetInt() != 0 ? whenTrue->Execute(vm) : whenFalse->Execute(vm);
}

NUBO_PS_EXECUTE(For)
{
    PsObjectRef procedure, limit, increment, initial;
    if (!PsPopOperand(vm, procedure, PsIsProcedureOperand) || !PsPopOperand(vm, limit, PsIsNumberOperand) ||
        !PsPopOperand(vm, increment, PsIsNumberOperand) || !PsPopOperand(vm, initial, PsIsNumberOperand))
        return false;
    vm.m_exitRequested = false;
    if (initial->Kind() == PsKindInteger && increment->Kind() == PsKindInteger && limit->Kind() == PsKindInteger) {
        int32_t control = initial->GetInt();
        int32_t step = increment->GetInt();
        int32_t last = limit->GetInt();
        // A zero increment takes the downward test, so it never ends on its own.
        while (step > 0 ? control <= last : control >= last) {
            if (!vm.CountWork())
                break;
            PsPushInt(vm, control);
            if (!procedure->Execute(vm))
                break;
            control = static_cast<int32_t>(static_cast<uint32_t>(control) + static_cast<uint32_t>(step));
            if (vm.m_exitRequested)
                break;
        }
    } else {
        double control = initial->GetReal();
        double step = increment->GetReal();
        double last = limit->GetReal();
        while (step > 0.0 ? control <= last : control >= last) {
            if (!vm.CountWork())
                break;
            PsPushReal(vm, control);
            if (!procedure->Execute(vm))
                break;
            control += step;
            if (vm.m_exitRequested)
                break;
        }
    }
    vm.m_exitRequested = false;
    return true;
}

NUBO_PS_EXECUTE(Repeat)
{
    PsObjectRef procedure, n;
    if (!PsPopOperand(vm, procedure, PsIsProcedureOperand) || !PsPopOperand(vm, n, PsIsNumberOperand))
        return false;
    int32_t count = n->GetInt();
    vm.m_exitRequested = false;
    while (count > 0) {
        --count;
        if (!vm.CountWork() || !procedure->Execute(vm) || vm.m_exitRequested)
            break;
    }
    vm.m_exitRequested = false;
    return true;
}

NUBO_PS_EXECUTE(Loop)
{
    PsObjectRef procedure;
    if (!PsPopOperand(vm, procedure, PsIsProcedureOperand))
        return false;
    vm.m_stopRequested = false;
    vm.m_exitRequested = false;
    for (;;) {
        if (vm.m_exitRequested)
            break;
        if (!vm.CountWork() || !procedure->Execute(vm))
            break;
        if (vm.m_stopRequested)
            break;
    }
    vm.m_exitRequested = false;
    // exit and stop end the loop and the run goes on; any other failure goes on up.
    return vm.m_status == PsStatusExit || vm.m_status == PsStatusStop;
}

NUBO_PS_EXECUTE(Exit)
{
    vm.m_status = PsStatusExit;
    vm.m_exitRequested = true;
    return false;
}

NUBO_PS_EXECUTE(Stop)
{
    vm.m_status = PsStatusStop;
    vm.m_stopRequested = true;
    return false;
}

NUBO_PS_EXECUTE(Stopped)
{
    PsObjectRef object = PsPop(vm);
    if (!object)
        return PsUnderflow(vm);
    // Run as a value: an executable name pushes itself here, it is not looked up.
    bool result = object->Execute(vm);
    PsPushBool(vm, !result || vm.m_status == PsStatusStop);
    return true;
}

NUBO_PS_EXECUTE(Quit)
{
    vm.m_status = PsStatusQuit;
    return false;
}

NUBO_PS_EXECUTE(CountExecStack)
{
    (void)vm;
    return true;
}

NUBO_PS_EXECUTE(ExecStack)
{
    (void)vm;
    return true;
}

NUBO_PS_EXECUTE(Start)
{
    (void)vm;
    return true;
}
