// Design archives dropped on the window: unpacked by the safe extraction into the download folder
// of the partner site the archive comes from.

#include "workspace/NuboWorkspaceUI.h"

#include "core/AppFolders.h"
#include "core/ZipExtractor.h"

#include <algorithm>
#include <string>

namespace {

// What one downloaded archive of designs may unpack in all, as much as one drop on the batch
// conversion dialog may.
constexpr uint64_t kDesignArchiveBytes = 512ull << 20;

// The marker word of each partner site, and its download folder.
struct PartnerSite {
    const char16_t* marker;
    CZR_NuboAppFolders::Slot folder;
};
constexpr PartnerSite kPartnerSites[] = {
    {u"partnerone", CZR_NuboAppFolders::PartnerSiteOne},
    {u"partnertwo", CZR_NuboAppFolders::PartnerSiteTwo},
};

std::u16string Lower(const std::u16string& text)
{
    WideStringBuffer lower(text.c_str());
    lower.MakeLower();
    return lower.GetText();
}

const PartnerSite* FindSite(const std::u16string& text)
{
    for (const PartnerSite& site : kPartnerSites)
        if (text.find(site.marker) != std::u16string::npos)
            return &site;
    return nullptr;
}

} // namespace

bool CZR_NuboWorkspaceUI::ImportDesignArchive(const FilePath& archive)
{
    ZipEntryNames names;
    if (!ListZipEntries(archive, names) || names.names.empty())
        return false;
    const PartnerSite* site = FindSite(Lower(archive.GetFileName(false)));
    for (size_t i = 0; !site && i < names.names.size(); ++i) {
        std::u16string name = Lower(names.names[i]->GetText());
        const size_t slash = name.find_first_of(u"/\\");
        site = FindSite(slash == std::u16string::npos ? name : name.substr(0, slash));
    }
    if (!site)
        return false;
    FilePath target = CZR_NuboAppFolders::Get()[site->folder];
    if (target.IsEmpty() || !target.IsFolder())
        return false;
    if (!names.GetCommonRootFolder(nullptr)) {
        // Loose entries go into a folder named after the archive; its name is one path part.
        std::u16string folder = archive.GetFileName(true);
        if (folder.empty() || folder == u"." || folder == u"..")
            return false;
        FilePath inner;
        inner.JoinFolder(folder.c_str(), target);
        if (!inner.IsFolder() && !inner.CreateFolder())
            return false;
        target = inner;
    }
    // The unpacked folder would be added to the design library, which is not part of this
    // program; the files are in place all the same.
    // An archive with refused entries answers false; its good entries are unpacked all the same.
    ZipExtractor extractor;
    extractor.SetSizeLimits(kDesignArchiveBytes, kDesignArchiveBytes);
    return extractor.ExtractAll(archive, target, 0);
}
