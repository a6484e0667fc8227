#pragma once
// Cuts the input file into tokens: numbers, names, strings, marks, procedures and comments,
// including the "%%" structuring comments and the Illustrator "%AI<n>_" comments. String escapes
// are kept as written and hexadecimal strings keep their digits.

#include "postscript/PostscriptVM_Object.h"

#include <cstdio>
#include <map>
#include <string>
#include <string_view>

class CZR_PostscriptVM;

class CZR_PostscriptVM_Scanner {
public:
    explicit CZR_PostscriptVM_Scanner(CZR_PostscriptVM* context);
    CZR_PostscriptVM_Scanner(const CZR_PostscriptVM_Scanner&) = delete;
    CZR_PostscriptVM_Scanner& operator=(const CZR_PostscriptVM_Scanner&) = delete;

    void SetFile(FILE* file);
    // The next token, owned by the caller; null at the end of the input or when the input cannot
    // be read as a token. In name mode a plain token is always an executable name.
    PsObjectRef Next(bool nameMode = false);
    // The next line (with a line feed appended) or null at the end of the file.
    const char* ReadLine();
    void PushBack(PsObjectRef token) { m_pushedBack = std::move(token); }
    // The next byte of the input after the last token, for a program that reads its own data
    // (currentfile); -1 at the end. The line ends of the line under way read as one line feed.
    int ReadByte();
    // The byte ReadByte would give next, left to be read; -1 at the end.
    int PeekByte();
    void SkipWhitespace();
    // Finds "%!PS-Adobe" anywhere in the file and moves past the rest of that line.
    bool FindHeader();
    // Back to the first byte, when the start of the file is text (no bytes other than printable
    // ones, white space and the end-of-job mark); false otherwise.
    bool RewindToText();

    // Deepest nesting of procedures and literal names accepted in the input.
    static constexpr int kMaxNesting = 500;

private:
    size_t Remaining() const { return m_line.size() - m_position; }
    bool AtLineEnd() { return Remaining() == 0; }

    PsObjectRef ReadToken(bool nameMode);
    PsObjectRef ReadNumberOrName(std::string_view text);
    // An executable name of that text. A page body calls the same few procedures over and over:
    // the object made last time for the text serves again once nobody else holds it, as it then
    // carries nothing a new one would not (and it still remembers its lookup).
    PsObjectRef ExecutableName(std::string_view text);
    static bool Reusable(const CZR_PostscriptVM_Object_Name& name, std::string_view text);
    PsObjectRef ReadString();
    PsObjectRef ReadHexString();
    PsObjectRef ReadAscii85();
    PsObjectRef ReadLiteralName();
    PsObjectRef ReadProcedure();
    PsObjectRef ReadComment();
    PsObjectRef ReadStructuredComment();
    PsObjectRef ReadIllustratorComment();
    void ReadCommentArguments(CZR_PostscriptVM_Object_CommentStructured& comment);
    // Skips white space, reading further lines as needed; false at the end of the input.
    bool SkipWhitespaceAcrossLines();

    CZR_PostscriptVM* m_context;
    FILE* m_file = nullptr;
    std::string m_line;
    size_t m_position = 0;
    PsObjectRef m_pushedBack;
    std::map<std::string, PsRef<CZR_PostscriptVM_Object_Name>, std::less<>> m_names;
    PsRef<CZR_PostscriptVM_Object_Name> m_oneByteNames[256];
    int m_nesting = 0;
    bool m_failed = false;
};
