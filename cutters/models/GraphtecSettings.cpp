#include "cutters/models/GraphtecSettings.h"

#include "core/RegistryKey.h"
#include "cutters/CutterDropList.h"
#include "cutters/ModelValueName.h"

namespace {

constexpr const char16_t* kLanguages[] = {u"GPGL", u"HPGL"};

struct StepSize {
    int32_t steps;
    const char16_t* text;
};
constexpr StepSize kStepSizes[] = {
    {254, u"254 (0.10 mm)"},
    {508, u"508 (0.05 mm)"},
    {1016, u"1016 (0.025 mm)"},
    {2032, u"2032 (0.010 mm)"},
};

} // namespace

bool CZR_NuboCutterSettings_Graphtec::ReadRegistry(CZR_RegistryKey& key, const char16_t* key_name)
{
    CZR_NuboCutterSettings::ReadRegistry(key, key_name);
    int32_t stored = 0;
    // Every conversion to device steps divides by the step size, so a stored 0 or less is no value.
    if (key.ReadDword(ModelValueName(key_name, u"_stepsize").c_str(), stored) && stored > 0)
        units_inch = stored;
    units_inchx = units_inchy = units_inch;
    return true;
}

void CZR_NuboCutterSettings_Graphtec::WriteRegistry(CZR_RegistryKey& key, const char16_t* key_name)
{
    CZR_NuboCutterSettings::WriteRegistry(key, key_name);
    key.WriteDword(ModelValueName(key_name, u"_stepsize").c_str(), static_cast<uint32_t>(units_inch));
}

void CZR_NuboCutterSettings_Graphtec::FillCommandLanguageCombo(CZR_ControlDropList* list)
{
    CutterDropListAccess& access = GetCutterDropListAccess();
    access.ResetContent(list);
    for (const char16_t* language : kLanguages)
        access.AddString(list, language);
}

void CZR_NuboCutterSettings_Graphtec::SelectCommandLanguage(CZR_ControlDropList* list)
{
    GetCutterDropListAccess().SetSelection(list, command_lang == kLanguageHpgl ? 1 : 0);
}

int32_t CZR_NuboCutterSettings_Graphtec::ReadCommandLanguageEntry(CZR_ControlDropList* list)
{
    const int32_t entry = GetCutterDropListAccess().GetSelection(list);
    if (entry == 0)
        command_lang = kLanguageGpgl;
    else if (entry == 1)
        command_lang = kLanguageHpgl;
    else
        return entry - 1;
    return 0;
}

void CZR_NuboCutterSettings_Graphtec::FillStepSizeCombo(CZR_ControlDropList* list)
{
    CutterDropListAccess& access = GetCutterDropListAccess();
    access.ResetContent(list);
    for (const StepSize& size : kStepSizes)
        access.AddString(list, size.text);
}

void CZR_NuboCutterSettings_Graphtec::SelectStepSize(CZR_ControlDropList* list)
{
    int32_t entry = 0;
    for (int32_t i = 1; i < static_cast<int32_t>(std::size(kStepSizes)); ++i) {
        if (kStepSizes[i].steps == units_inch)
            entry = i;
    }
    GetCutterDropListAccess().SetSelection(list, entry);
}

void CZR_NuboCutterSettings_Graphtec::ReadStepSize(CZR_ControlDropList* list)
{
    const int32_t entry = GetCutterDropListAccess().GetSelection(list);
    if (entry >= 0 && entry < static_cast<int32_t>(std::size(kStepSizes)))
        SetStepsPerInch(kStepSizes[entry].steps);
}
