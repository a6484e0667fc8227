#pragma once
// "Project Info" (template 878): a tab of notes that saved files carry, and three read-only tabs of
// what the artwork uses (fill colours, fonts, rhinestones), for one page or all pages. OK stores
// the notes; there is no Cancel. User-interface thread only.

#include "dialogs/files/NuboProjectInfoPanes.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"

#include <memory>

class CZR_NuboDocument;
class CZR_NuboWorkspaceUI;

inline constexpr unsigned kProjectInfoTemplate = 878;

class CZR_NuboProjectInfoDialog : public CZR_Dialog {
public:
    enum : int { kTabItem = 2098 };

    CZR_NuboProjectInfoDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document);
    ~CZR_NuboProjectInfoDialog() override;

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool SaveSettings() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnNotify(int id, NMHDR* header) override;

    CZR_NuboDocument* GetDocument() const { return m_document; }
    CZR_NuboWorkspaceUI* GetWorkspace() const { return m_workspace; }
    CZR_NuboProjectInfoPane_Notes& GetNotes() { return *m_notes; }
    CZR_NuboProjectInfoPane_Colors& GetColors() { return *m_colors; }
    CZR_NuboProjectInfoPane_Fonts& GetFonts() { return *m_fonts; }
    CZR_NuboProjectInfoPane_Rhinestones& GetRhinestones() { return *m_rhinestones; }
    CZR_ControlTab& GetTabs() { return m_tabs; }

private:
    CZR_NuboWorkspaceUI* m_workspace;
    CZR_NuboDocument* m_document;
    CZR_ControlTab m_tabs;
    std::unique_ptr<CZR_NuboProjectInfoPane_Notes> m_notes;
    std::unique_ptr<CZR_NuboProjectInfoPane_Colors> m_colors;
    std::unique_ptr<CZR_NuboProjectInfoPane_Fonts> m_fonts;
    std::unique_ptr<CZR_NuboProjectInfoPane_Rhinestones> m_rhinestones;
};
