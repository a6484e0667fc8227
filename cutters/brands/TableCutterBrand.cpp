#include "cutters/brands/BrandTable.h"
#include "cutters/brands/CutterBrands.h"

#include "core/DocumentUnits.h"
#include "cutters/CutterDeviceMakers.h"
#include "cutters/CutterDropList.h"
#include "cutters/CutterSettings.h"
#include "cutters/models/ModelClasses.h"
#include "geometry/path/CutCorrection.h"

#include <algorithm>
#include <cstring>

using namespace brand_tables;

namespace {

std::span<const ShownName> SelectNames(const BrandRow& row)
{
    return row.selectNames.empty() ? row.shown : row.selectNames;
}

std::span<const ShownName> ModelNames(const BrandRow& row)
{
    return row.modelNames.empty() ? SelectNames(row) : row.modelNames;
}

struct Range {
    int32_t minimum;
    int32_t maximum;
};

bool IndexIn(int32_t index, std::initializer_list<int32_t> indexes)
{
    return std::find(indexes.begin(), indexes.end(), index) != indexes.end();
}

Range SpeedRange(SpeedRule rule, int32_t model)
{
    switch (rule) {
    case SpeedRule::Wide:
        return {0, 200};
    case SpeedRule::BlackCat:
        if (model == 1)
            return {1, 12};
        return model == 2 || model == 3 ? Range{0, 167} : Range{0, 127};
    case SpeedRule::Small:
        return {1, 9};
    case SpeedRule::Peldra:
    case SpeedRule::Saga:
    case SpeedRule::Kovari:
        return {1, 19};
    case SpeedRule::Tavix:
        if (IndexIn(model, {0, 2, 3, 4, 5, 22}))
            return {1, 13};
        if (IndexIn(model, {1, 10, 16, 17}))
            return {1, 20};
        if (IndexIn(model, {6, 7}))
            return {1, 17};
        if (IndexIn(model, {8, 9}))
            return {1, 15};
        if (IndexIn(model, {11, 12, 13, 14, 15, 20, 21}))
            return {1, 51};
        if (IndexIn(model, {18, 19}))
            return {1, 24};
        return {1, 10};
    case SpeedRule::Graphtec:
        if (model == 5)
            return {1, 50};
        return model == 6 ? Range{1, 110} : Range{1, 10};
    case SpeedRule::Janome:
        return {1, 100};
    case SpeedRule::Katana:
        return {0, 127};
    case SpeedRule::Knk:
        if (model == 2)
            return {1, 168};
        if (model == 4)
            return {1, 20};
        return model == 5 ? Range{1, 38} : Range{1, 19};
    case SpeedRule::KnkForce:
        return {1, 40};
    case SpeedRule::KnkOrbit:
        return {1, 20};
    case SpeedRule::SkyCut:
        return {1, 12};
    case SpeedRule::Mutoh:
        return {1, 51};
    case SpeedRule::Pazzles:
        return {1, 5};
    case SpeedRule::Roland:
        return model == 4 ? Range{12, 40} : Range{1, 50};
    case SpeedRule::SilverBullet:
        return {1, 167};
    case SpeedRule::Base:
    case SpeedRule::TavixIVorn:
    case SpeedRule::Pressure33:
        break;
    }
    return {1, 10};
}

Range PressureRange(SpeedRule rule, int32_t model)
{
    switch (rule) {
    case SpeedRule::Wide:
    case SpeedRule::Peldra:
    case SpeedRule::Saga:
    case SpeedRule::Katana:
    case SpeedRule::KnkForce:
    case SpeedRule::Roland:
    case SpeedRule::SilverBullet:
        return {1, 255};
    case SpeedRule::BlackCat:
        return model == 1 ? Range{1, 159} : Range{1, 255};
    case SpeedRule::Small:
        return {1, 6};
    case SpeedRule::Kovari:
    case SpeedRule::Janome:
    case SpeedRule::KnkOrbit:
    case SpeedRule::SkyCut:
        return {1, 160};
    case SpeedRule::Tavix:
        if (IndexIn(model, {1, 10, 16, 17}))
            return {1, 80};
        if (IndexIn(model, {6, 7, 8, 9}))
            return {1, 70};
        if (IndexIn(model, {11, 12, 13, 14, 15, 20, 21}))
            return {1, 120};
        return IndexIn(model, {18, 19}) ? Range{1, 100} : Range{1, 50};
    case SpeedRule::TavixIVorn:
        return {1, 70};
    case SpeedRule::Graphtec:
    case SpeedRule::Pressure33:
        return {1, 33};
    case SpeedRule::Knk:
        return model == 4 || model == 5 ? Range{1, 160} : Range{1, 255};
    case SpeedRule::Mutoh:
        return {1, 120};
    case SpeedRule::Pazzles:
        return {1, 50};
    case SpeedRule::Base:
        break;
    }
    return {1, 10};
}

// The speed ladder of the Silver Bullet and the larger Black Cat models: single steps up to 10,
// then steps of 5.
int32_t LadderStepToValue(int32_t step)
{
    return step <= 9 ? step + 1 : 5 * step - 35;
}

int32_t LadderValueToStep(int32_t value)
{
    return value <= 10 ? value - 1 : (value - 10) / 5 + 9;
}

} // namespace

TableCutterBrand::TableCutterBrand(const char* className) : m_row(FindBrandRow(className))
{
    static const BrandRow kEmpty{};
    if (!m_row)
        m_row = &kEmpty;
    const BrandRow& row = *m_row;
    for (const ModelRow& model : row.models)
        m_settings.push_back(CreateModelSettings(model.settingsClass, this, model.key));
    kind = row.kind;
    brand_name.Assign(row.brandName ? row.brandName : u"");
    brand_key.Assign(row.brandKey ? row.brandKey : u"");
    for (auto& settings : m_settings) {
        if (!settings)
            continue;
        if (row.unnamedModel) {
            models.push_back(settings.get());
            settings->ResetDefaults(CZR_NuboCutterSettings::kResetAll);
        } else {
            AddModel(settings.get());
        }
    }
    // Which settings object each index selects: its own model's, or the one it shares.
    if (m_settings.size() > 1) {
        for (size_t i = 0; i < row.models.size(); ++i) {
            const size_t index = static_cast<size_t>(row.models[i].index);
            if (m_byIndex.size() <= index)
                m_byIndex.resize(index + 1, nullptr);
            m_byIndex[index] = m_settings[i].get();
        }
        for (const ModelRow& model : row.models) {
            if (model.sharesIndex >= 0)
                m_byIndex[model.index] = m_byIndex[model.sharesIndex];
        }
    }
    current_model = row.currentModel;
    capabilities |= row.capabilities;
    capabilities2 |= row.capabilities2;
}

TableCutterBrand::~TableCutterBrand()
{
    // The models go in reverse order of construction, before the base forgets them.
    models.clear();
    while (!m_settings.empty())
        m_settings.pop_back();
}

int32_t TableCutterBrand::GetOriginCorner()
{
    return m_row->originCorner;
}

int32_t TableCutterBrand::GetBrandId()
{
    return m_row->brandId;
}

bool TableCutterBrand::SelectModel(const char16_t* name)
{
    switch (m_row->select) {
    case SelectRule::Keys:
        return CZR_NuboCutter::SelectModel(name);
    case SelectRule::Shown:
        for (const ShownName& shown : SelectNames(*m_row)) {
            if (name && std::u16string_view(name) == shown.name) {
                current_model = shown.index;
                return true;
            }
        }
        return false;
    case SelectRule::TrueNoChange:
        return true;
    case SelectRule::AlwaysIndex0:
        current_model = 0;
        return true;
    case SelectRule::AlwaysFalse:
        return false;
    case SelectRule::AnyIndex23:
        current_model = 23;
        return true;
    }
    return false;
}

void TableCutterBrand::SetCurrentModelIndex(int32_t index)
{
    switch (m_row->row) {
    case RowRule::Row:
        current_model = index;
        break;
    case RowRule::ShownIndex:
        current_model =
            index >= 0 && static_cast<size_t>(index) < m_row->shown.size() ? m_row->shown[index].index : index;
        break;
    case RowRule::Ignore:
        break;
    case RowRule::Always23:
        current_model = 23;
        break;
    }
}

CZR_NuboDevice* TableCutterBrand::CreateDevice()
{
    CutterDeviceMaker maker = FindCutterDeviceMaker(kind);
    return maker ? maker(*this) : nullptr;
}

CZR_NuboCutterSettings* TableCutterBrand::GetSettingsForIndex(int32_t index)
{
    if (m_settings.empty())
        return nullptr;
    // An index no model has (and every index of a one-model brand, such as the Silhouette family,
    // which tells its machines apart by the index) selects the first model.
    if (index < 0 || static_cast<size_t>(index) >= m_byIndex.size() || !m_byIndex[index])
        return m_settings.front().get();
    return m_byIndex[index];
}

CZR_NuboCutterSettings* TableCutterBrand::GetCurrentSettings()
{
    return GetSettingsForIndex(current_model);
}

const char* TableCutterBrand::GetModelClassName(size_t position) const
{
    return position < m_row->models.size() ? m_row->models[position].settingsClass : nullptr;
}

void TableCutterBrand::GetBrandDisplayName(WideStringBuffer& name)
{
    name.Assign(m_row->displayName ? m_row->displayName : u"");
}

void TableCutterBrand::GetCurrentModelName(WideStringBuffer& name)
{
    if (m_row->name == NameRule::Keys) {
        CZR_NuboCutter::GetCurrentModelName(name);
        return;
    }
    for (const ShownName& shown : ModelNames(*m_row)) {
        if (shown.index == current_model) {
            name.Assign(shown.name);
            return;
        }
    }
}

void TableCutterBrand::FillModelCombo(CZR_ControlDropList* list)
{
    if (m_row->shown.empty()) {
        CZR_NuboCutter::FillModelCombo(list);
        return;
    }
    CutterDropListAccess& access = GetCutterDropListAccess();
    access.ResetContent(list);
    for (const ShownName& shown : m_row->shown)
        access.AddString(list, shown.name);
}

void TableCutterBrand::GetSpeedRange(int32_t* minimum, int32_t* maximum)
{
    const Range range = SpeedRange(m_row->speed, current_model);
    if (minimum)
        *minimum = range.minimum;
    if (maximum)
        *maximum = range.maximum;
}

void TableCutterBrand::GetPressureRange(int32_t* minimum, int32_t* maximum)
{
    const Range range = PressureRange(m_row->speed, current_model);
    if (minimum)
        *minimum = range.minimum;
    if (maximum)
        *maximum = range.maximum;
}

int32_t TableCutterBrand::SpeedStepToValue(int32_t step)
{
    switch (m_row->speed) {
    case SpeedRule::BlackCat:
        if (current_model == 1)
            return step >= 1 && step <= 12 ? 50 * step : 200;
        return LadderStepToValue(step);
    case SpeedRule::SilverBullet:
        return LadderStepToValue(step);
    case SpeedRule::Peldra:
    case SpeedRule::Kovari:
        return 50 * step;
    case SpeedRule::Knk:
        if (current_model == 2)
            return step < 10 ? step : 5 * step - 40;
        return 50 * step;
    default:
        return step;
    }
}

int32_t TableCutterBrand::SpeedValueToStep(int32_t value)
{
    switch (m_row->speed) {
    case SpeedRule::BlackCat:
        if (current_model == 1)
            return std::max(value / 50, 1);
        return LadderValueToStep(value);
    case SpeedRule::SilverBullet:
        return LadderValueToStep(value);
    case SpeedRule::Peldra:
    case SpeedRule::Kovari:
        return value / 50;
    case SpeedRule::Knk:
        if (current_model == 2)
            return value < 10 ? value : value / 5 + 8;
        return value / 50;
    default:
        return value;
    }
}

void TableCutterBrand::GetSpeedText(int32_t step, WideStringBuffer& text)
{
    switch (m_row->speed) {
    case SpeedRule::BlackCat:
    case SpeedRule::Peldra:
    case SpeedRule::Saga:
    case SpeedRule::Kovari:
    case SpeedRule::SilverBullet:
        text.Format(u"%dmm/s", SpeedStepToValue(step));
        return;
    case SpeedRule::Knk:
        if (current_model == 4 || current_model == 5)
            text.Format(u"%d", step);
        else
            text.Format(u"%dmm/s", SpeedStepToValue(step));
        return;
    case SpeedRule::Tavix:
    case SpeedRule::TavixIVorn:
        text.Format(u"%d cm/s", 3 * step);
        return;
    default:
        text.Format(u"%d", SpeedStepToValue(step));
        return;
    }
}

void TableCutterBrand::GetPressureText(int32_t value, WideStringBuffer& text)
{
    if (m_row->speed == SpeedRule::Tavix || m_row->speed == SpeedRule::TavixIVorn)
        text.Format(u"%d g", 5 * value);
    else
        text.Format(u"%d", value);
}

void TableCutterBrand::OrientPoint(double* x, double* y)
{
    if (!x || !y)
        return;
    CZR_NuboCutterSettings* settings = GetCurrentSettings();
    const double ux = settings ? settings->units_inchx : 1016.0;
    const double uy = settings ? settings->units_inchy : 1016.0;
    const CutCorrection correction = GetCutCorrection();
    const int32_t r = correction.cutRotation;
    const double w = correction.rotationWidth;
    const double h = correction.rotationHeight;
    const double px = *x;
    const double py = *y;
    switch (m_row->orient) {
    case OrientRule::Base:
        CZR_NuboCutter::OrientPoint(x, y);
        return;
    case OrientRule::Brother:
        if (r == 0) {
            *x = h * ux - py;
            *y = px;
        }
        return;
    case OrientRule::Craftwell:
        if (r != 0) {
            *x = py - h * uy;
            *y = -px;
        }
        return;
    case OrientRule::Silhouette:
        if (r == 0) {
            *x = h * uy - py;
            *y = px;
        }
        return;
    case OrientRule::Janome:
        if (r == 0) {
            *y = h * uy - py;
        } else {
            *x = py;
            *y = px;
        }
        return;
    case OrientRule::Graphtec:
    case OrientRule::KnkForce:
        if (r == 0) {
            *x = py;
            *y = (m_row->orient == OrientRule::Graphtec ? w * ux : w * uy) - px;
        } else {
            *x = h * ux - px;
            *y = w * uy - py;
        }
        return;
    case OrientRule::Pazzles:
        // The Inspiration's mat is 12 inches wide whatever the page.
        if (r == 0) {
            *x = 12.0 * ux - px;
        } else if (r > 0) {
            *x = py;
            *y = px;
        }
        return;
    case OrientRule::PazzlesVue:
        if (r == 0) {
            *x = h * ux - px;
        } else {
            *x = py;
            *y = px;
        }
        return;
    case OrientRule::Plotter:
        if (r == 0) {
            *x = h * ux - py;
            *y = w * uy - px;
        } else {
            *y = w * uy - py;
        }
        return;
    case OrientRule::Roland:
        if (GetOriginCorner() == 0) {
            if (r == 0) {
                *x = h * uy - py;
                *y = px;
            }
        } else if (r == 0) {
            *x = h * ux - py;
            *y = w * uy - px;
        } else {
            *y = w * uy - py;
        }
        return;
    }
}

// --- The brands with behaviour of their own

double CZR_NuboCutter_Craftwell::DeviceToDocX(double value)
{
    CZR_NuboCutterSettings* settings = GetCurrentSettings();
    const double ux = settings ? settings->units_inchx : 1016.0;
    return -(value / ux * kUnitsPerInch);
}

double CZR_NuboCutter_Craftwell::DocToDeviceX(double value)
{
    CZR_NuboCutterSettings* settings = GetCurrentSettings();
    const double ux = settings ? settings->units_inchx : 1016.0;
    return ux * -(value / kUnitsPerInch);
}

int32_t CZR_NuboCutter_Roland::GetOriginCorner()
{
    return current_model == 4 ? 0 : 2;
}

CZR_NuboCutter_Silhouette::CZR_NuboCutter_Silhouette(const char* className) : TableCutterBrand(className)
{
    // The SD sets the brand margins; the CAMEO and Portrait brands build on it and clear them.
    const bool sd = std::strcmp(className, "Silhouette") == 0;
    const double values[4] = {0.2, 0.8, 0.2, 0.2};
    for (int i = 0; i < 4; ++i)
        brand_values[i] = sd ? values[i] : 0.0;
}

// --- Construction by name

namespace {

using BrandMaker = std::unique_ptr<CZR_NuboCutter> (*)();

template <class T> std::unique_ptr<CZR_NuboCutter> MakeBrand()
{
    return std::make_unique<T>();
}

struct NamedMaker {
    const char* name;
    BrandMaker make;
};

#define NUBO_BRAND_MAKER(Name) {#Name, &MakeBrand<CZR_NuboCutter_##Name>},
const NamedMaker kBrandMakers[] = {
    NUBO_PLAIN_BRANDS(NUBO_BRAND_MAKER){"Craftwell", &MakeBrand<CZR_NuboCutter_Craftwell>},
    {"Roland", &MakeBrand<CZR_NuboCutter_Roland>},
    {"Silhouette", &MakeBrand<CZR_NuboCutter_Silhouette>},
    {"SilhouetteCameo", &MakeBrand<CZR_NuboCutter_SilhouetteCameo>},
    {"SilhouettePortrait", &MakeBrand<CZR_NuboCutter_SilhouettePortrait>},
    {"Orvane", &MakeBrand<CZR_NuboCutter_Orvane>},
    {"Saga", &MakeBrand<CZR_NuboCutter_Saga>}};
#undef NUBO_BRAND_MAKER

} // namespace

std::unique_ptr<CZR_NuboCutter> CreateBrand(const char* className)
{
    if (!className)
        return nullptr;
    for (const NamedMaker& maker : kBrandMakers) {
        if (std::strcmp(maker.name, className) == 0)
            return maker.make();
    }
    return nullptr;
}
