#include "ui/framework/WindowResourceBridge.h"

#include "core/Resources.h"
#include "platform/window/Window.h"
#include "platform/window/WindowResources.h"

#include <cstdint>

namespace {

// The language module's handle: any value that is not the program's and not null will do, since
// the window system only hands it back to the provider.
HINSTANCE LanguageModuleTag()
{
    return reinterpret_cast<HINSTANCE>(uintptr_t{0x4C414E47});
}

ResourceModule ModuleOf(HINSTANCE module)
{
    if (module && module == LanguageModuleTag())
        return ResourceModule::Bundle;
    if (module && module == ProgramResourceModule())
        return ResourceModule::Program;
    return ResourceModule::BundleThenProgram;
}

} // namespace

HINSTANCE ProgramResourceModule()
{
    return GetModuleHandleW(nullptr);
}

HINSTANCE LanguageResourceModule()
{
    return IsResourceLibraryLoaded() ? LanguageModuleTag() : nullptr;
}

HINSTANCE PreferredResourceModule()
{
    HINSTANCE language = LanguageResourceModule();
    return language ? language : ProgramResourceModule();
}

void InstallWindowResourceProviders()
{
    SetModuleResourceProvider([](HINSTANCE module, const char* type, unsigned id, std::string& bytes) {
        const uint8_t* data = nullptr;
        size_t size = 0;
        if (!LoadRawResourceFrom(ModuleOf(module), type, id, data, &size) || !data)
            return false;
        bytes.assign(reinterpret_cast<const char*>(data), size);
        return true;
    });
    SetStringProvider([](unsigned id, std::u16string& text) { return FindStringTableEntry(id, text); });
}
