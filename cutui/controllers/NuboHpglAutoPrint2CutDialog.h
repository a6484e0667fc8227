#pragma once
// The automatic print-and-cut of the cutters whose sensor finds the printed marks ("Print and
// Cut", template 864): an introduction, a scan step ("Start Scan") and a done step ("Cut"). The
// cutter searches the marks itself; the dialog reads them back, hands them to the cutter's mark
// set and ends with 1 so that the cut flow cuts the single pass it prepared. The mark set's
// ScanMode and ScanStepWithJog and the model's AutoScanFlags shorten the road (see the end rules
// in EndWithResult). Graphtec searches on a thread under the scan progress window, Tavix ends with
// 1451 without a read-back, Pazzles never scans in the dialog, the KNK Zing Orbit has its own hint
// folder and always closes the connection at the end.

#include "cutui/controllers/NuboHpglPrint2CutDialog.h"

#include <thread>

class CZR_NuboProgress;
class CZR_NuboRegMarksBase;

class CZR_NuboHpglAutoPrint2CutDialog : public CZR_NuboHpglPrint2CutDialog {
public:
    static constexpr unsigned kTemplateId = 864;
    static constexpr int kEndCut = 1451;
    // AutoScanFlags bits.
    static constexpr int32_t kScanNoWait = 1;
    static constexpr int32_t kScanCutAtOnce = 2;
    static constexpr int32_t kScanKeepMarks = 4;
    // Steps.
    static constexpr int kStepScan = 1;
    static constexpr int kStepDone = 2;
    // The extra control groups of the mix-in this dialog shows by their flags.
    static constexpr uint32_t kExtraGroups = 0x10 | 0x400 | 0x800 | 0x800000 | 0x1000000;

    CZR_NuboHpglAutoPrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document, CZR_NuboCutJob* job,
                                    CZR_NuboDevice* device, PrintCutMarkRecord* record);
    ~CZR_NuboHpglAutoPrint2CutDialog() override;

    // ---- Own operations, in slot order
    // The scan run under the scan progress window; nothing in the common class.
    virtual void StartMarkScan(CZR_NuboProgress* progress);

    // ---- Overrides
    void MoveHeadTo(double x, double y) override;
    void OnCalibrateLaser() override;
    void EndWithResult(int result) override;
    void SetHintFolder() override;
    void GoToStep(int step) override;
    void OnNext() override;
    void OnPrev() override;
    void Step(int delta) override;
    bool SetupControls() override;
    void OnPositionConfirmed(int32_t x, int32_t y) override;
    void OnPollTimer() override {}
    void Ok() override { OnNext(); }

    bool ScanSucceeded() const { return scanSucceeded; }
    bool IsAutoStart() const { return autoStart; }

protected:
    int32_t ScanFlags() const;
    int32_t ScanMode() const;
    bool ScanStepWithJog() const;
    // The model's second capability word has the calibration button's bit.
    bool OffersCalibrate() const;
    // All passes of the job replaced by one pass of the checked colour groups (no check).
    void MakeSinglePass();
    // The found marks to the mark set (which corrects the cut).
    void HandOverFoundMarks();
    // The mix-in's extra control groups by their flags.
    void ShowExtraGroups();
    // The scan step's search, the waiting dialog and the read-back.
    virtual void ScanAtScanStep();

    CZR_NuboRegMarksBase* marks = nullptr;
    bool autoStart = false;
    bool scanSucceeded = false;
};

// The search runs on a thread while the user-interface thread serves the scan progress window;
// a found scan ends the wizard with 1, a failed one shows "Scan Failure" and keeps the scan step.
class CZR_NuboGraphtecAutoPrint2CutDialog : public CZR_NuboHpglAutoPrint2CutDialog {
public:
    using CZR_NuboHpglAutoPrint2CutDialog::CZR_NuboHpglAutoPrint2CutDialog;
    ~CZR_NuboGraphtecAutoPrint2CutDialog() override;

    void StartMarkScan(CZR_NuboProgress* progress) override;
    void GoToStep(int step) override;
    void OnNext() override;
    void OnPositionConfirmed(int32_t x, int32_t y) override;

protected:
    // Runs the scan progress window over the search and joins the search thread.
    void RunScan();
    // Waits for a search thread that is still running.
    void JoinScan();

    std::thread scanThread;
};

// No waiting dialog, no read-back, no hand-off; 1 ends with 1451 and leaves the connection open.
class CZR_NuboTavixAutoPrint2CutDialog : public CZR_NuboHpglAutoPrint2CutDialog {
public:
    using CZR_NuboHpglAutoPrint2CutDialog::CZR_NuboHpglAutoPrint2CutDialog;

    bool SetupControls() override;
    void GoToStep(int step) override;
    void OnNext() override;
    void OnPositionConfirmed(int32_t x, int32_t y) override;
    void EndWithResult(int result) override;
};

// The cutter scans the marks while it cuts: "Start Scan" on the introduction reads the values and
// ends with 1451. The dialog never opens the connection (template 860 has no jog pad).
class CZR_NuboPazzlesAutoPrint2CutDialog : public CZR_NuboHpglAutoPrint2CutDialog {
public:
    static constexpr unsigned kTemplateId = 860;

    CZR_NuboPazzlesAutoPrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                       CZR_NuboCutJob* job, CZR_NuboDevice* device, PrintCutMarkRecord* record);

    void SetHintFolder() override;
    // Always the introduction.
    void GoToStep(int step) override;
    void OnNext() override;
    void OnPrev() override {}
    void OnPositionConfirmed(int32_t, int32_t) override {}
    void EndWithResult(int result) override;
};

// Its own hint folder; every end closes the connection (the cut opens it again), and any end but
// 1 returns the head to 0,0.
class CZR_NuboKnkOrbitAutoPrint2CutDialog : public CZR_NuboHpglAutoPrint2CutDialog {
public:
    using CZR_NuboHpglAutoPrint2CutDialog::CZR_NuboHpglAutoPrint2CutDialog;

    void SetHintFolder() override;
    void EndWithResult(int result) override;
};
