// "Cut with" on the cutters that read their marks themselves: a rectangle through the cut dialog
// and the progress window reaches a Peldra, a KNK XL, a KNK Zing Orbit and a SkyCut cutter on a
// pseudo-terminal in each one's own start text and pen moves.

#include "tests/cutui/CutTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <regex>
#include <string>

namespace unity_CutFlowSensorCuttersTest {

namespace {

using namespace cuttest;

struct Box {
    long minX = LONG_MAX, minY = LONG_MAX, maxX = LONG_MIN, maxY = LONG_MIN;
    int down = 0;
};

// The box of the pen-down moves ("D" or "PD") and the moves that start them.
Box BoxOfStrokes(const std::string& bytes)
{
    static const std::regex move("(P?)(U|D)(-?[0-9]+),(-?[0-9]+);");
    Box box;
    long lastX = 0, lastY = 0;
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), move); it != std::sregex_iterator(); ++it) {
        const long x = std::stol((*it)[3]), y = std::stol((*it)[4]);
        if ((*it)[2] == "D") {
            ++box.down;
            for (long px : {x, lastX})
                box.minX = std::min(box.minX, px), box.maxX = std::max(box.maxX, px);
            for (long py : {y, lastY})
                box.minY = std::min(box.minY, py), box.maxY = std::max(box.maxY, py);
        }
        lastX = x;
        lastY = y;
    }
    return box;
}

} // namespace

TEST_F(CutFlowTest, JobReachesTheCuttersThatReadTheirMarks)
{
    struct Case {
        int kind;
        int model;
        const char* start;
    };
    const Case cases[] = {
        {21, 0, ";:H A L0 ECN U PA;"},
        {28, 3, "IN;PA;"},
        {30, 0, "MODE1;MEN0;"},
        {62, 0, "IN;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        PtyPair pty;
        ASSERT_TRUE(pty.IsValid());
        LineReader cutter(pty.Master());
        CZR_NuboCutter* brand = Brand(c.kind);
        ASSERT_TRUE(brand);
        brand->SetCurrentModelIndex(c.model);
        CZR_NuboCutterSettings* model = brand->GetCurrentSettings();
        model->connection_type = kConnectionSerial;
        model->ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 1;
        model->ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(Utf8ToUtf16(pty.SlavePath()).c_str());
        model->tool.holder_type = CZR_NuboCutterSettingsToolData::kHolderPen;
        model->tool.blade_offset = 0.0;
        model->tool.blade_overcut = 0.0;
        model->cutmode = CZR_NuboCutterSettings::CUTMODE_WYSIWYG;
        MakeActive(brand);
        // Two inches by one inch.
        AddShape(MakeRect(96, 96, 288, 192));
        PressCutInDialog();

        EXPECT_TRUE(workspace->CutWith());
        const std::string bytes = cutter.WaitQuiet();
        EXPECT_TRUE(workspace->reports.empty());
        EXPECT_EQ(workspace->GetCutUI()->GetDriver(), nullptr) << "the session closes its driver";
        EXPECT_EQ(bytes.rfind(c.start, 0), 0u) << bytes;
        const Box box = BoxOfStrokes(bytes);
        ASSERT_GE(box.down, 4) << bytes;
        const long width = box.maxX - box.minX, height = box.maxY - box.minY;
        EXPECT_NEAR(std::max(width, height), 2032, 1);
        EXPECT_NEAR(std::min(width, height), 1016, 1);
        Users()->RemoveCutter(brand);
    }
}

} // namespace unity_CutFlowSensorCuttersTest
