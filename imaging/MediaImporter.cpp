/*
 * Keeps one decoded picture per importer, hands out copies of it at 24 or 32 bits, and picks the
 * importer for a path. A subclass decodes in Open and passes the result to TakeDecoded; ReadFrame
 * and CopyPixels then share CopyArea, which checks the request, and ConvertArea, which does the
 * copying. The registry keeps unopened importers as patterns and gives callers clones, so no two
 * callers share decoded pixels.
 */
#include "imaging/MediaImporter.h"

#include <cstring>

CZR_MediaImporter::~CZR_MediaImporter() = default;

void CZR_MediaImporter::GetSize(int& width, int& height) const
{
    width = m_width;
    height = m_height;
}

// Rounds down: at 25 frames a second, 1500 ms gives 37.5 and so frame 37. A rate of 0 gives frame
// 0.
int CZR_MediaImporter::FrameAtTime(uint32_t milliseconds) const
{
    return static_cast<int>(GetFrameRate() * milliseconds / 1000.0);
}

// Without a frame rate there is no time line: 0 rather than a division by zero.
uint32_t CZR_MediaImporter::GetDuration() const
{
    const double rate = GetFrameRate();
    return rate > 0 ? static_cast<uint32_t>(GetFrameCount() / rate * 1000.0) : 0;
}

// The start time of the current frame: frame 10 at 25 frames a second gives 400 ms.
uint32_t CZR_MediaImporter::GetCurrentTime() const
{
    const double rate = GetFrameRate();
    return rate > 0 ? static_cast<uint32_t>(GetCurrentFrame() / rate * 1000.0) : 0;
}

// The base class gives nothing away and leaves the image untouched; callers must be ready to fall
// back on ReadFrame.
bool CZR_MediaImporter::DetachPixels(CZR_Image&)
{
    return false;
}

void CZR_MediaImporter::ReleaseDecoded()
{
    m_pixels.reset();
    m_width = 0;
    m_height = 0;
    m_bitsPerPixel = 0;
}

bool CZR_MediaImporter::TakeDecoded(int width, int height, int bitsPerPixel, std::unique_ptr<uint8_t[]> pixels)
{
    // The old picture goes first, so a refused one leaves the importer empty rather than with
    // stale pixels.
    ReleaseDecoded();
    // Only the sizes can be checked here. The caller vouches that the buffer really holds width x
    // height x bitsPerPixel / 8 bytes, which ConvertArea relies on.
    if (!pixels || (bitsPerPixel != 24 && bitsPerPixel != 32) || ImageByteSize(width, height, bitsPerPixel) < 0)
        return false;
    m_width = width;
    m_height = height;
    m_bitsPerPixel = bitsPerPixel;
    m_pixels = std::move(pixels);
    return true;
}

// A rectangle that sticks out of the picture is refused, not clipped. The area is meaningful only
// when the result is true.
bool CZR_MediaImporter::CopyArea(const PixelRect* rect, int bitsPerPixel, PixelRect& area) const
{
    if (!m_pixels || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return false;
    area = rect ? *rect : PixelRect{0, 0, m_width, m_height};
    return area.left >= 0 && area.top >= 0 && area.right <= m_width && area.bottom <= m_height && area.Width() > 0 &&
           area.Height() > 0;
}

// Writes the rows to out without gaps. Going from 24 to 32 bits adds an opaque alpha of 255; going
// from 32 to 24 drops the alpha without blending. The area must have passed CopyArea, as nothing
// is checked here.
void CZR_MediaImporter::ConvertArea(const PixelRect& area, int bitsPerPixel, uint8_t* out) const
{
    const int srcStep = m_bitsPerPixel / 8, dstStep = bitsPerPixel / 8;
    const size_t srcRow = size_t(m_width) * srcStep;
    for (int row = area.top; row < area.bottom; ++row) {
        // For a 24-bit picture 100 pixels wide, row 2 and left 10 start at byte 2 x 300 + 30 =
        // 630.
        const uint8_t* s = m_pixels.get() + size_t(row) * srcRow + size_t(area.left) * srcStep;
        if (srcStep == dstStep) {
            const size_t bytes = size_t(area.Width()) * dstStep;
            std::memcpy(out, s, bytes);
            out += bytes;
            continue;
        }
        for (int col = area.left; col < area.right; ++col, s += srcStep, out += dstStep) {
            out[0] = s[0];
            out[1] = s[1];
            out[2] = s[2];
            if (dstStep == 4)
                out[3] = 255;
        }
    }
}

// The time is ignored, as there is one picture. The image is not touched until the converted copy
// is complete, and then takes over that buffer.
int CZR_MediaImporter::ReadFrame(uint32_t, CZR_Image& image, const PixelRect* rect, int bitsPerPixel)
{
    PixelRect area;
    if (!CopyArea(rect, bitsPerPixel, area))
        return 0;
    std::unique_ptr<uint8_t[]> buffer =
        AllocatePixels(size_t(area.Width()) * size_t(area.Height()) * size_t(bitsPerPixel / 8));
    if (!buffer)
        return 0;
    ConvertArea(area, bitsPerPixel, buffer.get());
    if (!image.Create(area.Width(), area.Height(), bitsPerPixel, std::move(buffer)))
        return 0;
    ApplyFrameProperties(image);
    return 1;
}

// Delivers pixels only: the alpha flag and resolution that ReadFrame sets have no place in a bare
// buffer. Its length cannot be checked here.
int CZR_MediaImporter::CopyPixels(uint32_t, uint8_t* buffer, const PixelRect* rect, int bitsPerPixel)
{
    PixelRect area;
    if (!buffer || !CopyArea(rect, bitsPerPixel, area))
        return 0;
    ConvertArea(area, bitsPerPixel, buffer);
    return 1;
}

// Answers even when nothing is decoded, unlike GetFormatInfo; the record is all zeros unless a
// subclass fills it.
bool CZR_MediaImporter::GetFrameInfo(MediaFrameInfo& info) const
{
    info = m_frameRecord;
    return true;
}

bool CZR_MediaImporter::GetFormatInfo(MediaFormatInfo& info) const
{
    if (!m_pixels)
        return false;
    info = MediaFormatInfo{};
    info.width = m_width;
    info.height = m_height;
    info.bitsPerPixel = m_bitsPerPixel;
    info.name = GetFormatName();
    return true;
}

// --- Registry

CZR_MediaImporterRegistry::~CZR_MediaImporterRegistry() = default;

void CZR_MediaImporterRegistry::Register(std::unique_ptr<CZR_MediaImporter> importer,
                                         const FileExtensionList& extensions)
{
    if (!importer)
        return;
    // The plain pointer stays valid because m_importers owns the object on the heap and its
    // address does not change when the vector grows. It must be taken before the move below
    // empties importer.
    m_byExtension.emplace_back(extensions, importer.get());
    m_importers.push_back(std::move(importer));
}

std::unique_ptr<CZR_MediaImporter> CZR_MediaImporterRegistry::CreateImporterFor(const FilePath& path) const
{
    FileExtensionList extension;
    extension.SetFromPath(path);
    // An extension match decides without looking at the file's content. The earliest registration
    // wins, here and among the probes.
    for (const auto& [extensions, importer] : m_byExtension)
        if (extensions.MatchesAny(extension))
            return importer->Clone();
    for (const auto& importer : m_importers)
        if (importer->Probe(path))
            return importer->Clone();
    return nullptr;
}

namespace {

// All registries of the run; the user-interface thread owns them.
std::vector<std::unique_ptr<CZR_MediaImporterRegistry>>& Registries()
{
    static std::vector<std::unique_ptr<CZR_MediaImporterRegistry>> registries;
    return registries;
}

} // namespace

CZR_MediaImporterRegistry* CreateMediaImporterRegistry()
{
    // New registries have id 0, which is what GetMediaImporterRegistry looks for, so a second call
    // gets null until FreeMediaImporterRegistries has run.
    if (GetMediaImporterRegistry())
        return nullptr;
    Registries().push_back(std::make_unique<CZR_MediaImporterRegistry>());
    return Registries().back().get();
}

CZR_MediaImporterRegistry* GetMediaImporterRegistry()
{
    for (const auto& registry : Registries())
        if (registry->GetId() == 0)
            return registry.get();
    return nullptr;
}

// Pointers obtained from the two functions above dangle after this; clones already handed out
// belong to their callers and live on.
void FreeMediaImporterRegistries()
{
    Registries().clear();
}
