#pragma once
// The cutter settings fill the drop lists (combo boxes) of the cut dialogs: they empty a list and
// append its entries in order. The drop-list control belongs to the user-interface framework,
// which sits above this library, so the settings reach it through this access object: the
// framework installs its own at start-up. Until then every call fails and shows nothing.

#include <cstdint>

class CZR_ControlDropList;

// The combo box's error result.
inline constexpr int32_t kDropListError = -1;

class CutterDropListAccess {
public:
    virtual ~CutterDropListAccess() = default;
    // Each returns the control's result of the message: kDropListError on failure.
    virtual int32_t ResetContent(CZR_ControlDropList* list) = 0;
    // The index of the new entry.
    virtual int32_t AddString(CZR_ControlDropList* list, const char16_t* text) = 0;
    virtual int32_t GetSelection(CZR_ControlDropList* list) = 0;
    virtual int32_t SetSelection(CZR_ControlDropList* list, int32_t index) = 0;
};

// The access in use; never null.
CutterDropListAccess& GetCutterDropListAccess();
// Installs the framework's access (not owned; it must outlive its use); null restores the one
// that fails.
void InstallCutterDropListAccess(CutterDropListAccess* access);
