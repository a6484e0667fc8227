#include "project/NuboZorpV3.h"

#include "core/WideStringBuffer.h"
#include "core/XmlReader.h"
#include "document/NuboObject.h"

CZR_NuboZorpV3::CZR_NuboZorpV3()
{
    m_version = 3;
}

CZR_NuboZorpV3::~CZR_NuboZorpV3() = default;

bool CZR_NuboZorpV3::ReadFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags)
{
    return ReadFileFrame(
        path, document, flags,
        {{"nubo2_data", 0, [this](CZR_NuboDocument& d, const XmlValue& e) { return ReadProjectData(d, e); }, false},
         {"nubo3_data", 1, [this](CZR_NuboDocument& d, const XmlValue& e) { return ReadProjectData3(d, e); }, false}});
}

bool CZR_NuboZorpV3::WriteFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags)
{
    return WriteFileFrame(path, document, flags, 0);
}

void CZR_NuboZorpV3::WriteProjectNotes(const CZR_NuboProjectInfo& info, CZR_XmlWriter& writer)
{
    WriteNotesElement(info, writer);
}

bool CZR_NuboZorpV3::ReadProjectNotes(CZR_NuboProjectInfo& info, const XmlValue& element)
{
    return ReadNotesElement(info, element);
}

void CZR_NuboZorpV3::WriteProjectHelp(const CZR_NuboProjectInfo& info, CZR_XmlWriter& writer)
{
    WriteHelpElement(info, writer);
}

bool CZR_NuboZorpV3::ReadProjectHelp(CZR_NuboProjectInfo& info, const XmlValue& element)
{
    return ReadHelpElement(info, element);
}

void CZR_NuboZorpV3::WriteProjectData(CZR_NuboDocument& document, CZR_XmlWriter& writer)
{
    if (m_formSelector == 1)
        WriteProjectData3(document, writer);
    else
        WriteDataElement(document, writer, "nubo2_data");
}

void CZR_NuboZorpV3::WriteProjectData3(CZR_NuboDocument& document, CZR_XmlWriter& writer)
{
    WriteDataElement(document, writer, "nubo3_data");
}

bool CZR_NuboZorpV3::ReadProjectData(CZR_NuboDocument& document, const XmlValue& element)
{
    return ReadDataElement(document, element, false);
}

bool CZR_NuboZorpV3::ReadProjectData3(CZR_NuboDocument& document, const XmlValue& element)
{
    return ReadDataElement(document, element, true);
}

bool CZR_NuboZorpV3::ReadPages(CZR_NuboDocument& document, const XmlValue& element)
{
    if (m_formSelector == 1)
        return ReadPagesWithObjects(document, element);
    return ReadPagesList(document, element);
}

bool CZR_NuboZorpV3::ReadPagesWithObjects(CZR_NuboDocument& document, const XmlValue& element)
{
    // ReadPage hands each page to ReadPageWithObjects under this form.
    return ReadPagesList(document, element);
}

bool CZR_NuboZorpV3::ReadPage(CZR_NuboPage& page, const XmlValue& element)
{
    if (m_formSelector == 1)
        return ReadPageWithObjects(page, element);
    return ReadPageElement(page, element, kPageLayers);
}

bool CZR_NuboZorpV3::ReadPageWithObjects(CZR_NuboPage& page, const XmlValue& element)
{
    return ReadPageElement(page, element, kPageNested);
}

bool CZR_NuboZorpV3::WritePage(CZR_NuboPage& page, CZR_XmlWriter& writer)
{
    return WritePageWithObjects(page, writer);
}

bool CZR_NuboZorpV3::WritePageWithObjects(CZR_NuboPage& page, CZR_XmlWriter& writer)
{
    return WritePageElement(page, writer);
}

void CZR_NuboZorpV3::WriteSelection(const CZR_NuboPage& page, CZR_XmlWriter& writer)
{
    WriteSelectionElement(page, writer);
}

bool CZR_NuboZorpV3::ReadSelection(CZR_NuboPage& page, const XmlValue& element)
{
    return ReadSelectionElement(page, element);
}

bool CZR_NuboZorpV3::ReadLayers(CZR_NuboPage& page, const XmlValue& element)
{
    return m_formSelector == 1 ? CZR_NuboZorp::ReadLayers(page, element) : ReadLayersElement(page, element);
}

void CZR_NuboZorpV3::ReadGroupMemberId(CZR_NuboObject& group, const XmlValue& element)
{
    ReadMemberIdElement(group, element);
}

bool CZR_NuboZorpV3::CanWriteObjects() const
{
    return true;
}

void CZR_NuboZorpV3::WriteTiles(CZR_NuboPage& page, CZR_XmlWriter& writer)
{
    WriteTilesElement(page, writer);
}

bool CZR_NuboZorpV3::ReadTiles(CZR_NuboPage& page, const XmlValue& element)
{
    return ReadTilesElement(page, element);
}

bool CZR_NuboZorpV3::ReadTile(CZR_NuboTileLayout& layout, const XmlValue& element)
{
    return ReadTileElement(layout, element);
}

bool CZR_NuboZorpV3::ReadPageChild(CZR_NuboPage& page, const WideStringBuffer& name, const XmlValue& child)
{
    return name.Equals(u"tiles", true) && ReadTiles(page, child);
}

void CZR_NuboZorpV3::WritePageHead(CZR_NuboPage& page, CZR_XmlWriter& writer)
{
    WriteTiles(page, writer);
}

// ---- Element operations: the dispatch and containers are the nested form's (nubo3_data); the
// element bodies serve both forms and look at the form selector themselves.

void CZR_NuboZorpV3::WriteObject(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    if (m_formSelector == 1)
        WriteObjectNested(object, writer);
    else
        CZR_NuboZorp::WriteObject(object, writer);
}

bool CZR_NuboZorpV3::ReadObjects(CZR_NuboObject& parent, const XmlValue& element)
{
    return m_formSelector == 1 ? ReadObjectsNested(parent, element) : CZR_NuboZorp::ReadObjects(parent, element);
}

std::unique_ptr<CZR_NuboObject> CZR_NuboZorpV3::CreateObjectFromElement(const WideStringBuffer& name,
                                                                        const XmlValue& element)
{
    return m_formSelector == 1 ? CreateObjectNested(name, element)
                               : CZR_NuboZorp::CreateObjectFromElement(name, element);
}

bool CZR_NuboZorpV3::ReadObject(CZR_NuboObject& object, const XmlValue& element)
{
    return m_formSelector == 1 ? ReadObjectNested(object, element) : ReadObjectLayerForm(object, element);
}

void CZR_NuboZorpV3::WriteObjectElement(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    if (m_formSelector == 1)
        WriteObjectElementBody(object, writer);
    else
        CZR_NuboZorp::WriteObjectElement(object, writer);
}

bool CZR_NuboZorpV3::ReadObjectElement(CZR_NuboObject& object, const XmlValue& element)
{
    return m_formSelector == 1 ? ReadObjectElementBody(object, element)
                               : ReadObjectElementLayerForm(object, element);
}

void CZR_NuboZorpV3::WriteGroup(CZR_NuboObject& group, CZR_XmlWriter& writer)
{
    if (m_formSelector == 1)
        WriteGroupElement(group, writer);
    else
        CZR_NuboZorp::WriteGroup(group, writer);
}

bool CZR_NuboZorpV3::ReadGroup(CZR_NuboObject& group, const XmlValue& element)
{
    return m_formSelector == 1 ? ReadGroupElement(group, element) : ReadGroupLayerForm(group, element);
}

void CZR_NuboZorpV3::WriteShape(CZR_NuboObject& shape, CZR_XmlWriter& writer)
{
    WriteShapeElement(shape, writer);
}

bool CZR_NuboZorpV3::ReadShape(CZR_NuboObject& shape, const XmlValue& element)
{
    return ReadShapeElement(shape, element);
}

void CZR_NuboZorpV3::WriteObjectAttributes(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteObjectAttributesRun(object, writer);
}

bool CZR_NuboZorpV3::ReadObjectAttributes(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadObjectAttributesRun(object, element);
}

void CZR_NuboZorpV3::WriteLayerAttributes(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteLayerAttributesRun(object, writer);
}

bool CZR_NuboZorpV3::ReadLayerAttributes(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadLayerAttributesRun(object, element);
}

void CZR_NuboZorpV3::WriteTransform(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteTransformElement(object, writer);
}

bool CZR_NuboZorpV3::ReadTransform(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadTransformElement(object, element);
}

void CZR_NuboZorpV3::WritePathList(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WritePathListElement(object, writer);
}

bool CZR_NuboZorpV3::ReadPathList(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadPathListElement(object, element);
}

void CZR_NuboZorpV3::WriteImage(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteImageElement(object, writer);
}

bool CZR_NuboZorpV3::ReadImage(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadImageElement(object, element);
}

bool CZR_NuboZorpV3::ReadImageData(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadImageDataElement(object, element);
}

void CZR_NuboZorpV3::WriteRhinestone(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteRhinestoneElement(object, writer);
}

bool CZR_NuboZorpV3::ReadRhinestone(CZR_NuboRhinestoneSettings& settings, const XmlValue& element)
{
    return ReadRhinestoneElement(settings, element);
}

void CZR_NuboZorpV3::WriteLattice(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteLatticeElement(object, writer);
}

bool CZR_NuboZorpV3::ReadLattice(CZR_NuboLatticeSettings& settings, const XmlValue& element)
{
    return ReadLatticeElement(settings, element);
}

void CZR_NuboZorpV3::WritePatternFill(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WritePatternFillElement(object, writer);
}

bool CZR_NuboZorpV3::ReadPatternFill(CZR_NuboFillPattern& pattern, const XmlValue& element)
{
    return ReadPatternFillElement(pattern, element);
}

bool CZR_NuboZorpV3::ReadPatternFillImage(CZR_NuboFillPattern& pattern, const XmlValue& element)
{
    return ReadPatternFillImageElement(pattern, element);
}

void CZR_NuboZorpV3::WriteGradientFill(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteGradientFillElement(object, writer);
}

bool CZR_NuboZorpV3::ReadGradientFill(CZR_NuboGradient& gradient, const XmlValue& element)
{
    return ReadGradientFillElement(gradient, element);
}

// ---- Text -------------------------------------------------------------------------------------------------

void CZR_NuboZorpV3::WriteFont(CZR_NuboObject& glyph, CZR_XmlWriter& writer)
{
    WriteFontElement(glyph, writer);
}

bool CZR_NuboZorpV3::ReadFont(CZR_NuboObject& glyph, const XmlValue& element)
{
    return ReadFontElement(glyph, element);
}

void CZR_NuboZorpV3::WriteGlyph(CZR_NuboObject& glyph, CZR_XmlWriter& writer)
{
    WriteGlyphElement(glyph, writer);
}

bool CZR_NuboZorpV3::ReadGlyph(CZR_NuboObject& glyph, const XmlValue& element)
{
    return ReadGlyphElement(glyph, element);
}

bool CZR_NuboZorpV3::ReadHiliteBox(CZR_NuboObject& box, const XmlValue& element)
{
    return ReadHiliteBoxElement(box, element);
}

void CZR_NuboZorpV3::WriteGroupText(CZR_NuboObject& text, CZR_XmlWriter& writer)
{
    WriteGroupTextElement(text, writer);
}

bool CZR_NuboZorpV3::ReadGroupText(CZR_NuboObject& text, const XmlValue& element)
{
    return ReadGroupTextElement(text, element);
}

void CZR_NuboZorpV3::WriteGroupPath(CZR_NuboObject& groupPath, CZR_XmlWriter& writer)
{
    WriteGroupPathElement(groupPath, writer);
}

bool CZR_NuboZorpV3::ReadGroupPath(CZR_NuboObject& groupPath, const XmlValue& element)
{
    return ReadGroupPathElement(groupPath, element);
}
