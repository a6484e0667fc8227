/*
 * Checks how the XML text of an installer file ends up in four global install values. A case
 * writes its text to the test folder, has it read, and compares a snapshot of the globals with the
 * expected one. The globals outlive a read, so the fixture sets known values before a test, and
 * tests with several independent cases set them again in between.
 */
#include "core/InstallConfig.h"

#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "tests/core/XmlTestSupport.h"

#include <gtest/gtest.h>
#include "tests/support/TestPaths.h"

namespace unity_InstallConfigTest {

namespace fs = std::filesystem;

namespace {

struct Values {
    int32_t edition;
    int32_t units;
    int32_t matWidth;
    int32_t matLength;
    bool operator==(const Values&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Values; a failed comparison then prints names instead of raw bytes.
void PrintTo(const Values& v, std::ostream* out)
{
    *out << "{edition " << v.edition << ", units " << v.units << ", mat " << v.matWidth << "x" << v.matLength << "}";
}

Values Current()
{
    return {InstallEdition, InstallUnits, InstallMatWidth, InstallMatLength};
}

// Every case starts from the same values left by an earlier read.
class InstallConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Edition 3 and units 1 are not zero, so a reset to 0 can be told from a value left alone.
        InstallEdition = 3;
        InstallUnits = 1;
        InstallMatWidth = 0;
        InstallMatLength = 0;
    }
    void TearDown() override { SetUp(); }

    bool ReadText(const std::string& text)
    {
        const fs::path file = TestFolder() / "Installer.xml";
        WriteFileText(file, text);
        return CZR_NuboInstallConfig::Read(FilePath(Utf8ToUtf16(file.string())));
    }
};

} // namespace

TEST_F(InstallConfigTest, ShippedExample)
{
    const fs::path file = fs::path(NUBO_TEST_DATA_DIR) / "xml" / "Installer.xml";
    // Starts away from the expected 1, which must then come from the file.
    InstallUnits = 0;
    EXPECT_TRUE(CZR_NuboInstallConfig::Read(FilePath(Utf8ToUtf16(file.string()))));
    EXPECT_EQ(Current(), (Values{2, 1, 0, 0}));
}

TEST_F(InstallConfigTest, ValuesAppliedInOrder)
{
    struct Case {
        const char* body;
        Values expected;
    };
    // Names match by exact case: "Morlin" and "A3" find nothing, "halvex" and "a3" do. In the case
    // with three elements, edition goes 0, 1, 5 and units 1, 1, 2; "zintra2" and "km" match
    // nothing, so {5, 2} stays.
    const Case cases[] = {
        // No "nubo_install": the edition is reset, everything else stays.
        {"<other bundle=\"tavix\"/>", {0, 1, 0, 0}},
        {"<nubo_install bundle=\"Morlin\" units=\"inch\" mat=\"A3\"/>", {0, 1, 0, 0}},
        {"<nubo_install bundle=\"halvex\" units=\"cm\" mat=\"a3\"/>", {6, 2, 16540, 11690}},
        {"<nubo_install units=\"in\"/>", {0, 0, 0, 0}},
        {"<nubo_install bundle=\"\" units=\"\"/>", {0, 1, 0, 0}},
        // Several elements apply one after another; a later unknown value changes nothing.
        {"<nubo_install bundle=\"tavix\" units=\"mm\"/><x/><nubo_install bundle=\"orvane\" units=\"cm\"/>"
         "<nubo_install bundle=\"zintra2\" units=\"km\"/>",
         {5, 2, 0, 0}},
        // Only direct children of the root count.
        {"<group><nubo_install bundle=\"peldra\"/></group>", {0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Without this, the 2 and 16540 x 11690 of the "a3" case would leak into the next one.
        SetUp();
        EXPECT_TRUE(ReadText(std::string("<?xml version=\"1.0\"?>\n<installer>\n") + c.body + "\n</installer>\n"));
        EXPECT_EQ(Current(), c.expected);
    }
}

TEST_F(InstallConfigTest, EveryEdition)
{
    const char* bundles[] = {"tavix", "morlin", "peldra", "zintra", "orvane", "halvex"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(ReadText(std::string("<r><nubo_install bundle=\"") + bundles[i] + "\"/></r>"));
        // Editions count from 1 in the order of the array; 0 is left for no known bundle.
        EXPECT_EQ(InstallEdition, i + 1) << bundles[i];
    }
}

TEST_F(InstallConfigTest, Failures)
{
    const fs::path folder = TestFolder();
    EXPECT_FALSE(CZR_NuboInstallConfig::Read(FilePath(Utf8ToUtf16((folder / "Installer.xml").string()))));
    // A failed read still resets the edition from 3 to 0, but leaves units at 1.
    EXPECT_EQ(Current(), (Values{0, 1, 0, 0}));
    SetUp();
    EXPECT_FALSE(CZR_NuboInstallConfig::Read(FilePath()));
    EXPECT_EQ(InstallEdition, 0);
    SetUp();
    EXPECT_FALSE(ReadText("")); // an empty file, as a plain installation may leave
    EXPECT_EQ(InstallEdition, 0);
    SetUp();
    // The unclosed element makes the text malformed, and its "tavix" is not applied: the edition
    // is 0, not 1.
    EXPECT_FALSE(ReadText("<installer><nubo_install bundle=\"tavix\"></installer>"));
    EXPECT_EQ(Current(), (Values{0, 1, 0, 0}));
}

} // namespace unity_InstallConfigTest
