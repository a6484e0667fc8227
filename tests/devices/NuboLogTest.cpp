/*
 * Checks how the log decides whether, where and when a line reaches the disk. Three flags carry
 * that state between calls: startFresh lets the next Printf create or empty the file,
 * switchToDated makes it move to a dated name, and archived records that the move has happened.
 * The tests set these flags directly or through Reset, StartJobFile and RequestDatedSwitch, then
 * write lines and compare the folder and the file's bytes. Order matters throughout, because a
 * flag takes effect at the next Printf and not when it is set.
 */
#include "devices/base/NuboLog.h"

#include "core/TextConversion.h"
#include "tests/devices/DevicesTestSupport.h"

#include <gtest/gtest.h>

#include <regex>

namespace unity_NuboLogTest {

namespace fs = std::filesystem;

namespace {

// Sorted because directory_iterator gives entries in no fixed order. It throws when the folder
// does not exist.
std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(NuboLog, EmptyPathWritesNothing)
{
    fs::path folder = TestFolder();
    CZR_NuboLog log;
    // With the flag raised, only the empty path can be what stops the write; with it down, a
    // missing file would be refused as well.
    log.startFresh = 1;
    EXPECT_FALSE(log.Printf("line %d", 1));
    log.PrintfDeferred("deferred");
    EXPECT_TRUE(FilesIn(folder).empty());
}

TEST(NuboLog, MissingFileWritesNothingUnlessStartingFresh)
{
    fs::path folder = TestFolder();
    CZR_NuboLog log;
    log.SetPath(PathOf(folder / "NUBO_Roland.txt"));
    EXPECT_FALSE(log.Printf("not written"));
    EXPECT_FALSE(fs::exists(folder / "NUBO_Roland.txt"));

    // Starting fresh may create the file but not its folder, so a missing parent still makes
    // Printf fail.
    log.SetPath(PathOf(folder / "missing" / "NUBO_Roland.txt"));
    log.startFresh = 1;
    EXPECT_FALSE(log.Printf("folder missing"));
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

TEST(NuboLog, StartFreshEmptiesOnceAndDeferredLinesGoFirst)
{
    fs::path folder = TestFolder();
    fs::path file = folder / "NUBO_Ioline.txt";
    WriteFileText(file, "previous job\n");
    CZR_NuboLog log;
    log.SetPath(PathOf(file));
    log.startFresh = 1;
    // While startFresh is pending, deferred lines are held in memory. The first Printf empties the
    // file, writes them in their order and then adds its own line.
    log.PrintfDeferred("found %s", "/dev/ttyUSB0");
    log.PrintfDeferred("opened");
    EXPECT_EQ(ReadFileText(file), "previous job\n"); // nothing written while the job has not started
    EXPECT_TRUE(log.Printf("IN;%s", "PA;"));
    EXPECT_TRUE(log.Printf("second %d", 2));
    EXPECT_EQ(ReadFileText(file), "found /dev/ttyUSB0\nopened\nIN;PA;\nsecond 2\n");
    // The flag was used up by the first Printf, so there is nothing left to wait for and the
    // deferred line goes straight to the end of the file.
    log.PrintfDeferred("appended at once");
    EXPECT_EQ(ReadFileText(file), "found /dev/ttyUSB0\nopened\nIN;PA;\nsecond 2\nappended at once\n");
}

TEST(NuboLog, DeviceTextIsNeverAFormat)
{
    fs::path folder = TestFolder();
    fs::path file = folder / "NUBO_CutLog.txt";
    CZR_NuboLog log;
    ASSERT_TRUE(log.Reset(PathOf(file)));
    // Used as a format, this text would make %s and %n take arguments nobody passed. As an
    // argument it must come out unchanged, including the lone % at its end.
    const std::string reply = "%s%n%d 100%";
    EXPECT_TRUE(log.Printf("Reply: %s", reply.c_str()));
    EXPECT_EQ(ReadFileText(file), "Reply: %s%n%d 100%\n");
}

TEST(NuboLog, LongLinesAreWrittenWhole)
{
    fs::path folder = TestFolder();
    fs::path file = folder / "NUBO_CutLog.txt";
    CZR_NuboLog log;
    ASSERT_TRUE(log.Reset(PathOf(file)));
    std::string commands;
    // Builds 22335 characters, from "PD0,0;" to "PD1999,3998;", far above the 260 the next check
    // asks for, so a cut at a fixed buffer size would show.
    for (int i = 0; i < 2000; ++i)
        commands += "PD" + std::to_string(i) + "," + std::to_string(i * 2) + ";";
    ASSERT_GT(commands.size(), 2u * 2 + 256);
    EXPECT_TRUE(log.Printf("%s", commands.c_str()));
    EXPECT_EQ(ReadFileText(file), commands + "\n");
}

TEST(NuboLog, ResetCreatesTheFileEmpty)
{
    fs::path folder = TestFolder();
    fs::path file = folder / "Nubo.log";
    WriteFileText(file, "old");
    CZR_NuboLog log;
    // Both flags are raised first, so the zeros below prove that Reset clears them.
    log.startFresh = 1;
    log.switchToDated = 1;
    EXPECT_TRUE(log.Reset(PathOf(file)));
    EXPECT_EQ(log.startFresh, 0);
    EXPECT_EQ(log.switchToDated, 0);
    EXPECT_EQ(ReadFileText(file), "");
    EXPECT_FALSE(log.Reset(PathOf(folder / "no" / "such.log")));
}

TEST(NuboLog, JobFileIsTheBrandFileInTheLogFolder)
{
    EXPECT_EQ(DriverLogFileName(u"Roland"), u"NUBO_Roland.txt");
    CZR_NuboLog log;
    log.archived = 1;
    log.switchToDated = 1;
    ASSERT_TRUE(log.StartJobFile(DriverLogFileName(u"Roland").c_str()));
    EXPECT_EQ(Utf16ToUtf8(log.GetPath().GetString()), SandboxRoot() + "/logs/NUBO_Roland.txt");
    // StartJobFile leaves the emptying to the next Printf, so lines left in this file by an
    // earlier run do not reach the comparison below.
    EXPECT_EQ(log.startFresh, 1);
    EXPECT_EQ(log.archived, 0);
    EXPECT_EQ(log.switchToDated, 0);
    EXPECT_TRUE(log.Printf("IN;"));
    EXPECT_EQ(ReadFileText(SandboxRoot() + "/logs/NUBO_Roland.txt"), "IN;\n");
}

// After a failure the log moves once per job to "<name>_Y-M-D-h-m-s.<ext>" beside the plain file,
// taking the failed job's lines along; the next job starts the plain file again.
TEST(NuboLog, SwitchesToADatedFileOncePerJob)
{
    fs::path folder = TestFolder();
    fs::path plain = folder / "NUBO_Ioline.txt";
    CZR_NuboLog log;
    log.SetPath(PathOf(plain));
    log.startFresh = 1;
    ASSERT_TRUE(log.Printf("job one starts"));

    // Only raises the flag; the file keeps its plain name until the next Printf.
    log.RequestDatedSwitch();
    EXPECT_EQ(log.switchToDated, 1);
    ASSERT_TRUE(log.Printf("BT Write failed: %d -> %d", 5, 0));
    EXPECT_EQ(log.archived, 1);
    EXPECT_FALSE(fs::exists(plain));
    std::vector<std::string> files = FilesIn(folder);
    ASSERT_EQ(files.size(), 1u);
    const std::regex datedName(R"(NUBO_Ioline_\d{4}-\d{1,2}-\d{1,2}-\d{1,2}-\d{1,2}-\d{1,2}\.txt)");
    EXPECT_TRUE(std::regex_match(files[0], datedName)) << files[0];
    EXPECT_EQ(ReadFileText(folder / files[0]), "job one starts\nBT Write failed: 5 -> 0\n");

    // A second failure in the same job keeps writing to the same dated file.
    log.RequestDatedSwitch();
    // The request is ignored because archived is already 1.
    EXPECT_EQ(log.switchToDated, 0);
    ASSERT_TRUE(log.Printf("BT Write failed again"));
    EXPECT_EQ(FilesIn(folder).size(), 1u);

    // The next job begins the plain file anew.
    log.SetPath(PathOf(plain));
    // The same three flag values that StartJobFile leaves behind. With archived still at 1, a
    // failure in this job could not ask for a dated file.
    log.startFresh = 1;
    log.archived = 0;
    log.switchToDated = 0;
    ASSERT_TRUE(log.Printf("job two starts"));
    EXPECT_EQ(ReadFileText(plain), "job two starts\n");
    EXPECT_EQ(FilesIn(folder).size(), 2u);
}

TEST(NuboLog, DatedSwitchWithoutAFileStartsTheDatedFile)
{
    fs::path folder = TestFolder();
    CZR_NuboLog log;
    log.SetPath(PathOf(folder / "NUBO_Peldra.txt"));
    // startFresh stays 0 here, so a plain write to this missing file would be refused; the pending
    // switch alone is enough to create the dated one.
    log.switchToDated = 1;
    ASSERT_TRUE(log.Printf("search failed"));
    std::vector<std::string> files = FilesIn(folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0], std::regex(R"(NUBO_Peldra_[-0-9]+\.txt)"))) << files[0];
    EXPECT_EQ(ReadFileText(folder / files[0]), "search failed\n");
}

} // namespace unity_NuboLogTest
