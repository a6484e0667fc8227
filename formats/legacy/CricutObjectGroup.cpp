/*
 * Keeps a row of legacy objects together and passes size, flip, weld, style and shadow changes on
 * to them. The group's width is the sum of its children's widths, computed on demand, while its
 * height is a stored field. Children are placed relative to the group and turned with it, so a
 * change to the group has to be followed by placing them again. ReadXml builds the row through
 * AddChild, sizes the group, and then gives the children back the sizes and positions they were
 * read with.
 */
#include "formats/legacy/CricutObjectGroup.h"

#include "core/XmlWriter.h"
#include "formats/legacy/CricutObjectGlyph.h"
#include "formats/legacy/CricutObjectSelectionBox.h"
#include "formats/legacy/CricutObjectShape.h"
#include "formats/legacy/CricutXml.h"

#include <cmath>
#include <ostream>

CZR_CricutObjectGroup::CZR_CricutObjectGroup()
{
    m_kind = kKindGroup;
    m_selectionBox = std::make_unique<CZR_CricutObjectSelectionBox>(this);
}

CZR_CricutObjectGroup::~CZR_CricutObjectGroup()
{
    DeleteChildren();
}

void CZR_CricutObjectGroup::ClearOutline()
{
    DeleteChildren();
}

void CZR_CricutObjectGroup::DeleteChildren()
{
    // Pointers that HitObject or GetParent's callers still hold to these children dangle
    // afterwards. The aspect reference and the selection box keep their last values.
    m_children.clear();
}

std::unique_ptr<CZR_CricutObject> CZR_CricutObjectGroup::Clone(bool withAttributes) const
{
    auto copy = std::make_unique<CZR_CricutObjectGroup>();
    for (const auto& child : m_children)
        copy->AddChild(child->Clone(withAttributes));
    if (withAttributes) {
        // The copy's keep-aspect flag is still 0 here, so setting the width does not alter the
        // height, nor the height the width.
        copy->SetWidth(GetWidth());
        copy->SetHeight(GetHeight());
        copy->m_skewUnlinked = m_skewUnlinked;
        if (copy->m_skewUnlinked == 0)
            copy->SetSkew(copy->m_angle);
        copy->SetAngle(m_angle);
        copy->SetSkew(m_skew);
        // AddChild lined the copies up afresh and the two size calls changed them, so their
        // attributes are copied a second time. The second bound covers a clone that was null and
        // that AddChild dropped.
        for (size_t i = 0; i < m_children.size() && i < copy->m_children.size(); ++i)
            copy->m_children[i]->CopyAttributesFrom(*m_children[i]);
    }
    copy->Update();
    return copy;
}

// Gaps and overlaps between children do not count: widths of 1 and 0.5 give 1.5 wherever the two
// stand. An empty group has width 0.
double CZR_CricutObjectGroup::GetWidth() const
{
    double width = 0.0;
    for (const auto& child : m_children)
        width += child->GetWidth();
    return width;
}

bool CZR_CricutObjectGroup::SetWidth(double w)
{
    if (!(w > 0.0) || !std::isfinite(w))
        return false;
    // The sum may miss w, because a child refuses a change that would leave it no width. The lines
    // below therefore read GetWidth again instead of using w.
    AddWidth(w - GetWidth());
    // With a reference of 4 by 2, a new width of 6 asks for a height of 6 * 2 / 4 = 3. AddHeight
    // is used because SetHeight would adjust the width in turn.
    if (m_keepAspectRatio && m_aspectWidth > 0.0 && m_aspectHeight > 0.0)
        AddHeight(GetWidth() * m_aspectHeight / m_aspectWidth - GetHeight());
    // The reference is renewed even without keep-aspect, so switching the flag on later keeps the
    // proportions of that moment.
    m_aspectWidth = GetWidth();
    m_aspectHeight = GetHeight();
    return true;
}

bool CZR_CricutObjectGroup::SetHeight(double h)
{
    if (!(h > 0.0) || !std::isfinite(h))
        return false;
    // The same steps as SetWidth with the axes exchanged.
    AddHeight(h - GetHeight());
    if (m_keepAspectRatio && m_aspectWidth > 0.0 && m_aspectHeight > 0.0)
        AddWidth(GetHeight() * m_aspectWidth / m_aspectHeight - GetWidth());
    m_aspectWidth = GetWidth();
    m_aspectHeight = GetHeight();
    return true;
}

void CZR_CricutObjectGroup::AddWidth(double d)
{
    const double width = GetWidth() + d;
    if (!(width > 0.0) || !std::isfinite(width) || m_children.empty())
        return;
    // The change is split evenly, not in proportion to the widths. With three children and d =
    // 0.6, each is asked to grow by 0.2.
    const double share = d / static_cast<double>(m_children.size());
    for (size_t i = 0; i < m_children.size(); ++i) {
        CZR_CricutObject& child = *m_children[i];
        child.AddWidth(share);
        // A child moves by the growth of those before it: in that example by 0, 0.2 and 0.4, which
        // keeps the row from overlapping.
        if (i > 0)
            child.MoveRight(static_cast<double>(i) * share);
    }
    UpdateSelectionBoxSize();
}

void CZR_CricutObjectGroup::AddHeight(double d)
{
    const double height = m_height + d;
    if (!(height > 0.0) || !std::isfinite(height))
        return;
    m_height = height;
    // The children stand side by side, so each gets the whole change, not a share. Differences
    // between their heights remain.
    for (const auto& child : m_children)
        child->AddHeight(d);
    UpdateSelectionBoxSize();
}

void CZR_CricutObjectGroup::ExtendBox(double& xmin, double& ymin, double& xmax, double& ymax) const
{
    // Starts the box over, so whatever the caller had in it is lost. Without children it comes
    // back inverted, from 99999 to 0.
    xmin = ymin = 99999.0;
    xmax = ymax = 0.0;
    for (const auto& child : m_children)
        child->ExtendBox(xmin, ymin, xmax, ymax);
}

// A point outside the group's own box hits nothing, even if it lies in a child's box. Where
// children overlap, the first in the list wins; a point between them selects the group itself.
CZR_CricutObject* CZR_CricutObjectGroup::HitObject(int32_t x, int32_t y)
{
    if (!m_selectionBox || !m_selectionBox->HitObject(x, y))
        return nullptr;
    for (const auto& child : m_children) {
        CZR_CricutObjectSelectionBox* box = child->GetSelectionBox();
        if (box && box->HitObject(x, y))
            return child.get();
    }
    return this;
}

bool CZR_CricutObjectGroup::HitTest(double x, double y)
{
    const RECT rect = GetAbsoluteRect();
    // The rectangle has whole-number edges that count as inside, so the point is cut to whole
    // units: 10.9 still touches a right edge at 10. The children get the uncut values.
    const double px = std::trunc(x);
    const double py = std::trunc(y);
    if (px < rect.left || px > rect.right || py < rect.top || py > rect.bottom)
        return false;
    for (const auto& child : m_children) {
        if (child->HitTest(x, y))
            return true;
    }
    return false;
}

void CZR_CricutObjectGroup::SetAngle(double angle)
{
    // The base re-places the children through Changed; the frame follows.
    CZR_CricutObject::SetAngle(angle);
    if (m_selectionBox)
        m_selectionBox->Update();
}

void CZR_CricutObjectGroup::SetSkew(double skew)
{
    const double before = m_skew;
    CZR_CricutObject::SetSkew(skew);
    // The children's placed points include the group's skew, so they are stale once it changes.
    // Comparing the stored values skips the work when the base left the skew alone.
    if (m_skew != before)
        UpdateChildren();
}

void CZR_CricutObjectGroup::SetFlip(bool flip)
{
    if ((m_flip != 0) == flip)
        return;
    m_flip = flip ? 1 : 0;
    // Each child turns over in its own place; the order of the row stays. The value is handed
    // down, not toggled, so a child already flipped that way is left as it is.
    for (const auto& child : m_children)
        child->SetFlip(flip);
}

void CZR_CricutObjectGroup::SetWeld(bool weld)
{
    if ((m_weld != 0) == weld)
        return;
    m_weld = weld ? 1 : 0;
    for (const auto& child : m_children)
        child->SetWeld(weld);
}

// The children decide the style, and m_style is just the last answer; styles 1, 1, 0 give 4
// (mixed). An empty group answers with the stored value.
int32_t CZR_CricutObjectGroup::GetStyle()
{
    if (m_children.empty())
        return m_style;
    int32_t style = m_children.front()->GetStyle();
    for (const auto& child : m_children) {
        if (child->GetStyle() != style) {
            style = kStyleMixed;
            break;
        }
    }
    m_style = style;
    return style;
}

void CZR_CricutObjectGroup::SetStyle(int32_t style)
{
    // Mixed describes a set of children and cannot be given to one. The new style is tested, not
    // the held one, so a mixed group can be made uniform.
    if (style == kStyleMixed)
        return;
    for (const auto& child : m_children)
        child->SetStyle(style);
}

void CZR_CricutObjectGroup::SetShadowSize(double size)
{
    // Written as a negated test so that NaN also becomes 0. The children receive the limited
    // value: 12 reaches them as 10.
    if (!(size > 0.0))
        size = 0.0;
    else if (size >= 10.0)
        size = 10.0;
    m_shadowSize = size;
    for (const auto& child : m_children)
        child->SetShadowSize(size);
}

bool CZR_CricutObjectGroup::ReadXml(const XmlElement& element)
{
    using namespace cricut_xml;
    const PlacementRead placement = ReadPlacement(element, GetWidth() > 0.0 ? GetWidth() : 1.0, m_height);
    // Must come before the children are read, because AddChild hands the group's weld flag to each
    // one.
    ReadCommonAttributes(element);

    struct Recorded {
        double x, y, w, h;
    };
    // What each child read for itself, noted before AddChild moves it to the end of the row and
    // the group's sizing stretches it. Rejected children enter neither list, so the indices match,
    // provided the group was empty at the start.
    std::vector<Recorded> recorded;
    ForEachChild(element, [&](const XmlValue& node) {
        std::unique_ptr<CZR_CricutObject> child;
        if (NameIs(node, u"shape") || NameIs(node, u"shape_svg"))
            child = std::make_unique<CZR_CricutObjectShapeSvg>();
        else if (NameIs(node, u"glyph"))
            child = std::make_unique<CZR_CricutObjectGlyph>();
        if (!child || !child->ReadXml(XmlElement(node)))
            return;
        recorded.push_back({child->GetX(), child->GetY(), child->GetWidth(), child->GetHeight()});
        AddChild(std::move(child));
    });

    SetWidth(placement.w);
    // The group's height has to be set before the children's positions are restored, since
    // PlaceAsRead limits y to it: y = 3 in a group of height 2 becomes 2.
    SetHeight(placement.h);
    PlaceAsRead(placement.x, placement.y);
    SetFlip(placement.flip);
    SetAngle(placement.angle);
    // Undoes the stretching by the group's SetWidth. The final width is again the children's sum:
    // children read at 1 and 1.5 make 2.5, even if the group's own w said 4.
    for (size_t i = 0; i < m_children.size(); ++i) {
        CZR_CricutObject& child = *m_children[i];
        child.SetWidth(recorded[i].w);
        child.SetHeight(recorded[i].h);
        child.PlaceAsRead(recorded[i].x, recorded[i].y);
    }
    // The positions are stored without a placement: without this the children would stay where
    // AddChild laid them out.
    UpdateChildren();
    // A group without one readable child counts as not read.
    return !m_children.empty();
}

bool CZR_CricutObjectGroup::WriteXml(CZR_XmlWriter& writer)
{
    WriteStartTag(writer, "group_data");
    cricut_xml::WriteUInt(writer, "total_obj", static_cast<uint32_t>(m_children.size()));
    WriteCommonAttributes(writer);
    CloseStartTag(writer);
    for (const auto& child : m_children)
        child->WriteXml(writer);
    WriteEndTag(writer, "group_data");
    return true;
}

void CZR_CricutObjectGroup::Changed()
{
    for (const auto& child : m_children)
        child->Changed();
}

void CZR_CricutObjectGroup::ResetScaleAndUpdate()
{
    CZR_CricutObject::ResetScaleAndUpdate();
    for (const auto& child : m_children)
        child->ResetScaleAndUpdate();
}

void CZR_CricutObjectGroup::Dump(std::ostream& out) const
{
    out << "Group Dump\n";
    for (const auto& child : m_children)
        child->Dump(out);
}

void CZR_CricutObjectGroup::CollectOffMat(double left, double right, double top, double bottom,
                                          std::vector<CZR_CricutObject*>& list)
{
    // The group never enters the list itself; its children are tested one by one.
    for (const auto& child : m_children)
        child->CollectOffMat(left, right, top, bottom, list);
}

void CZR_CricutObjectGroup::AddChild(std::unique_ptr<CZR_CricutObject> child)
{
    if (!child)
        return;
    // Must run before the child joins the list, or its own width would count. After children of 1
    // and 1.5 the new one starts at x = 2.5. It has no parent yet, so y is not limited.
    child->PlaceAsRead(GetWidth(), child->GetY());
    CZR_CricutObject* added = child.get();
    m_children.push_back(std::move(child));
    m_aspectWidth = GetWidth();
    m_aspectHeight = GetHeight();
    added->SetParent(this);
    added->SetWeld(m_weld != 0);
    // All children are placed again, not just the new one, because they turn about the group's
    // centre, which shifts as the group widens.
    UpdateChildren();
    UpdateSelectionBoxSize();
}

// Recomputes placed points from the stored positions and sizes; needed after steps that only
// store, such as PlaceAsRead.
void CZR_CricutObjectGroup::UpdateChildren()
{
    for (const auto& child : m_children)
        child->Update();
    if (m_selectionBox)
        m_selectionBox->Update();
}

void CZR_CricutObjectGroup::UpdateSelectionBoxSize()
{
    // The width is never stored, so the box has to be told when the children change it.
    if (m_selectionBox)
        m_selectionBox->FollowSize(GetWidth(), GetHeight());
}
