// Thousands of random edits (node types, deletions, drags, handle moves, pen drawing and its undo
// steps, with hostile values among them) on random paths: every sub-path stays well formed.

#include "geometry/path/NuboPathHit.h"
#include "tests/geometry/PathTestSupport.h"
#include "tests/geometry/TestOwner.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace unity_PathEditFuzzTest {

namespace {

// Every choice comes from the one generator below, so a fixed seed replays a run with the same
// build. Adding, dropping or reordering a draw changes the edits after it. The order in which call
// arguments are evaluated is left to the compiler, so another build may see other edits.
class Editor {
public:
    explicit Editor(uint32_t seed) : m_random(seed) {}

    void BuildRandomPaths(CZR_NuboPathList& list)
    {
        const int paths = 1 + Int(3);
        for (int k = 0; k < paths; ++k) {
            auto sp = std::make_unique<CZR_NuboSubPath>();
            sp->MoveTo(Coordinate(), Coordinate());
            const int segments = 1 + Int(8);
            for (int s = 0; s < segments; ++s) {
                // A line adds one node and a curve three, so eight curves after the MoveTo give 25
                // nodes before closing.
                if (Int(2) == 0)
                    sp->LineTo(Coordinate(), Coordinate());
                else
                    sp->CubicTo(Coordinate(), Coordinate(), Coordinate(), Coordinate(), Coordinate(), Coordinate());
            }
            if (Int(2) == 0)
                sp->Close();
            list.AddSubPath(sp.release());
        }
    }

    // One random edit; returns its name for the failure message.
    const char* Edit(CZR_NuboPathList& list)
    {
        // Cases 0 to 10 are edits; 11 falls to the default, the queries. An edit that finds
        // nothing to work on does nothing and still returns its name.
        switch (Int(12)) {
        case 0:
            if (CZR_NuboPathNode* node = AnyNode(list))
                node->owner->SetNodeType(node, Int(6) - 1);
            return "SetNodeType";
        case 1:
            if (CZR_NuboPathNode* node = AnyNode(list))
                node->owner->DeleteNode(node);
            return "DeleteNode";
        case 2: {
            CZR_NuboPathHit hit;
            // The stop distance may be NaN or infinite as well; the drag runs only on a record
            // that a found segment has filled.
            if (list.NearestSegment(hit, Int(2), nullptr, Coordinate(), Coordinate(), Value())) {
                hit.BeginCurveDrag(Value() / 96.0, Value() / 96.0);
                for (int step = 0; step < 3; ++step)
                    hit.DragTo(Value() / 96.0, Value() / 96.0);
            }
            return "DragTo";
        }
        case 3:
            CZR_NuboPathNode::MoveHandle(Value(), Value(), AnyNode(list));
            return "MoveHandle";
        case 4:
            list.BeginDraw(Value(), Value());
            return "BeginDraw";
        case 5:
            if (CZR_NuboSubPath* current = list.CurrentSubPath()) {
                current->AddPointAfterCurrent(Value(), Value(), Int(2) == 0);
                current->MoveEditNode(Value(), Value());
            }
            return "AddPointAfterCurrent";
        case 6:
            list.CommitEditNode(Int(2) == 0, Int(2) == 0);
            return "CommitEditNode";
        case 7: {
            static const int kFlags[] = {0, 1, 8};
            list.EndDraw(kFlags[Int(3)]);
            return "EndDraw";
        }
        case 8:
            list.SetEditNodeType(Int(5));
            return "SetEditNodeType";
        case 9: {
            PointD c1, c2, end;
            // The out parameters are read only after a successful take. The other branch covers
            // both nothing to take and a coin toss against putting the segment back; a failed take
            // also skips the Int(2) draw.
            if (list.TakeLastSegment(c1, c2, end) && Int(2) == 0)
                list.AppendDrawSegment(c1, c2, end);
            else
                list.AppendDrawSegment({Value(), Value()}, {Value(), Value()}, {Value(), Value()});
            return "TakeLastSegment";
        }
        case 10:
            // A leading curve spans nodes 0 to 3, so more than four nodes means something follows
            // it. The count is tested first, so NodeAt(1) exists when it is asked for.
            if (CZR_NuboSubPath* current = list.CurrentSubPath())
                if (current->NodeCount() > 4 && current->NodeAt(1)->IsControl())
                    current->DropFirstSegment();
            return "DropFirstSegment";
        default: {
            // Queries change nothing but must not trip over what the edits left.
            std::vector<CZR_NuboPathNode*> nodes;
            list.CollectNodesInRect(nodes, Int(64), Value() / 96, Value() / 96, Value() / 96, Value() / 96);
            list.NodeAtPoint(Value() / 96, Value() / 96, Int(64));
            list.NearestNode(Int(64), nullptr, Value() / 96, Value() / 96);
            list.Contains(Int(4), Value(), Value());
            list.HitTest(nullptr, Int(8), Value(), Value(), Value());
            if (list.Count() >= 2)
                list.SubPathAt(0)->Intersects(*list.SubPathAt(1));
            return "queries";
        }
        }
    }

private:
    // Both ends of the distribution are included, hence n - 1. n must be at least 1: with 0 the
    // range would run from 0 to -1, which the distribution does not allow.
    int Int(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    double Coordinate() { return std::uniform_real_distribution<double>(-300.0, 300.0)(m_random); }
    // Mostly ordinary coordinates, sometimes values a tool should never send.
    double Value()
    {
        // Four draws in forty are NaN, infinite or huge, one is zero and the other 35 are
        // ordinary. 1e300 is finite and passes a finiteness check, but its square overflows to
        // infinity.
        switch (Int(40)) {
        case 0:
            return std::numeric_limits<double>::quiet_NaN();
        case 1:
            return std::numeric_limits<double>::infinity();
        case 2:
            return 1e300;
        case 3:
            return -1e300;
        case 4:
            return 0.0;
        default:
            return Coordinate();
        }
    }
    CZR_NuboPathNode* AnyNode(CZR_NuboPathList& list)
    {
        // Empty lists and, below, empty sub-paths give null before Int() is asked to choose from
        // nothing.
        if (list.Count() == 0)
            return nullptr;
        CZR_NuboSubPath* sp = list.SubPathAt(static_cast<size_t>(Int(static_cast<int>(list.Count()))));
        if (sp->IsEmpty())
            return nullptr;
        return sp->NodeAt(static_cast<size_t>(Int(static_cast<int>(sp->NodeCount()))));
    }

    std::mt19937 m_random;
};

TEST(PathEditFuzzTest, RandomEditsKeepEverySubPathWellFormed)
{
    // One editor serves all rounds, so what a round does depends on the draws of the rounds before
    // it.
    Editor editor(20240);
    int edits = 0;
    for (int round = 0; round < 60; ++round) {
        // Declared before the list that is given its address, so it outlives the list.
        RecordingOwner owner;
        CZR_NuboPathList list(&owner);
        editor.BuildRandomPaths(list);
        for (int i = 0; i < 80; ++i, ++edits) {
            const char* edit = editor.Edit(list);
            for (const CZR_NuboSubPath* sp : list.SubPaths()) {
                // Checking after each edit, not once a round, lets the message name the edit that
                // broke the sub-path.
                const std::string problem = WellFormedProblem(*sp);
                ASSERT_EQ(problem, "") << "after " << edit << " in round " << round << ", edit " << i;
            }
            const PathBox& box = list.ControlBox();
            ASSERT_TRUE(std::isfinite(box.minX) && std::isfinite(box.minY) && std::isfinite(box.maxX) &&
                        std::isfinite(box.maxY))
                << "after " << edit;
        }
        list.EndDraw(0);
    }
    // 60 rounds of 80 edits; a failed ASSERT leaves the test before this line.
    EXPECT_EQ(edits, 4800);
}

} // namespace

} // namespace unity_PathEditFuzzTest
