/*
 * Replaces each input's tree by plain shapes, from the leaves upwards. ConvertObject sets the
 * order, ReplaceConverted picks the converter by kind and swaps the result into the parent.
 * Containers therefore only take over children that have already been handled, while shapes and
 * texts are rebuilt from their displayed outlines. A replaced object is deleted, so a pointer to
 * it must not be used after the conversion.
 */
#include "operations/tree/NuboObjectUtilsPath.h"

#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectShape.h"
#include "operations/tree/TreeEditSupport.h"

#include <utility>
#include <vector>

namespace {

constexpr uint32_t kContainerAttributes = kCopyNames | kCopyLayerAttributes;
constexpr uint32_t kShapeAttributes = kCopyStroke | kCopyFill | kCopyNames | kCopyLayerAttributes;

} // namespace

CZR_NuboObjectUtilsPath::~CZR_NuboObjectUtilsPath() = default;

// True is returned even when nothing could be converted; what was made is in m_results. That list
// also holds replaced objects from inside containers, each child ahead of its container.
bool CZR_NuboObjectUtilsPath::ConvertToPaths()
{
    m_results.clear();
    const NuboObjectList inputs = nubo_tree::OutermostObjects(m_inputs);
    // The layers' own transforms go down into their objects before any geometry is copied.
    for (CZR_NuboObject* input : inputs)
        input->BakeLayer(0);
    for (CZR_NuboObject* input : inputs)
        ConvertObject(input);
    return true;
}

bool CZR_NuboObjectUtilsPath::ConvertObject(CZR_NuboObject* object)
{
    if (!object)
        return false;
    // Children before their container, walked with a list of our own so deeply nested groups
    // cannot exhaust the stack. A text laid on a path is converted as a whole.
    struct Step {
        CZR_NuboObject* object;
        // Set once the children are on the list; the next time the entry comes up, the object
        // itself is converted.
        bool opened;
    };
    std::vector<Step> steps{{object, false}};
    bool result = false;
    while (!steps.empty()) {
        Step& step = steps.back();
        if (!step.opened && step.object->GetKind() != kObjectKindTextOnPath && step.object->GetChildCount() > 0) {
            // step refers into the vector, and the pushes below may move its storage. The flag is
            // therefore set and the children are collected before the first push, and step is not
            // used after it.
            step.opened = true;
            NuboObjectList children;
            for (const auto& child : step.object->GetChildren())
                children.push_back(child.get());
            // For a group G with children A and B the conversion order is A, B, G.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                steps.push_back({*it, false});
            continue;
        }
        CZR_NuboObject* done = step.object;
        steps.pop_back();
        const bool replaced = ReplaceConverted(done);
        // Only the starting object decides the result; a child that could not be replaced does not
        // make it false.
        if (done == object)
            result = replaced;
    }
    return result;
}

bool CZR_NuboObjectUtilsPath::ReplaceConverted(CZR_NuboObject* object)
{
    std::unique_ptr<CZR_NuboObject> replacement;
    switch (object->GetKind()) {
    case kObjectKindGroup:
        replacement = ConvertGroup(*object);
        break;
    case kObjectKindShape:
        replacement = ConvertShape(*object);
        break;
    case kObjectKindTextGroup:
        replacement = ConvertText(*object);
        break;
    case kObjectKindImage:
        // An image stays the same object and counts as done, but is not added to m_results.
        return true;
    case kObjectKindLayerFolder:
        replacement = ConvertLayerFolder(*object);
        break;
    case kObjectKindTextOnPath:
        replacement = ConvertTextOnPath(*object);
        break;
    default:
        // Glyphs end up here when the walk opens a text. They have to stay in place, since
        // ConvertText reads them when the text's own turn comes.
        return false;
    }
    CZR_NuboObject* parent = object->GetParent();
    if (!replacement || !parent)
        return false;
    // Noted before the swap, because replacement may no longer hold the object afterwards.
    CZR_NuboObject* made = replacement.get();
    std::unique_ptr<CZR_NuboObject> old = parent->ReplaceChild(object, replacement);
    if (!old)
        return false;
    m_results.push_back(made);
    // Forget has to come before the deletion, while the pointer still names a live object.
    Forget(old.get());
    old.reset();
    return true;
}

std::unique_ptr<CZR_NuboObjectGroup> CZR_NuboObjectUtilsPath::ConvertGroup(CZR_NuboObject& group)
{
    auto made = std::make_unique<CZR_NuboObjectGroup>();
    nubo_tree::CopyContainerAttributes(group, *made);
    nubo_tree::MoveChildrenToReplacement(group, *made);
    return made;
}

std::unique_ptr<CZR_NuboObjectGroupFolder> CZR_NuboObjectUtilsPath::ConvertLayerFolder(CZR_NuboObject& folder)
{
    auto made = std::make_unique<CZR_NuboObjectGroupFolder>();
    nubo_tree::CopyContainerAttributes(folder, *made);
    nubo_tree::MoveChildrenToReplacement(folder, *made);
    return made;
}

// Needs exactly two children, one of them a text group. The result is built from that text alone,
// including its names, and takes the place of the whole group, so the path goes when the old group
// is deleted. In other cases null is returned and the object stays as it is.
std::unique_ptr<CZR_NuboObjectGroup> CZR_NuboObjectUtilsPath::ConvertTextOnPath(CZR_NuboObject& group)
{
    if (group.GetChildCount() != 2)
        return nullptr;
    for (long i = 0; i < 2; ++i)
        if (CZR_NuboObject* child = group.GetChild(i); child->GetKind() == kObjectKindTextGroup)
            return ConvertText(*child);
    return nullptr;
}

std::unique_ptr<CZR_NuboObjectShape> CZR_NuboObjectUtilsPath::ConvertShape(CZR_NuboObject& object)
{
    bool dashed = false;
    std::unique_ptr<CZR_NuboObjectShape> shape = nubo_tree::CopyDisplayedOutline(object, true, &dashed);
    object.CopyAppearance(*shape, kShapeAttributes);
    // The pieces are the dashes now: drawn with the pattern again they would be dashed twice.
    if (dashed)
        shape->SetLineStyle(nullptr, false);
    return shape;
}

// Makes one shape per glyph, in the text's order, inside a group named after the text. The glyphs
// are only read here; they are deleted with the text once it has been replaced.
std::unique_ptr<CZR_NuboObjectGroup> CZR_NuboObjectUtilsPath::ConvertText(CZR_NuboObject& text)
{
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    text.CopyAppearance(*group, kContainerAttributes);
    for (const auto& glyph : text.GetChildren()) {
        bool dashed = false;
        std::unique_ptr<CZR_NuboObjectShape> shape = nubo_tree::CopyDisplayedOutline(*glyph, true, &dashed);
        // The look is the text's; the glyph shapes carry no names.
        text.CopyAppearance(*shape, kCopyStroke | kCopyFill);
        // Dashed outlines take the stroke colour from the glyph instead of the text. This must
        // follow CopyAppearance, which would otherwise put the text's stroke back.
        if (dashed) {
            COLORREF stroke = 0;
            glyph->GetStrokeColor(stroke);
            shape->SetStrokeColor(stroke);
            shape->SetLineStyle(nullptr, false);
        }
        group->AddChild(std::move(shape));
    }
    return group;
}
