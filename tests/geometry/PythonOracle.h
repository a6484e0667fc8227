#pragma once
// Outside references for the geometry tests: small Python scripts (tests/data/geometry/*.py) that
// compute the same thing with numpy, scipy or shapely. Numbers go both ways as plain text.

#include <optional>
#include <string>
#include <vector>

// Empty when the Python the Debian packages install to is missing or lacks one of the modules;
// otherwise the interpreter to run.
std::string PythonWithModules(const std::vector<std::string>& modules);

// Runs the script with an input file holding input and returns what it wrote to its output file;
// none when it failed.
std::optional<std::string> RunOracle(const std::string& python, const char* script, const std::string& input);

// Numbers as text: the shortest form that reads back exactly.
std::string NumberText(double value);
std::vector<double> ParseNumbers(const std::string& text);

// Skips the running test, saying which modules are missing, when they cannot be imported.
#define REQUIRE_PYTHON_MODULES(python, ...)                                                                            \
    const std::string python = PythonWithModules({__VA_ARGS__});                                                       \
    if (python.empty())                                                                                                \
    GTEST_SKIP() << "python3 with these modules is not installed (python3-numpy, -scipy, -shapely)"
