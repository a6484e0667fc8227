// The program installed as a desktop program: cmake --install into a staging folder (DESTDIR)
// lays out the executable, its data under share/nubovant, a desktop entry that
// desktop-file-validate passes, a MIME type that xmllint reads and update-mime-database maps the
// project extensions to, the desktop entry named as that type's program by update-desktop-database,
// and the cutters' udev rule. The installed program, started from the staging tree with a project,
// shows that project and finds its data there (Help > System Information names its folder).

#include "GtkTestSupport.h"

#include "core/FilePath.h"
#include "cutters/CutterCatalogue.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboPathList.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace unity_InstallDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;
constexpr const char* kMimeType = "application/x-nubovant-project";

// <build>/tests/gtk/gtk_tests lies three levels below the build folder.
fs::path BuildFolder()
{
    return fs::path(NUBO_TEST_BINARY).parent_path().parent_path().parent_path();
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The file's text once it holds part (waited for a while: another program writes it).
std::string TextOnceItHolds(const fs::path& path, const std::string& part)
{
    std::string text;
    for (int waited = 0; waited < kWaitMs; waited += 50) {
        text = ReadFileText(path);
        if (Contains(text, part))
            break;
        PumpFor(50);
    }
    return text;
}

} // namespace

TEST(InstallDesktop, InstalledTreeValidatesAndTheProgramRunsFromIt)
{
    const fs::path build = BuildFolder();
    if (access((build / "app/nubovant").c_str(), X_OK) != 0)
        GTEST_SKIP() << "nubovant is not built";
    for (const char* tool : {"desktop-file-validate", "update-mime-database", "update-desktop-database"})
        if (RunChild({"sh", "-c", std::string("command -v ") + tool}, kWaitMs) != 0)
            GTEST_SKIP() << tool << " is not installed (desktop-file-utils, shared-mime-info)";
    const fs::path root = TestFolder();
    const fs::path stage = root / "stage";
    std::string output;
    ASSERT_EQ(RunChild({"cmake", "--install", build.string(), "--prefix", "/usr"}, 120000, &output,
                       {"DESTDIR=" + stage.string()}),
              0)
        << output;
    const fs::path usr = stage / "usr";
    const fs::path program = usr / "bin/nubovant";
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << output;
    // Nothing is written beside the staging tree: the caches are the packager's triggers' work.
    EXPECT_FALSE(fs::exists(usr / "share/mime/mime.cache")) << output;
    for (const char* data : {"share/nubovant/Hints/Hints/index.html", "share/nubovant/Drivers/install.html",
                             "share/icons/hicolor/scalable/apps/nubovant.svg"})
        EXPECT_TRUE(fs::is_regular_file(usr / data)) << data;
    EXPECT_EQ(ReadFileText(usr / "lib/udev/rules.d/70-nubovant-cutters.rules"),
              ReadFileText(fs::path(NUBO_TEST_DATA_DIR) / "../../resources/data/Drivers/70-nubovant-cutters.rules"));
    // The driver page names where this install put the rule, and how udev takes it.
    const std::string driverPage = ReadFileText(usr / "share/nubovant/Drivers/install.html");
    EXPECT_TRUE(Contains(driverPage, "<code>/usr/lib/udev/rules.d/70-nubovant-cutters.rules</code>.")) << driverPage;
    EXPECT_FALSE(Contains(driverPage, "/etc/udev/rules.d/70-nubovant-cutters.rules</code>.")) << driverPage;
    EXPECT_TRUE(Contains(driverPage, "sudo udevadm control --reload")) << driverPage;

    // The desktop entry passes the standard's checker without a word, and names the project type.
    const fs::path entry = usr / "share/applications/nubovant.desktop";
    ASSERT_EQ(RunChild({"desktop-file-validate", entry.string()}, kWaitMs, &output), 0) << output;
    EXPECT_EQ(output, "");
    const std::string entryText = ReadFileText(entry);
    EXPECT_TRUE(Contains(entryText, "\nExec=nubovant %f\n")) << entryText;
    EXPECT_TRUE(Contains(entryText, std::string("\nMimeType=") + kMimeType + ";\n")) << entryText;

    // The MIME file reads as XML; the database built from it maps both extensions to the type, and
    // the desktop database names the program as the type's handler.
    const fs::path mime = usr / "share/mime";
    EXPECT_EQ(RunXmllint(mime / "packages/nubovant.xml"), 0);
    const fs::path mimeCopy = root / "mime";
    fs::create_directories(mimeCopy / "packages");
    fs::copy_file(mime / "packages/nubovant.xml", mimeCopy / "packages/nubovant.xml");
    ASSERT_EQ(RunChild({"update-mime-database", mimeCopy.string()}, 60000, &output), 0) << output;
    const std::string globs = ReadFileText(mimeCopy / "globs2");
    for (const char* extension : {"*.vkq4", "*.vkq5"})
        EXPECT_TRUE(Contains(globs, std::string(kMimeType) + ":" + extension)) << globs;
    const fs::path applications = root / "applications";
    fs::create_directories(applications);
    fs::copy_file(entry, applications / "nubovant.desktop");
    ASSERT_EQ(RunChild({"update-desktop-database", applications.string()}, kWaitMs, &output), 0) << output;
    EXPECT_TRUE(Contains(ReadFileText(applications / "mimeinfo.cache"), std::string(kMimeType) + "=nubovant.desktop"));

    // The installed program opens a project given on its command line, as a file manager hands it
    // over, and finds its data in the staging tree.
    NUBO_REQUIRE_DESKTOP();
    InstallWindowResourceProviders();
    const fs::path project = root / "mat star.vkq4";
    // The project is written by the program's own window, with the cutters it knows; they are put
    // away afterwards, as the other desktop tests leave them.
    (void)StartCutterCatalogue(PathOf(root / "plugins"));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;
    {
        CZR_NuboWorkspaceDialog writer;
        ASSERT_TRUE(writer.CreateModeless(kWorkspaceTemplate, nullptr));
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{96, 96, 192, 288});
        shape->UpdateBounds();
        std::unique_ptr<CZR_NuboObject> object = std::move(shape);
        ASSERT_TRUE(writer.GetDocument()->GetCurrentPage()->AddObject(object, 0, nullptr));
        ASSERT_TRUE(writer.SaveProjectFile(PathOf(project), 0));
    }
    FilePath report;
    ASSERT_TRUE(report.SetOnDesktop(u"NUBO_SysInfo.txt"));
    fs::create_directories(fs::path(report.GetNativePath()).parent_path());
    fs::remove(report.GetNativePath());

    Child nubovant;
    ASSERT_TRUE(StartChild({program.string(), project.string()}, nubovant, {"NUBOVANT_DATA_DIR"}));
    std::string found;
    ASSERT_EQ(RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: mat star$"}, kWaitMs,
                       &found),
              0)
        << "the project did not open: " << nubovant.output;
    std::istringstream ids(found);
    std::string id;
    ids >> id;
    ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
    // Help > System Information writes the support report, which names the data folder.
    EXPECT_EQ(RunChild({"xdotool", "key", "--clearmodifiers", "alt+h"}, kWaitMs), 0);
    PumpFor(300);
    EXPECT_EQ(RunChild({"xdotool", "key", "--clearmodifiers", "i"}, kWaitMs), 0);
    const std::string text = TextOnceItHolds(report.GetNativePath(), "[Desktop]");
    EXPECT_TRUE(Contains(text, "[App]: " + fs::canonical(usr / "share/nubovant").string() + "\n")) << text;
    // The report's message, then the window closes and the program ends cleanly.
    ASSERT_EQ(RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Support: System Information$"},
                       kWaitMs, &found),
              0);
    ids.clear();
    ids.str(found);
    std::string box;
    ids >> box;
    EXPECT_EQ(RunChild({"xdotool", "windowfocus", "--sync", box, "key", "--clearmodifiers", "Return"}, kWaitMs), 0);
    PumpFor(300);
    EXPECT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id, "key", "--clearmodifiers", "alt+F4"}, kWaitMs), 0);
    EXPECT_EQ(WaitChild(nubovant, kWaitMs), 0) << nubovant.output;
}

} // namespace unity_InstallDesktopTest
