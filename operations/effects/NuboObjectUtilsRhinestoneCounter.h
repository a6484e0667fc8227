#pragma once
// Counts the stones of rhinestone designs: the total for the objects added (the selection shows
// it) and a table of counts by stone colour and stone size (the project information lists it).
// An object's stones are those of its rhinestone object.

#include "core/ColorValue.h"
#include "operations/NuboObjectUtilsBase.h"

#include <map>
#include <memory>

class CZR_NuboObject;

// Stone colour (the object's fill colour) to stone size (millimetres) to stone count.
class RhinestoneTable {
public:
    // Adds count to the entry (colour, size), made at 0 when missing.
    void Add(COLORREF color, long count, double size);
    void Merge(const RhinestoneTable& other);
    void Clear();

    std::map<COLORREF, std::unique_ptr<std::map<double, long>>> entries;
};

class CZR_NuboObjectUtilsRhinestoneCounter : public CZR_NuboObjectUtilsBase {
public:
    ~CZR_NuboObjectUtilsRhinestoneCounter() override = default;

    // The stones of every object added.
    long CountStones() const;
    // The stones of the object and its descendants; 0 for none.
    static long CountObjectStones(const CZR_NuboObject* object);
    // Adds the stones of the object's leaves to the table.
    static void CollectStones(const CZR_NuboObject* object, RhinestoneTable& table);
};
