// The element bodies the version classes share: project notes and help, the data element, pages
// and their placement, the selection and the tiles. Where versions differ, the version number
// decides.

#include "project/NuboZorp.h"

#include "core/Base64.h"
#include "core/BitReader.h"
#include "core/BitStream.h"
#include "core/WideStringBuffer.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "cutters/Cutter.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboTileLayout.h"
#include "project/NuboZorpAttributes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>

namespace zorp {

// ---- Writing attributes

namespace {

// Room for a whole attribute on the stack; a longer one goes out in pieces.
constexpr size_t kAttributeRoom = 256;

// Writes ` name="` + value + `"` in one piece. fill puts the value at the pointer it is given, at
// most room bytes, and answers its length.
template <typename Fill> void WriteAttributeText(CZR_XmlWriter& writer, const char* name, size_t room, Fill fill)
{
    // Nothing here escapes the value, so fill may only yield text free of quotes, ampersands and
    // angle brackets, such as numbers, booleans and fixed keywords. Free text goes through
    // WriteTextAttribute instead.
    const size_t nameLength = std::strlen(name);
    // The 4 covers the leading space, the equals sign and the two quotes. For "mat_wu" that is 6
    // characters of name, 4 of punctuation and the room the number may take.
    if (nameLength + room + 4 > kAttributeRoom) {
        // On this slow path the value is gathered in a string of room bytes first, because fill
        // needs one unbroken stretch to write to. Only the length fill answers is written, so
        // unused room never reaches the output.
        BeginAttribute(writer, name);
        std::string value(room, '\0');
        writer.WriteBytes(value.data(), fill(value.data()));
        writer.WriteBytes("\"", 1);
        return;
    }
    // Straight into the writer's own room where it offers enough, else gathered here first.
    char text[kAttributeRoom];
    // The room asked for is an upper limit, since the value's real length is known only after fill
    // has run. A null answer means the text is built in the stack buffer and written from there.
    char* const room0 = writer.PutRoom(nameLength + room + 4);
    char* const start = room0 ? room0 : text;
    char* at = start;
    *at++ = ' ';
    std::memcpy(at, name, nameLength);
    at += nameLength;
    *at++ = '=';
    *at++ = '"';
    at += fill(at);
    *at++ = '"';
    // The writer's own room must be closed with the position just past the last quote, because the
    // text may be shorter than what was asked for. The stack copy is written as ordinary bytes,
    // with its length taken from the same two pointers.
    if (room0)
        writer.PutDone(at);
    else
        writer.WriteBytes(text, static_cast<size_t>(at - text));
}

// Returning the length lets a fill function end with this call. No terminating null is copied, as
// the attribute is measured by length.
size_t CopyText(char* out, const char* text, size_t length)
{
    std::memcpy(out, text, length);
    return length;
}

} // namespace

// Leaves the attribute open after the first quote. The caller has to write the value, already fit
// for an attribute, and then the closing quote; this serves values that are streamed, such as
// escaped text and Base64.
void BeginAttribute(CZR_XmlWriter& writer, const char* name)
{
    writer.WriteNarrow(" ").WriteNarrow(name).WriteNarrow("=\"");
}

void WriteIntAttribute(CZR_XmlWriter& writer, const char* name, int32_t value)
{
    WriteAttributeText(writer, name, CZR_XmlWriter::kNumberRoom,
                       [value](char* out) { return CZR_XmlWriter::FormatInteger(value, out); });
}

void WriteUIntAttribute(CZR_XmlWriter& writer, const char* name, uint32_t value)
{
    WriteAttributeText(writer, name, CZR_XmlWriter::kNumberRoom,
                       [value](char* out) { return CZR_XmlWriter::FormatInteger(value, out); });
}

// The writer is asked once whether it keeps exact numbers, and the answer travels into the
// formatting function. All doubles of one output therefore follow the writer's setting rather than
// a choice made at each call.
void WriteDoubleAttribute(CZR_XmlWriter& writer, const char* name, double value)
{
    WriteAttributeText(writer, name, CZR_XmlWriter::kNumberRoom,
                       [value, exact = writer.WritesExactNumbers()](char* out) {
                           return CZR_XmlWriter::FormatDouble(value, out, exact);
                       });
}

void WriteBoolAttribute(CZR_XmlWriter& writer, const char* name, bool value)
{
    // Five bytes is the length of "false", the longer of the two words; "true" uses four of them
    // and the answered length drops the fifth.
    WriteAttributeText(writer, name, 5,
                       [value](char* out) { return value ? CopyText(out, "true", 4) : CopyText(out, "false", 5); });
}

void WriteTextAttribute(CZR_XmlWriter& writer, const char* name, const WideStringBuffer& value)
{
    // An empty text still writes its attribute, as name="", so that ReadText can tell an emptied
    // value from one the file does not mention.
    if (value.IsEmpty()) {
        WriteAttributeText(writer, name, 0, [](char*) { return size_t{0}; });
        return;
    }
    // The text may hold quotes or markup characters and escaping can make it longer, so it has no
    // fixed room and is streamed between the opening and closing quote.
    BeginAttribute(writer, name);
    writer.WriteEscapedString(value);
    writer.WriteNarrow("\"");
}

// A null keyword is written as an empty value, which FindKeyword later matches to no entry of the
// tables here. The keyword goes out unescaped, so it must come from a fixed list and not from what
// a user typed.
void WriteKeywordAttribute(CZR_XmlWriter& writer, const char* name, const char* keyword)
{
    const char* text = keyword ? keyword : "";
    const size_t length = std::strlen(text);
    WriteAttributeText(writer, name, length, [&](char* out) { return CopyText(out, text, length); });
}

// ---- Reading attributes

bool GetAttribute(const XmlValue& element, const char* name, XmlValue& value)
{
    return XmlElement(element).GetAttribute(name, value);
}

// Answers whether the attribute is there, not whether it holds text. An absent one leaves out as
// it was, so callers can load a default first; a present one without text empties out.
bool ReadText(const XmlValue& element, const char* name, WideStringBuffer& out)
{
    XmlValue value;
    if (!GetAttribute(element, name, value))
        return false;
    if (!value.GetText(out))
        out.Assign(u"");
    return true;
}

namespace {

// The attribute's value through one of the value's getters; false, out untouched, when absent.
template <typename T, typename Get> bool ReadAttribute(const XmlValue& element, const char* name, T& out, Get get)
{
    XmlValue value;
    if (!GetAttribute(element, name, value))
        return false;
    out = get(value);
    return true;
}

} // namespace

// True means only that the attribute is present. Callers that pass a variable already holding a
// default keep that default when the attribute is absent, and much of the reading below relies on
// this.
bool ReadInt(const XmlValue& element, const char* name, int32_t& out)
{
    return ReadAttribute(element, name, out, [](const XmlValue& v) { return v.GetInt(0); });
}

bool ReadUInt(const XmlValue& element, const char* name, uint32_t& out)
{
    return ReadAttribute(element, name, out, [](const XmlValue& v) { return v.GetUInt(); });
}

bool ReadBool(const XmlValue& element, const char* name, bool& out)
{
    return ReadAttribute(element, name, out, [](const XmlValue& v) { return v.GetBool(); });
}

// Reads a whole group of numbers and answers false if one of them was refused. An absent attribute
// counts as usable, and each refused or absent one leaves its own target unchanged while the
// others are still stored.
bool ReadFiniteDoubles(const XmlValue& element, std::initializer_list<std::pair<const char*, double*>> values)
{
    bool allUsable = true;
    // The read stands to the left of && on purpose. With allUsable first, the short circuit would
    // skip every attribute after the first refused one, and good values would be lost along with
    // the bad.
    for (const auto& [name, out] : values)
        allUsable = ReadFiniteDouble(element, name, *out) != ReadResult::Refused && allUsable;
    return allUsable;
}

// Keeps absent apart from refused, because callers treat the two differently: absent is normal,
// refused makes them note a partial read. In both cases out keeps the value the caller put there.
ReadResult ReadFiniteDouble(const XmlValue& element, const char* name, double& out)
{
    XmlValue value;
    if (!GetAttribute(element, name, value))
        return ReadResult::Absent;
    const double read = value.GetDouble(0.0);
    // Infinity and NaN stop here, before they can enter sizes and positions. NaN in particular
    // compares false with everything, so later range checks written as plain comparisons could let
    // it through.
    if (!std::isfinite(read))
        return ReadResult::Refused;
    out = read;
    return ReadResult::Read;
}

// Answers the position of the value in keywords, which callers use directly as the stored number,
// or -1. Absent and unknown values both give -1, so a caller that tests for >= 0 keeps its present
// setting in either case. The match is exact, including case.
int32_t FindKeyword(const XmlValue& element, const char* name, const char* const* keywords, int32_t count)
{
    // Every keyword is ASCII, so a value names one exactly when its UTF-8 bytes are the keyword's:
    // no text is converted for the thirty-odd keyword attributes each object is asked for.
    XmlValue value;
    if (!GetAttribute(element, name, value))
        return -1;
    // A null value becomes an empty view, since building a string_view from a null character
    // pointer is not allowed. The length comes from the value itself and no terminating null is
    // needed.
    const std::string_view text(value.value ? value.value : "", value.value ? value.valueLength : 0);
    for (int32_t i = 0; i < count; ++i)
        if (keywords[i] && text == keywords[i])
            return i;
    return -1;
}

// An element whose name cannot be had answers false, so the loops over children simply pass it by.
bool NameIs(const XmlValue& element, const char16_t* wanted)
{
    WideStringBuffer name;
    return element.GetName(name) && name.Equals(wanted, true);
}

// Lets a caller tell an empty list from one that could not be read. A list reader that answers
// false for an element without children has lost nothing, so only a false answer together with
// children is noted as a partial read.
bool HasElementChildren(const XmlValue& element)
{
    XmlChildList children;
    return children.Attach(element.node) && children.count > 0;
}

// ---- Tool names

const char16_t* ToolName(int32_t code, int32_t version)
{
    // Up to version 3 a code outside 0 to 9 has no name and gives null. Code 5 has a name of its
    // own there: version 3 writes "text_circle", while version 4 writes whatever GetToolTypeName
    // has for 5.
    if (version <= 3) {
        // The older files know the first ten tools, the circle text among them.
        if (code < 0 || code > 9)
            return nullptr;
        if (code == 5)
            return u"text_circle";
    }
    return GetToolTypeName(code);
}

// The reverse of ToolName, under the same version rule. It gives -1 for a null or unknown name,
// and callers then leave the document's tool as it is.
int32_t ToolCode(const char16_t* name, int32_t version)
{
    if (!name)
        return -1;
    if (version <= 3) {
        if (std::u16string_view(name) == u"text_circle")
            return 5;
        // A name that belongs to a later tool is refused in an old file as well. If the table
        // answers 12 for it, the result in version 3 is -1, so reading accepts no code that
        // writing could not name.
        const int32_t code = FindToolType(name);
        return code >= 0 && code <= 9 ? code : -1;
    }
    return FindToolType(name);
}

} // namespace zorp

using namespace zorp;

namespace {

// A keyword's position in these tables is the number the program stores, both when KeywordOf
// writes and when FindKeyword reads. "mm" is 1 in kUnits, for instance. Reordering a table or
// inserting into its middle would change the meaning of existing files.
constexpr const char* kCutTypes[] = {"cut", "print2cut", "pattern", "font", "draw"};
constexpr const char* kHelpKinds[] = {"none", "text", "html"};
constexpr const char* kOrientations[] = {"horizontal", "vertical"};
constexpr const char* kUnits[] = {"in", "mm", "cm"};
constexpr const char* kTileModes[] = {"even", "fixed", "custom"};

// The array size is taken from the argument, so the bound always fits the table. A number outside
// it gives an empty keyword instead of a read past the end; read back, that matches nothing and
// the reader keeps its own value.
template <size_t N> const char* KeywordOf(const char* const (&keywords)[N], int32_t value)
{
    return value >= 0 && static_cast<size_t>(value) < N ? keywords[value] : "";
}

// Inches read as thousandths of an inch; false for a value no 32-bit size holds.
bool ThousandthsOf(double inches, int32_t& out)
{
    // Cuts towards zero rather than rounding: 12.5 inches give 12500, and 8.2677 inches give 8267.
    // The range is tested on the cut value before the cast, because converting a double that does
    // not fit into an int32_t is undefined.
    const double value = std::trunc(inches * 1000.0);
    if (!std::isfinite(value) || value < -2147483648.0 || value > 2147483647.0)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

// A page number not yet used in the document: one past the largest used and read.
int32_t FreshPageNumber(const CZR_NuboDocument& document, int32_t highestRead)
{
    // Starts from the highest number read, so numbers from the file count even if their pages are
    // not in the document. With pages 1, 2 and 7 and a highest read number of 4, the answer is 8.
    int32_t highest = highestRead;
    for (const auto& page : document.GetPages())
        highest = std::max(highest, page->GetPageNumber());
    return highest < INT32_MAX ? highest + 1 : highest;
}

} // namespace

// ---- Project notes and help ----------------------------------------------------------------------

void CZR_NuboZorp::WriteNotesElement(const CZR_NuboProjectInfo& info, CZR_XmlWriter& writer)
{
    writer.WriteNarrow("<project_notes");
    WriteTextAttribute(writer, "title", info.title);
    WriteTextAttribute(writer, "author", info.author);
    WriteTextAttribute(writer, "email", info.email);
    WriteTextAttribute(writer, "website", info.website);
    WriteTextAttribute(writer, "notes", info.notes);
    // Version 3 is the first to carry the fields below, and ReadNotesElement asks for them under
    // the same test. The two conditions have to change together.
    if (m_version >= 3) {
        WriteTextAttribute(writer, "category", info.category);
        WriteTextAttribute(writer, "keyword1", info.keywords[0]);
        WriteTextAttribute(writer, "keyword2", info.keywords[1]);
        WriteTextAttribute(writer, "keyword3", info.keywords[2]);
        WriteTextAttribute(writer, "keyword4", info.keywords[3]);
        WriteTextAttribute(writer, "description", info.description);
        WriteKeywordAttribute(writer, "cut_type", KeywordOf(kCutTypes, info.cutType));
        // Only the kind of help is named here; its content goes into the element WriteHelpElement
        // writes. Any kind other than 1 or 2 is written as "none".
        WriteKeywordAttribute(writer, "help", info.helpKind == 1 ? "text" : info.helpKind == 2 ? "html" : "none");
    }
    writer.WriteNarrow(" />\n");
}

bool CZR_NuboZorp::ReadNotesElement(CZR_NuboProjectInfo& info, const XmlValue& element)
{
    // From version 3 on the whole record is started afresh. Earlier files are not read for
    // category, keywords, description, cut type or help kind, so those keep what info held and
    // only the project id is cleared.
    if (m_version >= 3)
        info.Reset();
    else
        info.projectId = 0;
    ReadText(element, "title", info.title);
    ReadText(element, "author", info.author);
    ReadText(element, "email", info.email);
    ReadText(element, "website", info.website);
    ReadText(element, "notes", info.notes);
    ReadUInt(element, "id", info.projectId);
    if (m_version >= 3) {
        ReadText(element, "category", info.category);
        ReadText(element, "keyword1", info.keywords[0]);
        ReadText(element, "keyword2", info.keywords[1]);
        ReadText(element, "keyword3", info.keywords[2]);
        ReadText(element, "keyword4", info.keywords[3]);
        ReadText(element, "description", info.description);
        const int32_t cutType = FindKeyword(element, "cut_type", kCutTypes, 5);
        if (cutType >= 0)
            info.cutType = cutType;
        // The kind is cleared before the lookup, and the test is > 0, so an absent, unknown or
        // "none" value all end as no help. The position in kHelpKinds is stored as the kind
        // itself.
        info.helpKind = kProjectHelpNone;
        const int32_t help = FindKeyword(element, "help", kHelpKinds, 3);
        if (help > 0)
            info.helpKind = help;
    }
    return true;
}

// Writes the help's content in one of two shapes, plain text in an attribute or a bundle of files
// as Base64. For any other kind nothing is written, not even an empty element.
void CZR_NuboZorp::WriteHelpElement(const CZR_NuboProjectInfo& info, CZR_XmlWriter& writer)
{
    if (info.helpKind == kProjectHelpText) {
        writer.WriteNarrow("<project_help");
        WriteKeywordAttribute(writer, "type", "text");
        WriteTextAttribute(writer, "txt", info.helpText);
        writer.WriteNarrow(" />\n");
    } else if (info.helpKind == kProjectHelpFiles) {
        // The bundle is first built whole in memory, because it is binary and has to be turned
        // into text before it fits an attribute. The Base64 alphabet has no quote, ampersand or
        // angle bracket, so the result needs no escaping.
        CZR_BitStreamLittleEndian bundle;
        info.WriteHelpBundle(bundle);
        writer.WriteNarrow("<project_help");
        WriteKeywordAttribute(writer, "type", "html");
        BeginAttribute(writer, "data");
        writer.WriteBase64(bundle.GetBuffer(), bundle.GetByteCount());
        writer.WriteNarrow("\" />\n");
    }
}

bool CZR_NuboZorp::ReadHelpElement(CZR_NuboProjectInfo& info, const XmlValue& element)
{
    // The kind is decided afresh from this element's type, whatever ReadNotesElement took from its
    // help attribute. An absent or unknown type leaves no help.
    info.helpKind = kProjectHelpNone;
    const int32_t type = FindKeyword(element, "type", kHelpKinds, 3);
    if (type > 0)
        info.helpKind = type;
    ReadText(element, "txt", info.helpText);
    if (type == kProjectHelpFiles) {
        XmlValue data;
        if (GetAttribute(element, "data", data)) {
            size_t length = 0;
            // The decoded bytes must outlive the reader opened on them, which borrows the buffer
            // instead of owning it. Declared first, bytes is destroyed after bundle. The length is
            // checked before it is narrowed to 32 bits, so an oversized one is refused rather than
            // cut. A failure is only noted, and reading goes on.
            std::unique_ptr<uint8_t[]> bytes = data.GetBase64Data(length, false);
            CZR_BitReaderLittleEndian bundle;
            // The files go to a private folder of the project's record, so a save writes them again.
            if (!bytes || length > UINT32_MAX ||
                !bundle.OpenBuffer(bytes.get(), static_cast<uint32_t>(length), CZR_BitReader::FlagBorrowed) ||
                !info.KeepHelpBundle(bundle))
                NotePartlyRead();
        }
    }
    return true;
}

// ---- The data element ----------------------------------------------------------------------------------

void CZR_NuboZorp::WriteDataElement(CZR_NuboDocument& document, CZR_XmlWriter& writer, const char* name)
{
    const uint32_t flags = m_context.writeFlags;
    // An undo snapshot starts with a small element of its own ahead of the data: the index of the
    // current page and, if just that page is saved, its page number. Both describe the document at
    // the moment of the snapshot.
    if (flags & kZorpWriteUndoSnapshot) {
        writer.WriteNarrow("<nubo_undo");
        WriteIntAttribute(writer, "page_index", document.GetCurrentPageIndex());
        if ((flags & kZorpWriteCurrentPageOnly) && document.GetCurrentPage())
            WriteIntAttribute(writer, "page", document.GetCurrentPage()->GetPageNumber());
        writer.WriteNarrow(" />\n");
    }
    writer.WriteNarrow("<").WriteNarrow(name).WriteNarrow(" ");
    WriteIntAttribute(writer, "mat_wu", document.GetMatWidth());
    WriteIntAttribute(writer, "mat_hu", document.GetMatHeight());
    WriteIntAttribute(writer, "material_wu", document.GetMaterialWidth());
    WriteIntAttribute(writer, "material_hu", document.GetMaterialHeight());
    WriteKeywordAttribute(writer, "mat_orientation", KeywordOf(kOrientations, document.GetOrientation()));
    WriteKeywordAttribute(writer, "mat_units", KeywordOf(kUnits, document.GetUnits()));
    WriteDoubleAttribute(writer, "mat_zoom", document.GetMatZoom());
    // Without an active cutter neither attribute is written. With one, cut_model always appears,
    // but stays empty while the cutter has no current settings to take a model name from.
    if (CZR_NuboCutter* cutter = document.GetActiveCutter()) {
        WriteTextAttribute(writer, "cut_machine", cutter->brand_name);
        WideStringBuffer model;
        if (cutter->GetCurrentSettings())
            cutter->GetCurrentModelName(model);
        WriteTextAttribute(writer, "cut_model", model);
    }
    // ToolName answers UTF-16 text, while WriteKeywordAttribute takes narrow text, so this
    // attribute is put together by hand, including its closing quote.
    BeginAttribute(writer, "tool_type");
    writer.WriteWide(ToolName(document.GetToolData().toolCode, m_version)).WriteNarrow("\"");
    writer.WriteNarrow(" >\n");

    CZR_NuboPage* current = document.GetCurrentPage();
    if (current) {
        writer.WriteNarrow("<pages");
        // The index counts through the whole document even if only the current page follows. With
        // the third of five pages current, a snapshot of one page still says current="2"; it fits
        // again on restoring, because ReadPagesList puts the page back in its old place.
        WriteIntAttribute(writer, "current", document.GetCurrentPageIndex());
        writer.WriteNarrow(">\n");
    } else {
        writer.WriteNarrow("<pages >\n");
    }
    // Pages are compared by address, so exactly the current page passes when only that one is
    // wanted. Without a current page such an output has an empty page list.
    for (const auto& page : document.GetPages())
        if (!(flags & kZorpWriteCurrentPageOnly) || page.get() == current)
            WritePage(*page, writer);
    writer.WriteNarrow("</pages>\n</").WriteNarrow(name).WriteNarrow(">\n");
}

// The flags decide how much is taken. A plain load resets the document and reads mat, tool and
// pages; an undo snapshot keeps document and mat but takes the tool and pages; an import takes
// only the pages. makePage makes sure that a document left without pages gets one.
bool CZR_NuboZorp::ReadDataElement(CZR_NuboDocument& document, const XmlValue& element, bool makePage)
{
    const uint32_t flags = m_context.readFlags;
    const bool importing = (flags & kZorpReadImport) != 0;
    const bool snapshot = (flags & kZorpReadUndoSnapshot) != 0;
    if (!importing && !snapshot)
        document.Reset();
    // These two collect the highest numbers met while the pages are read, and FinishDataElement
    // uses them at the end. They have to start from zero here, or numbers from an earlier read
    // would push the counters up.
    m_context.highestPageId = 0;
    m_context.highestObjectId = 0;

    if (!importing && !snapshot) {
        // The document's present sizes are loaded first, so an attribute the file leaves out
        // changes nothing when the sizes are set again further down.
        int32_t matWidth = document.GetMatWidth();
        int32_t matHeight = document.GetMatHeight();
        // Without the thousandths, the inches; a value no mat can have is not taken.
        for (auto [units, inches, size] :
             {std::tuple{"mat_wu", "mat_w", &matWidth}, std::tuple{"mat_hu", "mat_h", &matHeight}}) {
            double value = 0.0;
            // The whole-number attribute wins, and the inches are then not looked at. A file with
            // only mat_w="12.5" gives 12500; one that has mat_wu="12000" as well gives 12000.
            if (ReadInt(element, units, *size))
                continue;
            const ReadResult read = ReadFiniteDouble(element, inches, value);
            // Two failures are noted here: a number that is not finite, and one too large for 32
            // bits in thousandths. Either way the size keeps the document's value. An absent
            // attribute is no failure.
            if (read == ReadResult::Refused || (read == ReadResult::Read && !ThousandthsOf(value, *size)))
                NotePartlyRead();
        }
        int32_t materialX = document.GetMaterialX();
        int32_t materialY = document.GetMaterialY();
        int32_t materialWidth = document.GetMaterialWidth();
        int32_t materialHeight = document.GetMaterialHeight();
        ReadInt(element, "material_xu", materialX);
        ReadInt(element, "material_yu", materialY);
        ReadInt(element, "material_wu", materialWidth);
        ReadInt(element, "material_hu", materialHeight);
        document.SetMaterialOrigin(materialX, materialY);
        document.SetMaterialSize(materialWidth, materialHeight);
        // A mat outside the sizes the program handles is not taken: the mat stays as it was.
        if (!document.SetMatSize(matWidth, matHeight))
            NotePartlyRead();
        const int32_t orientation = FindKeyword(element, "mat_orientation", kOrientations, 2);
        if (orientation >= 0)
            document.SetOrientation(orientation, false);
        const int32_t units = FindKeyword(element, "mat_units", kUnits, 3);
        if (units >= 0)
            document.SetUnits(units);
    }
    // Runs for a plain load and for an undo snapshot, so undo brings back the tool too. An import
    // leaves the user's tool alone, and so does a name this version does not know.
    if (!importing) {
        WideStringBuffer tool;
        if (ReadText(element, "tool_type", tool)) {
            const int32_t code = ToolCode(tool.GetText() ? tool.GetText() : u"", m_version);
            if (code >= 0)
                document.GetToolData().toolCode = code;
        }
    }

    XmlChildList children;
    children.Attach(element.node);
    for (int32_t i = 0; i < children.count; ++i) {
        XmlValue child;
        if (children.GetChild(i, child) && NameIs(child, u"pages"))
            ReadPages(document, child);
    }
    // Checked only after all page lists are read, so a page is added solely when neither the file
    // nor the document supplied one.
    if (makePage && document.GetPageCount() == 0)
        document.AddPage(true);
    // The order matters: mat and pages are in place by now, and the highest ids are known only
    // once every page has been read.
    document.UpdateCutArea();
    FinishDataElement(document);
    return true;
}

// Reads the form in which the mat is given as a preset name or in inches, and pages come through
// ReadPagesPlainList. Unlike ReadDataElement, it takes mat, units and zoom from an undo snapshot
// too, and never adds a page of its own.
bool CZR_NuboZorp::ReadDataElementEarly(CZR_NuboDocument& document, const XmlValue& element)
{
    const uint32_t flags = m_context.readFlags;
    const bool importing = (flags & kZorpReadImport) != 0;
    if (!importing && !(flags & kZorpReadUndoSnapshot))
        document.Reset();
    m_context.highestPageId = 0;
    m_context.highestObjectId = 0;
    if (!importing) {
        constexpr const char* kPresets[] = {"12x6", "12x12", "24x12"};
        constexpr double kPresetSizes[][2] = {{12.0, 6.0}, {12.0, 12.0}, {24.0, 12.0}};
        // The sizes build up in steps: 12 by 6 inches as the start, then a known preset, then each
        // side named on its own. So mat_size="12x12" with mat_h="10" ends as 12 by 10 inches,
        // which is 12000 by 10000 thousandths.
        double width = 12.0;
        double height = 6.0;
        // The document keeps no preset number of its own: the preset counts through its sizes.
        const int32_t preset = FindKeyword(element, "mat_size", kPresets, 3);
        if (preset >= 0) {
            width = kPresetSizes[preset][0];
            height = kPresetSizes[preset][1];
        }
        ReadFiniteDouble(element, "mat_w", width);
        ReadFiniteDouble(element, "mat_h", height);
        int32_t matWidth = 0;
        int32_t matHeight = 0;
        // Both sides have to convert before the mat is set. If one fails, SetMatSize is not
        // called, so a mat never gets one side from the file and the other from before.
        if (!ThousandthsOf(width, matWidth) || !ThousandthsOf(height, matHeight) ||
            !document.SetMatSize(matWidth, matHeight))
            NotePartlyRead();
        const int32_t orientation = FindKeyword(element, "mat_orientation", kOrientations, 2);
        if (orientation >= 0)
            document.SetOrientation(orientation, false);
        const int32_t units = FindKeyword(element, "mat_units", kUnits, 3);
        if (units >= 0)
            document.SetUnits(units);
        double zoom = document.GetMatZoom();
        // The zoom is set only if a usable number was read; an absent or refused one causes no
        // call at all.
        if (ReadFiniteDouble(element, "mat_zoom", zoom) == ReadResult::Read)
            document.SetMatZoom(zoom);
        WideStringBuffer tool;
        if (ReadText(element, "tool_type", tool)) {
            const int32_t code = ToolCode(tool.GetText() ? tool.GetText() : u"", m_version);
            if (code >= 0)
                document.GetToolData().toolCode = code;
        }
    }
    XmlChildList children;
    children.Attach(element.node);
    for (int32_t i = 0; i < children.count; ++i) {
        XmlValue child;
        if (children.GetChild(i, child) && NameIs(child, u"pages"))
            ReadPagesPlainList(document, child);
    }
    document.UpdateCutArea();
    FinishDataElement(document);
    return true;
}

void CZR_NuboZorp::FinishDataElement(CZR_NuboDocument& document)
{
    // Numbers go on after the highest one read, and after every one in use, so none is given twice.
    // A file may name pages up to the top of the range; the counter stays well below it, so
    // counting on never wraps.
    constexpr int32_t kLargestNextPageNumber = INT32_MAX / 2;
    // The counter never moves back, even if the file's numbers are low. With a counter of 3 and a
    // highest page number of 7 it becomes 8; with a counter of 20 it stays 20.
    document.SetNextPageNumber(
        std::min(kLargestNextPageNumber,
                 std::max(document.GetNextPageNumber(), FreshPageNumber(document, m_context.highestPageId))));
    // Object ids go on after the highest read in the same way: a file may hold one at the top of
    // the range, and the counter stays well below it so that new objects never wrap it.
    constexpr int32_t kLargestNextObjectId = INT32_MAX / 2;
    // The cap is applied before the one is added, since adding first could overflow for an id at
    // the top of the range. A highest id of 41 passes 42 on.
    RaiseNextObjectId(std::min(kLargestNextObjectId, m_context.highestObjectId) + 1);
}

// ---- Pages ------------------------------------------------------------------------------------------------

bool CZR_NuboZorp::ReadPagesList(CZR_NuboDocument& document, const XmlValue& element)
{
    // Reads each page completely before deciding where it goes: at the end, in place of a lone
    // empty page, into the current page, or over the page with its number. The index in current is
    // adjusted along the way and applied once, after the last page.
    int32_t current = 0;
    ReadInt(element, "current", current);
    const uint32_t flags = m_context.readFlags;
    const bool importing = (flags & kZorpReadImport) != 0;
    // A load that is neither import nor undo always appends. The append flag wins over the other
    // two, so it also sends the pages of an import or a snapshot to the end.
    const bool appending = (flags & kZorpReadAppend) != 0 || !(flags & (kZorpReadImport | kZorpReadUndoSnapshot));
    int32_t pageCount = 0;

    // Appends a read page as the current page; a number the document uses already is replaced, so
    // every page keeps a number of its own (undo snapshots find pages by it).
    auto append = [&](std::unique_ptr<CZR_NuboPage>& page) {
        // The number must be changed before AppendPage, which takes the owning pointer by
        // reference and may leave nothing in it. If the document has pages 1 to 3 and the read
        // page is also 3, it becomes 4, or one past the highest number read if that is larger.
        if (document.FindPage(page->GetPageNumber())) {
            const int32_t fresh = FreshPageNumber(document, m_context.highestPageId);
            page->SetPageNumber(fresh);
            m_context.highestPageId = std::max(m_context.highestPageId, fresh);
        }
        document.AppendPage(page, true);
        CountObjectChange();
    };

    XmlChildList children;
    children.Attach(element.node);
    for (int32_t i = 0; i < children.count; ++i) {
        XmlValue child;
        if (!children.GetChild(i, child) || !NameIs(child, u"page"))
            continue;
        ++pageCount;
        auto page = std::make_unique<CZR_NuboPage>(&document);
        ReadPage(*page, child);
        // An imported page gets the document's suffix added to its name before it is placed, on
        // every path, even where its layers end up in another page.
        if (importing) {
            WideStringBuffer name = page->GetName();
            name.AppendString(document.GetPageNameSuffix());
            page->SetName(name);
        }
        // Done before the page is placed, because one of the paths below takes the layers out of
        // this root. They must not depend on a matrix of the root they are leaving.
        if (CZR_NuboObjectRoot* root = page->GetRoot())
            root->Bake(0);

        if (appending) {
            append(page);
        } else if (importing) {
            if (m_version <= 3 || (flags & kZorpReadReplaceEmptyPage)) {
                // Only the first page read takes the place of a lone empty page: a later one would
                // replace a page just read.
                CZR_NuboPage* only = pageCount == 1 && document.GetPageCount() == 1 ? document.GetPage(0) : nullptr;
                // A lone page is replaced under its own number, not the read page's. When
                // ReplacePage refuses, append runs with the same pointer, so a refused page has to
                // be still owned here.
                if (!only || !only->IsEmpty() || !document.ReplacePage(page, only->GetPageNumber()))
                    append(page);
                // The last imported page becomes the current one, whatever index the file named.
                // After a replaced lone page the count is 1 and the index 0.
                current = static_cast<int32_t>(document.GetPageCount()) - 1;
            } else if (pageCount == 1 && document.GetCurrentPage()) {
                // The first page's layers join the page the user is on.
                CZR_NuboObject* target = document.GetCurrentPage()->GetRoot();
                CZR_NuboObjectRoot* source = page->GetRoot();
                // Child 0 is taken each time, as detaching shortens the list and the next layer
                // moves up; this keeps the layers in order. The break on a failed detach or a
                // refused layer is what ends the loop when the count no longer falls.
                while (target && source && source->GetChildCount() > 0) {
                    std::unique_ptr<CZR_NuboObject> layer = source->GetChild(0)->Detach();
                    if (!layer || !target->AddChild(std::move(layer)))
                        break;
                }
                // The user stays on the page that received the layers, so the index from the file
                // is overridden.
                current = document.GetCurrentPageIndex();
            } else {
                // Without a current page the first page has nowhere to go but its own place.
                append(page);
                // Pages after the first come this way too, so an import of several pages ends on
                // the last one added.
                current = static_cast<int32_t>(document.GetPageCount()) - 1;
            }
        } else {
            // An undo snapshot: the page takes the place of the page of its number, if there is one.
            // A snapshot of a page that no longer exists has no place to go and is dropped.
            (void)document.ReplacePage(page, page->GetPageNumber());
        }
    }
    // The index may come straight from the file. The test for a negative value has to come first,
    // since -1 turned into size_t would be a huge number; an index out of range leaves the current
    // page as it is.
    if (current >= 0 && static_cast<size_t>(current) < document.GetPageCount())
        document.SetCurrentPage(document.GetPage(static_cast<size_t>(current)));
    return true;
}

// Every page goes to the end of the document, imported or not; nothing is replaced or merged, and
// no current index is read.
bool CZR_NuboZorp::ReadPagesPlainList(CZR_NuboDocument& document, const XmlValue& element)
{
    XmlChildList children;
    children.Attach(element.node);
    for (int32_t i = 0; i < children.count; ++i) {
        XmlValue child;
        if (!children.GetChild(i, child) || !NameIs(child, u"page"))
            continue;
        auto page = std::make_unique<CZR_NuboPage>(&document);
        ReadPageElement(*page, child, kPagePlain);
        if (m_context.readFlags & kZorpReadImport) {
            WideStringBuffer name = page->GetName();
            name.AppendString(document.GetPageNameSuffix());
            page->SetName(name);
        }
        if (CZR_NuboObjectRoot* root = page->GetRoot())
            root->Bake(0);
        // The plain form does not add its page numbers to highestPageId, so the fresh number rests
        // on the pages already in the document. Each page is appended before the next one is read,
        // so a number repeated within one file is caught as well.
        if (document.FindPage(page->GetPageNumber()))
            page->SetPageNumber(FreshPageNumber(document, m_context.highestPageId));
        document.AppendPage(page, true);
        CountObjectChange();
    }
    return true;
}

// The form decides which children count. The plain form takes only layers; the nested form takes
// the selection and the objects; the layered form takes the selection and the layers, and in
// version 2 also groups. Children left over go to ReadPageChild, except in the plain form.
bool CZR_NuboZorp::ReadPageElement(CZR_NuboPage& page, const XmlValue& element, int32_t form)
{
    int32_t number = 0;
    // Without an id the page keeps the number it was made with.
    if (ReadInt(element, "id", number)) {
        page.SetPageNumber(number);
        if (form != kPagePlain)
            m_context.highestPageId = std::max(m_context.highestPageId, number);
    }
    WideStringBuffer name;
    if (ReadText(element, "name", name))
        page.SetName(name);
    uint32_t color = 0;
    if (ReadUInt(element, "color", color))
        page.SetColor(color);
    if (m_version >= 4) {
        constexpr const char* kKinds[] = {"n", "r", "a"};
        // The position in kKinds is compared with the registration constants, so the two have to
        // keep the same order. An absent or unknown keyword matches none of the branches and
        // leaves the page's marks alone.
        const int32_t kind = FindKeyword(element, "regmark", kKinds, 3);
        if (kind == kRegistrationNone) {
            page.SetRegistrationMode(kRegistrationNone);
        } else if (kind == kRegistrationRectangle) {
            page.SetRegistrationMode(kRegistrationRectangle);
            constexpr const char* kMargins[] = {"rreg_l", "rreg_r", "rreg_t", "rreg_b"};
            for (int i = 0; i < 4; ++i) {
                // Each margin starts from zero, so an absent or refused one becomes 0. The corners
                // below are read straight into the page instead, and a missing corner keeps the
                // page's own value.
                double value = 0.0;
                if (ReadFiniteDouble(element, kMargins[i], value) == ReadResult::Refused)
                    NotePartlyRead();
                page.GetRegistrationRect()[i] = value;
            }
        } else if (kind == kRegistrationCorners) {
            page.SetRegistrationMode(kRegistrationCorners);
            // The page keeps the corners clockwise from the top left.
            constexpr const char* kCorners[] = {"areg_tlx", "areg_tly", "areg_trx", "areg_try",
                                                "areg_brx", "areg_bry", "areg_blx", "areg_bly"};
            // Corners are found by name, so their order in the file does not matter.
            // WritePageElement puts bottom left ahead of bottom right, yet areg_brx still lands in
            // slot 4 and areg_blx in slot 6.
            for (int i = 0; i < 8; ++i)
                if (ReadFiniteDouble(element, kCorners[i], page.GetRegistrationCorners()[i]) == ReadResult::Refused)
                    NotePartlyRead();
        }
    }
    ReadPageAttributes(page, element);

    XmlChildList children;
    children.Attach(element.node);
    for (int32_t i = 0; i < children.count; ++i) {
        XmlValue child;
        if (!children.GetChild(i, child) || !child.GetName(name))
            continue;
        if (form != kPagePlain && name.Equals(u"selection", true)) {
            ReadSelection(page, child);
        } else if (form != kPageNested && name.Equals(u"layers", true)) {
            // ReadLayers may answer false for a list that is simply empty, so only a list with
            // children is counted as lost content.
            if (!ReadLayers(page, child) && HasElementChildren(child))
                NotePartlyRead();
        } else if (form == kPageLayers && m_version == 2 && name.Equals(u"groups", true)) {
            ReadGroups(page, child);
        } else if (form == kPageNested && name.Equals(u"objects", true)) {
            if (CZR_NuboObjectRoot* root = page.GetRoot())
                ReadObjectList(*root, child);
        } else if (form != kPagePlain) {
            ReadPageChild(page, name, child);
        }
    }
    // Pages of the other forms before version 3 skip this step here. Matrices are settled first,
    // then the objects refreshed, then the page's box taken from its children; a box taken earlier
    // would describe outlines that still move.
    if (form == kPagePlain || m_version >= 3) {
        if (CZR_NuboObjectRoot* root = page.GetRoot()) {
            // Baking folds every group's matrix into its members: the same drawing, but another
            // tree, so a page this process wrote is only refreshed.
            if (m_context.readFlags & kZorpReadExact) {
                // The page's box once, from every object's: each object uniting all of its
                // siblings' boxes again takes the square of their number on a full page.
                root->Refresh(kMatrixNoAncestors);
                root->UpdateBoundsFromChildren();
            } else {
                root->Bake(0);
                // The boxes follow the baked outlines: boxes taken while a group still held
                // its matrix would fit the page's picture and the selection to the old place.
                root->Refresh(kMatrixNoAncestors);
                root->UpdateBoundsFromChildren();
            }
            // Effects are built from the outlines, so they follow after baking and refreshing have
            // put these in place. A failure is noted apart from partly read content, and the page
            // is kept.
            if (!RebuildEffectsAsRead(*root))
                NoteEffectsUnbuilt();
        }
    }
    // The selection element only leaves ids behind, and it stands before the objects in the file.
    // They can be matched to objects only now, when the page's objects have been read.
    if (form != kPagePlain && m_version >= 3)
        m_context.ApplySelection(page.GetSelection());
    // A group of one page never takes the objects of another.
    m_context.groupMembers.clear();
    return true;
}

bool CZR_NuboZorp::WritePageElement(CZR_NuboPage& page, CZR_XmlWriter& writer)
{
    // Tested before the first byte is written, so a false answer leaves no half-written page
    // element in the output.
    if (HoldsUnwritableObjects(page))
        return false;
    writer.WriteNarrow("<page");
    WriteIntAttribute(writer, "id", page.GetPageNumber());
    WriteTextAttribute(writer, "name", page.GetName());
    // The colour is written as a signed number, so one with its top bit set appears negative:
    // 0xFF000000 goes out as -16777216.
    WriteIntAttribute(writer, "color", static_cast<int32_t>(page.GetColor()));
    if (m_version >= 4) {
        const int32_t kind = page.GetRegistrationMode();
        constexpr const char* kKinds[] = {"n", "r", "a"};
        WriteKeywordAttribute(writer, "regmark", KeywordOf(kKinds, kind));
        if (kind == kRegistrationRectangle) {
            constexpr const char* kMargins[] = {"rreg_l", "rreg_r", "rreg_t", "rreg_b"};
            for (int i = 0; i < 4; ++i)
                WriteDoubleAttribute(writer, kMargins[i], page.GetRegistrationRect()[i]);
        } else if (kind == kRegistrationCorners) {
            const double* corners = page.GetRegistrationCorners();
            // Written top left, top right, bottom left, bottom right.
            constexpr const char* kNames[] = {"areg_tlx", "areg_tly", "areg_trx", "areg_try",
                                              "areg_blx", "areg_bly", "areg_brx", "areg_bry"};
            // Bridges the two orders. The page keeps bottom right in slots 4 and 5 and bottom left
            // in 6 and 7, so the fifth name, areg_blx, takes corners[6], and the seventh,
            // areg_brx, takes corners[4].
            constexpr int kFrom[] = {0, 1, 2, 3, 6, 7, 4, 5};
            for (int i = 0; i < 8; ++i)
                WriteDoubleAttribute(writer, kNames[i], corners[kFrom[i]]);
        }
    }
    // This step runs while the start tag is still open, so it may add attributes only.
    // WritePageHead follows after the tag is closed and may add child elements only.
    WritePageAttributes(page, writer);
    writer.WriteNarrow(" >\n");
    WritePageHead(page, writer);
    WriteSelection(page, writer);
    // Up to version 2 the page element has no objects list; beyond its attributes it gets just
    // what WritePageHead and the selection put there.
    if (m_version >= 3) {
        writer.WriteNarrow("<objects>\n");
        if (CZR_NuboObjectRoot* root = page.GetRoot())
            for (const auto& child : root->GetChildren()) {
                // If the context supplies a writer for top objects, it receives each direct child
                // of the root in order, together with this object to write with. Otherwise the
                // child is written here directly.
                if (m_context.topObjects)
                    m_context.topObjects->WriteTopObject(*child, writer, *this);
                else
                    WriteObject(*child, writer);
            }
        // Must come before the closing tag, so that anything the top object writer still adds ends
        // up inside the list. It is called even if the page has no root or no objects.
        if (m_context.topObjects)
            m_context.topObjects->EndTopObjects(writer);
        writer.WriteNarrow("</objects>\n");
    }
    writer.WriteNarrow("</page>\n");
    return true;
}

// Only collects ids, because the selection is written ahead of the objects it names.
// ReadPageElement turns them into a selection once the objects exist. A select element without an
// id is passed over.
bool CZR_NuboZorp::ReadSelectionElement(CZR_NuboPage&, const XmlValue& element)
{
    XmlChildList children;
    children.Attach(element.node);
    for (int32_t i = 0; i < children.count; ++i) {
        XmlValue child;
        int32_t id = 0;
        if (children.GetChild(i, child) && NameIs(child, u"select") && ReadInt(child, "id", id))
            m_context.AddPendingSelection(id);
    }
    return true;
}

// Objects are named by id alone, and an empty selection still writes its element.
void CZR_NuboZorp::WriteSelectionElement(const CZR_NuboPage& page, CZR_XmlWriter& writer)
{
    writer.WriteNarrow("<selection>");
    for (const CZR_NuboObject* object : page.GetSelection().GetObjects()) {
        writer.WriteNarrow("<select");
        WriteIntAttribute(writer, "id", object->GetObjectId());
        writer.WriteNarrow(" />\n");
    }
    writer.WriteNarrow("</selection>");
}

// ---- Tiles --------------------------------------------------------------------------------------------------

void CZR_NuboZorp::WriteTilesElement(CZR_NuboPage& page, CZR_XmlWriter& writer)
{
    // Counts, fixed sizes and overlaps are written whatever the mode, so the settings of a mode
    // not in use survive a save. The tiles follow as children, each with its own edges.
    const CZR_NuboTileLayout& layout = page.GetTileLayout();
    writer.WriteNarrow("<tiles");
    WriteKeywordAttribute(writer, "col_type", KeywordOf(kTileModes, layout.columnMode));
    WriteKeywordAttribute(writer, "row_type", KeywordOf(kTileModes, layout.rowMode));
    WriteIntAttribute(writer, "col_even", layout.columnCount);
    WriteIntAttribute(writer, "row_even", layout.rowCount);
    WriteDoubleAttribute(writer, "col_fixed", layout.columnSize);
    WriteDoubleAttribute(writer, "row_fixed", layout.rowSize);
    WriteBoolAttribute(writer, "col_overlap", layout.columnOverlapOn != 0);
    WriteDoubleAttribute(writer, "col_overlap_inch", layout.columnOverlap);
    WriteBoolAttribute(writer, "row_overlap", layout.rowOverlapOn != 0);
    WriteDoubleAttribute(writer, "row_overlap_inch", layout.rowOverlap);
    writer.WriteNarrow(" >\n");
    for (const auto& tile : layout.GetTiles()) {
        writer.WriteNarrow("<tile");
        WriteIntAttribute(writer, "l", tile->left);
        WriteIntAttribute(writer, "t", tile->top);
        WriteIntAttribute(writer, "r", tile->right);
        WriteIntAttribute(writer, "b", tile->bottom);
        WriteBoolAttribute(writer, "active", tile->active != 0);
        writer.WriteNarrow(" />\n");
    }
    writer.WriteNarrow("</tiles>");
}

bool CZR_NuboZorp::ReadTilesElement(CZR_NuboPage& page, const XmlValue& element)
{
    CZR_NuboTileLayout& layout = page.GetTileLayout();
    const int32_t columnMode = FindKeyword(element, "col_type", kTileModes, 3);
    if (columnMode >= 0)
        layout.columnMode = columnMode;
    const int32_t rowMode = FindKeyword(element, "row_type", kTileModes, 3);
    if (rowMode >= 0)
        layout.rowMode = rowMode;
    // Counts past the grid's limit are cut to it.
    for (auto [name, count] : {std::pair{"col_even", &layout.columnCount}, std::pair{"row_even", &layout.rowCount}}) {
        // The count is read straight into the layout, so an absent attribute keeps the present one
        // and needs no further check.
        if (!ReadInt(element, name, *count))
            continue;
        if (*count > CZR_NuboTileLayout::kMaxGridCount) {
            *count = CZR_NuboTileLayout::kMaxGridCount;
            NotePartlyRead();
        }
    }
    // A refused size keeps the layout's value while the other three are still taken; the note is
    // made once for the group.
    if (!ReadFiniteDoubles(element, {{"col_fixed", &layout.columnSize},
                                     {"row_fixed", &layout.rowSize},
                                     {"col_overlap_inch", &layout.columnOverlap},
                                     {"row_overlap_inch", &layout.rowOverlap}}))
        NotePartlyRead();
    // Shared by both reads, which works because it is used only after ReadBool has answered true
    // and so has just set it.
    bool on = false;
    if (ReadBool(element, "col_overlap", on))
        layout.columnOverlapOn = on ? 1 : 0;
    if (ReadBool(element, "row_overlap", on))
        layout.rowOverlapOn = on ? 1 : 0;

    // The stored tiles are the layout: a grid rebuilt for each changed mode, count or size would
    // be replaced by them at once, so none is built.
    layout.ClearTiles();
    // Tiles are added in file order. Child elements with another name are passed over and do not
    // count towards the limit.
    XmlChildList children;
    children.Attach(element.node);
    for (int32_t i = 0; i < children.count; ++i) {
        XmlValue child;
        if (!children.GetChild(i, child) || !NameIs(child, u"tile"))
            continue;
        // Checked before each tile is added, so the layout never grows past kMostTiles here. Tiles
        // already read stay, the rest are given up and the loss is noted.
        if (layout.GetTileCount() >= kMostTiles) {
            NotePartlyRead();
            break;
        }
        ReadTileElement(layout, child);
    }
    return true;
}

bool CZR_NuboZorp::ReadTileElement(CZR_NuboTileLayout& layout, const XmlValue& element)
{
    // The tile is added to the layout first and then filled in place through the pointer. An edge
    // the file leaves out therefore keeps the value of a default tile.
    CZR_NuboTilingData_Tile* tile = layout.AddTile({});
    ReadInt(element, "l", tile->left);
    ReadInt(element, "t", tile->top);
    ReadInt(element, "r", tile->right);
    ReadInt(element, "b", tile->bottom);
    bool active = true;
    // The flag is touched only if the attribute exists; otherwise the new tile keeps its own
    // default, and the true above is never used.
    if (ReadBool(element, "active", active))
        tile->active = active ? 1 : 0;
    return true;
}

// ---- Objects the later versions carry ----------------------------------------------------------------

void CZR_NuboZorp::ReadObjectList(CZR_NuboObject& parent, const XmlValue& element)
{
    if (!ReadObjects(parent, element) && HasElementChildren(element))
        NotePartlyRead();
}

// Records the id and does not look for the object. An element inside something other than a group,
// or one without an id, adds nothing.
void CZR_NuboZorp::ReadMemberIdElement(CZR_NuboObject& group, const XmlValue& element)
{
    int32_t id = 0;
    auto* members = dynamic_cast<CZR_NuboObjectGroup*>(&group);
    if (members && ReadInt(element, "id", id))
        members->GetMemberIds().push_back(id);
}

// Guards against saving a page without its content. A version that can write objects never holds a
// page back; one that cannot still writes pages whose root is missing or empty. From version 5 on,
// a canvas also counts as content.
bool CZR_NuboZorp::HoldsUnwritableObjects(const CZR_NuboPage& page) const
{
    if (CanWriteObjects())
        return false;
    const CZR_NuboObjectRoot* root = page.GetRoot();
    return (root && root->GetChildCount() > 0) || (m_version >= 5 && page.GetCanvas());
}

// The answer for page children that ReadPageElement does not know itself: nothing is taken from
// them. The caller ignores the result, so unknown elements do not stop the page from being read.
bool CZR_NuboZorp::ReadPageChild(CZR_NuboPage&, const WideStringBuffer&, const XmlValue&)
{
    return false;
}

// The three empty bodies below stand for steps that ReadPageElement and WritePageElement take at
// fixed points; here they add nothing to a page and read nothing from it.
void CZR_NuboZorp::WritePageAttributes(CZR_NuboPage&, CZR_XmlWriter&) {}
void CZR_NuboZorp::ReadPageAttributes(CZR_NuboPage&, const XmlValue&) {}
void CZR_NuboZorp::WritePageHead(CZR_NuboPage&, CZR_XmlWriter&) {}
