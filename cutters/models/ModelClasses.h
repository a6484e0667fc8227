#pragma once
// The table models: every model class whose behaviour is its rows of defaults, constructor values
// and presets (TableModelSettings). Listed with their parents, parents first; the Tavix, Graphtec
// and Craftwell classes and the models with a second tool have files of their own.

#include "cutters/models/TableModelSettings.h"

#include <memory>
#include <span>

using HpglTableModel = TableModelSettings<CZR_NuboCutterSettings_Hpgl>;
using PlainTableModel = TableModelSettings<CZR_NuboCutterSettings>;

// The two Rabbit models group under a class of their own that adds nothing.
class CZR_NuboCutterSettings_Rabbit : public HpglTableModel {
protected:
    using HpglTableModel::HpglTableModel;
};

// clang-format off
#define NUBO_TABLE_MODELS(X) \
    X(Brother, PlainTableModel)                 \
    X(CutPlugin, PlainTableModel)               \
    X(Silhouette, PlainTableModel)              \
    X(Xyron, PlainTableModel)                   \
    X(AmCoZaHpgl, HpglTableModel)               \
    X(AmCoZaDmpl, HpglTableModel)               \
    X(AmCoZaVSeriesCom, HpglTableModel)         \
    X(AmCoZaVSeriesPrinter, HpglTableModel)     \
    X(AmCoZaVSmartV3, HpglTableModel)           \
    X(AmCoZaVAutoV6, HpglTableModel)            \
    X(AmCoZaVSmartPlusV31360, HpglTableModel)   \
    X(AnaGraph, HpglTableModel)                 \
    X(Asc365, HpglTableModel)                   \
    X(BlackCat, HpglTableModel)                 \
    X(BlackCatPro, HpglTableModel)              \
    X(Calortrans, HpglTableModel)               \
    X(CutOk, HpglTableModel)                    \
    X(MorlinSL, HpglTableModel)                 \
    X(MorlinSLA, HpglTableModel)                \
    X(FocusBindingFpt, HpglTableModel)          \
    X(Peldra, HpglTableModel)                   \
    X(PeldraPro, HpglTableModel)                \
    X(Gazelle, HpglTableModel)                  \
    X(GerCutter, HpglTableModel)                \
    X(Goldcut, HpglTableModel)                  \
    X(Zintra, HpglTableModel)                   \
    X(Ioline, HpglTableModel)                   \
    X(JanomeArtisticCut, HpglTableModel)        \
    X(Katana, HpglTableModel)                   \
    X(KingCut, HpglTableModel)                  \
    X(Knk, HpglTableModel)                      \
    X(KovariAutoMark, HpglTableModel)           \
    X(KovariManual, HpglTableModel)             \
    X(Liyu, HpglTableModel)                     \
    X(MasterDodizOdater, HpglTableModel)        \
    X(MutohValueCut, HpglTableModel)            \
    X(Pazzles, HpglTableModel)                  \
    X(PazzlesMighty, HpglTableModel)            \
    X(PazzlesVue, HpglTableModel)               \
    X(PCut, HpglTableModel)                     \
    X(PixMax, HpglTableModel)                   \
    X(PlotterGenericHpgl, HpglTableModel)       \
    X(PlotterGenericDmpl, HpglTableModel)       \
    X(PowerCut, HpglTableModel)                 \
    X(Ramtin, HpglTableModel)                   \
    X(Redsail, HpglTableModel)                  \
    X(Refine, HpglTableModel)                   \
    X(Rheinstern, HpglTableModel)               \
    X(Roland, HpglTableModel)                   \
    X(Saga, HpglTableModel)                     \
    X(SagaArms, HpglTableModel)                 \
    X(Secabo, HpglTableModel)                   \
    X(Seiki, HpglTableModel)                    \
    X(SignKey, HpglTableModel)                  \
    X(SignMaxSm, HpglTableModel)                \
    X(Summa, HpglTableModel)                    \
    X(SummaHpgl, HpglTableModel)                \
    X(SummaDmpl, HpglTableModel)                \
    X(TennethHpgl, HpglTableModel)              \
    X(TennethDmpl, HpglTableModel)              \
    X(TennethL, HpglTableModel)                 \
    X(TennethA, HpglTableModel)                 \
    X(Orvane, HpglTableModel)                   \
    X(VicSign, HpglTableModel)                  \
    X(VinylExpress, HpglTableModel)

#define NUBO_TABLE_SUBMODELS(X) \
    X(AnaGraphAE, CZR_NuboCutterSettings_AnaGraph)             \
    X(AnaGraphAEE, CZR_NuboCutterSettings_AnaGraph)            \
    X(CalortransCT, CZR_NuboCutterSettings_Calortrans)         \
    X(GoldcutJk, CZR_NuboCutterSettings_Goldcut)               \
    X(ZintraAbh, CZR_NuboCutterSettings_Zintra)                \
    X(ZintraZqb720, CZR_NuboCutterSettings_Zintra)             \
    X(ZintraZqb720s, CZR_NuboCutterSettings_Zintra)            \
    X(Ioline600Ae, CZR_NuboCutterSettings_Ioline)              \
    X(IolineClassic, CZR_NuboCutterSettings_Ioline)            \
    X(IolineLP, CZR_NuboCutterSettings_Ioline)                 \
    X(IolineSmartTrac, CZR_NuboCutterSettings_Ioline)          \
    X(IolineStudio, CZR_NuboCutterSettings_Ioline)             \
    X(IolineSummit, CZR_NuboCutterSettings_Ioline)             \
    X(IolineSuper88, CZR_NuboCutterSettings_Ioline)            \
    X(KingCutCA, CZR_NuboCutterSettings_KingCut)               \
    X(KingCutCAH, CZR_NuboCutterSettings_KingCut)              \
    X(KingCutCB, CZR_NuboCutterSettings_KingCut)               \
    X(KingCutCBH, CZR_NuboCutterSettings_KingCut)              \
    X(KingCutCT, CZR_NuboCutterSettings_KingCut)               \
    X(KingCutCTH, CZR_NuboCutterSettings_KingCut)              \
    X(KnkGroovee, CZR_NuboCutterSettings_Knk)                  \
    X(KnkMaxx, CZR_NuboCutterSettings_Knk)                     \
    X(KnkMaxxAir, CZR_NuboCutterSettings_Knk)                  \
    X(KnkXl, CZR_NuboCutterSettings_Knk)                       \
    X(KnkZing, CZR_NuboCutterSettings_Knk)                     \
    X(KnkZingAir, CZR_NuboCutterSettings_Knk)                  \
    X(LiyuHC, CZR_NuboCutterSettings_Liyu)                     \
    X(LiyuHF, CZR_NuboCutterSettings_Liyu)                     \
    X(LiyuHT, CZR_NuboCutterSettings_Liyu)                     \
    X(LiyuSCE, CZR_NuboCutterSettings_Liyu)                    \
    X(LiyuSCL, CZR_NuboCutterSettings_Liyu)                    \
    X(LiyuTC, CZR_NuboCutterSettings_Liyu)                     \
    X(PCutCB, CZR_NuboCutterSettings_PCut)                     \
    X(PCutCR, CZR_NuboCutterSettings_PCut)                     \
    X(PCutCS, CZR_NuboCutterSettings_PCut)                     \
    X(PCutCT, CZR_NuboCutterSettings_PCut)                     \
    X(PCutCTN, CZR_NuboCutterSettings_PCut)                    \
    X(PCutCTO, CZR_NuboCutterSettings_PCut)                    \
    X(PixMax721, CZR_NuboCutterSettings_PixMax)                \
    X(PowerCut440Bt, CZR_NuboCutterSettings_PowerCut)          \
    X(PowerCut740Bt, CZR_NuboCutterSettings_PowerCut)          \
    X(PowerCutNpc, CZR_NuboCutterSettings_PowerCut)            \
    X(Rabbit_HX_G, CZR_NuboCutterSettings_Rabbit)              \
    X(Rabbit_HX_N, CZR_NuboCutterSettings_Rabbit)              \
    X(RefineECO, CZR_NuboCutterSettings_Refine)                \
    X(RefineEH, CZR_NuboCutterSettings_Refine)                 \
    X(RefineEU, CZR_NuboCutterSettings_Refine)                 \
    X(RefineMH, CZR_NuboCutterSettings_Refine)                 \
    X(RefinePro, CZR_NuboCutterSettings_Refine)                \
    X(RheinsternLB, CZR_NuboCutterSettings_Rheinstern)         \
    X(SecaboCIII, CZR_NuboCutterSettings_Secabo)               \
    X(SecaboCIV, CZR_NuboCutterSettings_Secabo)                \
    X(SignKeySK, CZR_NuboCutterSettings_SignKey)               \
    X(SignKeySKA, CZR_NuboCutterSettings_SignKey)              \
    X(SummaD60, CZR_NuboCutterSettings_Summa)                  \
    X(OrvaneCopam, CZR_NuboCutterSettings_Orvane)              \
    X(OrvaneLazora, CZR_NuboCutterSettings_Orvane)             \
    X(OrvaneLazora2, CZR_NuboCutterSettings_Orvane)            \
    X(OrvaneLazora3, CZR_NuboCutterSettings_Orvane)            \
    X(OrvaneMH, CZR_NuboCutterSettings_Orvane)                 \
    X(OrvanePcut, CZR_NuboCutterSettings_Orvane)               \
    X(OrvaneSaga, CZR_NuboCutterSettings_Orvane)               \
    X(OrvaneSC, CZR_NuboCutterSettings_Orvane)                 \
    X(OrvaneSC2, CZR_NuboCutterSettings_Orvane)                \
    X(OrvaneSecabo, CZR_NuboCutterSettings_Orvane)             \
    X(OrvaneTC, CZR_NuboCutterSettings_Orvane)                 \
    X(OrvaneTorrin3, CZR_NuboCutterSettings_Orvane)            \
    X(OrvaneZelvo, CZR_NuboCutterSettings_Orvane)              \
    X(VicSignHL, CZR_NuboCutterSettings_VicSign)               \
    X(VicSignHP, CZR_NuboCutterSettings_VicSign)               \
    X(VicSignHS, CZR_NuboCutterSettings_VicSign)               \
    X(VicSignHSF, CZR_NuboCutterSettings_VicSign)              \
    X(VicSignHSQ, CZR_NuboCutterSettings_VicSign)              \
    X(VicSignHW, CZR_NuboCutterSettings_VicSign)               \
    X(VicSignHWF, CZR_NuboCutterSettings_VicSign)              \
    X(VicSignHWQ, CZR_NuboCutterSettings_VicSign)              \
    X(VinylExpressLynx, CZR_NuboCutterSettings_VinylExpress)   \
    X(VinylExpressQ, CZR_NuboCutterSettings_VinylExpress)      \
    X(VinylExpressQE, CZR_NuboCutterSettings_VinylExpress)     \
    X(VinylExpressR, CZR_NuboCutterSettings_VinylExpress)
// clang-format on

NUBO_TABLE_MODELS(NUBO_DECLARE_TABLE_MODEL)
NUBO_TABLE_SUBMODELS(NUBO_DECLARE_TABLE_MODEL)

// Every model class of the catalogue by its name without the "CZR_NuboCutterSettings_" prefix, in
// the order of the class tree.
std::span<const char* const> ModelClassNames();
// A new settings object of the named class, or null for an unknown name. The key is the brand's
// model key; classes with a fixed key ignore it.
std::unique_ptr<CZR_NuboCutterSettings> CreateModelSettings(const char* className, CZR_NuboCutter* owner,
                                                            const char16_t* modelKey);
