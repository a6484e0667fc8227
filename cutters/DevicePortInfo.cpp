#include "cutters/DevicePortInfo.h"

#include "core/RegistryKey.h"
#include "core/TextConversion.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "cutters/ModelValueName.h"

#include <string>

namespace {

// Distinct words for every kind (by kind number), so no two kinds ever share, and overwrite,
// each other's stored values.
constexpr const char* kKindWords[] = {"usb",      "serial",   "bluetooth", "parallel",   "printer",
                                      "localnet", "airprint", "tcp",       "bluetoothle"};
constexpr int32_t kKindCount = static_cast<int32_t>(sizeof kKindWords / sizeof kKindWords[0]);

std::u16string PortValueName(const char16_t* modelKey, const char16_t* middle, int32_t kind)
{
    return ModelValueName(modelKey, middle + Utf8ToUtf16(ConnectionRegistryWord(kind)));
}

} // namespace

const char* ConnectionRegistryWord(int32_t kind)
{
    return kind >= 0 && kind < kKindCount ? kKindWords[kind] : kKindWords[kConnectionUsb];
}

const char* ConnectionXmlWord(int32_t kind)
{
    return ConnectionRegistryWord(kind);
}

bool ConnectionKindFromXmlWord(const char16_t* word, int32_t& kind)
{
    if (!word)
        return false;
    const std::string narrow = Utf16ToUtf8(word);
    for (int32_t candidate = 0; candidate < kKindCount; ++candidate) {
        if (narrow == kKindWords[candidate]) {
            kind = candidate;
            return true;
        }
    }
    return false;
}

void CZR_DevicePortInfo::Clear()
{
    number = 0;
    path.Assign(u"");
    name.Assign(u"");
}

bool CZR_DevicePortInfo::HasPort() const
{
    // An address, or the service a browse listed (numbered from 0), names these ports.
    if (kind == kConnectionTcp || kind == kConnectionLocalNetwork || kind == kConnectionAirPrint)
        return !path.IsEmpty();
    return number > 0;
}

void CZR_DevicePortInfo::WriteXml(CZR_XmlWriter& writer) const
{
    writer.WriteNarrow("<devport t=\"").WriteNarrow(ConnectionXmlWord(kind)).WriteNarrow("\" p=\"").WriteInt(number);
    writer.WriteNarrow("\" path=\"");
    writer.WriteEscapedString(path);
    writer.WriteNarrow("\" n=\"");
    writer.WriteEscapedString(name);
    writer.WriteNarrow("\" />\n");
}

void CZR_DevicePortInfo::ReadXml(const XmlElement& element)
{
    XmlValue value;
    // An unknown kind word leaves the kind as it was.
    if (element.GetAttribute("t", value))
        (void)ConnectionKindFromXmlWord(value.Text().GetText(), kind);
    if (element.GetAttribute("p", value))
        number = value.GetInt(0);
    if (element.GetAttribute("path", value))
        path.AssignString(value.Text());
    if (element.GetAttribute("n", value))
        name.AssignString(value.Text());
}

bool CZR_DevicePortInfo::SaveToRegistry(CZR_RegistryKey& key, const char16_t* modelKey) const
{
    bool written =
        key.WriteDword(PortValueName(modelKey, u"_last_com_port_", kind).c_str(), static_cast<uint32_t>(number));
    written = key.WriteString(PortValueName(modelKey, u"_last_bsd_path_", kind).c_str(), path.GetText()) && written;
    return key.WriteString(PortValueName(modelKey, u"_last_name_", kind).c_str(), name.GetText()) && written;
}

void CZR_DevicePortInfo::LoadFromRegistry(CZR_RegistryKey& key, const char16_t* modelKey)
{
    int32_t storedNumber = 0;
    if (key.ReadDword(PortValueName(modelKey, u"_last_com_port_", kind).c_str(), storedNumber))
        number = storedNumber;
    WideStringBuffer storedPath;
    if (key.ReadString(PortValueName(modelKey, u"_last_bsd_path_", kind).c_str(), storedPath))
        path.AssignString(storedPath);
    WideStringBuffer storedName;
    if (key.ReadString(PortValueName(modelKey, u"_last_name_", kind).c_str(), storedName))
        name.AssignString(storedName);
}
