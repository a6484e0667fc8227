#include "project/NuboZorpV2.h"

#include "core/XmlReader.h"

CZR_NuboZorpV2::CZR_NuboZorpV2()
{
    m_version = 2;
}

CZR_NuboZorpV2::~CZR_NuboZorpV2() = default;

bool CZR_NuboZorpV2::ReadFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags)
{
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

void CZR_NuboZorpV2::ReadGroupMemberId(CZR_NuboObject& group, const XmlValue& element)
{
    ReadMemberIdElement(group, element);
}
