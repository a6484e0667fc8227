#pragma once
// AnchorLayout keeps the child controls of a resizable dialog glued to its right or bottom edge, or
// stretched with it. A dialog adds its controls after attaching them, remembers its client size,
// and on every resize applies the change since then (Apply). Panels laid out from their current
// positions move by the change since the previous call instead (Resize).

#include <memory>
#include <vector>

class CZR_Control;

class AnchorLayout {
public:
    struct Entry {
        CZR_Control* control = nullptr;
        // Where the control stood, and the size of its window, when it was added.
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool moveRight = false;
        bool moveDown = false;
        bool growWidth = false;
        bool growHeight = false;
        // The changes are multiplied by the factors (the results truncated toward zero).
        bool proportional = false;
        double widthFactor = 1.0;
        double heightFactor = 1.0;
        // Clear deletes the control; false for every entry the framework adds.
        bool ownsControl = false;
    };

    AnchorLayout() = default;
    AnchorLayout(const AnchorLayout&) = delete;
    AnchorLayout& operator=(const AnchorLayout&) = delete;
    ~AnchorLayout();

    Entry* Add(CZR_Control* control, bool moveRight, bool moveDown, bool growWidth, bool growHeight);
    // Moves down never.
    Entry* AddProportional(CZR_Control* control, bool moveRight, bool growWidth, bool growHeight, double widthFactor,
                           double heightFactor);
    // Places every control from where it stood when added, changed by dx and dy.
    void Apply(int dx, int dy);
    // Moves every control by the change of the parent's size since the previous call.
    void Resize(int width, int height);
    void Clear();

    size_t GetEntryCount() const { return m_entries.size(); }

private:
    std::vector<std::unique_ptr<Entry>> m_entries;
    int m_width = 0;
    int m_height = 0;
};
