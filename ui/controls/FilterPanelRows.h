#pragma once
// The filters' panel rows made of the standard controls: a label, a slider and an edit box under
// the host dialog. Start-up installs the builder, so the raster library needs no windows.

#include "imaging/filters/FilterPanel.h"

class FilterPanelRowBuilder : public FilterPanelBuilder {
public:
    bool GrowHost(void* hostDialog, int extraHeight) override;
    // hostDialog is the CZR_Dialog that hosts the panel.
    std::unique_ptr<FilterPanelRow> MakeRow(void* hostDialog, const FilterPanelRowSpec& spec) override;
};

// Installs the one builder of the process (idempotent).
void InstallFilterPanelRows();
