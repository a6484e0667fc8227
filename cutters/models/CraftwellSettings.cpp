#include "cutters/models/CraftwellSettings.h"

#include "core/RegistryKey.h"
#include "cutters/ModelValueName.h"
#include "cutters/SettingsWords.h"

namespace {

// The stored words, by value; compared exactly.
constexpr WordList<2> kPaperWords{{"tray", "roll"}};
constexpr WordList<3> kCutDrawWords{{"normal", "cutall", "drawall"}};
constexpr WordList<2> kFirmwareWords{{"1", "2"}};

template <size_t N>
void ReadWordValue(CZR_RegistryKey& key, const char16_t* modelKey, std::u16string_view suffix, const WordList<N>& words,
                   int32_t& field)
{
    WideStringBuffer text;
    if (!key.ReadString(ModelValueName(modelKey, suffix).c_str(), text))
        return;
    const int32_t found = words.ValueOf(text);
    if (found >= 0)
        field = found;
}

template <size_t N>
void WriteWordValue(CZR_RegistryKey& key, const char16_t* modelKey, std::u16string_view suffix,
                    const WordList<N>& words, int32_t value)
{
    const char* word = words.WordOf(value);
    if (!word)
        return;
    WideStringBuffer text;
    text.AssignUtf8(word);
    key.WriteString(ModelValueName(modelKey, suffix).c_str(), text.GetText());
}

} // namespace

void CZR_NuboCutterSettings_Craftwell::ResetDefaults(uint32_t mask)
{
    TableModelSettings<CZR_NuboCutterSettings>::ResetDefaults(mask);
    if (mask & 0x400)
        cut_draw_mode = kCutDrawNormal;
    if (mask & 0x1000) {
        paper_mode = kPaperTray;
        firmware_generation = kFirmwareSecond;
    }
}

bool CZR_NuboCutterSettings_Craftwell::ReadRegistry(CZR_RegistryKey& key, const char16_t* key_name)
{
    ReadWordValue(key, key_name, u"_ecraft_papermode", kPaperWords, paper_mode);
    ReadWordValue(key, key_name, u"_ecraft_cutdraw", kCutDrawWords, cut_draw_mode);
    ReadWordValue(key, key_name, u"_ecraft_firmware", kFirmwareWords, firmware_generation);
    return CZR_NuboCutterSettings::ReadRegistry(key, key_name);
}

void CZR_NuboCutterSettings_Craftwell::WriteRegistry(CZR_RegistryKey& key, const char16_t* key_name)
{
    WriteWordValue(key, key_name, u"_ecraft_papermode", kPaperWords, paper_mode);
    WriteWordValue(key, key_name, u"_ecraft_cutdraw", kCutDrawWords, cut_draw_mode);
    WriteWordValue(key, key_name, u"_ecraft_firmware", kFirmwareWords, firmware_generation);
    CZR_NuboCutterSettings::WriteRegistry(key, key_name);
}
