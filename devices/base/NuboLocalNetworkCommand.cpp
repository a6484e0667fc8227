#include "devices/base/NuboLocalNetworkCommand.h"

#include "core/Base64.h"
#include "core/Digests.h"
#include "core/ProgramRandom.h"
#include "core/TextConversion.h"
#include "core/XmlReader.h"
#include "cutters/Cutter.h"
#include "cutters/CutterCatalogue.h"
#include "cutters/XmlChildren.h"

#include <cstring>

bool CZR_NuboLocalNetworkCommand::Parse(const uint8_t*, int32_t)
{
    return false;
}

// ---- Pairing ------------------------------------------------------------------------------------

namespace {

std::string TextUpToZero(const uint8_t* bytes, size_t length)
{
    const void* zero = std::memchr(bytes, 0, length);
    return std::string(reinterpret_cast<const char*>(bytes),
                       zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes) : length);
}

// Equal texts, in a time that depends on the lengths only.
bool SameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

bool CZR_NuboLocalNetworkCommand_Auth::Parse(const uint8_t* payload, int32_t length)
{
    pairingDone = 0;
    if (!payload || length < kMinPayload || length > kMaxPayload)
        return false;
    codeText = TextUpToZero(payload, 4);
    digestText = TextUpToZero(payload + 4, static_cast<size_t>(length) - 4);
    return true;
}

std::string CZR_NuboLocalNetworkCommand_Auth::DigestText(uint32_t code, const std::string& passUtf8)
{
    return std::to_string(code) + std::to_string(SecondNumber(code)) + passUtf8;
}

bool CZR_NuboLocalNetworkCommand_Auth::MakeDigest(const char16_t* passText, uint32_t code)
{
    if (code == 0)
        code = ProgramRandom32() % 9000u + 1000u;
    const std::string text = DigestText(code, Utf16ToUtf8(passText ? passText : u""));
    if (text.size() > kMaxDigestText)
        return false;
    std::unique_ptr<char[]> digest = Sha256HexOfText(text.c_str());
    if (!digest)
        return false;
    codeText = std::to_string(code);
    digestText = digest.get();
    return true;
}

bool CZR_NuboLocalNetworkCommand_Auth::Verify(const char16_t* passText) const
{
    if (codeText.size() != 4)
        return false;
    uint32_t code = 0;
    for (char c : codeText) {
        if (c < '0' || c > '9')
            return false;
        code = code * 10 + static_cast<uint32_t>(c - '0');
    }
    if (code == 0)
        return false;
    CZR_NuboLocalNetworkCommand_Auth expected;
    return expected.MakeDigest(passText, code) && SameText(expected.digestText, digestText);
}

// ---- Cut sessions -------------------------------------------------------------------------------

namespace {

// Strict base64: the standard alphabet in groups of four, '=' only as the padding of the last.
bool IsBase64(const std::string& text)
{
    if (text.size() % 4 != 0)
        return false;
    size_t padding = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                            c == '/';
        if (c == '=') {
            if (i + 2 < text.size())
                return false;
            ++padding;
        } else if (!letter || padding > 0) {
            return false;
        }
    }
    return true;
}

} // namespace

bool CZR_NuboLocalNetworkCommand_CutJob::Parse(const uint8_t* payload, int32_t length)
{
    cutter = nullptr;
    if (!payload || length <= 0)
        return false;
    CZR_XmlReader reader;
    if (!reader.OpenMemory(payload, static_cast<size_t>(length)))
        return false;
    XmlValue root;
    if (!reader.GetRoot(root) || !root.node)
        return false;
    ForEachChildElement(root.node, [&](const WideStringBuffer& name, const XmlElement& element) {
        if (IsElementNamed(name, u"nubo_cut_session"))
            ReadSession(element);
    });
    return true;
}

bool CZR_NuboLocalNetworkCommand_CutJob::ReadSession(const XmlElement& element)
{
    bool ok = true;
    ForEachChildElement(element.node, [&](const WideStringBuffer& name, const XmlElement& child) {
        if (!ok)
            return;
        if (IsElementNamed(name, u"cutter"))
            ok = ReadCutter(child);
        else if (IsElementNamed(name, u"data"))
            ReadData(child);
    });
    return ok;
}

bool CZR_NuboLocalNetworkCommand_CutJob::ReadCutter(const XmlElement& element)
{
    XmlValue company;
    if (!element.GetAttribute("company", company))
        return true;
    cutter = nullptr;
    // The sender writes the brand key; a brand's display name is taken as well.
    if (CZR_NuboCutterCatalogue* catalogue = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup)) {
        cutter = catalogue->FindCutterByKey(company.Text().GetText());
        for (size_t i = 0; !cutter && i < catalogue->cutters.size(); ++i)
            if (catalogue->cutters[i] && catalogue->cutters[i]->brand_name.Equals(company.Text().GetText(), true))
                cutter = catalogue->cutters[i];
    }
    if (!cutter)
        return false;
    XmlValue modelName;
    if (element.GetAttribute("model", modelName) && modelName.Text().GetText())
        model = modelName.Text().GetText();
    ForEachChildElement(element.node, [&](const WideStringBuffer& name, const XmlElement& child) {
        if (IsElementNamed(name, u"settings"))
            ReadSettings(child);
    });
    return true;
}

bool CZR_NuboLocalNetworkCommand_CutJob::ReadData(const XmlElement& element)
{
    XmlValue value;
    if (!element.GetAttribute("c", value) || !value.Text().GetText())
        return true;
    const std::string text = Utf16ToUtf8(value.Text().GetText());
    if (!IsBase64(text))
        return true;
    CZR_Base64 decoded;
    if (!decoded.Decode(text.data(), text.size()))
        return true;
    commandTexts.emplace_back(reinterpret_cast<const char*>(decoded.Data()), decoded.Size());
    return true;
}

bool CZR_NuboLocalNetworkCommand_CutJob::ReadSettings(const XmlElement&)
{
    // The peer's multi-cut count and speed choice are carried in its command texts already.
    return true;
}
