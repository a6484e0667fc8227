#pragma once
// The base of every reader of a foreign vector format. An importer turns one file (or, for some
// formats, one page or a memory buffer) into a new object of the document model, in document units
// (1/96 inch), which the caller owns. Callers build an importer for one import and destroy it
// afterwards; nothing it returned is touched by its destruction. No importer reports to the user:
// a null result means that nothing could be imported.

#include <cstdint>
#include <memory>

class CZR_NuboObject;
class FilePath;

// Bits of the flags word of Import; importers read only the bits they know.
constexpr uint32_t kImportKeepPosition = 0x08; // leave the artwork where the file puts it
constexpr uint32_t kImportUserUnits72 = 0x20; // one SVG user unit is 1/72 inch
constexpr uint32_t kImportUserUnits96 = 0x40; // one SVG user unit is 1/96 inch

class CZR_NuboObjectImporter {
public:
    CZR_NuboObjectImporter() = default;
    CZR_NuboObjectImporter(const CZR_NuboObjectImporter&) = delete;
    CZR_NuboObjectImporter& operator=(const CZR_NuboObjectImporter&) = delete;

    virtual ~CZR_NuboObjectImporter();
    // The imported object (as a rule a group), or null when nothing could be imported.
    virtual std::unique_ptr<CZR_NuboObject> Import(const FilePath& path, uint32_t flags);
    // Whether the importer would accept the file.
    virtual bool Probe(const FilePath& path);
    // Folds every child of group whose box lies inside another child's box into that child: its
    // outlines join the outer child's outlines and it is deleted, so a letter and its counter or
    // a ring become one compound shape. Images and containers take no part. False for no group.
    virtual bool MergeContainedShapes(CZR_NuboObject* group);

    uint32_t GetFlags() const { return m_flags; }
    double GetUnitScale() const { return m_unitScale; }

protected:
    // The flags word of the import under way.
    uint32_t m_flags = 0;
    // Document units per unit of the source format, set by each import.
    double m_unitScale = 72.0;
};
