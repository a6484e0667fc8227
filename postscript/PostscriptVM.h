#pragma once
// CZR_PostscriptVM: runs one EPS, PostScript or Illustrator file. It executes the language
// (operators, procedures, dictionaries) and hands every painted path to its client through the
// output callbacks; it draws nothing itself.

#include "postscript/PostscriptVM_Heap.h"
#include "postscript/PostscriptVM_Object.h"
#include "postscript/PostscriptVM_Scanner.h"
#include "postscript/PostscriptVM_Stack.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class CZR_PostscriptVM_Path;
class CZR_PostscriptVM_GStateStack;
struct CZR_PostscriptVM_GState;

// Status codes of a run.
enum : int32_t {
    PsStatusOk = 0,
    PsStatusTypeCheck = 2,
    PsStatusUnderflow = 3,
    PsStatusRangeCheck = 6,
    PsStatusUndefined = 7,
    PsStatusQuit = 8,
    PsStatusExit = 9,
    PsStatusStop = 10,
    // A resource limit of the run was reached (work, memory, stack depth or nesting): the run ends.
    PsStatusLimitCheck = 11,
};

// The bounding boxes of the header comments.
struct CZR_PostscriptVM_DocumentHeader {
    int32_t llx = 0, lly = 0, urx = 0, ury = 0;
    double hiResLlx = 0, hiResLly = 0, hiResUrx = 0, hiResUry = 0;
    // The header defers its boxes to the trailer ("(atend)"), where the run reads them.
    bool boxesAtEnd = false;
};

// A shading as shfill or a shading pattern paints it, for the client. Coordinates are in the
// shading's space, which toDevice (a b c d e f: x' = a x + c y + e, y' = b x + d y + f) maps to
// device space.
struct CZR_PostscriptVM_Shading {
    struct Stop {
        double offset = 0.0; // 0 to 1 along the shading
        double rgb[3] = {0, 0, 0};
    };
    int32_t type = 0; // ShadingType: 2 axial, 3 radial; the others carry only a colour
    double coords[6] = {}; // axial x0 y0 x1 y1, radial x0 y0 r0 x1 y1 r1
    bool extend[2] = {false, false};
    double toDevice[6] = {1, 0, 0, 1, 0, 0};
    std::vector<Stop> stops;
    // The colour that stands for the shading where stops cannot show it.
    double representative[3] = {0.5, 0.5, 0.5};
};

// A sampled picture of image, colorimage or imagemask: width x height pixels, rows in the order
// of the data, as red, green, blue and alpha bytes (alpha 0 where a mask leaves the page
// unpainted). toDevice maps image space (x along a row from 0 to width, y across rows from 0 to
// height) to device space.
struct CZR_PostscriptVM_Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
    double toDevice[6] = {1, 0, 0, 1, 0, 0};
};

// The page of a file that gives no bounding box, in points: US Letter.
inline constexpr double kPsDefaultPageWidth = 612.0;
inline constexpr double kPsDefaultPageHeight = 792.0;

// How the stroke of a path is drawn, for the client that outlines it (strokepath): the line
// parameters in user space and the CTM that takes them to device space.
struct CZR_PostscriptVM_StrokeStyle {
    double width = 1.0;
    int32_t cap = 0; // 0 butt, 1 round, 2 projecting square
    int32_t join = 0; // 0 miter, 1 round, 2 bevel
    double miterLimit = 10.0;
    // Alternating dash and gap lengths, dash first; empty for a solid line.
    std::vector<double> dashes;
    double dashOffset = 0.0;
    double ctm[6] = {1, 0, 0, 1, 0, 0};
};

// What one run may use before it is ended with PsStatusLimitCheck.
struct CZR_PostscriptVM_Limits {
    // Executed objects, loop passes and element-wise work of operators.
    uint64_t work = 100'000'000;
    // Bytes held by arrays, strings and dictionary entries.
    size_t memory = 256u << 20;
    // Entries of the operand stack and of the dictionary stack.
    size_t operandDepth = 500'000;
    size_t dictionaryDepth = 1'000;
    // Nested executions (procedures calling procedures).
    int32_t executionDepth = 1'000;
    // Points of the current path and of the paths the saved graphics states hold, together.
    size_t pathPoints = 4'000'000;
    // Graphics states saved by gsave and save.
    size_t graphicsStateDepth = 10'000;
    // Fills and strokes handed to the client, each a shape of the import: a short loop that paints
    // again and again ends here instead of making shapes by the million (a file of a million
    // separate strokes still comes in whole).
    uint64_t paints = 1'050'000;
};

class CZR_PostscriptVM {
    // First, so that it outlives every value the members below hold.
    CZR_PostscriptVM_Limits m_limits;
    PsHeap m_heap;

public:
    using SetColorCallback = void (*)(double red, double green, double blue, void* client);
    using PathCallback = void (*)(CZR_PostscriptVM_Path* path, void* client);
    using ClientCallback = void (*)(void* client);
    using TraceSink = void (*)(const char* text, void* client);
    // The advance of the glyph a character code selects in the named font, in the font's glyph
    // space (1000 units to the em), or a negative value when the font or glyph is unknown.
    using GlyphWidthCallback = double (*)(const char* fontName, int32_t code, void* client);
    // area: where the shading paints (device space); clip: the clip in effect, or null.
    using ShadingCallback = void (*)(const CZR_PostscriptVM_Path* area, const CZR_PostscriptVM_Path* clip,
                                     const CZR_PostscriptVM_Shading& shading, void* client);
    using PictureCallback = void (*)(const CZR_PostscriptVM_Picture& picture, void* client);
    // Fills outline (device space, to be filled with the nonzero rule) with the area the stroke of
    // path (device space) covers; false when it cannot be outlined. work holds the work units the
    // run may still do and receives what outlining took; a stroke that would take more than
    // allowed is not outlined (false) and reports what it would have taken.
    using StrokeOutlineCallback = bool (*)(const CZR_PostscriptVM_Path& path, const CZR_PostscriptVM_StrokeStyle& style,
                                           CZR_PostscriptVM_Path& outline, uint64_t& work, void* client);

    CZR_PostscriptVM();
    ~CZR_PostscriptVM();
    CZR_PostscriptVM(const CZR_PostscriptVM&) = delete;
    CZR_PostscriptVM& operator=(const CZR_PostscriptVM&) = delete;

    // Runs an open file (binary mode) from its "%!PS-Adobe" header to "%%EOF" or "%%Trailer".
    // One run per context. True when the file ended normally.
    [[nodiscard]] bool Run(FILE* file);
    // Executes one object as the run loop does, taking over the reference.
    bool Execute(PsObjectRef object);
    // The same for an object the caller keeps holding (an element of a running procedure): no
    // reference changes hands unless the object is pushed.
    [[gnu::always_inline]] bool ExecuteHeld(CZR_PostscriptVM_Object* object)
    {
        if (!object || !CountWork())
            return false;
        if (m_depth >= m_limits.executionDepth)
            return Fail(PsStatusLimitCheck);
        const int32_t kind = object->Kind();
        if ((kind == PsKindName || kind == PsKindOperator) && object->Executable() == 1) {
            ++m_depth;
            bool result;
            // A name whose remembered lookup still holds runs its value straight away.
            const PsLookupCache& cache = PsLookupCacheOf(object);
            if (cache.epoch == PsLookupEpoch() && cache.stack == m_lookupCacheKey) [[likely]] {
                CZR_PostscriptVM_Object* value = cache.entry->second.get();
                CZR_PostscriptVM_Object* sole = nullptr;
                if (CZR_PostscriptVM_Object_Proc::IsProcOfOne(value, sole)) {
                    // Nothing of the procedure is looked at once its element has run, so it
                    // need not be held meanwhile.
                    result = !sole || ExecuteElement(sole);
                } else {
                    // Held while it runs: the value may redefine its own name.
                    value->AddRef();
                    result = value->Execute(*this);
                    PsReleaseObject(value);
                }
                m_operandStack.OnChanged();
            } else {
                result = ExecuteName(object, nullptr);
            }
            --m_depth;
            return result;
        }
        // Numbers and the other literals of a procedure are pushed here; the rest runs out of line.
        if (kind == PsKindName || kind == PsKindOperator || kind == PsKindMark || kind == PsKindComment ||
            kind == PsKindStructuredComment)
            return ExecuteHeldSlow(object);
        object->AddRef();
        m_operandStack.PushEntry(PsObjectRef::Adopt(object));
        return true;
    }
    // ExecuteHeld of a literal the caller holds (a number of a procedure): pushes it.
    [[gnu::always_inline]] bool PushHeld(CZR_PostscriptVM_Object* object)
    {
        if (!CountWork())
            return false;
        if (m_depth >= m_limits.executionDepth)
            return Fail(PsStatusLimitCheck);
        object->AddRef();
        m_operandStack.PushEntry(PsObjectRef::Adopt(object));
        return true;
    }
    // ExecuteHeld out of line, for an element run in place of the procedure holding it.
    bool ExecuteElement(CZR_PostscriptVM_Object* object);
    bool HandleStructuredComment(PsRef<CZR_PostscriptVM_Object_CommentStructured> comment);

    // Limits for the next run (set before Run).
    void SetLimits(const CZR_PostscriptVM_Limits& limits);
    const CZR_PostscriptVM_Limits& Limits() const { return m_limits; }

    // ---- for the operators ----
    bool Fail(int32_t status)
    {
        m_status = status;
        return false;
    }
    // Counts work; false once a limit is reached, and from then on (the run is being ended).
    // The memory budget is looked at every few hundred units, a stack that overflowed at once
    // (an overflow, like the end of the run, clears m_nextCheck).
    bool CountWork(uint64_t units = 1)
    {
        m_work += units;
        if (m_work < m_nextCheck) [[likely]]
            return true;
        return CheckLimits();
    }
    bool Aborted() const { return m_aborted; }
    // Counts a fill or stroke handed to the client; past the limit the run is ended.
    void CountPaint()
    {
        if (++m_paints > m_limits.paints && !m_aborted)
            Abort();
    }
    // Checks that the run's memory budget can take another allocation of this many bytes;
    // when it cannot, the run is ended with PsStatusLimitCheck.
    [[nodiscard]] bool ReserveMemory(size_t bytes);
    uint64_t WorkDone() const { return m_work; }
    // Work units an executed name that no dictionary defines is charged with.
    static constexpr uint64_t kMissingNameWork = 16;
    uint64_t WorkLeft() const { return m_work < m_limits.work ? m_limits.work - m_work : 0; }
    // The interpreter's own pseudo-random generator: 0 .. 32767, reseeded by srand.
    int32_t NextRandom();
    void SeedRandom(int32_t seed) { m_randomState = static_cast<uint32_t>(seed); }
    void Trace(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void SetTraceSink(TraceSink sink)
    {
        m_traceSink = sink;
        // A traced run looks every name up, so that each lookup is reported.
        m_lookupCacheKey = sink ? static_cast<const void*>(this) : &m_dictStack;
    }
    // The graphics state in effect: the top saved state, else the base state.
    CZR_PostscriptVM_GState& CurrentGState();
    // The page in default user space (x0 y0 x1 y1): the file's bounding box, the precise one when
    // the header gives it, else a Letter page. True when the box is the file's own.
    bool PageBox(double* box) const;
    CZR_PostscriptVM_GStateStack& GStates() { return *m_gstates; }

    void* m_client = nullptr;
    SetColorCallback m_onSetColor = nullptr;
    PathCallback m_onStroke = nullptr;
    PathCallback m_onFill = nullptr;
    PathCallback m_onClip = nullptr; // after clip or eoclip, with the new clip path
    int64_t m_clipSerials = 0;
    // How many times showpage has ended a page; what is painted after it belongs to a later page.
    int32_t m_pagesShown = 0;
    ClientCallback m_onEndCompound = nullptr;
    GlyphWidthCallback m_glyphWidth = nullptr;
    ShadingCallback m_onShading = nullptr;
    PictureCallback m_onPicture = nullptr;
    // strokepath leaves the path as it is without one.
    StrokeOutlineCallback m_strokeOutline = nullptr;
    int32_t m_cacheLimit = 13003;
    // Tiling pattern cells being painted, inside one another; while an uncoloured pattern's cell
    // paints, every paint takes that pattern's colour.
    int32_t m_tilingDepth = 0;
    bool m_uncoloured = false;
    double m_uncolouredRgb[3] = {0, 0, 0};
    // Dictionary literals (<< ... >>) open; they nest.
    int32_t m_dictLiteralDepth = 0;
    CZR_PostscriptVM_Stack m_operandStack;
    CZR_PostscriptVM_DictStack m_dictStack;
    CZR_PostscriptVM_HalftoneStack m_halftones;
    CZR_PostscriptVM_ResourceCategories m_resources;
    CZR_PostscriptVM_Scanner m_scanner;
    std::unique_ptr<CZR_PostscriptVM_DocumentHeader> m_header;
    // Whether a file without the header marker whose start is PostScript text is run from its first
    // byte (with no header comments read), as the files of many programs and hand-written ones begin.
    bool m_readWithoutHeader = false;
    std::unique_ptr<CZR_PostscriptVM_GStateStack> m_gstates;
    bool m_globalMode = false;
    bool m_packing = false;
    bool m_running = false;
    bool m_stopRequested = false;
    bool m_exitRequested = false;
    int32_t m_status = PsStatusOk;

private:
    [[nodiscard]] bool RunFile(FILE* file);
    [[nodiscard]] bool ReadHeader();
    // Takes a %%BoundingBox: or %%HiResBoundingBox: comment's four numbers into the header.
    void ReadBoxComment(const CZR_PostscriptVM_Object* comment);
    [[nodiscard]] bool RunSection(int32_t endCode, bool withRecovery);
    bool Recover();
    [[nodiscard]] bool SkipSection(int32_t endCode);
    void IncludeResource(const CZR_PostscriptVM_Object_CommentStructured& comment);
    [[nodiscard]] bool ExecuteMark(PsObjectRef mark);
    // Runs the value an executable name or operator stands for (it is pushed when undefined).
    bool ExecuteName(CZR_PostscriptVM_Object* name, PsObjectRef* owned);
    bool ExecuteHeldSlow(CZR_PostscriptVM_Object* object);
    bool CheckLimits();
    void Abort();
    void CleanUp();

    uint64_t m_work = 0;
    uint64_t m_paints = 0;
    uint64_t m_nextCheck = 0;
    int32_t m_depth = 0;
    bool m_aborted = false;
    bool m_ran = false;
    uint32_t m_randomState = 1;
    TraceSink m_traceSink = nullptr;
    // What a name's lookup cache must have been filled by to be taken as it stands: this context's
    // dictionary stack, or nothing while a trace sink is set.
    const void* m_lookupCacheKey = &m_dictStack;
};
