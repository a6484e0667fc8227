#pragma once
// Imports Encapsulated PostScript, PostScript and Illustrator files. The file is run through the
// PostScript interpreter, and every path it paints becomes one shape of a new group (an Illustrator
// compound path one shape of several sub-paths), with its fill or outline colour. The group is
// placed in document units with its box at the origin, the right way up. Text, images, clipping,
// dashes, line widths and layers give no objects.

#include "formats/common/NuboObjectImporter.h"

#include <cstdint>
#include <memory>

class CZR_NuboObjectGroup;
class CZR_NuboObjectShape;
class CZR_PostscriptVM;
class PostscriptGlyphWidths;
class CZR_PostscriptVM_Path;
struct CZR_PostscriptVM_Limits;

class CZR_NuboObjectImporterPs : public CZR_NuboObjectImporter {
public:
    CZR_NuboObjectImporterPs();
    ~CZR_NuboObjectImporterPs() override;

    // The group of the painted paths, or null when the file cannot be read or painted nothing.
    std::unique_ptr<CZR_NuboObject> Import(const FilePath& path, uint32_t flags) override;
    bool Probe(const FilePath& path) override;
    // Runs an open stream (for callers holding the file already); the stream stays open.
    std::unique_ptr<CZR_NuboObject> ImportStream(FILE* file, uint32_t flags);

    // What a run may use before it is ended (the interpreter's own limits unless set).
    void SetRunLimits(const CZR_PostscriptVM_Limits& limits);

    // The interpreter's output, in device points.
    void OnSetColor(double red, double green, double blue);
    void OnStroke(CZR_PostscriptVM_Path* path);
    void OnFill(CZR_PostscriptVM_Path* path);
    void OnClip(CZR_PostscriptVM_Path* path);
    void OnEndCompound();

    // 0x00BBGGRR of the last colour reported.
    uint32_t PaintColor() const { return m_paintColor; }

private:
    // The shape the path went into, or null when nothing was painted.
    // With filled, every sub-path comes in closed, as a fill paints it.
    CZR_NuboObjectShape* PaintPath(CZR_PostscriptVM_Path* path, bool filled);

    std::unique_ptr<CZR_NuboObjectGroup> m_group;
    CZR_NuboObjectShape* m_currentShape = nullptr;
    CZR_NuboObjectShape* m_compoundShape = nullptr;
    uint32_t m_paintColor = 0;
    std::unique_ptr<CZR_PostscriptVM_Limits> m_limits;
    // The glyph widths of the run under way.
    PostscriptGlyphWidths* m_glyphWidths = nullptr;
};
