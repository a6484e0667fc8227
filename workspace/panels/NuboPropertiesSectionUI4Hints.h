#pragma once
// The Hints section of the properties panel (template 770): short local help pages, one per tool
// or command, shown in the browser pane with home, back and forward buttons. The pages lie in
// "Hints/Hints" of the program's data folder, named after the page with the language code added
// ("drawing_de.html") unless the language is English, and matched without regard to case.
// User-interface thread only.

#include "core/FilePath.h"
#include "ui/controls/WebBrowserControl.h"
#include "ui/framework/AnchorLayout.h"
#include "ui/framework/ControlButtons.h"
#include "workspace/panels/NuboPropertiesSectionUI4.h"

#include <map>
#include <string>

class CZR_NuboPropertiesSectionUI4Hints : public CZR_NuboPropertiesSectionUI4 {
public:
    static constexpr unsigned kTemplate = 770;
    static constexpr long kUserValue = 5006;
    static constexpr int kHomeItem = 1404;
    static constexpr int kBackItem = 1138;
    static constexpr int kForwardItem = 1139;
    static constexpr int kBrowserItem = 1399;
    static constexpr int kPageCount = 12;

    explicit CZR_NuboPropertiesSectionUI4Hints(CZR_NuboPropertiesUI4* panel);
    ~CZR_NuboPropertiesSectionUI4Hints() override;

    bool OnInitDialog() override;
    bool AttachControls() override;
    bool InitControls() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnSize(int clientWidth, int clientHeight) override;
    int GetContentHeight() override;
    void FitToContainer() override;

    // Shows the page of a tool or command (0 index ... 11 trace_image); an unknown page, or one
    // without a file, changes nothing.
    void ShowPage(int page);
    // Shows the file of the hints folder named so (case aside); false when there is none.
    bool NavigateTo(const std::u16string& fileName);
    void BuildPageNames();
    void ClearPageNames();

    // Where the pages are looked for (tests point it elsewhere).
    void SetHintsFolder(const FilePath& folder) { m_folder = folder; }
    const FilePath& GetHintsFolder() const { return m_folder; }
    CZR_WebBrowserControl& GetBrowser() { return m_browser; }
    // The page's name ("drawing"); empty for an unknown page.
    static std::u16string PageName(int page);

private:
    std::map<int, std::u16string> m_localized;
    std::map<int, std::u16string> m_plain;
    CZR_ControlButton m_home;
    CZR_ControlButton m_back;
    CZR_ControlButton m_forward;
    CZR_WebBrowserControl m_browser;
    FilePath m_folder;
    RECT m_createdClient{};
    AnchorLayout m_anchors;
};
