/*
 * Edits the lengths of a line style in a working copy, then writes it over the given style or adds
 * it to the group as a new one. Typed text becomes whole numbers in m_typed and goes from there
 * into m_pattern, which the preview draws. The given style stays unchanged until Replace. Replace
 * and Add read the boxes once more, copy the pattern, save the group's custom styles and end the
 * dialog.
 */
#include "dialogs/objects/NuboEditLineStyleDialog.h"

#include "core/WideStringBuffer.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kDigitsFilter = 4;

std::u16string_view TextOf(const WideStringBuffer& text)
{
    return text.GetText() ? std::u16string_view(text.GetText()) : std::u16string_view();
}

// Digits only (leading and trailing blanks allowed); anything else reads as 0.
int ReadLength(std::u16string_view text)
{
    while (!text.empty() && text.front() == u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    if (text.empty())
        return 0;
    long long value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return 0;
        // Capping after each digit keeps the value from overflowing however long the text is. "12"
        // gives 1, then 1 * 10 + 2 = 12; "1a" has already returned 0 at the letter.
        value = std::min<long long>(value * 10 + (c - u'0'), CZR_NuboEditLineStyleDialog::kLongestLength);
    }
    return static_cast<int>(value);
}

} // namespace

CZR_NuboEditLineStyleDialog::CZR_NuboEditLineStyleDialog(CZR_NuboLineStyleGroup* group, CZR_NuboLineStyle* style)
    : m_group(group), m_style(style), m_reported(style), m_preview(this)
{
    m_pattern.Normalize();
    if (style) {
        m_pattern.Copy(*style);
        // The cast drops fractions, so a length of 2.7 appears as 2 in its box, while m_pattern
        // keeps 2.7 until the lengths are read or set.
        for (size_t i = 0; i < m_typed.size(); ++i)
            m_typed[i] = static_cast<int>(std::clamp(style->lengths[i], 0.0, double(kLongestLength)));
    }
}

CZR_NuboEditLineStyleDialog::~CZR_NuboEditLineStyleDialog() = default;

bool CZR_NuboEditLineStyleDialog::OnInitDialog()
{
    HWND* dialog = GetWindowPtr();
    const LONG_PTR user = GetUserValue();
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i].AttachToDialogItem(kLengthItems[i], dialog, user);
        m_boxes[i].SetMode(kDigitsFilter);
    }
    m_preview.AttachToDialogItem(kPreviewItem, dialog, user);
    m_replace.AttachToDialogItem(kReplaceItem, dialog, user);
    ValuesToControls();
    return true;
}

void CZR_NuboEditLineStyleDialog::ValuesToControls()
{
    for (size_t i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i].GetWindow())
            m_boxes[i].SetInteger(m_typed[i], true);
    m_replace.Enable(CanReplace());
    // The preview holds a pointer to the member, not a copy, so later changes need only an
    // Invalidate. Finish clears the pointer.
    m_preview.lineStyle = &m_pattern;
    if (m_preview.GetWindow())
        m_preview.Invalidate();
}

void CZR_NuboEditLineStyleDialog::SetLength(int index, std::u16string_view text)
{
    if (index < 0 || index >= static_cast<int>(m_typed.size()))
        return;
    m_typed[static_cast<size_t>(index)] = ReadLength(text);
    m_pattern.lengths[index] = m_typed[static_cast<size_t>(index)];
    // Normalize works on the pattern alone; m_typed keeps the number as typed.
    m_pattern.Normalize();
    if (m_preview.GetWindow())
        m_preview.Invalidate();
}

void CZR_NuboEditLineStyleDialog::ReadBoxes()
{
    // Without a window m_typed stands as the constructor or SetLength left it.
    if (GetWindow())
        for (size_t i = 0; i < m_boxes.size(); ++i) {
            WideStringBuffer text;
            m_boxes[i].GetText(text);
            m_typed[i] = ReadLength(TextOf(text));
        }
    for (size_t i = 0; i < m_typed.size(); ++i)
        m_pattern.lengths[i] = m_typed[i];
}

bool CZR_NuboEditLineStyleDialog::Replace()
{
    ReadBoxes();
    if (!CanReplace())
        return false;
    m_style->Copy(m_pattern);
    m_style->custom = true;
    // The style is already changed at this point, and a failed save does not undo that; m_saved
    // only records the outcome.
    m_saved = m_group && m_group->SaveCustom();
    m_reported = m_style;
    Finish(IDOK);
    return true;
}

bool CZR_NuboEditLineStyleDialog::Add()
{
    ReadBoxes();
    if (!m_group)
        return false;
    auto style = std::make_unique<CZR_NuboLineStyle>();
    style->Copy(m_pattern);
    style->custom = true;
    // The pointer is taken before the move, which leaves style null. It is reported only once the
    // group has accepted the style.
    CZR_NuboLineStyle* added = style.get();
    if (!m_group->AddStyle(std::move(style)))
        return false;
    m_reported = added;
    m_saved = m_group->SaveCustom();
    Finish(IDOK);
    return true;
}

void CZR_NuboEditLineStyleDialog::Finish(int result)
{
    m_result = result;
    m_preview.lineStyle = nullptr;
    if (GetWindow())
        End(result);
}

bool CZR_NuboEditLineStyleDialog::OnCommand(int id, const DialogMessage&)
{
    switch (id) {
    case kReplaceItem:
        if (!Replace())
            Finish(IDOK); // nothing to replace: the dialog only ends
        return true;
    case kAddItem:
        // If Add fails, the dialog stays open, unlike Replace, which ends it either way.
        Add();
        return true;
    case IDCANCEL:
        Finish(IDCANCEL);
        return true;
    default:
        return false;
    }
}

bool CZR_NuboEditLineStyleDialog::OnControlNotify(WPARAM, HWND control)
{
    for (size_t i = 0; i < m_boxes.size(); ++i)
        if (control && control == m_boxes[i].GetWindow()) {
            WideStringBuffer text;
            m_boxes[i].GetText(text);
            SetLength(static_cast<int>(i), TextOf(text));
        }
    return false;
}

bool CZR_NuboEditLineStyleDialog::OnClose()
{
    Finish(IDCANCEL);
    return true;
}
