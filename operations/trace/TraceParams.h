#pragma once
// The settings of one trace: mode, area, potrace's settings and the colour options. The main
// window keeps one record that the trace dialog edits; other callers fill their own.

#include <cstdint>

enum TraceMode : int32_t { kTraceMonochrome = 0, kTraceColourLayers = 1, kTraceSingleColour = 2, kTracePointCloud = 3 };

struct CZR_TraceParams {
    // Clears the area and sets the defaults.
    CZR_TraceParams();
    void SetDefaults();
    // value / 255 for 0..255 (true); any other value leaves the threshold (false).
    bool SetThreshold(int value);

    int32_t colour; // 0x00BBGGRR of the single-colour mode
    uint8_t useAlpha;
    double colourTolerance;
    int32_t sourceOpacity;
    uint8_t showNodes;
    int32_t mode;
    int32_t turnPolicy; // potrace's; 4 is minority
    int32_t left; // area: columns left..right-1, rows top..bottom-1
    int32_t top;
    int32_t right;
    int32_t bottom;
    int32_t removeDoubleLines; // distance; 0 or less: off
    double threshold; // 0..1
    double alphaMax;
    int32_t turdSize;
    double optTolerance;
    uint8_t optiCurve;
    uint8_t blackout;
    double resolution; // coordinates are multiplied by resolution / 72
    int32_t maxColours;
    uint8_t stackLayers;
    uint8_t dropLastLayer;
    uint8_t maskMode;
    uint8_t addImageLayer;
    uint8_t writeSvg;
    uint8_t colourEnabled[256];
};
