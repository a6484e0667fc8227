// The Duplicate dialog driven without a window: the grid of copies replaces the selection in one
// step, refused counts keep the last value, Cancel changes nothing.

#include "dialogs/objects/NuboDuplicateDialog.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "tests/document/PageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace unity_DuplicateDialogTest {

namespace {

// Drives the Duplicate dialog through SetEntry, Apply and Finish, with no window behind it. The
// host hands the dialog the fixture's page and keeps the label ids and undo actions it receives,
// so a test can tell one pushed step from none. The page is borrowed from PageFixture, which
// therefore has to be declared before the host and outlive it. Results are read from the page
// itself, as the sorted corners of its layers.
class DuplicateHost : public CZR_NuboObjectsHost {
public:
    explicit DuplicateHost(CZR_NuboPage* page) : page(page) {}
    HWND GetWindow() override { return nullptr; }
    CZR_NuboPage* GetCurrentPage() override { return page; }
    int GetDocumentUnit() override { return 0; }
    std::unique_ptr<NuboUndoRecorder> NewUndoAction(unsigned labelId, int) override
    {
        labels.push_back(labelId);
        return std::make_unique<RecordingUndo>();
    }
    void PushUndoAction(std::unique_ptr<NuboUndoRecorder> action) override { pushed.push_back(std::move(action)); }
    void UpdatePropertySections() override {}
    CZR_NuboControlMatUI* GetCanvas() override { return nullptr; }
    void OnSelectionChanged(CZR_NuboSelection*, int) override {}
    void RedrawCanvas(int) override {}

    CZR_NuboPage* page;
    std::vector<unsigned> labels;
    std::vector<std::unique_ptr<NuboUndoRecorder>> pushed;
};

std::vector<std::pair<double, double>> Corners(const CZR_NuboObjectRoot& root)
{
    // Rounding to thousandths lets computed positions be compared with ==, and sorting makes the
    // order in which the copies were added irrelevant.
    std::vector<std::pair<double, double>> corners;
    for (const auto& child : root.GetChildren()) {
        const InchBox box = BoxOf(*child);
        corners.emplace_back(std::round(box.left * 1000.0) / 1000.0, std::round(box.top * 1000.0) / 1000.0);
    }
    std::sort(corners.begin(), corners.end());
    return corners;
}

TEST(DuplicateDialog, GridOfCopiesReplacesTheSelectionInOneStep)
{
    PageFixture f;
    TestShape* square = AddLayer(*f.page, MakeRectangle(0.0, 0.0, 1.0, 1.0));
    f.selection.Select(square, false, false);
    DuplicateHost host(f.page);
    CZR_NuboDuplicateDialog dialog(host);
    EXPECT_DOUBLE_EQ(dialog.GetSettings().horizontalGap, 0.2);
    ASSERT_TRUE(dialog.SetEntry(1282, u"3"));
    ASSERT_TRUE(dialog.SetEntry(1283, u"2"));
    ASSERT_TRUE(dialog.Apply());
    // The square is 1.0 wide and the gap 0.2, so copies stand 1.2 apart: columns at 0, 1.2 and
    // 2.4, rows at 0 and 1.2. Six squares in total, so the original has not been left underneath
    // the copy at 0, 0.
    const std::vector<std::pair<double, double>> expected{{0.0, 0.0}, {0.0, 1.2}, {1.2, 0.0},
                                                          {1.2, 1.2}, {2.4, 0.0}, {2.4, 1.2}};
    EXPECT_EQ(Corners(f.root), expected);
    ASSERT_EQ(host.pushed.size(), 1u);
    EXPECT_EQ(host.labels, std::vector<unsigned>{65006});
    // The cast holds because NewUndoAction makes nothing but RecordingUndo.
    const std::vector<int> types = static_cast<RecordingUndo*>(host.pushed[0].get())->Types();
    EXPECT_EQ(std::count(types.begin(), types.end(), 4), 6);
    EXPECT_EQ(std::count(types.begin(), types.end(), 6), 1);
    EXPECT_EQ(dialog.GetResult(), 1);
}

TEST(DuplicateDialog, CountsOutsideTheBoundAreRefusedAndCancelChangesNothing)
{
    PageFixture f;
    TestShape* square = AddLayer(*f.page, MakeRectangle(0.0, 0.0, 1.0, 1.0));
    f.selection.Select(square, false, false);
    DuplicateHost host(f.page);
    CZR_NuboDuplicateDialog dialog(host);
    // A value other than the starting one is set first, so the loop can show that a refusal keeps
    // the last accepted count.
    ASSERT_TRUE(dialog.SetEntry(1282, u"4"));
    for (const char16_t* bad : {u"0", u"-3", u"1000", u"1000000000", u"2.5", u"nan", u"1e400", u"", u"many"}) {
        EXPECT_FALSE(dialog.SetEntry(1282, bad)) << static_cast<int>(bad[0]);
        EXPECT_EQ(dialog.GetSettings().columns, 4);
    }
    // Read after the loop, so this is the error left by the last refused entry.
    EXPECT_EQ(dialog.GetLastError(), 65007u);
    EXPECT_FALSE(dialog.SetEntry(1284, u"nan"));
    EXPECT_DOUBLE_EQ(dialog.GetSettings().horizontalGap, 0.2);
    dialog.Finish(2);
    EXPECT_TRUE(host.pushed.empty());
    EXPECT_EQ(f.root.GetChildCount(), 1u);
    EXPECT_TRUE(f.selection.Contains(square));
}

} // namespace

} // namespace unity_DuplicateDialogTest
