#include "imaging/codecs/IccProfile.h"

#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <lcms2.h>

CZR_IccProfile::~CZR_IccProfile()
{
    Release();
}

bool CZR_IccProfile::OpenInputProfile(const uint8_t* data, size_t length)
{
    if (m_transform) {
        cmsDeleteTransform(m_transform);
        m_transform = nullptr;
    }
    if (m_inputProfile) {
        cmsCloseProfile(m_inputProfile);
        m_inputProfile = nullptr;
    }
    if (!data || length == 0 || length > 0xFFFFFFFFu)
        return false;
    m_inputProfile = cmsOpenProfileFromMem(data, cmsUInt32Number(length));
    return m_inputProfile != nullptr;
}

bool CZR_IccProfile::CreateTransform(int colourKind)
{
    m_fallback = nullptr;
    if (m_transform) {
        cmsDeleteTransform(m_transform);
        m_transform = nullptr;
    }
    m_inputChannels = colourKind == kIccColourGrey ? 1 : colourKind == kIccColourCmyk ? 4 : 3;
    if (m_inputProfile) {
        if (!m_outputProfile)
            m_outputProfile = cmsCreate_sRGBProfile();
        if (!m_outputProfile)
            return false;
        const cmsUInt32Number inputFormat = colourKind == kIccColourGrey   ? TYPE_GRAY_8
                                            : colourKind == kIccColourCmyk ? TYPE_CMYK_8
                                                                           : TYPE_RGB_8;
        m_transform =
            cmsCreateTransform(m_inputProfile, inputFormat, m_outputProfile, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
        if (m_transform)
            return true;
    }
    if (colourKind == kIccColourCmyk) {
        m_fallback = CmykToRgbPlain;
        return true;
    }
    return false;
}

// The fallback converts every pixel asked for, not just the first.
bool CZR_IccProfile::Transform(const uint8_t* input, uint8_t* output, size_t pixelCount) const
{
    if (!input || !output)
        return false;
    if (m_transform) {
        cmsDoTransform(m_transform, input, output, cmsUInt32Number(pixelCount));
        return true;
    }
    if (m_fallback)
        for (size_t i = 0; i < pixelCount; ++i)
            m_fallback(input + i * m_inputChannels, output + i * 3);
    return false;
}

void CZR_IccProfile::Release()
{
    if (m_transform)
        cmsDeleteTransform(m_transform);
    if (m_inputProfile)
        cmsCloseProfile(m_inputProfile);
    if (m_outputProfile)
        cmsCloseProfile(m_outputProfile);
    m_transform = nullptr;
    m_inputProfile = nullptr;
    m_outputProfile = nullptr;
    m_fallback = nullptr;
}

void CmykToRgbPlain(const uint8_t* input, uint8_t* output)
{
    const int k = 255 - input[3];
    output[0] = uint8_t(k - input[0] > 0 ? k - input[0] : 0);
    output[1] = uint8_t(k - input[1] > 0 ? k - input[1] : 0);
    output[2] = uint8_t(k - input[2] > 0 ? k - input[2] : 0);
}

namespace {

constexpr int kApp2 = JPEG_APP0 + 2;
constexpr size_t kIccHeaderLength = 14; // "ICC_PROFILE\0", sequence number, count

bool IsIccPiece(const JpegMarkerData& marker)
{
    return marker.code == kApp2 && marker.data.size() > 13 && std::memcmp(marker.data.data(), "ICC_PROFILE\0", 12) == 0;
}

} // namespace

bool AssembleIccProfile(const std::vector<JpegMarkerData>& markers, std::vector<uint8_t>& profile)
{
    profile.clear();
    int count = 0;
    const JpegMarkerData* pieces[256] = {};
    for (const JpegMarkerData& marker : markers) {
        if (!IsIccPiece(marker))
            continue;
        const int sequence = marker.data[12], total = marker.data[13];
        if (count == 0)
            count = total;
        if (total != count || sequence < 1 || sequence > count || pieces[sequence])
            return false;
        pieces[sequence] = &marker;
    }
    if (count == 0)
        return false;
    size_t length = 0;
    for (int i = 1; i <= count; ++i) {
        if (!pieces[i])
            return false;
        length += pieces[i]->data.size() - kIccHeaderLength;
    }
    if (length == 0)
        return false;
    profile.reserve(length);
    for (int i = 1; i <= count; ++i)
        profile.insert(profile.end(), pieces[i]->data.begin() + kIccHeaderLength, pieces[i]->data.end());
    return true;
}

bool ReadJpegIccProfile(jpeg_decompress_struct* decompressor, std::vector<uint8_t>& profile)
{
    profile.clear();
    if (!decompressor)
        return false;
    std::vector<JpegMarkerData> markers;
    for (jpeg_saved_marker_ptr m = decompressor->marker_list; m; m = m->next)
        if (m->marker == kApp2 && m->data)
            markers.push_back(JpegMarkerData{m->marker, std::vector<uint8_t>(m->data, m->data + m->data_length)});
    return AssembleIccProfile(markers, profile);
}
