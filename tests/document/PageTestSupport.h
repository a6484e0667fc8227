#pragma once
// Helpers of the document, page, selection and clipboard tests: an undo action that records what
// it is given, stand-ins of kind 8 that the text code leaves alone, and small trees.

#include "document/NuboDocument.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/services/UndoRecorder.h"
#include "tests/document/NuboObjectTestSupport.h"
#include "tests/support/PageFixture.h"
#include "text/NuboTextServices.h"

#include <map>
#include <memory>
#include <vector>

// Keeps every item it is given, with its type number, and owns what was taken out.
class RecordingUndo : public NuboUndoRecorder {
public:
    struct Item {
        int type;
        const void* subject;
        NuboLayerPlace place;
    };

    bool RecordAddPage(CZR_NuboPage& page, int32_t, long) override { return Add(1, &page); }
    bool RecordDeletePage(std::unique_ptr<CZR_NuboPage>& page, int32_t, long) override
    {
        Add(2, page.get());
        pages.push_back(std::move(page));
        return true;
    }
    bool RecordAddLayer(CZR_NuboObject& object, const NuboLayerPlace& place) override { return Add(4, &object, place); }
    bool RecordDeleteLayer(std::unique_ptr<CZR_NuboObject>& object, const NuboLayerPlace& place) override
    {
        Add(6, object.get(), place);
        objects.push_back(std::move(object));
        return true;
    }
    bool RecordEditTransform(CZR_NuboObject& object) override { return Add(8, &object); }
    bool RecordEditAppearance(CZR_NuboObject& object, int32_t) override { return Add(9, &object); }
    bool RecordEditAppearanceSimple(CZR_NuboObject& object, intptr_t) override { return Add(10, &object); }
    bool RecordAddGlyph(CZR_NuboObject& glyph) override { return Add(11, &glyph); }
    bool RecordDeleteGlyph(std::unique_ptr<CZR_NuboObject>& glyph, CZR_NuboObject&, long index) override
    {
        Add(12, glyph.get());
        glyphIndices.push_back(index);
        objects.push_back(std::move(glyph));
        return true;
    }
    bool RecordEditText(CZR_NuboObject& text) override { return Add(13, &text); }
    bool RecordEditTextArch(CZR_NuboObject& text) override { return Add(15, &text); }

    std::vector<int> Types() const
    {
        std::vector<int> types;
        for (const Item& item : items)
            types.push_back(item.type);
        return types;
    }

    std::vector<Item> items;
    std::vector<std::unique_ptr<CZR_NuboObject>> objects;
    std::vector<std::unique_ptr<CZR_NuboPage>> pages;
    std::vector<long> glyphIndices; // the index of each deleted glyph, in the order recorded

private:
    bool Add(int type, const void* subject, const NuboLayerPlace& place = {})
    {
        items.push_back({type, subject, place});
        return true;
    }
};

// A stand-in of kind 8 that is none of the text classes: the text operations leave it alone.
inline std::unique_ptr<TestShape> MakeText(double left, double top, double right, double bottom)
{
    auto text = MakeRectangle(left, top, right, bottom);
    text->SetKindForTest(kObjectKindTextGroup);
    return text;
}

// A text-on-path group (kind 17): a path shape and a text laid along it.
struct TextOnPath {
    std::unique_ptr<TestContainer> group;
    TestShape* text = nullptr;
    TestShape* path = nullptr;
};

inline TextOnPath MakeTextOnPath(double left, double top)
{
    TextOnPath made;
    made.group = std::make_unique<TestContainer>(kObjectKindTextOnPath);
    made.path = AddTo(*made.group, MakeRectangle(left, top, left + 2, top + 1));
    made.text = AddTo(*made.group, MakeText(left, top, left + 1, top + 0.5));
    made.text->SetGuidePathForTest(made.path);
    return made;
}


// Hands an object to the page as a new layer; its raw pointer.
template <class T> T* AddLayer(CZR_NuboPage& page, std::unique_ptr<T> object, uint32_t flags = 0)
{
    T* raw = object.get();
    std::unique_ptr<CZR_NuboObject> base = std::move(object);
    if (!page.AddObject(base, flags, nullptr))
        return nullptr;
    return raw;
}

// The curve box of an object in inches: left, top, right, bottom.
struct InchBox {
    double left, top, right, bottom;
};

inline InchBox BoxOf(const CZR_NuboObject& object)
{
    const PathBox& box = object.GetCurveBox();
    return {box.minX / 96.0, box.minY / 96.0, box.maxX / 96.0, box.maxY / 96.0};
}
