#pragma once
// Shared by the desktop tests that cut through the real main window: a driver clock without pauses,
// the set-up of the cutter catalogue for a test, a cutter at the far end of a pseudo-terminal, a
// main window that counts finished cuts and keeps their outcome codes, and a rectangle shape.

#include "GtkTestSupport.h"

#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "cutters/CutterSettings.h"
#include "devices/base/DriverClock.h"
#include "devices/drivers/DriverMakers.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObjectShape.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "tests/support/TestSandbox.h"
#include "ui/controls/ControlDropListAccess.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace cutflowtest {

// The drivers' pauses cost nothing here; the cutter's pace is the reader's.
class NoPauseClock : public CZR_DriverClock {
public:
    bool Sleep(int, const std::atomic<bool>* cancel) override { return !(cancel && cancel->load()); }
};

// What a desktop cut needs before the main window opens: a configuration folder of the test's own,
// default preferences, the cutter catalogue with the drivers' makers and (unless asked otherwise) the
// clock without pauses. The end empties the user's cutter list, stops the catalogue and puts the
// clock back, so later tests start clean whatever failed.
class DesktopCutRig {
public:
    explicit DesktopCutRig(bool quickClock = true)
        : root(TestFolder()), m_configHome("XDG_CONFIG_HOME", MakeConfigFolder(root).c_str())
    {
        InstallWindowResourceProviders();
        GetNuboPreferences().ResetToDefaults();
        started = StartCutterCatalogue(PathOf(root / "plugins"));
        InstallDriverMakers();
        InstallControlDropListAccess();
        if (quickClock)
            m_previousClock = SetDriverClock(&m_clock);
        m_clockSet = quickClock;
    }
    ~DesktopCutRig()
    {
        if (CZR_NuboCutterCatalogue* users = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup)) {
            users->SetCurrentCutter(nullptr);
            users->cutters.clear();
        }
        StopCutterCatalogue();
        if (m_clockSet)
            SetDriverClock(m_previousClock);
    }
    DesktopCutRig(const DesktopCutRig&) = delete;
    DesktopCutRig& operator=(const DesktopCutRig&) = delete;

    // The last brand of the catalogue that `pick` accepts; null when none does.
    CZR_NuboCutter* FindBrand(const std::function<bool(CZR_NuboCutter*)>& pick) const
    {
        CZR_NuboCutter* found = nullptr;
        if (CZR_NuboCutterCatalogue* all = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            for (CZR_NuboCutter* brand : all->cutters)
                if (pick(brand))
                    found = brand;
        return found;
    }

    // The brand's current model on the serial line `port`, the brand in the user's list and current.
    CZR_NuboCutterSettings* UseOnSerialPort(CZR_NuboCutter* brand, const std::string& port) const
    {
        CZR_NuboCutterSettings* model = brand->GetCurrentSettings();
        model->connection_type = kConnectionSerial;
        model->ports[CZR_NuboCutterSettings::PORT_SERIAL].kind = kConnectionSerial;
        model->ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 1;
        model->ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(Utf8ToUtf16(port).c_str());
        if (CZR_NuboCutterCatalogue* users = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup)) {
            users->AddCutter(brand);
            users->SetCurrentCutter(brand);
        }
        return model;
    }

    const std::filesystem::path root;
    bool started = false;

private:
    static std::filesystem::path MakeConfigFolder(const std::filesystem::path& root)
    {
        std::filesystem::create_directories(root / "config");
        return root / "config";
    }

    ScopedEnvironment m_configHome;
    NoPauseClock m_clock;
    CZR_DriverClock* m_previousClock = nullptr;
    bool m_clockSet = false;
};

// A cutter at the far end of a pseudo-terminal: the driver opens `Port()`; a thread of the test keeps
// whatever arrives while reading is on. A second descriptor keeps the line open from the start, so
// the driver never sees a hang-up between its opens.
class PtyCutter {
public:
    explicit PtyCutter(bool reading = true) : m_reading(reading)
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        m_port = ptsname(m_master);
        m_keepOpen = open(m_port.c_str(), O_RDWR | O_NOCTTY);
        m_reader = std::thread([this] { ReadLoop(); });
    }
    ~PtyCutter()
    {
        Stop();
        if (m_keepOpen >= 0)
            close(m_keepOpen);
        if (m_master >= 0)
            close(m_master);
    }
    PtyCutter(const PtyCutter&) = delete;
    PtyCutter& operator=(const PtyCutter&) = delete;

    bool Opened() const { return m_master >= 0 && !m_port.empty(); }
    const std::string& Port() const { return m_port; }
    void SetReading(bool on) { m_reading = on; }
    // Ends the reading thread; what arrived stays.
    void Stop()
    {
        m_stop = true;
        if (m_reader.joinable())
            m_reader.join();
    }
    std::string Received()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_received;
    }

private:
    void ReadLoop()
    {
        while (!m_stop) {
            if (!m_reading) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            pollfd entry{m_master, POLLIN, 0};
            if (poll(&entry, 1, 20) <= 0)
                continue;
            char buffer[65536];
            const ssize_t got = read(m_master, buffer, sizeof(buffer));
            if (got > 0) {
                std::lock_guard<std::mutex> hold(m_lock);
                m_received.append(buffer, static_cast<size_t>(got));
            }
        }
    }

    int m_master = -1;
    int m_keepOpen = -1;
    std::string m_port;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_reading;
    std::mutex m_lock;
    std::string m_received;
    std::thread m_reader;
};

// As a user would: xdotool waits for the visible window whose name matches `title`, focuses it and
// presses `key` (Return presses a dialog's default button). False when any step fails.
inline bool PressKeyIn(const std::string& title, const std::string& key, int waitMs)
{
    std::string found;
    if (gtktest::RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", title}, waitMs, &found) != 0)
        return false;
    std::istringstream ids(found);
    std::string id;
    ids >> id;
    gtktest::RunChild({"xdotool", "windowfocus", id}, waitMs);
    return gtktest::RunChild({"xdotool", "key", "--clearmodifiers", key}, waitMs) == 0;
}

class CountingWorkspace : public CZR_NuboWorkspaceDialog {
public:
    bool OnCutDone3() override
    {
        ++ended;
        return CZR_NuboWorkspaceDialog::OnCutDone3();
    }
    void ReportCutResult(int brand, int code, HWND owner) override
    {
        reports.push_back(code);
        CZR_NuboWorkspaceDialog::ReportCutResult(brand, code, owner);
    }
    std::atomic<int> ended{0};
    std::vector<int> reports;
};

inline std::unique_ptr<CZR_NuboObject> Rectangle(double left, double top, double right, double bottom)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    auto path = std::make_unique<CZR_NuboSubPath>();
    path->MoveTo(left, top);
    path->LineTo(right, top);
    path->LineTo(right, bottom);
    path->LineTo(left, bottom);
    path->Close();
    if (shape->OwnPathList().AddSubPath(path.get()))
        path.release();
    shape->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
    return shape;
}

} // namespace cutflowtest
