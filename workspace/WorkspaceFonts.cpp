// Font files the user loads into the running program: read as a font first, then made an
// application font of this process (opf files stay the program's own).

#include "workspace/NuboWorkspaceUI.h"

#include "core/TextConversion.h"
#include "document/NuboDocument.h"
#include "platform/fonts/FontMatch.h"
#include "platform/window/WindowConstants.h"
#include "text/NuboFont.h"
#include "text/NuboFontManager.h"
#include "ui/framework/FileDialog.h"
#include "ui/framework/FileDialogRequest.h"
#include "ui/framework/MessageBoxRequest.h"

namespace {

constexpr unsigned kErrorCaption = 133;
constexpr unsigned kFontFailedText = 297;
constexpr unsigned kLoadFontCaption = 301;
constexpr unsigned kFontLoadedText = 542;

} // namespace

bool CZR_NuboWorkspaceUI::LoadFontFile()
{
    static constexpr const char16_t* kFonts[] = {u"*.ttf", u"*.otf", u"*.opf"};
    FileDialogRequest request;
    request.filters.AddGroup(u"Font Files (*.ttf, *.otf, *.opf)", 3, kFonts);
    request.filters.AddPattern(u"*.ttf");
    request.filters.AddPattern(u"*.otf");
    request.filters.AddAllFiles();
    request.filterIndex = 1;
    CZR_FileDialogResult result;
    if (!RunFileDialog(kFileDialogOpen, request, result, m_window) || result.path.IsEmpty())
        return true;
    return InstallFontFile(result.path);
}

bool CZR_NuboWorkspaceUI::InstallFontFile(const FilePath& path)
{
    CZR_NuboFont font;
    if (!font.CreateFromFile(path)) {
        MessageBoxError(m_window, kErrorCaption, kFontFailedText);
        return false;
    }
    if (LowerExtension(path) != u"opf") {
        if (!AddApplicationFontFile(path.GetNativePath(), nullptr)) {
            MessageBoxError(m_window, kErrorCaption, kFontFailedText);
            return true;
        }
    } else {
        m_addedFontFiles.AddUnique(path);
    }
    ReloadFonts();
    auto request = std::make_unique<MessageBoxRequest>(m_window, MB_ICONINFORMATION | MB_SETFOREGROUND);
    MessageBoxWithRequest(std::move(request), kLoadFontCaption, kFontLoadedText, font.GetFaceName().GetText());
    return true;
}

bool CZR_NuboWorkspaceUI::ReloadFonts()
{
    // Application fonts live in fontconfig's current configuration, so the lists are read again
    // from it rather than from a fresh one.
    CZR_NuboApplicationDocument* holder = GetActiveApplicationDocument();
    CZR_NuboFontManager* fonts = holder ? holder->GetFontManager() : nullptr;
    if (!fonts)
        return true;
    fonts->ClearInstalledFonts();
    fonts->EnumerateInstalledFonts(fonts->availableFonts);
    return true;
}
