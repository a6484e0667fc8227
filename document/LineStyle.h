#pragma once
// Line styles: dash patterns of up to ten alternating dash and gap lengths. A group holds six
// built-in patterns and the user's custom ones, which live in "custom_strokes.xml" in the group's
// folder. The user's group (kind 0) is the one used everywhere; objects refer to its styles
// without owning them.

#include "core/FilePath.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

constexpr int kLineStyleSlots = 32;
// Only this many lengths are ever used; the other slots stay 0.
constexpr int kLineStyleLengths = 10;

class CZR_NuboLineStyle {
public:
    // Copies the custom flag, the count and the first ten lengths.
    void Copy(const CZR_NuboLineStyle& other);
    // The count becomes the number of leading non-zero lengths among the first ten; an odd count
    // repeats its last length, so the pattern is always dash and gap pairs. Count 0 is a solid line.
    void Normalize();

    // One stretch of the preview: a line from (x1, y) to (x2, y) in pixels.
    struct PreviewDash {
        int x1 = 0;
        int x2 = 0;
        int y = 0;
    };
    // The dashes of the preview in a rectangle: along its middle line from left + 4 to right − 4,
    // each dash and gap advancing by whole pixels (at least one, so any pattern ends).
    std::vector<PreviewDash> GetPreviewDashes(const RECT& rect) const;
    // Draws the preview with the device context's current pen; false without a context.
    bool DrawPreview(HDC dc, const RECT& rect) const;

    double lengths[kLineStyleSlots] = {};
    bool custom = false;
    int32_t count = 0;
};

class CZR_NuboLineStyleGroup {
public:
    CZR_NuboLineStyleGroup() = default;
    CZR_NuboLineStyleGroup(const CZR_NuboLineStyleGroup&) = delete;
    CZR_NuboLineStyleGroup& operator=(const CZR_NuboLineStyleGroup&) = delete;

    // Replaces every style by the six built-in patterns: solid, (6, 6), (6, 3), (5, 2), (4, 4), (2, 2).
    bool ResetToDefaults();
    // The first style with the same custom flag, count and used lengths (exact), or none.
    CZR_NuboLineStyle* FindEqual(const CZR_NuboLineStyle& style) const;
    // The group takes the style; false for none.
    bool AddStyle(std::unique_ptr<CZR_NuboLineStyle> style);
    // Writes the custom styles to "custom_strokes.xml" in the folder.
    [[nodiscard]] bool SaveCustom();
    // Appends one custom style per "custom_stroke" element of "custom_strokes.xml"; false when the
    // file is missing, not well formed or has no root element.
    [[nodiscard]] bool LoadCustom();
    bool GetCustomFile(FilePath& out) const;

    std::vector<std::unique_ptr<CZR_NuboLineStyle>> styles;
    FilePath folder;
    int32_t kind = 0;
};

// A new user group appended to the library, or none when one exists.
CZR_NuboLineStyleGroup* CreateUserLineStyleGroup();
// The first group of kind 0, or none.
CZR_NuboLineStyleGroup* GetUserLineStyleGroup();
void ClearLineStyleGroups();
