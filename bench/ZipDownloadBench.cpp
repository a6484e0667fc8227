// Zipping and downloading against the tools people compare us with, timed in the same run:
// ZipFiles on 50 MB of text-like data against `zip -8 -q` (goal: within 1.2 times its time), and a
// 200 MB download from a server on 127.0.0.1 into a file against `curl -o` (goal: within 1.1).
#include "core/FilePath.h"
#include "core/ZipArchiveWriter.h"
#include "core/TextConversion.h"
#include "devices/net/InternetHttp.h"
#include "platform/net/HttpClient.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Times in-process zipping and downloading next to the command-line zip and curl doing the same
// job on the same input. DataFile generates that input in one temporary folder before the timed
// loops begin. The folder and the local web server are function-local statics, created on first
// use and torn down at program exit. Run starts the outside programs, either waiting for their
// exit code or handing back a pid, as the server needs. Each benchmark runs three iterations and
// reports its bytes, so a pair compares as throughput too.
extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path BenchFolder()
{
    static const fs::path folder = [] {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array, not a
        // pointer to a literal.
        char pattern[] = "/tmp/nubo-bench-zip-XXXXXX";
        const char* made = mkdtemp(pattern);
        return fs::path(made ? made : "/tmp");
    }();
    // The quarter gigabyte of data goes with the program.
    static const struct Cleanup {
        // Statics die in reverse order of construction, so the folder path built above is still
        // alive here. When mkdtemp failed, the path is /tmp itself, which must not be removed.
        ~Cleanup()
        {
            if (folder != "/tmp")
                fs::remove_all(folder);
        }
    } cleanup;
    return folder;
}

// Gives the exit code, or -1 when the program could not be started or a signal ended it. With
// background set it returns 0 straight after the start, and the caller must stop and reap the
// child.
int Run(const std::vector<std::string>& args, pid_t* background = nullptr)
{
    // argv needs mutable char pointers. They point into these copies, which must not be resized or
    // destroyed before the spawn.
    std::vector<std::string> copies(args);
    std::vector<char*> argv;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Keeps the tools' own output out of the benchmark report.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // A missing program shows up as an error here or as exit code 127, and callers that compare
    // with 0 catch both.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    if (background) {
        *background = pid;
        return 0;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file of the given size that compresses like a drawing's text does.
fs::path DataFile(const char* name, size_t size)
{
    const fs::path path = BenchFolder() / name;
    // The download benchmarks share one big file, so it is generated once; a file of another size
    // is written anew.
    if (fs::exists(path) && fs::file_size(path) == size)
        return path;
    std::ofstream out(path, std::ios::binary);
    uint32_t state = 7;
    std::string chunk;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245 + 12345;
        // The literal holds 30 characters, so the index 0 to 29 never reaches its terminating
        // null. The high bits are used because the low bits of this generator repeat quickly. From
        // the seed 7 the first state is 3429651764, shifted 52332, index 12: the character 1.
        chunk += "<path d=\"M 0123456789.,LCz\"/>\n"[(state >> 16) % 30];
        if (chunk.size() == 65536) {
            out << chunk;
            chunk.clear();
        }
    }
    out << chunk;
    return path;
}

void BM_ZipFiles50MB(benchmark::State& state)
{
    const fs::path source = DataFile("design.svg", 50u << 20);
    FilePathList files;
    files.Add(FilePath(Utf8ToUtf16(source.string())));
    const FilePath archive(Utf8ToUtf16((BenchFolder() / "ours.zip").string()));
    for (auto _ : state)
        benchmark::DoNotOptimize(ZipFiles(files, archive));
    state.SetBytesProcessed(int64_t(state.iterations()) * (50 << 20));
}
BENCHMARK(BM_ZipFiles50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ZipTool50MB(benchmark::State& state)
{
    const fs::path source = DataFile("design.svg", 50u << 20);
    const std::string archive = (BenchFolder() / "tool.zip").string();
    for (auto _ : state) {
        // zip updates an archive that already exists, so a leftover would change the work from the
        // second iteration on.
        fs::remove(archive);
        if (Run({"zip", "-8", "-q", "-j", archive, source.string()}) != 0) {
            state.SkipWithError("zip is not installed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (50 << 20));
}
BENCHMARK(BM_ZipTool50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// python3's http.server on 127.0.0.1 serving the bench folder, for both downloads alike.
struct Server {
    // Stays -1 when the spawn fails. The destructor checks for that, since kill with -1 would
    // signal every process this user may signal.
    pid_t pid = -1;
    int port = 0;
    Server()
    {
        // Between 20000 and 39999, so that runs side by side rarely meet: pid 41234 gives 21234.
        port = 20000 + static_cast<int>(getpid() % 20000);
        Run({"python3", "-m", "http.server", std::to_string(port), "--bind", "127.0.0.1", "--directory",
             BenchFolder().string()},
            &pid);
        // Run returns before python3 listens on the port; the pause gives it time to come up.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    ~Server()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    std::string Url(const char* name) const { return "http://127.0.0.1:" + std::to_string(port) + "/" + name; }
};

Server& TheServer()
{
    // BenchFolder's statics are complete before this constructor ends, so at exit the server is
    // stopped first and the folder removed after it.
    static Server server;
    return server;
}

void BM_Download200MB(benchmark::State& state)
{
    DataFile("big.bin", 200u << 20);
    const std::string url = TheServer().Url("big.bin");
    const std::string target = (BenchFolder() / "ours.bin").string();
    nubo::net::HttpOptions options;
    options.maxBytes = 1ull << 30;
    for (auto _ : state) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        nubo::net::HttpResult result;
        if (!nubo::net::HttpDownloadToFd(url, fd, options, result)) {
            ::close(fd);
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError(result.error.c_str());
            break;
        }
        ::close(fd);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (200 << 20));
}
BENCHMARK(BM_Download200MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CurlDownload200MB(benchmark::State& state)
{
    DataFile("big.bin", 200u << 20);
    const std::string url = TheServer().Url("big.bin");
    const std::string target = (BenchFolder() / "curl.bin").string();
    for (auto _ : state) {
        if (Run({"curl", "-s", "-o", target, url}) != 0) {
            state.SkipWithError("curl failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (200 << 20));
}
BENCHMARK(BM_CurlDownload200MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// The online account's client, its body handed to a function that writes the file, as a design
// download does (goal: within 1.2 times curl's time).
void WriteBody(const char* bytes, size_t length, void* context)
{
    // A short write counts as a failure too: a time measured on an incomplete file would mean
    // nothing.
    if (::write(*static_cast<int*>(context), bytes, length) != static_cast<ssize_t>(length))
        std::abort();
}

void BM_InternetHttpDownload200MB(benchmark::State& state)
{
    DataFile("big.bin", 200u << 20);
    const std::string url = TheServer().Url("big.bin");
    const std::string target = (BenchFolder() / "client.bin").string();
    CZR_InternetHttp_Curl client;
    client.Open();
    client.SetUrl(url.c_str(), nullptr, 0);
    client.onBody = &WriteBody;
    for (auto _ : state) {
        int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // fd is local to one pass, so the pointer has to be set again before each PerformNow.
        client.bodyContext = &fd;
        client.requestFlags = 3;
        const bool ok = client.PerformNow();
        ::close(fd);
        if (!ok) {
            state.SkipWithError("the download failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (200 << 20));
}
BENCHMARK(BM_InternetHttpDownload200MB)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
