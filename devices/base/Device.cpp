#include "devices/base/Device.h"

#include "devices/base/NuboLog.h"

#include <cstdarg>

CZR_Device::~CZR_Device()
{
    port.Clear();
}

bool CZR_Device::SetCommSettings(const CZR_DeviceCommSettings& commSettings)
{
    settings = commSettings;
    return true;
}

bool CZR_Device::IsReady()
{
    return true;
}

void CZR_Device::SetLog(CZR_NuboLog* newLog)
{
    log = newLog;
}

void CZR_Device::SetPort(const CZR_DevicePortInfo* record)
{
    if (!record) {
        port.Clear();
        return;
    }
    port = *record;
}

void CZR_Device::SetCancelFlag(const CZR_DeviceCancelFlag* flag)
{
    cancel = flag;
}

bool CZR_Device::IsDigitsW(const char16_t* text, bool allowColon)
{
    if (!text || !text[0])
        return false;
    for (const char16_t* c = text; *c; ++c) {
        if (!((*c >= u'0' && *c <= u'9') || (allowColon && *c == u':')))
            return false;
    }
    return true;
}

bool CZR_Device::IsDigits(const char* text, bool allowColon)
{
    if (!text || !text[0])
        return false;
    for (const char* c = text; *c; ++c) {
        if (!((*c >= '0' && *c <= '9') || (allowColon && *c == ':')))
            return false;
    }
    return true;
}

std::u16string CZR_Device::ToLowerW(const char16_t* text)
{
    std::u16string lowered = text ? text : u"";
    for (char16_t& c : lowered) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + (u'a' - u'A'));
    }
    return lowered;
}

void CZR_Device::LogLine(const char* format, ...)
{
    if (!log)
        return;
    va_list arguments;
    va_start(arguments, format);
    log->PrintfV(format, arguments);
    va_end(arguments);
}
