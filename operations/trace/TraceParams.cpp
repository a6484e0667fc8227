/*
 * Fills a trace settings record with its defaults and turns a 0..255 threshold into the stored
 * fraction.
 */
#include "operations/trace/TraceParams.h"

#include <cstring>

CZR_TraceParams::CZR_TraceParams() : left(0), top(0), right(0), bottom(0)
{
    // The area is cleared by the constructor alone: a later SetDefaults leaves the caller's
    // rectangle as it was.
    SetDefaults();
}

void CZR_TraceParams::SetDefaults()
{
    colour = 0;
    useAlpha = 0;
    colourTolerance = 5.0;
    sourceOpacity = 50;
    showNodes = 0;
    mode = kTraceMonochrome;
    turnPolicy = 4;
    removeDoubleLines = 0;
    threshold = 0.5;
    alphaMax = 1.0;
    turdSize = 2;
    optTolerance = 0.2;
    optiCurve = 1;
    blackout = 0;
    resolution = 72.0;
    maxColours = 5;
    stackLayers = 1;
    dropLastLayer = 1;
    maskMode = 0;
    addImageLayer = 0;
    writeSvg = 0;
    std::memset(colourEnabled, 1, sizeof(colourEnabled));
}

bool CZR_TraceParams::SetThreshold(int value)
{
    if (value < 0 || value > 255)
        return false;
    // 0 gives 0.0, 128 about 0.502 and 255 gives 1.0.
    threshold = value / 255.0;
    return true;
}
