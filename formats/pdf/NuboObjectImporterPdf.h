#pragma once
// Imports one page of a PDF file as a group of document objects. The page interpreter walks the
// page's content stream and calls back here for every path, paint, colour, matrix, state change,
// shading, pattern and image; this importer keeps its own graphics-state stack and builds shapes,
// "<clipped>" groups (their mask in a "<ClipMask>" folder) and images, then places the group in
// document units with its box at the origin, the right way up. Carried over: outlines, solid
// fill and stroke colours, tiling-pattern fills (as the cells' own shapes), shadings and
// shading patterns (as shapes with a gradient fill over the area they paint, which carry the clip's
// outline themselves) and images. Left out: text, line widths, dashes, caps and joins, and
// transparency (opacity). A soft mask clips what is drawn under it to the outline its group shows.

#include "document/NuboFillRule.h"
#include "formats/common/NuboObjectImporter.h"
#include "geometry/path/PathBox.h"
#include "imaging/Image.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class CZR_Matrix2D;
class CZR_NuboGradient;
class CZR_NuboObjectGroup;
class CZR_NuboObjectGroupFolder;
class CZR_NuboObjectShape;
class CZR_PDFParser;
class CZR_PDFParser_Gradient;
class CZR_PDFParser_Image;
class CZR_PDFParser_Pattern;

constexpr int32_t kPdfFillNone = 0;
constexpr int32_t kPdfFillSolid = 1;
constexpr int32_t kPdfFillGradient = 2;
constexpr int32_t kPdfFillPattern = 3;

// The importer's graphics state, one per saved level.
struct CZR_NuboPdfGraphicsState {
    CZR_NuboPdfGraphicsState();
    ~CZR_NuboPdfGraphicsState();

    // Row-vector form: (x, y) maps to (x·m[0] + y·m[3] + m[6], x·m[1] + y·m[4] + m[7]).
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    uint32_t fillColor = 0; // 0x00BBGGRR
    uint32_t strokeColor = 0;
    double strokeWidth = 1.0;
    CZR_PDFParser_Pattern* pattern = nullptr; // owned by the importer
    CZR_NuboObjectGroup* clipGroup = nullptr;
    CZR_NuboObjectGroupFolder* clipMaskFolder = nullptr;
    // The clip a soft mask set (at this level or an outer one) and the clip in effect before it.
    CZR_NuboObjectGroup* softMaskClip = nullptr;
    CZR_NuboObjectGroup* clipBeforeSoftMask = nullptr;
    std::unique_ptr<CZR_NuboGradient> gradient;
    int32_t fillKind = kPdfFillSolid;
    int32_t strokeKind = 1;
};

class CZR_NuboObjectImporterPdf : public CZR_NuboObjectImporter {
public:
    CZR_NuboObjectImporterPdf();
    ~CZR_NuboObjectImporterPdf() override;

    // The group of the page (kind 1), named after the file, or null when the file cannot be read,
    // the page does not exist or its interpretation fails. reserved is not read.
    virtual std::unique_ptr<CZR_NuboObject> ImportPage(const FilePath& path, int32_t pageIndex, int32_t reserved);
    // The number of pages, 0 when the file cannot be loaded.
    virtual int32_t GetPageCount(const FilePath& path);
    // The same for a file held in memory; the group is not named.
    virtual std::unique_ptr<CZR_NuboObject> ImportPageOfMemory(const char* bytes, size_t length, int32_t pageIndex);

    // The interpreter's callbacks (coordinates in PDF user space).
    virtual void SetPageBox(const double* box);
    virtual void MoveTo(double x, double y);
    virtual void LineTo(double x, double y);
    virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    virtual void Rectangle(double x, double y, double width, double height);
    virtual void ClosePath();
    virtual void EndPath();
    virtual CZR_NuboPdfGraphicsState* GetGraphicsState();

    void Stroke();
    // W (evenOdd 0) and W*.
    void Clip(int32_t evenOdd = 0);
    // A form's box clips what the form draws.
    void ClipToFormBox(double x, double y, double width, double height);
    void Fill(int32_t evenOdd);
    void FillStroke(int32_t evenOdd);
    void SetStrokeRgb(double r, double g, double b);
    void SetFillRgb(double r, double g, double b);
    void ConcatMatrix(double a, double b, double c, double d, double e, double f);
    void SaveState();
    void RestoreState();
    void ApplyShading(const CZR_PDFParser_Gradient* gradient);
    void SetPattern(CZR_PDFParser_Pattern* pattern);
    void PlaceImage(const CZR_PDFParser_Image* image);
    // A soft mask's group begins (kind 1 luminosity, 2 alpha: what it paints goes aside) or, kind 0,
    // the mask in effect ends; EndSoftMask makes the outline the group shows (luminosity: what it
    // paints in a colour other than black; alpha: what it paints at all) the clip of the state.
    void BeginSoftMask(int32_t kind);
    void EndSoftMask();

    // Whether the last file read was refused because it needs a password to be opened.
    bool NeedsPassword() const { return m_needsPassword; }
    // Whether the last page read was refused for holding more drawing operators than one import
    // reads (5,000,000).
    bool PassedOperatorLimit() const { return m_passedOperatorLimit; }
    // Whether the last page read was refused because its fills, clips and masks asked more work
    // than one import does (a few seconds).
    bool PassedWorkLimit() const { return m_passedWorkLimit; }
    // Why the last page read was refused for its size, in words for the user; empty when it was not.
    std::u16string DescribeRefusal() const;
    const double* GetPageBox() const { return m_pageBox; }
    // Saved levels on the stack (the initial state counts).
    size_t GetStateDepth() const { return m_states.size(); }

private:
    void Prepare(CZR_PDFParser& parser);
    void Begin();
    std::unique_ptr<CZR_NuboObject> Finish(bool interpreted);
    bool Map(double x, double y, double& outX, double& outY) const;
    CZR_NuboObjectShape* EnsureShape();
    // Ends the sub-path under construction of the current shape.
    void FinishSubPath();
    // Finishes the current path and puts its shape into the clip structure; the shape, or null.
    // With filled, sub-paths left open are closed, as a fill paints them.
    CZR_NuboObjectShape* FinishPath(bool filled);
    void ApplyFill(CZR_NuboObjectShape& shape);
    // The pixels of a picture of width x height that lie on the page when toPage maps its unit
    // square there (keep empty when none does) and the part of the unit square that lies on the
    // page (square: x0 y0 x1 y1); false when the whole picture is kept.
    bool VisiblePixels(const CZR_Matrix2D& toPage, int width, int height, int bitsPerPixel, PixelRect& keep,
                       double* square) const;
    void ApplyStroke(CZR_NuboObjectShape& shape, bool withWidth);
    // A tiling-pattern fill: the shape gives its box to the pattern and goes. A shading pattern
    // fills the shape with its gradient instead.
    void TilePattern();
    // A shape with the shading's gradient (or its representative colour) over the area it paints:
    // area when given (importer space), else the clip's outline, else the shading's box, else the
    // page; toPage (a b c d e f) maps the shading's space into the importer's. It joins the clip
    // structure as a painted shape does.
    void PaintShading(const CZR_PDFParser_Gradient& shading, const double* toPage,
                      std::unique_ptr<CZR_NuboObjectShape> area);
    // The outline of the clips in effect (their intersection, cut to the page where it reaches
    // past it), or null outside any clip.
    std::unique_ptr<CZR_NuboObjectShape> ClipArea();
    // Clip groups with nothing painted in them (only their mask, or clip groups as empty) go,
    // innermost first, and leave the list.
    void RemoveUnpaintedClips(CZR_NuboObject& parent, std::unordered_set<const CZR_NuboObject*>& clipGroups);
    // The clips of form boxes and pattern fills that cut nothing away (a rectangle along the axes that what the form
    // drew lies within) give their content to their parent and go, innermost first.
    void DissolveFormClipsThatCutNothing(CZR_NuboObject& parent, std::unordered_set<const CZR_NuboObject*>& clipGroups);
    // Clip groups whose content is only shaded shapes (which carry the clip themselves) give their
    // content to their parent and go, innermost first.
    void DissolveSelfClipped(CZR_NuboObject& parent, const std::unordered_set<const CZR_NuboObject*>& clipGroups,
                             const std::unordered_set<const CZR_NuboObject*>& shaded);

    CZR_NuboPdfGraphicsState* m_state = nullptr;
    std::vector<std::unique_ptr<CZR_NuboPdfGraphicsState>> m_states;
    std::unique_ptr<CZR_NuboObjectGroup> m_result;
    // The shape whose path is under construction; it joins the group when its path is painted or
    // clipped with (its boxes would otherwise update the whole group at every point), and m_shape
    // points to it meanwhile.
    std::unique_ptr<CZR_NuboObjectShape> m_pendingShape;
    CZR_NuboObjectShape* m_shape = nullptr;
    double m_pageBox[4] = {};
    bool m_needsPassword = false;
    bool m_passedOperatorLimit = false;
    bool m_passedWorkLimit = false;
    // What the nonzero fills and the booleans of the clips, shadings and soft masks of one page may
    // cost together; a page that asks more is refused.
    FillRuleWork m_fillWork;
    // The last clip area made and the masks it was made of: every cell of a tiling pattern paints
    // under the same clips, whose area is made once. Forgotten when objects leave the tree.
    std::vector<const CZR_NuboObject*> m_clipAreaMasks;
    std::unique_ptr<CZR_NuboObjectShape> m_clipArea;
    // The clip group made, or null when the artwork lies on the page.
    CZR_NuboObjectGroup* ClipToPage(CZR_NuboObjectGroup& group);
    std::vector<std::unique_ptr<CZR_PDFParser_Pattern>> m_patterns;
    std::vector<CZR_NuboObjectGroup*> m_clipGroups;
    // Shapes made by shadings: each already lies within the clips it was painted under.
    std::vector<const CZR_NuboObject*> m_shaded;
    // The first placement of each picture (by its image object and, for a mask, colour), unplaced,
    // which later placements copy.
    std::map<std::pair<const void*, uint32_t>, std::unique_ptr<CZR_NuboObject>> m_pictures;
    // The clip groups made for form boxes and for the paths that tiling patterns fill.
    std::unordered_set<const CZR_NuboObject*> m_formClips;
    // The clip groups of soft masks that show nothing: they go at the end with what they hold.
    std::unordered_set<const CZR_NuboObject*> m_hiddenClips;
    // A soft mask's group being drawn: what it paints goes into its own group, the page's waits.
    struct SoftMaskGroup {
        std::unique_ptr<CZR_NuboObjectGroup> page;
        std::unique_ptr<CZR_NuboObjectShape> pendingShape;
        CZR_NuboObjectShape* shape = nullptr;
        size_t states = 0;
        size_t clipGroups = 0;
        size_t shaded = 0;
        bool luminosity = false;
    };
    std::unique_ptr<SoftMaskGroup> m_softMask;
    // Clip groups in m_hiddenClips go from the tree, innermost first.
    void RemoveHiddenClips(CZR_NuboObject& parent);
};
