// Pictures placed with Place Image: loaded into a picture object as the window loads them and put
// on a page. A picture file carries the extension of its kind, so the picture target names its
// input by the signature at its start (the bytes of no known kind take a kind by their first byte).

#include "document/NuboObjectImage.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"

#include <cstring>

namespace {

void PlacePicture(const uint8_t* data, size_t size, const char* extension)
{
    const FilePath path = WriteFuzzInput(data, size, extension);
    auto image = std::make_unique<CZR_NuboObjectImage>();
    if (image->LoadFromFile(path, nullptr))
        PlaceOnPage(std::move(image));
}

bool StartsWith(const uint8_t* data, size_t size, const char* signature, size_t length)
{
    return size >= length && std::memcmp(data, signature, length) == 0;
}

const char* PictureExtension(const uint8_t* data, size_t size)
{
    if (StartsWith(data, size, "\x89PNG", 4))
        return "png";
    if (StartsWith(data, size, "GIF8", 4))
        return "gif";
    if (StartsWith(data, size, "II*\0", 4) || StartsWith(data, size, "MM\0*", 4))
        return "tiff";
    if (StartsWith(data, size, "\xFF\xD8", 2))
        return "jpg";
    static const char* const kKinds[] = {"png", "gif", "tiff", "jpg"};
    return kKinds[size > 0 ? data[0] % 4 : 0];
}

void Bmp(const uint8_t* data, size_t size)
{
    PlacePicture(data, size, "bmp");
}

void Picture(const uint8_t* data, size_t size)
{
    PlacePicture(data, size, PictureExtension(data, size));
}

} // namespace

extern const FuzzEntry kPictureFuzzEntries[] = {{"bmp", Bmp}, {"picture", Picture}};
extern const size_t kPictureFuzzEntryCount = std::size(kPictureFuzzEntries);
