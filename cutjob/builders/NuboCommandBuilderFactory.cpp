#include "cutjob/builders/NuboCommandBuilderFactory.h"

#include "cutjob/builders/NuboEcraftCommandBuilder.h"
#include "cutjob/builders/NuboGenericCommandBuilder.h"
#include "cutjob/builders/NuboGraphtecCommandBuilder.h"
#include "cutjob/builders/NuboHpglCommandBuilder.h"
#include "cutjob/builders/NuboLibCutterCommandBuilder.h"
#include "cutters/CutterSettings.h"

CommandBuilderFamily CommandBuilderFamilyFor(const CZR_NuboCutterSettings* settings)
{
    if (!settings)
        return CommandBuilderFamily::kHpgl;
    if (settings->model_key.Equals(u"Brother", true))
        return CommandBuilderFamily::kGeneric;
    if (settings->model_key.Equals(u"CraftwellEcraft", true))
        return CommandBuilderFamily::kEcraft;
    if (settings->model_key.Equals(u"Plugin", true))
        return CommandBuilderFamily::kPlugin;
    if (settings->command_lang == CZR_NuboCutterSettings::kLanguageGpgl)
        return CommandBuilderFamily::kGraphtec;
    return CommandBuilderFamily::kHpgl;
}

std::unique_ptr<CZR_NuboCommandBuilderBase> MakeCommandBuilder(CommandBuilderFamily family)
{
    switch (family) {
    case CommandBuilderFamily::kGeneric:
        return std::make_unique<CZR_NuboGenericCommandBuilder>();
    case CommandBuilderFamily::kGraphtec:
        return std::make_unique<CZR_NuboGraphtecCommandBuilder>();
    case CommandBuilderFamily::kEcraft:
        return std::make_unique<CZR_NuboEcraftCommandBuilder>();
    case CommandBuilderFamily::kPlugin:
        return std::make_unique<CZR_NuboLibCutterCommandBuilder>();
    case CommandBuilderFamily::kHpgl:
        break;
    }
    return std::make_unique<CZR_NuboHpglCommandBuilder>();
}

std::unique_ptr<CZR_NuboCommandBuilderBase> MakeCommandBuilderFor(const CZR_NuboCutterSettings* settings)
{
    return MakeCommandBuilder(CommandBuilderFamilyFor(settings));
}
