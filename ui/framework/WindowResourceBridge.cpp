#include "ui/framework/WindowResourceBridge.h"

#include "core/Resources.h"
#include "platform/window/WindowResources.h"

void InstallWindowResourceProviders()
{
    SetResourceProvider([](const char* type, unsigned id, std::string& bytes) {
        const uint8_t* data = nullptr;
        size_t size = 0;
        if (!LoadRawResource(type, id, data, &size) || !data)
            return false;
        bytes.assign(reinterpret_cast<const char*>(data), size);
        return true;
    });
    SetStringProvider([](unsigned id, std::u16string& text) { return FindStringTableEntry(id, text); });
}
