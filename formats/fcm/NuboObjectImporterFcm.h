#pragma once
// Reads an FCM cut file into a new group: one shape per piece, outlines as sub-paths and points
// (rhinestones) as circles. The geometry operations are public: the GSD and WPC importers, whose
// readers report through the same kind of callbacks, build their shapes through them.

#include "formats/common/NuboObjectImporter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZR_Image;
class CZR_NuboObject;
class CZR_NuboObjectShape;

class CZR_NuboObjectImporterFcm : public CZR_NuboObjectImporter {
public:
    CZR_NuboObjectImporterFcm();
    ~CZR_NuboObjectImporterFcm() override;

    // A new group that the caller owns; null when the file cannot be read, is no FCM file or gives
    // no outline at all (so a caller never places an empty group as if it were the artwork).
    std::unique_ptr<CZR_NuboObject> Import(const FilePath& path, uint32_t flags) override;
    bool Probe(const FilePath& path) override;

    // The callbacks of the readers, in the reader's units (scaled by the unit scale).
    virtual void AddCircle(double radius, double x, double y);
    virtual void MoveTo(double x, double y);
    virtual void LineTo(double x, double y);
    virtual void CurveTo(double x1, double y1, double x2, double y2, double x, double y);
    // A new shape in the current group, which becomes the current shape.
    virtual void BeginShape();
    // Finishes the sub-path under construction (closed when its ends meet) into the current shape.
    virtual void EndSubPath();
    // Finishes the sub-path under construction closed, a line back to its start added when needed.
    void ClosePath();
    // A picture as an image object of the current group, sized to the rectangle (in the reader's
    // units, like the outlines; either corner order) and placed with its top-left corner at its
    // left and top; it ends the current shape. False when the picture cannot be held.
    virtual bool AddImage(const CZR_Image& picture, double left, double top, double right, double bottom);
    // A picture as the pattern fill of the current shape (fill type 2), one pixel a 1/72 inch.
    virtual bool AddGradientImage(const CZR_Image& picture);

    // Starts an import into a new group (the first call of every import); the group is the caller's
    // once FinishGroup hands it over.
    void BeginGroup(const std::u16string& baseName, double unitScale);
    // Normalises the group built since BeginGroup (transform baked, y-up turned y-down with its
    // top-left corner where the file put it) and hands it over.
    std::unique_ptr<CZR_NuboObject> FinishGroup();
    CZR_NuboObject* GetCurrentGroup() const { return m_currentGroup; }
    CZR_NuboObjectShape* GetCurrentShape() const { return m_currentShape; }

protected:
    std::unique_ptr<CZR_NuboObject> m_group;
    CZR_NuboObject* m_currentGroup = nullptr;
    CZR_NuboObjectShape* m_currentShape = nullptr;
    int32_t m_imageCounter = 0;
    std::u16string m_baseName;
};
