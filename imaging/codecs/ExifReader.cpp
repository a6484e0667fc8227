#include "imaging/codecs/ExifReader.h"

#include "core/FilePath.h"

#include <libexif/exif-data.h>

#include <cstdio>

namespace {

constexpr size_t kExifSearchLength = 128000;

// A rational entry of directory 0; false when absent, malformed or with a zero denominator.
bool ReadRational(ExifData* data, ExifByteOrder order, ExifTag tag, double& value)
{
    ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], tag);
    if (!entry || entry->format != EXIF_FORMAT_RATIONAL || entry->components < 1 || !entry->data || entry->size < 8)
        return false;
    const ExifRational r = exif_get_rational(entry->data, order);
    if (r.denominator == 0)
        return false;
    value = double(r.numerator / r.denominator);
    return true;
}

} // namespace

CZR_ExifReader::~CZR_ExifReader()
{
    Unload();
}

bool CZR_ExifReader::Load(const FilePath& path)
{
    Unload();
    FILE* file = path.OpenFile(u"rb");
    if (!file)
        return false;
    m_fileBytes.resize(kExifSearchLength);
    const size_t read = std::fread(m_fileBytes.data(), 1, kExifSearchLength, file);
    std::fclose(file);
    m_fileBytes.resize(read);
    return LoadMemory(m_fileBytes.data(), m_fileBytes.size());
}

bool CZR_ExifReader::LoadMemory(const uint8_t* data, size_t length)
{
    if (m_exifData) {
        exif_data_unref(static_cast<ExifData*>(m_exifData));
        m_exifData = nullptr;
    }
    if (!data || length == 0 || length > 0xFFFFFFFFu)
        return false;
    // Read what the file holds: libexif's repairs would make up a 72 dpi resolution for a file
    // that states none, or half of one.
    ExifData* exif = exif_data_new();
    if (!exif)
        return false;
    exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(exif, data, static_cast<unsigned int>(length));
    m_exifData = exif;
    m_byteOrder = exif_data_get_byte_order(exif);
    return true;
}

bool CZR_ExifReader::GetResolution(double& x, double& y) const
{
    if (!m_exifData)
        return false;
    auto* data = static_cast<ExifData*>(m_exifData);
    const auto order = static_cast<ExifByteOrder>(m_byteOrder);
    const bool hasX = ReadRational(data, order, EXIF_TAG_X_RESOLUTION, x);
    const bool hasY = ReadRational(data, order, EXIF_TAG_Y_RESOLUTION, y);
    return hasX && hasY;
}

bool CZR_ExifReader::Unload()
{
    if (m_exifData)
        exif_data_unref(static_cast<ExifData*>(m_exifData));
    m_exifData = nullptr;
    m_fileBytes.clear();
    return true;
}
