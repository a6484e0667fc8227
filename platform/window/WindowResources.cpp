// Resource and string providers installed by the program (or by tests).

#include "platform/window/WindowResources.h"

#include "platform/window/WindowConstants.h"

#include <mutex>

namespace {

std::mutex g_mutex;
ModuleResourceProvider g_resources;
StringProvider g_strings;
ButtonTextProvider g_buttons;

} // namespace

void SetResourceProvider(ResourceProvider provider)
{
    ModuleResourceProvider wrapped;
    if (provider)
        wrapped = [plain = std::move(provider)](HINSTANCE, const char* type, unsigned id, std::string& bytes) {
            return plain(type, id, bytes);
        };
    SetModuleResourceProvider(std::move(wrapped));
}

void SetModuleResourceProvider(ModuleResourceProvider provider)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_resources = std::move(provider);
}

void SetStringProvider(StringProvider provider)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_strings = std::move(provider);
}

void SetButtonTextProvider(ButtonTextProvider provider)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_buttons = std::move(provider);
}

bool LoadResourceBytes(const char* type, unsigned id, std::string& bytes)
{
    return LoadResourceBytes(nullptr, type, id, bytes);
}

bool LoadResourceBytes(HINSTANCE module, const char* type, unsigned id, std::string& bytes)
{
    ModuleResourceProvider provider;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        provider = g_resources;
    }
    bytes.clear();
    return type && provider && provider(module, type, id, bytes);
}

bool LoadStringResource(unsigned id, std::u16string& text)
{
    StringProvider provider;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        provider = g_strings;
    }
    text.clear();
    return provider && provider(id, text);
}

std::u16string MessageBoxButtonText(int buttonId)
{
    ButtonTextProvider provider;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        provider = g_buttons;
    }
    std::u16string text;
    if (provider && provider(buttonId, text) && !text.empty())
        return text;
    switch (buttonId) {
    case IDOK:
        return u"OK";
    case IDCANCEL:
        return u"Cancel";
    case IDABORT:
        return u"&Abort";
    case IDRETRY:
        return u"&Retry";
    case IDIGNORE:
        return u"&Ignore";
    case IDYES:
        return u"&Yes";
    case IDNO:
        return u"&No";
    case IDCLOSE:
        return u"&Close";
    case IDHELP:
        return u"Help";
    case IDTRYAGAIN:
        return u"&Try Again";
    case IDCONTINUE:
        return u"&Continue";
    default:
        return u"";
    }
}
