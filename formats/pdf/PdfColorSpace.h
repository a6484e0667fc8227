#pragma once
// A PDF colour space with its current colour. Colours leave it as red, green and blue in 0..1
// through the interpreter's stroke- or fill-colour callback, chosen by the space's role. ICC
// profiles take no part: an ICCBased space is read by its component count or its Alternate.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZR_PDFParser;
class CZR_PDFOperandStack;

namespace PoDoFo {
class PdfObject;
} // namespace PoDoFo

constexpr int32_t kPdfSpaceUnset = 0;
constexpr int32_t kPdfSpaceDevice = 1;
constexpr int32_t kPdfSpaceIcc = 2;
constexpr int32_t kPdfSpaceSpecial = 3;

constexpr int32_t kPdfDeviceGray = 1;
constexpr int32_t kPdfDeviceRgb = 2;
constexpr int32_t kPdfDeviceCmyk = 3;

constexpr int32_t kPdfSpecialPattern = 1;
constexpr int32_t kPdfSpecialIndexed = 2;
constexpr int32_t kPdfSpecialSeparation = 3;
constexpr int32_t kPdfSpecialDeviceN = 4;

constexpr int32_t kPdfRoleStroke = 1;
constexpr int32_t kPdfRoleFill = 2;

class CZR_PDFParser_ColorSpace {
public:
    CZR_PDFParser_ColorSpace(CZR_PDFParser* parser, int32_t role);
    CZR_PDFParser_ColorSpace(const CZR_PDFParser_ColorSpace& other);
    CZR_PDFParser_ColorSpace& operator=(const CZR_PDFParser_ColorSpace&) = delete;
    ~CZR_PDFParser_ColorSpace();

    // Device names, or a ColorSpace resource of that name. The plain name "Pattern" fails.
    bool SetFromName(const std::string& name);
    // A name, an array, or a reference to either.
    bool SetFromObject(PoDoFo::PdfObject* object);
    // SC and sc: device spaces, and ICCBased through their Alternate. Operands of the wrong count
    // or kind are left where they are.
    bool SetColor(CZR_PDFOperandStack& stack);
    // SCN and scn: as SetColor, ICCBased by its component count, and Pattern spaces.
    bool SetColorN(CZR_PDFOperandStack& stack);
    // A shading function's output i.
    void SetComponent(double value, size_t index);
    void ClearComponents();
    // The components SetComponent stored, as 0x00BBGGRR: process (CMYK, DeviceN) spaces through
    // CmykToRgb, the others from their red, green and blue.
    uint32_t ComponentsToRgb() const;

    // The number of colour components a sample of this space carries (0 when it has no samples).
    int32_t SampleComponents() const;

    int32_t family = kPdfSpaceUnset;
    int32_t deviceKind = 0;
    int32_t iccMarker = 0;
    int32_t specialKind = 0;
    std::unique_ptr<CZR_PDFParser_ColorSpace> alternate;
    double c = 0.0, m = 0.0, y = 0.0, k = 0.0;
    double r = 0.0, g = 0.0, b = 0.0;
    std::vector<int32_t> colorantMap;
    // Indexed: hival + 1 entries, 0x00BBGGRR.
    std::vector<uint32_t> palette;
    int32_t componentCount = 0;
    int32_t role = kPdfRoleFill;
    CZR_PDFParser* parser = nullptr;
    std::string colorantName;
    // Separation: the alternate is CMYK; stored only.
    bool hasTintTransform = false;

private:
    void Reset();
    bool ReadIccBased(PoDoFo::PdfObject* array);
    bool ReadIndexed(PoDoFo::PdfObject* array);
    void Report();
    // Takes count numbers for a device kind and reports them; false (nothing taken) otherwise.
    bool SetDeviceColor(int32_t kind, CZR_PDFOperandStack& stack);
    // How deep this space sits in a chain of alternates and bases (a loop of references ends).
    int m_depth = 0;
};

// Packs components in 0..1 as 0x00BBGGRR, each channel min(255, trunc(v * 255 + 0.5)).
uint32_t PackPdfRgb(double r, double g, double b);
