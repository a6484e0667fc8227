#pragma once
// "Image Missing" (template 943): a picture file the opened project uses is not where it was. The
// user relocates it with an open dialog (the dialog then ends with OK and the chosen path) or skips
// it with Cancel. Cancelling the open dialog returns here. User-interface thread only.

#include "core/FilePath.h"
#include "core/WideStringBuffer.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/Dialog.h"

class CZR_NuboWorkspaceUI;

inline constexpr unsigned kImageMissingTemplate = 943;

class CZR_NuboImageMissingDialog : public CZR_Dialog {
public:
    enum : int {
        kMissingPathItem = 2291,
        kRelocateItem = 2290,
    };

    CZR_NuboImageMissingDialog(CZR_NuboWorkspaceUI* workspace, const char16_t* missingPath);
    ~CZR_NuboImageMissingDialog() override;

    bool AttachControls() override;
    void LoadSettings() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;

    // Asks for the picture in its new place; true (the dialog ends with OK) when one was chosen.
    bool Relocate();

    const FilePath& GetChosenPath() const { return m_chosenPath; }
    const WideStringBuffer& GetMissingPath() const { return m_missingPath; }

private:
    CZR_NuboWorkspaceUI* m_workspace;
    WideStringBuffer m_missingPath;
    FilePath m_chosenPath;
    CZR_ControlStaticText m_pathText;
    CZR_ControlButton m_relocateButton;
};
