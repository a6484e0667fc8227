#pragma once
// A placed raster image (kind 13): a picture shown in the object's box, kept by the object as a
// file of its own.

#include "document/NuboObject.h"

class CZR_Image;

class CZR_NuboObjectImage : public CZR_NuboObject {
public:
    // An empty image object.
    CZR_NuboObjectImage();
    ~CZR_NuboObjectImage() override;

    // Takes a copy of image (flag 1: stored as a PNG file of the object's own) and the object's
    // size from its pixel size and resolution; the image stays the caller's.
    // Stub: the image and fill-pattern objects fill this in; until then no picture is taken and
    // the answer is false.
    bool SetImage(const CZR_Image& image, uint32_t flags);
};
