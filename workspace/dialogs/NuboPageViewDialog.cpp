/*
 * Shows a local page in a dialog whose pane and close button follow its size through anchors,
 * measured from the client size noted in OnInitDialog.
 */
#include "workspace/dialogs/NuboPageViewDialog.h"

#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>

bool CZR_NuboPageViewDialog::OnInitDialog()
{
    HWND* dialog = GetWindowPtr();
    const LONG_PTR user = GetUserValue();
    m_pane.AttachToDialogItem(kPageItem, dialog, user);
    m_close.AttachToDialogItem(IDCANCEL, dialog, user);
    RECT client{};
    ::GetClientRect(GetWindow(), &client);
    m_startWidth = client.right;
    m_startHeight = client.bottom;
    m_anchors.Add(&m_pane, false, false, true, true);
    m_anchors.Add(&m_close, true, true, false, false);
    if (CZR_WtlWebBrowserControl* host = m_pane.GetHost()) {
        const HWND window = GetWindow();
        // The handler holds the window handle instead of this object, and IsWindow drops a title
        // that arrives after the window has gone. It is subscribed before NavigateToFile so that
        // an early title is not missed.
        host->titleEvent.Subscribe([window](std::u16string title) {
            if (!title.empty() && IsWindow(window))
                SetWindowTextW(window, title.c_str());
        });
    }
    m_pane.NavigateToFile(m_file);
    return true;
}

bool CZR_NuboPageViewDialog::OnCommand(int id, const DialogMessage& message)
{
    if (id == IDCANCEL || id == IDOK) {
        End(id);
        return true;
    }
    return CZR_Dialog::OnCommand(id, message);
}

bool CZR_NuboPageViewDialog::OnSize(int clientWidth, int clientHeight)
{
    // Until OnInitDialog has noted a size there is nothing to measure from. Shrinking from 600 to
    // 500 gives max(0, -100) = 0.
    if (m_startWidth > 0 || m_startHeight > 0)
        m_anchors.Apply(std::max(0, clientWidth - m_startWidth), std::max(0, clientHeight - m_startHeight));
    return true;
}
