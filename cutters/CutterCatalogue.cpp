#include "cutters/CutterCatalogue.h"

#include "core/FilePath.h"
#include "core/InstallConfig.h"
#include "core/RegistryKey.h"
#include "core/TextConversion.h"
#include "core/XmlReader.h"
#include "cutters/CutMaterialPresetManager.h"
#include "cutters/CutterSettings.h"
#include "cutters/UserCutterList.h"
#include "cutters/XmlChildren.h"
#include "cutters/brands/CutPluginBrand.h"
#include "cutters/brands/CutterBrands.h"
#include "document/services/CutterCatalogue.h"
#include "platform/system/FileSystem.h"

#include <algorithm>
#include <span>
#include <string>

namespace {

std::vector<std::unique_ptr<CZR_NuboCutterCatalogue>>& Groups()
{
    static std::vector<std::unique_ptr<CZR_NuboCutterCatalogue>> groups;
    return groups;
}

WideStringBuffer DisplayName(CZR_NuboCutter& cutter)
{
    WideStringBuffer name(u"");
    cutter.GetBrandDisplayName(name);
    return name;
}

// The brands of each edition; every other edition offers all of them.
const char* const kTavixEdition[] = {"Tavix", "TavixIVorn"};
const char* const kMorlinEdition[] = {"Morlin", "Redsail"};
const char* const kZintraEdition[] = {"Zintra", "PlotterGeneric", "PowerCut"};
const char* const kAllBrands[] = {"AmCoZa",
                                  "AnaGraph",
                                  "Asc365",
                                  "BlackCat",
                                  "BossKut",
                                  "Brother",
                                  "Calortrans",
                                  "CutOk",
                                  "Craftwell",
                                  "Morlin",
                                  "FocusBinding",
                                  "Peldra",
                                  "PeldraKovari",
                                  "Tavix",
                                  "TavixIVorn",
                                  "GerCutter",
                                  "Goldcut",
                                  "Graphtec",
                                  "Zintra",
                                  "Ioline",
                                  "Janome",
                                  "Katana",
                                  "KingCut",
                                  "Knk",
                                  "KnkForce",
                                  "KnkOrbit",
                                  "Liyu",
                                  "MasterDodizOdater",
                                  "Mutoh",
                                  "MyDigiDi",
                                  "Pazzles",
                                  "PazzlesMighty",
                                  "PazzlesVue",
                                  "PCut",
                                  "PixMax",
                                  "PlotterGeneric",
                                  "PowerCut",
                                  "Rabbit",
                                  "Ramtin",
                                  "Redsail",
                                  "Refine",
                                  "Rheinstern",
                                  "Roland",
                                  "Saga",
                                  "Secabo",
                                  "Seiki",
                                  "SignMax",
                                  "SignKey",
                                  "Silhouette",
                                  "SilhouetteCameo",
                                  "SilhouetteCameo3",
                                  "SilhouettePortrait",
                                  "SilhouettePortrait2",
                                  "SilhouetteCurio",
                                  "SilverBullet",
                                  "SkyCut",
                                  "Summa",
                                  "Tenneth",
                                  "Orvane",
                                  "VicSign",
                                  "VinylExpress",
                                  "Xyron"};

std::span<const char* const> EditionBrands(int32_t edition)
{
    switch (edition) {
    case 1:
        return kTavixEdition;
    case 2:
        return kMorlinEdition;
    case 4:
        return kZintraEdition;
    default:
        return kAllBrands;
    }
}

// Value names are formatted into a buffer of 256 units.
std::u16string ValueName(const char16_t* format, int32_t index)
{
    WideStringBuffer name;
    name.Format(format, index);
    std::u16string text = name.GetText() ? name.GetText() : u"";
    if (text.size() > 255)
        text.resize(255);
    return text;
}

CZR_NuboCutterCatalogue* CatalogueGroup()
{
    return CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup);
}

} // namespace

CZR_NuboCutterCatalogue::~CZR_NuboCutterCatalogue()
{
    DeleteBrands();
}

// --- Groups

CZR_NuboCutterCatalogue* CZR_NuboCutterCatalogue::CreateGroup(int32_t key)
{
    if (FindGroup(key))
        return nullptr;
    Groups().push_back(std::make_unique<CZR_NuboCutterCatalogue>(key));
    return Groups().back().get();
}

CZR_NuboCutterCatalogue* CZR_NuboCutterCatalogue::FindGroup(int32_t key)
{
    for (const auto& group : Groups()) {
        if (group->group_key == key)
            return group.get();
    }
    return nullptr;
}

void CZR_NuboCutterCatalogue::FreeAllGroups()
{
    for (const auto& group : Groups()) {
        group->current = nullptr;
        group->cutters.clear();
    }
    Groups().clear();
}

// --- Members

bool CZR_NuboCutterCatalogue::Contains(const CZR_NuboCutter* cutter) const
{
    return cutter && std::find(cutters.begin(), cutters.end(), cutter) != cutters.end();
}

bool CZR_NuboCutterCatalogue::SetCurrentCutter(CZR_NuboCutter* cutter)
{
    if (!cutter) {
        current = nullptr;
        return true;
    }
    if (!Contains(cutter))
        return false;
    current = cutter;
    return true;
}

void CZR_NuboCutterCatalogue::InsertSorted(CZR_NuboCutter* cutter)
{
    if (!cutter)
        return;
    const WideStringBuffer name = DisplayName(*cutter);
    auto place = cutters.begin();
    for (; place != cutters.end(); ++place) {
        if (WideCompareNoCase(DisplayName(**place).GetText(), name.GetText()) > 0)
            break;
    }
    cutters.insert(place, cutter);
}

bool CZR_NuboCutterCatalogue::AddCutter(CZR_NuboCutter* cutter)
{
    if (!cutter || Contains(cutter))
        return false;
    InsertSorted(cutter);
    return true;
}

bool CZR_NuboCutterCatalogue::RemoveCutter(CZR_NuboCutter* cutter)
{
    const auto found = std::find(cutters.begin(), cutters.end(), cutter);
    if (!cutter || found == cutters.end())
        return false;
    cutters.erase(found);
    current = cutters.empty() ? nullptr : cutters.front();
    return true;
}

CZR_NuboCutter* CZR_NuboCutterCatalogue::FindCutterByKey(const char16_t* key) const
{
    if (!key)
        return nullptr;
    for (CZR_NuboCutter* cutter : cutters) {
        if (cutter->brand_key.Equals(key, true))
            return cutter;
    }
    return nullptr;
}

// --- The catalogue group

void CZR_NuboCutterCatalogue::AdoptBrand(std::unique_ptr<CZR_NuboCutter> brand)
{
    if (!brand)
        return;
    InsertSorted(brand.get());
    m_owned.push_back(std::move(brand));
}

void CZR_NuboCutterCatalogue::BuildCatalogue()
{
    for (const char* name : EditionBrands(InstallEdition))
        AdoptBrand(CreateBrand(name));
}

bool CZR_NuboCutterCatalogue::LoadPlugins(const FilePath& folder)
{
    std::vector<std::string> names;
    if (nubo::system::ListDirectory(folder.GetNativePath(), names) != 0)
        return true;
    for (const std::string& name : names) {
        if (name.empty() || name[0] == '.')
            continue;
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos || WideCompareNoCase(Utf8ToUtf16(name.substr(dot + 1)).c_str(), u"xml") != 0)
            continue;
        FilePath description;
        description.JoinFolder(Utf8ToUtf16(name).c_str(), folder);
        auto brand = std::make_unique<CZR_NuboCutter_CutPlugin>();
        if (brand->ReadDescription(description))
            AdoptBrand(std::move(brand));
    }
    return true;
}

void CZR_NuboCutterCatalogue::DeleteBrands()
{
    current = nullptr;
    cutters.clear();
    // In reverse order of construction.
    while (!m_owned.empty())
        m_owned.pop_back();
}

// --- The user's list

bool CZR_NuboCutterCatalogue::WriteUserList(CZR_RegistryKey& key)
{
    key.WriteDword(u"total_cutters", static_cast<uint32_t>(cutters.size()));
    for (size_t i = 0; i < cutters.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        key.WriteString(ValueName(u"cutter%d_company", index).c_str(), cutters[i]->brand_key.GetText());
        CZR_NuboCutterSettings* settings = cutters[i]->GetCurrentSettings();
        key.WriteString(ValueName(u"cutter%d_model", index).c_str(), settings ? settings->model_key.GetText() : u"");
    }
    if (current)
        key.WriteString(u"cutter_current", current->brand_key.GetText());
    return true;
}

bool CZR_NuboCutterCatalogue::ReadUserList(CZR_RegistryKey& key)
{
    uint32_t total = 0;
    if (!key.ReadDword(u"total_cutters", total))
        total = 0;
    CZR_NuboCutterCatalogue* catalogue = CatalogueGroup();
    // Each entry names a brand of the catalogue, and there are not more distinct brands than that:
    // a damaged count does not make the loop run for ever.
    const uint32_t limit = 4096;
    for (uint32_t i = 0; i < total && i < limit; ++i) {
        const int32_t index = static_cast<int32_t>(i);
        WideStringBuffer company(u"");
        if (!key.ReadString(ValueName(u"cutter%d_company", index).c_str(), company))
            continue;
        CZR_NuboCutter* brand = catalogue ? catalogue->FindCutterByKey(company.GetText()) : nullptr;
        if (brand && !Contains(brand))
            InsertSorted(brand);
    }
    WideStringBuffer currentKey(u"");
    if (key.ReadString(u"cutter_current", currentKey))
        current = FindCutterByKey(currentKey.GetText());
    return true;
}

bool CZR_NuboCutterCatalogue::ImportLegacyCutterList(const FilePath& path)
{
    if (path.IsEmpty() || !path.Exists())
        return false;
    CZR_RegistryKey settingsKey;
    uint32_t done = 0;
    const bool haveKey = settingsKey.CreateSettingsKey(nubo::reg::KEY_ALL_ACCESS);
    if (haveKey && settingsKey.ReadDword(kLegacyCutterListImported, done) && done != 0)
        return false;

    bool examined = false;
    {
        CZR_XmlReader reader;
        XmlValue root;
        if (reader.OpenFile(path) && reader.GetRoot(root)) {
            examined = true;
            CZR_NuboCutterCatalogue* catalogue = CatalogueGroup();
            bool listSeen = false;
            ForEachChildElement(root.node, [&](const WideStringBuffer& name, const XmlElement& list) {
                if (listSeen || !IsElementNamed(name, u"cutters"))
                    return;
                listSeen = true;
                ForEachChildElement(list.node, [&](const WideStringBuffer& entryName, const XmlElement& entry) {
                    XmlValue company;
                    if (!IsElementNamed(entryName, u"cutter") || !entry.GetAttribute("company", company))
                        return;
                    CZR_NuboCutter* brand = catalogue ? catalogue->FindCutterByKey(company.Text().GetText()) : nullptr;
                    if (!brand)
                        return;
                    AddCutter(brand);
                    SetCurrentCutter(brand);
                });
            });
        }
    }
    // Whatever the file held, it is not read again: deleted where the folder allows it, and marked
    // done in the settings store where it does not.
    (void)path.DeleteFile();
    if (haveKey)
        settingsKey.WriteDword(kLegacyCutterListImported, 1);
    return examined;
}

// --- Start-up and exit

namespace {

class CatalogueAccess final : public NuboCutterCatalogueAccess, public UserCutterListAccess {
public:
    CZR_NuboCutter* GetActiveCutter() override
    {
        CZR_NuboCutterCatalogue* users = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup);
        return users ? users->current : nullptr;
    }
    bool GetMargins(CZR_NuboCutter& cutter, double& left, double& right, double& top, double& bottom) override
    {
        left = cutter.brand_values[0];
        right = cutter.brand_values[1];
        top = cutter.brand_values[2];
        bottom = cutter.brand_values[3];
        return true;
    }
    CZR_NuboRegMarksBase* GetRegMarks(CZR_NuboCutter& cutter) override { return cutter.GetRegMarks(); }
    bool PresetRefersTo(const CZR_NuboCutMaterialPreset& held, const CZR_NuboCutMaterialPreset& preset) override
    {
        return held.IsSameNameAndType(preset);
    }
    void TakePresetValues(CZR_NuboCutMaterialPreset& held, const CZR_NuboCutMaterialPreset& source) override
    {
        held.Assign(source);
    }

    bool ReadUserList(CZR_RegistryKey& key) override
    {
        CZR_NuboCutterCatalogue* users = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup);
        return users && users->ReadUserList(key);
    }
    bool WriteUserList(CZR_RegistryKey& key) override
    {
        CZR_NuboCutterCatalogue* users = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup);
        if (!users)
            return false;
        for (CZR_NuboCutter* cutter : users->cutters)
            (void)cutter->WritePreferences();
        return users->WriteUserList(key);
    }
};

CatalogueAccess g_access;

} // namespace

NuboCutterCatalogueAccess& GetCutterCatalogueDocumentAccess()
{
    return g_access;
}

bool StartCutterCatalogue(const FilePath& pluginFolder)
{
    if (CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup) ||
        CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
        return false;
    CZR_NuboCutterCatalogue::CreateGroup(CZR_NuboCutterCatalogue::kUserGroup);
    CZR_NuboCutterCatalogue* catalogue = CZR_NuboCutterCatalogue::CreateGroup(CZR_NuboCutterCatalogue::kCatalogueGroup);
    catalogue->BuildCatalogue();
    if (!pluginFolder.IsEmpty()) {
        (void)nubo::system::MakeDirectories(pluginFolder.GetNativePath(), 0700);
        catalogue->LoadPlugins(pluginFolder);
    }
    InstallUserCutterListAccess(&g_access);
    return true;
}

bool StartCutterCatalogue()
{
    FilePath folder;
    if (!folder.SetInSpecialFolder(u"NUBOCutPlugins", CSIDL_PERSONAL))
        folder = FilePath();
    return StartCutterCatalogue(folder);
}

bool ImportInstalledCutterList()
{
    CZR_NuboCutterCatalogue* users = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup);
    FilePath file;
    file.SetInModuleFolder(u"Init_Cutter.xml");
    return users && users->ImportLegacyCutterList(file);
}

void StopCutterCatalogue()
{
    InstallUserCutterListAccess(nullptr);
    if (CZR_NuboCutterCatalogue* catalogue = CatalogueGroup())
        catalogue->DeleteBrands();
    CZR_NuboCutterCatalogue::FreeAllGroups();
}
