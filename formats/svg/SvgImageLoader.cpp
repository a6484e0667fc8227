#include "formats/svg/SvgImageLoader.h"

#include "core/Base64.h"
#include "core/FilePath.h"
#include "formats/svg/SvgDocument.h"
#include "formats/svg/SvgTypes.h"
#include "imaging/Image.h"
#include "imaging/codecs/GifDecoder.h"
#include "imaging/codecs/ImageJpg.h"
#include "imaging/codecs/ImagePng.h"
#include "platform/system/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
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

// The path of a "file:" URL: "file:///a/b.png" and "file://localhost/a/b.png" give "/a/b.png",
// "file:b.png" the relative "b.png"; %XX is decoded and a query or fragment dropped. False for
// another host and for a path that decodes to a NUL byte.
bool PathOfFileUrl(std::string_view url, std::string& path)
{
    std::string_view rest = url.substr(5);
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.size() >= 2 && rest[0] == '/' && rest[1] == '/') {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost")
            return false;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    path.clear();
    const auto hex = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && hex(rest[i + 1]) >= 0 && hex(rest[i + 2]) >= 0) {
            path += char(hex(rest[i + 1]) * 16 + hex(rest[i + 2]));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return !path.empty() && path.find('\0') == std::string::npos;
}

// Whether the file at path, with its links resolved, lies in folder or below it; resolved is what
// it resolves to. A missing file is judged by its name alone.
bool LiesInFolder(const std::string& folder, const std::string& path, std::string& resolved)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path base = fs::weakly_canonical(fs::path(folder), error);
    if (error || base.empty())
        return false;
    const fs::path file =
        fs::weakly_canonical(fs::path(path).is_absolute() ? fs::path(path) : fs::path(folder) / path, error);
    if (error)
        return false;
    auto b = base.begin();
    auto f = file.begin();
    for (; b != base.end(); ++b, ++f) {
        if (b->empty() && std::next(b) == base.end())
            break; // a trailing separator of the folder
        if (f == file.end() || *f != *b)
            return false;
    }
    if (f == file.end())
        return false; // the folder itself
    resolved = file.string();
    return true;
}

// The bytes of a data URL after "data:": its media type may be left out (Illustrator writes
// "data:;base64,"), carry parameters or name any kind of picture, since the picture is told by its
// own signature; data without ";base64" is percent-encoded. False for a URL whose type is not a
// picture's, or without a comma.
bool DataUrlBytes(std::string_view rest, std::vector<uint8_t>& bytes)
{
    const size_t comma = rest.find(',');
    if (comma == std::string_view::npos)
        return false;
    const std::string_view header = rest.substr(0, comma);
    const std::string_view data = rest.substr(comma + 1);
    const std::string_view type = header.substr(0, header.find(';'));
    std::string_view trimmed = type;
    while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t'))
        trimmed.remove_prefix(1);
    if (!trimmed.empty() && !StartsWithNoCase(trimmed, "image/"))
        return false;
    bool base64 = false;
    for (size_t at = header.find(';'); at != std::string_view::npos; at = header.find(';', at + 1)) {
        std::string_view parameter = header.substr(at + 1, header.find(';', at + 1) - (at + 1));
        while (!parameter.empty() && parameter.back() == ' ')
            parameter.remove_suffix(1);
        base64 = base64 || (parameter.size() == 6 && StartsWithNoCase(parameter, "base64"));
    }
    if (base64) {
        size_t length = 0;
        std::unique_ptr<uint8_t[]> decoded = Base64DecodeToNew(data.data(), data.size(), &length);
        if (!decoded)
            return false;
        bytes.assign(decoded.get(), decoded.get() + length);
        return true;
    }
    const auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    bytes.reserve(data.size());
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '%' && i + 2 < data.size() && hex(data[i + 1]) >= 0 && hex(data[i + 2]) >= 0) {
            bytes.push_back(uint8_t(hex(data[i + 1]) * 16 + hex(data[i + 2])));
            i += 2;
        } else {
            bytes.push_back(uint8_t(data[i]));
        }
    }
    return !bytes.empty();
}

int32_t LoadPictureFile(const std::string& path, CZR_Image& out)
{
    std::vector<uint8_t> bytes;
    const int32_t status = ReadPictureFile(path, bytes);
    if (status != kSvgOk)
        return status;
    return DecodeAny(bytes.data(), bytes.size(), out) ? kSvgOk : kSvgParseError;
}

} // namespace

int32_t LoadSvgImage(const std::string& reference, CZR_Image& out)
{
    const std::string_view text(reference);
    if (StartsWithNoCase(text, "data:")) {
        std::vector<uint8_t> bytes;
        if (!DataUrlBytes(text.substr(5), bytes))
            return kSvgParseError;
        return DecodeAny(bytes.data(), bytes.size(), out) ? kSvgOk : kSvgParseError;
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

int32_t LoadSvgImage(const std::string& reference, const std::string& documentFolder, CZR_Image& out, bool* refused)
{
    const std::string_view text(reference);
    bool dummy = false;
    bool& leftOut = refused ? *refused : dummy;
    leftOut = false;
    if (StartsWithNoCase(text, "data:"))
        return LoadSvgImage(reference, out);
    const auto refuse = [&] {
        leftOut = true;
        return kSvgParseError;
    };
    if (text.empty() || text.find('\0') != std::string_view::npos)
        return kSvgParseError;
    // As librsvg takes them: a picture in the document's folder or below it, named by a "file:"
    // URL (absolute or relative) or relatively; links are resolved before the place is judged.
    std::string path;
    if (StartsWithNoCase(text, "file:")) {
        if (documentFolder.empty() || !PathOfFileUrl(text, path))
            return refuse();
    } else {
        // A relative reference: no scheme, not absolute, no way up and out of the folder.
        const size_t colon = text.find(':');
        const bool hasScheme = colon != std::string_view::npos && text.find('/') > colon;
        if (hasScheme || text.front() == '/' || text.front() == '\\')
            return refuse();
        if (documentFolder.empty())
            return kSvgParseError; // nowhere to look: nothing that could be anyone's file
        path = reference;
    }
    // No way up, even one that comes back down: stricter than librsvg, and plain to tell.
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        if (std::string_view(path).substr(start, end - start) == "..")
            return refuse();
        start = end + 1;
    }
    std::string resolved;
    if (!LiesInFolder(documentFolder, path, resolved))
        return refuse();
    return LoadPictureFile(resolved, out);
}

void CZR_SvgDocument::NotePictureLeftOut(const std::string& reference)
{
    std::lock_guard<std::mutex> lock(m_picturesMutex);
    ++m_picturesLeftOutCount;
    if (m_picturesLeftOut.size() < kMaxPicturesNoted)
        m_picturesLeftOut.push_back(reference);
}

size_t CZR_SvgDocument::GetPicturesLeftOut(std::vector<std::string>* references) const
{
    size_t count = 0;
    {
        std::lock_guard<std::mutex> lock(m_picturesMutex);
        count = m_picturesLeftOutCount;
        if (references)
            references->insert(references->end(), m_picturesLeftOut.begin(), m_picturesLeftOut.end());
    }
    if (m_forward)
        count += m_forward->GetPicturesLeftOut(references);
    for (const auto& entry : m_external)
        if (entry.second.document)
            count += entry.second.document->GetPicturesLeftOut(references);
    return count;
}

} // namespace zrsvgparser
