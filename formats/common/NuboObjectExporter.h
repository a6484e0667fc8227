#pragma once
// The exporters of foreign formats: one options record for all of them and the base class every
// exporter derives from. The SVG exporter lives in formats/svg/; the FCM, plot-file and exchange
// exporters, which prepare pages as the cutter gets them, in cutjob/export/.

#include <cstdint>
#include <vector>

class CZR_NuboDocument;
class CZR_NuboObject;
class CZR_NuboPage;
class CZR_NuboTilingData_Tile;
class FilePath;

struct CZR_NuboExportOptions {
    // The defaults the FCM exporter's callers start from.
    CZR_NuboExportOptions() = default;

    double resolution = 72.0;
    bool selectedOnly = false;
    bool registrationMarks = false;
    // The SVG point mode: 72 dots per inch, no ids, dashes as segments, no images.
    bool designSpaceCompatible = false;
    double pageWidth = 1.0;
    double pageHeight = 1.0;
    double penWidth = 0.35;
    int32_t penVelocity = 32;
    int32_t plotterUnitsPerInch = 1016;
    // SVG: unit 0 pixels, 1 inches, 2 centimetres, 3 millimetres; plot files: the origin corner.
    int32_t unitOrOrigin = 0;
    int32_t curveResolution = 1;
    bool oneFilePerTile = false;
    const std::vector<CZR_NuboTilingData_Tile*>* tiles = nullptr;
};

class CZR_NuboObjectExporter {
public:
    virtual ~CZR_NuboObjectExporter() = default;
    // Writes the page to the file; true on success.
    virtual bool Export(CZR_NuboDocument* document, CZR_NuboPage* page, const FilePath& path,
                        const CZR_NuboExportOptions& options);

protected:
    CZR_NuboDocument* m_document = nullptr;
    CZR_NuboPage* m_page = nullptr;
    const CZR_NuboExportOptions* m_options = nullptr;
};
