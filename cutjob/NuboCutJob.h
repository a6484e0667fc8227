#pragma once
// What one press of the cut button sends to a cutter: ordered passes, each a set of page objects
// cut or drawn with one tool setting, one colour, one pen or one tile. The cut interface owns the
// job: it collects the page into colour groups, builds the passes from the checked groups, and
// rewrites them for the cutter (pen passes first, tiles, empty passes dropped) just before the
// job runs; the drivers then read the passes one by one.

#include "core/ColorValue.h"
#include "core/WideStringBuffer.h"
#include "cutjob/NuboCutByColor.h"
#include "cutjob/NuboCutByMaterialPreset.h"
#include "cutjob/NuboOutputObjects.h"
#include "cutters/CutterSettings.h"
#include "geometry/path/PathBox.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_Image;
class CZR_NuboCutJob;
class CZR_NuboCutter;
class CZR_NuboDocument;
class CZR_NuboPage;
class CZR_NuboPen;
class CZR_NuboTileLayout;
struct TileRect;

// Left, top, right, bottom.
struct CutRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};
struct CutIntRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};
void RectUnion(CutRect& target, const CutRect& other);
void IntRectUnion(CutIntRect& target, const CutIntRect& other);
bool RectIsDegenerate(const CutRect& rect);

class CZR_NuboCutPass {
public:
    static constexpr int32_t kKindCut = 0;
    static constexpr int32_t kKindDraw = 1;
    // Flag bits.
    static constexpr int32_t kFlagOwnColour = 1;
    static constexpr int32_t kFlagSharesSession = 8;

    explicit CZR_NuboCutPass(int32_t kind);
    CZR_NuboCutPass(const CZR_NuboCutPass&) = delete;
    CZR_NuboCutPass& operator=(const CZR_NuboCutPass&) = delete;
    ~CZR_NuboCutPass();

    // Appends each object's output form for this pass; objects without one add nothing.
    void CollectObjects(NuboObjectList& out);
    // The output form of one of the pass's objects for this pass, or none.
    CZR_NuboObject* OutputFormOf(CZR_NuboObject* object);
    CZR_NuboCutterSettingsToolData& GetToolData(int32_t slot) { return slot == 1 ? secondTool : tool; }
    void SetPen(const CZR_NuboPen* pen);
    void SetMaterialPreset(const CZR_NuboCutMaterialPreset* preset);
    // Union of the objects' boxes (document units) that have a width or a height.
    bool GetBounds(CutRect& out) const;
    // The colour-job prompt's swatch from the first object's fill.
    void DrawSwatch(CZR_Image& image) const;
    // Removes the objects whose output form is drawn (cut) with the tool slot (-1 any).
    void TakeDrawObjects(int32_t slot, NuboObjectList* taken);
    void TakeCutObjects(int32_t slot, NuboObjectList* taken);
    bool JoinsNext() const;
    int32_t CountJoined() const;

    NuboObjectList objects; // not owned
    int32_t flags = 0;
    int32_t toolIndex = 0;
    int32_t tileLeft = 0;
    int32_t tileTop = 0;
    int32_t tileRight = 0;
    int32_t tileBottom = 0;
    uint8_t isTilePass = 0;
    std::unique_ptr<CZR_NuboPen> pen;
    std::unique_ptr<CZR_NuboCutMaterialPreset> materialPreset;
    int32_t kind = kKindCut;
    WideStringBuffer name;
    CZR_NuboCutterSettingsToolData tool{nullptr};
    CZR_NuboCutterSettingsToolData secondTool{nullptr};
    ColorValue colour;
    CZR_NuboCutJob* owner = nullptr;

private:
    template <class Pred> void TakeObjects(Pred matches, int32_t slot, NuboObjectList* taken);
};

// The preference values that choose how colours become passes.
struct CutColourMode {
    int32_t colourJobs = 0; // "cutcolor_j": 0 single job, 1 separate jobs
    int32_t materialPresetJobs = 0; // "cutmpreset_j"
    int32_t materialPresetJobOption = 0; // "cutmpreset_jo"
    int32_t cutByMaterialPreset = 0; // "cutmpreset"
};

class CZR_NuboCutJob {
public:
    CZR_NuboCutJob() = default;
    CZR_NuboCutJob(const CZR_NuboCutJob&) = delete;
    CZR_NuboCutJob& operator=(const CZR_NuboCutJob&) = delete;
    ~CZR_NuboCutJob();

    // Prepares the page for output and groups it by colour; the number of objects left out
    // because they could not be prepared.
    int32_t CollectPageObjects(CZR_NuboDocument* document, CZR_NuboPage* page, const CZR_NuboOutputOptions& options);
    // The passes made from the checked colour groups (0: none checked, passes unchanged).
    int32_t BuildPassesFromColourGroups(const CutColourMode& mode);
    bool HasOutput();
    void PrepareForCutter(CZR_NuboCutter* cutter, CZR_NuboPage* page, bool alternate);
    int32_t CountSessions() const;
    void ClearPasses() { passes.clear(); }
    bool AddPass(std::unique_ptr<CZR_NuboCutPass> pass);
    void RemoveEmptyPasses();
    void RemoveUnselected();
    void RemoveLinkedObjects();
    bool GetBounds(CutRect& out) const;
    void GetTilesBounds(CutIntRect& out) const;
    // Splits every pass by the active tiles, tile by tile; unchanged when no tile touches a pass.
    void SplitByTiles(CZR_NuboTileLayout& layout);
    // Draw passes, one per pen in ascending pen id, appended to this job.
    void BuildPenPasses(const NuboObjectList& objects);
    void GetCopiesExtent(double& width, double& height) const;
    void FitCopiesToMaterial();
    bool SetSpacingX(double inches);
    bool SetSpacingY(double inches);

    std::vector<std::unique_ptr<CZR_NuboCutPass>> passes;
    CZR_NuboOutputObjects output;
    CZR_NuboCutByColor::CUT_COLOR_GROUPS colourGroups;
    CZR_NuboCutByMaterialPreset::CUT_MATERIAL_PRESET_GROUPS materialGroups;
    double matHeight = 1.0;
    double matWidth = 1.0;
    int32_t columns = 1;
    int32_t rows = 1;
    double spacingX = 0.1;
    double spacingY = 0.1;
    uint8_t autoFitCopies = 0;
    // "Cut Copies": the grid of columns and rows is cut only while this is set.
    uint8_t copiesOn = 0;
    uint8_t rotated = 0;
    uint8_t selectionOnly = 0;
    uint8_t separateColourJobs = 0;
    uint8_t splitByMaterialPreset = 0;
    uint8_t tiling = 0;

private:
    // The pen passes made from the tool slot's objects of pass.
    void SplitToolObjects(CZR_NuboCutPass& pass, int32_t slot, bool includeCut,
                          std::vector<std::unique_ptr<CZR_NuboCutPass>>& made);
    bool CheckedObjectsBounds(double& width, double& height) const;
};
