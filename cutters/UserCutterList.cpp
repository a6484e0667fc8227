#include "cutters/UserCutterList.h"

#include "cutters/InstalledAccess.h"

namespace {

class UnavailableUserCutterList final : public UserCutterListAccess {
public:
    // Stub: the cutter catalogue with the user's cutter list installs the real access.
    bool ReadUserList(CZR_RegistryKey&) override { return false; }
    // Stub: the cutter catalogue with the user's cutter list installs the real access.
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
