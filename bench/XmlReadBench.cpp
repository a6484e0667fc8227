// Large project files are read whole by the document reader and scanned by the streaming reader;
// the scan should stay close to expat's own speed (xmlwf on the same file, when it is installed).
#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "core/XmlReader.h"
#include "core/XmlReaderSAX.h"
#include "core/XmlWriter.h"
#include "core/ColorValue.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A generated page file of about 24 MB, written once per run with the program's own writer.
class GeneratedFile {
public:
    GeneratedFile()
    {
        const char* tmp = std::getenv("TMPDIR");
        m_path =
            std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/nubo-xml-bench-" + std::to_string(getpid()) + ".xml";
        XmlWriterOptions options;
        options.header = true;
        options.relativePaths = true;
        CZR_XmlWriter writer;
        if (!writer.Open(Path(), options, true))
            return;
        ColorValue color;
        const std::string picture(96, 'x');
        writer.WriteNarrow("<document version=\"5\">\n");
        for (int page = 0; page < 20; ++page) {
            writer.WriteNarrow("<page index=\"").WriteInt(page).WriteNarrow("\">\n");
            for (int i = 0; i < 6000; ++i) {
                color.SetRgb((i % 255) / 255.0, 0.5, 0.25);
                writer.WriteNarrow("<shape id=\"").WriteInt(page * 6000 + i);
                writer.WriteNarrow("\" name=\"");
                writer.WriteEscapedWide(u"Shape <one> & \"two\"");
                writer.WriteNarrow("\" x=\"").WriteDouble(i * 0.125).WriteNarrow("\" y=\"").WriteDouble(i * 1.7);
                writer.WriteNarrow("\" fill=\"").WriteColor(color).WriteNarrow("\" data=\"");
                writer.WriteBase64(picture.data(), static_cast<uint32_t>(picture.size()));
                writer.WriteNarrow("\">\n<node x=\"").WriteDouble(i + 0.5).WriteNarrow("\" y=\"");
                writer.WriteDouble(i - 0.5).WriteNarrow("\"/>\n</shape>\n");
            }
            writer.WriteNarrow("</page>\n");
        }
        writer.WriteNarrow("<preview data=\"QUJD\"/>\n</document>");
        if (!writer.Close())
            return;
        struct stat info {};
        if (::stat(m_path.c_str(), &info) == 0)
            m_size = static_cast<int64_t>(info.st_size);
    }
    ~GeneratedFile() { ::unlink(m_path.c_str()); }

    FilePath Path() const { return FilePath(Utf8ToUtf16(m_path)); }
    const std::string& NativePath() const { return m_path; }
    int64_t Size() const { return m_size; }

private:
    std::string m_path;
    int64_t m_size = 0;
};

const GeneratedFile& File()
{
    static GeneratedFile file;
    return file;
}

void ReportRate(benchmark::State& state)
{
    const double bytes = double(File().Size()) * double(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
    state.counters["file_MB"] = double(File().Size()) / 1e6;
}

// The whole document into memory, then every shape's attributes read as the page readers do.
void BM_XmlReaderDocument(benchmark::State& state)
{
    if (File().Size() == 0) {
        state.SkipWithError("the test file could not be written");
        return;
    }
    for (auto _ : state) {
        CZR_XmlReader reader;
        XmlValue root;
        if (!reader.OpenFile(File().Path()) || !reader.GetRoot(root)) {
            state.SkipWithError("the document reader failed");
            return;
        }
        double sum = 0;
        XmlChildList pages;
        pages.Attach(root.node);
        for (int p = 0; p < pages.count; ++p) {
            XmlValue page;
            pages.GetChild(p, page);
            XmlChildList shapes;
            shapes.Attach(page.node);
            for (int s = 0; s < shapes.count; ++s) {
                XmlValue shape;
                XmlValue x;
                shapes.GetChild(s, shape);
                if (XmlElement(shape).GetAttribute("x", x))
                    sum += x.GetDouble(0.0);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    ReportRate(state);
}
BENCHMARK(BM_XmlReaderDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

// A name that is not in the file: the streaming reader parses every byte.
void BM_XmlReaderStreamingScan(benchmark::State& state)
{
    if (File().Size() == 0) {
        state.SkipWithError("the test file could not be written");
        return;
    }
    for (auto _ : state) {
        CZR_XmlReaderSAX reader;
        if (!reader.Open(File().Path())) {
            state.SkipWithError("the streaming reader failed");
            return;
        }
        benchmark::DoNotOptimize(reader.NextElement("project_notes"));
    }
    ReportRate(state);
}
BENCHMARK(BM_XmlReaderStreamingScan)->Unit(benchmark::kMillisecond)->UseRealTime();

// expat's own checker on the same file, run with an argument vector.
void BM_ExpatXmlwf(benchmark::State& state)
{
    if (File().Size() == 0) {
        state.SkipWithError("the test file could not be written");
        return;
    }
    std::string program = "xmlwf";
    std::string file = File().NativePath();
    char* argv[] = {program.data(), file.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xmlwf", &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("xmlwf is not installed (package expat)");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) {
            state.SkipWithError("xmlwf could not be run (package expat)");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    ReportRate(state);
}
BENCHMARK(BM_ExpatXmlwf)->Unit(benchmark::kMillisecond)->UseRealTime();

// Finding an element near the start of a big file costs only its first kilobytes.
void BM_XmlReaderStreamingFirstElement(benchmark::State& state)
{
    for (auto _ : state) {
        CZR_XmlReaderSAX reader;
        if (!reader.Open(File().Path())) {
            state.SkipWithError("the test file cannot be opened");
            break;
        }
        benchmark::DoNotOptimize(reader.NextElement("node"));
    }
}
BENCHMARK(BM_XmlReaderStreamingFirstElement)->Unit(benchmark::kMicrosecond);

} // namespace
