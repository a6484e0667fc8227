/*
 * Checks how a page becomes a list of cutting passes and what is left of that list once a cutter
 * is known. Most tests follow the same path: shapes go on a page, CollectPageObjects sorts them
 * into colour groups, BuildPassesFromColourGroups turns the groups into passes, and
 * PrepareForCutter drops, splits or reorders those passes. The order matters, because each step
 * works on what the one before left in the job. Tests about sessions, swatches and linked objects
 * skip the page and fill passes by hand. Passes refer to shapes by plain pointer, so the page or
 * the test keeps the shapes alive meanwhile.
 */
#include "cutjob/NuboCutJob.h"

#include "document/NuboFillPattern.h"
#include "document/NuboObjectGroup.h"
#include "document/PenLibrary.h"
#include "imaging/Image.h"

#include "tests/cutjob/CutJobTestSupport.h"
#include "tests/document/AssetTestSupport.h"

#include <gtest/gtest.h>

namespace unity_CutJobTest {

namespace {

// COLORREF keeps red in the low byte (0x00BBGGRR), so pure red is 0x0000FF and pure blue 0xFF0000,
// the reverse of the usual web notation.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kBlue = 0xFF0000;

std::string NameOf(const CZR_NuboCutPass& pass)
{
    return pass.name.ToUtf8String();
}

// Counts what the pass hands out through CollectObjects, not the length of its objects list, so it
// measures what a consumer of the pass would get.
size_t FormCount(CZR_NuboCutPass& pass)
{
    NuboObjectList forms;
    pass.CollectObjects(forms);
    return forms.size();
}

// A page of a red, a green and a blue square collected into a job.
struct ColourJob {
    // The shapes differ in fill colour and do not overlap, so each makes its own colour group, in
    // the order red, green, blue. The result is checked with EXPECT because GoogleTest's ASSERT
    // macros return from the function and cannot be used in a constructor.
    ColourJob()
    {
        red = page.Layer(Filled(MakeRect(10, 10, 50, 50), kRed));
        green = page.Layer(Filled(MakeRect(60, 10, 100, 50), kGreen));
        blue = page.Layer(Filled(MakeRect(110, 10, 150, 50), kBlue));
        EXPECT_EQ(0, job.CollectPageObjects(&page.document, page.page, CZR_NuboOutputOptions{}));
    }
    // Declared before the job so that it is destroyed after it: the job's passes hold plain
    // pointers to shapes that live on this page.
    PageFixture page;
    CZR_NuboObject* red = nullptr;
    CZR_NuboObject* green = nullptr;
    CZR_NuboObject* blue = nullptr;
    CZR_NuboCutJob job;
};

} // namespace

// Mode 0 puts the checked groups into one pass, mode 1 makes a pass for each checked group. The
// return value is the number of passes made by that call, which is why it can be 0 while the job
// still holds passes.
TEST(CutJob, SingleAndSeparateColourJobs)
{
    ColourJob single;
    ASSERT_EQ(3u, single.job.colourGroups.GroupCount());
    EXPECT_EQ(1, single.job.BuildPassesFromColourGroups(CutColourMode{0}));
    ASSERT_EQ(1u, single.job.passes.size());
    EXPECT_EQ(3u, FormCount(*single.job.passes[0]));
    EXPECT_TRUE(single.job.HasOutput());
    EXPECT_EQ(1, single.job.CountSessions());

    ColourJob separate;
    // Group 1 is the green one. With it unchecked, red and blue remain, so pass 0 must be red and
    // pass 1 blue, with no gap left for green.
    separate.job.colourGroups.GroupAt(1)->checked = 0;
    EXPECT_EQ(2, separate.job.BuildPassesFromColourGroups(CutColourMode{1}));
    ASSERT_EQ(2u, separate.job.passes.size());
    EXPECT_EQ(1, separate.job.separateColourJobs);
    const CZR_NuboCutPass& first = *separate.job.passes[0];
    EXPECT_EQ(CZR_NuboCutPass::kFlagOwnColour, first.flags);
    // The pass keeps its colour as fractions from 0 to 1, so the byte 0xFF of pure red reads back
    // as 1.0.
    EXPECT_DOUBLE_EQ(1.0, first.colour.red);
    EXPECT_DOUBLE_EQ(0.0, first.colour.blue);
    EXPECT_DOUBLE_EQ(1.0, separate.job.passes[1]->colour.blue);
    EXPECT_EQ((NuboObjectList{separate.blue}), separate.job.passes[1]->objects);
    EXPECT_EQ(2, separate.job.CountSessions());

    // Nothing checked: no passes made, the old ones stay.
    for (size_t i = 0; i < separate.job.colourGroups.GroupCount(); ++i)
        separate.job.colourGroups.GroupAt(i)->checked = 0;
    EXPECT_EQ(0, separate.job.BuildPassesFromColourGroups(CutColourMode{1}));
    EXPECT_EQ(2u, separate.job.passes.size());
    EXPECT_EQ(0, separate.job.BuildPassesFromColourGroups(CutColourMode{7}));
}

// With selectionOnly set, output depends on the selection at the moment of asking: the passes are
// built once, and selecting the green square afterwards is enough to turn HasOutput from false to
// true.
TEST(CutJob, SelectionOnlyAndEmptyPasses)
{
    ColourJob colours;
    colours.job.BuildPassesFromColourGroups(CutColourMode{1});
    colours.job.selectionOnly = 1;
    EXPECT_FALSE(colours.job.HasOutput());
    colours.green->SetSelected(true, false);
    EXPECT_TRUE(colours.job.HasOutput());
    PassThroughCutter cutter;
    // Three passes go in, one per colour. Red and blue have no selected object and are removed as
    // empty, so one pass comes out, holding just the green square.
    colours.job.PrepareForCutter(&cutter, colours.page.page, false);
    ASSERT_EQ(1u, colours.job.passes.size());
    EXPECT_EQ((NuboObjectList{colours.green}), colours.job.passes[0]->objects);
}

// One page with a cut square and two draw squares is prepared for two holder types. Type 0 keeps
// the cut square alone; type 1 keeps the draw squares alone and sorts them into passes by pen.
TEST(CutJob, BladeDropsDrawObjectsAndPensGetTheirOwnPassesFirst)
{
    // The user's library is reached through free functions and outlives this test. It may not
    // exist yet, in which case it is created; the set added below is taken out again at the end.
    CZR_NuboPenLibrary* library = GetUserPenSet();
    if (!library)
        library = CreateUserPenLibrary();
    ASSERT_NE(nullptr, library);
    auto set = std::make_unique<CZR_NuboPenSet>();
    auto bluePen = std::make_unique<CZR_NuboPen>();
    bluePen->color = kBlue;
    auto redPen = std::make_unique<CZR_NuboPen>();
    redPen->color = kRed;
    // The plain pointers are taken before the pens are moved into the set, since the unique_ptrs
    // are null afterwards. They stay valid until the set is popped from the library.
    CZR_NuboPen* blueRaw = bluePen.get();
    CZR_NuboPen* redRaw = redPen.get();
    set->AddPen(std::move(redPen));
    set->AddPen(std::move(bluePen));
    library->sets.push_back(std::move(set));
    library->currentSet = library->sets.back().get();

    for (int32_t holder : {0, 1}) {
        SCOPED_TRACE(holder);
        PageFixture page;
        CZR_NuboObject* cut = page.Layer(Filled(MakeRect(10, 10, 50, 50), kRed));
        CZR_NuboObject* drawBlue = page.Layer(Filled(MakeRect(60, 10, 100, 50), kRed));
        drawBlue->SetCutDrawType(kCutDrawDraw);
        // The fill of this square is red but its pen is blue. It must land in the blue pen's pass,
        // which shows that the pen decides and not the fill.
        drawBlue->SetPen(blueRaw);
        // No pen: the user's nearest pen to its stroke is given to it, and it keeps it.
        CZR_NuboObject* drawRed = page.Layer(Filled(MakeRect(110, 10, 150, 50), kRed));
        drawRed->SetCutDrawType(kCutDrawDraw);
        // Close to the red pen but not equal to it: red is 240 against the pen's 255, with green
        // and blue both 0. The blue pen differs by 240 in red and 255 in blue, so the red one is
        // nearest.
        drawRed->SetStrokeColor(0x0000F0);
        CZR_NuboCutJob job;
        job.CollectPageObjects(&page.document, page.page, CZR_NuboOutputOptions{});
        // Before the cutter is known, the cut and draw squares share one pass. Splitting them is
        // the work of PrepareForCutter.
        ASSERT_EQ(1, job.BuildPassesFromColourGroups(CutColourMode{0}));
        PassThroughCutter cutter;
        cutter.settings.tool.holder_type = holder;
        job.PrepareForCutter(&cutter, page.page, false);
        if (holder == 0) {
            ASSERT_EQ(1u, job.passes.size());
            EXPECT_EQ((NuboObjectList{cut}), job.passes[0]->objects);
            continue;
        }
        // The cut square is not drawn; one draw pass per pen, in ascending pen id.
        ASSERT_EQ(2u, job.passes.size());
        EXPECT_EQ(CZR_NuboCutPass::kKindDraw, job.passes[0]->kind);
        ASSERT_NE(nullptr, job.passes[0]->pen);
        ASSERT_NE(nullptr, job.passes[1]->pen);
        EXPECT_LT(job.passes[0]->pen->id, job.passes[1]->pen->id);
        // The expected square is looked up by the pass's pen id, so the test does not depend on
        // which of the two pens got the lower id.
        for (auto& pass : job.passes)
            EXPECT_EQ((NuboObjectList{pass->pen->id == redRaw->id ? drawRed : drawBlue}), pass->objects);
        // Preparing the job changes the object itself: the pen chosen for drawRed can be read back
        // from it afterwards.
        CZR_NuboPen* kept = nullptr;
        drawRed->GetPen(kept);
        ASSERT_NE(nullptr, kept);
        EXPECT_EQ(redRaw->id, kept->id);
    }
    // Popping the set destroys it together with its pens, so currentSet must not go on pointing at
    // it.
    library->sets.pop_back();
    library->currentSet = nullptr;
}

// Two squares, 10 to 50 and 150 to 190 across, lie in two neighbouring tiles that meet at 100. One
// pass over both squares must become two passes, one per tile.
TEST(CutJob, TilesSplitPassesTileByTile)
{
    PageFixture page;
    CZR_NuboObject* left = page.Layer(MakeRect(10, 10, 50, 50));
    CZR_NuboObject* right = page.Layer(MakeRect(150, 10, 190, 50));
    CZR_NuboTileLayout& layout = page.page->GetTileLayout();
    layout.ClearTiles();
    layout.AddTile(TileRect{0, 0, 100, 100});
    layout.AddTile(TileRect{100, 0, 200, 100});
    layout.AddTile(TileRect{0, 500, 100, 600}); // touches no pass
    // This tile covers both squares, so it would add a third pass if inactive tiles were not
    // skipped.
    layout.AddTile(TileRect{0, 0, 200, 100})->active = 0;

    CZR_NuboCutJob job;
    job.CollectPageObjects(&page.document, page.page, CZR_NuboOutputOptions{});
    job.BuildPassesFromColourGroups(CutColourMode{0});
    // Must be set before PrepareForCutter, which is where the passes are split.
    job.tiling = 1;
    PassThroughCutter cutter;
    job.PrepareForCutter(&cutter, page.page, false);
    ASSERT_EQ(2u, job.passes.size());
    EXPECT_EQ(" Tile 1", NameOf(*job.passes[0]));
    EXPECT_EQ(" Tile 2", NameOf(*job.passes[1]));
    EXPECT_EQ(1, job.passes[0]->isTilePass);
    EXPECT_EQ(100, job.passes[0]->tileRight);
    // Each tile holds only the square inside it.
    NuboObjectList firstForms;
    job.passes[0]->CollectObjects(firstForms);
    ASSERT_EQ(1u, firstForms.size());
    // The form in a tile pass is a different object from the page's own square, so code that
    // compares pointers with page objects will not find it here.
    EXPECT_NE(left, firstForms[0]);
    NuboObjectList secondForms;
    job.passes[1]->CollectObjects(secondForms);
    ASSERT_EQ(1u, secondForms.size());
    EXPECT_NE(right, secondForms[0]);
    CutIntRect tiles;
    // The tile bounds come from the tiles and reach 200, while the job's bounds below come from
    // the shapes and end at 190, the right edge of the second square.
    job.GetTilesBounds(tiles);
    EXPECT_EQ(200, tiles.right);
    CutRect bounds;
    EXPECT_TRUE(job.GetBounds(bounds));
    EXPECT_DOUBLE_EQ(190.0, bounds.right);
    // Tile passes start a session each when coloured.
    for (auto& pass : job.passes)
        pass->flags = CZR_NuboCutPass::kFlagOwnColour;
    EXPECT_EQ(2, job.CountSessions());
}

// Passes can share one cutting session. The cases show what that takes: neighbours both carry the
// bit 8 and, where they have colours of their own, those colours are equal.
TEST(CutJob, SessionsJoinPassesThatShareOne)
{
    struct Case {
        const char* what;
        std::vector<int32_t> flags;
        std::vector<COLORREF> colours;
        int32_t sessions;
        int32_t joinedFromFirst;
    };
    // Flags of 9 are the bits 8 and 1 together. In the second case red stands alone and the two
    // blues join, giving 2 sessions; in the last the two passes with 8 join and the one with 0
    // stays apart, again 2.
    const Case cases[] = {
        {"three joined passes of one colour", {9, 9, 9}, {kRed, kRed, kRed}, 1, 2},
        {"a colour change breaks the chain", {9, 9, 9}, {kRed, kBlue, kBlue}, 2, 0},
        {"plain passes", {0, 0, 0}, {0, 0, 0}, 3, 0},
        {"joined uncoloured", {8, 8, 0}, {0, 0, 0}, 2, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        CZR_NuboCutJob job;
        for (size_t i = 0; i < test.flags.size(); ++i) {
            auto pass = std::make_unique<CZR_NuboCutPass>(CZR_NuboCutPass::kKindCut);
            pass->flags = test.flags[i];
            pass->colour = ColorValue(test.colours[i]);
            job.AddPass(std::move(pass));
        }
        EXPECT_EQ(test.sessions, job.CountSessions());
        // CountJoined leaves out the pass it is asked on: three joined passes give 2 from the
        // first, and a pass that stands alone gives 0.
        EXPECT_EQ(test.joinedFromFirst, job.passes[0]->CountJoined());
    }
    CZR_NuboCutJob empty;
    // A null pass is refused and not stored, so the job still counts no sessions.
    EXPECT_FALSE(empty.AddPass(nullptr));
    EXPECT_EQ(0, empty.CountSessions());
}

// Covers the spacing setter, the automatic count of copies that fit on the mat, and the limits of
// that count for sizes that are zero or extreme.
TEST(CutJob, CopiesSpacingAndFit)
{
    ColourJob colours; // the design is 140 x 40 units
    CZR_NuboCutJob& job = colours.job;
    // Mat sizes and spacing are in inches, while the design is in document units of 96 to the
    // inch. The mat must be set before the spacing, because the setter below already computes the
    // copies.
    job.matWidth = 12.0;
    job.matHeight = 24.0;
    job.rotated = 0;
    // A negative spacing is refused and the earlier value of 0.1 is kept.
    EXPECT_FALSE(job.SetSpacingX(-1.0));
    EXPECT_DOUBLE_EQ(0.1, job.spacingX);
    // With this on, a successful SetSpacingX also refits the copies, which is why
    // FitCopiesToMaterial is not called here.
    job.autoFitCopies = 1;
    EXPECT_TRUE(job.SetSpacingX(0.25));
    // Columns count against the mat height, rows against its width.
    const double w = 140.0 / 96.0;
    const double h = 40.0 / 96.0;
    // Each copy takes its own size plus one gap, rounded down to whole copies. Across: 24 / (0.25
    // + 1.4583) = 14.05, so 14 columns. Down: 12 / (0.1 + 0.4167) = 23.2, so 23 rows.
    EXPECT_EQ(static_cast<int32_t>(24.0 / (0.25 + w)), job.columns);
    EXPECT_EQ(static_cast<int32_t>(12.0 / (0.1 + h)), job.rows);
    double across = 0.0, down = 0.0;
    // The extent counts a gap for each copy, the last one included: 14 x 1.7083 = 23.92 across and
    // 23 x 0.5167 = 11.88 down.
    job.GetCopiesExtent(across, down);
    EXPECT_NEAR((0.25 + w) * job.columns, across, 1e-9);
    EXPECT_NEAR((0.1 + h) * job.rows, down, 1e-9);

    // No design and no spacing: one of each, never a division by zero.
    CZR_NuboCutJob blank;
    blank.spacingX = 0.0;
    blank.spacingY = 0.0;
    // Called directly, so the outcome does not depend on whether autoFitCopies is on.
    blank.FitCopiesToMaterial();
    EXPECT_EQ(1, blank.columns);
    EXPECT_EQ(1, blank.rows);
    // A tiny spacing on a huge mat stays a sane count.
    blank.matHeight = 1e300;
    // 1e300 / 1e-300 overflows a double to infinity, and converting that to a 32-bit integer is
    // undefined in C++. The count has to be limited before the conversion.
    EXPECT_TRUE(blank.SetSpacingX(1e-300));
    blank.FitCopiesToMaterial();
    EXPECT_LE(blank.columns, 10000);
}

// The swatch is drawn from the first object in the pass. The three bytes of 0x336699 all differ,
// so swapping red and blue would show up.
TEST(CutJob, SwatchShowsTheFirstObjectsFill)
{
    auto filled = Filled(MakeRect(0, 0, 10, 10), 0x336699);
    auto unfilled = MakeRect(0, 0, 10, 10);
    unfilled->SetFillType(kFillNone);
    struct Case {
        const char* what;
        CZR_NuboObject* first;
        uint32_t centre, corner;
    };
    // Pixels read back packed as the colour values went in (0x00BBGGRR).
    const Case cases[] = {
        {"solid fill", filled.get(), 0x336699, 0x336699},
        {"no fill: white with a red diagonal", unfilled.get(), 0x0000FF, 0xFFFFFF},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        CZR_Image image;
        // An odd size gives the picture an exact centre pixel at (4, 4), which the diagonal must
        // cross, while the corner at (8, 0) lies off it.
        ASSERT_TRUE(image.Create(9, 9, 24));
        // A colour found in neither expected result, so pixels that DrawSwatch failed to touch
        // cannot pass as drawn.
        image.Fill(0x123456);
        CZR_NuboCutPass pass(CZR_NuboCutPass::kKindCut);
        pass.objects = {test.first};
        pass.DrawSwatch(image);
        uint32_t centre = 0, corner = 0;
        ASSERT_TRUE(image.GetPixel(4, 4, centre));
        ASSERT_TRUE(image.GetPixel(8, 0, corner));
        // The mask drops the top byte, which is not part of the colour.
        EXPECT_EQ(test.centre, centre & 0xFFFFFF);
        EXPECT_EQ(test.corner, corner & 0xFFFFFF);
    }
    // An empty pass leaves the picture alone.
    CZR_Image image;
    ASSERT_TRUE(image.Create(4, 4, 24));
    image.Fill(0x123456);
    CZR_NuboCutPass empty(CZR_NuboCutPass::kKindCut);
    empty.DrawSwatch(image);
    uint32_t pixel = 0;
    ASSERT_TRUE(image.GetPixel(1, 1, pixel));
    EXPECT_EQ(0x123456u, pixel & 0xFFFFFF);
}

namespace {

// The assets folder of one test, where a pattern keeps its picture.
class CutJobPatternTest : public AssetTest {
protected:
    // A pattern whose picture is width x height, the left half one colour and the right half
    // another (bytes red, green, blue).
    void MakePattern(CZR_NuboFillPattern& pattern, int width, int height, const uint8_t left[3], const uint8_t right[3])
    {
        // The function returns void because GoogleTest's ASSERT macros need that; a failure here
        // leaves the helper, not the calling test.
        CZR_Image picture;
        ASSERT_TRUE(picture.Create(width, height, 32));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Rows lie one after another with four bytes per pixel: in a picture 16 wide,
                // pixel (3, 2) starts at byte (2 x 16 + 3) x 4 = 140.
                uint8_t* p = picture.GetPixels() + (static_cast<size_t>(y) * width + x) * 4;
                const uint8_t* c = x < width / 2 ? left : right;
                p[0] = c[0];
                p[1] = c[1];
                p[2] = c[2];
                p[3] = 255;
            }
        std::vector<uint8_t> png;
        ASSERT_TRUE(EncodePngToMemory(picture, png));
        // Each pattern its own file.
        pattern.TakeNewNumbers();
        ASSERT_TRUE(pattern.SetPngData(png.data(), png.size(), false));
    }
};

// Puts red in the low byte to match what GetPixel returns: {220, 20, 10} becomes 0x0A14DC.
uint32_t Packed(const uint8_t c[3])
{
    return c[0] | (c[1] << 8) | (c[2] << 16);
}

} // namespace

// A pattern fill's swatch is the pattern's own picture scaled to the swatch, in the swatch's own
// depth; a picture that cannot be read leaves the swatch as it was.
TEST_F(CutJobPatternTest, PatternSwatchIsThePatternsPicture)
{
    const uint8_t red[3] = {220, 20, 10}, blue[3] = {10, 30, 240}, green[3] = {20, 200, 40};
    CZR_NuboFillPattern halves, plain, lost;
    MakePattern(halves, 16, 8, red, blue);
    MakePattern(plain, 2, 2, green, green);
    MakePattern(lost, 4, 4, green, green);
    // Uses EXPECT because the lambda returns a value, which ASSERT does not allow. A null pattern
    // leaves the shape with the pattern fill type but nothing to fill it with.
    auto shapeWith = [](CZR_NuboFillPattern* pattern) {
        auto shape = MakeRect(0, 0, 10, 10);
        shape->SetFillType(kFillPattern);
        if (pattern) {
            EXPECT_TRUE(shape->SetFillPattern(pattern));
        }
        return shape;
    };
    auto halvesShape = shapeWith(&halves), plainShape = shapeWith(&plain), lostShape = shapeWith(&lost);
    auto noPicture = shapeWith(nullptr);
    CZR_NuboFillPattern* lostRecord = nullptr;
    // The file is deleted through the pattern the shape itself hands back, since that is the one
    // the swatch will read. This has to come after SetFillPattern.
    lostShape->GetFillPattern(lostRecord);
    ASSERT_NE(lostRecord, nullptr);
    ASSERT_TRUE(lostRecord->temporaryFile.DeleteFile());

    constexpr uint32_t kBefore = 0x123456;
    struct Case {
        const char* what;
        CZR_NuboObject* first;
        int bits;
        uint32_t left, right; // pixels at the swatch's left and right edge, middle row
    };
    const Case cases[] = {
        {"two halves, scaled down", halvesShape.get(), 24, Packed(red), Packed(blue)},
        {"two halves into a 32-bit swatch", halvesShape.get(), 32, Packed(red), Packed(blue)},
        {"a 2 x 2 picture scaled up", plainShape.get(), 24, Packed(green), Packed(green)},
        {"the picture's file is gone", lostShape.get(), 24, kBefore, kBefore},
        {"a pattern fill without a pattern", noPicture.get(), 24, kBefore, kBefore},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        CZR_Image image;
        ASSERT_TRUE(image.Create(8, 6, test.bits));
        image.Fill(kBefore);
        CZR_NuboCutPass pass(CZR_NuboCutPass::kKindCut);
        pass.objects = {test.first};
        pass.DrawSwatch(image);
        EXPECT_EQ(image.GetWidth(), 8);
        EXPECT_EQ(image.GetHeight(), 6);
        EXPECT_EQ(image.GetBitsPerPixel(), test.bits);
        uint32_t left = 0, right = 0;
        // Scaling 16 pixels to 8 makes x = 0 come from the left end and x = 7 from the right. Both
        // are far from the seam, so blending between the halves cannot affect them.
        ASSERT_TRUE(image.GetPixel(0, 3, left));
        ASSERT_TRUE(image.GetPixel(7, 3, right));
        EXPECT_EQ(test.left, left & 0xFFFFFF);
        EXPECT_EQ(test.right, right & 0xFFFFFF);
        // Where a picture was drawn into a 32-bit swatch, the fourth byte of the first pixel is
        // its alpha and must be 255. Cases that leave the swatch untouched are not held to this.
        if (test.bits == 32 && test.left != kBefore) {
            EXPECT_EQ(image.GetPixels()[3], 255) << "opaque";
        }
    }
}

// The alternate cut command leaves out the objects tied to another object (a text laid along a
// path), whole groups holding one included; everything else stays, in order.
TEST(CutJob, LinkedObjectsAreLeftOutOfTheAlternateCommand)
{
    auto guide = MakeRect(0, 0, 96, 96);
    auto plain = MakeRect(0, 0, 96, 96);
    auto laidText = MakeRect(0, 0, 96, 96);
    // No text object is needed here: the guide path, not the object's type, is what makes an
    // object count as linked. The guide itself stays unlinked.
    laidText->SetGuidePath(guide.get());
    auto groupWithText = std::make_unique<CZR_NuboObjectGroup>();
    auto* inner = AddTo(*groupWithText, MakeRect(0, 0, 96, 96));
    inner->SetGuidePath(guide.get());
    AddTo(*groupWithText, MakeRect(0, 0, 192, 192));
    auto plainGroup = std::make_unique<CZR_NuboObjectGroup>();
    AddTo(*plainGroup, MakeRect(0, 0, 96, 96));

    struct Case {
        const char* what;
        NuboObjectList objects;
        NuboObjectList kept;
    };
    const Case cases[] = {
        {"a plain shape", {plain.get()}, {plain.get()}},
        {"a text laid along a path", {laidText.get()}, {}},
        {"the path a text is laid along", {guide.get()}, {guide.get()}},
        {"a group holding such a text", {groupWithText.get()}, {}},
        {"a group without one", {plainGroup.get()}, {plainGroup.get()}},
        {"a mix keeps its order",
         {plain.get(), laidText.get(), plainGroup.get(), groupWithText.get(), guide.get()},
         {plain.get(), plainGroup.get(), guide.get()}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        CZR_NuboCutJob job;
        // Two passes with the same objects, so that a removal that stopped after the first pass
        // would be noticed. The shapes belong to the unique_ptrs above, and the passes just point
        // at them.
        for (int i = 0; i < 2; ++i) {
            auto pass = std::make_unique<CZR_NuboCutPass>(CZR_NuboCutPass::kKindCut);
            pass->objects = test.objects;
            job.AddPass(std::move(pass));
        }
        job.RemoveLinkedObjects();
        for (const auto& pass : job.passes)
            EXPECT_EQ(test.kept, pass->objects);
    }

    // Only the alternate command leaves them out.
    PassThroughCutter cutter;
    for (bool alternate : {false, true}) {
        CZR_NuboCutJob job;
        auto pass = std::make_unique<CZR_NuboCutPass>(CZR_NuboCutPass::kKindCut);
        pass->objects = {laidText.get(), plain.get()};
        job.AddPass(std::move(pass));
        // No page is given, as this job has no tiles and its objects were put in by hand.
        job.PrepareForCutter(&cutter, nullptr, alternate);
        ASSERT_EQ(1u, job.passes.size());
        const NuboObjectList expected =
            alternate ? NuboObjectList{plain.get()} : NuboObjectList{laidText.get(), plain.get()};
        EXPECT_EQ(expected, job.passes[0]->objects);
    }
}

} // namespace unity_CutJobTest
