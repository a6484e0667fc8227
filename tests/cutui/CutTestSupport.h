#pragma once
// Shared by the cut flow tests: a headless main window whose cut callbacks are recorded, the real
// catalogue with the drivers installed, a Roland cutter on a pseudo-terminal and a reader that
// plays the cutter's side of the line.

#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "cutters/CutterSettings.h"
#include "cutui/NuboCutUI.h"
#include "devices/base/NuboDevice.h"
#include "devices/drivers/DriverMakers.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "dialogs/progress/NuboProgressDialog.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/devices/DevicesTestSupport.h"
#include "tests/devices/DriverTestSupport.h"
#include "tests/operations/OperationsTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/controls/ControlDropListAccess.h"
#include "workspace/NuboWorkspaceUI.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <regex>
#include <thread>

namespace cuttest {

// The main window without its window, its cut callbacks recorded.
class TestWorkspace : public CZR_NuboWorkspaceUI {
public:
    void ReportCutResult(int brand, int code, HWND owner) override
    {
        reports.push_back(code);
        CZR_NuboWorkspaceUI::ReportCutResult(brand, code, owner);
    }
    bool OnCutDone3() override
    {
        ++sessionsEnded;
        if (CZR_NuboProgressDialog* dialog = GetCutProgressDialog()) {
            progressUpdates += dialog->PostedUpdates();
            int32_t low = 0;
            dialog->GetRange(low, lastProgressRange);
            lastProgressPosition = dialog->GetPosition();
        }
        return CZR_NuboWorkspaceUI::OnCutDone3();
    }
    int PrepareCutPass(int cookie, CZR_NuboDocument* document, CZR_NuboPage* page, CZR_NuboCutPass* pass) override
    {
        ++passesPrepared;
        return CZR_NuboWorkspaceUI::PrepareCutPass(cookie, document, page, pass);
    }

    std::vector<int> reports;
    int sessionsEnded = 0;
    int passesPrepared = 0;
    int64_t progressUpdates = 0;
    int32_t lastProgressRange = -1;
    int32_t lastProgressPosition = -2;
};

inline void Click(HWND dialog, int id)
{
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Reads everything the program writes to the far end of a line, on its own thread.
class LineReader {
public:
    explicit LineReader(int fd) : m_fd(fd), m_thread([this] { Run(); }) {}
    ~LineReader() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    std::string Bytes()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_bytes;
    }
    // Waits (bounded) until no byte came for quietMs.
    std::string WaitQuiet(int quietMs = 300, int limitMs = 20000)
    {
        size_t last = SIZE_MAX;
        for (int waited = 0; waited < limitMs; waited += quietMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(quietMs));
            const size_t now = Bytes().size();
            if (now == last)
                break;
            last = now;
        }
        return Bytes();
    }
    // Stops taking bytes: a cutter whose buffer is full.
    std::atomic<bool> paused{false};

private:
    void Run()
    {
        while (!m_stop) {
            if (paused) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            pollfd entry{m_fd, POLLIN, 0};
            if (poll(&entry, 1, 20) <= 0)
                continue;
            char buffer[65536];
            const ssize_t got = read(m_fd, buffer, sizeof(buffer));
            if (got <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            std::lock_guard<std::mutex> hold(m_lock);
            m_bytes.append(buffer, static_cast<size_t>(got));
        }
    }

    int m_fd;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::string m_bytes;
    std::thread m_thread;
};

struct PenPoint {
    bool down;
    long x;
    long y;
};

// The PU/PD moves of HP-GL bytes, in order (every coordinate pair of each instruction).
inline std::vector<PenPoint> DecodePenMoves(const std::string& bytes)
{
    std::vector<PenPoint> out;
    static const std::regex instruction("(PU|PD)([-0-9,]*);");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), instruction); it != std::sregex_iterator(); ++it) {
        const bool down = (*it)[1] == "PD";
        const std::string numbers = (*it)[2];
        std::vector<long> values;
        size_t start = 0;
        while (start < numbers.size()) {
            size_t comma = numbers.find(',', start);
            if (comma == std::string::npos)
                comma = numbers.size();
            if (comma > start)
                values.push_back(std::stol(numbers.substr(start, comma - start)));
            start = comma + 1;
        }
        for (size_t i = 0; i + 1 < values.size(); i += 2)
            out.push_back({down, values[i], values[i + 1]});
    }
    return out;
}

class CutFlowTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        home = TestFolder();
        std::filesystem::create_directories(home / "config");
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (home / "config").c_str()));
        GetNuboPreferences().ResetToDefaults();
        if (!CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            StartCutterCatalogue(PathOf(home / "plugins"));
        InstallDriverMakers();
        InstallControlDropListAccess();
        workspace = std::make_unique<TestWorkspace>();
        if (!workspace->GetDocument()->GetCurrentPage())
            workspace->GetDocument()->AddPage(true);
    }

    void TearDown() override
    {
        workspace.reset();
        StopCutterCatalogue();
        UiTest::TearDown();
    }

    static CZR_NuboCutterCatalogue* Users()
    {
        return CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup);
    }
    static CZR_NuboCutter* Brand(int id)
    {
        CZR_NuboCutterCatalogue* all = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup);
        for (CZR_NuboCutter* cutter : all ? all->cutters : std::vector<CZR_NuboCutter*>{})
            if (cutter->kind == id)
                return cutter;
        return nullptr;
    }
    // The brand in the user's list, current.
    static CZR_NuboCutter* MakeActive(CZR_NuboCutter* cutter)
    {
        Users()->AddCutter(cutter);
        Users()->SetCurrentCutter(cutter);
        return cutter;
    }

    // The Roland cutter of the catalogue on a serial line, with a pen: no blade offset, no overcut.
    CZR_NuboCutter* RolandOn(const std::string& port)
    {
        CZR_NuboCutter* roland = Brand(48);
        EXPECT_TRUE(roland);
        if (!roland)
            return nullptr;
        CZR_NuboCutterSettings* model = roland->GetCurrentSettings();
        model->connection_type = kConnectionSerial;
        model->ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 1;
        model->ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(Utf8ToUtf16(port).c_str());
        model->tool.holder_type = CZR_NuboCutterSettingsToolData::kHolderPen;
        model->tool.blade_offset = 0.0;
        model->tool.blade_overcut = 0.0;
        model->cutmode = CZR_NuboCutterSettings::CUTMODE_WYSIWYG;
        return MakeActive(roland);
    }

    CZR_NuboObject* AddShape(std::unique_ptr<CZR_NuboObject> shape)
    {
        CZR_NuboObject* raw = shape.get();
        EXPECT_TRUE(workspace->GetDocument()->GetCurrentPage()->AddObject(shape, 0, nullptr));
        return raw;
    }

    // The cut dialog presses "Cut" as soon as it shows.
    void PressCutInDialog()
    {
        headless->ScriptDialog(612, [](HWND dialog) { Click(dialog, 1369); });
    }

    std::filesystem::path home;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::unique_ptr<TestWorkspace> workspace;
    RecordingClock clock;
};

} // namespace cuttest
