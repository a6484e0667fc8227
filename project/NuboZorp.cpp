// The project-file base: the empty element operations, the whole-file read and write, and the
// streaming reads of the root, the thumbnail and the help.

#include "project/NuboZorp.h"

#include "core/BitReader.h"
#include "core/FilePath.h"
#include "core/GraphicsContext.h"
#include "core/NuboRenderContext.h"
#include "core/TextConversion.h"
#include "core/WideStringBuffer.h"
#include "core/XmlReader.h"
#include "core/XmlReaderSAX.h"
#include "core/XmlWriter.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "imaging/codecs/ImagePng.h"
#include "platform/system/FileSystem.h"
#include "project/NuboProjectThumbnail.h"

#include <expat.h>

#include <cstdio>
#include <cstring>

namespace {

// Kept small because ProbeFile stops after the chunk that completes the root's start tag, so
// little more than the head of a large file is read.
constexpr size_t kProbeChunk = 256;
constexpr int kThumbnailSize = 240;

// The buffer is the caller's scratch space: its old content is lost, and after a match it holds
// the element's name. An element whose name cannot be had counts as no match.
bool NameIs(const XmlValue& element, const char16_t* wanted, WideStringBuffer& name)
{
    return element.GetName(name) && name.Equals(wanted, true);
}

// The thumbnail file of one save: a fresh name in the user's private temporary folder, removed
// whatever happens to the save.
class ThumbnailFile {
public:
    ThumbnailFile() : m_path(MakeUniqueTempPath("zorppreview", ".png")) {}
    ~ThumbnailFile() { Remove(); }
    ThumbnailFile(const ThumbnailFile&) = delete;
    ThumbnailFile& operator=(const ThumbnailFile&) = delete;

    const FilePath& Path() const { return m_path; }
    // Callable early, once the bytes are no longer needed; the path stays set, so the destructor
    // asks for the same deletion again. An empty path means there is no file to delete.
    void Remove()
    {
        if (!m_path.IsEmpty())
            m_path.DeleteFile();
    }

private:
    FilePath m_path;
};

// Expat hands its handlers a single user pointer, so this carries both the object that judges the
// elements and the parser, which ProbeRefuseEntity needs in order to stop it.
struct ProbeState {
    CZR_NuboZorp* zorp = nullptr;
    XML_Parser parser = nullptr;
};

// Runs for each start tag the parser meets, whatever its depth; CheckRootElement chooses by name
// alone.
void ProbeStart(void* data, const char* name, const char** attributes)
{
    auto* state = static_cast<ProbeState*>(data);
    state->zorp->CheckRootElement(name, attributes);
}

void ProbeEnd(void* data, const char* name)
{
    static_cast<ProbeState*>(data)->zorp->OnEndElement(name);
}

void ProbeRefuseEntity(void* data, const char*, int, const char*, int, const char*, const char*, const char*,
                       const char*)
{
    // XML_FALSE makes the stop final, not a pause: the running XML_Parse returns XML_STATUS_ERROR,
    // and ProbeFile then answers false even if the root had already been accepted.
    XML_StopParser(static_cast<ProbeState*>(data)->parser, XML_FALSE);
}

} // namespace

CZR_NuboZorp::CZR_NuboZorp() = default;
CZR_NuboZorp::~CZR_NuboZorp() = default;

// ---- The empty element operations -------------------------------------------------------------------

void CZR_NuboZorp::WriteFont(CZR_NuboObject&, CZR_XmlWriter&) {}
// The pattern for the operations below: a reader that takes nothing in answers false, and a writer
// puts out nothing, so an element that is not overridden is simply absent from the file.
bool CZR_NuboZorp::ReadFont(CZR_NuboObject&, const XmlValue&)
{
    return false;
}
void CZR_NuboZorp::WriteProjectNotes(const CZR_NuboProjectInfo&, CZR_XmlWriter&) {}
// ReadFileFrame does not look at this result; it copies the project id out of the info afterwards
// either way.
bool CZR_NuboZorp::ReadProjectNotes(CZR_NuboProjectInfo&, const XmlValue&)
{
    return false;
}
void CZR_NuboZorp::WriteProjectHelp(const CZR_NuboProjectInfo&, CZR_XmlWriter&) {}
bool CZR_NuboZorp::ReadProjectHelp(CZR_NuboProjectInfo&, const XmlValue&)
{
    return false;
}
// WriteFileFrame calls this last, just before it closes the root element. Left empty, it adds no
// data element, and ReadFileFrame refuses a root without one.
void CZR_NuboZorp::WriteProjectData(CZR_NuboDocument&, CZR_XmlWriter&) {}
bool CZR_NuboZorp::ReadProjectData(CZR_NuboDocument&, const XmlValue&)
{
    return false;
}
bool CZR_NuboZorp::ReadPages(CZR_NuboDocument&, const XmlValue&)
{
    return false;
}
bool CZR_NuboZorp::WritePage(CZR_NuboPage&, CZR_XmlWriter&)
{
    return false;
}
void CZR_NuboZorp::WriteSelection(const CZR_NuboPage&, CZR_XmlWriter&) {}
bool CZR_NuboZorp::ReadPage(CZR_NuboPage&, const XmlValue&)
{
    return false;
}
bool CZR_NuboZorp::ReadSelection(CZR_NuboPage&, const XmlValue&)
{
    return false;
}
bool CZR_NuboZorp::ReadLayers(CZR_NuboPage&, const XmlValue&)
{
    return false;
}
bool CZR_NuboZorp::ReadObjects(CZR_NuboObject&, const XmlValue&)
{
    return false;
}
bool CZR_NuboZorp::ReadObject(CZR_NuboObject&, const XmlValue&)
{
    return false;
}
std::unique_ptr<CZR_NuboObject> CZR_NuboZorp::CreateObjectFromElement(const WideStringBuffer&, const XmlValue&)
{
    return nullptr;
}
void CZR_NuboZorp::WriteObject(CZR_NuboObject&, CZR_XmlWriter&) {}
void CZR_NuboZorp::WriteObjectElement(CZR_NuboObject&, CZR_XmlWriter&) {}
bool CZR_NuboZorp::ReadObjectElement(CZR_NuboObject&, const XmlValue&)
{
    return false;
}
void CZR_NuboZorp::WriteGroup(CZR_NuboObject&, CZR_XmlWriter&) {}
bool CZR_NuboZorp::ReadGroup(CZR_NuboObject&, const XmlValue&)
{
    return false;
}
void CZR_NuboZorp::ReadGroupMemberId(CZR_NuboObject&, const XmlValue&) {}
void CZR_NuboZorp::WriteShape(CZR_NuboObject&, CZR_XmlWriter&) {}
bool CZR_NuboZorp::ReadShape(CZR_NuboObject&, const XmlValue&)
{
    return false;
}
void CZR_NuboZorp::WriteGlyph(CZR_NuboObject&, CZR_XmlWriter&) {}
bool CZR_NuboZorp::ReadGlyph(CZR_NuboObject&, const XmlValue&)
{
    return false;
}
// The glyph matrices take the nine cells as written; only an object's or a text's own transform
// reads nine cells of -1 as the identity.
bool CZR_NuboZorp::ReadMatrix(CZR_Matrix2D& matrix, const XmlValue& element)
{
    return ReadTransformCells(matrix, element, false);
}
bool CZR_NuboZorp::ReadTransformPathr(CZR_Matrix2D& matrix, const XmlValue& element)
{
    return ReadTransformCells(matrix, element, false);
}
bool CZR_NuboZorp::ReadTransformMatrix(CZR_Matrix2D& matrix, const XmlValue& element)
{
    return ReadTransformCells(matrix, element, true);
}
bool CZR_NuboZorp::ReadHiliteBox(CZR_NuboObject&, const XmlValue&)
{
    return false;
}
void CZR_NuboZorp::WriteGroupText(CZR_NuboObject&, CZR_XmlWriter&) {}
bool CZR_NuboZorp::ReadGroupText(CZR_NuboObject&, const XmlValue&)
{
    return false;
}
void CZR_NuboZorp::WriteGroupPath(CZR_NuboObject&, CZR_XmlWriter&) {}
bool CZR_NuboZorp::ReadGroupPath(CZR_NuboObject&, const XmlValue&)
{
    return false;
}
void CZR_NuboZorp::WriteImage(CZR_NuboObject&, CZR_XmlWriter&) {}
bool CZR_NuboZorp::ReadImage(CZR_NuboObject&, const XmlValue&)
{
    return false;
}
bool CZR_NuboZorp::ReadImageData(CZR_NuboObject&, const XmlValue&)
{
    return false;
}
void CZR_NuboZorp::WriteObjectAttributes(CZR_NuboObject&, CZR_XmlWriter&) {}
bool CZR_NuboZorp::ReadObjectAttributes(CZR_NuboObject&, const XmlValue&)
{
    return false;
}
void CZR_NuboZorp::WriteLayerAttributes(CZR_NuboObject&, CZR_XmlWriter&) {}
bool CZR_NuboZorp::ReadLayerAttributes(CZR_NuboObject&, const XmlValue&)
{
    return false;
}
void CZR_NuboZorp::WriteTransform(CZR_NuboObject&, CZR_XmlWriter&) {}
bool CZR_NuboZorp::ReadTransform(CZR_NuboObject&, const XmlValue&)
{
    return false;
}
void CZR_NuboZorp::WritePathList(CZR_NuboObject&, CZR_XmlWriter&) {}
bool CZR_NuboZorp::ReadPathList(CZR_NuboObject&, const XmlValue&)
{
    return false;
}
bool CZR_NuboZorp::ReadPath(CZR_NuboObject&, const XmlValue&)
{
    return false;
}
bool CZR_NuboZorp::ReadPathPoints(CZR_NuboObject&, const XmlValue&)
{
    return false;
}
void CZR_NuboZorp::WriteRhinestone(CZR_NuboObject&, CZR_XmlWriter&) {}
bool CZR_NuboZorp::ReadRhinestone(CZR_NuboRhinestoneSettings&, const XmlValue&)
{
    return false;
}
void CZR_NuboZorp::WriteLattice(CZR_NuboObject&, CZR_XmlWriter&) {}
bool CZR_NuboZorp::ReadLattice(CZR_NuboLatticeSettings&, const XmlValue&)
{
    return false;
}
void CZR_NuboZorp::WriteLinefill(CZR_NuboObject&, CZR_XmlWriter&) {}
bool CZR_NuboZorp::ReadLinefill(CZR_NuboLineFillSettings&, const XmlValue&)
{
    return false;
}
void CZR_NuboZorp::WritePierce(CZR_NuboObject&, CZR_XmlWriter&) {}
bool CZR_NuboZorp::ReadPierce(CZR_NuboPierceSettings&, const XmlValue&)
{
    return false;
}
void CZR_NuboZorp::WritePatternFill(CZR_NuboObject&, CZR_XmlWriter&) {}
bool CZR_NuboZorp::ReadPatternFill(CZR_NuboFillPattern&, const XmlValue&)
{
    return false;
}
bool CZR_NuboZorp::ReadPatternFillImage(CZR_NuboFillPattern&, const XmlValue&)
{
    return false;
}
void CZR_NuboZorp::WriteGradientFill(CZR_NuboObject&, CZR_XmlWriter&) {}
bool CZR_NuboZorp::ReadGradientFill(CZR_NuboGradient&, const XmlValue&)
{
    return false;
}
void CZR_NuboZorp::WriteCmpreset(CZR_NuboObject&, CZR_XmlWriter&) {}
bool CZR_NuboZorp::ReadCmpreset(CZR_NuboCutMaterialPreset&, const XmlValue&)
{
    return false;
}

bool CZR_NuboZorp::CanWriteObjects() const
{
    return false;
}

bool CZR_NuboZorp::ReadFile(const FilePath&, CZR_NuboDocument*, uint32_t)
{
    return false;
}

bool CZR_NuboZorp::WriteFile(const FilePath&, CZR_NuboDocument*, uint32_t)
{
    return true;
}

// ProbeEnd calls this for each end tag; the probe is decided by start tags, so nothing is needed
// here.
void CZR_NuboZorp::OnEndElement(const char*) {}

// Receives each root child met before the data element that is neither notes nor help nor one of
// the given forms. ReadFileFrame ignores the answer, so an unknown element does not stop a file
// from opening.
bool CZR_NuboZorp::ReadRootChild(const WideStringBuffer&, const XmlValue&)
{
    return false;
}

// Called straight after the notes and before the preview, and left out together with the notes
// under kZorpSaveWithoutNotes.
void CZR_NuboZorp::WriteRootExtras(CZR_XmlWriter&) {}

// ---- Streaming reads ------------------------------------------------------------------------------------

bool CZR_NuboZorp::ProbeFile(const FilePath& path)
{
    // Cleared before the first return, so that a failure to open the file cannot leave the answer
    // of an earlier probe standing.
    m_probeResult = false;
    if (path.IsEmpty())
        return false;
    FILE* file = nubo::system::OpenRegularFileStream(path.GetNativePath());
    if (!file)
        return false;
    ProbeState state;
    state.zorp = this;
    state.parser = XML_ParserCreate(nullptr);
    if (!state.parser) {
        std::fclose(file);
        return false;
    }
    // The state is a local of this function, which is enough because the parser is freed before it
    // returns.
    XML_SetUserData(state.parser, &state);
    XML_SetElementHandler(state.parser, ProbeStart, ProbeEnd);
    // No entity of a project file is ever declared: a declaration ends the probe unread.
    XML_SetEntityDeclHandler(state.parser, ProbeRefuseEntity);
    XML_SetParamEntityParsing(state.parser, XML_PARAM_ENTITY_PARSING_NEVER);
    char chunk[kProbeChunk];
    bool ok = true;
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        // A short read marks the end. A file of 600 bytes comes as 256, 256 and 88; one of exactly
        // 512 needs a third read of 0 bytes, which still goes to XML_Parse so that the document is
        // formally finished.
        const bool last = got < sizeof chunk;
        // An error counts even when the root was accepted earlier in the same chunk, because the
        // result needs both ok and m_probeResult.
        if (XML_Parse(state.parser, chunk, static_cast<int>(got), last) == XML_STATUS_ERROR) {
            ok = false;
            break;
        }
        // Once the root is known the rest stays unread, so a true answer says nothing about
        // whether the remainder of the file is well formed.
        if (last || m_probeResult)
            break;
    }
    XML_ParserFree(state.parser);
    std::fclose(file);
    return ok && m_probeResult;
}

void CZR_NuboZorp::CheckRootElement(const char* name, const char** attributes)
{
    if (!name || std::strcmp(name, "nubovant") != 0)
        return;
    // Expat passes names and values in turn, ended by a null: version_major, 4, version_minor, 57,
    // null gives 4 and 57. A value that does not start with a number becomes 0, and an absent
    // attribute leaves its member as it was.
    for (const char** p = attributes; p && p[0] && p[1]; p += 2) {
        if (std::strcmp(p[0], "version_major") == 0)
            m_probedMajor = static_cast<int32_t>(std::strtol(p[1], nullptr, 10));
        else if (std::strcmp(p[0], "version_minor") == 0)
            m_probedMinor = static_cast<int32_t>(std::strtol(p[1], nullptr, 10));
    }
    // Set whether or not the version attributes were there; it is also what ends the reading loop
    // in ProbeFile.
    m_probeResult = true;
}

bool CZR_NuboZorp::ReadPreview(const FilePath& path, CZR_Image& image)
{
    CZR_XmlReaderSAX reader;
    if (!reader.Open(path))
        return false;
    XmlSaxNode* node = reader.NextElement("preview");
    if (!node)
        return false;
    size_t length = 0;
    std::unique_ptr<uint8_t[]> bytes = node->GetDataAttribute(length);
    if (!bytes)
        return false;
    CZR_ImagePng png;
    // The picture is decoded into a local image first, so the caller's image is not touched unless
    // the decoding succeeded.
    return png.DecodeMemory(bytes.get(), length) && image.CopyFrom(png);
}

bool CZR_NuboZorp::ReadHelp(const FilePath& path, const FilePath& folder, CZR_NuboProjectInfo& info)
{
    CZR_XmlReaderSAX reader;
    if (!reader.Open(path))
        return false;
    XmlSaxNode* node = reader.NextElement("project_help");
    if (!node)
        return false;
    // A missing or unknown type falls through both branches: the info stays unchanged and the
    // result is still true, since the element itself was found.
    const char* type = node->GetAttribute("type");
    if (type && std::strcmp(type, "text") == 0) {
        info.helpKind = kProjectHelpText;
        const char* text = node->GetAttribute("txt");
        // A missing txt attribute counts as empty text, and the help page is written all the same.
        info.helpText.AssignUtf8(text ? text : "");
        info.WriteHelpPage(folder);
    } else if (type && std::strcmp(type, "html") == 0) {
        // Set before the data is looked at, so the kind has changed even when the bundle is then
        // refused.
        info.helpKind = kProjectHelpFiles;
        size_t length = 0;
        std::unique_ptr<uint8_t[]> bytes = node->GetDataAttribute(length);
        // Two cases share this return: an element without data is accepted and gives true, while
        // data too long for the 32-bit length of the bit reader gives false.
        if (!bytes || length > UINT32_MAX)
            return !bytes;
        CZR_BitReaderLittleEndian bundle;
        // The reader works on the buffer without owning it. The bytes must therefore outlive the
        // bundle, which holds here because they are declared first and so destroyed last.
        if (!bundle.OpenBuffer(bytes.get(), static_cast<uint32_t>(length), CZR_BitReader::FlagBorrowed))
            return false;
        // A bundle that does not hold up is refused whole: nothing of it reaches the folder.
        return info.ExtractHelpBundle(bundle, folder);
    }
    return true;
}

// ---- The whole-file read ------------------------------------------------------------------------------

bool CZR_NuboZorp::ReadFileFrame(const FilePath& path, CZR_NuboDocument* document, uint32_t flags,
                                 const std::vector<DataElementForm>& forms)
{
    // The context is filled before any element is read, and the result marks of an earlier read
    // are cleared so that they cannot be taken for this one's.
    m_context.filePath = path;
    m_context.document = document;
    m_context.partlyRead = m_context.contentLeftOut = m_context.effectsUnbuilt = false;
    m_context.dataError = 0;
    m_errorCode = kZorpErrorNone;
    uint32_t readFlags = 0;
    // The open flags are translated into read flags for the context. kZorpOpenReplaceEmptyPage has
    // an effect only together with kZorpOpenImport; given alone it is dropped.
    if (flags & kZorpOpenImport) {
        readFlags |= kZorpReadImport;
        if (flags & kZorpOpenReplaceEmptyPage)
            readFlags |= kZorpReadReplaceEmptyPage;
    }
    if (flags & kZorpOpenAppend)
        readFlags |= kZorpReadAppend;
    if (flags & kZorpOpenUndoSnapshot)
        readFlags |= kZorpReadUndoSnapshot;
    m_context.readFlags = readFlags;

    // The file is parsed whole, and its frame checked, before anything of the document changes.
    CZR_XmlReader reader;
    reader.SetLargeValues(true);
    XmlValue top;
    if (!document || !reader.OpenFile(path) || !reader.GetRoot(top)) {
        m_errorCode = kZorpErrorUnreadable;
        return false;
    }
    // Returns the first form whose name matches, or null. The pointer leads into the caller's
    // vector, so it is good only while that vector stays unchanged.
    auto findForm = [&forms](const WideStringBuffer& name) -> const DataElementForm* {
        for (const DataElementForm& form : forms)
            if (name.EqualsAnsi(form.name))
                return &form;
        return nullptr;
    };
    XmlChildList topChildren;
    topChildren.Attach(top.node);
    WideStringBuffer name;
    for (int32_t i = 0; i < topChildren.count; ++i) {
        XmlValue child;
        // Other top-level elements, such as nubo_undo, are passed over here: a file without any
        // nubovant element gets through this check and is judged by the second pass.
        if (!topChildren.GetChild(i, child) || !NameIs(child, u"nubovant", name))
            continue;
        // A project root without the data element of this version holds no project to open.
        XmlChildList rootChildren;
        rootChildren.Attach(child.node);
        bool hasData = false;
        for (int32_t j = 0; j < rootChildren.count && !hasData; ++j) {
            XmlValue inner;
            hasData = rootChildren.GetChild(j, inner) && inner.GetName(name) && findForm(name);
        }
        if (!hasData) {
            m_errorCode = kZorpErrorUnreadable;
            return false;
        }
    }

    // This already changes the document, so it must stay behind the frame check above.
    if (flags & kZorpOpenImport) {
        WideStringBuffer suffix;
        suffix.Format(u" (%s)", path.GetFileName(true).c_str());
        document->SetPageNameSuffix(suffix);
    }
    // These carry what a nubo_undo element said over to a later nubo2_data sibling, so the
    // snapshot information works only when it stands first in the file.
    bool rootFound = false;
    bool wholeDocumentSnapshot = false;
    bool sawSnapshot = false;
    int32_t snapshotPageIndex = 0;
    for (int32_t i = 0; i < topChildren.count; ++i) {
        XmlValue child;
        if (!topChildren.GetChild(i, child) || !child.GetName(name))
            continue;
        const XmlElement element(child);
        XmlValue value;
        if (name.Equals(u"nubovant", true)) {
            rootFound = true;
            // A missing version attribute is recorded as 0. The version is stored before the
            // children are visited, so their readers can already consult it.
            m_context.fileVersionMajor = element.GetAttribute("version_major", value) ? value.GetInt(0) : 0;
            m_context.fileVersionMinor = element.GetAttribute("version_minor", value) ? value.GetInt(0) : 0;
            XmlChildList rootChildren;
            rootChildren.Attach(child.node);
            for (int32_t j = 0; j < rootChildren.count; ++j) {
                XmlValue inner;
                if (!rootChildren.GetChild(j, inner) || !inner.GetName(name))
                    continue;
                CZR_NuboProjectInfo& info = document->GetProjectInfo();
                if (name.Equals(u"project_notes", true)) {
                    ReadProjectNotes(info, inner);
                    // Kept in the context as well, where the readers of later elements can find
                    // it.
                    m_context.projectId = static_cast<int32_t>(info.projectId);
                } else if (name.Equals(u"project_help", true)) {
                    // Read on open, so a project saved again keeps its help.
                    ReadProjectHelp(info, inner);
                } else if (const DataElementForm* form = findForm(name)) {
                    // The reader is handed just the document and the element, so the selector of
                    // its form has to be set on this object beforehand.
                    SetFormSelector(form->formSelector);
                    const bool ok = form->reader(*document, inner);
                    // The first data element ends the whole read, whatever follows it. Notes, help
                    // and extras are therefore taken only when they come before it, which is the
                    // order WriteFileFrame keeps. A form with resultIgnored reports success even
                    // when its reader answered false.
                    if (form->resultIgnored || ok)
                        return true;
                    // The code the element readers left in the context. It was cleared to 0 at the
                    // start, so it is still 0 when a reader failed without naming a reason.
                    m_errorCode = m_context.dataError;
                    return false;
                } else {
                    ReadRootChild(name, inner);
                }
            }
        } else if (name.Equals(u"nubo_undo", true)) {
            sawSnapshot = true;
            snapshotPageIndex = element.GetAttribute("page_index", value) ? value.GetInt(0) : 0;
            // The absence of the page attribute is what marks a snapshot of the whole document;
            // its value is not used.
            wholeDocumentSnapshot = !element.GetAttribute("page", value);
        } else if (name.Equals(u"nubo2_data", true)) {
            // Only a whole-document snapshot announced by an earlier nubo_undo empties the
            // document; one limited to a page leaves the content in place.
            if (sawSnapshot && wholeDocumentSnapshot)
                document->Clear();
            if (flags & kZorpOpenUndoSnapshot) {
                // Index 0 and a missing index leave the current page alone, and the test keeps a
                // negative number from turning into a huge size_t. With page_index 2, the page
                // GetPage(2) returns becomes current; if there is none, nothing changes.
                if (snapshotPageIndex > 0)
                    if (CZR_NuboPage* page = document->GetPage(static_cast<size_t>(snapshotPageIndex)))
                        document->SetCurrentPage(page);
                return true;
            }
            // Without the snapshot flag the element merely counts as a recognised root, and the
            // loop goes on to its siblings.
            rootFound = true;
        }
    }
    // Reached when no data element was handed to a reader; a file made up of unknown elements
    // alone gives false.
    return rootFound;
}

// ---- The whole-file write -----------------------------------------------------------------------------

bool CZR_NuboZorp::WriteFileFrame(const FilePath& path, CZR_NuboDocument* document, uint32_t flags,
                                  uint32_t extraWriteFlags)
{
    m_errorCode = kZorpErrorNone;
    m_systemError = 0;
    m_context.document = document;
    if (!document) {
        m_errorCode = kZorpErrorCreate;
        return false;
    }
    // Checked before any file is touched: a save that cannot carry everything is not begun.
    for (const auto& page : document->GetPages()) {
        if (HoldsUnwritableObjects(*page)) {
            m_errorCode = kZorpErrorUnwritable;
            return false;
        }
    }

    // Declared at function level so that its destructor removes the picture on each return below,
    // including a failed open or close of the project file.
    ThumbnailFile thumbnail;
    bool haveThumbnail = false;
    // kZorpSaveWithoutThumbnail wins when both flags are given; with neither of them no picture is
    // made.
    if (!(flags & kZorpSaveWithoutThumbnail) && (flags & kZorpSaveThumbnail)) {
        CZR_NuboRenderContext context;
        context.renderScale = 0.5;
        CZR_NuboProjectThumbnail picture;
        picture.framed = true;
        picture.drawFlags = 7;
        picture.background = RGB(255, 248, 219);
        // Each step relies on the one before it, and the chain stops at the first failure: no
        // drawing without a surface, and no file without a drawing.
        haveThumbnail = !thumbnail.Path().IsEmpty() &&
                        context.CreateSurface(kThumbnailSize, kThumbnailSize, kSurfaceArgb32) &&
                        picture.Draw(*document, context) && context.WriteThumbnail(thumbnail.Path());
        // A failed picture does not stop the save. The function can still return true with this
        // code set, so a caller that wants to report it has to look at the error code after a
        // success too.
        if (!haveThumbnail)
            m_errorCode = kZorpErrorThumbnail;
    }

    CZR_XmlWriter writer;
    XmlWriterOptions options;
    options.header = true;
    if (!writer.Open(path, options, true)) {
        m_errorCode = kZorpErrorCreate;
        m_systemError = writer.GetSystemError();
        return false;
    }
    // The major and minor numbers go out as two separate attributes, the same two that
    // CheckRootElement and ReadFileFrame read back.
    writer.WriteNarrow("<nubovant version_major=\"").WriteInt(4).WriteNarrow("\" version_minor=\"").WriteInt(57);
    writer.WriteNarrow("\" product=\"vinkorapro\">\n");
    CZR_NuboProjectInfo& info = document->GetProjectInfo();
    // This flag leaves out the extras here and the help further down as well as the notes.
    if (!(flags & kZorpSaveWithoutNotes)) {
        WriteProjectNotes(info, writer);
        WriteRootExtras(writer);
    }
    if (!(flags & kZorpSaveWithoutThumbnail) && haveThumbnail) {
        size_t size = 0;
        std::unique_ptr<uint8_t[]> bytes = thumbnail.Path().ReadAllBytes(size);
        // The upper bound protects the cast below, since a larger size would be cut to 32 bits. A
        // picture that cannot be read back, or is empty, just leaves the preview out.
        if (bytes && size > 0 && size <= UINT32_MAX) {
            writer.WriteNarrow("<preview data=\"");
            writer.WriteBase64(bytes.get(), static_cast<uint32_t>(size));
            writer.WriteNarrow("\" />\n");
        }
        // The bytes are in memory by now, so the temporary file need not last through the writing
        // of the project data.
        thumbnail.Remove();
    }
    if (!(flags & kZorpSaveWithoutNotes))
        WriteProjectHelp(info, writer);
    // Set only now, after the notes, extras and help have gone out, so those writers must not
    // count on the write flags or the path of this save.
    m_context.writeFlags = extraWriteFlags;
    // Linked images are written relative to the file.
    m_context.filePath = path;
    WriteProjectData(*document, writer);
    // Has to follow the project data, as it closes the root opened above.
    writer.WriteNarrow("</nubovant>\n");
    // The file replaces the old one only when all of it was written.
    if (!writer.Close()) {
        m_errorCode = kZorpErrorCreate;
        // Fetched again from the writer because the failure may have come at any point since the
        // open, not just in the closing itself.
        m_systemError = writer.GetSystemError();
        return false;
    }
    return true;
}
