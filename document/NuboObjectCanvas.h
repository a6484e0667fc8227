#pragma once
// A placed design canvas (kind 22): a mat-sized template group with its own position, size and
// angle, described by a canvas description.

#include "core/ColorValue.h"
#include "core/FilePath.h"
#include "core/WideStringBuffer.h"
#include "document/NuboObjectGroup.h"

// The description of a design canvas (kept by the canvas object, read and written by the project
// files). Positions and sizes in inches, the angle in degrees.
class CZR_NuboCanvasInfo {
public:
    CZR_NuboCanvasInfo();

    WideStringBuffer firstName;
    WideStringBuffer secondName;
    double x = 0.0;
    double y = 0.0;
    double width = 1.0;
    double height = 1.0;
    double angle = 0.0;
    double further = 0.0;
    int32_t id = 0;
    int32_t style = 0; // 0 "l", 1 "f"
    uint8_t keepRatio = 0;
    uint8_t flipHorizontal = 0;
    uint8_t flipVertical = 0;
    uint8_t useFillColor = 1;
    ColorValue fillColor;
    int32_t changeCount = 0;
};

class CZR_NuboObjectCanvas : public CZR_NuboObjectGroup {
public:
    CZR_NuboObjectCanvas();
    ~CZR_NuboObjectCanvas() override;

    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;

    // Takes the description and places the canvas by it: the angle applied before is undone,
    // then the keep-ratio switch, the size and the position are set on the unrotated canvas, and
    // it is turned by the new angle. True.
    virtual bool ApplyCanvasInfo(const CZR_NuboCanvasInfo& info);

    const CZR_NuboCanvasInfo& GetCanvasInfo() const { return m_info; }
    const FilePath& GetSourcePath() const { return m_sourcePath; }
    void SetSourcePath(const FilePath& path) { m_sourcePath = path; }
    double GetAppliedAngle() const { return m_appliedAngle; }

private:
    FilePath m_sourcePath;
    CZR_NuboCanvasInfo m_info;
    double m_appliedAngle = 0.0;
};
