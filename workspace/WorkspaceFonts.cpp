// Font files the user loads into the running program: read as a font first, then made an
// application font of this process (opf files stay the program's own); the font menu, the text
// size commands and what follows a change of the selection.

#include "workspace/NuboWorkspaceUI.h"
#include "workspace/panels/NuboPropertiesSectionUI4Layers.h"

#include "canvas/options/NuboFontDialogs.h"
#include "core/AppFolders.h"
#include "core/TextConversion.h"
#include "cutui/NuboFileChoosers.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "workspace/panels/NuboPropSideBarUI.h"
#include "workspace/panels/NuboPropertiesUI4.h"
#include "platform/window/Menu.h"
#include "platform/fonts/FontMatch.h"
#include "platform/window/WindowConstants.h"
#include "text/NuboFont.h"
#include "text/NuboFontManager.h"
#include "text/NuboGlyphAttr.h"
#include "ui/framework/FileDialog.h"
#include "ui/framework/FileDialogRequest.h"
#include "ui/framework/MessageBoxRequest.h"

namespace {

constexpr unsigned kErrorCaption = 133;
constexpr unsigned kFontFailedText = 297;
constexpr unsigned kLoadFontCaption = 301;
constexpr unsigned kFontLoadedText = 542;
constexpr unsigned kFontSizeLabel = 765;
constexpr int kFirstTextSizeCommand = 33030;
constexpr int kLastTextSizeCommand = 33039;
constexpr int kOtherTextSizeCommand = 33019;

} // namespace

bool CZR_NuboWorkspaceUI::LoadFontFile()
{
    static constexpr const char16_t* kFonts[] = {u"*.ttf", u"*.otf", u"*.opf"};
    std::unique_ptr<CZR_NuboChooseFileUI> chooser = NewChooseFileUI();
    if (!chooser)
        return true;
    FileDialogRequest& request = chooser->GetRequest();
    request.flags |= kFileDialogUseFilters;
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
    const CZR_NuboAppFolders& folders = CZR_NuboAppFolders::Get();
    fonts->LoadDigiFonts(folders[CZR_NuboAppFolders::MyFonts], nullptr, fonts->availableFonts);
    fonts->LoadDigiFonts(folders[CZR_NuboAppFolders::FontDownloads], nullptr, fonts->availableFonts);
    fonts->EnumerateInstalledFonts(fonts->availableFonts);
    // The program's own font files (opf) the user loaded join them.
    std::vector<FilePath> added;
    for (size_t i = 0; i < m_addedFontFiles.Count(); ++i)
        added.push_back(*m_addedFontFiles.Get(i));
    fonts->AddFontFiles(added, fonts->availableFonts);
    LoadFontMenu();
    RefreshTextSectionFonts(kInstalledFontList);
    return true;
}

void CZR_NuboWorkspaceUI::LoadFontMenu()
{
    if (!m_fontMenu.GetMenu())
        return;
    m_fontMenu.RemoveAllItems();
    CZR_NuboApplicationDocument* holder = GetActiveApplicationDocument();
    CZR_NuboFontManager* fonts = holder ? holder->GetFontManager() : nullptr;
    if (!fonts) {
        m_fontMenu.GetPreviewList().Clear();
        return;
    }
    m_fontMenu.Fill(fonts->availableFonts, m_window);
    m_fontMenu.MakeOwnerDraw(true);
}

// ---- Text size and the selection ------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::ChooseTextSize(int id)
{
    double size = 0;
    if (id == kOtherTextSizeCommand) {
        CZR_NuboFontSizeDialog dialog(m_document ? m_document->GetUnits() : 0);
        if (dialog.RunModal(kFontSizeTemplate, m_window, kFontSizeDialogContext) != IDOK)
            return;
        size = CurrentGlyphAttr().size;
    } else if (id >= kFirstTextSizeCommand && id <= kLastTextSizeCommand) {
        size = id - kFirstTextSizeCommand + 1;
    } else {
        return;
    }
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (page && page->GetSelection().IsTextSelection()) {
        ResetObjectChangeCounter();
        std::unique_ptr<NuboUndoRecorder> action = NewUndoAction(kFontSizeLabel, 0);
        if (action)
            action->BeginAction(0);
        if (page->GetSelection().SetTextSize(size, true, action.get()) && action) {
            action->EndAction(0);
            PushUndoAction(std::move(action));
        }
        RedrawCanvas(1);
    }
    SetTextSize(size);
    UpdatePropertySections();
}


void CZR_NuboWorkspaceUI::UpdatePropertySections()
{
    CZR_NuboPropertiesUI4* panel = GetPropertiesPanel();
    if (!panel)
        return;
    panel->RefreshSections();
    if (CZR_NuboPropSideBarUI* bar = panel->GetSideBar())
        bar->UpdateDocumentTabIcon(m_document && m_document->GetProjectInfo().HasNotes());
    if (!GetNuboPreferences().auto_prop_tabs)
        return;
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    const bool nothingSelected = !page || page->GetSelection().CountObjects(nullptr) < 1;
    if (CZR_NuboPropSideBarUI* bar = panel->GetSideBar())
        bar->ShowDocumentOrPosSize(nothingSelected);
    if (!nothingSelected && page->GetSelection().IsTextSelection())
        panel->ShowTextSection(true);
}

void CZR_NuboWorkspaceUI::ShowDocumentInPanels()
{
    UpdatePropertySections();
    RefreshLayersPanel(false);
    if (CZR_NuboPropertiesSectionUI4Layers* layers = GetLayersSection())
        layers->ShowSelectedRow();
}

void CZR_NuboWorkspaceUI::OnSelectionChanged(CZR_NuboSelection* selection, int flags)
{
    if (selection && !selection->IsEmpty() && selection->IsTextSelection() && !RemoveEmptySelectedTexts(selection))
        SetGlyphAttributes(selection);
    UpdatePropertySections();
    UpdateSelectionMenus();
    UpdateOptionsBarFromSelection(selection);
    // The rows show the selection, whoever changed it, and its row comes into view.
    (void)flags;
    RefreshLayersPanel(false);
    if (CZR_NuboPropertiesSectionUI4Layers* layers = GetLayersSection())
        layers->ShowSelectedRow();
}
