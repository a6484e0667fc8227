// Web pages open through xdg-open with the address as its one argument, started and left to run;
// when no xdg-open can be started the user is told, with the address.

#include "tests/ui/UiTestSupport.h"

#include "core/WideStringBuffer.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/WebAddress.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace unity_WebAddressTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

constexpr unsigned kNoOpenerText = 61401;

class WebAddressTest : public UiTest {};

// A folder for PATH holding, when asked, an xdg-open that records its arguments and exits with code.
fs::path OpenerFolder(const fs::path& root, int exitCode, bool withOpener)
{
    const fs::path bin = root / ("bin" + std::to_string(exitCode) + (withOpener ? "o" : "n"));
    fs::create_directories(bin);
    if (withOpener) {
        {
            std::ofstream script(bin / "xdg-open");
            script << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" << (root / "opened.txt").string()
                   << "'; done\nexit " << exitCode << "\n";
        }
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    }
    return bin;
}

// What the opener recorded; the opener runs on its own, so a record that is expected is waited
// for (briefly) before it is read.
std::string Opened(const fs::path& root, const std::string& expected)
{
    const fs::path file = root / "opened.txt";
    for (int i = 0; i < 500 && !expected.empty(); ++i) {
        std::ifstream in(file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.size() >= expected.size())
            break;
        usleep(10000);
    }
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(file);
    return text;
}

TEST_F(WebAddressTest, PagesOpenOrTheUserIsToldThatNothingCould)
{
    const fs::path root = TestFolder();
    HWND owner = TopLevel(u"owner");
    const std::u16string prefix = WideStringBuffer(kNoOpenerText).GetText();
    ASSERT_FALSE(prefix.empty()) << "the message is in the string table";
    const std::u16string shownPart = prefix.substr(0, prefix.find(u'%'));
    struct Case {
        const char* what;
        const char16_t* address;
        bool withOpener;
        int exitCode;
        bool opened;
        bool told;
        const char* argument; // what the opener got, one line per argument
    };
    const Case cases[] = {
        {"an opener that succeeds", u"https://example.org/a page?x=1&y=2", true, 0, true, false,
         "https://example.org/a page?x=1&y=2\n"},
        {"no xdg-open on PATH", u"https://example.org/help", false, 0, false, true, ""},
        // Its exit is not waited for: started is opened, whatever it finds later.
        {"xdg-open that finds no browser later", u"https://example.org/help", true, 3, true, false,
         "https://example.org/help\n"},
        {"not a web address: refused, nothing run, nothing said", u"javascript:alert(1)", true, 0, false, false, ""},
        {"an option in disguise", u"--help", true, 0, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path bin = OpenerFolder(root, c.exitCode, c.withOpener);
        ScopedEnvironment path("PATH", bin.c_str());
        const size_t boxes = headless->MessageBoxTexts().size();
        if (c.told)
            headless->ScriptMessageBox(IDOK, shownPart);
        EXPECT_EQ(OpenWebAddress(owner, c.address), c.opened);
        const auto& texts = headless->MessageBoxTexts();
        ASSERT_EQ(texts.size(), boxes + (c.told ? 1u : 0u));
        if (c.told) {
            EXPECT_NE(texts.back().find(c.address), std::u16string::npos) << "the address is shown";
        }
        EXPECT_EQ(Opened(root, c.argument), c.argument);
    }
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

// A handler that stays (as one does until the browser it started is closed) does not hold the
// program: the call is back while the handler still runs.
TEST_F(WebAddressTest, AHandlerThatStaysIsNotWaitedFor)
{
    const fs::path root = TestFolder();
    const fs::path bin = root / "staying";
    fs::create_directories(bin);
    {
        std::ofstream script(bin / "xdg-open");
        script << "#!/bin/sh\nsleep 3\ntouch '" << (root / "finished").string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    ScopedEnvironment path("PATH", (bin.string() + ":/usr/bin:/bin").c_str());
    const size_t boxes = headless->MessageBoxTexts().size();
    EXPECT_TRUE(OpenWebAddress(TopLevel(u"owner"), u"https://example.org/stays"));
    EXPECT_FALSE(fs::exists(root / "finished")) << "the call came back only when the handler ended";
    EXPECT_EQ(headless->MessageBoxTexts().size(), boxes);
}

// A handler that starts but soon ends finding no browser (xdg-open's status 3 or 4) is told once
// the loop next looks, with the address; one that ends well, or that stays, is not.
TEST_F(WebAddressTest, AHandlerThatFindsNoBrowserIsToldAfterwards)
{
    const fs::path root = TestFolder();
    HWND owner = TopLevel(u"owner");
    const std::u16string prefix = WideStringBuffer(kNoOpenerText).GetText();
    const std::u16string shownPart = prefix.substr(0, prefix.find(u'%'));
    struct Case {
        const char* what;
        int exitCode;
        bool told;
    };
    const Case cases[] = {{"no browser found", 3, true}, {"the browser's start failed", 4, true}, {"opened", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path bin = OpenerFolder(root, c.exitCode, true);
        ScopedEnvironment path("PATH", bin.c_str());
        const size_t boxes = headless->MessageBoxTexts().size();
        if (c.told)
            headless->ScriptMessageBox(IDOK, shownPart);
        const std::u16string address = u"https://example.org/help?" + std::u16string(1, char16_t(u'a' + c.exitCode));
        ASSERT_TRUE(OpenWebAddress(owner, address));
        EXPECT_EQ(headless->MessageBoxTexts().size(), boxes) << "nothing is told before the handler ends";
        ASSERT_FALSE(Opened(root, "https://example.org/help?x\n").empty());
        // The loop looks at the handlers it started every quarter second.
        for (int i = 0; i < 200 && headless->MessageBoxTexts().size() == boxes; ++i) {
            usleep(10000);
            headless->AdvanceClock(300);
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
        }
        const auto& texts = headless->MessageBoxTexts();
        ASSERT_EQ(texts.size(), boxes + (c.told ? 1u : 0u));
        if (c.told) {
            EXPECT_NE(texts.back().find(address), std::u16string::npos) << "the address is shown";
        }
        EXPECT_EQ(headless->PendingScripts(), 0u);
    }
}

} // namespace

} // namespace unity_WebAddressTest
