#pragma once
// The check boxes of a preference dialog that each show one switch of the preferences: bound by
// item id, checked from the switch (or from its opposite) and read back the same way.

#include "dialogs/preferences/NuboPreferences.h"
#include "ui/framework/ControlButtons.h"

#include <span>
#include <vector>

class CZR_Dialog;

struct PreferenceCheck {
    int id = 0;
    bool CZR_NuboPreferences::*member = nullptr;
    bool inverted = false; // checked means false
};

class PreferenceCheckBoxes {
public:
    explicit PreferenceCheckBoxes(std::span<const PreferenceCheck> checks) : m_checks(checks), m_boxes(checks.size()) {}

    // Binds every box of the table to the dialog's item; false when one is missing.
    bool Attach(CZR_Dialog& dialog);
    void Show(const CZR_NuboPreferences& prefs);
    void Read(CZR_NuboPreferences& prefs);
    // The table entry of a box by item id; null when the id is none of them.
    const PreferenceCheck* Find(int id) const;
    // Checked state of one box by item id (false for an unknown id).
    bool IsChecked(int id);

private:
    std::span<const PreferenceCheck> m_checks;
    std::vector<CZR_ControlCheckBox> m_boxes;
};
