#pragma once
// What the image and pattern elements share: the check that a stored temporary file is this
// user's own, and the raw pixel form of the older elements.

#include "core/FilePath.h"
#include "document/NuboImageRefCache.h"

#include <cstddef>
#include <cstdint>

class CZR_Image;
class CZR_XmlWriter;
class XmlValue;

// A path as an escaped text attribute.
void WritePathAttribute(CZR_XmlWriter& writer, const char* name, const FilePath& path);
// False, out untouched, when the attribute is absent or empty.
bool ReadPathAttribute(const XmlValue& element, const char* name, FilePath& out);

// Whether the path names a plain file (not a link) directly in this user's assets folder. Only
// such files are adopted from a project: the file cache deletes what it holds.
bool IsOwnAssetFile(const FilePath& path);

// Whether the path names something that exists but is no regular file (a pipe, device or
// folder): such a picture source is refused without being opened for reading.
bool NamesNoPictureFile(const FilePath& path);

// The files an image or pattern element names: the source under sourceName (any path, it is only
// read; dropped when NamesNoPictureFile) and the display copy and working file (thumb_src, img_src_tmp), empty unless they are
// this user's own asset files.
struct StoredFiles {
    bool hasSource = false;
    FilePath source;
    FilePath thumbnail;
    FilePath working;
    bool hasThumbnail = false; // the attributes were there, whether or not they were taken
    bool hasWorking = false;
    bool refusedSource = false; // the source named a pipe, device or folder and was dropped
};
StoredFiles ReadStoredFiles(const XmlValue& element, const char* sourceName);

// Numbers for the files of an embedded picture that follow its bytes, so that a project read and
// saved again names its pictures as before ("img" for images, "pat" for patterns). The files of
// these numbers may already be there: shared when an object of this process holds them (the same
// picture), passed over when none does (another running copy, or one that ended without tidying
// up, may still use them), and the next numbers tried.
NuboAssetNumbers AssetNumbersFor(const uint8_t* bytes, size_t length, bool pattern);
// The numbers themselves when no other running copy may use their files, else the next free ones.
NuboAssetNumbers FreeAssetNumbers(NuboAssetNumbers wanted, bool pattern);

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
