#pragma once
// The pictures of image objects and fill patterns live in files of the private assets folder;
// objects that share a picture (clones, copied patterns) share the files. These tables count the
// users of each file set and delete the files when the last user lets go. One table for image
// objects, one for fill patterns; both are used on the user-interface thread only.

#include "core/FilePath.h"

#include <cstdint>
#include <map>
#include <string>

class CZR_NuboObjectImage;

// A counted set of two files (picture and thumbnail), keyed by the picture's file name.
class NuboAssetFileTable {
public:
    // Nothing for an empty path or a missing picture file; otherwise one more user.
    void AddRef(const FilePath& picture, const FilePath& thumbnail);
    // One user less; the last one deletes both files. Unknown names are left alone.
    void Release(const FilePath& picture);
    // The users of the file name (0 when unknown).
    int32_t GetCount(const std::u16string& key) const;

private:
    struct Entry {
        FilePath picture;
        FilePath thumbnail;
        int32_t count = 1;
    };
    std::map<std::u16string, Entry> m_entries;
};

class CZR_NuboImageRefCache {
public:
    static void AddRef(const CZR_NuboObjectImage* image);
    static void Release(const CZR_NuboObjectImage* image);
    static int32_t GetCount(const std::u16string& key);
};

class CZR_NuboPatternRefCache {
public:
    static void AddRef(const FilePath& picture, const FilePath& thumbnail);
    static void Release(const FilePath& picture);
    static int32_t GetCount(const std::u16string& key);
};

// The numbers that name an asset file set: the sequence number first, the random id second.
struct NuboAssetNumbers {
    int32_t sequence = 0;
    int32_t id = 0;
};

// A path in the assets folder from a format with two %d (sequence, id).
FilePath MakeAssetPath(const char16_t* format, const NuboAssetNumbers& numbers);
// New numbers: the counter's value (the counter advances) and a random id from 1 to 999,999
// drawn from the program's seeded generator. An id whose picture names (prefix "img" or "pat")
// are already taken in the assets folder, by this program or another running copy, is drawn again.
NuboAssetNumbers TakeAssetNumbers(int32_t& counter, const char16_t* prefix);
// The same random id for a sequence number the caller already has.
void DrawAssetId(NuboAssetNumbers& numbers, const char16_t* prefix);
// Writes bytes to a file of the assets folder, making the folder when it is missing.
[[nodiscard]] bool WriteAssetFile(const FilePath& path, const uint8_t* bytes, size_t length);

// ---- Decoding the pictures behind the asset files -------------------------------------------------
class CZR_Image;
struct PixelRect;

// True for the extensions "jpg" and "jpeg", letter case aside.
bool IsJpegPath(const FilePath& path);
// Decodes a picture file with the media importer the program has for it, at 32 bits, the crop
// rectangle (when given) first clipped to the picture; the file's resolution goes to the target.
// False when no importer takes the file, it does not decode, or the crop leaves nothing.
[[nodiscard]] bool DecodePictureFile(const FilePath& path, CZR_Image& target, const PixelRect* crop);
// Decodes an asset file by its extension ("jpg" or "png") at full size, with straight alpha.
[[nodiscard]] bool DecodeAssetFile(const FilePath& path, CZR_Image& target);
// A picture larger than limitInches in either direction is resampled in place to fit a square
// of limitInches x previewResolution pixels, its aspect ratio kept.
void ReduceForPreview(CZR_Image& picture, double limitInches, int previewResolution);
