#pragma once
// The print-and-cut and laser calibration dialogs of the AM.CO.ZA cutters. The manual wizard and
// the calibration are the HPGL family's with the brand's own hint pages, head targets, session
// start and offset rule. The automatic dialog ("Print and Cut", template 864) only sets the
// material values and starts the job: the cutter's sensor finds the marks itself.

#include "cutui/NuboCutSettingsMaterialControls4.h"
#include "cutui/controllers/NuboHpglCalibrateDialog.h"
#include "cutui/controllers/NuboHpglControllerDialogBase.h"
#include "cutui/controllers/NuboHpglPrint2CutDialog.h"
#include "cutui/controllers/PrintCutMarkRecord.h"

class CZR_NuboCutJob;
class CZR_NuboCutUI;
class CZR_NuboRegMarksBase;

// The laser calibration: the session starts with the begin string and the two-second timer (the
// AM.CO.ZA driver's keep-alive sends nothing); the laser step takes the head back to the cross
// without the laser offset; the offset is the head position less the origin less the position
// remembered when the laser step began.
class CZR_NuboAmCoZaCalibrateDialog : public CZR_NuboHpglCalibrateDialog {
public:
    CZR_NuboAmCoZaCalibrateDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDevice* device);

    void BeginCutterSession() override;
    void OnPollTimer() override;
    void ShowLaserStep() override;
    void ComputePointerOffset() override;
};

// The manual wizard: its hint folder and the head targets of its pages.
class CZR_NuboAmCoZaPrint2CutDialog : public CZR_NuboHpglPrint2CutDialog {
public:
    using CZR_NuboHpglPrint2CutDialog::CZR_NuboHpglPrint2CutDialog;

    void SetHintFolder() override;
    void GoToStep(int step) override;
    // Where the head goes for a page (the design frame, before MapPoint); false for page 0.
    bool PageTarget(int page, double& x, double& y);
};

class CZR_NuboAmCoZaAutoPrint2CutDialog : public CZR_NuboHpglControllerDialogBase,
                                          public CZR_NuboCutSettingsMaterialControls4 {
public:
    static constexpr unsigned kTemplateId = 864;
    static constexpr int kCalibrateItem = 1449;
    static constexpr int kPrevItem = 1450;
    static constexpr int kNextItem = 1451;
    static constexpr int kPrintItem = 1452;
    static constexpr int kSoftwareSpeedItem = 1169;
    static constexpr unsigned kTextStartScan = 537;
    // The material controls' bit that offers the software speed and pressure check box.
    static constexpr uint32_t kFlagSoftwareSpeed = 0x1000;

    CZR_NuboAmCoZaAutoPrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                      CZR_NuboCutJob* job, CZR_NuboDevice* device, PrintCutMarkRecord* record);
    ~CZR_NuboAmCoZaAutoPrint2CutDialog() override;

    // Binds and fills the controls without the jog keys of the controller dialogs.
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnHScroll(WPARAM wParam, HWND control) override;
    bool SetupControls() override;
    void Cancel() override;
    int DefaultCommand() override { return kNextItem; }

    virtual void MoveHeadTo(double x, double y);
    virtual void OnCalibrate();
    // As End, except that 1 ends with 1451 (go on to cut).
    virtual void EndWithResult(int result);
    virtual void SetHintFolder();
    virtual void ShowPage(int page);
    virtual void OnNext();
    virtual void OnPrev();
    virtual void OnPrint();
    virtual void ChangePage(int step);
    virtual void LoadValues();
    // False (said) when the controls refuse their values or no colour group is checked.
    virtual bool SaveValues();

    void SetController(CZR_NuboCutUI* controller) { m_controller = controller; }
    int GetPage() const { return m_page; }
    PrintCutMarkRecord* GetRecord() const { return m_record; }

private:
    CZR_NuboDocument* m_document;
    CZR_NuboCutJob* m_job;
    PrintCutMarkRecord* m_record;
    CZR_NuboCutUI* m_controller = nullptr;
    CZR_NuboRegMarksBase* m_marks = nullptr;
    int m_page = 0;
    CZR_ControlButton m_calibrate, m_prev, m_next;
    CZR_ControlCheckBox m_softwareSpeed;
};
