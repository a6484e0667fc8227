// Every cutter family end to end at true size: a page of the same few shapes (a 40 cm line, a
// circle, a small rounded rectangle, a pill whose ends are short curves) cut by the brand's own driver, with the model as the brand
// makes it, onto a pseudo-terminal. What arrives is read back by a small reader of each command
// language written from the languages' published descriptions (HP-GL, DM/PL, GP-GL and the craft
// cutters' ETX form) and from the eCraft frame layout, never from our builders: each shape must
// come out at its size within one device unit, and a first cut, before any material preset was
// chosen, must carry a speed and a force that are not zero.

#include "core/TextConversion.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/brands/CutterBrands.h"
#include "devices/base/NuboDevice.h"
#include "devices/drivers/DriverMakers.h"
#include "devices/drivers/NuboDeviceGraphtec.h"
#include "geometry/path/CutCorrection.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "tests/devices/DevicesTestSupport.h"
#include "tests/devices/DriverTestSupport.h"
#include "tests/operations/OperationsTestSupport.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace unity_CutterFamiliesTrueSizeTest {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDocPerMm = 96.0 / 25.4;

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// One pen-down run as the cutter would cut it, in device units.
using Stroke = std::vector<Point>;

// What a reader got out of a job.
struct Reading {
    std::vector<Stroke> strokes;
    std::vector<long> speeds;
    std::vector<long> forces;
    std::string error; // the first thing the reader could not take
    double unitsPerMm = 0.0;
};

bool IsNumberChar(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+';
}

// Reads the integers of a parameter list from position i: numbers separated by commas (and, in
// DM/PL, blanks). Stops at the first character that belongs to neither.
std::vector<long> ReadNumbers(const std::string& text, size_t& i, bool blanksSeparate)
{
    std::vector<long> numbers;
    for (;;) {
        size_t j = i;
        while (blanksSeparate && j < text.size() && text[j] == ' ')
            ++j;
        if (j >= text.size() || !IsNumberChar(text[j]))
            break;
        size_t end = j + 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        numbers.push_back(std::strtol(text.substr(j, end - j).c_str(), nullptr, 10));
        i = end;
        size_t k = i;
        while (blanksSeparate && k < text.size() && text[k] == ' ')
            ++k;
        if (k < text.size() && text[k] == ',')
            i = k + 1;
        else
            break;
    }
    return numbers;
}

// Pen state shared by the readers: absolute moves and draws.
struct Pen {
    Reading& out;
    Point at;
    bool down = false;

    void Up(double x, double y)
    {
        down = false;
        at = {x, y};
    }
    void Down(double x, double y)
    {
        if (!down) {
            out.strokes.push_back({at});
            down = true;
        }
        out.strokes.back().push_back({x, y});
        at = {x, y};
    }
};

// HP-GL: two-letter mnemonics, parameters separated by commas, each instruction ended by ";".
// PU and PD take absolute points (PA, the default); the plotter unit is 0.025 mm. VS sets the
// speed and FS the force. Anything before the first "IN;" is an envelope (PJL and the like).
Reading ReadHpgl(const std::string& bytes)
{
    Reading reading;
    reading.unitsPerMm = 40.0;
    Pen pen{reading};
    const size_t start = bytes.find("IN;");
    if (start == std::string::npos) {
        reading.error = "no IN;";
        return reading;
    }
    const std::string text = bytes.substr(start);
    size_t i = 0;
    bool afterPage = false;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ';' || c == ' ' || c == '\n' || c == '\r') {
            ++i;
            continue;
        }
        if (i + 1 >= text.size() || !std::isalpha(static_cast<unsigned char>(c)) ||
            !std::isalpha(static_cast<unsigned char>(text[i + 1]))) {
            // A one-letter word is a dialect's own instruction ("P0;" selects a pen on some
            // cutters); skip it with its parameters.
            if (std::isalpha(static_cast<unsigned char>(c))) {
                ++i;
                (void)ReadNumbers(text, i, false);
                continue;
            }
            // "!" introduces the sign cutters' own two-letter instructions ("!PG", "!FS").
            if (c == '!') {
                ++i;
                continue;
            }
            // "@" ends a job on the cutters that take DM/PL as well; after the page end it is
            // that job end and draws nothing.
            if (c == '@' && afterPage) {
                ++i;
                continue;
            }
            reading.error = "unexpected '" + std::string(1, c) + "' at " + std::to_string(i);
            return reading;
        }
        const std::string mnemonic = text.substr(i, 2);
        i += 2;
        const std::vector<long> p = ReadNumbers(text, i, false);
        afterPage = mnemonic == "PG";
        if (mnemonic == "PA" || mnemonic == "IN" || mnemonic == "PG" || mnemonic == "SP" || mnemonic == "LT" ||
            mnemonic == "FC" || mnemonic == "US" || mnemonic == "CT" || mnemonic == "TB") {
            // Positioning mode, set-up and page end: no geometry.
        } else if (mnemonic == "PR") {
            reading.error = "relative plotting";
            return reading;
        } else if (mnemonic == "PU" || mnemonic == "PD") {
            if (p.size() % 2 != 0) {
                reading.error = mnemonic + " with an odd number of values";
                return reading;
            }
            if (mnemonic == "PU") {
                for (size_t k = 0; k < p.size(); k += 2)
                    pen.Up(p[k], p[k + 1]);
                if (p.empty())
                    pen.down = false;
            } else {
                for (size_t k = 0; k < p.size(); k += 2)
                    pen.Down(p[k], p[k + 1]);
            }
        } else if (mnemonic == "VS") {
            if (!p.empty())
                reading.speeds.push_back(p[0]);
        } else if (mnemonic == "FS") {
            if (!p.empty())
                reading.forces.push_back(p[0]);
        }
    }
    return reading;
}

// DM/PL: ";:" opens the command mode; single letters follow, separated by blanks. "EC" and a code
// set the unit ("1" 0.001 inch, "5" 0.005 inch, "N" 0.025 mm, "M" 0.1 mm); "A" absolute; "U" and
// "D" move and draw through the points that follow ("x,y" pairs); "H" home; "P" pen; "V" speed;
// "@" ends. The sign cutters add "VS"/"US" speeds and "!FS" force with ";" after them.
Reading ReadDmpl(const std::string& bytes)
{
    Reading reading;
    Pen pen{reading};
    const size_t start = bytes.find(";:");
    if (start == std::string::npos) {
        reading.error = "no ;:";
        return reading;
    }
    const std::string text = bytes.substr(start + 2);
    size_t i = 0;
    bool absolute = false;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == ';' || c == ',' || c == '\n' || c == '\r' || c == '!') {
            ++i;
            continue;
        }
        if (text.compare(i, 2, "EC") == 0 && i + 2 < text.size()) {
            const char code = text[i + 2];
            reading.unitsPerMm = code == '1'   ? 1000.0 / 25.4
                                 : code == '5' ? 200.0 / 25.4
                                 : code == 'N' ? 40.0
                                 : code == 'M' ? 10.0
                                               : 0.0;
            if (reading.unitsPerMm == 0.0) {
                reading.error = "unknown unit code";
                return reading;
            }
            i += 3;
            continue;
        }
        if (text.compare(i, 2, "VS") == 0 || text.compare(i, 2, "US") == 0 || text.compare(i, 2, "FS") == 0) {
            const bool force = text[i] == 'F';
            i += 2;
            const std::vector<long> p = ReadNumbers(text, i, false);
            if (!p.empty() && text.compare(i - 0, 0, "") == 0)
                (force ? reading.forces : reading.speeds).push_back(p[0]);
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(c)) && c != '@') {
            reading.error = "unexpected '" + std::string(1, c) + "' at " + std::to_string(i);
            return reading;
        }
        ++i;
        const std::vector<long> p = ReadNumbers(text, i, true);
        switch (c) {
        case 'A':
            absolute = true;
            break;
        case 'U':
        case 'D':
            if (!p.empty() && !absolute) {
                reading.error = "points before absolute mode";
                return reading;
            }
            if (!p.empty() && reading.unitsPerMm == 0.0) {
                reading.error = "points before the unit";
                return reading;
            }
            if (p.size() % 2 != 0) {
                reading.error = std::string(1, c) + " with an odd number of values";
                return reading;
            }
            if (c == 'U') {
                pen.down = false;
                for (size_t k = 0; k < p.size(); k += 2)
                    pen.Up(p[k], p[k + 1]);
            } else {
                for (size_t k = 0; k < p.size(); k += 2)
                    pen.Down(p[k], p[k + 1]);
            }
            break;
        case 'H':
            pen.Up(0, 0);
            break;
        default:
            // L (line type), P (pen), V (speed), e, F and the end "@": no geometry.
            break;
        }
    }
    return reading;
}

// GP-GL and the craft cutters' form of it: a command is its letters followed by integer
// parameters separated by commas, ended by ETX (or by the next command's letters). "M" moves and
// "D" draws through absolute points (written second coordinate first by these cutters: the
// reading keeps the order it gets); "H" homes; "!" speed; "FX" force (the craft cutters); "TC1"
// speed and "TC3" force (GP-GL). The step is 0.05 mm. ESC EOT initialises; ESC "." opens a
// device-control sequence that ends with ":".
Reading ReadGpgl(const std::string& bytes)
{
    Reading reading;
    reading.unitsPerMm = 20.0;
    Pen pen{reading};
    size_t i = 0;
    const std::string& text = bytes;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\x03' || c == ',') {
            ++i;
            continue;
        }
        if (c == '\x1b') {
            if (i + 1 < text.size() && (text[i + 1] == '\x04' || text[i + 1] == '\x05')) {
                i += 2;
                continue;
            }
            if (i + 1 < text.size() && text[i + 1] == '.') {
                const size_t colon = text.find(':', i);
                if (colon == std::string::npos) {
                    reading.error = "open device-control sequence";
                    return reading;
                }
                i = colon + 1;
                continue;
            }
            reading.error = "unknown escape";
            return reading;
        }
        if (IsNumberChar(c) || static_cast<unsigned char>(c) < 0x20 || c == '.') {
            reading.error = "unexpected byte " + std::to_string(static_cast<unsigned char>(c)) + " at " +
                            std::to_string(i);
            return reading;
        }
        size_t end = i;
        while (end < text.size() && !IsNumberChar(text[end]) && text[end] != '\x03' && text[end] != ',' &&
               text[end] != '\x1b' && text[end] != '.' && static_cast<unsigned char>(text[end]) >= 0x20)
            ++end;
        const std::string name = text.substr(i, end - i);
        i = end;
        const std::vector<long> p = ReadNumbers(text, i, false);
        // A parameter list ends at ETX or at the next command: a full stop is neither.
        if (i < text.size() && text[i] == '.') {
            reading.error = "a full stop after " + name;
            return reading;
        }
        if (name == "M") {
            if (p.size() != 2) {
                reading.error = "M without one point";
                return reading;
            }
            pen.Up(p[0], p[1]);
        } else if (name == "D") {
            if (p.size() % 2 != 0 || p.empty()) {
                reading.error = "D with an odd number of values";
                return reading;
            }
            for (size_t k = 0; k < p.size(); k += 2)
                pen.Down(p[k], p[k + 1]);
        } else if (name == "BZ") {
            // BZ a, four points of a cubic Bezier curve, [d]: cut along the curve, sampled.
            if (p.size() < 9) {
                reading.error = "BZ without its four points";
                return reading;
            }
            const Point q[4] = {{double(p[1]), double(p[2])},
                                {double(p[3]), double(p[4])},
                                {double(p[5]), double(p[6])},
                                {double(p[7]), double(p[8])}};
            if (!pen.down || pen.at.x != q[0].x || pen.at.y != q[0].y)
                pen.Up(q[0].x, q[0].y);
            const int steps = 32;
            for (int k = 1; k <= steps; ++k) {
                const double t = double(k) / steps, m = 1 - t;
                const double w0 = m * m * m, w1 = 3 * m * m * t, w2 = 3 * m * t * t, w3 = t * t * t;
                pen.Down(w0 * q[0].x + w1 * q[1].x + w2 * q[2].x + w3 * q[3].x,
                         w0 * q[0].y + w1 * q[1].y + w2 * q[2].y + w3 * q[3].y);
            }
        } else if (name == "H") {
            pen.Up(0, 0);
        } else if (name == "!") {
            if (!p.empty())
                reading.speeds.push_back(p[0]);
        } else if (name == "FX") {
            if (!p.empty())
                reading.forces.push_back(p[0]);
        } else if (name == "TC") {
            if (p.size() >= 2 && p[0] == 1)
                reading.speeds.push_back(p[1]);
            if (p.size() >= 2 && p[0] == 3)
                reading.forces.push_back(p[1]);
        } else if (name == "L" || name == "\\" || name == "Z" || name == "&" || name == "^" || name == "TB" ||
                   name == "FC" || name == "FM" || name == "FO" || name == "FN" || name == "J" || name == "TG" ||
                   name == "TF" || name == "FJ") {
            // Set-up, work area, tool and feed: no geometry.
        } else if (name.empty()) {
            reading.error = "empty command";
            return reading;
        } else {
            reading.error = "unknown command " + name;
            return reading;
        }
    }
    return reading;
}

// The eCraft frames: FE FE FE 68, a command byte, little-endian 32-bit values, a checksum and 16.
// Commands 00/10 move, 01/11 cut or draw a line, 02/03/12/13 an arc to (x, y) about (cx, cy).
// 31.64 steps a millimetre.
int32_t Le32(const std::string& b, size_t at)
{
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(k)]);
    return static_cast<int32_t>(v);
}

size_t EcraftPayload(uint8_t command)
{
    switch (command) {
    case 0x07:
        return 3;
    case 0x0A:
    case 0x0C:
    case 0x0E:
        return 0;
    default:
        return (command & 0x0F) >= 2 && (command & 0x0F) <= 3 ? 16 : 8;
    }
}

Reading ReadEcraft(const std::string& bytes)
{
    Reading reading;
    reading.unitsPerMm = 31.64;
    Pen pen{reading};
    size_t i = 0;
    while (i < bytes.size()) {
        if (bytes.size() - i < 7 || bytes.compare(i, 4, "\xFE\xFE\xFE\x68") != 0) {
            reading.error = "not a frame at " + std::to_string(i);
            return reading;
        }
        const uint8_t command = static_cast<uint8_t>(bytes[i + 4]);
        const size_t n = EcraftPayload(command);
        if (i + 7 + n > bytes.size() || static_cast<uint8_t>(bytes[i + 6 + n]) != 0x16) {
            reading.error = "frame without its end";
            return reading;
        }
        unsigned sum = command;
        for (size_t k = 0; k < n; ++k)
            sum += static_cast<uint8_t>(bytes[i + 5 + k]);
        if ((sum & 0xFF) != static_cast<uint8_t>(bytes[i + 5 + n])) {
            reading.error = "bad checksum";
            return reading;
        }
        const uint8_t low = command & 0x0F;
        if (n == 8 && low == 0) {
            pen.Up(Le32(bytes, i + 5), Le32(bytes, i + 9));
        } else if (n == 8 && low == 1) {
            pen.Down(Le32(bytes, i + 5), Le32(bytes, i + 9));
        } else if (n == 16) {
            const Point end{static_cast<double>(Le32(bytes, i + 5)), static_cast<double>(Le32(bytes, i + 9))};
            const Point centre{static_cast<double>(Le32(bytes, i + 13)), static_cast<double>(Le32(bytes, i + 17))};
            // The arc is drawn as the shorter way round: its points sampled, its end exact.
            const Point from = pen.at;
            const double r = std::hypot(from.x - centre.x, from.y - centre.y);
            double a0 = std::atan2(from.y - centre.y, from.x - centre.x);
            double a1 = std::atan2(end.y - centre.y, end.x - centre.x);
            double sweep = a1 - a0;
            while (sweep > kPi)
                sweep -= 2 * kPi;
            while (sweep < -kPi)
                sweep += 2 * kPi;
            const int steps = 16;
            for (int k = 1; k < steps; ++k) {
                const double a = a0 + sweep * k / steps;
                pen.Down(centre.x + r * std::cos(a), centre.y + r * std::sin(a));
            }
            pen.Down(end.x, end.y);
            (void)a1;
        }
        i += 7 + n;
    }
    return reading;
}

// Plotter: HP-GL or DM/PL, whichever the job opens with (the sign-cutter brands speak either,
// by model).
enum class Language { Hpgl, Dmpl, Plotter, Gpgl, Ecraft };

Reading Read(Language language, const std::string& bytes)
{
    switch (language) {
    case Language::Hpgl:
        return ReadHpgl(bytes);
    case Language::Dmpl:
        return ReadDmpl(bytes);
    case Language::Plotter: {
        const size_t dmpl = bytes.find(";:"), hpgl = bytes.find("IN;");
        return dmpl < hpgl ? ReadDmpl(bytes) : ReadHpgl(bytes);
    }
    case Language::Gpgl:
        return ReadGpgl(bytes);
    case Language::Ecraft:
        return ReadEcraft(bytes);
    }
    return {};
}

// An eCraft on the master side: answers each frame with its two 8-byte acknowledgements (status
// nibble 0: all well) and keeps what it was sent.
class FakeEcraft {
public:
    explicit FakeEcraft(const PtyPair& pty) : m_master(pty.Master()), m_thread([this] { Run(); }) {}
    ~FakeEcraft() { Stop(); }
    FakeEcraft(const FakeEcraft&) = delete;
    FakeEcraft& operator=(const FakeEcraft&) = delete;

    std::string Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_received;
    }

private:
    void Run()
    {
        size_t answered = 0;
        while (!m_stop) {
            pollfd p{m_master, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            char buffer[512];
            const ssize_t n = read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            m_received.append(buffer, static_cast<size_t>(n));
            // Answer every complete frame not answered yet.
            size_t at = answered;
            while (m_received.size() - at >= 7) {
                const size_t length = 7 + EcraftPayload(static_cast<uint8_t>(m_received[at + 4]));
                if (m_received.size() - at < length)
                    break;
                const std::string ack(16, '\0');
                (void)!write(m_master, ack.data(), ack.size());
                at += length;
            }
            answered = at;
        }
    }

    int m_master;
    std::atomic<bool> m_stop{false};
    std::string m_received;
    std::thread m_thread;
};

// The test page, in document units: a 40 cm line, a circle of 15 mm radius and a rounded
// rectangle of 20 by 10 mm with 3 mm corners.
constexpr double kLineMm = 400.0;
constexpr double kCircleRadiusMm = 15.0;
constexpr double kRectWidthMm = 20.0;
constexpr double kRectHeightMm = 10.0;
constexpr double kCornerMm = 3.0;
constexpr double kPillWidthMm = 8.0;
constexpr double kPillHeightMm = 2.0;

std::unique_ptr<CZR_NuboObjectShape> MakeRoundedRect(double left, double top, double width, double height, double r)
{
    // A quarter circle as one cubic: the usual 0.5523 handle length.
    const double k = 0.5522847498 * r;
    const double right = left + width, bottom = top + height;
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    auto sub = std::make_unique<CZR_NuboSubPath>();
    sub->MoveTo(left + r, top);
    sub->LineTo(right - r, top);
    sub->CubicTo(right - r + k, top, right, top + r - k, right, top + r);
    sub->LineTo(right, bottom - r);
    sub->CubicTo(right, bottom - r + k, right - r + k, bottom, right - r, bottom);
    sub->LineTo(left + r, bottom);
    sub->CubicTo(left + r - k, bottom, left, bottom - r + k, left, bottom - r);
    sub->LineTo(left, top + r);
    sub->CubicTo(left, top + r - k, left + r - k, top, left + r, top);
    sub->Close();
    if (shape->OwnPathList().AddSubPath(sub.get()))
        sub.release();
    shape->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
    return shape;
}

// A pill of the given size whose round ends are each drawn as eight short cubics, as imported
// artwork often has them.
std::unique_ptr<CZR_NuboObjectShape> MakePill(double left, double top, double width, double height)
{
    const double r = height / 2;
    const double cyMid = top + r;
    const int pieces = 8;
    const double step = kPi / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4) * r;
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    auto sub = std::make_unique<CZR_NuboSubPath>();
    // One end about (ex, cyMid) from angle a0 through pi: y down, so -90 degrees is the top.
    const auto cap = [&](double ex, double a0) {
        for (int i = 0; i < pieces; ++i) {
            const double a = a0 + i * step, b = a + step;
            sub->CubicTo(ex + r * std::cos(a) - k * std::sin(a), cyMid + r * std::sin(a) + k * std::cos(a),
                         ex + r * std::cos(b) + k * std::sin(b), cyMid + r * std::sin(b) - k * std::cos(b),
                         ex + r * std::cos(b), cyMid + r * std::sin(b));
        }
    };
    sub->MoveTo(left + r, top);
    sub->LineTo(left + width - r, top);
    cap(left + width - r, -kPi / 2);
    sub->LineTo(left + r, top + height);
    cap(left + r, kPi / 2);
    sub->Close();
    if (shape->OwnPathList().AddSubPath(sub.get()))
        sub.release();
    shape->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
    return shape;
}

struct Extent {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    void Take(const Point& p)
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    double Width() const { return maxX - minX; }
    double Height() const { return maxY - minY; }
};

Extent ExtentOf(const Stroke& stroke)
{
    Extent e;
    for (const Point& p : stroke)
        e.Take(p);
    return e;
}

// The worst distance of the points from a shape placed at the middle that fits them best: the
// middle of the extent, moved by up to half a unit either way (the extent's own corners are
// points rounded to whole units, so its middle may be off by that much).
template <typename Distance>
double WorstFromBestMiddle(const Stroke& points, const Point& middle, const Distance& distance)
{
    double best = 1e300;
    for (int i = -10; i <= 10; ++i) {
        for (int j = -10; j <= 10; ++j) {
            const double mx = middle.x + i * 0.05, my = middle.y + j * 0.05;
            double worst = 0.0;
            for (const Point& p : points)
                worst = std::max(worst, distance(p.x - mx, p.y - my));
            best = std::min(best, worst);
        }
    }
    return best;
}

double Length(const Stroke& stroke)
{
    double length = 0.0;
    for (size_t k = 1; k < stroke.size(); ++k)
        length += std::hypot(stroke[k].x - stroke[k - 1].x, stroke[k].y - stroke[k - 1].y);
    return length;
}

// Distance of p from the outline of a rounded rectangle centred at the origin (half sizes a, b,
// corner radius r), either way round.
double RoundedRectDistance(double px, double py, double a, double b, double r)
{
    const double qx = std::abs(px) - (a - r);
    const double qy = std::abs(py) - (b - r);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    const double inside = std::min(std::max(qx, qy), 0.0);
    return std::abs(outside + inside - r);
}

struct Family {
    const char* name;
    const char* brand;
    int model; // -1: the brand's own choice
    Language language;
    bool needsSpeedAndForce; // the language always carries them
    bool ecraft = false;
    int32_t steps = 0; // a count of steps an inch stored by an earlier version (0: the model's own)
};

class CutterFamilies : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallDriverMakers();
        // The cut flow turns and mirrors the device points about the material's sides before a
        // job; the page's material is 24 inches square.
        m_saved = GetCutCorrection();
        SetCutRotation(0, 24.0, 24.0);
    }
    void TearDown() override { SetCutRotation(m_saved.cutRotation, m_saved.rotationWidth, m_saved.rotationHeight); }

    CutCorrection m_saved;

    RecordingClock clock;
};

} // namespace

// The same page through each family's driver: true size within one device unit, a speed and a
// force that are not zero on a model fresh from its brand (no preset chosen, nothing stored).
TEST_F(CutterFamilies, ShapesAtTrueSizeWithTheModelsSpeedAndForce)
{
    const Family families[] = {
        {"Roland", "Roland", -1, Language::Hpgl, false},
        {"Summa HP-GL", "Summa", 0, Language::Hpgl, false},
        {"Summa DM/PL", "Summa", 1, Language::Dmpl, false},
        {"Summa D", "Summa", 2, Language::Dmpl, false},
        // Settings stored when the Summa models counted 1000 steps an inch: the job says so.
        {"Summa DM/PL, 1000 steps stored", "Summa", 1, Language::Dmpl, false, false, 1000},
        {"Zintra", "Zintra", 0, Language::Dmpl, false},
        {"Graphtec", "Graphtec", -1, Language::Gpgl, true},
        {"Silhouette Cameo", "SilhouetteCameo", -1, Language::Gpgl, true},
        {"Silhouette Portrait", "SilhouettePortrait", -1, Language::Gpgl, true},
        {"eCraft", "Craftwell", -1, Language::Ecraft, false, true},
        {"Calortrans (DM/PL)", "Calortrans", -1, Language::Dmpl, false},
        {"Secabo (DM/PL)", "Secabo", -1, Language::Dmpl, false},
        {"Redsail", "Redsail", -1, Language::Plotter, false},
        {"Tenneth", "Tenneth", 1, Language::Plotter, false},
        {"Silhouette Cameo 3", "SilhouetteCameo3", -1, Language::Gpgl, true},
        {"Ioline (DM/PL)", "Ioline", -1, Language::Dmpl, false},
        {"Liyu", "Liyu", -1, Language::Plotter, false},
        {"Rabbit", "Rabbit", -1, Language::Plotter, false},
        {"Goldcut", "Goldcut", -1, Language::Plotter, false},
        {"Vinyl Express", "VinylExpress", -1, Language::Plotter, false},
        {"AM.CO.ZA DM/PL", "AmCoZa", 0, Language::Dmpl, false},
        {"AM.CO.ZA HP-GL", "AmCoZa", 1, Language::Hpgl, false},
        {"AM.CO.ZA V-Series (printer class)", "AmCoZa", 2, Language::Hpgl, false},
        {"AM.CO.ZA V-Series (serial class)", "AmCoZa", 4, Language::Hpgl, false},
        {"Tenneth L", "Tenneth", 0, Language::Plotter, false},
        {"Rheinstern", "Rheinstern", -1, Language::Plotter, false},
        {"CutOK", "CutOk", -1, Language::Hpgl, false},
        {"Boss Kut Gazelle", "BossKut", -1, Language::Hpgl, false},
        {"SignKey", "SignKey", -1, Language::Plotter, false},
        // Settings stored when the Summa models counted 1000 steps an inch: HP-GL has no unit to
        // declare, so the job must still come out at the plotter unit.
        {"Summa HP-GL, 1000 steps stored", "Summa", 0, Language::Hpgl, false, false, 1000},
        {"AM.CO.ZA HP-GL, 1000 steps stored", "AmCoZa", 1, Language::Hpgl, false, false, 1000},
        {"AM.CO.ZA DM/PL, 1000 steps stored", "AmCoZa", 0, Language::Dmpl, false, false, 1000},
        {"SignKey, 800 steps stored", "SignKey", -1, Language::Plotter, false, false, 800},
        {"CutOK, 1000 steps stored", "CutOk", -1, Language::Hpgl, false, false, 1000},
    };
    // Line from 1 inch in, circle and rectangle below it.
    const double lineLeft = 96.0, lineY = 96.0;
    const double cx = 300.0, cy = 300.0;
    const double rectLeft = 600.0, rectTop = 250.0;
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<CZR_NuboCutter> brand = CreateBrand(f.brand);
        ASSERT_TRUE(brand) << f.brand;
        if (f.model >= 0)
            brand->current_model = f.model;
        CZR_NuboCutterSettings* model = brand->GetCurrentSettings();
        ASSERT_NE(model, nullptr);
        PtyPair pty;
        ASSERT_TRUE(pty.IsValid());
        model->connection_type = kConnectionSerial;
        model->ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 1;
        model->ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(Utf8ToUtf16(pty.SlavePath()).c_str());
        model->comm_params.readInterval = 20;
        model->comm_params.readTotalConstant = 100;
        // A pen: the shapes' own outline, with no blade offset arcs and no overcut.
        model->tool.holder_type = CZR_NuboCutterSettingsToolData::kHolderPen;
        model->tool.blade_offset = 0.0;
        model->tool.blade_overcut = 0.0;
        if (CZR_NuboRegMarksBase* marks = model->GetRegMarks())
            marks->show = false;
        if (f.steps > 0)
            model->units_inch = model->units_inchx = model->units_inchy = f.steps;

        JobFixture job;
        job.document.SetMatSize(24000, 24000);
        job.document.SetOrientation(kMatHorizontal, false);
        job.Add(MakePolyline({lineLeft, lineY, lineLeft + kLineMm * kDocPerMm, lineY}, false));
        job.Add(MakeCircle(cx, cy, kCircleRadiusMm * kDocPerMm));
        job.Add(MakeRoundedRect(rectLeft, rectTop, kRectWidthMm * kDocPerMm, kRectHeightMm * kDocPerMm,
                                kCornerMm * kDocPerMm));
        job.Add(MakePill(rectLeft, rectTop + 100.0, kPillWidthMm * kDocPerMm, kPillHeightMm * kDocPerMm));
        job.Fill(*model);

        std::unique_ptr<CZR_NuboDevice> driver(brand->CreateDevice());
        ASSERT_NE(driver, nullptr);
        RecordingProgress progress;
        std::string bytes;
        if (f.ecraft) {
            FakeEcraft cutter(pty);
            EXPECT_TRUE(driver->CutJob(model, &progress));
            bytes = cutter.Stop();
        } else {
            EXPECT_TRUE(driver->CutJob(model, &progress));
            bytes = pty.ReadUntilQuiet(100);
        }
        EXPECT_EQ(driver->status, 0);
        driver.reset();

        const Reading reading = Read(f.language, bytes);
        ASSERT_TRUE(reading.error.empty()) << reading.error << "\n" << bytes;
        ASSERT_GT(reading.unitsPerMm, 0.0);
        const double u = reading.unitsPerMm;

        // The strokes by the shape they belong to: the longest is the line, the roundest the
        // circle, the rest the rectangle.
        std::vector<Stroke> strokes;
        for (const Stroke& s : reading.strokes) {
            if (s.size() >= 2 && Length(s) > 0.5)
                strokes.push_back(s);
        }
        ASSERT_GE(strokes.size(), 4u) << bytes;
        Stroke line, circle, rect, pill;
        for (const Stroke& s : strokes) {
            const Extent e = ExtentOf(s);
            const double span = std::max(e.Width(), e.Height()) / u;
            if (span > 300.0)
                line.insert(line.end(), s.begin(), s.end());
            else if (span > 25.0)
                circle.insert(circle.end(), s.begin(), s.end());
            else if (span > 14.0)
                rect.insert(rect.end(), s.begin(), s.end());
            else
                pill.insert(pill.end(), s.begin(), s.end());
        }
        ASSERT_FALSE(line.empty()) << bytes;
        ASSERT_FALSE(circle.empty());
        ASSERT_FALSE(rect.empty());
        ASSERT_FALSE(pill.empty());

        // The line: 40 cm end to end.
        const Extent le = ExtentOf(line);
        EXPECT_NEAR(std::hypot(le.Width(), le.Height()), kLineMm * u, 1.0);

        // The circle: every point at the radius from its middle, and the extent its diameter.
        const Extent ce = ExtentOf(circle);
        const Point middle{(ce.minX + ce.maxX) / 2, (ce.minY + ce.maxY) / 2};
        EXPECT_NEAR(ce.Width(), 2 * kCircleRadiusMm * u, 1.5);
        EXPECT_NEAR(ce.Height(), 2 * kCircleRadiusMm * u, 1.5);
        const double worst = WorstFromBestMiddle(
            circle, middle, [&](double dx, double dy) { return std::abs(std::hypot(dx, dy) - kCircleRadiusMm * u); });
        EXPECT_LE(worst, 1.0) << "farthest circle point off by " << worst << " units";

        // The rounded rectangle and the pill: their size either way round, each point on the
        // outline, and the ends cut round (the cut is as long as the outline).
        const auto checkRounded = [&](const char* what, const Stroke& cut, double wMm, double hMm, double rMm) {
            SCOPED_TRACE(what);
            const Extent re = ExtentOf(cut);
            const bool across = re.Width() >= re.Height();
            const double a = (across ? wMm : hMm) * u / 2;
            const double b = (across ? hMm : wMm) * u / 2;
            EXPECT_NEAR(re.Width(), 2 * a, 1.0);
            EXPECT_NEAR(re.Height(), 2 * b, 1.0);
            const Point mid{(re.minX + re.maxX) / 2, (re.minY + re.maxY) / 2};
            const double worstPoint = WorstFromBestMiddle(
                cut, mid, [&](double dx, double dy) { return RoundedRectDistance(dx, dy, a, b, rMm * u); });
            EXPECT_LE(worstPoint, 1.0) << "farthest point off by " << worstPoint << " units";
            const double outline = 2 * (wMm + hMm - 4 * rMm) + 2 * kPi * rMm;
            EXPECT_NEAR(Length(cut) / u, outline, 0.02 * outline);
        };
        checkRounded("rounded rectangle", rect, kRectWidthMm, kRectHeightMm, kCornerMm);
        checkRounded("pill", pill, kPillWidthMm, kPillHeightMm, kPillHeightMm / 2);

        // A first cut: the speed and force sent are the model's, never zero.
        if (f.needsSpeedAndForce) {
            EXPECT_FALSE(reading.speeds.empty());
            EXPECT_FALSE(reading.forces.empty());
        }
        for (long s : reading.speeds)
            EXPECT_GT(s, 0) << "speed";
        for (long p : reading.forces)
            EXPECT_GT(p, 0) << "force";
        EXPECT_GT(model->GetTool(0)->speed, 0);
        EXPECT_GT(model->GetTool(0)->pressure, 0);
    }
}

// Test Connection through each family's driver onto a pseudo-terminal: a move with the tool up (and
// back to where it started) where the language has one, the status query where the cutter answers
// one, and where the commands offer no harmless test nothing at all; every outcome is said.
TEST_F(CutterFamilies, EveryConnectionTestSendsAHarmlessTestOrSaysWhy)
{
    enum class Sends { Move, Query, Nothing };
    struct Case {
        const char* name;
        const char* brand;
        int model;
        Sends sends;
        const char* move; // a text the move holds
        bool answers = true; // the cutter answers the status query
    };
    const Case cases[] = {
        {"Roland (HP-GL)", "Roland", -1, Sends::Move, "PU"},
        {"Summa DM/PL", "Summa", 1, Sends::Move, "U"},
        {"Redsail", "Redsail", -1, Sends::Move, "PU"},
        {"Graphtec CE-5000", "Graphtec", 4, Sends::Move, "M0,127\x03"},
        {"Graphtec CE-6000", "Graphtec", 5, Sends::Move, "M0,127\x03"},
        {"Silhouette Cameo", "SilhouetteCameo", -1, Sends::Query, ""},
        {"Silhouette Cameo 3", "SilhouetteCameo3", -1, Sends::Query, ""},
        {"Silhouette Cameo, switched off", "SilhouetteCameo", -1, Sends::Query, "", false},
        {"eCraft", "Craftwell", -1, Sends::Nothing, ""},
        {"Pazzles", "Pazzles", -1, Sends::Nothing, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CZR_NuboCutter> brand = CreateBrand(c.brand);
        ASSERT_TRUE(brand) << c.brand;
        if (c.model >= 0)
            brand->current_model = c.model;
        CZR_NuboCutterSettings* model = brand->GetCurrentSettings();
        ASSERT_NE(model, nullptr);
        PtyPair pty;
        ASSERT_TRUE(pty.IsValid());
        model->connection_type = kConnectionSerial;
        model->ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 1;
        model->ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(Utf8ToUtf16(pty.SlavePath()).c_str());
        model->comm_params.readInterval = 20;
        model->comm_params.readTotalConstant = 100;
        std::unique_ptr<CZR_NuboDevice> driver(brand->CreateDevice());
        ASSERT_NE(driver, nullptr);
        if (auto* craft = dynamic_cast<CZR_NuboDeviceCraftCutter*>(driver.get())) {
            craft->testReplyLimitMs = 400;
            craft->readyPollMs = 20;
        }
        std::string bytes;
        bool passed = false;
        if (c.sends == Sends::Query) {
            FakeCraftCutter cutter(pty, c.answers ? std::vector<std::string>{"0\x03"} : std::vector<std::string>{});
            passed = driver->TestConnection(nullptr);
            bytes = cutter.Stop();
        } else {
            passed = driver->TestConnection(nullptr);
            bytes = pty.ReadUntilQuiet(100);
        }
        EXPECT_FALSE(driver->testReport.empty()) << "the user is told nothing";
        switch (c.sends) {
        case Sends::Move: {
            EXPECT_TRUE(passed);
            EXPECT_NE(bytes.find(c.move), std::string::npos) << bytes;
            // Never the tool down: no HP-GL PD, no GP-GL or craft D command.
            EXPECT_EQ(bytes.find("PD"), std::string::npos) << bytes;
            EXPECT_EQ(bytes.find("\x03" "D"), std::string::npos) << bytes;
            EXPECT_NE(driver->testReport.find(u"move"), std::u16string::npos);
            break;
        }
        case Sends::Query:
            EXPECT_EQ(passed, c.answers);
            ASSERT_GE(bytes.size(), 2u);
            EXPECT_EQ(bytes.substr(0, 2), std::string("\x1b\x05", 2));
            EXPECT_EQ(bytes.find_first_not_of(std::string("\x1b\x05", 2)), std::string::npos) << "only the query";
            EXPECT_NE(driver->testReport.find(c.answers ? u"answered" : u"did not answer"), std::u16string::npos);
            break;
        case Sends::Nothing:
            EXPECT_FALSE(passed);
            EXPECT_EQ(bytes, "");
            EXPECT_NE(driver->testReport.find(u"Nothing was sent"), std::u16string::npos);
            break;
        }
    }
    // A port that is not there is named as the reason, for a move family and a query family.
    for (const char* name : {"Graphtec", "SilhouetteCameo"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<CZR_NuboCutter> brand = CreateBrand(name);
        ASSERT_TRUE(brand);
        CZR_NuboCutterSettings* model = brand->GetCurrentSettings();
        model->connection_type = kConnectionSerial;
        model->ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 1;
        model->ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(u"/dev/nubo-no-such-port");
        std::unique_ptr<CZR_NuboDevice> driver(brand->CreateDevice());
        EXPECT_FALSE(driver->TestConnection(nullptr));
        EXPECT_NE(driver->testReport.find(u"could not be opened"), std::u16string::npos);
    }
}

// The readers refuse what a cutter would not take: the craft end with a literal full stop, DM/PL
// points before their unit, HP-GL relative plotting.
TEST(CutterFamilyReaders, RefuseWhatACutterWouldNotTake)
{
    EXPECT_FALSE(ReadGpgl("\x03" "FO0.H\x03").error.empty());
    EXPECT_TRUE(ReadGpgl("\x1b\x04\x03" "FO0\x03H\x03").error.empty());
    EXPECT_FALSE(ReadDmpl(";:H A U100,100 D200,200 ").error.empty());
    EXPECT_TRUE(ReadDmpl(";:H A L0 EC1 U100,100 D200,200 @").error.empty());
    EXPECT_DOUBLE_EQ(ReadDmpl(";:ECN A U0,0 ").unitsPerMm, 40.0);
    EXPECT_FALSE(ReadHpgl("IN;PR100,100;").error.empty());
    const Reading r = ReadHpgl("\x1b%-12345X@PJL\nIN;PA;VS30;PU0,0;PD400,0,400,400;PU;");
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.strokes.size(), 1u);
    EXPECT_EQ(r.strokes[0].size(), 3u);
    EXPECT_EQ(r.speeds, std::vector<long>{30});
}

} // namespace unity_CutterFamiliesTrueSizeTest
