#pragma once
// The fonts the user interface offers, in four lists: 0 every available font (installed faces,
// the font files of the user's and the program's font folders), 1 the favourites, 2 the fonts of
// the open project with a use count per face name, 3 the recently used ones. Every font in a list
// is the manager's own copy. Callers choose a list by number; any number other than 1, 2 and 3
// means list 0.
//
// User-interface thread only.

#include "core/FilePath.h"
#include "text/NuboFont.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CZR_NuboObject;

using NuboFontList = std::vector<std::unique_ptr<CZR_NuboFont>>;

// Font face names with the number of uses of each, ordered by the names' UTF-16 code units. The
// changed flag is set whenever a name comes or goes (not when only a count changes); its owner
// clears it once it has shown the change.
class CZR_NuboFontUseCount {
public:
    using Table = std::map<std::u16string, int32_t>;

    // One more use of the font's face name: the new count (1 for a new name), -1 for no font.
    int32_t AddFont(const CZR_NuboFont* font);
    // One use fewer: the remaining count (0 when the name was erased), -1 for no font or an
    // unknown name.
    int32_t RemoveFont(const CZR_NuboFont* font);
    // Adds every count of other to this table; the changed flag is left as it is.
    void Merge(const CZR_NuboFontUseCount& other);
    // The count of a face name, 0 when absent.
    int32_t Count(const std::u16string& faceName) const;
    void Clear();

    const Table& Entries() const { return m_table; }
    bool Empty() const { return m_table.empty(); }
    size_t Size() const { return m_table.size(); }
    bool IsChanged() const { return m_changed != 0; }
    void SetChanged(bool changed) { m_changed = changed ? 1 : 0; }

private:
    Table m_table;
    uint8_t m_changed = 0;
};
// The manager's counted project font names are one such table.
using FontNameCounts = CZR_NuboFontUseCount;

// Where the lines of the font enumeration go: the main window installs its application log.
using NuboFontLogHook = void (*)(const char* line);
void SetFontLogHook(NuboFontLogHook hook);

// The first font of the list with that face name (code unit for code unit), none when none.
CZR_NuboFont* FindFontByName(const NuboFontList& fonts, const char16_t* faceName);

// FindFontByName, and when the face is missing, its metric-compatible installed face ("Arial" is
// found as "Liberation Sans"), so documents made elsewhere keep their widths.
CZR_NuboFont* FindFontOrCompatible(const NuboFontList& fonts, const char16_t* faceName);

// The available-font list the project readers resolve names against; set by the main window.
extern NuboFontList* CurrentAvailableFonts;

class CZR_NuboFontManager {
public:
    static constexpr uint32_t kRecentLimit = 20;

    CZR_NuboFontManager() = default;
    CZR_NuboFontManager(const CZR_NuboFontManager&) = delete;
    CZR_NuboFontManager& operator=(const CZR_NuboFontManager&) = delete;

    void ClearInstalledFonts();
    void ClearProjectFonts();
    CZR_NuboFont* GetFont(int index, int list) const;
    int IndexOfFont(const CZR_NuboFont* font, int list) const;
    // The font itself, else the installed face that draws it in its place ("Arial" is drawn in
    // "Liberation Sans"); -1 when the list has neither.
    int IndexOfFontOrStandIn(const CZR_NuboFont* font, int list) const;
    int IndexOfName(const char16_t* faceName, int list) const;
    static bool ContainsName(const CZR_NuboFont* font, const NuboFontList& fonts);
    int AddFont(const CZR_NuboFont* font);
    int RemoveFont(const CZR_NuboFont* font);
    int AddRecentFont(const CZR_NuboFont* font);
    int AddProjectFont(const CZR_NuboFont* font);
    int RemoveProjectFont(const CZR_NuboFont* font);
    void AddObjectFonts(CZR_NuboObject* object);
    void RemoveObjectFonts(CZR_NuboObject* object);
    void AddTextFonts(CZR_NuboObject& text);
    void RemoveTextFonts(CZR_NuboObject& text);
    // Appends the font files and library fonts of one folder to the list.
    bool LoadDigiFonts(const FilePath& folder, CZR_NuboLibraryFileContext* context, NuboFontList& target);
    void AddFontFiles(const std::vector<FilePath>& paths, NuboFontList& target);
    bool EnumerateInstalledFonts(NuboFontList& target);
    bool RemoveDuplicateFonts(NuboFontList& fonts);

    const NuboFontList& List(int list) const;
    NuboFontList& List(int list);
    int32_t GetNameCount(const char16_t* faceName) const;

    NuboFontList availableFonts;
    NuboFontList favouriteFonts;
    NuboFontList recentFonts;
    NuboFontList projectFonts;
    FontNameCounts nameCounts;
    uint8_t changed = 0;
    // Enumerate with the older per-face scan ("old_font_scan").
    bool oldFontScan = false;

private:
    void VisitObjectFonts(CZR_NuboObject* object, bool add);
};
