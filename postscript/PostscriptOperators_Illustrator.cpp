// The Illustrator operators that only consume their operands: layers, fill rule, winding
// order, lock, overprint, resolution and raster image headers are accepted and ignored.
#include "postscript/PostscriptVM_Operator.h"

// Nothing here touches the graphics state; the handlers only keep the operand stack balanced,
// since an operand left behind would be taken by a later operator.
NUBO_PS_EXECUTE(AiLayerBegin)
{
    // Operands go one at a time, so with only four present all four are already gone when the
    // fifth pop reports underflow.
    for (int i = 0; i < 9; ++i) {
        PsObjectRef operand = PsPop(vm);
        if (!operand)
            return PsUnderflow(vm);
        (void)operand->GetInt();
    }
    return true;
}

NUBO_PS_EXECUTE(AiLayerEnd)
{
    (void)vm;
    return true;
}

NUBO_PS_EXECUTE(AiLayerName)
{
    PsObjectRef name;
    if (!PsPopOperand(vm, name, PsIsStringOperand))
        return false;
    return true;
}

NUBO_PS_EXECUTE(AiImage)
{
    // The array lies beneath these twelve values, so they must go first; thirteen operands are
    // consumed in all.
    if (!PsPopAndDiscard(vm, 12))
        return false;
    PsObjectRef matrix;
    if (!PsPopOperand(vm, matrix, PsIsArrayOperand))
        return false;
    return true;
}

NUBO_PS_EXECUTE(AiSetFillRule)
{
    return PsPopAndDiscard(vm, 1);
}

NUBO_PS_EXECUTE(AiWindingOrder)
{
    return PsPopAndDiscard(vm, 1);
}

NUBO_PS_EXECUTE(AiLocked)
{
    return PsPopAndDiscard(vm, 1);
}

NUBO_PS_EXECUTE(AiShowCenter)
{
    return PsPopAndDiscard(vm, 1);
}

NUBO_PS_EXECUTE(AiResolution)
{
    return PsPopAndDiscard(vm, 1);
}

NUBO_PS_EXECUTE(AiFillOverprint)
{
    return PsPopAndDiscard(vm, 1);
}

NUBO_PS_EXECUTE(AiStrokeOverprint)
{
    return PsPopAndDiscard(vm, 1);
}

NUBO_PS_EXECUTE(AiNonPrintingObjects)
{
    (void)vm;
    // Takes no operand, so the stack stays as it was.
    return true;
}
