#pragma once
// Renders the objects of a page at a chosen resolution and saves the picture as PNG, BMP, JPEG or
// TIFF, optionally over a blurred drop shadow; hands the page to the SVG and FCM exporters with
// matching options; and converts lists of SVG files to FCM files. User-interface thread only.

#include "core/FilePath.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboDocument;
class CZR_NuboGraphicsContext;
class CZR_NuboObject;
class CZR_NuboPage;
class CZR_NuboTilingData_Tile;

struct CZR_NuboImageRenderOptions {
    double resolutionX = 96.0;
    double resolutionY = 96.0;
    int32_t svgUnits = 0; // 0 pixels, 1 inches, 2 centimetres, 3 millimetres
    bool drawRegMarks = false;
    bool selectedOnly = false;
    bool transparentBackground = false;
    bool svgPointMode = false;
    bool drawVariant = false;
    bool opaqueSurface = false;
    bool cropToObjects = false;
    bool outlinesOnly = false; // the objects' outlines without their fills ("Print outlines only")
    double marginX = 0.0; // inches
    double marginY = 0.0;
    COLORREF backgroundColor = 0xFFFFFF;
    COLORREF shadowColor = 0x000000;
    bool shadow = false;
    bool shadowPerObject = false;
    double shadowOffsetX = 0.5; // inches
    double shadowOffsetY = 0.1;
    double shadowOpacity = 0.5;
    double shadowBlur = 5.0; // pixels
    const std::vector<CZR_NuboTilingData_Tile*>* tiles = nullptr;
    bool exportTiles = false;
};

// The three box sizes that approximate a Gaussian of standard deviation sigma.
std::vector<int> BlurBoxSizes(double sigma);
// Three box blurs (horizontal, then vertical, each box in turn) of 32-bit pixels in place, each
// window averaged over the pixels it covers. rowBytes is the distance between rows.
void BoxBlur32(uint8_t* pixels, int width, int height, int rowBytes, const std::vector<int>& boxes);

class CZR_NuboImageExporter {
public:
    CZR_NuboImageExporter();
    ~CZR_NuboImageExporter();
    CZR_NuboImageExporter(const CZR_NuboImageExporter&) = delete;
    CZR_NuboImageExporter& operator=(const CZR_NuboImageExporter&) = delete;

    // False without a page; otherwise the render resolution becomes the options' until the
    // exporter goes.
    bool Setup(CZR_NuboDocument* document, CZR_NuboPage* page, const CZR_NuboImageRenderOptions& options);
    // Renders into the exporter's context; false without a page or document, or when the picture
    // would exceed the raster limit.
    bool Render();
    bool SavePng(const FilePath& path);
    bool SaveBmp(const FilePath& path);
    bool SaveJpg(const FilePath& path);
    bool SaveTiff(const FilePath& path);
    bool SaveSvg(const FilePath& path);
    bool SaveFcm(const FilePath& path);

    CZR_NuboGraphicsContext& GetContext() { return *m_context; }
    const std::vector<int>& GetBoxes() const { return m_boxes; }
    double GetOffsetX() const { return m_offsetX; }
    double GetOffsetY() const { return m_offsetY; }

private:
    enum class Format { Bmp, Jpeg, Tiff };
    bool SaveThroughPng(const FilePath& path, Format format);
    void ApplyObjectTransform(CZR_NuboGraphicsContext& context) const;
    void DrawShadow(CZR_NuboGraphicsContext& shadow, const std::vector<CZR_NuboObject*>& objects);
    void Blur(CZR_NuboGraphicsContext& context);

    std::vector<int> m_boxes;
    std::unique_ptr<CZR_NuboGraphicsContext> m_context;
    CZR_NuboDocument* m_document = nullptr;
    CZR_NuboPage* m_page = nullptr;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    double m_matHeight = 0.0;
    double m_matWidth = 0.0;
    double m_offsetX = 0.0;
    double m_offsetY = 0.0;
    CZR_NuboImageRenderOptions m_options;
};

struct BatchFcmSettings {
    bool keepFolderStructure = true;
    FilePath sourceRoot;
    void (*started)(void* user, size_t count) = nullptr;
    void (*converting)(void* user, size_t index, const FilePath& path) = nullptr;
    void (*finished)(void* user) = nullptr;
    void* user = nullptr;
};

class CZR_NuboBatchFcmConverter {
public:
    // False when the output folder is empty or missing; otherwise every SVG or SVGZ file is
    // imported and written as an FCM file into the output folder, and the result is true.
    bool Convert(const std::vector<FilePath>& sources, const FilePath& outputFolder, const BatchFcmSettings& settings);
};
