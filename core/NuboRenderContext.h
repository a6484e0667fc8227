#pragma once
// The drawing context through which the project writers draw a project's small preview: a
// drawing context that also carries the scale the preview is drawn at.

#include "core/GraphicsContext.h"

class CZR_NuboRenderContext : public CZR_NuboGraphicsContext {
public:
    CZR_NuboRenderContext() = default;

    // Kept for the preview drawing; zero until someone sets them.
    double reserved[4] = {0.0, 0.0, 0.0, 0.0};
    // The project writers draw their preview at half scale.
    double renderScale = 1.0;
};
