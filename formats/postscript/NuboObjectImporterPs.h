#pragma once
// Imports Encapsulated PostScript, PostScript and Illustrator files. The file is run through the
// PostScript interpreter, and every path it paints becomes one shape of a new group (an Illustrator
// compound path one shape of several sub-paths), with its fill or outline colour. The group is
// placed in document units with its box at the origin, the right way up; what lies outside the
// page (the file's bounding box, else a Letter page) is cut away. Shadings (shfill and
// shading patterns) come in as shapes with a gradient fill over the area they paint, tiling
// patterns as the shapes their cells paint over the filled area, pictures (image, colorimage,
// imagemask) as image objects. What a clip or eoclip clips goes into a clip group whose last child
// is the clip path. Text, dashes, line widths and layers give no objects.

#include "formats/common/NuboObjectImporter.h"
#include "formats/common/OffPageTrim.h"

#include "formats/common/ShadedArea.h"

class CZR_NuboPathList;

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CZR_NuboObjectGroup;
class CZR_NuboObjectShape;
class CZR_PostscriptVM;
class PostscriptGlyphWidths;
class CZR_PostscriptVM_Path;
class CZR_NuboObjectImage;
struct CZR_PostscriptVM_Limits;
struct CZR_PostscriptVM_Picture;
struct CZR_PostscriptVM_Shading;

class CZR_NuboObjectImporterPs : public CZR_NuboObjectImporter {
public:
    CZR_NuboObjectImporterPs();
    ~CZR_NuboObjectImporterPs() override;

    // The group of the painted paths, or null when the file cannot be read or painted nothing.
    std::unique_ptr<CZR_NuboObject> Import(const FilePath& path, uint32_t flags) override;
    bool Probe(const FilePath& path) override;
    // Runs an open stream (for callers holding the file already); the stream stays open.
    std::unique_ptr<CZR_NuboObject> ImportStream(FILE* file, uint32_t flags);

    // What a run may use before it is ended (the interpreter's own limits unless set).
    void SetRunLimits(const CZR_PostscriptVM_Limits& limits);

    // The interpreter's output, in device points.
    void OnSetColor(double red, double green, double blue);
    void OnStroke(CZR_PostscriptVM_Path* path);
    // A budget of what the run has left, and the run charged what was taken from it (all it has
    // left once the budget is spent, which ends the run at its work limit).
    FillRuleWork RunWork() const;
    void ChargeRunWork(const FillRuleWork& work);
    bool FillNonZeroInRun(CZR_NuboPathList& list);
    void OnFill(CZR_PostscriptVM_Path* path);
    void OnClip(CZR_PostscriptVM_Path* path);
    void OnEndCompound();
    // area (device points) within clip, when there is one.
    void OnShading(const CZR_PostscriptVM_Path* area, const CZR_PostscriptVM_Path* clip,
                   const CZR_PostscriptVM_Shading& shading);
    void OnPicture(const CZR_PostscriptVM_Picture& picture);

    // 0x00BBGGRR of the last colour reported.
    uint32_t PaintColor() const { return m_paintColor; }
    // A file of several pages comes in with its first page that paints anything; this many later
    // pages painted something too and were left out.
    int32_t PagesLeftOut() const { return m_pagesLeftOut; }
    // Whether the last run was ended at one of its limits (work, memory, depth, paints) rather
    // than by the file's end or an error of its own.
    bool EndedAtALimit() const { return m_endedAtALimit; }

private:
    // The shape the path went into, or null when nothing was painted.
    // With filled, every sub-path comes in closed, as a fill paints it.
    CZR_NuboObjectShape* PaintPath(CZR_PostscriptVM_Path* path, bool filled);
    // The clip group of the clip in effect, or null outside every clip.
    CZR_NuboObjectGroup* CurrentClipGroup() const;
    // Whether what is painted now belongs to the page that comes in (counting the pages left out).
    bool OnImportedPage();
    void RemoveEmptyClipGroups();
    // Clip paths that reach past everything they clip are cut to the box of what they clip: a clip
    // shows nothing itself, so a writer's clip to a vast area (xfig's, and the arrowheads it cuts
    // out of it) leaves the artwork's box that of what is painted. Innermost first; true when the
    // object, or anything below it, waits for a picture (whose box is not known yet), and then
    // the clips above it stay as they are.
    bool TrimClipPathsToContent(CZR_NuboObject& object, int32_t depth, TrimWork& work);

    // Gradients and pictures are placed once the group is turned the right way up, since turning
    // moves only the nodes of paths.
    struct ShadedShape {
        CZR_NuboObjectShape* shape;
        ShadingFillSpec spec; // toPage into the units of the run, before turning
    };
    struct PendingPicture {
        // The clip group of the clip in effect, or null for the result group itself.
        CZR_NuboObjectGroup* parent;
        long index; // among the parent's children
        std::unique_ptr<CZR_NuboObjectImage> object;
        double toUnits[6]; // the object's natural box to the units of the run, before turning
    };
    void PlacePending(CZR_NuboObjectGroup& group, double left, double top, double bottom);
    long PendingPicturesIn(const CZR_NuboObjectGroup* parent) const;

    std::unique_ptr<CZR_NuboObjectGroup> m_group;
    std::vector<ShadedShape> m_shaded;
    std::vector<PendingPicture> m_pictures;
    std::unordered_map<const CZR_NuboObjectGroup*, long> m_picturesPerParent;
    // The run under way, and its clips' groups by the run's clip numbers.
    CZR_PostscriptVM* m_vm = nullptr;
    std::unordered_map<int64_t, CZR_NuboObjectGroup*> m_clipGroups;
    std::unordered_map<int64_t, int32_t> m_clipDepths; // 1 for a clip inside no other

    std::vector<int64_t> m_clipOrder;
    CZR_NuboObjectShape* m_currentShape = nullptr;
    CZR_NuboObjectShape* m_compoundShape = nullptr;
    uint32_t m_paintColor = 0;
    // The page (by the run's count of showpage) that comes in, -1 before the first paint.
    int32_t m_page = -1;
    int32_t m_lastLeftOutPage = -1;
    int32_t m_pagesLeftOut = 0;
    bool m_endedAtALimit = false;
    std::unique_ptr<CZR_PostscriptVM_Limits> m_limits;
    // Whether the file being read is named as PostScript (.ps, .eps): it is read without a header.
    bool m_readWithoutHeader = false;
    // The glyph widths of the run under way.
    PostscriptGlyphWidths* m_glyphWidths = nullptr;
};
