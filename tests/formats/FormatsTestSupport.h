#pragma once
// Helpers of the format tests: importing SVG text, finding the shapes of a result, writing files
// and compressed files into the test's sandbox folder, and a callback table that records the
// drawing walk as text.

#include "document/NuboObject.h"
#include "formats/svg/NuboObjectImporterSvg.h"
#include "formats/svg/SvgDraw.h"
#include "tests/support/TestSandbox.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Imports SVG text from memory with the flags.
std::unique_ptr<CZR_NuboObject> ImportSvgText(const std::string& svg, uint32_t flags = 0);
// An SVG document around the given content: <svg xmlns=... attributes>content</svg>.
std::string SvgDocumentText(const std::string& content, const std::string& rootAttributes = "");

// The leaves (objects without children) of a result, depth first.
std::vector<CZR_NuboObject*> Leaves(CZR_NuboObject* object);
// Width and height of the object's curve box in document units.
double BoxWidth(const CZR_NuboObject& object);
double BoxHeight(const CZR_NuboObject& object);
std::string NameOf(const CZR_NuboObject& object);
// Whether the point (document units) lies inside the object's own outline filled even-odd, as the
// model fills it; the outline is read through its on-curve nodes, so it suits outlines of lines.
bool InsideEvenOdd(const CZR_NuboObject& object, double x, double y);

// Writes bytes compressed with gzip.
void WriteGzipFile(const std::filesystem::path& path, const std::string& bytes);
// Runs a program and returns true when it exits with status 0.
bool ProgramSucceeds(const std::vector<std::string>& argv);
bool ProgramAvailable(const std::string& name);
// Runs a program with its standard output and standard error written to files; its exit status,
// or -1 when it cannot be started.
int RunCapturing(const std::vector<std::string>& argv, const std::filesystem::path& out,
                 const std::filesystem::path& err);

// Records every callback of the drawing walk as one line of text, such as "MoveTo 10 20".
class WalkRecorder {
public:
    WalkRecorder();
    zrsvgparser::CZR_SvgDrawCallbacks callbacks;
    std::vector<std::string> calls;
    // The calls joined with "; ".
    std::string Joined() const;
};

// Reads SVG text and records its drawing walk.
std::vector<std::string> RecordWalk(const std::string& svg);
