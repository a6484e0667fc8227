#pragma once
// A pierce outline (kind 20): points spaced evenly along an object's outline at which the cutter
// pierces the material instead of cutting a line, a perforation. Each sub-path of the source's
// outline gives one open sub-path of pierce points with its pierce flag set; on screen each point
// is a small cross.

#include "document/NuboObjectShape.h"

class CZR_NuboPierceSettings;

class CZR_NuboObjectPierce : public CZR_NuboObjectShape {
public:
    // A spacing giving more pierce points than this is refused.
    static constexpr double kMaxPoints = 5.0e6;

    CZR_NuboObjectPierce();
    ~CZR_NuboObjectPierce() override;

    std::unique_ptr<CZR_NuboObject> Clone(uint32_t flags, uint32_t appearanceFlags) const override;
    void Draw(CZR_NuboGraphicsContext& context, uint32_t flags, COLORREF firstColor, COLORREF secondColor) override;
    // A pierce object has no pierce object of its own.
    bool RebuildPierce() override;

    // Scales both axes by whichever factor differs more from 1.
    virtual void UniformResize(double sx, double sy);

    // Fills the object from the source's displayed outline with the settings' spacing. False for
    // a missing source or settings, and for a spacing that is not a positive finite number or
    // that would need more than kMaxPoints points.
    bool Build(CZR_NuboObject* source, const CZR_NuboPierceSettings* settings);

    CZR_NuboObject* GetSource() const { return m_source; }

private:
    CZR_NuboObject* m_source = nullptr;
};
