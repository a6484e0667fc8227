#include "project/NuboZorpV5.h"

#include "core/WideStringBuffer.h"
#include "document/NuboObject.h"
#include "core/XmlReader.h"
#include "document/NuboPage.h"
#include "project/NuboZorpAttributes.h"

CZR_NuboZorpV5::CZR_NuboZorpV5()
{
    m_version = 5;
}

CZR_NuboZorpV5::~CZR_NuboZorpV5() = default;

bool CZR_NuboZorpV5::ReadFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags)
{
    return ReadFileFrame(
        path, document, flags,
        {{"nubo5_data", 1, [this](CZR_NuboDocument& d, const XmlValue& e) { return ReadProjectData(d, e); }, false}});
}

bool CZR_NuboZorpV5::WriteFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags)
{
    return WriteFileFrame(path, document, flags, (flags & kZorpSaveImageVariant) ? kZorpWriteImageVariant : 0);
}

void CZR_NuboZorpV5::WriteProjectNotes(const CZR_NuboProjectInfo& info, CZR_XmlWriter& writer)
{
    WriteNotesElement(info, writer);
}

bool CZR_NuboZorpV5::ReadProjectNotes(CZR_NuboProjectInfo& info, const XmlValue& element)
{
    return ReadNotesElement(info, element);
}

void CZR_NuboZorpV5::WriteProjectHelp(const CZR_NuboProjectInfo& info, CZR_XmlWriter& writer)
{
    WriteHelpElement(info, writer);
}

bool CZR_NuboZorpV5::ReadProjectHelp(CZR_NuboProjectInfo& info, const XmlValue& element)
{
    return ReadHelpElement(info, element);
}

void CZR_NuboZorpV5::WriteProjectData(CZR_NuboDocument& document, CZR_XmlWriter& writer)
{
    WriteDataElement(document, writer, "nubo5_data");
}

bool CZR_NuboZorpV5::ReadProjectData(CZR_NuboDocument& document, const XmlValue& element)
{
    return ReadDataElement(document, element, true);
}

bool CZR_NuboZorpV5::ReadPages(CZR_NuboDocument& document, const XmlValue& element)
{
    return ReadPagesList(document, element);
}

bool CZR_NuboZorpV5::ReadPage(CZR_NuboPage& page, const XmlValue& element)
{
    return ReadPageElement(page, element, kPageNested);
}

bool CZR_NuboZorpV5::WritePage(CZR_NuboPage& page, CZR_XmlWriter& writer)
{
    return WritePageElement(page, writer);
}

void CZR_NuboZorpV5::WriteSelection(const CZR_NuboPage& page, CZR_XmlWriter& writer)
{
    WriteSelectionElement(page, writer);
}

bool CZR_NuboZorpV5::ReadSelection(CZR_NuboPage& page, const XmlValue& element)
{
    return ReadSelectionElement(page, element);
}

void CZR_NuboZorpV5::ReadGroupMemberId(CZR_NuboObject& group, const XmlValue& element)
{
    ReadMemberIdElement(group, element);
}

bool CZR_NuboZorpV5::CanWriteObjects() const
{
    return true;
}

void CZR_NuboZorpV5::WriteObject(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteObjectNested(object, writer);
}

bool CZR_NuboZorpV5::ReadObjects(CZR_NuboObject& parent, const XmlValue& element)
{
    return ReadObjectsNested(parent, element);
}

std::unique_ptr<CZR_NuboObject> CZR_NuboZorpV5::CreateObjectFromElement(const WideStringBuffer& name,
                                                                        const XmlValue& element)
{
    return CreateObjectNested(name, element);
}

bool CZR_NuboZorpV5::ReadObject(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadObjectNested(object, element);
}

void CZR_NuboZorpV5::WriteObjectElement(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteObjectElementBody(object, writer);
}

bool CZR_NuboZorpV5::ReadObjectElement(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadObjectElementBody(object, element);
}

void CZR_NuboZorpV5::WriteGroup(CZR_NuboObject& group, CZR_XmlWriter& writer)
{
    WriteGroupElement(group, writer);
}

bool CZR_NuboZorpV5::ReadGroup(CZR_NuboObject& group, const XmlValue& element)
{
    return ReadGroupElement(group, element);
}

void CZR_NuboZorpV5::WriteShape(CZR_NuboObject& shape, CZR_XmlWriter& writer)
{
    WriteShapeElement(shape, writer);
}

bool CZR_NuboZorpV5::ReadShape(CZR_NuboObject& shape, const XmlValue& element)
{
    return ReadShapeElement(shape, element);
}

void CZR_NuboZorpV5::WriteObjectAttributes(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteObjectAttributesRun(object, writer);
}

bool CZR_NuboZorpV5::ReadObjectAttributes(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadObjectAttributesRun(object, element);
}

void CZR_NuboZorpV5::WriteLayerAttributes(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteLayerAttributesRun(object, writer);
}

bool CZR_NuboZorpV5::ReadLayerAttributes(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadLayerAttributesRun(object, element);
}

void CZR_NuboZorpV5::WriteTransform(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteTransformElement(object, writer);
}

bool CZR_NuboZorpV5::ReadTransform(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadTransformElement(object, element);
}

void CZR_NuboZorpV5::WritePathList(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WritePathListElement(object, writer);
}

bool CZR_NuboZorpV5::ReadPathList(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadPathListElement(object, element);
}

void CZR_NuboZorpV5::WriteTiles(CZR_NuboPage& page, CZR_XmlWriter& writer)
{
    WriteTilesElement(page, writer);
}

bool CZR_NuboZorpV5::ReadTiles(CZR_NuboPage& page, const XmlValue& element)
{
    return ReadTilesElement(page, element);
}

bool CZR_NuboZorpV5::ReadTile(CZR_NuboTileLayout& layout, const XmlValue& element)
{
    return ReadTileElement(layout, element);
}

bool CZR_NuboZorpV5::ReadPageChild(CZR_NuboPage& page, const WideStringBuffer& name, const XmlValue& child)
{
    if (name.Equals(u"tiles", true))
        return ReadTiles(page, child);
    if (name.Equals(u"guides", true))
        return ReadGuides(page, child);
    if (name.Equals(u"canvas", true))
        return ReadCanvas(page, child);
    return false;
}

void CZR_NuboZorpV5::WritePageHead(CZR_NuboPage& page, CZR_XmlWriter& writer)
{
    WriteGuides(page, writer);
    WriteCanvas(page, writer);
    WriteTiles(page, writer);
}

void CZR_NuboZorpV5::WritePageAttributes(CZR_NuboPage& page, CZR_XmlWriter& writer)
{
    zorp::WriteBoolAttribute(writer, "guides", page.AreGuidesShown());
    zorp::WriteBoolAttribute(writer, "canvas", page.IsCanvasShown());
}

void CZR_NuboZorpV5::ReadPageAttributes(CZR_NuboPage& page, const XmlValue& element)
{
    bool shown = false;
    if (zorp::ReadBool(element, "canvas", shown))
        page.SetCanvasShown(shown);
    if (zorp::ReadBool(element, "guides", shown))
        page.SetGuidesShown(shown);
}

bool CZR_NuboZorpV5::ReadRootChild(const WideStringBuffer& name, const XmlValue& element)
{
    return name.Equals(u"layer_presets", true) && ReadLayerPresets(element);
}

void CZR_NuboZorpV5::WriteRootExtras(CZR_XmlWriter& writer)
{
    WriteLayerPresets(writer);
}

void CZR_NuboZorpV5::WriteLayerPresets(CZR_XmlWriter&) {}

bool CZR_NuboZorpV5::ReadLayerPresets(const XmlValue&)
{
    return true;
}

void CZR_NuboZorpV5::WriteImage(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteImageElement(object, writer);
}

bool CZR_NuboZorpV5::ReadImage(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadImageElement(object, element);
}

bool CZR_NuboZorpV5::ReadImageData(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadImageDataElement(object, element);
}

void CZR_NuboZorpV5::WriteRhinestone(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteRhinestoneElement(object, writer);
}

bool CZR_NuboZorpV5::ReadRhinestone(CZR_NuboRhinestoneSettings& settings, const XmlValue& element)
{
    return ReadRhinestoneElement(settings, element);
}

void CZR_NuboZorpV5::WriteLattice(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteLatticeElement(object, writer);
}

bool CZR_NuboZorpV5::ReadLattice(CZR_NuboLatticeSettings& settings, const XmlValue& element)
{
    return ReadLatticeElement(settings, element);
}

void CZR_NuboZorpV5::WriteLinefill(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteLinefillElement(object, writer);
}

bool CZR_NuboZorpV5::ReadLinefill(CZR_NuboLineFillSettings& settings, const XmlValue& element)
{
    return ReadLinefillElement(settings, element);
}

void CZR_NuboZorpV5::WritePierce(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WritePierceElement(object, writer);
}

bool CZR_NuboZorpV5::ReadPierce(CZR_NuboPierceSettings& settings, const XmlValue& element)
{
    return ReadPierceElement(settings, element);
}

void CZR_NuboZorpV5::WritePatternFill(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WritePatternFillElement(object, writer);
}

bool CZR_NuboZorpV5::ReadPatternFill(CZR_NuboFillPattern& pattern, const XmlValue& element)
{
    return ReadPatternFillElement(pattern, element);
}

bool CZR_NuboZorpV5::ReadPatternFillImage(CZR_NuboFillPattern& pattern, const XmlValue& element)
{
    return ReadPatternFillImageElement(pattern, element);
}

void CZR_NuboZorpV5::WriteGradientFill(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteGradientFillElement(object, writer);
}

bool CZR_NuboZorpV5::ReadGradientFill(CZR_NuboGradient& gradient, const XmlValue& element)
{
    return ReadGradientFillElement(gradient, element);
}

void CZR_NuboZorpV5::WriteCmpreset(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteCmpresetElement(object, writer);
}

bool CZR_NuboZorpV5::ReadCmpreset(CZR_NuboCutMaterialPreset& preset, const XmlValue& element)
{
    return ReadCmpresetElement(preset, element);
}

// ---- Text -------------------------------------------------------------------------------------------------

void CZR_NuboZorpV5::WriteFont(CZR_NuboObject& glyph, CZR_XmlWriter& writer)
{
    WriteFontElement(glyph, writer);
}

bool CZR_NuboZorpV5::ReadFont(CZR_NuboObject& glyph, const XmlValue& element)
{
    return ReadFontElement(glyph, element);
}

void CZR_NuboZorpV5::WriteGlyph(CZR_NuboObject& glyph, CZR_XmlWriter& writer)
{
    WriteGlyphElement(glyph, writer);
}

bool CZR_NuboZorpV5::ReadGlyph(CZR_NuboObject& glyph, const XmlValue& element)
{
    return ReadGlyphElement(glyph, element);
}

bool CZR_NuboZorpV5::ReadHiliteBox(CZR_NuboObject& box, const XmlValue& element)
{
    return ReadHiliteBoxElement(box, element);
}

void CZR_NuboZorpV5::WriteGroupText(CZR_NuboObject& text, CZR_XmlWriter& writer)
{
    WriteGroupTextElement(text, writer);
}

bool CZR_NuboZorpV5::ReadGroupText(CZR_NuboObject& text, const XmlValue& element)
{
    return ReadGroupTextElement(text, element);
}

void CZR_NuboZorpV5::WriteGroupPath(CZR_NuboObject& groupPath, CZR_XmlWriter& writer)
{
    WriteGroupPathElement(groupPath, writer);
}

bool CZR_NuboZorpV5::ReadGroupPath(CZR_NuboObject& groupPath, const XmlValue& element)
{
    return ReadGroupPathElement(groupPath, element);
}
