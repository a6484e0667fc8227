#pragma once
// What the Export command carries from the save dialog to the options dialogs: the request (file,
// format, the caller's flags) and the picture options, which start from the export preferences and
// go back into them, so every export starts with the choices of the last one.

#include "core/FilePath.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <string>

class CZR_NuboPreferences;
struct CZR_NuboImageRenderOptions;

// Formats of an export request, as the save dialog lists them (SVG, BMP, JPEG, PNG, FCM, TIFF, PLT).
enum : int32_t {
    kExportFormatSvg = 0,
    kExportFormatBmp = 1,
    kExportFormatJpeg = 2,
    kExportFormatPng = 3,
    kExportFormatTiff = 4,
    kExportFormatFcm = 5,
    kExportFormatPlt = 6,
};

// Bit 0 of the export flags: the SVG export writes the page's tile layout.
inline constexpr int32_t kExportTileLayout = 0x01;

struct CZR_NuboExportRequest {
    int32_t format = kExportFormatSvg;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    int32_t exportFlags = 0;
    FilePath path;
    bool chosen = false;
    // Where the chooser opens and the name it proposes (without extension); empty: its own.
    FilePath startFolder;
    std::u16string proposedName;
};

// Which optional controls the options dialogs show.
enum : uint8_t {
    kExportOptionSelection = 0x04,
    kExportOptionTransparent = 0x08,
    kExportOptionDesignSpace = 0x10,
};
// The options flags the Export command gives each format.
inline constexpr uint8_t kExportOptionsSvg = 0x17;
inline constexpr uint8_t kExportOptionsPicture = 0x07;
inline constexpr uint8_t kExportOptionsPng = 0x0F;

struct CZR_NuboExportImageOptions {
    uint8_t flags = 0;
    int32_t kind = 0;
    int32_t resolution = 72;
    bool registrationMarks = false;
    bool selectionOnly = false;
    bool transparent = false;
    bool designSpaceCompatible = false;
    int32_t drawingFlags = 0;
    FilePath path;
    bool crop = false;
    double borderX = 0.0; // inches
    double borderY = 0.0;
    COLORREF backgroundColor = 0xFFFFFF;
    COLORREF shadowColor = 0x000000;
    bool dropShadow = false;
    bool shadowPerLayer = false;
    double shadowOffsetX = 0.1; // inches
    double shadowOffsetY = 0.1;
    double shadowOpacity = 0.5; // 0 to 1
    double shadowBlur = 5.0;

    // Every field but flags, kind, drawing flags and the path from the export preferences.
    void FromPreferences(const CZR_NuboPreferences& prefs);
    // The renderer's options: kind (0 to 3 only), resolution on both axes, marks, selection,
    // background, crop, shadow. Design Space compatible is the SVG dialog's to pass.
    void ToRenderOptions(CZR_NuboImageRenderOptions& out) const;
};

// The resolutions the options dialogs offer, in list order.
inline constexpr int32_t kExportResolutions[] = {72, 90, 96, 150, 172, 300, 600};
// The list entry of a resolution; a value not in the list gives the first entry (72).
int ExportResolutionIndex(int32_t resolution);
