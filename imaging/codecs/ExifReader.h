#pragma once
// The X and Y resolution of a picture's EXIF data (first image directory), which the JPEG importer
// uses when the JFIF header states no density unit. Nothing else of EXIF is read.

#include <cstddef>
#include <cstdint>
#include <vector>

class FilePath;

class CZR_ExifReader {
public:
    CZR_ExifReader() = default;
    CZR_ExifReader(const CZR_ExifReader&) = delete;
    CZR_ExifReader& operator=(const CZR_ExifReader&) = delete;
    ~CZR_ExifReader();

    // Parses the EXIF data among the first 128000 bytes of the file.
    [[nodiscard]] bool Load(const FilePath& path);
    [[nodiscard]] bool LoadMemory(const uint8_t* data, size_t length);
    // Both resolutions as whole numbers (numerator / denominator, integer division); false unless both
    // are present with a denominator other than 0.
    bool GetResolution(double& x, double& y) const;
    bool Unload();

private:
    void* m_exifData = nullptr; // ExifData*
    int m_byteOrder = 0; // ExifByteOrder
    std::vector<uint8_t> m_fileBytes;
};
