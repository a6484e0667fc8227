// The brand device finders: the order of their searches for each model position and connection
// kind, their failure log lines, and real finds on a stand-in device tree.

#include "core/TextConversion.h"
#include "devices/base/NuboLog.h"
#include "devices/finder/NuboUsbBrands.h"
#include "devices/transports/GenericPrinter.h"
#include "tests/devices/DevicesTestSupport.h"
#include "tests/devices/DriverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include "tests/support/TestPaths.h"

namespace unity_BrandFinderTest {

namespace fs = std::filesystem;

namespace {

// Pads both ids to four upper-case hex digits, so 0x0403 and 0x6001 become "0403:6001", the exact
// form the expected strings use. A pair of 16-bit ids takes 9 characters and the terminator, well
// inside the 16 bytes; snprintf would cut a longer result short and still terminate it.
std::string Ids(int vendorId, int productId)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", vendorId, productId);
    return text;
}

// A brand finder whose searches only note what they were asked; none finds anything.
template <class Finder> class Recorded : public Finder {
public:
    // This and the overrides below give back what Note returns, false. That keeps a finder from
    // stopping at an early hit, so one FindDevice call walks its whole fallback order. Overrides
    // that leave the ids out of their text, such as Cp210x and SummaUsb, do not check which ids
    // were asked for.
    bool MakeTransportForPort(CZR_NuboCutter*) override { return Note("Saved"); }
    bool FindSerialBridge(CZR_NuboCutter*, int v, int p, const char16_t*) override
    {
        return Note("Serial(" + Ids(v, p) + ")");
    }
    bool FindFtdi(CZR_NuboCutter*, int v, int p, const char16_t*) override { return Note("Ftdi(" + Ids(v, p) + ")"); }
    bool FindCp210x(CZR_NuboCutter*, int, int, const char16_t*) override { return Note("Cp210x"); }
    bool FindCh375(CZR_NuboCutter*, int v, int p, const char16_t*) override { return Note("Ch375(" + Ids(v, p) + ")"); }
    bool FindBluetooth(CZR_NuboCutter*, const char16_t* text) override { return Note("Bt(" + Utf16ToUtf8(text) + ")"); }
    bool FindBluetoothLE(CZR_NuboCutter*, const char16_t* text) override
    {
        return Note("BtLE(" + Utf16ToUtf8(text) + ")");
    }
    bool FindCh341Serial(CZR_NuboCutter*) override { return Note("Ch341"); }
    bool FindUsbPrinter(CZR_NuboCutter*, int v, int p, const char16_t*) override
    {
        return Note("Printer(" + Ids(v, p) + ")");
    }
    bool FindTcp(CZR_NuboCutter*, const char16_t* host, int port) override
    {
        return Note("Tcp(" + Utf16ToUtf8(host) + "," + std::to_string(port) + ")");
    }
    bool FindLocalNetwork(CZR_NuboCutter*) override { return Note("Lan"); }
    bool FindAirPrint() override { return Note("AirPrint"); }
    bool FindWinUsb(CZR_NuboCutter*, int v, int p, const char16_t*) override
    {
        return Note("WinUsb(" + Ids(v, p) + ")");
    }
    bool FindSummaUsb(CZR_NuboCutter*, int, int, const char16_t*) override { return Note("SummaUsb"); }
    bool FindCdc(CZR_NuboCutter*) override { return Note("Cdc"); }
    bool FindPrinterRaw(CZR_NuboCutter*, int v, int p) override { return Note("Raw(" + Ids(v, p) + ")"); }

    // The searches in the order they were asked for, parted by single spaces. It is never cleared,
    // so a second FindDevice on the same object would append to the first one's text.
    std::string calls;

protected:
    // FindUsbPrinter is overridden too, so a "List" entry comes from a finder that reaches
    // AskPrinter some other way than through that call. "Printer(0483:5750)" and "List(0483:5750)"
    // therefore stand for two different routes to the same ids, and the table tells them apart.
    bool AskPrinter(CZR_NuboDevice_GenericPrinter&, int v, int p) override { return Note("List(" + Ids(v, p) + ")"); }

private:
    // Puts a space before each call but the first, so "Saved" followed by "Lan" reads "Saved Lan"
    // with no blank at either end. The expected strings are compared whole, so this spacing is
    // part of the format.
    bool Note(const std::string& call)
    {
        calls += (calls.empty() ? "" : " ") + call;
        return false;
    }
};

// Hides the finder's type behind one function signature, so that finders of unrelated types fit
// into one table. The finder is made inside the lambda and not captured: each run starts with an
// empty call list and without a transport from an earlier row.
template <class Finder> std::function<std::string(CZR_NuboCutter*)> Searches()
{
    return [](CZR_NuboCutter* cutter) {
        Recorded<Finder> finder;
        EXPECT_FALSE(finder.FindDevice(cutter));
        // A finder might return false and still keep a transport in a slot; both have to agree
        // that nothing was found.
        EXPECT_FALSE(finder.HasTransport());
        return finder.calls;
    };
}

// Short names for the connection kinds, to keep each table row readable. They are the values
// written into the model's connection_type before a row runs.
constexpr int U = kConnectionUsb, S = kConnectionSerial, B = kConnectionBluetooth, N = kConnectionLocalNetwork,
              T = kConnectionTcp, L = kConnectionBluetoothLE, P = kConnectionParallel, A = kConnectionAirPrint;

// Pieces that recur in the expected strings. Known holds two searches in a fixed order, so a
// finder that asks for the same two ids in the other order, or with another id between them, has
// to spell them out, as the AnaGraph row does.
const std::string F = "Serial(0403:6001)";
const std::string Ft = "Ftdi(0403:6001)";
const std::string Known = "List(7447:5419) List(043D:01A4)";

} // namespace

TEST(BrandFinders, SearchOrderByPositionAndConnectionKind)
{
    // The finder's name serves only the failure message; run decides which class is tested.
    // Position and kind are the two inputs put into the brand, and expected is the complete search
    // text, so an added, dropped or swapped search fails the row.
    struct Case {
        const char* finder;
        std::function<std::string(CZR_NuboCutter*)> run;
        int position;
        int kind;
        std::string expected;
    };
    // The tail shared by both Graphtec rows. The position only decides what is asked before it:
    // 110A at position 0, and 1119, 1126, 1101 and 110F at position 6. Those products are not
    // taken out of the tail, so each of them is asked for twice when nothing answers.
    const std::string graphtecRest =
        "List(0B4D:0000) List(0B4D:110A) List(0B4D:111A) List(0B4D:1110) List(0B4D:110D) List(0B4D:1114) "
        "List(0B4D:1126) List(0B4D:1122) List(0B4D:1115) List(0B4D:1130) List(0B4D:1119) List(0B4D:1101) "
        "List(0B4D:1112) List(0B4D:1113) List(0F0B:8013) List(0B4D:1118) List(0B4D:110F) List(0B4D:1109) "
        "List(0B4D:111C) List(0B4D:111D) List(0B4D:1121)";
    // Rows for one finder are best read against each other. AmCoZa over the local network is its
    // USB order with "Lan" at the end, while Asc365 over the local network drops the USB searches
    // and asks for "Lan" alone. Repeats are deliberate expectations as well: Goldcut at position 4
    // goes through the serial and FTDI pair twice before Ch341.
    const Case cases[] = {
        {"AmCoZa", Searches<CZR_NuboUsb_AmCoZa>(), 0, U, "Saved " + F + " Raw(0483:5448) Cdc " + Ft + " Ch341"},
        {"AmCoZa", Searches<CZR_NuboUsb_AmCoZa>(), 0, N, "Saved " + F + " Raw(0483:5448) Cdc " + Ft + " Ch341 Lan"},
        {"AnaGraph", Searches<CZR_NuboUsb_AnaGraph>(), 0, U,
         "Saved " + F + " List(7447:5419) List(0483:5750) List(043D:01A4) List(1A86:7523) Cdc " + Ft + " Ch341"},
        {"SignKey", Searches<CZR_NuboUsb_SignKey>(), 14, U,
         "Saved " + F +
             " List(0F0B:002F) List(0F0B:0030) List(7447:5419) List(0483:5750) List(043D:01A4) List(1A86:7523) Cdc " +
             Ft + " Ch341"},
        {"Asc365", Searches<CZR_NuboUsb_Asc365>(), 10, U,
         "Saved List(1A86:7523) List(0483:5750) " + Known + " " + F + " " + Ft + " Cdc Ch341"},
        {"Asc365", Searches<CZR_NuboUsb_Asc365>(), 0, S, "Saved " + F},
        {"Asc365", Searches<CZR_NuboUsb_Asc365>(), 0, N, "Saved Lan"},
        {"BlackCat", Searches<CZR_NuboUsb_BlackCat>(), 0, U, "Saved " + F + " " + Ft + " Ch341"},
        {"BlackCat", Searches<CZR_NuboUsb_BlackCat>(), 0, B, "Saved Bt(serial over bluetooth)"},
        {"Calortrans", Searches<CZR_NuboUsb_Calortrans>(), 7, S, "Saved Serial(0483:5740) " + F},
        {"PCut", Searches<CZR_NuboUsb_PCut>(), 0, S, "Saved " + F},
        {"CutOk", Searches<CZR_NuboUsb_CutOk>(), 0, U, "Saved Printer(4348:5584)"},
        {"Gazelle", Searches<CZR_NuboUsb_Gazelle>(), 0, N, "Saved Lan Printer(4348:5584)"},
        {"Ecraft", Searches<CZR_NuboUsb_Ecraft>(), 0, U, "Saved Cp210x"},
        {"Ecraft", Searches<CZR_NuboUsb_Ecraft>(), 0, N, "Saved Lan"},
        {"Mutoh", Searches<CZR_NuboUsb_Mutoh>(), 0, U,
         "Saved " + F + " List(0483:5448) " + Known + " Cdc " + Ft + " Ch341"},
        {"FocusBinding", Searches<CZR_NuboUsb_FocusBinding>(), 11, U,
         "Saved " + F + " List(0483:5750) " + Known + " Cdc " + Ft + " Ch341"},
        {"Peldra", Searches<CZR_NuboUsb_Peldra>(), 0, U, "Saved Ch375(4348:5537) " + F + " " + Ft},
        {"Kovari", Searches<CZR_NuboUsb_Kovari>(), 0, B, "Saved Bt(serial over bluetooth)"},
        {"Peldra", Searches<CZR_NuboUsb_Peldra>(), 0, T, "Saved Tcp(,80)"},
        {"Peldra", Searches<CZR_NuboUsb_Peldra>(), 0, L, "Saved BtLE(CUTTER BLE)"},
        {"Peldra", Searches<CZR_NuboUsb_Peldra>(), 0, S, "Saved"},
        {"Tavix", Searches<CZR_NuboUsb_Tavix>(), 23, U, "Saved List(0F0B:8003) List(0F0B:0003)"},
        {"Tavix", Searches<CZR_NuboUsb_Tavix>(), 16, N,
         "Saved Lan List(0F0B:800C) List(0F0B:000C) List(04B8:0007) List(0F0B:8003) List(0F0B:0003)"},
        {"TavixIVorn", Searches<CZR_NuboUsb_TavixIVorn>(), 0, A, "Saved AirPrint List(0F0B:8019) List(0F0B:8101)"},
        {"Goldcut", Searches<CZR_NuboUsb_Goldcut>(), 4, U,
         "Saved " + Known + " " + F + " " + Ft + " " + F + " " + Ft + " Ch341"},
        {"Ioline", Searches<CZR_NuboUsb_Ioline>(), 9, U, "Saved Cdc " + F + " " + Ft + " Ch341"},
        {"Goldcut", Searches<CZR_NuboUsb_Goldcut>(), 3, S, "Saved " + F},
        {"Graphtec", Searches<CZR_NuboUsb_Graphtec>(), 0, U, "Saved List(0B4D:110A) " + graphtecRest},
        {"Graphtec", Searches<CZR_NuboUsb_Graphtec>(), 6, U,
         "Saved List(0B4D:1119) List(0B4D:1126) List(0B4D:1101) List(0B4D:110F) " + graphtecRest},
        {"Zintra", Searches<CZR_NuboUsb_Zintra>(), 0, U, "Saved " + Ft + " Serial(0483:5740)"},
        {"Zintra", Searches<CZR_NuboUsb_Zintra>(), 0, S, "Saved " + F + " Serial(0483:5740)"},
        {"Zintra", Searches<CZR_NuboUsb_Zintra>(), 0, B, "Saved Bt()"},
        {"KingCut", Searches<CZR_NuboUsb_KingCut>(), 7, S, "Saved Serial(0483:5740) " + F},
        {"KnkForce", Searches<CZR_NuboUsb_KnkForce>(), 0, N, "Saved " + Ft},
        {"MasterDodizOdater", Searches<CZR_NuboUsb_MasterDodizOdater>(), 0, U, "Saved Serial(1CBE:0002) " + F},
        {"Pazzles", Searches<CZR_NuboUsb_Pazzles>(), 0, U, "Saved " + Ft},
        {"PazzlesMighty", Searches<CZR_NuboUsb_PazzlesMighty>(), 0, U, "Saved " + Ft + " Ch341"},
        {"PazzlesMighty", Searches<CZR_NuboUsb_PazzlesMighty>(), 0, S, "Saved " + Ft},
        {"PazzlesVue", Searches<CZR_NuboUsb_PazzlesVue>(), 0, U, "Saved WinUsb(04D8:F59A)"},
        {"PixMax", Searches<CZR_NuboUsb_PixMax>(), 0, U, "Saved " + F + " Printer(7447:5419) " + Ft},
        {"PowerCut", Searches<CZR_NuboUsb_PowerCut>(), 2, U, "Saved Printer(0483:5750)"},
        {"PowerCut", Searches<CZR_NuboUsb_PowerCut>(), 0, U, "Saved"},
        {"PowerCut", Searches<CZR_NuboUsb_PowerCut>(), 0, B, "Saved Bt()"},
        {"Ramtin", Searches<CZR_NuboUsb_Ramtin>(), 0, N, "Saved Lan " + F},
        {"SignMax", Searches<CZR_NuboUsb_SignMax>(), 0, U, "Saved " + F + " " + Ft + " Ch341"},
        {"Refine", Searches<CZR_NuboUsb_Refine>(), 7, U,
         "Saved List(0483:5740) " + Known + " " + F + " " + Ft + " Ch341"},
        {"Rheinstern", Searches<CZR_NuboUsb_Rheinstern>(), 0, B, "Saved " + F},
        {"Roland", Searches<CZR_NuboUsb_Roland>(), 0, U,
         "Saved List(0B75:017D) List(0B75:015E) List(0B75:015F) List(0B75:0160) List(0B75:0172) List(0B75:0173) "
         "List(0B75:0174) List(0B75:0302) List(0B75:0319) List(0B75:0405) List(1A86:7584) List(067B:2305)"},
        {"Saga", Searches<CZR_NuboUsb_Saga>(), 0, U, "Saved Serial(4348:5537) Printer(0483:5750)"},
        {"Secabo", Searches<CZR_NuboUsb_Secabo>(), 7, U,
         "Saved List(0483:5740) " + Known + " Serial(0483:5740) " + F + " " + Ft + " Ch341"},
        {"Seiki", Searches<CZR_NuboUsb_Seiki>(), 0, U,
         "Saved Printer(043D:01A4) Printer(7447:5419) " + F + " Printer(1A86:7523)"},
        {"Silhouette", Searches<CZR_NuboUsb_Silhouette>(), 1, U,
         "Saved List(0B4D:1121) List(0B4D:112B) List(0B4D:111C) List(0B4D:111D) List(0B4D:110A) List(0B4D:111A) "
         "List(0B4D:1118)"},
        {"Silhouette", Searches<CZR_NuboUsb_Silhouette>(), 0, U,
         "Saved List(0B4D:111C) List(0B4D:111D) List(0B4D:111C) List(0B4D:111D) List(0B4D:110A) List(0B4D:111A) "
         "List(0B4D:1118)"},
        {"SilhouetteCameo3", Searches<CZR_NuboUsb_SilhouetteCameo3>(), 0, B,
         "Saved Bt(CAMEO3) Bt(serial over bluetooth) Printer(0B4D:112F)"},
        {"SilhouetteCurio", Searches<CZR_NuboUsb_SilhouetteCurio>(), 0, U, "Saved List(0B4D:112C) List(0B4D:112F)"},
        {"SilhouettePortrait2", Searches<CZR_NuboUsb_SilhouettePortrait2>(), 0, B,
         "Saved Bt(PORTRAIT) Bt(serial over bluetooth) Printer(0B4D:1132)"},
        {"SilverBullet", Searches<CZR_NuboUsb_SilverBullet>(), 1, U,
         "Saved Printer(0483:5750) Serial(0483:5740) " + F + " " + Ft + " Ch341"},
        {"SkyCut", Searches<CZR_NuboUsb_SkyCut>(), 0, S, "Saved " + Ft + " Printer(0483:5750)"},
        {"Summa", Searches<CZR_NuboUsb_Summa>(), 0, U,
         "Saved SummaUsb Printer(03F0:3817) Printer(099F:0100) WinUsb(099F:0100)"},
        {"Orvane", Searches<CZR_NuboUsb_Orvane>(), 3, U, "Saved Serial(0483:5740) " + F + " " + Ft + " Ch341"},
        {"Orvane", Searches<CZR_NuboUsb_Orvane>(), 12, U,
         "Saved List(0483:5750) " + Known + " " + F + " " + Ft + " Ch341"},
        {"Orvane", Searches<CZR_NuboUsb_Orvane>(), 7, S, "Saved Serial(0483:5740) " + F},
        {"Orvane", Searches<CZR_NuboUsb_Orvane>(), 0, P, "Saved"},
        {"VicSign", Searches<CZR_NuboUsb_VicSign>(), 0, S, "Saved " + F},
        {"VinylExpress", Searches<CZR_NuboUsb_VinylExpress>(), 0, U,
         "Saved List(0B4D:1112) List(0B4D:1111) List(0B4D:1113) List(0B4D:111E) List(0B4D:1128) List(067B:2305) "
         "List(03F0:3817) " +
             F + " " + Ft},
    };
    ScopedDeviceTree tree((TestFolder() / "no-sys").string(), (TestFolder() / "dev").string());
    // The size has to cover the highest position in the table, which is 23.
    ModelListBrand brand(26);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.finder << " position " << c.position << " kind " << c.kind);
        // The position is set before the kind, because Model() refers to the current model: the
        // other way round, the kind would land on the model chosen by the row before.
        brand.current_model = c.position;
        brand.Model().connection_type = c.kind;
        EXPECT_EQ(c.run(&brand), c.expected);
    }
    // Without a cutter nothing is tried.
    EXPECT_EQ(Searches<CZR_NuboUsb_Orvane>()(nullptr), "");
}

TEST(BrandFinders, FailureLogLines)
{
    ScopedDeviceTree tree((TestFolder() / "no-sys").string(), (TestFolder() / "dev").string());
    ModelListBrand brand;
    struct Case {
        const char* name;
        std::function<bool(CZR_NuboCutter*, CZR_NuboLog*)> run;
        bool withCutter;
        std::string lines;
    };
    // Turns a tag into a function that makes, runs and drops one finder. The tag carries the
    // finder's type without an object of it having to exist. The inner lambda names finderTag only
    // inside decltype, which does not evaluate it, so no capture is needed and the result fits the
    // std::function in Case.
    auto with = [](auto finderTag) {
        return [](CZR_NuboCutter* cutter, CZR_NuboLog* log) {
            typename decltype(finderTag)::type finder;
            finder.SetLog(log);
            return finder.FindDevice(cutter);
        };
    };
    struct RolandTag {
        using type = CZR_NuboUsb_Roland;
    };
    struct CalortransTag {
        using type = CZR_NuboUsb_Calortrans;
    };
    struct AmCoZaTag {
        using type = CZR_NuboUsb_AmCoZa;
    };
    struct SagaTag {
        using type = CZR_NuboUsb_Saga;
    };
    struct PeldraTag {
        using type = CZR_NuboUsb_Peldra;
    };
    // The lines are the expected end of the log, not all of it. The empty text for AmCoZa would
    // match the end of any log, which is why that row gets a check of its own in the loop. The two
    // rows without a cutter show that the finder reports this and returns false instead of using
    // the null pointer.
    const Case cases[] = {
        {"Roland", with(RolandTag{}), true, "no printer devices found\n"},
        {"Calortrans", with(CalortransTag{}), true, "No devices found\n"},
        {"AmCoZa", with(AmCoZaTag{}), true, ""},
        {"Saga", with(SagaTag{}), true, "Trying FTDI..\nCould not find device\n"},
        {"Saga", with(SagaTag{}), false, "FindDevice\nNo Cutter\n"},
        {"Peldra", with(PeldraTag{}), false, "FindDevice\nNo Cutter\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = TestFolder() / "NUBO_Test.txt";
        CZR_NuboLog log;
        // The log is pointed at its file before the finder gets it. An ASSERT fits here, since
        // without a log file the comparisons below would say nothing about the finder.
        ASSERT_TRUE(log.Reset(PathOf(file)));
        EXPECT_FALSE(c.run(c.withCutter ? &brand : nullptr, &log));
        // The transports log their own searches in between; the finder's lines close the log.
        const std::string text = ReadFileText(file);
        // Has to come before the substr below: the sizes are unsigned, so a log shorter than the
        // expected text would make the subtraction wrap to a huge offset and substr would throw.
        // With a 50-character log and the 17 characters of "No devices found\n", the comparison
        // starts at offset 33.
        ASSERT_GE(text.size(), c.lines.size()) << text;
        EXPECT_EQ(text.substr(text.size() - c.lines.size()), c.lines) << text;
        // For a finder that should close without a line of its own, the whole log is searched
        // instead, so a "found" message anywhere in it fails the row.
        if (c.lines.empty()) {
            EXPECT_EQ(text.find("found"), std::string::npos) << text;
        }
    }

    // A failed Peldra search moves the log into a dated copy once, keeping the failed job's lines.
    const fs::path folder = TestFolder();
    CZR_NuboLog log;
    ASSERT_TRUE(log.Reset(PathOf(folder / "NUBO_Peldra.txt")));
    CZR_NuboUsb_Peldra peldra;
    peldra.SetLog(&log);
    EXPECT_FALSE(peldra.FindDevice(&brand));
    EXPECT_EQ(log.archived, 1);
    // The log was moved and not copied, so the old name must be gone. The log object now reports
    // the new path, which is where the kept lines are read from.
    EXPECT_FALSE(fs::exists(folder / "NUBO_Peldra.txt"));
    const std::string dated = log.GetPath().GetNativePath();
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
    // The rest of the name is left open because it changes from run to run.
    EXPECT_EQ(fs::path(dated).filename().string().rfind("NUBO_Peldra_", 0), 0u);
    EXPECT_EQ(ReadFileText(dated), "FindDevice\nNo Cutter Found\nEnd\n");
    EXPECT_FALSE(peldra.FindDevice(&brand)); // already archived: no second move
    EXPECT_EQ(log.GetPath().GetNativePath(), dated);
}

TEST(BrandFinders, FindsOnTheStandInDeviceTree)
{
    const fs::path dev = TestFolder() / "dev";
    ScopedDeviceTree tree(std::string(NUBO_TEST_DATA_DIR) + "/devices/finders/sysfs", dev.string());
    ModelListBrand brand(15);
    // Gives a readable "(none)" for an empty slot, so a missed find shows up as a failed
    // comparison instead of a null dereference.
    auto slotPath = [](CZR_NuboUsb_Base& finder, CZR_NuboUsb_Base::Slot slot) {
        CZR_NuboDevice_GenericBase* transport = finder.GetSlot(slot);
        return transport ? transport->GetPort().path.ToUtf8String() : std::string("(none)");
    };

    // Orvane: position 9 is the CDC cutter, position 3 the 0483:5740 serial function.
    brand.current_model = 9;
    // One finder object serves the next three searches on purpose. After the CDC find at position
    // 9, the find at position 3 must leave the CDC slot empty, which shows that a new search drops
    // the transport of the one before.
    CZR_NuboUsb_Orvane orvane;
    ASSERT_TRUE(orvane.FindDevice(&brand));
    EXPECT_NE(orvane.GetSlot(CZR_NuboUsb_Base::SlotCdc), nullptr);
    EXPECT_EQ(orvane.GetSlot(CZR_NuboUsb_Base::SlotSerial), nullptr);
    brand.current_model = 3;
    ASSERT_TRUE(orvane.FindDevice(&brand));
    EXPECT_EQ(slotPath(orvane, CZR_NuboUsb_Base::SlotSerial), (dev / "ttyACM5").string());
    EXPECT_EQ(orvane.GetSlot(CZR_NuboUsb_Base::SlotCdc), nullptr);

    // A saved port comes before any search.
    brand.Model().ports[CZR_NuboCutterSettings::PORT_USB].number = 4;
    brand.Model().ports[CZR_NuboCutterSettings::PORT_USB].path.Assign(u"/dev/ttyS3");
    ASSERT_TRUE(orvane.FindDevice(&brand));
    EXPECT_EQ(slotPath(orvane, CZR_NuboUsb_Base::SlotSerial), "/dev/ttyS3");

    // Silhouette at position 1 found through its second product.
    brand.current_model = 1;
    CZR_NuboUsb_Silhouette silhouette;
    ASSERT_TRUE(silhouette.FindDevice(&brand));
    EXPECT_EQ(silhouette.matchedVariant, 2);
    EXPECT_NE(silhouette.GetSlot(CZR_NuboUsb_Base::SlotUsbPrinter), nullptr);

    // Graphtec finds any printer-class device of its vendor once its own products are missing.
    brand.current_model = 0;
    CZR_NuboUsb_Graphtec graphtec;
    ASSERT_TRUE(graphtec.FindDevice(&brand));
    // GetSlot gives the base type, and the printer slot holds a printer transport. A static_cast
    // of a null pointer stays null, so the null check can follow the cast.
    auto* printer = static_cast<CZR_NuboDevice_GenericPrinter*>(graphtec.GetSlot(CZR_NuboUsb_Base::SlotUsbPrinter));
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->GetPort().name.ToUtf8String(), (dev / "usb/lp3").string());

    // Roland finds none of these.
    CZR_NuboUsb_Roland roland;
    // The tree does hold devices, as the finds above show, so this failure means that none of them
    // matches the ids this finder asks for.
    EXPECT_FALSE(roland.FindDevice(&brand));
    EXPECT_FALSE(roland.HasTransport());
}

} // namespace unity_BrandFinderTest
