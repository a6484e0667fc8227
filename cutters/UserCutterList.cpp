#include "cutters/UserCutterList.h"

#include "cutters/InstalledAccess.h"

namespace {

// Before the catalogue starts, and after it stops, there is no list to read or write.
class UnavailableUserCutterList final : public UserCutterListAccess {
public:
    bool ReadUserList(CZR_RegistryKey&) override { return false; }
    bool WriteUserList(CZR_RegistryKey&) override { return false; }
};

InstalledAccess<UserCutterListAccess, UnavailableUserCutterList> g_access;

} // namespace

UserCutterListAccess& GetUserCutterListAccess()
{
    return g_access.Get();
}

void InstallUserCutterListAccess(UserCutterListAccess* access)
{
    g_access.Install(access);
}
