#pragma once
// The measurable copy of a single-sub-path object along which a text is laid out (kind 10): one
// sub-path of line anchors, flattened from the followed object's displayed outline. It is never
// cut and takes no effects of its own. Text layout asks it for points at distances along it and
// for distances at points.

#include "document/NuboObjectShape.h"
#include "geometry/math/Point.h"

// Lays a text out again along the path it is attached to, through the handler of the document
// the text's page belongs to (CZR_NuboDocument::SetTextPathLayoutHandler). Without a page, a
// document or a handler nothing is laid out and the call reports false.
bool LayOutTextOnPath(CZR_NuboObject& text);

class CZR_NuboObjectPath : public CZR_NuboObjectShape {
public:
    // Segments passing closer than this (document units) to a point measure a distance there.
    static constexpr double kDistanceTolerance = 4.0;
    static constexpr double kFlattenStep = 5.0;

    CZR_NuboObjectPath();
    ~CZR_NuboObjectPath() override;

    bool IsCuttable() const override;
    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;
    // Draws with every flag but the one of value 2.
    void Draw(CZR_NuboGraphicsContext& context, uint32_t flags, COLORREF firstColor, COLORREF secondColor) override;
    void UpdateTextOnPath() override;
    void SetLineStyle(CZR_NuboLineStyle* style, bool build) override;
    bool SetRhinestoneSettings(const CZR_NuboRhinestoneSettings* settings, bool build) override;
    bool SetLatticeSettings(const CZR_NuboLatticeSettings* settings, bool build) override;
    bool SetFillPattern(const CZR_NuboFillPattern* pattern) override;

    // Rebuilds the path from source's displayed outline. False for no source or an outline without
    // exactly one sub-path (the path is then left empty).
    bool FollowObject(CZR_NuboObject* source);
    // The point distance (document units) along the path, and the end anchor of the segment that
    // holds it; beyond the end, the point 1.0 unit before the last anchor. False unless the path
    // is one sub-path of at least two anchors.
    bool GetPointAtDistance(double distance, PointD& point, PointD& direction) const;
    // The length along the path (document units) to the projection of point (inches) on the first
    // segment passing within kDistanceTolerance of it. False when none does or the path is not one
    // sub-path of at least two anchors.
    bool GetDistanceAtPoint(const PointD& point, double& distance) const;

    double GetTextOffset() const { return m_textOffset; }
    // Negative offsets are refused.
    bool SetTextOffset(double offset);
    CZR_NuboObject* GetOwnerText() const { return m_ownerText; }
    void SetOwnerText(CZR_NuboObject* text) { m_ownerText = text; }
    CZR_NuboObject* GetSource() const { return m_source; }

private:
    double m_textOffset = 0.0;
    CZR_NuboObject* m_ownerText = nullptr; // not owned
    CZR_NuboObject* m_source = nullptr; // not owned
};
