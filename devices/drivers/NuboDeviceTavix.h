#pragma once
// The Tavix sign cutters and their i-Vorn model. Both write absolute "PU"/"PD" moves, gather them
// into whole chunks while output is buffered, and tell the cutter's optical sensor where the
// registration marks lie with escape-framed commands. The Tavix driver stands on the generic HPGL
// driver; the i-Vorn on the HPGL base, and opens every job and test with a status request.

#include "devices/base/NuboDeviceHpgl.h"
#include "devices/finder/NuboUsbBrands.h"

#include <string>

// The commands both share, on either base.
template <class Base> class TavixCommands : public Base {
public:
    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override { FlushBody(true); }
    void AppendEnd() override { this->outBuffer += "PG;"; }
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool TestCut2(CZR_NuboDocument* testDocument) override;
    bool ReadRegMarks(CZR_NuboRegMarksBase* marks) override;

    // The escape-framed status request that opens each i-Vorn exchange.
    static const char* StatusRequest() { return "\x1b.R99:"; }

protected:
    // Writes whole chunks, and with force the rest too; everything goes to an output file at once.
    void FlushBody(bool force);
    // The model's acceleration and tool-offset commands for the first tool.
    std::string ToolCommands();
    // Finds and opens the cutter for a test; false with status 19.
    bool OpenForTest(CZR_NuboDocument* testDocument);

    // Set by the i-Vorn: the status request, its test texts, no speed in files.
    bool m_iVorn = false;
};

class CZR_NuboDeviceTavix : public TavixCommands<CZR_NuboDeviceHpglGeneric> {
public:
    CZR_NuboDeviceTavix();
    ~CZR_NuboDeviceTavix() override;

    // Each moves the head against the usual brand convention, after beginning when needed.
    void JogYPlus(int32_t stepIndex) override;
    void JogYMinus(int32_t stepIndex) override;
    void JogXPlus(int32_t stepIndex) override;
    void JogXMinus(int32_t stepIndex) override;
    void FinishJob() override;
    void AdjustOriginForMarks() override;

    CZR_NuboUsb_Tavix tavixFinder;
};

class CZR_NuboDeviceTavixIVorn : public TavixCommands<CZR_NuboDeviceHpgl> {
public:
    CZR_NuboDeviceTavixIVorn();
    ~CZR_NuboDeviceTavixIVorn() override;

    // The same directions as the Tavix jogs, without a forced flush after the move.
    void JogYPlus(int32_t stepIndex) override;
    void JogYMinus(int32_t stepIndex) override;
    void JogXPlus(int32_t stepIndex) override;
    void JogXMinus(int32_t stepIndex) override;
    void FinishJob() override;
    void AdjustOriginForMarks() override;

    CZR_NuboUsb_TavixIVorn iVornFinder;
};

extern template class TavixCommands<CZR_NuboDeviceHpglGeneric>;
extern template class TavixCommands<CZR_NuboDeviceHpgl>;
