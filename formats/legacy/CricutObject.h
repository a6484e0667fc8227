#pragma once
// The objects of version-1 project artwork. A legacy object carries an outline (contours of
// points in outline units), a placement (position and size in inches, angle and skew in degrees), a
// style (normal, shadow, blackout, shadow with blackout, mixed) and a few flags, and computes its
// placed outline itself, in 1/56 inch relative to its parent. Groups, glyphs and shapes derive from
// CZR_CricutObject; the shadow outline is a CZR_CricutObjectLivarot. These objects live only while a
// version-1 file is read and converted into document objects.
//
// Nothing here divides by a size read from a file or lets a value that is not finite reach a
// placed point: the readers keep the default for such values.

#include "core/WideStringBuffer.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

class CZR_CricutObjectLivarot;
class CZR_CricutObjectSelectionBox;
class CZR_NuboGraphicsContext;
class CZR_NuboObject;
class CZR_XmlWriter;
class XmlElement;

// One point of a contour. The type names the segment that starts at the point: a line to the next
// point, or (any other type) a cubic through the next three points (control, control, end).
struct POINT_TYPE {
    enum : int32_t { LINE_POINT = 0, CURVE_POINT = 1, CURVE_CONTROL_POINT = 2 };

    POINT_TYPE(int32_t pointType, float px, float py) : x(px), y(py), x0(px), y0(py), type(pointType) {}

    float x; // placed, 1/56 inch relative to the parent's origin (written by the transform)
    float y;
    float x0; // outline units (the transform's input)
    float y0;
    int32_t type;
    uint8_t spare = 0;
};

// One closed contour; its bounds are in outline units and grow with every point added.
struct CZR_CricutContour {
    enum Role : int32_t { kRoleUndetermined = 0, kRoleExterior = 1, kRoleHole = 2 };

    std::vector<std::unique_ptr<POINT_TYPE>> points;
    int32_t role = kRoleUndetermined;
    float xmin = 99999.0f;
    float xmax = 0.0f;
    float ymin = 99999.0f;
    float ymax = 0.0f;

    void Widen(float x, float y);
};

using CricutContourList = std::vector<std::unique_ptr<CZR_CricutContour>>;

class CZR_CricutObject {
public:
    enum Kind : int32_t {
        kKindObject = 0,
        kKindGroup = 1,
        kKindShape = 2,
        kKindShapeSvg = 3,
        kKindGlyph = 4,
        kKindSelectionBox = 5,
        kKindLivarot = 6,
    };
    enum Style : int32_t {
        kStyleNormal = 0,
        kStyleShadow = 1,
        kStyleBlackout = 2,
        kStyleShadowBlackout = 3,
        kStyleMixed = 4,
    };
    // The legacy unit: placed coordinates are 1/56 inch.
    static constexpr double kUnitsPerInch = 56.0;

    CZR_CricutObject();
    CZR_CricutObject(const CZR_CricutObject&) = delete;
    CZR_CricutObject& operator=(const CZR_CricutObject&) = delete;

    // ---- Virtual operations, in the family's order -------------------------------------------------
    virtual ~CZR_CricutObject();
    // Deletes every contour and the shadow.
    virtual void ClearOutline();
    virtual std::unique_ptr<CZR_CricutObject> Clone(bool withAttributes) const;
    virtual void CopyOutlineFrom(const CZR_CricutObject& other);
    virtual void CopyAttributesFrom(const CZR_CricutObject& other);
    // Appends one new shape holding the working contours (a group: one new group of shapes) to
    // target; what AddChild answers.
    virtual bool ConvertInto(CZR_NuboObject& target, int32_t mode);
    // Fits the object into rect (pixels) and draws its contours as integer line segments in the
    // context's current source colour.
    virtual void DrawPreview(CZR_NuboGraphicsContext& context, const RECT& rect, int32_t mode);
    virtual void GetPosition(double& x, double& y) const;
    // Clamps inside the parent (when there is one); on change stores both and updates.
    virtual void SetPosition(double x, double y);
    virtual double GetX() const;
    virtual double GetY() const;
    virtual void MoveLeft(double d);
    virtual void MoveRight(double d);
    virtual void MoveUp(double d);
    virtual void MoveDown(double d);
    virtual double GetWidth() const;
    // False for a width of 0 or less; with keep-aspect the height follows.
    virtual bool SetWidth(double w);
    virtual double GetHeight() const;
    virtual bool SetHeight(double h);
    virtual void GetSize(double& w, double& h) const;
    // Stores both, no aspect rule.
    virtual void SetSize(double w, double h);
    // Nothing when the result would be 0 or less.
    virtual void AddWidth(double d);
    virtual void AddHeight(double d);
    // 1/56 inch: the position plus the parent's, and the size.
    virtual RECT GetRect() const;
    // The same with the positions of every ancestor.
    virtual RECT GetAbsoluteRect() const;
    virtual void GetBounds(double& xmin, double& ymin, double& xmax, double& ymax) const;
    // Widens the box by every own placed point plus the ancestors' positions (1/56 inch).
    virtual void ExtendBox(double& xmin, double& ymin, double& xmax, double& ymax) const;
    virtual CZR_CricutObject* HitObject(int32_t x, int32_t y);
    virtual bool HitTest(double x, double y);
    // Brings the angle below 360 (negative angles stay); the skew follows; always re-placed.
    virtual void SetAngle(double angle);
    virtual void SetSkew(double skew);
    // On change mirrors the outline horizontally.
    virtual void SetFlip(bool flip);
    virtual void SetWeld(bool weld);
    virtual int32_t GetStyle();
    // Ignored while the style is "mixed"; builds the shadow or marks the holes the style needs.
    virtual void SetStyle(int32_t style);
    virtual double GetShadowSize() const;
    // Kept within 0 to 10 (percent of the em height); a change rebuilds the shadow.
    virtual void SetShadowSize(double size);
    virtual void SetSpareValue(double value);
    virtual bool ReadXml(const XmlElement& element);
    virtual bool WriteXml(CZR_XmlWriter& writer);
    // Places the working contours: scaled, turned about the outline point (a, b), moved to the
    // position, then turned with the parent.
    virtual void ApplyTransform(double a, double b);
    virtual void Update();
    virtual void SetParent(CZR_CricutObject* parent);
    virtual void Changed();
    virtual void ResetScaleAndUpdate();
    virtual void ResetScale();
    virtual void Dump(std::ostream& out) const;
    // left, right, top, bottom in inches: flags (and appends) the object when the convex hull of
    // its placed points passes an edge.
    virtual void CollectOffMat(double left, double right, double top, double bottom,
                               std::vector<CZR_CricutObject*>& list);
    // keep_aspect_ratio, style, shadow_size and weld into the fields, not applied.
    virtual void ReadCommonAttributes(const XmlElement& element);
    // x, y, w, h, slant, angle, skew, flip, weld, keep_aspect_ratio, style, shadow_size.
    virtual void WriteCommonAttributes(CZR_XmlWriter& writer);
    virtual void MarkHoles(bool useShadow);
    virtual void VisitContours();
    virtual void VisitContour(CZR_CricutContour& contour);
    virtual void Mirror();
    // (x, y) in 1/56 inch, less the parent's position, within the placed bounds.
    virtual bool ContainsPoint(double x, double y) const;
    // Widens the placed bounds by the point, then the parent's.
    virtual void ExtendBounds(float x, float y);

    // ---- Non-virtual operations ------------------------------------------------------------------
    void CopyContours(const CZR_CricutObject& other);
    size_t CountPoints() const;
    // Builds the shadow outline once (nothing without points or when one exists).
    void MakeShadow();
    void ApplyParentRotation();
    double GetAncestorX() const;
    double GetAncestorY() const;
    void ReadOutlines(const XmlElement& element);
    void ReadPath(const XmlElement& element);
    void ReadPoint(const XmlElement& element);
    // The outlines as held; with an axis, every x written as axis - x (a flipped object's outline as
    // it stood before the mirror, so that reading it back with its flip gives it again).
    void WriteOutlines(CZR_XmlWriter& writer) const;
    void WriteOutlines(CZR_XmlWriter& writer, double mirrorAxis) const;
    // The point builder: contours from move, line and cubic steps (outline units).
    void AddPoint(int32_t type, float x, float y);
    void LineTo(float x, float y);
    void CubicTo(float x1, float y1, float x2, float y2, float x, float y);
    void DrawCubic(CZR_NuboGraphicsContext& context, const POINT_TYPE& p0, const POINT_TYPE& p1, const POINT_TYPE& p2,
                   const POINT_TYPE& p3, int32_t ox, int32_t oy) const;

    // ---- Fields ------------------------------------------------------------------------------------
    int32_t GetKind() const { return m_kind; }
    CZR_CricutObject* GetParent() const { return m_parent; }
    const CricutContourList& GetContours() const { return m_contours; }
    // The shadow's contours under the shadow styles when a shadow exists, else the own ones.
    CricutContourList& WorkingContours();
    const CricutContourList& WorkingContours() const;
    CZR_CricutObjectLivarot* GetShadow() const { return m_shadow.get(); }
    CZR_CricutObjectSelectionBox* GetSelectionBox() const { return m_selectionBox.get(); }
    int32_t GetStyleField() const { return m_style; }
    int32_t GetDrawMode() const { return m_drawMode; }
    double GetScale() const { return m_scale; }
    double GetBaseWidth() const { return m_baseWidth; }
    double GetBaseHeight() const { return m_baseHeight; }
    double GetSlant() const { return m_slant; }
    double GetAngle() const { return m_angle; }
    double GetSkew() const { return m_skew; }
    double GetSpareValue() const { return m_spare; }
    double GetEmWidth() const { return m_emw; }
    double GetEmHeight() const { return m_emh; }
    bool GetKeepAspectRatio() const { return m_keepAspectRatio != 0; }
    void SetKeepAspectRatio(bool keep) { m_keepAspectRatio = keep ? 1 : 0; }
    void GetAspectReference(double& width, double& height) const;
    void SetAspectReference(double width, double height);
    bool IsFlipped() const { return m_flip != 0; }
    bool IsWelded() const { return m_weld != 0; }
    bool IsOffMat() const { return m_offMat != 0; }
    // x minimum, x maximum, y minimum, y maximum of the last off-mat test's hull (1/56 inch).
    void GetHullBounds(double& xmin, double& xmax, double& ymin, double& ymax) const;
    const WideStringBuffer& GetName() const { return m_name; }
    void SetName(const WideStringBuffer& name) { m_name = name; }
    const WideStringBuffer& GetLibraryName() const { return m_libraryName; }
    void SetLibraryName(const WideStringBuffer& name) { m_libraryName = name; }
    // Stores x unclamped, and y clamped to plus or minus the parent's height: what the readers do.
    void PlaceAsRead(double x, double y);

protected:
    // The placement of outline points: scaled by (width / base width, height / base height) times
    // the scale, turned by the angle and skew about the outline point (a, b), moved to (x, y) inches.
    struct Placement {
        double sx, sy, cosR, sinR, sinK, cosK, a, b, offsetX, offsetY;
        void Place(float x0, float y0, float& x, float& y) const;
    };
    Placement MakePlacement(double a, double b, double width, double height, double x, double y) const;
    // Turns placed points by the parent's angle and skew about the parent's centre.
    struct Turn {
        double cx, cy, cosR, sinR, sinK, cosK;
        void Apply(float& x, float& y) const;
    };
    // False when there is no parent or its turn is the identity.
    bool MakeParentTurn(Turn& turn) const;

    // What the readers take from the placement attributes (x, y, w, h, angle, flip) before they
    // apply it; slant and skew are stored at once. Values that are not finite keep the defaults.
    struct PlacementRead {
        double x = 0.0;
        double y = 0.0;
        double w = 1.0;
        double h = 1.0;
        double angle = 0.0;
        bool flip = false;
    };
    // Starts from the current position and the given size.
    PlacementRead ReadPlacement(const XmlElement& element, double w, double h);
    // The glyphs' and shapes' placement steps: size, position, flip, angle.
    void ApplyReadPlacement(const PlacementRead& placement);
    // y clamped to plus or minus the height of the given object (unchanged without one).
    static double ClampToHeight(double y, const CZR_CricutObject* parent);
    // Deletes the shadow outline.
    void DropShadow();
    // The shadow's contours, or none without a shadow.
    CricutContourList* ShadowContours();
    // Every contour of the list with its points moved by the mirror x -> axis - x (outline units).
    static void MirrorContours(CricutContourList& contours, double axis);
    // "<name " (the attributes follow, each ending in a blank), and the end of the start tag.
    static void WriteStartTag(CZR_XmlWriter& writer, const char* name);
    static void CloseStartTag(CZR_XmlWriter& writer);
    static void WriteEndTag(CZR_XmlWriter& writer, const char* name);

    std::unique_ptr<CZR_CricutObjectSelectionBox> m_selectionBox;
    double m_scale = 1.0;
    CricutContourList m_contours;
    POINT_TYPE* m_lastPoint = nullptr;
    CZR_CricutContour* m_currentContour = nullptr;
    // A contour that the path loader builds before it is appended (owned until then).
    std::unique_ptr<CZR_CricutContour> m_openContour;
    float m_XMax = 0.0f;
    float m_XMin = 9999.0f;
    float m_YMax = 0.0f;
    float m_YMin = 9999.0f;
    float m_currentX = 0.0f;
    float m_currentY = 0.0f;
    float m_startX = 0.0f;
    float m_startY = 0.0f;
    uint8_t m_pendingStart = 0;
    int32_t m_style = kStyleNormal;
    int32_t m_drawMode = 0;
    int32_t m_kind = kKindObject;
    double m_x = 0.0;
    double m_y = 0.0;
    double m_width = 1.0;
    double m_height = 1.0;
    double m_baseWidth = 1.0;
    double m_baseHeight = 1.0;
    double m_slant = 0.0;
    double m_angle = 0.0;
    double m_skew = 0.0;
    double m_spare = 0.0;
    int32_t m_skewUnlinked = 0;
    double m_aspectWidth = 1.0;
    double m_aspectHeight = 1.0;
    uint8_t m_keepAspectRatio = 0;
    double m_emw = 1024.0;
    double m_emh = 1024.0;
    WideStringBuffer m_name;
    WideStringBuffer m_libraryName;
    uint8_t m_flip = 0;
    uint8_t m_weld = 0;
    uint8_t m_offMat = 0;
    CZR_CricutObject* m_parent = nullptr;
    double m_hullXMin = 0.0;
    double m_hullXMax = 0.0;
    double m_hullYMin = 0.0;
    double m_hullYMax = 0.0;
    std::unique_ptr<CZR_CricutObjectLivarot> m_shadow;
    double m_shadowSize = 3.0;
};
