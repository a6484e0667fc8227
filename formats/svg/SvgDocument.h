#pragma once
// The SVG document reader's tree: one CZR_SvgDocument per reading, owning the element tree built
// from the XML events, the index of element ids and the two CSS rule stores.
//
// Outside input is held within limits: elements nested deeper than kMaxElementDepth are skipped
// with everything inside them, and the copies that use elements make are bounded in number and
// depth, so no walk over the tree recurses deeper than about kMaxElementDepth levels.

#include "formats/svg/SvgCss.h"
#include "formats/svg/SvgTypes.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zrsvgparser {

struct CZR_SvgDrawCallbacks;

// Element kinds.
constexpr int32_t kElementSvg = 0;
constexpr int32_t kElementGroup = 1;
constexpr int32_t kElementDefs = 2;
constexpr int32_t kElementUse = 3;
constexpr int32_t kElementSymbol = 4;
constexpr int32_t kElementPath = 5; // path, polyline, polygon
constexpr int32_t kElementCircle = 6;
constexpr int32_t kElementEllipse = 7;
constexpr int32_t kElementLine = 8;
constexpr int32_t kElementRect = 9;
constexpr int32_t kElementText = 10;
constexpr int32_t kElementGradient = 11;
// Draws only its first child whose conditions hold.
constexpr int32_t kElementSwitch = 12;
constexpr int32_t kElementPattern = 13;
constexpr int32_t kElementImage = 14;
constexpr int32_t kElementClipPath = 15;
constexpr int32_t kElementMask = 16;
constexpr int32_t kElementMarker = 17;
constexpr int32_t kElementStyle = 18;

// Limits on outside input.
constexpr size_t kMaxElementDepth = 256;
// Elements that the use elements of one reading may copy in all.
constexpr size_t kMaxCopiedElements = 100000;
// Other files that the references of one reading may open, and the size of each.
constexpr size_t kMaxExternalFiles = 32;
constexpr uint64_t kMaxExternalFileBytes = uint64_t(64) << 20;
// Decompressed bytes one reading takes from a file; more ends it as a read error.
constexpr uint64_t kMaxInflatedBytes = uint64_t(256) << 20;
// Elements one reading creates (copies made by use elements aside), and the memory its tree
// takes; more ends the reading at once with kSvgTooLarge and the document is not drawn.
constexpr size_t kMaxElements = 500000;
constexpr uint64_t kMaxTreeBytes = uint64_t(512) << 20;

// Aspect flags of a viewBox: the alignment in the low four bits (0 no viewBox, 1 a viewBox without
// a recognised alignment, 2 to 10 xMinYMin to xMaxYMax), then meet and slice.
constexpr uint32_t kAspectAlignMask = 0x0F;
constexpr uint32_t kAspectMeet = 0x10;
constexpr uint32_t kAspectSlice = 0x20;
// preserveAspectRatio="none": each axis fills the viewport on its own.
constexpr uint32_t kAspectNone = 0x40;

struct CZR_SvgViewport {
    CZR_SvgLength width;
    CZR_SvgLength height;
    CZR_SvgLength x;
    CZR_SvgLength y;
    double viewBox[4] = {}; // x, y, width, height
    uint32_t aspect = 0;
    // overflow visible or auto: a nested svg element does not hide what lies outside it.
    bool overflowShown = false;
};

// An element's transform: most elements of a large file have none, so a matrix takes a block of
// its own only when it is not the identity. Reads as the six numbers a, b, c, d, e, f.
class CZR_SvgElementTransform {
public:
    CZR_SvgElementTransform() = default;
    CZR_SvgElementTransform(const CZR_SvgElementTransform& other) { Set(other); }
    CZR_SvgElementTransform& operator=(const CZR_SvgElementTransform& other)
    {
        if (this != &other)
            Set(other);
        return *this;
    }
    operator const double*() const { return m_matrix ? m_matrix.get() : kIdentity; }
    // Stores the matrix; the identity (bit for bit) gives the block back.
    void Set(const double matrix[6]);

private:
    static constexpr double kIdentity[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    std::unique_ptr<double[]> m_matrix;
};

class CZR_SvgElement {
public:
    CZR_SvgElement(CZR_SvgDocument* owner, int32_t elementKind);
    ~CZR_SvgElement();
    CZR_SvgElement(const CZR_SvgElement&) = delete;
    CZR_SvgElement& operator=(const CZR_SvgElement&) = delete;

    // Large files hold elements by the hundred thousand: they share the record pool with the
    // shapes made from them (safe on any thread).
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer, std::size_t size) noexcept;

    // A deep copy belonging to owner, with parent as its parent.
    std::unique_ptr<CZR_SvgElement> Copy(CZR_SvgDocument* owner, CZR_SvgElement* newParent) const;
    // Elements in this subtree (this one included) and its height (1 for a leaf); computed once.
    size_t CountElements() const;
    size_t Height() const;
    // Draws the element and its subtree through the callbacks (see SvgDraw.h). Releasing, every
    // shape (path, circle, ellipse, line, rect) that is a child of an svg or g element is deleted
    // once drawn and its id forgotten, so a large tree gives back its memory to what the walk
    // builds; pattern content, uses and switches keep theirs. Only for a last walk of the tree.
    int32_t Draw(const CZR_SvgDrawCallbacks& callbacks, bool releasing = false);

    CZR_SvgElement* parent = nullptr;
    CZR_SvgDocument* document = nullptr;
    CZR_SvgElementTransform transform;
    CZR_SvgStyleProperties style;
    int32_t kind = kElementGroup;
    bool hasId = false;
    bool hasClass = false;
    // A viewBox with a width or height that is not positive disables the element.
    bool disabled = false;
    // A child of a switch: whether its requiredFeatures, requiredExtensions and systemLanguage
    // hold (an element without them holds).
    bool conditionsHold = true;
    // Something below this element (not within a defs) must be drawn in order with the rest of the
    // file: a reference, a clip, a mask, a marker, a gradient or pattern paint, dashes, a cut role
    // in an id, a nested viewport, text, a picture, a use or a switch. The children of an element
    // without any are drawn the same apart (see CZR_SvgDrawCallbacks::DrawChildren).
    bool orderedBelow = false;
    // The element's tag as a place in the reader's table of tags (SvgTagName), for style sheets.
    uint8_t tagRow = 0;
    // Where the id index took the id in (see SvgIdIndex::Add).
    uint32_t idPlace = 0;
    std::string id;
    // The class attribute (set with hasClass) and the style attribute, which is applied again
    // after the style sheet's rules; few elements have either.
    struct ClassAndStyle {
        std::string className;
        std::string style;
        // The attributes the style sheets' attribute selectors test (name, value).
        std::vector<std::pair<std::string, std::string>> attributes;
    };
    std::unique_ptr<ClassAndStyle> classAndStyle;
    std::vector<std::unique_ptr<CZR_SvgElement>> children;
    // svg, g, symbol; use: width, height, x, y only.
    CZR_SvgViewport viewport;
    // circle and ellipse: cx, cy, rx, ry; line: x1, y1, x2, y2; rect: x, y, width, height, rx, ry;
    // text: x, y; image: x, y, width, height.
    CZR_SvgLength lengths[6];
    // The characters of a text; the reference of an image.
    std::string text;
    std::unique_ptr<CZR_SvgPathBlock> path;
    std::unique_ptr<CZR_SvgGradient> gradient;
    std::unique_ptr<CZR_SvgPatternData> pattern;

private:
    // Both stay far below 2^32: the reading's limits bound the elements and copies of a tree.
    mutable uint32_t m_count = 0;
    mutable uint32_t m_height = 0;
};

// The tag of the reader's table of tags at row (an element's tagRow); null for none.
const char* SvgTagName(uint8_t row);

// A pattern as it draws: the attributes it leaves out (viewBox and alignment into box) taken from
// the patterns its reference leads to. Returns the pattern whose content it draws (its own, or the
// first one down the chain that has any), or null for none.
const CZR_SvgElement* ResolveSvgPattern(const CZR_SvgElement& pattern, CZR_SvgPatternData& data, CZR_SvgViewport& box);
// Draws a pattern element as the fill of a shape: where it stands in the tree it draws nothing.
int32_t DrawSvgPatternFill(CZR_SvgElement& pattern, const CZR_SvgDrawCallbacks& cb);

// Element ids to elements: a chained hash table whose bucket counts are primes, growing when the
// entries outnumber the buckets. The first element entered with an id keeps it. Ids are only
// collected while they are entered; the table takes them in when it is next asked, so a document
// whose ids nobody looks up never builds it, and one that does grows it once per lookup at most.
class SvgIdIndex {
public:
    SvgIdIndex();
    // Returns the element's place among the ids collected, for Forget.
    uint32_t Add(const std::string& id, CZR_SvgElement* element);
    CZR_SvgElement* Find(std::string_view id) const;
    // Whether an element ever had the id (one let go since included).
    bool Knows(std::string_view id) const;
    // The element goes (it is being deleted): its id then finds nothing, as an id that names no
    // element, and a later element with the same id still does not take it over. The place Add
    // gave spares a table that was never asked for being built for this.
    void Forget(const std::string& id, const CZR_SvgElement* element, uint32_t place);
    size_t Size() const
    {
        TakePending();
        return m_entries.size();
    }
    size_t BucketCount() const
    {
        TakePending();
        return m_heads.size();
    }

private:
    struct Entry {
        std::string id;
        CZR_SvgElement* element;
        uint32_t next; // the next entry of the same bucket, or kNone
    };
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static uint32_t Hash(std::string_view id);
    // The entry of the id, or kNone.
    uint32_t FindEntry(std::string_view id, uint32_t hash) const;
    CZR_SvgElement* Lookup(std::string_view id, uint32_t hash) const;
    void Rebuild(size_t minimum) const;
    void TakePending() const;

    // Entries and bucket heads index into m_entries; chains keep the order of entry.
    mutable std::vector<Entry> m_entries;
    mutable std::vector<uint32_t> m_heads;
    // Ids collected and not yet taken in: the element (null once forgotten) and where its id lies
    // in m_pendingText, so that a file of a hundred thousand ids keeps them in one block.
    struct PendingId {
        CZR_SvgElement* element;
        uint32_t offset;
        uint32_t length;
    };
    mutable std::vector<PendingId> m_pending;
    mutable std::string m_pendingText;
};

// Draws the top-level elements of a large file while the rest of it is still being read, on
// threads of its own (the reading goes on on its thread). The reading hands over only while the
// file may still be drawn apart (SvgRootDrawsChildrenApart), and stops the drawer the moment
// something read says otherwise; the elements handed over are gone from the tree then, and the
// file is read again from the start without the drawer (see CZR_SvgDocument::EarlyDrawingSpoiled).
// Called on the reading's thread only.
class CZR_SvgEarlyDrawer {
public:
    virtual ~CZR_SvgEarlyDrawer() = default;
    // Whether drawing may begin below root, as its walk would begin it; false for good.
    virtual bool Begin(CZR_SvgElement& root) = 0;
    // The next complete top-level elements in file order, taken over (root's slots are left null),
    // with the arena their path data lies in (null for none), which must outlive them.
    virtual void Take(std::vector<std::unique_ptr<CZR_SvgElement>> elements,
                      std::unique_ptr<CZR_SvgPathArena> arena) = 0;
    // The file must be drawn in order after all: every thread stops and what they drew goes.
    virtual void Abandon() = 0;
};

class CZR_SvgDocument {
public:
    CZR_SvgDocument();
    ~CZR_SvgDocument();
    CZR_SvgDocument(const CZR_SvgDocument&) = delete;
    CZR_SvgDocument& operator=(const CZR_SvgDocument&) = delete;

    // Reads the file through zlib (compressed and plain files alike) in blocks; the file stays open
    // and is the source of a later forward-reference pass. Returns the reading status.
    int32_t ReadFile(FILE* file);
    // Reads SVG text in memory, which stays the caller's and must outlive the document.
    int32_t ReadMemory(const char* buffer, size_t length);
    // Forgets the file or buffer read from, once the reading is over (the caller closes or frees it).
    void DropSources()
    {
        m_file = nullptr;
        m_buffer = nullptr;
        m_length = 0;
    }

    // The root's width and height; zero lengths in user units without a root.
    void GetViewportSize(CZR_SvgLength& width, CZR_SvgLength& height) const;
    CZR_SvgElement* FindById(std::string_view id) const;
    // Whether some element of the reading had the id, even one let go since.
    bool KnowsId(std::string_view id) const;
    // Called for an element with an id that is deleted while the document lives on.
    void ForgetId(const CZR_SvgElement& element);
    // Forgets every id at once: for a walk that deletes elements on several threads without
    // forgetting their ids one by one, and after which nothing looks an id up.
    void DropIdIndex() { m_index = SvgIdIndex(); }
    // Reads the source a second time into the forward-reference document, once per reading: 0 when
    // it ran before, 3 without a source (or in the forward-reference document itself), else the
    // status of that reading.
    int32_t LoadForwardReferences();
    CZR_SvgDocument* GetForwardDocument() const { return m_forward.get(); }
    // While the forward-reference document reads an element's attributes, a clip path, mask or
    // paint server named further down the file is noted with its value (property is the
    // property's name), and taken up once the whole file is read; a later value of the same
    // property read for the element replaces the note, or drops it when it resolved.
    void NoteLaterReference(CZR_SvgStyleProperties& style, const char* property, std::string_view value);
    void DropLaterReference(CZR_SvgStyleProperties& style, const char* property);
    // The element with the id in another SVG file that a reference such as "parts.svg#wheel"
    // names: the file is relative to this document's folder and lies in it or below; each file is
    // read once, and a file read this way does not follow references into further files.
    CZR_SvgElement* FindInFile(std::string_view file, std::string_view id);

    // The drawer that takes the top-level elements as they are read (null, the default: none).
    void SetEarlyDrawer(CZR_SvgEarlyDrawer* drawer) { m_early = drawer; }
    // Elements went to the early drawer and then the file turned out to need drawing in order:
    // the tree lacks them, so the reading must be done again without the drawer.
    bool EarlyDrawingSpoiled() const { return m_earlyState == EarlyState::Spoiled; }
    // Whether the early drawer has the top-level elements read so far.
    bool EarlyDrawing() const { return m_earlyState == EarlyState::Drawing; }
    // Stops early drawing for good; once it had begun, the reading is spoiled.
    void StopEarlyDrawing();

    // The status the last reading ended with.
    int32_t GetStatus() const { return m_status; }
    // Elements the readings created, copies made by use elements aside.
    size_t GetElementCount() const { return m_elementCount; }
    const std::unordered_map<std::string, std::string>& CssStoreA() const { return m_cssA; }
    const std::unordered_map<std::string, std::string>& CssStoreB() const { return m_cssB; }
    // Every rule of the file's style sheets, in their order.
    const std::vector<CZR_SvgCssRule>& CssRules() const { return m_cssRules; }
    const std::vector<std::string>& CssAttributeNames() const { return m_cssAttributeNames; }

    std::unique_ptr<CZR_SvgElement> root;
    // User units per inch that the program's own SVG export states on the root (nubo:dpi); 0 when
    // the file does not say.
    double ownResolution = 0.0;
    // The folder of the file read (native path), where relative picture references are found;
    // empty for a document read from memory or of unknown place.
    std::string folder;

    // A picture an image element names that was not read because of where it leads; safe from the
    // threads that draw apart. The first kMaxPicturesNoted references are kept, the rest counted.
    static constexpr size_t kMaxPicturesNoted = 100;
    void NotePictureLeftOut(const std::string& reference);
    // Those of this document and of the files it referred to: the count, and the references kept.
    size_t GetPicturesLeftOut(std::vector<std::string>* references) const;

private:
    friend class SvgTreeBuilder;

    // Whether the id index may be asked; stops early drawing (see FindById).
    bool LookupsSafe() const;
    struct LaterReference {
        CZR_SvgStyleProperties* style = nullptr;
        const char* property = nullptr;
        std::string value;
    };
    std::vector<LaterReference> m_laterReferences;
    // The uses whose element lies further down the file, in the order they were read.
    std::vector<std::pair<CZR_SvgElement*, std::string>> m_laterUses;
    // The style of the element whose attributes are being read, while they are.
    CZR_SvgStyleProperties* m_stylesRead = nullptr;
    bool m_takingLater = false;

    mutable std::mutex m_picturesMutex;
    std::vector<std::string> m_picturesLeftOut;
    size_t m_picturesLeftOutCount = 0;
    std::unique_ptr<CZR_SvgDocument> m_forward;
    // Files other elements refer to, with the bytes they were read from (a document read from
    // memory keeps pointing into them).
    struct ExternalFile {
        std::vector<uint8_t> bytes;
        std::unique_ptr<CZR_SvgDocument> document;
    };
    std::unordered_map<std::string, ExternalFile> m_external;
    bool m_isExternal = false;
    SvgIdIndex m_index;
    std::unordered_map<std::string, std::string> m_cssA;
    std::unordered_map<std::string, std::string> m_cssB;
    std::vector<CZR_SvgCssRule> m_cssRules;
    std::vector<std::string> m_cssAttributeNames;
    // The content of unknown elements, outside the tree (their parents are in it).
    std::vector<std::unique_ptr<CZR_SvgElement>> m_heldApart;
    FILE* m_file = nullptr;
    const char* m_buffer = nullptr;
    size_t m_length = 0;
    CZR_SvgEarlyDrawer* m_early = nullptr;
    // The path data of the elements read last while early drawing: they stay in the tree.
    std::vector<std::unique_ptr<CZR_SvgPathArena>> m_pathArenas;
    enum class EarlyState { None, Drawing, Stopped, Spoiled };
    EarlyState m_earlyState = EarlyState::None;
    bool m_forwardDone = false;
    bool m_isForward = false;
    int32_t m_status = kSvgOk;
    size_t m_copiedElements = 0;
    size_t m_elementCount = 0;
    uint64_t m_treeBytes = 0;
};

} // namespace zrsvgparser
