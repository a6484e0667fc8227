#pragma once
// Imports SVG and SVGZ artwork: the SVG document reader reads the file and draws its tree through
// this importer's operations, which build groups and shapes in document units (1/96 inch).
// Carried over: outlines with their fill (colour, gradient, pattern as a group), stroke colour,
// stroke width, caps, joins and miter limit, dashes and the cut roles in element ids. Left out:
// text, fonts, element opacity and the spread method of gradients. Images become image objects
// that keep their picture.

#include "formats/common/NuboObjectImporter.h"
#include "formats/svg/SvgTypes.h"
#include "geometry/math/Matrix2D.h"
#include "geometry/path/PathBox.h"

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CZR_NuboLineStyle;
class CZR_NuboObject;
class CZR_NuboObjectGroup;
class CZR_NuboObjectGroupFolder;
class CZR_NuboObjectShape;
class CZR_NuboPathList;
class CZR_NuboSubPath;
struct NuboThreadObjectCounters;

namespace zrsvgparser {
class CZR_SvgElement;
class CZR_SvgParser;
struct CZR_SvgDrawCallbacks;
} // namespace zrsvgparser

// Dots per inch of one SVG user unit, program-wide (user-interface thread): 96 at start, the CSS
// inch that browsers and drawing programs write px in; the main window sets it from the
// preferences (72, 90, 96, 100 or 300). An import may change it for its own duration and puts it
// back. A file that gives its size in physical units, or our own export stating its unit, is read
// by that instead.
extern double SvgImportResolution;

// The appearance the element being drawn inherits.
struct CZR_SvgPaintState {
    zrsvgparser::CZR_SvgPaint fill{zrsvgparser::kPaintColor, {}, 1.0f, nullptr, nullptr};
    double fillOpacity = 1.0;
    zrsvgparser::CZR_SvgPaint stroke;
    double strokeOpacity = 1.0;
    zrsvgparser::CZR_SvgLength strokeWidth{1.0, zrsvgparser::kUnitUser, zrsvgparser::kOrientationOther};
    std::vector<double> dashes;
    zrsvgparser::CZR_SvgLength dashOffset{0.0, zrsvgparser::kUnitUser, zrsvgparser::kOrientationOther};
    int32_t lineCap = 0;  // 0 butt, 1 round, 2 square
    int32_t lineJoin = 1; // 0 bevel, 1 miter, 2 round
    double miterLimit = 4.0;
    int32_t fillRule = 0; // 0 nonzero, 1 evenodd
    int32_t clipRule = 0;
    // The colour that currentColor names (the color property, inherited).
    zrsvgparser::CZR_SvgColor color;
    const void* owner = nullptr;
};

class CZR_NuboObjectImporterSvg : public CZR_NuboObjectImporter {
public:
    // Patterns drawn inside patterns nest at most this deep, and all pattern fills of one import
    // draw at most this many groups and elements; fills beyond either are left empty.
    static constexpr int kMaxPatternNesting = 4;
    static constexpr size_t kMaxPatternObjects = 200000;
    // Tiles one pattern fill repeats at most.
    static constexpr long kMaxPatternTiles = 2500;

    CZR_NuboObjectImporterSvg();
    ~CZR_NuboObjectImporterSvg() override;

    // Flags: kImportUserUnits72 or kImportUserUnits96 size user units for this import (72 wins),
    // kImportKeepPosition leaves the artwork where the file puts it instead of at the origin. The
    // result is named after the file (extension kept).
    std::unique_ptr<CZR_NuboObject> Import(const FilePath& path, uint32_t flags) override;
    // True for every regular file that can be opened.
    bool Probe(const FilePath& path) override;
    // SVG text in memory (not decompressed); the result is not named.
    virtual std::unique_ptr<CZR_NuboObject> ImportMemory(const char* buffer, size_t length, uint32_t flags);
    // The result of the drawing walk: the root layer folder, or its only child, moved to the origin
    // unless flags keep the position, and scaled to document units.
    virtual std::unique_ptr<CZR_NuboObject> Build(uint32_t flags);
    // Fills the parser's callback table with this importer's operations and resets the importer.
    virtual void Prepare(zrsvgparser::CZR_SvgParser& parser);
    virtual double ToUserUnits(const zrsvgparser::CZR_SvgLength& length) const;

    // The drawing walk's callbacks (coordinates in user units).
    virtual void MoveTo(double x, double y);
    virtual void ExpectPoints(size_t points);
    virtual void LineTo(double x, double y);
    virtual void CurveTo(double x1, double y1, double x2, double y2, double x, double y);
    virtual void QuadraticCurveTo(double x1, double y1, double x, double y);
    virtual void ArcTo(double rx, double ry, double rotation, int32_t largeArc, int32_t sweep, double x, double y);
    virtual void ClosePath();
    virtual void DrawLine(const zrsvgparser::CZR_SvgLength& x1, const zrsvgparser::CZR_SvgLength& y1,
                          const zrsvgparser::CZR_SvgLength& x2, const zrsvgparser::CZR_SvgLength& y2);
    virtual void DrawEllipse(const zrsvgparser::CZR_SvgLength& cx, const zrsvgparser::CZR_SvgLength& cy,
                             const zrsvgparser::CZR_SvgLength& rx, const zrsvgparser::CZR_SvgLength& ry);
    virtual void DrawCircle(const zrsvgparser::CZR_SvgLength& cx, const zrsvgparser::CZR_SvgLength& cy,
                            const zrsvgparser::CZR_SvgLength& r);
    virtual void DrawRect(const zrsvgparser::CZR_SvgLength& x, const zrsvgparser::CZR_SvgLength& y,
                          const zrsvgparser::CZR_SvgLength& width, const zrsvgparser::CZR_SvgLength& height,
                          const zrsvgparser::CZR_SvgLength& rx, const zrsvgparser::CZR_SvgLength& ry);
    virtual void ClipToViewport(double x, double y, double width, double height);
    virtual void BeginClip(const char* id);
    virtual void EndClip();
    virtual void BeginClipContent(const char* id);
    virtual void EndClipContent();
    virtual void BeginMask(const char* id);
    virtual void EndMask();
    virtual void BeginMaskContent(const char* id);
    virtual void EndMaskContent();
    virtual void DrawText(const zrsvgparser::CZR_SvgLength& x, const zrsvgparser::CZR_SvgLength& y, const char* text);
    virtual void DrawImage(const uint8_t* pixels, int32_t pixelWidth, int32_t pixelHeight,
                           const zrsvgparser::CZR_SvgLength& x, const zrsvgparser::CZR_SvgLength& y,
                           const zrsvgparser::CZR_SvgLength& width, const zrsvgparser::CZR_SvgLength& height);
    // style may be null (a group opened for an element that has none).
    virtual void BeginGroup(double opacity, const char* id, const zrsvgparser::CZR_SvgStyleProperties* style);
    virtual void EndGroup(double opacity);
    virtual void BeginElement(const char* id, const zrsvgparser::CZR_SvgStyleProperties* style);
    virtual void EndElement();
    virtual void SetVisibility(int32_t visible);
    void MeasureHidden();
    virtual void SetFillOpacity(double value);
    virtual void SetFillPaint(const zrsvgparser::CZR_SvgPaint& paint);
    virtual void SetFillRule(int32_t rule);
    virtual void SetStrokeOpacity(double value);
    virtual void SetStrokePaint(const zrsvgparser::CZR_SvgPaint& paint);
    virtual void SetStrokeWidth(const zrsvgparser::CZR_SvgLength& width);
    virtual void SetDashArray(const double* values, int32_t count);
    virtual void SetDashOffset(const zrsvgparser::CZR_SvgLength& offset);
    virtual void SetLineCap(int32_t cap);
    virtual void SetLineJoin(int32_t join);
    virtual void SetMiterLimit(double limit);
    virtual void Transform(double a, double b, double c, double d, double e, double f);
    virtual void SetColor(const zrsvgparser::CZR_SvgColor& color);
    virtual void ApplyViewBox(double x, double y, double width, double height, uint32_t aspect,
                              const zrsvgparser::CZR_SvgLength& viewportX, const zrsvgparser::CZR_SvgLength& viewportY,
                              const zrsvgparser::CZR_SvgLength& viewportWidth,
                              const zrsvgparser::CZR_SvgLength& viewportHeight);
    virtual void SetViewport(const zrsvgparser::CZR_SvgLength& x, const zrsvgparser::CZR_SvgLength& y,
                             const zrsvgparser::CZR_SvgLength& width, const zrsvgparser::CZR_SvgLength& height);
    virtual void SetViewportDimension(const zrsvgparser::CZR_SvgLength& width,
                                      const zrsvgparser::CZR_SvgLength& height);
    // Null: the callbacks never transform points themselves.
    virtual const CZR_Matrix2D* CurrentMatrix() const;

    // The reader's status of the last import: kSvgTooLarge (8) when the file was refused for
    // holding more than one import takes.
    int32_t GetReadStatus() const { return m_readStatus; }
    double GetResolutionX() const { return m_resolutionX; }
    double GetResolutionY() const { return m_resolutionY; }
    // The text elements with something to show that the last import left out (text is not
    // carried over), so that the caller can tell the user rather than lose them silently.
    size_t GetTextElementsLeftOut() const { return m_textsLeftOut; }
    // The pictures the last import left out because of where their references lead (outside the
    // file's folder), and the first of those references.
    size_t GetPicturesLeftOut() const { return m_picturesLeftOut; }
    const std::vector<std::string>& GetPictureReferencesLeftOut() const { return m_pictureReferencesLeftOut; }
    // Threads that draw the top-level elements of a large file apart, where nothing in it must be
    // drawn in order: 0 (the default) as many as the process may run at once, at least 2; 1 draws
    // everything on the calling thread. The result is the same either way, object ids included.
    void SetDrawThreads(size_t threads) { m_drawThreads = threads; }
    // Whether the last import drew the top-level elements on several threads.
    bool DrewApart() const { return m_drewApart; }
    // Whether they were drawn while the file was still being read (a file that turned out to need
    // drawing in order after that began was read once more).
    bool DrewWhileReading() const { return m_drewWhileReading; }

private:
    // An open group; the layer folder at the root is owned by m_root, the others by their frame
    // until they close and join their parent.
    struct GroupFrame {
        CZR_NuboObject* group = nullptr;
        std::unique_ptr<CZR_NuboObject> owned;
        size_t paintDepth = 0;
        size_t matrixDepth = 0;
        bool broken = false;
        bool clip = false; // a clip group: its clip path joins it as the last child when it closes
        bool clipContent = false; // the content of a clipPath element, kept for the clip group
        bool maskContent = false; // the content is a mask's: only what it shows counts
        bool maskAlpha = false; // the mask is of mask-type alpha: its content's colours do not count
        // A nested viewport: what it holds is clipped to this rectangle of its own units when
        // something reaches outside it.
        bool viewportClip = false;
        double viewport[4] = {};
        // Whether what the group holds shows unless it says otherwise (visibility is inherited,
        // and a child may show under a hidden parent).
        bool shown = true;
        // The box of the hidden shapes it holds, in its own units: part of its bounding box,
        // though no object stands for them.
        PathBox hiddenBox;
        bool hasHiddenBox = false;
    };
    // A mask's outline and the region that bounds it: a rectangle in bounding-box fractions, or in
    // the clipped element's units.
    struct MaskLayer {
        std::unique_ptr<CZR_NuboObject> path;
        bool boundingBoxUnits = false;
        bool regionInBox = true;
        double region[4] = {-0.1, -0.1, 1.2, 1.2};
        std::unique_ptr<CZR_NuboObject> regionPath; // the user-space region, moved as the outline is
    };
    // A clip group being built: its clip path once the clipPath element's content closed.
    struct ClipFrame {
        std::unique_ptr<CZR_NuboObject> path;
        bool boundingBoxUnits = false;
        bool ignored = false;
        // A use element's transform goes to its own group, after the clip opened; its clip path
        // moves with it.
        bool transformLater = false;
        // The outermost svg element's: it clips all the layer holds.
        bool root = false;
        // Opened by a mask alone (no clip path on the same element).
        bool mask = false;
        // The box of the clipped shape itself, without the markers drawn after it: what
        // bounding-box units measure.
        bool hasElementBox = false;
        PathBox elementBox;
        // The outlines of the masks on it (a mask's own mask after it), each cutting what the group
        // holds beside the clip path.
        std::vector<MaskLayer> masks;
    };
    // An open element; a pattern fill puts it into a wrapper group beside the pattern's content.
    struct ElementFrame {
        std::unique_ptr<CZR_NuboObjectShape> shape;
        std::unique_ptr<CZR_NuboObjectGroup> wrapper;
        // The content a pattern fill drew, tiled over the shape when the shape is complete.
        std::unique_ptr<CZR_NuboObject> patternContent;
        const zrsvgparser::CZR_SvgElement* patternElement = nullptr;
        // The fill gradient is in bounding-box units: mapped onto the shape's box once it is complete.
        bool gradientInBox = false;
        // The stroke width in the element's user units, made document units when it closes.
        double lineWidth = 0.0;
        size_t paintDepth = 0;
        size_t matrixDepth = 0;
        bool broken = false; // a coordinate that is not a finite number
        // Whether the sub-path begun last has a segment yet; the sub-paths that ended without one
        // (lone moves, which draw nothing even with caps).
        bool segment = false;
        std::vector<const CZR_NuboSubPath*> loneMoves;
        // The paint was applied and nothing it reads changes before the element closes: every
        // sub-path after the first would only set the same again (a pattern fill is the exception,
        // it changes the paint once it has drawn).
        bool painted = false;
        // Whether the element shows: its own visibility, else its group's.
        bool shown = true;
        // A hidden shape sent only for its box: no object comes of it.
        bool measureOnly = false;
    };
    struct MatrixEntry {
        CZR_Matrix2D matrix;
        bool usable = true;
    };
    // The product of the open transforms, kept with the stack it was made from.
    struct OpenTransformCache {
        std::vector<MatrixEntry> stack;
        double resolutionX = 0.0;
        double resolutionY = 0.0;
        CZR_Matrix2D usable;      // the usable matrices, innermost first
        bool allUsable = true;    // no matrix was left out
        CZR_Matrix2D line;        // usable, then the scale to document units
        CZR_Matrix2D fromDocument; // the inverse of line, when lineInvertible
        bool lineInvertible = false;
        bool known = false;
    };

    void Reset();
    int Mode() const { return m_modes.empty() ? 0 : m_modes.back(); }
    GroupFrame* CurrentGroup();
    ElementFrame* CurrentElement();
    // Pops the matrix an element or group pushed; false when it cannot map box to finite points.
    bool PopMatrix(size_t depth, const PathBox& box, CZR_Matrix2D& matrix, bool& pushed);
    void ApplyPaint();
    // The transform from the element's user units to document units: the matrices open around it
    // and the scale Build applies (linear part only).
    CZR_Matrix2D LineMatrix() const;
    const OpenTransformCache& OpenTransforms() const;
    // Document units per user unit of line widths: a uniform scale as it is; a non-uniform one as
    // it widens the element's lines on average across their directions (list in user units),
    // or by its area without an outline.
    double LineScale(const CZR_NuboPathList* list) const;
    void ApplyPatternFill(zrsvgparser::CZR_SvgElement* pattern);
    // The pattern's content repeated over the shape's box (user units, before the element's own
    // transform) and clipped to the shape; the content as it was drawn when the pattern has no
    // tile size or would take too many tiles.
    std::unique_ptr<CZR_NuboObject> TilePattern(std::unique_ptr<CZR_NuboObject> content,
                                                const zrsvgparser::CZR_SvgElement& pattern,
                                                const CZR_NuboObjectShape& shape, const PathBox& box, bool& tiled);
    // Finishes the sub-path under construction, closing it when its ends meet.
    void FinishSubPath();
    void CloseFilledSubPaths(CZR_NuboObjectShape& shape);
    // The content of a clip path or a mask (kind) that clips the group opened last.
    void BeginOutlineContent(const char* id, int32_t kind);
    // Whether the element being closed belongs to a mask's content and shows nothing there.
    // erases: the shape hides what lies under it in the mask.
    bool HiddenByMask(const CZR_NuboObjectShape& shape, bool& erases) const;
    bool InMaskContent() const;
    bool InAlphaMask() const;
    // A mask's content shows its outline as well as its fill: the band the outline of the element
    // being closed covers, in its user space, when that outline shows in the mask or hides what
    // lies under it (erases set); else null.
    std::unique_ptr<CZR_NuboObjectShape> MaskStrokeBand(CZR_NuboObjectShape& shape, double lineWidth,
                                                        bool& erases);
    // Mask content painted dark over lighter content hides it: each eraser's area is taken out of
    // the content before it, and the erasers go.
    void EraseMaskContent(CZR_NuboObject& content);
    // A clip group in a mask's content that an element's own mask made: its content cut to its
    // clip path, as shapes, since the outer mask's outline is the union of what it holds.
    void CutToClipPath(CZR_NuboObject& group);
    // Whether the element being closed belongs to a clip path's content.
    bool InClipContent() const;
    bool InClipPathContent() const;
    void AddClipPath(CZR_NuboObject& group, ClipFrame& clip, const GroupFrame* frame = nullptr);
    void KeepOutline(std::unique_ptr<CZR_NuboObject> outline, bool mask, const CZR_Matrix2D* later);
    // A shape filled (or clipping) by the nonzero rule becomes the outlines whose even-odd fill is
    // that region; rule is the paint state's fill or clip rule. list is in root user units, under
    // the element's own transform own when it is given.
    void FillNonZero(CZR_NuboObjectShape& shape, int32_t rule, const CZR_Matrix2D* own = nullptr);
    void ApplyRole(const char* id, CZR_NuboObjectShape& shape);
    // A length in user units along an axis (kOrientationOther: the viewport's diagonal for %).
    double LengthOnAxis(const zrsvgparser::CZR_SvgLength& length, int32_t orientation) const;
    void ForgetObjectsWithin(const CZR_NuboObject* subtree);
    std::unique_ptr<CZR_NuboObject> ImportFromParser(bool fromFile, FILE* file, const char* buffer, size_t length,
                                                     uint32_t flags);
    // The drawing callbacks of this importer, without a parser.
    void FillCallbacks(zrsvgparser::CZR_SvgDrawCallbacks& callbacks);
    // The children of the root drawn on several threads (DrawChildren of the callbacks); false
    // when this importer's state at that point is more than one open root can hand over.
    bool DrawChildrenApart(zrsvgparser::CZR_SvgElement& parent, bool releasing, int32_t& status);
    // Whether this importer's state is one open root layer folder, with nothing else open, that
    // workers may take over (TakeRootState).
    bool RootHandsOver() const;
    // A run of top-level elements drawn apart, and the importer of a thread that draws runs.
    struct ApartRun;
    struct ApartWorker;
    // Importers for threads workers, each at state's root with a stand-in folder of its own.
    static std::vector<ApartWorker> MakeApartWorkers(const CZR_NuboObjectImporterSvg& state, size_t threads);
    // Draws run on worker (counting on counters): the children of parent it names, or without a
    // parent the elements it holds.
    static void DrawApartRun(ApartWorker& worker, ApartRun& run, const NuboThreadObjectCounters& counters,
                             zrsvgparser::CZR_SvgElement* parent, bool releasing);
    // Puts what the runs drew into the root in file order, numbered as one thread would have.
    void JoinApartRuns(std::deque<ApartRun>& runs, std::vector<ApartWorker>& workers,
                       std::vector<NuboThreadObjectCounters>& counters, int32_t& status);
    // Draws the top-level elements of a large file while it is still being read.
    class EarlyDrawing;
    // Threads to share out items among (at most the items).
    size_t ThreadsFor(size_t items) const;
    // The matrix applied to a layer folder as its ApplyMatrix does, its children on several threads.
    void ApplyMatrixApart(CZR_NuboObject& folder, const CZR_Matrix2D& matrix);
    // A worker of DrawChildrenApart: this importer's state at the root, with stand-in for the root.
    void TakeRootState(const CZR_NuboObjectImporterSvg& main, std::unique_ptr<CZR_NuboObjectGroupFolder> standIn);

    std::unique_ptr<CZR_NuboObjectGroupFolder> m_root;
    std::vector<GroupFrame> m_groups[2];
    std::vector<ElementFrame> m_elements[2];
    std::vector<int> m_modes;
    std::vector<CZR_SvgPaintState> m_paints;
    std::vector<MatrixEntry> m_matrices;
    std::vector<ClipFrame> m_clips;
    // Two kept products: an element asks under the stack with its own (often identity) matrix
    // while it draws and under its parent's once that is popped, one after the other.
    mutable OpenTransformCache m_openTransforms[2];
    mutable size_t m_openTransformsOlder = 0;
    // Set by Transform, cleared by SetVisibility, which every element's style ends with: whether
    // the transform just sent belongs to the element that opens next (a clipped element's does).
    bool m_transformPending = false;
    double m_resolutionX = 72.0;
    double m_resolutionY = 72.0;
    // User units to the inch before the root's size set the resolution: what a physical length in
    // the content (mm, in, pt) is measured in, as CSS measures it in px whatever the root says.
    double m_contentResolution = 72.0;
    bool m_viewBoxSeen = false;
    double m_rootViewBox[4] = {};
    CZR_NuboObject* m_regMarks = nullptr;
    bool m_collapseGroups = true;
    zrsvgparser::CZR_SvgLength m_viewport[4];
    zrsvgparser::CZR_SvgParser* m_parser = nullptr;
    // The group a pattern fill drew into, handed over when it closes.
    std::unique_ptr<CZR_NuboObject> m_closedPatternGroup;
    std::vector<const zrsvgparser::CZR_SvgElement*> m_patternsDrawing;
    size_t m_patternObjects = 0;
    // Shapes of open mask contents that hide what lies under them.
    std::vector<const CZR_NuboObject*> m_maskErasers;
    // Bands made for mask content's outlines in this import.
    size_t m_maskBands = 0;
    // Shapes cut to a clip path in a mask's content, in one import.
    size_t m_maskCuts = 0;
    int32_t m_readStatus = 0;
    size_t m_textsLeftOut = 0;
    size_t m_picturesLeftOut = 0;
    std::vector<std::string> m_pictureReferencesLeftOut;
    // The folder of the file being imported (native path), empty for memory.
    std::string m_documentFolder;
    size_t m_drawThreads = 0;
    bool m_drewApart = false;
    bool m_drewWhileReading = false;
    // What ExpectPoints said of the sub-path the next MoveTo begins.
    size_t m_expectedPoints = 0;
    // The early drawing of the import under way, and the one a scratch importer finds its root
    // state for.
    EarlyDrawing* m_early = nullptr;
    EarlyDrawing* m_capturing = nullptr;
};
