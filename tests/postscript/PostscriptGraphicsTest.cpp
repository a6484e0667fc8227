// The graphics state, matrices, paths and painting, with the callbacks a client receives.
#include "PostscriptTestSupport.h"

#include "postscript/PostscriptVM_GState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace unity_PostscriptGraphicsTest {

namespace {

std::string Number(double v)
{
    if (std::fabs(v) < 5e-5)
        v = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::round(v * 10000.0) / 10000.0);
    return text;
}

// Each callback as text: "rgb 1 0 0", "fill M 10 20 L 15 20 C ... Z" (a closed sub-path ends in Z,
// a control point is written after C), "stroke" likewise; compound counters as "#n" when set.
struct Recorder {
    std::vector<std::string> calls;

    static void OnColor(double r, double g, double b, void* client)
    {
        static_cast<Recorder*>(client)->calls.push_back("rgb " + Number(r) + " " + Number(g) + " " + Number(b));
    }
    static std::string Describe(const char* what, CZR_PostscriptVM_Path* path)
    {
        std::string text = what;
        if (path->m_compound)
            text += " #" + std::to_string(path->m_compound);
        for (const CZR_PostscriptVM_SubPath& sub : path->m_subPaths) {
            for (size_t i = 0; i < sub.points.size(); ++i) {
                const CZR_PostscriptVM_PathPoint& p = sub.points[i];
                const char* op = i == 0 ? " M " : p.control ? " C " : " L ";
                text += op + Number(p.x) + " " + Number(p.y);
            }
            if (sub.closed)
                text += " Z";
        }
        return text;
    }
    static void OnFill(CZR_PostscriptVM_Path* path, void* client)
    {
        static_cast<Recorder*>(client)->calls.push_back(Describe("fill", path));
    }
    static void OnStroke(CZR_PostscriptVM_Path* path, void* client)
    {
        static_cast<Recorder*>(client)->calls.push_back(Describe("stroke", path));
    }
};

struct PaintRun {
    bool ok = false;
    int32_t status = 0;
    std::string stack;
    std::string calls;
};

PaintRun Paint(const std::string& program, const CZR_PostscriptVM_Limits* limits = nullptr)
{
    PaintRun run;
    std::string text = WrapProgram(program);
    FILE* file = fmemopen(text.data(), text.size(), "rb");
    if (!file)
        return run;
    Recorder recorder;
    {
        CZR_PostscriptVM vm;
        if (limits)
            vm.SetLimits(*limits);
        vm.m_client = &recorder;
        vm.m_onSetColor = Recorder::OnColor;
        vm.m_onFill = Recorder::OnFill;
        vm.m_onStroke = Recorder::OnStroke;
        run.ok = vm.Run(file);
        run.status = vm.m_status;
        run.stack = DescribeStack(vm.m_operandStack);
    }
    fclose(file);
    for (const std::string& call : recorder.calls)
        run.calls += (run.calls.empty() ? "" : " | ") + call;
    return run;
}

struct GraphicsCase {
    const char* program;
    const char* stack;
    const char* calls = "";
    int32_t status = PsStatusOk;
};

void RunCases(const std::vector<GraphicsCase>& cases)
{
    for (const GraphicsCase& c : cases) {
        PaintRun run = Paint(c.program);
        EXPECT_EQ(run.stack, c.stack) << c.program;
        EXPECT_EQ(run.calls, c.calls) << c.program;
        EXPECT_EQ(run.status, c.status) << c.program;
    }
}

} // namespace

TEST(PostscriptGraphics, MatricesAndCoordinates)
{
    RunCases({
        {"10 20 translate 2 3 scale 1 1 transform", "12.0 23.0"},
        {"2 3 scale 10 20 translate matrix currentmatrix", "[2.0 0.0 0.0 3.0 20.0 60.0]"},
        {"90 rotate 1 0 transform exch round exch round", "0.0 1.0"},
        {"10 20 matrix translate 1 1 transform", "[1.0 0.0 0.0 1.0 10.0 20.0] 1.0 1.0"},
        {"[1 0 0 1 5 5] [2 0 0 2 0 0] matrix concatmatrix", "[2.0 0.0 0.0 2.0 10.0 10.0]"},
        {"[2 0 0 2 10 10] matrix invertmatrix", "[0.5 0.0 0.0 0.5 -5.0 -5.0]"},
        // Small scales are ordinary in EPS files: only a zero determinant is refused.
        {"[0.05 0 0 0.05 0 0] matrix invertmatrix dup 0 get round exch 4 get", "20.0 0.0"},
        {"0.05 0.05 scale 1 1 itransform round exch round", "20.0 20.0"},
        {"[0 0 0 0 0 0] matrix invertmatrix", "", "", PsStatusRangeCheck},
        {"0 0 scale 1 1 itransform", "", "", PsStatusRangeCheck},
        {"[1 0 0 1 7 0] 5 (x) setmatrix 0 0 transform", "7.0 0.0"},
        {"5 (x) setmatrix", "", "", PsStatusTypeCheck},
        {"[1 2 3] identmatrix", "", "", PsStatusRangeCheck},
        {"1 scale", "", "", PsStatusUnderflow},
        {"3 4 (2) transform", "3 4.0 2.0"},
    });
}

TEST(PostscriptGraphics, RectangleOperators)
{
    RunCases({
        {"1 0 0 setrgbcolor 10 20 30 40 rectfill", "", "rgb 1 0 0 | fill M 10 20 L 40 20 L 40 60 L 10 60 L 10 20 Z"},
        {"[0 0 5 5 10 10 1 2] rectfill", "",
         "rgb 0 0 0 | fill M 0 0 L 5 0 L 5 5 L 0 5 L 0 0 Z M 10 10 L 11 10 L 11 12 L 10 12 L 10 10 Z"},
        // An encoded number string: 16-bit integers, high byte first.
        {"<95200004 000a 0014 001e 0028> rectfill", "", "rgb 0 0 0 | fill M 10 20 L 40 20 L 40 60 L 10 60 L 10 20 Z"},
        {"2 2 scale 1 1 2 2 rectfill", "", "rgb 0 0 0 | fill M 2 2 L 6 2 L 6 6 L 2 6 L 2 2 Z"},
        // The current path is left as it was.
        {"0 0 moveto 5 5 lineto 1 1 2 2 rectfill stroke", "",
         "rgb 0 0 0 | fill M 1 1 L 3 1 L 3 3 L 1 3 L 1 1 Z | rgb 0 0 0 | stroke M 0 0 L 5 5"},
        {"1 2 3 4 [2 0 0 2 0 0] rectstroke", "", "rgb 0 0 0 | stroke M 1 2 L 4 2 L 4 6 L 1 6 L 1 2 Z"},
        {"[1 2 3 4] rectstroke", "", "rgb 0 0 0 | stroke M 1 2 L 4 2 L 4 6 L 1 6 L 1 2 Z"},
        // rectclip clears the current path.
        {"0 0 moveto 5 5 lineto 0 0 10 10 rectclip stroke", "", "rgb 0 0 0 | stroke"},
        {"0 0 10 10 rectclip clippath fill", "", "rgb 0 0 0 | fill M 0 0 L 10 0 L 10 10 L 0 10 L 0 0 Z"},
        {"1 2 3 rectfill", "", "", PsStatusUnderflow},
        {"(ab) rectfill", "", "", PsStatusTypeCheck},
        {"[1 (x) 3 4] rectfill", "", "", PsStatusTypeCheck},
        // A shading that is not a dictionary paints nothing.
        {"5 shfill 7", "7"},
    });
}

TEST(PostscriptGraphics, TilingPatternsPaintTheirCellsOverThePath)
{
    const std::string cell = "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
                             "/PaintProc { pop 0 1 0 setrgbcolor 0 0 1 1 rectfill } >> ";
    const std::string uncoloured = "<< /PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                                   "/YStep 10 /PaintProc { pop 0 1 0 setrgbcolor 0 0 1 1 rectfill } >> ";
    const std::string cellAt[] = {"fill M 0 0 L 1 0 L 1 1 L 0 1 L 0 0 Z", "fill M 10 0 L 11 0 L 11 1 L 10 1 L 10 0 Z",
                                  "fill M 0 10 L 1 10 L 1 11 L 0 11 L 0 10 Z",
                                  "fill M 10 10 L 11 10 L 11 11 L 10 11 L 10 10 Z"};
    const std::string green = "rgb 0 1 0 | ";
    const std::string blue = "rgb 0 0 1 | ";
    struct Case {
        std::string program;
        std::string calls;
        int32_t status = PsStatusOk;
    };
    const Case cases[] = {
        // Cells on the grid of pattern space from the path's corner to before its far edge; the
        // pattern's own paints stand for the fill.
        {cell + "matrix makepattern setpattern 0 0 20 20 rectfill",
         (green + cellAt[0] + " | " + green + cellAt[1] + " | " + green + cellAt[2] + " | " + green + cellAt[3])},
        // A path between grid lines starts at the line before it.
        {cell + "matrix makepattern setpattern newpath 5 5 moveto 8 5 lineto 8 8 lineto fill", green + cellAt[0]},
        // The CTM of makepattern places the cells, not the one of the fill.
        {"gsave 100 0 translate " + cell + "matrix makepattern grestore setpattern 100 0 5 5 rectfill",
         "rgb 0 1 0 | fill M 100 0 L 101 0 L 101 1 L 100 1 L 100 0 Z"},
        {cell + "[2 0 0 2 0 0] makepattern setpattern 0 0 5 5 rectfill",
         "rgb 0 1 0 | fill M 0 0 L 2 0 L 2 2 L 0 2 L 0 0 Z"},
        // An uncoloured pattern paints in its colour, given to setcolor or setpattern in the
        // space under the pattern space.
        {"[/Pattern /DeviceRGB] setcolorspace 0 0 1 " + uncoloured + "matrix makepattern setcolor 0 0 5 5 rectfill",
         (blue + cellAt[0])},
        {"/DeviceCMYK setcolorspace 1 1 0 0 " + uncoloured + "matrix makepattern setpattern 0 0 5 5 rectfill",
         (blue + cellAt[0])},
        // After the fill the path is gone and the pattern still in effect; a plain colour ends it.
        {cell + "matrix makepattern setpattern 0 0 5 5 rectfill 1 0 0 setrgbcolor 0 0 5 5 rectfill",
         (green + cellAt[0] + " | rgb 1 0 0 | fill M 0 0 L 5 0 L 5 5 L 0 5 L 0 0 Z")},
        {"[/Pattern /DeviceRGB] setcolorspace " + uncoloured + "matrix makepattern setcolor", "", PsStatusUnderflow},
    };
    for (const Case& c : cases) {
        const PaintRun run = Paint(c.program);
        EXPECT_EQ(run.stack, "") << c.program;
        EXPECT_EQ(run.calls, c.calls) << c.program;
        EXPECT_EQ(run.status, c.status) << c.program;
    }
}

TEST(PostscriptGraphics, StateColoursAndSaving)
{
    RunCases({
        {"0.5 setgray currentrgbcolor", "0.5 0.5 0.5"},
        {"0 0 0 1 setcmykcolor currentrgbcolor", "0.0 0.0 0.0"},
        {"1 0 0 0 setcmykcolor currentrgbcolor", "0.0 1.0 1.0"},
        {"0.5 1 1 sethsbcolor currentrgbcolor", "0.0 1.0 1.0"},
        {"0 0 1 setrgbcolor currenthsbcolor pop pop 1000 mul round", "667.0"},
        {"0 0 0 setrgbcolor currentcmykcolor", "0.0 0.0 0.0 1.0"},
        // No clamping of colour components.
        {"2 0 0 setrgbcolor currentrgbcolor", "2.0 0.0 0.0"},
        {"2 setlinecap currentlinecap 1.7 setlinejoin currentlinejoin", "2 1"},
        {"3 setlinewidth gsave 5 setlinewidth grestore currentlinewidth", "3.0"},
        {"grestore grestore currentlinewidth", "1.0"},
        {"save 1 0 0 setrgbcolor restore currentrgbcolor", "0.0 0.0 0.0"},
        {"gsave 10 10 translate grestore 1 1 transform", "1.0 1.0"},
        // setdash stores no pattern.
        {"[1 2] 0 setdash currentdash", "[] 0"},
        {"currentscreen", "60 0 null"},
        {"1 2 setrgbcolor", "", "", PsStatusUnderflow},
        {"(x) setoverprint", "", "", PsStatusTypeCheck},
        {"/DeviceCMYK setcolorspace 0 1 0 0 setcolor currentrgbcolor", "1.0 0.0 1.0"},
        // A spot colour takes one tint and a DeviceN colour one a colorant; each shows its tint
        // transform's colour in the alternate space, as an index shows its lookup's.
        {"7 [/Separation /S /DeviceRGB {dup 0 exch}] setcolorspace 0.5 setcolor currentrgbcolor", "7 0.5 0.0 0.5"},
        {"[/Separation /S /DeviceRGB {dup 0 exch}] setcolorspace 1 setcolor 0 0 5 5 rectfill", "",
         "rgb 1 0 1 | fill M 0 0 L 5 0 L 5 5 L 0 5 L 0 0 Z"},
        {"[/DeviceN [/A /B] /DeviceRGB {0}] setcolorspace 0.5 0.25 setcolor currentrgbcolor", "0.5 0.25 0.0"},
        {"[/Indexed /DeviceRGB 1 <ff000000ff00>] setcolorspace 1 setcolor currentrgbcolor 0 setcolor currentrgbcolor",
         "0.0 1.0 0.0 1.0 0.0 0.0"},
        {"[/Indexed /DeviceRGB 1 <ff000000ff00>] setcolorspace 9 setcolor currentrgbcolor", "0.0 1.0 0.0"},
        {"[/Indexed /DeviceGray 255 {255 div}] setcolorspace 51 setcolor currentrgbcolor", "0.2 0.2 0.2"},
        {"[/Indexed [/Separation /S /DeviceRGB {dup 0 exch}] 1 {}] setcolorspace 1 setcolor currentrgbcolor",
         "1.0 0.0 1.0"},
        {"[/Separation /S /DeviceGray {pop (x)}] setcolorspace 1 setcolor", "", "", PsStatusTypeCheck},
        {"[/Separation /S /DeviceGray {pop}] setcolorspace 1 setcolor", "", "", PsStatusUnderflow},
    });
}

TEST(PostscriptGraphics, PathsAndPainting)
{
    RunCases({
        {"10 20 moveto 5 0 rlineto 0 5 rlineto 1 0 0 setrgbcolor fill", "", "rgb 1 0 0 | fill M 10 20 L 15 20 L 15 25"},
        // The current point stays where it stands on the page when the matrix changes, as in Ghostscript.
        {"10 20 moveto 2 2 scale 1 1 rlineto stroke", "", "rgb 0 0 0 | stroke M 10 20 L 12 22"},
        {"0 0 moveto 1 0 2 1 3 0 rcurveto currentpoint", "3.0 0.0"},
        {"0 0 moveto 1 0 2 1 3 0 rcurveto stroke", "", "rgb 0 0 0 | stroke M 0 0 C 1 0 C 2 1 L 3 0"},
        {"2 2 scale 1 1 moveto 1 1 2 2 3 3 curveto fill", "", "rgb 0 0 0 | fill M 2 2 C 2 2 C 4 4 L 6 6"},
        {"gsave 0 0 moveto 5 5 lineto grestore fill", "", "rgb 0 0 0 | fill"},
        {"0 0 moveto 10 0 lineto 10 10 lineto closepath closepath stroke", "",
         "rgb 0 0 0 | stroke M 0 0 L 10 0 L 10 10 L 0 0 Z"},
        // Arcs: a quarter is one cubic; a full circle four, from the start point.
        {"0 0 moveto 0 0 10 0 90 arc stroke", "", "rgb 0 0 0 | stroke M 0 0 L 10 0 C 10 5.5228 C 5.5228 10 L 0 10"},
        {"newpath 0 0 10 0 360 arc pathbbox", "-10.0 -10.0 10.0 10.0"},
        {"newpath 0 0 10 90 0 arcn currentpoint", "10.0 0.0"},
        {"0 0 moveto 10 0 10 10 5 arcto 4 { round 4 1 roll } repeat", "5.0 0.0 10.0 5.0"},
        {"pathbbox", "0.0 0.0 0.0 0.0"},
        {"2 2 scale 1 1 moveto 3 4 lineto pathbbox", "1.0 1.0 3.0 4.0"},
        {"1 moveto", "", "", PsStatusUnderflow},
        {"1 2 3 4 5 infill", "1 2 3 false"},
        // Arcs whose angles meet, or are whole turns apart the wrong way round: only the line.
        {"0 0 moveto 0 0 10 360 0 arc stroke", "", "rgb 0 0 0 | stroke M 0 0 L 10 0"},
        {"0 0 moveto 0 0 10 45 45 arcn stroke", "", "rgb 0 0 0 | stroke M 0 0 L 7.0711 7.0711"},
        // Without a clip, clippath gives the page, here a Letter page as the program names no box;
        // it is a path like any other and can be filled.
        {"clippath pathbbox", "0.0 0.0 612.0 792.0"},
        {"initclip 2 2 scale clippath pathbbox", "0.0 0.0 306.0 396.0"},
        {"0 0 moveto 5 0 lineto 5 5 lineto clip newpath clippath fill", "", "rgb 0 0 0 | fill M 0 0 L 5 0 L 5 5"},
        {"0 0 moveto 5 0 lineto 5 5 lineto clip initclip newpath clippath pathbbox", "0.0 0.0 612.0 792.0"},
    });
}

TEST(PostscriptGraphics, IllustratorOperators)
{
    RunCases({
        {"0 0 0 1 k 0 0 moveto 1 1 lineto F", "", "rgb 0 0 0 | fill M 0 0 L 1 1"},
        {"0 0 0 0 K 0 0 m S", "", "rgb 1 1 1 | stroke M 0 0"},
        {"1 0 0 0 k 0 0 m F", "", "rgb 0 1 1 | fill M 0 0"},
        {"0.25 G 0 0 m fill", "", "rgb 0.25 0.25 0.25 | fill M 0 0"},
        {"0.25 g 0 0 m fill", "", "rgb 0 0 0 | fill M 0 0"},
        {"0.5 g 0 0 m 1 0 l f", "", "rgb 0.5 0.5 0.5 | fill M 0 0 L 1 0 L 0 0 Z"},
        {"1 0 0 Xa 0 0 1 XA 0 0 m 4 0 l 4 4 l b", "",
         // The client clears the path it takes; this one does not, so the stroke sees it again.
         "rgb 1 0 0 | fill M 0 0 L 4 0 L 4 4 L 0 0 Z | rgb 0 0 1 | stroke M 0 0 L 4 0 L 4 4 L 0 0 Z"},
        {"0 0 m 10 20 30 40 v S", "", "rgb 0 0 0 | stroke M 0 0 C 0 0 C 10 20 L 30 40"},
        {"0 0 m 10 20 30 40 y S", "", "rgb 0 0 0 | stroke M 0 0 C 10 20 C 30 40 L 30 40"},
        {"0 0 m 1 1 l N 0 0 m n", "", ""},
        {"*u 0 0 m F 1 1 m F *U 2 2 m F", "", "rgb 0 0 0 | fill #1 M 0 0 | rgb 0 0 0 | fill #1 M 1 1 | rgb 0 0 0 | fill M 2 2"},
        {"*u gsave 0 0 m F grestore 1 1 m F", "", "rgb 0 0 0 | fill M 0 0 | rgb 0 0 0 | fill #1 M 1 1"},
        {"l", "", "", PsStatusUnderflow},
        {"(x) g", "", "", PsStatusTypeCheck},
    });
}

TEST(PostscriptGraphics, GraphicsStatesAsValues)
{
    RunCases({
        {"3 setlinewidth gstate 5 setlinewidth setgstate currentlinewidth", "3.0"},
        {"1 0 0 setrgbcolor gstate 0 setgray setgstate currentrgbcolor", "1.0 0.0 0.0"},
        {"gstate 2 setlinewidth currentgstate 7 setlinewidth setgstate currentlinewidth", "2.0"},
        // The value holds its own copy of the path: a later newpath leaves it alone.
        {"0 0 moveto 5 5 lineto gstate newpath setgstate stroke", "", "rgb 0 0 0 | stroke M 0 0 L 5 5"},
        {"10 20 translate gstate initgraphics setgstate 0 0 transform", "10.0 20.0"},
        {"4 setlinewidth gstate 1 setlinewidth gstate copy setgstate currentlinewidth", "4.0"},
        {"setgstate", "", "", PsStatusUnderflow},
        {"5 setgstate", "", "", PsStatusTypeCheck},
        {"currentgstate", "", "", PsStatusUnderflow},
        // A wrong operand of currentgstate stays where it was.
        {"5 currentgstate", "5", "", PsStatusTypeCheck},
        {"currenthalftone begin HalftoneType Frequency Angle end", "1 1 1"},
    });
    // Copies of a long path in values end at the run's memory budget.
    CZR_PostscriptVM_Limits limits;
    limits.memory = 8u << 20;
    PaintRun run = Paint("0 0 moveto 1 1 2000 { pop 1 1 rlineto } for { gstate } loop", &limits);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.status, PsStatusLimitCheck);
}

TEST(PostscriptGraphics, HostileProgramsEndWithinTheLimits)
{
    CZR_PostscriptVM_Limits limits;
    limits.work = 2'000'000;
    limits.pathPoints = 100'000;
    limits.graphicsStateDepth = 1'000;
    for (const char* program : {"0 0 moveto { 1 1 rlineto } loop", "{ gsave } loop", "0 0 moveto { gsave 1 1 rlineto } loop",
                                "0 0 moveto { 0 0 1 0 1e9 arc } loop",
                                "{ save } loop"}) {
        PaintRun run = Paint(program, &limits);
        EXPECT_FALSE(run.ok) << program;
        EXPECT_EQ(run.status, PsStatusLimitCheck) << program;
    }
    // Points beyond the doubles reach the client as they are (it drops them); the run goes on.
    PaintRun huge = Paint("1e308 dup scale 0 0 moveto 1e308 1e308 lineto fill 7", &limits);
    EXPECT_TRUE(huge.ok);
    EXPECT_EQ(huge.stack, "7");
}

} // namespace unity_PostscriptGraphicsTest
