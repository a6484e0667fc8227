/*
 * Opens a project XML file, finds the first cricut_data element under a nubovant element and turns
 * the legacy artwork inside it into one new page. ReadFile translates the open flags into
 * m_context, and ReadProjectData relies on them there, so the flags must be set before it runs.
 * Writing is refused outright.
 */
#include "project/NuboZorpV1.h"

#include "core/WideStringBuffer.h"
#include "core/XmlReader.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "formats/legacy/CricutContentReader.h"
#include "project/NuboZorpAttributes.h"

using namespace zorp;

namespace {

// The ratio between the legacy artwork's units and document units.
constexpr double kLegacyScale = 1.71526586620926;

} // namespace

CZR_NuboZorpV1::CZR_NuboZorpV1()
{
    m_version = 1;
}

CZR_NuboZorpV1::~CZR_NuboZorpV1() = default;

bool CZR_NuboZorpV1::ReadFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags)
{
    m_context.filePath = path;
    m_context.document = document;
    m_context.partlyRead = m_context.contentLeftOut = m_context.effectsUnbuilt = false;
    m_context.dataError = 0;
    m_errorCode = kZorpErrorNone;
    uint32_t readFlags = 0;
    if (flags & kZorpOpenImport) {
        readFlags |= kZorpReadImport;
        // Counts only together with the import flag; given alone it is dropped without an error.
        if (flags & kZorpOpenReplaceEmptyPage)
            readFlags |= kZorpReadReplaceEmptyPage;
    }
    if (flags & kZorpOpenAppend)
        readFlags |= kZorpReadAppend;
    if (flags & kZorpOpenUndoSnapshot)
        readFlags |= kZorpReadUndoSnapshot;
    m_context.readFlags = readFlags;

    CZR_XmlReader reader;
    reader.SetLargeValues(true);
    XmlValue top;
    // The null test comes first, so no file is opened without a document and the dereferences
    // further down are covered.
    if (!document || !reader.OpenFile(path) || !reader.GetRoot(top)) {
        m_errorCode = kZorpErrorUnreadable;
        return false;
    }
    XmlChildList topChildren;
    if (!topChildren.Attach(top.node)) {
        m_errorCode = kZorpErrorUnreadable;
        return false;
    }
    bool rootFound = false;
    WideStringBuffer name;
    for (int32_t i = 0; i < topChildren.count; ++i) {
        XmlValue child;
        if (!topChildren.GetChild(i, child) || !NameIs(child, u"nubovant"))
            continue;
        rootFound = true;
        int32_t number = 0;
        // When ReadInt returns false the number becomes 0, which also keeps the major value from
        // leaking into the minor one through the shared variable.
        m_context.fileVersionMajor = ReadInt(child, "version_major", number) ? number : 0;
        m_context.fileVersionMinor = ReadInt(child, "version_minor", number) ? number : 0;
        XmlChildList rootChildren;
        rootChildren.Attach(child.node);
        for (int32_t j = 0; j < rootChildren.count; ++j) {
            XmlValue inner;
            if (!rootChildren.GetChild(j, inner) || !NameIs(inner, u"cricut_data"))
                continue;
            if (flags & kZorpOpenImport) {
                WideStringBuffer suffix;
                suffix.Format(u" (%s)", path.GetFileName(true).c_str());
                document->SetPageNameSuffix(suffix);
            }
            SetFormSelector(0);
            // The first match ends the search whatever the outcome: after a failed read, later
            // cricut_data elements are not tried.
            if (ReadProjectData(*document, inner))
                return true;
            m_errorCode = m_context.dataError;
            return false;
        }
    }
    // A file without the project root holds no project: refused like one that does not parse.
    if (!rootFound)
        m_errorCode = kZorpErrorUnreadable;
    // With a root but no cricut_data this returns true and the document is not reset, even without
    // the import flag, because the reset happens inside ReadProjectData.
    return rootFound;
}

bool CZR_NuboZorpV1::ReadProjectData(CZR_NuboDocument& document, const XmlValue& element)
{
    // The artwork is read whole before the document changes, so a read that fails leaves the
    // document as it was.
    CZR_CricutContentReader content;
    if (!content.Read(XmlElement(element)))
        return false;
    if (!(m_context.readFlags & kZorpReadImport))
        document.Reset();
    m_context.highestPageId = 0;
    m_context.highestObjectId = 0;
    CZR_NuboPage* page = document.AddPage(true);
    CountObjectChange();
    CZR_NuboObjectRoot* root = page ? page->GetRoot() : nullptr;
    if (!root)
        return false;
    for (const auto& group : content.GetGroups())
        group->ConvertInto(*root, 0);
    // Runs once after the loop, so a length of 100 becomes about 171.53. Inside the loop, the
    // first of three groups would be scaled three times.
    root->Scale(kLegacyScale, kLegacyScale, kMatrixCommit);
    return true;
}

bool CZR_NuboZorpV1::WriteFile(const FilePath&, CZR_NuboDocument*, uint32_t)
{
    m_errorCode = kZorpErrorUnwritable;
    return false;
}
