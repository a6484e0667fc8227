#include "formats/svg/SvgImageLoader.h"

#include "core/Base64.h"
#include "core/FilePath.h"
#include "formats/svg/SvgTypes.h"
#include "imaging/Image.h"
#include "imaging/codecs/GifDecoder.h"
#include "imaging/codecs/ImageJpg.h"
#include "imaging/codecs/ImagePng.h"
#include "platform/system/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

namespace zrsvgparser {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// Any decoded picture as 32-bit red, green, blue, alpha.
bool ToRgba(const CZR_Image& source, CZR_Image& out)
{
    const int width = source.GetWidth();
    const int height = source.GetHeight();
    const int depth = source.GetBitsPerPixel();
    if (!source.GetPixels() || width <= 0 || height <= 0)
        return false;
    if (depth == 32)
        return out.CopyFrom(source);
    if (depth != 24 && depth != 8)
        return false;
    if (!out.Create(width, height, 32))
        return false;
    const uint8_t* in = source.GetPixels();
    uint8_t* to = out.GetPixels();
    const size_t pixels = size_t(width) * size_t(height);
    for (size_t i = 0; i < pixels; ++i) {
        if (depth == 24) {
            to[0] = in[0];
            to[1] = in[1];
            to[2] = in[2];
            in += 3;
        } else {
            to[0] = to[1] = to[2] = in[0];
            in += 1;
        }
        to[3] = 255;
        to += 4;
    }
    return true;
}

// The GIF decoder reads files: the bytes go through a file of our own in the private temporary
// folder, so the decoder never opens what a reference names.
bool DecodeGif(const uint8_t* data, size_t length, CZR_Image& out)
{
    static const char kSignature[] = "GIF8";
    if (length < 6 || std::memcmp(data, kSignature, 4) != 0)
        return false;
    std::random_device seed;
    std::mt19937_64 random((uint64_t(seed()) << 32) ^ seed());
    char name[64];
    std::snprintf(name, sizeof name, "svg-image-%016llx.gif", static_cast<unsigned long long>(random()));
    std::u16string wide;
    for (const char* c = name; *c; ++c)
        wide += char16_t(*c);
    FilePath path;
    if (!path.SetInTempFolder(wide.c_str(), false) || !path.WriteAllBytes(data, length))
        return false;
    CZR_GifDecoder decoder;
    CZR_Image image;
    const bool decoded = decoder.DecodeFile(path, image, 32);
    path.DeleteFile();
    return decoded && ToRgba(image, out);
}

bool DecodeAny(const uint8_t* data, size_t length, CZR_Image& out)
{
    if (!data || length == 0)
        return false;
    {
        CZR_ImagePng png;
        png.SetOutputDepth(32);
        if (png.DecodeMemory(data, length))
            return ToRgba(png, out);
    }
    {
        CZR_ImageJpg jpeg;
        if (jpeg.DecodeMemory(data, length))
            return ToRgba(jpeg, out);
    }
    return DecodeGif(data, length, out);
}

// A regular file under the size limit; never a device, a FIFO or a folder.
int32_t ReadPictureFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    nubo::system::RegularFileOptions options;
    options.maxBytes = kMaxImageFileBytes;
    const int error = nubo::system::ReadRegularFile(path, options, bytes);
    if (error == 0)
        return kSvgOk;
    // Something that is there but is no picture file of ours is a fault of the document.
    return error == EISDIR || error == EINVAL || error == EFBIG ? kSvgParseError : kSvgNotFound;
}

} // namespace

int32_t LoadSvgImage(const std::string& reference, CZR_Image& out)
{
    const std::string_view text(reference);
    if (StartsWithNoCase(text, "data:image/")) {
        const std::string_view rest = text.substr(11);
        size_t skip = 0;
        for (std::string_view type : {"jpeg;base64,", "png;base64,", "gif;base64,"})
            if (StartsWithNoCase(rest, type))
                skip = type.size();
        if (skip == 0)
            return kSvgParseError;
        const std::string_view data = rest.substr(skip);
        size_t length = 0;
        std::unique_ptr<uint8_t[]> bytes = Base64DecodeToNew(data.data(), data.size(), &length);
        return DecodeAny(bytes.get(), length, out) ? kSvgOk : kSvgParseError;
    }
    if (StartsWithNoCase(text, "file://")) {
        std::string path(text.substr(7));
        // "file:///tmp/a.png" names "/tmp/a.png": one leading slash stays.
        const size_t slashes = path.find_first_not_of('/');
        if (slashes != std::string::npos && slashes > 1)
            path.erase(0, slashes - 1);
        if (path.empty() || path.find('\0') != std::string::npos)
            return kSvgNotFound;
        std::vector<uint8_t> bytes;
        const int32_t status = ReadPictureFile(path, bytes);
        if (status != kSvgOk)
            return status;
        return DecodeAny(bytes.data(), bytes.size(), out) ? kSvgOk : kSvgParseError;
    }
    return kSvgParseError;
}

int32_t LoadSvgImage(const std::string& reference, const std::string& documentFolder, CZR_Image& out)
{
    const std::string_view text(reference);
    // A relative reference: no scheme, not absolute, no way up and out of the folder.
    const size_t colon = text.find(':');
    const bool hasScheme = colon != std::string_view::npos && text.find('/') > colon;
    if (documentFolder.empty() || text.empty() || hasScheme || text.front() == '/' ||
        text.find('\0') != std::string_view::npos)
        return LoadSvgImage(reference, out);
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = text.size();
        if (text.substr(start, end - start) == "..")
            return kSvgParseError;
        start = end + 1;
    }
    std::vector<uint8_t> bytes;
    const int32_t status = ReadPictureFile(documentFolder + "/" + reference, bytes);
    if (status != kSvgOk)
        return status;
    return DecodeAny(bytes.data(), bytes.size(), out) ? kSvgOk : kSvgParseError;
}

} // namespace zrsvgparser
