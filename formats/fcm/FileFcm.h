#pragma once
// FCM cut-data files of the ScanNCut cutters: a list of pieces, each a list of outlines (runs of
// line and cubic segments) or points (rhinestone circles), in 1/100 mm relative to the piece's
// centre. The exporter fills the pieces through the builder operations and writes the file; the
// importers read one back through a table of callbacks.

#include "core/FilePath.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZR_FileFcmPath;
class CZR_FileFcmPiece;

// Bits of a path's flags.
constexpr int32_t kFcmFlagOpen = 0x01;
constexpr int32_t kFcmFlagPoint = 0x10;
// The action part of the flags (without the open and point bits).
constexpr int32_t kFcmActionCut = 2;
constexpr int32_t kFcmActionDraw = 4;
constexpr int32_t kFcmActionPrintCutCut = 6;

constexpr int32_t kFcmSegmentLines = 0;
constexpr int32_t kFcmSegmentCurves = 1;

// Rounds half away from zero into the range of a file coordinate.
int32_t RoundFcmUnits(double value);

struct CZR_FileFcmPoint {
    int32_t x = 0;
    int32_t y = 0;
};

class CZR_FileFcmSegment {
public:
    explicit CZR_FileFcmSegment(int32_t segmentType) : type(segmentType) {}
    // x and y in inches; stored in 1/100 mm relative to the owner piece's centre, rounded half
    // away from zero. False without an owner path and piece.
    bool AddPoint(double x, double y);

    int32_t type = kFcmSegmentLines;
    std::vector<CZR_FileFcmPoint> points;
    CZR_FileFcmPath* owner = nullptr;
};

class CZR_FileFcmPath {
public:
    bool AddSegment(std::unique_ptr<CZR_FileFcmSegment> segment);
    CZR_FileFcmSegment* LastSegment() const { return segments.empty() ? nullptr : segments.back().get(); }

    int32_t flags = kFcmActionCut;
    int32_t x = 0; // start of an outline or centre of a point, 1/100 mm from the piece centre
    int32_t y = 0;
    int32_t radius = 0; // points only, 1/100 mm
    double left = 0, top = 0, right = 0, bottom = 0; // millimetres
    std::vector<std::unique_ptr<CZR_FileFcmSegment>> segments;
    CZR_FileFcmPiece* owner = nullptr;
};

class CZR_FileFcmPiece {
public:
    bool AddPath(std::unique_ptr<CZR_FileFcmPath> path);
    // The centre of the piece's box in millimetres.
    double CenterX() const { return (right - left) / 2.0 + left; }
    double CenterY() const { return (bottom - top) / 2.0 + top; }

    std::vector<std::unique_ptr<CZR_FileFcmPath>> paths;
    double left = 0, top = 0, right = 0, bottom = 0; // millimetres
};

// What a read reports; coordinates in 1/100 mm, each piece's matrix applied (its turn, scale and
// the centre it places the piece at), the radius scaled as the piece is.
struct CZR_FileFcmCallbacks {
    void* user = nullptr;
    void (*beginPiece)(void* user) = nullptr;
    void (*endPiece)(void* user) = nullptr;
    void (*moveTo)(void* user, double x, double y) = nullptr;
    void (*lineTo)(void* user, double x, double y) = nullptr;
    void (*curveTo)(void* user, double x1, double y1, double x2, double y2, double x, double y) = nullptr;
    void (*point)(void* user, double radius, double x, double y) = nullptr;
    // After the segments of an outline the file marks closed; may be left empty.
    void (*closePath)(void* user) = nullptr;
};

class CZR_FileFcm {
public:
    // The longest title the file's one-byte length can carry, in UTF-16 units.
    static constexpr size_t kMaxTitleUnits = 255;

    bool AddPiece(std::unique_ptr<CZR_FileFcmPiece> piece);
    // The whole file. The preview section is there only when the preview file can be read.
    std::vector<uint8_t> Serialize();
    // Writes the file through a replacing write: a failure leaves an existing file as it was.
    [[nodiscard]] bool Write(const FilePath& path);
    // Reads a file's bytes, calling back as it goes; false on a wrong magic, an unknown segment
    // type, a matrix that is no number or data that ends early (what was reported before stays
    // with the caller). Files without a preview section and print-and-cut files are read too.
    static bool Read(const uint8_t* data, size_t size, const CZR_FileFcmCallbacks& callbacks);
    // The piece name for counter value c: A01 ... A99, B00 ...
    static std::string PieceName(int32_t counter);

    FilePath previewPath;
    std::u16string title;
    int32_t matKind = 0;
    std::vector<std::unique_ptr<CZR_FileFcmPiece>> pieces;

private:
    int32_t m_pieceNameCounter = 1;
};
