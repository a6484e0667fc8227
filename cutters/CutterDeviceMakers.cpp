#include "cutters/CutterDeviceMakers.h"

#include <map>
#include <mutex>

namespace {

struct MakerTable {
    std::mutex lock;
    std::map<int32_t, CutterDeviceMaker> makers;
};

MakerTable& Table()
{
    static MakerTable table;
    return table;
}

} // namespace

void InstallCutterDeviceMaker(int32_t kind, CutterDeviceMaker maker)
{
    MakerTable& table = Table();
    const std::lock_guard<std::mutex> hold(table.lock);
    if (maker)
        table.makers[kind] = maker;
    else
        table.makers.erase(kind);
}

CutterDeviceMaker FindCutterDeviceMaker(int32_t kind)
{
    MakerTable& table = Table();
    const std::lock_guard<std::mutex> hold(table.lock);
    const auto found = table.makers.find(kind);
    return found == table.makers.end() ? nullptr : found->second;
}
