#pragma once
// The generic "Rename" dialog (template 418): one name, with the caller's caption and label and an
// optional check that may refuse a name (showing its own message). The dialog itself takes any
// text, the empty one included.

#include "core/WideStringBuffer.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/Dialog.h"

#include <cstdint>

inline constexpr unsigned kRenameDialogTemplate = 418;

struct CZR_NuboRenameDialogParams {
    // False refuses the name; the dialog stays open.
    using CheckCallback = bool (*)(const char16_t* name, uint8_t flag, HWND dialog, void* owner);

    CZR_NuboRenameDialogParams() { name.Assign(u""); }

    CheckCallback callback = nullptr;
    void* owner = nullptr;
    uint32_t captionId = 0;
    uint32_t labelId = 0;
    WideStringBuffer name; // in: the proposed name; out: the accepted one
    uint8_t flag = 0;
};

class CZR_NuboRenameDialog : public CZR_Dialog {
public:
    explicit CZR_NuboRenameDialog(CZR_NuboRenameDialogParams* params);

    bool OnInitDialog() override;
    void LoadSettings() override;
    // The typed text becomes the name unless the check refuses it.
    bool SaveSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;

private:
    CZR_NuboRenameDialogParams* m_params;
    CZR_ControlStaticText m_label;
    CZR_ControlEditBox m_edit;
};
