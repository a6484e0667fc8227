#pragma once
// An off-screen drawing surface with its cairo context and a device context of the window system
// over the same pixels, used by controls and image code to render before copying to the screen:
// GDI calls on dc and cairo calls on context draw into one surface. Rows run top-down.

#include "platform/window/WindowTypes.h"

#include <memory>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

struct MemoryDC {
    cairo_t* context = nullptr;
    cairo_surface_t* bitmap = nullptr;
    HDC dc = nullptr;

    MemoryDC() = default;
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    ~MemoryDC();

    // Replaces owner with a new record; bit count below 2 gives a 1-bit (A1) surface, otherwise
    // 32-bit ARGB. On failure owner keeps a record with null members and the result is false.
    [[nodiscard]] static bool Create(std::unique_ptr<MemoryDC>& owner, int width, int height, int bitCount);
    // Frees the record and its surface; true also when there was nothing to free.
    static bool Destroy(std::unique_ptr<MemoryDC>& owner);

private:
    void Release();
};
