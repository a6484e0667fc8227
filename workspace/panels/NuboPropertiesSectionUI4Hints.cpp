#include "workspace/panels/NuboPropertiesSectionUI4Hints.h"

#include "core/WideStringBuffer.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>

namespace {

constexpr int kStartHeight = 100;
constexpr const char16_t* kPageNames[] = {u"index",   u"select_objects", u"edit_shapes", u"drawing",
                                           u"add_text", u"zoom_in",       u"zoom_out",    u"hand_tool",
                                           u"transform_objects", u"weld",  u"import",      u"trace_image"};

char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameNoCase(const std::u16string& a, const std::u16string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return Lower(x) == Lower(y);
           });
}

} // namespace

CZR_NuboPropertiesSectionUI4Hints::CZR_NuboPropertiesSectionUI4Hints(CZR_NuboPropertiesUI4* panel)
    : CZR_NuboPropertiesSectionUI4(panel, kStartHeight)
{
    ClearPageNames();
}

CZR_NuboPropertiesSectionUI4Hints::~CZR_NuboPropertiesSectionUI4Hints()
{
    ClearPageNames();
}

std::u16string CZR_NuboPropertiesSectionUI4Hints::PageName(int page)
{
    if (page < 0 || page >= kPageCount)
        return {};
    return kPageNames[page];
}

void CZR_NuboPropertiesSectionUI4Hints::BuildPageNames()
{
    ClearPageNames();
    const WideStringBuffer& language = GetNuboPreferences().lang_code;
    const bool localized = !language.IsEmpty() && !language.Equals(u"EN", true);
    for (int page = 0; page < kPageCount; ++page) {
        const std::u16string name = kPageNames[page];
        m_plain[page] = name + u".html";
        m_localized[page] = localized ? name + u"_" + language.ToWString() + u".html" : name + u".html";
    }
}

void CZR_NuboPropertiesSectionUI4Hints::ClearPageNames()
{
    m_localized.clear();
    m_plain.clear();
}

bool CZR_NuboPropertiesSectionUI4Hints::AttachControls()
{
    Bind(m_home, kHomeItem);
    Bind(m_back, kBackItem);
    Bind(m_forward, kForwardItem);
    Bind(m_browser, kBrowserItem);
    return true;
}

bool CZR_NuboPropertiesSectionUI4Hints::InitControls()
{
    m_home.SetIconId(406);
    m_back.SetIconId(407);
    m_forward.SetIconId(408);
    if (m_folder.IsEmpty()) {
        FilePath outer;
        outer.SetInModuleFolder(u"Hints");
        m_folder.JoinFolder(u"Hints", outer);
    }
    BuildPageNames();
    return true;
}

bool CZR_NuboPropertiesSectionUI4Hints::OnInitDialog()
{
    ::GetClientRect(m_window, &m_createdClient);
    AttachControls();
    m_anchors.Clear();
    m_anchors.Add(&m_browser, false, false, true, true);
    InitControls();
    m_contentHeight = m_createdClient.bottom;
    return true;
}

int CZR_NuboPropertiesSectionUI4Hints::GetContentHeight()
{
    if (!m_window)
        return kStartHeight;
    RECT rect{};
    ::GetWindowRect(m_window, &rect);
    return rect.bottom - rect.top;
}

bool CZR_NuboPropertiesSectionUI4Hints::OnSize(int clientWidth, int clientHeight)
{
    m_anchors.Apply(clientWidth - static_cast<int>(m_createdClient.right),
                    clientHeight - static_cast<int>(m_createdClient.bottom));
    return true;
}

void CZR_NuboPropertiesSectionUI4Hints::FitToContainer()
{
    HWND parent = m_window ? ::GetParent(m_window) : nullptr;
    if (!parent || parent == HWND_MESSAGE)
        return;
    RECT client{};
    ::GetClientRect(parent, &client);
    if (client.right > 0 && client.bottom > 0)
        MoveWindow(m_window, 0, 0, client.right, client.bottom, TRUE);
}

bool CZR_NuboPropertiesSectionUI4Hints::OnCommand(int id, const DialogMessage& message)
{
    switch (id) {
    case kHomeItem:
        ShowPage(0);
        return true;
    case kBackItem:
        if (m_browser.GetHost())
            m_browser.GetHost()->GoBack();
        return true;
    case kForwardItem:
        if (m_browser.GetHost())
            m_browser.GetHost()->GoForward();
        return true;
    default:
        return CZR_NuboPropertiesSectionUI4::OnCommand(id, message);
    }
}

void CZR_NuboPropertiesSectionUI4Hints::ShowPage(int page)
{
    const auto localized = m_localized.find(page);
    if (localized == m_localized.end())
        return;
    if (!NavigateTo(localized->second))
        NavigateTo(m_plain[page]);
}

bool CZR_NuboPropertiesSectionUI4Hints::NavigateTo(const std::u16string& fileName)
{
    if (fileName.empty() || m_folder.IsEmpty())
        return false;
    FilePath path;
    path.JoinFolder(fileName.c_str(), m_folder);
    if (!path.Exists() || path.IsFolder()) {
        // Names are matched as on the systems the pages were written for: without regard to case.
        path = FilePath();
        FilePathList files;
        if (m_folder.ListFolder(files))
            for (size_t i = 0; i < files.Count(); ++i)
                if (SameNoCase(files.Get(i)->GetFileName(false), fileName) && !files.Get(i)->IsFolder()) {
                    path = *files.Get(i);
                    break;
                }
        if (path.IsEmpty())
            return false;
    }
    return m_browser.NavigateToFile(path);
}
