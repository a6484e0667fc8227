#pragma once
// Plain-shape copies of objects for operations that must work on simple geometry without
// touching the document (objects placed along a path, the glyphs a stencil bridge leaves alone).
// It mirrors Convert to Path, but every copy goes into a new output group and the inputs stay
// where they are.
//
// User-interface thread only.

#include "operations/NuboObjectUtilsBase.h"

#include <cstdint>
#include <memory>

class CZR_NuboObjectGroup;
class CZR_NuboObjectShape;

struct CZR_NuboShapeCopyOptions {
    double flattenStep = 5.0; // document units
    double flattenScale = 1.0;
    uint8_t subdivideLines = 1;
    uint8_t flatten = 0; // set: every copied shape is flattened with the three values above
    uint8_t layerFolders = 1; // set: an object with children becomes a layer folder of the copies
    uint8_t keepSingle = 0; // clear: an output of exactly one object is returned without its group
};

class CZR_NuboObjectUtilsShapeCopy : public CZR_NuboObjectUtilsBase {
public:
    ~CZR_NuboObjectUtilsShapeCopy() override;

    // Copies every input into a new group: the group (owned by the caller), or its only object
    // when keep single is clear, or none when nothing could be copied. No options: the defaults.
    std::unique_ptr<CZR_NuboObject> Copy(const CZR_NuboShapeCopyOptions* options);
    // Appends the copy of object (and its descendants) to container; false when the object has no
    // plain form (an image gives nothing and true).
    bool CopyInto(CZR_NuboObject* object, CZR_NuboObject& container);
    // A plain shape of the object's displayed outline, none when its own outline is empty.
    std::unique_ptr<CZR_NuboObjectShape> CopyShape(CZR_NuboObject& object);
    // A group of one shape per glyph with the text's look.
    std::unique_ptr<CZR_NuboObjectGroup> CopyText(CZR_NuboObject& text);
    // CopyText of the text of a group of a text and the path it is laid along, none otherwise.
    std::unique_ptr<CZR_NuboObjectGroup> CopyTextOnPath(CZR_NuboObject& group);

    const CZR_NuboShapeCopyOptions& Options() const { return m_options; }

private:
    CZR_NuboShapeCopyOptions m_options;
};
