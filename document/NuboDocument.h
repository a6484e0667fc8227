#pragma once
// One open project (CZR_NuboDocument): its pages in display order, the current page, the mat and
// material with the mat orientation and display units, the cut area the active cutter can reach,
// the tool state of the canvas tools, the project information, the file path and title, the
// auto-save file and the undo history. Every open document is held by the one
// CZR_NuboApplicationDocument of the running program, which also owns the project's font lists.
//
// Mat and material sizes are integers in 1/1000 inch; the cut area, the insertion point and the
// text anchor are doubles in inches. Used on the user-interface thread only.

#include "core/FilePath.h"
#include "core/WideStringBuffer.h"
#include "document/services/ProjectInfo.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CZR_NuboApplicationDocument;
class CZR_NuboCutMaterialPreset;
class CZR_NuboCutter;
class CZR_NuboFontManager;
class CZR_NuboObject;
class CZR_NuboPage;
class CZR_NuboRegMarksBase;
class NuboCutterCatalogueAccess;

// Lays a text out again along the path it is attached to; true when it did.
using TextPathLayoutHandler = bool (*)(CZR_NuboObject& text);

// Display units of a document.
constexpr int32_t kDocumentUnitsInches = 0;
constexpr int32_t kDocumentUnitsMillimetres = 1;
constexpr int32_t kDocumentUnitsCentimetres = 2;
// Mat orientations.
constexpr int32_t kMatHorizontal = 0;
constexpr int32_t kMatVertical = 1;
// The smallest mat side, 1/1000 inch.
constexpr int32_t kSmallestMatSide = 1000;

// The largest mat sides in 1/1000 inch (1,200,000 each at start); the start-up code lowers them
// for some install configurations.
int32_t GetLargestMatWidth();
int32_t GetLargestMatHeight();
void SetLargestMatSize(int32_t width, int32_t height);

// The name the project files store for a tool code, or none for a code without a name.
const char16_t* GetToolTypeName(int32_t code);
// The code of a stored tool name; -1 for an unknown name.
int32_t FindToolType(const char16_t* name);

// The colour the n-th page of a document receives (the table of six, repeating).
COLORREF GetPageColor(int32_t index);
constexpr int32_t kPageColorCount = 6;

// The current tool and the working state of the canvas tools, which those tools interpret. The
// project files keep the fields in this order, lettered (a) to (h); the references below them are
// working state only and are never stored.
class CZR_NuboToolData {
public:
    virtual ~CZR_NuboToolData() = default;

    int32_t toolCode = 0; // 0 = arrow
    int32_t arrowValue = 0; // (a)
    int32_t nodeValue = 0; // (b)
    CZR_NuboObject* penPath = nullptr; // (c) the path the pen tool is drawing; not owned
    int32_t nodeValueB = 0; // (d)
    int32_t clickCount = 0; // (e) the pen's committed clicks on its path
    uint8_t penPathGone = 0; // (f) undo took the pen's path off its page
    int32_t polygonValue = 0; // (g)
    int32_t compareCode = 0; // (h)

    // The shape a shape tool builds while its drag runs, or the finished one the polygon, star,
    // rounded-rectangle and spiral tools may still rebuild; not owned once it is on a page.
    CZR_NuboObject* shapeUnderConstruction = nullptr;
    // The pen's path while the node tool edits it; not owned.
    CZR_NuboObject* pathUnderEdit = nullptr;

    // What a new document or the New command clears: (c), (e), (f) and (g), and the references.
    void ResetWorkingState()
    {
        penPath = nullptr;
        clickCount = 0;
        penPathGone = 0;
        polygonValue = 0;
        shapeUnderConstruction = nullptr;
        pathUnderEdit = nullptr;
    }
};

// The per-process folder of undo and auto-save files: "ru/<process id>/1" in the user's state
// folder, which survives a crash so a later start finds what was left. Created when missing;
// false when it cannot be made.
bool GetProcessUndoFolder(FilePath& out);

class CZR_NuboDocument {
public:
    // An empty document: no pages (its creator adds the first), the defaults of Reset, the
    // auto-save file named "_nuboauto_<process id>" in the process's undo folder.
    CZR_NuboDocument();
    // Deletes the pages, the auto-save file and the undo history.
    ~CZR_NuboDocument();
    CZR_NuboDocument(const CZR_NuboDocument&) = delete;
    CZR_NuboDocument& operator=(const CZR_NuboDocument&) = delete;

    // ---- Life
    // The new-document defaults: counters, mat, material, orientation, units, tool state, cut area
    // and insertion point; the auto-save file deleted; every page deleted.
    void Reset();
    // Before a project is read into this document: counters, pages and project information.
    void Clear();
    void SetAutoSaveFolder(const FilePath& folder);
    // Copies the path; the title becomes its file name without the extension.
    void SetFilePath(const FilePath& path);

    // ---- Mat, material and cut area
    // In inches; exchanged under the vertical orientation.
    void GetMatSize(double& width, double& height) const;
    void GetMaterialSize(double& width, double& height) const;
    // False (nothing changed) for a side below 1000 or above the largest; the material follows.
    bool SetMatSize(int32_t width, int32_t height);
    bool SetMatSizeInches(double width, double height);
    // From the active cutter's margins and the stored (unexchanged) mat size.
    void UpdateCutArea();
    // With rotateObjects every layer is turned by 90 degrees to keep its place on the turned mat.
    void SetOrientation(int32_t orientation, bool rotateObjects);

    // ---- Pages
    int32_t GetCurrentPageIndex() const;
    CZR_NuboPage* FindPage(int32_t number) const;
    // A new page made for this document, appended; it becomes current when makeCurrent is set.
    CZR_NuboPage* AddPage(bool makeCurrent);
    // Appends a page made for this document (the project readers build pages before placing
    // them). False, the page staying the caller's, for none or a page of another document.
    bool AppendPage(std::unique_ptr<CZR_NuboPage>& page, bool makeCurrent);
    // newPage takes the list place of the page numbered number (and its current state); the old
    // page is deleted. False (newPage stays the caller's) when no page has that number.
    [[nodiscard]] bool ReplacePage(std::unique_ptr<CZR_NuboPage>& newPage, int32_t number);
    bool DeletePage(CZR_NuboPage* page, NuboUndoRecorder* undoAction);
    void DeleteAllPages();
    // A position past the end moves the page to the end.
    bool MovePage(long from, long to);
    // The font references used by the objects, each once: flag 2 the current page only.
    void CollectFonts(std::vector<uint32_t>& list, uint32_t flags) const;
    void RefreshGlyphs(CZR_NuboFontManager* fontManager);
    void ReplaceFonts(const std::map<std::u16string, std::u16string>& fontMap, uint32_t option);

    // ---- Fields
    const std::vector<std::unique_ptr<CZR_NuboPage>>& GetPages() const { return m_pages; }
    size_t GetPageCount() const { return m_pages.size(); }
    CZR_NuboPage* GetPage(size_t index) const { return index < m_pages.size() ? m_pages[index].get() : nullptr; }
    CZR_NuboPage* GetCurrentPage() const { return m_currentPage; }
    // A page of this document, or none.
    void SetCurrentPage(CZR_NuboPage* page);
    int32_t GetDocumentNumber() const { return m_documentNumber; }
    int32_t GetMatWidth() const { return m_matWidth; }
    int32_t GetMatHeight() const { return m_matHeight; }
    int32_t GetMaterialX() const { return m_materialX; }
    int32_t GetMaterialY() const { return m_materialY; }
    void SetMaterialOrigin(int32_t x, int32_t y)
    {
        m_materialX = x;
        m_materialY = y;
    }
    int32_t GetMaterialWidth() const { return m_materialWidth; }
    int32_t GetMaterialHeight() const { return m_materialHeight; }
    void SetMaterialSize(int32_t width, int32_t height)
    {
        m_materialWidth = width;
        m_materialHeight = height;
    }
    int32_t GetOrientation() const { return m_orientation; }
    int32_t GetUnits() const { return m_units; }
    void SetUnits(int32_t units) { m_units = units; }
    CZR_NuboToolData& GetToolData() { return m_toolData; }
    const FilePath& GetAutoSavePath() const { return m_autoSavePath; }
    int32_t GetProcessId() const { return m_processId; }
    CZR_NuboProjectInfo& GetProjectInfo() { return m_projectInfo; }
    void GetInsertionPoint(double& x, double& y) const
    {
        x = m_insertionX;
        y = m_insertionY;
    }
    void SetInsertionPoint(double x, double y)
    {
        m_insertionX = x;
        m_insertionY = y;
    }
    // left, right, top, bottom in inches.
    void GetCutArea(double& left, double& right, double& top, double& bottom) const;
    void GetTextAnchor(double& x, double& y) const
    {
        x = m_textAnchorX;
        y = m_textAnchorY;
    }
    void SetTextAnchor(double x, double y)
    {
        m_textAnchorX = x;
        m_textAnchorY = y;
    }
    double GetMatZoom() const { return m_matZoom; }
    void SetMatZoom(double zoom) { m_matZoom = zoom; }
    const WideStringBuffer& GetPageNameSuffix() const { return m_pageNameSuffix; }
    void SetPageNameSuffix(const WideStringBuffer& suffix) { m_pageNameSuffix = suffix; }
    const WideStringBuffer& GetTitle() const { return m_title; }
    void SetTitle(const WideStringBuffer& title) { m_title = title; }
    const FilePath& GetFilePath() const { return m_filePath; }
    CZR_NuboApplicationDocument* GetApplicationDocument() const { return m_applicationDocument; }
    void SetApplicationDocument(CZR_NuboApplicationDocument* holder) { m_applicationDocument = holder; }
    NuboUndoHistory* GetUndoHistory() const { return m_undoHistory.get(); }
    void SetUndoHistory(std::unique_ptr<NuboUndoHistory> history) { m_undoHistory = std::move(history); }
    int32_t GetNextPageNumber() const { return m_nextPageNumber; }
    void SetNextPageNumber(int32_t number) { m_nextPageNumber = number; }

    // ---- What the layers above lend the document (not owned)
    // The cutter catalogue's access, or none; the cut area follows it at once.
    void SetCutterCatalogueAccess(NuboCutterCatalogueAccess* access);
    NuboCutterCatalogueAccess* GetCutterCatalogueAccess() const { return m_catalogue; }
    // The catalogue's active cutter; none without a catalogue or an active entry.
    CZR_NuboCutter* GetActiveCutter() const;
    // The registration-mark set of the active cutter's current model; none without an active cutter.
    CZR_NuboRegMarksBase* GetActiveRegMarks() const;
    // Lays out the texts on a path of this document's pages again (LayOutTextOnPath); without a
    // handler nothing is laid out.
    void SetTextPathLayoutHandler(TextPathLayoutHandler handler) { m_textPathLayoutHandler = handler; }
    TextPathLayoutHandler GetTextPathLayoutHandler() const { return m_textPathLayoutHandler; }

    // ---- Used by the pages while they are constructed
    int32_t TakeNextPageNumber() { return m_nextPageNumber++; }
    int32_t GetNextPageNameNumber() const { return m_nextPageNameNumber; }
    void AdvancePageNameNumber() { ++m_nextPageNameNumber; }
    void SetNextPageNameNumber(int32_t number) { m_nextPageNameNumber = number; }
    // The colour at the page colour index; the index then advances, wrapping after the last.
    COLORREF TakeNextPageColor();

private:
    void DeleteAutoSaveFile() const;
    long IndexOfPage(const CZR_NuboPage* page) const;

    std::vector<std::unique_ptr<CZR_NuboPage>> m_pages;
    CZR_NuboPage* m_currentPage = nullptr;
    int32_t m_documentNumber = 0;
    int32_t m_matWidth = 12000;
    int32_t m_matHeight = 12000;
    int32_t m_materialX = 0;
    int32_t m_materialY = 0;
    int32_t m_materialWidth = 12000;
    int32_t m_materialHeight = 12000;
    int32_t m_orientation = kMatVertical;
    int32_t m_units = kDocumentUnitsInches;
    CZR_NuboToolData m_toolData;
    FilePath m_autoSavePath;
    int32_t m_processId = 0;
    CZR_NuboProjectInfo m_projectInfo;
    double m_insertionX = 0.0;
    double m_insertionY = 0.0;
    double m_cutLeft = 0.0;
    double m_cutRight = 1.0;
    double m_cutTop = 0.0;
    double m_cutBottom = 1.0;
    double m_textAnchorX = 0.0;
    double m_textAnchorY = 0.0;
    double m_matZoom = 1.0;
    WideStringBuffer m_pageNameSuffix;
    WideStringBuffer m_title;
    FilePath m_filePath;
    CZR_NuboApplicationDocument* m_applicationDocument = nullptr;
    std::unique_ptr<NuboUndoHistory> m_undoHistory;
    NuboCutterCatalogueAccess* m_catalogue = nullptr;
    TextPathLayoutHandler m_textPathLayoutHandler = nullptr;
    int32_t m_nextPageNumber = 1;
    int32_t m_nextPageNameNumber = 1;
    int32_t m_pageColorIndex = 0;
};

// Deletes the font lists through the text code that made them.
struct NuboFontManagerDeleter {
    void operator()(CZR_NuboFontManager* fonts) const;
};

// The holder of every open document and of the project's font lists. At most one is active.
class CZR_NuboApplicationDocument {
public:
    // The holder with one new document, current; none when an active holder exists already.
    static CZR_NuboApplicationDocument* Create();
    ~CZR_NuboApplicationDocument();
    CZR_NuboApplicationDocument(const CZR_NuboApplicationDocument&) = delete;
    CZR_NuboApplicationDocument& operator=(const CZR_NuboApplicationDocument&) = delete;

    // Appends a document (it is told its holder) and returns it.
    CZR_NuboDocument* AddDocument(std::unique_ptr<CZR_NuboDocument> document);
    // Destroys the document with that number; the one before it (or the new first) becomes
    // current, whichever was current before. False when no document has that number.
    bool DeleteDocument(int32_t number);
    // A position past the end moves the document to the end.
    bool MoveDocument(long from, long to);
    // Every object holding a material preset that refers to preset takes source's values.
    void ReplaceMaterialPreset(const CZR_NuboCutMaterialPreset* source, const CZR_NuboCutMaterialPreset* preset);

    CZR_NuboDocument* GetCurrentDocument() const { return m_currentDocument; }
    void SetCurrentDocument(CZR_NuboDocument* document) { m_currentDocument = document; }
    const std::vector<std::unique_ptr<CZR_NuboDocument>>& GetDocuments() const { return m_documents; }
    // The project's font lists, made by the text code.
    CZR_NuboFontManager* GetFontManager() const { return m_fontManager.get(); }
    bool IsClosed() const { return m_closed != 0; }
    void SetClosed(bool closed) { m_closed = closed ? 1 : 0; }

private:
    CZR_NuboApplicationDocument();

    CZR_NuboDocument* m_currentDocument = nullptr;
    std::vector<std::unique_ptr<CZR_NuboDocument>> m_documents;
    std::unique_ptr<CZR_NuboFontManager, NuboFontManagerDeleter> m_fontManager;
    int32_t m_closed = 0;
};

// The first holder that is not closed, or none.
CZR_NuboApplicationDocument* GetActiveApplicationDocument();
// Deletes every holder (the end of the program).
void FreeApplicationDocuments();

// A missing picture file's replacement: the new path and the image objects that used the file.
struct NuboMissingImage {
    FilePath replacement;
    std::vector<CZR_NuboObject*> objects;
};
// Asks every listed image object to load its picture from the replacement path; the number of
// objects that did.
long RelinkMissingImages(const std::map<std::u16string, NuboMissingImage>& missing);
