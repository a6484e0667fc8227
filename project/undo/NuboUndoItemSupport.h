#pragma once
// What the undo item files share: reading and writing item attributes and finding an item's
// targets by page number and object id. Internal to project/undo.

#include "core/XmlReader.h"
#include "project/undo/NuboUndoItems.h"

#include <cstdint>
#include <memory>
#include <string>

class CZR_NuboDocument;
class CZR_NuboObject;
class CZR_NuboPage;
class CZR_XmlWriter;

namespace undo_items {

constexpr uint32_t kAllProperties = 0xffff;

bool AttributeText(const XmlValue& element, const char* name, std::string& out);
// A whole decimal, hexadecimal or octal number inside the 32-bit range; anything else leaves out.
bool ReadIntAttribute(const XmlValue& element, const char* name, int32_t& out);
bool ReadDoubleAttribute(const XmlValue& element, const char* name, double& out);
bool NameIs(const XmlValue& element, const char16_t* name);
void WriteIntAttribute(CZR_XmlWriter& writer, const char* name, int32_t value);
void WriteDoubleAttribute(CZR_XmlWriter& writer, const char* name, double value);

// Calls visit for every element child of element, in order.
template <typename Visit>
void ForEachChild(const XmlValue& element, Visit visit)
{
    XmlChildList children;
    if (!children.Attach(element.node))
        return;
    for (int32_t i = 0; i < children.count; ++i) {
        XmlValue child;
        if (children.GetChild(i, child))
            visit(child);
    }
}

CZR_NuboPage* FindPage(CZR_NuboDocument* document, int32_t number);
// The page's root when it has the id, else its first descendant with it.
CZR_NuboObject* FindObject(CZR_NuboPage* page, int32_t id);
int32_t PageNumberOf(const CZR_NuboObject& object);
// A changed property shows once its layer (or the object, when it is a layer) is rebuilt: now,
// or once the step is replayed when the replay defers the rebuilds (RefreshPendingLayers).
void RefreshAfterPropertyChange(NuboUndoReplay& replay, CZR_NuboObject& object);
void RefreshPendingLayers(NuboUndoReplay& replay);

// The items of glyphs, texts and Bezier paths (types 11, 12, 13, 15, 16 and 17); none for another type.
std::unique_ptr<CZR_UndoActionItem_Nubo> CreateTextItem(int32_t type);

} // namespace undo_items
