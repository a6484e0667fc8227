#include "cutters/models/ModelClasses.h"

#include "cutters/models/CraftwellSettings.h"
#include "cutters/models/GraphtecSettings.h"
#include "cutters/models/KnkSettings.h"
#include "cutters/models/SilhouetteSettings.h"
#include "cutters/models/SilverBulletSettings.h"
#include "cutters/models/TavixSettings.h"

#include <array>
#include <cstring>

namespace {

struct ParentLink {
    const char* name;
    const char* parent;
};

#define NUBO_PARENT_LINK(Name, Parent) {#Name, #Parent + sizeof("CZR_NuboCutterSettings_") - 1},
const ParentLink kParents[] = {NUBO_TABLE_SUBMODELS(NUBO_PARENT_LINK) NUBO_TAVIX_MODELS(NUBO_PARENT_LINK)};
#undef NUBO_PARENT_LINK

using Maker = std::unique_ptr<CZR_NuboCutterSettings> (*)(CZR_NuboCutter*, const char16_t*);

template <class T> std::unique_ptr<CZR_NuboCutterSettings> Make(CZR_NuboCutter* owner, const char16_t* modelKey)
{
    return std::make_unique<T>(owner, modelKey);
}

struct ModelMaker {
    const char* name;
    Maker make;
};

#define NUBO_MODEL_MAKER(Name, Parent) {#Name, &Make<CZR_NuboCutterSettings_##Name>},
const ModelMaker kMakers[] = {
    NUBO_TABLE_MODELS(NUBO_MODEL_MAKER) NUBO_TABLE_SUBMODELS(NUBO_MODEL_MAKER)
        NUBO_TAVIX_MODELS(NUBO_MODEL_MAKER){"Tavix", &Make<CZR_NuboCutterSettings_Tavix>},
    {"TavixIVorn", &Make<CZR_NuboCutterSettings_TavixIVorn>},
    {"Graphtec", &Make<CZR_NuboCutterSettings_Graphtec>},
    {"Craftwell", &Make<CZR_NuboCutterSettings_Craftwell>},
    {"KnkForce", &Make<CZR_NuboCutterSettings_KnkForce>},
    {"KnkOrbit", &Make<CZR_NuboCutterSettings_KnkOrbit>},
    {"SilhouetteCameo3", &Make<CZR_NuboCutterSettings_SilhouetteCameo3>},
    {"SilhouetteCurio", &Make<CZR_NuboCutterSettings_SilhouetteCurio>},
    {"SilhouettePortrait2", &Make<CZR_NuboCutterSettings_SilhouettePortrait2>},
    {"SilverBullet", &Make<CZR_NuboCutterSettings_SilverBullet>},
    {"SilverBulletPlatinumPro", &Make<CZR_NuboCutterSettings_SilverBulletPlatinumPro>},
    {"SkyCut", &Make<CZR_NuboCutterSettings_SkyCut>},
};
#undef NUBO_MODEL_MAKER

constexpr size_t kModelCount = std::size(kMakers);

const std::array<const char*, kModelCount>& Names()
{
    static const std::array<const char*, kModelCount> names = [] {
        std::array<const char*, kModelCount> all{};
        for (size_t i = 0; i < kModelCount; ++i)
            all[i] = kMakers[i].name;
        return all;
    }();
    return names;
}

} // namespace

namespace model_tables {

const char* ModelParentName(const char* className)
{
    for (const ParentLink& link : kParents) {
        if (std::strcmp(link.name, className) == 0)
            return link.parent;
    }
    return nullptr;
}

} // namespace model_tables

std::span<const char* const> ModelClassNames()
{
    return Names();
}

std::unique_ptr<CZR_NuboCutterSettings> CreateModelSettings(const char* className, CZR_NuboCutter* owner,
                                                            const char16_t* modelKey)
{
    if (!className)
        return nullptr;
    for (const ModelMaker& maker : kMakers) {
        if (std::strcmp(maker.name, className) == 0)
            return maker.make(owner, modelKey);
    }
    return nullptr;
}
