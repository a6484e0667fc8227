#pragma once
// The operator family: every built-in operator is an object of its own class,
// CZR_PostscriptVM_Object_Operator_<Suffix>, registered by name in systemdict, in the Illustrator
// dictionary "systemai_dict", in the resource category dictionaries or in the halftone
// dictionaries (PostscriptVM_Registration.cpp). An operator takes its operands from the operand
// stack, releases them, pushes its results and, on failure, stores a status code in the context
// and returns false.
//
// Execute bodies live with their family: PostscriptOperators_Stack.cpp (operand stack and
// collections), _Math.cpp (arithmetic, relational, bitwise), _Conversion.cpp (arrays, strings,
// types, conversions), _Control.cpp, _Dictionary.cpp (dictionaries, resources, VM and the
// fonts/files/device operators that only consume operands), _Illustrator.cpp (the consumed
// Illustrator operators), _Graphics.cpp (graphics state, matrices, paths and painting) and
// _Paint.cpp (shadings and shading patterns, the rectangle operators, pictures for the client).

#include "postscript/PostscriptVM.h"
#include "postscript/PostscriptVM_Object.h"

#include <string>
#include <vector>

// CZR_PostscriptVM_Object_Operator, the base of the classes below, is in PostscriptVM_Object.h.

// Every operator class, by suffix.
#define NUBO_PS_OPERATOR_CLASSES(X)                                                                                    \
    /* operand stack */                                                                                                \
    X(Clear)                                                                                                           \
    X(ClearToMark) X(Copy) X(Count) X(CountToMark) X(Dup) X(Exch) X(Index) X(Mark) X(Pop) X(Roll) /* arithmetic */     \
        X(Abs) X(Add) X(Atan) X(Ceiling) X(Cos) X(Div) X(Exp) X(Floor) X(IDiv) X(Ln) X(Log) X(Mod) X(Mul) X(Neg)       \
            X(Rand) X(Round) X(Rrand) X(Sin) X(Sqrt) X(Srand) X(Sub) X(Truncate) /* arrays and packing */              \
        X(Array) X(GetInterval) X(PutInterval) X(Aload) X(Astore) X(SetPacking)                                        \
            X(CurrentPacking) /* dictionaries and parameters */                                                        \
        X(Begin) X(CurrentDict) X(CountDictStack) X(Def) X(Dict) X(DictStack) X(End) X(ErrorDict) X(ForAll)            \
            X(InternalDict) X(GlobalDict) X(Get) X(Known) X(Length) X(Load) X(MaxLength) X(Put) X(Store) X(SystemDict) \
                X(UserDict) X(Where) X(StatusDict) X(SetUserParams) X(GlobalFontDirectory) X(SetPageDevice)            \
                    X(CurrentPageDevice) X(CurrentSystemParams) X(Undef) /* strings */                                 \
        X(String) X(AnchorSearch) X(Search) X(Token) /* control */                                                     \
        X(Exec) X(If) X(IfElse) X(For) X(Repeat) X(Loop) X(Exit) X(Stop) X(Stopped) X(CountExecStack) X(ExecStack)     \
            X(Quit) X(Start) /* types, attributes, conversions */                                                      \
        X(Type) X(Cvlit) X(Cvx) X(XCheck) X(ExecuteOnly) X(NoAccess) X(ReadOnly) X(RCheck) X(WCheck) X(Cvi) X(Cvn)     \
            X(Cvr) X(Cvrs) X(Cvs) /* relational, boolean, bitwise */                                                   \
        X(And) X(BitShift) X(Eq) X(False) X(Ge) X(Gt) X(Le) X(Lt) X(Ne) X(Not) X(Or) X(True)                           \
            X(Xor) /* VM and miscellaneous */                                                                          \
        X(Save) X(Restore) X(VmStatus) X(Bind) X(Null) X(Usertime) X(Version) /* graphics state, line and colour */    \
        X(GState) X(CurrentGState) X(SetGState) X(GSave) X(GRestore) X(GRestoreAll) X(InitGraphics) X(SetLineWidth)    \
            X(CurrentLineWidth) X(SetLineCap) X(CurrentLineCap) X(SetLineJoin) X(CurrentLineJoin) X(SetMiterLimit)     \
                X(CurrentMiterLimit) X(SetDash) X(CurrentDash) X(SetFlat) X(CurrentFlat) X(SetGray) X(CurrentGray)     \
                    X(SetHsbColor) X(CurrentHsbColor) X(SetRgbColor) X(CurrentRgbColor) X(SetScreen) X(CurrentScreen)  \
                        X(SetTransfer) X(CurrentTransfer) X(SetCmykColor) X(CurrentCmykColor) X(SetColor)              \
                            X(CurrentColor) X(SetColorSpace) X(CurrentColorSpace) X(SetStrokeAdjust)                   \
                                X(CurrentStrokeAdjust) X(CurrentColorTransfer) X(SetColorTransfer) X(SetColorScreen)   \
                                    X(CurrentColorScreen) X(SetHalftone) X(CurrentHalftone) X(CurrentBlackGeneration)  \
                                        X(CurrentUnderColorRemoval) X(SetBlackGeneration)                              \
                                            X(SetUnderColorRemoval) /* painting */                                     \
        X(Stroke) X(Fill) X(UFill) X(UeoFill) X(ShFill) X(IneoFill) X(InFill) X(EoFill) X(Image) X(ImageMask)          \
            X(ErasePage) X(MakePattern) X(SetPattern) X(RectFill) X(RectStroke) X(RectClip) /* matrices */             \
        X(Matrix) X(InitMatrix) X(IdentMatrix) X(DefaultMatrix) X(CurrentMatrix) X(SetMatrix) X(Translate) X(Scale)    \
            X(Rotate) X(Concat) X(ConcatMatrix) X(Transform) X(DTransform) X(ITransform) X(IdTransform)                \
                X(InvertMatrix) /* path and clipping */                                                                \
        X(NewPath) X(Arc) X(Arcn) X(Arct) X(ArcTo) X(ClosePath) X(CurrentPoint) X(CurveTo) X(FlattenPath) X(LineTo)    \
            X(MoveTo) X(ReversePath) X(RCurveTo) X(RMoveTo) X(RLineTo) X(StrokePath) X(ClipPath) X(PathBbox)           \
                X(PathForAll) X(InitClip) X(Clip) X(EoClip) /* overprint, VM mode, page annotation */                  \
        X(SetOverprint) X(CurrentGlobal) X(SetGlobal) X(AnnotatePage) /* resources */                                  \
        X(FindResource) X(DefineResource) X(UndefineResource) X(ResourceForAll) X(ResourceStatus) /* fonts and text */ \
        X(DefineFont) X(FindFont) X(ScaleFont) X(MakeFont) X(SetFont) X(CurrentFont) X(Show) X(AShow) X(WidthShow)     \
            X(AWidthShow) X(KShow) X(StringWidth) X(FontDirectory) X(StandardEncoding) X(CacheStatus) X(SetCacheLimit) \
                X(SetCacheParams) X(SetCacheDevice) X(SetCacheDevice2) X(CharPath) X(XShow) X(XYShow) X(YShow)         \
                    X(CShow) /* files and output */                                                                    \
        X(File) X(CloseFile) X(Read) X(Write) X(ReadHexString) X(WriteHexString) X(ReadString) X(WriteString)          \
            X(ReadLine) X(BytesAvailable) X(Flush) X(FlushFile) X(ResetFile) X(Run) X(CurrentFile) X(Print) X(Equal)   \
                X(Stack) X(EqualEqual) X(PStack) X(Echo) X(Filter) X(FilePosition) X(ColorImage) /* device and page */               \
        X(ShowPage) X(CopyPage) X(BandDevice) X(FrameDevice) X(NullDevice)                                             \
            X(RenderBands) /* the Illustrator procedure set */                                                         \
        X(AiLayerBegin) X(AiLayerEnd) X(AiLayerName) X(AiSetFillRule) X(AiWindingOrder) X(AiImage) X(AiCurveTo)        \
            X(AiLineTo) X(AiCurveInsert) X(AiClosePath) X(AiCompoundPathGroup) X(AiCompoundPathUngroup)                \
                X(AiPaintNoFillNoStroke) X(AiPaintClosePathNoFillNoStroke) X(AiPaintFill) X(AiPaintClosePathFill)      \
                    X(AiPaintStroke) X(AiPaintClosePathStroke) X(AiPaintFillStroke) X(AiPaintClosePathFillStroke)      \
                        X(AiLocked) X(AiShowCenter) X(AiResolution) X(AiSetCmykColor) X(AiSetGray) X(AiSetRgbColor)    \
                            X(AiNonPrintingObjects) X(AiFillOverprint)                                                 \
                                X(AiStrokeOverprint) /* halftone dictionaries */                                       \
        X(Halftone_HalftoneType) X(Halftone_Frequency) X(Halftone_Angle) X(Halftone_SpotFunction)

// Operators of the language that programs written by other tools rely on in their prologues
// (PostscriptOperators_Language.cpp), registered in systemdict after the list above.
#define NUBO_PS_LANGUAGE_OPERATOR_CLASSES(X)                                                                          \
    X(GCheck) X(StandardEncodingArray) X(FontDirectoryDict) X(SetCharWidth) X(ClearDictStack) X(CurrentUserParams)    \
        X(PackedArray) X(SelectFont) X(UndefineFont) X(VmReclaim) X(SetSmoothness) X(EExec) X(CloseFileText)     \
            X(FileStatus) X(FlushFileData)

// Operators that the prologues of printer drivers, CAD and plotting programs and other
// producers call (PostscriptOperators_Producers.cpp), registered after the language operators.
#define NUBO_PS_PRODUCER_OPERATOR_CLASSES(X)                                                                          \
    X(ProductName) X(PopOne) X(PopTwo) X(NoOperation) X(FindEncoding) X(FindColorRendering) X(CurrentDevParams)     \
        X(StartJob) X(ExecForm) X(UserPathAppend) X(UserPathFill) X(UserPathStroke) X(SetBbox)

#define NUBO_PS_DECLARE_OPERATOR(Suffix)                                                                               \
    class CZR_PostscriptVM_Object_Operator_##Suffix final : public CZR_PostscriptVM_Object_Operator {                  \
    public:                                                                                                            \
        PsObjectRef Duplicate() override;                                                                              \
        bool Execute(CZR_PostscriptVM& vm) override;                                                                   \
    };
NUBO_PS_OPERATOR_CLASSES(NUBO_PS_DECLARE_OPERATOR)
NUBO_PS_LANGUAGE_OPERATOR_CLASSES(NUBO_PS_DECLARE_OPERATOR)
NUBO_PS_PRODUCER_OPERATOR_CLASSES(NUBO_PS_DECLARE_OPERATOR)
#undef NUBO_PS_DECLARE_OPERATOR

class CZR_PostscriptVM_Scanner;
// While an executable string or file runs, its text is the current file: the scanner reading it
// and the serial number of that run; null (and 0) when the program's own input is current.
CZR_PostscriptVM_Scanner* PsCurrentTextScanner(CZR_PostscriptVM& vm, uint64_t* serial);
// Whether the run of that serial number is still under way (its scanner still exists).
bool PsTextRunActive(CZR_PostscriptVM& vm, uint64_t serial);
// Runs the program a file holds, read as it goes (as the current file when asked); false when a
// token fails.
bool PsRunProgramFile(CZR_PostscriptVM& vm, FILE* file, bool currentFile);
// Ends the text run of that serial number after the token under way (closefile of its file).
void PsCloseTextRun(CZR_PostscriptVM& vm, uint64_t serial);

// Registers the language operators of PostscriptOperators_Language.cpp in systemdict.
void PsRegisterLanguageOperators(CZR_PostscriptVM_Object_Dict& systemDict);
// Registers the producers' operators of PostscriptOperators_Producers.cpp in systemdict.
void PsRegisterProducerOperators(CZR_PostscriptVM_Object_Dict& systemDict);
// A new array of the standard encoding's 256 names; null when the memory limit refuses it.
PsObjectRef PsMakeStandardEncoding(CZR_PostscriptVM& vm);

// Starts the definition of an operator's execute body.
#define NUBO_PS_EXECUTE(Suffix) bool CZR_PostscriptVM_Object_Operator_##Suffix::Execute(CZR_PostscriptVM& vm)

// ---- helpers shared by the execute bodies ----

inline bool PsUnderflow(CZR_PostscriptVM& vm)
{
    return vm.Fail(PsStatusUnderflow);
}
inline bool PsTypeCheck(CZR_PostscriptVM& vm)
{
    return vm.Fail(PsStatusTypeCheck);
}
inline bool PsRangeCheck(CZR_PostscriptVM& vm)
{
    return vm.Fail(PsStatusRangeCheck);
}
[[gnu::always_inline]] inline PsObjectRef PsPop(CZR_PostscriptVM& vm)
{
    return vm.m_operandStack.PopEntry();
}
[[gnu::always_inline]] inline void PsPush(CZR_PostscriptVM& vm, PsObjectRef object)
{
    vm.m_operandStack.PushEntry(std::move(object));
}
[[gnu::always_inline]] inline void PsPushInt(CZR_PostscriptVM& vm, int32_t value)
{
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_Int>(value));
}
[[gnu::always_inline]] inline void PsPushReal(CZR_PostscriptVM& vm, double value)
{
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_Real>(value));
}
inline void PsPushBool(CZR_PostscriptVM& vm, bool value)
{
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_Boolean>(value));
}
inline void PsPushNull(CZR_PostscriptVM& vm)
{
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_Null>());
}
// A number that a result may be written into instead of a new one: nobody else holds it, and it
// carries nothing a fresh number would not (no attribute, access or text). A value is only ever
// seen through its references, so the result cannot be told from a new object.
inline bool PsIsSpareNumber(const PsObjectRef& object, int32_t kind)
{
    return object && object->RefCount() == 1 && object->Kind() == kind && object->Executable() == 0 &&
           object->Access() == PsAccessUnlimited && object->TextView().empty();
}
// Pushes an integer or real result, reusing a spare operand of the same kind when there is one.
[[gnu::always_inline]] inline void PsPushIntResult(CZR_PostscriptVM& vm, PsObjectRef& a, PsObjectRef& b, int32_t value)
{
    PsObjectRef* spare = PsIsSpareNumber(a, PsKindInteger) ? &a : (PsIsSpareNumber(b, PsKindInteger) ? &b : nullptr);
    if (!spare)
        return PsPushInt(vm, value);
    static_cast<CZR_PostscriptVM_Object_Int*>(spare->get())->CZR_PostscriptVM_Object_Int::SetInt(value);
    PsPush(vm, std::move(*spare));
}
[[gnu::always_inline]] inline void PsPushRealResult(CZR_PostscriptVM& vm, PsObjectRef& a, PsObjectRef& b, double value)
{
    PsObjectRef* spare = PsIsSpareNumber(a, PsKindReal) ? &a : (PsIsSpareNumber(b, PsKindReal) ? &b : nullptr);
    if (!spare)
        return PsPushReal(vm, value);
    static_cast<CZR_PostscriptVM_Object_Real*>(spare->get())->CZR_PostscriptVM_Object_Real::SetReal(value);
    PsPush(vm, std::move(*spare));
}
// Pops one operand that must pass the test: PsStatusUnderflow when the stack is empty,
// PsStatusTypeCheck (the operand dropped) when the test fails.
template <class Test> inline bool PsPopOperand(CZR_PostscriptVM& vm, PsObjectRef& operand, Test test)
{
    operand = PsPop(vm);
    if (!operand)
        return PsUnderflow(vm);
    if (!test(*operand))
        return PsTypeCheck(vm);
    return true;
}
inline bool PsIsNumberOperand(const CZR_PostscriptVM_Object& operand)
{
    return operand.IsNumber();
}
inline bool PsIsIntegerOperand(const CZR_PostscriptVM_Object& operand)
{
    return operand.Kind() == PsKindInteger;
}
inline bool PsIsBooleanOperand(const CZR_PostscriptVM_Object& operand)
{
    return operand.Kind() == PsKindBoolean;
}
inline bool PsIsStringOperand(const CZR_PostscriptVM_Object& operand)
{
    return operand.Kind() == PsKindString;
}
inline bool PsIsStringOrNumberOperand(const CZR_PostscriptVM_Object& operand)
{
    return operand.IsNumber() || operand.Kind() == PsKindString;
}
inline bool PsIsArrayOperand(const CZR_PostscriptVM_Object& operand)
{
    return operand.Kind() == PsKindArray;
}
inline bool PsIsProcedureOperand(const CZR_PostscriptVM_Object& operand)
{
    return operand.IsProcedure();
}
inline bool PsIsDictionaryOperand(const CZR_PostscriptVM_Object& operand)
{
    return operand.Kind() == PsKindDictionary;
}
// Pops the upper operand, then the lower one: PsStatusUnderflow when either is missing.
inline bool PsPopTwo(CZR_PostscriptVM& vm, PsObjectRef& lower, PsObjectRef& upper)
{
    upper = PsPop(vm);
    if (!upper)
        return PsUnderflow(vm);
    lower = PsPop(vm);
    if (!lower)
        return PsUnderflow(vm);
    return true;
}
// Pops n operands and drops them; underflow (with what was popped gone) when fewer are there.
bool PsPopAndDiscard(CZR_PostscriptVM& vm, int n);
// The text of a key or other operand: a string's characters (copying them counts as work),
// any other object's stored text.
std::string PsTextOf(CZR_PostscriptVM& vm, const CZR_PostscriptVM_Object& object);
// The text of a dictionary key (PsDictKeyText), counting a long string's copy as work.
std::string PsKeyOf(CZR_PostscriptVM& vm, const CZR_PostscriptVM_Object& key);
bool PsIsBoolean(const CZR_PostscriptVM_Object* object);
bool PsIsNameOrString(const CZR_PostscriptVM_Object* object);

// The element access shared by get, put, putinterval: the value of container[key], or a failure
// with the status stored (null result).
PsObjectRef PsGetElement(CZR_PostscriptVM& vm, CZR_PostscriptVM_Object* container, CZR_PostscriptVM_Object* key);
bool PsPutElement(CZR_PostscriptVM& vm, CZR_PostscriptVM_Object* container, CZR_PostscriptVM_Object* key,
                  PsObjectRef value);

// Fills the current path with the pattern in effect: a shading pattern through the client's
// shading callback, a tiling pattern by painting its cell over the path's box; false, nothing
// done, when the colour is no pattern.
bool PsFillWithPattern(CZR_PostscriptVM& vm);
// The colour a paint reports: the colour of the uncoloured pattern whose cell is being painted,
// else the one given.
const double* PsPaintColor(CZR_PostscriptVM& vm, const double* color);
// The colour space family under a Pattern space ([/Pattern /DeviceRGB] gives DeviceRGB), in
// which an uncoloured pattern's components are given; DeviceGray when none is named.
std::string PsUnderlyingSpace(const CZR_PostscriptVM_GState& gs);

// The samples of one image, colorimage or imagemask as they were read, for the client's picture.
struct PsPictureSamples {
    int64_t width = 0;
    int64_t height = 0;
    int64_t bits = 8;
    int64_t components = 1; // 1 grey, 3 RGB, 4 CMYK
    bool mask = false; // imagemask: the current colour where a sample paints
    std::vector<double> matrix; // the image matrix (user space to image space)
    std::vector<double> decode; // pairs per component; empty for the default
    // One string of interleaved samples, or one per component; empty strings when the samples
    // were only consumed.
    std::vector<std::string> planes;
};
// The bytes a string holds, as one block.
std::string PsStringBytes(const CZR_PostscriptVM_Object_String& string);
// The number of components setcolor takes in a colour space (a family name or a space array):
// one for Separation and Indexed, one a colorant for DeviceN.
int32_t PsColorSpaceComponents(const CZR_PostscriptVM_Object* space);
// The device colour of components in a Separation, DeviceN or Indexed space, through its tint
// transform or lookup (which may run PostScript procedures), as RGB. False with the status of a
// procedure that failed; false with no status when the space is one it cannot evaluate.
bool PsMappedSpaceColor(CZR_PostscriptVM& vm, const CZR_PostscriptVM_Object* space, const double* components,
                        int32_t count, double rgb[3]);
// Pictures of more sample bytes than this are consumed and left out.
constexpr uint64_t kMaxPictureBytes = 64ull << 20;
// Decodes the samples and hands the picture, placed by the image matrix and the CTM, to the
// client's picture callback; nothing for samples that were not kept or do not decode.
void PsDeliverPicture(CZR_PostscriptVM& vm, const PsPictureSamples& samples);
// The current path becomes the clip (clip, eoclip, rectclip): kept for clippath, numbered, and
// handed to the client with the rule (even-odd for eoclip). The current path is left as it was.
bool PsSetClip(CZR_PostscriptVM& vm, bool evenOdd);
