#include "imaging/codecs/GifDecoder.h"

#include "core/FilePath.h"
#include "imaging/Image.h"
#include "platform/system/FileSystem.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace {

int ReadFromFile(GifFileType* gif, GifByteType* out, int count)
{
    auto* file = static_cast<FILE*>(gif->UserData);
    return count > 0 ? int(std::fread(out, 1, size_t(count), file)) : 0;
}

int32_t ErrorFromGiflib(int error)
{
    switch (error) {
    case D_GIF_ERR_READ_FAILED:
    case D_GIF_ERR_EOF_TOO_SOON:
        return CZR_GifDecoder::kErrorRead;
    case D_GIF_ERR_NOT_ENOUGH_MEM:
        return CZR_GifDecoder::kErrorMemory;
    default:
        return CZR_GifDecoder::kErrorNotGif;
    }
}

void CopyMap(const ColorMapObject* map, std::vector<uint8_t>& out)
{
    out.clear();
    if (!map || !map->Colors)
        return;
    for (int i = 0; i < map->ColorCount; ++i)
        out.insert(out.end(), {map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
}

// Reads past the compressed data of an image block without decoding it.
bool SkipImageData(GifFileType* gif)
{
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR)
        return false;
    while (block)
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
            return false;
    return true;
}

} // namespace

CZR_GifDecoder::~CZR_GifDecoder()
{
    Close();
}

bool CZR_GifDecoder::Fail(int32_t code)
{
    m_errorCode = code;
    Close();
    return false;
}

void CZR_GifDecoder::Close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

bool CZR_GifDecoder::Open(const FilePath& path)
{
    Close();
    m_errorCode = kErrorNone;
    m_file = path.OpenFile(u"rb");
    if (!m_file)
        return Fail(kErrorOpen);
    return true;
}

void* CZR_GifDecoder::OpenDecoder()
{
    int error = 0;
    GifFileType* gif = m_file ? DGifOpen(m_file, ReadFromFile, &error) : nullptr;
    if (!gif) {
        Fail(m_file ? ErrorFromGiflib(error) : kErrorOpen);
        return nullptr;
    }
    m_screenWidth = gif->SWidth;
    m_screenHeight = gif->SHeight;
    m_backgroundIndex = gif->SBackGroundColor;
    return gif;
}

bool CZR_GifDecoder::Probe(const FilePath& path)
{
    if (!Open(path))
        return false;
    auto* gif = static_cast<GifFileType*>(OpenDecoder());
    if (!gif)
        return false;
    int error = 0;
    DGifCloseFile(gif, &error);
    Close();
    return true;
}

bool CZR_GifDecoder::DecodeFile(const FilePath& path, CZR_Image& image, int bitsPerPixel)
{
    return Open(path) && Decode(image, bitsPerPixel);
}

bool CZR_GifDecoder::Decode(CZR_Image& image, int bitsPerPixel)
{
    m_outputDepth = bitsPerPixel == 32 ? 32 : 24;
    auto* gif = static_cast<GifFileType*>(OpenDecoder());
    if (!gif)
        return false;
    auto fail = [&](int32_t code) {
        int error = 0;
        DGifCloseFile(gif, &error);
        return Fail(code);
    };
    const int64_t canvasSize = ImageByteSize(m_screenWidth, m_screenHeight, 8);
    if (canvasSize < 0)
        return fail(m_screenWidth > 0 && m_screenHeight > 0 ? kErrorMemory : kErrorNotGif);
    // The screen is filled with the background wherever no image covers it: its size costs the
    // file nothing, so a screen out of proportion with the file is refused before it is made.
    nubo::system::FileStatus status;
    if (nubo::system::GetStreamStatus(m_file, status) != 0 ||
        !PictureSizeFitsFile(m_screenWidth, m_screenHeight, uint64_t(status.size)))
        return fail(kErrorMemory);
    std::unique_ptr<uint8_t[]> canvas = AllocatePixels(size_t(canvasSize));
    if (!canvas)
        return fail(kErrorMemory);
    std::memset(canvas.get(), m_backgroundIndex, size_t(canvasSize));
    std::vector<uint8_t> globalMap, localMap;
    CopyMap(gif->SColorMap, globalMap);

    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR)
            return fail(ErrorFromGiflib(gif->Error));
        if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) == GIF_ERROR)
                return fail(ErrorFromGiflib(gif->Error));
            const GifImageDesc& d = gif->Image;
            if (d.Left < 0 || d.Top < 0 || d.Width < 0 || d.Height < 0 || d.Left + d.Width > m_screenWidth ||
                d.Top + d.Height > m_screenHeight)
                return fail(kErrorNotGif);
            CopyMap(d.ColorMap, localMap);
            if (d.Width == 0 || d.Height == 0) {
                if (!SkipImageData(gif))
                    return fail(ErrorFromGiflib(gif->Error));
                continue;
            }
            static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
            const int passes = d.Interlace ? 4 : 1;
            for (int pass = 0; pass < passes; ++pass) {
                const int start = d.Interlace ? kStart[pass] : 0, step = d.Interlace ? kStep[pass] : 1;
                for (int row = start; row < d.Height; row += step) {
                    GifPixelType* line = canvas.get() + size_t(d.Top + row) * m_screenWidth + d.Left;
                    if (DGifGetLine(gif, line, d.Width) == GIF_ERROR)
                        return fail(ErrorFromGiflib(gif->Error));
                }
            }
        } else if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* extension = nullptr;
            if (DGifGetExtension(gif, &code, &extension) == GIF_ERROR)
                return fail(ErrorFromGiflib(gif->Error));
            while (extension)
                if (DGifGetExtensionNext(gif, &extension) == GIF_ERROR)
                    return fail(ErrorFromGiflib(gif->Error));
        } else if (record == TERMINATE_RECORD_TYPE) {
            break;
        } else {
            return fail(kErrorNotGif);
        }
    }

    m_colourMap = !localMap.empty() ? localMap : globalMap;
    if (m_colourMap.empty())
        return fail(kErrorNotGif);
    const int step = m_outputDepth / 8;
    const size_t count = size_t(m_screenWidth) * size_t(m_screenHeight);
    std::unique_ptr<uint8_t[]> pixels = AllocatePixels(count * size_t(step));
    if (!pixels)
        return fail(kErrorMemory);
    // An index beyond the colour map (the background's included) takes its last colour.
    const size_t last = m_colourMap.size() / 3 - 1;
    uint8_t* p = pixels.get();
    for (size_t i = 0; i < count; ++i, p += step) {
        const uint8_t* c = m_colourMap.data() + std::min<size_t>(canvas[i], last) * 3;
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
        if (step == 4)
            p[3] = 255;
    }
    int error = 0;
    DGifCloseFile(gif, &error);
    Close();
    image.Free();
    return image.Create(m_screenWidth, m_screenHeight, m_outputDepth, std::move(pixels));
}
