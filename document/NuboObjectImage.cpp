// Image objects: their files, their preview surface, their drawing and their binary record.

#include "document/NuboObjectImage.h"

#include "core/BitReader.h"
#include "core/BitStream.h"
#include "core/DocumentUnits.h"
#include "core/ProgramRandom.h"
#include "core/GraphicsContext.h"
#include "document/NuboRenderResolution.h"
#include "imaging/codecs/ImagePng.h"

#include <cairo.h>
#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kSetImageImportCopy = 0x1;
constexpr uint32_t kSetImageDirectSurface = 0x2;
constexpr uint32_t kDrawOutlineOnly = 0x200;
constexpr uint32_t kDrawGreyOutline = 0x4000;
constexpr uint32_t kDrawFillBit = 0x2;
constexpr uint32_t kDrawInvisible = 0x10000;
constexpr uint32_t kDrawFullResolution = 0x80000;
constexpr uint32_t kDrawOnlySelected = 0x200000;
constexpr uint32_t kDrawOnlyUnselected = 0x400000;

int32_t g_imageSequence = 1;

uint64_t Remaining(const CZR_BitReader& reader)
{
    const uint64_t end = std::max(reader.GetTotalLength(), reader.GetValidLength());
    return end > reader.GetPosition() ? end - reader.GetPosition() : 0;
}

cairo_matrix_t ToCairo(const CZR_Matrix2D& m)
{
    cairo_matrix_t out;
    cairo_matrix_init(&out, m.A(), m.B(), m.C(), m.D(), m.E(), m.F());
    return out;
}

// A picture in an ARGB32 surface of its size.
cairo_surface_t* SurfaceOf(const CZR_Image& picture)
{
    CZR_NuboGraphicsContext context;
    if (!context.CreateSurface(picture.GetWidth(), picture.GetHeight(), kSurfaceArgb32))
        return nullptr;
    CZR_NuboGraphicsContext& writable = context;
    if (!writable.DrawImage(picture, 0, 0, false))
        return nullptr;
    return cairo_surface_reference(context.GetSurface());
}

} // namespace

int32_t PeekImageSequenceCounter()
{
    return g_imageSequence;
}

CZR_NuboObjectImage::CZR_NuboObjectImage()
{
    m_kind = kObjectKindImage;
    m_cutDrawType = kCutDrawPrintCutPrint;
    m_numbers.sequence = g_imageSequence;
    DrawAssetId(m_numbers, u"img");
}

CZR_NuboObjectImage::~CZR_NuboObjectImage()
{
    ReleaseFiles();
}

void CZR_NuboObjectImage::ReleaseFiles()
{
    CZR_NuboImageRefCache::Release(this);
}

void CZR_NuboObjectImage::RegisterFiles()
{
    CZR_NuboImageRefCache::AddRef(this);
}

void CZR_NuboObjectImage::ClearFiles()
{
    m_sourceFile = FilePath();
    m_thumbnailFile = FilePath();
    m_imageFile = FilePath();
}

// ---- Files ---------------------------------------------------------------------------------------

bool CZR_NuboObjectImage::WriteData(const uint8_t* bytes, size_t length, bool import, bool jpeg)
{
    if (!bytes)
        return false;
    m_imageFile = MakeAssetPath(jpeg ? u"img_%d_%d.jpg" : u"img_%d_%d.png", m_numbers);
    // A file that cannot be written stays missing; the reference cache then registers nothing.
    const bool written = WriteAssetFile(m_imageFile, bytes, length);
    if (import) {
        m_sourceFile = MakeAssetPath(jpeg ? u"img_import_%d_%d.jpg" : u"img_import_%d_%d.png", m_numbers);
        (void)WriteAssetFile(m_sourceFile, bytes, length);
    }
    m_imageFormat = jpeg ? kImageFormatJpeg : kImageFormatPng;
    return written || !m_imageFile.IsEmpty();
}

void CZR_NuboObjectImage::TakeNewNumbers()
{
    m_numbers = TakeAssetNumbers(g_imageSequence, u"img");
}

bool CZR_NuboObjectImage::SetJpegData(const uint8_t* bytes, size_t length, bool import)
{
    return WriteData(bytes, length, import, true);
}

bool CZR_NuboObjectImage::SetPngData(const uint8_t* bytes, size_t length, bool import)
{
    return WriteData(bytes, length, import, false);
}

bool CZR_NuboObjectImage::LoadImageFile(const FilePath& file, CZR_Image& target, const PixelRect* crop, bool store)
{
    if (file.IsEmpty() || !file.Exists())
        return false;
    if (crop) {
        if (!m_crop)
            m_crop = std::make_unique<PixelRect>();
        *m_crop = *crop;
    }
    if (!DecodePictureFile(file, target, crop))
        return false;
    if (!store)
        return true;
    if (IsJpegPath(file) && !crop) {
        size_t size = 0;
        std::unique_ptr<uint8_t[]> bytes = file.ReadAllBytes(size);
        return bytes && SetJpegData(bytes.get(), size, false);
    }
    if (!crop) {
        // A plain PNG keeps its compressed pixels (with a chunk saying the transparency the
        // importer gives it): it reads back as the same picture, and encoding a large picture
        // again cost as much as decoding it.
        size_t size = 0;
        std::unique_ptr<uint8_t[]> bytes = file.ReadAllBytes(size);
        std::vector<uint8_t> form;
        if (bytes && KeepablePngForm(bytes.get(), size, target, form))
            return SetPngData(form.data(), form.size(), false);
    }
    std::vector<uint8_t> png;
    return EncodePngToMemory(target, png, kPngQuickLevel) && SetPngData(png.data(), png.size(), false);
}

bool CZR_NuboObjectImage::MakeThumbnail(CZR_Image& picture)
{
    ReduceForPreview(picture, m_previewLimit, m_previewResolution);
    m_previewWidth = picture.GetWidth();
    m_previewHeight = picture.GetHeight();
    m_thumbnailFile = MakeAssetPath(u"img_%d_%d_th.png", m_numbers);
    const FilePath folder(m_thumbnailFile.GetFolder(false));
    if (!folder.IsEmpty() && !folder.Exists())
        (void)folder.CreateFolder();
    (void)WritePngFile(picture.GetWidth(), picture.GetHeight(), picture.GetBitsPerPixel(), picture.GetPixels(),
                       m_thumbnailFile, kPngQuickLevel);
    return true;
}

void CZR_NuboObjectImage::LoadSurface()
{
    if (m_revision <= 0 && m_surface && m_surface->GetWidth() > 0 && m_surface->GetHeight() > 0)
        return;
    CZR_Image picture;
    if (LoadImageFile(m_thumbnailFile, picture, nullptr, false)) {
        auto surface = std::make_unique<CZR_NuboGraphicsContext>();
        if (surface->CreateSurface(picture.GetWidth(), picture.GetHeight(), kSurfaceArgb32) &&
            surface->DrawImage(picture, 0, 0, false))
            m_surface = std::move(surface);
    }
    m_revision = 0;
}

bool CZR_NuboObjectImage::ReadImage(CZR_Image& target) const
{
    return DecodeAssetFile(m_imageFile, target);
}

void CZR_NuboObjectImage::BuildFrame()
{
    ClearGeometry();
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(0.0, 0.0);
    subPath->LineTo(m_fullWidth, 0.0);
    subPath->LineTo(m_fullWidth, m_fullHeight);
    subPath->LineTo(0.0, m_fullHeight);
    subPath->Close();
    if (m_pathList.AddSubPath(subPath.get()))
        subPath.release();
    Refresh(0);
}

void CZR_NuboObjectImage::SetCrop(const PixelRect* crop)
{
    if (!crop) {
        m_crop.reset();
        return;
    }
    if (!m_crop)
        m_crop = std::make_unique<PixelRect>();
    *m_crop = *crop;
    m_crop->left = std::max(m_crop->left, 0);
    m_crop->top = std::max(m_crop->top, 0);
}

// ---- Pictures ------------------------------------------------------------------------------------

bool CZR_NuboObjectImage::SetImage(CZR_Image& picture, uint32_t flags)
{
    ++m_revision;
    ReleaseFiles();
    if (flags & kSetImageImportCopy) {
        std::vector<uint8_t> png;
        if (EncodePngToMemory(picture, png)) {
            // A new picture gets files of its own: the old ones stay for clones that share them and
            // for an undo snapshot that names them.
            m_numbers = TakeAssetNumbers(g_imageSequence, u"img");
            m_sourceFile = MakeAssetPath(u"img_import_%d_%d.png", m_numbers);
            (void)WriteAssetFile(m_sourceFile, png.data(), png.size());
            (void)SetPngData(png.data(), png.size(), false);
        }
    }
    m_fullWidth = picture.GetWidth();
    m_fullHeight = picture.GetHeight();
    m_resolutionX = picture.GetDpiX();
    m_resolutionY = picture.GetDpiY();
    if (flags & kSetImageDirectSurface) {
        m_previewWidth = picture.GetWidth();
        m_previewHeight = picture.GetHeight();
        auto surface = std::make_unique<CZR_NuboGraphicsContext>();
        if (surface->CreateSurface(picture.GetWidth(), picture.GetHeight(), kSurfaceArgb32) &&
            surface->DrawImage(picture, 0, 0, false))
            m_surface = std::move(surface);
    } else {
        MakeThumbnail(picture);
    }
    BuildFrame();
    Refresh(0);
    LoadSurface();
    RegisterFiles();
    return true;
}

bool CZR_NuboObjectImage::LoadFromFile(const FilePath& source, const PixelRect* crop)
{
    return LoadFromFileAs(source, crop, TakeAssetNumbers(g_imageSequence, u"img"));
}

bool CZR_NuboObjectImage::LoadFromFileKeeping(const FilePath& source, CZR_Image& decoded)
{
    return LoadFromFileAs(source, nullptr, TakeAssetNumbers(g_imageSequence, u"img"), &decoded);
}

bool CZR_NuboObjectImage::LoadFromFileAs(const FilePath& source, const PixelRect* crop, const NuboAssetNumbers& numbers,
                                         CZR_Image* decoded)
{
    ++m_revision;
    ReleaseFiles();
    m_numbers = numbers;
    CZR_Image picture;
    if (!LoadImageFile(source, picture, crop, true)) {
        ClearFiles();
        return false;
    }
    const std::u16string name = source.GetFileName(false);
    m_name = WideStringBuffer(name.c_str());
    m_library = m_name;
    m_fullWidth = static_cast<uint32_t>(picture.GetWidth());
    m_fullHeight = static_cast<uint32_t>(picture.GetHeight());
    m_resolutionX = picture.GetDpiX() > 0 ? picture.GetDpiX() : 72;
    m_resolutionY = picture.GetDpiY() > 0 ? picture.GetDpiY() : 72;
    m_sourceFile = source;
    // The thumbnail is reduced from the picture itself: the caller's copy goes first.
    if (decoded && !decoded->CopyFrom(picture))
        decoded->Free();
    MakeThumbnail(picture);
    BuildFrame();
    Scale(kUnitsPerInch / m_resolutionX, kUnitsPerInch / m_resolutionY, kMatrixCommit);
    Refresh(0);
    RegisterFiles();
    return true;
}

bool CZR_NuboObjectImage::ReloadFromFile(const FilePath& source)
{
    CZR_Image picture;
    std::unique_ptr<PixelRect> crop = m_crop ? std::make_unique<PixelRect>(*m_crop) : nullptr;
    // A file that does not decode leaves the object and its files as they were: letting the files
    // go first would delete the only copy of the picture.
    if (!DecodePictureFile(source, picture, crop.get()))
        return false;
    ++m_revision;
    ReleaseFiles();
    if (!LoadImageFile(source, picture, crop.get(), true)) {
        ClearFiles();
        return false;
    }
    m_fullWidth = static_cast<uint32_t>(picture.GetWidth());
    m_fullHeight = static_cast<uint32_t>(picture.GetHeight());
    m_resolutionX = picture.GetDpiX() > 0 ? picture.GetDpiX() : 72;
    m_resolutionY = picture.GetDpiY() > 0 ? picture.GetDpiY() : 72;
    m_sourceFile = source;
    MakeThumbnail(picture);
    BuildFrame();
    CZR_NuboObject* layer = m_parent && m_parent->GetKind() != kObjectKindPageRoot ? GetContainingLayer() : nullptr;
    if (layer)
        layer->Refresh(0);
    else
        Refresh(0);
    RegisterFiles();
    return true;
}

int32_t CZR_NuboObjectImage::ReservedImageOperation()
{
    return 0;
}

void CZR_NuboObjectImage::SetMatrices(const CZR_Matrix2D& matrix)
{
    m_matrix = matrix;
    m_imageMatrix = matrix;
}

// ---- Overrides -----------------------------------------------------------------------------------

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImage::CreateSameKind() const
{
    return std::make_unique<CZR_NuboObjectImage>();
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImage::Clone(uint32_t flags, uint32_t appearanceFlags) const
{
    auto copy = std::make_unique<CZR_NuboObjectImage>();
    if (flags & kCloneKeepId)
        copy->m_objectId = m_objectId;
    CopyFontsTo(*copy);
    if (flags & kCloneGeometry) {
        copy->m_pathList.AppendCopies(&m_pathList, 0);
        copy->m_matrix = m_matrix;
        copy->m_imageMatrix = m_imageMatrix;
        copy->m_anchorBox = m_anchorBox;
        copy->m_curveBox = m_curveBox;
    }
    CopyAppearance(*copy, appearanceFlags);
    copy->m_imageFormat = m_imageFormat;
    copy->m_previewWidth = m_previewWidth;
    copy->m_previewHeight = m_previewHeight;
    copy->m_numbers = m_numbers;
    copy->m_fullWidth = m_fullWidth;
    copy->m_fullHeight = m_fullHeight;
    copy->m_resolutionX = m_resolutionX;
    copy->m_resolutionY = m_resolutionY;
    if (m_crop)
        copy->m_crop = std::make_unique<PixelRect>(*m_crop);
    copy->m_name = m_name;
    copy->m_library = m_library;
    copy->m_sourceFile = m_sourceFile;
    copy->m_thumbnailFile = m_thumbnailFile;
    copy->m_imageFile = m_imageFile;
    copy->Refresh(0);
    copy->m_revision = 1;
    copy->LoadSurface();
    copy->m_revision = 1;
    copy->RegisterFiles();
    return copy;
}

int32_t CZR_NuboObjectImage::GetCutDrawType(int32_t& out) const
{
    out = kCutDrawPrintCutPrint;
    return kResultOne;
}

void CZR_NuboObjectImage::SetCutDrawType(int32_t)
{
    m_cutDrawType = kCutDrawPrintCutPrint;
}

void CZR_NuboObjectImage::Transform(const CZR_Matrix2D& matrix, uint32_t)
{
    m_matrix = MultiplyMatrix3x3(m_matrix, matrix);
    m_imageMatrix = m_matrix;
}

void CZR_NuboObjectImage::ApplyMatrix(const CZR_Matrix2D& matrix, uint32_t flags)
{
    const CZR_Matrix2D product = MultiplyMatrix3x3(m_matrix, matrix);
    CZR_NuboObject::ApplyMatrix(matrix, flags);
    m_imageMatrix = product;
}

void CZR_NuboObjectImage::FreezeTree(const CZR_Matrix2D& matrix, uint32_t)
{
    // An image keeps its transform: its outline stays the picture rectangle in picture pixels.
    ApplyMatrix(matrix, kMatrixBookkeepingOnly);
}

void CZR_NuboObjectImage::RelocateNodes(bool flip, double dx, double dy, double height)
{
    double x = 0.0;
    double y = 0.0;
    GetPosition(x, y);
    if (flip)
        SetPosition(x - dx / kUnitsPerInch, (height - dy) / kUnitsPerInch + y - GetHeight());
    else
        SetPosition(x - dx / kUnitsPerInch, y - dy / kUnitsPerInch);
}

// ---- Drawing -------------------------------------------------------------------------------------

void CZR_NuboObjectImage::Draw(CZR_NuboGraphicsContext& context, uint32_t flags, COLORREF firstColor,
                               COLORREF secondColor)
{
    const bool selected = IsSelected();
    if (((flags & kDrawOnlySelected) && !selected) || ((flags & kDrawOnlyUnselected) && selected))
        return;
    if (!m_visible && !(flags & kDrawInvisible))
        return;
    if (flags & (kDrawOutlineOnly | kDrawGreyOutline)) {
        CZR_NuboObject::Draw(context, flags & ~kDrawFillBit, firstColor, secondColor);
        return;
    }
    DrawPicture(context, flags, false);
}

void CZR_NuboObjectImage::DrawSilhouette(CZR_NuboGraphicsContext& context, uint32_t flags)
{
    const bool selected = IsSelected();
    if (((flags & kDrawOnlySelected) && !selected) || ((flags & kDrawOnlyUnselected) && selected))
        return;
    if (!m_visible && !(flags & kDrawInvisible))
        return;
    DrawPicture(context, flags, true);
}

void CZR_NuboObjectImage::DrawPicture(CZR_NuboGraphicsContext& context, uint32_t flags, bool white)
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    context.Save();
    const cairo_matrix_t image = ToCairo(m_imageMatrix);
    cairo_surface_t* full = nullptr;
    if (!(flags & kDrawFullResolution)) {
        LoadSurface();
        if (!m_surface || !m_surface->GetSurface()) {
            context.Restore();
            return;
        }
        cairo_transform(cr, &image);
        // The preview may be reduced; the image matrix expects full-size pixels.
        const double scaleX = m_previewWidth > 0 ? m_fullWidth / m_previewWidth : 1.0;
        const double scaleY = m_previewHeight > 0 ? m_fullHeight / m_previewHeight : 1.0;
        cairo_scale(cr, scaleX, scaleY);
        cairo_set_source_surface(cr, m_surface->GetSurface(), 0.0, 0.0);
    } else {
        CZR_Image picture;
        if (!DecodePictureFile(m_imageFile, picture, nullptr)) {
            context.Restore();
            return;
        }
        if (white && picture.GetBitsPerPixel() == 32) {
            uint8_t* p = picture.GetPixels();
            for (int64_t i = 0, n = int64_t(picture.GetWidth()) * picture.GetHeight(); i < n; ++i, p += 4)
                p[0] = p[1] = p[2] = 255;
        }
        full = SurfaceOf(picture);
        if (!full) {
            context.Restore();
            return;
        }
        cairo_transform(cr, &image);
        // A preview-sized matrix is not part of the full-size path: the picture is its own size.
        cairo_set_source_surface(cr, full, 0.0, 0.0);
    }
    if (m_fillAlpha == 1.0)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, m_fillAlpha);
    context.Restore();
    if (full)
        cairo_surface_destroy(full);
}

void CZR_NuboObjectImage::DrawImage(CZR_NuboGraphicsContext& context, uint32_t flags)
{
    if ((flags & kDrawOutlineOnly) || !context.GetCairo())
        return;
    DrawPicture(context, flags & ~kDrawFullResolution, false);
}

void CZR_NuboObjectImage::DrawFillImage(CZR_NuboGraphicsContext& context, uint32_t flags)
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    (void)flags;
    double x = 0.0;
    double y = 0.0;
    const bool rotated = GetOutputRotation() != 0;
    if (rotated) {
        GetPosition(x, y);
        double cx = 0.0;
        double cy = 0.0;
        GetCenter(cx, cy);
        SetRotateCenter(cx, cy);
        Rotate(-90.0);
        SetPosition(GetOutputRotationPageHeight() - y - GetHeight(), x);
    }
    LoadSurface();
    if (m_surface && m_surface->GetSurface()) {
        context.Save();
        const double sx = GetRenderResolutionX() / kUnitsPerInch;
        const double sy = GetRenderResolutionY() / kUnitsPerInch;
        CZR_Matrix2D m = m_imageMatrix;
        m.m[0][0] *= sx;
        m.m[1][0] *= sx;
        m.m[2][0] *= sx;
        m.m[0][1] *= sy;
        m.m[1][1] *= sy;
        m.m[2][1] *= sy;
        const cairo_matrix_t matrix = ToCairo(m);
        cairo_transform(cr, &matrix);
        // The surface holds the preview, which may be reduced: drawn at the picture's true size.
        cairo_scale(cr, m_previewWidth > 0 ? m_fullWidth / m_previewWidth : 1.0,
                    m_previewHeight > 0 ? m_fullHeight / m_previewHeight : 1.0);
        cairo_set_source_surface(cr, m_surface->GetSurface(), 0.0, 0.0);
        cairo_paint(cr);
        context.Restore();
    }
    if (rotated) {
        double cx = 0.0;
        double cy = 0.0;
        GetCenter(cx, cy);
        SetRotateCenter(cx, cy);
        Rotate(90.0);
        SetPosition(x, y);
    }
}

// ---- Binary record -------------------------------------------------------------------------------

bool CZR_NuboObjectImage::WriteRecord(CZR_BitStream& stream, uint32_t flags)
{
    const uint32_t r1 = ProgramRandom32();
    const uint32_t r2 = ProgramRandom32();
    stream.WriteUInt32(0);
    stream.WriteUInt32(r1);
    stream.WriteStringUtf8Len16(m_name);
    stream.WriteUInt32(r2);
    CZR_Image decoded;
    const bool decodes = ReadImage(decoded);
    stream.WriteUInt32(decodes ? static_cast<uint32_t>(decoded.GetWidth()) : 0);
    stream.WriteUInt32(decodes ? static_cast<uint32_t>(decoded.GetHeight()) : 0);
    stream.WriteUInt8(static_cast<uint8_t>(m_imageFormat));
    size_t size = 0;
    std::unique_ptr<uint8_t[]> bytes = m_imageFile.IsEmpty() ? nullptr : m_imageFile.ReadAllBytes(size);
    if (!bytes || size > 0xFFFFFFFFu)
        size = 0;
    stream.WriteUInt32(static_cast<uint32_t>(size));
    if (size > 0)
        stream.WriteBytes(bytes.get(), static_cast<uint32_t>(size));
    const bool matrix = WriteRecordMatrix(stream);
    return WriteRecordPath(stream, flags, r1, r2) && matrix;
}

bool CZR_NuboObjectImage::ReadRecord(CZR_BitReader& reader, uint32_t flags)
{
    ReleaseFiles();
    m_numbers = TakeAssetNumbers(g_imageSequence, u"img");
    ClearFiles();
    ClearGeometry();
    if (Remaining(reader) < 8)
        return false;
    reader.ReadUInt32();
    const uint32_t r1 = reader.ReadUInt32();
    reader.ReadStringLen16(m_name);
    if (Remaining(reader) < 17)
        return false;
    const uint32_t r2 = reader.ReadUInt32();
    const uint32_t width = reader.ReadUInt32();
    const uint32_t height = reader.ReadUInt32();
    const uint8_t format = reader.ReadByte();
    const uint32_t length = reader.ReadUInt32();
    // Sizes beyond the raster limit and lengths beyond the bytes left are a damaged record.
    if ((width != 0 || height != 0) && ImageByteSize(width, height, 32) < 0)
        return false;
    if (length > Remaining(reader))
        return false;
    std::vector<uint8_t> bytes;
    if (length > 0) {
        uint32_t got = 0;
        CZR_ReaderBytes data = reader.ReadBytes(length, &got, false);
        if (!data || got != length)
            return false;
        bytes.assign(data.get(), data.get() + length);
    }
    m_fullWidth = width;
    m_fullHeight = height;
    if (format != 0 && !bytes.empty()) {
        const bool jpeg = format == kImageFormatJpeg;
        if (!WriteData(bytes.data(), bytes.size(), false, jpeg))
            return false;
        CZR_Image picture;
        if (ReadImage(picture)) {
            m_resolutionX = picture.GetDpiX();
            m_resolutionY = picture.GetDpiY();
            MakeThumbnail(picture);
        }
    }
    RegisterFiles();
    if (!ReadRecordMatrix(reader) || !ReadRecordPath(reader, flags, r1, r2))
        return false;
    m_imageMatrix = m_matrix;
    Refresh(kMatrixNoAncestors);
    m_revision = 1;
    LoadSurface();
    return true;
}
