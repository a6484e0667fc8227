#pragma once
// "Import PDF" (template 899): the page chooser for a PDF file of two or more pages. It previews
// each page it is moved to, reading a page from the file at most once while it is open, and on OK
// imports the chosen page into the current page of the document. A page the importer refuses for
// one of its limits is said in its words whenever it is shown or chosen, and never read twice.
// User-interface thread only.

#include "core/FilePath.h"
#include "ui/controls/NuboControlObjectPreview.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/Dialog.h"

#include <map>
#include <memory>
#include <string>

class CZR_NuboObject;
class CZR_NuboWorkspaceUI;

inline constexpr unsigned kImportPdfTemplate = 899;

class CZR_NuboImportPdfDialog : public CZR_Dialog {
public:
    enum : int {
        kFirstItem = 2138,
        kPreviousItem = 1409,
        kPageItem = 1599,
        kCountItem = 2139,
        kNextItem = 1410,
        kLastItem = 1411,
        kPreviewBoxItem = 1169,
        kPreviewItem = 2140,
    };

    CZR_NuboImportPdfDialog(CZR_NuboWorkspaceUI* workspace, const FilePath& path, int pageCount);
    ~CZR_NuboImportPdfDialog() override;

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;

    // Shows the current page's artwork, reading the page only the first time.
    void ShowPreview();
    // The current page becomes number (when it differs) and, with Preview ticked, is shown.
    void ChangePage(int number);
    // Imports the current page into the document; false (the dialog stays) when it gives nothing.
    bool ImportCurrentPage();

    int GetCurrentPage() const { return m_currentPage; }
    int GetPageCount() const { return m_pageCount; }
    // How many pages were read from the file for previews.
    int GetPagesRead() const { return m_pagesRead; }
    // The artwork shown now (null for none).
    const CZR_NuboObject* GetShownObject() const { return m_shown; }
    const CZR_NuboControlObjectPreview& GetPreviewView() const { return m_previewView; }

private:
    // The number in the page box; false when it holds none.
    bool ReadPageBox(int& number);
    void ShowPageNumber(int number);
    // The importer's own words for a page it refused, in a message over the dialog.
    void SayRefusal(const std::u16string& refusal);

    CZR_NuboWorkspaceUI* m_workspace;
    FilePath m_path;
    int m_pageCount;
    int m_currentPage = 1;
    bool m_preview = true;
    bool m_loading = false;
    int m_pagesRead = 0;
    std::map<int, std::unique_ptr<CZR_NuboObject>> m_cache;
    // Pages the importer refused for one of its limits, with its words.
    std::map<int, std::u16string> m_refusals;
    const CZR_NuboObject* m_shown = nullptr;
    // The list the preview draws: the shown page alone, or nothing.
    NuboObjectList m_shownList;
    CZR_ControlEditBox m_pageBox;
    CZR_NuboControlObjectPreview m_previewView;
};
