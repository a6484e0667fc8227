#pragma once
// Reads a Graphtec GSD print-and-cut file ("GRAPHTEC PRT&CUT", a 128-byte header, then a stream
// of tagged records) and reports its drawing through a table of plain callback functions, the
// user data as the last argument of each: begin object, move to, line to, cubic to, ellipse, arc,
// end of an open or closed path, fill and stroke colours, text and image. Coordinates stay in
// millimetres with y turned over about the page height, so y grows downwards; angles are radians.
// Text in the file is Windows-1252.
//
// A damaged file ends the read where it breaks and keeps what was reported before; counts and
// image sizes are checked against the bytes left, and the events one file may cause are bounded.

#include "imaging/Image.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CZR_BitReader;
class FilePath;
class CZR_FileGraphtecGsd_Text;
class CZR_FileGraphtecGsd_Image;

struct CZR_FileGraphtecGsd_Callbacks {
    void (*beginObject)(void* user) = nullptr;
    void (*endOpenPath)(void* user) = nullptr;
    void (*fillColor)(int32_t color, void* user) = nullptr;
    void (*strokeColor)(int32_t color, void* user) = nullptr;
    void (*moveTo)(double x, double y, void* user) = nullptr;
    void (*lineTo)(double x, double y, void* user) = nullptr;
    void (*cubicTo)(double x1, double y1, double x2, double y2, double x3, double y3, void* user) = nullptr;
    void (*ellipse)(double cx, double cy, double r1, double r2, void* user) = nullptr;
    void (*arc)(double cx, double cy, double r1, double r2, double start, double end, double ratio, void* user) = nullptr;
    void (*text)(const CZR_FileGraphtecGsd_Text& text, void* user) = nullptr;
    void (*image)(const CZR_FileGraphtecGsd_Image& image, void* user) = nullptr;
    void (*endClosedPath)(void* user) = nullptr;
};

// What the records of one file share while it is read.
struct CZR_FileGraphtecGsd_State {
    std::deque<uint32_t> integers;
    std::deque<double> doubles;
    std::u16string text; // the last text read
    double pageWidth = 1.0;
    double pageHeight = 1.0;
    CZR_BitReader* reader = nullptr;
    const CZR_FileGraphtecGsd_Callbacks* callbacks = nullptr;
    void* user = nullptr;
    uint64_t eventsLeft = 0;

    uint32_t TakeInteger();
    double TakeDouble();
    // False once the file has caused as many drawing events as one read allows.
    bool Spend(uint64_t events);
};

struct CZR_GsdPoint {
    double x = 0.0;
    double y = 0.0;
};

class CZR_FileGraphtecGsd_Shape {
public:
    // Points one object keeps; further points are dropped.
    static constexpr size_t kMaxPoints = 4096;

    virtual ~CZR_FileGraphtecGsd_Shape();
    virtual void Reset();
    // Whether the object understood the tag.
    virtual bool HandleTag(int tag, CZR_FileGraphtecGsd_State& state);
    virtual int32_t Reserved() const { return 0; }

    CZR_GsdPoint corners[4];
    std::vector<CZR_GsdPoint> points;
    int32_t count = 0;
    bool closed = false;

protected:
    // Reads x, y and turns y over; false when the list is full.
    bool AppendPoint(CZR_FileGraphtecGsd_State& state);
    void SendPath(CZR_FileGraphtecGsd_State& state, size_t pointCount, bool close);
};

class CZR_FileGraphtecGsd_Line : public CZR_FileGraphtecGsd_Shape {
public:
    bool HandleTag(int tag, CZR_FileGraphtecGsd_State& state) override;
};

class CZR_FileGraphtecGsd_Polyline : public CZR_FileGraphtecGsd_Shape {
public:
    bool HandleTag(int tag, CZR_FileGraphtecGsd_State& state) override;
};

class CZR_FileGraphtecGsd_Rect : public CZR_FileGraphtecGsd_Shape {
public:
    bool HandleTag(int tag, CZR_FileGraphtecGsd_State& state) override;
};

// Drawn with square corners: the file's corner radius is not read.
class CZR_FileGraphtecGsd_RoundedRect : public CZR_FileGraphtecGsd_Rect {};

class CZR_FileGraphtecGsd_Arc : public CZR_FileGraphtecGsd_Shape {
public:
    void Reset() override;
    bool HandleTag(int tag, CZR_FileGraphtecGsd_State& state) override;

    double ratio = 1.0; // an arc without a ratio record keeps its radii
    std::vector<double> angles;
};

class CZR_FileGraphtecGsd_Spline : public CZR_FileGraphtecGsd_Shape {
public:
    void Reset() override;
    bool HandleTag(int tag, CZR_FileGraphtecGsd_State& state) override;

    int32_t unknown13 = 0;
    int32_t unknown15 = 0;
    int32_t knotCount = 0;
    std::vector<CZR_GsdPoint> controlPoints;
    std::vector<double> knots;

private:
    void Draw(CZR_FileGraphtecGsd_State& state);
};

class CZR_FileGraphtecGsd_Text : public CZR_FileGraphtecGsd_Shape {
public:
    void Reset() override;
    bool HandleTag(int tag, CZR_FileGraphtecGsd_State& state) override;

    CZR_GsdPoint box[2]; // (0, 0) and (width, height) in millimetres
    std::u16string content;
    std::u16string faceName;
    int32_t values[4] = {};
};

class CZR_FileGraphtecGsd_Image : public CZR_FileGraphtecGsd_Shape {
public:
    void Reset() override;
    bool HandleTag(int tag, CZR_FileGraphtecGsd_State& state) override;

    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    double sizeX = 0.0; // millimetres
    double sizeY = 0.0;
    double positionX = 0.0; // inches, the lower left corner
    double positionY = 0.0;
    int32_t unknown49 = 0;
    std::unique_ptr<CZR_Image> image; // null when the pixel data could not be read

private:
    void ReadPixels(CZR_FileGraphtecGsd_State& state);
};

class CZR_FileGraphtecGsd {
public:
    // Drawing events one file may cause; a file crafted to repeat its drawing stops there.
    static constexpr uint64_t kMaxEvents = 20'000'000;

    CZR_FileGraphtecGsd(const CZR_FileGraphtecGsd_Callbacks& callbacks, void* user) : m_callbacks(callbacks), m_user(user) {}

    // False when the file cannot be read or its signature differs (nothing is reported then).
    bool ParseFile(const FilePath& path);
    bool ParseBuffer(const uint8_t* bytes, size_t size);
    bool Parse(CZR_BitReader& reader);

private:
    // Reads a record's value into the state's registers; false for a value type above 5.
    bool ReadValue(CZR_BitReader& reader, CZR_FileGraphtecGsd_State& state);
    void HandleObjectRecord(int tag, CZR_FileGraphtecGsd_State& state);

    CZR_FileGraphtecGsd_Callbacks m_callbacks;
    void* m_user;
    std::unique_ptr<CZR_FileGraphtecGsd_Shape> m_shape;
    std::unique_ptr<CZR_FileGraphtecGsd_Image> m_image;
};
