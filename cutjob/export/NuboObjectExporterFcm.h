#pragma once
// Writes document objects as an FCM cut file: a whole page (its prepared output objects, one piece
// each) for the picture export, or one object as one piece for the batch converter and the
// Brother cutters, which take their jobs as FCM files.

#include "formats/common/NuboObjectExporter.h"

class CZR_FileFcmPiece;

class CZR_NuboObjectExporterFcm : public CZR_NuboObjectExporter {
public:
    bool Export(CZR_NuboDocument* document, CZR_NuboPage* page, const FilePath& path,
                const CZR_NuboExportOptions& options) override;
    // One object as a one-piece file; the object is moved so that its top-left corner is at 0, 0.
    virtual bool ExportObject(CZR_NuboObject* object, const FilePath& path, const CZR_NuboExportOptions& options);

    // Draws the exporter's document's first page as a 92 x 100 one-bit BMP file.
    bool RenderPreview(const FilePath& path);
    // Adds the object to the file: without a piece it becomes a piece of its own.
    bool AddObject(CZR_NuboObject* object, CZR_FileFcmPiece* piece, class CZR_FileFcm& file);
};
