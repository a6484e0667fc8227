// System description parsers, the worker thread, HTTP GETs against a local server (statuses,
// cut-off and oversized answers, redirects that leave http) and the version check.

#include "core/SystemInfo.h"
#include "tests/core/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

namespace unity_SystemInfoTest {

namespace fs = std::filesystem;

TEST(SystemInfo, ParsesTheSystemFiles)
{
    EXPECT_EQ(CZR_SystemInfo::ParseOsReleaseName("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 "
                                                 "(bookworm)\"\nID=debian\n"),
              "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(CZR_SystemInfo::ParseOsReleaseName("NAME='Other'\n"), "Other");
    EXPECT_EQ(CZR_SystemInfo::ParseOsReleaseName(""), "Linux");
    EXPECT_EQ(CZR_SystemInfo::ParseOsReleaseName(std::string("\0\xff=\n=x", 6)), "Linux");
    EXPECT_EQ(CZR_SystemInfo::ParseCpuInfoMhz("processor\t: 0\ncpu MHz\t\t: 2399.6\ncpu MHz : 1000\n"), 2400u);
    EXPECT_EQ(CZR_SystemInfo::ParseCpuInfoMhz("cpu MHz : fast\n"), 0u);
    EXPECT_EQ(CZR_SystemInfo::ParseCpuInfoMhz("BogoMIPS : 50\n"), 0u);

    CZR_SystemInfo info;
    const std::u16string line = info.GetOsDescription();
    EXPECT_NE(line.find(u", Linux "), std::u16string::npos);
    EXPECT_EQ(line.substr(line.size() - 5), info.IsWindows64() ? u", 64\n" : u", 32\n");
    EXPECT_EQ(info.IsWindows64(), sizeof(void*) == 8);
    EXPECT_GT(info.GetWindowsMajorVersion(), 2);
    char16_t small[6];
    info.GetOsDescription(small, 6);
    EXPECT_EQ(std::u16string(small), line.substr(0, 5));
}

TEST(SystemInfo, ThreadIsJoined)
{
    struct Params : CZR_ThreadParams {
        std::atomic<int> runs{0};
    } params;
    {
        CZR_Thread thread;
        ASSERT_TRUE(thread.Start([](CZR_ThreadParams* p) { ++static_cast<Params*>(p)->runs; }, &params));
        EXPECT_FALSE(thread.Start([](CZR_ThreadParams*) {}, &params)) << "one at a time";
        thread.Wait();
        EXPECT_EQ(params.runs, 1);
        ASSERT_TRUE(thread.Start([](CZR_ThreadParams* p) { ++static_cast<Params*>(p)->runs; }, &params));
    }
    EXPECT_EQ(params.runs, 2) << "the destructor waits";
}

TEST(HttpRequest, AnswersAndFailures)
{
    LocalHttpServer server(TestFolder() / "www");
    ASSERT_TRUE(server.IsRunning());
    WriteFileText(server.Folder() / "version.txt", "4.60");

    HttpRequest ok(server.WideUrl("/swupdate/swvers.php?pcd=1").c_str());
    ASSERT_TRUE(ok.Get());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ok.GetData()), ok.GetSize()), "4.60");
    EXPECT_EQ(ok.GetStatus(), 200);
    ok.Reset();
    EXPECT_EQ(ok.GetSize(), 0u);
    EXPECT_EQ(ok.GetCapacity(), 0u);
    EXPECT_NE(ReadFileText(server.Folder() / "agents.txt").find("InetURL/1.0|"), std::string::npos);

    struct Case {
        const char* path;
        uint64_t maxBytes;
        bool succeeds;
    };
    const Case cases[] = {
        {"/missing", 1000, false}, // an error status
        {"/cut", 100000, false}, // the body ends before its length
        {"/big?n=300000", 200000, false}, // past the size bound
        {"/big?n=300000", 300000, true}, // at the bound
        {"/to-file", 100000, false}, // a redirect out of http
        {"/to-version", 100000, true}, // a redirect within it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpRequest request(server.WideUrl(c.path).c_str());
        request.SetMaxBytes(c.maxBytes);
        EXPECT_EQ(request.Get(), c.succeeds);
    }
    for (const char16_t* url : {u"file:///etc/passwd", u"ftp://127.0.0.1/x", u"", u"http://[bad"}) {
        HttpRequest request(url);
        EXPECT_FALSE(request.Get());
        EXPECT_EQ(request.GetSize(), 0u);
    }
    HttpRequest refused(u"http://127.0.0.1:1/");
    EXPECT_FALSE(refused.Get());
}

TEST(VersionCheck, ReadsTheServersVersion)
{
    LocalHttpServer server(TestFolder() / "www");
    ASSERT_TRUE(server.IsRunning());
    struct Case {
        const char* answer;
        bool read;
        int major, minor;
        bool notice;
    };
    const Case cases[] = {
        {"4.60", true, 4, 60, true}, {"5.0", true, 5, 0, false}, {"4.57", true, 4, 57, false},
        {"4", false, 0, 0, false},   {"", false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        WriteFileText(server.Folder() / "version.txt", c.answer);
        CZR_NuboVersionCheck check;
        check.SetUpdateAddress(server.WideUrl("/"));
        EXPECT_EQ(check.Run(), c.read);
        if (c.read) {
            EXPECT_EQ(check.GetServerMajor(), c.major);
            EXPECT_EQ(check.GetServerMinor(), c.minor);
        }
        EXPECT_EQ(check.IsNewerVersionAvailable(), c.notice);
        EXPECT_EQ(check.GetRequestUrl(),
                  c.read ? server.WideUrl("/swupdate/swvers.php?pcd=7119") : check.GetRequestUrl());
    }
    // No address set: the check fails without asking anybody.
    CZR_NuboVersionCheck unset;
    EXPECT_FALSE(unset.Run());
    EXPECT_TRUE(unset.GetRequestUrl().empty());
    SetConnectivityProbeAddress("");
    EXPECT_FALSE(IsInternetAvailable(true));
    EXPECT_TRUE(IsInternetAvailable(false));
    SetConnectivityProbeAddress("http://127.0.0.1:1/");
    EXPECT_FALSE(IsInternetAvailable(true)) << "refused";
    SetConnectivityProbeAddress(server.Url("/"));
    EXPECT_TRUE(IsInternetAvailable(true));
    SetConnectivityProbeAddress("");
}

} // namespace unity_SystemInfoTest
