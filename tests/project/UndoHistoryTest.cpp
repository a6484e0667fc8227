// The file-backed undo history, its items, the auto-save and the recovery of sets that ended
// processes left behind.

#include "core/Gradient.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "document/LineStyle.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/PenLibrary.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "platform/system/ProcessLock.h"
#include "project/NuboZorpV4.h"
#include "project/undo/NuboAutoSaveQueue.h"
#include "project/undo/NuboUndo.h"
#include "project/undo/NuboUndoItems.h"
#include "tests/project/ProjectTestSupport.h"
#include "text/NuboFont.h"
#include "text/NuboFontManager.h"
#include "text/NuboObjectGlyph.h"
#include "text/NuboObjectGroupText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <csignal>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program. Spawn reads it to hand the test's own variables on
// to the processes it starts.
extern char** environ;

namespace unity_UndoHistoryTest {


namespace fs = std::filesystem;

namespace {

// Names of the folder's entries that begin with the prefix. rfind with position 0 can match at the
// start alone, so "tmp_cp" is not taken for "cp_".
std::vector<std::string> FilesStartingWith(const FilePath& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    // With an error code a folder that cannot be opened gives an empty list instead of an
    // exception, so an empty result does not prove that the folder exists.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder.GetNativePath(), error))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            names.push_back(entry.path().filename().string());
    // A directory is read in no set order; sorting lets the tests compare with a written list. The
    // order is that of text: "cp_10" comes before "cp_2".
    std::sort(names.begin(), names.end());
    return names;
}

// A document of one page holding one rectangle, with a manager of its own.
struct Desk {
    Desk()
    {
        document = MakeDocument(1);
        // Borrowed from the document, like the shape below. Undoing a page snapshot can replace
        // the page object, so tests of such steps fetch the page again from the document.
        page = document->GetCurrentPage();
        shape = AddRectangle(*page, 10, 10, 50, 30);
        shape->UpdateBounds();
        manager = std::make_unique<CZR_UndoManager_Nubo>(document.get());
        // Starts the history empty and the numbering at 1, which is why tests can name the first
        // file "cp_1".
        manager->Clear();
    }
    std::unique_ptr<CZR_UndoAction_Nubo> NewAction(const char16_t* label = u"Move object")
    {
        return std::make_unique<CZR_UndoAction_Nubo>(document.get(), WideStringBuffer(label), manager->GetFolder(), 0);
    }
    // One recorded move of the rectangle, the way the arrow tool records one; false when nothing
    // was pushed.
    bool Move(double dx, double dy)
    {
        // Puts the count of object changes at zero, so that what it shows after the nudges comes
        // from this move alone.
        ResetObjectChangeCounter();
        std::unique_ptr<CZR_UndoAction_Nubo> action = NewAction();
        // 0 begins a step of single items; with 1 the step takes snapshots of the whole page.
        action->Begin(0);
        CZR_NuboSelection& selection = page->GetSelection();
        selection.DeselectAll();
        selection.Select(shape, false);
        // Keeps the matrices from before the nudges. RecordTransformUndo needs them afterwards to
        // write both the old and the new cells of each object.
        selection.SaveTransforms();
        selection.NudgeRight(dx);
        selection.NudgeDown(dy);
        selection.RecordTransformUndo(action.get());
        // A move by (0, 0) changes no object. The action is dropped here, before WriteItems, so it
        // leaves no file behind.
        if (GetObjectChangeCounter() == 0)
            return false;
        // The item file has to be complete before Push, because undo and redo read the step back
        // from that file.
        action->WriteItems();
        action->End(0);
        return manager->Push(std::move(action));
    }

    // Declared before the manager and so destroyed after it: the manager works on this document
    // until its own end.
    std::unique_ptr<CZR_NuboDocument> document;
    CZR_NuboPage* page = nullptr;
    CZR_NuboObjectShape* shape = nullptr;
    std::unique_ptr<CZR_UndoManager_Nubo> manager;
};

// The auto-save's page file as a whole write of the page gives it.
std::string WholeAutoSavePage(Desk& desk)
{
    const fs::path reference = ProjectFolder() / "whole-page";
    CZR_XmlWriter writer;
    XmlWriterOptions options;
    // The header and the exact numbers have to match what the auto-save uses, or the byte
    // comparison would fail over the form and not the content.
    options.header = true;
    options.exactNumbers = true;
    EXPECT_TRUE(writer.Open(FilePath(reference.u16string()), options, true));
    writer.WriteNarrow("<nubo_auto_page p=\"0\">\n");
    CZR_NuboZorpV4 zorp;
    zorp.GetContext().document = desk.document.get();
    zorp.GetContext().writeFlags = 3;
    EXPECT_TRUE(zorp.WritePage(*desk.page, writer));
    writer.WriteNarrow("</nubo_auto_page>\n");
    // Closed before it is read, so that buffered text has reached the file.
    EXPECT_TRUE(writer.Close());
    return ReadProjectText(reference);
}

} // namespace

// Adding a layer and moving the rectangle in one step writes cp_1; Undo gives the original page's
// bytes back and Redo the edited page's.
TEST(UndoHistoryTest, ItemStepWritesItsFileAndUndoesToTheOriginalBytes)
{
    Desk desk;
    // Comparing page bytes covers everything the project writer stores, so an attribute that undo
    // forgets shows up without being named here.
    const std::string before = CurrentPageBytes(*desk.document);
    ResetObjectChangeCounter();
    std::unique_ptr<CZR_UndoAction_Nubo> action = desk.NewAction(u"Paste");
    action->Begin(0);
    auto added = std::make_unique<CZR_NuboObjectShape>();
    added->OwnPathList().AddRectangle(ShapeRect{100, 100, 140, 160});
    std::unique_ptr<CZR_NuboObject> object = std::move(added);
    // AddObject takes the owning pointer of the base type by reference, which is why the shape was
    // moved into such a variable first. Passing the action records the addition as the step's
    // first item.
    ASSERT_TRUE(desk.page->AddObject(object, 0, action.get()));
    CZR_NuboSelection& selection = desk.page->GetSelection();
    selection.Select(desk.shape, false);
    selection.SaveTransforms();
    selection.NudgeRight(96);
    selection.NudgeDown(48);
    selection.RecordTransformUndo(action.get());
    ASSERT_NE(GetObjectChangeCounter(), 0u);
    // From here on the step lives in its file; the undo and redo below work from what was written.
    ASSERT_TRUE(action->WriteItems());
    action->End(0);
    const std::string after = CurrentPageBytes(*desk.document);
    ASSERT_NE(before, after);

    const fs::path itemFile = fs::path(desk.manager->GetFolder().GetNativePath()) / "cp_1";
    ASSERT_TRUE(fs::exists(itemFile));
    const std::string text = ReadProjectText(itemFile); // xmllint accepts it
    // Searching at position 0 alone asks for the text to begin this way: the header, then the
    // selection record in front of the items.
    EXPECT_EQ(text.rfind("<xml version=\"1.0\" encoding=\"UTF-8\">\n<nubo_undo>\n<select0 pg=\"", 0), 0u) << text;
    EXPECT_NE(text.find("<item t=\"8\""), std::string::npos);
    // Type 4 is the addition and type 8 the transform recorded after it. Read from the top, the
    // later change is taken back before the earlier one.
    EXPECT_LT(text.find("<item t=\"8\""), text.find("<item t=\"4\"")) << "newest item first";
    // The last eight characters: a line feed, the closing tag of six and a final line feed.
    EXPECT_EQ(text.substr(text.size() - 8), "\n</xml>\n");

    ASSERT_TRUE(desk.manager->Push(std::move(action)));
    EXPECT_EQ(desk.manager->GetUndoLabel().ToUtf8String(), "Paste");
    ASSERT_TRUE(desk.manager->UndoOne());
    EXPECT_EQ(CurrentPageBytes(*desk.document), before);
    ASSERT_TRUE(desk.manager->RedoOne());
    EXPECT_EQ(CurrentPageBytes(*desk.document), after);
    // This undo starts from the page that redo made, so it fails if redo left something different
    // from the first edit.
    ASSERT_TRUE(desk.manager->UndoOne());
    EXPECT_EQ(CurrentPageBytes(*desk.document), before) << "a second round gives the same bytes";
}

TEST(UndoHistoryTest, PageSnapshotStepReplacesThePageOnlyFromAReadableSnapshot)
{
    Desk desk;
    // Undo replaces the page object: only its number stays.
    const int32_t pageNumber = desk.page->GetPageNumber();
    const std::string before = CurrentPageBytes(*desk.document);
    ResetObjectChangeCounter();
    std::unique_ptr<CZR_UndoAction_Nubo> action = desk.NewAction(u"Weld");
    // The snapshot of the old page is taken here, so the change has to come after this call.
    ASSERT_TRUE(action->Begin(1));
    AddRectangle(*desk.page, 200, 200, 260, 260)->UpdateBounds();
    action->WriteItems();
    // Takes the second snapshot, the one redo reads, and therefore follows the change.
    EXPECT_EQ(action->End(1), 1);
    const std::string after = CurrentPageBytes(*desk.document);
    // Taken now because Push moves the action away; the file itself stays in the folder.
    const FilePath undoFile = action->GetUndoFile();
    EXPECT_EQ(ReadProjectText(undoFile.GetNativePath()).rfind("<xml version=\"1.0\" encoding=\"UTF-8\">\n<nubo_undo_page pg=\"", 0), 0u);
    ASSERT_TRUE(desk.manager->Push(std::move(action)));
    ASSERT_TRUE(desk.manager->UndoOne());
    EXPECT_EQ(CurrentPageBytes(*desk.document), before);
    ASSERT_TRUE(desk.manager->RedoOne());
    EXPECT_EQ(CurrentPageBytes(*desk.document), after);

    // A damaged snapshot leaves the page as it is.
    WriteFileText(undoFile.GetNativePath(), "<xml version=\"1.0\" encoding=\"UTF-8\">\n<nubo_undo_page pg=\"" +
                                                std::to_string(pageNumber) +
                                                "\" >\n<page id=\"1\"><bogus");
    // The damaged text names the right page and breaks off inside an element. UndoOne still
    // answers true; the page bytes are what shows that nothing was replaced.
    ASSERT_TRUE(desk.manager->UndoOne());
    EXPECT_EQ(CurrentPageBytes(*desk.document), after);
}

// A page snapshot is read back as the tree it was written from: a group keeps its own matrix
// (its members are not handed it), a glyph keeps a long name, and a text keeps asking for the font
// it was given while an installed stand-in draws it.
TEST(UndoHistoryTest, ASnapshotGivesBackTheTreeItWasWrittenFrom)
{
    NuboFontList fonts;
    auto standIn = std::make_unique<CZR_NuboFont>();
    standIn->CreateByName(u"Liberation Sans");
    // The list takes the font itself, so a copy is kept for the glyph requests to point at.
    CZR_NuboFont drawing = *standIn;
    fonts.push_back(std::move(standIn));
    CurrentAvailableFonts = &fonts;

    Desk desk;
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    for (int i = 0; i < 3; ++i) {
        auto member = std::make_unique<CZR_NuboObjectShape>();
        member->OwnPathList().AddRectangle(ShapeRect{i * 20.0, 0, i * 20.0 + 10, 10});
        group->AddChild(std::move(member));
    }
    // The plain pointer stays usable once the page's root owns the group.
    CZR_NuboObject* held = group.get();
    desk.page->GetRoot()->AddChild(std::move(group));
    // Scale and move together give the group a matrix other than the identity. If reading handed
    // it to the members as well, they would be transformed twice and the bytes would differ.
    held->Scale(1.5, 1.5, kMatrixCommit);
    held->Move(3.0, 2.0, kMatrixCommit);
    held->UpdateBounds();

    auto text = std::make_unique<CZR_NuboObjectGroupText>();
    for (char16_t c : std::u16string(u"Ab")) {
        auto glyph = std::make_unique<CZR_NuboObjectGlyph>();
        CZR_NuboGlyphRequest request;
        request.character = c;
        request.font = &drawing;
        request.glyphType = kTextTypeHorizontal;
        ASSERT_TRUE(glyph->LoadGlyph(request));
        // The outline was loaded with Liberation Sans and the glyph then asks for Arial. Storing
        // the font that drew it instead of the one asked for would change the page's bytes.
        glyph->font.SetFaceName(u"Arial");
        glyph->SetName(WideStringBuffer(u"a glyph named at length"));
        ASSERT_TRUE(text->InsertGlyphRaw(std::move(glyph)));
    }
    desk.page->GetRoot()->AddChild(std::move(text));
    // Numbers the objects before the first comparison, so the ids are already settled when the
    // bytes are taken.
    desk.page->NumberObjects();

    const std::string before = CurrentPageBytes(*desk.document);
    ResetObjectChangeCounter();
    std::unique_ptr<CZR_UndoAction_Nubo> action = desk.NewAction(u"Weld");
    ASSERT_TRUE(action->Begin(1));
    AddRectangle(*desk.page, 200, 200, 260, 260)->UpdateBounds();
    action->WriteItems();
    ASSERT_EQ(action->End(1), 1);
    const std::string after = CurrentPageBytes(*desk.document);
    ASSERT_TRUE(desk.manager->Push(std::move(action)));
    // The second round starts from a page that was itself read from a snapshot, so a loss in
    // reading would show there at the latest.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(desk.manager->UndoOne());
        EXPECT_EQ(CurrentPageBytes(*desk.document), before) << "round " << round;
        ASSERT_TRUE(desk.manager->RedoOne());
        EXPECT_EQ(CurrentPageBytes(*desk.document), after) << "round " << round;
    }
    // The global points at a list local to this test, so it is cleared before the list goes.
    CurrentAvailableFonts = nullptr;
}

// A page-snapshot step keeps the layers both snapshots hold alike and reads only the others; the
// page comes back byte for byte either way, also when a selected member inside a kept layer makes
// the whole page be read again.
TEST(UndoHistoryTest, ASnapshotKeepsTheLayersItDidNotChange)
{
    // The edits made between the two snapshots. Together they put the difference at the front, in
    // the middle, at the end, and inside a group.
    enum Edit { MoveMiddle, MoveFirst, MoveLast, DeleteMiddle, AddAtEnd, MoveMember, TwoGoOneComesAtTheEnd };
    struct Case {
        const char* name;
        Edit edit;
        bool selectMember; // a member of the group layer is selected
    };
    const Case cases[] = {
        {"a layer in the middle moves", MoveMiddle, false},
        {"the first layer moves", MoveFirst, false},
        {"the last layer moves", MoveLast, false},
        {"a layer in the middle goes", DeleteMiddle, false},
        {"a layer is added at the end", AddAtEnd, false},
        {"a selected member inside a kept layer", MoveLast, true},
        {"one member of the group layer moves", MoveMember, false},
        {"two layers go and one comes at the end, as a group is made", TwoGoOneComesAtTheEnd, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk;
        auto group = std::make_unique<CZR_NuboObjectGroup>();
        // Two members, so that one can move while the other must stay the same object.
        for (int i = 0; i < 2; ++i) {
            auto member = std::make_unique<CZR_NuboObjectShape>();
            member->OwnPathList().AddRectangle(ShapeRect{i * 20.0, 100, i * 20.0 + 10, 110});
            group->AddChild(std::move(member));
        }
        CZR_NuboObject* groupLayer = group.get();
        desk.page->GetRoot()->AddChild(std::move(group));
        // Gives five layers in all: the desk's rectangle at 0, the group at 1 and these three at 2
        // to 4.
        for (int i = 0; i < 3; ++i)
            AddRectangle(*desk.page, 100 + i * 30, 10, 120 + i * 30, 30)->UpdateBounds();
        desk.page->NumberObjects();
        CZR_NuboObjectRoot* root = desk.page->GetRoot();
        ASSERT_EQ(root->GetChildCount(), 5u);
        CZR_NuboSelection& selection = desk.page->GetSelection();
        selection.DeselectAll();
        // Layer 3 is a plain rectangle at the top level. The other choice selects the group's
        // second member, which is inside a layer and not one itself.
        selection.Select(c.selectMember ? groupLayer->GetChild(1) : root->GetChild(3), false);
        // The addresses from before the step. They are compared with the layers after undo to tell
        // a kept object from one that was read again.
        std::vector<CZR_NuboObject*> layers;
        for (const auto& layer : root->GetChildren())
            layers.push_back(layer.get());

        const std::string before = CurrentPageBytes(*desk.document);
        ResetObjectChangeCounter();
        std::unique_ptr<CZR_UndoAction_Nubo> action = desk.NewAction(u"Weld");
        ASSERT_TRUE(action->Begin(1));
        // Place of the layer that may be a new object after undo; the loop below expects the
        // others to be the same ones. For an addition at the end no old layer changed, so none is
        // exempt there.
        size_t changed = 0;
        switch (c.edit) {
        case MoveMiddle:
            changed = 2;
            break;
        case MoveFirst:
            changed = 0;
            break;
        case MoveLast:
        case AddAtEnd:
            changed = 4;
            break;
        case DeleteMiddle:
            changed = 2;
            break;
        case MoveMember:
            changed = 1; // the group (the desk's own rectangle comes first)
            break;
        case TwoGoOneComesAtTheEnd:
            changed = 1; // and the layer after it
            break;
        }
        // Kept to show that a change inside a group does not cost the group's other member its
        // object.
        CZR_NuboObject* stillMember = groupLayer->GetChild(1);
        if (c.edit == MoveMember)
            groupLayer->GetChild(0)->Move(4, 1, kMatrixCommit);
        else if (c.edit == DeleteMiddle)
            root->RemoveChild(layers[changed], true);
        else if (c.edit == AddAtEnd)
            AddRectangle(*desk.page, 400, 400, 420, 420)->UpdateBounds();
        else if (c.edit == TwoGoOneComesAtTheEnd) {
            // Two neighbouring layers go and one comes, so the two snapshots differ in length and
            // the layers behind the gap stand at other places.
            root->RemoveChild(layers[1], true);
            root->RemoveChild(layers[2], true);
            AddRectangle(*desk.page, 400, 400, 420, 420)->UpdateBounds();
        }
        else
            layers[changed]->Move(7, 3, kMatrixCommit);
        action->WriteItems();
        ASSERT_EQ(action->End(1), 1);
        const std::string after = CurrentPageBytes(*desk.document);
        ASSERT_NE(after, before);
        ASSERT_TRUE(desk.manager->Push(std::move(action)));

        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(desk.manager->UndoOne());
            EXPECT_EQ(CurrentPageBytes(*desk.document), before) << "round " << round;
            // Fetched again from the document, because an undo that reads the page whole replaces
            // the page and its root.
            root = desk.document->GetCurrentPage()->GetRoot();
            ASSERT_EQ(root->GetChildCount(), layers.size());
            // Unchanged layers are the page's own objects still; a selected member inside a kept
            // layer has the page read whole, which the bytes above hold to.
            for (size_t i = 0; i < layers.size() && !c.selectMember; ++i)
                if ((i != changed || c.edit == AddAtEnd) && !(c.edit == TwoGoOneComesAtTheEnd && i == 2)) {
                    // Equal bytes would also hold if the page had been read whole. The same
                    // address is what proves the layer was left in place.
                    EXPECT_EQ(root->GetChild(static_cast<long>(i)), layers[i]) << "layer " << i;
                }
            // Inside the changed group only the changed member is read again.
            if (c.edit == MoveMember) {
                EXPECT_EQ(root->GetChild(1)->GetChild(1), stillMember);
            }
            ASSERT_TRUE(desk.manager->RedoOne());
            EXPECT_EQ(CurrentPageBytes(*desk.document), after) << "round " << round;
            if (c.edit == TwoGoOneComesAtTheEnd) {
                // The layers after the two that went stay the page's own on the way back too.
                root = desk.document->GetCurrentPage()->GetRoot();
                // Five layers less two plus one. The kept ones are the old 0, 3 and 4, and the new
                // rectangle comes last.
                ASSERT_EQ(root->GetChildCount(), 4u);
                EXPECT_EQ(root->GetChild(0), layers[0]);
                EXPECT_EQ(root->GetChild(1), layers[3]);
                EXPECT_EQ(root->GetChild(2), layers[4]);
            }
        }
    }
}

// The numbers of every node and matrix cell, as the object holds them.
std::vector<double> ExactNumbers(const CZR_NuboObject& object)
{
    // The doubles themselves, not their text, so that a last bit lost in writing or reading shows
    // in the comparison.
    std::vector<double> numbers;
    for (const auto& row : object.GetMatrix().m)
        numbers.insert(numbers.end(), std::begin(row), std::end(row));
    // OwnPathList is not const; the cast serves for reading and nothing is changed through it.
    for (CZR_NuboSubPath* subPath : const_cast<CZR_NuboObject&>(object).OwnPathList().SubPaths())
        for (const auto& node : subPath->Nodes())
            numbers.insert(numbers.end(), {node->x, node->y, node->baseX, node->baseY});
    return numbers;
}

// Undo and redo of moves by thirds of an inch give back the very doubles, not six digits of them,
// so a move undone many times does not drift.
TEST(UndoHistoryTest, UndoneMovesGiveBackTheVeryNumbers)
{
    Desk desk;
    // 1/7 has no finite form in binary or decimal, so the starting numbers already need all their
    // digits.
    desk.page->GetRoot()->GetChild(0)->Move(1.0 / 7.0, 0.1, kMatrixCommit);
    // states[i] holds the numbers after i moves, with the start at 0. Undoing move i must
    // therefore give states[i - 1].
    std::vector<std::vector<double>> states{ExactNumbers(*desk.shape)};
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(desk.Move(i / 3.0, 0.7 / i));
        states.push_back(ExactNumbers(*desk.shape));
    }
    // Three rounds, because a small loss in each step would add up from round to round.
    for (int round = 0; round < 3; ++round) {
        for (int i = 3; i > 0; --i) {
            ASSERT_TRUE(desk.manager->UndoOne());
            // Compares doubles exactly, without a tolerance.
            EXPECT_EQ(ExactNumbers(*desk.shape), states[i - 1]) << "undo to " << i - 1;
        }
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(desk.manager->RedoOne());
            EXPECT_EQ(ExactNumbers(*desk.shape), states[i]) << "redo to " << i;
        }
    }
}

// A step's item file of transforms is read straight from its text, and whatever that reading
// does not take as the writer's own form is left to the XML reader. Rotate a page of a
// gradient-filled shape, a nested group and a plain rectangle, then undo and redo the step twice:
// once read from its text, once with a comment at its top that leaves it to the XML reader. Both
// give back the pages from before and after, byte for byte.
TEST(UndoHistoryTest, ATransformStepGivesTheSamePagesReadFromItsTextOrByTheXmlReader)
{
    std::unique_ptr<CZR_NuboDocument> document = MakeDocument(1);
    CZR_NuboPage& page = *document->GetCurrentPage();
    AddRectangle(page, 10, 10, 50, 30);
    CZR_NuboObjectShape* filled = AddRectangle(page, 100, 20, 160, 70);
    CZR_NuboGradient gradient;
    // A filled shape adds gradient cells to its transform, the "ga" attributes looked for further
    // down. The plain rectangle covers a transform without them.
    ASSERT_TRUE(filled->SetGradient(&gradient, nullptr));
    auto outer = std::make_unique<CZR_NuboObjectGroup>();
    auto inner = std::make_unique<CZR_NuboObjectGroup>();
    // Two shapes in a group inside another group, so the item has to name members through more
    // than one level.
    for (double left : {200.0, 240.0}) {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{left, 200, left + 30, 230});
        shape->UpdateBounds();
        ASSERT_TRUE(inner->AddChild(std::move(shape)));
    }
    ASSERT_TRUE(outer->AddChild(std::move(inner)));
    outer->UpdateBounds();
    ASSERT_TRUE(page.GetRoot()->AddChild(std::move(outer)));

    auto manager = std::make_unique<CZR_UndoManager_Nubo>(document.get());
    manager->Clear();
    CZR_NuboSelection& selection = page.GetSelection();
    selection.DeselectAll();
    // The three top-level layers are selected, which puts the gradient, the nesting and the plain
    // case into one step.
    for (const auto& layer : page.GetRoot()->GetChildren())
        selection.Select(layer.get(), false);
    const std::string before = CurrentPageBytes(*document);

    ResetObjectChangeCounter();
    auto action = std::make_unique<CZR_UndoAction_Nubo>(document.get(), WideStringBuffer(u"Rotate"),
                                                        manager->GetFolder(), 0);
    action->Begin(0);
    selection.SaveTransforms();
    // 33.33... gives matrix cells that do not end after a few digits, so both ways of reading have
    // to take long numbers alike.
    ASSERT_TRUE(selection.Rotate(100.0 / 3.0));
    selection.RecordTransformUndo(action.get());
    ASSERT_NE(GetObjectChangeCounter(), 0u);
    action->WriteItems();
    action->End(0);
    // The path is asked for before Push takes the action; the test rewrites this file later.
    const FilePath itemFile = action->GetItemFile();
    ASSERT_TRUE(manager->Push(std::move(action)));
    const std::string after = CurrentPageBytes(*document);
    ASSERT_NE(before, after);

    const std::string text = ReadFileText(itemFile.GetNativePath());
    ASSERT_NE(text.find("ga=\""), std::string::npos) << "the gradient's cells are in the step";
    std::vector<NuboStepFileEntry> entries;
    ASSERT_TRUE(ScanTransformStepFile(text, entries));
    // The marker with its line feed is 12 characters long, the offset used below to put the
    // comment directly behind it.
    const size_t top = text.find("<nubo_undo>\n");
    ASSERT_NE(top, std::string::npos);
    const std::string commented = text.substr(0, top + 12) + "<!-- left to the reader -->\n" + text.substr(top + 12);
    // Makes sure the second form really takes the other way. If the scan accepted the comment, the
    // loop below would test the same reader twice.
    ASSERT_FALSE(ScanTransformStepFile(commented, entries));

    for (const std::string& form : {text, commented}) {
        SCOPED_TRACE(form == text ? "read from its text" : "read by the XML reader");
        // The step stays in the history while its file changes underneath. Undo and redo go back
        // to the file, so they meet the form written here.
        WriteFileText(itemFile.GetNativePath(), form);
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(manager->UndoOne());
            EXPECT_EQ(CurrentPageBytes(*document), before) << "round " << round;
            ASSERT_TRUE(manager->RedoOne());
            EXPECT_EQ(CurrentPageBytes(*document), after) << "round " << round;
        }
    }
}

// What the text reading takes, and what it leaves to the XML reader: the writer's own form of
// transforms and selection lists only.
TEST(UndoHistoryTest, OnlyTheWritersOwnFormOfATransformStepIsReadFromItsText)
{
    // The cases are put together from these pieces, so that a refused case differs from an
    // accepted text in one known place.
    const std::string head = "<xml version=\"1.0\" encoding=\"UTF-8\">\n<nubo_undo>\n";
    const std::string select = "<select0 pg=\"1\" txt_cursor=\"false\">\n<select id=\"7\" />\n</select0>\n"
                               "<select1 pg=\"1\" txt_cursor=\"false\">\n</select1>\n";
    // Eighteen cells: nine for the matrix before the step and nine, ending in 2, for the one
    // after. h2 is written with an exponent, a form the writer uses for small numbers and the scan
    // has to accept.
    const std::string cells = "a=\"1\" b=\"0\" c=\"0\" d=\"0\" e=\"1\" f=\"0\" g=\"0\" h=\"0\" i=\"1\" a2=\"1\" b2=\"0\" "
                              "c2=\"0\" d2=\"0\" e2=\"1\" f2=\"0\" g2=\"12.5\" h2=\"-3e-05\" i2=\"1\"";
    const std::string item = "<item t=\"8\" pg=\"1\" i=\"7\">\n<transform " + cells + " >\n</transform>\n</item>\n";
    const std::string tail = "</nubo_undo>\n\n</xml>\n";
    struct Case {
        const char* name;
        std::string text;
        // True when the text scan takes the file. False is no error in the file as such: it hands
        // the file to the XML reader, which may still read it.
        bool scans;
    } cases[] = {
        {"the writer's form", head + select + item + tail, true},
        {"a group's members", head + "<item t=\"8\" pg=\"1\" i=\"7\" ka0=\"0\" ka1=\"1\">\n<transform " + cells +
                                  " >\n<transform " + cells + " >\n</transform>\n</transform>\n</item>\n" + tail,
         true},
        {"an item of another type", head + "<item t=\"4\" pg=\"1\" />\n" + tail, false},
        {"an id in hexadecimal", head + "<item t=\"8\" pg=\"1\" i=\"0x7\">\n</item>\n" + tail, false},
        {"a page number in octal", head + "<item t=\"8\" pg=\"01\" i=\"7\">\n</item>\n" + tail, false},
        {"a cell given by a reference", head + "<item t=\"8\" pg=\"1\" i=\"7\">\n<transform a=\"&#49;\" />\n</item>\n" + tail,
         false},
        {"a cell given twice", head + "<item t=\"8\" pg=\"1\" i=\"7\">\n<transform a=\"1\" a=\"2\" />\n</item>\n" + tail,
         false},
        {"values in apostrophes", head + "<item t='8' pg='1' i='7'>\n</item>\n" + tail, false},
        {"a name the reader refuses", head + "<item t=\"8\" pg=\"1\" i=\"7\" 9a=\"1\">\n</item>\n" + tail, false},
        {"another element in an item", head + "<item t=\"8\" pg=\"1\" i=\"7\">\n<bogus />\n</item>\n" + tail, false},
        {"text between elements", head + "x" + item + tail, false},
        {"a file cut short", head + select + item, false},
        {"more after the end", head + item + tail + "<xml>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<NuboStepFileEntry> entries;
        // The refusals are the point here. A hexadecimal id, a leading zero, a character reference
        // or a doubled attribute could be understood differently by the two readers, so the scan
        // leaves those to the other one.
        EXPECT_EQ(ScanTransformStepFile(c.text, entries), c.scans);
    }
    std::vector<NuboStepFileEntry> entries;
    ASSERT_TRUE(ScanTransformStepFile(head + select + item + tail, entries));
    // Two selection lists and one item, in the order they stand in the file.
    ASSERT_EQ(entries.size(), 3u);
    // An entry without an item is a selection list; "which" then tells select0 from select1.
    EXPECT_FALSE(entries[0].item);
    EXPECT_EQ(entries[0].which, 0);
    EXPECT_EQ(entries[0].pageNumber, 1);
    EXPECT_EQ(entries[0].ids, std::vector<int32_t>{7});
    EXPECT_EQ(entries[1].which, 1);
    // A list with nothing selected is kept as an entry with no ids, so it is not mistaken for a
    // missing one.
    EXPECT_TRUE(entries[1].ids.empty());
    ASSERT_TRUE(entries[2].item);
    EXPECT_EQ(entries[2].item->GetType(), kUndoItemEditObjectTransform);
    EXPECT_EQ(entries[2].item->GetPageNumber(), 1);
}

// Deleting what a layer folder holds takes the emptied folder along; undo brings the folder back
// with its own attributes and every object in it, redo takes them away again.
TEST(UndoHistoryTest, DeletingTheLastMembersOfAFolderIsUndoneWhole)
{
    struct Case {
        const char* name;
        // Positions in the folder; 3 stands for the emptied text, which is added behind the three
        // shapes.
        std::vector<int> deleted; // members of the folder, by position
        bool folderStays;
        bool emptiedText = false; // a text whose letters were all deleted follows the members
    } cases[] = {
        {"the only member left", {0}, false},
        {"all members at once", {0, 1, 2}, false},
        {"some members", {0, 2}, true},
        {"all members, an emptied text among them", {0, 1, 2, 3}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk;
        auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
        folder->SetName(WideStringBuffer(u"Folder"));
        // The single deletion gets a folder of one member, so that deleting it empties the folder.
        // The other cases use three.
        const size_t members = c.deleted.size() == 1 ? 1 : 3;
        std::vector<CZR_NuboObject*> held;
        for (size_t i = 0; i < members; ++i) {
            auto member = std::make_unique<CZR_NuboObjectShape>();
            member->OwnPathList().AddRectangle(ShapeRect{i * 20.0, 0, i * 20.0 + 10, 10});
            member->SetName(WideStringBuffer(u"member"));
            // Filled in the order of insertion, so a position in "deleted" is also an index into
            // this list.
            held.push_back(member.get());
            folder->AddChild(std::move(member));
        }
        if (c.emptiedText) {
            // Has no glyphs, so it is an object without any outline that still has to be deleted
            // and brought back.
            auto text = std::make_unique<CZR_NuboObjectGroupText>();
            held.push_back(text.get());
            folder->AddChild(std::move(text));
        }
        CZR_NuboObject* folderObject = folder.get();
        desk.page->GetRoot()->AddChild(std::move(folder));
        folderObject->SetLocked(false);
        folderObject->UpdateBounds();
        desk.page->NumberObjects();
        const std::string before = CurrentPageBytes(*desk.document);

        ResetObjectChangeCounter();
        std::unique_ptr<CZR_UndoAction_Nubo> action = desk.NewAction(u"Delete");
        action->Begin(0);
        CZR_NuboSelection& selection = desk.page->GetSelection();
        selection.DeselectAll();
        for (int at : c.deleted)
            selection.Select(held[static_cast<size_t>(at)], false);
        // Given the action, the deletion records what it removes, including the folder it empties.
        // Undo has to rebuild both from the step.
        ASSERT_TRUE(desk.page->DeleteSelection(nullptr, action.get()));
        ASSERT_NE(GetObjectChangeCounter(), 0);
        action->WriteItems();
        action->End(0);
        const std::string after = CurrentPageBytes(*desk.document);
        // The root holds the desk's rectangle and, if a member is left, the folder: 2 layers, or 1
        // once the folder went along.
        EXPECT_EQ(desk.page->GetRoot()->GetChildCount(), c.folderStays ? 2u : 1u);
        ASSERT_TRUE(desk.manager->Push(std::move(action)));
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(desk.manager->UndoOne());
            EXPECT_EQ(CurrentPageBytes(*desk.document), before) << "round " << round;
            ASSERT_TRUE(desk.manager->RedoOne());
            // Redo works on objects that undo created anew, so it cannot rely on the addresses the
            // step was recorded with.
            EXPECT_EQ(CurrentPageBytes(*desk.document), after) << "round " << round;
        }
    }
}

// A fill or stroke colour given to a group is undone to each member's own colour, and redone.
TEST(UndoHistoryTest, AColourGivenToAGroupIsUndoneToEachMembersOwn)
{
    struct Case {
        const char* name;
        intptr_t kind; // the Fill and stroke section's: 1 fill, 2 stroke
        // The setter for the selection and the one for a single object. Held as member pointers,
        // they let the same steps run for fill and for stroke.
        void (CZR_NuboSelection::*set)(COLORREF);
        void (CZR_NuboObject::*own)(COLORREF);
    } cases[] = {
        {"fill", 1, &CZR_NuboSelection::SetFillColor, &CZR_NuboObject::SetFillColor},
        {"stroke", 2, &CZR_NuboSelection::SetStrokeColor, &CZR_NuboObject::SetStrokeColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk;
        auto group = std::make_unique<CZR_NuboObjectGroup>();
        // Three different colours, so an undo that gave the group one common colour back would be
        // noticed.
        const COLORREF colours[] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)};
        for (int i = 0; i < 3; ++i) {
            auto member = std::make_unique<CZR_NuboObjectShape>();
            member->OwnPathList().AddRectangle(ShapeRect{i * 20.0, 0, i * 20.0 + 10, 10});
            (member.get()->*c.own)(colours[i]);
            group->AddChild(std::move(member));
        }
        CZR_NuboObject* held = group.get();
        desk.page->GetRoot()->AddChild(std::move(group));
        held->UpdateBounds();
        desk.page->NumberObjects();
        CZR_NuboSelection& selection = desk.page->GetSelection();
        selection.DeselectAll();
        // The group is selected and not its members: the colour has to reach them through the
        // group, and the record has to hold one old colour for each.
        selection.Select(held, false);
        const std::string before = CurrentPageBytes(*desk.document);

        std::unique_ptr<CZR_UndoAction_Nubo> action = desk.NewAction(u"Fill");
        // Comes before the change, since it has to note the colours the members still have.
        selection.RecordSimpleAppearanceUndo(action.get(), c.kind);
        action->Begin(0);
        // Reset after the recording, so that the check below counts what the colour setter did and
        // nothing else.
        ResetObjectChangeCounter();
        (selection.*c.set)(RGB(1, 2, 3));
        ASSERT_NE(GetObjectChangeCounter(), 0);
        action->WriteItems();
        action->End(0);
        const std::string after = CurrentPageBytes(*desk.document);
        ASSERT_NE(after, before);
        ASSERT_TRUE(desk.manager->Push(std::move(action)));
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(desk.manager->UndoOne());
            EXPECT_EQ(CurrentPageBytes(*desk.document), before) << "round " << round;
            ASSERT_TRUE(desk.manager->RedoOne());
            EXPECT_EQ(CurrentPageBytes(*desk.document), after) << "round " << round;
        }
    }
}

// A page step that leaves the page as it was takes no place in the history; one that changes it,
// or that holds items beside its snapshots, does.
TEST(UndoHistoryTest, APageStepThatChangesNothingIsNotKept)
{
    struct Case {
        const char* name;
        bool change;
        // An item recorded next to the page snapshots. It keeps the step in the history even when
        // both snapshots are alike.
        bool item;
        bool kept;
    } cases[] = {
        {"nothing changed", false, false, false},
        {"a rectangle added", true, false, true},
        {"an item beside the snapshots", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk;
        ResetObjectChangeCounter();
        std::unique_ptr<CZR_UndoAction_Nubo> action = desk.NewAction(u"Weld");
        if (c.item)
            action->RecordEditTransform(*desk.shape);
        ASSERT_TRUE(action->Begin(1));
        if (c.change)
            AddRectangle(*desk.page, 200, 200, 260, 260)->UpdateBounds();
        action->WriteItems();
        ASSERT_EQ(action->End(1), 1);
        // Asked after End, when both snapshots exist and can be compared.
        EXPECT_EQ(action->ChangesNothing(), !c.kept);
        // Push answers false for a step it drops, so a caller can tell that no new undo step came
        // of the edit.
        EXPECT_EQ(desk.manager->Push(std::move(action)), c.kept);
        EXPECT_EQ(desk.manager->CanUndo(), c.kept);
    }
}

TEST(UndoHistoryTest, SnapshotNamesStayUniqueWithinOneTick)
{
    Desk desk;
    // Holding all the actions at once keeps their files in place, so a repeated name would really
    // collide with an existing file.
    std::vector<std::unique_ptr<CZR_UndoAction_Nubo>> actions;
    for (int i = 0; i < 5; ++i) {
        actions.push_back(desk.NewAction());
        ASSERT_TRUE(actions.back()->Begin(1));
    }
    std::set<std::string> names;
    for (auto& action : actions)
        names.insert(action->GetUndoFile().GetNativePath());
    // The set merges equal names, so five entries mean five different ones. The files counted on
    // disk below show that none was written over another.
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(FilesStartingWith(desk.manager->GetFolder(), "_undo").size(), 5u);
}

// Each row: what the history does with a sequence of steps.
TEST(UndoHistoryTest, ManagerTable)
{
    {
        SCOPED_TRACE("a step changing nothing leaves no file");
        Desk desk;
        ResetObjectChangeCounter();
        std::unique_ptr<CZR_UndoAction_Nubo> action = desk.NewAction();
        action->Begin(0);
        EXPECT_EQ(GetObjectChangeCounter(), 0u);
        // The action ends without WriteItems and without Push, as when a tool is cancelled before
        // it did anything.
        action.reset();
        EXPECT_TRUE(FilesStartingWith(desk.manager->GetFolder(), "cp_").empty());
        // Move finds the change counter at 0 and returns false before it writes its item file.
        EXPECT_FALSE(desk.Move(0, 0));
        EXPECT_TRUE(FilesStartingWith(desk.manager->GetFolder(), "cp_").empty());
        EXPECT_EQ(desk.manager->GetActionCount(), 0u);
    }
    {
        SCOPED_TRACE("undo at 0 and redo after a push do nothing");
        Desk desk;
        const std::string start = CurrentPageBytes(*desk.document);
        EXPECT_FALSE(desk.manager->UndoOne());
        ASSERT_TRUE(desk.Move(10, 0));
        const std::string moved = CurrentPageBytes(*desk.document);
        // A new push leaves nothing to redo, so the page has to stay as moved.
        EXPECT_FALSE(desk.manager->RedoOne());
        EXPECT_EQ(CurrentPageBytes(*desk.document), moved);
        EXPECT_NE(start, moved);
    }
    {
        SCOPED_TRACE("two undos, then redo brings the older step first");
        Desk desk;
        const std::string start = CurrentPageBytes(*desk.document);
        ASSERT_TRUE(desk.Move(10, 0));
        const std::string first = CurrentPageBytes(*desk.document);
        ASSERT_TRUE(desk.Move(0, 20));
        ASSERT_TRUE(desk.manager->UndoOne());
        ASSERT_TRUE(desk.manager->UndoOne());
        EXPECT_EQ(CurrentPageBytes(*desk.document), start);
        ASSERT_TRUE(desk.manager->RedoOne());
        // Redo goes forward in the order of the edits: after two undos it brings back the first
        // move and not the one undone last.
        EXPECT_EQ(CurrentPageBytes(*desk.document), first);
    }
    {
        SCOPED_TRACE("a push after an undo deletes the undone step's file");
        Desk desk;
        ASSERT_TRUE(desk.Move(10, 0));
        ASSERT_TRUE(desk.Move(10, 0));
        EXPECT_EQ(FilesStartingWith(desk.manager->GetFolder(), "cp_"), (std::vector<std::string>{"cp_1", "cp_2"}));
        ASSERT_TRUE(desk.manager->UndoOne());
        // The push discards the undone second step together with its file.
        ASSERT_TRUE(desk.Move(0, 5));
        // The number of the deleted file is not given out again: the new step is cp_3, although
        // cp_2 is free.
        EXPECT_EQ(FilesStartingWith(desk.manager->GetFolder(), "cp_"), (std::vector<std::string>{"cp_1", "cp_3"}));
        EXPECT_FALSE(desk.manager->CanRedo());
    }
    {
        SCOPED_TRACE("51 pushes at limit 50 keep 50 item files; Clear numbers the next file 1");
        Desk desk;
        desk.manager->SetDepth(50);
        // Each move is one pushed step with one file. The 51st goes past the limit and drops the
        // first, which leaves cp_2 to cp_51.
        for (int i = 0; i < 51; ++i)
            ASSERT_TRUE(desk.Move(1, 0));
        EXPECT_EQ(desk.manager->GetActionCount(), 50u);
        const auto files = FilesStartingWith(desk.manager->GetFolder(), "cp_");
        EXPECT_EQ(files.size(), 50u);
        EXPECT_EQ(std::count(files.begin(), files.end(), "cp_1"), 0) << "the oldest went";
        desk.manager->Clear();
        EXPECT_TRUE(FilesStartingWith(desk.manager->GetFolder(), "cp_").empty());
        // Clear also starts the numbering over, so the first name comes back without meeting an
        // old file.
        ASSERT_TRUE(desk.Move(1, 0));
        EXPECT_EQ(FilesStartingWith(desk.manager->GetFolder(), "cp_"), std::vector<std::string>{"cp_1"});
    }
}

namespace {

// A text object stands for the text objects, which only the glyph items look for by kind.
class TestText : public CZR_NuboObjectGroup {
public:
    // Sets the kind by hand on a plain group. A step that adds a glyph asks for a parent of this
    // kind.
    TestText() { m_kind = kObjectKindTextGroup; }
};

void RemoveAutoSaveFiles(const FilePath& folder)
{
    // "_nuboauto" begins the index's name and "_sa_" the names of the page files; the two together
    // make up an auto-save.
    for (const char* prefix : {"_nuboauto", "_sa_"})
        for (const std::string& name : FilesStartingWith(folder, prefix))
            fs::remove(fs::path(folder.GetNativePath()) / name);
}

} // namespace

TEST(UndoHistoryTest, AutoSaveAtTheFirstPushThenEverySixteenthNeverForTyping)
{
    Desk desk;
    const FilePath& folder = desk.manager->GetFolder();
    ASSERT_TRUE(desk.Move(1, 0));
    // The files are written on the side after Push has returned, so the folder may be looked at
    // only once the queue is done.
    ASSERT_TRUE(desk.manager->GetAutoSave().WaitForFiles());
    EXPECT_EQ(FilesStartingWith(folder, "_nuboauto_"), std::vector<std::string>{"_nuboauto_0"});
    EXPECT_EQ(FilesStartingWith(folder, "_sa_").size(), 1u);
    const std::string index = ReadProjectText(fs::path(folder.GetNativePath()) / "_nuboauto_0");
    // The index names its page file and marks the current page, which is what recovery starts
    // from.
    EXPECT_NE(index.find("<nubo_auto p=\"1\" >\n<page f=\"_sa_"), std::string::npos) << index;
    EXPECT_NE(index.find(" current=\"true\" />"), std::string::npos);

    RemoveAutoSaveFiles(folder);
    // Starts the count of pushes again. With the old files gone, a page file in the folder can
    // then only come from a new save.
    desk.manager->GetAutoSave().ResetPageCount();
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(desk.Move(1, 0));
    ASSERT_TRUE(desk.manager->GetAutoSave().WaitForFiles());
    // The history is not empty any more, so the rule for a first push does not apply and fifteen
    // pushes are one too few.
    EXPECT_TRUE(FilesStartingWith(folder, "_sa_").empty()) << "fifteen pushes since the last save";

    // A typing step is the sixteenth push, but typing never saves: the count carries over.
    auto text = std::make_unique<TestText>();
    TestText* textObject = text.get();
    desk.page->GetRoot()->AddChild(std::move(text));
    auto glyph = std::make_unique<CZR_NuboObjectGlyph>();
    // Kept as a plain pointer, because the text takes the glyph before the step records it.
    CZR_NuboObject* glyphObject = glyph.get();
    textObject->AddChild(std::move(glyph));
    std::unique_ptr<CZR_UndoAction_Nubo> typing = desk.NewAction(u"Typing");
    typing->Begin(0);
    ASSERT_TRUE(typing->RecordAddGlyph(*glyphObject));
    // Glyph items mark a step as typing, which is what keeps its push from saving.
    EXPECT_TRUE(typing->HasGlyphItems());
    typing->WriteItems();
    typing->End(0);
    ASSERT_TRUE(desk.manager->Push(std::move(typing)));
    ASSERT_TRUE(desk.manager->GetAutoSave().WaitForFiles());
    EXPECT_TRUE(FilesStartingWith(folder, "_sa_").empty());
    ASSERT_TRUE(desk.Move(1, 0));
    ASSERT_TRUE(desk.manager->GetAutoSave().WaitForFiles());
    // The sixteenth push was due but was typing; this one finds the count already reached and
    // saves at once.
    EXPECT_EQ(FilesStartingWith(folder, "_sa_").size(), 1u) << "the next other push saves";
}

// The page file a push leaves to be written on the side holds the page as the push left it, in
// the very bytes the file writer writes; the history's removal of its files waits for those still
// on their way, so none comes back after it.
TEST(UndoHistoryTest, AutoSaveWrittenOnTheSideIsThePageAtThePushAndGoesWithTheHistory)
{
    Desk desk;
    const FilePath& folder = desk.manager->GetFolder();
    // A page past the writer's first room, with names whose escapes go out between the numbers.
    for (int i = 0; i < 400; ++i) {
        // i * 0.3 and i / 7.0 give coordinates with many digits, which makes the page large and
        // tries the exact form of the numbers hundreds of times.
        CZR_NuboObjectShape* shape = AddRectangle(*desk.page, i * 0.3, i / 7.0, i * 0.3 + 5.125, i / 7.0 + 3);
        shape->SetName(WideStringBuffer(i % 3 ? u"a<b & \"c\"" : u""));
    }
    ASSERT_TRUE(desk.Move(7.25, 0.5)); // the first push saves
    // What the file writer writes for the page as the push left it.
    const std::string reference = WholeAutoSavePage(desk);
    // The page changes again before the file is looked at.
    desk.shape->SetLeft(desk.shape->GetLeft() + 100);
    ASSERT_TRUE(desk.manager->GetAutoSave().WaitForFiles());
    const std::vector<std::string> pages = FilesStartingWith(folder, "_sa_");
    ASSERT_EQ(pages.size(), 1u);
    const std::string written = ReadProjectText(fs::path(folder.GetNativePath()) / pages.front());
    // Makes sure the page really is a large one, past the room the writer starts with.
    EXPECT_GT(written.size(), 100000u);
    EXPECT_EQ(written, reference);

    // Pushes whose files may still be on their way when the history lets its files go.
    desk.manager->Clear();
    for (int i = 0; i < 5; ++i) {
        // Each round pushes and clears at once, without waiting. A write still under way must not
        // land in the folder after Clear has emptied it.
        ASSERT_TRUE(desk.Move(1, 0));
        desk.manager->Clear();
    }
    ASSERT_TRUE(desk.Move(1, 0));
    // Has to let pending writes end before it removes the files; a write finishing later would
    // bring one back, and the two checks below would find it.
    ASSERT_TRUE(desk.manager->DeleteTempFiles(false));
    EXPECT_TRUE(FilesStartingWith(folder, "_sa_").empty());
    EXPECT_TRUE(FilesStartingWith(folder, "_nuboauto").empty());
}

namespace {

// The page file the history's folder holds once the queue is done.
std::string SavedAutoSavePage(Desk& desk)
{
    // Waits first, since the file may not be there yet when the push returns. False would mean
    // that a write failed.
    EXPECT_TRUE(desk.manager->GetAutoSave().WaitForFiles());
    const std::vector<std::string> pages = FilesStartingWith(desk.manager->GetFolder(), "_sa_");
    EXPECT_EQ(pages.size(), 1u);
    // A missing file was already reported above. The empty text avoids taking the first element of
    // an empty list and makes the caller's comparison fail as well.
    return pages.empty() ? std::string()
                         : ReadProjectText(fs::path(desk.manager->GetFolder().GetNativePath()) / pages.front());
}

// Selects exactly the given objects; an empty list leaves nothing selected. The selection is part
// of the saved text, so a change of it counts as a change of the objects concerned.
void SelectOnly(Desk& desk, std::initializer_list<CZR_NuboObject*> objects)
{
    CZR_NuboSelection& selection = desk.page->GetSelection();
    selection.DeselectAll();
    for (CZR_NuboObject* object : objects)
        selection.Select(object, false);
}

// A recorded nudge of the selection.
bool NudgeSelection(Desk& desk, double dx)
{
    // The same order as in Desk::Move, but for whatever is selected at the moment and without the
    // early return for a step that changed nothing.
    ResetObjectChangeCounter();
    std::unique_ptr<CZR_UndoAction_Nubo> action = desk.NewAction();
    action->Begin(0);
    CZR_NuboSelection& selection = desk.page->GetSelection();
    selection.SaveTransforms();
    selection.NudgeRight(dx);
    selection.RecordTransformUndo(action.get());
    action->WriteItems();
    action->End(0);
    return desk.manager->Push(std::move(action));
}

} // namespace

// A save after a step writes again only the top-level objects that steps changed since the last
// save, or whose tree, selection or place differs, and copies the text of the others; the file is
// still, byte for byte, the page written whole. What a step cannot name makes it write whole.
TEST(UndoHistoryTest, AutoSaveAfterAStepWritesAgainOnlyWhatChanged)
{
    Desk desk;
    desk.manager->SetDepth(1); // the only step in the history: every push saves
    // Index and place at the top level agree: the desk's rectangle is 0, the others 1 to 29, and
    // the group follows at 30.
    std::vector<CZR_NuboObject*> shapes{desk.shape};
    for (int i = 1; i < 30; ++i)
        shapes.push_back(AddRectangle(*desk.page, i * 20.0, 0, i * 20.0 + 10, 10));
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    std::vector<CZR_NuboObject*> members;
    for (int i = 0; i < 3; ++i) {
        auto member = std::make_unique<CZR_NuboObjectShape>();
        member->OwnPathList().AddRectangle(ShapeRect{i * 20.0, 100, i * 20.0 + 10, 110});
        members.push_back(member.get());
        group->AddChild(std::move(member));
    }
    CZR_NuboObject* held = group.get();
    desk.page->GetRoot()->AddChild(std::move(group));
    held->UpdateBounds();
    desk.page->NumberObjects();
    // Counted anew at each use, because one case deletes a layer and another brings it back.
    const auto topCount = [&desk] { return desk.page->GetRoot()->GetChildCount(); };

    struct Case {
        const char* name;
        std::function<bool()> step; // true when a push saved
        // SIZE_MAX stands for a whole write, where nothing is kept. SIZE_MAX - 1 stands for a case
        // where some objects are kept but their number is left open.
        size_t written; // top-level objects written again; SIZE_MAX: all of them
    };
    // The cases build on one another, and the selection left by one decides the count of the next.
    // Going from a selected rectangle to a group member writes two objects: the rectangle let go
    // of and the group that holds the member.
    const Case cases[] = {
        {"the first save is whole", [&] { SelectOnly(desk, {shapes[0]}); return NudgeSelection(desk, 1); }, SIZE_MAX},
        {"the same object again", [&] { return NudgeSelection(desk, 1); }, 1},
        {"a member of a group (the object let go of is written too)",
         [&] { SelectOnly(desk, {members[1]}); return NudgeSelection(desk, 2); }, 2},
        {"a deleted object (its neighbours keep their text)",
         [&] {
             // Letting go of the group's member changes the group's text. That is the one object
             // written in this case; the deleted one is no longer there to write.
             SelectOnly(desk, {});
             std::unique_ptr<CZR_UndoAction_Nubo> action = desk.NewAction(u"Delete");
             action->Begin(0);
             const bool deleted = desk.page->DeleteObject(shapes[5], nullptr, action.get());
             action->WriteItems();
             action->End(0);
             return deleted && desk.manager->Push(std::move(action));
         },
         1},
        {"after an undo brought the deleted one back",
         [&] {
             desk.manager->UndoOne();
             // Undo made a new object for the deleted one, so the old address is dead and the list
             // has to be brought up to date.
             shapes[5] = desk.page->GetRoot()->GetChild(5);
             SelectOnly(desk, {shapes[9]});
             return NudgeSelection(desk, 1);
         },
         SIZE_MAX - 1},
        {"a colour step, undone before the next save",
         [&] {
             SelectOnly(desk, {shapes[3]});
             CZR_NuboSelection& selection = desk.page->GetSelection();
             std::unique_ptr<CZR_UndoAction_Nubo> action = desk.NewAction(u"Fill");
             selection.RecordSimpleAppearanceUndo(action.get(), 1);
             action->Begin(0);
             selection.SetFillColor(RGB(1, 2, 3));
             action->WriteItems();
             action->End(0);
             // The colour is back to what it was, yet both the step and its undo touched the
             // object. It is written again along with the nudged one, which makes two.
             if (!desk.manager->Push(std::move(action)) || !desk.manager->UndoOne())
                 return false;
             SelectOnly(desk, {shapes[9]});
             return NudgeSelection(desk, 1);
         },
         2},
        {"a layer expanded outside any step",
         [&] {
             // No step names this change. It has to be found by comparing the object with what its
             // saved text was made from.
             shapes[12]->SetExpanded(!shapes[12]->IsExpanded());
             return NudgeSelection(desk, 1);
         },
         2},
        {"a page snapshot step",
         [&] {
             std::unique_ptr<CZR_UndoAction_Nubo> action = desk.NewAction(u"Weld");
             // A page snapshot does not say which objects changed, so the next save cannot keep
             // any text.
             action->Begin(CZR_UndoAction_Nubo::kPageSnapshot);
             shapes[20]->Move(5, 5, kMatrixCommit);
             shapes[20]->UpdateBounds();
             action->WriteItems();
             action->End(CZR_UndoAction_Nubo::kPageSnapshot);
             return desk.manager->Push(std::move(action));
         },
         SIZE_MAX},
        {"after a project's opening, which writes only the index (the page's text is made then)",
         [&] {
             desk.manager->DeleteTempFiles(false);
             // With 0 the index alone is written, as when a project was just opened. The page's
             // text is still made and remembered, so the next push writes one object and not the
             // whole page.
             EXPECT_TRUE(desk.manager->GetAutoSave().Write(desk.document.get(), 0));
             EXPECT_EQ(FilesStartingWith(desk.manager->GetFolder(), "_nuboauto").size(), 1u) << "the index is back";
             SelectOnly(desk, {shapes[9]});
             return NudgeSelection(desk, 1);
         },
         1},
        {"a step cancelled after its preview",
         [&] {
             std::unique_ptr<CZR_UndoAction_Nubo> preview = desk.NewAction(u"Move");
             SelectOnly(desk, {shapes[25]});
             CZR_NuboSelection& selection = desk.page->GetSelection();
             selection.SaveTransforms();
             selection.RecordTransformUndo(preview.get());
             preview->Begin(0);
             // Keeps the state from before the preview in a file, from which the undo below takes
             // the object back.
             preview->WriteTempCheckpoint();
             selection.NudgeRight(40);
             // Called on the action itself and not through the manager, since a cancelled step is
             // not pushed.
             preview->Undo();
             preview.reset();
             SelectOnly(desk, {shapes[9]});
             return NudgeSelection(desk, 1);
         },
         2},
        {"a layer recorded as it stood before the step (the one let go of is written too)",
         [&] {
             SelectOnly(desk, {});
             CZR_NuboObject* layer = desk.page->GetRoot()->GetChild(14);
             // Says where the layer stood: the page, the parent's id and the index within it.
             NuboLayerPlace place;
             place.pageNumber = desk.page->GetPageNumber();
             place.hasParent = true;
             place.parentId = desk.page->GetRoot()->GetObjectId();
             place.index = 14;
             ResetObjectChangeCounter();
             std::unique_ptr<CZR_UndoAction_Nubo> action = desk.NewAction(u"Fill");
             // Has to come before the colour is set, because it records the layer as it is at this
             // moment.
             EXPECT_TRUE(action->RecordLayerBefore(*layer, place));
             action->Begin(0);
             layer->SetFillColor(RGB(9, 9, 9));
             action->WriteItems();
             action->End(0);
             return desk.manager->Push(std::move(action));
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.step());
        const std::string saved = SavedAutoSavePage(desk);
        // The check that matters most: whatever was kept or written again, the file must be the
        // one a whole write gives.
        EXPECT_EQ(saved, WholeAutoSavePage(desk));
        // The number of top-level objects whose text was copied. Equal files alone would not show
        // whether anything was saved by keeping it.
        const size_t kept = desk.manager->GetAutoSave().GetKeptObjectCount();
        if (c.written == SIZE_MAX)
            EXPECT_EQ(kept, 0u);
        else if (c.written == SIZE_MAX - 1)
            EXPECT_GT(kept, 0u) << "some objects still keep their text";
        else
            EXPECT_EQ(kept, topCount() - c.written);
    }
}

// Changes made outside any step (a panel setting a value straight, a shared line style edited) are
// seen by the look at the objects: the changed object is
// written again, and the file stays, byte for byte, the page written whole.
TEST(UndoHistoryTest, AutoSaveWritesAgainWhatChangedOutsideAnyStep)
{
    Desk desk;
    desk.manager->SetDepth(1);
    // Lives outside the page and is shared with shapes[4]. Changing it later changes what that
    // object is written as, without the object itself being touched.
    CZR_NuboLineStyle dashes;
    dashes.count = 2;
    dashes.lengths[0] = 3;
    dashes.lengths[1] = 2;
    std::vector<CZR_NuboObjectShape*> shapes{desk.shape};
    for (int i = 1; i < 12; ++i)
        shapes.push_back(AddRectangle(*desk.page, i * 20.0, 0, i * 20.0 + 10, 10));
    shapes[4]->SetLineStyle(&dashes, false);
    CZR_NuboPen pen;
    pen.name = WideStringBuffer(u"Fine black");
    shapes[5]->SetPen(&pen);
    auto text = std::make_unique<CZR_NuboObjectGroupText>();
    auto glyph = std::make_unique<CZR_NuboObjectGlyph>();
    CZR_NuboObject* letter = glyph.get();
    text->AddChild(std::move(glyph));
    desk.page->GetRoot()->AddChild(std::move(text));
    desk.page->NumberObjects();
    // Twelve shapes and one text make 13 top-level objects.
    const size_t top = desk.page->GetRoot()->GetChildCount();
    SelectOnly(desk, {shapes[0]});
    ASSERT_TRUE(NudgeSelection(desk, 1)); // the first save, whole

    struct Case {
        const char* name;
        std::function<void()> change;
        // For a case that changes nothing, 13 - 2 objects keep their text; a changed fill colour
        // leaves 10.
        size_t written; // besides the nudged object and the text, always written
    };
    // Filled by GetPen inside a case. It is declared out here because the case's function refers
    // to it.
    CZR_NuboPen* held = nullptr;
    const Case cases[] = {
        {"nothing", [] {}, 0},
        {"a fill colour", [&] { shapes[1]->SetFillColor(RGB(10, 20, 30)); }, 1},
        {"a stroke width", [&] { shapes[2]->SetStrokeWidth(2.5); }, 1},
        {"a layer's name and colour",
         [&] {
             // Two different objects are changed in one case, hence the count of 2.
             shapes[3]->SetName(WideStringBuffer(u"Outline"));
             shapes[6]->SetLayerColor(RGB(200, 0, 0));
         },
         2},
        {"the shared line style's dashes", [&] { dashes.lengths[1] = 4; }, 1},
        {"the object's pen renamed",
         [&] {
             // The name is changed through the pen the object itself holds, so this goes past the
             // object's own setters.
             shapes[5]->GetPen(held);
             held->name = WideStringBuffer(u"Bold black");
         },
         1},
        {"a node moved", [&] { shapes[7]->OwnPathList().SubPaths().front()->Nodes().front()->baseX += 1; }, 1},
        {"a glyph renamed inside its text", [&] { letter->SetName(WideStringBuffer(u"x")); }, 0},
        {"a layer moved to the bottom (the others keep their text in their new places)",
         [&] {
             // Detaching and inserting changes the order but not the objects. Their text is kept
             // and merely comes out at other places in the file.
             std::unique_ptr<CZR_NuboObject> moved = shapes[8]->Detach();
             desk.page->GetRoot()->InsertChild(std::move(moved), 0);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // The selected rectangle is nudged in each case, to have a push that saves. It accounts
        // for one of the two objects taken off below.
        ASSERT_TRUE(NudgeSelection(desk, 1));
        EXPECT_EQ(SavedAutoSavePage(desk), WholeAutoSavePage(desk));
        const size_t kept = desk.manager->GetAutoSave().GetKeptObjectCount();
        EXPECT_EQ(kept, top - 2 - c.written);
    }
}

// The queue writes each file whole, the newest text handed over for it last, and answers for
// files that could not be written.
TEST(UndoHistoryTest, AutoSaveQueueWritesTheNewestTextOfEachFileAndReportsFailures)
{
    const fs::path folder = ProjectFolder() / "queue";
    fs::create_directories(folder);
    const std::string first = (folder / "first").string();
    const std::string second = (folder / "second").string();
    {
        // This block ends the queue's life before the last checks, which rely on its end writing
        // what is still waiting.
        AutoSaveFileQueue queue;
        for (int i = 0; i < 40; ++i) {
            // The length grows with i, from 1000 to 1039, and the letter changes, so leftovers of
            // an older and shorter text would be seen.
            ASSERT_TRUE(queue.Submit(first, std::string(1000 + i, static_cast<char>('a' + i % 26))));
            ASSERT_TRUE(queue.Submit(second, "second " + std::to_string(i)));
        }
        EXPECT_TRUE(queue.Wait());
        // The last round is i = 39: 1039 letters, and 39 % 26 = 13 makes them "n". Texts handed
        // over earlier may be skipped, but the last one must stand.
        EXPECT_EQ(ReadFileText(first), std::string(1039, static_cast<char>('a' + 39 % 26)));
        EXPECT_EQ(ReadFileText(second), "second 39");

        // The folder "missing" does not exist, so this file cannot be made. Submit still answers
        // true; the failure comes out in Wait.
        ASSERT_TRUE(queue.Submit((folder / "missing" / "file").string(), "lost"));
        ASSERT_TRUE(queue.Submit(first, "after the failure"));
        EXPECT_FALSE(queue.Wait()) << "a file that could not be written";
        // One failed file does not hold up those that follow it.
        EXPECT_EQ(ReadFileText(first), "after the failure");
        EXPECT_TRUE(queue.Wait()) << "the failure was reported once";
        // Handed over and left to the queue's end, which still writes it.
        ASSERT_TRUE(queue.Submit(second, "at the end"));
    }
    EXPECT_EQ(ReadFileText(second), "at the end");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Two names and nothing else: whatever the queue used on the way to a whole file is gone.
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second"})) << "no temporary file is left";
}

// ---- Items ---------------------------------------------------------------------------------------------------

namespace {

// Puts a reader and a replay on the same document. The replay points at the reader beside it, so a
// copied or moved Replay would still point at the old one; it is used where it was made.
struct Replay {
    explicit Replay(CZR_NuboDocument* document)
    {
        zorp.GetContext().document = document;
        replay.document = document;
        replay.zorp = &zorp;
    }
    CZR_NuboZorpV4 zorp;
    NuboUndoReplay replay;
};

// A reader whose glyph elements always read (the text objects' reader is not there yet).
class GlyphReadingZorp : public CZR_NuboZorpV4 {
public:
    // Takes a glyph element as read without looking into it, so the test can follow where the item
    // puts the glyph.
    bool ReadGlyph(CZR_NuboObject&, const XmlValue&) override { return true; }
};

} // namespace

TEST(UndoHistoryTest, ItemTable)
{
    {
        SCOPED_TRACE("codes 0 and 18 give no item, 1 to 17 their own");
        EXPECT_EQ(CZR_UndoActionItem_Nubo::Create(0), nullptr);
        EXPECT_EQ(CZR_UndoActionItem_Nubo::Create(18), nullptr);
        for (int32_t type = 1; type <= 17; ++type) {
            // Creates an item from its number alone, as reading a step file does.
            std::unique_ptr<CZR_UndoActionItem_Nubo> item = CZR_UndoActionItem_Nubo::Create(type);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->GetType(), type);
            // A fresh item belongs to no page until it is read or recorded.
            EXPECT_EQ(item->GetPageNumber(), -1);
        }
    }
    {
        SCOPED_TRACE("a deleted page comes back at its place and current; redo removes it by its number");
        // First, middle and last place, because putting a page back at either end is where an
        // index is easily off by one.
        for (size_t at : {size_t{0}, size_t{1}, size_t{2}}) {
            SCOPED_TRACE(at);
            auto document = MakeDocument(3);
            CZR_UndoManager_Nubo manager(document.get());
            CZR_NuboPage* deleted = document->GetPage(at);
            AddRectangle(*deleted, 1, 1, 5, 5);
            // The number is how redo finds the page: undo makes a new page object, and its place
            // may change.
            const int32_t number = deleted->GetPageNumber();
            const std::string bytes = PageBytes(*document, *deleted);
            std::vector<int32_t> order;
            for (size_t i = 0; i < 3; ++i)
                order.push_back(document->GetPage(i)->GetPageNumber());
            document->SetCurrentPage(deleted);
            ResetObjectChangeCounter();
            auto action = std::make_unique<CZR_UndoAction_Nubo>(document.get(), WideStringBuffer(u"Delete Page"),
                                                                manager.GetFolder(), 1);
            action->Begin(1);
            // With the action the deletion records the page together with its place, which undo
            // needs to put it back.
            ASSERT_TRUE(document->DeletePage(deleted, action.get()));
            action->WriteItems();
            action->End(1);
            ASSERT_TRUE(manager.Push(std::move(action)));
            ASSERT_EQ(document->GetPageCount(), 2u);
            ASSERT_TRUE(manager.UndoOne());
            ASSERT_EQ(document->GetPageCount(), 3u);
            for (size_t i = 0; i < 3; ++i)
                EXPECT_EQ(document->GetPage(i)->GetPageNumber(), order[i]) << "page " << i;
            // The deleted page was the current one, and undo makes it current again.
            EXPECT_EQ(document->GetCurrentPage(), document->GetPage(at));
            EXPECT_EQ(PageBytes(*document, *document->GetPage(at)), bytes);
            // Moving the page first: redo still takes the page of that number.
            document->MovePage(static_cast<long>(at), at == 0 ? 2 : 0);
            ASSERT_TRUE(manager.RedoOne());
            ASSERT_EQ(document->GetPageCount(), 2u);
            // Fails if redo had gone by the place: the page was moved in between, and another one
            // would have been removed.
            EXPECT_EQ(document->FindPage(number), nullptr);
        }
    }
    {
        SCOPED_TRACE("transform cells: nine -1 give the identity, absent gradient cells too");
        CZR_XmlReader reader;
        const XmlValue all = ParseElement(
            reader, "<transform a=\"-1\" b=\"-1\" c=\"-1\" d=\"-1\" e=\"-1\" f=\"-1\" g=\"-1\" h=\"-1\" i=\"-1\" "
                    "a2=\"2\" b2=\"0\" c2=\"0\" d2=\"0\" e2=\"3\" f2=\"0\" g2=\"7\" h2=\"8\" i2=\"1\" />");
        // The attribute names of the three matrices an item can hold: before the step, after it,
        // and the gradient's.
        static const char* const before[9] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
        static const char* const after[9] = {"a2", "b2", "c2", "d2", "e2", "f2", "g2", "h2", "i2"};
        static const char* const gradient[9] = {"ga", "gb", "gc", "gd", "ge", "gf", "gg", "gh", "gi"};
        const CZR_Matrix2D identity;
        const CZR_Matrix2D read = ReadTransformCells(all, before);
        // Compares the raw cells, so a value that is merely close to the identity does not pass.
        EXPECT_EQ(std::memcmp(read.m, identity.m, sizeof identity.m), 0);
        const CZR_Matrix2D moved = ReadTransformCells(all, after);
        // The names run through the cells row by row, so a2, e2, g2 and h2 arrive as A, D, E and
        // F: 2, 3, 7 and 8.
        EXPECT_EQ(moved.A(), 2);
        EXPECT_EQ(moved.D(), 3);
        EXPECT_EQ(moved.E(), 7);
        EXPECT_EQ(moved.F(), 8);
        const CZR_Matrix2D none = ReadTransformCells(all, gradient);
        EXPECT_EQ(none.A(), 0) << "absent cells read as 0";
    }
    {
        SCOPED_TRACE("pts: \"Mp:1,2 Lc:3,4 ;\" and coordinates near 0 and beyond 1e6");
        std::unique_ptr<CZR_NuboSubPath> parsed = ParseSubPathText("Mp:1,2 Lc:3,4 ;");
        ASSERT_NE(parsed, nullptr);
        // Two nodes at (1,2) and (3,4). The text has no closing mark, so the path stays open.
        ASSERT_EQ(parsed->NodeCount(), 2u);
        EXPECT_EQ(parsed->NodeAt(0)->nodeType, 0);
        EXPECT_EQ(parsed->NodeAt(1)->nodeType, 1);
        EXPECT_EQ(parsed->NodeAt(1)->x, 3);
        EXPECT_FALSE(parsed->closed);
        EXPECT_EQ(ParseSubPathText("Mp:1e5,2 Lc:3,4 ;"), nullptr) << "an exponent is malformed";
        // A path has to begin with an "M" node; a line with no starting point is refused, as is
        // the empty text.
        EXPECT_EQ(ParseSubPathText("Lp:1,2 ;"), nullptr);
        EXPECT_EQ(ParseSubPathText(""), nullptr);

        CZR_NuboSubPath path;
        // Such values are commonly printed with an exponent. The reader refuses exponents, so the
        // writer has to spell them out as plain decimals.
        path.MoveTo(1e-5, 2e6);
        path.CubicTo(-2e6, 1e-5, 0.5, -0.25, 2000000.5, 0.00001);
        const std::string text = WriteSubPathText(path);
        EXPECT_EQ(text.find('e'), std::string::npos) << text;
        std::unique_ptr<CZR_NuboSubPath> back = ParseSubPathText(text);
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->NodeCount(), path.NodeCount());
        for (size_t i = 0; i < path.NodeCount(); ++i) {
            // A tolerance, because plain decimals may round a value as small as 1e-5 in its last
            // digits.
            EXPECT_NEAR(back->NodeAt(i)->x, path.NodeAt(i)->x, 1e-6);
            EXPECT_NEAR(back->NodeAt(i)->y, path.NodeAt(i)->y, 1e-6);
            EXPECT_EQ(back->NodeAt(i)->kind, path.NodeAt(i)->kind);
        }

        // Closed with a short last line, or ending a hair from its start: back as written.
        for (const double gap : {0.0, 0.001, 0.05, 3.0}) {
            SCOPED_TRACE("a closed path whose ends lie " + std::to_string(gap) + " apart");
            CZR_NuboSubPath closed;
            closed.MoveTo(10, 20);
            closed.LineTo(40, 20);
            closed.LineTo(10 + gap, 20.04);
            closed.LineTo(10 + gap, 20 + gap);
            closed.closed = 1;
            std::unique_ptr<CZR_NuboSubPath> read = ParseSubPathText(WriteSubPathText(closed));
            ASSERT_NE(read, nullptr);
            EXPECT_TRUE(read->closed);
            // The count would be one less if reading joined the last node to the first one when
            // closing the path.
            ASSERT_EQ(read->NodeCount(), closed.NodeCount());
            EXPECT_NEAR(read->LastNode()->x, 10 + gap, 1e-9);
        }
    }
    {
        SCOPED_TRACE("a Bezier item keeps the recorded path less its last segment");
        auto document = MakeDocument(1);
        CZR_NuboPage* page = document->GetCurrentPage();
        CZR_NuboObjectShape* shape = AddRectangle(*page, 0, 0, 10, 10);
        Replay replay(document.get());
        CZR_XmlReader reader;
        // The element names the live page and object by their numbers, so the item finds the shape
        // made above.
        const XmlValue element = ParseElement(
            reader, "<item t=\"16\" pg=\"" + std::to_string(page->GetPageNumber()) + "\" oid=\"" +
                        std::to_string(shape->GetObjectId()) +
                        "\"><path0 pts=\"Mp:1,2 Lc:3,4 ;\" /><path1 pts=\"\" /></item>");
        std::unique_ptr<CZR_UndoActionItem_Nubo> item = CZR_UndoActionItem_Nubo::Create(16);
        // Read fills the item from the element; Undo then applies it to the document in the
        // replay.
        ASSERT_TRUE(item->Read(element, replay.replay));
        item->Undo(replay.replay);
        const auto& subPaths = shape->OwnPathList().SubPaths();
        // The path recorded had one segment, from (1,2) to (3,4). Without it one anchor is left,
        // and the moving point is added on top of it.
        ASSERT_EQ(subPaths.size(), 1u);
        // The recorded anchor, then the Draw tool's moving point from it.
        ASSERT_GE(subPaths[0]->NodeCount(), 2u);
        EXPECT_EQ(subPaths[0]->NodeAt(0)->x, 1);
        EXPECT_EQ(subPaths[0]->NodeAt(0)->y, 2);
        EXPECT_EQ(subPaths[0]->LastNode()->x, 1) << "the moving point starts at the last anchor";
        // The shape becomes the Draw tool's path again, so drawing can go on from the last anchor.
        EXPECT_EQ(document->GetToolData().penPath, shape);
    }
    {
        SCOPED_TRACE("an arch radius of 0 leaves the radius");
        // The first number is the radius, the third the direction. A radius of 0 or below, or one
        // equal to the old, leaves the radius alone; 3.0 to 4.5 sets it.
        EXPECT_FALSE(PlanArchChange({3.0, 10, 0}, {0.0, 20, 0}).setRadius);
        EXPECT_FALSE(PlanArchChange({3.0, 10, 0}, {-1.0, 20, 0}).setRadius);
        EXPECT_FALSE(PlanArchChange({3.0, 10, 0}, {3.0, 20, 0}).setRadius);
        EXPECT_TRUE(PlanArchChange({3.0, 10, 0}, {4.5, 20, 0}).setRadius);
        EXPECT_FALSE(PlanArchChange({3.0, 10, 0}, {4.5, 20, 0}).setDirection);
        EXPECT_TRUE(PlanArchChange({3.0, 10, 0}, {4.5, 20, 1}).setDirection);
    }
    {
        SCOPED_TRACE("a typed glyph is undone and redone at its index");
        auto document = MakeDocument(1);
        CZR_NuboPage* page = document->GetCurrentPage();
        auto owned = std::make_unique<CZR_NuboObjectGroupText>();
        CZR_NuboObjectGroupText* text = owned.get();
        std::unique_ptr<CZR_NuboObject> object = std::move(owned);
        // Without an action the text is added unrecorded, so the typing below is the sole step.
        ASSERT_TRUE(page->AddObject(object, 0, nullptr));
        std::vector<CZR_NuboObject*> glyphs;
        for (int i = 0; i < 3; ++i) {
            auto glyph = std::make_unique<CZR_NuboObjectGlyph>();
            glyphs.push_back(glyph.get());
            text->AddChild(std::move(glyph));
        }
        CZR_UndoManager_Nubo manager(document.get());
        auto action = std::make_unique<CZR_UndoAction_Nubo>(document.get(), WideStringBuffer(u"Typing"),
                                                            manager.GetFolder(), 0);
        action->Begin(0);
        // The middle one of three, so that both undo and redo have to get the index right.
        ASSERT_TRUE(action->RecordAddGlyph(*glyphs[1]));
        action->WriteItems();
        const std::string file = ReadFileText(action->GetItemFile().GetNativePath());
        EXPECT_EQ(file.find("<select0"), std::string::npos) << "typing adds no selection record";
        action->End(0);
        ASSERT_TRUE(manager.Push(std::move(action)));
        ASSERT_TRUE(manager.UndoOne());
        ASSERT_EQ(text->GetChildren().size(), 2u);
        // The neighbours are the same objects as before, and they have closed up around the gap.
        EXPECT_EQ(text->GetChild(0), glyphs[0]);
        EXPECT_EQ(text->GetChild(1), glyphs[2]);

        // Redo puts the recorded glyph back at index 1 (its element is read by the text reader).
        GlyphReadingZorp zorp;
        zorp.GetContext().document = document.get();
        // Built by hand and not through the manager, so that the replay uses the reader that
        // accepts the bare glyph element.
        NuboUndoReplay replay{document.get(), &zorp, 1};
        CZR_XmlReader reader;
        const XmlValue element =
            ParseElement(reader, "<item t=\"11\" pg=\"" + std::to_string(page->GetPageNumber()) + "\" p=\"" +
                                     std::to_string(text->GetObjectId()) + "\" i=\"1\"><glyph /></item>");
        std::unique_ptr<CZR_UndoActionItem_Nubo> item = CZR_UndoActionItem_Nubo::Create(11);
        ASSERT_TRUE(item->Read(element, replay));
        item->Redo(replay);
        ASSERT_EQ(text->GetChildren().size(), 3u);
        // The glyph at index 0 is untouched, and the former second one has moved back to 2 to make
        // room.
        EXPECT_EQ(text->GetChild(0), glyphs[0]);
        EXPECT_EQ(text->GetChild(2), glyphs[2]);
        EXPECT_EQ(text->GetChild(1)->GetKind(), kObjectKindGlyph);
    }
}

// Item files from outside: each is refused or applied harmlessly, never read past.
TEST(UndoHistoryTest, HostileItemFiles)
{
    // Bodies of item files with missing or unknown types, numbers out of range, ids of nothing,
    // and elements cut short or in the wrong place. Each is put into an otherwise proper file.
    const std::vector<std::string> bodies = {
        "",
        "<nubo_undo><item /></nubo_undo>",
        "<nubo_undo><item t=\"99\" /></nubo_undo>",
        "<nubo_undo><item t=\"abc\" /></nubo_undo>",
        "<nubo_undo><item t=\"4\" pg=\"1\" /></nubo_undo>",
        "<nubo_undo><item t=\"4\" pg=\"x\" p=\"99999999999999999999\"><bogus /></item></nubo_undo>",
        "<nubo_undo><item t=\"6\" pg=\"1\" p=\"-5\" i=\"2147483647\"><shape id=\"2147483647\" /></item></nubo_undo>",
        "<nubo_undo><item t=\"8\" pg=\"1\" i=\"-2147483648\"><transform a=\"nan\" a2=\"1e999\" /></item></nubo_undo>",
        "<nubo_undo><item t=\"2\" pg=\"1\" i=\"-7\"><page id=\"2147483647\" /></item></nubo_undo>",
        "<nubo_undo><item t=\"1\" pg=\"1\" i=\"100000\" /></nubo_undo>",
        "<nubo_undo><item t=\"16\" pg=\"1\" oid=\"z\"><path0 pts=\"Mq:1,2 C\" /><path1 pts=\"Mp:1,2 Cp:1 ;\" /></item></nubo_undo>",
        "<nubo_undo><item t=\"11\" pg=\"1\" p=\"1\" i=\"-3\" /><item t=\"12\" i=\"99999\" /></nubo_undo>",
        "<nubo_undo><item t=\"15\" pg=\"1\"><attr0 r=\"-1e308\" a=\"2147483647\" p=\"9\" /></item></nubo_undo>",
        "<nubo_undo><select0 pg=\"99999999999\"><select id=\"x\" /></select0><select1 pg=\"1\"><select /></select1></nubo_undo>",
        "<nubo_undo><item t=\"9\" pg=\"1\" i=\"1\"><attr0><nothing /></attr0><attr1 /></item></nubo_undo>",
        "<nubo_undo><item t=\"10\" e=\"7\" pg=\"1\" i=\"1\"><attr0 fill_type=\"zzz\" /></item></nubo_undo>",
        "<nubo_undo><item t=\"14\" e=\"-1\" pg=\"1\" i=\"1\"><attr1 name=\"x\" /></item></nubo_undo>",
        "<nubo_undo><item t=\"13\" pg=\"1\" i=\"1\"><attr0><shape /></attr0></item></nubo_undo>",
        "<nubo_undo><item t=\"3\" pg=\"1\"><attr0 name=\"&amp;\" color=\"-1\" /></item></nubo_undo>",
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        Desk desk;
        // A real step comes first, so the history has an action whose file can be replaced.
        ASSERT_TRUE(desk.Move(5, 5));
        const CZR_UndoAction_Nubo* action = dynamic_cast<const CZR_UndoAction_Nubo*>(desk.manager->GetAction(0));
        ASSERT_NE(action, nullptr);
        WriteFileText(action->GetItemFile().GetNativePath(),
                      "<xml version=\"1.0\" encoding=\"UTF-8\">\n" + body + "\n</xml>\n");
        // The answers are not checked, since either is allowed. What counts is that the calls
        // return and the document still has a page.
        desk.manager->UndoOne();
        desk.manager->RedoOne();
        desk.manager->UndoOne();
        EXPECT_GE(desk.document->GetPageCount(), 1u);
    }
}

// ---- Auto-save and recovery ---------------------------------------------------------------------------------------

namespace {

// A state folder of the test's own, with the process folders of other processes in its "ru".
struct StateFolder {
    // The members are set in the order they are declared: ru is made from root, and the variable
    // then points the undo folders at root.
    StateFolder() : root(TestFolder() / "state"), ru(root / "nubovant" / "ru"), environment("XDG_STATE_HOME", root.c_str())
    {
        fs::create_directories(ru);
        // New folders get their rights from the umask; these two are narrowed to the owner
        // explicitly, so the tests do not depend on it.
        fs::permissions(root / "nubovant", fs::perms::owner_all);
        fs::permissions(ru, fs::perms::owner_all);
    }
    fs::path root;
    fs::path ru;
    ScopedEnvironment environment;
};

// A set as a gone process leaves it: an index naming one page file that holds a rectangle.
std::string WriteSet(const fs::path& folder, CZR_NuboDocument& source)
{
    fs::create_directories(folder);
    // The manager ends with this function, but the files it wrote stay, like those of a process
    // that is gone.
    CZR_UndoManager_Nubo manager(&source, PathOf(folder));
    EXPECT_TRUE(manager.GetAutoSave().Write(&source, 1));
    // The page's bytes, for comparison with what recovery reads from the set.
    return PageBytes(source, *source.GetCurrentPage());
}

// Starts a program with the test's own environment plus the extra variables and returns its
// process id, or -1 when it could not be started.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment = {})
{
    // argv wants changeable characters, so the arguments are copied. The pointers are taken once
    // the copies stand still, because a growing vector would leave them dangling.
    std::vector<std::string> copies(args);
    std::vector<char*> argv;
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The extra variables go in front: with a name given twice, a lookup from the start finds the
    // extra one and not the inherited one.
    std::vector<std::string> variables(extraEnvironment);
    for (char** at = environ; *at; ++at)
        variables.emplace_back(*at);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    // Both lists end with a null pointer; that is how the system finds their end.
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

void Stop(pid_t pid)
{
    // Also covers the -1 of a failed start. To kill(), 0 means the whole process group and -1
    // every process it may signal, so neither must get there.
    if (pid <= 0)
        return;
    // This signal cannot be caught, so the process gets no chance to tidy up its files, which is
    // the state the recovery has to deal with.
    kill(pid, SIGKILL);
    int status = 0;
    // Collects the ended process. Until then its id would still exist and could be taken for a
    // running one.
    waitpid(pid, &status, 0);
}

// Tries the condition up to 2000 times, 5 milliseconds apart, so it gives up after about ten
// seconds. A condition that already holds returns without a sleep.
template <typename Condition>
bool WaitFor(Condition condition)
{
    for (int i = 0; i < 2000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Set for the child alone. It both tells the child test to run and carries the state folder it
// works in.
constexpr const char* kChildVariable = "NUBO_UNDO_CRASH_CHILD";

} // namespace

// Run by the recovery test in a process of its own: edits a document (the first push auto-saves),
// notes its page's bytes and waits to be killed.
TEST(UndoCrashChild, EditsAndWaitsToBeKilled)
{
    const char* folder = std::getenv(kChildVariable);
    // In an ordinary run of all tests the variable is missing, and this test must not go into its
    // endless wait.
    if (!folder)
        GTEST_SKIP() << "run by RecoveryAfterAKill";
    // Comes before the Desk, whose manager makes its folder below the state folder.
    setenv("XDG_STATE_HOME", folder, 1);
    Desk desk;
    ASSERT_TRUE(desk.Move(96, 48));
    AddRectangle(*desk.page, 300, 300, 320, 330);
    ASSERT_TRUE(desk.Move(1, 1)); // second push: the page file is not written again
    // The rectangle above was added without a step and the second push saved nothing, so this save
    // is what brings the files up to the page's present state.
    ASSERT_TRUE(desk.manager->GetAutoSave().Write(desk.document.get(), 1));
    WriteFileText(fs::path(folder) / "expected", CurrentPageBytes(*desk.document));
    // Written last: the parent waits for this file, and by then the save and the expected bytes
    // are complete.
    WriteFileText(fs::path(folder) / "ready", "1");
    // pause() returns when a signal was handled, so it stands in a loop.
    for (;;)
        pause();
}

TEST(UndoHistoryTest, RecoveryAfterAKill)
{
    StateFolder state;
    // The running test program itself, started once more with a filter that leaves just the
    // child's test.
    const pid_t child = Spawn({"/proc/self/exe", "--gtest_filter=UndoCrashChild.*"},
                              {std::string(kChildVariable) + "=" + state.root.string()});
    ASSERT_GT(child, 0);
    const bool ready = WaitFor([&] { return fs::exists(state.root / "ready"); });
    // Stopped before the check below, so a child that was not ready in time is not left running.
    Stop(child);
    ASSERT_TRUE(ready);
    const fs::path childFolder = state.ru / std::to_string(child);
    // The lock file survives the kill, but the system released the lock with the process. The
    // file's mere presence must therefore not count as a running copy.
    ASSERT_TRUE(fs::exists(childFolder / "lock"));

    // A live flock holder's folder is skipped; a live process that holds no lock left a stale one.
    auto source = MakeDocument(1);
    AddRectangle(*source->GetCurrentPage(), 0, 0, 20, 20);
    // A live process whose number names a folder but who holds no lock there, as when the system
    // gives an old number out again.
    const pid_t sleeper = Spawn({"sleep", "30"});
    const fs::path sleeperSet = state.ru / std::to_string(sleeper) / "1";
    const std::string sleeperBytes = WriteSet(sleeperSet, *source);
    const fs::path lockedFolder = state.ru / "777777";
    WriteSet(lockedFolder / "1", *source);
    // The flock tool holds the lock for as long as its sleep runs, which makes this folder look
    // like that of a running copy.
    const pid_t holder = Spawn({"flock", (lockedFolder / "lock").string(), "sleep", "30"});
    // The tool needs a moment to take the lock; searching earlier would offer its folder for
    // recovery. The result is checked further down, once both helpers are stopped.
    const bool locked = WaitFor([&] { return nubo::system::ProbeProcessLock((lockedFolder / "lock").string()) == 1; });
    // A gone process's folder without an index goes without a question.
    fs::create_directories(state.ru / "888888" / "1");
    // There is an undo file but no index, so there is nothing to recover from this folder.
    WriteFileText(state.ru / "888888" / "1" / "cp_1", "x");

    CZR_NuboAutoSave finder;
    std::vector<FilePath> found;
    // Kept in a variable so that both helpers are stopped before a failing check could leave the
    // test.
    const bool any = finder.FindRecoverable(found);
    Stop(holder);
    Stop(sleeper);
    ASSERT_TRUE(locked);
    ASSERT_TRUE(any);
    // The killed child's set and the one under the sleeper's number; the locked and the index-less
    // folder are not among them.
    EXPECT_EQ(found.size(), 2u);
    EXPECT_FALSE(fs::exists(state.ru / "888888"));
    EXPECT_TRUE(fs::exists(lockedFolder / "1" / "_nuboauto_0")) << "a running copy's set is never touched";

    bool sawChild = false;
    for (const FilePath& index : found) {
        const fs::path path = index.GetNativePath();
        EXPECT_EQ(path.filename(), "_nuboauto_0");
        auto document = MakeDocument(1);
        ASSERT_TRUE(finder.ReadRecovered(index, document.get()));
        ASSERT_EQ(document->GetPageCount(), 1u);
        const std::string bytes = CurrentPageBytes(*document);
        // The order of the finds is not fixed, so the folder tells which bytes to expect.
        if (path.parent_path() == childFolder / "1") {
            sawChild = true;
            // The child noted these bytes just before it was killed, after its last save.
            EXPECT_EQ(bytes, ReadFileText(state.root / "expected"));
        } else {
            EXPECT_EQ(path.parent_path(), sleeperSet);
            EXPECT_EQ(bytes, sleeperBytes);
        }
    }
    EXPECT_TRUE(sawChild);
    const auto& listed = finder.GetListedFolders();
    // The process folder is listed once, so whoever clears up afterwards does not meet it twice.
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
                            [&](const FilePath& path) { return path.GetNativePath() == childFolder.string(); }),
              1);
}

// A whole save after pages came (Add Page) writes again only the page files whose text changed,
// yet what it leaves is every page as it stands: a change made without a save in between, on the
// page that was current or on one no step named, is written; a page file whose write failed is
// written at the next save.
TEST(UndoHistoryTest, WholeSaveRewritesOnlyChangedPagesAndRecoveryGivesBackEveryPage)
{
    StateFolder state;
    const fs::path folder = state.ru / "999990" / "1";
    fs::create_directories(folder);
    auto document = MakeDocument(3);
    for (size_t i = 0; i < 3; ++i)
        for (int k = 0; k < 4; ++k)
            AddRectangle(*document->GetPage(i), 10.0 * k, 5.0 * i, 10.0 * k + 8, 5.0 * i + 4);
    CZR_UndoManager_Nubo manager(document.get(), PathOf(folder));
    CZR_NuboAutoSave& autoSave = manager.GetAutoSave();
    ASSERT_TRUE(autoSave.Write(document.get(), 1));
    // The inode tells whether a file was replaced: a rewritten page file is a new file under the
    // old name, and one left alone keeps its number. 0 stands for a file that is not there.
    auto inode = [](const FilePath& path) {
        struct stat info {};
        return stat(path.GetNativePath().c_str(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    auto inodes = [&] {
        std::vector<ino_t> all;
        for (const FilePath& path : autoSave.GetPageFiles())
            all.push_back(inode(path));
        return all;
    };
    // Reads the set with a fresh reader into a new document and compares page by page, so an
    // outdated page file shows even if its inode looked right.
    auto recovered = [&] {
        auto copy = MakeDocument(1);
        CZR_NuboAutoSave reader;
        EXPECT_TRUE(reader.ReadRecovered(PathOf(folder / "_nuboauto_0"), copy.get()));
        EXPECT_EQ(copy->GetPageCount(), document->GetPageCount());
        for (size_t i = 0; i < document->GetPageCount() && i < copy->GetPageCount(); ++i)
            EXPECT_EQ(PageBytes(*copy, *copy->GetPage(i)), PageBytes(*document, *document->GetPage(i))) << "page " << i;
    };
    const std::vector<ino_t> first = inodes();
    ASSERT_EQ(first.size(), 3u);

    // Page 1 changes with no save; page 0 is current and changes too; then a page comes.
    AddRectangle(*document->GetPage(1), 100, 100, 120, 130);
    // Pages 0 and 1 have both changed without a step or a save. Adding a page then makes the new
    // one current, so neither is the current page when the save comes.
    AddRectangle(*document->GetPage(0), 200, 100, 220, 130);
    document->AddPage(true);
    AddRectangle(*document->GetCurrentPage(), 1, 1, 2, 2);
    ASSERT_TRUE(autoSave.Write(document.get(), 1));
    const std::vector<ino_t> second = inodes();
    ASSERT_EQ(second.size(), 4u);
    // The former current page and the one no step named were both found to differ from their
    // files.
    EXPECT_NE(second[0], first[0]);
    EXPECT_NE(second[1], first[1]);
    EXPECT_EQ(second[2], first[2]) << "an unchanged page's file is left as it is";
    recovered();

    // Nothing changed: nothing is written again.
    ASSERT_TRUE(autoSave.Write(document.get(), 1));
    // The same inodes in the same order, the new page's included.
    EXPECT_EQ(inodes(), second);

    // A write that fails leaves no page taken for written, so the next save writes it.
    const FilePath blocked = autoSave.GetPageFiles()[2];
    fs::remove(blocked.GetNativePath());
    // A folder with something in it takes the file's place; a file cannot be renamed over that, so
    // the write has to fail.
    fs::create_directories(fs::path(blocked.GetNativePath()) / "x");
    // Gives page 2 a change, so that its file is due to be written.
    AddRectangle(*document->GetPage(2), 300, 300, 310, 310);
    EXPECT_FALSE(autoSave.Write(document.get(), 1));
    fs::remove_all(blocked.GetNativePath());
    // Nothing changed since the failed save. The page is still written, which shows that the
    // failure did not count as done.
    ASSERT_TRUE(autoSave.Write(document.get(), 1));
    recovered();

    // Files removed with the history's temporary files are written again whole.
    manager.DeleteTempFiles(false);
    // The remembered texts still match the pages, but their files are gone; the save must not skip
    // them for being unchanged.
    ASSERT_TRUE(autoSave.Write(document.get(), 1));
    recovered();
}

// A whole save leaves a page's file alone only while nothing its text is written from changed,
// however the change was made: each change made to a page that is not current, with no step naming
// it, has that page's file written again and no other page's.
TEST(UndoHistoryTest, WholeSaveSeesEveryChangeOfAPageThatIsNotCurrent)
{
    StateFolder state;
    const fs::path folder = state.ru / "999990" / "2";
    fs::create_directories(folder);
    auto document = MakeDocument(3);
    std::vector<CZR_NuboObjectShape*> shapes;
    for (size_t i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            shapes.push_back(AddRectangle(*document->GetPage(i), 10.0 * k, 5.0 * i, 10.0 * k + 8, 5.0 * i + 4));
    CZR_NuboPage& page = *document->GetPage(1);
    CZR_UndoManager_Nubo manager(document.get(), PathOf(folder));
    CZR_NuboAutoSave& autoSave = manager.GetAutoSave();
    ASSERT_TRUE(autoSave.Write(document.get(), 1));
    auto inodes = [&] {
        std::vector<ino_t> all;
        for (const FilePath& path : autoSave.GetPageFiles()) {
            struct stat info {};
            all.push_back(stat(path.GetNativePath().c_str(), &info) == 0 ? info.st_ino : ino_t(0));
        }
        return all;
    };
    CZR_NuboObjectShape* middle = shapes[4];
    // The cases run one after the other on the same document, so each starts from the page the
    // previous one left. The deletion comes last and takes a shape no later case needs.
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"a fill colour", [&] { middle->SetFillColor(RGB(10, 20, 30)); }},
        {"a node moved", [&] { middle->OwnPathList().SubPaths().front()->Nodes().front()->baseX += 0.5; }},
        {"an object's name", [&] { middle->SetName(WideStringBuffer(u"Outline")); }},
        {"the page's name", [&] { page.SetName(WideStringBuffer(u"Other")); }},
        {"an object selected", [&] { page.GetSelection().Select(middle, false, false); }},
        {"two objects swapped",
         [&] {
             // Takes the page's last shape and puts it at the bottom. The objects are the same as
             // before and their order alone differs, which still has to count as a change of the
             // page.
             std::unique_ptr<CZR_NuboObject> moved = shapes[5]->Detach();
             page.GetRoot()->InsertChild(std::move(moved), 0);
         }},
        {"an object deleted", [&] { (void)shapes[3]->Detach(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, since the case before it has replaced the page's file.
        const std::vector<ino_t> before = inodes();
        c.change();
        ASSERT_TRUE(autoSave.Write(document.get(), 1));
        const std::vector<ino_t> after = inodes();
        ASSERT_EQ(after.size(), 3u);
        EXPECT_EQ(after[0], before[0]);
        // The changed page's file was replaced; the checks around it show that the files of pages
        // 0 and 2 were left alone.
        EXPECT_NE(after[1], before[1]);
        EXPECT_EQ(after[2], before[2]);
        auto copy = MakeDocument(1);
        CZR_NuboAutoSave reader;
        ASSERT_TRUE(reader.ReadRecovered(PathOf(folder / "_nuboauto_0"), copy.get()));
        // Makes sure the copy has the three pages before the loop goes through them.
        ASSERT_EQ(copy->GetPageCount(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(PageBytes(*copy, *copy->GetPage(i)), PageBytes(*document, *document->GetPage(i))) << "page " << i;
    }
}

TEST(UndoHistoryTest, RecoveryReadsOnlyInsideTheSetFolderAndKeepsTheDocumentOnFailure)
{
    StateFolder state;
    auto source = MakeDocument(1);
    AddRectangle(*source->GetCurrentPage(), 0, 0, 20, 20);
    const fs::path set = state.ru / "999991" / "1";
    WriteSet(set, *source);
    // Page files elsewhere, named by "f" as a path: never read.
    const fs::path outside = state.root / "x";
    // A proper page file, so where it lies is the one reason left for not reading it.
    fs::copy_file(fs::path(set) / FilesStartingWith(PathOf(set), "_sa_").front(), outside);
    // Three ways out of the set's folder: a path going up, an absolute path and the parent folder
    // itself.
    const std::string index = "<xml version=\"1.0\" encoding=\"UTF-8\">\n<nubo_auto p=\"3\" >\n"
                              "<page f=\"../../x\" />\n<page f=\"" + outside.string() + "\" />\n<page f=\"..\" />\n"
                              "</nubo_auto>\n\n</xml>\n";
    WriteFileText(set / "_nuboauto_0", index);
    // Two pages, unlike the one in the set or the three named in the index, so a replaced document
    // would show in the count.
    auto document = MakeDocument(2);
    const std::string before = CurrentPageBytes(*document);
    CZR_NuboAutoSave reader;
    // With none of the pages read there is nothing to put in the document's place, and the call
    // reports failure.
    EXPECT_FALSE(reader.ReadRecovered(PathOf(set / "_nuboauto_0"), document.get()));
    EXPECT_EQ(document->GetPageCount(), 2u) << "nothing read: the document stays";
    EXPECT_EQ(CurrentPageBytes(*document), before);

    // Unreadable page files change nothing either.
    WriteFileText(set / "_nuboauto_0", "<xml version=\"1.0\" encoding=\"UTF-8\">\n<nubo_auto p=\"1\" >\n"
                                       "<page f=\"_sa_1_0\" />\n</nubo_auto>\n\n</xml>\n");
    // The name is now allowed and the file exists, but its text breaks off inside an element.
    WriteFileText(set / "_sa_1_0", "<xml><nubo_auto_page><page id=\"oops\"><broken");
    EXPECT_FALSE(reader.ReadRecovered(PathOf(set / "_nuboauto_0"), document.get()));
    EXPECT_EQ(document->GetPageCount(), 2u);
    EXPECT_TRUE(fs::exists(outside));
}

TEST(UndoHistoryTest, AStateRootThatIsALinkIsRefused)
{
    const fs::path root = TestFolder() / "linked";
    const fs::path elsewhere = root / "elsewhere";
    // The folder behind the link looks like a gone process's set with an index, so following the
    // link would find something.
    fs::create_directories(elsewhere / "999992" / "1");
    WriteFileText(elsewhere / "999992" / "1" / "_nuboauto_0", "x");
    fs::create_directories(root / "nubovant");
    fs::permissions(root / "nubovant", fs::perms::owner_all);
    // Stands where the program expects its folder of process folders.
    fs::create_directory_symlink(elsewhere, root / "nubovant" / "ru");
    ScopedEnvironment environment("XDG_STATE_HOME", root.c_str());
    std::string refused;
    EXPECT_FALSE(GetUndoRootFolder(refused));
    CZR_NuboAutoSave finder;
    std::vector<FilePath> found;
    // Finding nothing is not enough here: the check below also wants the files behind the link to
    // be still there, since a search clears away folders it has no use for.
    EXPECT_FALSE(finder.FindRecoverable(found));
    EXPECT_TRUE(fs::exists(elsewhere / "999992" / "1" / "_nuboauto_0"));
}

TEST(UndoHistoryTest, CloseDeletesTheFilesWithTheCheckpoint)
{
    Desk desk;
    ASSERT_TRUE(desk.Move(3, 0));
    std::unique_ptr<CZR_UndoAction_Nubo> preview = desk.NewAction(u"Effect");
    preview->Begin(1);
    desk.page->GetSelection().Select(desk.shape, false);
    desk.page->GetSelection().RecordTransformUndo(preview.get());
    // Writes the state a preview returns to, under a name of its own beginning with "tmp_cp".
    ASSERT_TRUE(preview->WriteTempCheckpoint());
    const FilePath& folder = desk.manager->GetFolder();
    EXPECT_EQ(FilesStartingWith(folder, "tmp_cp").size(), 1u);
    // The preview ends without being pushed, so the history has no step that knows of its files.
    preview.reset();
    EXPECT_TRUE(desk.manager->DeleteTempFiles(false));
    // The prefixes of the step, snapshot, checkpoint and auto-save files; "cp_" covers the step
    // recorded by the move at the top.
    for (const char* prefix : {"tmp_cp", "_undo", "_redo", "_nuboauto", "_sa_", "cp_"})
        EXPECT_TRUE(FilesStartingWith(folder, prefix).empty()) << prefix;
    EXPECT_EQ(desk.manager->ScanSnapshotFiles(), 0);
}

TEST(UndoHistoryTest, AStepWhoseFilesCannotBeWrittenIsNotKept)
{
    Desk desk;
    // Brings the bounds up to date before reading them, since a move leaves it to the caller to do
    // so.
    const auto left = [&] {
        desk.shape->UpdateBounds();
        return desk.shape->GetCurveBox().minX;
    };
    const double start = left();
    ASSERT_TRUE(desk.Move(2, 0));
    const double once = left();
    // The first step's auto-save is written on the side: it is let finish first, or it could put a
    // file back into the folder while the folder is taken away.
    ASSERT_TRUE(desk.manager->GetAutoSave().WaitForFiles());
    // The folder gone (and a plain file in its place): the next step reaches no file.
    const fs::path folder = desk.manager->GetFolder().GetNativePath();
    // The folder is removed and its name taken by a plain file, so the folder cannot simply be
    // made again for the next step.
    fs::remove_all(folder);
    WriteFileText(folder, "not a folder");
    // The shape has moved all the same; what failed is the recording of the step.
    EXPECT_FALSE(desk.Move(2, 0));
    EXPECT_TRUE(desk.manager->IsRecordingFailed());
    // Undoing the first move now would take the shape back past the second, which no step holds:
    // neither is offered, and the shape keeps both.
    EXPECT_EQ(desk.manager->GetActionCount(), 0u) << "Undo offers no step that would lose the edit";
    EXPECT_FALSE(desk.manager->UndoOne());
    EXPECT_GT(once, start);
    // The second move went as far as the first, so the edit itself was kept although its step was
    // lost.
    EXPECT_NEAR(left() - once, once - start, 1e-9);
    // Room again: the next step is kept.
    fs::remove(folder);
    // The folder is back with the owner's rights, but the old files are not; the history starts
    // afresh from here.
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_TRUE(desk.Move(2, 0));
    EXPECT_FALSE(desk.manager->IsRecordingFailed());
    // Just the new step. Those dropped after the failure do not come back.
    EXPECT_EQ(desk.manager->GetActionCount(), 1u);
}

} // namespace unity_UndoHistoryTest
