// The image element of versions 4 and 5: its pixels embedded, named by the numbers of their
// temporary files or (version 5) linked to the source file, and the older raw-pixel form.

#include "project/NuboZorp.h"

#include "core/AppFolders.h"
#include "core/WideStringBuffer.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "document/NuboImageRefCache.h"
#include "document/NuboObjectImage.h"
#include "imaging/Image.h"
#include "imaging/codecs/ImageJpg.h"
#include "imaging/codecs/ImagePng.h"
#include "project/NuboZorpAssets.h"
#include "project/NuboZorpAttributes.h"
#include "platform/system/FileSystem.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

using namespace zorp;

namespace {

// A blank for unusable raw pixels is never larger than this: a few stored bytes must not make
// hundreds of megabytes.
constexpr int64_t kMostBlankPixels = int64_t(4096) * 4096;

// A missing attribute gives the fallback, and the same fallback is handed to the conversion for
// text that is there.
int32_t ReadLeadingInt(const XmlValue& element, const char* name, int32_t fallback)
{
    XmlValue value;
    return GetAttribute(element, name, value) ? value.GetInt(fallback) : fallback;
}

// Gives null for an object of another class. The writer and both readers test for that and then
// treat the object as a plain object element.
CZR_NuboObjectImage* AsImage(CZR_NuboObject& object)
{
    return dynamic_cast<CZR_NuboObjectImage*>(&object);
}

// Ids run from 1 to this number. Zero and negative ids count as unset and are replaced.
constexpr uint32_t kMostAssetIds = 999999;

// Each step can be undone, so two different hashes never become one here. The mixing spreads every
// input bit over the whole word, which matters because the two halves are used apart afterwards.
uint64_t MixBits(uint64_t value)
{
    value ^= value >> 30;
    value *= 0xBF58476D1CE4E5B9ull;
    value ^= value >> 27;
    value *= 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// Whether files of these numbers are there with no object of this process holding them.
bool UsedElsewhere(const NuboAssetNumbers& numbers, bool pattern)
{
    // Both endings are tested because the numbers are chosen before it is settled whether the
    // picture is stored as PNG or JPEG.
    static constexpr const char16_t* kImageNames[] = {u"img_%d_%d.png", u"img_%d_%d.jpg"};
    static constexpr const char16_t* kPatternNames[] = {u"pat_%d_%d.png", u"pat_%d_%d.jpg"};
    for (const char16_t* format : pattern ? kPatternNames : kImageNames) {
        const FilePath path = MakeAssetPath(format, numbers);
        if (path.IsEmpty() || !path.Exists())
            continue;
        // The reference caches count by bare file name. A file with a count above zero is in use
        // by an object of this process and may be shared, so equal pictures keep equal numbers. A
        // file with no count belongs to something else and must not be overwritten.
        const std::u16string key = path.GetFileName(false);
        const int32_t held = pattern ? CZR_NuboPatternRefCache::GetCount(key) : CZR_NuboImageRefCache::GetCount(key);
        if (held <= 0)
            return true;
    }
    return false;
}

} // namespace

// Returns the wanted numbers themselves when no foreign file has them. Otherwise only the id moves
// on, up to 64 tries, and the sequence number stays. Numbers out of range are first set to 1.
NuboAssetNumbers FreeAssetNumbers(NuboAssetNumbers wanted, bool pattern)
{
    if (wanted.sequence <= 0)
        wanted.sequence = 1;
    if (wanted.id <= 0 || static_cast<uint32_t>(wanted.id) > kMostAssetIds)
        wanted.id = 1;
    NuboAssetNumbers tried = wanted;
    for (uint32_t step = 0; step < 64; ++step) {
        // Counts from zero for the modulo and back from one afterwards, so the id wraps within its
        // range. With 999999 wanted, step 0 tries 999999 and step 1 gives 999999 % 999999 + 1 = 1.
        tried.id = static_cast<int32_t>((static_cast<uint32_t>(wanted.id) - 1u + step) % kMostAssetIds) + 1;
        if (!UsedElsewhere(tried, pattern))
            return tried;
    }
    // A folder this crowded is not left behind by chance: numbers of the usual random kind.
    DrawAssetId(tried, pattern ? u"pat" : u"img");
    return tried;
}

// The same bytes lead to the same numbers, so a picture read again gets the file names it had,
// unless FreeAssetNumbers has to step aside for a foreign file.
NuboAssetNumbers AssetNumbersFor(const uint8_t* bytes, size_t length, bool pattern)
{
    // FNV-1a over the bytes, then mixed: the sequence number from the high half, the id from the low.
    uint64_t hash = 0xCBF29CE484222325ull;
    // With a length of zero the pointer is never read, so it may be null then.
    for (size_t i = 0; i < length; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001B3ull;
    }
    // The length goes in before the mixing, so that it influences both numbers.
    hash = MixBits(hash ^ length);
    NuboAssetNumbers numbers;
    // The shift leaves 31 bits. The modulo folds the top value 0x7FFFFFFF to 0, and adding one
    // gives 1 to 0x7FFFFFFF, so the result is positive and fits a signed 32-bit number.
    numbers.sequence = static_cast<int32_t>((hash >> 33) % 0x7FFFFFFFull) + 1;
    // A remainder of 0 becomes id 1 and 999998 becomes 999999, which is the range FreeAssetNumbers
    // accepts unchanged.
    numbers.id = static_cast<int32_t>((hash & 0xFFFFFFFFull) % kMostAssetIds) + 1;
    return FreeAssetNumbers(numbers, pattern);
}

void WritePathAttribute(CZR_XmlWriter& writer, const char* name, const FilePath& path)
{
    WriteTextAttribute(writer, name, WideStringBuffer(path.GetText()));
}

// Empty text counts as missing. On false the output keeps its old value, so callers must look at
// the result before using the path.
bool ReadPathAttribute(const XmlValue& element, const char* name, FilePath& out)
{
    WideStringBuffer text;
    if (!ReadText(element, name, text) || text.IsEmpty())
        return false;
    out = FilePath(text.GetText());
    return true;
}

// True only for something that exists but cannot be opened as a regular file. A missing file gives
// false, so the path of a picture that has been moved away is still remembered.
bool NamesNoPictureFile(const FilePath& path)
{
    if (path.IsEmpty() || !path.Exists())
        return false;
    // Opened without blocking and checked to be a regular file: a pipe, device or folder named as
    // a picture would otherwise stall the read (a pipe without writer never ends).
    const int fd = nubo::system::OpenRegularFileForReading(path.GetNativePath());
    if (fd >= 0) {
        // The opening is only a probe. Whoever reads the picture later opens the file again by its
        // path.
        nubo::system::CloseFile(fd);
        return false;
    }
    // Taken straight after the failed opening, since a later library call may overwrite errno.
    const int error = errno;
    // A denied permission, or a file that vanished after the check above, says nothing about what
    // kind of thing the path names, so the path is not refused for it.
    return error != EACCES && error != EPERM && error != ENOENT;
}

// The source may lie in any folder, while the thumbnail and working file must be regular files of
// the assets folder. The "has" flags of those two tell that the attribute was there, even when its
// path was refused and left empty.
StoredFiles ReadStoredFiles(const XmlValue& element, const char* sourceName)
{
    StoredFiles files;
    files.hasSource = ReadPathAttribute(element, sourceName, files.source);
    if (files.hasSource && NamesNoPictureFile(files.source)) {
        // With the flag cleared the callers leave the image's source alone, and refusedSource
        // makes them note that the element was read only in part.
        files.hasSource = false;
        files.source = FilePath();
        files.refusedSource = true;
    }
    FilePath path;
    files.hasThumbnail = ReadPathAttribute(element, "thumb_src", path);
    if (files.hasThumbnail && IsOwnAssetFile(path))
        files.thumbnail = path;
    files.hasWorking = ReadPathAttribute(element, "img_src_tmp", path);
    if (files.hasWorking && IsOwnAssetFile(path))
        files.working = path;
    return files;
}

// True only for an existing regular file lying directly in the assets folder. Any doubt, such as
// an empty path or a file system error, gives false.
bool IsOwnAssetFile(const FilePath& path)
{
    const FilePath& assets = CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Assets];
    if (path.IsEmpty() || assets.IsEmpty())
        return false;
    const std::u16string name = path.GetFileName(false);
    // These two names stand for folders, and comparing the parent folder alone would not tell them
    // from a file name.
    if (name.empty() || name == u"." || name == u"..")
        return false;
    std::error_code error;
    // Only the folder is resolved, not the last name, so a link in the file's place stays visible
    // to the check below. A path such as assets/../other/a.png resolves to the folder "other" and
    // is refused.
    const std::filesystem::path folder =
        std::filesystem::weakly_canonical(FilePath(path.GetFolder(false).c_str()).GetNativePath(), error);
    if (error)
        return false;
    const std::filesystem::path own = std::filesystem::weakly_canonical(assets.GetNativePath(), error);
    // The folders must be equal, so files in subfolders of the assets folder are refused too.
    if (error || folder != own)
        return false;
    // Looks at the entry itself without following it. A symbolic link is therefore refused even
    // when it leads to a regular file, and so is a name with nothing behind it.
    const std::filesystem::file_status status = std::filesystem::symlink_status(path.GetNativePath(), error);
    return !error && std::filesystem::is_regular_file(status);
}

// A missing size or depth counts as 1, so the result still describes a tiny picture rather than an
// empty one.
RawPicture ReadRawPictureAttributes(const XmlValue& element)
{
    RawPicture raw;
    raw.width = ReadLeadingInt(element, "img_w", 1);
    raw.height = ReadLeadingInt(element, "img_h", 1);
    raw.bitsPerPixel = ReadLeadingInt(element, "img_d", 1);
    XmlValue unused;
    GetAttribute(element, "img_rb", unused);
    return raw;
}

// True means the stored pixels were used. On false the picture is normally a white blank that the
// caller can still use, and it stays unmade only if not even one pixel could be created.
bool DecodeRawPicture(const RawPicture& raw, const XmlValue& data, CZR_Image& picture)
{
    // The size in 64 bits, checked against the raster's limit before anything is allocated.
    const int64_t expected = ImageByteSize(raw.width, raw.height, raw.bitsPerPixel);
    if (expected > 0) {
        size_t length = 0;
        std::unique_ptr<uint8_t[]> bytes = data.GetBase64Data(length, false);
        // The length must match exactly, because the raster takes over this buffer as its pixels
        // and the sizes alone say how much of it is used.
        if (bytes && static_cast<int64_t>(length) == expected &&
            picture.Create(raw.width, raw.height, raw.bitsPerPixel, std::move(bytes)))
            return true;
    }
    // Checked for 32 bits whatever depth was stored, since the blank is made with that depth. A
    // size of 4096 by 4096 is just allowed, while 5000 by 4000 makes 20,000,000 pixels, over the
    // limit of 16,777,216, and shrinks to one pixel.
    const bool sizeUsable =
        ImageByteSize(raw.width, raw.height, 32) > 0 && int64_t(raw.width) * int64_t(raw.height) <= kMostBlankPixels;
    if (!sizeUsable || !picture.Create(raw.width, raw.height, 32)) {
        if (!picture.Create(1, 1, 32))
            return false;
    }
    picture.Fill(0xFFFFFFFFu);
    return false;
}

// ---- Writing ---------------------------------------------------------------------------------------

void CZR_NuboZorp::WriteImageElement(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    CZR_NuboObjectImage* image = AsImage(object);
    if (!image) {
        WriteObjectElement(object, writer);
        return;
    }
    const uint32_t flags = m_context.writeFlags;
    // Writing by numbers wins over linking, and linking needs version 5. When neither applies, the
    // working file is embedded.
    const bool numberMode = (flags & kZorpWriteImagesByReference) != 0;
    const bool linkMode = !numberMode && m_version >= 5 && (flags & kZorpWriteImageVariant) != 0;
    writer.WriteNarrow("<image");
    WritePathAttribute(writer, "img_src2", image->GetSourceFile());
    WritePathAttribute(writer, "thumb_src", image->GetThumbnailFile());
    WritePathAttribute(writer, "img_src_tmp", image->GetImageFile());
    WriteDoubleAttribute(writer, "img_w", image->GetFullWidth());
    WriteDoubleAttribute(writer, "img_h", image->GetFullHeight());
    WriteIntAttribute(writer, "img_dpix", image->GetResolutionX());
    WriteIntAttribute(writer, "img_dpiy", image->GetResolutionY());
    // Version 4 output carries no crop. The four sides are written together because the reader
    // drops a crop that lacks one.
    if (m_version >= 5 && image->GetCrop()) {
        const PixelRect& crop = *image->GetCrop();
        WriteIntAttribute(writer, "img_cropl", crop.left);
        WriteIntAttribute(writer, "img_cropr", crop.right);
        WriteIntAttribute(writer, "img_cropt", crop.top);
        WriteIntAttribute(writer, "img_cropb", crop.bottom);
    }
    if (numberMode) {
        WriteIntAttribute(writer, "img_data_id", image->GetNumbers().sequence);
        WriteIntAttribute(writer, "img_data_id2", image->GetNumbers().id);
        WriteIntAttribute(writer, "img_th_w", image->GetPreviewWidth());
        WriteIntAttribute(writer, "img_th_h", image->GetPreviewHeight());
    } else {
        WriteKeywordAttribute(writer, "img_data_type", image->GetImageFormat() == kImageFormatJpeg ? "jpg" : "png");
        if (linkMode) {
            // Stored relative to the project file, and the reader resolves it against the
            // project's path again, so a project moved together with its pictures still finds
            // them.
            WideStringBuffer relative(m_context.filePath.MakeRelative(image->GetSourceFile()).c_str());
            WriteTextAttribute(writer, "rel", relative);
        } else {
            // The working file's bytes go out as they are, without encoding the picture again, so
            // saving does not change it.
            size_t length = 0;
            std::unique_ptr<uint8_t[]> bytes;
            if (!image->GetImageFile().IsEmpty())
                bytes = image->GetImageFile().ReadAllBytes(length);
            // An unreadable file, or one too long for the signed size attribute, is written as
            // size 0 with no data attribute. The reader then falls back to the file paths written
            // above.
            if (!bytes || length > INT32_MAX)
                length = 0;
            WriteIntAttribute(writer, "img_data_sz", static_cast<int32_t>(length));
            if (length > 0) {
                BeginAttribute(writer, "img_data");
                writer.WriteBase64(bytes.get(), static_cast<uint32_t>(length));
                writer.WriteNarrow("\"");
            }
        }
    }
    // These attributes belong to the start tag, so they must come before it is closed. The
    // transform and path list follow as child elements.
    WriteObjectAttributes(object, writer);
    writer.WriteNarrow(" >\n");
    WriteTransform(object, writer);
    WritePathList(object, writer);
    writer.WriteNarrow("</image>\n");
}

// ---- Reading ---------------------------------------------------------------------------------------

namespace {

// Embedded file bytes as the image's files: JPEG first when the kind says so, PNG otherwise or
// when the JPEG does not decode.
bool AdoptImageBytes(CZR_NuboObjectImage& image, int32_t kind, const uint8_t* bytes, size_t length)
{
    // The numbers must be set before the data is stored, because the files are named by them.
    image.SetNumbers(AssetNumbersFor(bytes, length, false));
    if (kind == kImageFormatJpeg) {
        CZR_ImageJpg jpeg;
        // Decoding comes first, so bytes that are no JPEG are never stored as one. The decoded
        // picture then serves for the thumbnail.
        if (jpeg.DecodeMemory(bytes, length) && image.SetJpegData(bytes, length, true)) {
            image.MakeThumbnail(jpeg);
            return true;
        }
    }
    CZR_ImagePng png;
    if (png.DecodeMemory(bytes, length) && image.SetPngData(bytes, length, true)) {
        image.MakeThumbnail(png);
        return true;
    }
    return false;
}

// The fallbacks when nothing was embedded or linked: the working file as it is, the source file,
// or a placeholder of one pixel.
void SettleImageFromFiles(CZR_NuboObjectImage& image, int32_t kind)
{
    // The working file is preferred to the source because it is the picture the image last showed,
    // with any crop already in it.
    if (!image.GetImageFile().IsEmpty() && image.GetImageFile().Exists()) {
        // Snapshots name the file without its kind: the file's own name tells it.
        image.SetImageFormat(IsJpegPath(image.GetImageFile()) ? kImageFormatJpeg : kImageFormatPng);
        CZR_Image picture;
        // The picture is read only when the thumbnail is missing, which spares decoding it on an
        // ordinary load.
        if ((image.GetThumbnailFile().IsEmpty() || !image.GetThumbnailFile().Exists()) && image.ReadImage(picture))
            image.MakeThumbnail(picture);
        return;
    }
    // The working file is gone, so both stored paths are dropped before new files are made from
    // the source.
    image.SetStoredFiles(FilePath(), FilePath());
    const FilePath& source = image.GetSourceFile();
    if (kind == kImageFormatJpeg) {
        CZR_ImageJpg jpeg;
        size_t length = 0;
        std::unique_ptr<uint8_t[]> bytes;
        // Loading proves that the file decodes and supplies the thumbnail. The original bytes are
        // then stored unchanged, which avoids the loss of compressing a JPEG again.
        if (!source.IsEmpty() && jpeg.LoadFile(source))
            bytes = source.ReadAllBytes(length);
        if (bytes && image.SetJpegData(bytes.get(), length, false)) {
            image.MakeThumbnail(jpeg);
            return;
        }
    }
    CZR_Image picture;
    // Reached for other kinds and also for a JPEG that failed above, for instance a file of
    // another format stored under the wrong kind.
    if (image.LoadImageFile(source, picture, nullptr, true)) {
        image.MakeThumbnail(picture);
        return;
    }
    CZR_Image placeholder;
    std::vector<uint8_t> png;
    if (placeholder.Create(1, 1, 32)) {
        placeholder.Fill(0xFFFFFFFFu);
        if (EncodePngToMemory(placeholder, png) && image.SetPngData(png.data(), png.size(), false))
            image.MakeThumbnail(placeholder);
    }
}

// The numbers of a linked picture's working files follow the linked file's bytes and the crop
// (what the working picture is made of), so a project read and saved again names them as
// before. The mark keeps them apart from an embedded picture of the same bytes, whose working
// file holds those bytes as they are rather than the picture made from them.
NuboAssetNumbers LinkedPictureNumbers(const FilePath& source, const PixelRect* crop)
{
    size_t length = 0;
    std::unique_ptr<uint8_t[]> bytes = source.ReadAllBytes(length);
    static constexpr char kMark[] = "linked picture";
    // The size includes the terminating zero, so the mark takes 15 bytes ahead of the file's
    // bytes. If the file cannot be read, the key is only the mark and the crop.
    std::vector<uint8_t> key(kMark, kMark + sizeof kMark);
    if (bytes)
        key.insert(key.end(), bytes.get(), bytes.get() + length);
    if (crop) {
        // The order of the sides is part of the key. Changing it would give cropped pictures other
        // numbers and so other file names.
        const int32_t sides[] = {crop->left, crop->top, crop->right, crop->bottom};
        const auto* raw = reinterpret_cast<const uint8_t*>(sides);
        key.insert(key.end(), raw, raw + sizeof sides);
    }
    return AssetNumbersFor(key.data(), key.size(), false);
}

} // namespace

bool CZR_NuboZorp::ReadImageElement(CZR_NuboObject& object, const XmlValue& element)
{
    CZR_NuboObjectImage* image = AsImage(object);
    if (!image)
        return ReadObjectElement(object, element);
    // The old files are let go while the image still names them. The cache counts by file name, so
    // clearing the paths first would lose track of what to release.
    CZR_NuboImageRefCache::Release(image);
    image->SetStoredFiles(FilePath(), FilePath());
    XmlValue value;
    if (GetAttribute(element, "img_src", value))
        return ReadImageData(object, element);

    // Files of other folders are never taken as the image's own: they would be deleted with it.
    const StoredFiles files = ReadStoredFiles(element, "img_src2");
    if (files.refusedSource)
        NotePartlyRead();
    if (files.hasSource)
        image->SetSourceFile(files.source);
    // Set even when empty: a refused or missing path then leaves the image without that file, and
    // it is made anew further down.
    image->SetStoredFiles(files.thumbnail, files.working);
    image->SetFullSize(ReadLeadingInt(element, "img_w", static_cast<int32_t>(image->GetFullWidth())),
                       ReadLeadingInt(element, "img_h", static_cast<int32_t>(image->GetFullHeight())));
    int32_t dpiX = image->GetResolutionX();
    int32_t dpiY = image->GetResolutionY();
    int32_t number = 0;
    // A zero or negative resolution is ignored and the image keeps the value it had.
    if (ReadInt(element, "img_dpix", number) && number > 0)
        dpiX = number;
    if (ReadInt(element, "img_dpiy", number) && number > 0)
        dpiY = number;
    image->SetResolution(dpiX, dpiY);

    PixelRect crop;
    bool cropped = false;
    // A crop counts only when all four sides can be read. Otherwise it is not set, and a linked
    // picture is loaded whole.
    if (m_version >= 5 && ReadInt(element, "img_cropl", crop.left)) {
        cropped = ReadInt(element, "img_cropr", crop.right) && ReadInt(element, "img_cropt", crop.top) &&
                  ReadInt(element, "img_cropb", crop.bottom);
        if (cropped)
            image->SetCrop(&crop);
    }

    constexpr const char* kDataTypes[] = {"jpg", "png"};
    int32_t kind = kImageFormatPng;
    const int32_t dataType = FindKeyword(element, "img_data_type", kDataTypes, 2);
    if (dataType >= 0) {
        kind = dataType == 0 ? kImageFormatJpeg : kImageFormatPng;
        // A source with a JPEG name overrides a stored "png". If embedded bytes turn out to be PNG
        // after all, AdoptImageBytes still tries that second.
        if (kind != kImageFormatJpeg && IsJpegPath(image->GetSourceFile()))
            kind = kImageFormatJpeg;
    }
    image->SetImageFormat(kind);
    // A number missing from the element keeps the image's own. Embedded bytes replace these
    // numbers later with ones made from the data, so they matter mainly when the picture comes
    // from its files.
    NuboAssetNumbers numbers = image->GetNumbers();
    uint32_t unsignedNumber = 0;
    if (ReadUInt(element, "img_data_id", unsignedNumber))
        numbers.sequence = static_cast<int32_t>(unsignedNumber);
    if (ReadUInt(element, "img_data_id2", unsignedNumber))
        numbers.id = static_cast<int32_t>(unsignedNumber);
    image->SetNumbers(numbers);
    int32_t previewWidth = image->GetPreviewWidth();
    int32_t previewHeight = image->GetPreviewHeight();
    if (ReadUInt(element, "img_th_w", unsignedNumber))
        previewWidth = static_cast<int32_t>(unsignedNumber);
    if (ReadUInt(element, "img_th_h", unsignedNumber))
        previewHeight = static_cast<int32_t>(unsignedNumber);
    image->SetPreviewSize(previewWidth, previewHeight);

    bool linked = false;
    WideStringBuffer relative;
    FilePath resolved;
    if (m_version >= 5 && ReadText(element, "rel", relative) && !relative.IsEmpty()) {
        resolved = FilePath(FilePath::MakeAbsolute(FilePath(relative.GetText()), m_context.filePath));
        if (NamesNoPictureFile(resolved)) {
            NotePartlyRead();
            // Emptied so that the refused path is not registered below as a linked file that is
            // merely absent.
            resolved = FilePath();
        } else {
            // The same area goes into the loading and into the numbers, so the file names always
            // match the crop of the picture made.
            const PixelRect* area = cropped ? &crop : nullptr;
            linked = image->LoadFromFileAs(resolved, area, LinkedPictureNumbers(resolved, area));
        }
    }
    bool settled = linked;
    if (!settled) {
        // Embedded data is looked at only when no link could be loaded. Data that does not decode
        // is noted, and the image then falls back to its files.
        if (GetAttribute(element, "img_data", value)) {
            size_t length = 0;
            std::unique_ptr<uint8_t[]> bytes = value.GetBase64Data(length, false);
            settled = bytes && length > 0 && AdoptImageBytes(*image, kind, bytes.get(), length);
            if (!settled)
                NotePartlyRead();
        } else if (!resolved.IsEmpty() && !resolved.Exists()) {
            // The linked file is absent, so the image is registered under its file name. It still
            // gets a picture from its files, or the placeholder, in the meantime.
            m_context.AddImageUser(resolved.GetFileName(false), image);
        }
    }
    if (!settled)
        SettleImageFromFiles(*image, kind);
    // Comes after the files are settled, since the count goes by file name and the names may have
    // changed above.
    if (!linked)
        CZR_NuboImageRefCache::AddRef(image);
    ReadObjectAttributes(object, element);
    bool pathRead = false;
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        if (name.Equals(u"transform", true)) {
            ReadTransform(object, child);
        } else if (!linked && name.Equals(LayerForm() ? u"outlines" : u"path_list", true)) {
            // A linked picture skips its stored outline, and the name of the outline element
            // depends on the layer form.
            ReadPathList(object, child);
            pathRead = true;
        }
    });
    // Without a stored outline the image gets a plain frame, which needs the full size set
    // earlier.
    if (!pathRead && !linked)
        image->BuildFrame();
    FinishImage(*image);
    return true;
}

// Reads the raw-pixel form and turns its pixels into a PNG, so that afterwards the image has files
// like one from the current form.
bool CZR_NuboZorp::ReadImageDataElement(CZR_NuboObject& object, const XmlValue& element)
{
    CZR_NuboObjectImage* image = AsImage(object);
    if (!image)
        return ReadObjectElement(object, element);
    const StoredFiles files = ReadStoredFiles(element, "img_src");
    if (files.refusedSource)
        NotePartlyRead();
    if (files.hasSource)
        image->SetSourceFile(files.source);
    image->SetStoredFiles(files.thumbnail, files.working);
    const RawPicture raw = ReadRawPictureAttributes(element);
    // No resolution is read from this form, so a fixed 72 in both directions replaces whatever the
    // image had.
    image->SetResolution(72, 72);
    image->SetImageFormat(kImageFormatPng);
    image->SetFullSize(raw.width, raw.height);
    XmlValue data;
    if (GetAttribute(element, "img_data", data)) {
        CZR_Image picture;
        // A failure does not stop the reading: the blank left in the picture goes through the same
        // steps as real pixels.
        if (!DecodeRawPicture(raw, data, picture))
            NotePartlyRead();
        std::vector<uint8_t> png;
        const bool encoded = EncodePngToMemory(picture, png);
        // The files are named after the picture, as the current form's embedded pictures are.
        if (encoded)
            image->SetNumbers(AssetNumbersFor(png.data(), png.size(), false));
        else
            image->TakeNewNumbers();
        if (encoded && image->SetPngData(png.data(), png.size(), true))
            image->MakeThumbnail(picture);
        // The frame follows the picture actually made.
        image->SetFullSize(picture.GetWidth() > 0 ? picture.GetWidth() : 1,
                           picture.GetHeight() > 0 ? picture.GetHeight() : 1);
    }
    CZR_NuboImageRefCache::AddRef(image);
    ReadObjectAttributes(object, element);
    // Only the transform is taken from the children. The frame is built from the size afterwards,
    // whatever else the element holds.
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        if (name.Equals(u"transform", true))
            ReadTransform(object, child);
    });
    image->BuildFrame();
    FinishImage(*image);
    return true;
}

// Both readers end here, after the child elements, because the matrix used must be the one the
// transform element has set. The surface is loaded last, when files and matrices are in place.
void CZR_NuboZorp::FinishImage(CZR_NuboObjectImage& image)
{
    image.SetMatrix(image.GetMatrix(), 0);
    image.SetMatrices(image.GetMatrix());
    image.LoadSurface();
}
