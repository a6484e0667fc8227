#pragma once
// Shape outlines of version-1 artwork. Both the shape and shape_svg elements read into
// CZR_CricutObjectShapeSvg, whose outline lies in a box of emw by emh outline units; the plain
// CZR_CricutObjectShape is never made by the reader and writes itself without an outline.

#include "core/FilePath.h"
#include "formats/legacy/CricutObject.h"

class CZR_CricutObjectShape : public CZR_CricutObject {
public:
    CZR_CricutObjectShape();
    ~CZR_CricutObjectShape() override;

    void ClearOutline() override;
    // Placement only: library, name and src are read and dropped.
    bool ReadXml(const XmlElement& element) override;
    bool WriteXml(CZR_XmlWriter& writer) override;
    virtual bool IsShape() const;

    const FilePath& GetSourcePath() const { return m_sourcePath; }
    void SetSourcePath(const FilePath& path) { m_sourcePath = path; }

protected:
    FilePath m_sourcePath;
};

class CZR_CricutObjectShapeSvg : public CZR_CricutObjectShape {
public:
    static constexpr double kDefaultOutlineSize = 72.0;

    CZR_CricutObjectShapeSvg();
    ~CZR_CricutObjectShapeSvg() override;

    void ClearOutline() override;
    std::unique_ptr<CZR_CricutObject> Clone(bool withAttributes) const override;
    bool ReadXml(const XmlElement& element) override;
    bool WriteXml(CZR_XmlWriter& writer) override;
    // Places the outline about (base width, base height) times half the outline size: the centre
    // of the box when it is at least as high as wide, off centre for a wider box.
    void Update() override;
    void ResetScale() override;
    // Mirrors every outline x, own and shadow, about emw.
    void Mirror() override;

    double GetOutlineSize() const { return m_outlineSize; }

private:
    double m_outlineSize = kDefaultOutlineSize;
};
