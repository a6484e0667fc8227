// A whole run: the header, the structuring comments and sections, and how a run ends.
#include "PostscriptTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <cstdlib>
#include <string>
#include <vector>

namespace unity_PostscriptRunTest {

namespace {

struct RunCase {
    const char* text;
    const char* stack;
    int32_t status;
    bool ok;
};

// Runs a file's text and keeps the context for a look at the header.
struct DirectRun {
    explicit DirectRun(std::string text, bool withoutHeader = false) : m_text(std::move(text))
    {
        FILE* file = fmemopen(m_text.data(), m_text.size(), "rb");
        vm.m_readWithoutHeader = withoutHeader;
        ok = vm.Run(file);
        fclose(file);
    }
    std::string m_text;
    CZR_PostscriptVM vm;
    bool ok = false;
};

} // namespace

TEST(PostscriptRun, FilesAndHowTheyEnd)
{
    const RunCase cases[] = {
        // the header marker may follow a binary preview or an extra percent sign
        {"\xC5\xD0\xD3\xC6 preview\x01\x02 %!PS-Adobe-3.0 EPSF-3.0\n%%EndComments\n1 2 add\n%%EOF\n", "3", 0, true},
        {"%%!PS-Adobe-3.0\n%%EndComments\n1\n%%EOF\n", "1", 0, true},
        // the plain "%!PS" on a line of its own heads a page description too; "%!PSx" does not
        {"%!PS\n%%EndComments\n1 2 add\n%%EOF\n", "3", 0, true},
        {"%!PSx\n%%EndComments\n1\n%%EOF\n", "", 0, false},
        {"1 2 add\n%%EOF\n", "", 0, false},
        {"", "", 0, false},
        // without %%EndComments the header ends at the first token of the program, which runs
        {"%!PS-Adobe-3.0\n1 2 3 add\n%%EOF\n", "1 5", 0, true},
        {"%!PS-Adobe-3.0\n%%Title: x\n7 /a 1 def a\n%%EOF\n", "7 1", 0, true},
        {"%!PS\n/x 100 def x\n", "100", PsStatusUnderflow, false},
        {"%!PS-Adobe-3.0\n%%EndComments\nfoo 1\n%%EOF\n", "foo 1", 0, true},
        {"%!PS-Adobe-3.0\n%%EndComments\n1 2 ]\n%%EOF\n", "", PsStatusTypeCheck, false},
        {"%!PS-Adobe-3.0\n%%EndComments\n<< /a 1 /b 2 >> length >>\n%%EOF\n", "2", 0, true},
        // dictionary literals nest: the inner ">>" builds the inner dictionary, the outer the outer
        {"%!PS-Adobe-3.0\n%%EndComments\n<< /a << /b 1 >> >>\n%%EOF\n", "-dict-", 0, true},
        {"%!PS-Adobe-3.0\n%%EndComments\n<< /a << /b << /c 7 >> >> /d 2 >> /a get /b get /c get\n%%EOF\n", "7", 0,
         true},
        // dictionaries nest, and a ">>" ends at the nearest mark of any kind
        {"%!PS-Adobe-3.0\n%%EndComments\n<< /a << /b 1 >> >> /a get /b get mark /c 2 >> /c get\n%%EOF\n", "1 2", 0,
         true},
        // a ">>" without "<<" is ignored; one whose "<<" is missing eats the stack and stops quietly
        {"%!PS-Adobe-3.0\n%%EndComments\n1 2 >> << 5 >> 6\n%%EOF\n", "", 0, true},
        {"%!PS-Adobe-3.0\n%%EndComments\n1\n", "1", PsStatusUnderflow, false},
        {"%!PS-Adobe-3.0\n%%EndComments\n1\n%%Trailer\n2\n", "1", 0, true},
        {"%!PS-Adobe-3.0\n%%EndComments\n1 (abc\n", "1", PsStatusUnderflow, false},
        // an error in a section with recovery skips to the end of the setup and goes on
        {"%!PS-Adobe-3.0\n%%EndComments\n%%BeginSetup\n1 0 idiv 2\n%%EndSetup\n3\n%%EOF\n", "3", PsStatusRangeCheck,
         true},
        {"%!PS-Adobe-3.0\n%%EndComments\n%%BeginProlog\n1 0 idiv\n%%EndProlog\n9\n%%BeginSetup\n%%EndSetup\n3\n%%EOF\n",
         "3", PsStatusRangeCheck, true},
        {"%!PS-Adobe-3.0\n%%EndComments\n%%BeginProlog\n1 0 idiv\n%%EndProlog\n4\n%%EOF\n5\n", "", PsStatusRangeCheck,
         true},
        // ... but ends the run inside a page
        {"%!PS-Adobe-3.0\n%%EndComments\n%%Page: 1 1\n1 0 idiv 2\n%%PageTrailer\n3\n%%EOF\n", "", PsStatusRangeCheck,
         false},
        {"%!PS-Adobe-3.0\n%%EndComments\n%%Page: 1 1\n1 2\n%%PageTrailer\n3\n%%EOF\n", "1 2 3", 0, true},
        {"%!PS-Adobe-3.0\n%%EndComments\n%%BeginProlog\n1\n", "1", 0, true},
        {"%!PS-Adobe-3.0\n%%EndComments\n%%BeginProlog\n1\n%%EOF\n2\n", "1", 0, true},
        // skipped and executed Illustrator sections
        {"%!PS-Adobe-3.0\n%%EndComments\n%AI5_BeginRaster\n1 2\n%AI5_EndRaster\n3\n%%EOF\n", "3", 0, true},
        {"%!PS-Adobe-3.0\n%%EndComments\n%AI5_Begin_NonPrinting\n1 %%BeginSetup\n%AI5_End_NonPrinting--\n3\n%%EOF\n",
         "3", 0, true},
        {"%!PS-Adobe-3.0\n%%EndComments\n%AI5_BeginPalette\n1\n%AI5_EndPalette\n3\n%%EOF\n", "3", 0, true},
        {"%!PS-Adobe-3.0\n%%EndComments\n%AI5_BeginLayer\n1\n%AI5_EndLayer--\n3\n%%EOF\n", "1 3", 0, true},
        {"%!PS-Adobe-3.0\n%%EndComments\n%AI5_BeginLayer\n1 0 idiv\n%AI5_EndLayer--\n3\n%%EOF\n", "",
         PsStatusRangeCheck, false},
        // procedure-set resources get a dictionary of their own name
        {"%!PS-Adobe-3.0\n%%EndComments\n%%IncludeResource: procset Adobe_Illustrator_AI5 1.0 0\n"
         "/Adobe_Illustrator_AI5 /x get countdictstack\n%%EOF\n",
         "null 5", 0, true},
        {"%!PS-Adobe-3.0\n%%EndComments\n%%IncludeResource: font Helvetica\ncountdictstack\n%%EOF\n", "4", 0, true},
        {"%!PS-Adobe-3.0\n%%EndComments\n%%IncludeResource: procset\ncountdictstack\n%%EOF\n", "4", 0, true},
        {"%!PS-Adobe-3.0\n%%EndComments\n%%EndSetup\n%%Unknown: 1\n5\n%%EOF\n", "5", 0, true},
        {"%!PS-Adobe-3.0\n%%EndComments\nexit 1\n%%EOF\n", "1", PsStatusExit, true},
        {"%!PS-Adobe-3.0\n%%EndComments\n{ 1\n%%EOF\n2 } 3\n", "{1 -other- 2}", 0, true},
    };
    for (const RunCase& c : cases) {
        PsRunResult result = RunPostScriptText(c.text);
        EXPECT_EQ(result.Joined(), c.stack) << "file: " << c.text;
        EXPECT_EQ(result.status, c.status) << "file: " << c.text;
        EXPECT_EQ(result.ok, c.ok) << "file: " << c.text;
    }
}

TEST(PostscriptRun, HeaderBoundingBoxes)
{
    DirectRun run("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 -1 612.5 792.9\n"
                  "%%HiResBoundingBox: 0 0.5 612.25 792\n%%EndComments\n%%EOF\n");
    EXPECT_TRUE(run.ok);
    ASSERT_TRUE(run.vm.m_header);
    EXPECT_EQ(run.vm.m_header->llx, 0);
    EXPECT_EQ(run.vm.m_header->lly, -1);
    EXPECT_EQ(run.vm.m_header->urx, 612);
    EXPECT_EQ(run.vm.m_header->ury, 792);
    EXPECT_DOUBLE_EQ(run.vm.m_header->hiResLly, 0.5);
    EXPECT_DOUBLE_EQ(run.vm.m_header->hiResUrx, 612.25);

    DirectRun atEnd("%!PS-Adobe-3.0\n%%BoundingBox: (atend)\n%%EndComments\n%%EOF\n");
    ASSERT_TRUE(atEnd.vm.m_header);
    EXPECT_EQ(atEnd.vm.m_header->urx, 0);

    DirectRun refused("no header here");
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.vm.m_header);
}

TEST(PostscriptRun, FilesWithoutHeaderRunFromTheirStartWhenAsked)
{
    struct Case {
        std::string text;
        bool asked;
        bool ok;
        const char* stack;
    };
    const Case cases[] = {
        {"1 2 add\n%%EOF\n", true, true, "3"},
        {"1 2 add\n%%EOF\n", false, false, ""},
        // a lone "%!" is a comment of the program's first line
        {"%!\n% a drawing\n/a 4 def a a mul\n%%EOF\n", true, true, "16"},
        // binary bytes at the start are no PostScript text; nor is a file of white space
        {std::string("\x01\x02\x00 1 2 add\n%%EOF\n", 15), true, false, ""},
        {" \n\t\n", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DirectRun run(c.text, c.asked);
        EXPECT_EQ(run.ok, c.ok);
        EXPECT_EQ(DescribeStack(run.vm.m_operandStack), c.stack);
    }
}

TEST(PostscriptRun, OneRunPerContext)
{
    std::string text = WrapProgram("1");
    FILE* file = fmemopen(text.data(), text.size(), "rb");
    CZR_PostscriptVM vm;
    EXPECT_FALSE(vm.Run(nullptr));
    EXPECT_TRUE(vm.Run(file));
    rewind(file);
    EXPECT_FALSE(vm.Run(file));
    fclose(file);
}

TEST(PostscriptRun, CallbacksStayUnsetWithoutPainting)
{
    struct Counter {
        int calls = 0;
    } counter;
    std::string text = WrapProgram("1 2 add");
    FILE* file = fmemopen(text.data(), text.size(), "rb");
    CZR_PostscriptVM vm;
    vm.m_client = &counter;
    vm.m_onSetColor = [](double, double, double, void* client) { ++static_cast<Counter*>(client)->calls; };
    vm.m_onFill = [](CZR_PostscriptVM_Path*, void* client) { ++static_cast<Counter*>(client)->calls; };
    EXPECT_TRUE(vm.Run(file));
    fclose(file);
    EXPECT_EQ(counter.calls, 0);
}

TEST(PostscriptRun, ATraceSinkHearsOfEveryNameRun)
{
    // Names that the run loop would otherwise run from their remembered lookup are reported too,
    // each time they run, and also in a procedure of one element.
    struct Heard {
        std::vector<std::string> texts;
    } heard;
    std::string text = WrapProgram("/one { pop } def /p { 1 pop 2 one } def p p");
    FILE* file = fmemopen(text.data(), text.size(), "rb");
    CZR_PostscriptVM vm;
    vm.m_client = &heard;
    vm.SetTraceSink([](const char* line, void* client) { static_cast<Heard*>(client)->texts.push_back(line); });
    EXPECT_TRUE(vm.Run(file));
    fclose(file);
    int pops = 0;
    int ones = 0;
    for (const std::string& line : heard.texts) {
        pops += line.rfind("--------- execute: pop from ", 0) == 0;
        ones += line.rfind("--------- execute: one from ", 0) == 0;
    }
    EXPECT_EQ(pops, 4);
    EXPECT_EQ(ones, 2);
}

} // namespace unity_PostscriptRunTest

TEST(PostscriptTmp, DumpFile)
{
    const char* file = std::getenv("NUBO_TMP_PS");
    if (!file)
        GTEST_SKIP();
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    PsRunResult result = RunPostScriptText(text.str());
    std::printf("ok=%d status=%d\n%s\n", result.ok, result.status, result.Joined().c_str());
}
