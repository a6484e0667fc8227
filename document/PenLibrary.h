#pragma once
// Pens: named colours an object's stroke can refer to instead of a free colour. Pens come in named
// pen sets, one set per ".pens" file; a pen library holds every set the program knows. The user's
// library (kind 0) is the one used everywhere.

#include "core/FilePath.h"
#include "core/WideStringBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_XmlWriter;
class XmlElement;

using COLORREF = uint32_t; // 0x00BBGGRR

class CZR_NuboPen {
public:
    // Empty, with the next pen id and set id 0.
    CZR_NuboPen();
    CZR_NuboPen(const CZR_NuboPen&) = delete;
    CZR_NuboPen& operator=(const CZR_NuboPen&) = delete;

    // Reads the attributes r, g, b (each cut to 8 bits) and name of a "pen" element; missing ones
    // leave the values as they are.
    bool Read(const XmlElement& element);
    // One line <pen r="…" g="…" b="…" name="…" />.
    bool Write(CZR_XmlWriter& writer) const;
    // Colour, name, id or set name differ; the set id is not compared.
    bool Differs(const CZR_NuboPen& other) const;

    COLORREF color = 0;
    WideStringBuffer name;
    WideStringBuffer setName;
    int32_t id = 0;
    int32_t setId = 0;
};

class CZR_NuboPenSet {
public:
    // Empty and unlocked, with the next set id.
    CZR_NuboPenSet();
    CZR_NuboPenSet(const CZR_NuboPenSet&) = delete;
    CZR_NuboPenSet& operator=(const CZR_NuboPenSet&) = delete;

    // True when the file is well-formed XML with a root element; every "pen_set" element below the
    // root adds to this set. The path is then remembered as the set's file.
    [[nodiscard]] bool Load(const FilePath& path);
    // A given path becomes the set's file; without one the remembered file is written.
    [[nodiscard]] bool Save(const FilePath* path);

    // The set takes the pen and gives it its id and name; false for none.
    bool AddPen(std::unique_ptr<CZR_NuboPen> pen);
    bool RemovePen(int32_t penId);
    CZR_NuboPen* FindPen(COLORREF color, const char16_t* penName) const;
    // The nearest pen by |Δred| + |Δgreen| + |Δblue|; the first of equally near pens wins.
    // distance (may be null) receives the distance, 9999999 for an empty set.
    CZR_NuboPen* FindClosestPen(COLORREF color, int32_t* distance) const;
    // False when a pen of the set has the name (letter case ignored).
    bool IsPenNameFree(const char16_t* penName) const;

    WideStringBuffer name;
    std::vector<std::unique_ptr<CZR_NuboPen>> pens;
    int32_t id = 0;
    bool lock = false;
    FilePath file;
};

class CZR_NuboPenLibrary {
public:
    // No sets, kind 0, folder "nubopen" in the product's temporary folder until start-up sets it.
    CZR_NuboPenLibrary();
    CZR_NuboPenLibrary(const CZR_NuboPenLibrary&) = delete;
    CZR_NuboPenLibrary& operator=(const CZR_NuboPenLibrary&) = delete;

    // Appends every ".pens" file of the folder that loads; a set named "Standard" becomes current.
    bool LoadFolder(const FilePath& folder);
    void ClearSets();
    // Afterwards the first remaining set is current.
    bool RemoveSet(int32_t setId);
    // The pen of the first set with exactly that name, or none.
    CZR_NuboPen* FindPenByName(COLORREF color, const char16_t* penName, const char16_t* setName) const;
    // The current set's nearest pen however far; without one the nearest pen of all sets.
    CZR_NuboPen* FindClosestPen(COLORREF color) const;
    // Stores a copy of a pen read from a project in the current set (a new "<Other>" set when there
    // is none); the given pen takes the copy's id and set id and stays the caller's.
    bool AddPen(CZR_NuboPen* pen);

    std::vector<std::unique_ptr<CZR_NuboPenSet>> sets;
    CZR_NuboPenSet* currentSet = nullptr;
    int32_t kind = 0;
    FilePath folder;
};

// A new user library appended to the global list, or none when one exists.
CZR_NuboPenLibrary* CreateUserPenLibrary();
// The first library of kind 0, or none.
CZR_NuboPenLibrary* GetUserPenSet();
void DeleteAllPenLibraries();
