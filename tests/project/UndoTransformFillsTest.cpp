// Undo and Redo of the selection's transforms give back gradient- and pattern-filled objects
// exactly: what a transform moves of a fill comes back with the object.

#include "core/Gradient.h"
#include "core/XmlWriter.h"
#include "document/NuboDocument.h"
#include "document/NuboFillPattern.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "geometry/path/NuboPathList.h"
#include "project/NuboZorpV4.h"
#include "project/undo/NuboUndo.h"
#include "project/undo/NuboUndoItems.h"
#include "tests/project/ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace unity_UndoTransformFillsTest {

namespace {

// Returns nothing because ASSERT_TRUE leaves by a plain return. If the gradient is refused, only
// this helper ends and the fill type stays as it was, while the caller goes on.
void FillLinear(CZR_NuboObject& object, double x1, double y1, double x2, double y2)
{
    CZR_NuboGradient gradient;
    gradient.SetLinear(x1, y1, x2, y2);
    gradient.SetStop(0x0000FF, 0.5f, 0.75f);
    ASSERT_TRUE(object.SetGradient(&gradient, nullptr));
    object.SetFillType(kFillGradient);
}

// A page of a linear- and a radial-gradient shape, a pattern-filled shape and a group of two
// gradient-filled members, all of them selected.
struct FilledDesk {
    // Reports its own failures with EXPECT, since a fatal assertion cannot be used in a
    // constructor. The objects are added and filled before the undo manager exists, so none of
    // this setup is a step that an Undo could reach.
    FilledDesk()
    {
        document = MakeDocument(1);
        page = document->GetCurrentPage();
        // The axis runs askew inside the 10 to 60 by 10 to 40 rectangle and is not centred, so a
        // flip, a turn or a shift has to change its numbers.
        FillLinear(*AddRectangle(*page, 10, 10, 60, 40), 12.5, 15, 55, 33.25);

        CZR_NuboObjectShape* radial = AddRectangle(*page, 100, 20, 160, 70);
        CZR_NuboGradient gradient;
        gradient.type = kGradientRadial;
        // 130, 45 is the middle of the 100 to 160 by 20 to 70 rectangle and 135, 48 lies off it,
        // so the gradient is not symmetrical and a mirrored one cannot pass for the first.
        gradient.SetRadial(130, 45, 3, 135, 48, 27.5);
        EXPECT_TRUE(radial->SetGradient(&gradient, nullptr));
        radial->SetFillType(kFillGradient);

        CZR_NuboObjectShape* patterned = AddRectangle(*page, 20, 120, 70, 150);
        CZR_NuboFillPattern pattern;
        // The two origins differ, and so do the width and the height, so a swapped pair would show
        // in the page's bytes.
        pattern.originX = 0.25;
        pattern.originY = 0.5;
        pattern.width = 0.5;
        pattern.height = 0.75;
        pattern.rotate = 30;
        pattern.transformSync = true;
        patterned->SetFillPattern(&pattern);
        patterned->SetFillType(kFillPattern);

        auto group = std::make_unique<CZR_NuboObjectGroup>();
        // The first member spans 200 to 230 with its axis from 202 to 228, the second 240 to 270
        // with its axis from 242 to 268.
        for (double left : {200.0, 240.0}) {
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            shape->OwnPathList().AddRectangle(ShapeRect{left, 200, left + 30, 230});
            // The rectangle went straight into the path list, so the bounds are brought up to date
            // by hand, first for each member and then for the group that encloses them.
            shape->UpdateBounds();
            FillLinear(*shape, left + 2, 205, left + 28, 226);
            EXPECT_TRUE(group->AddChild(std::move(shape)));
        }
        group->UpdateBounds();
        EXPECT_TRUE(page->GetRoot()->AddChild(std::move(group)));

        manager = std::make_unique<CZR_UndoManager_Nubo>(document.get());
        manager->Clear();
        // Only the root's direct children are selected: the group goes in as one object, and its
        // members are reached through it.
        for (const auto& layer : page->GetRoot()->GetChildren())
            page->GetSelection().Select(layer.get(), false);
    }

    // One step recorded as the arrow keys, Move..., Flip and Rotate record theirs; its item file.
    FilePath Step(const std::function<void(CZR_NuboSelection&)>& edit)
    {
        // The counter starts from zero so that the check after the edit speaks for this step
        // alone.
        ResetObjectChangeCounter();
        auto action = std::make_unique<CZR_UndoAction_Nubo>(document.get(), WideStringBuffer(u"Move object"),
                                                            manager->GetFolder(), 0);
        action->Begin(0);
        CZR_NuboSelection& selection = page->GetSelection();
        // The transforms have to be saved before the edit, as they are the "before" half of what
        // RecordTransformUndo puts into the action afterwards.
        selection.SaveTransforms();
        edit(selection);
        selection.RecordTransformUndo(action.get());
        EXPECT_NE(GetObjectChangeCounter(), 0u);
        EXPECT_TRUE(action->WriteItems());
        action->End(0);
        // The path is taken while the action is still here: Push gets it by move, which leaves
        // this pointer null.
        const FilePath file = action->GetItemFile();
        EXPECT_TRUE(manager->Push(std::move(action)));
        return file;
    }

    // Members are destroyed from the last to the first, so the manager, which was given a plain
    // pointer to the document, goes before it. The page is borrowed from the document.
    std::unique_ptr<CZR_NuboDocument> document;
    CZR_NuboPage* page = nullptr;
    std::unique_ptr<CZR_UndoManager_Nubo> manager;
};

} // namespace

// Each command, as one step and as two steps in a row, the steps read from their text or (with a
// comment in front, which the text reading leaves alone) by the XML reader: every Undo gives back
// the page's bytes from before its step and every Redo those from after it.
TEST(UndoTransformFillsTest, UndoAndRedoGiveBackFilledObjectsByteForByte)
{
    using Edit = std::function<void(CZR_NuboSelection&)>;
    // The counters in "move to" and "size" live on through all four forms, as Step takes the
    // function by reference. Six calls give x = 1.25, 1.75 and so on up to 3.75; with a fixed
    // target a second step would change nothing and fail the test. Shifts such as 0.1 and the
    // angle 100 / 3 have no exact binary value, so reversing the arithmetic could leave rounding
    // errors that a byte comparison shows.
    const struct {
        const char* name;
        Edit edit;
    } commands[] = {
        {"arrow keys", [](CZR_NuboSelection& s) { s.NudgeRight(7.5); s.NudgeDown(3.25); }},
        {"nudge left and up", [](CZR_NuboSelection& s) { s.NudgeLeft(0.1); s.NudgeUp(0.3); }},
        {"move to", [n = 0](CZR_NuboSelection& s) mutable { s.MoveTo(1.25 + 0.5 * n++, 0.75); }},
        {"flip horizontally", [](CZR_NuboSelection& s) { s.FlipHorizontally(150, 100); }},
        {"flip vertically", [](CZR_NuboSelection& s) { s.FlipVertically(150, 100); }},
        {"rotate", [](CZR_NuboSelection& s) { s.Rotate(100.0 / 3.0); }},
        {"size", [n = 0](CZR_NuboSelection& s) mutable { s.SetSize(4.5 + n++, 3.0, false); }},
    };
    for (const auto& command : commands) {
        for (int form = 0; form < 4; ++form) {
            // Forms 0 and 1 are one and two steps from the text, forms 2 and 3 the same by the
            // reader: form 3 gives 3 % 2 + 1 = 2 steps.
            const int steps = form % 2 + 1;
            const bool byReader = form >= 2;
            SCOPED_TRACE(std::string(command.name) + (steps == 1 ? ", one step" : ", two steps") +
                         (byReader ? ", by the XML reader" : ", from the text"));
            FilledDesk desk;
            // pages[0] is the untouched page and pages[i + 1] the page after step i. Only
            // neighbours must differ, since flipping twice may lead back to the start.
            std::vector<std::string> pages{CurrentPageBytes(*desk.document)};
            for (int i = 0; i < steps; ++i) {
                const FilePath file = desk.Step(command.edit);
                pages.push_back(CurrentPageBytes(*desk.document));
                ASSERT_NE(pages[i], pages[i + 1]) << "step " << i << " changed nothing";
                std::string text = ReadFileText(file.GetNativePath());
                std::vector<NuboStepFileEntry> entries;
                ASSERT_TRUE(ScanTransformStepFile(text, entries)) << "the writer's form is read from its text";
                if (byReader) {
                    const size_t top = text.find("<nubo_undo>\n");
                    ASSERT_NE(top, std::string::npos);
                    // The searched tag with its line break is 12 characters long, so the comment
                    // lands on a line of its own just inside the element.
                    text.insert(top + 12, "<!-- left to the reader -->\n");
                    // Proves that the added comment really turns the text reading away; otherwise
                    // the reader's forms would silently repeat the other two.
                    ASSERT_FALSE(ScanTransformStepFile(text, entries));
                    WriteFileText(file.GetNativePath(), text);
                }
            }
            // The second round shows that an Undo and a Redo leave the steps fit for use again.
            // With two steps each round passes pages[1], pages[0], pages[1] and pages[2].
            for (int round = 0; round < 2; ++round) {
                for (int i = steps; i > 0; --i) {
                    ASSERT_TRUE(desk.manager->UndoOne());
                    EXPECT_EQ(CurrentPageBytes(*desk.document), pages[i - 1]) << "undo of step " << i << ", round " << round;
                }
                for (int i = 1; i <= steps; ++i) {
                    ASSERT_TRUE(desk.manager->RedoOne());
                    EXPECT_EQ(CurrentPageBytes(*desk.document), pages[i]) << "redo of step " << i << ", round " << round;
                }
            }
        }
    }
}

} // namespace unity_UndoTransformFillsTest
