// The token scanner: plain tokens, numbers, strings, names, procedures and comments.
#include "PostscriptTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace unity_PostscriptScannerTest {

namespace {

// Reads every token of a text (after "%!PS-Adobe" handling is skipped: the scanner reads from
// the first byte).
class ScannerFixture {
public:
    // fmemopen reads the buffer in place, so the stream is opened over the member copy and not
    // over the argument, which may be a temporary that is gone before the first Next.
    explicit ScannerFixture(const std::string& text, bool withDictionaries = false) : m_text(text)
    {
        m_file = fmemopen(m_text.data(), m_text.size(), "rb");
        m_vm.m_scanner.SetFile(m_file);
        // Nothing here calls Run, so the flag is raised by hand; EofInsideAProcedureEndsTheRun
        // relies on that to see it drop.
        m_vm.m_running = true;
        if (withDictionaries)
            m_vm.m_dictStack.Setup();
    }
    ~ScannerFixture()
    {
        // m_vm is destroyed after this body, so the scanner lets go of the stream before fclose
        // makes the pointer invalid.
        m_vm.m_scanner.SetFile(nullptr);
        if (m_file)
            fclose(m_file);
    }

    PsObjectRef Next() { return m_vm.m_scanner.Next(); }
    // Every token described, separated by spaces; "<end>" where Next gave null.
    std::string All()
    {
        std::string text;
        // The bound turns a scanner that hands out tokens without moving forward into a failed
        // comparison ending in "<loop>" instead of a test that hangs.
        for (int guard = 0; guard < 1000; ++guard) {
            PsObjectRef token = Next();
            if (!text.empty())
                text += ' ';
            if (!token)
                return text + "<end>";
            text += Describe(token.get());
        }
        return text + "<loop>";
    }
    CZR_PostscriptVM& Vm() { return m_vm; }

private:
    // DescribeObject shows both comment kinds as "-other-", so they get forms of their own here.
    // "%%Page: 1 1" gives "<%%Page::9 1 1>": the first colon belongs to the comment's text, the
    // second separates its code, 9, and the arguments follow. Comments inside a procedure do not
    // pass through here and stay "-other-".
    static std::string Describe(const CZR_PostscriptVM_Object* token)
    {
        if (token->Kind() == PsKindComment)
            return "%" + token->GetText();
        if (token->Kind() == PsKindStructuredComment) {
            auto* comment = static_cast<const CZR_PostscriptVM_Object_CommentStructured*>(token);
            std::string text = "<" + token->GetText() + ":" + std::to_string(comment->Code());
            for (const PsObjectRef& argument : comment->Arguments())
                text += " " + DescribeObject(argument.get());
            return text + ">";
        }
        return DescribeObject(token);
    }

    std::string m_text;
    FILE* m_file = nullptr;
    CZR_PostscriptVM m_vm;
};

struct ScanCase {
    const char* input;
    const char* tokens;
};

} // namespace

TEST(PostscriptScanner, Tokens)
{
    // In radix numbers the part before # is the base: 8#777 is 7*64 + 7*8 + 7 = 511. A base above
    // 36 or a digit outside the base, as in 37#Z and 2#102, leaves the word a name. Integers
    // beyond 32 bits stop at the nearest limit: 16#FFFFFFFF is 4294967295 and becomes 2147483647.
    // An odd count of hex digits is filled up with 0, so <4> is the byte 0x40, "@".
    const ScanCase cases[] = {
        {"abc(def)", "abc (def) <end>"},
        {"abc[def/ghi]", "abc -mark- def /ghi -mark- <end>"},
        {"5>>", "5 -mark- <end>"},
        {"<< /a 1 >>", "-mark- /a 1 -mark- <end>"},
        {"(a(b)c)", "(a(b)c) <end>"},
        {"(a\\)b)", "(a)b) <end>"},
        {"(a\\\\)", "(a\\) <end>"},
        {"(a\\\\)b)", "(a\\) b) <end>"},
        {"(a\\\\\\)b)", "(a\\)b) <end>"},
        {"(a\\\\(b)c)", "(a\\(b)c) <end>"},
        {"(a\\(b)", "(a(b) <end>"},
        {"(a\\n\\101)", "(a\nA) <end>"},
        {"(ab\ncd)", "(ab\ncd) <end>"},
        {"(ab\r\ncd)", "(ab\ncd) <end>"},
        {"(unterminated", "<end>"},
        {"<48 65 6C>", "(Hel) <end>"},
        {"<48G> 5", "<end>"},
        {"<4\n8>", "(H) <end>"},
        {"<4>", "(@) <end>"},
        {"<> 5", "() 5 <end>"},
        {"> 5", "<end>"},
        {"1 2\r\n3\r\n\r\n4", "1 2 3 4 <end>"},
        {"1 2\n3\n\n4", "1 2 3 4 <end>"},
        {"{1\n2\n3}", "{1 2 3} <end>"},
        {"{ { 1 } 2 }", "{{1} 2} <end>"},
        {"{1 2", "<end>"},
        {"16#ff 36#Z 37#Z 8#777 2#102 16#-A 0#0x10", "255 35 37#Z 511 2#102 -10 16 <end>"},
        {"99999999999 -99999999999 16#FFFFFFFF", "2147483647 -2147483648 2147483647 <end>"},
        {"1.5e3 -.5 +5 12abc 1.2.3 -", "1500.0 -0.5 5 12abc 1.2.3 - <end>"},
        {"/abc /a/b", "/abc /a /b <end>"},
        {"abc)", "abc) <end>"},
        {"% plain comment\n5", "% plain comment 5 <end>"},
        {"%ADOBeginClientInjection: x\nskipped 1 2\n%ADOEndClientInjection: x\n5",
         "%ADOBeginClientInjection: x 5 <end>"},
        {"%ADOBeginClientInjection: x\nnever ends", "<end>"},
        // A stray brace is consumed and handed on as a comment; it never blocks the input.
        {"} 5 } }", "%} 5 %} %} <end>"},
        {"/} 5", "/ %} 5 <end>"},
        {"<~87cURD_*#TDfTZ)~> <~z@:B~> <~@:E^~>", "(Hello, world) (\0\0\0\0ab) (abc) <end>"},
        {"<~87cU\nRD_*#TDfTZ)~>", "(Hello, world) <end>"},
        {"<~87cURD", "<end>"},
        {"<~87c{}~>", "<end>"},
        {"%%BoundingBox: 0 0 612.5 792\n5", "<%%BoundingBox::1 0 0 612.5 792> 5 <end>"},
        {"%%Copyright: (c) 2020 Someone\n5", "<%%Copyright::1 ((c) 2020 Someone\n)> 5 <end>"},
        {"%%Page: 1 1\n%%PageTrailer\n%%EOFx", "<%%Page::9 1 1> <%%PageTrailer:10> <%%EOFx:1> <end>"},
        {"%AI5_BeginLayer\n%AI5_EndLayer--", "<%AI5_BeginLayer:19> <%AI5_EndLayer--:20> <end>"},
        {"%AI8_BeginLayer 1 (x)\n", "<%AI8_BeginLayer:19 1 (x)> <end>"},
        {"%AIx_Note\n%AI_Note\n", "%AIx_Note %AI_Note <end>"},
        {"%%\n", "<%%:1> <end>"},
    };
    for (const ScanCase& c : cases) {
        std::string expected(c.tokens);
        // The expected text of this case holds zero bytes, and a string built from c.tokens stops
        // at the first of them. It is built again from an array of known size, less the
        // terminator. The case is found by the start of its input, so both must change together.
        if (std::string_view(c.input).starts_with("<~87cURD_*#TDfTZ)~> <~z")) {
            static constexpr char kDecoded[] = "(Hello, world) (\0\0\0\0ab) (abc) <end>";
            expected = std::string(kDecoded, sizeof kDecoded - 1);
        }
        ScannerFixture scanner(c.input);
        EXPECT_EQ(scanner.All(), expected) << "input: " << c.input;
    }
}

TEST(PostscriptScanner, KindsAndAttributes)
{
    ScannerFixture scanner("/lit exe 1 1.0 (s) <41> {p}");
    PsObjectRef literal = scanner.Next();
    EXPECT_EQ(literal->Kind(), PsKindName);
    EXPECT_EQ(literal->Executable(), 0);
    PsObjectRef executable = scanner.Next();
    EXPECT_EQ(executable->Executable(), 1);
    EXPECT_EQ(scanner.Next()->Kind(), PsKindInteger);
    EXPECT_EQ(scanner.Next()->Kind(), PsKindReal);
    EXPECT_EQ(scanner.Next()->Kind(), PsKindString);
    PsObjectRef hex = scanner.Next();
    EXPECT_NE(dynamic_cast<CZR_PostscriptVM_Object_StringHexData*>(hex.get()), nullptr);
    EXPECT_EQ(hex->GetText(), "A");
    PsObjectRef proc = scanner.Next();
    EXPECT_TRUE(proc->IsProcedure());
    EXPECT_NE(dynamic_cast<CZR_PostscriptVM_Object_Proc*>(proc.get()), nullptr);
}

// What strtod reads is a number even when it starts with a letter; other words are names. A name
// the scanner kept serves again once nobody else holds it.
TEST(PostscriptScanner, WordsAndTheNamesKeptForThem)
{
    ScannerFixture scanner("inf Infinity NaN x Q #10 q9 v v v");
    for (int32_t kind : {PsKindReal, PsKindReal, PsKindReal, PsKindName, PsKindName, PsKindInteger, PsKindName})
        EXPECT_EQ(scanner.Next()->Kind(), kind);
    // While first is held, the second v has to be another object. Once both are released, the
    // third v must be the second one again; kept is only compared as an address and holds no
    // reference.
    PsObjectRef first = scanner.Next();
    PsObjectRef second = scanner.Next();
    EXPECT_NE(first.get(), second.get());
    CZR_PostscriptVM_Object* kept = second.get();
    first.Reset();
    second.Reset();
    EXPECT_EQ(scanner.Next().get(), kept);
}

// A name after // is replaced by its value while scanning, which needs the dictionaries set up. A
// word that is not found comes back as a name instead of ending the input, and the blank in "//
// add" is passed over.
TEST(PostscriptScanner, ImmediatelyEvaluatedNames)
{
    ScannerFixture scanner("//moveto //DeviceRGB //nosuchname // add", true);
    CZR_PostscriptVM_Object* stored = scanner.Vm().m_dictStack.m_systemDict->Find("moveto");
    PsObjectRef moveto = scanner.Next();
    EXPECT_EQ(moveto.get(), stored);
    // One reference is the dictionary's and one is held by moveto, so the token shares the stored
    // object.
    EXPECT_EQ(stored->RefCount(), 2);
    PsObjectRef rgb = scanner.Next();
    EXPECT_EQ(rgb->Kind(), PsKindName);
    EXPECT_EQ(rgb->Executable(), 1);
    EXPECT_EQ(rgb->GetText(), "DeviceRGB");
    PsObjectRef missing = scanner.Next();
    EXPECT_EQ(missing->Kind(), PsKindName);
    EXPECT_EQ(missing->GetText(), "nosuchname");
    PsObjectRef add = scanner.Next();
    EXPECT_EQ(add->Kind(), PsKindOperator);
    EXPECT_EQ(add->GetText(), "add");
    scanner.Vm().m_dictStack.Clear();
}

// The %%EOF comment clears m_running but does not cut the procedure short: the scanner reads on to
// the closing brace and keeps the comment as an element.
TEST(PostscriptScanner, EofInsideAProcedureEndsTheRun)
{
    ScannerFixture scanner("{ 1\n%%EOF\n2 }");
    EXPECT_TRUE(scanner.Vm().m_running);
    PsObjectRef proc = scanner.Next();
    ASSERT_TRUE(proc);
    EXPECT_EQ(proc->Length(), 3); // 1, the comment, 2
    EXPECT_FALSE(scanner.Vm().m_running);
}

TEST(PostscriptScanner, PushBackReturnsTheTokenFirst)
{
    ScannerFixture scanner("2");
    scanner.Vm().m_scanner.PushBack(PsNew<CZR_PostscriptVM_Object_Int>(1));
    EXPECT_EQ(scanner.All(), "1 2 <end>");
}

TEST(PostscriptScanner, DeepNestingIsRefusedQuickly)
{
    for (const char* unit : {"{", "/", "[{"}) {
        std::string text;
        for (int i = 0; i < 200000; ++i)
            text += unit;
        ScannerFixture scanner(text);
        // Five characters are enough to compare. A run of "{" or "/" yields no token at all, while
        // in "[{" the first "[" is already a complete token, a mark, before the nesting begins.
        EXPECT_EQ(scanner.All().substr(0, 5), std::string_view(unit) == "[{" ? "-mark" : "<end>");
    }
}

TEST(PostscriptScanner, LongLinesAndBinaryBytes)
{
    std::string text = "(" + std::string(100000, 'x') + ") ";
    // Where char is signed, the byte 0xff has the value -1, like EOF, so the scanner must tell it
    // from the end of the file. The blank after \x01 ends the name.
    text += std::string("\x80\xff\x01 ", 4);
    ScannerFixture scanner(text);
    PsObjectRef string = scanner.Next();
    ASSERT_TRUE(string);
    EXPECT_EQ(string->Length(), 100000);
    PsObjectRef name = scanner.Next();
    ASSERT_TRUE(name);
    EXPECT_EQ(name->GetText(), std::string("\x80\xff\x01", 3));
    EXPECT_FALSE(scanner.Next());
}

} // namespace unity_PostscriptScannerTest
