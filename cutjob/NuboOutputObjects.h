#pragma once
// The objects of one page as they leave the program: welded where the user asked for it, cut down
// to the output area where they cross it, and dashed where they carry a line style. Every output
// road (cutting, plot files, printing, previews) prepares its page through this class and reads
// the result through a filter. Objects of the page are never owned; the replacements made by a
// preparation are, until the next preparation, Clear or destruction.

#include "document/NuboObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboDocument;
class CZR_NuboPage;

// Lengths in inches.
struct CZR_NuboOutputOptions {
    double left = 0.0;
    double right = 12.0;
    double top = 0.0;
    double bottom = 12.0;
    double simplifyThreshold = 0.2; // carried for the owners; no step reads it
    uint8_t simplify = 0; // handed to the weld
    uint8_t weld = 1;
    uint8_t cropToArea = 1;
    uint8_t lineStyles = 1;
    uint8_t includeImages = 0; // read by the cut job's page collection
};

// Filter bits of CZR_NuboOutputObjects::GetObjects.
constexpr uint32_t kOutputSkipImages = 1;
constexpr uint32_t kOutputSkipPrintCutCut = 2;
constexpr uint32_t kOutputSkipPrintCutPrint = 4;
constexpr uint32_t kOutputSelectedOnly = 8;

class CZR_NuboOutputObjects {
public:
    CZR_NuboOutputObjects() = default;
    CZR_NuboOutputObjects(const CZR_NuboOutputObjects&) = delete;
    CZR_NuboOutputObjects& operator=(const CZR_NuboOutputObjects&) = delete;
    ~CZR_NuboOutputObjects();

    // Releases what the preparations made and forgets the sources; the sources' flags stay.
    void Clear();
    // The page's cuttable objects, in front of the sources already there.
    void AddSourceObjects(CZR_NuboPage* page);
    // The page's printable objects (clipped groups whole, images included).
    void AddSourceGroups(CZR_NuboPage* page);
    // The cuttable objects, and the page's visible images into the image list.
    void AddSourceObjectsAndImages(CZR_NuboPage* page);
    // Welds, crops and dashes the sources into the output list. The result is the number of
    // sources left out because they could not be prepared (a non-finite coordinate, a failed
    // crop), for the cut dialog to mention.
    int32_t Prepare(const CZR_NuboOutputOptions& options);
    // Appends the visible output objects the filter bits (kOutput*) let through; clip groups pass
    // whatever bits 1, 2 and 4 say.
    void GetObjects(NuboObjectList& out, uint32_t filter) const;
    // Every visible output object but "printcut_print", then every visible source image.
    void GetObjectsWithImages(NuboObjectList& out) const;

    const NuboObjectList& SourceObjects() const { return m_sources; }
    const NuboObjectList& OutputObjects() const { return m_output; }
    // The source on the page that an output object came from (for a weld, the member that stands
    // for the group); null for an object that is not in the output list.
    CZR_NuboObject* SourceOf(const CZR_NuboObject* output) const;
    const NuboObjectList& SourceImages() const { return m_images; }
    const CZR_NuboOutputOptions& Options() const { return m_options; }
    size_t WeldResultCount() const { return m_weldResults.size(); }
    size_t CropResultCount() const { return m_cropResults.size(); }

private:
    void WeldStep(const std::vector<uint8_t>& usable);
    // Area in inches.
    void CropStep(double left, double right, double top, double bottom);
    void LineStyleStep();
    // Stands a clipped object's cut-out in for it among the collected objects: the part of its
    // outline inside every clip path above it.
    void ClipCollected(NuboObjectList& collected);

    NuboObjectList m_sources;
    NuboObjectList m_output;
    NuboObjectList m_outputSources; // beside m_output, one for one
    NuboObjectList m_images;
    NuboOwnedObjectList m_weldResults;
    NuboOwnedObjectList m_cropResults;
    NuboOwnedObjectList m_clipResults;
    NuboOwnedObjectList m_lineStyleCopies;
    NuboOwnedObjectList m_takenReplacements;
    NuboObjectList m_restore;
    CZR_NuboOutputOptions m_options;
    int32_t m_leftOut = 0;
    int32_t m_clipFailures = 0;
};

// The object's cut/draw type; "cut" when it cannot say.
int32_t CutDrawTypeOf(const CZR_NuboObject& object);
// Whether an object (or one of its descendants) has a node that is not a finite number.
bool HasNonFiniteNode(const CZR_NuboObject& object);
// Whether an object or one of its descendants holds a sub-path (a crop result that is not empty).
bool HasAnySubPath(const CZR_NuboObject& object);
// The page's objects as the file exporters write them: welded, simplified at 0.1, cropped to the
// document's cut area (turned with a vertical mat) and with line styles applied. The objects belong
// to output, which must outlive their use.
void PrepareExportObjects(CZR_NuboDocument& document, CZR_NuboPage* page, CZR_NuboOutputObjects& output,
                          NuboObjectList& objects);
