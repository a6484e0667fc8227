// The standard blade and material presets of the table-driven model classes: the makers'
// recommended speed and pressure per material, in the order the cut dialogs list them.

#include "cutters/models/TableModelSettings.h"

#include <cstring>

namespace model_tables {

namespace {

constexpr int32_t kCut = CZR_NuboCutMaterialPreset::kTypeCut;
constexpr int32_t kDraw = CZR_NuboCutMaterialPreset::kTypeDraw;
constexpr bool kDefault = true;

// Columns: name, type, speed, pressure, passes (0: not set), move speed (0: the speed), default.
// clang-format off
const MaterialRow kBlackCat[] = {
    {u"Copy Paper", kCut, 67, 50, 0, 0, kDefault},
    {u"Pen", kDraw, 50, 30, 0, 0, false},
};

const MaterialRow kCutOk[] = {
    {u"Copy Paper", kCut, 2, 2, 0, 0, kDefault},
    {u"Construction Paper", kCut, 2, 4, 0, 0, false},
    {u"Cardstock", kCut, 1, 5, 0, 0, false},
    {u"Vellum", kCut, 2, 3, 0, 0, false},
    {u"Vinyl", kCut, 2, 2, 0, 0, false},
    {u"Pen", kCut, 2, 2, 0, 0, false},
};

const MaterialRow kJanome[] = {
    {u"Cardstock (Medium)", kCut, 50, 45, 0, 0, kDefault},
    {u"Cardstock (Heavy)", kCut, 50, 55, 0, 0, false},
    {u"Craft Foam", kCut, 50, 65, 0, 0, false},
    {u"Fabric (Light)", kCut, 50, 45, 0, 0, false},
    {u"Fabric (Heavy)", kCut, 50, 50, 0, 0, false},
    {u"Magnet", kCut, 50, 65, 0, 0, false},
    {u"Paper (Copy/Printer)", kCut, 50, 20, 0, 0, false},
    {u"Vellum (Light)", kCut, 50, 25, 0, 0, false},
    {u"Vinyl", kCut, 50, 45, 0, 0, false},
};

const MaterialRow kKatana[] = {
    {u"Copy Paper", kCut, 2, 40, 0, 0, kDefault},
};

const MaterialRow kKnk[] = {
    {u"Copy Paper", kCut, 10, 50, 0, 0, kDefault},
    {u"Pen", kDraw, 10, 30, 0, 0, false},
};

const MaterialRow kKovari[] = {
    {u"Copy Paper", kCut, 4, 50, 0, 0, kDefault},
    {u"Pen", kDraw, 4, 30, 0, 0, false},
};

const MaterialRow kKnkMaxx[] = {
    {u"Cardstock (Thin)", kCut, 4, 80, 0, 0, kDefault},
    {u"Cardstock (Medium)", kCut, 4, 95, 0, 0, false},
    {u"Cardstock (Thick)", kCut, 4, 110, 2, 0, false},
    {u"Craft Plastic (0.02\")", kCut, 2, 160, 2, 0, false},
    {u"Fabric (Cotton)", kCut, 8, 130, 2, 0, false},
    {u"Felt (Wool Blend)", kCut, 4, 100, 3, 0, false},
    {u"Craft Foam", kCut, 3, 25, 2, 0, false},
    {u"Gum Paste", kCut, 2, 15, 0, 0, false},
    {u"Grungeboard", kCut, 2, 160, 2, 0, false},
    {u"Heat Transfer Vinyl", kCut, 3, 60, 0, 0, false},
    {u"Magnet (Self Adhesive)", kCut, 5, 90, 2, 0, false},
    {u"Mylar (0.007\")", kCut, 5, 110, 2, 0, false},
    {u"Paper (Copy/Printer)", kCut, 6, 50, 0, 0, false},
    {u"Rhinestone (Green Rubber)", kCut, 4, 75, 2, 0, false},
    {u"Rhinestone (Flock)", kCut, 4, 80, 0, 0, false},
    {u"Shrinky Dink", kCut, 3, 130, 0, 0, false},
    {u"Vellum (Light)", kCut, 7, 60, 0, 0, false},
    {u"Vinyl", kCut, 5, 30, 0, 0, false},
    {u"Pen", kDraw, 4, 40, 0, 0, false},
};

// The first three each carry the default mark, so the last of them ends as the default.
const MaterialRow kKnkMaxxAir[] = {
    {u"Acetate (5 mil)", kCut, 88, 55, 0, 0, kDefault},
    {u"Aluminum (Soca Can)", kCut, 11, 170, 0, 0, kDefault},
    {u"Cardstock (Thin)", kCut, 68, 55, 0, 0, kDefault},
    {u"Cardstock (Medium)", kCut, 68, 75, 0, 0, false},
    {u"Cardstock (Thick)", kCut, 48, 95, 0, 0, false},
    {u"Chipboard (0.02\")", kCut, 48, 120, 2, 0, false},
    {u"Chipboard (0.03\")", kCut, 28, 175, 2, 0, false},
    {u"Craft Foam", kCut, 48, 10, 0, 0, false},
    {u"Craft Plastic (0.02\")", kCut, 48, 180, 2, 0, false},
    {u"Fabric (Cotton)", kCut, 48, 75, 2, 0, false},
    {u"Fabric (Denim)", kCut, 48, 160, 2, 0, false},
    {u"Felt (Wool Blend)", kCut, 32, 75, 0, 0, false},
    {u"Magnet (0.035\")", kCut, 68, 180, 0, 0, false},
    {u"Paper (Copy/Printer)", kCut, 48, 15, 0, 0, false},
    {u"Posterboard", kCut, 88, 75, 0, 0, false},
    {u"Rhinestone (Flock)", kCut, 20, 60, 2, 0, false},
    {u"Vellum (Light)", kCut, 88, 20, 0, 0, false},
    {u"Vellum (Heavy)", kCut, 88, 70, 0, 0, false},
    {u"Vinyl", kCut, 68, 10, 0, 0, false},
    {u"Pen", kDraw, 50, 40, 0, 0, false},
};

const MaterialRow kKnkXl[] = {
    {u"Cardstock (Thin)", kCut, 8, 14, 0, 0, kDefault},
    {u"Cardstock (Medium)", kCut, 8, 18, 0, 0, false},
    {u"Cardstock (Thick)", kCut, 8, 24, 2, 0, false},
    {u"Chipboard (0.02\")", kCut, 4, 27, 0, 0, false},
    {u"Chipboard (0.03\")", kCut, 4, 31, 2, 0, false},
    {u"Fabric (Cotton)", kCut, 8, 26, 2, 0, false},
    {u"Heat Transfer Vinyl", kCut, 8, 21, 0, 0, false},
    {u"Paper (Copy/Printer)", kCut, 8, 12, 0, 0, false},
    {u"Vellum (Light)", kCut, 8, 14, 0, 0, false},
    {u"Pen", kDraw, 6, 10, 0, 0, false},
};

const MaterialRow kKnkZing[] = {
    {u"Cardstock (Thin)", kCut, 10, 60, 0, 0, kDefault},
    {u"Cardstock (Medium)", kCut, 10, 90, 0, 0, false},
    {u"Cardstock (Thick)", kCut, 9, 120, 2, 0, false},
    {u"Chipboard (0.02\")", kCut, 9, 140, 0, 0, false},
    {u"Chipboard (0.03\")", kCut, 9, 140, 2, 0, false},
    {u"Fabric (Denim)", kCut, 9, 150, 4, 0, false},
    {u"Fabric (Cotton)", kCut, 9, 85, 2, 0, false},
    {u"Felt (Wool Blend)", kCut, 9, 80, 2, 0, false},
    {u"Craft Foam", kCut, 9, 10, 2, 0, false},
    {u"Icing Sheets", kCut, 10, 40, 0, 0, false},
    {u"Heat Transfer Vinyl", kCut, 10, 40, 0, 0, false},
    {u"Leather (0.035\")", kCut, 9, 100, 2, 0, false},
    {u"Mylar (0.007\")", kCut, 10, 90, 0, 0, false},
    {u"Mylar (0.009\")", kCut, 9, 100, 2, 0, false},
    {u"Paper (20 lb Copy)", kCut, 10, 30, 0, 0, false},
    {u"Posterboard", kCut, 10, 120, 2, 0, false},
    {u"Rhinestone Flock", kCut, 10, 85, 2, 0, false},
    {u"Shrink Film", kCut, 10, 130, 2, 0, false},
    {u"Vellum (Medium)", kCut, 10, 75, 0, 0, false},
    {u"Vellum (Heavy)", kCut, 10, 90, 0, 0, false},
    {u"Vinyl (Wall,Decal)", kCut, 10, 20, 0, 0, false},
    {u"Pen", kDraw, 9, 20, 0, 10, false},
};

// The Zing Air runs the same materials faster.
const MaterialRow kKnkZingAir[] = {
    {u"Cardstock (Thin)", kCut, 16, 60, 0, 0, kDefault},
    {u"Cardstock (Medium)", kCut, 16, 90, 0, 0, false},
    {u"Cardstock (Thick)", kCut, 11, 120, 2, 0, false},
    {u"Chipboard (0.02\")", kCut, 11, 140, 0, 0, false},
    {u"Chipboard (0.03\")", kCut, 11, 140, 2, 0, false},
    {u"Fabric (Denim)", kCut, 11, 150, 4, 0, false},
    {u"Fabric (Cotton)", kCut, 11, 85, 2, 0, false},
    {u"Felt (Wool Blend)", kCut, 11, 80, 2, 0, false},
    {u"Craft Foam", kCut, 11, 10, 2, 0, false},
    {u"Icing Sheets", kCut, 16, 40, 0, 0, false},
    {u"Heat Transfer Vinyl", kCut, 16, 40, 0, 0, false},
    {u"Leather (0.035\")", kCut, 11, 100, 2, 0, false},
    {u"Mylar (0.007\")", kCut, 16, 90, 0, 0, false},
    {u"Mylar (0.009\")", kCut, 11, 100, 2, 0, false},
    {u"Paper (20 lb Copy)", kCut, 16, 30, 0, 0, false},
    {u"Posterboard", kCut, 16, 120, 2, 0, false},
    {u"Rhinestone Flock", kCut, 16, 85, 2, 0, false},
    {u"Shrink Film", kCut, 16, 130, 2, 0, false},
    {u"Vellum (Medium)", kCut, 16, 75, 0, 0, false},
    {u"Vellum (Heavy)", kCut, 16, 90, 0, 0, false},
    {u"Vinyl (Wall,Decal)", kCut, 16, 20, 0, 0, false},
    {u"Pen", kDraw, 10, 20, 0, 10, false},
};

const MaterialRow kPazzles[] = {
    {u"Copy Paper", kCut, 3, 10, 0, 0, kDefault},
    {u"Construction Paper", kCut, 3, 13, 0, 0, false},
    {u"Cardstock", kCut, 3, 15, 0, 0, false},
    {u"Chipboard", kCut, 2, 25, 0, 0, false},
    {u"Vellum", kCut, 3, 14, 0, 0, false},
    {u"Vinyl", kCut, 3, 13, 0, 0, false},
    {u"Pen", kCut, 4, 3, 0, 0, false},
};

const MaterialRow kPazzlesVue[] = {
    {u"Acrylic (0.2 mm)", kCut, 2, 35, 0, 0, false},
    {u"Balsa Wood (1.75 mm)", kCut, 3, 30, 0, 0, false},
    {u"Cardstock (Thick)", kCut, 3, 15, 0, 0, false},
    {u"Cardstock (Smooth)", kCut, 4, 18, 0, 0, false},
    {u"Cardstock (Textured)", kCut, 3, 18, 0, 0, false},
    {u"Chipboard", kCut, 2, 35, 0, 0, false},
    {u"Copy Paper", kCut, 3, 10, 0, 0, kDefault},
    {u"Fabric", kCut, 3, 20, 0, 0, false},
    {u"Fabric Paper", kCut, 2, 15, 0, 0, false},
    {u"Felt Paper (1.75 mm)", kCut, 3, 40, 0, 0, false},
    {u"Flocked Paper", kCut, 3, 15, 0, 0, false},
    {u"Pen", kDraw, 2, 8, 0, 0, false},
};

const MaterialRow kSilhouette[] = {
    {u"Copy Paper", kCut, 10, 10, 0, 0, kDefault},
    {u"Construction Paper", kCut, 10, 25, 0, 0, false},
    {u"Cardstock", kCut, 5, 30, 0, 0, false},
    {u"Vellum", kCut, 3, 14, 0, 0, false},
    {u"Vinyl", kCut, 8, 9, 0, 0, false},
    {u"Pen", kCut, 10, 10, 0, 0, false},
};
// clang-format on

const MaterialList kNone67{{}, {67, 50}};
const MaterialList kNone10{{}, {10, 10}};
const MaterialList kBlackCatList{kBlackCat, {67, 50}};
const MaterialList kCutOkList{kCutOk, {2, 2}};
const MaterialList kJanomeList{kJanome, {50, 50}};
const MaterialList kKatanaList{kKatana, {2, 40}};
const MaterialList kKnkList{kKnk, {10, 50}};
const MaterialList kKovariList{kKovari, {4, 50}};
const MaterialList kKnkMaxxList{kKnkMaxx, {4, 80}};
const MaterialList kKnkMaxxAirList{kKnkMaxxAir, {68, 55}};
const MaterialList kKnkXlList{kKnkXl, {8, 14}};
const MaterialList kKnkZingList{kKnkZing, {10, 50}};
const MaterialList kKnkZingAirList{kKnkZingAir, {10, 50}};
const MaterialList kPazzlesList{kPazzles, {3, 13}};
const MaterialList kPazzlesVueList{kPazzlesVue, {3, 15}};
const MaterialList kSilhouetteList{kSilhouette, {8, 10}, true};
const MaterialList kXyronList{kSilhouette, {8, 10}};

constexpr BladeList kBase = BladeList::Base;
constexpr BladeList kValues = BladeList::Values;
constexpr Pair k12And40{12, 40};

// Columns: class, blade presets, blade offset and overcut, material presets (null: "Cut" and "Pen").
// clang-format off
const ModelPresetRow kPresetRows[] = {
    // "Blade" from the tool's own offset, and "Pen".
    {"Asc365", kBase, {}, nullptr},
    {"Brother", kBase, {}, nullptr},
    {"Craftwell", kBase, {}, nullptr},
    {"CutPlugin", kBase, {}, nullptr},
    {"GerCutter", kBase, {}, nullptr},
    {"Graphtec", kBase, {}, &kNone10},
    {"MasterDodizOdater", kBase, {}, nullptr},
    {"PazzlesMighty", kBase, {}, nullptr},
    {"Peldra", kBase, {}, nullptr},
    {"PeldraPro", kBase, {}, nullptr},
    {"Rabbit_HX_G", kBase, {}, nullptr},
    {"Rabbit_HX_N", kBase, {}, nullptr},
    {"Ramtin", kBase, {}, nullptr},
    {"Rheinstern", kBase, {}, nullptr},
    {"Roland", kBase, {}, nullptr},
    {"Saga", kBase, {}, nullptr},
    {"SagaArms", kBase, {}, nullptr},
    {"Seiki", kBase, {}, nullptr},
    {"Silhouette", kBase, {}, &kSilhouetteList},
    {"Summa", kBase, {}, nullptr},
    {"VinylExpress", kBase, {}, nullptr},
    {"VinylExpressLynx", kBase, {}, nullptr},
    {"VinylExpressQ", kBase, {}, nullptr},
    {"VinylExpressQE", kBase, {}, nullptr},
    {"VinylExpressR", kBase, {}, nullptr},
    {"Xyron", kBase, {}, &kXyronList},
    // Blade values of their own.
    {"ZintraAbh", kValues, {15, 51}, nullptr},
    {"Pazzles", kValues, {38, 46}, &kPazzlesList},
    {"PazzlesVue", kValues, {38, 46}, &kPazzlesVueList},
    {"LiyuTC", kValues, {0, 0}, nullptr},
    {"OrvaneCopam", kValues, {0, 0}, nullptr},
    {"SummaHpgl", kValues, {0, 0}, nullptr},
    {"SummaDmpl", kValues, {0, 0}, &kNone67},
    {"SummaD60", kValues, {0, 0}, &kNone67},
    {"BlackCatPro", BladeList::None, {}, nullptr},
    // Material lists of their own with "Blade" 12, 40 and "Pen".
    {"PlotterGenericDmpl", kValues, k12And40, &kNone67},
    {"BlackCat", kValues, k12And40, &kBlackCatList},
    {"CutOk", kValues, k12And40, &kCutOkList},
    {"Gazelle", kValues, k12And40, &kCutOkList},
    {"JanomeArtisticCut", kValues, k12And40, &kJanomeList},
    {"Katana", kValues, k12And40, &kKatanaList},
    {"Knk", kValues, k12And40, &kKnkList},
    {"KovariAutoMark", kValues, k12And40, &kKovariList},
    {"KovariManual", kValues, k12And40, &kKovariList},
    {"KnkGroovee", kValues, k12And40, &kKnkMaxxList},
    {"KnkMaxx", kValues, k12And40, &kKnkMaxxList},
    {"KnkMaxxAir", kValues, k12And40, &kKnkMaxxAirList},
    {"KnkXl", kValues, k12And40, &kKnkXlList},
    {"KnkZing", kValues, k12And40, &kKnkZingList},
    {"KnkZingAir", kValues, k12And40, &kKnkZingAirList},
};
// clang-format on

} // namespace

const ModelPresetRow* FindPresetRow(const char* className)
{
    for (const ModelPresetRow& row : kPresetRows) {
        if (std::strcmp(row.name, className) == 0)
            return &row;
    }
    return nullptr;
}

} // namespace model_tables
