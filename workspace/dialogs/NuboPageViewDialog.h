#pragma once
// The program's own page view (template 944): a local page (the Help menu's pages that come with
// the program) laid out by the program itself, or shown in the desktop's web view where there is
// one, so that it opens whether or not the desktop has a browser. The page's title becomes the
// caption; links to web pages still go to the desktop's browser. Modal; user-interface thread only.

#include "core/FilePath.h"
#include "ui/controls/WebBrowserControl.h"
#include "ui/framework/AnchorLayout.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/Dialog.h"

class CZR_NuboPageViewDialog : public CZR_Dialog {
public:
    static constexpr unsigned kTemplate = 944;
    static constexpr int kPageItem = 1399;

    explicit CZR_NuboPageViewDialog(FilePath page) : m_file(std::move(page)) {}

    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnSize(int clientWidth, int clientHeight) override;

    CZR_WebBrowserControl& GetPane() { return m_pane; }

private:
    FilePath m_file;
    CZR_WebBrowserControl m_pane;
    CZR_ControlButton m_close;
    AnchorLayout m_anchors;
    int m_startWidth = 0;
    int m_startHeight = 0;
};
