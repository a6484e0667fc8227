#pragma once
// Pieces of the driver tests: a clock that records pauses instead of taking them, a progress that
// records what the driver reports, a brand of plain models, a builder of made commands, a
// transport that records each write, and the Roland driver with that builder.

#include "core/NuboProgress.h"
#include "cutjob/NuboCutJob.h"
#include "cutjob/builders/NuboCommandBuilderBase.h"
#include "cutjob/builders/NuboHpglCommands.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarksBase.h"
#include "devices/base/DriverClock.h"
#include "devices/base/GenericBase.h"
#include "devices/drivers/NuboDeviceRoland.h"
#include "devices/base/NuboLog.h"
#include "devices/finder/NuboUsbBase.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PtyPair;

class RecordingClock : public CZR_DriverClock {
public:
    RecordingClock() : m_previous(SetDriverClock(this)) {}
    ~RecordingClock() override { SetDriverClock(m_previous); }
    RecordingClock(const RecordingClock&) = delete;
    RecordingClock& operator=(const RecordingClock&) = delete;

    bool Sleep(int milliseconds, const std::atomic<bool>* cancel) override
    {
        sleeps.push_back(milliseconds);
        return !(cancel && cancel->load());
    }

    std::vector<int> sleeps;

private:
    CZR_DriverClock* m_previous;
};

class RecordingProgress : public CZR_NuboProgress {
public:
    void SetTextById(int32_t id) override { texts.push_back(id); }
    void SetRange(int32_t minimum, int32_t maximum) override
    {
        rangeMin = minimum;
        rangeMax = maximum;
    }
    void Advance(int32_t steps) override { advanced += steps; }

    std::vector<int32_t> texts;
    int32_t rangeMin = -1;
    int32_t rangeMax = -1;
    int32_t advanced = 0;
};

// A model whose registration marks the test owns.
class MarkedModel : public CZR_NuboCutterSettings {
public:
    MarkedModel(CZR_NuboCutter* owner, const char16_t* key) : CZR_NuboCutterSettings(owner, key), marks(owner) {}
    CZR_NuboRegMarksBase* GetRegMarks() override { return withMarks ? &marks : nullptr; }

    CZR_NuboRegMarksBase marks;
    bool withMarks = true;
};

// A brand of plain models (six unless asked); points go to device units (1016 per inch) and, when
// flip is set, are mirrored within a 12-inch media as the brands do.
class ModelListBrand : public CZR_NuboCutter {
public:
    explicit ModelListBrand(int count = 6);
    int32_t GetOriginCorner() override { return originCorner; }
    CZR_NuboDevice* CreateDevice() override { return nullptr; }
    CZR_NuboCutterSettings* GetCurrentSettings() override;
    void OrientPoint(double* x, double* y) override;
    void MapCutPoint(double x, double y, double& outX, double& outY) override;

    MarkedModel& Model() { return *m_models[current_model]; }

    int32_t originCorner = 0;
    bool flip = false;

private:
    std::vector<std::unique_ptr<MarkedModel>> m_models;
};

// A builder of made commands: each path the sorter hands over becomes one cut path of its points
// (a curve cut into 16 chords); a script, when given, fills the list instead when a build begins.
class MadeCommandsBuilder : public CZR_NuboCommandBuilderBase {
public:
    using Script = std::function<void(CZR_NuboHpglCommandList&)>;
    explicit MadeCommandsBuilder(Script fill = {}) : m_script(std::move(fill)) {}

    bool Begin() override;
    void Move(double x, double y) override;
    void CutLine(double x1, double y1, double x2, double y2) override;
    void CutCurve(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) override;
    void EndPath(bool closed) override;
    int32_t GetCommandCount() const override { return static_cast<int32_t>(list.commands.size()); }

    CZR_NuboHpglCommandList list;

private:
    void Take(double x, double y);
    void Widen(double x, double y);

    Script m_script;
    std::unique_ptr<CZR_NuboHpglCommandCutPath> m_open;
};

// Script pieces.
void AddMove(CZR_NuboHpglCommandList& list, double x, double y);
void AddPath(CZR_NuboHpglCommandList& list, std::initializer_list<double> xy);
template <class T> void AddPlain(CZR_NuboHpglCommandList& list)
{
    list.commands.push_back(std::make_unique<T>());
}

// Records the size and bytes of every write; takes at most `take` bytes a write (-1: all).
class RecordingTransport : public CZR_NuboDevice_GenericBase {
public:
    RecordingTransport() : CZR_NuboDevice_GenericBase(nullptr) {}
    bool FindDevice(int, int, const char16_t*) override { return true; }
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings&) override { return true; }
    bool Close() override { return true; }
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override;
    [[nodiscard]] bool Read(uint8_t*, int, int* read) override
    {
        if (read)
            *read = 0;
        return false;
    }

    std::vector<int> sizes;
    std::string bytes;
    int take = -1;
    // Set from inside a write, as a user who cancels while data is on its way.
    std::atomic<bool>* cancelAfterFirstWrite = nullptr;
};

// A finder holding a transport the test gives it.
class HandFinder : public CZR_NuboUsb_Base {
public:
    RecordingTransport* Hold(std::unique_ptr<RecordingTransport> transport)
    {
        auto* raw = transport.get();
        Store(SlotSerial, std::move(transport));
        return raw;
    }
    bool FindDevice(CZR_NuboCutter*) override { return HasTransport(); }
    // Closes the transport but keeps it, so the test can read what it recorded.
    bool Close() override
    {
        if (CZR_Device* transport = GetTransport())
            transport->Close();
        return true;
    }
};

// The Roland driver with the builder of made commands.
class TestRoland : public CZR_NuboDeviceRoland {
public:
    CZR_NuboCommandBuilderBase* CreateCommandBuilder() override { return new MadeCommandsBuilder(script); }
    const CZR_NuboHpglCommandList* GetBuiltCommands() override;

    MadeCommandsBuilder::Script script;
};

// A page with one cut pass of the page's objects and its cut job, filled into a model's job record.
struct JobFixture {
    JobFixture();
    void Fill(CZR_NuboCutterSettings& settings);
    void Add(std::unique_ptr<CZR_NuboObject> object);

    CZR_NuboDocument document;
    CZR_NuboPage* page = nullptr;
    CZR_NuboCutJob job;
    CZR_NuboCutPass* pass = nullptr;
};

// A brand driver with the builder of made commands and its protected bodies in reach.
template <class Driver> class Made : public Driver {
public:
    CZR_NuboCommandBuilderBase* CreateCommandBuilder() override { return new MadeCommandsBuilder(script); }
    const CZR_NuboHpglCommandList* GetBuiltCommands() override
    {
        auto* made = dynamic_cast<MadeCommandsBuilder*>(this->builder.get());
        return made ? &made->list : nullptr;
    }

    MadeCommandsBuilder::Script script;
};

// The fixture job of the brand drivers: a square of 1000 units and a quarter arc cut into chords.
void SquareAndArc(CZR_NuboHpglCommandList& list);

// A recording transport whose reads hand out the chunks given, then nothing; endless repeats the
// last chunk for ever.
class ReplyingTransport : public RecordingTransport {
public:
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read) override
    {
        ++reads;
        *read = 0;
        if (chunks.empty())
            return false;
        std::string& chunk = chunks.front();
        const int n = std::min(length, static_cast<int>(chunk.size()));
        std::memcpy(buffer, chunk.data(), static_cast<size_t>(n));
        *read = n;
        if (!endless || chunks.size() > 1) {
            chunk.erase(0, static_cast<size_t>(n));
            if (chunk.empty())
                chunks.pop_front();
        }
        return true;
    }

    std::deque<std::string> chunks;
    bool endless = false;
    int reads = 0;
};

// Has hp2xx read the HP-GL and checks the extent it reports, within one unit (skips the test
// without hp2xx).
void ExpectPlotExtent(const std::string& plot, double left, double top, double right, double bottom);

// A brand whose X conversion of document units doubles the value when asked, and whose speeds
// follow the ladder of the brands that count speed steps (300 mm/s is step 67) when asked.
class ConvertingBrand : public ModelListBrand {
public:
    double DocToDeviceX(double value) override { return doubling ? 2.0 * value : ModelListBrand::DocToDeviceX(value); }
    int32_t SpeedValueToStep(int32_t value) override;
    int32_t SpeedStepToValue(int32_t step) override;

    bool doubling = false;
    bool ladderSpeed = false;
};

// The brand drivers' fixture: a brand of plain models, a job, a recording clock and progress, a
// log and a finder that holds what a test gives it.
class HpglDriverTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Points the brand's current model at the pseudo-terminal.
    MarkedModel& SerialModel(const PtyPair& pty, int position, int32_t language);

    // Gives the driver the test's brand and log and a finder holding a recording transport.
    template <class D> RecordingTransport* Record(D& driver)
    {
        driver.cutter = &brand;
        driver.log = &log;
        RecordingTransport* recorder = finder.Hold(std::make_unique<RecordingTransport>());
        driver.finder = &finder;
        return recorder;
    }

    RecordingClock clock;
    ConvertingBrand brand;
    JobFixture job;
    RecordingProgress progress;
    CZR_NuboLog log;
    HandFinder finder;
};
