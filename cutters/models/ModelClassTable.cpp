// What the constructor of each table-driven model class sets, and which standard presets the
// class offers. A class without a preset row offers "Blade" (offset 12, overcut 40) and "Pen" and
// the base material presets ("Cut" and "Pen").

#include "cutters/models/TableModelSettings.h"

#include <cstring>

namespace model_tables {

namespace {

constexpr int32_t kHpgl = CZR_NuboCutterSettings::kLanguageHpgl;
constexpr int32_t kDmpl = CZR_NuboCutterSettings::kLanguageDmpl;
constexpr uint32_t kCDE = kSetOptionsCDE;
constexpr uint32_t kAuto = kSetAutoScan;

// Columns: class, fixed model key, key when the brand gives none, feature flags ORed in, model
// variant, command language, first and second marks, registration-mark mode, marks handed out,
// switches.
// clang-format off
const ModelClassRow kClassRows[] = {
    {"AmCoZaHpgl", u"AM-Generic HPGL", nullptr, 0x8007, 2, kHpgl, Marks::Peldra3t, Marks::None, 1, MarksOut::First, 0},
    {"AmCoZaDmpl", u"AM-Generic DMPL", nullptr, 0x8007, 2, kDmpl, Marks::Peldra3t, Marks::None, 1, MarksOut::First, 0},
    {"AmCoZaVSeriesCom", nullptr, nullptr, 0x8007, 2, kHpgl, Marks::Peldra3t, Marks::None, 1, MarksOut::First, 0},
    {"AmCoZaVSeriesPrinter", nullptr, nullptr, 0x8007, 2, kHpgl, Marks::Peldra3t, Marks::None, 1, MarksOut::First, 0},
    {"AmCoZaVSmartV3", nullptr, nullptr, 0x8007, 2, kHpgl, Marks::Peldra3t, Marks::None, 1, MarksOut::First, 0},
    {"AmCoZaVAutoV6", nullptr, nullptr, 0x8007, 2, kDmpl, Marks::Tenneth, Marks::None, 2, MarksOut::First, kAuto},
    {"AmCoZaVSmartPlusV31360", u"V-Smart+ V3-1360", nullptr, 0x8007, 2, kDmpl, Marks::Tenneth, Marks::None, 2, MarksOut::First, kAuto},
    {"AnaGraph", nullptr, nullptr, 0x8007, 2, kHpgl, Marks::Peldra3t, Marks::None, 1, MarksOut::First, 0},
    {"AnaGraphAE", nullptr, nullptr, 0x8007, 2, kHpgl, Marks::Peldra3t, Marks::None, 1, MarksOut::First, 0},
    {"AnaGraphAEE", nullptr, nullptr, 0x8007, 2, kHpgl, Marks::Peldra3t, Marks::None, 1, MarksOut::First, 0},
    {"Asc365", u"ASC365", nullptr, 0x8001, kLeave, kLeave, Marks::Peldra3t, Marks::None, 1, MarksOut::First, 0},
    {"BlackCat", nullptr, nullptr, 0x8007, 2, kLeave, Marks::Peldra3t, Marks::None, 1, MarksOut::First, kCDE},
    {"BlackCatPro", nullptr, u"BlackCat_CougarPro", 0x800b, 8, kLeave, Marks::AutoScan, Marks::None, 2, MarksOut::First, 0},
    {"Brother", nullptr, u"Brother", 0, kLeave, kLeave, Marks::None, Marks::None, 0, MarksOut::None, 0},
    {"Craftwell", nullptr, u"CraftwellEcraft", 0, kLeave, kLeave, Marks::None, Marks::None, 0, MarksOut::None, 0},
    {"CutPlugin", nullptr, u"Plugin", 0, kLeave, kLeave, Marks::None, Marks::None, 0, MarksOut::None, kResetIgnoresMask},
    {"Calortrans", nullptr, nullptr, 0x8207, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"CalortransCT", nullptr, nullptr, 0x8207, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"CutOk", u"DC", nullptr, 0x8005, kLeave, kLeave, Marks::Gazelle3t, Marks::None, 1, MarksOut::First, 0},
    {"Gazelle", u"Gazelle", nullptr, 0x8005, kLeave, kLeave, Marks::Gazelle3t, Marks::None, 1, MarksOut::First, 0},
    {"MorlinSL", u"MORLIN-SL", nullptr, 0x8007, 2, kDmpl, Marks::Peldra3t, Marks::None, 1, MarksOut::First, 0},
    {"MorlinSLA", u"MORLIN-SLA", nullptr, 0x8007, 8, kDmpl, Marks::Tenneth, Marks::None, 2, MarksOut::First, kAuto},
    {"FocusBindingFpt", u"FocusBindingFpt", nullptr, 0x8007, 2, kHpgl, Marks::Peldra3t, Marks::None, 1, MarksOut::First, 0},
    {"Peldra", nullptr, nullptr, 0x8007, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, kCDE | kCustomPreset10And50},
    {"PeldraPro", u"PeldraCxPro", nullptr, 0x800b, kLeave, kLeave, Marks::Kovari, Marks::None, 2, MarksOut::First, kCDE},
    {"Tavix", nullptr, nullptr, 0x80004, 8, kLeave, Marks::Tavix, Marks::None, 2, MarksOut::First, kSetOptionB},
    {"TavixIVorn", u"i-Vorn", nullptr, 0x80004, 8, kLeave, Marks::TavixIVorn, Marks::None, 2, MarksOut::First, kSetOptionB},
    {"GerCutter", nullptr, u"Ger", 0x8003, kLeave, kLeave, Marks::None, Marks::None, 0, MarksOut::None, 0},
    {"Goldcut", nullptr, nullptr, 0x8007, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"GoldcutJk", nullptr, nullptr, 0x8007, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"Ioline", nullptr, nullptr, 0x8007, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"Liyu", nullptr, nullptr, 0x8007, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"Rheinstern", nullptr, nullptr, 0x8007, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"RheinsternLB", nullptr, nullptr, 0x8007, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"Redsail", u"RS", nullptr, 0x8007, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"SignMaxSm", u"SM", nullptr, 0x8007, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"VicSign", nullptr, nullptr, 0x8007, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"KovariManual", u"KovariManual", nullptr, 0x8007, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"KingCut", nullptr, nullptr, 0x8207, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"PCut", nullptr, nullptr, 0x8207, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"Refine", nullptr, nullptr, 0x8207, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"Secabo", nullptr, nullptr, 0x8207, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"Orvane", nullptr, nullptr, 0x8207, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"PixMax", u"721", nullptr, 0x8207, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"Knk", nullptr, nullptr, 0x8207, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, kCDE},
    {"KnkZing", nullptr, nullptr, 0x8207, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, kCDE | kSetOptionA},
    {"KnkZingAir", nullptr, nullptr, 0x8207, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, kCDE | kSetOptionA},
    {"Zintra", nullptr, nullptr, 0x8007, 2, kLeave, Marks::Plain3t, Marks::AutoScan, 1, MarksOut::First, 0},
    {"ZintraAbh", nullptr, nullptr, 0x8007, 2, kLeave, Marks::Plain3t, Marks::AutoScan, 1, MarksOut::First, 0},
    {"ZintraZqb720", nullptr, nullptr, 0x8007, 2, kLeave, Marks::Plain3t, Marks::AutoScan, 2, MarksOut::Second, kAuto},
    {"ZintraZqb720s", nullptr, nullptr, 0x8007, 2, kLeave, Marks::Plain3t, Marks::AutoScan, 2, MarksOut::Second, kAuto},
    {"JanomeArtisticCut", u"JanomeArtisticCut", nullptr, 0x800b, 8, kLeave, Marks::Kovari, Marks::Plain3t, 1, MarksOut::Second, kCDE | kResetBothMarks},
    {"Katana", u"Katana", nullptr, 0x8003, kLeave, kLeave, Marks::None, Marks::None, 0, MarksOut::None, 0},
    {"KovariAutoMark", nullptr, nullptr, 0x800b, 8, kLeave, Marks::Kovari, Marks::None, 2, MarksOut::First, kCDE},
    {"MasterDodizOdater", u"MasterVC", nullptr, 0x8003, kLeave, kLeave, Marks::Plain3t, Marks::None, 0, MarksOut::First, 0},
    {"MutohValueCut", u"VC", nullptr, 0x8007, 8, kDmpl, Marks::Mutoh, Marks::None, 2, MarksOut::First, kAuto},
    {"Pazzles", u"Pazzles", nullptr, 0x8001, kLeave, kLeave, Marks::None, Marks::None, 0, MarksOut::None, 0},
    {"PazzlesMighty", u"PazzlesMighty", nullptr, 0x8003, kLeave, kLeave, Marks::Plain3t, Marks::None, 0, MarksOut::First, 0},
    {"PazzlesVue", u"PazzlesVue", nullptr, 0x8009, 496, kLeave, Marks::Pazzles, Marks::None, 2, MarksOut::First, 0},
    {"PlotterGenericHpgl", u"PlotterGenericHpgl", nullptr, 0x8007, 2, kHpgl, Marks::Peldra3t, Marks::None, 1, MarksOut::First, 0},
    {"PlotterGenericDmpl", u"PlotterGenericDmpl", nullptr, 0x8007, 2, kDmpl, Marks::Peldra3t, Marks::None, 1, MarksOut::First, 0},
    {"PowerCut", nullptr, nullptr, 0x8007, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"PowerCut440Bt", nullptr, nullptr, 0x8007, 2, kDmpl, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"PowerCut740Bt", nullptr, nullptr, 0x8007, 2, kDmpl, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"PowerCutNpc", nullptr, nullptr, 0x8007, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"Rabbit_HX_G", nullptr, u"HX-G", 0x8003, kLeave, kLeave, Marks::None, Marks::None, 0, MarksOut::None, 0},
    {"Rabbit_HX_N", nullptr, u"HX-N", 0x8003, kLeave, kLeave, Marks::None, Marks::None, 0, MarksOut::None, 0},
    {"Ramtin", u"Ramtin", nullptr, 0x8003, kLeave, kLeave, Marks::None, Marks::None, 0, MarksOut::None, 0},
    {"Roland", nullptr, nullptr, 0x5, kLeave, kLeave, Marks::Roland, Marks::None, 2, MarksOut::First, 0},
    {"Saga", u"Saga", nullptr, 0x8007, kLeave, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"SagaArms", u"Saga ARMS", nullptr, 0x8007, kLeave, kLeave, Marks::Torrin3, Marks::None, 2, MarksOut::First, 0},
    {"Seiki", u"Seiki", nullptr, 0x8003, kLeave, kLeave, Marks::None, Marks::None, 0, MarksOut::None, 0},
    {"SignKey", nullptr, nullptr, 0x8007, 2, kHpgl, Marks::Peldra3t, Marks::None, 1, MarksOut::First, 0},
    {"Silhouette", u"Silhouette", nullptr, 0x5, kLeave, kLeave, Marks::Silhouette, Marks::None, 2, MarksOut::First, kHideBladeValues},
    {"Xyron", u"XyronWishblade", nullptr, 0x5, kLeave, kLeave, Marks::Silhouette, Marks::None, 2, MarksOut::First, kHideBladeValues},
    {"Summa", nullptr, u"Summa", 0x8003, kLeave, kLeave, Marks::None, Marks::None, 0, MarksOut::None, 0},
    {"SummaHpgl", u"Summa HPGL", nullptr, 0x8007, 0x2008, kHpgl, Marks::Summa, Marks::SummaOposXY, 2, MarksOut::SecondForOposXY, kAuto},
    {"SummaDmpl", u"Summa DMPL", nullptr, 0x8007, 0x2008, kDmpl, Marks::Summa, Marks::SummaOposXY, 2, MarksOut::SecondForOposXY, kAuto},
    {"SummaD60", u"D", nullptr, 0x8007, 0x2008, kDmpl, Marks::Summa, Marks::SummaOposXY, 2, MarksOut::SecondForOposXY, kAuto},
    {"TennethHpgl", u"Generic HPGL", nullptr, 0x8007, 2, kHpgl, Marks::Peldra3t, Marks::None, 1, MarksOut::First, 0},
    {"TennethDmpl", u"Generic DMPL", nullptr, 0x8007, 2, kDmpl, Marks::Peldra3t, Marks::None, 1, MarksOut::First, 0},
    {"TennethL", u"TENETH-L", nullptr, 0x8007, 2, kDmpl, Marks::Peldra3t, Marks::None, 1, MarksOut::First, 0},
    {"TennethA", u"TENETH-A", nullptr, 0x8007, 8, kDmpl, Marks::Tenneth, Marks::None, 2, MarksOut::First, kAuto},
    {"OrvaneSaga", nullptr, nullptr, 0x8207 | 0x2000000, 2, kLeave, Marks::Plain3t, Marks::None, 1, MarksOut::First, 0},
    {"OrvaneLazora3", nullptr, nullptr, 0x8207, 8, kLeave, Marks::Plain3t, Marks::Lazora3, 2, MarksOut::Second, kResetSecondMarksAlways},
    {"OrvaneTorrin3", nullptr, nullptr, 0x8207 | 0x2000000, 8, kLeave, Marks::Plain3t, Marks::Torrin3, 2, MarksOut::Second, kResetSecondMarksAlways},
    {"VinylExpress", nullptr, nullptr, 0x8003, kLeave, kLeave, Marks::None, Marks::None, 0, MarksOut::None, 0},
    {"Graphtec", nullptr, nullptr, 0x200015, 0x200, kLeave, Marks::Graphtec, Marks::None, 2, MarksOut::First, kHideBladeValues | kResetInConstructor},
};
// clang-format on

} // namespace

const ModelClassRow* FindClassRow(const char* className)
{
    // A subclass that adds nothing of its own is built by its parent's constructor.
    for (const char* name = className; name; name = ModelParentName(name)) {
        for (const ModelClassRow& row : kClassRows) {
            if (std::strcmp(row.name, name) == 0)
                return &row;
        }
    }
    return nullptr;
}

} // namespace model_tables
