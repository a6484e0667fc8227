#pragma once
// The cut flow controller: one per main window, owned by it. Every cut-related command of the main
// window ends in one of its entry points; it picks the brand's handlers once per session, makes the
// session's driver, has the main window show the brand's dialogs and acts on the code each dialog
// ends with; a cut becomes passes, and each pass is sent to the driver on a job thread while the
// modal progress window runs. User-interface thread only, except the job thread's procedure.

#include "cutjob/NuboCutJob.h"
#include "cutui/controllers/PrintCutMarkRecord.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

class CZR_Dialog;
class CZR_NuboCutter;
class CZR_NuboCutterSettings;
class CZR_NuboDevice;
class CZR_NuboDocument;
class CZR_NuboLocalNetworkCommand_CutJob;
class CZR_NuboLog;
class CZR_NuboPage;
class CZR_NuboPen;
class CZR_NuboProgress;
class CZR_NuboWorkspaceUI;

class CZR_NuboCutUI {
public:
    // Action flags: the kind of the session.
    static constexpr uint32_t kActionCut = 0;
    static constexpr uint32_t kActionPrintAndCut = 1;
    static constexpr uint32_t kActionPointerPreview = 2;
    static constexpr uint32_t kActionCalibrate = 0x100;
    static constexpr uint32_t kActionCalibrateOrigin = 0x200;
    static constexpr uint32_t kActionMatOrigin = 0x400;
    static constexpr uint32_t kActionSettings = 0x800;
    static constexpr uint32_t kActionRemote = 0x1000;

    // End codes of the cut dialog and its panes.
    static constexpr int kEndCut = 1;
    static constexpr int kEndCancel = 2;
    static constexpr int kEndPrintAndCut = 1462;
    static constexpr int kEndSaveToFile = 1923;
    static constexpr int kEndSetOrigin = 2110;
    static constexpr int kEndPointerPreview = 1817;
    static constexpr int kEndCalibrate = 1376;
    static constexpr int kEndSettings = 1742;
    static constexpr int kEndTestCut = 1905;
    static constexpr int kEndReplaceTool = 2201;
    // Answers of the per-pass prompts.
    static constexpr int kPromptCut = 1490;
    static constexpr int kPromptStop = 1491;
    static constexpr int kPromptSkip = 1493;
    // The pass index that ends the session at the next lookup.
    static constexpr int32_t kNoMorePasses = 0xFFFF;

    using ActHandler = bool (CZR_NuboCutUI::*)(CZR_NuboCutter*, uint32_t);
    using DialogHandler = bool (CZR_NuboCutUI::*)(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*,
                                                  CZR_NuboDevice*);
    using StartHandler = bool (CZR_NuboCutUI::*)();

    // The brand's handlers, chosen once per session; an empty slot does nothing.
    struct HANDLERS {
        ActHandler Act = nullptr;
        DialogHandler CutDialog = nullptr;
        DialogHandler Settings = nullptr;
        DialogHandler TestCut = nullptr;
        DialogHandler Print2Cut = nullptr;
        DialogHandler AutoPrint2Cut = nullptr;
        DialogHandler Calibrate = nullptr;
        DialogHandler CalibrateEdit = nullptr;
        DialogHandler AutoMarkEdit = nullptr;
        DialogHandler CalibrateOrigin = nullptr;
        DialogHandler SetOrigin = nullptr;
        DialogHandler ReplaceTool = nullptr;
        StartHandler StartCut = nullptr;
        StartHandler NextPass = nullptr;
        StartHandler CutPass = nullptr;
    };

    // What the job thread works on. The user-interface thread fills it before the thread starts
    // and reads it only after joining it.
    struct JOB_THREAD {
        CZR_NuboDevice* driver = nullptr;
        CZR_NuboDocument* document = nullptr;
        CZR_NuboPage* page = nullptr;
        CZR_NuboCutterSettings* settings = nullptr; // null asks for a whole-page job
        CZR_NuboProgress* progress = nullptr;
        CZR_NuboCutUI* owner = nullptr;
        std::atomic<bool> result{false};
        std::thread thread;
    };

    // The print-and-cut dialogs' shared record of expected and measured marks; its flag says a
    // pointer preview of a print-and-cut job has finished (the measured marks may be reused).
    using PRINT_CUT_STATE = PrintCutMarkRecord;

    explicit CZR_NuboCutUI(CZR_NuboWorkspaceUI* workspace);
    CZR_NuboCutUI(const CZR_NuboCutUI&) = delete;
    CZR_NuboCutUI& operator=(const CZR_NuboCutUI&) = delete;
    virtual ~CZR_NuboCutUI();

    // ---- Entry points of the main window
    virtual void SelectCutterHandlers(CZR_NuboCutter* cutter);
    virtual bool RunCutterAction(CZR_NuboCutter* cutter, uint32_t flags);
    virtual bool RunCalibration(CZR_NuboCutter* cutter);
    virtual bool RunCalibrateOrigin(CZR_NuboCutter* cutter);
    // A job a local-network peer sent; the controller owns the session from here on. False (and the
    // session dropped) while a cut runs or when the brand makes no driver.
    virtual bool RunRemoteCutJob(CZR_NuboCutter* cutter, std::unique_ptr<CZR_NuboLocalNetworkCommand_CutJob> session);

    // ---- Act
    virtual bool CutWithCutter(CZR_NuboCutter* cutter, uint32_t flags);

    // ---- Dialog makers
    virtual CZR_Dialog* MakeCutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document, CZR_NuboCutJob* job,
                                      CZR_NuboDevice* driver);
    virtual CZR_Dialog* MakeCutterSettingsDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                 CZR_NuboCutJob* job, CZR_NuboDevice* driver);
    virtual CZR_Dialog* MakeTestCutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                          CZR_NuboCutJob* job, CZR_NuboDevice* driver);
    // The AM.CO.ZA automatic print-and-cut dialog; no brand's table binds its runner.
    virtual CZR_Dialog* MakeAmCoZaAutoPrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                      CZR_NuboCutJob* job, CZR_NuboDevice* driver);
    // The KNK Force camera wizards, manual and automatic (the cutter finds all but one mark).
    virtual CZR_Dialog* MakeKnkForcePrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                    CZR_NuboCutJob* job, CZR_NuboDevice* driver);
    virtual CZR_Dialog* MakeKnkForceAutoPrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                        CZR_NuboCutJob* job, CZR_NuboDevice* driver);
    // The brand's manual print-and-cut wizard, laser calibration and offset editors; null for a
    // brand without one.
    virtual CZR_Dialog* MakePrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                            CZR_NuboCutJob* job, CZR_NuboDevice* driver);
    // The automatic print-and-cut dialog of the brand (Pazzles, Silhouette: their own makers).
    virtual CZR_Dialog* MakeAutoPrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                CZR_NuboCutJob* job, CZR_NuboDevice* driver);
    virtual CZR_Dialog* MakePazzlesAutoPrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                       CZR_NuboCutJob* job, CZR_NuboDevice* driver);
    virtual CZR_Dialog* MakeSilhouettePrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                      CZR_NuboCutJob* job, CZR_NuboDevice* driver);
    virtual CZR_Dialog* MakeKnkOrbitCalibrateEditDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                        CZR_NuboCutJob* job, CZR_NuboDevice* driver);
    virtual CZR_Dialog* MakeSilhouetteCalibrateEditDialog(CZR_NuboWorkspaceUI* workspace,
                                                          CZR_NuboDocument* document, CZR_NuboCutJob* job,
                                                          CZR_NuboDevice* driver);
    virtual CZR_Dialog* MakeCalibrateDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                            CZR_NuboCutJob* job, CZR_NuboDevice* driver);
    virtual CZR_Dialog* MakeCalibrateEditDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                CZR_NuboCutJob* job, CZR_NuboDevice* driver);
    virtual CZR_Dialog* MakeAutoMarkCalibrateEditDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                        CZR_NuboCutJob* job, CZR_NuboDevice* driver);

    // ---- Dialog runners (the handler slots)
    virtual bool RunCutDialog(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*, CZR_NuboDevice*);
    virtual bool RunCutDialogEcraft(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*, CZR_NuboDevice*);
    virtual bool RunCutDialogGraphtec(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*, CZR_NuboDevice*);
    virtual bool RunCutDialogRoland(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*, CZR_NuboDevice*);
    virtual bool RunCutterSettingsDialog(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*, CZR_NuboDevice*);
    virtual bool RunTestCutDialog(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*, CZR_NuboDevice*);
    virtual bool RunPrint2CutDialog(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*, CZR_NuboDevice*);
    virtual bool RunKnkForcePrint2CutDialog(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*, CZR_NuboDevice*);
    virtual bool RunAutoPrint2CutDialog(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*, CZR_NuboDevice*);
    virtual bool RunKnkForceAutoPrint2CutDialog(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*,
                                                CZR_NuboDevice*);
    virtual bool RunAmCoZaAutoPrint2CutDialog(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*, CZR_NuboDevice*);
    virtual bool RunPazzlesAutoPrint2CutDialog(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*,
                                               CZR_NuboDevice*);
    virtual bool RunSilhouettePrint2CutDialog(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*,
                                              CZR_NuboDevice*);
    virtual bool RunCalibrateDialog(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*, CZR_NuboDevice*);
    virtual bool RunCalibrateEditDialog(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*, CZR_NuboDevice*);
    virtual bool RunKnkOrbitCalibrateEditDialog(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*,
                                                CZR_NuboDevice*);
    virtual bool RunSilhouetteCalibrateEditDialog(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*,
                                                  CZR_NuboDevice*);
    virtual bool RunSetOriginDialog(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*, CZR_NuboDevice*);
    virtual bool RunReplaceToolDialog(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*, CZR_NuboDevice*);
    virtual bool RunAutoMarkCalibrateEditDialog(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*,
                                                CZR_NuboDevice*);
    // What the brands without a dialog of their own bind some slots to.
    virtual bool RunNothing(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*, CZR_NuboDevice*);

    // ---- Session steps
    virtual void SetupCutArea();
    // The cut rotation of a job for a brand and a document orientation: 90 for a page laid the
    // other way (orientation 1), else 0, and the opposite for the brands that take pages turned.
    static int32_t CutRotationFor(int brand, int32_t orientation);
    // Sets the output and cut rotations with the media's width and length for the current cutter
    // and document; run before every job, preview and file output.
    void ApplyCutOrientation();
    virtual bool StartSession(uint32_t flags);
    virtual void OnCutDialogEnd(int endCode);
    virtual void OnDialogClosed(int endCode);
    virtual void OnPrint2CutDialogEnd(int endCode);
    virtual void OnCalibrateDialogEnd(int endCode);
    virtual void ReturnToPrint2Cut(int endCode);
    virtual void ReturnToPrint2CutUnlessCalibrating(int endCode);
    virtual void OnColorJobPromptEnd(int endCode);
    virtual bool StartJobThread();

    // ---- The pass routes and the job
    virtual bool CutByColor();
    virtual bool NextColorPass();
    virtual bool CutCurrentPass();
    virtual bool CutByPasses();
    virtual bool NextPenPass();
    virtual bool CutCurrentPenPass();
    virtual bool RunJobWithProgress();
    virtual bool HandleJobOutcome(int endCode);
    virtual void OnLoadMatAnswer(int button);
    virtual void OnRepeatCutAnswer(int button);
    // The per-pass prompt of the pass at index; its end code.
    virtual int RunPassPrompt(int32_t index, unsigned templateId);

    static void CutJobThreadProc(JOB_THREAD* record);

    // ---- Reading the state
    const HANDLERS& GetHandlers() const { return m_handlers; }
    uint32_t GetActionFlags() const { return m_actionFlags; }
    CZR_NuboDevice* GetDriver() const { return m_driver.get(); }
    CZR_NuboCutter* GetCutter() const { return m_cutter; }
    CZR_NuboCutJob& GetCutJob() { return m_cutJob; }
    const PRINT_CUT_STATE* GetPrintCutState() const { return m_printCutState.get(); }
    // The mat size in inches when the cut flow began (width, height).
    const double* GetMatSizeOfJob() const { return m_matSizeOfJob; }
    int32_t GetPassIndex() const { return m_passIndex; }
    int32_t GetPassCount() const { return m_passCount; }
    int32_t GetPassesSent() const { return m_passesSent; }
    bool IsSaveToFile() const { return m_saveToFile != 0; }
    const double* GetCutArea() const { return m_cutArea; }
    CZR_NuboLog* GetLog() const { return m_log.get(); }
    bool IsJobRunning() const { return m_jobRunning; }

protected:
    // Deletes the previous driver and has the cutter make the session's; false when it makes none.
    bool MakeDriver(CZR_NuboCutter* cutter);
    // Runs a dialog-slot handler when bound; false when empty.
    bool CallSlot(DialogHandler slot);
    // "Cut", "Laser Cut Preview", "Save to file": the cut-start notification, then StartCut.
    void StartCut();
    // No pass left: driver closed and deleted, the job cleared, the main window told.
    void EndSession();
    // Joins the job thread if there is one.
    void JoinJobThread();
    // Writes the job description for the current pass into the model settings, fills the job
    // record and runs the job; true.
    bool SendCurrentPass();
    void SetPresetFilter(int32_t filter);
    int BrandNumber() const;
    CZR_NuboCutterSettings* CurrentSettings() const;
    // The information box of the cut flow (caption "Cut Session"), its answer.
    int ShowSessionMessage(unsigned textId);

    HANDLERS m_handlers;
    JOB_THREAD m_job;
    CZR_NuboWorkspaceUI* m_workspace;
    CZR_NuboDocument* m_document = nullptr;
    std::unique_ptr<CZR_NuboDevice> m_driver;
    CZR_NuboCutter* m_cutter = nullptr;
    uint32_t m_actionFlags = 0;
    std::unique_ptr<PRINT_CUT_STATE> m_printCutState;
    double m_matSizeOfJob[2] = {0.0, 0.0};
    CZR_NuboCutJob m_cutJob;
    CZR_NuboCutPass* m_currentPass = nullptr;
    int32_t m_passCount = 0;
    int32_t m_passIndex = 0;
    int32_t m_passesSent = 0;
    const CZR_NuboPen* m_lastPen = nullptr;
    int m_reportCookie = 0;
    int m_reportResult = 0;
    double m_cutArea[4] = {0.0, 0.0, 0.0, 0.0};
    uint8_t m_saveToFile = 0;
    std::unique_ptr<CZR_NuboLog> m_log;
    bool m_jobRunning = false;
    bool m_snapshotTaken = false;
};

// The per-pass prompts' templates.
inline constexpr unsigned kColorJobPromptTemplate = 493;
inline constexpr unsigned kPenJobPromptTemplate = 941;
inline constexpr unsigned kKnkForcePenJobPromptTemplate = 942;
