#pragma once
// The interface between cut preparation and the cutter drivers: the sorter hands each ordered
// path to a builder, which turns it into the command objects of one protocol family; the driver
// then reads them and writes its cutter's language. Every operation does nothing here, so a
// builder overrides only what its family uses.

#include "geometry/path/CutCommandSink.h"

#include <cstdint>

class CZR_NuboCutMaterialPreset;
class CZR_NuboCutter;
class CZR_NuboObject;

// Minimum x, minimum y, maximum x, maximum y in device units.
struct CommandBuilderBounds {
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
};

class CZR_NuboCommandBuilderBase : public CutCommandSink {
public:
    CZR_NuboCommandBuilderBase() = default;
    CZR_NuboCommandBuilderBase(const CZR_NuboCommandBuilderBase&) = delete;
    CZR_NuboCommandBuilderBase& operator=(const CZR_NuboCommandBuilderBase&) = delete;
    ~CZR_NuboCommandBuilderBase() override = default;

    // Deletes every command and resets the builder's counters.
    virtual void Clear() {}
    // An empty job: Clear, then the bounds start again.
    virtual bool Begin();
    virtual void SetColor(int32_t /*colour*/) {}
    // An image to engrave instead of paths; the cutter converts its points.
    virtual void EngraveImage(CZR_NuboObject* /*image*/, CZR_NuboCutter* /*cutter*/) {}
    virtual void SetZDepth(int32_t /*depth*/) {}
    virtual void SetToolIndex(int32_t /*toolIndex*/) {}
    virtual void SetMaterialPreset(CZR_NuboCutMaterialPreset* /*preset*/) {}
    virtual void CutActionDraw() {}
    virtual void CutActionCut() {}
    virtual void CutActionScore() {}
    virtual void CutActionFlexCut() {}
    // Which axis each flag flips belongs to the builder.
    virtual void Mirror(bool /*flagA*/, bool /*flagB*/, double /*centreX*/, double /*centreY*/) {}
    virtual void MirrorAboutBounds(bool /*flagA*/, bool /*flagB*/) {}
    virtual int32_t GetCommandCount() const { return 0; }
    virtual const CommandBuilderBounds* GetBounds() const { return &m_bounds; }

    // What the path emitter reads.
    int32_t GetPathToolIndex() const override { return m_toolIndex; }
    bool GetPresetPassCount(int32_t& passes) const override;

    int32_t ToolIndex() const { return m_toolIndex; }
    CZR_NuboCutMaterialPreset* MaterialPreset() const { return m_materialPreset; }

protected:
    CommandBuilderBounds m_bounds;
    int32_t m_boundsPointCount = 0;
    bool m_pierce = false;
    int32_t m_toolIndex = 0;
    CZR_NuboCutMaterialPreset* m_materialPreset = nullptr; // not owned
};
