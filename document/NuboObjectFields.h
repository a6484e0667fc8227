#pragma once
// Small helpers the object's operations share for reading and changing fields.

#include "document/NuboObject.h"

namespace nubo_object_fields {

// The answer of a leaf to a summarising query: its own value.
template <class T> int32_t ReportOne(T& out, const T& value)
{
    out = value;
    return kResultOne;
}

// Stores value; true when that changed the field.
template <class T> bool Change(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace nubo_object_fields
