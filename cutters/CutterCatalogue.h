#pragma once
// The program's cutter groups. The catalogue group (key 100) owns one object of every brand the
// edition offers plus one per cutter plug-in found; the user's group (key 0) lists the brands the
// user works with, one of them current. The groups are program-wide and belong to the
// user-interface thread.

#include "cutters/Cutter.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_RegistryKey;
class FilePath;
class NuboCutterCatalogueAccess;

class CZR_NuboCutterCatalogue {
public:
    static constexpr int32_t kUserGroup = 0;
    static constexpr int32_t kCatalogueGroup = 100;

    explicit CZR_NuboCutterCatalogue(int32_t key) : group_key(key) {}
    CZR_NuboCutterCatalogue(const CZR_NuboCutterCatalogue&) = delete;
    CZR_NuboCutterCatalogue& operator=(const CZR_NuboCutterCatalogue&) = delete;
    ~CZR_NuboCutterCatalogue();

    // --- The program-wide list of groups
    // A new empty group appended to the list; null when a group with the key exists.
    static CZR_NuboCutterCatalogue* CreateGroup(int32_t key);
    static CZR_NuboCutterCatalogue* FindGroup(int32_t key);
    // Forgets every group. Brands the catalogue group still owns go with it.
    static void FreeAllGroups();

    // --- Members
    // Null clears the current cutter; otherwise only a member can become current.
    bool SetCurrentCutter(CZR_NuboCutter* cutter);
    // Before the first member whose display name sorts after it, without regard to case.
    void InsertSorted(CZR_NuboCutter* cutter);
    bool AddCutter(CZR_NuboCutter* cutter);
    // The first remaining member becomes current, whichever member was removed.
    bool RemoveCutter(CZR_NuboCutter* cutter);
    CZR_NuboCutter* FindCutterByKey(const char16_t* key) const;
    bool Contains(const CZR_NuboCutter* cutter) const;

    // --- The catalogue group
    // Builds the brands of the install edition; the group owns them.
    void BuildCatalogue();
    // One plug-in brand per readable description ("*.xml", any letter case) in the folder.
    bool LoadPlugins(const FilePath& folder);
    // Takes ownership of a brand and sorts it in.
    void AdoptBrand(std::unique_ptr<CZR_NuboCutter> brand);
    // Forgets the current cutter, deletes the owned brands and empties the list.
    void DeleteBrands();

    // --- The user's group
    // The cutters of an older installation's list file, once: the file is deleted afterwards and
    // the import is marked done in the settings store, so it never runs again even where the file
    // cannot be deleted. True when the file's cutter list was examined.
    bool ImportLegacyCutterList(const FilePath& path);
    bool WriteUserList(CZR_RegistryKey& key);
    bool ReadUserList(CZR_RegistryKey& key);

    CZR_NuboCutter* current = nullptr;
    std::vector<CZR_NuboCutter*> cutters; // not owning
    int32_t group_key;

private:
    std::vector<std::unique_ptr<CZR_NuboCutter>> m_owned;
};

// Start-up: the two groups, the catalogue of the install edition, the plug-ins of the user's
// "NUBOCutPlugins" folder (created when missing), and the accesses through which the documents and
// the preferences reach the catalogue. False when the groups exist already.
bool StartCutterCatalogue();
// The same with the plug-in folder given.
bool StartCutterCatalogue(const FilePath& pluginFolder);
// After the preferences have read the user's list: imports "Init_Cutter.xml" of the install folder.
bool ImportInstalledCutterList();
// What documents ask of the catalogue (the active cutter is the user's current cutter); each
// document is given it with CZR_NuboDocument::SetCutterCatalogueAccess.
NuboCutterCatalogueAccess& GetCutterCatalogueDocumentAccess();
// Exit: removes the accesses, deletes the brands and frees the groups.
void StopCutterCatalogue();

// The value of the settings store that marks the legacy list as imported.
inline constexpr const char16_t* kLegacyCutterListImported = u"cutter_list_imported";
