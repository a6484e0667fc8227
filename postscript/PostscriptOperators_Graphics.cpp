// Graphics state, matrices, paths and painting. Screens, halftones, clipping and the path
// queries that nothing here renders are accepted and ignored. The operators that need the
// graphics state and the current path fail with PsStatusUndefined until the graphics state is
// part of the interpreter: a file that draws then stops instead of silently drawing nothing.
#include "postscript/PostscriptVM_Operator.h"

namespace {

bool GraphicsUnavailable(CZR_PostscriptVM& vm, const char* name)
{
    vm.Trace("--------- MISSING OP: %s", name);
    return vm.Fail(PsStatusUndefined);
}

} // namespace

// ---- accepted and ignored ----

#define NUBO_PS_NOTHING(Suffix)                                                                                        \
    NUBO_PS_EXECUTE(Suffix)                                                                                            \
    {                                                                                                                  \
        (void)vm;                                                                                                      \
        return true;                                                                                                   \
    }
#define NUBO_PS_POP_ONE(Suffix)                                                                                        \
    NUBO_PS_EXECUTE(Suffix)                                                                                            \
    {                                                                                                                  \
        return PsPopAndDiscard(vm, 1);                                                                                 \
    }

NUBO_PS_NOTHING(SetScreen)
NUBO_PS_NOTHING(SetColorScreen)
NUBO_PS_NOTHING(CurrentColorScreen)
NUBO_PS_NOTHING(FlattenPath)
NUBO_PS_NOTHING(ReversePath)
NUBO_PS_NOTHING(StrokePath)
NUBO_PS_NOTHING(PathForAll)
NUBO_PS_NOTHING(InitClip)
NUBO_PS_NOTHING(Clip)
NUBO_PS_NOTHING(EoClip)
NUBO_PS_NOTHING(Halftone_SpotFunction)
NUBO_PS_POP_ONE(SetHalftone)
NUBO_PS_POP_ONE(UFill)
NUBO_PS_POP_ONE(UeoFill)
NUBO_PS_POP_ONE(ShFill)

#undef NUBO_PS_NOTHING
#undef NUBO_PS_POP_ONE

NUBO_PS_EXECUTE(Halftone_HalftoneType)
{
    PsPushInt(vm, 1);
    return true;
}

NUBO_PS_EXECUTE(Halftone_Frequency)
{
    PsPushInt(vm, 1);
    return true;
}

NUBO_PS_EXECUTE(Halftone_Angle)
{
    PsPushInt(vm, 1);
    return true;
}

// ---- need the graphics state ----

#define NUBO_PS_GRAPHICS_STATE_OPERATORS(X)                                                                            \
    X(Save)                                                                                                            \
    X(Restore) X(GState) X(CurrentGState) X(SetGState) X(GSave) X(GRestore) X(GRestoreAll) X(InitGraphics) X(          \
        SetLineWidth) X(CurrentLineWidth) X(SetLineCap) X(CurrentLineCap) X(SetLineJoin) X(CurrentLineJoin)            \
        X(SetMiterLimit) X(CurrentMiterLimit) X(SetDash) X(CurrentDash) X(SetFlat) X(CurrentFlat) X(SetGray) X(        \
            CurrentGray) X(SetHsbColor) X(CurrentHsbColor) X(SetRgbColor) X(CurrentRgbColor) X(CurrentScreen)          \
            X(SetTransfer) X(CurrentTransfer) X(SetCmykColor) X(CurrentCmykColor) X(SetColor) X(CurrentColor) X(       \
                SetColorSpace) X(CurrentColorSpace) X(SetStrokeAdjust) X(CurrentStrokeAdjust) X(CurrentColorTransfer)  \
                X(SetColorTransfer) X(CurrentHalftone) X(CurrentBlackGeneration) X(CurrentUnderColorRemoval)           \
                    X(SetOverprint) X(Stroke) X(Fill) X(EoFill) X(InFill) X(IneoFill) X(Image) X(ImageMask) X(Matrix)  \
                        X(InitMatrix) X(IdentMatrix) X(DefaultMatrix) X(CurrentMatrix) X(SetMatrix) X(Translate)       \
                            X(Scale) X(Rotate) X(Concat) X(ConcatMatrix) X(Transform) X(DTransform) X(ITransform)      \
                                X(IdTransform) X(InvertMatrix) X(NewPath) X(ClipPath) X(Arc) X(Arcn) X(Arct) X(ArcTo)  \
                                    X(ClosePath) X(CurrentPoint) X(CurveTo) X(LineTo) X(MoveTo) X(RCurveTo)            \
                                        X(RMoveTo) X(RLineTo) X(PathBbox) X(AiCurveTo) X(AiLineTo) X(AiCurveInsert)    \
                                            X(AiClosePath) X(AiCompoundPathGroup) X(AiCompoundPathUngroup)             \
                                                X(AiPaintNoFillNoStroke) X(AiPaintClosePathNoFillNoStroke)             \
                                                    X(AiPaintFill) X(AiPaintClosePathFill) X(AiPaintStroke)            \
                                                        X(AiPaintClosePathStroke) X(AiPaintFillStroke)                 \
                                                            X(AiPaintClosePathFillStroke) X(AiSetCmykColor)            \
                                                                X(AiSetGray) X(AiSetRgbColor)

#define NUBO_PS_NEEDS_GRAPHICS_STATE(Suffix)                                                                           \
    NUBO_PS_EXECUTE(Suffix)                                                                                            \
    {                                                                                                                  \
        return GraphicsUnavailable(vm, #Suffix);                                                                       \
    }
NUBO_PS_GRAPHICS_STATE_OPERATORS(NUBO_PS_NEEDS_GRAPHICS_STATE)
#undef NUBO_PS_NEEDS_GRAPHICS_STATE
#undef NUBO_PS_GRAPHICS_STATE_OPERATORS
