#pragma once
// The base of the modal dialogs that drive a connected HPGL-family cutter by hand: print-and-cut,
// laser calibration, set origin, replace tool. It owns the jog pad (mouse and arrow keys), the
// head position text, the hint pane and a two-second poll timer, and ends with 1 (OK) or 2
// (Cancel); subclasses add their steps through the virtual operations below.
//
// Arrow keys reach the pad from any window of the open dialog: while a controller dialog runs, a
// get-message hook of the user-interface thread takes each arrow press and release before it is
// dispatched. Ctrl and Shift choose the step; a held plain or Shift arrow keeps moving on the
// keyboard's repeats, a held Ctrl arrow moves once per press. The active dialog and the held-key
// state belong to the open dialog and are cleared when it goes. User-interface thread only.

#include "core/FilePath.h"
#include "cutui/controllers/ControllerStrings.h"
#include "ui/controls/WebBrowserControl.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/Dialog.h"

#include <cstdint>
#include <memory>

class CZR_NuboControlBladeMoverHpgl;
class CZR_NuboCutter;
class CZR_NuboCutterSettings;
class CZR_NuboDevice;
class CZR_NuboDocument;
class CZR_NuboWorkspaceUI;

class CZR_NuboHpglControllerDialogBase : public CZR_Dialog {
public:
    static constexpr int kJogPadItem = 1461;
    static constexpr int kPositionItem = 1460;
    static constexpr int kHintItem = 1457;
    static constexpr UINT_PTR kPollTimerId = 19115;
    static constexpr UINT kPollPeriodMs = 2000;
    // Modifier mask of a jog key: Shift 4, Ctrl 8.
    static constexpr int kShiftMask = 4;
    static constexpr int kCtrlMask = 8;
    static constexpr int kExecuteKey = 0x2B;
    static constexpr unsigned kTextNotAvailable = controller_strings::kNotAvailable;
    static constexpr unsigned kTextNext = controller_strings::kNext;
    static constexpr unsigned kTextFinished = controller_strings::kFinished;
    static constexpr unsigned kTextCut = controller_strings::kCut;
    static constexpr unsigned kTextOk = controller_strings::kOk;

    // Bits of the model's capability word that give its defaults for the model's keep_alive,
    // blade_to_pointer and tool_side, which the controller dialogs read.
    static constexpr uint32_t kModelKeepAlive = 0x8000;
    static constexpr uint32_t kModelBladeToPointer = 0x2000;
    static constexpr uint32_t kModelToolOnRight = 0x10000;
    static constexpr uint32_t kModelResetOnSession = 0x800000; // reset when a session begins

    CZR_NuboHpglControllerDialogBase(CZR_NuboWorkspaceUI* workspace, CZR_NuboDevice* device);
    ~CZR_NuboHpglControllerDialogBase() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnKeyDown(const DialogMessage& message) override;
    bool OnDestroy() override;
    // The caption's close box acts as Cancel.
    bool OnClose() override;

    // ---- Own operations, in slot order
    // The pad's position callback: the head position in device units.
    virtual void OnPositionConfirmed(int32_t x, int32_t y);
    virtual void RequestCancel();
    virtual void RequestOk();
    virtual void OnPollTimer();
    virtual void StartPollTimer();
    virtual void StopPollTimer();
    virtual std::unique_ptr<CZR_NuboControlBladeMoverHpgl> CreateJogPad();
    // The subclass's set-up at the end of OnInitDialog; false keeps the focus off the pad.
    virtual bool SetupControls();
    virtual void Ok();
    virtual void Cancel();
    // A jog key pressed (VK_LEFT ... VK_DOWN with the modifier mask); repeat is set on the
    // keyboard's repeats of a held key. True when the press was taken (moved or ignored).
    virtual bool OnJogKey(int key, int mask, bool repeat);
    // An arrow key released: the pad drops its pressed arrow.
    virtual void OnArrowKeyUp();
    // Return (and key 0x2B) stands for this command; Escape for 2.
    virtual int DefaultCommand() { return 1; }

    // Shows the page "name" of the hint folder (the user's language where there is one).
    void ShowHintPage(const char16_t* name);
    // Sets the hint folder to the program's "Hints" folder and the given sub-folders.
    void SetHintFolderPath(std::initializer_list<const char16_t*> parts);
    // The head position text as "(x, y)" in inches.
    void ShowHeadPosition(int32_t x, int32_t y);

    // Units per inch of the device (1016 for the HPGL drivers).
    double UnitsPerInch() const;
    // The brand and its current model; null without.
    CZR_NuboCutter* GetCutter() const;
    CZR_NuboCutterSettings* GetModelSettings() const;
    int BrandNumber() const;
    // Reports the device's last error through the main window (the cutter-not-found dialog for 19).
    void ReportDeviceError();
    // Opens the device for the main window's document; false when it cannot be reached.
    bool OpenDevice();
    // End and close: EndCommands with flags when the session was begun, then Close.
    void EndSessionAndClose(int32_t flags);
    // Pen-up moves of the head: the pointer over (x, y), or the head itself to (x, y); nothing for
    // a driver outside the HPGL family.
    void MoveDeviceTo(int32_t x, int32_t y);
    void MoveDeviceRaw(int32_t x, int32_t y);
    // Whether the current model has the capability bit.
    bool ModelHas(uint32_t bit) const;
    // Ends the modal run with the result (timer stopped, keyboard given back).
    void Finish(int result);

    CZR_NuboWorkspaceUI* GetWorkspace() const { return workspace; }
    CZR_NuboDevice* GetDevice() const { return device; }
    CZR_NuboControlBladeMoverHpgl* GetJogPad() const { return jogPad.get(); }
    CZR_WebBrowserControl& GetHintPane() { return hintPane; }
    const FilePath& GetHintFolder() const { return hintFolder; }
    // The last page shown in the hint pane (its name without folder or extension).
    const std::u16string& GetHintPageName() const { return hintPage; }
    bool IsPollTimerStarted() const { return timerStarted; }

    // The dialog that has the keyboard now, and whether a jog key has moved the head since the
    // last arrow release; none and false while no controller dialog is open.
    static CZR_NuboHpglControllerDialogBase* GetActiveController();
    static bool IsJogKeyHeld();
    // How the keyboard hook sees a message (tests drive it with made-up messages).
    static bool FilterKeyMessage(MSG* message);

    bool SessionBegun = false;
    bool allowRepeat = true;

protected:
    // Unbinds the process-wide keyboard state when this dialog owns it.
    void ReleaseKeyboard();

    CZR_NuboWorkspaceUI* workspace;
    CZR_NuboDevice* device;
    std::unique_ptr<CZR_NuboControlBladeMoverHpgl> jogPad;
    CZR_ControlStaticText positionText;
    CZR_WebBrowserControl hintPane;
    FilePath hintFolder;
    std::u16string hintPage;
    bool timerStarted = false;
};
