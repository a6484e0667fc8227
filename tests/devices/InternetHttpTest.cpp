// The HTTP client against Python's http.server: the POST body's encoding, cookies kept by the
// handle, captured headers, a multipart upload read back by Python's email package, cancel, and
// TLS that fails until the server's certificate is trusted.
#include "core/FilePath.h"
#include "devices/net/InternetHttp.h"
#include "tests/support/RunTool.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace unity_InternetHttpTest {

namespace {

namespace fs = std::filesystem;

// The test server, started with its port read from its first line and killed at the end.
class PythonHttpServer {
public:
    // Starts the script with the extra arguments and blocks until it has printed its first line. A
    // failed pipe, a failed spawn or a script that exits without output leaves port at 0, which
    // the tests check before they send anything.
    explicit PythonHttpServer(const std::vector<std::string>& extra = {})
    {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        std::vector<std::string> arguments = {"/usr/bin/python3",
                                              std::string(NUBO_TEST_DATA_DIR) + "/net/http_client_test_server.py"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        // posix_spawn finds the end of the arguments by this null. The pointers borrow from the
        // strings in arguments, so that vector must not change from here to the spawn.
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the write end of the pipe, so the line it prints
        // arrives at ends[0].
        posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        const int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent's copy of the write end has to go before the read loop. While it stays open,
        // a child that dies without a newline gives no end of file and the loop would hang.
        close(ends[1]);
        std::string line;
        char c = 0;
        while (spawned == 0 && read(ends[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(ends[0]);
        // After a failed spawn the pid is not to be relied on; zero keeps the destructor from
        // signalling it.
        if (spawned != 0)
            m_pid = 0;
        port = std::atoi(line.c_str());
    }
    ~PythonHttpServer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            // Collects the exit status, so no zombie is left behind for each server a test starts.
            waitpid(m_pid, &status, 0);
        }
    }
    std::string Base(const char* scheme = "http") const
    {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port);
    }

    int port = 0;

private:
    // Zero means no child. The destructor tests for more than zero because kill with pid 0 would
    // signal the test's own process group.
    pid_t m_pid = 0;
};

struct Received {
    std::string body;
    int doneA = 0;
    int doneB = 0;
    // Needed only when cancelOnBody is set; the TLS test leaves it null.
    CZR_InternetHttp* client = nullptr;
    bool cancelOnBody = false;
};

void TakeBody(const char* bytes, size_t length, void* context)
{
    auto* r = static_cast<Received*>(context);
    // The size is checked before the append, so the body can pass 1 MiB by at most one chunk;
    // later chunks are dropped.
    if (r->body.size() < (1u << 20))
        r->body.append(bytes, length);
    // Cancels from inside the body callback, after the chunk was stored, so a cancelled download
    // still has a body to look at.
    if (r->cancelOnBody)
        r->client->Cancel();
}

void DoneA(int32_t, int32_t, void* context)
{
    ++static_cast<Received*>(context)->doneA;
}

void DoneB(int32_t, int32_t, void* context)
{
    ++static_cast<Received*>(context)->doneB;
}

class InternetHttpTest : public ::testing::Test {
protected:
    // Both end callbacks and the body callback share one Received, and separate counters show
    // which end was reported. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_NE(server.port, 0) << "the python3 test server did not start";
        ASSERT_TRUE(client.Open());
        received.client = &client;
        client.onBody = &TakeBody;
        client.bodyContext = &received;
        client.onDoneA = &DoneA;
        client.doneAContext = &received;
        client.onDoneB = &DoneB;
        client.doneBContext = &received;
    }
    std::string Request(const char* path, int32_t flags = 0)
    {
        // TakeBody only appends, so without this the result would begin with the previous answer.
        received.body.clear();
        client.SetUrl(server.Base().c_str(), path, 0);
        client.Perform(0, flags, 0);
        return received.body;
    }

    PythonHttpServer server;
    Received received;
    // Declared last and so destroyed first: the server and the callback context outlive the client
    // that points at them.
    CZR_InternetHttp_Curl client;
};

TEST_F(InternetHttpTest, PostBodyEncodingHeadersAndCookies)
{
    // With 1 the text is escaped but keeps its form separators: the space becomes %20 and the plus
    // %2B, while & and = stay. With 0, below, it is sent as it stands.
    client.SetPostFields("a b+c&d=1", 1);
    EXPECT_EQ(Request("/echo"), "a%20b%2Bc&d=1");
    client.SetPostFields("a b+c", 0);
    EXPECT_EQ(Request("/echo"), "a b+c");
    EXPECT_EQ(received.doneA, 2);

    EXPECT_EQ(Request("/headers", CZR_InternetHttp::kCaptureHeaders), "hello");
    std::u16string file;
    ASSERT_TRUE(CZR_InternetHttp::GetHeaderFileName(client.headers, file));
    EXPECT_EQ(file, u"report 1.pdf") << "only the name, never a path";
    uint32_t length = 0;
    ASSERT_TRUE(CZR_InternetHttp::GetHeaderContentLength(client.headers, length));
    // The five bytes of "hello", the body just received.
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(Request("/cookie"), "session=abc") << "the handle keeps its cookies";

    // A server that cannot be reached: false, and the end is still told once.
    received.doneA = 0;
    client.SetUrl("http://127.0.0.1:1", "/", 0);
    // PerformNow takes no flags of its own, so those left from the earlier requests are cleared by
    // hand.
    client.requestFlags = 0;
    EXPECT_FALSE(client.PerformNow());
    EXPECT_EQ(received.doneA, 1);
}

TEST_F(InternetHttpTest, MultipartUploadReadsBackInPython)
{
    const fs::path file = fs::temp_directory_path() / "nubo-upload.bin";
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the upload reads them. The explicit length 3 is needed because the text starts with a
    // null byte.
    std::ofstream(file, std::ios::binary) << std::string("\0\xff\x10", 3);
    client.formFields.push_back({u"title", u"Stern \u2605", FilePath(), 0});
    // The last value tells the two kinds apart: 0 sends the text itself, 1 sends the content of
    // the file the text names.
    client.formFields.push_back({u"file", file.u16string(), FilePath(), 1});
    client.SetUrl(server.Base().c_str(), "/form", 0);
    EXPECT_TRUE(client.Upload(0, 0, 0));
    // Values come back in hex, so binary data compares exactly: the star U+2605 arrives as its
    // UTF-8 bytes e2 98 85 and the file as 00 ff 10.
    EXPECT_EQ(received.body, "title=537465726e20e29885;file=00ff10");
    EXPECT_EQ(received.doneB, 1);
    client.SetUrl("http://127.0.0.1:1", "/form", 0);
    EXPECT_FALSE(client.UploadNow()) << "a failed upload is reported";
    EXPECT_EQ(received.doneB, 2);
    fs::remove(file);
}

TEST_F(InternetHttpTest, CancelledDownloadKeepsCancelledUntilTheNextRequest)
{
    received.cancelOnBody = true;
    client.SetUrl(server.Base().c_str(), "/slow", 0);
    // In the background true says only that the request was started; its end shows in doneA and
    // cancelled, read after the join.
    EXPECT_TRUE(client.Perform(0, CZR_InternetHttp::kCaptureHeaders | CZR_InternetHttp::kReportProgress |
                                      CZR_InternetHttp::kBackground,
                               0));
    client.Close(); // joins the worker
    EXPECT_EQ(received.doneA, 1);
    EXPECT_TRUE(client.cancelled.load());
    EXPECT_FALSE(received.body.empty());
    received.cancelOnBody = false;
    ASSERT_TRUE(client.Open());
    // The same client works again after Close and Open, and a new request clears the cancelled
    // mark.
    EXPECT_EQ(Request("/"), "ok");
    EXPECT_FALSE(client.cancelled.load());
}

TEST(InternetHttpHeaders, TheHeaderParserAndItsTwoQuestions)
{
    CZR_InternetHttp client;
    // The second and third blocks are one header cut in the middle of its name, which must be
    // joined before it is parsed. The spaces and the tab around 42 must not hinder the number.
    const std::vector<std::string> blocks = {
        "HTTP/1.1 200 OK\r\n", "Content-Len", "gth:  \t42 \r\n", "Content-Disposition: inline\r\n",
        "Content-Disposition: attachment; filename=\"a/b\\\\c:d.txt\"\r\n", "Bare\n", "\r\n"};
    for (const std::string& b : blocks)
        client.OnHeader(b.data(), 1, b.size());
    ASSERT_GE(client.headers.entries.size(), 4u);
    EXPECT_EQ(client.headers.entries[0].name, "HTTP/1.1 200 OK");
    EXPECT_EQ(client.headers.entries[1].name, "Content-Length");
    uint32_t length = 0;
    ASSERT_TRUE(CZR_InternetHttp::GetHeaderContentLength(client.headers, length));
    EXPECT_EQ(length, 42u);
    std::u16string name;
    // The first Content-Disposition has no file name, so the search must go on to the second.
    // There a/b and the backslashes go as a path, and c:d.txt loses its colon.
    ASSERT_TRUE(CZR_InternetHttp::GetHeaderFileName(client.headers, name));
    EXPECT_EQ(name, u"cd.txt") << "the path is dropped and the second colon with it";

    // A server that sends headers without end is held to a bound.
    CZR_InternetHttp flood;
    // Each line is about 20 kB and 500 are sent, so both the number of entries and the length of
    // one value are put to the test.
    const std::string line = "X-Filler: " + std::string(20000, 'y') + "\r\n";
    for (int i = 0; i < 500; ++i)
        flood.OnHeader(line.data(), 1, line.size());
    EXPECT_LE(flood.headers.entries.size(), CZR_InternetHttp::kMaxHeaderEntries);
    for (const auto& entry : flood.headers.entries)
        EXPECT_LE(entry.value.size(), CZR_InternetHttp::kMaxHeaderText);
}

TEST(InternetHttpTls, SelfSignedServerFailsUntilItsCertificateIsTrusted)
{
    const fs::path folder = fs::temp_directory_path() / "nubo-tls";
    fs::create_directories(folder);
    const std::string cert = (folder / "cert.pem").string();
    const std::string key = (folder / "key.pem").string();
    ASSERT_TRUE(RunTool({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                         "-nodes", "-keyout", key, "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                         "subjectAltName=IP:127.0.0.1"}));
    PythonHttpServer server({cert, key});
    ASSERT_NE(server.port, 0);
    CZR_InternetHttp_Curl client;
    ASSERT_TRUE(client.Open());
    Received received;
    client.onBody = &TakeBody;
    client.bodyContext = &received;
    client.SetUrl(server.Base("https").c_str(), "/", 0);
    EXPECT_FALSE(client.PerformNow());
    // The refusal comes before any body is delivered, which also lets the next request compare the
    // body without clearing it.
    EXPECT_TRUE(received.body.empty());
    client.SetTrustedCertificates(cert);
    EXPECT_TRUE(client.PerformNow());
    EXPECT_EQ(received.body, "ok");

    // From https a redirect is followed to https only: never on to plain http.
    PythonHttpServer plain;
    ASSERT_NE(plain.port, 0);
    received.body.clear();
    // The test server takes the redirect's target from the query string. The trust set above stays
    // with the client for all the requests that follow.
    client.SetUrl(server.Base("https").c_str(), ("/redirect?" + server.Base("https") + "/").c_str(), 0);
    EXPECT_TRUE(client.PerformNow());
    EXPECT_EQ(received.body, "ok");
    received.body.clear();
    client.SetUrl(server.Base("https").c_str(), ("/redirect?" + plain.Base() + "/").c_str(), 0);
    EXPECT_FALSE(client.PerformNow()) << "a redirect from https to http was followed";
    EXPECT_TRUE(received.body.empty());
    // A request that began on http may still go on to https.
    received.body.clear();
    client.SetUrl(plain.Base().c_str(), ("/redirect?" + server.Base("https") + "/").c_str(), 0);
    EXPECT_TRUE(client.PerformNow());
    EXPECT_EQ(received.body, "ok");
    fs::remove_all(folder);
}

} // namespace

} // namespace unity_InternetHttpTest
