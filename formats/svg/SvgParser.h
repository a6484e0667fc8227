#pragma once
// The SVG document reader's front: reads SVG or SVGZ text from a file or SVG text from memory
// into a new document and draws it through the callback table its user filled in.

#include "formats/svg/SvgDraw.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace zrsvgparser {

class CZR_SvgDocument;
class CZR_SvgEarlyDrawer;

class CZR_SvgParser {
public:
    CZR_SvgParser();
    virtual ~CZR_SvgParser();
    CZR_SvgParser(const CZR_SvgParser&) = delete;
    CZR_SvgParser& operator=(const CZR_SvgParser&) = delete;

    // The table that the drawing walk calls; every entry starts as a function that does nothing.
    CZR_SvgDrawCallbacks& Callbacks() { return m_callbacks; }

    // Reads the whole file (compressed or plain) into a new document, closes the file and draws
    // the tree. False only for no file or no document; a reading that stops early still draws what
    // it read.
    bool ReadFile(FILE* file);
    // Where the file read next lies (its folder, native path): relative picture references are
    // found there. Empty (the default) finds none.
    void SetDocumentFolder(const std::string& folder) { m_folder = folder; }
    // Whether the drawing walk deletes the tree's shapes as it passes them (off by default): for
    // a user that takes nothing from the document after the walk, so that the memory of a large
    // file's tree goes to what the walk builds. A tree of fewer than kReleaseFromElements
    // elements is small next to what is built from it and goes whole at the end instead, which
    // spares the allocator giving memory back and taking it again within one import.
    static constexpr size_t kReleaseFromElements = 10000;
    void SetReleaseWhileDrawing(bool release) { m_releaseWhileDrawing = release; }
    // Who draws the top-level elements of a large file while the rest is still being read (see
    // CZR_SvgEarlyDrawer); null (the default) has the whole file read before anything is drawn.
    // A reading that turns out to need drawing in order is done again without it.
    void SetEarlyDrawer(CZR_SvgEarlyDrawer* drawer) { m_early = drawer; }
    // The same for SVG text in memory, which is neither decompressed nor freed.
    bool ReadMemory(const char* buffer, size_t length);
    // Reads the file into a new document without drawing, closes the file and drops the document.
    bool CheckFile(FILE* file);

    // The root element's viewBox (x, y, width, height) and aspect flags; false without a root.
    bool GetRootViewBox(double box[4], uint32_t& aspect) const;
    CZR_SvgDocument* GetDocument() const { return m_document.get(); }
    // The status the last reading ended with (0 when it read to the end).
    int32_t GetReadStatus() const { return m_status; }

private:
    void Draw();

    CZR_SvgDrawCallbacks m_callbacks;
    std::unique_ptr<CZR_SvgDocument> m_document;
    int32_t m_status = 0;
    std::string m_folder;
    bool m_releaseWhileDrawing = false;
    CZR_SvgEarlyDrawer* m_early = nullptr;
};

} // namespace zrsvgparser
