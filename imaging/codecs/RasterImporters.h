#pragma once
// The media importers of the raster formats. Each decodes a whole file on Open and hands out copies
// through ReadFrame (imaging/MediaImporter.h).

#include "imaging/MediaImporter.h"
#include "imaging/codecs/GifDecoder.h"
#include "imaging/codecs/PngStream.h"

#include <cstdint>
#include <vector>

class CZR_MediaImporterBmp : public CZR_MediaImporter {
public:
    CZR_MediaImporterBmp() : CZR_MediaImporter(kMediaKindBmp) {}
    [[nodiscard]] bool Open(const FilePath& path) override;
    std::unique_ptr<CZR_MediaImporter> Clone() const override;
    bool GetDpi(int& x, int& y) const override;
    bool Probe(const FilePath& path) override;

protected:
    void ApplyFrameProperties(CZR_Image& image) const override;
    const char16_t* GetFormatName() const override { return u"BMP"; }
};

class CZR_MediaImporterGif : public CZR_MediaImporter {
public:
    CZR_MediaImporterGif() : CZR_MediaImporter(kMediaKindGif) {}
    [[nodiscard]] bool Open(const FilePath& path) override;
    std::unique_ptr<CZR_MediaImporter> Clone() const override;
    bool GetDpi(int& x, int& y) const override;
    bool Probe(const FilePath& path) override;
    const CZR_GifDecoder& GetDecoder() const { return m_decoder; }

protected:
    void ApplyFrameProperties(CZR_Image& image) const override;
    const char16_t* GetFormatName() const override { return u"GIF"; }

private:
    CZR_GifDecoder m_decoder;
};

class CZR_MediaImporterJpg : public CZR_MediaImporter {
public:
    CZR_MediaImporterJpg() : CZR_MediaImporter(kMediaKindJpeg) {}
    [[nodiscard]] bool Open(const FilePath& path) override;
    std::unique_ptr<CZR_MediaImporter> Clone() const override;
    // 72 x 72 and false when the file states no resolution.
    bool GetDpi(int& x, int& y) const override;
    bool Probe(const FilePath& path) override;
    // Hands the decoded buffer itself to the image; the importer holds no pixels afterwards.
    [[nodiscard]] bool DetachPixels(CZR_Image& image) override;
    int GetDensityUnit() const { return m_densityUnit; }
    int GetLastError() const { return m_lastError; }

protected:
    void ApplyFrameProperties(CZR_Image& image) const override;
    const char16_t* GetFormatName() const override { return u"Jpeg"; }

private:
    int32_t m_dpiX = 0;
    int32_t m_dpiY = 0;
    int32_t m_densityUnit = 0;
    int32_t m_lastError = 0;
};

class CZR_MediaImporterPng : public CZR_MediaImporter {
public:
    CZR_MediaImporterPng() : CZR_MediaImporter(kMediaKindPng) {}
    [[nodiscard]] bool Open(const FilePath& path) override;
    std::unique_ptr<CZR_MediaImporter> Clone() const override;
    bool GetDpi(int& x, int& y) const override;
    bool Probe(const FilePath& path) override;
    const PngStreamInfo& GetStreamInfo() const { return m_info; }
    bool HasAlphaPlane() const { return !m_alphaPlane.empty(); }

protected:
    void ApplyFrameProperties(CZR_Image& image) const override;
    const char16_t* GetFormatName() const override { return u"PNG"; }

private:
    PngStreamInfo m_info;
    std::vector<uint8_t> m_alphaPlane;
};

class CZR_MediaImporterTiff : public CZR_MediaImporter {
public:
    CZR_MediaImporterTiff() : CZR_MediaImporter(kMediaKindTiff) {}
    [[nodiscard]] bool Open(const FilePath& path) override;
    std::unique_ptr<CZR_MediaImporter> Clone() const override;
    // Only a resolution in inches counts; otherwise false and x, y untouched.
    bool GetDpi(int& x, int& y) const override;
    bool Probe(const FilePath& path) override;

protected:
    void ApplyFrameProperties(CZR_Image& image) const override;
    const char16_t* GetFormatName() const override { return u"TIFF"; }

private:
    float m_dpiX = 0;
    float m_dpiY = 0;
    int32_t m_resolutionUnit = 1;
};

// Enters the five raster importers in the program's order: BMP ("bmp"), GIF ("gif"), PNG ("png"),
// JPEG ("jpg", "jpeg"), TIFF ("tiff").
void RegisterRasterImporters(CZR_MediaImporterRegistry& registry);
