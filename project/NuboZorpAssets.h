#pragma once
// What the image and pattern elements share: the check that a stored temporary file is this
// user's own, and the raw pixel form of the older elements.

#include <cstdint>

class CZR_Image;
class FilePath;
class XmlValue;

// Whether the path names a plain file (not a link) directly in this user's assets folder. Only
// such files are adopted from a project: the file cache deletes what it holds.
bool IsOwnAssetFile(const FilePath& path);

// The raw picture of an older image or pattern element: size and depth as stored.
struct RawPicture {
    int32_t width = 1;
    int32_t height = 1;
    int32_t bitsPerPixel = 1;
};
RawPicture ReadRawPictureAttributes(const XmlValue& element);
// The stored pixels as a picture. False when they cannot be used (undecodable, a byte count that
// differs from the size, a size beyond the raster limit or a depth the raster does not hold):
// picture is then a blank of the stored size at 32 bits, or of 1 x 1 when that size is refused.
bool DecodeRawPicture(const RawPicture& raw, const XmlValue& data, CZR_Image& picture);
