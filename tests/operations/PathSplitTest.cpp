// Path split at the anchors selected with the node tool.

#include "OperationsTestSupport.h"

#include "geometry/path/NuboPathNode.h"
#include "operations/split/NuboPathSplitter.h"

namespace unity_PathSplitTest {

// The anchors of each sub-path of the piece as x, y pairs.
std::vector<std::vector<double>> AnchorsOf(const CZR_NuboObject& piece)
{
    std::vector<std::vector<double>> out;
    for (const CZR_NuboSubPath* subPath : piece.OwnPathList().SubPaths()) {
        // A sub-path gets its entry before its nodes are looked at, so the result also shows how
        // many sub-paths a piece has. Control points are left out, which lets a curve be compared
        // by its end anchors.
        out.emplace_back();
        for (const auto& node : subPath->Nodes())
            if (node->IsAnchor()) {
                out.back().push_back(node->x);
                out.back().push_back(node->y);
            }
    }
    return out;
}

// The indexes count nodes of the first sub-path, control points included, so an anchor after a
// cubic lies three further on than the cubic's start. at() throws on an index past the end.
void SelectAnchors(CZR_NuboObject& object, std::initializer_list<size_t> indexes)
{
    const auto& nodes = object.OwnPathList().SubPathAt(0)->Nodes();
    for (size_t index : indexes)
        nodes.at(index)->selected = 1;
}

// The selected anchors end up in both pieces, since each piece needs its own end there. With B and
// D selected, the second piece is B-C-D and the first keeps A-B and D-E as two sub-paths. The
// closed rectangle repeats its start as a fifth node, and its first piece is likewise expected as
// two runs that both touch (0, 0). A single selected anchor pairs with the end of the path.
TEST(PathSplitTest, StretchBetweenTheSelectedAnchorsBecomesTheSecondPiece)
{
    struct Case {
        const char* what;
        // A maker instead of a finished shape keeps the table simple: lambdas without captures
        // convert to this pointer type.
        std::unique_ptr<CZR_NuboObjectShape> (*make)();
        std::initializer_list<size_t> selected;
        std::vector<std::vector<double>> first;
        std::vector<std::vector<double>> second;
    } cases[] = {
        {"open A-B-C-D-E with B and D",
         [] { return MakePolyline({0, 0, 10, 0, 20, 0, 30, 0, 40, 0}, false); },
         {1, 3},
         {{0, 0, 10, 0}, {30, 0, 40, 0}},
         {{10, 0, 20, 0, 30, 0}}},
        {"closed rectangle at opposite corners",
         [] { return MakePolyline({0, 0, 10, 0, 10, 10, 0, 10, 0, 0}, true); },
         {1, 3},
         {{0, 0, 10, 0}, {0, 10, 0, 0}},
         {{10, 0, 10, 10, 0, 10}}},
        {"one selected anchor runs to the end",
         [] { return MakePolyline({0, 0, 10, 0, 20, 0}, false); },
         {1},
         {{0, 0, 10, 0}},
         {{10, 0, 20, 0}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CZR_NuboObjectShape> path = c.make();
        // Name and stroke colour are set before the split so that the checks below can tell that
        // the pieces inherit them.
        path->SetName(WideStringBuffer("P"));
        path->SetStrokeColor(0x445566);
        SelectAnchors(*path, c.selected);
        CZR_NuboPathSplitter splitter;
        ASSERT_EQ(splitter.Split(path.get()), CZR_NuboPathSplitter::kSplitDone);
        ASSERT_TRUE(splitter.FirstPiece());
        ASSERT_TRUE(splitter.SecondPiece());
        EXPECT_EQ(AnchorsOf(*splitter.FirstPiece()), c.first);
        EXPECT_EQ(AnchorsOf(*splitter.SecondPiece()), c.second);
        EXPECT_EQ(NameOf(*splitter.FirstPiece()), "P (Split 1)");
        EXPECT_EQ(NameOf(*splitter.SecondPiece()), "P (Split 2)");
        COLORREF colour = 0;
        splitter.SecondPiece()->GetStrokeColor(colour);
        EXPECT_EQ(colour, 0x445566u);
    }
}

TEST(PathSplitTest, CurvesAreSplitAtTheirEndAnchors)
{
    auto path = std::make_unique<CZR_NuboObjectShape>();
    auto* subPath = new CZR_NuboSubPath();
    subPath->MoveTo(0, 0);
    subPath->CubicTo(10, 10, 20, 10, 30, 0);
    subPath->LineTo(40, 0);
    subPath->LineTo(50, 0);
    ASSERT_TRUE(path->OwnPathList().AddSubPath(subPath));
    // Nodes 1 and 2 are the cubic's control points, so 3 and 4 are the anchors (30, 0) and (40,
    // 0).
    SelectAnchors(*path, {3, 4});
    CZR_NuboPathSplitter splitter;
    ASSERT_EQ(splitter.Split(path.get()), CZR_NuboPathSplitter::kSplitDone);
    // Four nodes of the cubic plus two of the last line make 6, so the control points are counted
    // and must survive the split. Anchors alone would be 4.
    EXPECT_EQ(splitter.FirstPiece()->CountNodes(false), 6); // the cubic and 40 .. 50
    EXPECT_EQ(AnchorsOf(*splitter.SecondPiece()), (std::vector<std::vector<double>>{{30, 0, 40, 0}}));
}

// Three selected anchors do not name one stretch. Selecting both ends of an open path makes the
// stretch the whole path and leaves no line for the first piece. After either refusal both piece
// pointers must be empty.
TEST(PathSplitTest, RefusalsLeaveNoPieces)
{
    struct Case {
        const char* what;
        std::initializer_list<size_t> selected;
        int32_t code;
    } cases[] = {
        {"three places", {1, 2, 3}, CZR_NuboPathSplitter::kTooManyPoints},
        {"first and last of an open path", {0, 4}, CZR_NuboPathSplitter::kPieceTooSmall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto path = MakePolyline({0, 0, 10, 0, 20, 0, 30, 0, 40, 0}, false);
        SelectAnchors(*path, c.selected);
        CZR_NuboPathSplitter splitter;
        EXPECT_EQ(splitter.Split(path.get()), c.code);
        EXPECT_FALSE(splitter.FirstPiece());
        EXPECT_FALSE(splitter.SecondPiece());
    }
    CZR_NuboPathSplitter splitter;
    EXPECT_EQ(splitter.Split(nullptr), CZR_NuboPathSplitter::kNoObject);
}

} // namespace unity_PathSplitTest
