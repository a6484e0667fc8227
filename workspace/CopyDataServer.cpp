#include "workspace/CopyDataServer.h"

#include "platform/window/MessageLoop.h"
#include "platform/window/SocketNotify.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

bool CopyDataServer::Start(HWND window, const std::string& path)
{
    const std::string where = path.empty() ? LocalMessageSocketPath("copydata") : path;
    if (!window || where.empty() || !m_server.Listen(where))
        return false;
    m_window = window;
    return WSAAsyncSelect(m_server.GetDescriptor(), window, kCopyDataSocketMessage, FD_ACCEPT) == 0;
}

void CopyDataServer::Stop()
{
    if (m_server.GetDescriptor() >= 0)
        WSAAsyncSelect(m_server.GetDescriptor(), m_window, 0, 0);
    m_server.Close();
    m_window = nullptr;
}

bool CopyDataServer::OnSocketReady()
{
    uint32_t kind = 0;
    std::vector<uint8_t> data;
    if (!m_window || !m_server.Receive(kind, data))
        return false;
    COPYDATASTRUCT record;
    record.dwData = kind;
    record.cbData = static_cast<DWORD>(data.size());
    record.lpData = data.empty() ? nullptr : data.data();
    SendMessageW(m_window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
    return true;
}
