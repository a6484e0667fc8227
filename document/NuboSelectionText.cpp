// The selection's text operations: one text property applied to every selected text, with an
// EditText undo item per text, and the values of the arc-text and path-text option bars. What
// each operation does to the glyphs is the text code's.

#include "document/NuboSelection.h"

#include "document/NuboPage.h"
#include "document/services/UndoRecorder.h"
#include "text/NuboObjectGroupTextArch.h"
#include "text/NuboTextServices.h"

namespace {

bool IsText(const CZR_NuboObject* object)
{
    return object && object->GetKind() == kObjectKindTextGroup;
}

bool IsTextOfLayout(const CZR_NuboObject* object, int32_t layout)
{
    return IsText(object) && NuboTextServices::GetTextLayout(*object) == layout;
}

// The first listed arched text, or none.
CZR_NuboObject* FirstArchedText(const NuboObjectList& objects)
{
    for (CZR_NuboObject* object : objects)
        if (IsTextOfLayout(object, kTextLayoutArched))
            return object;
    return nullptr;
}

void CollectHorizontalTexts(const CZR_NuboObject& container, NuboObjectList& list)
{
    for (const auto& child : container.GetChildren()) {
        if (IsTextOfLayout(child.get(), kTextLayoutHorizontal))
            list.push_back(child.get());
        else if (!IsText(child.get()) && !GetTextOfTextOnPathGroup(child.get()) && child->GetChildCount() > 0)
            CollectHorizontalTexts(*child, list);
    }
}

} // namespace

NuboObjectList CZR_NuboSelection::GetSelectedTexts() const
{
    NuboObjectList texts;
    for (CZR_NuboObject* object : m_objects) {
        if (IsText(object))
            texts.push_back(object);
        else if (CZR_NuboObject* text = GetTextOfTextOnPathGroup(object))
            texts.push_back(text);
    }
    return texts;
}

template <class Apply> bool CZR_NuboSelection::ForEachText(NuboUndoRecorder* action, Apply apply)
{
    for (CZR_NuboObject* text : GetSelectedTexts()) {
        if (action)
            action->RecordEditText(*text);
        apply(*text);
    }
    return true;
}

long CZR_NuboSelection::ApplyTextStyle(const CZR_NuboFont* font, const CZR_NuboGlyphAttr* style,
                                       CZR_NuboFontManager* fontManager, bool wholeText, NuboUndoRecorder* action)
{
    long changed = 0;
    ForEachText(action, [&](CZR_NuboObject& each) {
        if (fontManager)
            NuboTextServices::ReleaseTextFonts(*fontManager, each);
        if (NuboTextServices::ApplyFont(each, font, style, wholeText))
            ++changed;
        if (fontManager)
            NuboTextServices::RegisterTextFonts(*fontManager, each);
    });
    return changed;
}

bool CZR_NuboSelection::SetTextSize(double size, bool wholeText, NuboUndoRecorder* action)
{
    // The whole of a text at the size it has already is left as it is: no step for nothing.
    bool any = false;
    for (CZR_NuboObject* text : GetSelectedTexts()) {
        if (wholeText && NuboTextServices::HasTextSize(*text, size))
            continue;
        if (action)
            action->RecordEditText(*text);
        NuboTextServices::SetTextSize(*text, size, wholeText ? 1u : 0u, wholeText);
        any = true;
    }
    return any;
}

bool CZR_NuboSelection::SetCharacterWidth(double width, bool wholeText, NuboUndoRecorder* action)
{
    return ForEachText(action, [&](CZR_NuboObject& text) {
        NuboTextServices::SetCharacterWidth(text, width, wholeText ? 1u : 0u, wholeText);
    });
}

bool CZR_NuboSelection::SetTracking(double value, bool wholeText, NuboUndoRecorder* action)
{
    return ForEachText(action, [&](CZR_NuboObject& text) { NuboTextServices::SetTracking(text, value, wholeText); });
}

bool CZR_NuboSelection::SetTextSpacing(double value, NuboUndoRecorder* action)
{
    // Only texts of their own: the text of a text-on-path group keeps its spacing.
    for (CZR_NuboObject* object : m_objects) {
        if (!IsText(object))
            continue;
        if (action)
            action->RecordEditText(*object);
        NuboTextServices::SetSpacing(*object, value);
    }
    return true;
}

bool CZR_NuboSelection::SetVerticalOffset(double value, bool wholeText, NuboUndoRecorder* action)
{
    return ForEachText(action,
                       [&](CZR_NuboObject& text) { NuboTextServices::SetVerticalOffset(text, value, wholeText); });
}

bool CZR_NuboSelection::SetTextRotation(double angle, bool wholeText, NuboUndoRecorder* action)
{
    return ForEachText(action, [&](CZR_NuboObject& text) { NuboTextServices::RotateGlyphs(text, angle, wholeText); });
}

bool CZR_NuboSelection::SetTextSkew(double angle, bool wholeText, NuboUndoRecorder* action)
{
    return ForEachText(action, [&](CZR_NuboObject& text) { NuboTextServices::SkewGlyphs(text, angle, wholeText); });
}

bool CZR_NuboSelection::SetGlyphRotateType(int32_t type, bool wholeText, NuboUndoRecorder* action)
{
    return ForEachText(action,
                       [&](CZR_NuboObject& text) { NuboTextServices::SetGlyphRotateType(text, type, wholeText); });
}

bool CZR_NuboSelection::SetJustification(int32_t value)
{
    NuboObjectList texts;
    CollectTexts(texts);
    for (CZR_NuboObject* text : texts)
        NuboTextServices::SetJustification(*text, value);
    return true;
}

long CZR_NuboSelection::CollectTexts(NuboObjectList& list) const
{
    list.clear();
    for (CZR_NuboObject* object : m_objects) {
        if (IsTextOfLayout(object, kTextLayoutHorizontal))
            list.push_back(object);
        else if (!IsText(object) && !GetTextOfTextOnPathGroup(object) && object->GetChildCount() > 0)
            CollectHorizontalTexts(*object, list);
    }
    return static_cast<long>(list.size());
}

bool CZR_NuboSelection::GetCommonTextStyle(CZR_NuboGlyphAttr& style) const
{
    NuboObjectList glyphs;
    for (CZR_NuboObject* text : GetSelectedTexts())
        NuboTextServices::AppendGlyphs(*text, glyphs);
    return NuboTextServices::CollectFromGlyphs(style, glyphs);
}

void CZR_NuboSelection::ClearTextEditFlag()
{
    for (CZR_NuboObject* text : GetSelectedTexts())
        NuboTextServices::ClearEditFlag(*text);
}

bool CZR_NuboSelection::DeleteEmptyTexts(CZR_NuboPage* page, NuboUndoRecorder* action)
{
    if (!page)
        return false;
    NuboObjectList empty;
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
        if (IsText(*it) && NuboTextServices::CountGlyphs(**it) == 0) {
            (*it)->SetSelected(false, true);
            empty.push_back(*it);
        }
    }
    if (empty.empty())
        return false;
    // The list goes as a whole; the flags go with it, so no object stays marked but unlisted.
    DeselectAll();
    for (CZR_NuboObject* text : empty)
        page->DeleteObject(text, nullptr, action);
    return true;
}

double CZR_NuboSelection::GetPathTextOffset() const
{
    for (CZR_NuboObject* object : m_objects)
        if (CZR_NuboObject* text = GetTextOfTextOnPathGroup(object))
            return NuboTextServices::GetPathOffset(*text);
    return 0.0;
}

bool CZR_NuboSelection::SetPathTextOffset(double offset, NuboUndoRecorder* action)
{
    for (CZR_NuboObject* object : m_objects) {
        CZR_NuboObject* text = GetTextOfTextOnPathGroup(object);
        if (!text)
            continue;
        if (action)
            action->RecordEditText(*text);
        return NuboTextServices::SetPathOffset(*text, offset);
    }
    return false;
}

int32_t CZR_NuboSelection::GetArchDirection() const
{
    const CZR_NuboObject* text = FirstArchedText(m_objects);
    return text ? NuboTextServices::GetArchDirection(*text) : 0;
}

int32_t CZR_NuboSelection::GetArchAngle() const
{
    const CZR_NuboObject* text = FirstArchedText(m_objects);
    return text ? NuboTextServices::GetArchAngle(*text) : 0;
}

double CZR_NuboSelection::GetArchRadius() const
{
    const CZR_NuboObject* text = FirstArchedText(m_objects);
    return text ? NuboTextServices::GetArchRadius(*text) : 3.0;
}

int32_t CZR_NuboSelection::NormaliseArchAngle(int32_t degrees)
{
    // The arched text's own rule: the remainder keeps the sign (725 gives 5, -725 gives -5).
    return CZR_NuboObjectGroupTextArch::NormaliseArchAngle(degrees);
}

namespace {

bool LayOutArch(CZR_NuboObject& arched, int32_t direction)
{
    return direction == 1 ? NuboTextServices::LayoutArchReversed(arched) : NuboTextServices::LayoutArchNormal(arched);
}

// For every listed arched text: its undo item, then, when the value differs, the text marked
// modified, the value stored and the glyphs laid out again (by layOut, or by the arch direction).
template <class Differs, class Store>
void ChangeArchedTexts(const NuboObjectList& objects, NuboUndoRecorder* action, Differs differs, Store store,
                       bool (*layOut)(CZR_NuboObject&) = nullptr)
{
    for (CZR_NuboObject* object : objects) {
        if (!IsTextOfLayout(object, kTextLayoutArched))
            continue;
        if (action)
            action->RecordEditTextArch(*object);
        if (!differs(*object))
            continue;
        object->SetModified();
        if (!store(*object))
            continue;
        if (layOut)
            layOut(*object);
        else
            LayOutArch(*object, NuboTextServices::GetArchDirection(*object));
    }
}

} // namespace

bool CZR_NuboSelection::SetArchDirection(int32_t direction, NuboUndoRecorder* action)
{
    ChangeArchedTexts(
        m_objects, action,
        [direction](const CZR_NuboObject& arched) { return NuboTextServices::GetArchDirection(arched) != direction; },
        [direction](CZR_NuboObject& arched) { return NuboTextServices::StoreArchDirection(arched, direction); });
    return true;
}

bool CZR_NuboSelection::SetArchAngle(int32_t degrees, NuboUndoRecorder* action)
{
    degrees = NormaliseArchAngle(degrees);
    ChangeArchedTexts(
        m_objects, action,
        [degrees](const CZR_NuboObject& arched) { return NuboTextServices::GetArchAngle(arched) != degrees; },
        [degrees](CZR_NuboObject& arched) { return NuboTextServices::StoreArchAngle(arched, degrees); });
    return true;
}

bool CZR_NuboSelection::SetArchRadius(double radius, NuboUndoRecorder* action)
{
    if (!(radius > 0.0)) {
        // Refused, with the first arched text's item already recorded.
        if (CZR_NuboObject* first = FirstArchedText(m_objects); first && action)
            action->RecordEditTextArch(*first);
        return false;
    }
    ChangeArchedTexts(
        m_objects, action,
        [radius](const CZR_NuboObject& arched) { return NuboTextServices::GetArchRadius(arched) != radius; },
        [radius](CZR_NuboObject& arched) { return NuboTextServices::StoreArchRadius(arched, radius); },
        &NuboTextServices::LayoutGlyphs);
    return true;
}
