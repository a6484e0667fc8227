#pragma once
// The dialogs that drive a Silhouette-family cutter by hand: print-and-cut ("Silhouette Print and
// Cut", template 556: print the page with its marks, let the cutter detect them, cut), the test
// cut (template 555) and the mark-sensor offset editor. Their base owns the continuous jog pad and
// the hint pane: an arrow key starts one continuous move while it is held (its keyboard repeats
// start nothing more) and its release stops it. The keys reach the dialog through a get-message
// hook of the user-interface thread, separate from the HPGL family's; the active dialog and the
// held-key state are cleared when the dialog goes. User-interface thread only.

#include "core/FilePath.h"
#include "cutui/NuboCutSettingsMaterialControls4.h"
#include "cutui/controllers/NuboAutoMarkCalibrateEditDialog.h"
#include "cutui/controllers/PrintCutMarkRecord.h"
#include "ui/controls/WebBrowserControl.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/Dialog.h"

#include <cstdint>
#include <memory>

class CZR_NuboControlBladeMoverSilhouette;
class CZR_NuboCutJob;
class CZR_NuboCutUI;
class CZR_NuboDevice;
class CZR_NuboDocument;
class CZR_NuboRegMarksBase;
class CZR_NuboWorkspaceUI;

class CZR_NuboSilhouetteControllerDialogBase : public CZR_Dialog {
public:
    static constexpr int kJogPadItem = 1461;
    static constexpr int kHintItem = 1457;
    static constexpr int kExecuteKey = 0x2B;

    CZR_NuboSilhouetteControllerDialogBase(CZR_NuboWorkspaceUI* workspace, CZR_NuboDevice* device);
    ~CZR_NuboSilhouetteControllerDialogBase() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnKeyDown(const DialogMessage& message) override;
    bool OnDestroy() override;
    bool OnClose() override;

    // ---- Own operations, in slot order
    // The pad's position callback (head position in device units); nothing in the base.
    virtual void OnPositionConfirmed(int32_t x, int32_t y);
    virtual void RequestCancel();
    virtual void RequestOk();
    virtual std::unique_ptr<CZR_NuboControlBladeMoverSilhouette> CreateJogPad();
    // The subclass's set-up at the end of OnInitDialog; true gives the pad the focus.
    virtual bool SetupControls();
    virtual void Ok();
    virtual void Cancel();
    // An arrow key (VK_LEFT ... VK_DOWN) pressed: one continuous move until it is released.
    virtual bool OnHotKey(int key);
    // An arrow key released: the move stops.
    virtual bool OnArrowKeyUp();

    // How the family's keyboard hook sees a message (tests drive it with made-up messages).
    static bool FilterKeyMessage(MSG* message);
    static CZR_NuboSilhouetteControllerDialogBase* GetActiveController();
    static bool IsJogKeyHeld();

    CZR_NuboWorkspaceUI* GetWorkspace() const { return workspace; }
    CZR_NuboDevice* GetDevice() const { return device; }
    CZR_NuboControlBladeMoverSilhouette* GetJogPad() const { return jogPad.get(); }
    const FilePath& GetHintFolder() const { return hintFolder; }

protected:
    // Ends the modal run with the result, giving the keyboard back first.
    void Finish(int result);
    void ReleaseKeyboard();
    // Shows "intro.html" of Hints/silhouette/<folder> in the pane bound to item.
    void ShowIntroHint(const char16_t* folder, int item);

    std::unique_ptr<CZR_NuboControlBladeMoverSilhouette> jogPad;
    CZR_WebBrowserControl hintPane;
    CZR_NuboWorkspaceUI* workspace;
    CZR_NuboDevice* device;
    FilePath hintFolder;
};

class CZR_NuboSilhouettePrint2CutDialog : public CZR_NuboSilhouetteControllerDialogBase,
                                          public CZR_NuboCutSettingsMaterialControls4 {
public:
    static constexpr unsigned kTemplateId = 556;
    static constexpr int kHelpId = 2152;
    static constexpr int kStatusItem = 1744;
    static constexpr int kPrintItem = 1452;
    static constexpr int kDetectOrCutItem = 1451;
    static constexpr int kDetectAgainItem = 1748;
    static constexpr int kEndCalibrate = 1449;
    static constexpr int kSilhouetteBrand = 54;
    // Search modes of the driver's mark search.
    static constexpr int kSearchFromHead = 1;
    static constexpr int kSearchFirst = 2;
    static constexpr int kSearchAgain = 6;
    static constexpr unsigned kPauseBeforeSearchMs = 500;

    CZR_NuboSilhouettePrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* page, CZR_NuboCutJob* job,
                                      CZR_NuboDevice* device, PrintCutMarkRecord* record);
    ~CZR_NuboSilhouettePrint2CutDialog() override;

    // ---- Own operations, in slot order
    virtual void RequestCalibrate();
    virtual void DetectMarksAgain();
    // Closes the connection and ends the dialog with the end code.
    virtual void EndWithResult(int endCode);
    virtual void SetControlsEnabled(bool enable);
    virtual bool DetectMarks();
    virtual void OnDetectOrCut();
    virtual void OnPrint();

    // ---- Overrides
    void OnPositionConfirmed(int32_t x, int32_t y) override;
    bool SetupControls() override;
    void LoadSettings() override;
    bool SaveSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnHScroll(WPARAM wParam, HWND control) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    void Ok() override { OnDetectOrCut(); }
    void Cancel() override;

    bool MarksFound() const { return marksFound; }
    int AttemptCount() const { return attempts; }
    CZR_NuboRegMarksBase* GetRegMarks() const { return regMarks; }

protected:
    CZR_NuboCutUI* cutUI = nullptr;
    CZR_NuboRegMarksBase* regMarks = nullptr;
    CZR_ControlStaticText statusText;
    CZR_ControlButton cancelButton, printButton, detectButton, detectAgainButton;
    int attempts = 0;
    PrintCutMarkRecord* record;
    CZR_NuboCutJob* cutJob;
    CZR_NuboDocument* document;
    bool marksFound = false;
};

// The one the cut interface builds: it keeps the interface that made it.
class CZR_NuboSilhouettePrint2CutSpDialog : public CZR_NuboSilhouettePrint2CutDialog {
public:
    using CZR_NuboSilhouettePrint2CutDialog::CZR_NuboSilhouettePrint2CutDialog;
    void SetController(CZR_NuboCutUI* controller) { cutUI = controller; }
};

// "Test Cut" (button, Return or the pad's centre) cuts the driver's test shape where the head is
// and ends with 1; Cancel ends with 2.
class CZR_NuboSilhouetteTestCutDialog : public CZR_NuboSilhouetteControllerDialogBase {
public:
    static constexpr unsigned kTemplateId = 555;
    static constexpr int kHelpId = 2936;

    using CZR_NuboSilhouetteControllerDialogBase::CZR_NuboSilhouetteControllerDialogBase;

    bool SetupControls() override;
    void OnPositionConfirmed(int32_t x, int32_t y) override;
    void Ok() override;

    // The test shape's result (false until it was cut).
    bool TestCutDone() const { return testCutDone; }

private:
    bool testCutDone = false;
};

// The mark sensor's offset from the blade, typed in inch, mm or the cutter's own units ("GP-GL");
// Save stores it as the model's mark-sensor offset.
class CZR_NuboSilhouetteCalibrateEditDialog : public CZR_NuboAutoMarkCalibrateEditDialog {
public:
    using CZR_NuboAutoMarkCalibrateEditDialog::CZR_NuboAutoMarkCalibrateEditDialog;

    void FillUnitsList() override;
    bool StoreOffsets(int32_t x, int32_t y) override;
    void GetOffsets(int32_t& x, int32_t& y) override;
    void GetDefaultOffsets(int32_t& x, int32_t& y) override;
};
