// PDF colour spaces: device, ICCBased (by component count or Alternate), Indexed, Pattern,
// Separation and DeviceN, and the colours they set.

#include "formats/pdf/PdfColorSpace.h"

#include "core/ColorValue.h"
#include "formats/pdf/PdfObjects.h"
#include "formats/pdf/PdfPaint.h"
#include "formats/pdf/PdfParser.h"

#include <algorithm>
#include <cmath>

using namespace PoDoFo;

namespace {

// Alternates and Indexed bases nest at most this deep.
constexpr int kMaxSpaceDepth = 4;

// Turns a component of 0 to 1 into a byte, rounding halves up: 0.5 gives 127.5 + 0.5, so 128.
// Values above 1 stop at 255.
uint8_t Channel(double v)
{
    // Written as a negated comparison so that NaN, which fails v > 0, also ends as 0 and never
    // reaches the cast, where its result would be undefined.
    if (!(v > 0.0))
        return 0;
    return static_cast<uint8_t>(std::min(255.0, std::trunc(v * 255.0 + 0.5)));
}

} // namespace

// Red goes into the lowest byte, the 0x00BBGGRR layout of the importer's colours: (1, 0.5, 0)
// gives 0x0080FF. The inputs need no clamping beforehand, since Channel does it.
uint32_t PackPdfRgb(double r, double g, double b)
{
    return uint32_t(Channel(r)) | uint32_t(Channel(g)) << 8 | uint32_t(Channel(b)) << 16;
}

CZR_PDFParser_ColorSpace::CZR_PDFParser_ColorSpace(CZR_PDFParser* owner, int32_t spaceRole)
    : role(spaceRole), parser(owner)
{
}

// Written out because the alternate is held by a unique_ptr: it is cloned, and its own alternates
// with it through this same constructor, so the copy shares no colour space with the source. The
// parser pointer is shared, and with the role it makes the copy report to the same callback. A new
// member must be added here by hand.
CZR_PDFParser_ColorSpace::CZR_PDFParser_ColorSpace(const CZR_PDFParser_ColorSpace& other)
    : family(other.family), deviceKind(other.deviceKind), iccMarker(other.iccMarker), specialKind(other.specialKind),
      alternate(other.alternate ? std::make_unique<CZR_PDFParser_ColorSpace>(*other.alternate) : nullptr),
      c(other.c), m(other.m), y(other.y), k(other.k), r(other.r), g(other.g), b(other.b),
      colorantMap(other.colorantMap), palette(other.palette), componentCount(other.componentCount),
      role(other.role), parser(other.parser), colorantName(other.colorantName),
      hasTintTransform(other.hasTintTransform), m_depth(other.m_depth)
{
}

CZR_PDFParser_ColorSpace::~CZR_PDFParser_ColorSpace() = default;

// Forgets which space this is but keeps role, parser, the colour components and m_depth. The depth
// has to survive, because SetFromName raises it around a nested SetFromObject that may come
// through here; zeroing it would defeat the nesting limit.
void CZR_PDFParser_ColorSpace::Reset()
{
    family = kPdfSpaceUnset;
    deviceKind = 0;
    iccMarker = 0;
    specialKind = 0;
    alternate.reset();
    colorantMap.clear();
    palette.clear();
    componentCount = 0;
    colorantName.clear();
    hasTintTransform = false;
}

// Device names and Pattern are matched before the page's resources, so a resource of the same name
// does not replace them. Reset runs after a match, so a name that is neither built in nor found
// leaves the space as it was.
bool CZR_PDFParser_ColorSpace::SetFromName(const std::string& name)
{
    // The short names G, RGB and CMYK are the abbreviations PDF allows in inline images.
    static const struct {
        const char* name;
        int32_t kind;
    } kDevices[] = {{"DeviceGray", kPdfDeviceGray}, {"DeviceRGB", kPdfDeviceRgb}, {"DeviceCMYK", kPdfDeviceCmyk},
                    {"G", kPdfDeviceGray},          {"RGB", kPdfDeviceRgb},       {"CMYK", kPdfDeviceCmyk}};
    for (const auto& device : kDevices) {
        if (name == device.name) {
            Reset();
            family = kPdfSpaceDevice;
            deviceKind = device.kind;
            return true;
        }
    }
    if (name == "Pattern") {
        // The plain name is the Pattern space as much as [/Pattern] is; writers such as cairo
        // use nothing else, and scn then names the pattern.
        Reset();
        family = kPdfSpaceSpecial;
        specialKind = kPdfSpecialPattern;
        deviceKind = kPdfDeviceRgb;
        return true;
    }
    if (!parser)
        return false;
    PdfObject* entry = parser->FindResource("ColorSpace", name);
    // A resource naming itself, or a long chain of names, ends here.
    if (!entry || m_depth >= kMaxSpaceDepth)
        return false;
    // The depth is counted in this object because a name is resolved in place. A resource /A whose
    // value is /A raises it from 0 to 4 in four rounds, the fifth call gives up, and each round
    // takes its own step back on the way out.
    ++m_depth;
    const bool set = SetFromObject(entry);
    --m_depth;
    return set;
}

// Reads a space given as a name, a reference or an array. False does not mean that nothing
// changed: the array branches call Reset and set the family before they read the details, which is
// why ReadIccBased and ReadIndexed look at the family as well as, or instead of, the result.
bool CZR_PDFParser_ColorSpace::SetFromObject(PdfObject* object)
{
    colorantMap.clear();
    if (!object)
        return false;
    PdfMemDocument* document = parser ? parser->GetDocument() : nullptr;
    if (object->IsName())
        return SetFromName(object->GetName().GetName());
    PdfObject* array = pdfread::Resolve(document, object);
    if (!array)
        return false;
    // A reference may lead to a plain name, which the check on the unresolved object above cannot
    // see.
    if (array->IsName())
        return SetFromName(array->GetName().GetName());
    if (!array->IsArray() || array->GetArray().empty() || !array->GetArray()[0].IsName())
        return false;
    const PdfArray& items = array->GetArray();
    const std::string kind = items[0].GetName().GetName();
    if (kind == "DeviceN") {
        Reset();
        family = kPdfSpaceSpecial;
        specialKind = kPdfSpecialDeviceN;
        static const char* const kProcess[] = {"Cyan", "Magenta", "Yellow", "Black"};
        PdfObject* names = items.size() > 1 ? pdfread::Resolve(document, const_cast<PdfObject*>(&items[1])) : nullptr;
        if (names && names->IsArray()) {
            for (const PdfObject& colorant : names->GetArray()) {
                if (!colorant.IsName())
                    continue;
                const std::string text = colorant.GetName().GetName();
                // Process colorants are noted as 0 to 3, the order in which SetComponent lists c,
                // m, y and k. Other colorant names leave no entry.
                for (int32_t i = 0; i < 4; ++i)
                    if (text == kProcess[i])
                        colorantMap.push_back(i);
            }
        }
        return true;
    }
    if (kind == "ICCBased") {
        Reset();
        family = kPdfSpaceIcc;
        // SetColor and SetColorN take their ICC branch while this is 4; Reset clears it when
        // another space is read.
        iccMarker = 4;
        return ReadIccBased(array);
    }
    if (kind == "Indexed" || kind == "I") {
        Reset();
        family = kPdfSpaceSpecial;
        specialKind = kPdfSpecialIndexed;
        return ReadIndexed(array);
    }
    if (kind == "Pattern") {
        Reset();
        family = kPdfSpaceSpecial;
        specialKind = kPdfSpecialPattern;
        deviceKind = kPdfDeviceRgb;
        return false;
    }
    // Expects the name, the colorant, the alternate space and the tint transform. With an
    // alternate other than the name DeviceCMYK, deviceKind stays 0 from Reset, and SetComponent
    // then turns the tint into a grey.
    if (kind == "Separation") {
        Reset();
        family = kPdfSpaceSpecial;
        specialKind = kPdfSpecialSeparation;
        if (items.size() < 4)
            return false;
        if (items[1].IsName())
            colorantName = items[1].GetName().GetName();
        if (items[2].IsName() && items[2].GetName().GetName() == "DeviceCMYK")
            deviceKind = kPdfDeviceCmyk;
        hasTintTransform = items[3].IsDictionary();
        return true;
    }
    // The calibrated spaces are read as the device space of their components, as viewers do
    // without a colour management module: white stays white, so a soft mask drawn in them masks
    // as it should.
    if (kind == "CalRGB")
        return SetFromName("DeviceRGB");
    if (kind == "CalGray")
        return SetFromName("DeviceGray");
    // Device spaces may also come as a one-element array.
    if (items.size() == 1)
        return SetFromName(kind);
    return false;
}

// Takes the component count from N and the space under Alternate; the profile itself is not
// interpreted. Without N the count stays 0, and SampleComponents then asks the alternate.
bool CZR_PDFParser_ColorSpace::ReadIccBased(PdfObject* array)
{
    PdfMemDocument* document = parser ? parser->GetDocument() : nullptr;
    const PdfArray& items = array->GetArray();
    // The profile is a stream, and PDF streams are indirect objects, so a direct item here cannot
    // be one.
    if (items.size() < 2 || !items[1].IsReference())
        return false;
    PdfObject* profile = pdfread::Resolve(document, const_cast<PdfObject*>(&items[1]));
    std::string bytes;
    // The decoded bytes are not used further; decoding them here rejects a profile whose stream
    // cannot be read.
    if (!profile || !pdfread::DecodedStream(profile, bytes))
        return false;
    if (profile->IsDictionary()) {
        PdfObject* n = pdfread::ResolvedKey(document, profile, "N");
        if (n && pdfread::IsNumeric(*n))
            componentCount = static_cast<int32_t>(pdfread::NumberOf(*n));
        if (PdfObject* alternateEntry = pdfread::Key(profile, "Alternate")) {
            if (m_depth < kMaxSpaceDepth) {
                auto space = std::make_unique<CZR_PDFParser_ColorSpace>(parser, role);
                // The alternate starts one level deeper than its owner, so profiles that name each
                // other as alternates stop at kMaxSpaceDepth instead of recursing without end.
                space->m_depth = m_depth + 1;
                // A space that was recognised is kept even when SetFromObject returned false,
                // since its family is then set; one that stayed unset is dropped.
                if (space->SetFromObject(alternateEntry) || space->family != kPdfSpaceUnset)
                    alternate = std::move(space);
            }
        }
    }
    return true;
}

namespace {

// An Indexed space's base read as CIE L*a*b*, its palette converted to sRGB.
constexpr int32_t kIndexedOverLab = -1;

struct LabSpace {
    double range[4] = {-100, 100, -100, 100};

    // A palette byte of a* (axis 0) or b* (axis 1) within the space's range.
    double Scaled(uint8_t value, int axis) const
    {
        // Byte 0 gives the lower bound and 255 the upper. With the default range, byte 128 gives
        // -100 + 128 / 255 * 200, about 0.39, so a neutral colour comes out very slightly off
        // zero.
        return range[2 * axis] + value / 255.0 * (range[2 * axis + 1] - range[2 * axis]);
    }

    // Takes l from 0 to 100 and gives sRGB components from 0 to 1. For l = 100 and a = b = 0, fy
    // is 1, XYZ is (0.9642, 1, 0.8249) and the three linear channels come to about 1, which is
    // white.
    void ToRgb(double l, double a, double b, double& r, double& g, double& bl) const
    {
        // The CIE inverse: a cube above 6/29 and a straight line below it, the two meeting there
        // at about 0.00886. For l = 0, fy is 16/116 = 4/29, the line gives exactly 0, and black
        // stays black.
        auto inverse = [](double t) { return t > 6.0 / 29.0 ? t * t * t : 3.0 * (6.0 / 29.0) * (6.0 / 29.0) * (t - 4.0 / 29.0); };
        // Relative to the space's own white, which is taken to D50 (white stays white).
        const double fy = (l + 16.0) / 116.0;
        const double x = 0.9642 * inverse(fy + a / 500.0);
        const double y = inverse(fy);
        const double z = 0.8249 * inverse(fy - b / 200.0);
        // XYZ (D50) to linear sRGB with the Bradford-adapted matrix, then the sRGB curve.
        const double lr = 3.1338561 * x - 1.6168667 * y - 0.4906146 * z;
        const double lg = -0.9787684 * x + 1.9161415 * y + 0.0334540 * z;
        const double lb = 0.0719453 * x - 0.2289914 * y + 1.4052427 * z;
        auto curve = [](double v) {
            // Lab reaches colours that sRGB cannot show; each channel is cut to 0 to 1 on its own
            // before the curve is applied.
            v = std::clamp(v, 0.0, 1.0);
            return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
        };
        r = curve(lr);
        g = curve(lg);
        bl = curve(lb);
    }
};

// A [/Lab << ... >>] space, its range read where given.
bool ReadLab(PdfMemDocument* document, PdfObject* entry, LabSpace& out)
{
    // False means that the entry is no Lab array, and out is then untouched, so ReadIndexed can go
    // on to try it as another kind of space.
    PdfObject* array = pdfread::Resolve(document, entry);
    if (!array || !array->IsArray() || array->GetArray().size() < 2 || !array->GetArray()[0].IsName() ||
        array->GetArray()[0].GetName().GetName() != "Lab")
        return false;
    PdfObject* parameters = pdfread::Resolve(document, const_cast<PdfObject*>(&array->GetArray()[1]));
    std::vector<double> numbers;
    // One finiteness test on the sum covers all four numbers, as a NaN or an infinity among them
    // makes the sum non-finite. A missing or unusable Range keeps the default of -100 to 100.
    if (pdfread::NumbersOf(document, pdfread::ResolvedKey(document, parameters, "Range"), numbers) &&
        numbers.size() == 4 && std::isfinite(numbers[0] + numbers[1] + numbers[2] + numbers[3]))
        std::copy(numbers.begin(), numbers.end(), out.range);
    return true;
}

} // namespace

// Turns the lookup table into packed 0x00BBGGRR entries and sets deviceKind to the device space
// the table was read as. The caller has already run Reset, so a failure leaves the palette empty
// and SampleComponents returns 0.
bool CZR_PDFParser_ColorSpace::ReadIndexed(PdfObject* array)
{
    PdfMemDocument* document = parser ? parser->GetDocument() : nullptr;
    const PdfArray& items = array->GetArray();
    // The items are the kind, the base space, the highest index and the lookup table.
    if (items.size() != 4)
        return false;
    // The base: a device name, or a space given by reference (an ICCBased array) whose samples
    // are read by their component count.
    std::string baseName;
    int32_t baseKind = 0;
    LabSpace lab;
    if (items[1].IsName()) {
        baseName = items[1].GetName().GetName();
    } else if (ReadLab(document, const_cast<PdfObject*>(&items[1]), lab)) {
        // Lab is tried first because SetFromObject has no branch for it and would leave the base
        // unset.
        baseKind = kIndexedOverLab;
    } else if (m_depth < kMaxSpaceDepth) {
        // The base serves only to find out how the table's bytes are grouped, so a temporary is
        // enough. It starts one level deeper, which bounds Indexed spaces built on one another.
        CZR_PDFParser_ColorSpace base(parser, role);
        base.m_depth = m_depth + 1;
        (void)base.SetFromObject(const_cast<PdfObject*>(&items[1]));
        // For a profile the component count decides. A device alternate is consulted when the
        // count is not 1, 3 or 4, and if that fails too the kind stays 0, unknown.
        if (base.family == kPdfSpaceDevice)
            baseKind = base.deviceKind;
        else if (base.family == kPdfSpaceIcc)
            baseKind = base.componentCount == 1 ? kPdfDeviceGray
                       : base.componentCount == 4 ? kPdfDeviceCmyk
                       : base.componentCount == 3 ? kPdfDeviceRgb
                       : base.alternate && base.alternate->family == kPdfSpaceDevice ? base.alternate->deviceKind
                                                                                       : 0;
    }
    if (baseName == "DeviceGray" || baseName == "G")
        baseKind = kPdfDeviceGray;
    else if (baseName == "DeviceRGB" || baseName == "RGB")
        baseKind = kPdfDeviceRgb;
    else if (baseName == "DeviceCMYK" || baseName == "CMYK")
        baseKind = kPdfDeviceCmyk;
    // The file gives the highest index, not the count, so 255 means 256 entries. The clamp keeps
    // the size between 1 and 256 whatever number the file holds; a missing one gives a single
    // entry.
    size_t size = 1;
    PdfObject* hival = pdfread::Resolve(document, const_cast<PdfObject*>(&items[2]));
    if (hival && pdfread::IsNumeric(*hival))
        size = static_cast<size_t>(std::clamp(pdfread::NumberOf(*hival), 0.0, 255.0)) + 1;
    // The lookup table: a stream (decoded by its filters) or a string.
    std::string lookup;
    PdfObject* table = pdfread::Resolve(document, const_cast<PdfObject*>(&items[3]));
    if (!table)
        return false;
    if (table->HasStream()) {
        if (!pdfread::DecodedStream(table, lookup))
            return false;
    } else if (table->IsString() || table->IsHexString()) {
        const PdfString& text = table->GetString();
        // Copied with its length, since a table is binary and may hold zero bytes at which a C
        // string would end.
        lookup.assign(text.GetString(), text.GetLength());
    } else {
        return false;
    }
    // A table of one entry over an unknown base is still read, as grey; a larger one is refused in
    // the default case below.
    if (baseKind == 0 && size == 1)
        baseKind = kPdfDeviceGray;
    // Read as unsigned, because char may be signed and bytes above 127 would then turn negative in
    // the shifts and divisions.
    const auto* bytes = reinterpret_cast<const uint8_t*>(lookup.data());
    const size_t length = lookup.size();
    // Entries that a short table does not reach stay 0, black. Seven bytes for four RGB entries
    // fill entries 0 and 1; entry 2 would need byte 8, so it and entry 3 stay black.
    palette.assign(size, 0);
    switch (baseKind) {
    case kPdfDeviceGray:
        // The multiplication repeats the grey byte in all three channels: 0x80 becomes 0x808080.
        for (size_t i = 0; i < size && i < length; ++i)
            palette[i] = uint32_t(bytes[i]) * 0x010101u;
        break;
    case kPdfDeviceRgb:
        for (size_t i = 0; i < size && 3 * i + 2 < length; ++i)
            palette[i] = uint32_t(bytes[3 * i]) | uint32_t(bytes[3 * i + 1]) << 8 | uint32_t(bytes[3 * i + 2]) << 16;
        break;
    case kPdfDeviceCmyk:
        for (size_t i = 0; i < size && 4 * i + 3 < length; ++i) {
            double rr, gg, bb;
            CmykToRgb(bytes[4 * i] / 255.0, bytes[4 * i + 1] / 255.0, bytes[4 * i + 2] / 255.0, bytes[4 * i + 3] / 255.0,
                      rr, gg, bb);
            palette[i] = PackPdfRgb(rr, gg, bb);
        }
        break;
    case kIndexedOverLab:
        for (size_t i = 0; i < size && 3 * i + 2 < length; ++i) {
            double rr, gg, bb;
            // The first byte spans L* from 0 to 100; the other two span the ranges of a* and b*
            // that the space declares.
            lab.ToRgb(bytes[3 * i] / 255.0 * 100.0, lab.Scaled(bytes[3 * i + 1], 0), lab.Scaled(bytes[3 * i + 2], 1), rr,
                      gg, bb);
            palette[i] = PackPdfRgb(rr, gg, bb);
        }
        // The palette now holds RGB, and the private marker must not leave this function as a
        // deviceKind.
        baseKind = kPdfDeviceRgb;
        break;
    default:
        palette.clear();
        return false;
    }
    deviceKind = baseKind;
    return true;
}

// The number of samples one pixel takes in this space, 0 when it cannot be told. An Indexed pixel
// is a single index, provided its palette was read. A profile without a usable count follows its
// alternate, or counts as 3 when it has none.
int32_t CZR_PDFParser_ColorSpace::SampleComponents() const
{
    if (family == kPdfSpaceDevice)
        return deviceKind == kPdfDeviceGray ? 1 : deviceKind == kPdfDeviceRgb ? 3 : deviceKind == kPdfDeviceCmyk ? 4 : 0;
    if (family == kPdfSpaceIcc) {
        if (componentCount == 1 || componentCount == 3 || componentCount == 4)
            return componentCount;
        return alternate ? alternate->SampleComponents() : 3;
    }
    if (family == kPdfSpaceSpecial && specialKind == kPdfSpecialIndexed && !palette.empty())
        return 1;
    return 0;
}

// Passes r, g and b to the parser's callback for this role. Without a parser or a callback the
// colour is still held here but nobody is told.
void CZR_PDFParser_ColorSpace::Report()
{
    if (!parser)
        return;
    const CZR_PDFParserCallbacks& callbacks = parser->callbacks;
    auto call = role == kPdfRoleStroke ? callbacks.StrokeColor : callbacks.FillColor;
    if (call)
        call(r, g, b, callbacks.userData);
}

// Takes as many operands as the space has components, converts them to r, g and b and reports the
// colour. When the operands do not suffice, or kind is unknown, the former colour stays and
// nothing is reported.
bool CZR_PDFParser_ColorSpace::SetDeviceColor(int32_t kind, CZR_PDFOperandStack& stack)
{
    double v[4];
    switch (kind) {
    case kPdfDeviceGray:
        if (!stack.TakeNumbers(1, v))
            return false;
        r = g = b = v[0];
        break;
    case kPdfDeviceRgb:
        if (!stack.TakeNumbers(3, v))
            return false;
        r = v[0];
        g = v[1];
        b = v[2];
        break;
    case kPdfDeviceCmyk:
        if (!stack.TakeNumbers(4, v))
            return false;
        CmykToRgb(v[0], v[1], v[2], v[3], r, g, b);
        break;
    default:
        return false;
    }
    Report();
    return true;
}

// Sets a colour in a device space, or in a profile through its alternate. Other spaces return
// false and leave the operands on the stack.
bool CZR_PDFParser_ColorSpace::SetColor(CZR_PDFOperandStack& stack)
{
    if (family == kPdfSpaceDevice)
        return SetDeviceColor(deviceKind, stack);
    if (family == kPdfSpaceIcc && iccMarker == 4 && alternate) {
        // The alternate was made with this space's role and parser, so it reports the colour
        // itself. The values are only copied afterwards; a Report here would make the callback run
        // twice.
        if (!alternate->SetColor(stack))
            return false;
        r = alternate->r;
        g = alternate->g;
        b = alternate->b;
        return true;
    }
    return false;
}

// Unlike SetColor, a profile is read here by its component count and needs no alternate. In a
// Pattern space, the top operand decides between a named pattern and a plain colour.
bool CZR_PDFParser_ColorSpace::SetColorN(CZR_PDFOperandStack& stack)
{
    if (family == kPdfSpaceDevice)
        return SetDeviceColor(deviceKind, stack);
    if (family == kPdfSpaceIcc && iccMarker == 4) {
        const int32_t kind = componentCount == 1   ? kPdfDeviceGray
                             : componentCount == 3 ? kPdfDeviceRgb
                             : componentCount == 4 ? kPdfDeviceCmyk
                                                   : 0;
        // Kind 0, for a count other than 1, 3 or 4, makes SetDeviceColor return false before it
        // takes an operand.
        return SetDeviceColor(kind, stack);
    }
    if (family != kPdfSpaceSpecial || specialKind != kPdfSpecialPattern || !parser)
        return false;
    if (stack.TopIsName()) {
        std::string name;
        (void)stack.TakeName(name);
        PdfObject* entry = parser->FindResource("Pattern", name);
        if (!entry || !entry->IsReference())
            return false;
        PdfObject* object = pdfread::Resolve(parser->GetDocument(), entry);
        if (!object)
            return false;
        auto pattern = std::make_unique<CZR_PDFParser_Pattern>(parser);
        // A pattern that cannot be read, is meant for strokes or has no callback to go to is freed
        // here by its unique_ptr.
        if (!pattern->Read(object) || role != kPdfRoleFill || !parser->callbacks.Pattern)
            return false;
        // Ownership passes to the callback's receiver with release, so the checks that can fail
        // have to come before this line.
        parser->callbacks.Pattern(pattern.release(), parser->callbacks.userData);
        return true;
    }
    if (stack.TopIsNumber()) {
        if (role != kPdfRoleFill || !parser->callbacks.FillColor)
            return false;
        double v[3];
        if (deviceKind == kPdfDeviceGray) {
            if (!stack.TakeNumbers(1, v))
                return false;
            r = g = b = v[0];
        } else {
            if (!stack.TakeNumbers(3, v))
                return false;
            r = v[0];
            g = v[1];
            b = v[2];
        }
        Report();
        return true;
    }
    // An operand that is neither a name nor a number is dropped, so that it is not left on top for
    // the next operator.
    stack.Pop(1);
    return false;
}

// SetComponent writes just the channels its index selects, so call this before setting a new
// colour; otherwise a black left from the last one, for instance, would darken the next.
void CZR_PDFParser_ColorSpace::ClearComponents()
{
    c = m = y = k = r = g = b = 0.0;
}

// Stores one component by its position, in c, m, y, k or in r, g, b according to the space;
// ComponentsToRgb makes the colour from them. Indices beyond the space's components are ignored,
// and values are not clamped until they are packed. An Indexed space stores nothing here, as its
// colours are in the palette.
void CZR_PDFParser_ColorSpace::SetComponent(double value, size_t index)
{
    if (family == kPdfSpaceDevice) {
        if (deviceKind == kPdfDeviceCmyk) {
            double* process[] = {&c, &m, &y, &k};
            if (index < 4)
                *process[index] = value;
        } else if (deviceKind == kPdfDeviceRgb) {
            double* rgb[] = {&r, &g, &b};
            if (index < 3)
                *rgb[index] = value;
        } else if (deviceKind == kPdfDeviceGray) {
            r = g = b = value;
        }
    } else if (family == kPdfSpaceSpecial && specialKind == kPdfSpecialDeviceN) {
        if (index < colorantMap.size()) {
            double* process[] = {&c, &m, &y, &k};
            const int32_t which = colorantMap[index];
            if (which >= 0 && which < 4)
                *process[which] = value;
        }
    } else if (family == kPdfSpaceIcc) {
        // A profile's components read as the device space of their count.
        if (componentCount == 4) {
            double* process[] = {&c, &m, &y, &k};
            if (index < 4)
                *process[index] = value;
        } else if (componentCount == 1) {
            r = g = b = value;
        } else if (index < 3) {
            double* rgb[] = {&r, &g, &b};
            *rgb[index] = value;
        }
    } else if (family == kPdfSpaceSpecial && specialKind == kPdfSpecialSeparation && index == 0) {
        // A tint is the amount of its colorant: full tint inks darkest.
        if (deviceKind == kPdfDeviceCmyk)
            k = value;
        else
            r = g = b = 1.0 - value;
    }
}

// Packs what SetComponent stored. The test must name the same spaces for which SetComponent fills
// c, m, y and k; a space missing from it would be packed from r, g and b, which were not written.
// A Separation tint of 0.25 without DeviceCMYK is held as grey 0.75 and gives 0xBFBFBF.
uint32_t CZR_PDFParser_ColorSpace::ComponentsToRgb() const
{
    const bool process =
        (family == kPdfSpaceDevice && deviceKind == kPdfDeviceCmyk) ||
        (family == kPdfSpaceIcc && componentCount == 4) ||
        (family == kPdfSpaceSpecial &&
         (specialKind == kPdfSpecialDeviceN || (specialKind == kPdfSpecialSeparation && deviceKind == kPdfDeviceCmyk)));
    if (!process)
        return PackPdfRgb(r, g, b);
    double rr, gg, bb;
    CmykToRgb(c, m, y, k, rr, gg, bb);
    return PackPdfRgb(rr, gg, bb);
}
