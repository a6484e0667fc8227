/*
 * Keeps one program-wide list of stone sets and fills the user set from the SVG files of a folder.
 * Each file goes through the importer, is unwrapped when it holds a single object, and is appended
 * as a stone that FindStone can look up by name. The importer has to be installed before
 * LoadUserRhinestones runs: without it the user set is made but stays empty, and a second call
 * finds that set and loads nothing. FreeRhinestoneSets ends the life of every set and stone
 * pointer handed out before.
 */
#include "document/NuboRhinestoneLibrary.h"

#include "core/FilePath.h"
#include "document/NuboObject.h"

#include <algorithm>

namespace {

std::vector<std::unique_ptr<CZR_NuboRhinestoneSet>>& Sets()
{
    // Made at the first call, so it does not depend on the order in which globals are constructed.
    static std::vector<std::unique_ptr<CZR_NuboRhinestoneSet>> sets;
    return sets;
}

RhinestoneFileImporter& InstalledImporter()
{
    static RhinestoneFileImporter importer;
    return importer;
}

bool IsSvgName(const std::u16string& extension)
{
    if (extension.size() != 3)
        return false;
    const char16_t* wanted = u"svg";
    for (size_t i = 0; i < 3; ++i) {
        char16_t c = extension[i];
        // Only the ASCII capitals are folded, so the result does not depend on the locale.
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c != wanted[i])
            return false;
    }
    return true;
}

// The stone of an imported file: a group of one child gives way to the child (the group's matrix
// passed down to it, the file's name kept), any other group is the stone as a whole.
std::unique_ptr<CZR_NuboObject> StoneFromImport(std::unique_ptr<CZR_NuboObject> group)
{
    if (!group || group->GetChildCount() != 1)
        return group;
    // The matrix goes down while the child is still attached; once detached, the child would lose
    // the group's placement.
    group->PushDownMatrixToChildren();
    std::unique_ptr<CZR_NuboObject> child = group->RemoveChild(group->GetChild(0), false);
    if (!child)
        return group;
    // FindStone compares this name, so the child has to carry it once the group is gone.
    child->SetName(group->GetLibrary());
    return child;
}

} // namespace

void SetRhinestoneFileImporter(RhinestoneFileImporter importer)
{
    InstalledImporter() = std::move(importer);
}

CZR_NuboRhinestoneSet* CZR_NuboRhinestoneLibrary::CreateUserRhinestoneSet()
{
    if (GetUserRhinestoneSet())
        return nullptr;
    Sets().push_back(std::make_unique<CZR_NuboRhinestoneSet>());
    return Sets().back().get();
}

CZR_NuboRhinestoneSet* CZR_NuboRhinestoneLibrary::GetUserRhinestoneSet()
{
    for (const auto& set : Sets())
        if (set->kind == 0)
            return set.get();
    return nullptr;
}

bool CZR_NuboRhinestoneLibrary::LoadRhinestoneSet(CZR_NuboRhinestoneSet* set, const FilePath& folder,
                                                  const RhinestoneFileImporter& importer)
{
    const RhinestoneFileImporter& import = importer ? importer : InstalledImporter();
    if (!set || !import)
        return true;
    FilePathList listing;
    if (!folder.ListFolder(listing))
        return true;
    for (size_t i = 0; i < listing.Count(); ++i) {
        const FilePath* file = listing.Get(i);
        if (!file || !IsSvgName(file->GetExtension()))
            continue;
        std::unique_ptr<CZR_NuboObject> stone = StoneFromImport(import(*file));
        if (!stone)
            continue;
        auto entry = std::make_unique<CZR_NuboRhinestoneStone>();
        entry->object = std::move(stone);
        // The set holds pointers to the entries, so a stone keeps its address when the vector
        // grows.
        set->stones.push_back(std::move(entry));
    }
    return true;
}

const CZR_NuboRhinestoneStone* CZR_NuboRhinestoneLibrary::FindStone(const CZR_NuboRhinestoneSet* set,
                                                                    const char16_t* name)
{
    if (!set || !name)
        return nullptr;
    const std::u16string wanted(name);
    for (const auto& stone : set->stones)
        if (stone->object && stone->object->GetName().ToWString() == wanted)
            return stone.get();
    return nullptr;
}

void CZR_NuboRhinestoneLibrary::FreeRhinestoneSets()
{
    Sets().clear();
}

CZR_NuboRhinestoneSet* LoadUserRhinestones()
{
    // Creation fails when a user set exists, which keeps the folder from being loaded twice.
    CZR_NuboRhinestoneSet* set = CZR_NuboRhinestoneLibrary::CreateUserRhinestoneSet();
    if (!set)
        return nullptr;
    FilePath folder;
    if (folder.SetInModuleFolder(u"Rhinestones"))
        CZR_NuboRhinestoneLibrary::LoadRhinestoneSet(set, folder);
    // The set is returned even when the folder gave no stones.
    return set;
}
