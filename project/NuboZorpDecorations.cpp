// The decorations of an object element (rhinestone, lattice, line-fill and pierce settings, the
// cut material preset) and its pattern and gradient fills.

#include "project/NuboZorp.h"

#include "core/AppFolders.h"
#include "core/Gradient.h"
#include "core/WideStringBuffer.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "cutters/CutMaterialPresetManager.h"
#include "document/NuboFillPattern.h"
#include "document/NuboObject.h"
#include "document/NuboRhinestoneLibrary.h"
#include "document/services/EffectSettings.h"
#include "imaging/Image.h"
#include "imaging/codecs/ImageJpg.h"
#include "imaging/codecs/ImagePng.h"
#include "project/NuboZorpAssets.h"
#include "project/NuboZorpAttributes.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zorp;

namespace {

// Lengths a rebuild can live with: below the lower bound a decoration would need millions of
// pieces, above the upper one it is not a design any more. Inches; millimetres for rhinestones.
constexpr double kShortestInches = 0.001;
constexpr double kLongestInches = 1000.0;
constexpr double kShortestMillimetres = 0.01;
constexpr double kLongestMillimetres = 25400.0;
// More hatch directions than this repeat lines that already lie next to each other.
constexpr int32_t kMostHatchDirections = 90;

constexpr const char* kSourceTypes[] = {"library", "file", "nubopat"};
constexpr const char* kOffsetTypes[] = {"none", "row", "column"};
constexpr const char16_t* kOffsetTypesWide[] = {u"none", u"row", u"column"};

template <size_t N> const char* KeywordOf(const char* const (&keywords)[N], int32_t value)
{
    return value >= 0 && static_cast<size_t>(value) < N ? keywords[value] : "";
}

} // namespace

// ---- The decorations in their written order ------------------------------------------------------------

void CZR_NuboZorp::WriteDecorations(CZR_NuboObject& object, CZR_XmlWriter& writer, bool withCmpreset)
{
    WriteRhinestone(object, writer);
    WriteLattice(object, writer);
    WriteLinefill(object, writer);
    WritePierce(object, writer);
    WritePatternFill(object, writer);
    WriteGradientFill(object, writer);
    if (withCmpreset)
        WriteCmpreset(object, writer);
}

bool CZR_NuboZorp::ReadDecorationChild(CZR_NuboObject& object, const WideStringBuffer& name, const XmlValue& child)
{
    if (name.Equals(u"rhinestone", true)) {
        CZR_NuboRhinestoneSettings settings;
        if (ReadRhinestone(settings, child))
            object.SetRhinestoneSettings(&settings, false);
    } else if (name.Equals(u"lattice", true)) {
        CZR_NuboLatticeSettings settings;
        if (ReadLattice(settings, child))
            object.SetLatticeSettings(&settings, false);
    } else if (name.Equals(u"linefill", true)) {
        CZR_NuboLineFillSettings settings;
        if (ReadLinefill(settings, child))
            object.SetLineFillSettings(&settings, false);
    } else if (name.Equals(u"pierce", true)) {
        CZR_NuboPierceSettings settings;
        if (ReadPierce(settings, child))
            object.SetPierceSettings(&settings, false);
    } else if (name.Equals(u"pattern_fill", true)) {
        CZR_NuboFillPattern pattern;
        if (ReadPatternFill(pattern, child))
            object.SetFillPattern(&pattern);
    } else if (name.Equals(u"gradient_fill", true)) {
        CZR_NuboGradient gradient;
        if (ReadGradientFill(gradient, child))
            object.SetGradient(&gradient, nullptr);
    } else if (name.Equals(u"cmpreset", true)) {
        CZR_NuboCutMaterialPreset preset;
        if (ReadCmpreset(preset, child))
            object.SetCutMaterialPreset(&preset);
    } else {
        return false;
    }
    return true;
}

// A length read into out only when a rebuild can live with it; a refused one keeps the default.
static void ReadBoundedLength(CZR_NuboZorp& zorp, const XmlValue& element, const char* name, double shortest,
                              double longest, double& out, bool& refused)
{
    double value = 0.0;
    const ReadResult read = ReadFiniteDouble(element, name, value);
    if (read == ReadResult::Absent)
        return;
    if (read == ReadResult::Refused || !(value >= shortest && value <= longest)) {
        refused = true;
        return;
    }
    out = value;
    (void)zorp;
}

// ---- Rhinestones --------------------------------------------------------------------------------------

void CZR_NuboZorp::WriteRhinestoneElement(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    const CZR_NuboRhinestoneSettings* settings = object.GetRhinestoneSettings();
    if (!settings)
        return;
    WideStringBuffer stoneName;
    if (settings->stone && settings->stone->object)
        stoneName = settings->stone->object->GetName();
    writer.WriteNarrow("<rhinestone");
    WriteTextAttribute(writer, "name", stoneName);
    WriteDoubleAttribute(writer, "sizemm", settings->stoneSize);
    WriteDoubleAttribute(writer, "spacingmm", settings->spacing);
    if (m_version >= 5)
        WriteBoolAttribute(writer, "aa", settings->secondFlag);
    WriteBoolAttribute(writer, "fill", settings->fill);
    writer.WriteNarrow(" />\n");
}

bool CZR_NuboZorp::ReadRhinestoneElement(CZR_NuboRhinestoneSettings& settings, const XmlValue& element)
{
    WideStringBuffer name;
    if (ReadText(element, "name", name) && !name.IsEmpty()) {
        // Without a user set there is nothing to look the stone up in: the record keeps its own.
        if (const CZR_NuboRhinestoneSet* set = CZR_NuboRhinestoneLibrary::GetUserRhinestoneSet()) {
            if (set->stones.empty())
                return true;
            const CZR_NuboRhinestoneStone* stone = CZR_NuboRhinestoneLibrary::FindStone(set, name.GetText());
            settings.stone = stone ? stone : set->stones.front().get();
        }
    }
    bool refused = false;
    ReadBoundedLength(*this, element, "sizemm", kShortestMillimetres, kLongestMillimetres, settings.stoneSize, refused);
    ReadBoundedLength(*this, element, "spacingmm", kShortestMillimetres, kLongestMillimetres, settings.spacing,
                      refused);
    if (refused)
        NotePartlyRead();
    bool flag = false;
    if (m_version >= 5 && ReadBool(element, "aa", flag))
        settings.secondFlag = flag;
    if (ReadBool(element, "fill", flag))
        settings.fill = flag;
    return true;
}

// ---- Lattices, line fills and pierce points -----------------------------------------------------------

void CZR_NuboZorp::WriteLatticeElement(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    const CZR_NuboLatticeSettings* settings = object.GetLatticeSettings();
    if (!settings)
        return;
    const uint32_t both = CZR_NuboLatticeSettings::kHorizontal | CZR_NuboLatticeSettings::kVertical;
    const uint32_t lines = settings->lines & both;
    writer.WriteNarrow("<lattice");
    WriteKeywordAttribute(writer, "line",
                          lines == both                                   ? "a"
                          : lines == CZR_NuboLatticeSettings::kHorizontal ? "h"
                          : lines == CZR_NuboLatticeSettings::kVertical   ? "v"
                                                                          : "");
    WriteDoubleAttribute(writer, "w", settings->width);
    WriteDoubleAttribute(writer, "g", settings->gap);
    WriteDoubleAttribute(writer, "a", settings->angle);
    WriteDoubleAttribute(writer, "r", settings->rotate);
    WriteBoolAttribute(writer, "i", settings->inverse);
    writer.WriteNarrow(" />\n");
}

bool CZR_NuboZorp::ReadLatticeElement(CZR_NuboLatticeSettings& settings, const XmlValue& element)
{
    constexpr const char* kLines[] = {"a", "h", "v"};
    constexpr uint32_t kBits[] = {3, 1, 2};
    const int32_t line = FindKeyword(element, "line", kLines, 3);
    if (line >= 0)
        settings.lines = kBits[line];
    bool refused = false;
    ReadBoundedLength(*this, element, "w", kShortestInches, kLongestInches, settings.width, refused);
    ReadBoundedLength(*this, element, "g", kShortestInches, kLongestInches, settings.gap, refused);
    refused = !ReadFiniteDoubles(element, {{"a", &settings.angle}, {"r", &settings.rotate}}) || refused;
    if (refused)
        NotePartlyRead();
    bool flag = false;
    if (ReadBool(element, "i", flag))
        settings.inverse = flag;
    return true;
}

void CZR_NuboZorp::WriteLinefillElement(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    const CZR_NuboLineFillSettings* settings = object.GetLineFillSettings();
    if (!settings)
        return;
    writer.WriteNarrow("<linefill");
    WriteDoubleAttribute(writer, "s", settings->spacing);
    WriteDoubleAttribute(writer, "a", settings->angle);
    WriteIntAttribute(writer, "h", settings->extraDirections);
    WriteBoolAttribute(writer, "k", settings->keepOutline);
    WriteBoolAttribute(writer, "d", settings->alternate);
    writer.WriteNarrow(" />\n");
}

bool CZR_NuboZorp::ReadLinefillElement(CZR_NuboLineFillSettings& settings, const XmlValue& element)
{
    bool refused = false;
    ReadBoundedLength(*this, element, "s", kShortestInches, kLongestInches, settings.spacing, refused);
    refused = !ReadFiniteDoubles(element, {{"a", &settings.angle}}) || refused;
    int32_t hatch = 0;
    if (ReadInt(element, "h", hatch)) {
        if (hatch >= 0 && hatch <= kMostHatchDirections)
            settings.extraDirections = hatch;
        else
            refused = true;
    }
    if (refused)
        NotePartlyRead();
    bool flag = false;
    if (ReadBool(element, "k", flag))
        settings.keepOutline = flag;
    if (ReadBool(element, "d", flag))
        settings.alternate = flag;
    return true;
}

void CZR_NuboZorp::WritePierceElement(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    const CZR_NuboPierceSettings* settings = object.GetPierceSettings();
    if (!settings)
        return;
    writer.WriteNarrow("<pierce");
    WriteDoubleAttribute(writer, "s", settings->value);
    writer.WriteNarrow(" />\n");
}

bool CZR_NuboZorp::ReadPierceElement(CZR_NuboPierceSettings& settings, const XmlValue& element)
{
    bool refused = false;
    ReadBoundedLength(*this, element, "s", kShortestInches, kLongestInches, settings.value, refused);
    if (refused)
        NotePartlyRead();
    return true;
}

// ---- Cut material presets ----------------------------------------------------------------------------

void CZR_NuboZorp::WriteCmpresetElement(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    const CZR_NuboCutMaterialPreset* preset = object.GetCutMaterialPreset();
    if (!preset)
        return;
    writer.WriteNarrow("<cmpreset");
    WriteKeywordAttribute(writer, "t",
                          preset->type == CZR_NuboCutMaterialPreset::kTypeCut    ? "c"
                          : preset->type == CZR_NuboCutMaterialPreset::kTypeDraw ? "d"
                                                                                 : "");
    WriteTextAttribute(writer, "n", preset->name);
    WriteBoolAttribute(writer, "l", preset->standard);
    writer.WriteNarrow(" />\n");
}

bool CZR_NuboZorp::ReadCmpresetElement(CZR_NuboCutMaterialPreset& preset, const XmlValue& element)
{
    constexpr const char* kTypes[] = {"c", "d"};
    const int32_t type = FindKeyword(element, "t", kTypes, 2);
    if (type >= 0)
        preset.type = type;
    WideStringBuffer name;
    if (ReadText(element, "n", name) && !name.IsEmpty())
        preset.name = name;
    bool flag = false;
    if (ReadBool(element, "l", flag))
        preset.standard = flag;
    return true;
}

// ---- Pattern fills -----------------------------------------------------------------------------------

void CZR_NuboZorp::WritePatternFillElement(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    CZR_NuboFillPattern* pattern = nullptr;
    object.GetFillPattern(pattern);
    if (!pattern)
        return;
    const bool numberMode = (m_context.writeFlags & kZorpWriteImagesByReference) != 0;
    writer.WriteNarrow("<pattern_fill");
    WritePathAttribute(writer, "img_src2", pattern->sourceFile);
    if (numberMode) {
        WritePathAttribute(writer, "img_srci", pattern->importFile);
        WritePathAttribute(writer, "thumb_src", pattern->thumbnailFile);
        WritePathAttribute(writer, "img_src_tmp", pattern->temporaryFile);
    }
    WriteKeywordAttribute(writer, "src_type", KeywordOf(kSourceTypes, pattern->sourceType));
    WriteDoubleAttribute(writer, "origin_x", pattern->originX);
    WriteDoubleAttribute(writer, "origin_y", pattern->originY);
    WriteDoubleAttribute(writer, "width", pattern->width);
    WriteDoubleAttribute(writer, "height", pattern->height);
    WriteKeywordAttribute(writer, "offset_type", KeywordOf(kOffsetTypes, pattern->offsetType));
    WriteDoubleAttribute(writer, "offset", pattern->offset);
    WriteDoubleAttribute(writer, "rotate", pattern->rotate);
    WriteDoubleAttribute(writer, "skew", pattern->skew);
    WriteBoolAttribute(writer, "transform_sync", pattern->transformSync);
    WriteBoolAttribute(writer, "mirror_h", pattern->mirrorHorizontal);
    WriteBoolAttribute(writer, "mirror_v", pattern->mirrorVertical);
    WriteDoubleAttribute(writer, "img_w", pattern->pictureWidth);
    WriteDoubleAttribute(writer, "img_h", pattern->pictureHeight);
    WriteIntAttribute(writer, "img_dpix", pattern->resolutionX);
    WriteIntAttribute(writer, "img_dpiy", pattern->resolutionY);
    WriteIntAttribute(writer, "img_data_id", pattern->numbers.sequence);
    WriteIntAttribute(writer, "img_data_id2", pattern->numbers.id);
    WriteIntAttribute(writer, "img_th_w", pattern->thumbnailWidth);
    WriteIntAttribute(writer, "img_th_h", pattern->thumbnailHeight);
    if (!numberMode) {
        size_t length = 0;
        std::unique_ptr<uint8_t[]> jpeg = pattern->GetJpegBytes(length);
        if (jpeg && length > 0 && length <= UINT32_MAX) {
            WriteKeywordAttribute(writer, "img_data_type", "jpg");
            WriteIntAttribute(writer, "img_data_sz", static_cast<int32_t>(length));
            BeginAttribute(writer, "img_data");
            writer.WriteBase64(jpeg.get(), static_cast<uint32_t>(length));
            writer.WriteNarrow("\"");
        } else {
            WriteKeywordAttribute(writer, "img_data_type", "png");
            CZR_Image picture;
            std::vector<uint8_t> png;
            if (pattern->DecodeTemporaryFile(picture) && EncodePngToMemory(picture, png) && !png.empty() &&
                png.size() <= UINT32_MAX) {
                WriteIntAttribute(writer, "img_data_sz", static_cast<int32_t>(png.size()));
                BeginAttribute(writer, "img_data");
                writer.WriteBase64(png.data(), static_cast<uint32_t>(png.size()));
                writer.WriteNarrow("\"");
            }
        }
    }
    writer.WriteNarrow(" />\n");
}

namespace {

// The tiling attributes both forms of the pattern element carry.
void ReadPatternTiling(CZR_NuboFillPattern& pattern, const XmlValue& element, bool& refused)
{
    refused = !ReadFiniteDoubles(element, {{"origin_x", &pattern.originX},
                                           {"origin_y", &pattern.originY},
                                           {"rotate", &pattern.rotate},
                                           {"skew", &pattern.skew},
                                           {"offset", &pattern.offset}}) ||
              refused;
    // A tile size of nothing would tile forever.
    for (auto [name, field] : {std::pair{"width", &pattern.width}, std::pair{"height", &pattern.height}}) {
        double value = 0.0;
        const ReadResult read = ReadFiniteDouble(element, name, value);
        if (read == ReadResult::Read && value >= kShortestInches && value <= kLongestInches)
            *field = value;
        else if (read != ReadResult::Absent)
            refused = true;
    }
    WideStringBuffer text;
    if (ReadText(element, "offset_type", text))
        for (int32_t i = 0; i < 3; ++i)
            if (text.Equals(kOffsetTypesWide[i], false))
                pattern.offsetType = i;
    bool flag = false;
    if (ReadBool(element, "transform_sync", flag))
        pattern.transformSync = flag;
    if (ReadBool(element, "mirror_h", flag))
        pattern.mirrorHorizontal = flag;
    if (ReadBool(element, "mirror_v", flag))
        pattern.mirrorVertical = flag;
}

void ReadPatternSourceType(CZR_NuboFillPattern& pattern, const XmlValue& element)
{
    const int32_t type = FindKeyword(element, "src_type", kSourceTypes, 3);
    if (type >= 0)
        pattern.sourceType = type;
}

// The source is also the import copy until the element names one of its own.
void AdoptStoredFiles(CZR_NuboFillPattern& pattern, const StoredFiles& files)
{
    if (files.hasSource)
        pattern.sourceFile = pattern.importFile = files.source;
    if (files.hasThumbnail)
        pattern.thumbnailFile = files.thumbnail;
    if (files.hasWorking)
        pattern.temporaryFile = files.working;
}

// Embedded picture bytes as the pattern's files: JPEG first when the kind says so, PNG otherwise
// or when the JPEG does not decode.
bool AdoptPatternBytes(CZR_NuboFillPattern& pattern, const uint8_t* bytes, size_t length)
{
    if (pattern.dataType == 1) {
        CZR_ImageJpg jpeg;
        if (jpeg.DecodeMemory(bytes, length) && pattern.SetJpegData(bytes, length, true)) {
            pattern.MakeThumbnail(jpeg);
            return true;
        }
    }
    CZR_ImagePng png;
    if (png.DecodeMemory(bytes, length) && pattern.SetPngData(bytes, length, true)) {
        pattern.MakeThumbnail(png);
        return true;
    }
    return false;
}

} // namespace

bool CZR_NuboZorp::ReadPatternFillElement(CZR_NuboFillPattern& pattern, const XmlValue& element)
{
    pattern.ReleaseFileRef();
    if (!element.node) {
        m_context.dataError = 1;
        return false;
    }
    XmlValue probe;
    if (GetAttribute(element, "img_src", probe))
        return ReadPatternFillImage(pattern, element);
    // Files of other folders are never taken as the pattern's own: they would be deleted with it.
    const StoredFiles files = ReadStoredFiles(element, "img_src2");
    if (files.refusedSource)
        NotePartlyRead();
    AdoptStoredFiles(pattern, files);
    FilePath importFile;
    if (ReadPathAttribute(element, "img_srci", importFile)) {
        if (NamesNoPictureFile(importFile))
            NotePartlyRead();
        else
            pattern.importFile = importFile;
    }
    ReadPatternSourceType(pattern, element);
    XmlValue value;
    if (GetAttribute(element, "img_w", value))
        pattern.pictureWidth = value.GetInt(0);
    if (GetAttribute(element, "img_h", value))
        pattern.pictureHeight = value.GetInt(0);
    int32_t number = 0;
    if (ReadInt(element, "img_dpix", number) && number > 0)
        pattern.resolutionX = number;
    if (ReadInt(element, "img_dpiy", number) && number > 0)
        pattern.resolutionY = number;
    constexpr const char* kDataTypes[] = {"jpg", "png"};
    pattern.dataType = 2;
    const int32_t dataType = FindKeyword(element, "img_data_type", kDataTypes, 2);
    if (dataType >= 0)
        pattern.dataType = dataType + 1;
    uint32_t unsignedNumber = 0;
    if (ReadUInt(element, "img_data_id", unsignedNumber))
        pattern.numbers.sequence = static_cast<int32_t>(unsignedNumber);
    if (ReadUInt(element, "img_data_id2", unsignedNumber))
        pattern.numbers.id = static_cast<int32_t>(unsignedNumber);
    if (ReadUInt(element, "img_th_w", unsignedNumber))
        pattern.thumbnailWidth = static_cast<int32_t>(unsignedNumber);
    if (ReadUInt(element, "img_th_h", unsignedNumber))
        pattern.thumbnailHeight = static_cast<int32_t>(unsignedNumber);

    bool settled = false;
    if (GetAttribute(element, "img_data", value)) {
        size_t length = 0;
        std::unique_ptr<uint8_t[]> bytes = value.GetBase64Data(length, false);
        // The stored numbers name the files again, unless another running copy may be using
        // files of those numbers: its own would go when this copy lets the pattern go.
        if (bytes && length > 0)
            pattern.numbers = FreeAssetNumbers(pattern.numbers, true);
        settled = bytes && length > 0 && AdoptPatternBytes(pattern, bytes.get(), length);
    }
    if (!settled && !pattern.temporaryFile.IsEmpty() && pattern.temporaryFile.Exists()) {
        settled = true;
        // Snapshots name the file without its kind: the file's own name tells it.
        pattern.imageFormat = IsJpegPath(pattern.temporaryFile) ? 1 : 2;
        CZR_Image picture;
        if ((pattern.thumbnailFile.IsEmpty() || !pattern.thumbnailFile.Exists()) &&
            pattern.DecodeTemporaryFile(picture))
            pattern.MakeThumbnail(picture);
    }
    if (!settled) {
        pattern.temporaryFile = FilePath();
        pattern.thumbnailFile = FilePath();
        CZR_Image picture;
        if (pattern.LoadFile(pattern.importFile, picture, nullptr, true))
            pattern.MakeThumbnail(picture);
    }
    pattern.AddFileRef();
    bool refused = false;
    ReadPatternTiling(pattern, element, refused);
    if (refused)
        NotePartlyRead();
    return true;
}

bool CZR_NuboZorp::ReadPatternFillImageElement(CZR_NuboFillPattern& pattern, const XmlValue& element)
{
    if (!element.node) {
        m_context.dataError = 1;
        return false;
    }
    const StoredFiles files = ReadStoredFiles(element, "img_src");
    if (files.refusedSource)
        NotePartlyRead();
    AdoptStoredFiles(pattern, files);
    ReadPatternSourceType(pattern, element);
    RawPicture raw = ReadRawPictureAttributes(element);
    pattern.resolutionX = pattern.resolutionY = 72;
    pattern.dataType = 2;
    pattern.pictureWidth = raw.width;
    pattern.pictureHeight = raw.height;
    XmlValue data;
    if (GetAttribute(element, "img_data", data)) {
        pattern.TakeNewNumbers();
        CZR_Image picture;
        if (!DecodeRawPicture(raw, data, picture))
            NotePartlyRead();
        std::vector<uint8_t> png;
        if (EncodePngToMemory(picture, png) && pattern.SetPngData(png.data(), png.size(), true))
            pattern.MakeThumbnail(picture);
    }
    pattern.AddFileRef();
    bool refused = false;
    ReadPatternTiling(pattern, element, refused);
    if (refused)
        NotePartlyRead();
    return true;
}

// ---- Gradient fills ---------------------------------------------------------------------------------

namespace {

// The point attributes of the gradient element in their written order, and where each lives.
struct GradientCell {
    const char* name;
    double GradientPoint::*axis;
    GradientGeometry CZR_NuboGradient::*set;
    GradientPoint GradientGeometry::*point;
    bool radialForms; // the anchor and transformed radial points, not in version 3
};

constexpr GradientCell kGradientCells[] = {
    {"x1", &GradientPoint::x, &CZR_NuboGradient::display, &GradientGeometry::start, false},
    {"y1", &GradientPoint::y, &CZR_NuboGradient::display, &GradientGeometry::start, false},
    {"x1a", &GradientPoint::x, &CZR_NuboGradient::initial, &GradientGeometry::start, false},
    {"y1a", &GradientPoint::y, &CZR_NuboGradient::initial, &GradientGeometry::start, false},
    {"x1d", &GradientPoint::x, &CZR_NuboGradient::applied, &GradientGeometry::start, false},
    {"y1d", &GradientPoint::y, &CZR_NuboGradient::applied, &GradientGeometry::start, false},
    {"x2", &GradientPoint::x, &CZR_NuboGradient::display, &GradientGeometry::end, false},
    {"y2", &GradientPoint::y, &CZR_NuboGradient::display, &GradientGeometry::end, false},
    {"x2a", &GradientPoint::x, &CZR_NuboGradient::initial, &GradientGeometry::end, false},
    {"y2a", &GradientPoint::y, &CZR_NuboGradient::initial, &GradientGeometry::end, false},
    {"x2d", &GradientPoint::x, &CZR_NuboGradient::applied, &GradientGeometry::end, false},
    {"y2d", &GradientPoint::y, &CZR_NuboGradient::applied, &GradientGeometry::end, false},
    {"rx1", &GradientPoint::x, &CZR_NuboGradient::display, &GradientGeometry::radius1, false},
    {"ry1", &GradientPoint::y, &CZR_NuboGradient::display, &GradientGeometry::radius1, false},
    {"rx1a", &GradientPoint::x, &CZR_NuboGradient::initial, &GradientGeometry::radius1, true},
    {"ry1a", &GradientPoint::y, &CZR_NuboGradient::initial, &GradientGeometry::radius1, true},
    {"rx1d", &GradientPoint::x, &CZR_NuboGradient::applied, &GradientGeometry::radius1, true},
    {"ry1d", &GradientPoint::y, &CZR_NuboGradient::applied, &GradientGeometry::radius1, true},
    {"rx2", &GradientPoint::x, &CZR_NuboGradient::display, &GradientGeometry::radius2, false},
    {"ry2", &GradientPoint::y, &CZR_NuboGradient::display, &GradientGeometry::radius2, false},
    {"rx2a", &GradientPoint::x, &CZR_NuboGradient::initial, &GradientGeometry::radius2, true},
    {"ry2a", &GradientPoint::y, &CZR_NuboGradient::initial, &GradientGeometry::radius2, true},
    {"rx2d", &GradientPoint::x, &CZR_NuboGradient::applied, &GradientGeometry::radius2, true},
    {"ry2d", &GradientPoint::y, &CZR_NuboGradient::applied, &GradientGeometry::radius2, true},
};

constexpr const char* kOwnMatrixCells[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
constexpr const char* kSavedMatrixCells[] = {"ga", "gb", "gc", "gd", "ge", "gf", "gg", "gh", "gi"};

} // namespace

void CZR_NuboZorp::WriteGradientFillElement(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    CZR_NuboGradient* gradient = nullptr;
    object.GetGradient(gradient);
    if (!gradient)
        return;
    writer.WriteNarrow("<gradient_fill");
    WriteKeywordAttribute(writer, "type",
                          gradient->type == kGradientLinear   ? "l"
                          : gradient->type == kGradientRadial ? "r"
                                                              : "");
    for (const GradientCell& cell : kGradientCells)
        if (m_version >= 4 || !cell.radialForms)
            WriteDoubleAttribute(writer, cell.name, (gradient->*cell.set).*cell.point.*cell.axis);
    for (int i = 0; i < 9; ++i)
        WriteDoubleAttribute(writer, kOwnMatrixCells[i], gradient->matrix.m[i / 3][i % 3]);
    for (int i = 0; i < 9; ++i)
        WriteDoubleAttribute(writer, kSavedMatrixCells[i], gradient->savedMatrix.m[i / 3][i % 3]);
    writer.WriteNarrow(" >\n");
    for (size_t i = 0; i < gradient->GetStopCount(); ++i) {
        const CZR_NuboGradientStop* stop = gradient->GetStop(i);
        writer.WriteNarrow("<stop");
        WriteDoubleAttribute(writer, "o", stop->offset);
        WriteIntAttribute(writer, "c", static_cast<int32_t>(stop->color));
        WriteDoubleAttribute(writer, "a", stop->opacity);
        writer.WriteNarrow(" />\n");
    }
    writer.WriteNarrow("</gradient_fill>\n");
}

bool CZR_NuboZorp::ReadGradientFillElement(CZR_NuboGradient& gradient, const XmlValue& element)
{
    if (!element.node)
        return true;
    constexpr const char* kTypes[] = {"l", "r"};
    const int32_t type = FindKeyword(element, "type", kTypes, 2);
    if (type >= 0)
        gradient.type = type;
    bool refused = false;
    for (const GradientCell& cell : kGradientCells)
        if (m_version >= 4 || !cell.radialForms)
            refused = ReadFiniteDouble(element, cell.name, (gradient.*cell.set).*cell.point.*cell.axis) ==
                          ReadResult::Refused ||
                      refused;
    for (int i = 0; i < 9; ++i) {
        refused =
            ReadFiniteDouble(element, kOwnMatrixCells[i], gradient.matrix.m[i / 3][i % 3]) == ReadResult::Refused ||
            refused;
        refused = ReadFiniteDouble(element, kSavedMatrixCells[i], gradient.savedMatrix.m[i / 3][i % 3]) ==
                      ReadResult::Refused ||
                  refused;
    }
    // The stops are gathered and sorted once: files can hold tens of thousands of them.
    std::vector<CZR_NuboGradientStop> stops;
    XmlChildList children;
    if (children.Attach(element.node)) {
        WideStringBuffer name;
        for (int32_t i = 0; i < children.count; ++i) {
            XmlValue child;
            if (!children.GetChild(i, child) || !child.GetName(name) || !name.Equals(u"stop", true))
                continue;
            double offset = 0.0;
            double colour = 0.0;
            double opacity = 1.0;
            if (!ReadFiniteDoubles(child, {{"o", &offset}, {"c", &colour}, {"a", &opacity}}))
                refused = true;
            // Offsets and opacities outside 0 to 1 would make the painter's stops meaningless.
            offset = std::clamp(offset, 0.0, 1.0);
            opacity = std::clamp(opacity, 0.0, 1.0);
            const double wrapped = std::fmod(std::trunc(colour), 4294967296.0);
            const uint32_t value =
                static_cast<uint32_t>(static_cast<int64_t>(wrapped < 0 ? wrapped + 4294967296.0 : wrapped));
            stops.push_back({static_cast<float>(offset), value, static_cast<float>(opacity)});
        }
    }
    gradient.ReplaceStops(std::move(stops));
    if (refused)
        NotePartlyRead();
    return true;
}
