/*
 * Binds the version 2 project format to its element readers and writers. Apart from the
 * constructor and destructor, each method hands its arguments to one helper and passes back the
 * result, if there is one. What is decided here is which helper serves which step, and the fixed
 * names, flags and modes given to it. Reading starts in ReadFile, whose table pairs data element
 * names with their readers; writing starts in WriteFile.
 */
#include "project/NuboZorpV2.h"

#include "core/XmlReader.h"

CZR_NuboZorpV2::CZR_NuboZorpV2()
{
    m_version = 2;
}

CZR_NuboZorpV2::~CZR_NuboZorpV2() = default;

bool CZR_NuboZorpV2::ReadFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags)
{
    // The table pairs nubo2_data with ReadProjectDataEarly and nubo_data with ReadProjectData, so
    // a further data element needs its own entry. The lambdas capture this as a plain pointer and
    // must not be called after the object is gone.
    return ReadFileFrame(
        path, document, flags,
        {{"nubo2_data", 1, [this](CZR_NuboDocument& d, const XmlValue& e) { return ReadProjectDataEarly(d, e); },
          false},
         {"nubo_data", 0, [this](CZR_NuboDocument& d, const XmlValue& e) { return ReadProjectData(d, e); }, true}});
}

bool CZR_NuboZorpV2::WriteFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags)
{
    return WriteFileFrame(path, document, flags, 0);
}

void CZR_NuboZorpV2::WriteProjectNotes(const CZR_NuboProjectInfo& info, CZR_XmlWriter& writer)
{
    WriteNotesElement(info, writer);
}

bool CZR_NuboZorpV2::ReadProjectNotes(CZR_NuboProjectInfo& info, const XmlValue& element)
{
    return ReadNotesElement(info, element);
}

void CZR_NuboZorpV2::WriteProjectData(CZR_NuboDocument& document, CZR_XmlWriter& writer)
{
    // ReadFile's table lists this same name and pairs it with ReadProjectDataEarly, so renaming it
    // here alone would write a data element that the table does not list.
    WriteDataElement(document, writer, "nubo2_data");
}

bool CZR_NuboZorpV2::ReadProjectData(CZR_NuboDocument& document, const XmlValue& element)
{
    return ReadDataElement(document, element, false);
}

bool CZR_NuboZorpV2::ReadProjectDataEarly(CZR_NuboDocument& document, const XmlValue& element)
{
    return ReadDataElementEarly(document, element);
}

bool CZR_NuboZorpV2::ReadPages(CZR_NuboDocument& document, const XmlValue& element)
{
    return ReadPagesList(document, element);
}

bool CZR_NuboZorpV2::ReadPagesPlain(CZR_NuboDocument& document, const XmlValue& element)
{
    return ReadPagesPlainList(document, element);
}

// The only element writer here with a result; the others return nothing, so a problem in them does
// not show in a return value.
bool CZR_NuboZorpV2::WritePage(CZR_NuboPage& page, CZR_XmlWriter& writer)
{
    return WritePageElement(page, writer);
}

void CZR_NuboZorpV2::WriteSelection(const CZR_NuboPage& page, CZR_XmlWriter& writer)
{
    WriteSelectionElement(page, writer);
}

bool CZR_NuboZorpV2::ReadPage(CZR_NuboPage& page, const XmlValue& element)
{
    // Shares its helper with ReadPagePlain and differs only in the mode argument, so a change in
    // that helper reaches both page forms.
    return ReadPageElement(page, element, kPageLayers);
}

bool CZR_NuboZorpV2::ReadPagePlain(CZR_NuboPage& page, const XmlValue& element)
{
    return ReadPageElement(page, element, kPagePlain);
}

bool CZR_NuboZorpV2::ReadSelection(CZR_NuboPage& page, const XmlValue& element)
{
    return ReadSelectionElement(page, element);
}

// Returns nothing, unlike the other readers, so the caller cannot tell from the call whether an id
// was read.
void CZR_NuboZorpV2::ReadGroupMemberId(CZR_NuboObject& group, const XmlValue& element)
{
    ReadMemberIdElement(group, element);
}

void CZR_NuboZorpV2::WriteShape(CZR_NuboObject& shape, CZR_XmlWriter& writer)
{
    WriteShapeElement(shape, writer);
}

bool CZR_NuboZorpV2::ReadShape(CZR_NuboObject& shape, const XmlValue& element)
{
    return ReadShapeElement(shape, element);
}

// Goes through the outlines helper, as ReadPathList does for reading; change the two as a pair, or
// written path lists may no longer load.
void CZR_NuboZorpV2::WritePathList(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteOutlinesElement(object, writer);
}

bool CZR_NuboZorpV2::ReadPathList(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadOutlinesElement(object, element);
}

void CZR_NuboZorpV2::WriteObjectAttributes(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteObjectAttributesRun(object, writer);
}

bool CZR_NuboZorpV2::ReadObjectAttributes(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadObjectAttributesRun(object, element);
}

void CZR_NuboZorpV2::WriteTransform(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteTransformElement(object, writer);
}

bool CZR_NuboZorpV2::ReadTransform(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadTransformElement(object, element);
}

void CZR_NuboZorpV2::WriteImage(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteImageElement(object, writer);
}

bool CZR_NuboZorpV2::ReadImage(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadImageElement(object, element);
}

bool CZR_NuboZorpV2::ReadImageData(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadImageDataElement(object, element);
}

void CZR_NuboZorpV2::WriteRhinestone(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteRhinestoneElement(object, writer);
}

// Works on the settings passed in and is given no object, though WriteRhinestone takes one, so
// tying the settings to an object is up to the caller. ReadLattice and the two pattern fill
// readers follow the same scheme.
bool CZR_NuboZorpV2::ReadRhinestone(CZR_NuboRhinestoneSettings& settings, const XmlValue& element)
{
    return ReadRhinestoneElement(settings, element);
}

void CZR_NuboZorpV2::WriteLattice(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteLatticeElement(object, writer);
}

bool CZR_NuboZorpV2::ReadLattice(CZR_NuboLatticeSettings& settings, const XmlValue& element)
{
    return ReadLatticeElement(settings, element);
}

void CZR_NuboZorpV2::WritePatternFill(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WritePatternFillElement(object, writer);
}

bool CZR_NuboZorpV2::ReadPatternFill(CZR_NuboFillPattern& pattern, const XmlValue& element)
{
    return ReadPatternFillElement(pattern, element);
}

bool CZR_NuboZorpV2::ReadPatternFillImage(CZR_NuboFillPattern& pattern, const XmlValue& element)
{
    return ReadPatternFillImageElement(pattern, element);
}

bool CZR_NuboZorpV2::ReadLayers(CZR_NuboPage& page, const XmlValue& element)
{
    return ReadLayersElement(page, element);
}

// ReadObject, ReadObjectElement and ReadGroup all pick the layer form helpers; switch them
// together, so that objects and groups are read in one form.
bool CZR_NuboZorpV2::ReadObject(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadObjectLayerForm(object, element);
}

bool CZR_NuboZorpV2::ReadObjectElement(CZR_NuboObject& object, const XmlValue& element)
{
    return ReadObjectElementLayerForm(object, element);
}

bool CZR_NuboZorpV2::ReadGroup(CZR_NuboObject& group, const XmlValue& element)
{
    return ReadGroupLayerForm(group, element);
}

// ---- Text -------------------------------------------------------------------------------------------------

void CZR_NuboZorpV2::WriteFont(CZR_NuboObject& glyph, CZR_XmlWriter& writer)
{
    WriteFontElement(glyph, writer);
}

bool CZR_NuboZorpV2::ReadFont(CZR_NuboObject& glyph, const XmlValue& element)
{
    return ReadFontElement(glyph, element);
}

void CZR_NuboZorpV2::WriteGlyph(CZR_NuboObject& glyph, CZR_XmlWriter& writer)
{
    WriteGlyphElement(glyph, writer);
}

bool CZR_NuboZorpV2::ReadGlyph(CZR_NuboObject& glyph, const XmlValue& element)
{
    return ReadGlyphElement(glyph, element);
}

// No write method stands beside this one, while fonts, glyphs, group texts and group paths each
// have a pair.
bool CZR_NuboZorpV2::ReadHiliteBox(CZR_NuboObject& box, const XmlValue& element)
{
    return ReadHiliteBoxElement(box, element);
}

void CZR_NuboZorpV2::WriteGroupText(CZR_NuboObject& text, CZR_XmlWriter& writer)
{
    WriteGroupTextElement(text, writer);
}

bool CZR_NuboZorpV2::ReadGroupText(CZR_NuboObject& text, const XmlValue& element)
{
    return ReadGroupTextElement(text, element);
}

void CZR_NuboZorpV2::WriteGroupPath(CZR_NuboObject& groupPath, CZR_XmlWriter& writer)
{
    WriteGroupPathElement(groupPath, writer);
}

bool CZR_NuboZorpV2::ReadGroupPath(CZR_NuboObject& groupPath, const XmlValue& element)
{
    return ReadGroupPathElement(groupPath, element);
}
