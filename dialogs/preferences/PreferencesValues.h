#pragma once
// The stored preferences as a table, in the order they are read and written: each entry names its
// value, its form and the member it fills. Load, save, the reset to defaults and the tests walk it.

#include "dialogs/preferences/NuboPreferences.h"

#include <vector>

class CZR_RegistryKey;

enum class PreferenceForm { Switch, Number, Real, Text, Code };

struct PreferenceValue {
    const char16_t* name = nullptr;
    PreferenceForm form = PreferenceForm::Switch;
    bool CZR_NuboPreferences::*switchMember = nullptr;
    int32_t CZR_NuboPreferences::*numberMember = nullptr; // numbers and codes
    double CZR_NuboPreferences::*realMember = nullptr;
    WideStringBuffer CZR_NuboPreferences::*textMember = nullptr;
    const char16_t* const* codes = nullptr;
    int codeCount = 0;
    // Saved but never read back.
    bool writeOnly = false;
    // A stored text that is none of the codes gives the first code instead of keeping the member.
    bool unknownGivesFirst = false;
};

const std::vector<PreferenceValue>& GetPreferenceValues();

// A value of another kind or size than its form, or a real that is not finite, is left alone.
void ReadPreferenceValue(CZR_RegistryKey& key, const PreferenceValue& value, CZR_NuboPreferences& prefs);
void WritePreferenceValue(CZR_RegistryKey& key, const PreferenceValue& value, const CZR_NuboPreferences& prefs);
void CopyPreferenceValue(const PreferenceValue& value, const CZR_NuboPreferences& from, CZR_NuboPreferences& to);
