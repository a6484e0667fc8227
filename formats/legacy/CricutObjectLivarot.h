#pragma once
// The shadow outline of a legacy object: the owner's outline grown outward by the shadow distance
// through the livarot polygon engine, read back as contours in the owner's outline units (both
// coordinate pairs alike when built). The owner then places these contours instead of its own.

#include "formats/legacy/CricutObject.h"

class Path;
class Shape;

class CZR_CricutObjectLivarot : public CZR_CricutObject {
public:
    // The livarot tuning of the shadow: flattening, simplification, join and the growing loop.
    static constexpr double kSourceFlattening = 1.0;
    static constexpr double kSimplifyThreshold = 1.0;
    static constexpr float kFirstGrowFlattening = 0.5f;
    static constexpr float kGrowFlatteningStep = 0.1f;
    static constexpr int kGrowAttempts = 100;
    static constexpr int kJoinStyle = 0;
    static constexpr double kMiterLimit = 160.0;

    CZR_CricutObjectLivarot();
    ~CZR_CricutObjectLivarot() override;

    // Builds the path and normalised shape of object's working contours (in its outline units),
    // keeps both and loads this object's contours from the simplified shape. False when no shape
    // was made.
    bool BuildFromObject(const CZR_CricutObject& object);
    // Loads this object's contours from the simplified outline of shape; false for none.
    bool BuildFromShape(Shape* shape);
    // The kept path of object's contours and its even-odd normalisation (returned, owned by the
    // caller); holes are left out under the blackout styles.
    std::unique_ptr<Shape> BuildShape(const CZR_CricutObject& object);
    // The kept path grown by distance (positive fill); may be empty.
    std::unique_ptr<Shape> OffsetShape(double distance);
    void AppendContour(const CZR_CricutContour& contour);
    void AppendContourOutline(const CZR_CricutContour& contour);
    // Appends contours made from the path's commands.
    void LoadPath(const Path& path);

    Path* GetPath() const { return m_path.get(); }
    Shape* GetShape() const { return m_shape.get(); }

private:
    void AppendContourPoints(const CZR_CricutContour& contour, bool outline);
    // Finishes the contour being built: a closing line when it ended away from its start, then
    // appended.
    void FinishOpenContour();
    bool LoadFromShape(Shape& shape);

    std::unique_ptr<Path> m_path;
    std::unique_ptr<Shape> m_shape;
    double m_offsetX = 0.0;
    double m_offsetY = 0.0;
    uint8_t m_useOutline = 0;
};
