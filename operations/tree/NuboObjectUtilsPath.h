#pragma once
// Convert to Path: replaces objects, in place in the tree, by plain geometry that no longer
// depends on their kind. A shape (with its derived outline, shadow outline or dash pieces) becomes
// a plain shape, a text a group of one shape per glyph, a text laid on a path the group of its
// glyph shapes (its path is dropped); groups and layer folders are rebuilt as plain containers
// after their contents. Images, and the kinds that have no plain form, stay as they are.
//
// User-interface thread only.

#include "operations/NuboObjectUtilsBase.h"

#include <memory>

class CZR_NuboObjectGroup;
class CZR_NuboObjectGroupFolder;
class CZR_NuboObjectShape;

class CZR_NuboObjectUtilsPath : public CZR_NuboObjectUtilsBase {
public:
    ~CZR_NuboObjectUtilsPath() override;

    // Converts every input, in input order (an input inside another converted input goes with
    // it). The inputs that were replaced are deleted. True.
    bool ConvertToPaths();
    // Converts one object and its descendants; true when the object was replaced or is an image.
    bool ConvertObject(CZR_NuboObject* object);

    // The builders, one per kind; each gives the new object the caller puts in the old one's place.
    std::unique_ptr<CZR_NuboObjectGroup> ConvertGroup(CZR_NuboObject& group);
    std::unique_ptr<CZR_NuboObjectGroupFolder> ConvertLayerFolder(CZR_NuboObject& folder);
    // None unless the group holds exactly two children, one of them a text.
    std::unique_ptr<CZR_NuboObjectGroup> ConvertTextOnPath(CZR_NuboObject& group);
    std::unique_ptr<CZR_NuboObjectShape> ConvertShape(CZR_NuboObject& shape);
    std::unique_ptr<CZR_NuboObjectGroup> ConvertText(CZR_NuboObject& text);

    // Every object the last run put into the tree, in the order they were made (not owned).
    const NuboObjectList& Results() const { return m_results; }

private:
    // Builds the replacement of one object whose children are done and puts it in its place.
    bool ReplaceConverted(CZR_NuboObject* object);

    NuboObjectList m_results;
};
