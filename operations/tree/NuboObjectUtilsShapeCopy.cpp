/*
 * Builds a separate tree of copies while the inputs stay in theirs. Copy stores the options and
 * passes each input to CopyInto, which walks the descendants and hands outlines to CopyShape and
 * texts laid on a path to CopyTextOnPath. The finished pieces are attached to the container given
 * for that level. The stored options also steer CopyInto and CopyShape when these are called
 * directly, so such calls work with the options of the last Copy, or the defaults before it.
 */
#include "operations/tree/NuboObjectUtilsShapeCopy.h"

#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectShape.h"
#include "geometry/path/NuboPathList.h"
#include "operations/tree/TreeEditSupport.h"

#include <utility>
#include <vector>

CZR_NuboObjectUtilsShapeCopy::~CZR_NuboObjectUtilsShapeCopy() = default;

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectUtilsShapeCopy::Copy(const CZR_NuboShapeCopyOptions* options)
{
    m_options = options ? *options : CZR_NuboShapeCopyOptions();
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    for (CZR_NuboObject* input : m_inputs)
        if (input)
            CopyInto(input, *group);
    if (group->GetChildCount() == 0)
        return nullptr;
    // Detach hands the single object over to the caller; the emptied group is destroyed on return.
    if (group->GetChildCount() == 1 && !m_options.keepSingle)
        return group->GetChild(0)->Detach();
    return group;
}

bool CZR_NuboObjectUtilsShapeCopy::CopyInto(CZR_NuboObject* object, CZR_NuboObject& container)
{
    if (!object)
        return false;
    // Containers are walked with a list of our own, so deeply nested groups cannot exhaust the
    // stack; each entry carries the output container its copy goes to.
    struct Step {
        CZR_NuboObject* object;
        CZR_NuboObject* into;
    };
    std::vector<Step> steps{{object, &container}};
    // Describes the object passed in, not its descendants: a container gives true even if none of
    // its contents has a plain form.
    bool result = false;
    while (!steps.empty()) {
        const Step step = steps.back();
        steps.pop_back();
        const bool top = step.object == object;
        CZR_NuboObject& source = *step.object;
        // Tested before the child count, since such an object has children and would otherwise be
        // walked as an ordinary container.
        if (source.GetKind() == kObjectKindTextOnPath) {
            std::unique_ptr<CZR_NuboObjectGroup> copy = CopyTextOnPath(source);
            const bool made = copy != nullptr;
            if (copy)
                step.into->AddChild(std::move(copy));
            if (top)
                result = made;
            continue;
        }
        if (source.GetChildCount() > 0) {
            CZR_NuboObject* into = step.into;
            if (m_options.layerFolders) {
                auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
                into = folder.get();
                // Attached before its contents are copied, so a folder whose contents give nothing
                // stays in the output, empty. With layerFolders clear, the copies go straight into
                // the enclosing container.
                step.into->AddChild(std::move(folder));
            }
            const auto& children = source.GetChildren();
            // Pushed last to first because the stack pops from the back: children A, B, C are
            // pushed C, B, A, so A and its whole subtree are copied before B.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                steps.push_back({it->get(), into});
            if (top)
                result = true;
            continue;
        }
        std::unique_ptr<CZR_NuboObject> copy;
        bool made = false;
        switch (source.GetKind()) {
        case kObjectKindShape:
        case kObjectKindGlyph:
            copy = CopyShape(source);
            break;
        case kObjectKindTextGroup:
            copy = CopyText(source);
            break;
        case kObjectKindImage:
            made = true;
            break;
        default:
            break;
        }
        if (copy) {
            step.into->AddChild(std::move(copy));
            made = true;
        }
        if (top)
            result = made;
    }
    return result;
}

std::unique_ptr<CZR_NuboObjectShape> CZR_NuboObjectUtilsShapeCopy::CopyShape(CZR_NuboObject& object)
{
    if (object.OwnPathList().Count() == 0)
        return nullptr;
    std::unique_ptr<CZR_NuboObjectShape> shape = nubo_tree::CopyDisplayedOutline(object, false);
    object.CopyAppearance(*shape, kCopyStroke | kCopyFill | kCopyNames | kCopyLayerAttributes);
    if (m_options.flatten) {
        shape->OwnPathList().Flatten(m_options.flattenStep, m_options.flattenScale, m_options.subdivideLines != 0);
        // Flattening changes the points after CopyDisplayedOutline has set the bounds, so the base
        // points are stored and the bounds taken again.
        shape->OwnPathList().StoreBasePoints();
        shape->SetBoundsFromPathList(shape->OwnPathList());
    }
    return shape;
}

std::unique_ptr<CZR_NuboObjectGroup> CZR_NuboObjectUtilsShapeCopy::CopyText(CZR_NuboObject& text)
{
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    text.CopyAppearance(*group, kCopyNames | kCopyLayerAttributes);
    for (const auto& glyph : text.GetChildren()) {
        // A glyph with an empty outline still gives a shape, so shapes and glyphs match one to
        // one. Stroke and fill come from the text, not the glyph.
        std::unique_ptr<CZR_NuboObjectShape> shape = nubo_tree::CopyDisplayedOutline(*glyph, false);
        text.CopyAppearance(*shape, kCopyStroke | kCopyFill);
        group->AddChild(std::move(shape));
    }
    return group;
}

std::unique_ptr<CZR_NuboObjectGroup> CZR_NuboObjectUtilsShapeCopy::CopyTextOnPath(CZR_NuboObject& group)
{
    if (group.GetChildCount() != 2)
        return nullptr;
    // The text may be either child; the other one is not copied.
    for (long i = 0; i < 2; ++i)
        if (CZR_NuboObject* child = group.GetChild(i); child->GetKind() == kObjectKindTextGroup)
            return CopyText(*child);
    return nullptr;
}
