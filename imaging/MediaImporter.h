#pragma once
// The way every part of the program opens a raster file: ask the registry for an importer for the
// path, Open it, ReadFrame into a CZR_Image at 24 or 32 bits, ask GetDpi and GetSize as needed, and
// delete the importer. An importer decodes the whole file on Open and hands out copies afterwards.

#include "core/FilePath.h"
#include "core/FileExtensionList.h"
#include "imaging/Image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Format numbers of the raster importers.
enum : int32_t {
    kMediaKindJpeg = 6,
    kMediaKindPng = 7,
    kMediaKindBmp = 8,
    kMediaKindGif = 9,
    kMediaKindTiff = 11,
};

struct MediaFrameInfo {
    int32_t values[5] = {0, 0, 0, 0, 0};
};

struct MediaFormatInfo {
    int32_t reserved = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    uint64_t reserved2 = 0;
    std::u16string name;
};

class CZR_MediaImporter {
public:
    explicit CZR_MediaImporter(int32_t kind) : m_kind(kind) {}
    CZR_MediaImporter(const CZR_MediaImporter&) = delete;
    CZR_MediaImporter& operator=(const CZR_MediaImporter&) = delete;
    virtual ~CZR_MediaImporter();

    [[nodiscard]] virtual bool Open(const FilePath& path) = 0;
    virtual std::unique_ptr<CZR_MediaImporter> Clone() const = 0;
    virtual bool GetDpi(int& x, int& y) const = 0;
    virtual void GetSize(int& width, int& height) const;
    virtual bool Probe(const FilePath& path) = 0;

    // The moving-media side; still pictures have one frame and no rate.
    virtual int GetCurrentFrame() const { return 0; }
    virtual double GetFrameRate() const { return 0; }
    virtual int GetFrameCount() const { return 0; }
    virtual int FrameAtTime(uint32_t milliseconds) const;
    virtual uint32_t GetDuration() const;
    virtual uint32_t GetCurrentTime() const;

    [[nodiscard]] virtual bool DetachPixels(CZR_Image& image);
    // Copies the decoded picture, or rect of it, into image at 24 or 32 bits. 1 on success; 0 when
    // nothing is decoded, rect does not lie inside the picture or the depth is not 24 or 32.
    [[nodiscard]] virtual int ReadFrame(uint32_t time, CZR_Image& image, const PixelRect* rect, int bitsPerPixel);
    // The same conversion into the caller's buffer of copyWidth x copyHeight x bitsPerPixel / 8 bytes.
    [[nodiscard]] virtual int CopyPixels(uint32_t time, uint8_t* buffer, const PixelRect* rect, int bitsPerPixel);
    virtual bool GetFrameInfo(MediaFrameInfo& info) const;
    virtual bool GetFormatInfo(MediaFormatInfo& info) const;

    int32_t GetKind() const { return m_kind; }
    const uint8_t* GetDecodedPixels() const { return m_pixels.get(); }
    int GetDecodedBitsPerPixel() const { return m_bitsPerPixel; }

protected:
    // Releases the decoded picture; every Open starts with it.
    void ReleaseDecoded();
    // Adopts a decoded picture of width x height at 24 or 32 bits.
    [[nodiscard]] bool TakeDecoded(int width, int height, int bitsPerPixel, std::unique_ptr<uint8_t[]> pixels);
    // What ReadFrame sets on the image beside the pixels (alpha flag, resolution).
    virtual void ApplyFrameProperties(CZR_Image& image) const = 0;
    virtual const char16_t* GetFormatName() const = 0;

    int32_t m_kind;
    FilePath m_sourcePath;
    MediaFrameInfo m_frameRecord;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bitsPerPixel = 0;
    std::unique_ptr<uint8_t[]> m_pixels;

private:
    [[nodiscard]] bool CopyArea(const PixelRect* rect, int bitsPerPixel, PixelRect& area) const;
    void ConvertArea(const PixelRect& area, int bitsPerPixel, uint8_t* out) const;
};

class CZR_MediaImporterRegistry {
public:
    CZR_MediaImporterRegistry() = default;
    CZR_MediaImporterRegistry(const CZR_MediaImporterRegistry&) = delete;
    CZR_MediaImporterRegistry& operator=(const CZR_MediaImporterRegistry&) = delete;
    ~CZR_MediaImporterRegistry();

    // Takes the importer and enters it under the extensions of its format.
    void Register(std::unique_ptr<CZR_MediaImporter> importer, const FileExtensionList& extensions);
    // A new, unopened importer for the path: by extension, else the first registered importer whose
    // probe accepts the file, else null. The caller owns it.
    std::unique_ptr<CZR_MediaImporter> CreateImporterFor(const FilePath& path) const;

    int32_t GetId() const { return m_id; }
    size_t Count() const { return m_importers.size(); }

private:
    std::vector<std::unique_ptr<CZR_MediaImporter>> m_importers;
    int32_t m_id = 0;
    std::vector<std::pair<FileExtensionList, CZR_MediaImporter*>> m_byExtension;
};

// Null when a registry is already there.
CZR_MediaImporterRegistry* CreateMediaImporterRegistry();
CZR_MediaImporterRegistry* GetMediaImporterRegistry();
void FreeMediaImporterRegistries();
