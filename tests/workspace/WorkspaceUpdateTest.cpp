// The update check of the Help menu: the feed is read from a local web server, the newest item
// found by its version, and the user told what it found; a newer version is offered as its page,
// never downloaded. Feeds that are not feeds end in the error box.

#include "core/UpdateFeed.h"
#include "platform/window/WindowConstants.h"
#include "tests/core/LocalHttpServer.h"
#include "tests/ui/UiTestSupport.h"
#include "workspace/NuboUpdater.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace unity_WorkspaceUpdateTest {

using namespace uitest;
namespace fs = std::filesystem;

const char* const kFeed = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
  <channel>
    <title>Nubovant</title>
    <item><title>4.9</title><sparkle:version>4.9</sparkle:version><link>https://example.org/4.9</link></item>
    <item><title>4.60</title><link>https://example.org/4.60</link>
      <enclosure url="https://example.org/setup.exe" sparkle:version="4.60" sparkle:shortVersionString="4.60 beta"/></item>
    <item><title>no version</title></item>
  </channel>
</rss>)";

TEST(UpdateFeedTest, VersionsCompareByNumberAndTheNewestItemWins)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {{"4.10", "4.9", 1}, {"4.57", "4.57.0", 0}, {"4.57", "4.58", -1}, {"5", "4.99", 1},
                          {"4.57b", "4.57", 0}, {"", "0", 0}, {"99999999999999999999999.1", "1", 1}};
    for (const Case& c : cases) {
        const int got = CompareVersions(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
    }

    UpdateFeedItem newest;
    ASSERT_TRUE(ReadUpdateFeed(kFeed, std::strlen(kFeed), newest));
    EXPECT_EQ(newest.version, "4.60");
    EXPECT_EQ(newest.shownVersion, "4.60 beta");
    EXPECT_EQ(newest.page, "https://example.org/4.60") << "the page, never the installer";

    // Not feeds, or feeds naming no version, or pages that are not web pages.
    const std::string refused[] = {"", "4.58", "<html><body/></html>", "<rss><channel><item/></channel></rss>",
                                   "<rss><channel><item><sparkle:version>x</sparkle:version></item></channel></rss>"};
    for (const std::string& text : refused)
        EXPECT_FALSE(ReadUpdateFeed(text.data(), text.size(), newest)) << text;
    const std::string scriptPage = "<rss><channel><item><version>4.58</version><link>javascript:alert(1)</link>"
                                   "</item></channel></rss>";
    ASSERT_TRUE(ReadUpdateFeed(scriptPage.data(), scriptPage.size(), newest));
    EXPECT_EQ(newest.page, "");
}

class UpdateCheckTest : public UiTest {
protected:
    // A main window opened by an earlier test has set the updater up with the product's feed.
    void SetUp() override
    {
        UiTest::SetUp();
        nubo::updater::Cleanup();
    }
    void TearDown() override
    {
        nubo::updater::Cleanup();
        UiTest::TearDown();
    }
};

TEST_F(UpdateCheckTest, TheUserIsToldWhatTheFeedSaysAndANewerVersionOpensItsPage)
{
    const fs::path folder = TestFolder();
    LocalHttpServer server(folder / "web");
    ASSERT_TRUE(server.IsRunning());
    const fs::path bin = folder / "bin";
    fs::create_directories(bin);
    const fs::path opened = folder / "opened.txt";
    WriteFileText(bin / "xdg-open", "#!/bin/sh\necho \"$1\" > '" + opened.string() + "'\nexit 0\n");
    chmod((bin / "xdg-open").c_str(), 0755);
    ScopedEnvironment path("PATH", (bin.string() + ":/usr/bin:/bin").c_str());

    // Not set up: no address.
    headless->ScriptMessageBoxForString(63604, IDOK);
    EXPECT_FALSE(nubo::updater::CheckUpdateWithUi(nullptr));

    nubo::updater::SetAppcastUrl(server.WideUrl("/files/feed.xml"));
    nubo::updater::Init();

    // A newer version with a page: Yes opens the page.
    WriteFileText(server.Folder() / "feed.xml", kFeed);
    headless->ScriptMessageBox(IDYES, u"Version 4.60 beta is available; this is version 4.57.");
    EXPECT_TRUE(nubo::updater::CheckUpdateWithUi(nullptr));
    EXPECT_EQ(ReadFileTextOnceWritten(opened, "https://example.org/4.60\n"), "https://example.org/4.60\n");

    // The same version: the newest.
    WriteFileText(server.Folder() / "feed.xml",
                  "<rss><channel><item><version>4.57</version><link>https://example.org/x</link></item>"
                  "</channel></rss>");
    headless->ScriptMessageBox(IDOK, u"This is the newest version (4.57).");
    EXPECT_TRUE(nubo::updater::CheckUpdateWithUi(nullptr));

    // Not a feed, and no answer at all: the error box naming the address.
    WriteFileText(server.Folder() / "feed.xml", "<html>maintenance</html>");
    headless->ScriptMessageBox(IDOK, u"could not be read from " + server.WideUrl("/files/feed.xml"));
    EXPECT_FALSE(nubo::updater::CheckUpdateWithUi(nullptr));
    nubo::updater::SetAppcastUrl(server.WideUrl("/missing"));
    headless->ScriptMessageBox(IDOK, u"could not be read from " + server.WideUrl("/missing"));
    EXPECT_FALSE(nubo::updater::CheckUpdateWithUi(nullptr));
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

} // namespace unity_WorkspaceUpdateTest
