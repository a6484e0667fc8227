#include "document/NuboObjectImage.h"

CZR_NuboObjectImage::CZR_NuboObjectImage()
{
    m_kind = kObjectKindImage;
}

CZR_NuboObjectImage::~CZR_NuboObjectImage() = default;

bool CZR_NuboObjectImage::SetImage(const CZR_Image&, uint32_t)
{
    return false;
}
