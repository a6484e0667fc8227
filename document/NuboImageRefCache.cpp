#include "document/NuboImageRefCache.h"

#include "core/AppFolders.h"
#include "core/ProgramRandom.h"
#include "core/WideStringBuffer.h"
#include "document/NuboObjectImage.h"
#include "imaging/Image.h"
#include "imaging/MediaImporter.h"
#include "imaging/codecs/ImageJpg.h"
#include "imaging/codecs/ImagePng.h"

#include <algorithm>
#include <memory>

#include <string>

namespace {

std::u16string KeyOf(const FilePath& picture)
{
    return picture.GetFileName(false);
}

NuboAssetFileTable& ImageTable()
{
    static NuboAssetFileTable table;
    return table;
}

NuboAssetFileTable& PatternTable()
{
    static NuboAssetFileTable table;
    return table;
}

std::u16string FormatNumbers(const char16_t* format, const NuboAssetNumbers& numbers)
{
    // Only the two %d of the program's own name formats are expanded.
    std::u16string out;
    int which = 0;
    for (const char16_t* p = format; *p; ++p) {
        if (p[0] == u'%' && p[1] == u'd') {
            const std::string digits = std::to_string(which++ == 0 ? numbers.sequence : numbers.id);
            out.append(digits.begin(), digits.end());
            ++p;
        } else {
            out.push_back(*p);
        }
    }
    return out;
}

} // namespace

void NuboAssetFileTable::AddRef(const FilePath& picture, const FilePath& thumbnail)
{
    if (picture.IsEmpty() || !picture.Exists())
        return;
    const std::u16string key = KeyOf(picture);
    auto found = m_entries.find(key);
    if (found != m_entries.end()) {
        ++found->second.count;
        return;
    }
    m_entries.emplace(key, Entry{picture, thumbnail, 1});
}

void NuboAssetFileTable::Release(const FilePath& picture)
{
    auto found = m_entries.find(KeyOf(picture));
    if (found == m_entries.end())
        return;
    if (--found->second.count > 0)
        return;
    // A file that cannot be deleted is only noted by the file layer; the entry goes regardless.
    found->second.picture.DeleteFile();
    found->second.thumbnail.DeleteFile();
    m_entries.erase(found);
}

int32_t NuboAssetFileTable::GetCount(const std::u16string& key) const
{
    auto found = m_entries.find(key);
    return found == m_entries.end() ? 0 : found->second.count;
}

void CZR_NuboImageRefCache::AddRef(const CZR_NuboObjectImage* image)
{
    if (image)
        ImageTable().AddRef(image->GetImageFile(), image->GetThumbnailFile());
}

void CZR_NuboImageRefCache::Release(const CZR_NuboObjectImage* image)
{
    if (image)
        ImageTable().Release(image->GetImageFile());
}

int32_t CZR_NuboImageRefCache::GetCount(const std::u16string& key)
{
    return ImageTable().GetCount(key);
}

void CZR_NuboPatternRefCache::AddRef(const FilePath& picture, const FilePath& thumbnail)
{
    PatternTable().AddRef(picture, thumbnail);
}

void CZR_NuboPatternRefCache::Release(const FilePath& picture)
{
    PatternTable().Release(picture);
}

int32_t CZR_NuboPatternRefCache::GetCount(const std::u16string& key)
{
    return PatternTable().GetCount(key);
}

FilePath MakeAssetPath(const char16_t* format, const NuboAssetNumbers& numbers)
{
    FilePath path;
    const FilePath& folder = CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Assets];
    if (folder.IsEmpty())
        return path;
    path.JoinFolder(FormatNumbers(format, numbers).c_str(), folder);
    return path;
}

NuboAssetNumbers TakeAssetNumbers(int32_t& counter, const char16_t* prefix)
{
    NuboAssetNumbers numbers;
    numbers.sequence = counter++;
    DrawAssetId(numbers, prefix);
    return numbers;
}

void DrawAssetId(NuboAssetNumbers& numbers, const char16_t* prefix)
{
    const std::u16string png = std::u16string(prefix) + u"_%d_%d.png";
    const std::u16string jpg = std::u16string(prefix) + u"_%d_%d.jpg";
    for (int attempt = 0; attempt < 64; ++attempt) {
        numbers.id = static_cast<int32_t>(ProgramRandom32() % 999999u) + 1;
        if (!MakeAssetPath(png.c_str(), numbers).Exists() && !MakeAssetPath(jpg.c_str(), numbers).Exists())
            break;
    }
}

bool WriteAssetFile(const FilePath& path, const uint8_t* bytes, size_t length)
{
    if (path.IsEmpty())
        return false;
    const FilePath folder(path.GetFolder(false));
    if (!folder.Exists() && !folder.CreateFolder())
        return false;
    return path.WriteAllBytes(bytes, length);
}

bool IsJpegPath(const FilePath& path)
{
    std::u16string extension = path.GetExtension();
    for (char16_t& c : extension)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return extension == u"jpg" || extension == u"jpeg";
}

bool DecodePictureFile(const FilePath& path, CZR_Image& target, const PixelRect* crop)
{
    CZR_MediaImporterRegistry* registry = GetMediaImporterRegistry();
    if (path.IsEmpty() || !path.Exists() || !registry)
        return false;
    std::unique_ptr<CZR_MediaImporter> importer = registry->CreateImporterFor(path);
    if (!importer || !importer->Open(path))
        return false;
    PixelRect area;
    if (crop) {
        int width = 0;
        int height = 0;
        importer->GetSize(width, height);
        area.left = std::clamp(crop->left, 0, width);
        area.top = std::clamp(crop->top, 0, height);
        area.right = std::clamp(crop->right, area.left, width);
        area.bottom = std::clamp(crop->bottom, area.top, height);
        if (area.Width() <= 0 || area.Height() <= 0)
            return false;
    }
    if (importer->ReadFrame(0, target, crop ? &area : nullptr, 32) != 1)
        return false;
    int dpiX = 0;
    int dpiY = 0;
    if (importer->GetDpi(dpiX, dpiY) && dpiX > 0 && dpiY > 0)
        target.SetDpi(dpiX, dpiY);
    return true;
}

bool DecodeAssetFile(const FilePath& path, CZR_Image& target)
{
    if (path.IsEmpty() || !path.Exists())
        return false;
    std::u16string extension = path.GetExtension();
    for (char16_t& c : extension)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    if (extension == u"jpg") {
        CZR_ImageJpg jpeg;
        return jpeg.LoadFile(path) && target.CopyFrom(jpeg);
    }
    if (extension == u"png") {
        // The kept copy goes to drawing, image effects, exports and tracing, which all take alpha as
        // straight, as the importers deliver it.
        CZR_ImagePng png;
        png.SetStraightAlpha(true);
        return png.LoadFile(path) && target.CopyFrom(png);
    }
    return false;
}

void ReduceForPreview(CZR_Image& picture, double limitInches, int previewResolution)
{
    const double dpiX = picture.GetDpiX() > 0 ? picture.GetDpiX() : 72.0;
    const double dpiY = picture.GetDpiY() > 0 ? picture.GetDpiY() : 72.0;
    if (limitInches < picture.GetWidth() / dpiX || limitInches < picture.GetHeight() / dpiY) {
        const int side = static_cast<int>(previewResolution * limitInches);
        // A preview: the fixed-point filter, within two levels of the exact one in much less time.
        (void)picture.Resize(side, side, true, true);
    }
}
