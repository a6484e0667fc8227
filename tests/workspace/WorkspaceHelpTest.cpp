// The Help menu headless: "<Default>" follows the message locale and the language code is kept
// only once the resources switched; web pages go to xdg-open as one argument; a library choice
// of another kind is refused; the support report on a fixture of the system's files.

#include "core/Resources.h"
#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "platform/window/WindowConstants.h"
#include "tests/ui/UiTestSupport.h"
#include "workspace/LanguageResources.h"
#include "workspace/NuboSystemInfoReport.h"
#include "workspace/NuboWorkspaceDialog.h"
#include "tests/support/TestPaths.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace unity_WorkspaceHelpTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

// The main window reading the system's files from a fixture tree.
class HelpWindow : public CZR_NuboWorkspaceDialog {
public:
    // Hands back a copy, so a test has to fill the sources member before it calls WriteSystemInfo.
    // Until then the report works from a default SystemReportSources.
    SystemReportSources GetSystemReportSources() override { return sources; }
    SystemReportSources sources;
};

// SetUp points the configuration and home folders at the test's own folder before the window
// exists, so the window is created under them. TearDown undoes things in the opposite order, with
// the window going before the cutter catalogue and the language resources.
class WorkspaceHelpTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        home = TestFolder();
        fs::create_directories(home / "config");
        // The support report is read back from this folder as NUBO_SysInfo.txt, so it is made up
        // front under the folder that HOME will name.
        fs::create_directories(home / "Desktop");
        // Kept in a member vector rather than as locals, so the variables outlast SetUp and stay
        // in force for the test body and TearDown.
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (home / "config").c_str()));
        environment.push_back(std::make_unique<ScopedEnvironment>("HOME", home.c_str()));
        GetNuboPreferences().ResetToDefaults();
        if (!CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            StartCutterCatalogue(PathOf(home / "plugins"));
        window = std::make_unique<HelpWindow>();
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
    }

    void TearDown() override
    {
        window.reset();
        StopCutterCatalogue();
        // The language test ends with its German strings still loaded, and that choice is shared
        // by the whole process, so it is put back here for the tests that follow.
        SelectLanguageResources(u"");
        MSG message;
        // Takes a leftover WM_QUIT out of the queue. The filter lets only that message through,
        // and if one stayed behind, the next message loop on this thread would end at once.
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        UiTest::TearDown();
    }

    fs::path home;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::unique_ptr<HelpWindow> window;
};

} // namespace

TEST_F(WorkspaceHelpTest, DefaultLanguageFollowsTheMessageLocaleAndTheCodeWaitsForTheSwitch)
{
    struct Case {
        const char* locale;
        int command;
    };
    const Case cases[] = {{"fr_FR.UTF-8", 33400}, {"en_GB.UTF-8", 33397}, {"es_ES", 33398}, {"pt_BR.UTF-8", 33399},
                          {"C", 33400}};
    for (const Case& c : cases) {
        // LC_ALL outranks LC_MESSAGES and LANG, so the locale of the machine running the test
        // cannot sway the result. For "en_GB.UTF-8" the answer must be 33397, while "C" and French
        // both give 33400.
        ScopedEnvironment all("LC_ALL", c.locale);
        EXPECT_EQ(DefaultLanguageCommand(), c.command) << c.locale;
    }
    // On a French system "<Default>" keeps the program's own texts: the empty code, and a restart.
    ScopedEnvironment french("LC_ALL", "fr_FR.UTF-8");
    // Another code is stored first, so the check after SetLanguage fails if the call leaves the
    // preference untouched.
    GetNuboPreferences().lang_code.Assign(u"DE");
    headless->ScriptMessageBoxForString(802, IDOK);
    EXPECT_TRUE(window->SetLanguage(33400));
    EXPECT_EQ(std::u16string(GetNuboPreferences().lang_code.GetText()), u"");
    // No script left over shows that the message box for string 802 really appeared. An answer
    // nobody asked for would still be pending.
    EXPECT_EQ(headless->PendingScripts(), 0u);

    // A language whose bundle is not installed keeps the stored code, asks for no restart and
    // says that the program stays in the language it shows.
    ScopedEnvironment data("NUBOVANT_DATA_DIR", (home / "nodata").c_str());
    struct Missing {
        int command;
        bool germanInUse;
        const char16_t* says;
    };
    const Missing missing[] = {
        {33424, false, u"The program stays in English."},
        {33557, false, u"The program stays in English."},
        {33529, true, u"The program keeps its current language."},
    };
    // This folder lies outside the data folder named above and is loaded directly by its path, so
    // German can be in use although no language bundle can be found. One string is enough for
    // that.
    const fs::path german = home / "german";
    fs::create_directories(german);
    WriteFileText(german / "strings.xml",
                  "<?xml version=\"1.0\"?><strings><string id=\"441\">Oberflaeche...</string></strings>");
    for (const Missing& m : missing) {
        SCOPED_TRACE(m.command);
        // Each row starts with no resource library loaded, so the outcome does not depend on the
        // order of the rows. Only the last row then loads German.
        SelectLanguageResources(u"");
        if (m.germanInUse) {
            ASSERT_TRUE(LoadResourceLibrary(PathOf(german)));
        }
        // The list of shown texts keeps growing from row to row, so the check compares with the
        // count taken here and expects exactly one more.
        const size_t boxes = headless->MessageBoxTexts().size();
        headless->ScriptMessageBox(IDOK, m.says);
        EXPECT_FALSE(window->SetLanguage(m.command));
        EXPECT_EQ(std::u16string(GetNuboPreferences().lang_code.GetText()), u"");
        // A fatal check, because back() on the next line is only defined when the list holds at
        // least one text.
        ASSERT_EQ(headless->MessageBoxTexts().size(), boxes + 1);
        EXPECT_NE(headless->MessageBoxTexts().back().find(m.says), std::u16string::npos);
        EXPECT_EQ(headless->PendingScripts(), 0u);
        EXPECT_EQ(IsResourceLibraryLoaded(), m.germanInUse) << "the texts in use stay";
    }
}

TEST_F(WorkspaceHelpTest, WebPagesGoToTheDesktopHandlerAsOneArgument)
{
    const fs::path bin = home / "bin";
    fs::create_directories(bin);
    const fs::path record = home / "args.txt";
    WriteFileText(bin / "xdg-open", "#!/bin/sh\necho \"$#\" > '" + record.string() + "'\nfor a in \"$@\"; do echo \"$a\" >> '" +
                                        record.string() + "'; done\nexit 0\n");
    chmod((bin / "xdg-open").c_str(), 0755);
    // The test's folder comes first in the search path, so its xdg-open is found before one
    // installed on the system.
    ScopedEnvironment path("PATH", (bin.string() + ":/usr/bin:/bin").c_str());
    ASSERT_TRUE(window->OpenSupportPage());
    // The handler runs on its own: what it recorded is read once it has written it.
    EXPECT_EQ(ReadFileTextOnceWritten(record, "1\nhttps://www.nubovant.com/support.html\n"),
              "1\nhttps://www.nubovant.com/support.html\n");
    ASSERT_TRUE(window->OpenHelpPage());
    // Just after the call the record may still hold the support page's lines, so the reader is
    // given the text to expect and not merely the file.
    EXPECT_EQ(ReadFileTextOnceWritten(record, "1\nhttps://www.nubovant.com/tutorial.html\n"),
              "1\nhttps://www.nubovant.com/tutorial.html\n");
}

// Install Driver's page comes with the program: it opens in the program's own page view (no
// browser involved, none on PATH here), titled by the page; without the page the user is told
// which one is missing.
TEST_F(WorkspaceHelpTest, TheDriverPageOpensInTheProgramsOwnPageView)
{
    const fs::path empty = home / "nobrowser";
    fs::create_directories(empty);
    ScopedEnvironment path("PATH", empty.c_str());
    const fs::path data = home / "data";
    fs::create_directories(data / "Drivers");
    fs::copy_file(fs::path(NUBO_TEST_DATA_DIR) / "../../resources/data/Drivers/install.html",
                  data / "Drivers/install.html");
    ScopedEnvironment dataDir("NUBOVANT_DATA_DIR", data.c_str());
    std::u16string caption;
    std::string shown;
    // The callback runs while the page view is open, the only time its caption can be read. It
    // must also close the view with IDCANCEL, as InstallDriver is expected to return only after
    // that.
    headless->ScriptDialog(944, [&](HWND view) {
        // The page is laid out before the view is up; its title names the window.
        char16_t text[128] = {};
        GetWindowTextW(view, text, 127);
        caption = text;
        shown = "shown";
        SendMessageW(view, WM_COMMAND, IDCANCEL, 0);
    });
    const size_t boxes = headless->MessageBoxTexts().size();
    EXPECT_TRUE(window->InstallDriver());
    EXPECT_EQ(shown, "shown");
    EXPECT_EQ(caption, u"Cutter access on Linux");
    EXPECT_EQ(headless->MessageBoxTexts().size(), boxes) << "no browser was needed";

    // The same call is repeated with only the page file gone, so the different result can come
    // from nothing else.
    fs::remove(data / "Drivers/install.html");
    headless->ScriptMessageBox(IDOK, u"install.html");
    EXPECT_FALSE(window->InstallDriver());
    EXPECT_EQ(headless->PendingScripts(), 0u) << "the missing page was not named";
}

TEST_F(WorkspaceHelpTest, OnlyALibraryChoiceOfKindOnePlacesEntries)
{
    // Both choices hold the address of this list, so it has to outlive them. It stays empty: a
    // choice of kind 1 is accepted even with no entries, and a null choice is refused.
    NuboLibraryEntries none;
    const NuboLibraryChoice designs{1, &none};
    const NuboLibraryChoice other{2, &none};
    EXPECT_TRUE(window->OnLibraryEntriesChosen(&designs, 0, 0));
    EXPECT_FALSE(window->OnLibraryEntriesChosen(&other, 0, 0));
    EXPECT_FALSE(window->OnLibraryEntriesChosen(nullptr, 0, 0));
}

TEST_F(WorkspaceHelpTest, TheSupportReportOnAFixtureOfTheSystem)
{
    const fs::path root = home / "system";
    const fs::path usb = root / "sys/bus/usb/devices";
    // Two USB devices of the same vendor that differ in product, 6001 and 6015, so a report that
    // went by the vendor alone would count both in the library check further down.
    for (const auto& [name, product] : {std::pair<std::string, std::string>{"1-1", "6001"}, {"1-2", "6015"}}) {
        fs::create_directories(usb / name);
        WriteFileText(usb / name / "idVendor", "0403\n");
        WriteFileText(usb / name / "idProduct", product + "\n");
        WriteFileText(usb / name / "product", "Cutter " + product + "\n");
        WriteFileText(usb / name / "serial", "S" + product + "\n");
    }
    const fs::path tty = root / "sys/class/tty";
    fs::create_directories(tty / "ttyUSB0");
    // The device link is what ties a port to its USB entry. ttyUSB0 has one and must be listed;
    // tty5 and console have none and must not appear.
    fs::create_directory_symlink(usb / "1-1", tty / "ttyUSB0" / "device");
    fs::create_directories(tty / "tty5"); // a console: no device behind it
    fs::create_directories(tty / "console");
    WriteFileText(root / "hosts", "# only\n#comments\n");
    // The figures divide evenly by 1024: 2048000 kB is 2000 MB and 1024000 kB is 1000 MB, so the
    // expected text does not depend on rounding.
    WriteFileText(root / "meminfo", "MemTotal:        2048000 kB\nMemAvailable:    1024000 kB\nSwapTotal: 0 kB\n");
    WriteFileText(root / "os-release", "NAME=Test\nPRETTY_NAME=\"Test Linux 1\"\n");
    window->sources.osRelease = (root / "os-release").string();
    window->sources.memInfo = (root / "meminfo").string();
    window->sources.hosts = (root / "hosts").string();
    window->sources.usbDevices = usb.string();
    window->sources.ttyClass = tty.string();
    // This folder is never created, so there is no USB printer port to list.
    window->sources.usbPrinterFolder = (root / "dev/usb").string();
    window->sources.ftdiLibrary = "libnubo-no-such-ftdi.so";

    headless->ScriptMessageBoxForString(357, IDOK);
    ASSERT_TRUE(window->WriteSystemInfo());
    const std::string report = ReadFileText(home / "Desktop" / "NUBO_SysInfo.txt");
    // rfind with position 0 can only match at the very start, so this checks that the report
    // begins with the program line.
    EXPECT_EQ(report.rfind("NUBO: 4;57\n", 0), 0u) << report;
    for (const char* expected :
         {"System: Test Linux 1; ", "\n[MEMORY]\nPhysical Total: 2000 MB\nPhysical Avail: 1000 MB\n",
          "\n[HOST]\n\n[SCREEN]\n", "\n[DATA]\nCUTTER: NA\n\n[FTDI]\nFTDI Dll not found\n\n[COM]\n",
          "Port 0: /dev/ttyUSB0\n", "Device 0: Cutter 6001\n", "----------------------\nno ports\n"})
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;
    EXPECT_EQ(report.find("tty5"), std::string::npos);
    EXPECT_EQ(report.find("console"), std::string::npos);
    EXPECT_EQ(report.find("MAT:"), std::string::npos);

    // With a library the devices are listed: the 0403:6015 device is neither listed nor counted.
    if (FILE* probe = popen("ls /usr/lib/*/libftdi1.so.2 2>/dev/null", "r")) {
        char line[256] = {};
        // The shell prints nothing when no such library is installed; fgets then returns null and
        // the library checks are passed over.
        const bool found = fgets(line, sizeof line, probe) != nullptr;
        pclose(probe);
        if (found) {
            // A copy is changed, so the window's own sources keep naming the library that cannot
            // be loaded.
            SystemReportSources sources = window->sources;
            sources.ftdiLibrary = "libftdi1.so.2";
            CZR_NuboSystemInfoReport withLibrary(sources);
            FILE* file = std::fopen((home / "ftdi.txt").c_str(), "w");
            ASSERT_NE(file, nullptr);
            withLibrary.WriteFtdi(file);
            // Closing flushes the buffered text; read any earlier, the file could still be empty
            // or cut short.
            std::fclose(file);
            const std::string ftdi = ReadFileText(home / "ftdi.txt");
            EXPECT_NE(ftdi.find("Lib Version: "), std::string::npos) << ftdi;
            EXPECT_NE(ftdi.find("Device: 0\n\tDescription: Cutter 6001\n"), std::string::npos) << ftdi;
            EXPECT_EQ(ftdi.find("6015"), std::string::npos) << ftdi;
            EXPECT_NE(ftdi.find("Devices Found: 1\n"), std::string::npos) << ftdi;
        }
    }

    // The machine's own memory total is free -m's.
    const fs::path freeTotal = home / "free.txt";
    if (RunProgram({"sh", "-c", "free -m | awk '/^Mem:/{print $2}' > '" + freeTotal.string() + "'"}) == 0) {
        // Default sources replace the fixture paths, so this report describes the real machine.
        // The assignment also resets the library name, which is why the absent one is set again.
        window->sources = SystemReportSources{};
        window->sources.ftdiLibrary = "libnubo-no-such-ftdi.so";
        headless->ScriptMessageBoxForString(357, IDOK);
        ASSERT_TRUE(window->WriteSystemInfo());
        const std::string second = ReadFileText(home / "Desktop" / "NUBO_SysInfo.txt");
        std::string total = ReadFileText(freeTotal);
        // Drops the newline that awk prints: for "7821\n" the last other character is at index 3,
        // so everything from index 4 is erased.
        total.erase(total.find_last_not_of("\n") + 1);
        EXPECT_NE(second.find("Physical Total: " + total + " MB\n"), std::string::npos) << second;
        EXPECT_EQ(second.find("Test Linux"), std::string::npos) << "a second report replaces the first";
    }
}

} // namespace unity_WorkspaceHelpTest
