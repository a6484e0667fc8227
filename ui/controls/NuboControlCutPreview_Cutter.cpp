/*
 * Builds the cutter picture around the cut preview: gzipped SVG resources are inflated, imported
 * as objects and butted together from left housing to right housing, and for a document with
 * orientation 0 the group is turned a quarter. A family's Setup needs SetCutter first; it then
 * stores the sides, loads, joins, turns and moves the pieces, and leaves matOffsetX, matOffsetY
 * and rightWidth as its result. Sizes read before TurnQuarter describe the upright artwork, so
 * moving such a read past the turn changes the layout. Loading is all or nothing, so when a
 * family's Setup fails it holds no pieces and drawing does nothing.
 */
#include "ui/controls/NuboControlCutPreview_Cutter.h"

#include "core/GraphicsContext.h"
#include "core/Resources.h"
#include "cutters/Cutter.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/services/DrawSettings.h"
#include "formats/common/NuboObjectImporter.h"
#include "formats/svg/NuboObjectImporterSvg.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <string>
#include <zlib.h>

namespace {

constexpr uint32_t kOpaqueFlags = 7;
// Keeps bits 2 and 4 of the opaque flags, drops bit 1 and adds 0x20, the flag that DrawTranslucent
// pairs with objectTranslucency.
constexpr uint32_t kTranslucentFlags = 0x26;
// The artwork is small; anything that inflates past this is not ours.
constexpr size_t kMaxArtworkBytes = size_t(8) << 20;

// Unpacks one gzip stream into out, appending block by block. True only when the stream reached
// its own end; after a failure out may still hold the part unpacked so far, so callers must go by
// the result.
bool Inflate(const uint8_t* data, size_t size, std::string& out)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib accept a gzip wrapper only; raw deflate or zlib data
    // fails in the loop.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return false;
    // zlib declares the input pointer without const but does not write through it.
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    char block[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(block);
        stream.avail_out = sizeof block;
        // Truncated data cannot loop forever: once the input is used up, the next call makes no
        // progress and returns Z_BUF_ERROR, which leaves the loop as a failure.
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        out.append(block, sizeof block - stream.avail_out);
        // Checked after each block, so out can pass the limit by less than one block. The error
        // status also overrides a Z_STREAM_END from the same call, so oversized data fails even
        // when it is complete.
        if (out.size() > kMaxArtworkBytes)
            status = Z_DATA_ERROR;
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

// Null when the resource is missing, does not unpack or does not import; LoadPieces treats these
// alike.
std::unique_ptr<CZR_NuboObject> LoadArtwork(unsigned number)
{
    ResourceData resource;
    if (!LoadSvgzResource(number, resource) || !resource.data)
        return nullptr;
    std::string text;
    if (!Inflate(resource.data, resource.size, text))
        return nullptr;
    CZR_NuboObjectImporterSvg importer;
    return importer.ImportMemory(text.data(), text.size(), kImportUserUnits72);
}

// The mat sides as the document stores them, in inches (whole thousandths).
double ThousandthsToInches(int32_t value)
{
    // Whole inches and the remainder are converted apart: 12500 gives 12 + 0.5 = 12.5. Both parts
    // carry the sign, so -1500 gives -1.5.
    return value / 1000 + (value % 1000) / 1000.0;
}

} // namespace

// ---- Base ---------------------------------------------------------------------------------------

CZR_NuboControlCutPreview_Cutter::~CZR_NuboControlCutPreview_Cutter() = default;

// The base accepts any document and changes nothing; the roll plotters override this with a real
// layout.
bool CZR_NuboControlCutPreview_Cutter::Prepare(CZR_NuboDocument*)
{
    return true;
}

bool CZR_NuboControlCutPreview_Cutter::Setup(CZR_NuboDocument*, double, double)
{
    return true;
}

void CZR_NuboControlCutPreview_Cutter::DrawForeground(CZR_NuboGraphicsContext&) {}

void CZR_NuboControlCutPreview_Cutter::DrawBackground(CZR_NuboGraphicsContext&) {}

// Every renderer measures its artwork the same way; without pieces both are 0.
double CZR_NuboControlCutPreview_Cutter::GetArtworkWidth()
{
    // Roles are plain indexes, so for a roll plotter index 2 is the roller bar and this sum still
    // spans housing, bar and housing. The fifth and sixth pieces are left out.
    return Width(kLeft) + Width(kCarriage) + Width(kRight);
}

double CZR_NuboControlCutPreview_Cutter::GetArtworkHeight()
{
    return Height(kLeft);
}

int CZR_NuboControlCutPreview_Cutter::CountPieces() const
{
    int count = 0;
    for (const auto& piece : pieces)
        count += piece ? 1 : 0;
    return count;
}

void CZR_NuboControlCutPreview_Cutter::DeletePieces()
{
    for (auto& piece : pieces)
        piece.reset();
}

// The position of a number in the list is the role of its piece. Numbers beyond kPieceCount are
// ignored, and one failed piece drops the others too, so a layout can dereference its pieces
// without checking each.
bool CZR_NuboControlCutPreview_Cutter::LoadPieces(const unsigned* numbers, int count)
{
    DeletePieces();
    bool all = true;
    for (int i = 0; i < count && i < kPieceCount; ++i) {
        pieces[i] = LoadArtwork(numbers[i]);
        all = all && pieces[i] != nullptr;
    }
    if (!all)
        DeletePieces();
    return all;
}

// With orientation 0 the sides trade places: sideA 12 and sideB 24 give across 24 and down 12. No
// document counts as upright, and each Setup must test the orientation the same way.
void CZR_NuboControlCutPreview_Cutter::StoreSides(CZR_NuboDocument* document, double sideA, double sideB)
{
    const bool vertical = !document || document->GetOrientation() != 0;
    across = vertical ? sideA : sideB;
    down = vertical ? sideB : sideA;
}

double CZR_NuboControlCutPreview_Cutter::Left(int role) const
{
    // A missing piece measures 0 here and in the three getters below. The role itself is not
    // range-checked.
    return pieces[role] ? pieces[role]->GetLeft() : 0.0;
}

double CZR_NuboControlCutPreview_Cutter::Top(int role) const
{
    return pieces[role] ? pieces[role]->GetTop() : 0.0;
}

double CZR_NuboControlCutPreview_Cutter::Width(int role) const
{
    return pieces[role] ? pieces[role]->GetWidth() : 0.0;
}

double CZR_NuboControlCutPreview_Cutter::Height(int role) const
{
    return pieces[role] ? pieces[role]->GetHeight() : 0.0;
}

namespace {

// The union box of the visible pieces; false, with the outputs untouched, when there are none.
// Hidden pieces neither count here nor move in TurnQuarter and MoveAllTo.
bool CommonBox(const std::unique_ptr<CZR_NuboObject> (&pieces)[CZR_NuboControlCutPreview_Cutter::kPieceCount],
               double& x0, double& y0, double& x1, double& y1)
{
    bool any = false;
    for (const auto& piece : pieces) {
        if (!piece || !piece->IsVisible())
            continue;
        const double l = piece->GetLeft(), t = piece->GetTop();
        const double r = l + piece->GetWidth(), b = t + piece->GetHeight();
        if (!any) {
            x0 = l, y0 = t, x1 = r, y1 = b;
            any = true;
        } else {
            x0 = std::min(x0, l), y0 = std::min(y0, t), x1 = std::max(x1, r), y1 = std::max(y1, b);
        }
    }
    return any;
}

} // namespace

void CZR_NuboControlCutPreview_Cutter::TurnQuarter()
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!CommonBox(pieces, x0, y0, x1, y1))
        return;
    // The pivot is fixed before the loop, because pieces already turned would otherwise shift it
    // for the rest.
    const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
    for (auto& piece : pieces) {
        if (!piece || !piece->IsVisible())
            continue;
        double px = 0, py = 0;
        // The centre is read before the rotation and the size after it, so the turned piece is
        // centred on its new spot. A piece 3 right of and 2 below the pivot ends 2 right of and 3
        // above it.
        piece->GetCenter(px, py);
        // A quarter turn counter-clockwise on screen (y down): right goes up, down goes right.
        const double nx = cx + (py - cy), ny = cy - (px - cx);
        (void)piece->Rotate(90.0);
        (void)piece->SetPosition(nx - piece->GetWidth() / 2.0, ny - piece->GetHeight() / 2.0);
    }
}

// Shifts each visible piece by the same amount, which keeps the joints made by the layout: a
// common box starting at (-4, 2) and sent to (0, 0) moves everything by +4 and -2.
void CZR_NuboControlCutPreview_Cutter::MoveAllTo(double x, double y)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!CommonBox(pieces, x0, y0, x1, y1))
        return;
    for (auto& piece : pieces)
        if (piece && piece->IsVisible())
            (void)piece->SetPosition(piece->GetLeft() + x - x0, piece->GetTop() + y - y0);
}

void CZR_NuboControlCutPreview_Cutter::DrawPiece(CZR_NuboGraphicsContext& gc, int role, uint32_t flags)
{
    if (pieces[role])
        pieces[role]->Draw(gc, flags, 0, 0);
}

void CZR_NuboControlCutPreview_Cutter::DrawTranslucent(CZR_NuboGraphicsContext& gc, std::initializer_list<int> roles,
                                                       double translucency)
{
    // objectTranslucency is shared with the rest of the program, so the value is lent for these
    // pieces and put back before returning.
    const double kept = objectTranslucency;
    objectTranslucency = translucency;
    for (int role : roles)
        DrawPiece(gc, role, kTranslucentFlags);
    objectTranslucency = kept;
}

// ---- Silhouette type ----------------------------------------------------------------------------

CZR_NuboControlCutPreview_SilhouetteType::CZR_NuboControlCutPreview_SilhouetteType(const unsigned (&numbers)[4],
                                                                                   double k, bool fromCarriageLeft)
    : m_k(k), m_fromCarriageLeft(fromCarriageLeft)
{
    std::copy(numbers, numbers + 4, m_numbers);
}

bool CZR_NuboControlCutPreview_SilhouetteType::Setup(CZR_NuboDocument* document, double sideA, double sideB)
{
    // Stored even when loading fails below, so across and down reflect the latest call whatever
    // its result.
    StoreSides(document, sideA, sideB);
    if (!cutter || !LoadPieces(m_numbers, 4)) {
        DeletePieces();
        return false;
    }
    matOffsetX = Width(kLeft);
    matOffsetY = Height(kCarriage);
    // Measured upright and not read again after a quarter turn, so with orientation 0 it stays the
    // housing's upright width.
    rightWidth = Width(kRight);
    // The pieces are chained by their edges: the carriage starts where the left housing ends, the
    // right housing where the carriage ends, and the body lies under the carriage's left end. Only
    // the horizontal positions change.
    const double x1 = Left(kLeft) + Width(kLeft);
    pieces[kCarriage]->SetLeft(x1);
    const double x2 = x1 + Width(kCarriage);
    pieces[kRight]->SetLeft(x2);
    pieces[kBody]->SetLeft(x1);
    if (document && document->GetOrientation() == 0) {
        // Both sizes must be taken before the turn, since the offsets below use the upright
        // measures.
        const double carriageHeight = Height(kCarriage);
        const double leftWidth = Width(kLeft);
        const double k = m_fromCarriageLeft ? 14.0 : m_k;
        TurnQuarter();
        MoveAllTo(0.0, 0.0);
        matOffsetX = carriageHeight;
        // With k 14, a down side of 12 and a left housing 3 wide this is 14 - 12 + 3 = 5.
        matOffsetY = k - down + leftWidth;
    } else {
        // With a left housing 3 wide starting at 0 and a carriage 15 wide, x1 is 3 and x2 is 18:
        // measuring from the left gives 3 + 1 = 4, and a K of 14 from the right gives 18 - 14 = 4.
        matOffsetX = m_fromCarriageLeft ? x1 + 1.0 : x2 - m_k;
        matOffsetY = Height(kCarriage);
        rightWidth = Width(kRight);
    }
    return true;
}

void CZR_NuboControlCutPreview_SilhouetteType::DrawForeground(CZR_NuboGraphicsContext& gc)
{
    DrawPiece(gc, kLeft, kOpaqueFlags);
    DrawPiece(gc, kCarriage, kOpaqueFlags);
    DrawPiece(gc, kRight, kOpaqueFlags);
}

void CZR_NuboControlCutPreview_SilhouetteType::DrawBackground(CZR_NuboGraphicsContext& gc)
{
    DrawPiece(gc, kBody, kOpaqueFlags);
}

namespace {
// Each row is in role order: left housing, right housing, carriage, body, then the fifth and sixth
// pieces where present. Sorting a row would put pieces in the wrong places.
constexpr unsigned kCameoArtwork[4] = {589, 590, 591, 588};
constexpr unsigned kPortraitArtwork[4] = {593, 594, 595, 592};
constexpr unsigned kSdArtwork[4] = {597, 598, 599, 596};
constexpr unsigned kIVornArtwork[4] = {763, 764, 765, 762};
constexpr unsigned kKnkForceArtwork[4] = {921, 922, 923, 920};
constexpr unsigned kKnkZingArtwork[4] = {937, 938, 939, 936};
constexpr unsigned kKovariArtwork[4] = {601, 602, 603, 600};
constexpr unsigned kEcraftArtwork[5] = {577, 578, 579, 580, 581};
constexpr unsigned kPazzlesArtwork[6] = {542, 543, 544, 540, 539, 541};
} // namespace

CZR_NuboControlCutPreview_Cameo::CZR_NuboControlCutPreview_Cameo()
    : CZR_NuboControlCutPreview_SilhouetteType(kCameoArtwork, 14.0, false)
{
}
CZR_NuboControlCutPreview_Portrait::CZR_NuboControlCutPreview_Portrait()
    : CZR_NuboControlCutPreview_SilhouetteType(kPortraitArtwork, 10.0, false)
{
}
CZR_NuboControlCutPreview_SD::CZR_NuboControlCutPreview_SD()
    : CZR_NuboControlCutPreview_SilhouetteType(kSdArtwork, 10.0, false)
{
}
CZR_NuboControlCutPreview_IVorn::CZR_NuboControlCutPreview_IVorn()
    : CZR_NuboControlCutPreview_SilhouetteType(kIVornArtwork, 14.0, true)
{
}

// ---- KNK type -----------------------------------------------------------------------------------

CZR_NuboControlCutPreview_KnkType::CZR_NuboControlCutPreview_KnkType(const unsigned (&numbers)[4])
{
    std::copy(numbers, numbers + 4, m_numbers);
}

bool CZR_NuboControlCutPreview_KnkType::Setup(CZR_NuboDocument* document, double sideA, double sideB)
{
    StoreSides(document, sideA, sideB);
    if (!cutter || !LoadPieces(m_numbers, 4)) {
        DeletePieces();
        return false;
    }
    const double x1 = Left(kLeft) + Width(kLeft);
    pieces[kCarriage]->SetKeepAspectRatio(false);
    (void)pieces[kCarriage]->SetPosition(x1, Top(kLeft));
    // The turned branch still needs this upright width of the left housing: it becomes the
    // vertical offset there.
    matOffsetX = Width(kLeft);
    matOffsetY = Height(kCarriage);
    rightWidth = Width(kRight);
    const double x2 = x1 + Width(kCarriage);
    pieces[kRight]->SetLeft(x2);
    pieces[kBody]->SetKeepAspectRatio(false);
    (void)pieces[kBody]->SetPosition(x1, Top(kLeft));
    // This layout measures from the document's own mat size, not from sideA and sideB; 12 by 12
    // inches stands in when there is no document.
    const double first = document ? ThousandthsToInches(document->GetMatWidth()) : 12.0;
    const double second = document ? ThousandthsToInches(document->GetMatHeight()) : 12.0;
    if (document && document->GetOrientation() == 0) {
        TurnQuarter();
        // The carriage is measured after the turn, so this is its depth across the mat: a first
        // side of 12 and a depth of 2.5 start the artwork at 9.5.
        MoveAllTo(first - Width(kCarriage), 0.0);
        // Copied before matOffsetX is cleared; the other order would lose the housing width.
        matOffsetY = matOffsetX;
        matOffsetX = 0.0;
    } else {
        MoveAllTo(0.0, first - Height(kCarriage));
        // The cutting area ends where the carriage does: with x2 at 18 and a second side of 12 it
        // starts at 6 and ends at 18.
        matOffsetX = x2 - second;
        matOffsetY = 0.0;
        rightWidth = Width(kRight);
    }
    return true;
}

void CZR_NuboControlCutPreview_KnkType::DrawForeground(CZR_NuboGraphicsContext& gc)
{
    gc.Save();
    // Passing the current value leaves the housings at the program's own translucency; only the
    // carriage gets a fixed one, and it is drawn over them.
    DrawTranslucent(gc, {kLeft, kRight}, objectTranslucency);
    DrawTranslucent(gc, {kCarriage}, 0.3);
    gc.Restore();
}

void CZR_NuboControlCutPreview_KnkType::DrawBackground(CZR_NuboGraphicsContext& gc)
{
    DrawPiece(gc, kBody, kOpaqueFlags);
}

CZR_NuboControlCutPreview_KnkForce::CZR_NuboControlCutPreview_KnkForce()
    : CZR_NuboControlCutPreview_KnkType(kKnkForceArtwork)
{
}
CZR_NuboControlCutPreview_KnkZing::CZR_NuboControlCutPreview_KnkZing()
    : CZR_NuboControlCutPreview_KnkType(kKnkZingArtwork)
{
}
CZR_NuboControlCutPreview_Kovari::CZR_NuboControlCutPreview_Kovari() : CZR_NuboControlCutPreview_KnkType(kKovariArtwork)
{
}

// ---- eCraft -------------------------------------------------------------------------------------

CZR_NuboControlCutPreview_Ecraft::CZR_NuboControlCutPreview_Ecraft()
{
    // Set once here and not touched by Setup, so it holds for each layout.
    rotated = true;
}

bool CZR_NuboControlCutPreview_Ecraft::Setup(CZR_NuboDocument* document, double sideA, double sideB)
{
    constexpr double kCarriageWidth = 12.0;
    StoreSides(document, sideA, sideB);
    if (!cutter || !LoadPieces(kEcraftArtwork, 5)) {
        DeletePieces();
        return false;
    }
    double matWidth = 12.0, matHeight = 12.0;
    if (document)
        document->GetMatSize(matWidth, matHeight);
    matOffsetX = Width(kLeft);
    matOffsetY = Height(kCarriage);
    rightWidth = Width(kFifth) + Width(kRight);
    // The widths are forced before x2 is computed, because the right housing and the fifth piece
    // hang on the carriage's right end.
    for (int role : {kCarriage, kBody}) {
        pieces[role]->SetKeepAspectRatio(false);
        pieces[role]->SetWidth(kCarriageWidth);
    }
    const double x1 = Left(kLeft) + Width(kLeft);
    pieces[kCarriage]->SetLeft(x1);
    const double yb = Top(kCarriage) + Height(kCarriage);
    const double x2 = x1 + Width(kCarriage);
    pieces[kRight]->SetLeft(x2);
    (void)pieces[kFifth]->SetPosition(x2 - Width(kFifth), yb);
    (void)pieces[kBody]->SetPosition(x1, Top(kCarriage));
    // Stacks the carriage and the fifth piece against the mat's far edge: for a mat 12 high, a
    // carriage 2 and a fifth piece 1.5, t is 8.5, the fifth piece starts at 10.5 and ends at 12.
    const double t = matHeight - Height(kCarriage) - Height(kFifth);
    for (int role : {kLeft, kRight, kCarriage, kBody})
        pieces[role]->SetTop(t);
    // Must follow the loop, since it reads the carriage's new top.
    pieces[kFifth]->SetTop(Top(kCarriage) + Height(kCarriage));
    if (document && document->GetOrientation() == 0) {
        matOffsetX = 0.0;
        // The turn brings the right end to the top. With a carriage of 12, a right housing of 3
        // and a mat height of 12 the offset is 3, just past that housing. Like x below, it is
        // measured before the turn.
        matOffsetY = Width(kCarriage) + Width(kRight) - matHeight;
        const double x = kCarriageWidth - Height(kCarriage) - Height(kFifth);
        TurnQuarter();
        MoveAllTo(x, 0.0);
    } else {
        matOffsetX = Width(kLeft);
        matOffsetY = 0.0;
        rightWidth = Width(kFifth) + Width(kRight);
    }
    return true;
}

void CZR_NuboControlCutPreview_Ecraft::DrawForeground(CZR_NuboGraphicsContext& gc)
{
    gc.Save();
    DrawPiece(gc, kLeft, kOpaqueFlags);
    DrawPiece(gc, kRight, kOpaqueFlags);
    DrawTranslucent(gc, {kCarriage, kFifth}, 0.3);
    gc.Restore();
}

void CZR_NuboControlCutPreview_Ecraft::DrawBackground(CZR_NuboGraphicsContext& gc)
{
    DrawPiece(gc, kBody, kOpaqueFlags);
}

// ---- Pazzles ------------------------------------------------------------------------------------

bool CZR_NuboControlCutPreview_Pazzles::Setup(CZR_NuboDocument* document, double sideA, double sideB)
{
    StoreSides(document, sideA, sideB);
    if (!cutter || !LoadPieces(kPazzlesArtwork, 6)) {
        DeletePieces();
        return false;
    }
    matOffsetX = Width(kLeft);
    matOffsetY = Height(kCarriage);
    rightWidth = Width(kRight) + Width(kSixth);
    // The sixth piece hangs below the carriage and the fifth is centred on the carriage's height,
    // both flush with its right end. The body starts at the carriage's lower edge.
    const double x1 = Left(kLeft) + Width(kLeft);
    pieces[kCarriage]->SetLeft(x1);
    const double yb = Top(kCarriage) + Height(kCarriage);
    const double x2 = x1 + Width(kCarriage);
    pieces[kRight]->SetLeft(x2);
    (void)pieces[kSixth]->SetPosition(x2 - Width(kSixth), yb);
    (void)pieces[kFifth]->SetPosition(x2 - Width(kFifth),
                                      Top(kCarriage) + Height(kCarriage) / 2.0 - Height(kFifth) / 2.0);
    (void)pieces[kBody]->SetPosition(x1, yb);
    if (document && document->GetOrientation() == 0) {
        TurnQuarter();
        MoveAllTo(0.0, 0.0);
        // The offsets trade places through a temporary. matOffsetX and matOffsetY still hold
        // upright sizes here, while the sixth piece's height is read turned: 3, 2 and 1.5 give
        // offsets of 2 across and 4.5 down.
        const double previousX = matOffsetX;
        matOffsetX = matOffsetY;
        matOffsetY = previousX + Height(kSixth);
    } else {
        // Leaves room for the sixth piece at the right: x2 18, across 12 and a piece 1.5 wide give
        // 4.5, so the sheet ends at 16.5, where that piece begins.
        matOffsetX = x2 - across - Width(kSixth);
        matOffsetY = Height(kCarriage);
        rightWidth = Width(kRight) + Width(kSixth);
    }
    return true;
}

void CZR_NuboControlCutPreview_Pazzles::DrawForeground(CZR_NuboGraphicsContext& gc)
{
    for (int role : {kLeft, kCarriage, kRight, kFifth, kSixth})
        DrawPiece(gc, role, kOpaqueFlags);
}

void CZR_NuboControlCutPreview_Pazzles::DrawBackground(CZR_NuboGraphicsContext& gc)
{
    DrawPiece(gc, kBody, kOpaqueFlags);
}

// ---- Roll plotters ------------------------------------------------------------------------------

double CZR_NuboControlCutPreview_Hpgl::BarWidthFor(double material)
{
    // Negative, infinite and NaN widths count as no material and give the shortest bar, 13.
    if (!std::isfinite(material) || material < 0.0)
        material = 0.0;
    // Adding 11 before the cut rounds whole inches up to the next foot: 12 gives 1 and a bar of
    // 13, 13 gives 2 and a bar of 25. A fraction does not open a new foot: 12.5 still gives 1, and
    // the extra inch covers it.
    const double n = std::trunc((std::min(material, 1.0e6) + 11.0) / 12.0);
    return std::max(12.0 * n, 12.0) + 1.0;
}

// Loads and joins the pieces upright; Setup and Prepare then turn and place them. It reads across
// and down, so the bar follows the sides of the latest Setup, and before one they are 0 and a bar
// sized from the material is 13.
bool CZR_NuboControlCutPreview_Hpgl::LoadPieces(CZR_NuboDocument* document)
{
    const bool vertical = !document || document->GetOrientation() != 0;
    // Either choice is the sideA given to StoreSides, as long as the orientation has not changed
    // since. A model with a fixed width ignores the material.
    const double width = m_model.fixedBarWidth > 0.0 ? m_model.fixedBarWidth : BarWidthFor(vertical ? across : down);
    // The qualified name is needed: this class's own LoadPieces hides the inherited one.
    if (!CZR_NuboControlCutPreview_Cutter::LoadPieces(m_model.numbers, 5))
        return false;
    housingRight = Left(kLeft) + Width(kLeft);
    pieces[kBar]->SetKeepAspectRatio(false);
    pieces[kBar]->SetWidth(width);
    (void)pieces[kBar]->SetPosition(housingRight, Top(kLeft) + m_model.barDrop);
    matOffsetX = Width(kLeft);
    matOffsetY = Height(kBar);
    rightWidth = Width(kRight);
    barRight = housingRight + Width(kBar);
    // The head's right edge sits headInset short of the bar's end: with barRight 28, a head 2 wide
    // and an inset of 1.5 it starts at 24.5. The bar must already have its final width and place.
    pieces[kRight]->SetLeft(barRight);
    (void)pieces[kHead]->SetPosition(barRight - Width(kHead) - m_model.headInset,
                                     Top(kBar) + Height(kBar) / 2.0 - Height(kHead) / 2.0);
    pieces[kHpglBody]->SetKeepAspectRatio(false);
    pieces[kHpglBody]->SetWidth(width);
    (void)pieces[kHpglBody]->SetPosition(housingRight, Top(kLeft));
    return true;
}

bool CZR_NuboControlCutPreview_Hpgl::Setup(CZR_NuboDocument* document, double sideA, double sideB)
{
    StoreSides(document, sideA, sideB);
    if (!cutter || !LoadPieces(document)) {
        DeletePieces();
        return false;
    }
    // Read only after the cutter check above. A nonzero kind puts the bar at the far end of the
    // material with the sheet starting at offset 0 along the feed; zero puts the artwork at the
    // origin.
    const int32_t feed = cutter->GetFeedKind();
    if (document && document->GetOrientation() == 0) {
        TurnQuarter();
        if (feed != 0) {
            MoveAllTo(across - Width(kBar), 0.0);
            matOffsetX = 0.0;
            matOffsetY = Height(kRight) + 0.5;
        } else {
            MoveAllTo(0.0, 0.0);
            // Still the bar's upright height from LoadPieces, saved because the next line
            // overwrites it.
            const double previousY = matOffsetY;
            matOffsetY = Width(kRight) + Width(kBar);
            matOffsetX = previousY;
        }
    } else if (feed != 0) {
        MoveAllTo(0.0, down - Height(kBar));
        // The half inch centres a whole-foot sheet on a bar sized from it: 0.5 + 12 + 0.5 fills
        // 13.
        matOffsetX = Width(kLeft) + 0.5;
        matOffsetY = 0.0;
    } else {
        matOffsetY = Height(kBar);
        matOffsetX = Width(kLeft);
        MoveAllTo(0.0, 0.0);
    }
    // Read after any turn, unlike in the mat cutters, where a turned layout keeps the upright
    // width.
    rightWidth = Width(kRight);
    return true;
}

// Places the artwork from the document's mat size alone: neither the cutter nor its feed kind is
// consulted, so this works before SetCutter. On failure no pieces are left.
bool CZR_NuboControlCutPreview_Hpgl::Prepare(CZR_NuboDocument* document)
{
    if (!LoadPieces(document))
        return false;
    const double first = document ? ThousandthsToInches(document->GetMatWidth()) : 12.0;
    const double second = document ? ThousandthsToInches(document->GetMatHeight()) : 12.0;
    if (document && document->GetOrientation() == 0) {
        TurnQuarter();
        MoveAllTo(first - Width(kBar), 0.0);
        matOffsetY = matOffsetX;
        matOffsetX = 0.0;
    } else {
        MoveAllTo(0.0, first - Height(kBar));
        // Ends the cutting area at the bar's right end: barRight 29 and a second side of 24 give
        // 5.
        matOffsetX = barRight - second;
        matOffsetY = 0.0;
        rightWidth = Width(kRight);
    }
    return true;
}

void CZR_NuboControlCutPreview_Hpgl::DrawForeground(CZR_NuboGraphicsContext& gc)
{
    if (m_model.translucentHousings) {
        gc.Save();
        // The housings keep the program's translucency, and the head is drawn after the bar so it
        // shows on top.
        DrawTranslucent(gc, {kLeft, kRight}, objectTranslucency);
        DrawTranslucent(gc, {kBar, kHead}, 0.4);
        gc.Restore();
        return;
    }
    DrawPiece(gc, kLeft, kOpaqueFlags);
    DrawPiece(gc, kRight, kOpaqueFlags);
    gc.Save();
    DrawTranslucent(gc, {kBar}, 0.5);
    DrawTranslucent(gc, {kHead}, 0.4);
    gc.Restore();
}

void CZR_NuboControlCutPreview_Hpgl::DrawBackground(CZR_NuboGraphicsContext& gc)
{
    DrawPiece(gc, kHpglBody, kOpaqueFlags);
}

// The values after the artwork numbers are, in order, the fixed bar width, the bar's drop below
// the housing top, the head's inset and the translucent-housings switch.
CZR_NuboControlCutPreview_Orvane::CZR_NuboControlCutPreview_Orvane()
    : CZR_NuboControlCutPreview_Hpgl({{582, 583, 584, 585, 586}, 0.0, 0.6, 1.5, true})
{
}
CZR_NuboControlCutPreview_SilverBullet::CZR_NuboControlCutPreview_SilverBullet()
    : CZR_NuboControlCutPreview_Hpgl({{547, 548, 549, 545, 546}, 0.0, 0.0, 0.0, true})
{
}
CZR_NuboControlCutPreview_Tavix::CZR_NuboControlCutPreview_Tavix()
    : CZR_NuboControlCutPreview_Hpgl({{875, 876, 877, 873, 874}, 0.0, 0.0, 1.5, true})
{
}
// The bar stays 14 inches wide whatever the material, and the housings are drawn opaque.
CZR_NuboControlCutPreview_Gazelle::CZR_NuboControlCutPreview_Gazelle()
    : CZR_NuboControlCutPreview_Hpgl({{560, 561, 562, 558, 559}, 14.0, 0.0, 2.0, false})
{
}
