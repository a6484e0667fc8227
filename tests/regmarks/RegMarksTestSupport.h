#pragma once
// A brand with one model that owns a mark set, and a document whose page holds rectangles.

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboPathList.h"

#include <memory>

// The model answers its mark set; the test chooses the design.
class MarkModel : public CZR_NuboCutterSettings {
public:
    MarkModel(CZR_NuboCutter* owner, const char16_t* key) : CZR_NuboCutterSettings(owner, key) {}
    CZR_NuboRegMarksBase* GetRegMarks() override { return marks.get(); }
    std::unique_ptr<CZR_NuboRegMarksBase> marks;
};

class MarkBrand : public CZR_NuboCutter {
public:
    MarkBrand() : model(this, u"Marker")
    {
        brand_name.Assign(u"Markbrand");
        brand_key.Assign(u"markbrand");
        AddModel(&model);
    }
    int32_t GetOriginCorner() override { return 0; }
    CZR_NuboDevice* CreateDevice() override { return nullptr; }
    CZR_NuboCutterSettings* GetCurrentSettings() override { return &model; }

    MarkModel model;
};

// A rectangle shape in inches.
inline std::unique_ptr<CZR_NuboObject> Rectangle(double left, double top, double right, double bottom)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{left * 96.0, top * 96.0, right * 96.0, bottom * 96.0});
    shape->UpdateBounds();
    return shape;
}

struct PageWithDesign {
    PageWithDesign()
    {
        std::unique_ptr<CZR_NuboObject> shape = Rectangle(1.0, 2.0, 5.0, 4.0);
        added = page->AddObject(shape, 0, nullptr);
    }
    CZR_NuboDocument document;
    CZR_NuboPage* page = document.AddPage(true);
    bool added = false;
};
