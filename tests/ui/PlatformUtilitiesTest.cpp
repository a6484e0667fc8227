// The small operating-system wrappers: shared libraries, drives from a mountinfo text, labels
// from a by-label folder, disk space, path records and the window device-context cache.

#include "UiTestSupport.h"

#include "platform/window/Gdi.h"
#include "platform/window/Window.h"
#include "ui/framework/PlatformUtilities.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>

namespace unity_PlatformUtilitiesTest {

using namespace uitest;

namespace fs = std::filesystem;

// Checks thin wrappers over the system: symbol lookup in a shared library, mount and label
// parsing, disk space, a record that owns a file descriptor, and cached window device contexts.
// Parsing is tested on handmade text and a temporary folder, so the results do not depend on the
// machine, while one test lists the real drives. Much of the rest concerns lifetime: what a lookup
// returns before loading, after freeing, or once a window is gone. Missing or null input is
// expected to give an empty or false result.
TEST(LibraryHandleTest, LoadsLooksUpAndFrees)
{
    LibraryHandle library;
    EXPECT_EQ(library.GetProc(u"cos"), nullptr); // nothing loaded
    // A failed load leaves the handle null, so the same object can be loaded again below.
    EXPECT_FALSE(library.Load("/no/such/library.so"));
    EXPECT_EQ(library.GetHandle(), nullptr);

    ASSERT_TRUE(library.Load("libm.so.6"));
    // The lookup result carries no type, so the cast has to match the real signature of cos,
    // double to double.
    auto cosine = reinterpret_cast<double (*)(double)>(library.GetProc(u"cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(library.GetProc(u"no_such_function_here"), nullptr);
    // A name the code page cannot hold is no name, even when its '?' form would resolve.
    EXPECT_EQ(library.GetProc(u"co\u4e00"), nullptr);
    EXPECT_EQ(library.GetProc(u""), nullptr);

    // Freeing also clears the handle, so a later lookup finds nothing. The cosine pointer must not
    // be called from here on.
    library.Free();
    EXPECT_EQ(library.GetHandle(), nullptr);
    EXPECT_EQ(library.GetProc(u"cos"), nullptr);
}

TEST(DrivesTest, MountInfoGivesTheMountedFileSystemsThatHoldFiles)
{
    // The mount point is the fifth field; the file system type and the device follow the lone
    // dash. Tags such as shared:7 vary in number before that dash, so it has to be searched for
    // and not counted to. The proc, sysfs, tmpfs and squashfs lines are expected to drop out, and
    // so are the malformed ones.
    const std::string text = "21 1 0:20 / / rw - overlay overlay rw,lowerdir=/a\n"
                             "22 21 0:21 / /proc rw - proc proc rw\n"
                             "23 21 0:22 / /sys rw,nosuid shared:7 - sysfs sysfs rw\n"
                             "24 21 8:1 / /home rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                             "25 21 8:17 / /media/usb\\040stick rw master:3 shared:9 - vfat /dev/sdb1 rw\n"
                             "26 21 0:40 / /run rw - tmpfs tmpfs rw\n"
                             "27 21 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
                             "28 21 0:50 / /mnt/share rw - nfs4 server:/export rw\n"
                             "garbage\n"
                             "29 21 8:2 / /broken rw ext4 /dev/sda2 rw\n" // no separator
                             "30 21 8:3 / /short rw -\n" // nothing after it
                             "31 21 8:4 / relative rw - ext4 /dev/sda4 rw\n"
                             "32 24 8:5 / /home/ rw - xfs /dev/sda5 rw"; // /home again, no newline
    const std::vector<MountedDrive> drives = ParseMountInfo(text);
    struct Expected {
        const char* mountPoint;
        const char* device;
        const char* fileSystem;
    };
    // The octal escape \040 becomes a space. /home/ loses its trailing slash and then matches the
    // earlier /home, and the later mount wins: xfs on sda5 is kept at the end, and the ext4 entry
    // is gone.
    const Expected expected[] = {
        {"/", "overlay", "overlay"},
        {"/media/usb stick", "/dev/sdb1", "vfat"},
        {"/mnt/share", "server:/export", "nfs4"},
        {"/home", "/dev/sda5", "xfs"},
    };
    // The size is asserted, not just expected, because the loop indexes the expected array by the
    // result's length.
    ASSERT_EQ(drives.size(), std::size(expected));
    for (size_t i = 0; i < drives.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drives[i].mountPoint, expected[i].mountPoint);
        EXPECT_EQ(drives[i].device, expected[i].device);
        EXPECT_EQ(drives[i].fileSystem, expected[i].fileSystem);
    }

    EXPECT_TRUE(ParseMountInfo("").empty());
    std::string many;
    // The mount points differ, /m0 to /m39, so it is the limit of 32 drives that cuts the list and
    // not the merging of duplicates.
    for (int i = 0; i < 40; ++i)
        many += "1 1 8:1 / /m" + std::to_string(i) + " rw - ext4 /dev/x rw\n";
    EXPECT_EQ(ParseMountInfo(many).size(), 32u);
}

TEST(DrivesTest, ThisMachineHasItsRootDrive)
{
    const std::vector<int> numbers = ListLogicalDrives();
    // Drive numbers run from 0 without gaps, so the size of the list is the first number with no
    // root.
    ASSERT_FALSE(numbers.empty());
    for (size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], int(i));
    bool root = false;
    for (int n : numbers)
        root = root || GetDriveRoot(n) == u"/";
    EXPECT_TRUE(root);
    EXPECT_TRUE(GetDriveRoot(-1).empty());
    EXPECT_TRUE(GetDriveRoot(int(numbers.size())).empty());
}

TEST(DrivesTest, VolumeNamesComeFromTheLabelLinks)
{
    const fs::path folder = TestFolder();
    fs::create_directories(folder / "dev");
    fs::create_directories(folder / "by-label");
    // Empty files stand for the devices, giving the label links something to resolve to.
    WriteFileText(folder / "dev" / "sdb1", "");
    WriteFileText(folder / "dev" / "sdc1", "");
    WriteFileText(folder / "by-label" / "NotALink", "");
    // The relative target is resolved from the by-label folder, not from the working directory. In
    // the link's name \x20 decodes to a space, while \xzz below is not hexadecimal and is kept as
    // written.
    fs::create_symlink("../dev/sdb1", folder / "by-label" / "My\\x20Disk");
    fs::create_symlink(folder / "dev" / "sdc1", folder / "by-label" / "CARD\\xzz");
    const std::string dev = (folder / "dev").string();
    // The card's device is spelled with a detour through /../dev/, so it matches its link only
    // when both paths are resolved. No label points to sdd1, and server:/x is no local device.
    const std::string mounts = "1 1 8:1 / /media/disk rw - ext4 " + dev + "/sdb1 rw\n" +
                               "2 1 8:2 / /media/card rw - vfat " + dev + "/../dev/sdc1 rw\n" +
                               "3 1 8:3 / /media/plain rw - ext4 " + dev + "/sdd1 rw\n" +
                               "4 1 0:4 / /media/net rw - nfs server:/x rw\n";
    const std::string labels = (folder / "by-label").string();
    struct Case {
        const char* root;
        const char16_t* label;
    };
    const Case cases[] = {
        {"/media/disk", u"My Disk"}, {"/media/disk/", u"My Disk"}, {"/media/card", u"CARD\\xzz"},
        {"/media/plain", u""},       {"/media/net", u""},          {"/nowhere", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        EXPECT_EQ(GetVolumeNameFrom(c.root, mounts, labels), c.label);
    }
    // With no label folder the lookup gives an empty name, even for a drive that is mounted.
    EXPECT_TRUE(GetVolumeNameFrom("/media/disk", mounts, (folder / "missing").string()).empty());
    EXPECT_TRUE(GetVolumeName(nullptr).empty());
}

TEST(DrivesTest, DiskSpaceOfAFolder)
{
    uint64_t total = 0;
    uint64_t free = 0;
    ASSERT_TRUE(GetDiskSpace(PathOf(TestFolder()).GetText(), &total, &free));
    EXPECT_GT(total, 0u);
    EXPECT_LE(free, total);
    // Both outputs are optional; the call then just tells whether the folder can be queried.
    EXPECT_TRUE(GetDiskSpace(u"/", nullptr, nullptr));
    EXPECT_FALSE(GetDiskSpace(u"/no/such/folder", &total, &free));
    EXPECT_FALSE(GetDiskSpace(nullptr, &total, &free));
}

TEST(PathHandleRecordTest, KeepsThePathAndClosesItsDescriptor)
{
    const fs::path file = TestFolder() / "held.txt";
    WriteFileText(file, "x");
    // Declared outside the block so that the number can still be tested after the record is gone.
    int fd = -1;
    {
        PathHandleRecord record;
        EXPECT_TRUE(record.SetPath(PathOf(file)));
        EXPECT_EQ(record.path, PathOf(file).GetString());
        fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // The record owns the descriptor from here and closes it in its destructor, so the test
        // must not close it too.
        record.handle = fd;
    }
    // fcntl gives -1 for a closed descriptor. Nothing may be opened between the block's end and
    // this check, since the system could hand out the same number again.
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
    PathHandleRecord empty; // closes nothing
}

class WindowDCCacheTest : public UiTest {};

TEST_F(WindowDCCacheTest, OneContextPerWindowReleasedAtExit)
{
    HWND first = TopLevel(u"First");
    HWND second = TopLevel(u"Second");
    HDC a = GetCachedWindowDC(first);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(GetCachedWindowDC(first), a);
    HDC b = GetCachedWindowDC(second);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // A null window gets no context and adds no entry, so the count below stays at 2.
    EXPECT_EQ(GetCachedWindowDC(nullptr), nullptr);
    EXPECT_EQ(CachedWindowDCCount(), 2u);

    DestroyWindow(second);
    // Asking with a destroyed window's handle must give null, not the context cached while it
    // lived.
    EXPECT_EQ(GetCachedWindowDC(second), nullptr);
    ReleaseCachedWindowDCs();
    EXPECT_EQ(CachedWindowDCCount(), 0u);
    // The caller's copy of the handle outlives the release but no longer leads to a drawing
    // context.
    EXPECT_EQ(GetDCCairoContext(a), nullptr); // released
    ReleaseCachedWindowDCs(); // twice is harmless
}

} // namespace unity_PlatformUtilitiesTest
