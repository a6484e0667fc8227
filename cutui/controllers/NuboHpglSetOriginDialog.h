#pragma once
// Two small utilities on the controller base. "Set Origin": the user jogs the head to where the
// next job should start and presses OK; the session ends with the flag that makes the head's
// position the new origin. "Replace Tool": a two-step guide that brings the carriage to the tool
// holder, then lowers the new tool. Both open the device themselves and close it when they end,
// then tell the cut flow their result.

#include "cutui/controllers/NuboHpglControllerDialogBase.h"

#include <functional>

class CZR_NuboHpglSetOriginDialog : public CZR_NuboHpglControllerDialogBase {
public:
    static constexpr unsigned kTemplateId = 886;
    static constexpr int kValueXItem = 2108;
    static constexpr int kValueYItem = 2109;
    static constexpr int kResetItem = 2267;
    // EndCommands flags: the head's position becomes the origin; back to the origin.
    static constexpr int32_t kEndSetOrigin = 512;
    static constexpr int32_t kEndHome = 1;

    CZR_NuboHpglSetOriginDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDevice* device);

    // ---- Own operations
    virtual void SetHintFolder();
    virtual void BeginCutterSession();
    virtual void EndWithResult(int result);
    virtual void OnResetOrigin();

    bool AttachControls() override;
    bool InitControls() override;
    bool SetupControls() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    void Ok() override;
    void Cancel() override;

    // Heard once the dialog has ended, with its result (the cut flow's notification).
    void SetEndHandler(std::function<void(int)> handler) { endHandler = std::move(handler); }

protected:
    // Opens the device and begins the session (pad on); on failure the cutter-not-found report,
    // the pad and OK disabled. Whether the device opened.
    bool OpenForJogging();

    CZR_ControlStaticText valueX, valueY;
    CZR_ControlButton resetButton, okButton;
    std::function<void(int)> endHandler;
};

class CZR_NuboHpglReplaceToolDialog : public CZR_NuboHpglSetOriginDialog {
public:
    static constexpr unsigned kTemplateId = 911;
    // Where the carriage waits while the tool is exchanged.
    static constexpr int32_t kToolChangeX = 2000;
    static constexpr int32_t kToolChangeY = 0;

    CZR_NuboHpglReplaceToolDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDevice* device);

    void SetHintFolder() override;
    void EndWithResult(int result) override;
    bool InitControls() override;
    bool SetupControls() override;
    void Ok() override;
    void OnPositionConfirmed(int32_t x, int32_t y) override;
    virtual void GoToStep(int step);
    virtual void Step(int delta);

    int GetStep() const { return step; }
    int GetToolSide() const { return ToolSide; }

protected:
    int step = 0;
    int ToolSide = 0;
};
