// The model settings fill real combo boxes of the window system through the access that start-up
// installs.

#include "cutters/models/GraphtecSettings.h"
#include "cutters/models/KnkSettings.h"
#include "cutters/models/TavixSettings.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/cutters/CutterTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/controls/ControlDropListAccess.h"
#include "ui/framework/ControlLists.h"

#include <gtest/gtest.h>

namespace unity_ModelDropListUiTest {

namespace {

// Used both to create the combo box and to attach to it, so the two calls must agree on it.
constexpr int kComboId = 4711;

class ModelDropListTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        window = TopLevel(u"Cut settings");
        // For a child window the menu argument carries the control's id, hence the casts. The
        // height of 200 includes the part that drops down.
        ASSERT_NE(CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 120, 200,
                                  window, reinterpret_cast<HMENU>(static_cast<intptr_t>(kComboId)), nullptr, nullptr),
                  nullptr);
        ASSERT_TRUE(combo.AttachToDialogItem(kComboId, &window, 0));
        // From here on the settings' Fill, Select and Read calls reach the real combo box.
        InstallControlDropListAccess();
    }

    void TearDown() override
    {
        // The access is shared by the whole process, so it is taken out again before the window
        // system of this test goes down.
        InstallCutterDropListAccess(nullptr);
        uitest::UiTest::TearDown();
    }

    // The entries as the combo box holds them.
    std::vector<std::string> Entries()
    {
        std::vector<std::string> entries;
        const LRESULT count = SendMessageW(combo.GetWindow(), CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            // The length excludes the terminator, so "Fine" gives 4, needs a buffer of 5 and is
            // cut back to 4 afterwards. An error is negative and counts as an empty text.
            const LRESULT length = SendMessageW(combo.GetWindow(), CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
            std::u16string text(static_cast<size_t>(length > 0 ? length : 0) + 1, u'\0');
            SendMessageW(combo.GetWindow(), CB_GETLBTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(text.data()));
            text.resize(static_cast<size_t>(length > 0 ? length : 0));
            entries.push_back(U8(text.c_str()));
        }
        return entries;
    }

    HWND window = nullptr;
    CZR_ControlDropList combo;
};

std::vector<std::string> Numbers(int last)
{
    // Numbers(3) gives "1", "2", "3", the form in which the depth and speed lists show their
    // entries.
    std::vector<std::string> numbers;
    for (int i = 1; i <= last; ++i)
        numbers.push_back(std::to_string(i));
    return numbers;
}

TEST_F(ModelDropListTest, KnkForceDepthLists)
{
    CZR_NuboCutterSettings_KnkForce force(nullptr);
    force.tool_surfaceh = 300;
    force.FillDepthStartCombo(&combo);
    EXPECT_EQ(Entries(), Numbers(370));
    force.tool_surfaceh = 700;
    force.FillDepthEndCombo(&combo);
    // A surface height of 700 is above the 670 steps there are, yet one entry remains. The 370
    // entries from before must be gone.
    EXPECT_EQ(Entries(), Numbers(1)) << "emptied before filling";
    force.FillPlungeSpeedCombo(&combo);
    EXPECT_EQ(Entries(), Numbers(40));
}

TEST_F(ModelDropListTest, TavixOffsetList)
{
    CZR_NuboCutterSettings_TavixVantorPro tavix(nullptr);
    tavix.FillBladeOffsetCombo(&combo);
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"0.0 (None)", "0.175", "0.25", "0.275", "0.3", "0.5", "0.75", "1.0"}));
    tavix.FillQualityCombo(&combo);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Fine", "Draft"}));
}

TEST_F(ModelDropListTest, GraphtecLanguageSelection)
{
    CZR_NuboCutterSettings_Graphtec graphtec(nullptr);
    graphtec.FillCommandLanguageCombo(&combo);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"GPGL", "HPGL"}));
    graphtec.command_lang = CZR_NuboCutterSettings::kLanguageHpgl;
    graphtec.SelectCommandLanguage(&combo);
    EXPECT_EQ(combo.GetSelection(nullptr), 1);
    // The user picks "GPGL" in the list.
    ASSERT_TRUE(combo.SetSelection(0));
    // Both known entries return 0, so the result doesn't tell which language was picked;
    // command_lang does.
    EXPECT_EQ(graphtec.ReadCommandLanguageEntry(&combo), 0);
    EXPECT_EQ(graphtec.command_lang, CZR_NuboCutterSettings::kLanguageGpgl);

    graphtec.FillStepSizeCombo(&combo);
    graphtec.SetStepsPerInch(2032);
    graphtec.SelectStepSize(&combo);
    // 2032 is the fourth step size in the list, so its index is 3. Entry 1 is 508, which the read
    // below must store.
    EXPECT_EQ(combo.GetSelection(nullptr), 3);
    ASSERT_TRUE(combo.SetSelection(1));
    graphtec.ReadStepSize(&combo);
    EXPECT_EQ(graphtec.units_inchx, 508);
}

TEST_F(ModelDropListTest, NothingHappensWithoutTheWindow)
{
    CZR_NuboCutterSettings_Graphtec graphtec(nullptr);
    CZR_ControlDropList detached;
    graphtec.FillStepSizeCombo(&detached);
    graphtec.command_lang = CZR_NuboCutterSettings::kLanguageHpgl;
    // A list without a window reports its selection as -1, which comes back as -2, and the
    // language stays HPGL.
    EXPECT_EQ(graphtec.ReadCommandLanguageEntry(&detached), -2) << "no selection: the error less one";
    EXPECT_EQ(graphtec.command_lang, CZR_NuboCutterSettings::kLanguageHpgl);
    // Nothing to compare: the call only has to return when it is given no list at all.
    graphtec.FillStepSizeCombo(nullptr);
}

} // namespace

} // namespace unity_ModelDropListUiTest
