// One row per brand class: identity, capability words, driver, models in index order and the
// names the brand shows for them.

#include "cutters/brands/BrandTable.h"

#include <cstring>

namespace brand_tables {

namespace {

using S = SelectRule;
using N = NameRule;
using R = RowRule;
using V = SpeedRule;
using O = OrientRule;

constexpr ModelRow M(int32_t index, const char16_t* key, const char* settingsClass)
{
    return {index, key, settingsClass, -1};
}
constexpr ModelRow Shared(int32_t index, const char16_t* key, const char* settingsClass, int32_t sharesIndex)
{
    return {index, key, settingsClass, sharesIndex};
}

// clang-format off
const ModelRow kAmCoZa[] = {
    M(0, u"AM-Generic DMPL", "AmCoZaDmpl"), M(1, u"AM-Generic HPGL", "AmCoZaHpgl"),
    M(2, u"V-Series V-360", "AmCoZaVSeriesPrinter"), M(3, u"V-Series V-800", "AmCoZaVSeriesPrinter"),
    M(4, u"V-Series V-850", "AmCoZaVSeriesCom"), M(5, u"V-Series V-1120", "AmCoZaVSeriesPrinter"),
    M(6, u"V-Series V-1130", "AmCoZaVSeriesCom"), Shared(7, u"V-Series V-1330", "AmCoZaVSeriesCom", 6),
    M(8, u"V-Series V-1360", "AmCoZaVSeriesPrinter"), M(9, u"V-Series V-1660", "AmCoZaVSeriesCom"),
    M(10, u"V-Series V-1700", "AmCoZaVSeriesPrinter"), M(11, u"V-Smart V3-440", "AmCoZaVSmartV3"),
    M(12, u"V-Smart V3-740", "AmCoZaVSmartV3"), M(13, u"V-Smart V3-1080", "AmCoZaVSmartV3"),
    M(14, u"V-Smart V3-1310", "AmCoZaVSmartV3"), M(15, u"V-Smart V3-1660", "AmCoZaVSmartV3"),
    M(16, u"V-Smart+ V3-1360", "AmCoZaVSmartPlusV31360"), M(17, u"V-Auto V6-900", "AmCoZaVAutoV6"),
    M(18, u"V-Auto V6-1500", "AmCoZaVAutoV6"), M(19, u"V-Auto V6-1800", "AmCoZaVAutoV6")};
const ModelRow kAnaGraph[] = {M(0, u"AE", "AnaGraphAE"), M(1, u"AE-E", "AnaGraphAEE")};
const ModelRow kAsc365[] = {M(0, u"ASC365", "Asc365")};
const ModelRow kBlackCat[] = {M(0, u"BlackCat_Cougar", "BlackCat"), M(1, u"BlackCat_Lynx", "BlackCat"),
    M(2, u"BlackCat_CougarPlus", "BlackCat"), M(3, u"BlackCat_CougarPro", "BlackCatPro")};
const ModelRow kBossKut[] = {M(0, u"Gazelle", "Gazelle")};
const ModelRow kBrother[] = {M(0, u"Brother", "Brother")};
const ModelRow kCalortrans[] = {M(0, u"CT", "CalortransCT")};
const ModelRow kCraftwell[] = {M(0, u"CraftwellEcraft", "Craftwell")};
const ModelRow kCutOk[] = {M(0, u"DC", "CutOk")};
const ModelRow kCutPlugin[] = {M(0, u"Plugin", "CutPlugin")};
const ModelRow kFocusBinding[] = {M(0, u"FocusBindingFpt", "FocusBindingFpt")};
const ModelRow kGerCutter[] = {M(0, u"Ger", "GerCutter")};
const ModelRow kGoldcut[] = {M(0, u"JK", "GoldcutJk")};
const ModelRow kGraphtec[] = {M(0, u"CC100", "Graphtec"), M(1, u"CC200", "Graphtec"), M(2, u"CC300", "Graphtec"),
    M(3, u"CE-3000", "Graphtec"), M(4, u"CE-5000", "Graphtec"), M(5, u"CE-6000", "Graphtec"), M(6, u"FC", "Graphtec")};
const ModelRow kIoline[] = {M(0, u"600Ae", "Ioline600Ae"), M(1, u"Classic", "IolineClassic"), M(2, u"LP", "IolineLP"),
    M(3, u"SmartTrac", "IolineSmartTrac"), M(4, u"Studio", "IolineStudio"), M(5, u"Summit", "IolineSummit"),
    M(6, u"Super 88", "IolineSuper88")};
const ModelRow kJanome[] = {M(0, u"JanomeArtisticCut", "JanomeArtisticCut")};
const ModelRow kKatana[] = {M(0, u"Katana", "Katana")};
const ModelRow kKingCut[] = {M(0, u"CA", "KingCutCA"), M(1, u"CA-H", "KingCutCAH"), M(2, u"CB", "KingCutCB"),
    M(3, u"CB-H", "KingCutCBH"), M(4, u"CT", "KingCutCT"), M(5, u"CT-H", "KingCutCTH")};
const ModelRow kKnk[] = {M(0, u"Groove-E", "KnkGroovee"), M(1, u"Maxx", "KnkMaxx"), M(2, u"MaxxAir", "KnkMaxxAir"),
    M(3, u"XL", "KnkXl"), M(4, u"Zing", "KnkZing"), M(5, u"Zing Air", "KnkZingAir")};
const ModelRow kKnkForce[] = {M(0, u"KNKForce", "KnkForce")};
const ModelRow kKnkOrbit[] = {M(0, u"Zing Orbit", "KnkOrbit")};
const ModelRow kLiyu[] = {M(0, u"HC", "LiyuHC"), M(1, u"HF", "LiyuHF"), M(2, u"HT", "LiyuHT"), M(3, u"SC-E", "LiyuSCE"),
    M(4, u"SC-L", "LiyuSCL"), M(5, u"TC", "LiyuTC")};
const ModelRow kMaster[] = {M(0, u"MasterVC", "MasterDodizOdater")};
const ModelRow kMorlin[] = {M(0, u"MORLIN-SL", "MorlinSL")};
const ModelRow kMutoh[] = {M(0, u"VC", "MutohValueCut")};
const ModelRow kMyDigiDi[] = {M(0, u"Curve", "KovariAutoMark"), M(1, u"Pro", "KovariAutoMark")};
const ModelRow kOrvane[] = {M(0, u"Copam", "OrvaneCopam"), M(1, u"Lazora I", "OrvaneLazora"),
    M(2, u"Lazora II", "OrvaneLazora2"), M(3, u"Lazora III", "OrvaneLazora3"), M(4, u"MH", "OrvaneMH"),
    M(5, u"PCUT", "OrvanePcut"), M(6, u"SC", "OrvaneSC"), M(7, u"SC2", "OrvaneSC2"), M(8, u"Secabo", "OrvaneSecabo"),
    M(9, u"TC", "OrvaneTC"), M(10, u"TORRIN", "OrvaneSaga"), M(11, u"TORRIN2", "OrvaneSaga"),
    M(12, u"TORRIN3", "OrvaneTorrin3"), M(13, u"TORRIN3 SE", "OrvaneTorrin3"), M(14, u"Zelvo", "OrvaneZelvo")};
const ModelRow kPazzles[] = {M(0, u"Pazzles", "Pazzles")};
const ModelRow kPazzlesMighty[] = {M(0, u"PazzlesMighty", "PazzlesMighty")};
const ModelRow kPazzlesVue[] = {M(0, u"PazzlesVue", "PazzlesVue")};
const ModelRow kPCut[] = {M(0, u"CB", "PCutCB"), M(1, u"CR", "PCutCR"), M(2, u"CS", "PCutCS"), M(3, u"CT", "PCutCT"),
    M(4, u"CTN", "PCutCTN"), M(5, u"CTO", "PCutCTO")};
const ModelRow kPeldra[] = {M(0, u"PeldraCx", "Peldra"), M(1, u"PeldraCxPro", "PeldraPro"), M(3, u"PeldraSx", "Peldra")};
const ModelRow kPeldraKovari[] = {M(0, u"Kovari", "KovariAutoMark"), M(1, u"KovariManual", "KovariManual")};
const ModelRow kPixMax[] = {M(0, u"721", "PixMax721")};
const ModelRow kPlotterGeneric[] = {M(0, u"PlotterGenericHpgl", "PlotterGenericHpgl"),
    M(1, u"PlotterGenericDmpl", "PlotterGenericDmpl")};
const ModelRow kPowerCut[] = {M(0, u"PowerCut440BT", "PowerCut440Bt"), M(1, u"PowerCutZqb740BT", "PowerCut740Bt"),
    M(2, u"NPC", "PowerCutNpc")};
const ModelRow kRabbit[] = {M(0, u"HX-G", "Rabbit_HX_G"), M(1, u"HX-N", "Rabbit_HX_N")};
const ModelRow kRamtin[] = {M(0, u"Ramtin", "Ramtin")};
const ModelRow kRedsail[] = {M(0, u"RS", "Redsail")};
const ModelRow kRefine[] = {M(0, u"ECO", "RefineECO"), M(1, u"EH", "RefineEH"), M(2, u"EU", "RefineEU"),
    M(3, u"MH", "RefineMH"), M(4, u"Pro", "RefinePro")};
const ModelRow kRheinstern[] = {M(0, u"RheinsternLB", "RheinsternLB")};
const ModelRow kRoland[] = {M(0, u"CX", "Roland"), M(1, u"GS", "Roland"), M(2, u"GX", "Roland"), M(3, u"PNC", "Roland"),
    M(4, u"STIKA", "Roland")};
const ModelRow kSaga[] = {M(0, u"Saga", "Saga")};
const ModelRow kSecabo[] = {M(0, u"CIII", "SecaboCIII"), M(1, u"CIV", "SecaboCIV")};
const ModelRow kSeiki[] = {M(0, u"Seiki", "Seiki")};
const ModelRow kSignKey[] = {M(0, u"SK", "SignKeySK"), M(1, u"SKA", "SignKeySKA")};
const ModelRow kSignMax[] = {M(0, u"SM", "SignMaxSm")};
const ModelRow kSilhouette[] = {M(0, u"Silhouette", "Silhouette")};
const ModelRow kCameo3[] = {M(0, u"Silhouette CAMEO 3", "SilhouetteCameo3")};
const ModelRow kCurio[] = {M(0, u"Silhouette Curio", "SilhouetteCurio")};
const ModelRow kPortrait2[] = {M(0, u"Silhouette Portrait 2", "SilhouettePortrait2")};
const ModelRow kSilverBullet[] = {M(0, u"Professional", "SilverBullet"), M(1, u"Platinum Pro", "SilverBulletPlatinumPro")};
const ModelRow kSkyCut[] = {M(0, u"SkyCut", "SkyCut")};
const ModelRow kSumma[] = {M(0, u"Summa HPGL", "SummaHpgl"), M(1, u"Summa DMPL", "SummaDmpl"), M(2, u"D", "SummaD60")};
const ModelRow kTavix[] = {M(0, u"Tk24", "TavixTk24"), M(1, u"Rindle", "TavixRindle"),
    M(2, u"Vantor 24", "TavixVantor24"), M(3, u"Vantor 24LX", "TavixVantor24LX"),
    Shared(4, u"Vantor 52", "TavixVantor24", 2), Shared(5, u"Vantor 52LX", "TavixVantor24LX", 3),
    M(6, u"Vantor II 24", "TavixVantorII24"), M(7, u"Vantor II 24LX", "TavixVantorII24LX"),
    Shared(8, u"Vantor II 52", "TavixVantorII24", 6), Shared(9, u"Vantor II 52LX", "TavixVantorII24LX", 7),
    M(10, u"Vantor PRO", "TavixVantorPro"), M(11, u"Jandor II", "TavixJandorII"), M(12, u"Jandor III", "TavixJandorIII"),
    M(13, u"Jandor IV", "TavixJandorIV"), M(14, u"Jandor V", "TavixJandorV"), M(15, u"Jandor V LX", "TavixJandorVLX"),
    M(16, u"Merrow III", "TavixMerrowIII"), M(17, u"Merrow III DX", "TavixMerrowIIIDX"),
    M(18, u"Merrow IV", "TavixVantorProII"), M(19, u"Merrow IV LX", "TavixMerrowIVLX"), M(20, u"Vx", "TavixVx"),
    M(21, u"Vx II", "TavixVxII"), M(22, u"Skiro", "TavixSkiro")};
const ModelRow kTavixIVorn[] = {M(0, u"i-Vorn", "TavixIVorn")};
const ModelRow kTenneth[] = {M(0, u"TENETH-L", "TennethL"), M(1, u"TENETH-A", "TennethA")};
const ModelRow kVicSign[] = {M(0, u"HL", "VicSignHL"), M(1, u"HP", "VicSignHP"), M(2, u"HS", "VicSignHS"),
    M(3, u"HSF", "VicSignHSF"), M(4, u"HSQ", "VicSignHSQ"), M(5, u"HW", "VicSignHW"), M(6, u"HWF", "VicSignHWF"),
    M(7, u"HWQ", "VicSignHWQ")};
const ModelRow kVinylExpress[] = {M(0, u"Lynx", "VinylExpressLynx"), M(1, u"Q Series", "VinylExpressQ"),
    M(2, u"QE", "VinylExpressQE"), M(3, u"R Series", "VinylExpressR")};
const ModelRow kXyron[] = {M(0, u"XyronWishblade", "Xyron")};
const ModelRow kZintra[] = {M(0, u"ZintraAbh", "ZintraAbh"), M(1, u"ZintraZqb720", "ZintraZqb720"),
    M(2, u"ZintraZqb720s", "ZintraZqb720s")};

const ShownName kAsc365Shown[] = {{u"ASC-1", 0}};
const ShownName kBlackCatShown[] = {{u"Cougar", 0}, {u"Lynx", 1}, {u"Cougar Plus", 2}, {u"Cougar Pro", 3}};
const ShownName kBossKutShown[] = {{u"Gazelle", 0}};
const ShownName kBrotherShown[] = {{u"ScanNCut", 0}};
const ShownName kCraftwellShown[] = {{u"eCraft", 0}};
const ShownName kFocusBindingShown[] = {{u"FPT-330", 0}, {u"FPT-630", 1}, {u"FPT-1200", 2}};
const ShownName kGerCutterShown[] = {{u"PRO", 0}};
const ShownName kJanomeShown[] = {{u"Artistic Edge", 0}};
const ShownName kKatanaShown[] = {{u"BYF", 0}};
const ShownName kKnkForceShown[] = {{u"Force", 0}};
const ShownName kMasterShown[] = {{u"VC2000", 0}};
const ShownName kMyDigiDiShown[] = {{u"Curve", 0}, {u"Pro", 1}};
const ShownName kPazzlesMightyShown[] = {{u"Mighty Cutter", 0}};
const ShownName kPazzlesShown[] = {{u"Inspiration", 0}};
const ShownName kPazzlesVueShown[] = {{u"Vue", 0}};
const ShownName kPeldraShown[] = {{u"C12/24/48", 0}, {u"C12/24/48 Pro", 1}, {u"S24/48", 3}};
const ShownName kPeldraKovariShown[] = {{u"KOVARI (AutoMark)", 0}, {u"KOVARI (Manual)", 1}};
const ShownName kPlotterGenericShown[] = {{u"HPGL", 0}, {u"DMPL", 1}};
const ShownName kPowerCutShown[] = {{u"440BT", 0}, {u"740BT", 1}, {u"NPC", 2}};
const ShownName kRamtinShown[] = {{u"UK360", 0}, {u"UK720", 1}, {u"UK1350", 2}};
const ShownName kRheinsternShown[] = {{u"LB", 0}};
const ShownName kSeikiShown[] = {{u"T Series", 0}};
const ShownName kSilhouetteShown[] = {{u"SD", 0}};
const ShownName kCameoShown[] = {{u"CAMEO", 1}};
const ShownName kPortraitShown[] = {{u"Portrait", 2}};
const ShownName kSilhouetteNames[] = {{u"SD", 0}, {u"CAMEO", 1}, {u"Portrait", 2}};
const ShownName kCameo3Shown[] = {{u"CAMEO 3", 0}};
const ShownName kCurioShown[] = {{u"Curio", 0}};
const ShownName kPortrait2Shown[] = {{u"Portrait 2", 0}};
// What the brand has always written as its current model; its settings files hold this text.
const ShownName kPortrait2Names[] = {{u"Porrait 2", 0}};
const ShownName kXyronShown[] = {{u"Wishblade", 0}};
const ShownName kZintraShown[] = {{u"ABH", 0}, {u"ZQB720", 1}, {u"ZQB720S", 2}};

constexpr std::span<const ShownName> kNone{};

const BrandRow kRows[] = {
    {"AmCoZa", 2, 1, 3, u"AM.CO.ZA", u"amcoza", u"AM.CO.ZA", 0x102fad7f, 0x40, "CZR_NuboDeviceAmCoZa", 0, false, kAmCoZa, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Wide, O::Base},
    {"AnaGraph", 3, 2, 3, u"ANAgraph Express", u"anagraphexpress", u"AnaGraph Express", 0x160fbd7f, 0x40, "CZR_NuboDeviceAnaGraph", 0, false, kAnaGraph, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Wide, O::Base},
    {"Asc365", 4, 3, 3, u"ASC365", u"ASC365", u"ASC365", 0xc2d7b, 0x40, "CZR_NuboDeviceAsc365", 0, false, kAsc365, kAsc365Shown, kNone, kNone, S::Shown, N::Keys, R::Row, V::Base, O::Base},
    {"BlackCat", 5, 4, 3, u"Black Cat", u"blackcat", u"Black Cat Cougar/Lynx", 0x160fbd7f, 0x40, "CZR_NuboDeviceBlackCatHpgl", 0, false, kBlackCat, kBlackCatShown, kNone, kNone, S::Shown, N::Shown, R::Row, V::BlackCat, O::Base},
    {"BossKut", 12, 14, 3, u"Boss Kut", u"bosskut", u"Boss Kut Gazelle", 0xe2d7b, 0x40, "CZR_NuboDeviceGazelle", 0, false, kBossKut, kBossKutShown, kNone, kNone, S::Keys, N::Keys, R::Row, V::Small, O::Base},
    {"Brother", 6, 5, 0, u"Brother", u"brother", u"Brother", 0x102a015b, 0x80, "CZR_NuboDeviceBrother", 0, false, kBrother, kBrotherShown, kNone, kNone, S::TrueNoChange, N::Keys, R::Ignore, V::Wide, O::Brother},
    {"Calortrans", 7, 6, 3, u"Calortrans", u"calortrans", u"Calortrans", 0x100f2d7f, 0x40, "CZR_NuboDeviceCalortrans", 0, false, kCalortrans, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Base, O::Base},
    {"CutOk", 8, 7, 3, u"CutOK", u"cutok", u"CutOK", 0xe2d7b, 0x40, "CZR_NuboDeviceCutOk", 0, false, kCutOk, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Small, O::Base},
    {"Craftwell", 10, 10, 1, u"Craftwell", u"craftwell", u"Craftwell eCraft", 0x80923, 0, "CZR_NuboDeviceEcraft", 0, false, kCraftwell, kCraftwellShown, kNone, kNone, S::Keys, N::Keys, R::Row, V::Base, O::Craftwell},
    {"Morlin", 20, 11, 3, u"Morlin", u"morlin", u"Morlin", 0x102fad7f, 0x40, "CZR_NuboDeviceMorlin", 0, false, kMorlin, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Wide, O::Base},
    {"FocusBinding", 11, 12, 3, u"Focusbinding", u"focusbinding", u"Focusbinding", 0x160fbd7f, 0x40, "CZR_NuboDeviceFocusBinding", 0, false, kFocusBinding, kFocusBindingShown, kNone, kNone, S::Shown, N::Keys, R::Row, V::Wide, O::Base},
    {"Peldra", 21, 13, 3, u"Peldra", u"peldra", u"Peldra", 0x60f3d7f, 0x40, "CZR_NuboDevicePeldra", 0, false, kPeldra, kPeldraShown, kNone, kNone, S::Shown, N::Shown, R::ShownIndex, V::Peldra, O::Base},
    {"PeldraKovari", 31, 29, 3, u"KOVARI", u"peldra_kovari", u"KOVARI", 0x60f3d7b, 0x40, "CZR_NuboDeviceKovari", 0, false, kPeldraKovari, kPeldraKovariShown, kNone, kNone, S::Shown, N::Keys, R::Row, V::Kovari, O::Base},
    {"Tavix", 13, 17, 3, u"Tavix", u"tavix", u"Tavix", 0x17ef717b, 0x40, "CZR_NuboDeviceTavix", 2, false, kTavix, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Tavix, O::Base},
    {"TavixIVorn", 13, 19, 0, u"Tavix i-Vorn", u"tavixivorn", u"Tavix i-Vorn", 0x17fe317b, 0x40, "CZR_NuboDeviceTavixIVorn", 23, false, kTavixIVorn, kNone, kNone, kNone, S::AnyIndex23, N::Keys, R::Always23, V::TavixIVorn, O::Janome},
    {"GerCutter", 15, 20, 3, u"Gercutter", u"Gercutter", u"Gercutter", 0xc0d7b, 0, "CZR_NuboDeviceGerCutter", 0, false, kGerCutter, kGerCutterShown, kNone, kNone, S::Shown, N::Keys, R::Row, V::Base, O::Base},
    {"Goldcut", 16, 21, 3, u"Goldcut", u"goldcut", u"Goldcut", 0x100f2d7f, 0x40, "CZR_NuboDeviceGoldcut", 0, false, kGoldcut, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Base, O::Base},
    {"Graphtec", 18, 16, 3, u"Graphtec", u"graphtec", u"Graphtec/CraftROBO", 0x60f317b, 0x40, "CZR_NuboDeviceGraphtec", 0, false, kGraphtec, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Graphtec, O::Graphtec},
    {"Zintra", 23, 23, 3, u"Zintra", u"zintra", u"Zintra", 0x100f2d7f, 0x40, "CZR_NuboDeviceZintra", 0, false, kZintra, kZintraShown, kNone, kNone, S::Shown, N::Shown, R::Row, V::Base, O::Base},
    {"Ioline", 24, 58, 3, u"Ioline", u"ioline", u"Ioline", 0x100f2d7f, 0x40, "CZR_NuboDeviceIoline", 0, false, kIoline, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Base, O::Base},
    {"Janome", 25, 25, 2, u"Janome", u"janome", u"Janome", 0x60f3d7b, 0x40, "CZR_NuboDeviceJanome", 0, false, kJanome, kJanomeShown, kNone, kNone, S::AlwaysIndex0, N::Keys, R::Row, V::Janome, O::Janome},
    {"Katana", 26, 26, 3, u"Katana", u"katana", u"Katana", 0x60c117b, 0, "CZR_NuboDeviceKatana", 0, true, kKatana, kKatanaShown, kNone, kNone, S::Shown, N::Keys, R::Row, V::Katana, O::Base},
    {"KingCut", 27, 27, 3, u"KingCut", u"kingcut", u"KingCut", 0x100f2d7f, 0x40, "CZR_NuboDeviceKingCut", 0, false, kKingCut, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Base, O::Base},
    {"Knk", 28, 28, 3, u"KNK", u"knk", u"KNK", 0x360f3d7f, 0x40, "CZR_NuboDeviceKnk", 0, false, kKnk, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Knk, O::Base},
    {"KnkForce", 29, 28, 3, u"KNK Force", u"knk_force", u"KNK Force", 0x700fad7f, 0x4f, "CZR_NuboDeviceKnkForce", 0, true, kKnkForce, kKnkForceShown, kNone, kNone, S::TrueNoChange, N::Keys, R::Ignore, V::KnkForce, O::KnkForce},
    {"KnkOrbit", 30, 28, 3, u"KNK Zing Orbit", u"knkorbit", u"KNK Zing Orbit", 0x360fbd7f, 0x60, "CZR_NuboDeviceKnkOrbit", 0, false, kKnkOrbit, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::KnkOrbit, O::Base},
    {"Liyu", 32, 30, 3, u"Liyu", u"liyu", u"Liyu", 0x100f2d7f, 0x40, "CZR_NuboDeviceLiyu", 0, false, kLiyu, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Base, O::Base},
    {"MasterDodizOdater", 33, 31, 3, u"Master Vinyl Cutter", u"masterdodizodater", u"Master Vinyl Cutter", 0xc0d7b, 0, "CZR_NuboDeviceMasterDodizOdater", 0, false, kMaster, kMasterShown, kNone, kNone, S::Shown, N::Keys, R::Row, V::Base, O::Base},
    {"Mutoh", 34, 32, 3, u"Mutoh", u"mutoh", u"Mutoh", 0x102fad7f, 0x40, "CZR_NuboDeviceMutoh", 0, false, kMutoh, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Mutoh, O::Base},
    {"MyDigiDi", 35, 33, 3, u"MyDigiDi", u"mydigidi", u"MyDigiDi", 0x160f3d7b, 0x40, "CZR_NuboDeviceKovari", 0, false, kMyDigiDi, kMyDigiDiShown, kNone, kNone, S::Shown, N::Keys, R::Row, V::Kovari, O::Base},
    {"Pazzles", 36, 34, 1, u"Pazzles", u"pazzles", u"Pazzles Inspiration", 0x160e1d7b, 0, "CZR_NuboDevicePazzles", 0, false, kPazzles, kPazzlesShown, kNone, kNone, S::Keys, N::Keys, R::Row, V::Pazzles, O::Pazzles},
    {"PazzlesMighty", 38, 34, 3, u"Pazzles Mighty Cutter", u"pazzlesmighty", u"Pazzles Mighty Cutter", 0xc0d7f, 0, "CZR_NuboDevicePazzlesMighty", 0, false, kPazzlesMighty, kPazzlesMightyShown, kNone, kNone, S::Shown, N::Keys, R::Row, V::Base, O::Base},
    {"PazzlesVue", 37, 35, 1, u"Pazzles Vue", u"pazzlesvue", u"Pazzles Vue", 0x160e3d7b, 0x40, "CZR_NuboDevicePazzlesVue", 0, false, kPazzlesVue, kPazzlesVueShown, kNone, kNone, S::Keys, N::Keys, R::Row, V::Pazzles, O::PazzlesVue},
    {"PCut", 39, 36, 3, u"Creation PCut", u"creationpcut", u"Creation PCut", 0x100f2d7f, 0x40, "CZR_NuboDevicePCut", 0, false, kPCut, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Base, O::Base},
    {"PixMax", 40, 37, 3, u"PixMax", u"pixmax", u"PixMax", 0x100f2d7f, 0x40, "CZR_NuboDevicePixMax", 0, false, kPixMax, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Base, O::Base},
    {"PlotterGeneric", 41, 15, 3, u"Plotter Generic", u"plottergeneric", u"Plotter Generic", 0x160fbd7f, 0x40, "CZR_NuboDevicePlotterGeneric", 0, false, kPlotterGeneric, kPlotterGenericShown, kNone, kNone, S::Shown, N::Keys, R::Row, V::Wide, O::Plotter},
    {"PowerCut", 42, 38, 3, u"PowerCut", u"powercut", u"PowerCut", 0x100f2d7f, 0x40, "CZR_NuboDevicePowerCut", 0, false, kPowerCut, kPowerCutShown, kNone, kNone, S::Shown, N::Shown, R::Row, V::Base, O::Base},
    {"Rabbit", 43, 39, 3, u"Rabbit", u"Rabbit", u"Rabbit", 0xc0d7b, 0, "CZR_NuboDeviceRabbit", 0, false, kRabbit, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Base, O::Base},
    {"Ramtin", 44, 40, 3, u"Ramtin", u"ramtin", u"Ramtin", 0xc213b, 0x40, "CZR_NuboDeviceRamtin", 0, false, kRamtin, kRamtinShown, kNone, kNone, S::Shown, N::Keys, R::Row, V::Base, O::Base},
    {"Redsail", 45, 41, 3, u"Redsail", u"redsail", u"Redsail", 0x100f2d7f, 0x40, "CZR_NuboDeviceRedsail", 0, false, kRedsail, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Base, O::Base},
    {"Refine", 46, 42, 3, u"Refine", u"refine", u"Refine", 0x100f2d7f, 0x40, "CZR_NuboDeviceRefine", 0, false, kRefine, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Base, O::Base},
    {"Rheinstern", 47, 43, 3, u"Rheinstern", u"rheinstern", u"Rheinstern", 0x100f2d7f, 0x40, "CZR_NuboDeviceRheinstern", 0, false, kRheinstern, kRheinsternShown, kNone, kNone, S::Shown, N::Shown, R::Row, V::Base, O::Base},
    {"Roland", 48, 44, 2, u"Roland", u"Roland", u"Roland", 0x120e3d7b, 0x40, "CZR_NuboDeviceRoland", 0, false, kRoland, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Roland, O::Roland},
    {"Saga", 49, 45, 3, u"Saga", u"saga", u"Saga", 0xc2d7b, 0x40, "CZR_NuboDeviceSaga", 0, false, kSaga, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Saga, O::Base},
    {"Secabo", 50, 46, 3, u"Secabo", u"secabo", u"Secabo", 0x100f2d7f, 0x40, "CZR_NuboDeviceSecabo", 0, false, kSecabo, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Base, O::Base},
    {"Seiki", 51, 0, 3, u"Seiki", u"Seiki", u"Seiki", 0xc0d7b, 0, "CZR_NuboDeviceSeiki", 0, false, kSeiki, kSeikiShown, kNone, kNone, S::Keys, N::Keys, R::Row, V::Base, O::Base},
    {"SignMax", 53, 48, 3, u"SignMax", u"signmax", u"SignMax", 0x100f2d7f, 0x40, "CZR_NuboDeviceSignMax", 0, false, kSignMax, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Base, O::Base},
    {"SignKey", 52, 47, 3, u"SignKey", u"signkey", u"SignKey", 0x160fbd7f, 0x40, "CZR_NuboDeviceSignKey", 0, false, kSignKey, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Wide, O::Base},
    {"Silhouette", 54, 49, 0, u"Silhouette SD", u"silhouette", u"Silhouette SD", 0x161a297b, 0x40, "CZR_NuboDeviceSilhouette", 0, false, kSilhouette, kSilhouetteShown, kSilhouetteNames, kNone, S::Shown, N::Shown, R::Row, V::Pressure33, O::Silhouette},
    {"SilhouetteCameo", 54, 49, 0, u"Silhouette CAMEO (1/2)", u"silhouette_cameo", u"Silhouette CAMEO (1/2)", 0x161a297b, 0x40, "CZR_NuboDeviceSilhouetteCameo", 1, false, kSilhouette, kCameoShown, kSilhouetteNames, kNone, S::Shown, N::Shown, R::ShownIndex, V::Pressure33, O::Silhouette},
    {"SilhouetteCameo3", 55, 51, 0, u"Silhouette CAMEO 3", u"silhouette_cameo3", u"Silhouette CAMEO 3", 0x561a297b, 0x40, "CZR_NuboDeviceSilhouetteCameo3", 0, false, kCameo3, kCameo3Shown, kNone, kNone, S::AlwaysFalse, N::Shown, R::Ignore, V::Pressure33, O::Silhouette},
    {"SilhouettePortrait", 54, 49, 0, u"Silhouette Portrait", u"silhouette_portrait", u"Silhouette Portrait", 0x161a297b, 0x40, "CZR_NuboDeviceSilhouettePortrait", 2, false, kSilhouette, kPortraitShown, kSilhouetteNames, kNone, S::Shown, N::Shown, R::ShownIndex, V::Pressure33, O::Silhouette},
    {"SilhouettePortrait2", 57, 49, 0, u"Silhouette Portrait 2", u"silhouette_portrait2", u"Silhouette Portrait 2", 0x561a297b, 0x40, "CZR_NuboDeviceSilhouettePortrait2", 0, false, kPortrait2, kPortrait2Shown, kNone, kPortrait2Names, S::AlwaysFalse, N::Shown, R::Ignore, V::Pressure33, O::Silhouette},
    {"SilhouetteCurio", 56, 50, 0, u"Silhouette Curio", u"silhouette_curio", u"Silhouette Curio", 0x561a297b, 0x40, "CZR_NuboDeviceSilhouetteCurio", 0, false, kCurio, kCurioShown, kNone, kNone, S::AlwaysFalse, N::Shown, R::Ignore, V::Pressure33, O::Silhouette},
    {"SilverBullet", 61, 54, 3, u"Silver Bullet", u"silverbullet", u"Silver Bullet", 0x160fbd7f, 0x60, "CZR_NuboDeviceSilverBullet", 0, false, kSilverBullet, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::SilverBullet, O::Base},
    {"SkyCut", 62, 55, 3, u"SkyCut", u"skycut", u"SkyCut", 0x162fbd7f, 0x20, "CZR_NuboDeviceSkyCut", 0, false, kSkyCut, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::SkyCut, O::Base},
    {"Summa", 63, 56, 3, u"Summa", u"summa", u"Summa", 0x100d217b, 0x40, "CZR_NuboDeviceSumma", 0, false, kSumma, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Base, O::Base},
    {"Tenneth", 64, 57, 3, u"Tenneth", u"tenneth", u"Tenneth", 0x102fad7f, 0x40, "CZR_NuboDeviceTenneth", 0, false, kTenneth, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Wide, O::Base},
    {"Orvane", 65, 58, 3, u"Orvane", u"orvane", u"Orvane", 0x100f2d7f, 0x40, "CZR_NuboDeviceOrvane", 0, false, kOrvane, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Base, O::Base},
    {"VicSign", 66, 59, 3, u"VicSign", u"vicsign", u"VicSign", 0x100f2d7f, 0x40, "CZR_NuboDeviceVicSign", 0, false, kVicSign, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Base, O::Base},
    {"VinylExpress", 67, 0, 3, u"Vinyl Express", u"vinylexpress", u"Vinyl Express", 0x100f0d7b, 0, "CZR_NuboDeviceVinylExpress", 0, false, kVinylExpress, kNone, kNone, kNone, S::Keys, N::Keys, R::Row, V::Base, O::Base},
    {"Xyron", 68, 0, 0, u"Xyron", u"xyron", u"Xyron Wishblade", 0x161a217b, 0x40, "CZR_NuboDeviceSilhouette", 0, false, kXyron, kXyronShown, kNone, kNone, S::Keys, N::Keys, R::Row, V::Pressure33, O::Silhouette},
    {"CutPlugin", 71, 15, 0, u"Plugin", u"plugin", u"Plugin", 0xe017b, 0, "CZR_NuboDeviceCutPlugin", 0, true, kCutPlugin, kNone, kNone, kNone, S::AlwaysFalse, N::Keys, R::Ignore, V::Pressure33, O::Silhouette},
};
// clang-format on

} // namespace

std::span<const BrandRow> BrandRows()
{
    return kRows;
}

const BrandRow* FindBrandRow(const char* className)
{
    if (!className)
        return nullptr;
    for (const BrandRow& row : kRows) {
        if (std::strcmp(row.className, className) == 0)
            return &row;
    }
    return nullptr;
}

} // namespace brand_tables
