#include "cutjob/export/NuboObjectExporterNubo2.h"

#include "core/Crypto.h"
#include "core/Digests.h"
#include "core/FilePath.h"
#include "core/ProgramRandom.h"
#include "core/XmlWriter.h"
#include "cutjob/NuboOutputObjects.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboPathList.h"
#include "project/NuboZorpV2.h"

#include <cstring>
#include <string>

namespace {

// The key scheme of the layer block. It only obfuscates: every number it starts from is in the file.
constexpr int32_t kAddendJ = 4127;
constexpr unsigned int kFirstIterations = 4096;
constexpr unsigned int kSecondIterations = 2048;

std::string Decimal(int64_t value)
{
    return std::to_string(value);
}

void Wipe(void* data, size_t size)
{
    volatile uint8_t* p = static_cast<volatile uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        p[i] = 0;
}

void WriteText(CZR_XmlWriter& writer, const char* text)
{
    writer.WriteNarrow(text);
}

void WriteAttributeInt(CZR_XmlWriter& writer, const char* name, int64_t value)
{
    writer.WriteNarrow(name);
    writer.WriteNarrow("=\"");
    writer.WriteInt64(value);
    writer.WriteNarrow("\" ");
}

void WriteAttributeText(CZR_XmlWriter& writer, const char* name, const char* value)
{
    writer.WriteNarrow(name);
    writer.WriteNarrow("=\"");
    writer.WriteNarrow(value);
    writer.WriteNarrow("\" ");
}

void WriteAttributeEscaped(CZR_XmlWriter& writer, const char* name, const WideStringBuffer& value)
{
    writer.WriteNarrow(name);
    writer.WriteNarrow("=\"");
    writer.WriteEscapedString(value);
    writer.WriteNarrow("\" ");
}

XmlWriterOptions WrapperOptions()
{
    XmlWriterOptions options;
    options.header = true;
    options.standardDeclaration = false;
    return options;
}

} // namespace

Nubo2KeyNumbers MakeNubo2KeyNumbers(int32_t matF, int32_t matC, uint32_t objectCount, uint32_t nameLength)
{
    Nubo2KeyNumbers n;
    n.i = ((matF & 0x0F0F) >> 1) + static_cast<int32_t>(objectCount & 0xFF);
    n.j = ((matC & 0x0FF0) >> 1) + static_cast<int32_t>(nameLength & 0xFF) + kAddendJ;
    n.x = ((matF & 0x3C3C) >> 1) + ((matC & 0x00FF) >> 1);
    n.y = ((matC & 0x3333) >> 1) + static_cast<int32_t>((objectCount + nameLength) & 0x7F);
    return n;
}

bool MakeNubo2Key(const Nubo2KeyNumbers& numbers, int32_t matF, int32_t matC, uint8_t key[32])
{
    (void)matC;
    std::string password = Decimal(numbers.x) + Decimal(numbers.y);
    std::string salt = Decimal(numbers.i) + Decimal(matF);
    std::unique_ptr<uint8_t[]> first = DeriveKeyPbkdf2Sha256(password.c_str(), salt.c_str(), kFirstIterations);
    if (!first)
        return false;
    std::unique_ptr<uint8_t[]> digest = Sha256Digest(first.get(), 32);
    Wipe(first.get(), 33);
    if (!digest)
        return false;
    // The digest read as a zero-terminated text (33 bytes: the last is always zero).
    const std::string secondSalt = Decimal(numbers.y) + Decimal(numbers.i);
    std::unique_ptr<uint8_t[]> second =
        DeriveKeyPbkdf2Sha256(reinterpret_cast<const char*>(digest.get()), secondSalt.c_str(), kSecondIterations);
    Wipe(digest.get(), 33);
    if (!second)
        return false;
    std::memcpy(key, second.get(), 32);
    Wipe(second.get(), 33);
    Wipe(password.data(), password.size());
    return true;
}

void CZR_NuboObjectExporterNubo2::WriteObject(CZR_NuboObject* object, CZR_XmlWriter& writer)
{
    if (!object)
        return;
    if (object->GetKind() == kObjectKindTextGroup) {
        for (const auto& child : object->GetChildren())
            WriteObject(child.get(), writer);
        return;
    }
    if (object->GetKind() == kObjectKindImage)
        return;
    CZR_NuboPathList* list = object->GetPathList(kOutlineDisplayed);
    if (!list || list->Count() == 0)
        return;
    COLORREF fill = 0;
    object->GetFillColor(fill);
    WriteText(writer, "<layer ");
    WriteAttributeInt(writer, "id", m_layerCounter++);
    WriteAttributeText(writer, "stype", "shape");
    WriteAttributeEscaped(writer, "name", object->GetName());
    WriteAttributeInt(writer, "color", fill);
    WriteText(writer, "selected=\"false\" visible=\"true\" locked=\"true\" expanded=\"false\" >\n<objects>\n<shape ");
    WriteAttributeInt(writer, "id", m_shapeCounter++);
    WriteAttributeEscaped(writer, "name", object->GetName());
    WriteAttributeEscaped(writer, "library", object->GetLibrary());
    WriteText(writer, "fill_type=\"color\" ");
    WriteAttributeInt(writer, "fill_color", fill);
    WriteText(writer, "cutdraw_type=\"cut\" style=\"normal\" selected=\"false\" visible=\"true\" locked=\"true\" "
                      "weld=\"false\" perm_group=\"false\" path_object=\"false\" rotate_type=\"angle\" >\n");
    WriteText(writer, "<transform a=\"1\" b=\"0\" c=\"0\" d=\"0\" e=\"1\" f=\"0\" g=\"0\" h=\"0\" i=\"1\" />\n");
    CZR_NuboZorpV2 zorp;
    zorp.WritePathList(*object, writer);
    WriteText(writer, "</shape>\n</objects>\n</layer>\n");
}

bool CZR_NuboObjectExporterNubo2::WritePages(CZR_NuboPage* page, const std::vector<CZR_NuboObject*>& objects,
                                             CZR_XmlWriter& writer)
{
    if (!page)
        return false;
    const WideStringBuffer& name = page->GetName();
    const Nubo2KeyNumbers numbers = MakeNubo2KeyNumbers(m_matF, m_matC, static_cast<uint32_t>(objects.size()),
                                                        name.Length());
    WriteText(writer, "<page_data ");
    WriteAttributeEscaped(writer, "name", name);
    WriteAttributeInt(writer, "i", numbers.i);
    WriteAttributeInt(writer, "j", numbers.j);
    WriteAttributeInt(writer, "x", numbers.x);
    WriteAttributeInt(writer, "y", numbers.y);
    WriteText(writer, "/>\n");

    CZR_XmlWriterMemory block;
    if (!block.Open(WrapperOptions()))
        return false;
    WriteText(block, "<pages current=\"0\">\n<page id=\"1\" ");
    WriteAttributeEscaped(block, "name", name);
    WriteAttributeInt(block, "color", page->GetColor());
    WriteText(block, ">\n<layers>\n");
    for (CZR_NuboObject* object : objects)
        WriteObject(object, block);
    WriteText(block, "</layers>\n</page>\n</pages>\n");
    if (!block.Close() || block.HasFailed())
        return false;
    const uint32_t length = block.GetLength();
    std::vector<uint8_t> plain(block.GetBuffer(), block.GetBuffer() + length);
    Wipe(const_cast<uint8_t*>(block.GetBuffer()), length);
    // Padding: as many random bytes as the length modulo 256.
    const uint32_t padding = length % 256;
    for (uint32_t k = 0; k < padding; ++k)
        plain.push_back(static_cast<uint8_t>(ProgramRandom32()));
    uint8_t key[32];
    std::unique_ptr<uint8_t[]> container;
    size_t containerLength = 0;
    const bool keyed = MakeNubo2Key(numbers, m_matF, m_matC, key);
    const bool sealed = keyed && EncryptBufferAesCtr(key, plain.data(), plain.size(), container, &containerLength);
    Wipe(key, sizeof key);
    Wipe(plain.data(), plain.size());
    if (!sealed)
        return false;
    WriteText(writer, "<layers_data ");
    WriteAttributeInt(writer, "d1", length);
    writer.WriteNarrow("d2=\"");
    writer.WriteBase64(container.get(), static_cast<uint32_t>(containerLength));
    WriteText(writer, "\" />\n");
    return true;
}

bool CZR_NuboObjectExporterNubo2::Export(CZR_NuboDocument* document, CZR_NuboPage* page, const FilePath& path,
                                         const CZR_NuboExportOptions& options)
{
    m_document = document;
    m_page = page;
    m_used = options;
    m_options = &m_used;
    if (!document || !page || path.IsEmpty())
        return false;
    m_layerCounter = 1;
    m_shapeCounter = 1;
    m_matF = static_cast<int32_t>(ProgramRandom32() % 9000) + 1000;
    m_matC = static_cast<int32_t>(ProgramRandom32() % 9000) + 1000;

    CZR_NuboOutputOptions prepare;
    prepare.left = 0;
    prepare.right = 12;
    prepare.top = 0;
    prepare.bottom = 12;
    prepare.simplifyThreshold = 0.2;
    prepare.weld = 0;
    prepare.cropToArea = 1;
    prepare.simplify = 0;
    prepare.lineStyles = 1;
    CZR_NuboOutputObjects output;
    output.AddSourceObjects(page);
    output.Prepare(prepare);
    NuboObjectList objects;
    output.GetObjects(objects, kOutputSkipPrintCutCut);

    const double matWidth = document->GetMatWidth() / 1000.0;
    const double matHeight = document->GetMatHeight() / 1000.0;
    double width = matWidth;
    double height = matHeight;
    if (document->GetOrientation() == kMatVertical)
        std::swap(width, height);
    m_used.pageWidth = width;
    m_used.pageHeight = height;
    m_pageWidth = static_cast<int32_t>(width * m_used.plotterUnitsPerInch);
    m_pageHeight = static_cast<int32_t>(height * m_used.plotterUnitsPerInch);

    // The whole file is made in memory and then replaces the target in one step.
    CZR_XmlWriterMemory writer;
    if (!writer.Open(WrapperOptions()))
        return false;
    WriteText(writer, "<nubovant version_major=\"2\" version_minor=\"44\">\n<nubo2_data ");
    writer.WriteNarrow("mat_w=\"");
    writer.WriteDouble(matWidth);
    writer.WriteNarrow("\" mat_h=\"");
    writer.WriteDouble(matHeight);
    writer.WriteNarrow("\" ");
    WriteAttributeText(writer, "mat_orientation", document->GetOrientation() != 0 ? "vertical" : "horizontal");
    const int32_t units = document->GetUnits();
    WriteAttributeText(writer, "mat_units", units == 0 ? "in" : units == 1 ? "mm" : units == 2 ? "cm" : "");
    WriteAttributeInt(writer, "mat_f", m_matF);
    WriteAttributeInt(writer, "mat_c", m_matC);
    WriteText(writer, "cut_machine=\"cricut\" tool_type=\"arrow\" >\n");
    if (!WritePages(page, objects, writer))
        return false;
    WriteText(writer, "</nubo2_data>\n</nubovant>");
    if (!writer.Close() || writer.HasFailed())
        return false;
    return path.WriteAllBytes(writer.GetBuffer(), writer.GetLength());
}
