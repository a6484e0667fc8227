#pragma once
// The program-wide record of the folders the program works in. Parts that read or write user data
// ask it for their folder instead of building paths themselves.

#include "core/FilePath.h"

#include <array>
#include <cstdint>

class CZR_NuboAppFolders {
public:
    enum Slot {
        Assets = 0,
        Program = 1,
        UserRoot = 2,
        CommonRoot = 3,
        Logs = 4,
        MyProjects = 5,
        MyDesigns = 6,
        MyFonts = 7,
        MyPatterns = 8,
        MyMats = 9,
        Favorites = 10,
        ProductData = 11,
        Prefs = 12,
        Recovery = 13,
        DesignDownloads = 14,
        PatternDownloads = 15,
        FontDownloads = 16,
        ProjectDownloads = 17,
        PartnerSiteOne = 18,
        PartnerSiteTwo = 19,
        Data = 20,
        DTest = 21,
        Pens = 22,
        Palettes = 23,
        Mats = 24,
        Gradients = 25,
        LineStyles = 26,
        Presets = 27,
        Unused = 28, // never set
        CutPlugins = 29,
        SlotCount = 30
    };

    // A record with every slot empty; the program uses the one from Get.
    CZR_NuboAppFolders() = default;

    // The process-wide record; made on first use with Assets and DTest in the product temporary folder.
    static CZR_NuboAppFolders& Get();

    FilePath& operator[](Slot slot) { return m_folders[slot]; }
    const FilePath& operator[](Slot slot) const { return m_folders[slot]; }
    int32_t GetKind() const { return m_kind; }

    // Fills Program, UserRoot (created at once when missing), CommonRoot and the folders below them.
    void SetStandardLayout();
    bool GetInstalledMatsFolder(FilePath& out) const;
    // Creates the folders that do not exist yet; true when every attempted creation succeeded.
    [[nodiscard]] bool CreateMissing();

    // $XDG_STATE_HOME/nubovant (private), for what must survive a crash; created when missing.
    static bool GetStateFolder(FilePath& out);

private:
    std::array<FilePath, SlotCount> m_folders;
    int32_t m_kind = 1;
};
