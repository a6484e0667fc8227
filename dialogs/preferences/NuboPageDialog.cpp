/*
 * Runs the page name and colour dialog in two modes, chosen by whether the constructor is handed a
 * page. The constructor proposes the starting values, OnInitDialog shows them, and OK reads them
 * back through ControlsToValues before Apply touches the document. In add mode the undo step is
 * begun in the constructor and handed to the host only once the page exists; Cancel leaves it to
 * be destroyed with the dialog.
 */
#include "dialogs/preferences/NuboPageDialog.h"

#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"

namespace {

constexpr int kNameBox = 1699;
constexpr int kColorButton = 1113;
constexpr unsigned kErrorCaptionText = 133;
constexpr unsigned kAddPageLabel = 745;
constexpr unsigned kEmptyNameText = 65200;

} // namespace

CZR_NuboPageDialog::CZR_NuboPageDialog(CZR_NuboPageDialogHost& host, CZR_NuboPage* page) : m_host(host), m_page(page)
{
    m_name.Assign(u"");
    if (m_page) {
        m_name.Assign(m_page->GetName().GetText() ? m_page->GetName().GetText() : u"");
        m_color = m_page->GetColor();
        return;
    }
    m_host.FinishCanvasOperation();
    ResetObjectChangeCounter();
    if (CZR_NuboDocument* document = m_host.GetPageDocument()) {
        m_name.Format(u"Page %d", document->GetNextPageNameNumber());
        // The remainder makes the proposed colours repeat: a document without pages gets index 0,
        // and so does one that holds exactly kPageColorCount pages.
        m_color = GetPageColor(static_cast<int32_t>(document->GetPageCount() % kPageColorCount));
        m_action = m_host.NewPageUndoAction(kAddPageLabel);
        if (m_action)
            m_action->BeginAction(0);
    }
}

// An add-mode action that was never filed is dropped with the dialog.
CZR_NuboPageDialog::~CZR_NuboPageDialog() = default;

bool CZR_NuboPageDialog::OnInitDialog()
{
    m_nameBox.AttachToDialogItem(kNameBox, GetWindowPtr(), GetUserValue());
    m_colorButton.AttachToDialogItem(kColorButton, GetWindowPtr(), GetUserValue());
    ValuesToControls();
    return true;
}

void CZR_NuboPageDialog::ValuesToControls()
{
    m_nameBox.SetText(m_name.GetText() ? m_name.GetText() : u"", true);
    m_colorButton.SetColor(m_color, true);
}

bool CZR_NuboPageDialog::ControlsToValues()
{
    WideStringBuffer typed;
    m_nameBox.GetText(typed);
    // Neither member has been touched when an empty name is refused, so the dialog stays open with
    // its earlier values. A name made of blanks passes this test.
    if (!typed.GetText() || !typed.GetText()[0]) {
        MessageBoxError(GetWindow(), kErrorCaptionText, kEmptyNameText);
        return false;
    }
    m_name.Assign(typed.GetText());
    m_color = m_colorButton.GetColor();
    return true;
}

void CZR_NuboPageDialog::Apply()
{
    if (m_page) {
        m_page->SetName(m_name);
        if (m_page->GetColor() != m_color) {
            m_page->SetColor(m_color);
            CountObjectChange();
        }
        m_host.PagesChanged(false);
        return;
    }
    CZR_NuboDocument* document = m_host.GetPageDocument();
    if (!document)
        return;
    CZR_NuboPage* page = document->AddPage(true);
    if (!page)
        return;
    page->SetName(m_name);
    if (page->GetColor() != m_color) {
        page->SetColor(m_color);
        CountObjectChange();
    }
    // Counted even when the proposed colour matched, because the new page is itself a change.
    CountObjectChange();
    m_added = page;
    if (m_action) {
        // The count is taken after AddPage and so includes the new page: with three pages now,
        // this passes 2.
        m_action->RecordAddPage(*page, page->GetPageNumber(), static_cast<long>(document->GetPageCount() - 1));
        m_action->EndAction(0);
        m_host.PushPageUndoAction(std::move(m_action));
    }
    m_host.PagesChanged(true);
}

bool CZR_NuboPageDialog::OnCommand(int id, const DialogMessage&)
{
    if (id == IDOK) {
        if (ControlsToValues()) {
            Apply();
            End(IDOK);
        }
        return true;
    }
    if (id == IDCANCEL) {
        End(IDCANCEL);
        return true;
    }
    return false;
}
