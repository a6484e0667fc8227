// Ghostscript as an outside oracle: where the interpreter follows standard PostScript, the
// operand stack after each program must be the one Ghostscript leaves. The interpreter's own
// deliberate departures from standard PostScript are listed separately as expected differences.
// Ghostscript runs from its argument vector (posix_spawn), never through a shell.
#include "PostscriptTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace unity_PostscriptGhostscriptTest {

namespace {

// Returns the path of the first executable gs in the PATH folders, or an empty string when there
// is none. The search is done here because posix_spawn, unlike posix_spawnp, takes a path and does
// not look through PATH itself.
std::string FindGhostscript()
{
    const char* path = std::getenv("PATH");
    // An unset PATH and an empty one are treated alike: both fall back to the three usual folders.
    std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The bound includes size() so that the last folder, which has no colon after it, goes through
    // the same steps as the rest. For "/usr/bin:/bin" (13 characters) the colon at 8 gives
    // "/usr/bin/gs", start becomes 9, the missing second colon sets end to 13 and gives "/bin/gs",
    // and start becomes 14, which ends the loop.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string candidate = folders.substr(start, end - start) + "/gs";
        // end > start skips empty PATH elements, as in "a::b" or after a trailing colon. Without
        // it such an element would yield "/gs" in the root folder.
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

// A private folder for Ghostscript's HOME and TMPDIR, removed afterwards.
class TempFolder {
public:
    // Creation can fail without an exception: m_path then stays empty, and the caller has to check
    // Path() before using the folder.
    TempFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/nubo-gs-XXXXXX";
        // mkdtemp overwrites the six X characters in place, so it needs the writable buffer of
        // pattern. The real folder name is in pattern only after the call has succeeded, which is
        // why the copy to m_path comes second.
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder()
    {
        // The error_code overload keeps remove_all from throwing filesystem errors out of the
        // destructor; a folder that cannot be removed is left behind silently.
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& Path() const { return m_path; }

private:
    // Empty means that no folder was created, and then the destructor removes nothing.
    std::string m_path;
};

// Ghostscript limits the length of one -c argument: the code comes as one argument per piece.
bool RunGhostscript(const std::string& gs, const std::vector<std::string>& code, std::string& output)
{
    // Declared first so that it lives until the function returns. By then waitpid has collected
    // the child, so the folder is not deleted while Ghostscript may still be using it as HOME or
    // TMPDIR.
    TempFolder folder;
    int pipeFds[2];
    // The folder is tested before pipe() is called, so neither way out here leaves descriptors
    // open.
    if (folder.Path().empty() || pipe(pipeFds) != 0)
        return false;
    // The actions run in the child in the order they are added. The dup2 onto standard output has
    // to precede the close of pipeFds[1], because a closed descriptor can no longer be duplicated.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // After this the child's standard output is its one remaining hold on the write end of the
    // pipe.
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    // Standard error is dropped so that messages sent there cannot mix with the stack lines that
    // RunAllInGhostscript parses.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // With an empty standard input Ghostscript reads end of file at once, should it ever ask for
    // input, instead of waiting on the terminal of the test run.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    // The options serve the parsing as well: -q keeps the startup banner out of the output, and
    // -dBATCH makes Ghostscript exit after the code instead of going on to its prompt, which would
    // leave the read loop below waiting. -c has to stay last, since the code pieces are appended
    // right after it.
    std::vector<std::string> arguments = {gs, "-q", "-dNODISPLAY", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-c"};
    arguments.insert(arguments.end(), code.begin(), code.end());
    std::vector<char*> argv;
    // The pointers refer to the strings' own buffers. arguments must therefore be complete before
    // this loop and stay unchanged until the spawn: growing the vector could move the strings and
    // leave argv dangling.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    // posix_spawn finds the end of the argument list by this null pointer; envp below needs one
    // for the same reason.
    argv.push_back(nullptr);
    // This is the child's whole environment; nothing is inherited from the test process. Variables
    // such as GS_OPTIONS or GS_LIB on a developer's machine thus cannot change the reference
    // results, and the locale is fixed.
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "HOME=" + folder.Path(), "TMPDIR=" + folder.Path(),
                                            "LC_ALL=C"};
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn returns the error number itself, with 0 for success, so the result is kept and
    // tested instead of errno.
    int spawned = posix_spawn(&pid, gs.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its copy of the write end before reading. While any write end is
    // open, read() never reports end of file, and the loop below would hang after Ghostscript has
    // exited.
    close(pipeFds[1]);
    if (spawned != 0) {
        // No child exists on this path, so there is nothing to wait for and only the read end is
        // left to close.
        close(pipeFds[0]);
        return false;
    }
    char buffer[4096];
    ssize_t n;
    // The output is drained before waitpid. In the other order, a child that had filled the pipe
    // would block on writing while the parent waited for it to exit. Text is appended, so whatever
    // the caller already had in output is kept.
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // True for any normal exit, whatever the exit code; death by a signal gives false. Whether all
    // programs were reached is decided by RunAllInGhostscript, which counts the markers.
    return WIFEXITED(status);
}

// Splits a printed stack entry into tokens: brackets and braces alone, strings whole.
std::vector<std::string> Tokenize(const std::string& text)
{
    // Splitting makes spacing irrelevant: "[1 (a b)]" and "[ 1 (a b) ]" both become the four
    // tokens [, 1, (a b) and ]. It also lets SameToken apply its numeric tolerance to numbers
    // inside arrays and procedures.
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        // The cast is required because isspace is undefined for negative values, which a plain
        // char above 127 can have.
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '[' || c == ']' || c == '{' || c == '}') {
            tokens.emplace_back(1, c);
            ++i;
        } else if (c == '(') {
            size_t start = i;
            // Parentheses nest in PostScript strings, so the token ends where depth returns to 0.
            // For "(a(b)c)" depth runs 1, 2, 1, 0 and the whole text is one token. A string that
            // is never closed takes the rest of the text.
            int depth = 0;
            for (; i < text.size(); ++i) {
                if (text[i] == '\\') {
                    // Together with the loop's own increment this steps over the backslash and the
                    // character after it, so an escaped parenthesis as in "(a\)b)" does not alter
                    // depth.
                    ++i;
                    continue;
                }
                if (text[i] == '(')
                    ++depth;
                if (text[i] == ')' && --depth == 0) {
                    ++i;
                    break;
                }
            }
            tokens.push_back(text.substr(start, i - start));
        } else {
            // The first character is known to be neither space, bracket, brace nor opening
            // parenthesis, so the inner loop consumes at least one character and the outer loop
            // always advances. A stray closing parenthesis also lands here and becomes part of an
            // ordinary token.
            size_t start = i;
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '[' &&
                   text[i] != ']' && text[i] != '{' && text[i] != '}' && text[i] != '(')
                ++i;
            tokens.push_back(text.substr(start, i - start));
        }
    }
    return tokens;
}

// Numbers compare by kind and value (Ghostscript's reals are single precision); the rest exactly.
bool SameToken(const std::string& ours, const std::string& theirs)
{
    char* endOurs = nullptr;
    char* endTheirs = nullptr;
    double a = std::strtod(ours.c_str(), &endOurs);
    double b = std::strtod(theirs.c_str(), &endTheirs);
    // A token is a number only if strtod consumed all of it, so 16#FF or /a1 compare as text. The
    // empty test is needed because strtod stops at the terminator of an empty string too. strtod
    // also reads inf and nan, which are excluded on our side so that they must match by spelling.
    bool numberOurs = !ours.empty() && *endOurs == 0 && ours != "inf" && ours != "-inf" && ours != "nan";
    bool numberTheirs = !theirs.empty() && *endTheirs == 0;
    if (!numberOurs || !numberTheirs)
        return ours == theirs;
    // A point or an exponent marks a real. This keeps 3 and 3.0 apart even though their values are
    // equal: an operator that returns the wrong numeric type is reported as a mismatch.
    bool realOurs = ours.find_first_of(".eE") != std::string::npos;
    bool realTheirs = theirs.find_first_of(".eE") != std::string::npos;
    if (realOurs != realTheirs)
        return false;
    // The tolerance is relative for large values and absolute below 1. At 1000 a difference of
    // 0.01 still passes, while near zero the limit is 0.00001, so a rounding residue such as
    // 6.1e-17 equals 0.0. A purely relative limit would reject that residue.
    return std::fabs(a - b) <= 1e-5 * std::max(1.0, std::fabs(a));
}

// Entries are compared by position, so both stacks have to run in the same direction, bottom
// first. Two empty stacks are equal.
bool SameStack(const std::vector<std::string>& ours, const std::vector<std::string>& theirs)
{
    if (ours.size() != theirs.size())
        return false;
    for (size_t i = 0; i < ours.size(); ++i) {
        std::vector<std::string> a = Tokenize(ours[i]);
        std::vector<std::string> b = Tokenize(theirs[i]);
        // Equal token counts also make the index k valid for both lists in the loop below.
        if (a.size() != b.size())
            return false;
        for (size_t k = 0; k < a.size(); ++k) {
            if (!SameToken(a[k], b[k]))
                return false;
        }
    }
    return true;
}

// Used in failure messages only. The " | " shows where one entry ends and the next begins, which
// spaces could not do, since an array or a string may contain spaces itself.
std::string Join(const std::vector<std::string>& entries)
{
    std::string text;
    for (const std::string& entry : entries)
        text += (text.empty() ? "" : " | ") + entry;
    return text;
}

// A line equal to this text starts a new program in the output. pstack shows a string in
// parentheses, so even a string with this content on the stack would not be taken for the marker.
constexpr const char* kMarker = "@@@case";
// Becomes the single stack entry of a program that stopped with an error. It differs from any real
// result, so such a program fails the matching tests and counts as a difference in the deviation
// test.
constexpr const char* kErrorMarker = "@@@error";

// Runs every program in one Ghostscript process, each in a clean operand stack and under
// stopped, and returns per program the stack bottom first, or {"@@@error"}.
bool RunAllInGhostscript(const std::string& gs, const std::vector<std::string>& programs,
                         std::vector<std::vector<std::string>>& stacks)
{
    std::vector<std::string> code;
    // clear empties only the operand stack. Definitions such as /a 1 def stay in place for the
    // programs that follow in the same process, so one that relies on an undefined name, like "/zz
    // where", needs a name that nothing before it defines.
    for (const std::string& program : programs) {
        // stopped leaves true after an error or a stop and false otherwise, and ifelse consumes
        // it, so pstack shows just what the program left. On an error the leftovers are cleared
        // before the error marker is printed. The double backslash passes \n on to PostScript,
        // which turns it into a line end inside the string, and the real newline before the
        // closing brace separates it from the program's last token.
        code.push_back("clear (" + std::string(kMarker) + "\\n) print { " + program + "\n} stopped { clear (" +
                       kErrorMarker + "\\n) print } { pstack } ifelse");
    }
    std::string output;
    if (!RunGhostscript(gs, code, output))
        return false;
    stacks.clear();
    size_t position = 0;
    // Null until the first marker, so any lines printed before it are ignored.
    std::vector<std::string>* current = nullptr;
    while (position < output.size()) {
        size_t end = output.find('\n', position);
        // A last line without a newline is still taken. When the output does end in one, position
        // equals size() afterwards and the loop stops without adding an empty entry.
        if (end == std::string::npos)
            end = output.size();
        std::string line = output.substr(position, end - position);
        position = end + 1;
        if (line == kMarker) {
            stacks.emplace_back();
            // emplace_back may move the vector's elements, so the pointer is taken again after
            // each one and is never used across a growth.
            current = &stacks.back();
        } else if (current) {
            // For "1 2 exch" Ghostscript prints 1 and then 2; inserting at the front turns this
            // into {2, 1}, bottom first like the interpreter's own stack.
            current->insert(current->begin(), line); // pstack prints the top first
        }
    }
    // If Ghostscript quits partway, fewer markers than programs have appeared. Returning false
    // then lets callers index stacks with the program index whenever the result is true.
    return stacks.size() == programs.size();
}

// Programs whose stacks must match Ghostscript's.
const char* const kStandardPrograms[] = {
    "1 2 add",
    "1 2 3 2 copy",
    "1 2 3 3 1 roll",
    "1 2 3 3 -1 roll",
    "1 2 3 3 4 roll",
    "1 2 3 0 index 2 index",
    "mark 1 2 counttomark",
    "1 2 exch",
    "1 dup",
    "1 2 clear 3",
    "1 mark 2 3 cleartomark 4",
    "1 2 count",
    "1 2 3 pop",
    "mark 1 2 ]",
    "[1 2 [3 4] (x)]",
    "(abc) 1 2 getinterval",
    "(abc) 0 3 getinterval",
    "[1 2 3] 1 2 getinterval",
    "(abc) 3 0 getinterval",
    "(abc) 0 get (abc) 2 get",
    "[1 2 3] dup 0 5 put",
    "(abc) dup 1 66 put",
    "(abcdef) dup 1 (XY) putinterval",
    "[1 2 3 4] dup 1 [8 9] putinterval",
    "[1 2] [0 0 0] copy",
    // what the prologues of Ghostscript's own EPS output rely on
    "(abc) dup 3 string copy exch 0 88 put",
    "1 string dup 0 200 put 0 get",
    "<< /a << /b 1 >> /c 2 >> /a get /b get",
    "mark /a 1 >> /a get",
    "<< 1 (a) >> 1.0 get",
    "<< 5 (a) >> { } forall",
    // string escapes: octal codes of one to three digits, the named ones, a line end skipped
    "(\\377\\101\\0053\\1234\\7) { } forall",
    "(\\n\\r\\t\\b\\f\\\\\\(\\)\\q) { } forall",
    "(a\\\nb) { } forall (\\777) 0 get",
    // every element of a string is a byte, 0 to 255
    "0 (\\200\\377\\001) { add } forall <ff80> { } forall",
    "1 2 2 packedarray",
    "StandardEncoding 65 get StandardEncoding length",
    "(1 2 add) cvx exec",
    "(1 2 add) 0 () /SubFileDecode filter cvx exec",
    "(abcXYZdef) 0 (XYZ) /SubFileDecode filter 10 string readstring",
    "(abcdef) 4 () /SubFileDecode filter 10 string readstring",
    "1 gcheck",
    "<d9d66f637ff7f9b60ca0b7e4323dbe39507653> eexec",
    "(x) 0 () /SubFileDecode filter /FlateDecode filter pop 1",
    "null null eq null dup eq mark mark eq /add load dup eq /add load /sub load eq 1 null eq",
    "(ab) (xyz) copy",
    "[1 2 3] {} forall",
    "(ab) {} forall",
    "(abc) length [1 2] length << /a 1 >> length",
    "7 2 div 7 2 idiv -7 2 idiv",
    "-7 3 mod 7 -3 mod",
    "2.5 round -2.5 round -3.7 truncate 3 round",
    "-2.5 abs -4 abs 5 neg 1.5 neg",
    "90 sin 0 cos 180 cos",
    "1 1 atan -1 -1 atan 1 0 atan 0 -1 atan",
    "16 sqrt 100 log 2 10 exp 1 ln",
    "1 2 3 sub",
    "-3.2 floor",
    "(abc) (abd) lt /abc (abc) eq true true eq [1] [1] eq",
    "1 2 ge 2 2 ge 1.5 1 gt 1 1 le",
    "(ab) (abc) lt 1 2 ne (a) (a) ne",
    "1 30 bitshift -8 -1 bitshift",
    "5 not true not",
    "12 10 and 12 10 or 12 10 xor true false and true false or",
    "null true false",
    "3 array",
    "[1 2 3] aload",
    "1 2 3 3 array astore",
    "(abcdef) (abc) anchorsearch",
    "(abcdef) (bcd) anchorsearch",
    "(abcabc) (ca) search",
    "(abc) (x) search",
    "{ 1 } cvlit xcheck /x cvx xcheck (a) rcheck (a) readonly wcheck (a) readonly rcheck",
    "(3.7) cvi 3.7 cvi -3.7 cvi (2.5) cvr 2 cvr",
    "(abc) cvn (abc) cvx cvn",
    "/x cvx",
    "{ 1 2 } cvlit",
    "16#FF 8#777 36#Z 2#101",
    "1.5e3 -.5 +5",
    "1 1 4 {} for",
    "4 -1 1 {} for",
    "1 0.5 2 {} for",
    "0 1 -1 {} for",
    "1 1 1 {} for",
    "2 -0.5 1 {} for",
    "0 1 3 { dup 2 eq { exit } if } for",
    "{ 1 exit } loop",
    "{ { exit } loop 1 exit } loop",
    "{ 1 exit 2 } loop",
    "{ 1 true { exit } if 2 } loop",
    "{ 1 { exit } exec 2 } loop",
    "/r { 0 { 1 add dup 3 ge { exit } if } loop } def 0 1 2 { r } for",
    "[1 2 3] { { exit } loop } forall",
    "3 { { exit } loop (x) } repeat",
    "/t 0 def { /t t 1 add def t 3 eq { exit } if { exit } loop } loop t",
    "3 { (x) } repeat",
    "0 { (x) } repeat",
    "{ stop } stopped",
    "{ } stopped",
    "true { 1 } if false { 2 } if",
    "true { 1 } { 2 } ifelse false { 1 } { 2 } ifelse",
    "/x exec 5 exec",
    "{ 1 2 } exec",
    "/a 1 def /a load",
    "/zz where",
    "1 dict begin /q 1 def end /q where",
    "3 dict length",
    "/a 1 def /a where exch pop",
    "userdict /x known",
    "/x1 5 def 1 dict begin /x1 6 store end x1",
    "/f { dup 0 gt { 1 sub f } if } def 10 f",
    "[1 2 3] { 2 mul } forall",
    "0 [1 2 3] { add } forall",
    "(a) (b) 2 copy",
    "1 2 3 4 5 3 2 roll",
    // graphics state, matrices, colours and paths, each from the identity matrix and black, with
    // the state put back afterwards (Ghostscript runs every program in one session)
    "gsave matrix setmatrix 0 setgray newpath 10 20 translate 2 3 scale 1 1 transform grestore",
    "gsave matrix setmatrix 0 setgray newpath 2 3 scale 10 20 translate 1 1 transform grestore",
    "gsave matrix setmatrix 0 setgray newpath 90 rotate 1 0 transform grestore",
    "gsave matrix setmatrix 0 setgray newpath 10 20 matrix translate grestore",
    "gsave matrix setmatrix 0 setgray newpath [1 0 0 1 5 5] [2 0 0 2 0 0] matrix concatmatrix grestore",
    "gsave matrix setmatrix 0 setgray newpath [2 0 0 2 10 10] matrix invertmatrix grestore",
    "gsave matrix setmatrix 0 setgray newpath [0.05 0 0 0.05 0 0] matrix invertmatrix grestore",
    "gsave matrix setmatrix 0 setgray newpath 0.05 0.05 scale 1 1 itransform 2 2 idtransform grestore",
    "gsave matrix setmatrix 0 setgray newpath 0.5 setgray currentrgbcolor grestore",
    "gsave matrix setmatrix 0 setgray newpath 1 0 0 0 setcmykcolor currentrgbcolor grestore",
    "gsave matrix setmatrix 0 setgray newpath 0.5 1 1 sethsbcolor currentrgbcolor grestore",
    "gsave matrix setmatrix 0 setgray newpath 0 0 1 setrgbcolor currenthsbcolor grestore",
    "gsave matrix setmatrix 0 setgray newpath 3 setlinewidth gsave 5 setlinewidth grestore currentlinewidth grestore",
    "gsave matrix setmatrix 0 setgray newpath 2 setlinecap currentlinecap 1 setlinejoin currentlinejoin grestore",
    "gsave matrix setmatrix 0 setgray newpath save 1 0 0 setrgbcolor restore currentrgbcolor grestore",
    "gsave matrix setmatrix 0 setgray newpath newpath 0 0 moveto 1 0 2 1 3 0 rcurveto currentpoint grestore",
    "gsave matrix setmatrix 0 setgray newpath newpath 0 0 10 0 360 arc pathbbox grestore",
    "gsave matrix setmatrix 0 setgray newpath newpath 0 0 10 90 0 arcn currentpoint grestore",
    // Angles equal, or a whole number of turns apart the wrong way round: only the line to the start.
    "gsave matrix setmatrix newpath 0 0 moveto 50 50 10 360 0 arc pathbbox currentpoint grestore",
    "gsave matrix setmatrix newpath 0 0 moveto 50 50 10 0 360 arcn pathbbox currentpoint grestore",
    "gsave matrix setmatrix newpath 0 0 moveto 50 50 10 30 30 arc currentpoint grestore",
    "gsave matrix setmatrix newpath 50 50 10 90 -270 arc pathbbox grestore",
    "gsave matrix setmatrix newpath 50 50 10 0 720 arc pathbbox grestore",
    "gsave matrix setmatrix newpath 50 50 10 0 -90 arc pathbbox currentpoint grestore",
    "gsave matrix setmatrix newpath 50 50 10 0 90 arcn pathbbox currentpoint grestore",
    "gsave matrix setmatrix newpath 50 50 10 -90 0 arcn pathbbox grestore",
    // The current point stays where it stands on the page when the matrix changes.
    "gsave matrix setmatrix newpath 10 20 moveto 2 2 scale 1 1 rlineto currentpoint grestore",
    "gsave matrix setmatrix newpath 0 0 moveto 10 0 rlineto 90 rotate 5 0 rlineto currentpoint pathbbox grestore",
    "gsave matrix setmatrix newpath 10 20 moveto [2 0 0 2 5 5] concat currentpoint matrix setmatrix currentpoint "
    "grestore",
    // Under a matrix that flattens user space the point on the page has no user coordinates.
    "gsave matrix setmatrix newpath 10 20 moveto [1 1 1 1 0 0] concat { currentpoint } stopped grestore",
    "gsave matrix setmatrix newpath 10 20 moveto [0 0 0 0 5 5] concat { currentpoint } stopped grestore",
    // A moveto after a moveto replaces it.
    "gsave matrix setmatrix newpath 10 10 moveto 20 20 moveto 30 25 lineto pathbbox grestore",
    // clippath gives the clip's path back, in the user space in effect, and restores with the state.
    "gsave matrix setmatrix newpath 10 10 moveto 50 10 lineto 50 40 lineto closepath clip newpath clippath "
    "pathbbox grestore",
    "gsave matrix setmatrix newpath 10 10 moveto 50 10 lineto 50 40 lineto clip newpath 2 2 scale clippath pathbbox "
    "currentpoint grestore",
    "gsave matrix setmatrix 0 0 moveto 5 5 lineto 9 0 lineto clip gsave newpath 1 1 moveto 3 3 lineto 3 1 lineto clip "
    "grestore newpath clippath pathbbox grestore",
    "gsave matrix setmatrix 0 setgray newpath newpath 0 0 moveto 10 0 10 10 5 arcto grestore",
    "gsave matrix setmatrix 0 setgray newpath 3 setlinewidth gstate 5 setlinewidth setgstate currentlinewidth grestore",
    "gsave matrix setmatrix 0 setgray newpath gstate 2 setlinewidth currentgstate 7 setlinewidth setgstate "
    "currentlinewidth grestore",
    "gsave matrix setmatrix 0 setgray newpath 1 0 0 setrgbcolor gstate 0 setgray setgstate currentrgbcolor grestore",
    "gsave matrix setmatrix 0 setgray newpath 10 20 translate gstate initgraphics setgstate 0 0 transform grestore",
};

// The colour space and the transfer, black-generation and undercolour-removal procedures read
// back as they were set, and travel with the graphics state. Each program puts the state back.
const char* const kColourStatePrograms[] = {
    "currentcolorspace",
    "gsave /DeviceRGB setcolorspace currentcolorspace grestore currentcolorspace",
    "gsave [/DeviceCMYK] setcolorspace currentcolorspace grestore",
    "gsave [/Indexed /DeviceRGB 1 (abcdef)] setcolorspace currentcolorspace grestore",
    "gsave [/Indexed /DeviceGray 2 {pop 0.5}] setcolorspace currentcolorspace grestore",
    "gsave [/Separation /Spot /DeviceCMYK {dup 0 0 4 -1 roll}] setcolorspace currentcolorspace grestore",
    "gsave [/DeviceN [/Cyan /Spot] /DeviceCMYK {0 0}] setcolorspace currentcolorspace grestore",
    "gsave /Pattern setcolorspace currentcolorspace [/Pattern /DeviceRGB] setcolorspace currentcolorspace grestore",
    // A colour operator chooses its own device space.
    "gsave [/Indexed /DeviceRGB 1 (abcdef)] setcolorspace 1 0 0 setrgbcolor currentcolorspace grestore",
    "gsave 0 0 0 1 setcmykcolor currentcolorspace 0.5 setgray currentcolorspace 0 1 1 sethsbcolor "
    "currentcolorspace grestore",
    "gsave [/Separation /Spot /DeviceGray {}] setcolorspace gstate grestore currentcolorspace exch setgstate "
    "currentcolorspace grestore",
    "gsave [/Indexed /DeviceRGB 0 (abc)] setcolorspace save /DeviceGray setcolorspace restore currentcolorspace "
    "grestore",
    "currenttransfer currentcolortransfer",
    "gsave {1 exch sub} settransfer currenttransfer currentcolortransfer grestore currenttransfer",
    "gsave {1 exch sub} {0.5 mul} {dup mul} {pop 1} setcolortransfer currenttransfer currentcolortransfer grestore "
    "currentcolortransfer",
    "gsave {0.5 mul} settransfer gstate grestore currenttransfer exch setgstate currenttransfer grestore",
    // A refused operand changes none of the four.
    "gsave {0.5 mul} settransfer { {a} {b} {c} 1 setcolortransfer } stopped clear currentcolortransfer grestore",
    "gsave {pop 0.25} setblackgeneration {pop 0.5} setundercolorremoval currentblackgeneration "
    "currentundercolorremoval grestore",
    "gsave {pop 0.25} setblackgeneration gsave {pop 1} setblackgeneration grestore currentblackgeneration grestore",
    "gsave {pop 0.5} setundercolorremoval gstate {pop 0} setundercolorremoval setgstate currentundercolorremoval "
    "grestore",
    // initgraphics leaves the procedures and resets the colour space.
    "gsave {0.5 mul} settransfer {pop 0.75} setblackgeneration /DeviceRGB setcolorspace initgraphics "
    "currenttransfer currentblackgeneration currentcolorspace grestore",
};

// One program with two claims, both checked by the DeliberateDifferences test: the interpreter
// leaves exactly this stack, and Ghostscript does not.
struct Deviation {
    const char* program;
    // Compared as exact text with the joined stack, without the tolerance of SameToken, so 3 and
    // 3.0 or 1.5 and 1.500000 are not interchangeable here. An empty string stands for an empty
    // stack.
    const char* ours; // our stack, bottom first; Ghostscript's differs (or stops with an error)
    // Printed with a failure, to tell whoever changes the interpreter which decision the entry
    // records.
    const char* why;
};

// The deliberate departures from standard PostScript.
const Deviation kDeviations[] = {
    {"1 2 3 5 copy", "1 2 3", "copy of more than the depth copies nothing (no stackunderflow)"},
    {"1 2 3 7 index", "1 2 3", "index beyond the depth pushes nothing (no rangecheck)"},
    {"1 2 3 5 1 roll", "1 2 3", "roll beyond the depth does nothing (no rangecheck)"},
    {"1 pop pop 2", "", "pop on an empty stack ends the run quietly"},
    {"3 ceiling", "3 ceiling", "the ceiling operator is registered as celing"},
    {"3 celing 3 floor", "3.0 3.0", "celing and floor always give reals"},
    {"2147483647 1 add", "-2147483648", "integer arithmetic wraps in 32 bits"},
    {"-2147483648 abs", "-2147483648", "abs of the most negative integer stays itself"},
    {"1 33 bitshift", "2", "bitshift takes the shift modulo 32"},
    {"1 31 bitshift", "-2147483648", "integers are 32-bit"},
    {"1 type", "/integertype", "type gives a literal name"},
    {"-1 { (x) } repeat", "", "a negative repeat count runs nothing"},
    {"7.9 2 idiv", "3", "idiv accepts reals and truncates them"},
    {"true 5 and", "1", "and with a boolean below an integer works on their integer values"},
    {"2.7 array", "[null null]", "array accepts a real size"},
    {"(abc) 0 0 getinterval", "", "an empty interval at index 0 is a range error"},
    {"1 dict /x get", "null", "get of a missing key pushes null"},
    {"[1] gcheck", "true", "one memory for local and global values: every value answers as global"},
    {"255 16 (xxxx) cvrs", "(FFxx)", "cvrs writes into the string and pushes all of it"},
    {"7 (abc) cvs", "(7bc)", "cvs writes into the string and pushes all of it"},
    {"1.5 (xxxxxxxx) cvs", "(1.500000)", "reals convert with six decimals"},
    {"(a) 1 def 2", "", "def refuses string keys"},
    {"5 dict maxlength", "0", "maxlength is the number of entries"},
    {"/name length", "0", "length of a name is 0"},
    {"1 2 /add load dup exch pop exec", "1 2 ----", "a copied operator has no name and executes as itself"},
    {"{ 1 (a) add } stopped", "1 true", "a failed operator does not put its operands back"},
    {"0 0 atan", "0.0", "0 0 atan is 0"},
    {"1 0 div", "inf", "division by zero gives an IEEE infinity"},
    {"undefinedname 1", "undefinedname 1", "an undefined name is pushed, not an error"},
    {"exit 1", "1", "exit outside a loop only sets a flag"},
    {"countdictstack", "4", "the Illustrator dictionary sits on top of userdict"},
    {"languagelevel", "2", "language level 2"},
    {"version", "(1.0)", "the version string"},
    {"vmstatus", "0 0 1", "vmstatus is fixed"},
    {"1 0 idiv", "", "idiv by zero is a range error"},
    {"[1 2] 0 setdash currentdash", "[] 0", "setdash stores no dash pattern"},
    {"2 0 0 setrgbcolor currentrgbcolor", "2.0 0.0 0.0", "colour components are not clamped"},
    {"gsave [/DeviceRGB] dup setcolorspace 0 /DeviceCMYK put currentcolorspace grestore", "[/DeviceRGB]",
     "setcolorspace keeps its own copy of the array, so the space cannot disagree with its family"},
    {"currentblackgeneration currentundercolorremoval", "{} {}",
     "black generation and undercolour removal start as empty procedures"},
    {"newpath currentpoint", "0.0 0.0", "the current point starts at 0 0 (no nocurrentpoint error)"},
    {"newpath pathbbox", "0.0 0.0 0.0 0.0", "pathbbox of no path gives zeros"},
};

class PostscriptGhostscript : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before each test of the fixture, so the tests share no state and each starts its
        // own Ghostscript process.
        m_gs = FindGhostscript();
        if (m_gs.empty())
            GTEST_SKIP() << "Ghostscript (gs, Debian package ghostscript) is not installed: "
                            "the comparison with it is skipped";
    }
    std::string m_gs;
};

} // namespace

TEST_F(PostscriptGhostscript, StacksMatchWhereTheLanguageIsStandard)
{
    std::vector<std::string> programs(std::begin(kStandardPrograms), std::end(kStandardPrograms));
    std::vector<std::vector<std::string>> theirs;
    // ASSERT leaves the test on failure, which matters because theirs[i] below is valid only when
    // there is one stack per program.
    ASSERT_TRUE(RunAllInGhostscript(m_gs, programs, theirs)) << "Ghostscript did not run every program";
    for (size_t i = 0; i < programs.size(); ++i) {
        // Both sides receive the same program text. The checks are EXPECTs, so one mismatch does
        // not hide the results of the programs after it.
        PsRunResult ours = RunProgram(programs[i]);
        EXPECT_TRUE(ours.ok) << programs[i];
        EXPECT_TRUE(SameStack(ours.stack, theirs[i]))
            << "program: " << programs[i] << "\n  ours:        " << Join(ours.stack)
            << "\n  Ghostscript: " << Join(theirs[i]);
    }
}

TEST_F(PostscriptGhostscript, ColourSpaceAndColourProceduresReadBackAsSet)
{
    std::vector<std::string> programs(std::begin(kColourStatePrograms), std::end(kColourStatePrograms));
    std::vector<std::vector<std::string>> theirs;
    ASSERT_TRUE(RunAllInGhostscript(m_gs, programs, theirs)) << "Ghostscript did not run every program";
    for (size_t i = 0; i < programs.size(); ++i) {
        PsRunResult ours = RunProgram(programs[i]);
        EXPECT_TRUE(ours.ok) << programs[i];
        // Two empty stacks would compare as equal and prove nothing. These programs exist to read
        // state back, so an empty result from Ghostscript is itself a failure.
        EXPECT_FALSE(theirs[i].empty()) << "Ghostscript left nothing: " << programs[i];
        EXPECT_TRUE(SameStack(ours.stack, theirs[i]))
            << "program: " << programs[i] << "\n  ours:        " << Join(ours.stack)
            << "\n  Ghostscript: " << Join(theirs[i]);
    }
}

TEST_F(PostscriptGhostscript, DeliberateDifferences)
{
    std::vector<std::string> programs;
    // Filled in table order, so index i means the same entry in programs, theirs and kDeviations.
    for (const Deviation& deviation : kDeviations)
        programs.emplace_back(deviation.program);
    std::vector<std::vector<std::string>> theirs;
    ASSERT_TRUE(RunAllInGhostscript(m_gs, programs, theirs)) << "Ghostscript did not run every program";
    for (size_t i = 0; i < programs.size(); ++i) {
        PsRunResult ours = RunProgram(programs[i]);
        // Only the stack is checked, not ok as in the other two tests, because the table includes
        // programs whose run is expected to end early, such as "1 pop pop 2".
        EXPECT_EQ(ours.Joined(), kDeviations[i].ours) << programs[i] << ": " << kDeviations[i].why;
        // Guards the table against stale entries: once both stacks agree, the entry has to go. An
        // error in Ghostscript counts as a difference. For "1 2 3 5 copy" it reports
        // stackunderflow, so its stack is the one error marker against our three entries, and the
        // sizes already differ.
        EXPECT_FALSE(SameStack(ours.stack, theirs[i]))
            << "no longer a difference: " << programs[i] << " (" << kDeviations[i].why << ")";
    }
}

} // namespace unity_PostscriptGhostscriptTest
