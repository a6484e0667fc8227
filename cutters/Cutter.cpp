#include "cutters/Cutter.h"

#include "core/AppFolders.h"
#include "core/DocumentUnits.h"
#include "core/FilePath.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "geometry/path/CutCorrection.h"
#include "cutters/CutterDropList.h"
#include "cutters/CutterSettings.h"
#include "cutters/SafeFileName.h"
#include "cutters/XmlChildren.h"

#include <cmath>
#include <numbers>

bool CZR_NuboCutter::SelectModel(const char16_t* name)
{
    for (size_t i = 0; i < model_names.size(); ++i) {
        if (name && model_names[i]->Equals(name, true)) {
            current_model = static_cast<int32_t>(i);
            break;
        }
    }
    return true;
}

CZR_NuboCutterSettings* CZR_NuboCutter::FindModel(const char16_t* key)
{
    if (!key)
        return nullptr;
    for (CZR_NuboCutterSettings* model : models) {
        if (model && model->model_key.Equals(key, true))
            return model;
    }
    return nullptr;
}

CZR_NuboRegMarksBase* CZR_NuboCutter::GetRegMarks()
{
    CZR_NuboCutterSettings* settings = GetCurrentSettings();
    return settings ? settings->GetRegMarks() : nullptr;
}

// --- Presets

CZR_NuboCutMaterialPresetManager* CZR_NuboCutter::GetMaterialPresets()
{
    CZR_NuboCutterSettings* settings = GetCurrentSettings();
    return settings ? settings->GetMaterialPresets() : nullptr;
}

CZR_NuboCutMaterialPreset* CZR_NuboCutter::GetCurrentMaterialPreset()
{
    CZR_NuboCutMaterialPresetManager* manager = GetMaterialPresets();
    return manager ? manager->GetCurrent(nullptr) : nullptr;
}

CZR_NuboCutMaterialPreset* CZR_NuboCutter::GetMaterialPresetAt(int32_t listIndex)
{
    CZR_NuboCutMaterialPresetManager* manager = GetMaterialPresets();
    return manager ? manager->GetAt(listIndex) : nullptr;
}

int32_t CZR_NuboCutter::FindMaterialPresetIndex(const CZR_NuboCutMaterialPreset* query)
{
    CZR_NuboCutMaterialPresetManager* manager = GetMaterialPresets();
    int32_t index = -1;
    if (!manager || !manager->FindSameValues(query, 0xffff, &index))
        return -1;
    return index;
}

int32_t CZR_NuboCutter::FindMaterialPresetMatch(const CZR_NuboCutMaterialPreset* query)
{
    CZR_NuboCutMaterialPresetManager* manager = GetMaterialPresets();
    int32_t index = -1;
    if (!query || !manager || !manager->FindMatchOrCustom(query, 0x10001, &index))
        return -1;
    return index;
}

CZR_NuboCutMaterialPreset* CZR_NuboCutter::GetCustomMaterialPreset()
{
    CZR_NuboCutMaterialPresetManager* manager = GetMaterialPresets();
    return manager ? manager->GetCustom(nullptr) : nullptr;
}

CZR_NuboBladePresetManager* CZR_NuboCutter::GetBladePresets()
{
    CZR_NuboCutterSettings* settings = GetCurrentSettings();
    return settings ? settings->GetBladePresets() : nullptr;
}

int32_t CZR_NuboCutter::FindBladePresetIndex(const char16_t* name, bool exact)
{
    CZR_NuboBladePresetManager* manager = GetBladePresets();
    int32_t index = -1;
    if (!manager)
        return -1;
    CZR_NuboBladePreset* found = exact ? manager->FindByName(name, &index) : manager->FindByNameNoCase(name, &index);
    return found ? index : -1;
}

CZR_NuboBladePreset* CZR_NuboCutter::GetBladePresetAt(int32_t listIndex)
{
    CZR_NuboBladePresetManager* manager = GetBladePresets();
    return manager ? manager->GetAt(listIndex) : nullptr;
}

CZR_NuboBladePreset* CZR_NuboCutter::GetCurrentBladePreset()
{
    CZR_NuboBladePresetManager* manager = GetBladePresets();
    return manager ? manager->GetCurrent(nullptr) : nullptr;
}

// --- Names and drop lists

void CZR_NuboCutter::GetCurrentModelName(WideStringBuffer& name)
{
    if (current_model < 0 || static_cast<size_t>(current_model) >= model_names.size()) {
        name.Assign(u"");
        return;
    }
    name.AssignString(*model_names[current_model]);
}

void CZR_NuboCutter::GetBrandAndModelName(WideStringBuffer& name)
{
    WideStringBuffer brand, model;
    GetBrandDisplayName(brand);
    if (brand.IsEmpty())
        brand.AssignString(brand_name);
    GetCurrentModelName(model);
    const std::u16string brandText = brand.ToWString(), modelText = model.ToWString();
    const auto lower = [](std::u16string text) {
        for (char16_t& c : text)
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
        return text;
    };
    // A brand whose shown name already holds the model's words ("Silhouette CAMEO 3" and its
    // "CAMEO 3") does not name it twice, nor a model whose name begins with its brand.
    const std::u16string brandLower = lower(brandText), modelLower = lower(modelText);
    const std::u16string paddedBrand = u" " + brandLower + u" ", paddedModel = u" " + modelLower + u" ";
    const bool brandHoldsModel = !modelLower.empty() && paddedBrand.find(paddedModel) != std::u16string::npos;
    std::u16string text = brandText;
    if (!modelText.empty() && !brandHoldsModel) {
        if (!brandText.empty() && modelLower.rfind(brandLower, 0) == 0)
            text = modelText;
        else
            text = brandText.empty() ? modelText : brandText + u" " + modelText;
    }
    name.Assign(text.c_str());
}

void CZR_NuboCutter::FillModelCombo(CZR_ControlDropList* list)
{
    CutterDropListAccess& access = GetCutterDropListAccess();
    access.ResetContent(list);
    for (const auto& name : model_names)
        access.AddString(list, name->GetText());
}

void CZR_NuboCutter::FillMaterialCombo(CZR_ControlDropList* list, uint32_t flags)
{
    if (CZR_NuboCutterSettings* settings = GetCurrentSettings())
        settings->FillMaterialCombo(list, flags);
}

void CZR_NuboCutter::FillBladeCombo(CZR_ControlDropList* list)
{
    if (CZR_NuboCutterSettings* settings = GetCurrentSettings())
        settings->FillBladeCombo(list);
}

void CZR_NuboCutter::FillToolCombo(CZR_ControlDropList* list)
{
    if (CZR_NuboCutterSettings* settings = GetCurrentSettings())
        settings->FillToolCombo(list);
}

// --- Speed and pressure

void CZR_NuboCutter::GetSpeedRange(int32_t* minimum, int32_t* maximum)
{
    if (minimum)
        *minimum = 1;
    if (maximum)
        *maximum = 10;
}

void CZR_NuboCutter::GetPressureRange(int32_t* minimum, int32_t* maximum)
{
    GetSpeedRange(minimum, maximum);
}

void CZR_NuboCutter::GetSpeedText(int32_t value, WideStringBuffer& text)
{
    text.Format(u"%d", value);
}

void CZR_NuboCutter::GetPressureText(int32_t value, WideStringBuffer& text)
{
    text.Format(u"%d", value);
}

// --- Coordinates

namespace {

// Steps per inch of the current model; the default resolution when there is none.
void StepsPerInch(CZR_NuboCutterSettings* settings, double& x, double& y)
{
    x = settings ? settings->units_inchx : 1016.0;
    y = settings ? settings->units_inchy : 1016.0;
}

} // namespace

double CZR_NuboCutter::DeviceToDocX(double value)
{
    double ux = 0, uy = 0;
    StepsPerInch(GetCurrentSettings(), ux, uy);
    return value / ux * kUnitsPerInch;
}

double CZR_NuboCutter::DeviceToDocY(double value)
{
    double ux = 0, uy = 0;
    StepsPerInch(GetCurrentSettings(), ux, uy);
    return value / uy * kUnitsPerInch;
}

double CZR_NuboCutter::DocToDeviceX(double value)
{
    double ux = 0, uy = 0;
    StepsPerInch(GetCurrentSettings(), ux, uy);
    return ux * (value / kUnitsPerInch);
}

double CZR_NuboCutter::DocToDeviceY(double value)
{
    double ux = 0, uy = 0;
    StepsPerInch(GetCurrentSettings(), ux, uy);
    return uy * (value / kUnitsPerInch);
}

void CZR_NuboCutter::CorrectPoint(double x, double y, double* outX, double* outY)
{
    double ux = 0, uy = 0;
    StepsPerInch(GetCurrentSettings(), ux, uy);
    const double deviceX = DocToDeviceX(x);
    const double deviceY = DocToDeviceY(y);
    const CutCorrection correction = GetCutCorrection();
    const double cx = correction.pivotX * ux;
    const double cy = correction.pivotY * uy;
    const double ox = correction.offsetX * ux;
    const double oy = correction.offsetY * uy;
    const double angle = correction.rotation * std::numbers::pi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double u = (deviceX - cx) * correction.scaleX;
    const double v = (deviceY - cy) * correction.scaleY;
    if (outX)
        *outX = u * c + v * s + cx + ox;
    if (outY)
        *outY = -u * s + v * c + cy + oy;
}

void CZR_NuboCutter::OrientPoint(double* x, double* y)
{
    if (!x || !y)
        return;
    double ux = 0, uy = 0;
    StepsPerInch(GetCurrentSettings(), ux, uy);
    const CutCorrection correction = GetCutCorrection();
    const double width = correction.rotationWidth * ux;
    const double height = correction.rotationHeight * uy;
    const double inX = *x;
    const double inY = *y;
    if (correction.cutRotation == 0) {
        *x = width - inX;
        return;
    }
    *x = width - inY;
    *y = height - inX;
}

void CZR_NuboCutter::MapCutPoint(double x, double y, double& outX, double& outY)
{
    CorrectPoint(x, y, &outX, &outY);
    OrientPoint(&outX, &outY);
}

bool CZR_NuboCutter::GetToolPassCount(int32_t toolIndex, int32_t& passes)
{
    CZR_NuboCutterSettings* settings = GetCurrentSettings();
    const CZR_NuboCutterSettingsToolData* tool = settings ? settings->GetTool(toolIndex) : nullptr;
    if (!tool)
        return false;
    passes = tool->passes;
    return true;
}

// --- Presets and the settings file

namespace {

// Runs the two preset operations on every model (all) or on the current model's settings.
void ForPresetModels(CZR_NuboCutter& brand, bool allModels, bool (CZR_NuboCutterSettings::*blades)(const FilePath&),
                     bool (CZR_NuboCutterSettings::*materials)(const FilePath&), const FilePath& folder)
{
    std::vector<CZR_NuboCutterSettings*> chosen;
    if (allModels)
        chosen = brand.models;
    else
        chosen.push_back(brand.GetCurrentSettings());
    for (CZR_NuboCutterSettings* model : chosen) {
        if (!model)
            continue;
        // A model whose file does not read keeps its factory presets; the brand's answer does not
        // depend on it (see LoadPresets).
        (void)(model->*blades)(folder);
        (void)(model->*materials)(folder);
    }
}

} // namespace

bool CZR_NuboCutter::LoadPresets(const FilePath& folder, bool allModels)
{
    ForPresetModels(*this, allModels, &CZR_NuboCutterSettings::LoadBladePresets,
                    &CZR_NuboCutterSettings::LoadMaterialPresets, folder);
    return true;
}

bool CZR_NuboCutter::SavePresets(const FilePath& folder, bool allModels)
{
    ForPresetModels(*this, allModels, &CZR_NuboCutterSettings::SaveBladePresets,
                    &CZR_NuboCutterSettings::SaveMaterialPresets, folder);
    return true;
}

FilePath CZR_NuboCutter::GetPreferencesPath() const
{
    FilePath path;
    const std::u16string name = SafeFileNameComponent(brand_name.GetText()) + u".dat";
    path.JoinFolder(name.c_str(), CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Prefs]);
    return path;
}

bool CZR_NuboCutter::WritePreferences()
{
    // Without the program's folders the name alone would land in whatever folder the process
    // was started from.
    if (CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Prefs].IsEmpty())
        return false;
    CZR_XmlWriter writer;
    XmlWriterOptions options;
    options.header = true;
    if (!writer.Open(GetPreferencesPath(), options, true))
        return false;
    WideStringBuffer modelName;
    GetCurrentModelName(modelName);
    writer.WriteNarrow("<cutter_prefs c=\"");
    writer.WriteEscapedString(brand_key);
    writer.WriteNarrow("\" m=\"");
    writer.WriteEscapedString(modelName);
    writer.WriteNarrow("\">\n");
    for (CZR_NuboCutterSettings* model : models) {
        if (model)
            model->WriteXml(writer);
    }
    writer.WriteNarrow("</cutter_prefs>");
    return writer.Close();
}

bool CZR_NuboCutter::ReadPreferences()
{
    if (prefs_loaded)
        return true;
    CZR_XmlReader reader;
    XmlValue root;
    if (!reader.OpenFile(GetPreferencesPath()) || !reader.GetRoot(root))
        return false;
    ForEachChildElement(root.node, [this](const WideStringBuffer& name, const XmlElement& prefs) {
        if (prefs_loaded || !IsElementNamed(name, u"cutter_prefs"))
            return;
        XmlValue value;
        if (!prefs.GetAttribute("c", value) || !value.Text().Equals(brand_key.GetText(), true))
            return;
        if (prefs.GetAttribute("m", value))
            SelectModel(value.Text().GetText());
        if (ReadModels(prefs))
            prefs_loaded = true;
    });
    return prefs_loaded;
}

bool CZR_NuboCutter::ReadModels(const XmlElement& element)
{
    if (!element.node)
        return false;
    ForEachChildElement(element.node, [this](const WideStringBuffer& name, const XmlElement& model) {
        XmlValue key;
        if (!IsElementNamed(name, u"model") || !model.GetAttribute("n", key))
            return;
        if (CZR_NuboCutterSettings* settings = FindModel(key.Text().GetText()))
            settings->ReadXml(model);
    });
    return true;
}

bool CZR_NuboCutter::WriteCutterElement(CZR_XmlWriter& writer)
{
    WideStringBuffer modelName;
    GetCurrentModelName(modelName);
    writer.WriteNarrow("<cutter company=\"");
    writer.WriteEscapedString(brand_key);
    writer.WriteNarrow("\" model=\"");
    writer.WriteEscapedString(modelName);
    writer.WriteNarrow("\" >\n");
    if (CZR_NuboCutterSettings* settings = GetCurrentSettings())
        settings->WriteJobSettings(writer);
    writer.WriteNarrow("</cutter>\n");
    return true;
}

void CZR_NuboCutter::AddModel(CZR_NuboCutterSettings* settings)
{
    if (!settings)
        return;
    model_names.push_back(std::make_unique<WideStringBuffer>(settings->model_key));
    models.push_back(settings);
    settings->ResetDefaults(CZR_NuboCutterSettings::kResetAll);
}

int32_t CZR_NuboCutter::GetFeedKind()
{
    constexpr int32_t kIVornModel = 23;
    switch (GetBrandId()) {
    case 2:
    case 4:
    case 5:
    case 11:
    case 12:
    case 16:
    case 18:
    case 21:
    case 22:
    case 23:
    case 24:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
    case 35:
    case 41:
    case 42:
    case 43:
    case 45:
    case 60:
    case 61:
    case 62:
    case 64:
    case 65:
    case 67:
        return 3;
    case 13:
        return current_model == kIVornModel ? 0 : 3;
    case 10:
    case 36:
    case 37:
        return 1;
    case 25:
        return 2;
    default:
        return 0;
    }
}
