// The Help menu: the product's web pages in the desktop's browser (the user is told when none could
// be started, with the address), how to give the program access to USB cutters (a page of the
// program's own, in its own page view), the about box, the support report on the desktop, the
// language switch and the update check.

#include "workspace/NuboWorkspaceUI.h"

#include "core/FilePath.h"
#include "core/InstallConfig.h"
#include "core/RegistryKey.h"
#include "core/Resources.h"
#include "core/TextConversion.h"
#include "core/WideStringBuffer.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/XAppAboutBox.h"
#include "ui/framework/MessageBoxRequest.h"
#include "ui/framework/WebAddress.h"
#include "workspace/LanguageResources.h"
#include "workspace/NuboSystemInfoReport.h"
#include "workspace/NuboUpdater.h"
#include "workspace/NuboWorkspaceUI.h"
#include "workspace/dialogs/NuboPageViewDialog.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr unsigned kErrorCaption = 133;
constexpr unsigned kReportCaption = 356;
constexpr unsigned kReportWrittenText = 357;
constexpr unsigned kReportFailedText = 358;
constexpr unsigned kRestartCaption = 801;
constexpr unsigned kRestartText = 802;
constexpr unsigned kPageMissingText = 62012;

// The addresses are settings; these stand until one is set.
constexpr const char16_t* kProductSite = u"https://www.nubovant.com";
constexpr const char16_t* kForumSite = u"https://forum.nubovant.com";
constexpr const char16_t* kMakerSite = u"https://www.marlowen.com";

constexpr int32_t kTavixEdition = 1;

// The window the updater's callbacks ask; the one whose StartUpdater ran last.
CZR_NuboWorkspaceUI* updaterWindow = nullptr;

int AskShutdownForUpdate()
{
    return updaterWindow && updaterWindow->CanShutdownForUpdate() ? 1 : 0;
}

void RequestShutdownForUpdate()
{
    if (updaterWindow && updaterWindow->GetWindow())
        PostMessageW(updaterWindow->GetWindow(), kUpdaterShutdownMessage, 0, 0);
}

// The settings value name, else the default site followed by the page's path.
std::u16string PageAddress(const char16_t* valueName, const char16_t* site, const char16_t* page)
{
    CZR_RegistryKey key;
    WideStringBuffer value;
    if (key.CreateSettingsKey(nubo::reg::KEY_READ) && key.ReadString(valueName, value) && value.GetText() &&
        *value.GetText())
        return value.GetText();
    return std::u16string(site) + page;
}

} // namespace

bool CZR_NuboWorkspaceUI::OpenHelpPage()
{
    return OpenWebAddress(nullptr, PageAddress(u"help_address", kProductSite, u"/tutorial.html"));
}

bool CZR_NuboWorkspaceUI::OpenForumPage()
{
    return OpenWebAddress(nullptr, PageAddress(u"forum_address", kForumSite, u"/"));
}

bool CZR_NuboWorkspaceUI::OpenTutorialsPage()
{
    return OpenWebAddress(nullptr, PageAddress(u"tutorials_address", kMakerSite, u"/tutorials"));
}

bool CZR_NuboWorkspaceUI::OpenSupportPage()
{
    return OpenWebAddress(nullptr, PageAddress(u"support_address", kProductSite, u"/support.html"));
}

void CZR_NuboWorkspaceUI::StartUpdater()
{
    updaterWindow = this;
    nubo::updater::SetCanShutdownCallback(AskShutdownForUpdate);
    nubo::updater::SetShutdownRequestCallback(RequestShutdownForUpdate);
    nubo::updater::SetAppcastUrl(InstallEdition == kTavixEdition
                                     ? PageAddress(u"appcast_tavix_address", kProductSite, u"/appcast-tavix.xml")
                                     : PageAddress(u"appcast_address", kProductSite, u"/appcast.xml"));
    nubo::updater::Init();
}

bool CZR_NuboWorkspaceUI::CheckForUpdates()
{
    nubo::updater::CheckUpdateWithUi(m_window);
    return true;
}

bool CZR_NuboWorkspaceUI::InstallDriver()
{
    // No installer runs here: the install data holds a device rule for the cutters' USB ids and a
    // page that says how to put it in place. The page is the program's own, so it opens in the
    // program's own page view, whether or not the desktop has a browser.
    FilePath page;
    if (!page.SetInModuleFolder(u"Drivers/install.html") || !page.Exists()) {
        MessageBoxError(m_window, kErrorCaption, kPageMissingText, page.GetString().c_str());
        return false;
    }
    CZR_NuboPageViewDialog view(page);
    return view.RunModal(CZR_NuboPageViewDialog::kTemplate, m_window) != -1;
}

bool CZR_NuboWorkspaceUI::ShowAbout()
{
    XAppAboutInfo info;
    info.pictureResource = 498;
    info.versionMajor = 4;
    info.versionMinor = 57;
    info.textX = 10;
    info.textY = 20;
    (void)info.caption.LoadResourceString(kAboutCaptionText);
    info.pictureFileName = u"splash_Nubovant.png";
    CZR_XAppAboutBox box(info);
    box.RunModal(kAboutBoxTemplate, m_window);
    return true;
}

bool CZR_NuboWorkspaceUI::WriteSystemInfo()
{
    FilePath path;
    if (!path.SetOnDesktop(u"NUBO_SysInfo.txt") && !path.SetInTempFolder(u"NUBO_SysInfo.txt", false))
        path = FilePath();
    FILE* file = path.IsEmpty() ? nullptr : path.OpenFile(u"w");
    if (!file) {
        MessageBoxError(nullptr, kErrorCaption, kReportFailedText);
        return false;
    }
    FilePath program;
    (void)program.SetModuleFolder();
    FilePath desktop;
    (void)desktop.SetDesktopFolder();
    std::fprintf(file, "NUBO: %d;%d\n", 4, 57);
    std::fprintf(file, "[App]: %s\n", Utf16ToAnsi(program.GetString()).c_str());
    std::fprintf(file, "[Desktop] %s\n", Utf16ToAnsi(desktop.GetString()).c_str());
    CZR_NuboSystemInfoReport report(GetSystemReportSources());
    report.WriteSystem(file, m_window);
    report.WriteData(m_document.get(), file);
    report.WriteFtdi(file);
    report.WriteCom(file);
    report.WriteUsbPrint(file);
    const bool written = std::ferror(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        MessageBoxError(nullptr, kErrorCaption, kReportFailedText);
        return false;
    }
    // Success is news, not an error: an information box.
    MessageBoxWithRequest(std::make_unique<MessageBoxRequest>(nullptr, MB_OK | MB_ICONINFORMATION), kReportCaption,
                          kReportWrittenText);
    return true;
}

SystemReportSources CZR_NuboWorkspaceUI::GetSystemReportSources()
{
    return {};
}

// ---- Language --------------------------------------------------------------------------------------------------------

int DefaultLanguageCommand()
{
    // The language the user's messages are in, as the C library would choose it.
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    const std::string language = locale ? std::string(locale).substr(0, 2) : std::string();
    if (language == "en")
        return 33397;
    if (language == "es")
        return 33398;
    if (language == "pt")
        return 33399;
    return 33400;
}

bool CZR_NuboWorkspaceUI::SetLanguage(int id)
{
    if (id == 33400)
        id = DefaultLanguageCommand();
    const char16_t* code = LanguageCodeOfCommand(id);
    if (!code)
        return false;
    // The code is kept only once the resources switched, so a failed switch leaves it as it was.
    if (!SelectLanguageResources(code)) {
        // Most languages of the menu ship no translation; choosing one must not look like it
        // worked, and the texts in use stay.
        MessageBoxWithRequestText(std::make_unique<MessageBoxRequest>(m_window, MB_OK | MB_ICONINFORMATION),
                                  u"Language",
                                  IsResourceLibraryLoaded()
                                      ? u"No translation into this language is installed. The program keeps its current language."
                                      : u"No translation into this language is installed. The program stays in English.");
        return false;
    }
    GetNuboPreferences().lang_code.Assign(code);
    MessageBoxWithRequest(std::make_unique<MessageBoxRequest>(m_window, MB_OK), kRestartCaption, kRestartText);
    return true;
}
