#pragma once
// ICC colour profiles of imported pictures, used for one thing: turning a picture's samples (grey, RGB
// or, above all, CMYK) into sRGB through Little CMS. Without a usable profile CMYK falls back to the
// plain formula of CmykToRgbPlain.

#include <cstddef>
#include <cstdint>
#include <vector>

struct jpeg_decompress_struct;

// Colour kinds of CreateTransform.
enum : int {
    kIccColourGrey = 0,
    kIccColourCmyk = 2,
    kIccColourRgb = 1,
};

using IccFallbackConversion = void (*)(const uint8_t* input, uint8_t* output);

class CZR_IccProfile {
public:
    CZR_IccProfile() = default;
    CZR_IccProfile(const CZR_IccProfile&) = delete;
    CZR_IccProfile& operator=(const CZR_IccProfile&) = delete;
    ~CZR_IccProfile();

    // The picture's own profile, read from memory; false when Little CMS cannot read it.
    [[nodiscard]] bool OpenInputProfile(const uint8_t* data, size_t length);
    bool HasInputProfile() const { return m_inputProfile != nullptr; }
    [[nodiscard]] bool CreateTransform(int colourKind);
    // Converts pixelCount pixels; true when the ICC transform did it, false when the fallback did or
    // nothing could.
    bool Transform(const uint8_t* input, uint8_t* output, size_t pixelCount) const;
    bool HasTransform() const { return m_transform != nullptr; }
    void Release();

private:
    void* m_inputProfile = nullptr; // cmsHPROFILE
    void* m_outputProfile = nullptr; // cmsHPROFILE
    void* m_transform = nullptr; // cmsHTRANSFORM
    IccFallbackConversion m_fallback = nullptr;
    int m_inputChannels = 0;
};

// One saved JPEG marker.
struct JpegMarkerData {
    int code = 0;
    std::vector<uint8_t> data;
};

// Assembles an ICC profile from a JPEG's APP2 "ICC_PROFILE" pieces (in any order); false when there
// is none or the pieces do not make one whole profile.
[[nodiscard]] bool AssembleIccProfile(const std::vector<JpegMarkerData>& markers, std::vector<uint8_t>& profile);
// The same over the markers a decompressor saved.
[[nodiscard]] bool ReadJpegIccProfile(jpeg_decompress_struct* decompressor, std::vector<uint8_t>& profile);
void CmykToRgbPlain(const uint8_t* input, uint8_t* output);
