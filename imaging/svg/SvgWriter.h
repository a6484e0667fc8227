#pragma once
// A small object model that writes SVG 1.1 text: the document writer with its root element, and
// the elements (group, path, image, clip path, gradients) with their style, transform and
// path-data commands. Containers own what is added to them. Numbers are written in the C locale.

#include "core/FilePath.h"
#include "core/WideStringBuffer.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CZR_Image;

namespace svgtk {

class CZR_SvgWriter;

class CZR_SvgObj {
public:
    CZR_SvgObj() = default;
    CZR_SvgObj(const CZR_SvgObj&) = delete;
    CZR_SvgObj& operator=(const CZR_SvgObj&) = delete;
    virtual ~CZR_SvgObj();

    virtual void Write(CZR_SvgWriter& writer) = 0;
    // Groups and clip paths take the child over; other objects refuse it (and delete it).
    virtual void Add(std::unique_ptr<CZR_SvgObj> child);
    virtual void SetClipPath(CZR_SvgObj* object) { clipPath = object; }
    virtual void SetMask(CZR_SvgObj* object) { mask = object; }
    // The id of a path, group or clip path; others keep none.
    virtual void SetId(const WideStringBuffer& text);
    virtual const std::u16string* Id() const { return nullptr; }

    CZR_SvgObj* clipPath = nullptr; // not owned
    CZR_SvgObj* mask = nullptr; // not owned
};

class CZR_SvgGradient : public CZR_SvgObj {
public:
    struct Stop {
        double offset = 0.0;
        uint8_t red = 0, green = 0, blue = 0;
        double opacity = 1.0;
    };
    explicit CZR_SvgGradient(int kind);
    void Write(CZR_SvgWriter& writer) override;
    // colour: red in the low byte, then green, then blue.
    void AddStop(uint32_t colour, double offset, double opacity);

    int kind = 0; // 0 linear, 1 radial
    int number = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double cx = 0, cy = 0, r = 0;
    // Written as gradientTransform when set: a, b, c, d of matrix(a b c d 0 0).
    bool transformed = false;
    double transform[4] = {1, 0, 0, 1};
    std::vector<Stop> stops;
};

class CZR_SvgStyle : public CZR_SvgObj {
public:
    enum Flags : int {
        kFill = 0x01,
        kStroke = 0x02,
        kStrokeWidth = 0x04,
        kFontFamily = 0x08,
        kFontSize = 0x10,
        kDashArray = 0x20,
        kGradientFill = 0x40,
        kLineCap = 0x80,
        kLineJoin = 0x100,
        kMiterLimit = 0x200,
    };
    void Write(CZR_SvgWriter& writer) override;

    int flags = 0;
    uint8_t fill[3] = {255, 255, 255};
    uint8_t stroke[3] = {0, 0, 0};
    double strokeWidth = 1;
    int lineCap = 0; // butt, round, square
    int lineJoin = 0; // miter, round, bevel
    double miterLimit = 4;
    const CZR_SvgGradient* gradient = nullptr;
    std::u16string fontFamily;
    std::vector<double> dashes;
    int fontSize = 24;
};

class CZR_SvgTransform : public CZR_SvgObj {
public:
    void Write(CZR_SvgWriter& writer) override;
    // Row-vector convention: the translation is the third row.
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

class CZR_SvgClipPath : public CZR_SvgObj {
public:
    CZR_SvgClipPath();
    void Write(CZR_SvgWriter& writer) override;
    void Add(std::unique_ptr<CZR_SvgObj> child) override;
    void SetId(const WideStringBuffer& text) override;
    const std::u16string* Id() const override { return &id; }

    std::u16string id;
    std::vector<std::unique_ptr<CZR_SvgObj>> children;
};

class CZR_SvgImage : public CZR_SvgObj {
public:
    void Write(CZR_SvgWriter& writer) override;
    // Keeps the image as PNG data, sized to its pixels; false (no data) when it cannot be encoded.
    bool SetImage(const CZR_Image& image);

    double x = 0, y = 0, width = 100, height = 100;
    std::u16string reference;
    std::vector<uint8_t> png;
    std::unique_ptr<CZR_SvgTransform> transform;
};

class CZR_SvgPathCommand {
public:
    explicit CZR_SvgPathCommand(bool isAbsolute = true) : absolute(isAbsolute) {}
    virtual ~CZR_SvgPathCommand();
    virtual void Write(CZR_SvgWriter& writer) = 0;
    bool absolute = true;
};

class CZR_SvgPathCommandMoveTo : public CZR_SvgPathCommand {
public:
    CZR_SvgPathCommandMoveTo(double px, double py, bool isAbsolute = true)
        : CZR_SvgPathCommand(isAbsolute), x(px), y(py)
    {
    }
    void Write(CZR_SvgWriter& writer) override;
    double x, y;
};

class CZR_SvgPathCommandLineTo : public CZR_SvgPathCommand {
public:
    CZR_SvgPathCommandLineTo(double px, double py, bool isAbsolute = true)
        : CZR_SvgPathCommand(isAbsolute), x(px), y(py)
    {
    }
    void Write(CZR_SvgWriter& writer) override;
    double x, y;
};

class CZR_SvgPathCommandCubicCurve : public CZR_SvgPathCommand {
public:
    CZR_SvgPathCommandCubicCurve(double ax1, double ay1, double ax2, double ay2, double ax, double ay,
                                 bool isAbsolute = true)
        : CZR_SvgPathCommand(isAbsolute), x1(ax1), y1(ay1), x2(ax2), y2(ay2), x(ax), y(ay)
    {
    }
    void Write(CZR_SvgWriter& writer) override;
    double x1, y1, x2, y2, x, y;
};

class CZR_SvgPathCommandClosePath : public CZR_SvgPathCommand {
public:
    void Write(CZR_SvgWriter& writer) override;
};

class CZR_SvgBasicShape : public CZR_SvgObj {
public:
    void SetId(const WideStringBuffer& text) override;
    const std::u16string* Id() const override { return &id; }
    // Deletes the previous style and takes this one.
    void SetStyle(std::unique_ptr<CZR_SvgStyle> value) { style = std::move(value); }

    std::u16string id;
    std::unique_ptr<CZR_SvgStyle> style;
};

class CZR_SvgPath : public CZR_SvgBasicShape {
public:
    void Write(CZR_SvgWriter& writer) override;
    void AddCommand(std::unique_ptr<CZR_SvgPathCommand> command) { commands.push_back(std::move(command)); }

    std::vector<std::unique_ptr<CZR_SvgPathCommand>> commands;
};

class CZR_SvgGroup : public CZR_SvgObj {
public:
    void Write(CZR_SvgWriter& writer) override;
    void Add(std::unique_ptr<CZR_SvgObj> child) override;
    void SetId(const WideStringBuffer& text) override;
    const std::u16string* Id() const override { return &id; }

    std::u16string id;
    std::vector<std::unique_ptr<CZR_SvgObj>> children;
};

// The root element's attributes; never written by itself.
class CZR_SvgHeader : public CZR_SvgObj {
public:
    void Write(CZR_SvgWriter&) override {}

    double x = 0, y = 0, width = 0, height = 0;
    double viewBoxX = 0, viewBoxY = 0, viewBoxWidth = 500, viewBoxHeight = 500;
    double viewBoxFactor = 0;
    int resolution = 0;
    int unit = 0; // 0 px, 1 in, 2 cm, 3 mm
};

class CZR_SvgWriter {
public:
    CZR_SvgWriter() = default;
    CZR_SvgWriter(const CZR_SvgWriter&) = delete;
    CZR_SvgWriter& operator=(const CZR_SvgWriter&) = delete;
    ~CZR_SvgWriter();

    // Ends an open document, then starts the new one with the declaration, comment, doctype and
    // root start tag with the header's attributes. The text is kept until Close. False for an
    // empty path, a folder, or a path whose folder does not exist.
    [[nodiscard]] bool Open(const FilePath& path, CZR_SvgHeader& header);
    // Deletes the root children, ends the document and writes it: the target is replaced only by
    // the whole file, so a failure leaves an existing file as it was. False when it was not written.
    bool Close();
    // Markup characters as references; a code point with bit 7 set as a character reference
    // (a surrogate pair is one code point); characters XML 1.0 forbids are left out.
    void WriteEscaped(const std::u16string& text);
    void WriteText(const char* text);
    void WriteText(const std::string& text);
    void WriteDouble(double value); // the "%g" form
    void WriteInt(long long value);

    std::u16string comment;
    std::string extraAttribute1;
    std::string extraAttribute2;
    std::vector<std::unique_ptr<CZR_SvgObj>> rootChildren;

private:
    FilePath m_path;
    std::string m_buffer;
    bool m_open = false;
    bool m_failed = false;
};

} // namespace svgtk
