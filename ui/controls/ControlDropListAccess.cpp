#include "ui/controls/ControlDropListAccess.h"

#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/ControlLists.h"

namespace {

int32_t Send(CZR_ControlDropList* list, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!list || !list->GetWindow() || !IsWindow(list->GetWindow()))
        return kDropListError;
    const LRESULT result = SendMessageW(list->GetWindow(), message, wParam, lParam);
    return result < 0 ? kDropListError : static_cast<int32_t>(result);
}

} // namespace

int32_t ControlDropListAccess::ResetContent(CZR_ControlDropList* list)
{
    return Send(list, CB_RESETCONTENT, 0, 0);
}

int32_t ControlDropListAccess::AddString(CZR_ControlDropList* list, const char16_t* text)
{
    return Send(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : u""));
}

int32_t ControlDropListAccess::GetSelection(CZR_ControlDropList* list)
{
    return Send(list, CB_GETCURSEL, 0, 0);
}

int32_t ControlDropListAccess::SetSelection(CZR_ControlDropList* list, int32_t index)
{
    return Send(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void InstallControlDropListAccess()
{
    static ControlDropListAccess access;
    InstallCutterDropListAccess(&access);
}
