#include "cutjob/builders/NuboCommandBuilderBase.h"

#include "cutters/CutMaterialPresetManager.h"

bool CZR_NuboCommandBuilderBase::Begin()
{
    Clear();
    m_bounds = {};
    m_boundsPointCount = 0;
    return true;
}

bool CZR_NuboCommandBuilderBase::GetPresetPassCount(int32_t& passes) const
{
    if (!m_materialPreset || !(m_materialPreset->flags & CZR_NuboCutMaterialPreset::kFlagPasses))
        return false;
    passes = m_materialPreset->passes;
    return true;
}
