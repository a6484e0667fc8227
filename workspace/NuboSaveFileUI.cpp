#include "workspace/NuboSaveFileUI.h"

void CZR_NuboSaveFileUI::SetProjectFilter()
{
    // Projects are saved in the one version Save writes back in place.
    m_request.flags |= kFileDialogUseFilters;
    m_request.filters.AddPattern(u"*.vkq4");
    m_request.filterIndex = 1;
}

void CZR_NuboSaveFileUI::SetExportFilters()
{
    m_request.flags |= kFileDialogUseFilters;
    for (const char16_t* pattern : {u"*.svg", u"*.bmp", u"*.gif", u"*.jpg", u"*.png", u"*.tiff"})
        m_request.filters.AddPattern(pattern);
    m_request.filterIndex = 1;
}
