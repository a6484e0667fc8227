// Which operator object goes under which name: systemdict, the Illustrator dictionary, the
// resource category dictionaries and the halftone dictionaries fill themselves from these tables.
// Every name gets an object of its own, also where two names share a class, so that each object
// knows the name it was registered under.
#include "postscript/PostscriptVM_Operator.h"

namespace {

using Factory = PsObjectRef (*)();

// Gives each class a plain function with the same signature, so that its address fits in a Factory
// pointer; a constructor has no address a table could hold. T must be constructible without
// arguments, and the result converts to the common reference type PsObjectRef.
template <class T> PsObjectRef Make()
{
    return PsNew<T>();
}

// One table row. Both members are compile-time constants (a literal's address and a function's
// address), which is what lets the tables below be constexpr: no object exists until RegisterAll
// calls the factory, so nothing here depends on the order of static initialization.
struct Entry {
    // Case is significant: the Illustrator table has rows such as "B" and "b" or "j" and "J" that
    // lead to different classes.
    const char* name;
    // A function rather than a ready object, since one table may fill several dictionaries and
    // each call must yield an object of its own.
    Factory make;
};

// Pastes the suffix onto the class prefix, so OP("dup", Dup) becomes {"dup",
// &Make<CZR_PostscriptVM_Object_Operator_Dup>}. The suffix has to appear in one of the class lists
// of the header, otherwise the row does not compile. The PostScript name is a separate argument
// because it often differs from the suffix in more than case, as in "==" for EqualEqual, and
// because several names may share one suffix.
#define OP(name, Suffix)                                                                                               \
    {                                                                                                                  \
        name, &Make<CZR_PostscriptVM_Object_Operator_##Suffix>                                                         \
    }

// The language level is a value, not an action, so its row yields an integer object instead of an
// operator. A Factory takes no arguments, which is why the number needs a function of its own
// rather than a use of Make.
PsObjectRef MakeLanguageLevel()
{
    return PsNew<CZR_PostscriptVM_Object_Int>(2);
}

// A new operator needs three things: its suffix in a class list of the header, an Execute body,
// and a row here. Forgetting the body shows up when linking, but forgetting the row does not: the
// program still builds and the name is simply not registered from this table. Aliases are separate
// rows with the same suffix, such as "globaldict" and "shareddict", and so run the same Execute.
// Except for "languagelevel", the rows all produce operator objects, even for names like "true"
// and "null" that stand for values.
constexpr Entry kSystemDict[] = {
    // operand stack
    OP("clear", Clear),
    OP("cleartomark", ClearToMark),
    OP("copy", Copy),
    OP("count", Count),
    OP("counttomark", CountToMark),
    OP("dup", Dup),
    OP("exch", Exch),
    OP("index", Index),
    OP("mark", Mark),
    OP("pop", Pop),
    OP("roll", Roll),
    // arithmetic ("celing" is the name the ceiling operator answers to)
    OP("abs", Abs),
    OP("add", Add),
    OP("atan", Atan),
    OP("celing", Ceiling),
    OP("cos", Cos),
    OP("div", Div),
    OP("exp", Exp),
    OP("floor", Floor),
    OP("idiv", IDiv),
    OP("ln", Ln),
    OP("log", Log),
    OP("mod", Mod),
    OP("mul", Mul),
    OP("neg", Neg),
    OP("rand", Rand),
    OP("round", Round),
    OP("rrand", Rrand),
    OP("sin", Sin),
    OP("sqrt", Sqrt),
    OP("srand", Srand),
    OP("sub", Sub),
    OP("truncate", Truncate),
    // arrays and packing
    OP("array", Array),
    OP("getinterval", GetInterval),
    OP("putinterval", PutInterval),
    OP("aload", Aload),
    OP("astore", Astore),
    OP("setpacking", SetPacking),
    OP("currentpacking", CurrentPacking),
    // dictionaries and parameters
    OP("begin", Begin),
    OP("currentdict", CurrentDict),
    OP("countdictstack", CountDictStack),
    OP("def", Def),
    OP("dict", Dict),
    OP("dictstack", DictStack),
    OP("end", End),
    OP("$error", ErrorDict),
    OP("errordict", ErrorDict),
    OP("forall", ForAll),
    OP("internaldict", InternalDict),
    OP("globaldict", GlobalDict),
    OP("shareddict", GlobalDict),
    OP("get", Get),
    OP("known", Known),
    OP("length", Length),
    OP("load", Load),
    OP("maxlength", MaxLength),
    OP("put", Put),
    OP("store", Store),
    OP("systemdict", SystemDict),
    OP("userdict", UserDict),
    OP("where", Where),
    OP("statusdict", StatusDict),
    OP("setuserparams", SetUserParams),
    OP("SharedFontDirectory", GlobalFontDirectory),
    OP("GlobalFontDirectory", GlobalFontDirectory),
    OP("setpagedevice", SetPageDevice),
    OP("currentpagedevice", CurrentPageDevice),
    OP("currentsystemparams", CurrentSystemParams),
    OP("undef", Undef),
    // strings
    OP("string", String),
    OP("anchorsearch", AnchorSearch),
    OP("search", Search),
    OP("token", Token),
    // control
    OP("exec", Exec),
    OP("if", If),
    OP("ifelse", IfElse),
    OP("for", For),
    OP("repeat", Repeat),
    OP("loop", Loop),
    OP("exit", Exit),
    OP("stop", Stop),
    OP("break", Stop),
    OP("stopped", Stopped),
    OP("countexecstack", CountExecStack),
    OP("execstack", ExecStack),
    OP("quit", Quit),
    OP("start", Start),
    // types, attributes and conversions
    OP("type", Type),
    OP("cvlit", Cvlit),
    OP("cvx", Cvx),
    OP("xcheck", XCheck),
    OP("executeonly", ExecuteOnly),
    OP("noaccess", NoAccess),
    OP("readonly", ReadOnly),
    OP("rcheck", RCheck),
    OP("wcheck", WCheck),
    OP("cvi", Cvi),
    OP("cvn", Cvn),
    OP("cvr", Cvr),
    OP("cvrs", Cvrs),
    OP("cvs", Cvs),
    // relational, boolean and bitwise
    OP("and", And),
    OP("bitshift", BitShift),
    OP("eq", Eq),
    OP("false", False),
    OP("ge", Ge),
    OP("gt", Gt),
    OP("le", Le),
    OP("lt", Lt),
    OP("ne", Ne),
    OP("not", Not),
    OP("or", Or),
    OP("true", True),
    OP("xor", Xor),
    // VM and miscellaneous
    OP("save", Save),
    OP("restore", Restore),
    OP("vmstatus", VmStatus),
    OP("bind", Bind),
    OP("null", Null),
    OP("usertime", Usertime),
    OP("version", Version),
    // graphics state, line and colour
    OP("gstate", GState),
    OP("currentgstate", CurrentGState),
    OP("setgstate", SetGState),
    OP("gsave", GSave),
    OP("grestore", GRestore),
    OP("grestoreall", GRestoreAll),
    OP("initgraphics", InitGraphics),
    OP("setlinewidth", SetLineWidth),
    OP("currentlinewidth", CurrentLineWidth),
    OP("setlinecap", SetLineCap),
    OP("currentlinecap", CurrentLineCap),
    OP("setlinejoin", SetLineJoin),
    OP("currentlinejoin", CurrentLineJoin),
    OP("setmiterlimit", SetMiterLimit),
    OP("currentmiterlimit", CurrentMiterLimit),
    OP("setdash", SetDash),
    OP("currentdash", CurrentDash),
    OP("setflat", SetFlat),
    OP("currentflat", CurrentFlat),
    OP("setgray", SetGray),
    OP("currentgray", CurrentGray),
    OP("sethsbcolor", SetHsbColor),
    OP("currenthsbcolor", CurrentHsbColor),
    OP("setrgbcolor", SetRgbColor),
    OP("currentrgbcolor", CurrentRgbColor),
    OP("setscreen", SetScreen),
    OP("currentscreen", CurrentScreen),
    OP("settransfer", SetTransfer),
    OP("currenttransfer", CurrentTransfer),
    OP("setcmykcolor", SetCmykColor),
    OP("currentcmykcolor", CurrentCmykColor),
    OP("setcolor", SetColor),
    OP("currentcolor", CurrentColor),
    OP("setcolorspace", SetColorSpace),
    OP("currentcolorspace", CurrentColorSpace),
    OP("setstrokeadjust", SetStrokeAdjust),
    OP("currentstrokeadjust", CurrentStrokeAdjust),
    OP("currentcolortransfer", CurrentColorTransfer),
    OP("setcolortransfer", SetColorTransfer),
    OP("setcolorscreen", SetColorScreen),
    OP("currentcolorscreen", CurrentColorScreen),
    OP("sethalftone", SetHalftone),
    OP("currenthalftone", CurrentHalftone),
    OP("currentblackgeneration", CurrentBlackGeneration),
    OP("currentundercolorremoval", CurrentUnderColorRemoval),
    OP("setblackgeneration", SetBlackGeneration),
    OP("setundercolorremoval", SetUnderColorRemoval),
    // painting ("uefill" is the name the ueofill operator answers to)
    OP("stroke", Stroke),
    OP("fill", Fill),
    OP("ufill", UFill),
    OP("uefill", UeoFill),
    OP("shfill", ShFill),
    OP("ineofill", IneoFill),
    OP("infill", InFill),
    OP("eofill", EoFill),
    OP("image", Image),
    OP("colorimage", ColorImage),
    OP("imagemask", ImageMask),
    OP("erasepage", ErasePage),
    OP("makepattern", MakePattern),
    OP("setpattern", SetPattern),
    OP("rectfill", RectFill),
    OP("rectstroke", RectStroke),
    OP("rectclip", RectClip),
    // matrices and coordinates
    OP("matrix", Matrix),
    OP("initmatrix", InitMatrix),
    OP("identmatrix", IdentMatrix),
    OP("defaultmatrix", DefaultMatrix),
    OP("currentmatrix", CurrentMatrix),
    OP("setmatrix", SetMatrix),
    OP("translate", Translate),
    OP("scale", Scale),
    OP("rotate", Rotate),
    OP("concat", Concat),
    OP("concatmatrix", ConcatMatrix),
    OP("transform", Transform),
    OP("dtransform", DTransform),
    OP("itransform", ITransform),
    OP("idtransform", IdTransform),
    OP("invertmatrix", InvertMatrix),
    // path and clipping
    OP("newpath", NewPath),
    OP("arc", Arc),
    OP("arcn", Arcn),
    OP("arct", Arct),
    OP("arcto", ArcTo),
    OP("closepath", ClosePath),
    OP("currentpoint", CurrentPoint),
    OP("curveto", CurveTo),
    OP("flattenpath", FlattenPath),
    OP("lineto", LineTo),
    OP("moveto", MoveTo),
    OP("reversepath", ReversePath),
    OP("rcurveto", RCurveTo),
    OP("rmoveto", RMoveTo),
    OP("rlineto", RLineTo),
    OP("strokepath", StrokePath),
    OP("clippath", ClipPath),
    OP("pathbbox", PathBbox),
    OP("pathforall", PathForAll),
    OP("initclip", InitClip),
    OP("clip", Clip),
    OP("eoclip", EoClip),
    // overprint, language level, VM mode, page annotation
    OP("setoverprint", SetOverprint),
    {"languagelevel", &MakeLanguageLevel},
    OP("currentglobal", CurrentGlobal),
    OP("setglobal", SetGlobal),
    OP("annotatepage", AnnotatePage),
    // resources
    OP("findresource", FindResource),
    OP("defineresource", DefineResource),
    OP("undefineresource", UndefineResource),
    OP("resourceforall", ResourceForAll),
    OP("resourcestatus", ResourceStatus),
    // fonts and text
    OP("definefont", DefineFont),
    OP("findfont", FindFont),
    OP("scalefont", ScaleFont),
    OP("makefont", MakeFont),
    OP("setfont", SetFont),
    OP("currentfont", CurrentFont),
    OP("show", Show),
    OP("ashow", AShow),
    OP("widthshow", WidthShow),
    OP("awidthshow", AWidthShow),
    OP("kshow", KShow),
    OP("stringwidth", StringWidth),
    OP("FontDirectory", FontDirectory),
    OP("StandardEncoding", StandardEncoding),
    OP("cachestatus", CacheStatus),
    OP("setcachelimit", SetCacheLimit),
    OP("setcacheparams", SetCacheParams),
    OP("setcachedevice", SetCacheDevice),
    OP("setcachedevice2", SetCacheDevice2),
    OP("charpath", CharPath),
    OP("xshow", XShow),
    OP("xyshow", XYShow),
    OP("yshow", YShow),
    OP("cshow", CShow),
    // files and output
    OP("file", File),
    OP("closefile", CloseFile),
    OP("read", Read),
    OP("write", Write),
    OP("readhexstring", ReadHexString),
    OP("writehexstring", WriteHexString),
    OP("readstring", ReadString),
    OP("writestring", WriteString),
    OP("readline", ReadLine),
    OP("bytesavailable", BytesAvailable),
    OP("flush", Flush),
    OP("flushfile", FlushFile),
    OP("resetfile", ResetFile),
    OP("run", Run),
    OP("currentfile", CurrentFile),
    OP("print", Print),
    OP("=", Equal),
    OP("stack", Stack),
    OP("==", EqualEqual),
    OP("pstack", PStack),
    OP("echo", Echo),
    OP("filter", Filter),
    OP("fileposition", FilePosition),
    // device and page
    OP("showpage", ShowPage),
    OP("copypage", CopyPage),
    OP("banddevice", BandDevice),
    OP("framedevice", FrameDevice),
    OP("nulldevice", NullDevice),
    OP("renderbands", RenderBands),
};

// Rows such as "w", "d" and "m" reuse the systemdict classes, so a change to the Execute of
// SetLineWidth, SetDash or MoveTo also changes these short forms. Mind the case: "j" sets the line
// join and "J" the line cap, and in the painting pairs N/n, F/f, S/s and B/b the lower-case name
// is the one that closes the path first. Where one class serves several names, as AiCurveInsert
// does for v, V, y and Y, Execute receives only the VM, so the name stored by registration is what
// sets those objects apart.
constexpr Entry kIllustratorDict[] = {
    OP("Lb", AiLayerBegin),
    OP("LB", AiLayerEnd),
    OP("Ln", AiLayerName),
    OP("w", SetLineWidth),
    OP("j", SetLineJoin),
    OP("J", SetLineCap),
    OP("M", SetMiterLimit),
    OP("d", SetDash),
    OP("i", SetFlat),
    OP("XR", AiSetFillRule),
    OP("D", AiWindingOrder),
    OP("XI", AiImage),
    OP("c", AiCurveTo),
    OP("C", AiCurveTo),
    OP("l", AiLineTo),
    OP("L", AiLineTo),
    OP("m", MoveTo),
    OP("v", AiCurveInsert),
    OP("V", AiCurveInsert),
    OP("y", AiCurveInsert),
    OP("Y", AiCurveInsert),
    OP("h", AiClosePath),
    OP("H", AiClosePath),
    OP("*u", AiCompoundPathGroup),
    OP("*U", AiCompoundPathUngroup),
    OP("N", AiPaintNoFillNoStroke),
    OP("n", AiPaintClosePathNoFillNoStroke),
    OP("F", AiPaintFill),
    OP("f", AiPaintClosePathFill),
    OP("S", AiPaintStroke),
    OP("s", AiPaintClosePathStroke),
    OP("B", AiPaintFillStroke),
    OP("b", AiPaintClosePathFillStroke),
    OP("A", AiLocked),
    OP("Ap", AiShowCenter),
    OP("Ar", AiResolution),
    OP("k", AiSetCmykColor),
    OP("K", AiSetCmykColor),
    OP("g", AiSetGray),
    OP("G", AiSetGray),
    OP("Xa", AiSetRgbColor),
    OP("XA", AiSetRgbColor),
    OP("Np", AiNonPrintingObjects),
    OP("O", AiFillOverprint),
    OP("R", AiStrokeOverprint),
};

// In a halftone dictionary these keys start out holding operator objects, not plain numbers or
// procedures, so code reading such an entry must be ready for an operator as its value until
// something else is stored there.
constexpr Entry kHalftoneDict[] = {
    OP("HalftoneType", Halftone_HalftoneType),
    OP("Frequency", Halftone_Frequency),
    OP("Angle", Halftone_Angle),
    OP("SpotFunction", Halftone_SpotFunction),
};

#undef OP

// Taking the table by reference to an array lets the compiler deduce N, so a table needs neither a
// count nor a closing row, and a bare pointer is rejected at compile time.
template <size_t N> void RegisterAll(CZR_PostscriptVM_Object_Dict& dict, const Entry (&entries)[N])
{
    // Rows are registered in table order, and the factory runs anew for each one. Two dictionaries
    // filled from the same table therefore share no operator objects, and changing an attribute of
    // one object leaves the other dictionary alone.
    for (const Entry& entry : entries)
        dict.Register(entry.name, entry.make());
}

// A category procedure: one operator object (not registered anywhere, so its text stays empty).
template <class T> PsObjectRef WrapInProcedure()
{
    // PostScript defines these entries of a category as procedures, hence the wrapper around the
    // operator. Running it executes its single element, with the operands still on the stack as
    // the caller left them.
    auto procedure = PsNew<CZR_PostscriptVM_Object_Proc>();
    procedure->Append(PsNew<T>());
    return procedure;
}

} // namespace

// Both ways of making an operator, the factories above and Duplicate below, come through here,
// because the generated classes declare no constructor of their own.
CZR_PostscriptVM_Object_Operator::CZR_PostscriptVM_Object_Operator() : CZR_PostscriptVM_Object(PsKindOperator)
{
    // Operators are executable from birth: met during execution, they run instead of being pushed
    // as data. As Duplicate builds a fresh instance, its result starts out executable too,
    // whatever attribute the source object had.
    SetExecutable(1);
}

// A copy of an operator is a fresh instance of its class, without the registered name.
#define NUBO_PS_DEFINE_DUPLICATE(Suffix)                                                                               \
    PsObjectRef CZR_PostscriptVM_Object_Operator_##Suffix::Duplicate()                                                 \
    {                                                                                                                  \
        return PsNew<CZR_PostscriptVM_Object_Operator_##Suffix>();                                                     \
    }
// The same lists generate the class declarations in the header, so declaration and Duplicate
// cannot drift apart. A suffix may stand in only one of the three lists, and only once, since a
// repetition would define its class twice. Execute is not generated; each body is written by hand
// with NUBO_PS_EXECUTE.
NUBO_PS_OPERATOR_CLASSES(NUBO_PS_DEFINE_DUPLICATE)
NUBO_PS_LANGUAGE_OPERATOR_CLASSES(NUBO_PS_DEFINE_DUPLICATE)
NUBO_PS_PRODUCER_OPERATOR_CLASSES(NUBO_PS_DEFINE_DUPLICATE)
#undef NUBO_PS_DEFINE_DUPLICATE

bool CZR_PostscriptVM_Object_DictSystem::Populate()
{
    // The main table goes in first, followed by the language operators and then the producers'
    // ones. Keep this order: if a name occurs in more than one group, it decides which
    // registration comes last.
    RegisterAll(*this, kSystemDict);
    PsRegisterLanguageOperators(*this);
    PsRegisterProducerOperators(*this);
    // The result is constant because none of the three registration steps reports a status.
    return true;
}

bool CZR_PostscriptVM_Object_DictAi::Populate()
{
    RegisterAll(*this, kIllustratorDict);
    return true;
}

// Each halftone dictionary that is populated gets its own four operator objects.
bool CZR_PostscriptVM_Object_DictHalftone::Populate()
{
    RegisterAll(*this, kHalftoneDict);
    return true;
}

// Uses Put instead of RegisterAll because the values are procedures and names, not operators to be
// labelled with their key. The wrapped classes are the very ones systemdict registers under
// "findresource", "defineresource" and so on, so both routes end in the same Execute; an Execute
// that ran its category's default procedure would enter itself again.
bool CZR_PostscriptVM_Object_DictCategory::Populate()
{
    Put("DefineResource", WrapInProcedure<CZR_PostscriptVM_Object_Operator_DefineResource>());
    Put("UndefineResource", WrapInProcedure<CZR_PostscriptVM_Object_Operator_UndefineResource>());
    Put("FindResource", WrapInProcedure<CZR_PostscriptVM_Object_Operator_FindResource>());
    Put("ResourceStatus", WrapInProcedure<CZR_PostscriptVM_Object_Operator_ResourceStatus>());
    Put("ResourceForAll", WrapInProcedure<CZR_PostscriptVM_Object_Operator_ResourceForAll>());
    Put("Category", PsNew<CZR_PostscriptVM_Object_Name>("", 0));
    Put("InstanceType", PsNew<CZR_PostscriptVM_Object_Name>("", 0));
    Put("ResourceFileName", PsNew<CZR_PostscriptVM_Object_Proc>());
    return true;
}
