// Image lists: rows of equally sized pictures that list views, tree views, tab controls and tool
// bars draw by index. Each picture is kept as its own ARGB surface, so masked pixels stay
// transparent however the picture is drawn.

#include "platform/window/CommonControls.h"
#include "platform/window/Gdi.h"

#include "platform/window/HandleTable.h"

#include <cairo.h>

#include <memory>
#include <vector>

namespace {

// Bitmaps larger than this are refused rather than cut into millions of images.
constexpr int kMaxImageSide = 4096;
// Bounds a list's total, which also keeps every index and count well inside int.
constexpr size_t kMaxImages = 65536;

// Owns one cairo reference for each surface in images and releases them when the last shared_ptr
// to the record goes. ImageList_Create lets only positive cx and cy through, which the division in
// CutImages relies on.
struct ImageListRecord {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    std::vector<cairo_surface_t*> images;

    ~ImageListRecord()
    {
        for (cairo_surface_t* s : images)
            cairo_surface_destroy(s);
    }
};

HandleTable<ImageListRecord>& Lists()
{
    static HandleTable<ImageListRecord> table;
    return table;
}

// Returns a pointer the table still owns, or null for a zero, stale or unknown handle. It stays
// good only until ImageList_Destroy removes the list, so callers use it within one call and do not
// store it.
ImageListRecord* Find(HIMAGELIST list)
{
    return Lists().Raw(reinterpret_cast<uintptr_t>(list));
}

// Reads pixel (x, y) of an RGB24 or ARGB32 surface as 0x00RRGGBB.
uint32_t PixelAt(cairo_surface_t* s, int x, int y)
{
    // Pixels are four bytes wide and rows are stride bytes apart: with a stride of 64, pixel (3,
    // 2) lies at byte 2 * 64 + 3 * 4 = 140. The top byte is masked off because it is alpha in
    // ARGB32 and undefined in RGB24.
    const unsigned char* data = cairo_image_surface_get_data(s);
    return *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s) + x * 4) & 0x00FFFFFFu;
}

// Cuts the images out of a bitmap. transparentColor (0x00RRGGBB) or mask decide which pixels
// become transparent; without either every pixel is opaque.
bool CutImages(const ImageListRecord& list, HBITMAP image, HBITMAP mask, const uint32_t* transparentColor,
               std::vector<cairo_surface_t*>& out)
{
    cairo_surface_t* source = GetBitmapSurface(image);
    if (!source)
        return false;
    // Cairo needs a flush before its pixels are read directly, or drawing still pending could be
    // missed.
    cairo_surface_flush(source);
    int width = cairo_image_surface_get_width(source), height = cairo_image_surface_get_height(source);
    // A strip may be 16 times as wide as the largest image, 65536 pixels, but no taller than 4096.
    if (width <= 0 || height <= 0 || width > kMaxImageSide * 16 || height > kMaxImageSide)
        return false;
    cairo_surface_t* maskSurface = mask ? GetBitmapSurface(mask) : nullptr;
    if (maskSurface)
        cairo_surface_flush(maskSurface);
    // Whole images only: a 50-pixel strip cut at 16 gives 3 images and the last 2 columns are
    // ignored. A strip narrower than one image is refused, so success means at least one picture
    // in out.
    int count = width / list.cx;
    if (count <= 0)
        return false;
    for (int i = 0; i < count; ++i) {
        cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, list.cx, list.cy);
        unsigned char* data = cairo_image_surface_get_data(picture);
        int stride = cairo_image_surface_get_stride(picture);
        for (int y = 0; y < list.cy; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
            for (int x = 0; x < list.cx; ++x) {
                int sx = i * list.cx + x;
                // A bitmap shorter than the list's images leaves the rows below its bottom edge
                // transparent.
                if (y >= height || sx >= width) {
                    row[x] = 0;
                    continue;
                }
                uint32_t rgb = PixelAt(source, sx, y);
                bool transparent = false;
                // The mask goes before the key colour. No caller here passes both, so pixels
                // beyond the edge of a smaller mask stay opaque.
                if (maskSurface && sx < cairo_image_surface_get_width(maskSurface) &&
                    y < cairo_image_surface_get_height(maskSurface))
                    transparent = (PixelAt(maskSurface, sx, y) & 0xFF) >= 0x80; // set (white) mask bits
                else if (transparentColor)
                    transparent = rgb == *transparentColor;
                // ARGB32 holds premultiplied colour. With alpha at either 0 or 255 the colour
                // needs no scaling, but a transparent pixel must be wholly zero.
                row[x] = transparent ? 0u : (0xFF000000u | rgb);
            }
        }
        // Tells cairo that the pixels were written behind its back.
        cairo_surface_mark_dirty(picture);
        out.push_back(picture);
    }
    return true;
}

// Adds all images of the strip or none, and returns the index of the first. With 5 images in the
// list and a strip of 3, the result is 5 and the list then holds 8.
int AddImages(HIMAGELIST handle, HBITMAP image, HBITMAP mask, const uint32_t* transparentColor)
{
    ImageListRecord* list = Find(handle);
    if (!list)
        return -1;
    std::vector<cairo_surface_t*> added;
    if (!CutImages(*list, image, mask, transparentColor, added) || list->images.size() + added.size() > kMaxImages) {
        // Until they are inserted, the cut surfaces belong to this function, so a strip that would
        // pass kMaxImages has to be released here.
        for (cairo_surface_t* s : added)
            cairo_surface_destroy(s);
        return -1;
    }
    int first = static_cast<int>(list->images.size());
    list->images.insert(list->images.end(), added.begin(), added.end());
    return first;
}

// Shared by the plain and the faded draw. Returns false for a bad handle, an index out of range or
// a device context without a cairo context, before anything is drawn.
bool DrawImage(HIMAGELIST handle, int index, HDC hdc, int x, int y, double opacity)
{
    ImageListRecord* list = Find(handle);
    if (!list || index < 0 || index >= static_cast<int>(list->images.size()))
        return false;
    cairo_t* cr = GetDCCairoContext(hdc);
    if (!cr)
        return false;
    // The save and restore pair keeps the clip and the source from leaking into later drawing on
    // the same context.
    cairo_save(cr);
    // The offset places the picture's top left pixel at (x, y).
    cairo_set_source_surface(cr, list->images[static_cast<size_t>(index)], x, y);
    cairo_rectangle(cr, x, y, list->cx, list->cy);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, opacity);
    cairo_restore(cr);
    // Right and bottom are exclusive: drawing a 16-pixel image at x = 10 marks 10 up to 26.
    RECT area{x, y, x + list->cx, y + list->cy};
    MarkDCChanged(hdc, &area);
    return true;
}

} // namespace

// The last two arguments are ignored, as the vector grows with each image added.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int)
{
    if (cx <= 0 || cy <= 0 || cx > kMaxImageSide || cy > kMaxImageSide)
        return nullptr;
    auto list = std::make_shared<ImageListRecord>();
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    return reinterpret_cast<HIMAGELIST>(Lists().Insert(std::move(list)));
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    // The removed shared_ptr is a temporary, so the record and its surfaces normally go at the end
    // of this statement. A second call with the same handle finds nothing and returns FALSE.
    return Lists().Remove(reinterpret_cast<uintptr_t>(list)) ? TRUE : FALSE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask)
{
    ImageListRecord* record = Find(list);
    // A mask counts only for lists created with ILC_MASK. For a bad handle record is null, and
    // AddImages then returns -1.
    return AddImages(list, image, record && (record->flags & ILC_MASK) ? mask : nullptr, nullptr);
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor)
{
    // COLORREF keeps red in the low byte while PixelAt gives red in the high one, so the channels
    // are swapped: 0x008000FF becomes 0x00FF0080. Only exact matches turn transparent.
    uint32_t rgb = (static_cast<uint32_t>(GetRValue(maskColor)) << 16) |
                   (static_cast<uint32_t>(GetGValue(maskColor)) << 8) | GetBValue(maskColor);
    return AddImages(list, image, nullptr, &rgb);
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask)
{
    ImageListRecord* record = Find(list);
    if (!record || index < 0 || index >= static_cast<int>(record->images.size()))
        return FALSE;
    std::vector<cairo_surface_t*> cut;
    // Cuts before the old picture is released, so a failure leaves the list as it was.
    if (!CutImages(*record, image, (record->flags & ILC_MASK) ? mask : nullptr, nullptr, cut))
        return FALSE;
    cairo_surface_destroy(record->images[static_cast<size_t>(index)]);
    record->images[static_cast<size_t>(index)] = cut.front();
    // Only the first picture of a wider strip is kept; the others have no owner and are released.
    for (size_t i = 1; i < cut.size(); ++i)
        cairo_surface_destroy(cut[i]);
    return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST list, int index)
{
    ImageListRecord* record = Find(list);
    if (!record)
        return FALSE;
    // Index -1 empties the list. Any other removal moves later images down by one, so after
    // removing 2 the former 3 is drawn as 2.
    if (index == -1) {
        for (cairo_surface_t* s : record->images)
            cairo_surface_destroy(s);
        record->images.clear();
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(record->images.size()))
        return FALSE;
    cairo_surface_destroy(record->images[static_cast<size_t>(index)]);
    record->images.erase(record->images.begin() + index);
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    ImageListRecord* record = Find(list);
    return record ? static_cast<int>(record->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy)
{
    ImageListRecord* record = Find(list);
    if (!record || !cx || !cy)
        return FALSE;
    *cx = record->cx;
    *cy = record->cy;
    return TRUE;
}

// The draw style is ignored; images are drawn at full opacity.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT)
{
    return DrawImage(list, index, hdc, x, y, 1.0) ? TRUE : FALSE;
}

BOOL ImageList_DrawFaded(HIMAGELIST list, int index, HDC hdc, int x, int y)
{
    // Draws at 40 percent opacity, so what lies beneath shows through.
    return DrawImage(list, index, hdc, x, y, 0.4) ? TRUE : FALSE;
}
