#include "cutters/brands/CutPluginBrand.h"

#include "core/TextConversion.h"
#include "core/XmlReader.h"
#include "cutters/CutMaterialPresetManager.h"
#include "cutters/CutterDropList.h"
#include "cutters/CutterSettings.h"
#include "cutters/SafeFileName.h"
#include "cutters/XmlChildren.h"
#include "cutters/brands/BrandTable.h"
#include "platform/system/FileSystem.h"
#include "platform/system/SharedLibrary.h"

#include <string>

namespace {

// A name that a built-in brand uses already, as brand name or key: the plug-in would share its
// settings file and its place in the user's list.
bool IsBuiltInBrandName(const char16_t* name)
{
    for (const brand_tables::BrandRow& row : brand_tables::BrandRows()) {
        if (std::string_view(row.className) == "CutPlugin")
            continue;
        if (WideCompareNoCase(name, row.brandName) == 0 || WideCompareNoCase(name, row.brandKey) == 0)
            return true;
    }
    return false;
}

// The library lies in the description's folder (or below it) once every link is followed.
bool LibraryStaysInFolder(const std::string& library, const std::string& folder)
{
    const std::string root = nubo::system::ResolvePath(folder);
    const std::string resolved = nubo::system::ResolvePath(library);
    if (root.empty())
        return false;
    if (resolved.empty()) {
        // Not there (yet): the driver finds that out when it connects, but the name must not
        // climb out of the folder.
        return !nubo::system::PathExistsNoFollow(library) && library.rfind(folder + "/", 0) == 0 &&
               library.find("..") == std::string::npos && library.find("/./") == std::string::npos;
    }
    return resolved.size() > root.size() + 1 && resolved.compare(0, root.size() + 1, root + "/") == 0;
}

} // namespace

CZR_NuboCutter_CutPlugin::CZR_NuboCutter_CutPlugin()
    : TableCutterBrand("CutPlugin"),
      material_presets(std::make_unique<CZR_NuboCutMaterialPresetManager>(u"Plugin")),
      material_preset(std::make_unique<CZR_NuboCutMaterialPreset>())
{
}

CZR_NuboCutter_CutPlugin::~CZR_NuboCutter_CutPlugin() = default;

bool CZR_NuboCutter_CutPlugin::ReadDescription(const FilePath& path)
{
    CZR_XmlReader reader;
    XmlValue root;
    if (!reader.OpenFile(path) || !reader.GetRoot(root))
        return false;
    XmlElement plugin;
    ForEachChildElement(root.node, [&plugin](const WideStringBuffer& name, const XmlElement& element) {
        if (!plugin.node && IsElementNamed(name, u"nubo_cut_plugin"))
            plugin = element;
    });
    if (!plugin.node)
        return false;

    XmlValue value;
    if (plugin.GetAttribute("name", value)) {
        // The name becomes part of file names (the brand settings file): it is kept as one.
        const std::u16string safe = SafeFileNameComponent(value.Text().GetText());
        if (IsBuiltInBrandName(safe.c_str()))
            return false;
        brand_name.Assign(safe.c_str());
        brand_key.Assign(safe.c_str());
    }
    if (plugin.GetAttribute("model", value))
        model_name.Assign(SafeFileNameComponent(value.Text().GetText()).c_str());
    if (plugin.GetAttribute("origin", value)) {
        static const char16_t* const kCorners[] = {u"TL", u"TR", u"BL", u"BR"};
        for (int32_t corner = 0; corner < 4; ++corner) {
            if (value.Text().Equals(kCorners[corner], true))
                origin_corner = corner;
        }
    }
    if (plugin.GetAttribute("dll", value)) {
        const std::u16string folder = path.GetFolder(false);
        FilePath library;
        library.Set(folder + u"/" + (value.Text().GetText() ? value.Text().GetText() : u""));
        const std::string native = library.GetNativePath();
        if (!LibraryStaysInFolder(native, Utf16ToUtf8(folder)))
            return false;
        if (nubo::system::PathExists(native) && !nubo::system::IsTrustedLibraryFile(native))
            return false;
        library_path = library;
    }
    if (CZR_NuboCutterSettings* settings = GetCurrentSettings())
        settings->SetModelKey(model_name.GetText());
    material_presets->listName.AssignString(model_name);

    ForEachChildElement(plugin.node, [this](const WideStringBuffer& name, const XmlElement& connection) {
        XmlValue type;
        if (!IsElementNamed(name, u"connection") || !connection.GetAttribute("type", type))
            return;
        static const struct {
            const char16_t* word;
            uint32_t bit;
        } kKinds[] = {{u"usb", CZR_NuboCutterSettings::kOffersUsb},
                      {u"serial", CZR_NuboCutterSettings::kOffersSerial},
                      {u"parallel", CZR_NuboCutterSettings::kOffersParallel},
                      {u"printer", CZR_NuboCutterSettings::kOffersPrinter}};
        CZR_NuboCutterSettings* settings = GetCurrentSettings();
        for (const auto& kind : kKinds) {
            if (settings && type.Text().Equals(kind.word, true))
                settings->connection_kinds |= kind.bit;
        }
    });
    return true;
}

CZR_NuboCutMaterialPresetManager* CZR_NuboCutter_CutPlugin::GetMaterialPresets()
{
    return material_presets.get();
}

CZR_NuboCutMaterialPreset* CZR_NuboCutter_CutPlugin::GetMaterialPreset()
{
    return material_preset.get();
}

void CZR_NuboCutter_CutPlugin::GetBrandDisplayName(WideStringBuffer& name)
{
    name.AssignString(brand_name);
}

void CZR_NuboCutter_CutPlugin::FillModelCombo(CZR_ControlDropList* list)
{
    CutterDropListAccess& access = GetCutterDropListAccess();
    access.ResetContent(list);
    access.AddString(list, model_name.GetText() ? model_name.GetText() : u"");
}
