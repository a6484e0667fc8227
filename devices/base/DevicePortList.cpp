#include "devices/base/DevicePortList.h"

#include "core/TextConversion.h"

#include <cstring>

std::u16string GetDisplayName(const CZR_DevicePortInfo& record)
{
    const std::u16string name = record.name.ToWString();
    if (record.kind == kConnectionPrinter)
        return name.empty() ? std::u16string(u"<>") : name;
    std::u16string text =
        !record.path.IsEmpty()
            ? record.path.ToWString()
            : Utf8ToUtf16((record.kind == kConnectionParallel ? "LPT" : "COM") + std::to_string(record.number));
    if (!name.empty())
        text += u" (" + name + u")";
    return text;
}

void GetDisplayName(const CZR_DevicePortInfo& record, char16_t* out)
{
    if (!out)
        return;
    std::u16string text = GetDisplayName(record);
    if (text.size() >= kPortDisplayNameUnits)
        text.resize(kPortDisplayNameUnits - 1);
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(char16_t));
}

std::string SerialDevicePathOf(const CZR_DevicePortInfo& record)
{
    if (!record.path.IsEmpty())
        return record.path.ToUtf8String();
    if (record.number <= 0)
        return {};
    if (record.kind == kConnectionParallel)
        return "/dev/lp" + std::to_string(record.number - 1);
    return "/dev/ttyS" + std::to_string(record.number - 1);
}

bool CZR_DevicePortList::Add(std::unique_ptr<CZR_DevicePortInfo> record)
{
    if (!record)
        return false;
    if (FindByNumber(*record, nullptr))
        return true;
    m_records.push_back(std::move(record));
    return true;
}

CZR_DevicePortInfo* CZR_DevicePortList::FindByNumber(const CZR_DevicePortInfo& record, int* position) const
{
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i]->number == record.number) {
            if (position)
                *position = static_cast<int>(i) + 1;
            return m_records[i].get();
        }
    }
    return nullptr;
}

CZR_DevicePortInfo* CZR_DevicePortList::Get(size_t index) const
{
    return index < m_records.size() ? m_records[index].get() : nullptr;
}
