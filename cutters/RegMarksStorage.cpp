#include "cutters/RegMarksStorage.h"

#include "cutters/InstalledAccess.h"

namespace {

class UnavailableRegMarksStorage final : public RegMarksStorageAccess {
public:
    bool WriteXml(CZR_NuboRegMarksBase&, CZR_XmlWriter&) override { return false; }
    bool ReadXml(CZR_NuboRegMarksBase&, const XmlElement&) override { return false; }
};

InstalledAccess<RegMarksStorageAccess, UnavailableRegMarksStorage> g_access;

} // namespace

RegMarksStorageAccess& GetRegMarksStorageAccess()
{
    return g_access.Get();
}
void InstallRegMarksStorageAccess(RegMarksStorageAccess* access)
{
    g_access.Install(access);
}
