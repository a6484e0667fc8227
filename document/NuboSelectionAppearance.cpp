// The selection's common appearance values and the setters that write one value into every
// selected object. Containers answer for their contents themselves.

#include "document/NuboSelection.h"

#include "core/Gradient.h"
#include "document/NuboFillPattern.h"
#include "document/NuboObjectGroup_Base.h"
#include "document/PenLibrary.h"
#include "document/services/EffectSettings.h"
#include "operations/effects/NuboObjectUtilsRhinestoneCounter.h"

namespace {

// The common pattern: the first object's value is the reference; a container answering mixed, or
// any value that differs (compared exactly, doubles too), makes the result mixed, and for an
// enumeration the mixed value is written out.
template <class T, class Get>
int32_t CommonValue(const NuboObjectList& objects, T* out, Get get, const T* mixedValue = nullptr)
{
    if (objects.empty())
        return kResultNothing;
    T first{};
    if (out)
        first = *out;
    int32_t result = kResultOne;
    if (get(*objects.front(), first) == kResultMixed) {
        result = kResultMixed;
    } else {
        for (size_t i = 1; i < objects.size(); ++i) {
            T value = first;
            if (get(*objects[i], value) == kResultMixed || !(value == first)) {
                result = kResultMixed;
                break;
            }
        }
    }
    if (result == kResultMixed && mixedValue)
        first = *mixedValue;
    if (out)
        *out = first;
    return result;
}

// The rule of the pen and the gradient: none and a value differ; two values by differ.
template <class T, class Get, class Differ>
int32_t CommonReference(const NuboObjectList& objects, T** out, Get get, Differ differ)
{
    T* reference = nullptr;
    if (out)
        *out = nullptr;
    if (objects.empty())
        return kResultNothing;
    int32_t result = kResultOne;
    if (get(*objects.front(), reference) == kResultMixed) {
        result = kResultMixed;
    } else {
        for (size_t i = 1; i < objects.size() && result == kResultOne; ++i) {
            T* value = nullptr;
            const int32_t answer = get(*objects[i], value);
            if (!reference && value) {
                reference = value;
                result = kResultMixed;
            } else if (answer == kResultMixed) {
                result = kResultMixed;
            } else if (reference && (!value || differ(*reference, *value))) {
                result = kResultMixed;
            }
        }
    }
    if (out)
        *out = reference;
    return result;
}

// The leaves below object (the object itself when it has no children), with a stop flag.
template <class Visit> bool VisitLeaves(CZR_NuboObject& object, Visit& visit)
{
    if (object.GetChildCount() == 0)
        return visit(object);
    for (const auto& child : object.GetChildren())
        if (!VisitLeaves(*child, visit))
            return false;
    return true;
}

} // namespace

#define NUBO_COMMON(Name, Type, Getter)                                                                                \
    int32_t CZR_NuboSelection::Name(Type* out) const                                                                   \
    {                                                                                                                  \
        return CommonValue<Type>(m_objects, out,                                                                       \
                                 [](const CZR_NuboObject& object, Type& value) { return object.Getter(value); });      \
    }
#define NUBO_COMMON_ENUM(Name, Getter, Mixed)                                                                          \
    int32_t CZR_NuboSelection::Name(int32_t* out) const                                                                \
    {                                                                                                                  \
        const int32_t mixed = Mixed;                                                                                   \
        return CommonValue<int32_t>(                                                                                   \
            m_objects, out, [](const CZR_NuboObject& object, int32_t& value) { return object.Getter(value); },         \
            &mixed);                                                                                                   \
    }

NUBO_COMMON(GetCommonFillColor, COLORREF, GetFillColor)
NUBO_COMMON_ENUM(GetCommonFillType, GetFillType, kFillMixed)
NUBO_COMMON(GetCommonFillAlpha, double, GetFillAlpha)
NUBO_COMMON(GetCommonStrokeColor, COLORREF, GetStrokeColor)
NUBO_COMMON_ENUM(GetCommonStrokeType, GetStrokeType, kStrokeMixed)
NUBO_COMMON(GetCommonStrokeAlpha, double, GetStrokeAlpha)
NUBO_COMMON(GetCommonStrokeWidth, double, GetStrokeWidth)
NUBO_COMMON(GetCommonLineCap, int32_t, GetLineCap)
NUBO_COMMON(GetCommonLineJoin, int32_t, GetLineJoin)
NUBO_COMMON(GetCommonMiterLimit, double, GetMiterLimit)
NUBO_COMMON_ENUM(GetCommonCutDrawType, GetCutDrawType, kCutDrawMixed)
NUBO_COMMON_ENUM(GetCommonStyle, GetStyle, kStyleMixed)
NUBO_COMMON_ENUM(GetCommonShadowType, GetShadowType, kShadowMixed)
NUBO_COMMON(GetCommonShadowSize, double, GetShadowSize)
NUBO_COMMON(GetCommonShadowMiter, double, GetShadowMiter)
NUBO_COMMON(GetCommonWeld, bool, GetWeld)
NUBO_COMMON(GetCommonTool, int32_t, GetTool)

#undef NUBO_COMMON
#undef NUBO_COMMON_ENUM

int32_t CZR_NuboSelection::GetCommonClipMode(int32_t* out) const
{
    for (const CZR_NuboObject* object : m_objects)
        if (object->GetKind() != kObjectKindGroup)
            return kResultNothing;
    return CommonValue<int32_t>(m_objects, out,
                                [](const CZR_NuboObject& object, int32_t& value) { return object.GetClipMode(value); });
}

int32_t CZR_NuboSelection::GetCommonPen(CZR_NuboPen** out) const
{
    return CommonReference<CZR_NuboPen>(
        m_objects, out, [](const CZR_NuboObject& object, CZR_NuboPen*& pen) { return object.GetPen(pen); },
        [](const CZR_NuboPen& a, const CZR_NuboPen& b) { return a.Differs(b); });
}

int32_t CZR_NuboSelection::GetCommonGradient(CZR_NuboGradient** out) const
{
    return CommonReference<CZR_NuboGradient>(
        m_objects, out,
        [](const CZR_NuboObject& object, CZR_NuboGradient*& gradient) { return object.GetGradient(gradient); },
        [](const CZR_NuboGradient& a, const CZR_NuboGradient& b) { return !a.Equals(b); });
}

int32_t CZR_NuboSelection::GetCommonFillPattern(CZR_NuboFillPattern** out) const
{
    CZR_NuboFillPattern* reference = nullptr;
    if (out)
        *out = nullptr;
    if (m_objects.empty())
        return kResultNothing;
    m_objects.front()->GetFillPattern(reference);
    int32_t result = kResultOne;
    for (size_t i = 1; i < m_objects.size() && result == kResultOne; ++i) {
        CZR_NuboFillPattern* pattern = nullptr;
        m_objects[i]->GetFillPattern(pattern);
        if (!pattern)
            continue;
        if (!reference) {
            reference = pattern;
            result = kResultMixed;
        } else if (reference->Differs(*pattern)) {
            result = kResultMixed;
        }
    }
    if (out)
        *out = reference;
    return result;
}

int32_t CZR_NuboSelection::GetCommonRotateType() const
{
    if (m_objects.empty())
        return kRotateAngle;
    const int32_t first = m_objects.front()->GetRotateType();
    for (const CZR_NuboObject* object : m_objects)
        if (object->GetRotateType() != first)
            return kRotateMixed;
    return first;
}

bool CZR_NuboSelection::GetCommonKeepAspect() const
{
    return m_objects.empty() ? true : m_objects.front()->GetKeepAspectRatio();
}

CZR_NuboLineStyle* CZR_NuboSelection::GetCommonLineStyle() const
{
    if (m_objects.empty())
        return nullptr;
    CZR_NuboLineStyle* first = m_objects.front()->GetLineStyle();
    for (const CZR_NuboObject* object : m_objects)
        if (object->GetLineStyle() != first)
            return nullptr;
    return first;
}

void CZR_NuboSelection::GetCommonLatticeSettings(CZR_NuboLatticeSettings* out, bool* mixed) const
{
    if (!out || !mixed || m_objects.empty())
        return;
    if (const CZR_NuboLatticeSettings* first = m_objects.front()->GetLatticeSettings())
        out->CopyFrom(*first);
    for (size_t i = 1; i < m_objects.size(); ++i)
        if (const CZR_NuboLatticeSettings* settings = m_objects[i]->GetLatticeSettings())
            if (settings->Differs(*out))
                *mixed = true;
}

void CZR_NuboSelection::GetCommonPierceSettings(CZR_NuboPierceSettings* out, bool* mixed) const
{
    if (!out || !mixed || m_objects.empty())
        return;
    if (const CZR_NuboPierceSettings* first = m_objects.front()->GetPierceSettings())
        out->value = first->value;
    for (size_t i = 1; i < m_objects.size(); ++i)
        if (const CZR_NuboPierceSettings* settings = m_objects[i]->GetPierceSettings())
            if (settings->value != out->value)
                *mixed = true;
}

void CZR_NuboSelection::GetCommonLineFillSettings(CZR_NuboLineFillSettings* out, bool* mixed) const
{
    if (!out || !mixed)
        return;
    long count = 0;
    auto visit = [&](CZR_NuboObject& leaf) {
        if (const CZR_NuboLineFillSettings* settings = leaf.GetLineFillSettings()) {
            if (count == 0)
                out->CopyFrom(*settings);
            else if (settings->DiffersFrom(*out))
                *mixed = true;
        }
        ++count;
        return !*mixed;
    };
    for (CZR_NuboObject* object : m_objects)
        if (!VisitLeaves(*object, visit))
            return;
}

void CZR_NuboSelection::GetCommonRhinestoneSettings(CZR_NuboObject* object, CZR_NuboRhinestoneSettings* out,
                                                    bool* mixed, long* count)
{
    if (!object || !out || !mixed || !count)
        return;
    auto visit = [&](CZR_NuboObject& leaf) {
        if (leaf.IsGroupKind())
            return true;
        const CZR_NuboRhinestoneSettings* settings = leaf.GetRhinestoneSettings();
        if (!settings)
            return true;
        if (*count == 0)
            out->CopyFrom(*settings);
        else if (settings->Differs(*out))
            *mixed = true;
        ++*count;
        return !*mixed;
    };
    if (!*mixed)
        VisitLeaves(*object, visit);
}

// ---- Setters ------------------------------------------------------------------------------------------

void CZR_NuboSelection::SetFillColor(COLORREF color)
{
    for (CZR_NuboObject* object : m_objects)
        object->SetFillColor(color);
}

void CZR_NuboSelection::SetFillType(int32_t type)
{
    for (CZR_NuboObject* object : m_objects)
        object->SetFillType(type);
}

bool CZR_NuboSelection::SetFillPattern(const CZR_NuboFillPattern* pattern)
{
    for (CZR_NuboObject* object : m_objects)
        object->SetFillPattern(pattern);
    return true;
}

void CZR_NuboSelection::SetGradient(const CZR_NuboGradient* gradient)
{
    NuboSelectionRect bounds;
    GetBounds(bounds, 0);
    const PathBox box{bounds.x0, bounds.y0, bounds.x1, bounds.y1};
    for (CZR_NuboObject* object : m_objects)
        object->SetGradient(gradient, &box);
}

void CZR_NuboSelection::SetStrokeColor(COLORREF color)
{
    for (CZR_NuboObject* object : m_objects)
        object->SetStrokeColor(color);
}

void CZR_NuboSelection::SetStrokeType(int32_t type)
{
    for (CZR_NuboObject* object : m_objects)
        object->SetStrokeType(type);
}

void CZR_NuboSelection::SetPen(const CZR_NuboPen* pen)
{
    for (CZR_NuboObject* object : m_objects)
        object->SetPen(pen);
}

bool CZR_NuboSelection::SetCutDrawType(int32_t type)
{
    for (CZR_NuboObject* object : m_objects)
        object->SetCutDrawType(type);
    return !m_objects.empty();
}

void CZR_NuboSelection::SetLayerPreset(const CZR_NuboCutMaterialPreset* preset)
{
    for (CZR_NuboObject* object : m_objects)
        object->SetLayerPreset(preset);
}

void CZR_NuboSelection::SetStyle(int32_t style, bool rebuild)
{
    if (style == kStyleShadow || style == kStyleShadowBlackout)
        BakeLayerTransforms(kMatrixFreeze);
    for (CZR_NuboObject* object : m_objects)
        object->SetStyle(style, rebuild);
}

void CZR_NuboSelection::SetShadowType(int32_t type)
{
    for (CZR_NuboObject* object : m_objects)
        object->SetShadowType(type, true);
}

bool CZR_NuboSelection::SetRhinestoneSettings(const CZR_NuboRhinestoneSettings* settings, long* stoneCount)
{
    CZR_NuboObjectUtilsRhinestoneCounter counter;
    counter.AddObjects(m_objects, 0);
    for (CZR_NuboObject* object : m_objects)
        object->SetRhinestoneSettings(settings, true);
    if (stoneCount)
        *stoneCount = counter.CountStones();
    return true;
}
