// Texts in project files: opening a project of 50,000 glyphs (500 texts of 100 glyphs, each glyph
// with its font, matrices, outline and highlight box) should take at most three times what
// `xmllint --noout` takes to parse the same file.

#include "RunCommand.h"
#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "document/NuboDocument.h"
#include "project/NuboZorpV4.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Times the reading of a text-heavy project against xmllint on the same file. TextProject writes
// the XML by hand, glyph by glyph through GlyphElement, and Project() keeps the one instance for
// both benchmarks, so the file is generated on first use and removed at exit. No document or
// writer takes part in making it, so its content depends on the strings here alone.
constexpr int kTexts = 500;
constexpr int kGlyphsPerText = 100;

// Builds one glyph with its highlight box. It uses two ids, id for the glyph and id + 1 for the
// box, so the caller must advance by two. The character serves both as the name and, as a number,
// as glyph_id: 'A' gives 65. The index moves the glyph 60 units along the line, so index 99 lies
// at 5940.
std::string GlyphElement(int id, int character, int index)
{
    std::string glyph = "<glyph id=\"" + std::to_string(id) + "\" name=\"" + static_cast<char>(character) +
                        "\" library=\"DejaVu Sans\" layer_color=\"0\" visible=\"true\" locked=\"false\" "
                        "expanded=\"false\" fill_type=\"color\" fill_color=\"0\" glyph_id=\"" +
                        std::to_string(character) +
                        "\" line=\"1\" ascent=\"0.928\" descent=\"0.236\" leading=\"0\" left_bearing=\"0.05\" "
                        "right_bearing=\"0.05\" advance_width=\"0.6\" font_size=\"1\" font_tracking=\"1\" "
                        "font_voffset=\"0\" font_width=\"1\" font_rotate=\"0\" font_skew=\"0\" em=\"2048\" "
                        "em_xmin=\"0\" em_xmax=\"1200\" em_ymin=\"0\" em_ymax=\"1500\" justx=\"0\" justy=\"0\" "
                        "glyph_type=\"h\" >\n<font src=\"sys\" name=\"DejaVu Sans\" bold=\"false\" italic=\"false\" >\n"
                        "</font>\n<transform_glypho a=\"1\" b=\"0\" c=\"0\" d=\"0\" e=\"1\" f=\"0\" g=\"0\" h=\"0\" i=\"1\" />\n"
                        "<transform a=\"1\" b=\"0\" c=\"0\" d=\"0\" e=\"1\" f=\"0\" g=\"" +
                        std::to_string(index * 60) + "\" h=\"0\" i=\"1\" />\n<path_list emw=\"1\" emh=\"1\" >\n"
                                                     "<path i=\"1\" t=\"u\" pts=\"Mp:0,0";
    // Adds 23 line points to the starting one, 24 in all. The last is 1150,851, so the heights
    // stay below 1500 and the remainder changes nothing at this count.
    for (int point = 1; point < 24; ++point)
        glyph += " Lp:" + std::to_string(point * 50) + "," + std::to_string((point * 37) % 1500);
    glyph += " Z;\" />\n</path_list>\n<hilite_box id=\"" + std::to_string(id + 1) +
             "\" ><transform a=\"1\" b=\"0\" c=\"0\" d=\"0\" e=\"1\" f=\"0\" g=\"0\" h=\"0\" i=\"1\" />\n"
             "<path_list emw=\"1\" emh=\"1\" >\n<path i=\"1\" t=\"u\" pts=\"Mp:0,0 Lp:60,0 Lp:60,100 Lp:0,100 Z;\" />\n"
             "</path_list>\n</hilite_box>\n</glyph>\n";
    return glyph;
}

// The project written once per run to the temporary folder.
class TextProject {
public:
    TextProject()
    {
        m_path = (std::filesystem::temp_directory_path() / "nubo_bench_texts.zorp4").string();
        std::ofstream out(m_path, std::ios::binary);
        // The outermost xml is a plain element without question marks, closed after the last text.
        out << "<xml version=\"1.0\" encoding=\"UTF-8\">\n<nubovant version_major=\"4\" version_minor=\"57\">\n"
               "<nubo4_data><pages><page id=\"1\"><objects>\n";
        // One counter serves texts, glyphs and boxes, which keeps ids unique. A text uses 1 + 2 x
        // 100 = 201 of them: the first takes 1 to 201, the second starts at 202, and the last ends
        // at 100500.
        int id = 1;
        for (int text = 0; text < kTexts; ++text) {
            out << "<group_text id=\"" << id++ << "\" justify=\"l\" lspace=\"0\" >\n";
            for (int glyph = 0; glyph < kGlyphsPerText; ++glyph) {
                // The letters run from A to Z and start again, so glyph 26 is an A once more.
                out << GlyphElement(id, 'A' + glyph % 26, glyph);
                id += 2;
            }
            out << "</group_text>\n";
        }
        out << "</objects></page></pages></nubo4_data>\n</nubovant>\n</xml>\n";
    }
    ~TextProject() { std::remove(m_path.c_str()); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

const TextProject& Project()
{
    static const TextProject project;
    return project;
}

void BM_ProjectReadTexts(benchmark::State& state)
{
    // Calling Project() here generates the file before the timing starts.
    const FilePath path(Utf8ToUtf16(Project().Path()));
    for (auto _ : state) {
        CZR_NuboDocument document;
        CZR_NuboZorpV4 zorp;
        if (!zorp.ReadFile(path, &document, 0)) {
            state.SkipWithError("the generated project does not open");
            return;
        }
        benchmark::DoNotOptimize(document.GetPageCount());
    }
    state.counters["glyphs"] = kTexts * kGlyphsPerText;
}
BENCHMARK(BM_ProjectReadTexts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_XmllintNoOutTexts(benchmark::State& state)
{
    for (auto _ : state) {
        // The huge option lifts the parser's built-in size limits, so that a large file is not
        // refused for its size.
        if (!RunCommand({"xmllint", "--noout", "--huge", Project().Path()})) {
            state.SkipWithError("xmllint is not installed (package libxml2-utils)");
            return;
        }
    }
}
BENCHMARK(BM_XmllintNoOutTexts)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
