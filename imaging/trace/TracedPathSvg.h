#pragma once
// The SVG text of a traced path tree in potrace's own style: one black path element holding every
// outline, hole and island, relative coordinates, a command letter written only when it changes.
// Numbers are written in the C locale whatever the process locale is.

#include <string>

class FilePath;
struct potrace_path_s;
struct potrace_curve_s;

class TracedPathSvgWriter {
public:
    // Coordinates are multiplied by resolution / 72.
    double resolution = 72.0;
    double currentX = 0.0;
    double currentY = 0.0;
    char lastCommand = 0;

    // The whole document for a bitmap of width x height (sizes written as integers, 0 as 1);
    // flipped puts the transform of a bitmap whose y axis points up.
    std::string Document(const potrace_path_s* tree, double height, double width, bool flipped);
    // Writes Document to path, replacing the file. False when it cannot be created or written.
    [[nodiscard]] bool WriteFile(const FilePath& path, const potrace_path_s* tree, double height, double width,
                                 bool flipped);

    void WritePathTree(std::string& out, const potrace_path_s* list, int depth);
    void WriteCurve(std::string& out, const potrace_curve_s& curve);
    void MoveTo(std::string& out, double x, double y);
    void MoveToRelative(std::string& out, double x, double y);
    void CurveTo(std::string& out, double x1, double y1, double x2, double y2, double x3, double y3);
    void LineTo(std::string& out, double x, double y);

private:
    void Segments(std::string& out, const potrace_curve_s& curve);
    double Scale() const { return resolution / 72.0; }
};

// Appends value with three decimals, C locale.
void AppendFixed3(std::string& out, double value);
