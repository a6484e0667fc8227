#pragma once
// A weed box: a rectangle cut around a group of designs, with straight weed lines across it that
// divide the waste into strips. Each line stops at or crosses the designs by its mode; the weed
// dialog makes the box, its preview adds and removes lines, and BuildShape gives the cut shape.

#include "document/NuboObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboObjectShape;

// One weed line. Positions are coordinates along the line (document units), sorted; taken in
// pairs, each pair is one piece of the line.
class CZR_NuboWeedLine {
public:
    static constexpr uint32_t kHorizontal = 0x1000;
    static constexpr uint32_t kVertical = 0x2000;
    // Positions closer than this count as one.
    static constexpr double kSamePosition = 1e-6;

    int32_t Mode() const { return static_cast<int32_t>(flags & 0xFF); }
    bool IsHorizontal() const { return (flags & kHorizontal) != 0; }

    // Recomputes the positions against the objects inside the box (inches).
    void Update(const NuboObjectList& objects, const PathBox& box);
    // Adds the crossings of the line from start to end (document units) with the closed
    // sub-paths of the object's leaves.
    void AddCrossings(const CZR_NuboObject& object, const PointD& start, const PointD& end);
    // Each pair of positions becomes an open sub-path of the object's outline.
    void AddToPathList(CZR_NuboObject& object) const;
    void Draw(CZR_NuboGraphicsContext& context) const;

    double x = 0.0; // inches: a vertical line's x, else where it was placed
    double y = 0.0; // inches: a horizontal line's y, else where it was placed
    uint32_t flags = 0; // kHorizontal or kVertical, the mode (0 to 3) in the low byte
    std::vector<double> positions;
};

class CZR_NuboObjectWeedBox : public CZR_NuboObject {
public:
    CZR_NuboObjectWeedBox();
    ~CZR_NuboObjectWeedBox() override;

    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;
    void Draw(CZR_NuboGraphicsContext& context, uint32_t flags, COLORREF firstColor, COLORREF secondColor) override;

    // The box around the objects grown by the margins (inches); false when they have no bounds.
    // The objects must outlive the weed box.
    bool Create(double marginX, double marginY, const NuboObjectList& objects);
    // The box again from the stored objects, and every line; false without objects or bounds.
    bool Update(double marginX, double marginY);
    // False, nothing added, when the line lies outside the box.
    bool AddHorizontalLine(int32_t mode, double x, double y);
    bool AddVerticalLine(int32_t mode, double x, double y);
    // The line within 3 document units across it of the point (inches), horizontal ones first.
    CZR_NuboWeedLine* FindLine(double x, double y);
    bool RemoveLine(const CZR_NuboWeedLine* line);
    void ClearLines(bool horizontal);
    // The box and the pieces of every line as a new shape for the page.
    std::unique_ptr<CZR_NuboObjectShape> BuildShape() const;

    const PathBox& GetBox() const { return m_box; }
    const std::vector<std::unique_ptr<CZR_NuboWeedLine>>& VerticalLines() const { return m_vertical; }
    const std::vector<std::unique_ptr<CZR_NuboWeedLine>>& HorizontalLines() const { return m_horizontal; }

private:
    bool SetBox(double marginX, double marginY);
    bool AddLine(std::vector<std::unique_ptr<CZR_NuboWeedLine>>& list, uint32_t flags, double x, double y);

    PathBox m_box; // inches
    std::vector<std::unique_ptr<CZR_NuboWeedLine>> m_vertical;
    std::vector<std::unique_ptr<CZR_NuboWeedLine>> m_horizontal;
    const NuboObjectList* m_objects = nullptr; // not owned
};
