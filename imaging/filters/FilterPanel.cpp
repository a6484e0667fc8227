#include "imaging/filters/FilterPanel.h"

namespace {

FilterPanelBuilder* g_builder = nullptr;

} // namespace

void SetFilterPanelBuilder(FilterPanelBuilder* builder)
{
    g_builder = builder;
}

FilterPanelBuilder* GetFilterPanelBuilder()
{
    return g_builder;
}
