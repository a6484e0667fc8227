#pragma once
// Walks the child elements of an element in document order, handing each with its name.

#include "core/WideStringBuffer.h"
#include "core/XmlReader.h"

#include <cstdint>

template <typename Visit> void ForEachChildElement(XmlNode* parent, Visit&& visit)
{
    XmlChildList children;
    if (!parent || !children.Attach(parent))
        return;
    for (int32_t i = 0; i < children.count; ++i) {
        XmlValue child;
        if (!children.GetChild(i, child))
            break;
        WideStringBuffer name;
        child.GetName(name);
        visit(name, XmlElement(child.node));
    }
}

// The element's name equals `name` exactly.
inline bool IsElementNamed(const WideStringBuffer& elementName, const char16_t* name)
{
    return elementName.Equals(name, true);
}
