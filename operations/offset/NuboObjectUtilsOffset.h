#pragma once
// Growing or shrinking outlines by a distance through Clipper's offset: each object by itself for
// the path offset dialog (OffsetEach, then ApplyResults), the union of the objects for a shadow
// layer (OffsetUnion) and one object's shadow outline (OffsetSingle). The expensive extraction of
// the sources runs once per filling of the operation (the base's changed flag); a change of the
// parameters only runs the offset again.

#include "operations/NuboObjectUtilsBase.h"
#include "operations/clipper/ClipperBridge.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboObjectShape;
class CZR_NuboPathList;

// The request every caller fills.
struct CZR_NuboOffsetParams {
    int32_t join = 2; // 0 square, 1 round, other miter
    double distance = 0.0; // document units; positive grows the outline
    double miterLimit = 10.0;
    double tolerance = 0.1; // carried into the bridge options
    uint8_t refit = 0; // refit each result as curves (tolerance 0.1)
    uint8_t skipHoles = 0; // OffsetUnion, OffsetSingle: holes are not offset
    uint8_t skipLocked = 0; // OffsetUnion: locked objects are not collected
    uint8_t skipHidden = 0; // OffsetUnion: hidden objects are not collected
};

// The extracted source of one object and its latest offset.
struct CZR_NuboOffsetEntry {
    CZR_NuboObject* object = nullptr; // the object whose outline it is (not owned)
    CZR_NuboPathList* source = nullptr; // that outline (the shadow's for the shadow styles)
    ClipperPaths closed;
    ClipperPaths open;
    std::unique_ptr<CZR_NuboObjectShape> result; // null before the first offset or when it failed
    // The last offset polygons and what they were made with: the preview's stand for the final
    // offset of the same settings, which only refits them.
    ClipperPaths offset;
    bool offsetMade = false;
    int32_t offsetJoin = 0;
    double offsetDistance = 0.0;
    double offsetMiterLimit = 0.0;
};

class CZR_NuboObjectUtilsOffset : public CZR_NuboObjectUtilsBase {
public:
    CZR_NuboObjectUtilsOffset();
    ~CZR_NuboObjectUtilsOffset() override;

    // Deletes every entry with its result.
    void ClearResults();
    // One result per leaf object (text by its glyphs; images left out), kept in collection order.
    // True.
    bool OffsetEach(const CZR_NuboOffsetParams& params);
    // Writes the results of the last OffsetEach into the document: each object takes its offset
    // outline (its transform folded into it); the glyphs of a text become plain shapes of a new
    // group that replaces the text. The results' outlines are moved, not copied: each applied
    // entry is left without a result.
    void ApplyResults();
    // A new grey filled shape: the offset of the union of the collected leaves; null on failure.
    std::unique_ptr<CZR_NuboObjectShape> OffsetUnion(const CZR_NuboOffsetParams& params);
    // A new shape: the object's outline (untransformed) offset; null on failure.
    std::unique_ptr<CZR_NuboObjectShape> OffsetSingle(CZR_NuboObject* object, const CZR_NuboOffsetParams& params);

    const std::vector<std::unique_ptr<CZR_NuboOffsetEntry>>& Entries() const { return m_entries; }

private:
    ClipperPaths m_closed;
    ClipperPaths m_open;
    std::vector<uint32_t> m_fonts;
    bool m_unionFailed = false;
    std::vector<std::unique_ptr<CZR_NuboOffsetEntry>> m_entries;
};
