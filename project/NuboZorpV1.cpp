#include "project/NuboZorpV1.h"

CZR_NuboZorpV1::CZR_NuboZorpV1()
{
    m_version = 1;
}

CZR_NuboZorpV1::~CZR_NuboZorpV1() = default;

bool CZR_NuboZorpV1::ReadFile(const FilePath& path, CZR_NuboDocument* document, uint32_t)
{
    m_context.filePath = path;
    m_context.document = document;
    m_errorCode = kZorpErrorUnreadable;
    return false;
}

bool CZR_NuboZorpV1::WriteFile(const FilePath&, CZR_NuboDocument*, uint32_t)
{
    m_errorCode = kZorpErrorUnwritable;
    return false;
}
