#pragma once
// The cutter brands. Each brand class owns the settings objects of its models and follows the
// rules of its row in the brand table (BrandTable.h): TableCutterBrand does the work, the named
// classes exist so that the rest of the program (the cut preview, the drivers, the cut dialogs) can
// tell the brands apart, and a few add behaviour of their own.

#include "cutters/Cutter.h"

#include <memory>
#include <vector>

namespace brand_tables {
struct BrandRow;
}

class TableCutterBrand : public CZR_NuboCutter {
public:
    ~TableCutterBrand() override;

    int32_t GetOriginCorner() override;
    int32_t GetBrandId() override;
    bool SelectModel(const char16_t* name) override;
    void SetCurrentModelIndex(int32_t index) override;
    // The driver that the maker installed for this brand's kind makes; null without one.
    CZR_NuboDevice* CreateDevice() override;
    CZR_NuboCutterSettings* GetCurrentSettings() override;
    void GetBrandDisplayName(WideStringBuffer& name) override;
    void GetCurrentModelName(WideStringBuffer& name) override;
    void FillModelCombo(CZR_ControlDropList* list) override;
    void GetSpeedRange(int32_t* minimum, int32_t* maximum) override;
    void GetPressureRange(int32_t* minimum, int32_t* maximum) override;
    int32_t SpeedStepToValue(int32_t step) override;
    int32_t SpeedValueToStep(int32_t value) override;
    void GetSpeedText(int32_t step, WideStringBuffer& text) override;
    void GetPressureText(int32_t value, WideStringBuffer& text) override;
    void OrientPoint(double* x, double* y) override;

    // The settings object that a model index selects: the model with that index, or the one whose
    // settings it uses; the first model for an index no model has. The device finder reads the
    // connection of the current model through it.
    virtual CZR_NuboCutterSettings* GetSettingsForIndex(int32_t index);
    // The settings class each registered model was built as (without "CZR_NuboCutterSettings_").
    const char* GetModelClassName(size_t position) const;
    const brand_tables::BrandRow& GetRow() const { return *m_row; }

protected:
    // Builds the models of the row and applies its identity.
    explicit TableCutterBrand(const char* className);

    const brand_tables::BrandRow* m_row;
    std::vector<std::unique_ptr<CZR_NuboCutterSettings>> m_settings; // one per model row
    std::vector<CZR_NuboCutterSettings*> m_byIndex; // what each index from 0 selects
};

// clang-format off
#define NUBO_PLAIN_BRANDS(X) \
    X(AmCoZa) X(AnaGraph) X(Asc365) X(BlackCat) X(BossKut) X(Brother) X(Calortrans) X(CutOk) X(Morlin) \
    X(FocusBinding) X(Peldra) X(PeldraKovari) X(Tavix) X(TavixIVorn) X(GerCutter) X(Goldcut) X(Graphtec) \
    X(Zintra) X(Ioline) X(Janome) X(Katana) X(KingCut) X(Knk) X(KnkForce) X(KnkOrbit) X(Liyu) \
    X(MasterDodizOdater) X(Mutoh) X(MyDigiDi) X(Pazzles) X(PazzlesMighty) X(PazzlesVue) X(PCut) X(PixMax) \
    X(PlotterGeneric) X(PowerCut) X(Rabbit) X(Ramtin) X(Redsail) X(Refine) X(Rheinstern) X(Secabo) X(Seiki) \
    X(SignMax) X(SignKey) X(SilhouetteCameo3) X(SilhouettePortrait2) X(SilhouetteCurio) X(SilverBullet) \
    X(SkyCut) X(Summa) X(Tenneth) X(VicSign) X(VinylExpress) X(Xyron)
// clang-format on

#define NUBO_DECLARE_BRAND(Name)                                                                                       \
    class CZR_NuboCutter_##Name : public TableCutterBrand {                                                            \
    public:                                                                                                            \
        CZR_NuboCutter_##Name() : TableCutterBrand(#Name) {}                                                           \
    };
NUBO_PLAIN_BRANDS(NUBO_DECLARE_BRAND)
#undef NUBO_DECLARE_BRAND

// Its X axis runs the other way: the conversions change sign.
class CZR_NuboCutter_Craftwell : public TableCutterBrand {
public:
    CZR_NuboCutter_Craftwell() : TableCutterBrand("Craftwell") {}
    double DeviceToDocX(double value) override;
    double DocToDeviceX(double value) override;
};

// The STIKA starts at the top left, the other models at the bottom left.
class CZR_NuboCutter_Roland : public TableCutterBrand {
public:
    CZR_NuboCutter_Roland() : TableCutterBrand("Roland") {}
    int32_t GetOriginCorner() override;
};

class CZR_NuboCutter_Silhouette : public TableCutterBrand {
public:
    CZR_NuboCutter_Silhouette() : CZR_NuboCutter_Silhouette("Silhouette") {}

protected:
    // The Silhouette constructor, then the identity of the derived brand's row.
    explicit CZR_NuboCutter_Silhouette(const char* className);
};

class CZR_NuboCutter_SilhouetteCameo : public CZR_NuboCutter_Silhouette {
public:
    CZR_NuboCutter_SilhouetteCameo() : CZR_NuboCutter_Silhouette("SilhouetteCameo") {}
};

class CZR_NuboCutter_SilhouettePortrait : public CZR_NuboCutter_Silhouette {
public:
    CZR_NuboCutter_SilhouettePortrait() : CZR_NuboCutter_Silhouette("SilhouettePortrait") {}
};

// Models that read their registration marks themselves can be corrected by perspective: the four
// expected mark positions map exactly onto the four measured ones.
class PerspectiveCorrectingBrand : public TableCutterBrand {
public:
    void CorrectPoint(double x, double y, double* outX, double* outY) override;

protected:
    PerspectiveCorrectingBrand(const char* className, std::vector<int32_t> perspectiveModels)
        : TableCutterBrand(className), m_perspectiveModels(std::move(perspectiveModels))
    {
    }

private:
    std::vector<int32_t> m_perspectiveModels;
};

// TORRIN3 and TORRIN3 SE.
class CZR_NuboCutter_Orvane : public PerspectiveCorrectingBrand {
public:
    CZR_NuboCutter_Orvane() : PerspectiveCorrectingBrand("Orvane", {12, 13}) {}
};

// Index 1 would be the Saga ARMS, which the brand does not list.
class CZR_NuboCutter_Saga : public PerspectiveCorrectingBrand {
public:
    CZR_NuboCutter_Saga() : PerspectiveCorrectingBrand("Saga", {1}) {}
};

// Every built-in brand class by its name without "CZR_NuboCutter_", in the catalogue's order of
// construction. A new object of the named class, or null for an unknown name.
std::unique_ptr<CZR_NuboCutter> CreateBrand(const char* className);
