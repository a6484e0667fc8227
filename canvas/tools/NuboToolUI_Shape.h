#pragma once
// The seven shape tools: rectangle, ellipse, triangle, rounded rectangle, polygon, star and
// spiral. A press makes a new shape that only the tool holds while the button is down; each move
// reshapes it and draws it over the page; the release gives it the default style and hands it to
// the main window, which adds it as one undoable "Add shape" edit and selects it.
//
// The rectangle, ellipse and triangle resize a fixed unit outline to the dragged box. The rounded
// rectangle rebuilds its outline at each step so its corners keep their radius. The polygon, star
// and spiral grow from the press point towards the pointer. These last four keep referring to the
// shape they finished, so a changed option rebuilds it in place, until another tool is chosen, the
// next press, or the shape leaves the page.

#include "canvas/NuboToolUI.h"
#include "geometry/math/Point.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboGraphicsContext;
class CZR_NuboObject;
class CZR_NuboPage;

// Undo action name of a finished shape (string table).
inline constexpr unsigned kUndoAddShape = 598;

// The polygon corners and star points a tool builds at most; a stored count above it is taken as
// this many, so no setting can make an outline too large to draw.
inline constexpr int32_t kMostShapeCorners = 1000;
// The spiral's candidate points at most (1,000 even turns need 360,000).
inline constexpr long kMostSpiralPoints = 400000;

// Whether object is still in the page's tree, as the object that had the id when a tool took it.
bool IsObjectOnPage(const CZR_NuboPage* page, const CZR_NuboObject* object, int32_t id);
// The boxes of every outline of the object, then the object's and its ancestors', made true again
// after its nodes were changed in place.
void RefreshOutlineBounds(CZR_NuboObject& object);

class CZR_NuboToolUI_ShapeBase : public CZR_NuboToolUI {
public:
    explicit CZR_NuboToolUI_ShapeBase(CZR_NuboControlMatUI* canvas);
    ~CZR_NuboToolUI_ShapeBase() override;

    void CommitPending() override;
    void OnOptionChanged() override;
    bool OnPointerDown(int x, int y, int keys) override;
    bool OnPointerUp(int x, int y, int keys) override;
    bool OnPointerMove(int x, int y, int keys) override;
    void OnEscapeKey() override;

    // One drag step at the window point: the previous preview erased, the shape changed and drawn,
    // the touched window area copied to the window.
    virtual void TrackDrag(int x, int y);
    // Ends the drag: a drag under 4/96 inch (or an outline without nodes) adds nothing; otherwise
    // the shape gets the default style and goes to the page.
    virtual void FinishDrag();

    // The shape being dragged (owned by the tool), else the finished one still referred to, else none.
    CZR_NuboObject* GetShape() const;
    bool IsDragging() const { return m_dragShape != nullptr; }

protected:
    // Reads the tool's settings from the preferences (at every press and option change).
    virtual void ReadSettings() {}
    // The family step of the press at (x, y) inches.
    virtual void BeginShape(CZR_NuboObject& shape, double x, double y) = 0;
    // The family step of a drag step to (x, y) inches; area receives the shape's new window area.
    virtual void ChangeShape(CZR_NuboObject& shape, double x, double y, RECT& area) = 0;
    // Rebuilds the finished shape with the current settings.
    virtual void Rebuild(CZR_NuboObject& shape) { (void)shape; }
    // Last changes before the shape is styled (the spiral's curve fit).
    virtual void BeforeFinish(CZR_NuboObject& shape) { (void)shape; }
    virtual bool KeepsFinishedShape() const { return false; }
    virtual bool IsFilled() const { return true; }
    // The name the finished shape carries in the Layers list.
    virtual const char16_t* ShapeName() const = 0;
    // Draws the shape under construction over the page for one drag step; the view transform is
    // applied already.
    virtual void DrawDragShape(CZR_NuboGraphicsContext& composite, CZR_NuboObject& shape);

    // The box of the drag from its start to (x, y), Shift making it square (inches).
    void DragBox(double x, double y, double& x0, double& y0, double& x1, double& y1);
    // The window rectangle of a box in inches.
    RECT WindowRect(double left, double top, double right, double bottom) const;
    // The finished shape when it is still on the current page; none otherwise (and forgotten).
    CZR_NuboObject* LiveFinishedShape();
    // Drops any reference the document and the tool hold; a shape still being dragged is deleted.
    void ForgetShape();
    void EndDragState();

    double m_startX = 0, m_startY = 0;
    double m_currentX = 0, m_currentY = 0;

private:
    std::unique_ptr<CZR_NuboObject> m_dragShape;
    CZR_NuboObject* m_finished = nullptr;
    int32_t m_finishedId = 0;
};

class CZR_NuboToolUI_ShapeRect : public CZR_NuboToolUI_ShapeBase {
public:
    explicit CZR_NuboToolUI_ShapeRect(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI_ShapeBase(canvas) {}

protected:
    const char16_t* ShapeName() const override { return u"<rectangle>"; }
    void BeginShape(CZR_NuboObject& shape, double x, double y) override;
    void ChangeShape(CZR_NuboObject& shape, double x, double y, RECT& area) override;
    // The fixed outline in the 96-unit box.
    virtual void BuildUnitShape(CZR_NuboObject& shape);
};

class CZR_NuboToolUI_ShapeCircle : public CZR_NuboToolUI_ShapeRect {
public:
    explicit CZR_NuboToolUI_ShapeCircle(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI_ShapeRect(canvas) {}

protected:
    const char16_t* ShapeName() const override { return u"<ellipse>"; }
    void BuildUnitShape(CZR_NuboObject& shape) override;
};

class CZR_NuboToolUI_ShapeTriangle : public CZR_NuboToolUI_ShapeRect {
public:
    explicit CZR_NuboToolUI_ShapeTriangle(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI_ShapeRect(canvas) {}

protected:
    const char16_t* ShapeName() const override { return u"<triangle>"; }
    void BuildUnitShape(CZR_NuboObject& shape) override;
};

class CZR_NuboToolUI_ShapeRectRounded : public CZR_NuboToolUI_ShapeBase {
public:
    explicit CZR_NuboToolUI_ShapeRectRounded(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI_ShapeBase(canvas) {}

    double GetCornerRadius() const { return m_radius; }

protected:
    const char16_t* ShapeName() const override { return u"<rounded rectangle>"; }
    void ReadSettings() override;
    void BeginShape(CZR_NuboObject& shape, double x, double y) override;
    void ChangeShape(CZR_NuboObject& shape, double x, double y, RECT& area) override;
    void Rebuild(CZR_NuboObject& shape) override;
    bool KeepsFinishedShape() const override { return true; }

private:
    void Build(CZR_NuboObject& shape);

    double m_radius = 0.25; // inches
    double m_rect[4] = {}; // left, top, right, bottom in document units
};

// The polygon and the star: a unit outline of diameter one inch, turned and scaled about the press.
class CZR_NuboToolUI_ShapePolygon : public CZR_NuboToolUI_ShapeBase {
public:
    explicit CZR_NuboToolUI_ShapePolygon(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI_ShapeBase(canvas) {}

    // The outline in the 96-unit box, vertex 0 on the positive x axis; nothing for a count of 0 or less.
    virtual void BuildGeometry(CZR_NuboObject& shape);
    int32_t GetCornerCount() const { return m_corners; }

protected:
    const char16_t* ShapeName() const override { return u"<polygon>"; }
    void ReadSettings() override;
    void BeginShape(CZR_NuboObject& shape, double x, double y) override;
    void ChangeShape(CZR_NuboObject& shape, double x, double y, RECT& area) override;
    void Rebuild(CZR_NuboObject& shape) override;
    bool KeepsFinishedShape() const override { return true; }
    // Builds the vertices as one closed sub-path.
    static void AddClosedOutline(CZR_NuboObject& shape, const std::vector<double>& xy);

private:
    int32_t m_corners = 5;
};

class CZR_NuboToolUI_ShapeStar : public CZR_NuboToolUI_ShapePolygon {
public:
    explicit CZR_NuboToolUI_ShapeStar(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI_ShapePolygon(canvas) {}

    void BuildGeometry(CZR_NuboObject& shape) override;

protected:
    const char16_t* ShapeName() const override { return u"<star>"; }
    void ReadSettings() override;

private:
    int32_t m_points = 5;
    double m_ratio = 0.5;
};

class CZR_NuboToolUI_ShapeSpiral : public CZR_NuboToolUI_ShapeBase {
public:
    explicit CZR_NuboToolUI_ShapeSpiral(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI_ShapeBase(canvas) {}

    // The spiral from the drag's start (its centre) to its current point, as an open polyline of
    // one-degree steps; returns the number of candidate points tried.
    long BuildSpiral(CZR_NuboObject& shape);
    // Replaces the polyline by fitted cubic segments.
    static void FitCurves(CZR_NuboObject& shape);
    // A dense spiral's thin outline is laid down by the tool itself: stroking hundreds of
    // thousands of steps through cairo takes far longer than a pointer move.
    void DrawDragShape(CZR_NuboGraphicsContext& composite, CZR_NuboObject& shape) override;

protected:
    const char16_t* ShapeName() const override { return u"<spiral>"; }
    void BeginShape(CZR_NuboObject& shape, double x, double y) override;
    void ChangeShape(CZR_NuboObject& shape, double x, double y, RECT& area) override;
    void Rebuild(CZR_NuboObject& shape) override;
    void BeforeFinish(CZR_NuboObject& shape) override;
    bool KeepsFinishedShape() const override { return true; }
    bool IsFilled() const override { return false; }

private:
    // The steps of the last build, kept so that a drag step allocates nothing new.
    std::vector<PointD> m_points;
    // The shape whose nodes are m_points as they stand (even turns are never turned after).
    const CZR_NuboObject* m_stepsShape = nullptr;
    // The same for the cover that the drag preview lays.
    std::vector<uint8_t> m_mask;
};
