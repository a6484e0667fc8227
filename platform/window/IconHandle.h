#pragma once
// The small record in which menus, buttons and dialogs keep an icon, and which the drawing context
// draws (CZR_NuboGraphicsContext::DrawIcon). The record owns the icon and destroys it when it goes.

#include "platform/window/WindowTypes.h"

#include <cstdint>

class IconHandle {
public:
    IconHandle() = default;
    ~IconHandle();
    IconHandle(const IconHandle&) = delete;
    IconHandle& operator=(const IconHandle&) = delete;

    int32_t width = 16;
    int32_t height = 16;
    uint32_t flags = 0;
    HICON icon = nullptr;
};
