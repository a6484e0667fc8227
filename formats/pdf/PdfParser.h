#pragma once
// The PDF page interpreter. It loads a document through PoDoFo, counts its pages and walks one
// page's content stream (with the forms and tiling-pattern cells it invokes) through a small
// operand stack, turning every operator it knows into a call of its callback table. It draws
// nothing and keeps no matrix or path of its own; its only state is the colour-space stack (so
// sc and scn know their space) and the resource stack (so names resolve in forms and patterns).
// Text, dashes and extended graphics states other than their soft masks are passed over; inline
// images are decoded as image XObjects are.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class FilePath;
class CZR_PDFParser_ColorSpace;
class CZR_PDFParser_Gradient;
class CZR_PDFParser_Pattern;
class CZR_PDFParser_Image;
class CZR_PDFOperandStack;
class CZR_PDFContentTokenizer;

namespace pdfrepair {
class Decryptor;
} // namespace pdfrepair

namespace PoDoFo {
class PdfContentsTokenizer;
class PdfPage;
class PdfMemDocument;
class PdfObject;
} // namespace PoDoFo

// Every entry may be empty: the operator is then carried out without its call. Each function gets
// its arguments followed by the user data.
struct CZR_PDFParserCallbacks {
    void* userData = nullptr;
    void (*PageBox)(const double* box, void* user) = nullptr; // left, top, right, bottom
    void (*MoveTo)(double x, double y, void* user) = nullptr;
    void (*LineTo)(double x, double y, void* user) = nullptr;
    void (*CurveTo)(double x1, double y1, double x2, double y2, double x3, double y3, void* user) = nullptr;
    void (*Rectangle)(double x, double y, double width, double height, void* user) = nullptr;
    void (*ClosePath)(void* user) = nullptr;
    void (*Stroke)(void* user) = nullptr;
    void (*Clip)(int32_t evenOdd, void* user) = nullptr; // W (0) or W* (1)
    void (*Fill)(int32_t evenOdd, void* user) = nullptr;
    void (*EndPath)(void* user) = nullptr;
    void (*FillStroke)(int32_t evenOdd, void* user) = nullptr;
    void (*CloseFillStroke)(int32_t evenOdd, void* user) = nullptr;
    void (*LineWidth)(double width, void* user) = nullptr;
    void (*StrokeColor)(double r, double g, double b, void* user) = nullptr;
    void (*FillColor)(double r, double g, double b, void* user) = nullptr;
    void (*ConcatMatrix)(double a, double b, double c, double d, double e, double f, void* user) = nullptr;
    void (*SaveState)(void* user) = nullptr;
    void (*RestoreState)(void* user) = nullptr;
    // Valid during the call only.
    void (*Shading)(const CZR_PDFParser_Gradient* gradient, void* user) = nullptr;
    // The receiver takes the pattern.
    void (*Pattern)(CZR_PDFParser_Pattern* pattern, void* user) = nullptr;
    // Valid during the call only.
    void (*Image)(const CZR_PDFParser_Image* image, void* user) = nullptr;
    // A form's box (x, y, width, height in the form's space), which clips what the form draws.
    void (*FormBox)(double x, double y, double width, double height, void* user) = nullptr;
    // A soft mask set by gs: kind 1 (luminosity) or 2 (alpha) begins the mask's group, whose content
    // the callbacks then receive, and SoftMaskEnd ends it; the mask holds until the state is
    // restored. Kind 0: the state's mask is set to none.
    void (*SoftMask)(int32_t kind, void* user) = nullptr;
    void (*SoftMaskEnd)(void* user) = nullptr;
    // Whether the receiver has spent the work one page may take: the page then stops as one past
    // its operator budget does.
    bool (*WorkSpent)(void* user) = nullptr;
};

// The colour spaces of one saved level.
struct CZR_PDFParserGraphicsState {
    CZR_PDFParserGraphicsState();
    CZR_PDFParserGraphicsState(const CZR_PDFParserGraphicsState& other);
    CZR_PDFParserGraphicsState& operator=(const CZR_PDFParserGraphicsState&) = delete;
    ~CZR_PDFParserGraphicsState();

    std::unique_ptr<CZR_PDFParser_ColorSpace> fillSpace;
    std::unique_ptr<CZR_PDFParser_ColorSpace> strokeSpace;
};

class CZR_PDFParser {
public:
    // Forms and pattern cells run inside one another at most this deep.
    static constexpr int kMaxNesting = 12;
    // One tiling draws at most this many cells, and all tilings of a page at most kMaxPageCells.
    static constexpr size_t kMaxTileCells = 4096;
    static constexpr size_t kMaxPageCells = 16384;
    // Forms and cells one page runs in all; the budget of operators alone would let a few forms
    // that each invoke the next many times decode their streams for minutes.
    static constexpr size_t kMaxPageRuns = 20000;
    // Operators one page may carry out in all (forms and cells included); a page beyond it is
    // refused whole, so a file cannot keep the program busy for ever.
    static constexpr uint64_t kMaxOperators = 5000000;
    // Functions one page may read in all.
    static constexpr size_t kMaxFunctions = 10000;
    // An image of more pixels is left out.
    static constexpr uint64_t kMaxImagePixels = 64ull * 1024 * 1024;
    // The pictures of one page decode at most this many pixels in all.
    static constexpr uint64_t kMaxPagePixels = 4 * kMaxImagePixels;
    // A file nesting arrays and dictionaries deeper than this is refused before PoDoFo reads it.
    static constexpr int kMaxSyntaxNesting = 256;
    // PoDoFo inflates every object stream when the file loads; the pre-check inflates them first
    // to measure their nesting, and refuses one that expands past this or a file whose object
    // streams expand past kMaxObjectStreamBytes in all, as a decompression bomb would.
    static constexpr size_t kMaxObjectStreamBytes = 64u * 1024 * 1024;
    static constexpr size_t kMaxAllObjectStreamBytes = 256u * 1024 * 1024;
    // A content stream (a page's, a form's or a pattern cell's) that decodes past this is read as
    // a damaged one; a page whose content streams decode past kMaxPageContentBytes in all (a form
    // run many times counts each time) is refused whole.
    static constexpr size_t kMaxContentStreamBytes = 128u * 1024 * 1024;
    static constexpr size_t kMaxPageContentBytes = 256u * 1024 * 1024;

    CZR_PDFParser();
    ~CZR_PDFParser();
    CZR_PDFParser(const CZR_PDFParser&) = delete;
    CZR_PDFParser& operator=(const CZR_PDFParser&) = delete;

    CZR_PDFParserCallbacks callbacks;

    // The number of pages, 0 when the file cannot be loaded.
    int32_t GetPageCount(const FilePath& path);
    // False when the file cannot be loaded, the page does not exist or its interpretation fails.
    bool ParsePage(const FilePath& path, int32_t pageIndex);
    // The same over a document held in memory.
    int32_t GetPageCountOfMemory(const char* bytes, size_t length);
    bool ParsePageOfMemory(const char* bytes, size_t length, int32_t pageIndex);
    // Interprets one content stream with the coordinate offset added to its path points; true
    // when the stream was read to its end.
    bool Interpret(const char* bytes, size_t length, double dx, double dy);

    // Shading, XObject, ColorSpace or Pattern lookup through the resource stack, innermost first.
    PoDoFo::PdfObject* FindResource(const char* category, const std::string& name);
    // Ignores null, non-dictionaries and dictionaries already on the stack; true when pushed.
    bool PushResources(PoDoFo::PdfObject* resources);
    void PopResources();
    PoDoFo::PdfMemDocument* GetDocument() const { return m_document; }
    const double* GetPageBox() const { return m_pageBox; }

    // Nesting of forms and cells: false (nothing entered) when too deep or when key is already
    // running, which a form or cell that invokes itself would be.
    bool EnterNested(const void* key);
    void LeaveNested();
    // Interprets content inside a saved state of its own (with matrix concatenated when given, then
    // box, x0 y0 x1 y1, given to the FormBox callback),
    // which the content cannot restore past; saves it leaves open are closed after it.
    bool RunIsolated(const std::string& content, double dx, double dy, const double* matrix,
                     const double* box = nullptr);
    // Counts one function read for a shading; false once a page has read kMaxFunctions, so shared
    // sub-functions cannot multiply without end.
    bool CountFunction() { return ++m_functions <= kMaxFunctions; }
    // Counts the pixels of one picture decoded; false once the page's pictures pass
    // kMaxPagePixels, so many pictures of the largest size cannot keep the import busy.
    bool CountImagePixels(uint64_t pixels)
    {
        m_imagePixels += pixels;
        return m_imagePixels <= kMaxPagePixels;
    }
    // Counts one pattern cell drawn; false once the page has drawn kMaxPageCells.
    bool CountCell() { return ++m_cells <= kMaxPageCells; }
    // Whether the page ran past its operator budget or its content bytes.
    bool OverBudget() const
    {
        return m_operators > kMaxOperators || m_contentBytes > kMaxPageContentBytes ||
               (callbacks.WorkSpent && callbacks.WorkSpent(callbacks.userData));
    }
    // Whether the page was refused for running past its operator budget.
    bool PassedOperatorLimit() const { return m_operators > kMaxOperators; }
    // The decoded bytes of a content stream, counted against the page's content bytes; false when
    // the stream is damaged, decodes past kMaxContentStreamBytes or the page is over budget.
    bool DecodeContent(PoDoFo::PdfObject* stream, std::string& out);

    // Whether the bytes look safe to hand to PoDoFo: a PDF header near the start and no nesting of
    // arrays or dictionaries beyond kMaxSyntaxNesting, in the file or in its object streams.
    static bool PrecheckBytes(const char* bytes, size_t length);
    // A count of the operators in a content stream that is never above what the interpreter counts
    // for it: words outside strings, names, comments and numbers, up to the first inline image's
    // data (which is not read as tokens); it stops once past limit.
    static uint64_t CountOperatorsAtLeast(const char* bytes, size_t length, uint64_t limit);
    // Whether arrays and dictionaries outside strings and comments nest no deeper than
    // kMaxSyntaxNesting; with skipStreamData the data between stream and endstream is not read.
    static bool NestingWithinLimit(const char* bytes, size_t length, bool skipStreamData);

    // Whether the content being read lies in a hidden layer (images are then left out).
    bool HiddenContent() const { return m_hiddenLevels > 0; }
    // Whether the last file loaded was refused because it needs a password the reader was not given.
    bool NeedsPassword() const { return m_needsPassword; }

private:
    // Loads the bytes, rebuilding the cross-reference section by a scan when PoDoFo cannot read it.
    bool Load(const char* bytes, size_t length);
    bool LoadChecked(const char* bytes, size_t length);
    static bool Precheck(const char* bytes, size_t length, bool& needsPassword);
    static bool NestingWithinLimit(const char* bytes, size_t length, bool skipStreamData,
                                   const pdfrepair::Decryptor* decryptor);
    void Unload();
    // The tokenizer reads bytes (length of them), which inline images are taken from.
    bool InterpretTokens(CZR_PDFContentTokenizer& tokenizer, const char* bytes, size_t length, double dx, double dy);
    // The inline image whose entries are on the stack and whose data follows the ID at offset;
    // the offset of its EI (length when there is none).
    size_t InlineImage(CZR_PDFOperandStack& stack, const char* bytes, size_t length, size_t offset);
    // The optional-content groups the document's default configuration hides.
    void ReadOptionalContent();
    // Whether an OC entry (a group or a membership dictionary) is hidden.
    bool IsHiddenGroup(PoDoFo::PdfObject* entry, int depth = 0);
    // BMC, BDC and EMC: the marked-content levels and which of them hide their content; true when
    // the keyword was one of them.
    bool MarkedContent(const char* keyword, CZR_PDFOperandStack& stack);
    // Inside hidden content: painting operators drop their path and drawing ones are passed over;
    // true when the keyword was taken so.
    bool PassHidden(const char* keyword, CZR_PDFOperandStack& stack);
    // The page box as viewers show it (the crop box within the media box, turned by the page's
    // rotation) given to the callbacks, with the matrix of the turn.
    void SetUpPage(PoDoFo::PdfPage* page);
    // The crop box within the media box: left, top, right, bottom.
    void PageBoxOf(PoDoFo::PdfPage* page, double* box) const;
    // The page's rotation in degrees (a quarter turn), inherited through the page tree.
    int PageRotationOf(PoDoFo::PdfPage* page) const;
    // The page's content streams decoded and joined; false when they nest too deep to read.
    bool PageContent(PoDoFo::PdfPage* page, std::string& content);
    bool RunOperator(const char* keyword, CZR_PDFOperandStack& stack, double dx, double dy, double& x, double& y);
    CZR_PDFParserGraphicsState* CurrentState();
    void SetSpace(bool stroke, const std::string& name);
    void DoShading(const std::string& name);
    void DoXObject(const std::string& name);
    void DrawXObject(PoDoFo::PdfObject* object);
    void ExecuteForm(PoDoFo::PdfObject* form);
    // gs: the soft mask of the named extended graphics state, run as its group.
    void SetExtendedState(const std::string& name);

    PoDoFo::PdfMemDocument* m_document = nullptr;
    // The bytes with a rebuilt cross-reference section, when the document was loaded from them.
    std::string m_rebuilt;
    bool m_needsPassword = false;
    // Pictures decoded on this page, by their image object (null for one that could not be read),
    // up to kMaxCachedPixels in all.
    static constexpr uint64_t kMaxCachedPixels = 32ull * 1024 * 1024;
    std::map<const PoDoFo::PdfObject*, std::unique_ptr<CZR_PDFParser_Image>> m_images;
    uint64_t m_cachedPixels = 0;
    std::set<std::pair<unsigned long, unsigned>> m_hiddenGroups; // object and generation numbers
    uint32_t m_skippedMarks = 0;
    std::vector<bool> m_marked; // per open marked-content level: whether it hides
    size_t m_hiddenLevels = 0;
    double m_pageBox[4] = {};
    std::vector<std::unique_ptr<CZR_PDFParserGraphicsState>> m_states;
    std::vector<PoDoFo::PdfObject*> m_resources;
    std::vector<const void*> m_nested;
    uint64_t m_operators = 0;
    size_t m_functions = 0;
    size_t m_cells = 0;
    size_t m_runs = 0;
    uint64_t m_imagePixels = 0;
    uint64_t m_contentBytes = 0;
    // Saves not kept because too many were open; their restores are passed over too.
    uint32_t m_skippedSaves = 0;
    // The saved level that isolated content started at (0 outside it).
    size_t m_floor = 0;
    // Whether a soft mask's group is being run (a mask set inside it is passed over).
    bool m_inSoftMask = false;
};
