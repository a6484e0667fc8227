#pragma once
// Runs PostScript text through the interpreter and describes the operand stack afterwards.

#include "postscript/PostscriptVM.h"

#include <string>
#include <vector>

struct PsRunResult {
    bool ok = false;
    int32_t status = 0;
    // The operand stack, bottom first, one entry per object (see DescribeObject).
    std::vector<std::string> stack;
    std::string Joined() const;
};

// "%!PS-Adobe-3.0" and "%%EndComments" before the program and "%%EOF" after it.
std::string WrapProgram(const std::string& program);
// Runs a complete file's text in a fresh interpreter.
PsRunResult RunPostScriptText(const std::string& text, const CZR_PostscriptVM_Limits* limits = nullptr);
// Runs a program (wrapped as above).
PsRunResult RunProgram(const std::string& program);
// A short description: 3, 3.5 (reals always with a point), true, (abc), /name, name, -mark-,
// null, [1 2], {1 add}, -dict-, --op-- (an operator's registered name).
std::string DescribeObject(const CZR_PostscriptVM_Object* object);
std::string DescribeStack(const CZR_PostscriptVM_Stack& stack);
