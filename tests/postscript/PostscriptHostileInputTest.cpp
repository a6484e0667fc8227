// Hostile files end with an error in bounded time and memory (a hang would show as the test
// timing out), and random token streams never crash, hang or leak (build with
// -fsanitize=address to check the last point).
#include "PostscriptTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace unity_PostscriptHostileInputTest {

namespace {

// Budgets small enough that a program that never ends reaches one of them soon. The fields not set
// here keep the values that CZR_PostscriptVM_Limits starts with. 16u << 20 is 16,777,216, so a
// loop over 100000 string can get past the budget in fewer than 200 rounds if it keeps the
// strings.
CZR_PostscriptVM_Limits SmallLimits()
{
    CZR_PostscriptVM_Limits limits;
    limits.work = 2'000'000;
    limits.memory = 16u << 20;
    limits.operandDepth = 50'000;
    limits.dictionaryDepth = 100;
    limits.executionDepth = 200;
    return limits;
}

// A bare program, which WrapProgram turns into a full file, and the status its run must end with.
struct HostileCase {
    const char* program;
    int32_t status;
};

} // namespace

TEST(PostscriptHostileInput, EndsWithALimitError)
{
    // The expected status does not tell which budget ran out. The size operand decides between the
    // two codes: 1073741823 (2^30 - 1) is accepted as a length and then exceeds a limit, while
    // 2147483647 string and -5 array are refused as out of range. A for with increment 0 has no
    // end even when it starts above its limit, as "1 0 0 { pop } for" does. Recursion inside
    // stopped must still end the run, so a program cannot catch the limit and go on.
    const HostileCase cases[] = {
        {"{ } loop", PsStatusLimitCheck},
        {"{ 1 } loop", PsStatusLimitCheck},
        {"1 0 0 { pop } for", PsStatusLimitCheck},
        {"0 0 1 { } for 1 0 0 { } for", PsStatusLimitCheck},
        {"0 1 2147483647 { pop } for", PsStatusLimitCheck},
        {"2147483647 { } repeat", PsStatusLimitCheck},
        {"/f { f } def f", PsStatusLimitCheck},
        {"/f { { f } stopped pop f } def f", PsStatusLimitCheck},
        {"/f { f f } def f", PsStatusLimitCheck},
        {"{ 100000 string } loop", PsStatusLimitCheck},
        {"{ 10000 array } loop", PsStatusLimitCheck},
        {"{ currentdict begin } loop", PsStatusLimitCheck},
        {"{ 1 dict dup begin } loop", PsStatusLimitCheck},
        {"1073741823 array", PsStatusLimitCheck},
        {"1073741823 string", PsStatusLimitCheck},
        {"2147483647 string", PsStatusRangeCheck},
        {"-5 array", PsStatusRangeCheck},
        {"{ [ 1 2 3 ] } loop", PsStatusLimitCheck},
        {"/s 1000000 string def { s s eq pop } loop", PsStatusLimitCheck},
        {"/s 1000000 string def { currentdict s 1 put } loop", PsStatusLimitCheck},
        {"/d 1 dict def { d { pop pop d 1 string cvn 1 put } forall } loop", PsStatusLimitCheck},
        {"0 { 1 add dup 10 string cvs cvn 1 def } loop", PsStatusLimitCheck},
        {"[ 1 ] { dup cvx exec } loop", PsStatusLimitCheck},
        {"1 { [ exch ] } loop", PsStatusLimitCheck},
        {"{ 100000 1 roll } loop", PsStatusLimitCheck},
        {"{ mark 1 2 3 counttomark copy } loop", PsStatusLimitCheck},
        {"{ [ gstate ] setcolorspace } loop", PsStatusLimitCheck},
        {"{ { gstate } dup settransfer 0 gstate put } loop", PsStatusLimitCheck},
        {"%%BeginSetup\n{ } loop\n%%EndSetup\n{ } loop", PsStatusLimitCheck},
        // programs that run themselves as text, and a table-filling LZW stream
        {"/x (x) cvx def x", PsStatusLimitCheck},
        {"/x (x x) cvx def x", PsStatusLimitCheck},
        {"{ (1 2 add pop) 0 () /SubFileDecode filter cvx exec } loop", PsStatusLimitCheck},
        {"{ (\\200\\000\\040\\010\\004) /LZWDecode filter 100 string readstring pop pop } loop", PsStatusLimitCheck},
    };
    for (const HostileCase& c : cases) {
        CZR_PostscriptVM_Limits limits = SmallLimits();
        PsRunResult result = RunPostScriptText(WrapProgram(c.program), &limits);
        // The program text goes into the message because the rows have no other name.
        EXPECT_FALSE(result.ok) << c.program;
        EXPECT_EQ(result.status, c.status) << c.program;
    }
}

TEST(PostscriptHostileInput, DefaultLimitsEndAnEndlessLoop)
{
    // No limits are passed, so the defaults have to be finite. The empty body pushes no operand
    // and no dictionary, so a depth limit on those stacks would not end it.
    PsRunResult result = RunProgram("{ } loop");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.status, PsStatusLimitCheck);
}

TEST(PostscriptHostileInput, DeepRecursionWithinTheLimitRuns)
{
    // f replaces the number by one less and calls itself until it is 0: 300, 299, ... 0 makes 301
    // calls, and the last one leaves the 0. This runs under the default limits; lowering their
    // depth towards the 200 of SmallLimits could make it fail.
    PsRunResult result = RunProgram("/f { dup 0 gt { 1 sub f } if } def 300 f");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.Joined(), "0");
}

TEST(PostscriptHostileInput, CyclesAreTornDown)
{
    // Reference cycles: a dictionary inside itself, an array inside itself, a procedure that
    // holds itself through a bound name. The address sanitizer's leak check proves they go.
    PsRunResult result = RunProgram("userdict /u userdict put /a 1 array def a 0 a put "
                                    "/p { p } def /p load bind pop currentdict /me currentdict put a");
    EXPECT_TRUE(result.ok);
    // The operand left is a, whose element 0 is a itself, so one cycle is still held by the stack
    // when the program ends.
    EXPECT_EQ(result.stack.size(), 1u);
}

TEST(PostscriptHostileInput, GraphicsStateCyclesAndOddColourSpacesAreHarmless)
{
    // Procedures and colour spaces kept in the graphics state that hold a copy of that state:
    // each is a cycle through the state, torn down with the run.
    PsRunResult cycles = RunProgram("{null} dup settransfer 0 gstate put "
                                    "{null} dup setblackgeneration 0 gstate put "
                                    "{null} dup setundercolorremoval 0 gstate put "
                                    "[/Separation /S /DeviceGray {null}] setcolorspace "
                                    "currentcolorspace 3 get 0 gstate put gsave currenttransfer length");
    // The dup leaves a second reference to the procedure on the stack after the state has taken
    // the first. Putting a gstate into slot 0 then closes the loop: state, procedure, copied
    // state, procedure. The null is there to give the procedure a slot 0.
    EXPECT_TRUE(cycles.ok);
    // The 1 is the length of the transfer procedure, which still has one element after the state
    // replaced its null.
    EXPECT_EQ(cycles.Joined(), "1");

    // An empty space or one whose first element is no name has no family: colours are ignored.
    PsRunResult odd = RunProgram("[] setcolorspace currentcolorspace 0.5 setcolor "
                                 "[5 (x)] setcolorspace currentcolorspace 1 setcolor currentrgbcolor");
    EXPECT_TRUE(odd.ok);
    // The operands 0.5 and 1 of setcolor are gone from the stack although no colour was set, and
    // the current colour is still black.
    EXPECT_EQ(odd.Joined(), "[] [5 (x)] 0.0 0.0 0.0");
}

TEST(PostscriptHostileInput, RandomTokenStreams)
{
    // Operators, literals, lone delimiters and comments, so that many streams are badly formed.
    // The comment entries carry their own newline; without it they would swallow the tokens after
    // them. A name listed twice, such as f, is drawn twice as often.
    static const char* const kVocabulary[] = {
        "add",
        "sub",
        "mul",
        "div",
        "idiv",
        "mod",
        "neg",
        "abs",
        "dup",
        "exch",
        "pop",
        "copy",
        "index",
        "roll",
        "clear",
        "count",
        "mark",
        "counttomark",
        "cleartomark",
        "[",
        "]",
        "<<",
        ">>",
        "{",
        "}",
        "{ }",
        "array",
        "string",
        "dict",
        "begin",
        "end",
        "def",
        "load",
        "store",
        "where",
        "get",
        "put",
        "getinterval",
        "putinterval",
        "length",
        "forall",
        "aload",
        "astore",
        "for",
        "repeat",
        "loop",
        "exit",
        "stop",
        "stopped",
        "if",
        "ifelse",
        "exec",
        "cvx",
        "cvlit",
        "cvs",
        "cvrs",
        "cvn",
        "cvi",
        "cvr",
        "type",
        "eq",
        "ne",
        "lt",
        "gt",
        "and",
        "or",
        "not",
        "xor",
        "bitshift",
        "search",
        "anchorsearch",
        "bind",
        "currentdict",
        "userdict",
        "systemdict",
        "dictstack",
        "known",
        "undef",
        "quit",
        "true",
        "false",
        "null",
        "rand",
        "srand",
        "sqrt",
        "exp",
        "ln",
        "atan",
        "sin",
        "round",
        "truncate",
        "celing",
        "floor",
        "readonly",
        "xcheck",
        "0",
        "1",
        "2",
        "3",
        "-1",
        "7",
        "100",
        "2147483647",
        "-2147483648",
        "1.5",
        "-0.5",
        "1e308",
        "16#FF",
        "(abc)",
        "(a(b)c)",
        "<41 42>",
        "<~87cURD~>",
        "/x",
        "/y",
        "//add",
        "x",
        "y",
        "/f",
        "f",
        "findresource",
        "defineresource",
        "/Font",
        "setcachelimit",
        "cachestatus",
        "Lb",
        "XI",
        "=",
        "%%BeginSetup\n",
        "%%EndSetup\n",
        "%%Page: 1 1\n",
        "%AI5_BeginLayer\n",
        "% c\n",
        "\n",
        "moveto",
        "gsave",
        "s",
        "f",
        "<",
        ">",
        "(",
        ")",
        "//",
        "/",
    };
    // The fixed seed makes a failing round repeatable with the same standard library. The
    // distributions are not specified bit for bit, so another library may draw other streams.
    std::mt19937 random(20240611);
    // Both bounds are inclusive, hence the - 1.
    std::uniform_int_distribution<size_t> pick(0, std::size(kVocabulary) - 1);
    std::uniform_int_distribution<int> length(1, 80);
    std::uniform_int_distribution<int> byte(0, 255);
    // Tighter than SmallLimits because the budget is spent per round: 3000 rounds of 100,000 come
    // to at most 300 million units of work.
    CZR_PostscriptVM_Limits limits;
    limits.work = 100'000;
    limits.memory = 4u << 20;
    limits.operandDepth = 5'000;
    limits.dictionaryDepth = 50;
    limits.executionDepth = 100;

    int finished = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = "%!PS-Adobe-3.0\n%%EndComments\n";
        int n = length(random);
        for (int i = 0; i < n; ++i) {
            // Rounds 9, 19, 29 and so on put a raw byte in place of tokens 0, 7, 14 and onwards.
            // push_back also keeps a zero byte, which appending as a C string would lose.
            if (round % 10 == 9 && i % 7 == 0)
                text.push_back(static_cast<char>(byte(random)));
            else
                text += kVocabulary[pick(random)];
            // Keeps neighbours apart, so that 1 and 2 do not become 12.
            text.push_back(' ');
        }
        // Odd rounds stop right after the last token, perhaps inside an open string or procedure.
        // The raw-byte rounds are odd too and so never get the trailer.
        if (round % 2 == 0)
            text += "\n%%EOF\n";
        // The result is ignored because a random stream may end in success or in an error; what
        // counts is that the call returns.
        RunPostScriptText(text, &limits);
        ++finished;
    }
    EXPECT_EQ(finished, 3000);
}

} // namespace unity_PostscriptHostileInputTest
