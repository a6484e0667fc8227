#include "workspace/NuboSendToNubo2.h"

#include "core/RegistryKey.h"
#include "core/TextConversion.h"
#include "core/WideStringBuffer.h"
#include "cutjob/export/NuboObjectExporterNubo2.h"
#include "document/NuboDocument.h"
#include "platform/registry/RegistryStore.h"
#include "platform/system/ProgramStart.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"
#include "workspace/NuboWorkspaceUI.h"

namespace {

constexpr unsigned kErrorCaption = 133;
constexpr unsigned kNotFoundText = 62004;
constexpr unsigned kPathNotSetText = 62005;
constexpr unsigned kCannotStartText = 62006;

bool OpenKey(CZR_RegistryKey& key)
{
    return key.Create(nubo::reg::Root::CurrentUser, CZR_NuboSendToNubo2::kKeyPath, nubo::reg::KEY_READ);
}

} // namespace

bool CZR_NuboSendToNubo2::ReadSettings()
{
    CZR_RegistryKey key;
    if (!OpenKey(key))
        return false;
    WideStringBuffer application;
    if (!key.ReadString(u"app_path", application) || !application.GetText() || !*application.GetText())
        return false;
    m_executable.Join(kExecutableName, application.GetText());
    WideStringBuffer import;
    if (!key.ReadString(u"import_path", import) || !import.GetText() || !*import.GetText())
        return false;
    m_importFolder = FilePath(import.GetText());
    if (!m_importFolder.IsFolder())
        (void)m_importFolder.CreateFolder();
    return true;
}

bool CZR_NuboSendToNubo2::Send(CZR_NuboWorkspaceUI& workspace)
{
    if (!ReadSettings())
        return false;
    CZR_NuboDocument* document = workspace.GetDocument();
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    if (!page)
        return false;
    FilePath file;
    file.JoinFolder(kHandOverName, m_importFolder);
    CZR_NuboExportOptions options;
    options.resolution = 72.0;
    options.pageWidth = 1.0;
    options.pageHeight = 1.0;
    options.plotterUnitsPerInch = 1016;
    options.penWidth = 0.35;
    options.penVelocity = 32;
    CZR_NuboObjectExporterNubo2 exporter;
    if (!exporter.Export(document, page, file, options))
        return false;
    // The older program runs on Windows only, so no window of it is looked for here: it is started.
    return Launch(file);
}

bool CZR_NuboSendToNubo2::Launch(const FilePath& file)
{
    CZR_RegistryKey key;
    if (!OpenKey(key)) {
        MessageBoxError(nullptr, kErrorCaption, kNotFoundText);
        return false;
    }
    WideStringBuffer application;
    if (!key.ReadString(u"app_path", application) || !application.GetText() || !*application.GetText()) {
        MessageBoxError(nullptr, kErrorCaption, kPathNotSetText);
        return false;
    }
    FilePath executable;
    executable.Join(kExecutableName, application.GetText());
    const std::string program = executable.GetNativePath();
    // The path goes as one argument, spaces and all; no shell reads it.
    if (!nubo::system::IsRunnableFile(program) || !nubo::system::StartProgram({program, "/i", file.GetNativePath()})) {
        MessageBoxError(nullptr, kErrorCaption, kCannotStartText);
        return false;
    }
    return true;
}
