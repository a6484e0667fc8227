#include "cutters/CutterDropList.h"

#include "cutters/InstalledAccess.h"

namespace {

class UnavailableDropListAccess final : public CutterDropListAccess {
public:
    int32_t ResetContent(CZR_ControlDropList*) override { return kDropListError; }
    int32_t AddString(CZR_ControlDropList*, const char16_t*) override { return kDropListError; }
    int32_t GetSelection(CZR_ControlDropList*) override { return kDropListError; }
    int32_t SetSelection(CZR_ControlDropList*, int32_t) override { return kDropListError; }
};

InstalledAccess<CutterDropListAccess, UnavailableDropListAccess> g_access;

} // namespace

CutterDropListAccess& GetCutterDropListAccess()
{
    return g_access.Get();
}
void InstallCutterDropListAccess(CutterDropListAccess* access)
{
    g_access.Install(access);
}
