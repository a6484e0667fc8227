#include "cutters/CutPluginLoader.h"

#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "platform/system/SharedLibrary.h"

#include <memory>
#include <string>

namespace sys = nubo::system;

namespace {

template <typename Function> bool Resolve(void* library, const char* name, Function& out)
{
    out = reinterpret_cast<Function>(sys::FindSharedLibrarySymbol(library, name));
    return out != nullptr;
}

} // namespace

bool CZR_NuboCutPluginLoader::Load(const FilePath& library)
{
    Unload();
    const std::string path = library.GetNativePath();
    // The file is checked again here: it may have changed since its description was read.
    if (path.empty() || path[0] != '/' || !sys::IsTrustedLibraryFile(path))
        return false;
    m_library = sys::OpenSharedLibrary(path.c_str());
    if (!m_library)
        return false;
    Exports found;
    const bool complete = Resolve(m_library, "Zql_AllocatePlugin", found.allocate) &&
                          Resolve(m_library, "Zql_DeallocatePlugin", found.deallocate) &&
                          Resolve(m_library, "Zql_GetCapabilities", found.getCapabilities) &&
                          Resolve(m_library, "Zql_FindDevice", found.findDevice) &&
                          Resolve(m_library, "Zql_OpenDevice", found.openDevice) &&
                          Resolve(m_library, "Zql_CloseDevice", found.closeDevice) &&
                          Resolve(m_library, "Zql_Cutting_Begin", found.begin) &&
                          Resolve(m_library, "Zql_Cutting_End", found.end) &&
                          Resolve(m_library, "Zql_Cutting_MoveTo", found.moveTo) &&
                          Resolve(m_library, "Zql_Cutting_LineTo", found.lineTo) &&
                          Resolve(m_library, "Zql_Cutting_CurveTo", found.curveTo);
    if (!complete) {
        Unload();
        return false;
    }
    m_exports = found;
    const std::string folder = Utf16ToUtf8(library.GetFolder(false));
    // The plug-in gets its own copy of the text, freed after the call.
    auto text = std::make_unique<char[]>(folder.size() + 1);
    folder.copy(text.get(), folder.size());
    text[folder.size()] = '\0';
    m_handle = m_exports.allocate(text.get());
    if (m_handle == 0) {
        Unload();
        return false;
    }
    return true;
}

void CZR_NuboCutPluginLoader::Unload()
{
    if (m_handle != 0 && m_exports.deallocate)
        m_exports.deallocate(m_handle);
    m_handle = 0;
    m_exports = Exports{};
    if (m_library)
        sys::CloseSharedLibrary(m_library);
    m_library = nullptr;
}

bool CZR_NuboCutPluginLoader::FindDevice()
{
    return m_handle != 0 && m_exports.findDevice(m_handle);
}

bool CZR_NuboCutPluginLoader::OpenDevice()
{
    return m_handle != 0 && m_exports.openDevice(m_handle);
}

void CZR_NuboCutPluginLoader::ToPluginInches(double stepsX, double stepsY, int32_t originCorner, double matWidthInches,
                                             double matHeightInches, double& x, double& y)
{
    x = stepsX / kStepsPerInch;
    y = stepsY / kStepsPerInch;
    if (originCorner == 1 || originCorner == 3)
        x = matHeightInches - x;
    if (originCorner == 2 || originCorner == 3)
        y = matWidthInches - y;
}

bool CZR_NuboCutPluginLoader::SendJob(const std::vector<CutPluginCommand>& commands, int32_t originCorner,
                                      double matWidthInches, double matHeightInches, const std::atomic<bool>* cancel)
{
    if (m_handle == 0)
        return false;
    const auto inches = [&](double sx, double sy, double& x, double& y) {
        ToPluginInches(sx, sy, originCorner, matWidthInches, matHeightInches, x, y);
    };
    m_exports.begin(m_handle);
    bool cancelled = false;
    for (const CutPluginCommand& command : commands) {
        if (cancel && cancel->load()) {
            cancelled = true;
            break;
        }
        double x = 0, y = 0;
        inches(command.x, command.y, x, y);
        switch (command.kind) {
        case CutPluginCommand::Move:
            m_exports.moveTo(m_handle, x, y);
            break;
        case CutPluginCommand::Line:
            m_exports.lineTo(m_handle, x, y);
            break;
        case CutPluginCommand::Curve: {
            double ax = 0, ay = 0, bx = 0, by = 0;
            inches(command.x1, command.y1, ax, ay);
            inches(command.x2, command.y2, bx, by);
            m_exports.curveTo(m_handle, ax, ay, bx, by, x, y);
            break;
        }
        }
    }
    m_exports.end(m_handle);
    return !cancelled;
}
