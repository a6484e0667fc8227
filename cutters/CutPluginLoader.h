#pragma once
// A cutter plug-in library and the eleven plain functions it exports ("Zql_AllocatePlugin" and
// the rest). The loader resolves them all, allocates the plug-in instance and hands the calls of
// one cut job on; the plug-in driver makes one per connection.
//
// Coordinates reach the plug-in in inches: device steps divided by 404, then mirrored by the
// brand's origin corner against the mat (x against its height, y against its width).

#include <atomic>
#include <cstdint>
#include <vector>

class FilePath;

struct CutPluginCommand {
    enum Kind : int32_t { Move = 1, Line = 2, Curve = 3 };
    Kind kind = Move;
    // Device steps: the target point, and for a curve its two control points first.
    double x = 0, y = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class CZR_NuboCutPluginLoader {
public:
    // Steps per inch of plug-in models.
    static constexpr double kStepsPerInch = 404.0;

    CZR_NuboCutPluginLoader() = default;
    CZR_NuboCutPluginLoader(const CZR_NuboCutPluginLoader&) = delete;
    CZR_NuboCutPluginLoader& operator=(const CZR_NuboCutPluginLoader&) = delete;
    ~CZR_NuboCutPluginLoader() { Unload(); }

    // Loads the library at its full path, resolves every export and allocates the plug-in with the
    // library's folder. False (and nothing loaded) when the file is not a library the user alone
    // may change, an export is missing, or the plug-in gives the handle 0.
    bool Load(const FilePath& library);
    // Deallocates the plug-in (when its handle is not 0) and unloads the library.
    void Unload();
    bool IsLoaded() const { return m_handle != 0; }

    bool FindDevice();
    bool OpenDevice();
    // Begin, one call per command in order, End. False when nothing is loaded, or when the cancel
    // flag (polled between calls) stopped the commands; End is called all the same.
    bool SendJob(const std::vector<CutPluginCommand>& commands, int32_t originCorner, double matWidthInches,
                 double matHeightInches, const std::atomic<bool>* cancel = nullptr);

    // A device point in the plug-in's inches.
    static void ToPluginInches(double stepsX, double stepsY, int32_t originCorner, double matWidthInches,
                               double matHeightInches, double& x, double& y);

private:
    using Handle = intptr_t;
    struct Exports {
        Handle (*allocate)(const char* folder) = nullptr;
        void (*deallocate)(Handle) = nullptr;
        void* getCapabilities = nullptr; // exported, never called
        bool (*findDevice)(Handle) = nullptr;
        bool (*openDevice)(Handle) = nullptr;
        void* closeDevice = nullptr; // exported, never called
        void (*begin)(Handle) = nullptr;
        void (*end)(Handle) = nullptr;
        void (*moveTo)(Handle, double, double) = nullptr;
        void (*lineTo)(Handle, double, double) = nullptr;
        void (*curveTo)(Handle, double, double, double, double, double, double) = nullptr;
    };

    void* m_library = nullptr;
    Handle m_handle = 0;
    Exports m_exports;
};
