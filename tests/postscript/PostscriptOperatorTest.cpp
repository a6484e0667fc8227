// The language operators, as tables of programs and the operand stack they leave.
#include "PostscriptTestSupport.h"

#include <gtest/gtest.h>

namespace unity_PostscriptOperatorTest {

namespace {

// Runs small PostScript programs and compares what they leave behind with a written expectation. A
// test passes a braced list of cases to RunCases, which runs the programs one by one through
// RunProgram and checks the joined operand stack, the status and the success flag. The rows count
// on a fresh interpreter for a run: `currentdict length` expects 45 and `userdict /x known`
// expects false, although other rows define names. Many programs end in a plain number such as 7,
// which shows that execution went on and that the operators before it took exactly their operands.
struct OperatorCase {
    // Also serves as the label in failure messages. A line break inside it can matter: where a
    // program reads its own text, the break separates the reading operator from the data.
    const char* program;
    // Compared as exact text with one space between entries, so type and attributes count: `3` is
    // an integer and `3.0` a real, `/x` is a literal name and `x` an executable one, `[1]` is a
    // literal array and `{1}` a procedure.
    const char* stack; // bottom first, as DescribeObject writes each entry
    // Can differ from PsStatusOk on a run that succeeds, because a handled error or an `exit`
    // leaves its code behind: `{ stop } stopped` ends with PsStatusStop and still counts as a
    // success.
    int32_t status = PsStatusOk; // the status code after the run
    // Has to be given apart from the status. `1 0 idiv` on its own makes the run fail, while `{ 1
    // 0 idiv } exec 5` has the same PsStatusRangeCheck but goes on to push 5 and succeeds.
    bool ok = true; // what Run returns
};

// Uses the EXPECT macros, which record a failure and carry on, so one wrong row doesn't hide the
// rows after it.
void RunCases(const std::vector<OperatorCase>& cases)
{
    for (const OperatorCase& c : cases) {
        PsRunResult result = RunProgram(c.program);
        // The program text goes into the message because all rows fail at the same source line,
        // which alone would not tell them apart.
        EXPECT_EQ(result.Joined(), c.stack) << "program: " << c.program;
        EXPECT_EQ(result.status, c.status) << "program: " << c.program;
        EXPECT_EQ(result.ok, c.ok) << "program: " << c.program;
    }
}

} // namespace

// Operands that a failing operator has already popped are not put back. `1 2 3 (a) 1 roll` pops
// the 1 and then the string, fails on the string's type and leaves `1 2 3`; `1 exch` pops its one
// operand and leaves nothing.
TEST(PostscriptOperators, OperandStack)
{
    // Asking for more than the stack holds is not an error for copy, roll and index; they take
    // their operands and do nothing else. In `1 2 3 0 index 2 index 7 index` the stack grows to `1
    // 2 3 3`, then to `1 2 3 3 2`, and index 7 lies beyond its five entries, so nothing is pushed.
    // Without a mark, counttomark counts the whole stack and cleartomark empties it.
    RunCases({
        {"1 2 3 counttomark", "1 2 3 3"},
        {"mark 1 2 counttomark", "-mark- 1 2 2"},
        {"[ 1 2 counttomark", "-mark- 1 2 2"},
        {"1 2 3 2 copy", "1 2 3 2 3"},
        {"1 2 3 5 copy", "1 2 3"},
        {"1 2 3 -1 copy", "1 2 3"},
        {"1 2 3 0 index 2 index 7 index", "1 2 3 3 2"},
        {"1 2 3 3 1 roll", "3 1 2"},
        {"1 2 3 3 -1 roll", "2 3 1"},
        {"1 2 3 3 4 roll", "3 1 2"},
        {"1 2 3 5 1 roll", "1 2 3"},
        {"1 2 3 (a) 1 roll", "1 2 3", PsStatusTypeCheck, false},
        {"1 2 exch", "2 1"},
        {"1 exch", "", PsStatusUnderflow, false},
        {"exch", "", PsStatusUnderflow, false},
        {"1 dup", "1 1"},
        {"dup", "", PsStatusUnderflow, false},
        // pop on an empty stack ends the run quietly: no status, and the run counts as a success
        {"1 pop pop 2", "", PsStatusOk, true},
        {"1 2 clear 3", "3"},
        {"1 mark 2 3 cleartomark 4", "1 4"},
        {"1 2 cleartomark", ""},
        {"1 2 count", "1 2 2"},
        {"index", "", PsStatusUnderflow, false},
        {"1 /a index", "1", PsStatusTypeCheck, false},
        {"mark 1 2 ]", "[1 2]"},
        {"/add load dup", "--add-- ----"},
    });
}

// An interval shares storage with its source: element 0 of `a 1 2 getinterval` is element 1 of
// `a`, so storing 9 there turns `[1 2 3 4]` into `[1 9 3 4]`. A missing dictionary key gives null
// instead of an error, a string finds the key of the equally spelled name, and a literal name in
// place of the dictionary is looked up first, as in `/userdict /u get`.
TEST(PostscriptOperators, CollectionAccess)
{
    // A store into a string keeps the low eight bits: 322 - 256 = 66, which is `B`. putinterval
    // stores element by element, so `(XY)` placed at index 2 of `(abc)` writes the X, fails on the
    // Y and leaves `(abX)`. copy between collections returns the part it filled, `[1 2]`, while
    // the target itself keeps its tail and reads `[1 2 0]`.
    RunCases({
        // A hexadecimal string holds the bytes of its digit pairs, read as 0 to 255.
        {"<48ff 80> dup length exch dup 1 get exch 2 get", "3 255 128"},
        {"<00ff> 0 1 getinterval length <7f80> 1 1 getinterval 0 get", "1 128"},
        {"(abc) 0 3 getinterval", "(abc)"},
        {"(abc) 1 2 getinterval", "(bc)"},
        {"(abc) 0 0 getinterval", "", PsStatusRangeCheck, false},
        {"(abc) 3 0 getinterval", "()"},
        {"(abc) 2 -1 getinterval", "()"},
        {"(abc) 2 2 getinterval", "", PsStatusRangeCheck, false},
        {"[1 2 3] 1 2 getinterval", "[2 3]"},
        {"{1 2 3} 1 1 getinterval", "[2]"},
        {"5 0 1 getinterval", "", PsStatusTypeCheck, false},
        {"/a [1 2 3 4] def a 1 2 getinterval 0 9 put a", "[1 9 3 4]"},
        {"(abc) 0 get (abc) 2 get", "97 99"},
        // a character is a byte 0 to 255 (binary data is read this way)
        {"1 string dup 0 200 put 0 get", "200"},
        {"3 string 0 get", "0"},
        {"(abc) 3 get", "", PsStatusRangeCheck, false},
        {"[1 2] 1 get", "2"},
        {"[1 2] 2 get", "", PsStatusRangeCheck, false},
        {"[1 2] -1 get", "", PsStatusRangeCheck, false},
        {"1 dict /x get", "null"},
        {"<< /x 5 >> (x) get", "5"},
        {"/a 7 def userdict /a get", "null"},
        {"userdict /u 7 put /userdict /u get", "7"},
        {"/nosuchdict /u get", "", PsStatusTypeCheck, false},
        {"null 5 get", "null"},
        {"5 0 get", "", PsStatusTypeCheck, false},
        {"1 get", "", PsStatusUnderflow, false},
        {"[1 2 3] dup 0 5 put", "[5 2 3]"},
        {"[1 2 3] dup 3 5 put", "[1 2 3]", PsStatusRangeCheck, false},
        {"(abc) dup 1 66 put", "(aBc)"},
        {"(abc) dup 1 322 put", "(aBc)"},
        {"null 1 2 put 3", "3"},
        {"5 1 2 put", "", PsStatusTypeCheck, false},
        {"1 2 put", "", PsStatusUnderflow, false},
        {"(abcdef) dup 1 (XY) putinterval", "(aXYdef)"},
        {"[1 2 3 4] dup 1 [8 9] putinterval", "[1 8 9 4]"},
        // a failing store leaves its status; putinterval itself goes on and succeeds
        {"(abc) dup 2 (XY) putinterval", "(abX)", PsStatusRangeCheck, true},
        {"(abc) length [1 2] length << /a 1 >> length 5 length /name length", "3 2 1 0 0"},
        {"[1 2] [0 0 0] copy", "[1 2]"},
        {"[1 2] [0 0 0] dup 3 1 roll copy pop", "[1 2 0]"},
        {"(ab) (xyz) copy", "(ab)"},
        {"<< /a 1 >> << /b 2 >> copy length", "2"},
        {"[1 2 3] [0] copy 5", "", PsStatusOk, true},
        {"1 2 3 2.0 copy", "1 2", PsStatusOk, true},
    });
}

// Dictionary entries come in the byte order of their keys, not in the order of insertion: `/B`
// (66) comes before `/a` (97) and `/b` (98). The element is pushed before the body runs, so
// whatever the body doesn't consume stays on the stack.
TEST(PostscriptOperators, ForAll)
{
    // An error in the body ends the loop but not the program: in `[1 2 3] { 1 0 idiv } forall 7`
    // the element 1 is pushed, idiv takes its two operands and fails, and 7 still runs, giving `1
    // 7`. The status of an `exit` also outlives the loop it ended, and a later loop that finishes
    // normally doesn't reset it.
    RunCases({
        {"[1 2 3] {} forall", "1 2 3"},
        {"<< /b 2 /a 1 /B 0 >> {} forall", "/B 0 /a 1 /b 2"},
        {"(ab) {} forall", "97 98"},
        {"5 {} forall 1", "1"},
        {"[1 2 3] { dup 2 eq { exit } if } forall", "1 2", PsStatusExit, true},
        {"[1 2 3] { 1 0 idiv } forall 7", "1 7", PsStatusRangeCheck, true},
        {"[1] 5 forall", "[1]", PsStatusTypeCheck, false},
        {"{} forall", "", PsStatusUnderflow, false},
        {"[1 2 3] { pop exit } forall [4 5] { } forall", "4 5", PsStatusExit, true},
    });
}

// Integers are 32 bits wide and wrap: 2147483647 + 1 gives -2147483648, and 65536 * 65536 is 2^32,
// which leaves 0. One real operand makes the result real, 2147483648.0. The quotient of
// -2147483648 and -1 doesn't fit an int32_t, and computing it in C++ is undefined, so idiv and mod
// must reject that pair before dividing, just as they reject a zero divisor.
TEST(PostscriptOperators, Arithmetic)
{
    // mod takes the sign of the dividend, so -7 mod 3 is -1 and 7 mod -3 is 1. Halves round
    // upwards: 2.5 gives 3.0 and -2.5 gives -2.0. round and truncate keep an integer an integer,
    // while floor returns a real. atan takes numerator then denominator and answers in degrees
    // from 0 upwards, so `-1 -1 atan` is 225.0. The top operand is checked first: `1 (a) add`
    // leaves the 1, `(a) 1 add` leaves nothing.
    RunCases({
        {"2147483647 1 add", "-2147483648"},
        {"2147483647 1.0 add", "2147483648.0"},
        {"-2147483648 1 sub 65536 65536 mul", "2147483647 0"},
        {"7 2 div 7 2 idiv -7 2 idiv 7.9 2 idiv", "3.5 3 -3 3"},
        {"-7 3 mod 7 -3 mod", "-1 1"},
        {"1 0 div", "inf"},
        {"1 0 idiv", "", PsStatusRangeCheck, false},
        {"5 0 mod", "", PsStatusRangeCheck, false},
        {"0.5 0 idiv", "", PsStatusRangeCheck, false},
        {"-2147483648 -1 idiv", "", PsStatusRangeCheck, false},
        {"-2147483648 -1 mod", "", PsStatusRangeCheck, false},
        {"3 celing 3 floor 3.2 celing -3.2 floor", "3.0 3.0 4.0 -4.0"},
        {"3 round 3 truncate -3 round", "3 3 -3"},
        {"2.5 round -2.5 round -3.7 truncate 1e12 truncate", "3.0 -2.0 -3.0 2147483647.0"},
        {"-2.5 abs -2147483648 abs -4 abs", "2.5 -2147483648 4"},
        {"5 neg -2147483648 neg 1.5 neg", "-5 -2147483648 -1.5"},
        {"90 sin 0 cos 180 cos", "1.0 1.0 -1.0"},
        {"1 1 atan -1 -1 atan 1 0 atan 0 -1 atan -1 0 atan 0 0 atan", "45.0 225.0 90.0 180.0 270.0 0.0"},
        {"16 sqrt 100 log 2 10 exp 1 ln", "4.0 2.0 1024.0 0.0"},
        {"0 ln", "-inf"},
        {"-1 sqrt dup ne", "true"},
        {"1 add", "", PsStatusUnderflow, false},
        {"(a) 1 add", "", PsStatusTypeCheck, false},
        {"1 (a) add", "1", PsStatusTypeCheck, false},
        {"1 2 3 sub", "1 -1"},
        {"rand dup 0 ge exch 32767 le", "true true"},
        {"5 srand rand 5 srand rand eq", "true"},
        {"rrand type", "/integertype"},
        {"(x) srand", "", PsStatusTypeCheck, false},
    });
}

// The roll amount is reduced modulo the count, and a negative remainder is brought back into
// range: -7 over 5 entries is -2, the same as 3, so `3 4 5` moves below `1 2`. The extremes of the
// integer range must pass too; -2147483648 modulo 3 is -2, the same as 1, and reducing before
// changing the sign avoids negating a number that has no positive counterpart.
TEST(PostscriptOperators, RollsAndCopiesMoveEveryEntry)
{
    // Real operands are truncated, so `2.9 1.2 roll` moves two entries by one. The rows with 40
    // entries check both ends of the moved block: after `40 13 roll` the entries 27 to 39 come
    // first, hence 27 at index 0 and 39 at index 12.
    RunCases({
        {"1 2 3 4 5 5 2 roll", "4 5 1 2 3"},
        {"1 2 3 4 5 5 -7 roll", "3 4 5 1 2"},
        {"1 2 3 3 3 roll 3 -6 roll", "1 2 3"},
        {"1 2 3 3 -2147483648 roll", "3 1 2"},
        {"1 2 3 3 2147483647 roll", "3 1 2"},
        {"0 2 3 2.9 1.2 roll", "0 3 2"},
        {"5 roll", "", PsStatusUnderflow, false},
        {"1 2 (x) roll", "1 2", PsStatusTypeCheck, false},
        {"1 2 3 3 1 (x) roll", "1 2 3 3 1", PsStatusTypeCheck, false},
        // more entries than fit the short path
        {"0 1 39 {} for 40 1 roll 40 array astore dup 0 get exch 39 get", "39 38"},
        {"0 1 39 {} for 40 -1 roll 40 array astore dup 0 get exch 39 get", "1 0"},
        {"0 1 39 {} for 40 13 roll 40 array astore dup 0 get exch 12 get", "27 39"},
        {"mark 1 exch", "1 -mark-"},
        {"1 2 3 3 copy 6 array astore", "[1 2 3 1 2 3]"},
        {"1 2 3 0 copy", "1 2 3"},
        {"/a [1.5] def a 0 get dup 2 mul exch a 0 get", "3.0 1.5 1.5"},
    });
}

// Covers arithmetic whose operands are also held elsewhere: by a definition, an array, a procedure
// body or a second stack entry. Writing a sum into the object of an operand is acceptable only
// when nobody else can see that object.
TEST(PostscriptOperators, ResultsAreNewValues)
{
    // In `1 dup add 1.5 dup mul 7 2 copy sub` both operands of add, and later of mul, come from
    // one value. The stack becomes 2, then 2.25, then `2.25 7 2.25 7` above the 2, and sub turns
    // the upper pair into -4.75 while the lower pair must still read 2.25 and 7. Running `{ 2 3
    // mul }` twice has to give 6 both times, which fails if the first run overwrites the 2 or the
    // 3 in the body.
    RunCases({
        // the result never takes an attribute, access or identity from an operand
        {"5 cvx 1 add xcheck", "false"},
        {"2.5 cvx 1.5 mul xcheck 2 cvx neg xcheck", "false false"},
        {"5 readonly 1 add wcheck 5.5 executeonly 1 div rcheck", "true true"},
        {"/n 5 def n 1 add n", "6 5"},
        {"/r 0.5 def r 2 mul r neg r", "1.0 -0.5 0.5"},
        {"1 2 add dup 1 add", "3 4"},
        {"1 2 add dup dup mul exch", "9 3"},
        {"{ 2 3 mul } dup exec exch exec", "6 6"},
        {"/languagelevel load 1 add languagelevel", "3 2"},
        // a result written into an operand never shows where that operand is held besides
        {"/a [ 2 ] def a 0 get 3 add a 0 get", "5 2"},
        {"/a [ 2.5 ] def 4 a 0 get mul a 0 get", "10.0 2.5"},
        {"/p { 2 3 } def p sub p", "-1 2 3"},
        {"1 dup add 1.5 dup mul 7 2 copy sub", "2 2.25 7 -4.75"},
        {"1 2.5 add 2.5 1 sub 2147483647 1 add", "3.5 1.5 -2147483648"},
    });
}

// Numbers behave as values even where entries could share one object: cvx, readonly or noaccess on
// one entry must leave its duplicates and the stored original alone. Arrays differ, as `/p load
// cvlit pop /p load` shows in ArraysStringsAndTypes, where the change is seen through the
// definition.
TEST(PostscriptOperators, AttributesOfACopyStayWithTheCopy)
{
    // In the `2 copy` row the stack is `1 2 1 2`; cvx and xcheck turn the top into true, `exch
    // pop` drops the copied 1, and the last xcheck tests the original 2, which must still be
    // literal.
    RunCases({
        // dup, copy and index give copies of numbers: changing one leaves the others
        {"5 dup cvx xcheck exch xcheck", "true false"},
        {"2.5 dup readonly wcheck exch wcheck", "false true"},
        {"1 2 2 copy cvx xcheck exch pop exch xcheck", "1 true false"},
        {"7 0 index noaccess rcheck exch rcheck", "false true"},
        {"3 dup cvx exch 1 add exch xcheck", "4 true"},
        // a number written in a procedure stays as written
        {"/p { 5 } def p cvx pop p xcheck", "false"},
        {"/p { 1.5 } def p readonly pop p wcheck", "true"},
        {"/a [ 4 ] def a 0 get cvx pop a 0 get xcheck", "false"},
        // a copy made to change one attribute keeps the others
        {"/a [ 5 cvx ] def a 0 get readonly xcheck a 0 get wcheck", "true true"},
    });
}

// Guards shortcuts in running procedures, such as remembering a looked-up name or running a single
// element in its caller's place. Such a shortcut must notice a store into the body, a
// redefinition, and a change of the dictionary stack by begin or end.
TEST(PostscriptOperators, ProceduresSeeWhatTheyChangeWhileRunning)
{
    // In the first row the body's elements are `/p load 5 (new) put (old)`, so index 5 is `(old)`,
    // replaced before it is reached. A procedure met inside a running body is pushed, not run,
    // which is why the second row shows `{7}` until exec. `/f { f } def f` calls itself without
    // end and must stop with PsStatusLimitCheck instead of hanging. Text such as `+-1`, `-` and
    // `+` isn't a number and is read as a name.
    RunCases({
        // a store into the running procedure is what runs next
        {"/p { /p load 5 (new) put (old) } def p", "(new)"},
        {"/p { /p load 6 { 7 } put 1 2 } def p /p load 6 get exec", "1 {7} 7"},
        // a name redefined by its own value: the running value finishes
        {"/q { /q { 7 } def 8 } def q q", "8 7"},
        // the same through procedures of one element, which run their element in their place
        {"/r { /q { 9 } def 8 } def /q { r } def q q", "8 9"},
        {"/q { q2 } def /q2 { /q { 3 } def /q2 { 4 } def 5 } def q q q2", "5 3 4"},
        {"/one { 1 } def /two { one } def two two add", "2"},
        {"/e { exch } def /o { 1 (a) add } def 2 3 e o 4", "3 2 1", PsStatusTypeCheck, false},
        {"/f { f } def f", "", PsStatusLimitCheck, false},
        // every new definition is seen by names looked up before it
        {"/p { x } def /x 1 def p /x 2 def p 1 dict begin /x 3 def p end p", "1 2 3 2"},
        {"/x { 1 } def /p { x } def p 2 dict begin /x { 2 } def p end p", "1 2 1"},
        // an executable array goes on after an element fails
        {"[ 1 (a) /add cvx 2 ] cvx exec", "1 2", PsStatusTypeCheck, true},
        // numbers written the short way and the long way
        {"+5 -0 007 -123456789 1234567890 +-1 - + 1.5e1", "5 0 7 -123456789 1234567890 +-1 - + 15.0"},
    });
}

// An executable name without a definition pushes itself instead of raising an error, and these
// rows use that to get hold of a name object.
TEST(PostscriptOperators, EveryNameTokenIsAFreshName)
{
    // If tokens of the same spelling shared one object, the noaccess on the first `zz` would make
    // rcheck false for the second as well, and the result would be `false false`.
    RunCases({
        // what was done to an earlier token of the same text does not show on a later one
        {"zz readonly pop zz wcheck", "true"},
        {"zz noaccess zz rcheck exch rcheck", "true false"},
        {"/zz 5 def { zz } bind pop zz zz add", "10"},
    });
}

// Numbers compare by value across integer and real, names and strings by their text, and arrays by
// identity, so `[1] [1] eq` is false. eq accepts operands of different types and answers false,
// whereas the ordering operators fail with PsStatusTypeCheck.
TEST(PostscriptOperators, RelationalAndBitwise)
{
    // 1e400 exceeds the range of a double and becomes infinity, and infinity minus itself is
    // not-a-number; ge therefore can't be computed as the negation of lt. Shift counts wrap at 32,
    // so 33 shifts by 1: `1 33 bitshift` is 2 and `1 -33 bitshift` is 0. A right shift keeps the
    // sign, so -8 becomes -4. In `true 5 and` the boolean counts as 1, and 1 and 5 share the
    // lowest bit.
    RunCases({
        {"(abc) (abd) lt /abc (abc) eq true true eq [1] [1] eq", "true true true false"},
        {"<< >> dup eq null null eq 1 1.0 eq", "true true true"},
        {"1 2 ge 2 2 ge 1.5 1 gt 1 1 le (b) /a lt", "false true true true false"},
        {"1 1.5 lt 2.5 2 le -2147483648 2147483647 lt 3 3.0 ge", "true false true true"},
        // not-a-number is neither smaller nor larger nor equal to anything
        {"1e400 dup sub dup 0 lt exch dup 0 ge exch dup le", "false false false"},
        {"(a) 1 ge", "", PsStatusTypeCheck, false},
        {"1 ge", "", PsStatusUnderflow, false},
        {"(ab) (abc) lt (abc) (ab) gt", "true true"},
        {"1 2 ne (a) (a) ne", "true false"},
        {"[1] 5 eq", "false"},
        {"1 31 bitshift -8 -1 bitshift 1 33 bitshift 1 -33 bitshift", "-2147483648 -4 2 0"},
        {"5 not true not", "-6 false"},
        {"1.5 not", "", PsStatusTypeCheck, false},
        {"true false and true false or true true xor", "false true false"},
        {"12 10 and 12 10 or 12 10 xor", "8 14 6"},
        {"true 5 and", "1"},
        {"5 true and", "", PsStatusTypeCheck, false},
        {"true false", "true false"},
    });
}

// astore fills from the last element downwards, as the stack is popped: with one value for three
// places, index 2 gets the 1 before the underflow, leaving `[null null 1]`. search leaves the text
// after the match, the match, the text before it and true, so `(ca)` found at index 2 of
// `(abcabc)` gives `(bc) (ca) (ab) true`; an empty pattern matches at the start.
TEST(PostscriptOperators, ArraysStringsAndTypes)
{
    // cvs and cvrs return the whole target string, including the characters they didn't overwrite:
    // 7 written into `(abc)` gives `(7bc)`. A text longer than the target is no error; the string
    // grows, as `2.5 (x) cvs` shows. When that target is an interval of another string, the source
    // takes only what fits: `1234` written through a two-character interval changes `(abcdef)` to
    // `(a12def)`.
    RunCases({
        {"3 array", "[null null null]"},
        {"2.7 array", "[null null]"},
        {"-1 array", "", PsStatusRangeCheck, false},
        {"1073741824 array", "", PsStatusRangeCheck, false},
        {"-1 string", "", PsStatusRangeCheck, false},
        {"[1 2 3] aload", "1 2 3 [1 2 3]"},
        {"5 aload", "", PsStatusTypeCheck, false},
        {"1 2 3 3 array astore", "[1 2 3]"},
        {"1 3 array astore", "", PsStatusUnderflow, false},
        {"/a 3 array def { 1 a astore } stopped a", "true [null null 1]", PsStatusUnderflow, true},
        {"(abcdef) (abc) anchorsearch", "(def) (abc) true"},
        {"(abcdef) (bcd) anchorsearch", "(abcdef) false"},
        {"(abcabc) (ca) search", "(bc) (ca) (ab) true"},
        {"(abc) (x) search", "(abc) false"},
        {"(abc) () search", "(abc) () () true"},
        {"3 string length 3 string {} forall", "3 0 0 0"},
        {"3.0 string", "", PsStatusTypeCheck, false},
        {"1 type {} type 1.0 type (a) type /a type null type mark type << >> type true type",
         "/integertype /arraytype /realtype /stringtype /nametype /nulltype /marktype /dicttype /booleantype"},
        {"/add load type", "/operatortype"},
        {"{ 1 } cvlit xcheck /x cvx xcheck (a) rcheck (a) readonly wcheck (a) readonly rcheck (a) executeonly rcheck",
         "false true true false true false"},
        {"(a) noaccess rcheck (a) wcheck", "false true"},
        {"cvlit 1", "1"},
        {"/x cvx", "x"},
        {"{ 1 2 } cvlit", "[1 2]"},
        {"/p { 1 } def /p load cvlit pop /p load", "[1]"},
        {"(3.7) cvi 3.7 cvi -3.7 cvi (2.5) cvr 2 cvr", "3 3 -3 2.5 2.0"},
        {"/a cvi", "", PsStatusTypeCheck, false},
        {"/a cvr", "", PsStatusTypeCheck, false},
        {"(abc) cvn (abc) cvx cvn 5 cvn", "/abc abc /"},
        {"255 16 (xxxx) cvrs 255 2 (xxxx) cvrs 1.5 10 (x) cvrs", "(FFxx) (255x) (1.500000)"},
        {"-1 16 (xxxxxxxxx) cvrs 8 8 (xx) cvrs 5 10 (x) cvrs", "(FFFFFFFFx) (10) (5)"},
        {"1 (a) (x) cvrs", "1", PsStatusTypeCheck, false},
        {"true (abc) cvs 7 (abc) cvs [1] (abc) cvs", "(true) (7bc) (-nostringval-)"},
        {"2.5 (x) cvs /name (xxxxxx) cvs /add load (xxx) cvs", "(2.500000) (namexx) (add)"},
        // cvs writes into the string itself: every reference sees the change
        {"/s (abcdef) def 12 s cvs pop s", "(12cdef)"},
        {"/s (abcdef) def /t s 1 2 getinterval def 1234 t cvs pop s t", "(a12def) (1234)"},
        {"1 5 cvs", "1", PsStatusTypeCheck, false},
        // an executable string is a program
        {"(abc) cvx exec", "abc"},
        {"(1 2 add /x 3 def x) cvx exec", "3 3"},
        {"setpacking currentpacking true setpacking currentpacking", "false true"},
        {"5 setpacking", "", PsStatusTypeCheck, false},
        {"(x) token (x) read", "false", PsStatusTypeCheck, false},
    });
}

// `exit` ends the innermost loop, through any `if` or `exec` around it, and outside a loop it does
// nothing but set the status. stopped catches both errors and `stop`, pushes true for them, and
// keeps what was on the stack: `{ 1 (a) add } stopped` leaves `1 true`.
TEST(PostscriptOperators, Control)
{
    // A failing body ends for, forall and exec, and the program goes on, but in loop it ends the
    // run: `{ 1 0 idiv } loop 5` doesn't reach the 5. The for limit is inclusive, and one real
    // among the three controls makes the pushed values real, so `1 0.5 2` gives `1.0 1.5 2.0`. In
    // the `/r` row the inner loop counts 0 up to 3 and exits, and the outer for still runs its
    // three rounds, giving the pairs `0 3`, `1 3` and `2 3`.
    RunCases({
        {"1 1 4 {} for", "1 2 3 4"},
        {"4 -1 1 {} for", "4 3 2 1"},
        {"1 0.5 2 {} for", "1.0 1.5 2.0"},
        {"0 1 -1 {} for", ""},
        {"1 1 1 {} for", "1"},
        {"2 -0.5 1 {} for", "2.0 1.5 1.0"},
        {"0 1 3 { dup 2 eq { exit } if } for", "0 1 2", PsStatusExit, true},
        {"1 1 3 { pop 1 0 idiv } for 5", "5", PsStatusRangeCheck, true},
        {"1 1 3 5 for", "1 1 3", PsStatusTypeCheck, false},
        {"1 (a) 3 {} for", "1", PsStatusTypeCheck, false},
        {"{ 1 exit 2 } loop", "1", PsStatusExit, true},
        {"{ 1 true { exit } if 2 } loop", "1", PsStatusExit, true},
        {"{ 1 { exit } exec 2 } loop", "1", PsStatusExit, true},
        {"/r { 0 { 1 add dup 3 ge { exit } if } loop } def 0 1 2 { r } for", "0 3 1 3 2 3", PsStatusExit, true},
        {"[1 2 3] { { exit } loop } forall 4", "1 2 3 4", PsStatusExit, true},
        {"3 { { exit } loop (x) } repeat", "(x) (x) (x)", PsStatusExit, true},
        {"{ { exit } loop 1 exit } loop", "1", PsStatusExit, true},
        {"{ 1 0 idiv } loop 5", "", PsStatusRangeCheck, false},
        {"2.9 { (x) } repeat", "(x) (x)"},
        {"-1 { (x) } repeat", ""},
        {"5 { 1 exit } repeat", "1", PsStatusExit, true},
        {"{ stop } stopped", "true", PsStatusStop, true},
        {"{ } stopped", "false"},
        {"{ 1 (a) add } stopped", "1 true", PsStatusTypeCheck, true},
        {"{ { stop } loop } stopped", "true", PsStatusStop, true},
        {"/x { 1 } def { x } stopped", "1 false"},
        {"/x cvx stopped", "x false"},
        {"stopped", "", PsStatusUnderflow, false},
        {"true { 1 } if false { 2 } if", "1"},
        {"1 { 2 } if", "", PsStatusTypeCheck, false},
        {"true 2 if", "true", PsStatusTypeCheck, false},
        {"true { 1 } { 2 } ifelse false { 1 } { 2 } ifelse", "1 2"},
        {"true { 1 } 2 ifelse", "true {1}", PsStatusTypeCheck, false},
        {"/x exec 5 exec", "/x 5"},
        {"{ 1 2 } exec", "1 2"},
        {"/f { 3 } def /f cvx exec", "3"},
        {"{ 1 0 idiv } exec 5", "5", PsStatusRangeCheck, true},
        {"stop 1", "", PsStatusStop, false},
        {"break 1", "", PsStatusStop, false},
        {"quit 1", "", PsStatusQuit, false},
        {"exit 1", "1", PsStatusExit, true},
        {"countexecstack execstack start 1", "1"},
    });
}

// A program starts with four dictionaries on the stack, userdict at index 2 and another one on top
// that receives what it defines. That is why `/a 7 def userdict /a get` gives null in
// CollectionAccess. `end` can remove the top one, but it reports PsStatusUnderflow when three are
// left.
TEST(PostscriptOperators, Dictionaries)
{
    // The 45 is the size of the top dictionary before a program defines anything, so adding or
    // removing a predefined entry there changes it. maxlength reports the entries in use, not the
    // requested capacity: 0 for `3 dict`, 1 after one put. In the row giving `1 5 5`, the put
    // through currentdict must reach the name inside `p`, while the later put into userdict stays
    // hidden behind the higher definition. `/gry { 9 } def` likewise overrides the built-in name
    // in a procedure written earlier.
    RunCases({
        {"/a 1 def /a load", "1"},
        {"/a 1 def /a where exch pop", "true"},
        {"/zz where", "false"},
        {"/zz load", "", PsStatusUndefined, false},
        {"(a) 1 def", "", PsStatusTypeCheck, false},
        {"/a cvx 1 def", "", PsStatusTypeCheck, false},
        // numbers are keys of their own; a real of integral value is that integer's key
        {"5 (x) def 7 (y) def 7.0 (z) def currentdict 5 get currentdict 7 get", "(x) (z)"},
        {"<< 4 (a) true (b) >> dup 4 known exch (4) known", "true false"},
        {"/mo load", "--moveto--"},
        {"/mo where exch systemdict eq", "true true"},
        {"5 dict begin /q 1 def countdictstack end /q where countdictstack", "5 false 4"},
        {"end countdictstack end", "3", PsStatusUnderflow, false},
        {"0 begin", "", PsStatusTypeCheck, false},
        {"{ 5 dict } begin currentdict length end", "0"},
        {"3 dict maxlength 3 dict dup /a 1 put maxlength", "0 1"},
        {"(x) maxlength", "", PsStatusTypeCheck, false},
        // def goes into the top dictionary; store replaces where the name already is
        {"/x 5 def 1 dict begin /x 6 store currentdict length end x", "0 6"},
        {"userdict /x 5 put 1 dict begin /x 6 store end userdict /x get", "6"},
        {"/nx 5 store /nx load", "5"},
        {"10 array dictstack length 2 array dictstack", "4"},
        {"/arr 3 array def arr dictstack arr 2 get userdict eq", "true"},
        {"5 dictstack", "", PsStatusTypeCheck, false},
        {"userdict /x known /x 1 def currentdict /x known", "false true"},
        {"5 /x known", "", PsStatusTypeCheck, false},
        {"/a 1 def currentdict /a undef /a load", "1"},
        {"systemdict type statusdict systemdict eq errordict $error eq globaldict shareddict eq",
         "/dicttype true true true"},
        // The page device holds the page's size, a Letter page without a file's box.
        {"GlobalFontDirectory SharedFontDirectory eq currentpagedevice length", "true 1"},
        {"currentpagedevice /PageSize get aload pop", "612.0 792.0"},
        {"1 internaldict type", "/dicttype"},
        {"countdictstack", "4"},
        {"currentdict length", "45"},
        {"cachestatus", "1000 10000 1101 11001 1202 12002 13003"},
        {"500 setcachelimit cachestatus 7 1 roll 6 { pop } repeat", "500"},
        {"vmstatus version usertime", "0 0 1 (1.0) 0"},
        {"currentglobal true setglobal currentglobal", "false true"},
        {"5 setglobal", "", PsStatusTypeCheck, false},
        {"currentsystemparams length", "0"},
        {"<< /a 1 >> setpagedevice << >> setuserparams 1", "1"},
        {"5 setpagedevice", "", PsStatusTypeCheck, false},
        {"{ 1 add } bind", "{1 add}"},
        {"5 bind", "5", PsStatusTypeCheck, false},
        {"languagelevel /languagelevel load type", "2 /integertype"},
        // a name executed again sees every change of its definition
        {"/x 1 def 0 1 3 { pop x /x x 1 add def } for", "1 2 3 4"},
        {"/v 1 def /p { v } def p 1 dict begin /v 2 def p end p", "1 2 1"},
        {"/v 1 def /p { v } def p currentdict /v 5 put p userdict /v 7 put p", "1 5 5"},
        {"/p { gry } def 0.5 p currentgray", "0.5"},
        {"/p { gry } def /gry { 9 } def p", "9"},
        {"null", "null"},
    });
}

// A name search skips a dictionary its key filter rules out: whatever puts a key there, on the
// stack or off it, must let the search find it, down stacks deep and shallow.
TEST(PostscriptOperators, NamesAreFoundDownADeepDictionaryStack)
{
    // The rows reach a dictionary in different ways: def on the top one, put through a reference
    // while it lies buried under 50 others, put before begin, and copy from another dictionary. A
    // filter may let a search look in vain but must not report a present key as absent. After 50
    // `end`s, `v` falls back from 2 to 1, so a remembered result may not outlive the dictionary it
    // came from.
    RunCases({
        {"/a 1 def 900 { 1 dict begin } repeat a /a where exch pop", "1 true"},
        {"/d 1 dict def d begin 50 { 1 dict begin } repeat d /k 8 put k", "8"},
        {"/d 1 dict def d /k 7 put d begin k", "7"},
        {"/s 1 dict dup /q 9 put def 3 dict begin s currentdict copy pop 50 { 1 dict begin } repeat q", "9"},
        {"/v 1 def 50 { 1 dict dup /v 2 put begin } repeat v 50 { end } repeat v", "2 1"},
        {"50 { 1 dict begin } repeat /x 1 def 50 { end } repeat /x where", "false"},
        {"/d << /m 3 >> def d begin 60 { 40 dict begin } repeat m d /m 4 put m", "3 4"},
    });
}

// Looking up an unknown resource gives null, not an error. defineresource returns its instance
// even for a category that doesn't exist, but nothing is kept then, so the following findresource
// gives null.
TEST(PostscriptOperators, Resources)
{
    // The instance isn't checked against its category: the integer 5 is accepted as a `/Font`,
    // whereas definefont rejects a number with PsStatusTypeCheck.
    RunCases({
        {"/F /Font findresource", "null"},
        {"/F 5 /Font defineresource /F /Font findresource", "5 5"},
        {"/F 5 /NoSuchCategory defineresource /F /NoSuchCategory findresource", "5 null"},
        {"/F 5 /Font defineresource pop /F /Font undefineresource /F /Font findresource", "null"},
        {"/F /Font resourcestatus", "false"},
        {"/Generic /Category findresource type", "/dicttype"},
        {"1 2 3 4 resourceforall 5", "5"},
        {"/Font defineresource", "", PsStatusUnderflow, false},
    });
}

// Without a real font or device, what remains to check is how many operands an operator takes,
// which types it refuses, and the few values it computes. The 7 at the end of many rows would have
// leftovers beside it if an operator took too little, and taking too much would show as an
// underflow.
TEST(PostscriptOperators, FontsFilesAndDevicesOnlyConsume)
{
    // The font matrix starts at a scale of 0.001, so scaling by 10 and then by 2 and 3 gives 0.02
    // and 0.03. With zero glyph widths, movement comes from the added spacing alone: in the
    // awidthshow row the two `b`s (code 98) add 1 each and the three characters add 3 each, 2 + 9
    // = 11.0. Scaling yields a new font; the one registered as `/z` keeps its matrix entry of 1.
    RunCases({
        {"1 2 definefont", "", PsStatusTypeCheck, false},
        {"currentfont currentfile", "null -file-"},
        // Fonts keep their name and matrix; glyphs advance by what the client measures, here
        // nothing, while ashow and widthshow add their own spacing.
        {"/x findfont 10 scalefont [2 0 0 3 0 0] makefont dup /FontName get exch /FontMatrix get aload pop",
         "/x 0.02 0.0 0.0 0.03 0.0 0.0"},
        {"/x findfont 10 scalefont setfont 5 5 moveto (abc) show currentpoint (a) stringwidth", "5.0 5.0 0.0 0.0"},
        {"/x findfont setfont 0 0 moveto 1 2 (ab) ashow currentpoint", "2.0 4.0"},
        // A font from findfont carries what every font has, the standard encoding among it, so a
        // prologue can copy it, define the copy and scale that (as dvips sets up its fonts).
        {"/x findfont dup /FontType get exch dup /FontName get exch /Encoding get dup length exch 65 get",
         "1 /x 256 /A"},
        {"/y /x findfont dup length 1 add dict begin {1 index /FID ne {def} {pop pop} ifelse} forall "
         "/Tag 7 def currentdict end definefont [10 0 0 -10 0 0] makefont dup /Encoding get 66 get exch "
         "dup /Tag get exch /FontMatrix get 3 get /y findfont /Tag get",
         "/B 7 -0.01 7"},
        {"/z 3 dict dup /FontMatrix [1 0 0 1 0 0] put dup /Encoding 256 array put definefont 2 scalefont "
         "dup /Encoding known exch /FontMatrix get 0 get /z findfont /FontMatrix get 0 get",
         "true 2.0 1"},
        {"/x findfont setfont 0 0 moveto 1 2 98 (abb) widthshow currentpoint", "2.0 4.0"},
        {"/x findfont setfont 0 0 moveto 1 0 98 3 0 (abb) awidthshow currentpoint", "11.0 0.0"},
        {"1 setfont", "", PsStatusTypeCheck, false},
        {"(a) show", "", PsStatusOk, true},
        {"1 2 kshow 1 2 cshow 1 2 charpath 1 2 xshow 1 2 yshow 1 2 xyshow 1 2 3 4 setcacheparams 7", "7"},
        {"1 2 3 4 5 6 setcachedevice 1 2 3 4 5 6 7 8 9 10 setcachedevice2 7", "7"},
        {"1 2 3 4 5 6 7 8 9 setcachedevice2", "", PsStatusUnderflow, false},
        {"(f) (r) file type", "/filetype"},
        {"1 fileposition 1 bytesavailable", "0 0"},
        {"1 closefile 1 flushfile 1 resetfile 1 run 1 print 1 echo 7", "7"},
        {"1 2 write 1 2 writestring 1 2 writehexstring 7", "7"},
        {"1 /ASCIIHexDecode filter", "", PsStatusTypeCheck, false},
        {"1 (ab) readstring", "", PsStatusTypeCheck, false},
        {"currentfile 2 readhexstring", "-file-", PsStatusTypeCheck, false},
        {"1 = 2 == 3 stack pstack flush", "3"},
        {"showpage copypage nulldevice erasepage 1 renderbands 1 2 3 4 banddevice 1 2 3 4 framedevice 7", "7"},
        {"FontDirectory type StandardEncoding length StandardEncoding 32 get annotatepage 7", "/dicttype 256 /space 7"},
        {"print", "", PsStatusUnderflow, false},
    });
}

// currentfile and the interpreter share one read position, so an operator must stop exactly at the
// end of its data. Reading too little would run data as code, and reading too much would swallow
// the final 7. The line break after the reading operator ends its token and isn't data:
// `currentfile read\nA` gives 65.
TEST(PostscriptOperators, ProgramsReadTheDataTheyCarry)
{
    // The boolean after a read tells whether the string was filled: three bytes for a string of
    // four give `(ABC) false`. The image rows depend on the sample count: 2 by 2 samples of 8 bits
    // are 4 bytes, so a procedure delivering 2 bytes is called twice, and the mask of 8 by 2
    // single bits needs one byte per row. With separate sources for three components, each
    // procedure supplies its own byte.
    RunCases({
        // Read straight from the program's text, through one decoding filter, and through two.
        {"currentfile 3 string readhexstring\n41 42\n43 7", "(ABC) true 7"},
        {"currentfile /ASCIIHexDecode filter 4 string readstring\n41 42 43> 7", "(ABC) false 7"},
        {"currentfile /ASCII85Decode filter 5 string readstring\n87cURDZ~> 7", "(Hello) true 7"},
        {"currentfile /ASCII85Decode filter 10 string readstring\nz87cURDZ~> exch length 7", "false 9 7"},
        {"currentfile /ASCIIHexDecode filter /RunLengthDecode filter 7 string readstring\n02414243FE5880 7",
         "(ABCXXX) false 7"},
        {"currentfile 10 string readline\nfirst line\n7", "(first line) true 7"},
        {"currentfile read\nA", "65 true"},
        {"(414243) /ASCIIHexDecode filter 3 string readstring", "(ABC) true"},
        // The sampled-image operators read their data to its end, whatever form its source takes,
        // so that none of it runs as program text.
        {"2 2 8 [2 0 0 2 0 0] {currentfile 2 string readhexstring pop} image\nFF00FF00\n7", "7"},
        {"8 2 true [8 0 0 2 0 0] {currentfile 1 string readhexstring pop} imagemask\nF00F\n7", "7"},
        {"1 1 8 [1 0 0 1 0 0] currentfile /ASCII85Decode filter false 3 colorimage\n&0NY~>\n7", "7"},
        {"1 1 8 [1 0 0 1 0 0] {currentfile 1 string readhexstring pop} dup dup true 3 colorimage\nAABBCC\n7", "7"},
        {"<< /ImageType 1 /Width 2 /Height 1 /BitsPerComponent 8 /Decode [0 1] /ImageMatrix [2 0 0 1 0 0] "
         "/DataSource currentfile /ASCIIHexDecode filter >> image\nAABB>\n7",
         "7"},
        {"2 1 8 [2 0 0 1 0 0] (ab) image 7", "7"},
        // A filter is open until the end of its data; flushfile reads it there, so that none of
        // it runs as code and the program goes on after its end mark.
        {"/f currentfile /ASCII85Decode filter def f status f flushfile\n87cURDZ~> f status 7", "true false 7"},
        {"/f currentfile /ASCIIHexDecode filter def f flushfile\n414243> f read 7", "false 7"},
        {"currentfile status (name) status 1 flushfile 7", "true false 7"},
        {"1 status", "", PsStatusTypeCheck, false},
        // As cairo writes a picture: the samples, then the filter flushed when still open.
        {"/f currentfile /ASCII85Decode filter def "
         "<< /ImageType 1 /Width 2 /Height 1 /BitsPerComponent 8 /Decode [0 1] /ImageMatrix [2 0 0 1 0 0] "
         "/DataSource f >> image\n@:E^~>\nf status { f flushfile } if 7",
         "7"},
        // A decoder whose end only decoding finds cannot take the program's own text.
        {"currentfile /CCITTFaxDecode filter", "", PsStatusUndefined, false},
        // A chain of filters is bounded, so reading and freeing it stays shallow.
        {"(41) 100000 { /ASCIIHexDecode filter } repeat", "", PsStatusLimitCheck, true},
    });
}

// break and stop give the same status but are separate entries, so redefining `/break` leaves
// `stop` working: the row yields `7 false` for the new break and `true` for stop.
TEST(PostscriptOperators, RegisteredNames)
{
    // The clipping operators leave the stack alone, hence `1 1 1`. execform pushes the form
    // dictionary before it runs PaintProc, which is why that procedure begins with pop; 1 and 2
    // then add to 3. uappend runs the path description, so the current point ends at the last
    // lineto, 9.0 9.0.
    RunCases({
        {"/ceiling where /celing where exch pop /ueofill where /uefill where exch pop", "false true false true"},
        {"/break load /stop load eq", "false"},
        {"/break { 7 } def { break } stopped { stop } stopped", "7 false true", PsStatusStop, true},
        {"1 2 /add load exec", "3"},
        // a copy of an operator has no name, so executing it finds nothing and pushes it
        {"1 2 /add load dup exch pop exec", "1 2 ----"},
        {"1 2 3 4 5 6 7 8 9 Lb LB (layer) Ln 1 XR 1 D 1 A 1 Ap 1 Ar 1 O 1 R Np 7", "7"},
        {"5 Ln", "", PsStatusTypeCheck, false},
        {"[1] 1 2 3 4 5 6 7 8 9 10 11 12 XI 7", "7"},
        {"5 1 2 3 4 5 6 7 8 9 10 11 12 XI", "", PsStatusTypeCheck, false},
        {"1 2 3 4 5 6 7 8 Lb", "", PsStatusUnderflow, false},
        {"1 clip 1 eoclip 1 initclip strokepath flattenpath reversepath pathforall", "1 1 1"},
        {"1 sethalftone 1 ufill 1 uefill 1 shfill setscreen setcolorscreen currentcolorscreen 7", "7"},
        // What producers' prologues ask of the device, and user paths.
        {"product type revision serialnumber realtime pop pop pop", "/stringtype"},
        {"(job) setjobname /RelativeColorimetric findcolorrendering currentoverprint currentshared",
         "/DefaultColorRendering false false false"},
        {"true (pw) startjob /ISOLatin1Encoding where exch pop /StandardEncoding findencoding length", "false true 256"},
        {"/F << /PaintProc { pop 1 2 add } /Matrix [1 0 0 1 5 5] >> def F execform", "3"},
        {"{ 0 0 9 9 setbbox 0 0 moveto 9 9 lineto } uappend currentpoint", "9.0 9.0"},
    });
}

TEST(PostscriptOperators, GraphicsStateObjects)
{
    // Coordinates come back as reals even when they were given as integers.
    RunCases({
        {"gstate type", "/gstatetype"},
        {"0 0 moveto 0 0 m currentpoint", "0.0 0.0"},
    });
}

} // namespace unity_PostscriptOperatorTest
