#pragma once
// A cutter model owns its registration-mark set, whose classes belong to cut job preparation,
// above this library. The settings file carries the set's "regmarks" element; the settings reach
// the set's own writer and reader through this access object, which cut job preparation installs.
// Until then writing and reading a set fail and touch nothing.

class CZR_NuboRegMarksBase;
class CZR_XmlWriter;
class XmlElement;

class RegMarksStorageAccess {
public:
    virtual ~RegMarksStorageAccess() = default;
    // Writes the set's "regmarks" element.
    virtual bool WriteXml(CZR_NuboRegMarksBase& marks, CZR_XmlWriter& writer) = 0;
    // Reads a "regmarks" element into the set.
    virtual bool ReadXml(CZR_NuboRegMarksBase& marks, const XmlElement& element) = 0;
};

// The access in use; never null.
RegMarksStorageAccess& GetRegMarksStorageAccess();
// Not owned; null restores the one that fails.
void InstallRegMarksStorageAccess(RegMarksStorageAccess* access);
