// Fill pattern records: their files, their tiling and their binary record.

#include "document/NuboFillPattern.h"

#include "core/BitReader.h"
#include "core/BitStream.h"
#include "core/GraphicsContext.h"
#include "core/ProgramRandom.h"
#include "document/NuboObject.h"
#include "document/NuboRenderResolution.h"
#include "document/services/DigiFile.h"
#include "text/NuboFont.h"
#include "imaging/Image.h"
#include "imaging/codecs/ImageJpg.h"
#include "imaging/codecs/ImagePng.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <vector>

namespace {

int32_t g_patternSequence = 1;

// The side of one tile and of the tiled surface are bounded so that hostile sizes can neither
// overflow the pixel arithmetic nor keep the tiling loops busy for long.
constexpr double kMaxPixelSide = 16384.0;
constexpr int64_t kMaxTileCount = int64_t(1) << 20;

int ToPixels(double inches, double resolution)
{
    const double pixels = inches * resolution;
    if (!std::isfinite(pixels))
        return 1;
    return static_cast<int>(std::clamp(pixels, -kMaxPixelSide, kMaxPixelSide));
}

// Brought into 0..360; only whether it is 0 matters to the tiling.
double NormalisedDegrees(double degrees)
{
    if (!std::isfinite(degrees))
        return 0.0;
    double out = std::fmod(degrees, 360.0);
    if (out < 0.0)
        out += 360.0;
    return out;
}

uint64_t Remaining(const CZR_BitReader& reader)
{
    const uint64_t end = std::max(reader.GetTotalLength(), reader.GetValidLength());
    return end > reader.GetPosition() ? end - reader.GetPosition() : 0;
}

// Reduces a grid start to 0 .. tile - 1 (whole tiles dropped, whatever its sign).
int ReduceToTile(int value, int tile)
{
    return ((value % tile) + tile) % tile;
}

// The shift of alternate rows or columns, lowered by whole tiles into -tile .. tile.
int ReduceShift(int shift, int tile)
{
    if (shift > tile)
        shift = (shift - 1) % tile + 1;
    else if (shift < -tile)
        shift %= tile;
    return shift;
}

double FiniteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

} // namespace

int32_t PeekPatternSequenceCounter()
{
    return g_patternSequence;
}

CZR_NuboFillPattern::CZR_NuboFillPattern()
{
    numbers.sequence = g_patternSequence;
}

CZR_NuboFillPattern::~CZR_NuboFillPattern()
{
    ReleaseFileRef();
}

void CZR_NuboFillPattern::AddFileRef() const
{
    CZR_NuboPatternRefCache::AddRef(temporaryFile, thumbnailFile);
}

void CZR_NuboFillPattern::ReleaseFileRef() const
{
    CZR_NuboPatternRefCache::Release(temporaryFile);
}

void CZR_NuboFillPattern::TakeNewNumbers()
{
    numbers = TakeAssetNumbers(g_patternSequence, u"pat");
}

void CZR_NuboFillPattern::CopyFrom(const CZR_NuboFillPattern& other)
{
    if (&other == this)
        return;
    other.AddFileRef();
    ReleaseFileRef();
    sourceFile = other.sourceFile;
    importFile = other.importFile;
    thumbnailFile = other.thumbnailFile;
    temporaryFile = other.temporaryFile;
    originX = other.originX;
    originY = other.originY;
    width = other.width;
    height = other.height;
    rotate = other.rotate;
    skew = other.skew;
    designId = other.designId;
    sourceType = other.sourceType;
    offsetType = other.offsetType;
    offset = other.offset;
    transformSync = other.transformSync;
    mirrorHorizontal = other.mirrorHorizontal;
    mirrorVertical = other.mirrorVertical;
    imageFormat = other.imageFormat;
    dataType = other.dataType;
    previewResolution = other.previewResolution;
    thumbnailWidth = other.thumbnailWidth;
    thumbnailHeight = other.thumbnailHeight;
    numbers = other.numbers;
    pictureWidth = other.pictureWidth;
    pictureHeight = other.pictureHeight;
    resolutionX = other.resolutionX;
    resolutionY = other.resolutionY;
    ++revision;
}

bool CZR_NuboFillPattern::Differs(const CZR_NuboFillPattern& other) const
{
    return designId != other.designId || originX != other.originX || originY != other.originY || width != other.width ||
           height != other.height || rotate != other.rotate || skew != other.skew || offsetType != other.offsetType ||
           sourceType != other.sourceType || offset != other.offset || transformSync != other.transformSync ||
           mirrorHorizontal != other.mirrorHorizontal || mirrorVertical != other.mirrorVertical;
}

// ---- Files ---------------------------------------------------------------------------------------

bool CZR_NuboFillPattern::WriteData(const uint8_t* bytes, size_t length, bool import, bool jpeg)
{
    if (!bytes)
        return false;
    temporaryFile = MakeAssetPath(jpeg ? u"pat_%d_%d.jpg" : u"pat_%d_%d.png", numbers);
    (void)WriteAssetFile(temporaryFile, bytes, length);
    if (import) {
        importFile = MakeAssetPath(jpeg ? u"pat_import_%d_%d.jpg" : u"pat_import_%d_%d.png", numbers);
        (void)WriteAssetFile(importFile, bytes, length);
    }
    imageFormat = jpeg ? 1 : 2;
    return true;
}

bool CZR_NuboFillPattern::SetJpegData(const uint8_t* bytes, size_t length, bool import)
{
    return WriteData(bytes, length, import, true);
}

bool CZR_NuboFillPattern::SetPngData(const uint8_t* bytes, size_t length, bool import)
{
    return WriteData(bytes, length, import, false);
}

std::unique_ptr<uint8_t[]> CZR_NuboFillPattern::GetJpegBytes(size_t& length) const
{
    length = 0;
    if (imageFormat != 1 || temporaryFile.IsEmpty())
        return nullptr;
    std::unique_ptr<uint8_t[]> bytes = temporaryFile.ReadAllBytes(length);
    if (!bytes)
        length = 0;
    return bytes;
}

bool CZR_NuboFillPattern::DecodeTemporaryFile(CZR_Image& target) const
{
    return DecodeAssetFile(temporaryFile, target);
}

bool CZR_NuboFillPattern::MakeThumbnail(CZR_Image& picture)
{
    ReduceForPreview(picture, previewLimit, previewResolution);
    thumbnailWidth = picture.GetWidth();
    thumbnailHeight = picture.GetHeight();
    thumbnailFile = MakeAssetPath(u"pat_%d_%d_th.png", numbers);
    const FilePath folder(thumbnailFile.GetFolder(false));
    if (!folder.IsEmpty() && !folder.Exists())
        (void)folder.CreateFolder();
    (void)WritePngFile(picture.GetWidth(), picture.GetHeight(), picture.GetBitsPerPixel(), picture.GetPixels(),
                       thumbnailFile);
    return true;
}

bool CZR_NuboFillPattern::LoadFile(const FilePath& file, CZR_Image& target, CZR_NuboLibraryFileContext* context,
                                   bool store)
{
    if (file.IsEmpty() || !file.Exists())
        return false;
    std::u16string extension = file.GetExtension();
    for (char16_t& c : extension)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    if (extension == u"nubopat") {
        if (!context)
            return false;
        CZR_NuboDigiFile digi;
        if (!digi.LoadFromFile(file, 1, context))
            return false;
        std::unique_ptr<CZR_Image> picture = ExtractDigiPatternPicture(file, context);
        if (!picture || !target.CopyFrom(*picture))
            return false;
        if (!store)
            return true;
        std::vector<uint8_t> png;
        return EncodePngToMemory(target, png) && SetPngData(png.data(), png.size(), false);
    }
    const bool jpeg = IsJpegPath(file);
    if (store)
        dataType = jpeg ? 1 : 2;
    if (!DecodePictureFile(file, target, nullptr))
        return false;
    if (!store)
        return true;
    if (jpeg) {
        size_t size = 0;
        std::unique_ptr<uint8_t[]> bytes = file.ReadAllBytes(size);
        return bytes && SetJpegData(bytes.get(), size, false);
    }
    std::vector<uint8_t> png;
    return EncodePngToMemory(target, png) && SetPngData(png.data(), png.size(), false);
}

bool CZR_NuboFillPattern::SetImage(const FilePath& source, CZR_NuboLibraryFileContext* context)
{
    if (!sourceFile.IsEmpty() && source.Equals(sourceFile))
        return true;
    ++revision;
    ReleaseFileRef();
    TakeNewNumbers();
    CZR_Image picture;
    if (!LoadFile(source, picture, context, true)) {
        sourceFile = importFile = thumbnailFile = temporaryFile = FilePath();
        return false;
    }
    sourceFile = source;
    importFile = source;
    pictureWidth = static_cast<uint32_t>(picture.GetWidth());
    pictureHeight = static_cast<uint32_t>(picture.GetHeight());
    resolutionX = picture.GetDpiX();
    resolutionY = picture.GetDpiY();
    MakeThumbnail(picture);
    AddFileRef();
    return true;
}

// ---- Tiling --------------------------------------------------------------------------------------

bool CZR_NuboFillPattern::RenderTiles(CZR_NuboGraphicsContext& target, CZR_NuboObject* filled, uint32_t flags)
{
    const double resolutionXOut = GetRenderResolutionX();
    const double resolutionYOut = GetRenderResolutionY();
    double objectWidth = 1.0;
    double objectHeight = 1.0;
    double alpha = 1.0;
    if (filled) {
        filled->GetSize(objectWidth, objectHeight);
        objectWidth = std::max(FiniteOr(objectWidth, 0.1), 0.1);
        objectHeight = std::max(FiniteOr(objectHeight, 0.1), 0.1);
        filled->GetFillAlpha(alpha);
    }
    if (alpha != lastAlpha) {
        ++revision;
        lastAlpha = alpha;
    }

    // Tiles are at least one pixel, so every tiling loop below ends.
    const int tileWidth = std::max(ToPixels(width, resolutionXOut), 1);
    const int tileHeight = std::max(ToPixels(height, resolutionYOut), 1);
    int surfaceWidth = std::max(ToPixels(objectWidth, resolutionXOut), 1);
    int surfaceHeight = std::max(ToPixels(objectHeight, resolutionYOut), 1);
    const bool turned = NormalisedDegrees(rotate) != 0.0 || NormalisedDegrees(skew) != 0.0;
    int marginX = 0;
    int marginY = 0;
    if (turned) {
        const int diagonal = static_cast<int>(std::sqrt(static_cast<float>(surfaceWidth) * surfaceWidth +
                                                        static_cast<float>(surfaceHeight) * surfaceHeight));
        marginX = tileWidth * ((diagonal - surfaceWidth) / tileWidth + 1);
        marginY = tileHeight * ((diagonal - surfaceHeight) / tileHeight + 1);
        surfaceWidth += 2 * marginX;
        surfaceHeight += 2 * marginY;
    }
    if (ImageByteSize(surfaceWidth, surfaceHeight, 32) < 0 || ImageByteSize(tileWidth, tileHeight, 32) < 0)
        return true;
    const int64_t tiles = (int64_t(surfaceWidth) / tileWidth + 2) * (int64_t(surfaceHeight) / tileHeight + 2);

    if (!target.GetSurface() || target.GetWidth() != surfaceWidth || target.GetHeight() != surfaceHeight) {
        if (!target.CreateSurface(surfaceWidth, surfaceHeight, kSurfaceArgb32))
            return true;
    } else if (revision == 0 && !(flags & kRenderTilesForce)) {
        return true;
    }
    revision = 0;
    cairo_t* cr = target.GetCairo();
    target.Save();
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    if (tiles > kMaxTileCount) {
        target.Restore();
        return true;
    }

    const int x0 = ReduceToTile(ToPixels(originX, resolutionXOut), tileWidth);
    const int y0 = ReduceToTile(ToPixels(originY, resolutionYOut), tileHeight);
    const int firstColumn = x0 == 0 ? 0 : x0 - tileWidth;
    const int firstRow = y0 == 0 ? 0 : y0 - tileHeight;

    if (turned) {
        const double centreX = surfaceWidth / 2.0;
        const double centreY = surfaceHeight / 2.0;
        cairo_translate(cr, -marginX, -marginY);
        cairo_translate(cr, centreX, centreY);
        cairo_rotate(cr, FiniteOr(rotate, 0.0) * M_PI / 180.0);
        cairo_matrix_t shear;
        cairo_matrix_init(&shear, 1.0, 0.0, FiniteOr(skew, 0.0) * M_PI / 180.0, 1.0, 0.0, 0.0);
        cairo_transform(cr, &shear);
        cairo_translate(cr, -centreX, -centreY);
    }

    CZR_Image picture;
    const bool decoded =
        (flags & kRenderTilesFullPicture) ? DecodeTemporaryFile(picture) : DecodeAssetFile(thumbnailFile, picture);
    CZR_NuboGraphicsContext tile;
    CZR_NuboGraphicsContext mirror;
    const bool mirrored = mirrorHorizontal || mirrorVertical;
    if (!tile.CreateSurface(tileWidth, tileHeight, kSurfaceArgb32) ||
        (mirrored && !mirror.CreateSurface(tileWidth, tileHeight, kSurfaceArgb32))) {
        target.Restore();
        return true;
    }
    if (decoded) {
        if (picture.GetWidth() != tileWidth || picture.GetHeight() != tileHeight)
            (void)picture.Resize(tileWidth, tileHeight, false);
        (void)tile.DrawImage(picture, 0, 0, false);
    }

    auto paintTile = [&](int x, int y, bool flipX, bool flipY) {
        cairo_surface_t* source = tile.GetSurface();
        if (flipX || flipY) {
            cairo_t* m = mirror.GetCairo();
            cairo_save(m);
            // Cleared first: a partly transparent picture must not show the previous flip.
            cairo_set_operator(m, CAIRO_OPERATOR_SOURCE);
            const double xx = flipX ? -1.0 : 1.0;
            const double yy = flipY ? -1.0 : 1.0;
            cairo_matrix_t flip;
            cairo_matrix_init(&flip, xx, 0.0, 0.0, yy, tileWidth * 0.5 * (1.0 - xx), tileHeight * 0.5 * (1.0 - yy));
            cairo_transform(m, &flip);
            cairo_set_source_surface(m, tile.GetSurface(), 0.0, 0.0);
            cairo_paint(m);
            cairo_restore(m);
            cairo_surface_flush(mirror.GetSurface());
            source = mirror.GetSurface();
        }
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_set_source_surface(cr, source, 0.0, 0.0);
        cairo_paint(cr);
        cairo_restore(cr);
    };

    if (offsetType == kPatternOffsetColumn) {
        const int shift = ReduceShift(ToPixels(offset, resolutionYOut), tileHeight);
        int column = 0;
        for (int x = firstColumn; x < surfaceWidth; x += tileWidth, ++column) {
            const int start = (column % 2 == 1) ? firstRow + shift - tileHeight : firstRow;
            int row = 0;
            for (int y = start; y < surfaceHeight; y += tileHeight, ++row)
                paintTile(x, y, mirrorHorizontal && column % 2 == 1, mirrorVertical && row % 2 == 1);
        }
    } else {
        const int shift =
            offsetType == kPatternOffsetRow ? ReduceShift(ToPixels(offset, resolutionXOut), tileWidth) : 0;
        int row = 0;
        for (int y = firstRow; y < surfaceHeight; y += tileHeight, ++row) {
            const int start =
                (offsetType == kPatternOffsetRow && row % 2 == 1) ? firstColumn + shift - tileWidth : firstColumn;
            int column = 0;
            for (int x = start; x < surfaceWidth; x += tileWidth, ++column)
                paintTile(x, y, mirrorHorizontal && column % 2 == 1, mirrorVertical && row % 2 == 1);
        }
    }
    target.Restore();
    cairo_surface_flush(target.GetSurface());
    return true;
}

// ---- Binary record -------------------------------------------------------------------------------

void CZR_NuboFillPattern::WriteBinary(CZR_BitStream& stream) const
{
    stream.WriteUInt32(0);
    stream.WriteFloat(static_cast<float>(originX));
    stream.WriteFloat(static_cast<float>(originY));
    stream.WriteFloat(static_cast<float>(width));
    stream.WriteFloat(static_cast<float>(height));
    stream.WriteUInt8(static_cast<uint8_t>(offsetType));
    stream.WriteFloat(static_cast<float>(offset));
    stream.WriteFloat(static_cast<float>(rotate));
    stream.WriteFloat(static_cast<float>(skew));
    stream.WriteUInt8(transformSync ? 1 : 0);
    stream.WriteUInt8(mirrorVertical ? 1 : 0);
    stream.WriteUInt8(mirrorHorizontal ? 1 : 0);
    CZR_Image decoded;
    const bool decodes = DecodeTemporaryFile(decoded);
    stream.WriteUInt16(decodes ? static_cast<uint16_t>(std::min(decoded.GetWidth(), 0xFFFF)) : 0);
    stream.WriteUInt16(decodes ? static_cast<uint16_t>(std::min(decoded.GetHeight(), 0xFFFF)) : 0);
    stream.WriteUInt8(static_cast<uint8_t>(imageFormat));
    size_t size = 0;
    std::unique_ptr<uint8_t[]> bytes = temporaryFile.IsEmpty() ? nullptr : temporaryFile.ReadAllBytes(size);
    if (!bytes || size > 0xFFFFFFFFu)
        size = 0;
    stream.WriteUInt32(static_cast<uint32_t>(size));
    if (size > 0)
        stream.WriteBytes(bytes.get(), static_cast<uint32_t>(size));
}

bool CZR_NuboFillPattern::ReadBinary(CZR_BitReader& reader)
{
    ++revision;
    ReleaseFileRef();
    TakeNewNumbers();
    temporaryFile = thumbnailFile = FilePath();
    // Fixed part: 4 + 4 x 4 + 1 + 3 x 4 + 3 + 2 x 2 + 1 + 4 bytes.
    if (Remaining(reader) < 45)
        return false;
    reader.ReadUInt32();
    const float values[4] = {reader.ReadFloat(), reader.ReadFloat(), reader.ReadFloat(), reader.ReadFloat()};
    const uint8_t offsetKind = reader.ReadByte();
    const float shift = reader.ReadFloat();
    const float turn = reader.ReadFloat();
    const float slant = reader.ReadFloat();
    const uint8_t sync = reader.ReadByte();
    const uint8_t flipV = reader.ReadByte();
    const uint8_t flipH = reader.ReadByte();
    reader.ReadUInt16();
    reader.ReadUInt16();
    const uint8_t format = reader.ReadByte();
    const uint32_t length = reader.ReadUInt32();
    for (float v : {values[0], values[1], values[2], values[3], shift, turn, slant})
        if (!std::isfinite(v))
            return false;
    if (offsetKind > kPatternOffsetColumn || length > Remaining(reader))
        return false;
    originX = values[0];
    originY = values[1];
    width = values[2];
    height = values[3];
    offsetType = offsetKind;
    offset = shift;
    rotate = turn;
    skew = slant;
    transformSync = sync != 0;
    mirrorVertical = flipV != 0;
    mirrorHorizontal = flipH != 0;
    dataType = format;
    std::vector<uint8_t> bytes;
    if (length > 0) {
        uint32_t got = 0;
        CZR_ReaderBytes data = reader.ReadBytes(length, &got, false);
        if (!data || got != length)
            return false;
        bytes.assign(data.get(), data.get() + length);
    }
    if (format != 0 && !bytes.empty()) {
        const bool jpeg = format == 1;
        (void)WriteData(bytes.data(), bytes.size(), false, jpeg);
        CZR_Image picture;
        bool decoded = false;
        if (jpeg) {
            CZR_ImageJpg image;
            decoded = image.DecodeMemory(bytes.data(), bytes.size()) && picture.CopyFrom(image);
        } else {
            CZR_ImagePng image;
            decoded = image.DecodeMemory(bytes.data(), bytes.size()) && picture.CopyFrom(image);
        }
        if (decoded) {
            pictureWidth = picture.GetWidth();
            pictureHeight = picture.GetHeight();
            MakeThumbnail(picture);
        }
    }
    AddFileRef();
    return true;
}
