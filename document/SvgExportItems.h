#pragma once
// The SVG elements an object hands out for export, owned by the list until taken.

#include "imaging/svg/SvgWriter.h"

#include <memory>
#include <vector>

class SvgExportItemList {
public:
    std::vector<std::unique_ptr<svgtk::CZR_SvgObj>> items;
};
