// Web pages open through xdg-open with the address as its one argument; when nothing opens the
// page (no xdg-open on PATH, or one that finds no browser) the user is told, with the address.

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

std::string Opened(const fs::path& root)
{
    std::ifstream in(root / "opened.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(root / "opened.txt");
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
        {"xdg-open finds no browser", u"https://example.org/help", true, 3, false, true,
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
        if (c.told)
            EXPECT_NE(texts.back().find(c.address), std::u16string::npos) << "the address is shown";
        EXPECT_EQ(Opened(root), c.argument);
    }
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

} // namespace

} // namespace unity_WebAddressTest
