#include "project/NuboZorpV4.h"

#include "core/WideStringBuffer.h"
#include "document/NuboObject.h"
#include "core/XmlReader.h"

CZR_NuboZorpV4::CZR_NuboZorpV4()
{
    m_version = 4;
}

CZR_NuboZorpV4::~CZR_NuboZorpV4() = default;

bool CZR_NuboZorpV4::ReadFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags)
{
    return ReadFileFrame(
        path, document, flags,
        {{"nubo4_data", 1, [this](CZR_NuboDocument& d, const XmlValue& e) { return ReadProjectData(d, e); }, false}});
}

bool CZR_NuboZorpV4::WriteFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags)
{
    return WriteFileFrame(path, document, flags, 0);
}

void CZR_NuboZorpV4::WriteProjectNotes(const CZR_NuboProjectInfo& info, CZR_XmlWriter& writer)
{
    WriteNotesElement(info, writer);
}

bool CZR_NuboZorpV4::ReadProjectNotes(CZR_NuboProjectInfo& info, const XmlValue& element)
{
    return ReadNotesElement(info, element);
}

void CZR_NuboZorpV4::WriteProjectHelp(const CZR_NuboProjectInfo& info, CZR_XmlWriter& writer)
{
    WriteHelpElement(info, writer);
}

bool CZR_NuboZorpV4::ReadProjectHelp(CZR_NuboProjectInfo& info, const XmlValue& element)
{
    return ReadHelpElement(info, element);
}

void CZR_NuboZorpV4::WriteProjectData(CZR_NuboDocument& document, CZR_XmlWriter& writer)
{
    WriteDataElement(document, writer, "nubo4_data");
}

bool CZR_NuboZorpV4::ReadProjectData(CZR_NuboDocument& document, const XmlValue& element)
{
    return ReadDataElement(document, element, true);
}

bool CZR_NuboZorpV4::ReadPages(CZR_NuboDocument& document, const XmlValue& element)
{
    return ReadPagesList(document, element);
}

bool CZR_NuboZorpV4::ReadPage(CZR_NuboPage& page, const XmlValue& element)
{
    return ReadPageElement(page, element, kPageNested);
}

bool CZR_NuboZorpV4::WritePage(CZR_NuboPage& page, CZR_XmlWriter& writer)
{
    return WritePageElement(page, writer);
}

void CZR_NuboZorpV4::WriteSelection(const CZR_NuboPage& page, CZR_XmlWriter& writer)
{
    WriteSelectionElement(page, writer);
}

bool CZR_NuboZorpV4::ReadSelection(CZR_NuboPage& page, const XmlValue& element)
{
    return ReadSelectionElement(page, element);
}

void CZR_NuboZorpV4::ReadGroupMemberId(CZR_NuboObject& group, const XmlValue& element)
{
    ReadMemberIdElement(group, element);
}

bool CZR_NuboZorpV4::CanWriteObjects() const
{
    return true;
}

void CZR_NuboZorpV4::WriteObject(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteObjectNested(object, writer);
}

bool CZR_NuboZorpV4::ReadObjects(CZR_NuboObject& parent, const XmlValue& element)
{
    return ReadObjectsNested(parent, element);
}

std::unique_ptr<CZR_NuboObject> CZR_NuboZorpV4::CreateObjectFromElement(const WideStringBuffer& name,
                                                                        const XmlValue& element)
{
    return CreateObjectNested(name, element);
}

bool CZR_NuboZorpV4::ReadObject(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadObjectNested(object, element);
}

void CZR_NuboZorpV4::WriteObjectElement(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteObjectElementBody(object, writer);
}

bool CZR_NuboZorpV4::ReadObjectElement(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadObjectElementBody(object, element);
}

void CZR_NuboZorpV4::WriteGroup(CZR_NuboObject& group, CZR_XmlWriter& writer)
{
    WriteGroupElement(group, writer);
}

bool CZR_NuboZorpV4::ReadGroup(CZR_NuboObject& group, const XmlValue& element)
{
    return ReadGroupElement(group, element);
}

void CZR_NuboZorpV4::WriteShape(CZR_NuboObject& shape, CZR_XmlWriter& writer)
{
    WriteShapeElement(shape, writer);
}

bool CZR_NuboZorpV4::ReadShape(CZR_NuboObject& shape, const XmlValue& element)
{
    return ReadShapeElement(shape, element);
}

void CZR_NuboZorpV4::WriteObjectAttributes(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteObjectAttributesRun(object, writer);
}

bool CZR_NuboZorpV4::ReadObjectAttributes(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadObjectAttributesRun(object, element);
}

void CZR_NuboZorpV4::WriteLayerAttributes(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteLayerAttributesRun(object, writer);
}

bool CZR_NuboZorpV4::ReadLayerAttributes(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadLayerAttributesRun(object, element);
}

void CZR_NuboZorpV4::WriteTransform(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteTransformElement(object, writer);
}

bool CZR_NuboZorpV4::ReadTransform(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadTransformElement(object, element);
}

void CZR_NuboZorpV4::WritePathList(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WritePathListElement(object, writer);
}

bool CZR_NuboZorpV4::ReadPathList(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadPathListElement(object, element);
}

void CZR_NuboZorpV4::WriteTiles(CZR_NuboPage& page, CZR_XmlWriter& writer)
{
    WriteTilesElement(page, writer);
}

bool CZR_NuboZorpV4::ReadTiles(CZR_NuboPage& page, const XmlValue& element)
{
    return ReadTilesElement(page, element);
}

bool CZR_NuboZorpV4::ReadTile(CZR_NuboTileLayout& layout, const XmlValue& element)
{
    return ReadTileElement(layout, element);
}

bool CZR_NuboZorpV4::ReadPageChild(CZR_NuboPage& page, const WideStringBuffer& name, const XmlValue& child)
{
    return name.Equals(u"tiles", true) && ReadTiles(page, child);
}

void CZR_NuboZorpV4::WritePageHead(CZR_NuboPage& page, CZR_XmlWriter& writer)
{
    WriteTiles(page, writer);
}

void CZR_NuboZorpV4::WriteImage(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteImageElement(object, writer);
}

bool CZR_NuboZorpV4::ReadImage(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadImageElement(object, element);
}

bool CZR_NuboZorpV4::ReadImageData(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadImageDataElement(object, element);
}

void CZR_NuboZorpV4::WriteRhinestone(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteRhinestoneElement(object, writer);
}

bool CZR_NuboZorpV4::ReadRhinestone(CZR_NuboRhinestoneSettings& settings, const XmlValue& element)
{
    return ReadRhinestoneElement(settings, element);
}

void CZR_NuboZorpV4::WriteLattice(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteLatticeElement(object, writer);
}

bool CZR_NuboZorpV4::ReadLattice(CZR_NuboLatticeSettings& settings, const XmlValue& element)
{
    return ReadLatticeElement(settings, element);
}

void CZR_NuboZorpV4::WriteLinefill(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteLinefillElement(object, writer);
}

bool CZR_NuboZorpV4::ReadLinefill(CZR_NuboLineFillSettings& settings, const XmlValue& element)
{
    return ReadLinefillElement(settings, element);
}

void CZR_NuboZorpV4::WritePierce(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WritePierceElement(object, writer);
}

bool CZR_NuboZorpV4::ReadPierce(CZR_NuboPierceSettings& settings, const XmlValue& element)
{
    return ReadPierceElement(settings, element);
}

void CZR_NuboZorpV4::WritePatternFill(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WritePatternFillElement(object, writer);
}

bool CZR_NuboZorpV4::ReadPatternFill(CZR_NuboFillPattern& pattern, const XmlValue& element)
{
    return ReadPatternFillElement(pattern, element);
}

bool CZR_NuboZorpV4::ReadPatternFillImage(CZR_NuboFillPattern& pattern, const XmlValue& element)
{
    return ReadPatternFillImageElement(pattern, element);
}

void CZR_NuboZorpV4::WriteGradientFill(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteGradientFillElement(object, writer);
}

bool CZR_NuboZorpV4::ReadGradientFill(CZR_NuboGradient& gradient, const XmlValue& element)
{
    return ReadGradientFillElement(gradient, element);
}

// ---- Text -------------------------------------------------------------------------------------------------

void CZR_NuboZorpV4::WriteFont(CZR_NuboObject& glyph, CZR_XmlWriter& writer)
{
    WriteFontElement(glyph, writer);
}

bool CZR_NuboZorpV4::ReadFont(CZR_NuboObject& glyph, const XmlValue& element)
{
    return ReadFontElement(glyph, element);
}

void CZR_NuboZorpV4::WriteGlyph(CZR_NuboObject& glyph, CZR_XmlWriter& writer)
{
    WriteGlyphElement(glyph, writer);
}

bool CZR_NuboZorpV4::ReadGlyph(CZR_NuboObject& glyph, const XmlValue& element)
{
    return ReadGlyphElement(glyph, element);
}

bool CZR_NuboZorpV4::ReadHiliteBox(CZR_NuboObject& box, const XmlValue& element)
{
    return ReadHiliteBoxElement(box, element);
}

void CZR_NuboZorpV4::WriteGroupText(CZR_NuboObject& text, CZR_XmlWriter& writer)
{
    WriteGroupTextElement(text, writer);
}

bool CZR_NuboZorpV4::ReadGroupText(CZR_NuboObject& text, const XmlValue& element)
{
    return ReadGroupTextElement(text, element);
}

void CZR_NuboZorpV4::WriteGroupPath(CZR_NuboObject& groupPath, CZR_XmlWriter& writer)
{
    WriteGroupPathElement(groupPath, writer);
}

bool CZR_NuboZorpV4::ReadGroupPath(CZR_NuboObject& groupPath, const XmlValue& element)
{
    return ReadGroupPathElement(groupPath, element);
}
