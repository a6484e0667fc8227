#pragma once
// The drawing context every picture of the program goes through: one cairo surface and the cairo
// context drawing on it. Drawing code takes the cairo context (GetCairo) and calls cairo itself;
// what is here are the shared conveniences: surfaces of the program's kinds, COLORREF colours,
// rectangles, text, copies to windows and pictures, PNG files and thumbnails.
//
// Colours are COLORREF values 0x00BBGGRR; each channel reaches cairo as channel / 255.0.
// Used on the user-interface thread; each context belongs to the object that made it.

#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <memory>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

class CZR_NuboGradient;
class FilePath;
class GdiFont;
class IconHandle;

// Surface kinds of CreateSurface. The window kinds are image surfaces that the window system
// shows; the printing kind is the PDF surface of a print job.
constexpr int32_t kSurfaceArgb32 = 1;
constexpr int32_t kSurfaceWindow = 2;
constexpr int32_t kSurfacePrinter = 3;
constexpr int32_t kSurfaceNone = 4;
constexpr int32_t kSurfaceAlpha8 = 5;
constexpr int32_t kSurfaceWindowOther = 6;

// A picture in the layout of the program's image class: rows top to bottom, each width × bytes per
// pixel long without padding; 32-bit pixels red, green, blue, alpha; 24-bit red, green, blue;
// 8-bit one grey byte.
struct ImagePixelsView {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    const uint8_t* pixels = nullptr;
};

// The same layout with its own buffer.
struct ImagePixels {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::unique_ptr<uint8_t[]> pixels;
};

// Makes the printing surface (a cairo PDF or PostScript surface whose stream goes to the print
// system) for a printer device context. The print layer installs one at start-up; until then a
// printing surface cannot be made.
using PrintingSurfaceMaker = cairo_surface_t* (*)(HDC printer, int width, int height);
void SetPrintingSurfaceMaker(PrintingSurfaceMaker maker);

// Sharpens a thumbnail in place (32-bit pixels, straight alpha); one call is one pass. The raster
// library installs its sharpen filter here; thumbnails are written unsharpened without one.
using ThumbnailSharpener = void (*)(ImagePixels& picture);
void SetThumbnailSharpener(ThumbnailSharpener sharpener);

class CZR_NuboGraphicsContext {
public:
    CZR_NuboGraphicsContext() = default;
    CZR_NuboGraphicsContext(const CZR_NuboGraphicsContext&) = delete;
    CZR_NuboGraphicsContext& operator=(const CZR_NuboGraphicsContext&) = delete;
    ~CZR_NuboGraphicsContext();

    // Sizes below 1 become 1. A context that already has a surface of that size keeps it (and its
    // settings), whatever kind is asked. Otherwise the old surface goes and a new one of the kind is
    // made with a fresh cairo context filling even-odd. False for a kind outside 1 to 6 and when the
    // surface cannot be made; the context then has no surface and no cairo context.
    [[nodiscard]] bool CreateSurface(int width, int height, int32_t kind, HDC printer = nullptr);

    // Device pixels per unit of the image surfaces this context makes (a HiDPI window's scale, 1 to
    // 4; other values become the nearest of those). Drawing, bounds, copies between contexts and
    // onto device contexts stay in units: cairo's device scale turns them into pixels, so a picture
    // made at the window's scale is shown pixel for pixel. The surface is made again at the next
    // CreateSurface when the scale differs. The pixel calls below (ToImage, CopyToImage,
    // DrawImage, ToDibSection, the PNG files) work on the surface's own pixels.
    void SetDeviceScale(int scale);
    int GetDeviceScale() const { return m_deviceScale; }
    // The device scale of the surface there is (1 without one).
    int GetSurfaceDeviceScale() const { return m_surface ? m_surfaceDeviceScale : 1; }

    cairo_t* GetCairo() const { return m_context; }
    cairo_surface_t* GetSurface() const { return m_surface; }
    const RECT& GetBounds() const { return m_bounds; }
    int GetWidth() const { return m_bounds.right - m_bounds.left; }
    int GetHeight() const { return m_bounds.bottom - m_bounds.top; }
    int32_t GetBitsPerPixel() const { return m_bitsPerPixel; }
    int32_t GetKind() const { return m_kind; }
    double GetResolutionX() const { return m_resolutionX; }
    double GetResolutionY() const { return m_resolutionY; }
    void SetResolution(double x, double y)
    {
        m_resolutionX = x;
        m_resolutionY = y;
    }
    // The drawing scale the object drawing code reads (the current zoom).
    double GetScale() const { return m_scale; }
    void SetScale(double scale) { m_scale = scale; }

    // The cairo state saves not yet restored. Callers save and restore through these, so the
    // count stays right; a restore without a save does nothing (cairo would fail the context).
    int32_t GetSaveDepth() const { return m_saveDepth; }
    void Save();
    void Restore();

    // --- Filling and drawing: the current path, transform, operator and line width apply.
    void Clear();
    void FillBackground(COLORREF color);
    void SetSourceColor(COLORREF color);
    void SetSourceColorAlpha(COLORREF color, double alpha);
    void AddRect(const RECT& rect);
    void AddCircle(double centreX, double centreY, double radius);
    void FillRect(const RECT& rect, COLORREF color);
    // Replaces the pixels (operator SOURCE) instead of blending.
    void FillRectAlpha(const RECT& rect, COLORREF color, double alpha);
    void StrokeRect(const RECT& rect, COLORREF color);
    // Corners are cubic curves whose control points both lie on the rectangle's corner.
    void FillRoundRect(const RECT& rect, COLORREF color, double radius);
    void DrawSunkenFrame(const RECT& rect);
    // Saves (the caller restores) and clips to the current path; without preserve the path is cleared.
    void Clip(bool preserve);
    void FillGradient(const CZR_NuboGradient& gradient, bool preserve, double alpha);
    void SetFont(const GdiFont& font);
    // One line of text in the current source colour and font, on the rectangle's bottom as
    // baseline; alignment 0 left, 1 centred, 2 right.
    void DrawText(const char16_t* text, const RECT& rect, int alignment);
    // The icon's pixels scaled into the rectangle; false for an icon without pixels.
    bool DrawIcon(const IconHandle& icon, int x, int y, int width, int height);

    // --- Copying onto the window system's device contexts (the surface laid over what is there);
    // false without a surface, window or context. ToDibSection makes a top-down 32-bit DIB section
    // of the surface over white.
    bool BlitToWindow(HWND window);
    bool BlitToDC(int sourceX, int sourceY, HDC dc, int x, int y, int width, int height);
    bool StretchBlitToDC(const RECT& source, HDC dc, const RECT& destination);
    HBITMAP ToDibSection(HDC dc);
    void PaintOnto(CZR_NuboGraphicsContext& other, double x, double y);
    // Without a source point this context's bounds corner; without a rectangle the destination's bounds.
    void CopyTo(const POINT* sourcePoint, CZR_NuboGraphicsContext& destination, const RECT* destinationRect);

    // --- Pictures and files. These work on image surfaces of 32 bits per pixel (the window kinds
    // included, whose alpha reads as opaque); other surfaces give false.
    // The surface as 32-bit straight-alpha pixels (colours un-premultiplied).
    [[nodiscard]] bool ToImage(ImagePixels& out) const;
    // The surface's pixels as they are (premultiplied), bytes red, green, blue, alpha.
    [[nodiscard]] bool CopyToImage(ImagePixels& out) const;
    // Copies a 32-, 24- or 8-bit picture into the surface at (x, y), premultiplying alpha; the
    // part outside the surface is left out. bottomUp takes the picture's last row first.
    bool DrawImage(const ImagePixelsView& image, int x, int y, bool bottomUp);
    [[nodiscard]] bool WritePng(const FilePath& path) const;
    // The same, telling readers the context's resolution (a pHYs chunk), so the picture keeps its
    // printed size.
    [[nodiscard]] bool WritePngWithResolution(const FilePath& path) const;
    // A PNG 240 pixels wide with the surface's aspect ratio (narrow pictures included).
    [[nodiscard]] bool WriteThumbnail(const FilePath& path) const;

    // The same for the program's image class, which lives above this library: any class with its
    // GetWidth, GetHeight, GetBitsPerPixel, GetPixels and Create(width, height, bits, buffer).
    template <class Image> std::unique_ptr<Image> ToImage() const
    {
        ImagePixels pixels;
        if (!ToImage(pixels))
            return nullptr;
        auto image = std::make_unique<Image>();
        if (!image->Create(pixels.width, pixels.height, 32, std::move(pixels.pixels)))
            return nullptr;
        return image;
    }
    template <class Image> bool CopyToImage(Image& image) const
    {
        ImagePixels pixels;
        return CopyToImage(pixels) && image.Create(pixels.width, pixels.height, 32, std::move(pixels.pixels));
    }
    template <class Image> bool DrawImage(const Image& image, int x, int y, bool bottomUp)
    {
        return DrawImage(
            ImagePixelsView{image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel(), image.GetPixels()}, x, y,
            bottomUp);
    }

private:
    void Release();
    [[nodiscard]] bool ReadPixels(ImagePixels& out, bool unpremultiply) const;

    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_context = nullptr;
    RECT m_bounds;
    int32_t m_bitsPerPixel = 0;
    int32_t m_saveDepth = 0;
    double m_resolutionX = 96.0;
    double m_resolutionY = 96.0;
    double m_scale = 1.0;
    int32_t m_kind = 0;
    int m_deviceScale = 1;
    // The device scale of the surface as made (the wanted one may have changed since).
    int m_surfaceDeviceScale = 1;
};
