#pragma once
// The cutter settings' way into the drop lists of the cut dialogs: the access over
// CZR_ControlDropList that start-up installs (CZR_NuboAppInit).

#include "cutters/CutterDropList.h"

class ControlDropListAccess : public CutterDropListAccess {
public:
    int32_t ResetContent(CZR_ControlDropList* list) override;
    int32_t AddString(CZR_ControlDropList* list, const char16_t* text) override;
    int32_t GetSelection(CZR_ControlDropList* list) override;
    int32_t SetSelection(CZR_ControlDropList* list, int32_t index) override;
};

// Installs the one access of the process (idempotent).
void InstallControlDropListAccess();
