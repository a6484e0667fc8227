#include "project/NuboZorpV3.h"

#include "core/WideStringBuffer.h"
#include "core/XmlReader.h"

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

void CZR_NuboZorpV3::ReadGroupMemberId(CZR_NuboObject& group, const XmlValue& element)
{
    ReadMemberIdElement(group, element);
}

bool CZR_NuboZorpV3::CanWriteObjects() const
{
    return false;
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
