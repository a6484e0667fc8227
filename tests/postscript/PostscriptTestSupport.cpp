/*
 * Runs PostScript text from memory in an interpreter made for that one run and turns what is left
 * on the operand stack into strings. The result therefore stays usable after the interpreter and
 * its objects are gone. RunProgram adds the header and end lines and passes the text on to
 * RunPostScriptText, which describes each stack entry from the bottom up. Tests compare these
 * descriptions literally, so a change of format here breaks their expected values.
 */
#include "PostscriptTestSupport.h"

#include <charconv>
#include <cstdio>
#include <cstring>

std::string PsRunResult::Joined() const
{
    std::string text;
    for (const std::string& entry : stack) {
        if (!text.empty())
            text += ' ';
        text += entry;
    }
    return text;
}

std::string WrapProgram(const std::string& program)
{
    return "%!PS-Adobe-3.0\n%%EndComments\n" + program + "\n%%EOF\n";
}

PsRunResult RunPostScriptText(const std::string& text, const CZR_PostscriptVM_Limits* limits)
{
    PsRunResult result;
    std::string copy = text;
    FILE* file = fmemopen(copy.data(), copy.size(), "rb");
    // Without a stream the result keeps its defaults: ok false, status 0 and an empty stack.
    if (!file)
        return result;
    CZR_PostscriptVM vm;
    // Limits have to be in place before Run, and the context is not used again, since it accepts
    // one run only.
    if (limits)
        vm.SetLimits(*limits);
    result.ok = vm.Run(file);
    result.status = vm.m_status;
    for (int32_t i = 0; i < vm.m_operandStack.Count(); ++i)
        result.stack.push_back(DescribeObject(vm.m_operandStack.At(i)));
    fclose(file);
    return result;
}

PsRunResult RunProgram(const std::string& program)
{
    return RunPostScriptText(WrapProgram(program));
}

namespace {

std::string DescribeReal(double value)
{
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string text(buffer, end);
    // to_chars writes the shortest text that reads back as the same value, so 1500.0 comes out as
    // "1500" and needs ".0" to differ from an integer. Exponents, "inf" and "nan" contain one of
    // the searched letters and stay as they are.
    if (text.find_first_of(".eEni") == std::string::npos)
        text += ".0";
    return text;
}

std::string Describe(const CZR_PostscriptVM_Object* object, int depth);

std::string DescribeElements(const CZR_PostscriptVM_Object_Array& array, int depth)
{
    // A PostScript array can contain itself, so the descent is cut off after depth 16 instead of
    // recursing without end.
    if (depth > 16)
        return "...";
    std::string text;
    for (int32_t i = 0; i < array.Length(); ++i) {
        if (i)
            text += ' ';
        text += Describe(array.ElementAt(i), depth + 1);
    }
    return text;
}

std::string Describe(const CZR_PostscriptVM_Object* object, int depth)
{
    if (!object)
        return "<empty>";
    switch (object->Kind()) {
    case PsKindBoolean:
        return object->GetInt() ? "true" : "false";
    case PsKindInteger:
        return std::to_string(object->GetInt());
    case PsKindReal:
        return DescribeReal(object->GetReal());
    case PsKindMark:
        return "-mark-";
    case PsKindNull:
        return "null";
    case PsKindName:
        return (object->Executable() ? "" : "/") + object->GetText();
    case PsKindOperator:
        return "--" + object->GetText() + "--";
    case PsKindString:
        return "(" + object->GetText() + ")";
    case PsKindArray: {
        const auto& array = static_cast<const CZR_PostscriptVM_Object_Array&>(*object);
        std::string inner = DescribeElements(array, depth);
        return object->Executable() ? "{" + inner + "}" : "[" + inner + "]";
    }
    case PsKindDictionary:
        return "-dict-";
    case PsKindFile:
        return "-file-";
    case PsKindSave:
        return "-save-";
    case PsKindGState:
        return "-gstate-";
    default:
        return "-other-";
    }
}

} // namespace

std::string DescribeObject(const CZR_PostscriptVM_Object* object)
{
    return Describe(object, 0);
}

std::string DescribeStack(const CZR_PostscriptVM_Stack& stack)
{
    std::string text;
    for (int32_t i = 0; i < stack.Count(); ++i) {
        if (i)
            text += ' ';
        text += DescribeObject(stack.At(i));
    }
    return text;
}
