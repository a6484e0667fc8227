#pragma once
// Stand-ins shared by the cut preview and jog pad tests, headless and on the desktop: a cutter of
// any brand and model, and an HPGL driver that records its jog calls.

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devices/base/NuboDeviceHpgl.h"

#include <string>
#include <vector>

namespace cutpreviewtest {

class PreviewModel : public CZR_NuboCutterSettings {
public:
    explicit PreviewModel(CZR_NuboCutter* owner) : CZR_NuboCutterSettings(owner, u"Model") {}
};

class PreviewBrand : public CZR_NuboCutter {
public:
    PreviewBrand(int brand, int modelIndex) : m_brand(brand), model(this)
    {
        brand_name.Assign(u"Previewbrand");
        brand_key.Assign(u"previewbrand");
        AddModel(&model);
        current_model = modelIndex;
    }
    int32_t GetOriginCorner() override { return 0; }
    int32_t GetBrandId() override { return m_brand; }
    CZR_NuboDevice* CreateDevice() override { return nullptr; }
    CZR_NuboCutterSettings* GetCurrentSettings() override { return &model; }

    int m_brand;
    PreviewModel model;
};

class JogRecorder : public CZR_NuboDeviceHpgl {
public:
    void JogYPlus(int32_t step) override { calls.push_back("Y+" + std::to_string(step)); }
    void JogYMinus(int32_t step) override { calls.push_back("Y-" + std::to_string(step)); }
    void JogXPlus(int32_t step) override { calls.push_back("X+" + std::to_string(step)); }
    void JogXMinus(int32_t step) override { calls.push_back("X-" + std::to_string(step)); }
    std::vector<std::string> calls;
};

} // namespace cutpreviewtest
