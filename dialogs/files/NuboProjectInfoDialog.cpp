/*
 * Builds a tabbed dialog from four child panes, each with its own template, and hands loading and
 * saving on to them. Setup attaches the tab control, creates the panes inside its page area and
 * then loads them; the order matters because loading fills controls that InitControls has
 * prepared. OK closes the dialog only after the panes report a successful save, while Cancel
 * closes it without saving. The panes reach the document through a pointer back to this dialog, so
 * they must not outlive it.
 */
#include "dialogs/files/NuboProjectInfoDialog.h"

#include "platform/window/CommonControls.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

namespace {

// Tab titles: "Notes", "Colors", "Fonts", "Rhinestones".
constexpr unsigned kNotesTitle = 64402;
constexpr unsigned kColorsTitle = 64403;
constexpr unsigned kFontsTitle = 64404;
constexpr unsigned kRhinestonesTitle = 64405;

} // namespace

// The panes receive this before construction has finished; their constructors may store the
// pointer but must not call through it.
CZR_NuboProjectInfoDialog::CZR_NuboProjectInfoDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document)
    : m_workspace(workspace),
      m_document(document),
      m_notes(std::make_unique<CZR_NuboProjectInfoPane_Notes>(this)),
      m_colors(std::make_unique<CZR_NuboProjectInfoPane_Colors>(this)),
      m_fonts(std::make_unique<CZR_NuboProjectInfoPane_Fonts>(this)),
      m_rhinestones(std::make_unique<CZR_NuboProjectInfoPane_Rhinestones>(this))
{
}

// The panes go first, while the tab control that lists them still stands.
CZR_NuboProjectInfoDialog::~CZR_NuboProjectInfoDialog()
{
    m_notes.reset();
    m_colors.reset();
    m_fonts.reset();
    m_rhinestones.reset();
}

bool CZR_NuboProjectInfoDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    LoadSettings();
    return true;
}

bool CZR_NuboProjectInfoDialog::AttachControls()
{
    HWND window = GetWindow();
    return m_tabs.AttachToDialogItem(kTabItem, &window, 0);
}

bool CZR_NuboProjectInfoDialog::InitControls()
{
    CZR_Rect page{};
    if (HWND tabs = m_tabs.GetWindow()) {
        RECT r{};
        GetWindowRect(tabs, &r);
        POINT corner{r.left, r.top};
        ScreenToClient(GetWindow(), &corner);
        // A tab control at (10, 10) sized 300 by 200 gives the page (14, 34, 306, 206); the larger
        // top inset leaves room for the tab titles. Without a tab control the rectangle stays
        // empty.
        page = CZR_Rect{corner.x + 4, corner.y + 24, corner.x + (r.right - r.left) - 4,
                        corner.y + (r.bottom - r.top) - 4};
    }
    const std::pair<CZR_Dialog*, std::pair<unsigned, unsigned>> panes[] = {
        {m_notes.get(), {kProjectInfoNotesTemplate, kNotesTitle}},
        {m_colors.get(), {kProjectInfoColorsTemplate, kColorsTitle}},
        {m_fonts.get(), {kProjectInfoFontsTemplate, kFontsTitle}},
        {m_rhinestones.get(), {kProjectInfoRhinestonesTemplate, kRhinestonesTitle}},
    };
    // A pane whose window cannot be created gets no tab, and the others still appear.
    for (const auto& [pane, ids] : panes)
        if (pane->CreateChild(ids.first, &page, this)) {
            pane->AttachControls();
            pane->InitControls();
            m_tabs.AddPage(pane, ids.second);
        }
    m_tabs.SelectPage(0);
    return true;
}

void CZR_NuboProjectInfoDialog::LoadSettings()
{
    m_notes->LoadSettings();
    m_colors->LoadSettings();
    m_fonts->LoadSettings();
    m_rhinestones->LoadSettings();
}

bool CZR_NuboProjectInfoDialog::SaveSettings()
{
    // Stops at the first pane that fails; the panes after it are not saved and the dialog stays
    // open.
    return m_notes->SaveSettings() && m_colors->SaveSettings() && m_fonts->SaveSettings() &&
           m_rhinestones->SaveSettings();
}

bool CZR_NuboProjectInfoDialog::OnCommand(int id, const DialogMessage&)
{
    if (id == IDOK) {
        if (SaveSettings())
            End(IDOK);
        return true;
    }
    // Closing the window (Escape, the close box) ends the dialog without storing the notes.
    if (id == IDCANCEL) {
        End(IDCANCEL);
        return true;
    }
    return false;
}

bool CZR_NuboProjectInfoDialog::OnNotify(int id, NMHDR* header)
{
    if (id == kTabItem && header && header->code == TCN_SELCHANGE) {
        m_tabs.SelectPage(static_cast<int>(SendMessageW(m_tabs.GetWindow(), TCM_GETCURSEL, 0, 0)));
        return true;
    }
    return false;
}
