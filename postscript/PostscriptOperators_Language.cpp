// Operators of the language that prologues written by other programs use (Ghostscript's own EPS
// and PDF-in-PostScript readers among them), as PostScript defines them. Each is registered in
// systemdict after the operators of the other files.
#include "postscript/PostscriptVM_Operator.h"
#include "postscript/PostscriptVM_Scanner.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct LanguageEntry {
    const char* name;
    PsObjectRef (*make)();
};

template <class T> PsObjectRef MakeLanguageOperator()
{
    return PsNew<T>();
}

#define LANGUAGE_OP(name, Suffix) {name, &MakeLanguageOperator<CZR_PostscriptVM_Object_Operator_##Suffix>}

constexpr LanguageEntry kLanguageOperators[] = {
    LANGUAGE_OP("gcheck", GCheck),
    // These two replace the entries of the font operators, which pushed nothing.
    LANGUAGE_OP("StandardEncoding", StandardEncodingArray),
    LANGUAGE_OP("FontDirectory", FontDirectoryDict),
    LANGUAGE_OP("setcharwidth", SetCharWidth),
    LANGUAGE_OP("cleardictstack", ClearDictStack),
    LANGUAGE_OP("currentuserparams", CurrentUserParams),
    LANGUAGE_OP("packedarray", PackedArray),
    LANGUAGE_OP("selectfont", SelectFont),
    LANGUAGE_OP("undefinefont", UndefineFont),
    LANGUAGE_OP("vmreclaim", VmReclaim),
    LANGUAGE_OP("setsmoothness", SetSmoothness),
    LANGUAGE_OP("eexec", EExec),
    // Replaces the entry that only took its operand.
    LANGUAGE_OP("closefile", CloseFileText),
    LANGUAGE_OP("status", FileStatus),
    // Replaces the entry that only took its operand.
    LANGUAGE_OP("flushfile", FlushFileData),
};

#undef LANGUAGE_OP

} // namespace

void PsRegisterLanguageOperators(CZR_PostscriptVM_Object_Dict& systemDict)
{
    for (const LanguageEntry& entry : kLanguageOperators)
        systemDict.Register(entry.name, entry.make());
}

// any gcheck bool: this interpreter keeps one memory for local and global values, so every value
// answers as global, as simple values do in every interpreter.
NUBO_PS_EXECUTE(GCheck)
{
    if (!PsPop(vm))
        return PsUnderflow(vm);
    PsPushBool(vm, true);
    return true;
}

namespace {

// The glyph names of the standard Latin text encoding, by code; the codes not listed are .notdef.
struct EncodingRun {
    int first;
    const char* names; // space separated, one per code from first on
};

constexpr EncodingRun kStandardEncoding[] = {
    {32, "space exclam quotedbl numbersign dollar percent ampersand quoteright parenleft parenright asterisk plus "
         "comma hyphen period slash zero one two three four five six seven eight nine colon semicolon less equal "
         "greater question at A B C D E F G H I J K L M N O P Q R S T U V W X Y Z bracketleft backslash "
         "bracketright asciicircum underscore quoteleft a b c d e f g h i j k l m n o p q r s t u v w x y z "
         "braceleft bar braceright asciitilde"},
    {161, "exclamdown cent sterling fraction yen florin section currency quotesingle quotedblleft guillemotleft "
          "guilsinglleft guilsinglright fi fl"},
    {177, "endash dagger daggerdbl periodcentered"},
    {182, "paragraph bullet quotesinglbase quotedblbase quotedblright guillemotright ellipsis perthousand"},
    {191, "questiondown"},
    {193, "grave acute circumflex tilde macron breve dotaccent dieresis"},
    {202, "ring cedilla"},
    {205, "hungarumlaut ogonek caron emdash"},
    {225, "AE"},
    {227, "ordfeminine"},
    {232, "Lslash Oslash OE ordmasculine"},
    {241, "ae"},
    {245, "dotlessi"},
    {248, "lslash oslash oe germandbls"},
};

} // namespace

PsObjectRef PsMakeStandardEncoding(CZR_PostscriptVM& vm)
{
    if (!vm.ReserveMemory(256 * 64))
        return nullptr;
    std::vector<PsObjectRef> names;
    names.reserve(256);
    for (int code = 0; code < 256; ++code)
        names.push_back(PsNew<CZR_PostscriptVM_Object_Name>(".notdef", 0));
    for (const EncodingRun& run : kStandardEncoding) {
        int code = run.first;
        for (const char* p = run.names; *p && code < 256;) {
            const char* end = p;
            while (*end && *end != ' ')
                ++end;
            names[code++] = PsNew<CZR_PostscriptVM_Object_Name>(std::string_view(p, size_t(end - p)), 0);
            p = *end ? end + 1 : end;
        }
    }
    auto array = PsNew<CZR_PostscriptVM_Object_Array>();
    array->AssignElements(std::move(names));
    return array;
}

// The standard encoding: an array of 256 literal names.
NUBO_PS_EXECUTE(StandardEncodingArray)
{
    PsObjectRef array = PsMakeStandardEncoding(vm);
    if (!array)
        return false;
    PsPush(vm, std::move(array));
    return true;
}

// The dictionary of the fonts defined so far; this interpreter keeps its fonts in the one font
// directory.
NUBO_PS_EXECUTE(FontDirectoryDict)
{
    CZR_PostscriptVM_Object* directory = vm.m_dictStack.m_globalFontDirectory.get();
    if (!directory)
        return PsUnderflow(vm);
    PsPush(vm, PsObjectRef::Share(directory));
    return true;
}

// Pops n operands, the last one first; false (underflow) when fewer are there.
static bool PopDiscarding(CZR_PostscriptVM& vm, int n)
{
    if (vm.m_operandStack.Count() < n)
        return PsUnderflow(vm);
    for (int i = 0; i < n; ++i)
        PsPop(vm);
    return true;
}

// wx wy setcharwidth: a glyph's width inside a font's BuildChar; nothing is cached here.
NUBO_PS_EXECUTE(SetCharWidth)
{
    return PopDiscarding(vm, 2);
}

// int undefinefont / int vmreclaim / num setsmoothness: nothing to do in this interpreter.
NUBO_PS_EXECUTE(UndefineFont)
{
    return PopDiscarding(vm, 1);
}

NUBO_PS_EXECUTE(VmReclaim)
{
    return PopDiscarding(vm, 1);
}

NUBO_PS_EXECUTE(SetSmoothness)
{
    return PopDiscarding(vm, 1);
}

// Removes every dictionary that begin pushed, down to the permanent ones.
NUBO_PS_EXECUTE(ClearDictStack)
{
    while (vm.m_dictStack.Count() > 3 && vm.m_dictStack.Pop()) {
    }
    return true;
}

NUBO_PS_EXECUTE(CurrentUserParams)
{
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_Dict>());
    return true;
}

// any0 ... anyn-1 n packedarray packedarray: a read-only literal array of the n operands.
NUBO_PS_EXECUTE(PackedArray)
{
    PsObjectRef count;
    if (!PsPopOperand(vm, count, PsIsIntegerOperand))
        return false;
    const int32_t n = count->GetInt();
    if (n < 0)
        return PsRangeCheck(vm);
    if (vm.m_operandStack.Count() < n)
        return PsUnderflow(vm);
    if (!vm.CountWork(static_cast<uint64_t>(n)) || !vm.ReserveMemory(static_cast<size_t>(n) * 16))
        return false;
    std::vector<PsObjectRef> values(static_cast<size_t>(n));
    for (int32_t i = n - 1; i >= 0; --i)
        values[static_cast<size_t>(i)] = PsPop(vm);
    auto array = PsNew<CZR_PostscriptVM_Object_Array>();
    array->AssignElements(std::move(values));
    array->SetAccess(PsAccessReadOnly);
    PsPush(vm, std::move(array));
    return true;
}

// key scale selectfont, key matrix selectfont: findfont, then scalefont or makefont, then
// setfont, as the three operators do.
NUBO_PS_EXECUTE(SelectFont)
{
    PsObjectRef size = PsPop(vm);
    if (!size)
        return PsUnderflow(vm);
    if (!size->IsNumber() && size->Kind() != PsKindArray)
        return PsTypeCheck(vm);
    if (vm.m_operandStack.Count() < 1)
        return PsUnderflow(vm);
    const bool matrix = size->Kind() == PsKindArray;
    if (!PsNew<CZR_PostscriptVM_Object_Operator_FindFont>()->Execute(vm))
        return false;
    PsPush(vm, std::move(size));
    if (matrix ? !PsNew<CZR_PostscriptVM_Object_Operator_MakeFont>()->Execute(vm)
               : !PsNew<CZR_PostscriptVM_Object_Operator_ScaleFont>()->Execute(vm))
        return false;
    return PsNew<CZR_PostscriptVM_Object_Operator_SetFont>()->Execute(vm);
}

std::string PsDictKeyText(const CZR_PostscriptVM_Object& key)
{
    char text[40];
    switch (key.Kind()) {
    case PsKindInteger:
        return std::string("\x01i") + std::to_string(key.GetInt());
    case PsKindReal: {
        const double value = key.GetReal();
        if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 2147483648.0)
            return std::string("\x01i") + std::to_string(static_cast<int64_t>(value));
        const auto result = std::to_chars(text, text + sizeof text, value);
        return std::string("\x01r") + std::string(text, result.ptr);
    }
    case PsKindBoolean:
        return key.GetInt() ? "\x01" "btrue" : "\x01" "bfalse";
    default:
        return key.GetText();
    }
}

PsObjectRef PsDictKeyObject(const std::string& text)
{
    if (text.size() > 2 && text[0] == '\x01') {
        const char* first = text.data() + 2;
        const char* last = text.data() + text.size();
        if (text[1] == 'i') {
            int32_t value = 0;
            if (std::from_chars(first, last, value).ec == std::errc())
                return PsNew<CZR_PostscriptVM_Object_Int>(value);
        } else if (text[1] == 'r') {
            double value = 0;
            if (std::from_chars(first, last, value).ec == std::errc())
                return PsNew<CZR_PostscriptVM_Object_Real>(value);
        } else if (text[1] == 'b') {
            return PsNew<CZR_PostscriptVM_Object_Boolean>(text == "\x01" "btrue");
        }
    }
    return PsNew<CZR_PostscriptVM_Object_Name>(text, 0);
}

std::string PsKeyOf(CZR_PostscriptVM& vm, const CZR_PostscriptVM_Object& key)
{
    if (key.IsNumber() || key.Kind() == PsKindBoolean)
        return PsDictKeyText(key);
    return PsTextOf(vm, key);
}

namespace {

// The text runs under way on this thread, innermost last.
struct TextRun {
    CZR_PostscriptVM* vm;
    CZR_PostscriptVM_Scanner* scanner;
    uint64_t serial;
    bool closed;
};
thread_local std::vector<TextRun> t_textRuns;
thread_local uint64_t t_textRunSerial = 0;

} // namespace

CZR_PostscriptVM_Scanner* PsCurrentTextScanner(CZR_PostscriptVM& vm, uint64_t* serial)
{
    for (auto run = t_textRuns.rbegin(); run != t_textRuns.rend(); ++run) {
        if (run->vm == &vm) {
            *serial = run->serial;
            return run->scanner;
        }
    }
    *serial = 0;
    return nullptr;
}

bool PsTextRunActive(CZR_PostscriptVM& vm, uint64_t serial)
{
    for (const TextRun& run : t_textRuns)
        if (run.vm == &vm && run.serial == serial)
            return true;
    return false;
}

bool PsRunProgramFile(CZR_PostscriptVM& vm, FILE* file, bool currentFile)
{
    CZR_PostscriptVM_Scanner scanner(&vm);
    scanner.SetFile(file);
    // A string's text runs with the file being read still current, as in Ghostscript; a file's
    // text is the current file itself.
    t_textRuns.push_back(TextRun{currentFile ? &vm : nullptr, &scanner, ++t_textRunSerial, false});
    struct Leave {
        ~Leave() { t_textRuns.pop_back(); }
    } leave;
    bool ok = true;
    while (PsObjectRef token = scanner.Next()) {
        if (token->Kind() == PsKindComment || token->Kind() == PsKindStructuredComment)
            continue;
        if (!vm.Execute(std::move(token))) {
            ok = false;
            break;
        }
        // "currentfile closefile" ends the text (an encrypted font's last line).
        if (vm.Aborted() || t_textRuns.back().closed)
            break;
    }
    return ok && !vm.Aborted();
}

void PsCloseTextRun(CZR_PostscriptVM& vm, uint64_t serial)
{
    for (TextRun& run : t_textRuns)
        if (run.vm == &vm && run.serial == serial)
            run.closed = true;
}

bool PsRunProgramText(CZR_PostscriptVM& vm, const std::string& text, bool currentFile)
{
    if (text.empty())
        return true;
    std::string bytes = text;
    FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!file)
        return false;
    const bool ok = PsRunProgramFile(vm, file, currentFile);
    std::fclose(file);
    return ok;
}
