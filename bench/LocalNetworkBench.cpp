// A companion app's cut job as it arrives: a 20 MB "cmd:cutjob" message fed to the command parser
// in 2,048-byte pieces (the server's receive size), parsed into its command texts, next to
// `xmllint --noout` on the same session document (goal: linear, within 2 times its time).
#include "devices/net/NuboLocalNetworkCommandParser.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A session document of about 20 MB: one data line per flushed chunk of HPGL, as a driver writes.
// It names no brand (the benchmark has no catalogue; an unknown one would end the reading).
const std::string& Session()
{
    static const std::string session = [] {
        static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string text = "<xml version=\"1.0\" encoding=\"UTF-8\">\n<nubo_cut_session>\n"
                           "<cutter model=\"GX-24\" >\n"
                           "<settings multicut=\"1\" software_sp=\"false\" />\n</cutter>\n";
        uint32_t state = 11;
        while (text.size() < (20u << 20)) {
            text += "<data c=\"";
            for (int i = 0; i < 340; ++i) {
                state = state * 1103515245 + 12345;
                text += kAlphabet[(state >> 16) % 64];
            }
            text += "\" />\n";
        }
        return text + "</nubo_cut_session>\n</xml>\n";
    }();
    return session;
}

void CountCommand(std::unique_ptr<CZR_NuboLocalNetworkCommand> command, void* context)
{
    *static_cast<size_t*>(context) +=
        static_cast<CZR_NuboLocalNetworkCommand_CutJob*>(command.get())->commandTexts.size();
}

void BM_CutJobMessage20MB(benchmark::State& state)
{
    const std::string message = "cmd:cutjob;" + std::to_string(Session().size()) + ";" + Session();
    for (auto _ : state) {
        CZR_NuboLocalNetworkCommandParser parser;
        parser.Reset();
        size_t texts = 0;
        parser.handler = &CountCommand;
        parser.handlerContext = &texts;
        for (size_t at = 0; at < message.size(); at += 2048)
            parser.Feed(reinterpret_cast<const uint8_t*>(message.data()) + at, std::min<size_t>(2048, message.size() - at));
        if (texts == 0) {
            state.SkipWithError("the session gave no command texts");
            break;
        }
        benchmark::DoNotOptimize(texts);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(message.size()));
}
BENCHMARK(BM_CutJobMessage20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_XmllintCutSession20MB(benchmark::State& state)
{
    const fs::path file = fs::temp_directory_path() / ("nubo-bench-session-" + std::to_string(getpid()) + ".xml");
    std::ofstream(file, std::ios::binary) << Session();
    std::string path = file.string();
    for (auto _ : state) {
        std::vector<char*> argv = {const_cast<char*>("xmllint"), const_cast<char*>("--noout"), path.data(), nullptr};
        pid_t pid = -1;
        if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("xmllint is not installed");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Session().size()));
    fs::remove(file);
}
BENCHMARK(BM_XmllintCutSession20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
