#pragma once
// The description of a pattern fill: a picture repeated in tiles, with the tile size and origin,
// rotation, skew, row or column offset and mirroring. Like an image object's, the picture lives in
// files of the private assets folder, shared between copies through CZR_NuboPatternRefCache.
// Lengths are inches, angles degrees. User-interface thread only.

#include "core/FilePath.h"
#include "document/NuboImageRefCache.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CZR_BitReader;
class CZR_BitStream;
class CZR_Image;
class CZR_NuboGraphicsContext;
class CZR_NuboLibraryFileContext;
class CZR_NuboObject;

constexpr int32_t kPatternOffsetNone = 0;
constexpr int32_t kPatternOffsetRow = 1;
constexpr int32_t kPatternOffsetColumn = 2;
constexpr int32_t kPatternSourceLibrary = 0;
constexpr int32_t kPatternSourceFile = 1;
constexpr int32_t kPatternSourceLibraryFile = 2;

// Flags of RenderTiles.
constexpr uint32_t kRenderTilesFullPicture = 0x1;
constexpr uint32_t kRenderTilesForce = 0x2;

// The sequence counter that names pattern files (separate from the image counter).
int32_t PeekPatternSequenceCounter();

class CZR_NuboFillPattern {
public:
    CZR_NuboFillPattern();
    ~CZR_NuboFillPattern();
    CZR_NuboFillPattern(const CZR_NuboFillPattern&) = delete;
    CZR_NuboFillPattern& operator=(const CZR_NuboFillPattern&) = delete;

    // Shares the other record's files (registered before this one lets its own go) and takes
    // every field but the preview limit, the last alpha and the revision counter.
    void CopyFrom(const CZR_NuboFillPattern& other);
    // Whether the tiling differs: design id, origin, size, rotate, skew, offset type, source type,
    // offset, transform sync or mirroring.
    bool Differs(const CZR_NuboFillPattern& other) const;
    // Makes the pattern from a picture or pattern library file; the same source again changes
    // nothing. False (and four empty paths) when the file cannot be read.
    bool SetImage(const FilePath& source, CZR_NuboLibraryFileContext* context);
    [[nodiscard]] bool LoadFile(const FilePath& file, CZR_Image& target, CZR_NuboLibraryFileContext* context,
                                bool store);
    [[nodiscard]] bool DecodeTemporaryFile(CZR_Image& target) const;
    // The temporary file's bytes for a JPEG pattern; null for any other.
    std::unique_ptr<uint8_t[]> GetJpegBytes(size_t& length) const;
    [[nodiscard]] bool SetJpegData(const uint8_t* bytes, size_t length, bool import);
    [[nodiscard]] bool SetPngData(const uint8_t* bytes, size_t length, bool import);
    bool MakeThumbnail(CZR_Image& picture);
    // Renders the tiling for the filled object (none: one inch square) into target at the render
    // resolution, opaque: the fill alpha is the painter's. Rendering is skipped while the size,
    // the record and the alpha are unchanged, unless kRenderTilesForce is given.
    bool RenderTiles(CZR_NuboGraphicsContext& target, CZR_NuboObject* filled, uint32_t flags);
    // New numbers from the pattern counter (it advances), for a picture that replaces the files.
    void TakeNewNumbers();
    void WriteBinary(CZR_BitStream& stream) const;
    // False for a damaged record, which leaves the pattern without a picture.
    [[nodiscard]] bool ReadBinary(CZR_BitReader& reader);
    void AddFileRef() const;
    void ReleaseFileRef() const;

    FilePath sourceFile;
    FilePath importFile;
    FilePath thumbnailFile;
    FilePath temporaryFile;
    double originX = 0.0;
    double originY = 0.0;
    double width = 1.0;
    double height = 1.0;
    double rotate = 0.0;
    double skew = 0.0;
    uint32_t designId = 0;
    int32_t sourceType = kPatternSourceLibrary;
    int32_t offsetType = kPatternOffsetNone;
    double offset = 0.0;
    bool transformSync = false;
    bool mirrorHorizontal = false;
    bool mirrorVertical = false;
    int32_t imageFormat = 2;
    int32_t dataType = 0;
    int32_t previewResolution = 72;
    int32_t thumbnailWidth = 1;
    int32_t thumbnailHeight = 1;
    NuboAssetNumbers numbers;
    double pictureWidth = 1.0;
    double pictureHeight = 1.0;
    int32_t resolutionX = 72;
    int32_t resolutionY = 72;
    double previewLimit = 10.0;
    double lastAlpha = 1.0;
    int32_t revision = 0;

private:
    [[nodiscard]] bool WriteData(const uint8_t* bytes, size_t length, bool import, bool jpeg);
};
