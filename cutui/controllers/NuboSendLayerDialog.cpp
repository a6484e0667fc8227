/*
 * Offers the document's other pages in a list and, on OK, sends the current page's selection to
 * the chosen one under a single undo step. The constructor opens that step before the window
 * exists, OnInitDialog fills m_targets beside the list rows, and Send turns the chosen row back
 * into a page through m_targets. The step reaches the host only after CopyToPage has succeeded.
 */
#include "cutui/controllers/NuboSendLayerDialog.h"

#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

namespace {

constexpr int kLayerText = 1170;
constexpr int kPageList = 1167;
constexpr int kCopyBox = 1169;
constexpr unsigned kSendLayerLabel = 65201;

} // namespace

CZR_NuboSendLayerDialog::CZR_NuboSendLayerDialog(CZR_NuboSendLayerDialogHost& host) : m_host(host)
{
    m_host.FinishToolOperations();
    ResetObjectChangeCounter();
    m_action = m_host.NewSendUndoAction(kSendLayerLabel);
    if (m_action)
        m_action->BeginAction(0);
}

// An action that was never filed is dropped with the dialog.
CZR_NuboSendLayerDialog::~CZR_NuboSendLayerDialog() = default;

bool CZR_NuboSendLayerDialog::OnInitDialog()
{
    m_layerText.AttachToDialogItem(kLayerText, GetWindowPtr(), GetUserValue());
    m_pageList.AttachToDialogItem(kPageList, GetWindowPtr(), GetUserValue());
    m_copyBox.AttachToDialogItem(kCopyBox, GetWindowPtr(), GetUserValue());
    // "Make a copy" is not offered: the layer always moves.
    ShowWindow(GetDlgItem(GetWindow(), kCopyBox), SW_HIDE);
    m_targets.clear();
    CZR_NuboDocument* document = m_host.GetSendDocument();
    CZR_NuboPage* current = document ? document->GetCurrentPage() : nullptr;
    const char16_t* layerName = u"-----";
    if (current && current->GetSelection().Count() == 1) {
        const WideStringBuffer& name = current->GetSelection().GetObjects().front()->GetName();
        if (name.GetText())
            layerName = name.GetText();
    }
    // The name goes in as an argument, so a percent sign in it is not read as a format.
    m_layerText.SetTextFormat(true, u"%s", layerName);
    if (document) {
        for (size_t i = 0; i < document->GetPageCount(); ++i) {
            CZR_NuboPage* page = document->GetPage(i);
            if (page == current)
                continue;
            // Row and vector index must stay equal: with pages 0, 1 and 2 and page 1 current, rows
            // 0 and 1 stand for pages 0 and 2. A nameless page still gets an empty row for that
            // reason.
            m_targets.push_back(page);
            m_pageList.AddString(page->GetName().GetText() ? page->GetName().GetText() : u"");
        }
    }
    if (!m_targets.empty())
        m_pageList.SetSelection(0);
    return true;
}

void CZR_NuboSendLayerDialog::Send()
{
    const int chosen = m_pageList.GetSelection(nullptr);
    CZR_NuboDocument* document = m_host.GetSendDocument();
    CZR_NuboPage* current = document ? document->GetCurrentPage() : nullptr;
    // The sign is tested before the cast, which would turn -1 into a huge index. With a single
    // page m_targets is empty and no row passes.
    if (chosen < 0 || static_cast<size_t>(chosen) >= m_targets.size() || !current ||
        current->GetSelection().Count() == 0)
        return;
    const bool copy = m_copyBox.IsChecked();
    if (!current->GetSelection().CopyToPage(m_targets[static_cast<size_t>(chosen)], copy, m_action.get()))
        return;
    if (m_action) {
        // The step is closed while still owned here; the move below leaves m_action null.
        m_action->EndAction(0);
        m_host.PushSendUndoAction(std::move(m_action));
    }
    m_host.SelectionSent(!copy);
}

bool CZR_NuboSendLayerDialog::OnCommand(int id, const DialogMessage&)
{
    if (id == IDOK) {
        Send();
        End(IDOK);
        return true;
    }
    if (id == IDCANCEL) {
        End(IDCANCEL);
        return true;
    }
    return false;
}
