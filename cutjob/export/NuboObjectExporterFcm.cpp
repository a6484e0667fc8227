/*
 * Turns document objects into FCM pieces, paths and segments, and writes them together with a
 * small monochrome preview. Export takes the prepared objects of a whole page, while ExportObject
 * takes a single object and borrows a temporary document for its preview. Both build the file
 * through the recursive AddObject and draw the preview from m_document, which they must set
 * beforehand. The preview is a temporary file that has to exist until the FCM file is written and
 * is deleted afterwards.
 */
#include "cutjob/export/NuboObjectExporterFcm.h"

#include "core/DocumentUnits.h"
#include "core/FilePath.h"
#include "core/GraphicsContext.h"
#include "core/ProgramRandom.h"
#include "cutjob/NuboOutputObjects.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "formats/fcm/FileFcm.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "imaging/codecs/RasterWriters.h"
#include "project/NuboProjectThumbnail.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr int kPreviewWidth = 92;
constexpr int kPreviewHeight = 100;

// Goes through inches: kUnitsPerInch units give 25.4.
double ToMillimetres(double units)
{
    return units / kUnitsPerInch * kMillimetresPerInch;
}

std::unique_ptr<CZR_FileFcmPiece> MakePiece(const PathBox& box)
{
    auto piece = std::make_unique<CZR_FileFcmPiece>();
    piece->left = ToMillimetres(box.minX);
    piece->top = ToMillimetres(box.minY);
    piece->right = ToMillimetres(box.maxX);
    piece->bottom = ToMillimetres(box.maxY);
    return piece;
}

void SetPathBox(CZR_FileFcmPath& path, const PathBox& box)
{
    path.left = ToMillimetres(box.minX);
    path.top = ToMillimetres(box.minY);
    path.right = ToMillimetres(box.maxX);
    path.bottom = ToMillimetres(box.maxY);
}

// A fresh name in the private temporary folder, so two exports never share a preview file.
FilePath FreshPreviewPath()
{
    // The name takes 28 characters and the terminator, so it fits. An empty path tells the caller
    // that there is no place for a preview.
    char name[48];
    std::snprintf(name, sizeof name, "preview-%08x%08x.bmp", ProgramRandom32(), ProgramRandom32());
    std::u16string text;
    for (const char* p = name; *p; ++p)
        text.push_back(static_cast<char16_t>(*p));
    FilePath path;
    if (!path.SetInTempFolder(text.c_str(), true))
        return FilePath();
    return path;
}

// Renders the preview, writes the file and removes the preview again.
bool WriteWithPreview(CZR_NuboObjectExporterFcm& exporter, CZR_FileFcm& file, const FilePath& path)
{
    const FilePath preview = FreshPreviewPath();
    // A preview that cannot be made does not stop the export; the file is then written without a
    // preview path.
    if (!preview.IsEmpty() && exporter.RenderPreview(preview))
        file.previewPath = preview;
    const bool written = file.Write(path);
    if (!file.previewPath.IsEmpty())
        file.previewPath.DeleteFile();
    return written;
}

} // namespace

// Draws the whole document, not just the exported objects, and fails until Export or ExportObject
// has set m_document.
bool CZR_NuboObjectExporterFcm::RenderPreview(const FilePath& path)
{
    if (!m_document || path.IsEmpty())
        return false;
    CZR_NuboGraphicsContext context;
    if (!context.CreateSurface(kPreviewWidth, kPreviewHeight, kSurfaceArgb32))
        return false;
    CZR_NuboProjectThumbnail thumbnail;
    thumbnail.framed = false;
    thumbnail.Draw(*m_document, context);
    ImagePixels pixels;
    if (!context.ToImage(pixels) || !pixels.pixels || pixels.width != kPreviewWidth ||
        pixels.height != kPreviewHeight)
        return false;
    return WriteMonochromeBmp(pixels.width, pixels.height, pixels.bitsPerPixel, pixels.pixels.get(), path);
}

// A null piece means a top-level object, which opens a piece of its own; descendants of a group
// add their paths to the group's piece. False means null or hidden, whereas kinds that add
// nothing, such as images, still return true.
bool CZR_NuboObjectExporterFcm::AddObject(CZR_NuboObject* object, CZR_FileFcmPiece* piece, CZR_FileFcm& file)
{
    if (!object || !object->IsVisible())
        return false;
    if (object->GetKind() == kObjectKindImage)
        return true;
    if (object->GetChildCount() > 0) {
        if (!piece) {
            auto own = MakePiece(object->GetCurveBox());
            // The raw pointer is taken before the move. The file owns the piece from then on, and
            // the pointer stays valid because only the ownership moves.
            piece = own.get();
            file.AddPiece(std::move(own));
        }
        for (const auto& child : object->GetChildren())
            AddObject(child.get(), piece, file);
        return true;
    }
    const CZR_NuboPathList* list = object->GetPathList(kOutlineDisplayed);
    if (!list)
        return true;
    // Cut is the starting value in case the call leaves it untouched.
    int32_t cutDraw = kCutDrawCut;
    object->GetCutDrawType(cutDraw);
    // Tested before a piece is made, so that a top-level object of this type leaves no empty piece
    // behind.
    if (cutDraw == kCutDrawPrintCutPrint)
        return true;
    if (!piece) {
        auto own = MakePiece(object->GetCurveBox());
        piece = own.get();
        file.AddPiece(std::move(own));
    }
    const int32_t action = cutDraw == kCutDrawDraw           ? kFcmActionDraw
                           : cutDraw == kCutDrawPrintCutCut ? kFcmActionPrintCutCut
                                                             : kFcmActionCut;
    // A stone is stored as a point with a radius instead of an outline. Radius and position are in
    // hundredths of a millimetre, the position measured from the piece's centre: a stone 3 mm
    // wide, 10 mm to the right of it, gets radius 150 and x 1000.
    if (object->GetRhinestoneSettings()) {
        for (const CZR_NuboSubPath* subPath : list->SubPaths()) {
            if (subPath->IsEmpty())
                continue;
            const PathBox& box = subPath->outlineBox;
            auto path = std::make_unique<CZR_FileFcmPath>();
            SetPathBox(*path, box);
            path->flags = action | (subPath->closed ? 0 : kFcmFlagOpen) | kFcmFlagPoint;
            const double width = ToMillimetres(box.maxX - box.minX);
            path->radius = static_cast<int32_t>(width / 2.0 * 100.0 + 0.5);
            path->x = RoundFcmUnits((ToMillimetres((box.minX + box.maxX) / 2.0) - piece->CenterX()) * 100.0);
            path->y = RoundFcmUnits((ToMillimetres((box.minY + box.maxY) / 2.0) - piece->CenterY()) * 100.0);
            piece->AddPath(std::move(path));
        }
        return true;
    }
    int32_t style = kStyleNormal;
    object->GetStyle(style);
    // In the two blackout styles the holes are dropped, so just the other outlines are cut.
    const bool skipHoles = style == kStyleBlackout || style == kStyleShadowBlackout;
    for (const CZR_NuboSubPath* subPath : list->SubPaths()) {
        if (subPath->NodeCount() < 2 || (skipHoles && subPath->role == CZR_NuboSubPath::kRoleHole))
            continue;
        const auto& nodes = subPath->Nodes();
        // A path has to start at a point on the outline, so leading control nodes are passed over;
        // a subpath made of control nodes alone is dropped.
        size_t i = 0;
        while (i < nodes.size() && nodes[i]->IsControl())
            ++i;
        if (i >= nodes.size())
            continue;
        auto path = std::make_unique<CZR_FileFcmPath>();
        CZR_FileFcmPath* raw = path.get();
        piece->AddPath(std::move(path));
        SetPathBox(*raw, subPath->outlineBox);
        raw->flags = action | (subPath->closed ? 0 : kFcmFlagOpen);
        // The start is in hundredths of a millimetre from the piece's centre, unlike the segment
        // points below, which are added as inches in page coordinates.
        raw->x = RoundFcmUnits((ToMillimetres(nodes[i]->x) - piece->CenterX()) * 100.0);
        raw->y = RoundFcmUnits((ToMillimetres(nodes[i]->y) - piece->CenterY()) * 100.0);
        // Neighbouring nodes of one type share a segment. Start A followed by control, control, B,
        // D gives a curve segment with three points and then a line segment with D.
        for (++i; i < nodes.size();) {
            const CZR_NuboPathNode& node = *nodes[i];
            const int32_t type = node.IsControl() ? kFcmSegmentCurves : kFcmSegmentLines;
            // A curve needs two controls and an end point, so an incomplete one at the end of the
            // list finishes the path.
            if (node.IsControl() && nodes.size() - i < 3)
                break;
            CZR_FileFcmSegment* segment = raw->LastSegment();
            if (!segment || segment->type != type) {
                raw->AddSegment(std::make_unique<CZR_FileFcmSegment>(type));
                segment = raw->LastSegment();
            }
            const size_t take = node.IsControl() ? 3 : 1;
            for (size_t k = 0; k < take; ++k)
                segment->AddPoint(nodes[i + k]->x / kUnitsPerInch, nodes[i + k]->y / kUnitsPerInch);
            i += take;
        }
    }
    return true;
}

bool CZR_NuboObjectExporterFcm::Export(CZR_NuboDocument* document, CZR_NuboPage* page, const FilePath& path,
                                       const CZR_NuboExportOptions& options)
{
    m_document = document;
    m_page = page;
    m_options = &options;
    if (!document || !page || path.IsEmpty())
        return false;
    CZR_NuboOutputObjects output;
    NuboObjectList objects;
    PrepareExportObjects(*document, page, output, objects);

    CZR_FileFcm file;
    file.title = path.GetFileName(true);
    // Passing no piece gives each top-level object its own.
    for (CZR_NuboObject* object : objects)
        AddObject(object, nullptr, file);
    return WriteWithPreview(*this, file, path);
}

bool CZR_NuboObjectExporterFcm::ExportObject(CZR_NuboObject* object, const FilePath& path,
                                             const CZR_NuboExportOptions& options)
{
    m_options = &options;
    if (!object || path.IsEmpty())
        return false;
    CZR_NuboDocument document;
    CZR_NuboPage* page = document.AddPage(true);
    m_document = &document;
    m_page = page;
    // The object joins the page only while the preview is drawn; it stays the caller's.
    CZR_NuboObject* const formerParent = object->GetParent();
    bool onPage = false;
    // An object that already has a parent is not lent, and its file gets no preview. If the page
    // does not take the object, it is released again so that lent does not delete the caller's
    // object.
    if (page && !formerParent) {
        std::unique_ptr<CZR_NuboObject> lent(object);
        onPage = page->AddObject(lent, 0, nullptr);
        if (!onPage)
            (void)lent.release();
    }
    // Moves the caller's object for good; it is not put back. The bounds are refreshed before
    // AddObject reads the boxes.
    object->SetPosition(0.0, 0.0);
    object->RefreshBounds(true);

    CZR_FileFcm file;
    file.title = path.GetFileName(true);
    AddObject(object, nullptr, file);
    const FilePath preview = FreshPreviewPath();
    if (onPage && !preview.IsEmpty() && RenderPreview(preview))
        file.previewPath = preview;
    // The object must leave the page before the local document is destroyed, or it would be
    // deleted along with it.
    if (onPage)
        (void)object->Detach().release();
    const bool written = file.Write(path);
    if (!file.previewPath.IsEmpty())
        file.previewPath.DeleteFile();
    // The document is local to this call, so the pointers must not outlast it.
    m_document = nullptr;
    m_page = nullptr;
    return written;
}
