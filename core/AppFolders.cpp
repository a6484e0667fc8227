#include "core/AppFolders.h"

#include "core/TextConversion.h"
#include "platform/system/FileSystem.h"
#include "platform/system/SystemFolders.h"

namespace {

// Folders below UserRoot, by slot and name.
struct NamedFolder {
    CZR_NuboAppFolders::Slot slot;
    const char16_t* name;
};

constexpr NamedFolder kUserFolders[] = {
    {CZR_NuboAppFolders::MyProjects, u"My Projects"},
    {CZR_NuboAppFolders::MyDesigns, u"My Designs"},
    {CZR_NuboAppFolders::MyFonts, u"My Fonts"},
    {CZR_NuboAppFolders::MyPatterns, u"My Patterns"},
    {CZR_NuboAppFolders::MyMats, u"My Mats"},
    {CZR_NuboAppFolders::DesignDownloads, u"Design Downloads"},
    {CZR_NuboAppFolders::PatternDownloads, u"Pattern Downloads"},
    {CZR_NuboAppFolders::FontDownloads, u"Font Downloads"},
    {CZR_NuboAppFolders::ProjectDownloads, u"Project Downloads"},
    {CZR_NuboAppFolders::PartnerSiteOne, u"Partner Downloads One"},
    {CZR_NuboAppFolders::PartnerSiteTwo, u"Partner Downloads Two"},
    {CZR_NuboAppFolders::Data, u"Data"},
    {CZR_NuboAppFolders::Pens, u"Pens"},
    {CZR_NuboAppFolders::Palettes, u"Palettes"},
    {CZR_NuboAppFolders::Mats, u"Mats"},
    {CZR_NuboAppFolders::Gradients, u"Gradients"},
    {CZR_NuboAppFolders::LineStyles, u"Line Styles"},
    {CZR_NuboAppFolders::Presets, u"Presets"},
    {CZR_NuboAppFolders::CutPlugins, u"CutPlugins"},
};

// Nothing when the folder is there; else one level, so parents must come first.
bool CreateIfMissing(const FilePath& folder)
{
    if (!folder.IsEmpty() && folder.Exists())
        return true;
    return folder.CreateFolder();
}

// The product's own data folder, and the name earlier versions gave it.
constexpr const char16_t* kProductDataName = u"Nubovant";
constexpr const char16_t* kEarlierProductDataName = u"VINKORAPRO";

// A user who ran an earlier version has the product's data (the cutters' presets among them) under
// the earlier name: it moves to the new name when that is free; when it cannot move, it stays in
// use where it is. A folder already under the new name is kept, and the earlier one left alone.
void AdoptEarlierProductData(FilePath& folder, const FilePath& data)
{
    FilePath earlier;
    earlier.JoinFolder(kEarlierProductDataName, data);
    const std::string from = earlier.GetNativePath();
    const std::string to = folder.GetNativePath();
    if (from.empty() || to.empty() || !nubo::system::IsRealDirectory(from) || nubo::system::PathExistsNoFollow(to))
        return;
    if (nubo::system::RenamePath(from, to, false) != 0)
        folder = earlier;
}

} // namespace

CZR_NuboAppFolders& CZR_NuboAppFolders::Get()
{
    static CZR_NuboAppFolders* record = [] {
        auto* folders = new CZR_NuboAppFolders(); // lives until the process ends
        // A temporary folder that cannot be made safe leaves these slots empty, which CreateMissing
        // then reports; nothing is ever written to an empty path.
        (void)folders->m_folders[Assets].SetInTempFolder(u"Assets", true);
        (void)folders->m_folders[DTest].SetInTempFolder(u"dtest", true);
        return folders;
    }();
    return *record;
}

void CZR_NuboAppFolders::SetStandardLayout()
{
    m_folders[Program].SetModuleFolder();

    FilePath documents;
    // Without a documents folder (nor the private temporary folder standing in for it) the user's
    // folders stay empty and CreateMissing reports it: a bare "Marlowen" would put them wherever
    // the program happened to be started.
    if (!documents.SetSpecialFolder(CSIDL_PERSONAL))
        return;
    m_folders[UserRoot].JoinFolder(u"Marlowen", documents);
    CreateIfMissing(m_folders[UserRoot]);

    FilePath shared;
    if (shared.SetSpecialFolder(CSIDL_COMMON_DOCUMENTS))
        m_folders[CommonRoot].JoinFolder(u"Marlowen", shared);

    const FilePath& userRoot = m_folders[UserRoot];
    for (const NamedFolder& folder : kUserFolders)
        m_folders[folder.slot].JoinFolder(folder.name, userRoot);
    m_folders[Favorites].JoinFolder(u"Favorites", m_folders[Data]);
    m_folders[ProductData].JoinFolder(kProductDataName, m_folders[Data]);
    AdoptEarlierProductData(m_folders[ProductData], m_folders[Data]);
    m_folders[Prefs].JoinFolder(u"Prefs", m_folders[ProductData]);
    m_folders[Recovery].JoinFolder(u"Recovery", m_folders[ProductData]);
}

bool CZR_NuboAppFolders::GetInstalledMatsFolder(FilePath& out) const
{
    out.JoinFolder(u"Mats", m_folders[Program]);
    return true;
}

bool CZR_NuboAppFolders::CreateMissing()
{
    bool result = CreateIfMissing(m_folders[Assets]);
    result = CreateIfMissing(m_folders[DTest]) && result;
    if (!CreateIfMissing(m_folders[UserRoot]))
        return false;
    m_folders[Logs].JoinFolder(u"Logs", m_folders[UserRoot]);
    result = CreateIfMissing(m_folders[Logs]) && result;

    static constexpr Slot kOrder[] = {
        MyProjects,    MyDesigns,        MyFonts,        MyPatterns,     MyMats,     DesignDownloads, PatternDownloads,
        FontDownloads, ProjectDownloads, PartnerSiteOne, PartnerSiteTwo, Data,       Favorites,       ProductData,
        Prefs,         Recovery,         Pens,           Gradients,      LineStyles, Presets,         CutPlugins};
    for (Slot slot : kOrder)
        result = CreateIfMissing(m_folders[slot]) && result;
    return result;
}

bool CZR_NuboAppFolders::GetStateFolder(FilePath& out)
{
    std::string folder = nubo::system::XdgStateHome() + "/nubovant";
    if (nubo::system::MakeDirectories(folder, 0700) != 0)
        return false;
    out.Set(Utf8ToUtf16(folder));
    return true;
}
