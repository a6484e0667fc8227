// FCM Batch Convert from the main window, headless: paths dropped on dialog 865 are collected
// (sub-folders, archives carrying the marker word), converted with the structure kept where asked,
// and hostile archives (entries leading out, archives nested without end) are refused and said,
// with nothing written outside and nothing unpacked left behind.

#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "cutui/NuboBatchFcmDialog.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "platform/window/Dialog.h"
#include "platform/window/Input.h"
#include "platform/window/WindowConstants.h"
#include "tests/ui/UiTestSupport.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <zlib.h>

#include <filesystem>

namespace unity_WorkspaceBatchFcmTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

const char* kSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
                   "<rect x=\"10\" y=\"10\" width=\"50\" height=\"20\"/></svg>";

// A ZIP at path holding the named entries, stored uncompressed: any name can be written, ".."
// and all.
bool MakeZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string out;
    std::string directory;
    auto put16 = [](std::string& s, uint32_t v) {
        s.push_back(char(v & 0xFF));
        s.push_back(char((v >> 8) & 0xFF));
    };
    auto put32 = [&](std::string& s, uint32_t v) {
        put16(s, v & 0xFFFF);
        put16(s, v >> 16);
    };
    for (const auto& [name, data] : entries) {
        const uint32_t crc =
            uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
        const uint32_t offset = uint32_t(out.size());
        put32(out, 0x04034b50);
        for (uint32_t v : {20u, 0u, 0u, 0u, 0u})
            put16(out, v); // version, flags, stored, time, date
        put32(out, crc);
        put32(out, uint32_t(data.size()));
        put32(out, uint32_t(data.size()));
        put16(out, uint32_t(name.size()));
        put16(out, 0);
        out += name;
        out += data;
        put32(directory, 0x02014b50);
        for (uint32_t v : {20u, 20u, 0u, 0u, 0u, 0u})
            put16(directory, v);
        put32(directory, crc);
        put32(directory, uint32_t(data.size()));
        put32(directory, uint32_t(data.size()));
        put16(directory, uint32_t(name.size()));
        for (uint32_t v : {0u, 0u, 0u, 0u})
            put16(directory, v);
        put32(directory, 0);
        put32(directory, offset);
        directory += name;
    }
    const uint32_t directoryOffset = uint32_t(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, uint32_t(entries.size()));
    put16(out, uint32_t(entries.size()));
    put32(out, uint32_t(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    WriteFileText(path, out);
    return true;
}

class WorkspaceBatchFcmTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        home = TestFolder();
        fs::create_directories(home / "config");
        fs::create_directories(home / "tmp");
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (home / "config").c_str()));
        environment.push_back(std::make_unique<ScopedEnvironment>("TMPDIR", (home / "tmp").c_str()));
        GetNuboPreferences().ResetToDefaults();
        if (!CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            StartCutterCatalogue(PathOf(home / "plugins"));
        window = std::make_unique<CZR_NuboWorkspaceDialog>();
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
    }

    void TearDown() override
    {
        window.reset();
        StopCutterCatalogue();
        MSG message;
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        UiTest::TearDown();
    }

    // Runs FCM Batch Convert, drops path on it, and closes it with Done; the status line at the end.
    std::u16string DropOnBatchDialog(const fs::path& path)
    {
        std::u16string status;
        headless->ScriptDialog(kBatchFcmTemplate, [this, path, &status](HWND dialog) {
            RECT frame{};
            GetWindowRect(dialog, &frame);
            InjectFileDrop(POINT{frame.left + 30, frame.top + 60}, {Utf8ToUtf16(path.string())});
            headless->QueueIdleStep([dialog, &status] {
                char16_t text[128] = {};
                GetDlgItemTextW(dialog, CZR_NuboBatchFcmDialog::kStatusText, text, 128);
                status = text;
                PostMessageW(dialog, WM_COMMAND, CZR_NuboBatchFcmDialog::kDone, 0);
            });
        });
        EXPECT_TRUE(window->BatchConvertFcm());
        return status;
    }

    // Whatever the conversions unpacked: nothing may stay.
    size_t UnpackedLeft()
    {
        size_t count = 0;
        std::error_code error;
        for (fs::recursive_directory_iterator it(home / "tmp", error), end; !error && it != end; it.increment(error))
            count += it->is_regular_file();
        return count;
    }

    fs::path home;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::unique_ptr<CZR_NuboWorkspaceDialog> window;
};

} // namespace

TEST_F(WorkspaceBatchFcmTest, ADroppedFolderIsConvertedWithItsStructureAndAHostileEntryRefused)
{
    const fs::path in = home / "in";
    const fs::path out = home / "out";
    fs::create_directories(in / "sub");
    fs::create_directories(out);
    WriteFileText(in / "a.svg", kSvg);
    WriteFileText(in / "notes.txt", "skipped");
    WriteFileText(in / "sub" / "b.SVG", kSvg);
    ASSERT_TRUE(MakeZip(in / "designs.zip", {{"ScanNCut-set/c.svg", kSvg}, {"../x.svg", kSvg}}));
    ASSERT_TRUE(MakeZip(in / "other.zip", {{"plain/d.svg", kSvg}}));

    CZR_NuboBatchFcmDialog::s_includeSubfolders = true;
    CZR_NuboBatchFcmDialog::s_preserveStructure = true;
    // No output folder yet: the folder browser comes first.
    headless->ScriptChooser(u"folder", {Utf8ToUtf16(out.string())});
    headless->ScriptMessageBox(IDOK,
                               u"were not unpacked: they lead outside the archive or are links (1): \"../x.svg\"");
    EXPECT_EQ(DropOnBatchDialog(in), u"Finished");
    EXPECT_EQ(headless->PendingScripts(), 0u) << "browser first, the refused entry said and named";
    EXPECT_TRUE(fs::is_directory(out / "sub")) << "the sub-folder's file keeps its folder";
    EXPECT_FALSE(fs::exists(home / "x.svg"));
    EXPECT_FALSE(fs::exists(in.parent_path() / "x.svg"));
    EXPECT_EQ(UnpackedLeft(), 0u);
    EXPECT_TRUE(CZR_NuboBatchFcmDialog::s_preserveStructure) << "kept by Done";

    // Without the structure a file of a sub-folder goes straight into the output folder.
    fs::remove_all(out / "sub");
    CZR_NuboBatchFcmDialog::s_preserveStructure = false;
    headless->ScriptChooser(u"folder", {Utf8ToUtf16(out.string())});
    headless->ScriptMessageBox(IDOK, u"were not unpacked");
    EXPECT_EQ(DropOnBatchDialog(in), u"Finished");
    EXPECT_FALSE(fs::exists(out / "sub"));
    CZR_NuboBatchFcmDialog::s_includeSubfolders = false;
}

TEST_F(WorkspaceBatchFcmTest, NestedArchivesStopAtTheirBoundAndCancelConvertsNothing)
{
    const fs::path in = home / "in";
    const fs::path out = home / "out";
    fs::create_directories(in);
    fs::create_directories(out);
    // An archive in an archive ... six deep, each carrying the marker.
    WriteFileText(in / "inner.svg", kSvg);
    fs::path previous;
    for (int level = 0; level < 6; ++level) {
        const fs::path zip = in / ("scanncut" + std::to_string(level) + ".zip");
        if (previous.empty())
            ASSERT_TRUE(MakeZip(zip, {{"inner.svg", kSvg}}));
        else
            ASSERT_TRUE(MakeZip(zip, {{previous.filename().string(), ReadFileText(previous)}}));
        if (!previous.empty())
            fs::remove(previous);
        previous = zip;
    }
    fs::remove(in / "inner.svg");
    // The innermost design lies past the bound: nothing is converted, and the user is told.
    headless->ScriptMessageBox(IDOK, u"were not unpacked");
    EXPECT_EQ(DropOnBatchDialog(previous), u"");
    EXPECT_EQ(headless->PendingScripts(), 0u) << "the archive past the bound is said";
    EXPECT_EQ(UnpackedLeft(), 0u);

    // Cancelling the browser converts nothing: no status is shown.
    fs::path svg = in / "one.svg";
    WriteFileText(svg, kSvg);
    headless->ScriptChooser(u"folder", {});
    EXPECT_EQ(DropOnBatchDialog(svg), u"");
}

} // namespace unity_WorkspaceBatchFcmTest
