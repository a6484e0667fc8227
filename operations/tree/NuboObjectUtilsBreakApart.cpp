#include "operations/tree/NuboObjectUtilsBreakApart.h"

#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "operations/tree/TreeEditSupport.h"

#include <utility>
#include <vector>

namespace {

constexpr uint32_t kPieceAttributes = kCopyStroke | kCopyFill | kCopyNames | kCopyLayerAttributes;
constexpr uint32_t kFolderAttributes = kCopyNames | kCopyLayerAttributes;

// The folder that takes the pieces of source: its names and layer attributes, with the suffix.
std::unique_ptr<CZR_NuboObjectGroupFolder> MakeFolderFor(const CZR_NuboObject& source, const char16_t* suffix)
{
    auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
    source.CopyAppearance(*folder, kFolderAttributes);
    if (suffix)
        nubo_tree::AppendNameSuffix(*folder, suffix);
    return folder;
}

// One piece per sub-path of the object's displayed outline, appended to folder. A hole of a
// blackout style gives no piece. The number of pieces made.
long SplitIntoPieces(CZR_NuboObject& object, CZR_NuboObject& folder)
{
    CZR_NuboPathList* list = object.GetPathList(kOutlineDisplayed);
    if (!list)
        return 0;
    const bool blackout = nubo_tree::HasBlackoutStyle(object);
    int flags = CZR_NuboPathList::kBaseFromCurrent;
    if (blackout) {
        flags |= CZR_NuboPathList::kSkipHoles;
        if (list->IsNestingStale())
            list->ClassifyNesting();
    }
    long made = 0;
    const long count = static_cast<long>(list->Count());
    for (long i = 0; i < count; ++i) {
        auto piece = std::make_unique<CZR_NuboObjectShape>();
        if (!piece->OwnPathList().AppendCopyOf(list, i, flags))
            continue;
        if (blackout)
            piece->OwnPathList().RemoveHoles();
        piece->AddFonts(object.GetFonts());
        object.CopyAppearance(*piece, kPieceAttributes);
        nubo_tree::AppendNumberSuffix(*piece, i + 1);
        piece->SetBoundsFromPathList(piece->OwnPathList());
        folder.AddChild(std::move(piece));
        ++made;
    }
    return made;
}

} // namespace

CZR_NuboObjectUtilsBreakApart::~CZR_NuboObjectUtilsBreakApart() = default;

bool CZR_NuboObjectUtilsBreakApart::BreakApart()
{
    if (m_inputs.empty())
        return false;
    const NuboObjectList inputs = nubo_tree::OutermostObjects(m_inputs);
    for (CZR_NuboObject* input : inputs) {
        if (!input || !input->GetPage() || !input->GetPage()->GetRoot() || !input->GetParent())
            continue;
        // Nothing to split: the object stays where it is rather than leaving an empty layer.
        if (!nubo_tree::CanBreakApart(*input))
            continue;
        CZR_NuboObject* root = input->GetPage()->GetRoot();
        // The layer's transform goes down to the leaves so the pieces are cut where they are drawn.
        input->BakeLayer(0);
        std::unique_ptr<CZR_NuboObjectGroupFolder> layer = MakeFolderFor(*input, nullptr);
        Forget(input);
        BreakApartInto(input, layer.get());
        root->AddChild(std::move(layer));
    }
    return true;
}

void CZR_NuboObjectUtilsBreakApart::BreakApartInto(CZR_NuboObject* object, CZR_NuboObject* folder)
{
    if (!object || !folder || !nubo_tree::CanBreakApart(*object))
        return;
    // The subtree is walked with a list of its own rather than the call stack, so that deeply
    // nested groups cannot exhaust it. Each entry is split or opened in the order of the tree.
    std::vector<CZR_NuboObject*> pending{object};
    while (!pending.empty()) {
        CZR_NuboObject* current = pending.back();
        pending.pop_back();
        CZR_NuboObject* text = nullptr;
        CZR_NuboObject* path = nullptr;
        current->GetTextOnPathParts(text, path);
        if (text) {
            // Only the glyphs are kept; the path the text was laid along goes with its group.
            pending.push_back(text);
            continue;
        }
        if (!nubo_tree::CanBreakApart(*current)) {
            // Kept whole, at the place it is drawn.
            if (CZR_NuboObject* parent = current->GetParent()) {
                std::unique_ptr<CZR_NuboObject> kept = parent->RemoveChild(current, false);
                if (kept)
                    folder->AddChild(std::move(kept));
            }
            continue;
        }
        if (current->GetChildCount() == 0) {
            SplitIntoPieces(*current, *folder);
            continue;
        }
        const auto& children = current->GetChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(it->get());
    }
    // The object goes, and everything still inside it with it.
    if (object->GetParent())
        object->Detach().reset();
}

void CZR_NuboObjectUtilsBreakApart::BreakApartText(CZR_NuboObject* text, CZR_NuboObject* folder)
{
    if (!text || !nubo_tree::CanBreakApart(*text))
        return;
    std::unique_ptr<CZR_NuboObjectGroupFolder> textFolder = MakeFolderFor(*text, u" <break>");
    for (const auto& glyph : text->GetChildren()) {
        CZR_NuboPathList* list = glyph->GetPathList(kOutlineDisplayed);
        const long count = list ? static_cast<long>(list->Count()) : 0;
        if (count == 0)
            continue;
        std::unique_ptr<CZR_NuboObjectGroupFolder> glyphFolder;
        if (count >= 2)
            glyphFolder = std::make_unique<CZR_NuboObjectGroupFolder>();
        if (list->IsNestingStale())
            list->ClassifyNesting();
        const int flags = CZR_NuboPathList::kBaseFromCurrent | CZR_NuboPathList::kSkipHoles;
        for (long i = 0; i < count; ++i) {
            auto piece = std::make_unique<CZR_NuboObjectShape>();
            if (piece->OwnPathList().AppendCopyOf(list, i, flags))
                piece->OwnPathList().RemoveHoles();
            text->CopyAppearance(*piece, kPieceAttributes);
            nubo_tree::AppendNumberSuffix(*piece, i + 1);
            piece->SetBoundsFromPathList(piece->OwnPathList());
            if (glyphFolder)
                glyphFolder->AddChild(std::move(piece));
            else
                textFolder->AddChild(std::move(piece));
        }
        if (glyphFolder) {
            text->CopyAppearance(*glyphFolder, kFolderAttributes);
            nubo_tree::AppendNameSuffix(*glyphFolder, u" <break>");
            textFolder->AddChild(std::move(glyphFolder));
        }
    }
    if (folder) {
        folder->AddChild(std::move(textFolder));
        return;
    }
    CZR_NuboObject* parent = text->GetParent();
    if (!parent)
        return;
    std::unique_ptr<CZR_NuboObject> replacement = std::move(textFolder);
    std::unique_ptr<CZR_NuboObject> old = parent->ReplaceChild(text, replacement);
    if (old) {
        Forget(old.get());
        old.reset();
    }
}

void CZR_NuboObjectUtilsBreakApart::BreakApartInPlace(CZR_NuboObject* object, CZR_NuboObject* folder)
{
    if (!object)
        return;
    if (object->GetKind() == kObjectKindTextGroup) {
        BreakApartText(object, folder);
        return;
    }
    CZR_NuboObject* text = nullptr;
    CZR_NuboObject* path = nullptr;
    object->GetTextOnPathParts(text, path);
    if (text) {
        std::unique_ptr<CZR_NuboObjectGroupFolder> holder = MakeFolderFor(*object, nullptr);
        BreakApartInPlace(text, holder.get());
        BreakApartInPlace(path, holder.get());
        if (CZR_NuboObject* parent = object->GetParent()) {
            std::unique_ptr<CZR_NuboObject> replacement = std::move(holder);
            std::unique_ptr<CZR_NuboObject> old = parent->ReplaceChild(object, replacement);
            if (old)
                Forget(old.get());
        }
        return;
    }
    // Children first, each in place; the list is copied because replacements change it.
    NuboObjectList children;
    for (const auto& child : object->GetChildren())
        children.push_back(child.get());
    for (CZR_NuboObject* child : children)
        BreakApartInPlace(child, folder);
    if (!nubo_tree::CanBreakApart(*object))
        return;
    const CZR_NuboPathList* list = object->GetPathList(kOutlineDisplayed);
    const size_t count = list ? list->Count() : 0;
    if (count < (folder ? 1u : 2u))
        return;
    std::unique_ptr<CZR_NuboObjectGroupFolder> pieces = MakeFolderFor(*object, u" <break>");
    SplitIntoPieces(*object, *pieces);
    if (folder) {
        folder->AddChild(std::move(pieces));
        return;
    }
    CZR_NuboObject* parent = object->GetParent();
    if (!parent)
        return;
    std::unique_ptr<CZR_NuboObject> replacement = std::move(pieces);
    std::unique_ptr<CZR_NuboObject> old = parent->ReplaceChild(object, replacement);
    if (old)
        Forget(old.get());
}
