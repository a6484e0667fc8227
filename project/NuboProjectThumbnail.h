#pragma once
// The small picture of a project's first page: drawn into a 240 x 240 surface and stored in the
// project file (framed, on the program's cream background), and drawn unframed on white for the
// thumbnail of an exported cutting file.

#include <cstdint>

class CZR_NuboDocument;
class CZR_NuboGraphicsContext;

class CZR_NuboProjectThumbnail {
public:
    // Fills the context's surface: the frame or the background, then the objects of the
    // document's first page fitted into it. True.
    bool Draw(const CZR_NuboDocument& document, CZR_NuboGraphicsContext& context) const;

    bool framed = true;
    int32_t drawFlags = 7;
    uint32_t background = 0xDBF8FF; // red in the low byte: 255, 248, 219
};
