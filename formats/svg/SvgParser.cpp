/*
 * Reads SVG from a file or memory into a fresh document, then draws its tree through the callback
 * table. A first reading may hand elements to the early drawer; if that drawing is spoiled, a
 * second document is read without the drawer. The final status decides whether the closing walk
 * runs.
 */
#include "formats/svg/SvgParser.h"

#include "formats/svg/SvgDocument.h"
#include "platform/system/Descriptor.h"

#include <new>

namespace zrsvgparser {

CZR_SvgParser::CZR_SvgParser()
{
    // Entries such as MoveTo have no initialiser, so one the user leaves unset would otherwise be
    // an indeterminate pointer.
    SetEmptySvgCallbacks(m_callbacks);
}

CZR_SvgParser::~CZR_SvgParser() = default;

// Owns file from here on. True means only that a document was made; errors in reading show in
// m_status.
bool CZR_SvgParser::ReadFile(FILE* file)
{
    m_document.reset();
    if (!file)
        return false;
    m_document.reset(new (std::nothrow) CZR_SvgDocument());
    if (!m_document) {
        std::fclose(file);
        return false;
    }
    m_document->folder = m_folder;
    m_document->SetEarlyDrawer(m_early);
    m_status = m_document->ReadFile(file);
    // A file over the limits is not read again, since Draw refuses it anyway.
    if (m_document->EarlyDrawingSpoiled() && m_status != kSvgTooLarge) {
        // The file is read once more from its start, in order this time.
        m_document.reset(new (std::nothrow) CZR_SvgDocument());
        if (!m_document) {
            std::fclose(file);
            return false;
        }
        m_document->folder = m_folder;
        m_status = nubo::system::SetDescriptorPosition(fileno(file), 0) ? m_document->ReadFile(file) : kSvgReadError;
    }
    m_document->DropSources();
    std::fclose(file);
    Draw();
    return true;
}

// The folder is not passed on: it applies to files only.
bool CZR_SvgParser::ReadMemory(const char* buffer, size_t length)
{
    m_document.reset();
    if (!buffer)
        return false;
    m_document.reset(new (std::nothrow) CZR_SvgDocument());
    if (!m_document)
        return false;
    m_document->SetEarlyDrawer(m_early);
    m_status = m_document->ReadMemory(buffer, length);
    if (m_document->EarlyDrawingSpoiled() && m_status != kSvgTooLarge) {
        m_document.reset(new (std::nothrow) CZR_SvgDocument());
        if (!m_document)
            return false;
        m_status = m_document->ReadMemory(buffer, length);
    }
    m_document->DropSources();
    Draw();
    return true;
}

bool CZR_SvgParser::CheckFile(FILE* file)
{
    m_document.reset();
    if (!file)
        return false;
    // Kept local, so GetDocument gives null afterwards and only m_status remains.
    auto document = std::unique_ptr<CZR_SvgDocument>(new (std::nothrow) CZR_SvgDocument());
    if (!document) {
        std::fclose(file);
        return false;
    }
    m_status = document->ReadFile(file);
    document->DropSources();
    std::fclose(file);
    return true;
}

bool CZR_SvgParser::GetRootViewBox(double box[4], uint32_t& aspect) const
{
    if (!m_document || !m_document->root)
        return false;
    const CZR_SvgViewport& viewport = m_document->root->viewport;
    for (int i = 0; i < 4; ++i)
        box[i] = viewport.viewBox[i];
    aspect = viewport.aspect;
    return true;
}

void CZR_SvgParser::Draw()
{
    // A document beyond the limits is refused whole, not drawn in part.
    if (m_status == kSvgTooLarge || (m_document && m_document->EarlyDrawingSpoiled()))
        return;
    // With releasing on, 9999 elements stay until the document goes; 10000 are released during the
    // walk.
    if (m_document && m_document->root)
        m_document->root->Draw(m_callbacks,
                               m_releaseWhileDrawing && m_document->GetElementCount() >= kReleaseFromElements);
}

} // namespace zrsvgparser
