#pragma once
// Reads a Funtime WPC drawing file: a document header and an archive of serialized drawing objects
// (pictures grouping other objects, paths, circles, ellipses, bitmaps, text lines and drill
// marks, stored in the MFC persistent-object form). One record object is built per archived
// object, and the drawing is reported through a table of plain callback functions, the user data
// as the last argument of each. Coordinates are reported as stored: inches, y growing upwards.
// Text is Windows-1252.
//
// Every count is checked against the bytes left before anything is read or allocated for it, a
// header that announces skipped entries beyond one ends the read, pictures nest to a bounded
// depth, and pixels are only written inside their image.

#include "imaging/Image.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CZR_BitReader;
class CZR_NuboWpcReader;
class FilePath;

struct CZR_WpcBox {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

struct CZR_WpcTextRun {
    std::u16string faceName;
    uint16_t code = 0;
    CZR_WpcBox box; // inches
    double size = 0.0;
};

struct CZR_NuboWpcCallbacks {
    void (*beginGroup)(void* user) = nullptr;
    void (*endGroup)(void* user) = nullptr;
    void (*beginShape)(void* user) = nullptr;
    void (*endSubPath)(void* user) = nullptr;
    void (*style)(uint32_t a, uint32_t b, uint32_t c, void* user) = nullptr;
    void (*fill)(uint32_t kind, uint32_t color, void* user) = nullptr;
    void (*bitmapFill)(const CZR_Image& image, uint32_t g, void* user) = nullptr;
    void (*moveTo)(double x, double y, void* user) = nullptr;
    void (*lineTo)(double x, double y, void* user) = nullptr;
    void (*cubicTo)(double x1, double y1, double x2, double y2, double x3, double y3, void* user) = nullptr;
    void (*arc)(double cx, double cy, double flag, double unused, double x, double y, void* user) = nullptr;
    void (*circle)(const CZR_WpcBox& box, void* user) = nullptr;
    void (*ellipse)(const CZR_WpcBox& box, void* user) = nullptr;
    void (*drillMark)(const CZR_WpcBox& box, void* user) = nullptr;
    void (*image)(const CZR_Image* image, const CZR_WpcBox& box, void* user) = nullptr;
    void (*textLine)(const std::vector<CZR_WpcTextRun>& runs, void* user) = nullptr;
};

class CZR_FileFuntimeWpc_ETagBase {
public:
    virtual ~CZR_FileFuntimeWpc_ETagBase();
    virtual int GetKind() const { return 0; }
    virtual void AddChildTag(std::unique_ptr<CZR_FileFuntimeWpc_ETagBase> child);
    virtual bool Read(CZR_NuboWpcReader& reader);
    virtual bool ReadCommon(uint32_t schema, CZR_NuboWpcReader& reader);
    virtual bool ReadStyle(uint32_t schema, CZR_NuboWpcReader& reader);

    uint32_t fillFlag = 0; // F
    uint32_t fillEntryCount = 0;
    uint32_t fillKind = 0;
    uint32_t fillWords[2] = {};
    uint32_t fillG = 0;
    uint32_t fillWidth = 0;
    uint32_t fillHeight = 0;
    uint32_t fillDepth = 0;
    std::unique_ptr<CZR_Image> fillBitmap;
    uint32_t styleC = 0;
    uint32_t fillColor = 0; // E
    uint32_t styleA = 0;
    uint32_t fillType = 0; // D
    uint32_t styleB = 0;
    uint32_t schema = 0;
    CZR_WpcBox box;
    std::vector<std::unique_ptr<CZR_FileFuntimeWpc_ETagBase>> children;

protected:
    // The style block's fields after its leading skipped words.
    bool ReadStyleBody(CZR_NuboWpcReader& reader, uint32_t trailingSkips);
    bool ReadFillData(CZR_NuboWpcReader& reader);
};

class CZR_FileFuntimeWpc_EPicture : public CZR_FileFuntimeWpc_ETagBase {
public:
    int GetKind() const override { return 1; }
    bool Read(CZR_NuboWpcReader& reader) override;
};

class CZR_FileFuntimeWpc_EPath : public CZR_FileFuntimeWpc_ETagBase {
public:
    int GetKind() const override { return 2; }
    bool Read(CZR_NuboWpcReader& reader) override;
};

class CZR_FileFuntimeWpc_ECircle : public CZR_FileFuntimeWpc_ETagBase {
public:
    int GetKind() const override { return 3; }
    bool Read(CZR_NuboWpcReader& reader) override;
    bool ReadStyle(uint32_t schema, CZR_NuboWpcReader& reader) override;
};

class CZR_FileFuntimeWpc_EEllipse : public CZR_FileFuntimeWpc_ECircle {
public:
    int GetKind() const override { return 4; }
    bool ReadStyle(uint32_t schema, CZR_NuboWpcReader& reader) override;
};

class CZR_FileFuntimeWpc_EBitmap : public CZR_FileFuntimeWpc_ETagBase {
public:
    int GetKind() const override { return 5; }
    bool Read(CZR_NuboWpcReader& reader) override;

    uint32_t depth = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t words[2] = {};
    std::unique_ptr<CZR_Image> image; // null when the stated size is not one the program holds
};

class CZR_FileFuntimeWpc_CPointDrille : public CZR_FileFuntimeWpc_ETagBase {
public:
    int GetKind() const override { return 6; }
    bool Read(CZR_NuboWpcReader& reader) override;
};

class CZR_FileFuntimeWpc_ETextLine : public CZR_FileFuntimeWpc_ETagBase {
public:
    int GetKind() const override { return 7; }
    bool Read(CZR_NuboWpcReader& reader) override;

    std::vector<CZR_WpcTextRun> runs;
};

class CZR_NuboWpcReader {
public:
    enum Status : int { kStatusOk = 0, kStatusNotOpened = 2, kStatusBadSegment = 3, kStatusTooFewPoints = 4, kStatusBadData = 5 };
    // Pictures inside pictures beyond this depth end the read.
    static constexpr int kMaxDepth = 32;
    // Pixels one image may have. A compressed bitmap, whose pixels are not read, may state a
    // size at most this many times its data.
    static constexpr uint64_t kMaxPixels = 1u << 24;
    static constexpr uint64_t kMaxPixelsPerCompressedByte = 64;

    CZR_NuboWpcReader(const CZR_NuboWpcCallbacks& callbacks, void* user) : m_callbacks(callbacks), m_user(user) {}

    bool Parse(const FilePath& path);
    bool ParseBuffer(const uint8_t* bytes, size_t size);

    int GetStatus() const { return m_status; }
    const std::vector<std::unique_ptr<CZR_FileFuntimeWpc_ETagBase>>& Records() const { return m_records; }
    const std::u16string& GetTitle() const { return m_title; }

    // ---- What the records read with ----
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    double F64();
    void Skip32(uint32_t count);
    std::u16string String8();
    // Bytes left to read.
    uint64_t Left() const;
    // False (and the read fails) when count items of itemSize bytes cannot be in the data left.
    bool Fits(uint64_t count, uint64_t itemSize);
    void Fail(int status) { m_status = status; }
    const CZR_NuboWpcCallbacks& Callbacks() const { return m_callbacks; }
    void* User() const { return m_user; }
    // Reads one archived object of a picture's children (or of the top level with picture null).
    bool ReadObject(CZR_FileFuntimeWpc_ETagBase* picture);
    int depth = 0;

private:
    bool ParseReader();

    CZR_NuboWpcCallbacks m_callbacks;
    void* m_user;
    std::u16string m_title;
    std::u16string m_subject;
    std::vector<std::unique_ptr<CZR_FileFuntimeWpc_ETagBase>> m_records;
    CZR_BitReader* m_reader = nullptr;
    std::map<uint32_t, uint32_t> m_schemas; // class index to schema
    int m_status = kStatusOk;
    uint32_t m_objectCount = 0;
    uint32_t m_classCount = 0;
    std::map<uint32_t, int> m_classes; // class index to kind
};
