#pragma once
// Writes the current page in the family's older XML exchange format (version 2.44) for handing it
// to another program of the family: every output object becomes a layer of one shape, and the
// layer list is stored obfuscated (AES-CTR under a key derived from numbers in the file itself,
// so anyone can read it back: it hides nothing from a reader who knows the scheme).

#include "formats/common/NuboObjectExporter.h"

#include <cstdint>
#include <string>
#include <vector>

class CZR_XmlWriter;

// The numbers of the page record and the key made from them; one place, shared with the tests.
struct Nubo2KeyNumbers {
    int32_t i = 0;
    int32_t j = 0;
    int32_t x = 0;
    int32_t y = 0;
};
Nubo2KeyNumbers MakeNubo2KeyNumbers(int32_t matF, int32_t matC, uint32_t objectCount, uint32_t nameLength);
// The 32-byte AES key of the layer block; false when the derivation fails.
bool MakeNubo2Key(const Nubo2KeyNumbers& numbers, int32_t matF, int32_t matC, uint8_t key[32]);

class CZR_NuboObjectExporterNubo2 : public CZR_NuboObjectExporter {
public:
    bool Export(CZR_NuboDocument* document, CZR_NuboPage* page, const FilePath& path,
                const CZR_NuboExportOptions& options) override;
    // The page record and the obfuscated layer block.
    bool WritePages(CZR_NuboPage* page, const std::vector<CZR_NuboObject*>& objects, CZR_XmlWriter& writer);
    // One object as a layer (a text as one layer per glyph).
    void WriteObject(CZR_NuboObject* object, CZR_XmlWriter& writer);

    int32_t GetMatF() const { return m_matF; }
    int32_t GetMatC() const { return m_matC; }
    const CZR_NuboExportOptions& GetUsedOptions() const { return m_used; }

private:
    CZR_NuboExportOptions m_used;
    int32_t m_layerCounter = 1;
    int32_t m_shapeCounter = 1;
    int32_t m_pageWidth = 0;
    int32_t m_pageHeight = 0;
    int32_t m_matF = 0;
    int32_t m_matC = 0;
};
