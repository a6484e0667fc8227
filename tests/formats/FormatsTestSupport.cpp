/*
 * Turns SVG text into results a test can compare: an imported object tree, or a list of text lines
 * written by drawing callbacks. For a walk, WalkRecorder fills a callback table whose user pointer
 * is the recorder itself, RecordWalk copies that table into a parser, and the callbacks append to
 * the recorder's list while the text is read. Other functions read an imported tree back as
 * leaves, box sizes, names or a point test. The rest work outside the model: they write gzip
 * files, look for programs and run them.
 */
#include "tests/formats/FormatsTestSupport.h"

#include "formats/svg/SvgParser.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>

std::unique_ptr<CZR_NuboObject> ImportSvgText(const std::string& svg, uint32_t flags)
{
    CZR_NuboObjectImporterSvg importer;
    return importer.ImportMemory(svg.data(), svg.size(), flags);
}

std::string SvgDocumentText(const std::string& content, const std::string& rootAttributes)
{
    // Both namespaces are declared here, so the content may use xlink:href as it stands. Nothing
    // is escaped: content and attributes must already be valid markup. Attributes such as
    // width="10" get their separating space here.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"" +
           (rootAttributes.empty() ? std::string() : " " + rootAttributes) + ">" + content + "</svg>";
}

namespace {

void CollectLeaves(CZR_NuboObject* object, std::vector<CZR_NuboObject*>& out)
{
    // A null root gives an empty list, so a failed import shows up in a test as no leaves.
    if (!object)
        return;
    // The root can be a leaf itself: an import that returns a single shape gives a list of one,
    // and so does a folder without children.
    if (object->GetChildCount() == 0) {
        out.push_back(object);
        return;
    }
    for (const auto& child : object->GetChildren())
        CollectLeaves(child.get(), out);
}

std::string Number(double value)
{
    std::ostringstream out;
    // The classic locale keeps the decimal point and leaves out digit grouping whatever the global
    // locale is. The stream's default of six significant digits applies: 10.0 gives "10",
    // 0.1234567 gives "0.123457" and 1000000 gives "1e+06".
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

std::string Length(const zrsvgparser::CZR_SvgLength& length)
{
    static const char* kUnits[] = {"cm", "em", "ex", "in", "mm", "pc", "%", "pt", ""};
    // The unit is an index into the table, and a value outside 0 to 8 falls back to the empty last
    // entry. A value of 10 with unit 4 gives "10mm", with unit 42 just "10".
    return Number(length.value) + kUnits[length.unit >= 0 && length.unit <= 8 ? length.unit : 8];
}

WalkRecorder* Self(void* user)
{
    return static_cast<WalkRecorder*>(user);
}

void Add(void* user, const std::string& text)
{
    Self(user)->calls.push_back(text);
}

} // namespace

std::vector<CZR_NuboObject*> Leaves(CZR_NuboObject* object)
{
    // The pointers are borrowed from the tree, so the caller must keep the root alive while using
    // the list.
    std::vector<CZR_NuboObject*> out;
    CollectLeaves(object, out);
    return out;
}

double BoxWidth(const CZR_NuboObject& object)
{
    return object.GetCurveBox().maxX - object.GetCurveBox().minX;
}

double BoxHeight(const CZR_NuboObject& object)
{
    return object.GetCurveBox().maxY - object.GetCurveBox().minY;
}

std::string NameOf(const CZR_NuboObject& object)
{
    return object.GetName().ToUtf8String();
}

void WriteGzipFile(const std::filesystem::path& path, const std::string& bytes)
{
    gzFile gz = gzopen(path.c_str(), "wb");
    // ASSERT_NE and ASSERT_EQ return from this function only, which is why it must be void. The
    // calling test records the failure but runs on.
    ASSERT_NE(gz, nullptr);
    ASSERT_EQ(gzwrite(gz, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
    // Closing writes out what zlib still buffers and the gzip trailer, so the file must not be
    // read before this.
    gzclose(gz);
}

bool ProgramSucceeds(const std::vector<std::string>& argv)
{
    return RunProgram(argv) == 0;
}

bool ProgramAvailable(const std::string& name)
{
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to the two usual folders.
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    // Empty entries, as "::" in PATH gives, are passed over. A match means that something of that
    // name exists in the folder.
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && std::filesystem::exists(std::filesystem::path(folder) / name))
            return true;
    return false;
}

int RunCapturing(const std::vector<std::string>& argv, const std::filesystem::path& out,
                 const std::filesystem::path& err)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child before the program starts, so the test's own output stays
    // where it was. O_TRUNC drops what an earlier run left. The two paths should differ, since
    // each is opened with its own write position.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    // posix_spawnp finds the end of the arguments by this null pointer. The other entries point
    // into the strings of argv, which outlive the call.
    args.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns an error number directly, and zero means the child was started.
    if (started != 0)
        return -1;
    int status = 0;
    // A child ended by a signal has no exit status and also gives -1, so -1 does not tell a crash
    // from a failed start.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

WalkRecorder::WalkRecorder()
{
    using zrsvgparser::CZR_SvgLength;
    using zrsvgparser::CZR_SvgPaint;
    // This call comes first so that it cannot replace the entries set below.
    zrsvgparser::SetEmptySvgCallbacks(callbacks);
    // The table holds the address of this very object. A copied recorder would carry callbacks
    // that still write into the first one's calls, so use a recorder in place and keep it alive
    // during the walk.
    callbacks.user = this;
    auto& c = callbacks;
    // The callbacks capture nothing and reach the recorder through u alone. A null id is written
    // as "-", and the double is left out of the line.
    c.BeginGroup = [](void* u, double, const char* id, const zrsvgparser::CZR_SvgStyleProperties&) {
        Add(u, std::string("BeginGroup ") + (id ? id : "-"));
    };
    c.EndGroup = [](void* u, double) { Add(u, "EndGroup"); };
    c.BeginElement = [](void* u, const char* id, const zrsvgparser::CZR_SvgStyleProperties&) {
        Add(u, std::string("BeginElement ") + (id ? id : "-"));
    };
    c.EndElement = [](void* u) { Add(u, "EndElement"); };
    c.MoveTo = [](void* u, double x, double y) { Add(u, "MoveTo " + Number(x) + " " + Number(y)); };
    c.LineTo = [](void* u, double x, double y) { Add(u, "LineTo " + Number(x) + " " + Number(y)); };
    c.CurveTo = [](void* u, double x1, double y1, double x2, double y2, double x, double y) {
        Add(u, "CurveTo " + Number(x1) + " " + Number(y1) + " " + Number(x2) + " " + Number(y2) + " " + Number(x) +
                   " " + Number(y));
    };
    c.QuadraticCurveTo = [](void* u, double x1, double y1, double x, double y) {
        Add(u, "QuadraticCurveTo " + Number(x1) + " " + Number(y1) + " " + Number(x) + " " + Number(y));
    };
    c.ArcTo = [](void* u, double rx, double ry, double rotation, int32_t large, int32_t sweep, double x, double y) {
        Add(u, "ArcTo " + Number(rx) + " " + Number(ry) + " " + Number(rotation) + " " + std::to_string(large) + " " +
                   std::to_string(sweep) + " " + Number(x) + " " + Number(y));
    };
    c.ClosePath = [](void* u) { Add(u, "ClosePath"); };
    c.SetColor = [](void* u, const zrsvgparser::CZR_SvgColor&) { Add(u, "SetColor"); };
    c.SetFillOpacity = [](void* u, double v) { Add(u, "SetFillOpacity " + Number(v)); };
    // Just the kind is written, so two paints of one kind with different colours give the same
    // line.
    c.SetFillPaint = [](void* u, const CZR_SvgPaint& p) { Add(u, "SetFillPaint " + std::to_string(p.kind)); };
    c.SetFillRule = [](void* u, int32_t v) { Add(u, "SetFillRule " + std::to_string(v)); };
    c.SetFontFamily = [](void* u, const char* f) { Add(u, std::string("SetFontFamily ") + f); };
    c.SetFontSize = [](void* u, double v) { Add(u, "SetFontSize " + Number(v)); };
    c.SetFontStyle = [](void* u, int32_t v) { Add(u, "SetFontStyle " + std::to_string(v)); };
    c.SetFontWeight = [](void* u, int32_t v) { Add(u, "SetFontWeight " + std::to_string(v)); };
    c.SetOpacity = [](void* u, double v) { Add(u, "SetOpacity " + Number(v)); };
    // Only the number of dashes is recorded, not their lengths.
    c.SetDashArray = [](void* u, const double*, int32_t n) { Add(u, "SetDashArray " + std::to_string(n)); };
    c.SetDashOffset = [](void* u, const CZR_SvgLength& l) { Add(u, "SetDashOffset " + Length(l)); };
    c.SetLineCap = [](void* u, int32_t v) { Add(u, "SetLineCap " + std::to_string(v)); };
    c.SetLineJoin = [](void* u, int32_t v) { Add(u, "SetLineJoin " + std::to_string(v)); };
    c.SetMiterLimit = [](void* u, double v) { Add(u, "SetMiterLimit " + Number(v)); };
    c.SetStrokeOpacity = [](void* u, double v) { Add(u, "SetStrokeOpacity " + Number(v)); };
    c.SetStrokePaint = [](void* u, const CZR_SvgPaint& p) { Add(u, "SetStrokePaint " + std::to_string(p.kind)); };
    c.SetStrokeWidth = [](void* u, const CZR_SvgLength& l) { Add(u, "SetStrokeWidth " + Length(l)); };
    c.SetVisibility = [](void* u, int32_t v) { Add(u, "SetVisibility " + std::to_string(v)); };
    c.SetTextAnchor = [](void* u, int32_t v) { Add(u, "SetTextAnchor " + std::to_string(v)); };
    c.Transform = [](void* u, double a, double b, double cc, double d, double e, double f) {
        Add(u, "Transform " + Number(a) + " " + Number(b) + " " + Number(cc) + " " + Number(d) + " " + Number(e) + " " +
                   Number(f));
    };
    c.ApplyViewBox = [](void* u, double x, double y, double w, double h, uint32_t aspect, const CZR_SvgLength& vx,
                        const CZR_SvgLength& vy, const CZR_SvgLength& vw, const CZR_SvgLength& vh) {
        Add(u, "ApplyViewBox " + Number(x) + " " + Number(y) + " " + Number(w) + " " + Number(h) + " " +
                   std::to_string(aspect) + " " + Length(vx) + " " + Length(vy) + " " + Length(vw) + " " + Length(vh));
    };
    c.SetViewportDimension = [](void* u, const CZR_SvgLength& w, const CZR_SvgLength& h) {
        Add(u, "SetViewportDimension " + Length(w) + " " + Length(h));
    };
    c.DrawLine = [](void* u, const CZR_SvgLength& a, const CZR_SvgLength& b, const CZR_SvgLength& cc,
                    const CZR_SvgLength& d) {
        Add(u, "DrawLine " + Length(a) + " " + Length(b) + " " + Length(cc) + " " + Length(d));
    };
    c.EndPath = [](void* u) { Add(u, "EndPath"); };
    c.DrawEllipse = [](void* u, const CZR_SvgLength& a, const CZR_SvgLength& b, const CZR_SvgLength& cc,
                       const CZR_SvgLength& d) {
        Add(u, "DrawEllipse " + Length(a) + " " + Length(b) + " " + Length(cc) + " " + Length(d));
    };
    c.DrawRect = [](void* u, const CZR_SvgLength& a, const CZR_SvgLength& b, const CZR_SvgLength& cc,
                    const CZR_SvgLength& d, const CZR_SvgLength& e, const CZR_SvgLength& f) {
        Add(u, "DrawRect " + Length(a) + " " + Length(b) + " " + Length(cc) + " " + Length(d) + " " + Length(e) + " " +
                   Length(f));
    };
    c.DrawText = [](void* u, const CZR_SvgLength& x, const CZR_SvgLength& y, const char* text) {
        Add(u, "DrawText " + Length(x) + " " + Length(y) + " " + text);
    };
    c.DrawImage = [](void* u, const uint8_t* pixels, int32_t w, int32_t h, const CZR_SvgLength&, const CZR_SvgLength&,
                     const CZR_SvgLength&, const CZR_SvgLength&) {
        // The first four bytes stand for the whole picture, so pixels must point to at least four.
        // The four lengths are not recorded.
        Add(u, "DrawImage " + std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(pixels[0]) + "," +
                   std::to_string(pixels[1]) + "," + std::to_string(pixels[2]) + "," + std::to_string(pixels[3]));
    };
    c.BeginClip = [](void* u, const char*) { Add(u, "BeginClip"); };
    c.EndClip = [](void* u) { Add(u, "EndClip"); };
    c.BeginMask = [](void* u, const char*) { Add(u, "BeginMask"); };
    c.EndMask = [](void* u) { Add(u, "EndMask"); };
}

std::string WalkRecorder::Joined() const
{
    std::string out;
    // The separator goes before each call except the first: "MoveTo 0 0" and "EndPath" give
    // "MoveTo 0 0; EndPath".
    for (const std::string& call : calls)
        out += (out.empty() ? "" : "; ") + call;
    return out;
}

std::vector<std::string> RecordWalk(const std::string& svg)
{
    WalkRecorder recorder;
    zrsvgparser::CZR_SvgParser parser;
    // The copied table still points to recorder, which is declared before the parser and so is
    // destroyed after it.
    parser.Callbacks() = recorder.callbacks;
    parser.ReadMemory(svg.data(), svg.size());
    return recorder.calls;
}

bool InsideEvenOdd(const CZR_NuboObject& object, double x, double y)
{
    // One flag runs through all sub-paths, so a point inside both an outline and its hole is
    // flipped twice and ends up outside.
    bool inside = false;
    for (const CZR_NuboSubPath* subPath : object.OwnPathList().SubPaths()) {
        std::vector<std::pair<double, double>> corners;
        for (const auto& node : subPath->Nodes())
            if (!node->IsControl())
                corners.emplace_back(node->x, node->y);
        // j trails i and starts at the last corner, so the closing edge is tested too, even for an
        // open sub-path. Without corners the start value of j wraps round, but the loop body never
        // runs.
        for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const auto [xi, yi] = corners[i];
            const auto [xj, yj] = corners[j];
            // An edge counts when exactly one end lies above y, which leaves out level edges and
            // so keeps the divisor from being zero. In a square from 0 to 10, the point (4, 5) has
            // only the edge at x = 10 to its right: one flip, inside. The point (12, 5) has none.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                inside = !inside;
        }
    }
    return inside;
}
