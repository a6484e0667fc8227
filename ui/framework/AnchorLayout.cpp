#include "ui/framework/AnchorLayout.h"

#include "ui/framework/Control.h"

namespace {

int Scaled(int change, bool proportional, double factor)
{
    return proportional ? static_cast<int>(change * factor) : change;
}

AnchorLayout::Entry* Fill(AnchorLayout::Entry& entry, CZR_Control* control)
{
    entry.control = control;
    if (control) {
        control->GetPosition(entry.x, entry.y);
        CZR_Rect r;
        control->GetWindowRect(r);
        entry.width = r.Width();
        entry.height = r.Height();
    }
    return &entry;
}

} // namespace

AnchorLayout::~AnchorLayout()
{
    Clear();
}

AnchorLayout::Entry* AnchorLayout::Add(CZR_Control* control, bool moveRight, bool moveDown, bool growWidth,
                                       bool growHeight)
{
    auto entry = std::make_unique<Entry>();
    entry->moveRight = moveRight;
    entry->moveDown = moveDown;
    entry->growWidth = growWidth;
    entry->growHeight = growHeight;
    Fill(*entry, control);
    m_entries.push_back(std::move(entry));
    return m_entries.back().get();
}

AnchorLayout::Entry* AnchorLayout::AddProportional(CZR_Control* control, bool moveRight, bool growWidth,
                                                   bool growHeight, double widthFactor, double heightFactor)
{
    Entry* entry = Add(control, moveRight, false, growWidth, growHeight);
    entry->proportional = true;
    entry->widthFactor = widthFactor;
    entry->heightFactor = heightFactor;
    return entry;
}

void AnchorLayout::Apply(int dx, int dy)
{
    for (const auto& e : m_entries) {
        if (!e->control)
            continue;
        CZR_Rect r{e->x, e->y, e->x + e->width, e->y + e->height};
        if (e->moveRight) {
            r.left = e->x + Scaled(dx, e->proportional, e->widthFactor);
            r.right = r.left + e->width;
        }
        if (e->moveDown) {
            r.top = e->y + Scaled(dy, e->proportional, e->heightFactor);
            r.bottom = r.top + e->height;
        }
        if (e->growWidth)
            r.right = r.left + e->width + Scaled(dx, e->proportional, e->widthFactor);
        if (e->growHeight)
            r.bottom = r.bottom + Scaled(dy, e->proportional, e->heightFactor);
        e->control->SetRect(r);
        e->control->Update();
    }
}

void AnchorLayout::Resize(int width, int height)
{
    const int dx = width - m_width;
    const int dy = height - m_height;
    for (const auto& e : m_entries) {
        if (!e->control)
            continue;
        CZR_Rect r;
        e->control->GetRectInParent(r);
        if (e->moveRight) {
            r.left += dx;
            r.right += dx;
        }
        if (e->moveDown) {
            r.top += dy;
            r.bottom += dy;
        }
        if (e->growWidth)
            r.right += dx;
        if (e->growHeight)
            r.bottom += dy;
        e->control->SetRect(r);
    }
    m_width = width;
    m_height = height;
}

void AnchorLayout::Clear()
{
    for (const auto& e : m_entries)
        if (e->ownsControl)
            delete e->control;
    m_entries.clear();
}
