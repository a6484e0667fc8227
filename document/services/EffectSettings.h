#pragma once
// The settings records of the effects derived from an object's outline (rhinestones, lattice,
// line fill, pierce). The object owns a copy of each record it was given; the builders that turn
// a record into a derived object are the effect operations' (operations/effects/).

#include <cstdint>
#include <memory>

class CZR_NuboObject;

class CZR_NuboRhinestoneSettings {
public:
    void CopyFrom(const CZR_NuboRhinestoneSettings& other) { *this = other; }

    double stoneSize = 1.5;
    double spacing = 2.0;
    int32_t count = 30;
    int32_t mode = 0;
    bool flagA = false;
    bool flagB = false;
    bool flagC = false;
    const CZR_NuboObject* stoneShape = nullptr; // not owned
};

class CZR_NuboLatticeSettings {
public:
    void CopyFrom(const CZR_NuboLatticeSettings& other) { *this = other; }
    // The lattice built from the object's outline, or none.
    std::unique_ptr<CZR_NuboObject> BuildLattice(CZR_NuboObject& source) const;

    double width = 0.1;
    double spacing = 0.3;
    int32_t angle = 30;
    int32_t valueA = 0;
    int32_t valueB = 0;
    uint32_t flags = 3;
};

class CZR_NuboLineFillSettings {
public:
    void CopyFrom(const CZR_NuboLineFillSettings& other) { *this = other; }
    std::unique_ptr<CZR_NuboObject> BuildLineFill(CZR_NuboObject& source) const;

    double angle = 45.0;
    double spacing = 0.1;
    int32_t extraDirections = 0;
    bool flagA = false;
    bool keepOutline = false; // the object's own outline is cut together with the lines
};

class CZR_NuboPierceSettings {
public:
    void CopyFrom(const CZR_NuboPierceSettings& other) { *this = other; }
    std::unique_ptr<CZR_NuboObject> BuildPierce(CZR_NuboObject& source) const;

    double value = 0.05;
};
