#pragma once
// The frame that groups, glyphs and shapes keep beside them for interactive editing: a nine-point
// contour around the owner and eight handles standing 0.2 inch outside it. Reading and conversion
// never look at it; it follows its owner as plain data.

#include "formats/legacy/CricutObject.h"

class CZR_CricutObjectSelectionBox : public CZR_CricutObject {
public:
    struct Handle {
        float x = 0.0f; // placed, 1/56 inch
        float y = 0.0f;
        float x0 = 0.0f; // outline units
        float y0 = 0.0f;
    };
    static constexpr int kHandleCount = 8;
    // How far the handles stand outside the owner (inches).
    static constexpr double kHandleMargin = 0.2;

    explicit CZR_CricutObjectSelectionBox(CZR_CricutObject* owner);
    ~CZR_CricutObjectSelectionBox() override;

    // The extremes of the placed handles plus the ancestors' positions (1/56 inch).
    void GetBounds(double& xmin, double& ymin, double& xmax, double& ymax) const override;
    CZR_CricutObject* HitObject(int32_t x, int32_t y) override;
    void Update() override;
    void ResetScale() override;

    // Takes the owner's size only, or its whole placement, and updates.
    void FollowSize(double width, double height);
    void Follow(double x, double y, double width, double height, double angle);
    // The frame contour of w by h ems and its handles at its corners and side midpoints.
    void BuildFrame(double w, double h);
    // Places the handles about the pivot (outline units), 0.2 inch outside the owner, then turns
    // them with the parent.
    void TransformFrame(double a, double b);
    void RotateFrame();
    // Even-odd test of (x, y) (1/56 inch) against the placed frame.
    bool FrameContains(double x, double y) const;

    const std::vector<std::unique_ptr<Handle>>& GetHandleRecords() const { return m_handleRecords; }
    Handle* GetHandle(int index) const { return index >= 0 && index < kHandleCount ? m_handles[index] : nullptr; }

private:
    std::vector<std::unique_ptr<Handle>> m_handleRecords;
    Handle* m_handles[kHandleCount] = {};
};
