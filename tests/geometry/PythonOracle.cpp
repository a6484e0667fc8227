/*
 * Runs Python scripts as outside references for the geometry tests. PythonWithModules picks an
 * interpreter, RunOracle hands the script an input and an output file in the test folder, and
 * NumberText and ParseNumbers turn doubles into text and back.
 */
#include "tests/geometry/PythonOracle.h"

#include "tests/support/TestSandbox.h"

#include <charconv>
#include <filesystem>
#include <sstream>
#include <unistd.h>
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;

std::string PythonWithModules(const std::vector<std::string>& modules)
{
    // The Debian interpreter first: another python3 earlier on PATH may lack the Debian modules.
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
        if (candidate[0] == '/' && access(candidate, X_OK) != 0)
            continue;
        std::string imports;
        for (const std::string& module : modules)
            imports += "import " + module + "\n";
        // Exit code 0 means that the imports all worked; one missing module rejects the candidate.
        if (RunProgram({candidate, "-c", imports}) == 0)
            return candidate;
    }
    return {};
}

std::optional<std::string> RunOracle(const std::string& python, const char* script, const std::string& input)
{
    const fs::path folder = TestFolder();
    const fs::path in = folder / "oracle-in.txt";
    const fs::path out = folder / "oracle-out.txt";
    WriteFileText(in, input);
    const fs::path path = fs::path(NUBO_TEST_DATA_DIR) / "geometry" / script;
    if (RunProgram({python, path.string(), in.string(), out.string()}) != 0 || !fs::exists(out))
        return std::nullopt;
    return ReadFileText(out);
}

std::string NumberText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the length must come from result.ptr.
    return std::string(buffer, result.ptr);
}

std::vector<double> ParseNumbers(const std::string& text)
{
    std::vector<double> numbers;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r'))
            ++p;
        if (p >= end)
            break;
        double value = 0.0;
        const auto result = std::from_chars(p, end, value);
        // Parsing ends quietly at the first text that is no number or is out of range: "1 2.5 x 3"
        // gives {1, 2.5}. Callers should check the count.
        if (result.ec != std::errc())
            break;
        numbers.push_back(value);
        p = result.ptr;
    }
    return numbers;
}
