#include "ui/framework/TooltipWindow.h"

#include "core/Resources.h"
#include "platform/window/CommonControls.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/WindowResourceBridge.h"

#include <string>

bool TooltipWindow::Create(HWND owner)
{
    Destroy();
    m_window =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, u"", WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, ProgramResourceModule(), nullptr);
    if (!m_window)
        return false;
    SendMessageW(m_window, TTM_ACTIVATE, TRUE, 0);
    return true;
}

bool TooltipWindow::AddTool(HWND control, unsigned stringId)
{
    if (!m_window || !control)
        return false;
    std::u16string text;
    FindStringTableEntry(stringId, text);
    TTTOOLINFOW tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.hinst = ProgramResourceModule();
    tool.lpszText = text.data();
    return SendMessageW(m_window, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
}

void TooltipWindow::Destroy()
{
    if (!m_window)
        return;
    if (IsWindow(m_window)) {
        SendMessageW(m_window, TTM_ACTIVATE, FALSE, 0);
        DestroyWindow(m_window);
    }
    m_window = nullptr;
}
