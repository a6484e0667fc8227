// Cutter plug-ins: their descriptions, what a description may not do, and a library built with
// the tests driven through the loader.

#include "core/TextConversion.h"
#include "cutters/CutPluginLoader.h"
#include "cutters/CutterCatalogue.h"
#include "cutters/CutterSettings.h"
#include "cutters/brands/CutPluginBrand.h"
#include "tests/cutters/CutterTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include "tests/support/TestPaths.h"

namespace unity_CutPluginTest {

namespace {

namespace fs = std::filesystem;

// Copies a built library into a test folder. The mode is set explicitly after the copy, since the
// permission bits decide whether a library is accepted: 0755 passes, while 0777 and 0666 are
// refused further down.
void InstallLibrary(const char* built, const fs::path& target, fs::perms mode = fs::perms(0755))
{
    fs::create_directories(target.parent_path());
    fs::copy_file(built, target, fs::copy_options::overwrite_existing);
    fs::permissions(target, mode);
}

// The attributes go into the element unescaped, so callers must supply them quoted and as valid
// XML.
std::string Description(const std::string& attributes, const std::string& inner = "")
{
    return "<plugins><nubo_cut_plugin " + attributes + ">" + inner + "</nubo_cut_plugin></plugins>";
}

// A plug-in brand read from a description written into a fresh folder.
struct ReadPlugin {
    // The default base calls TestFolder() anew for each object, and that empties the folder. A
    // test that has put files there beforehand must pass the base itself.
    explicit ReadPlugin(const std::string& text, const char* file = "plugin.xml", fs::path base = TestFolder())
        : folder(base / "plugins")
    {
        fs::create_directories(folder);
        WriteFileText(folder / file, text);
        read = brand.ReadDescription(PathOf(folder / file));
    }
    fs::path folder;
    CZR_NuboCutter_CutPlugin brand;
    bool read = false;
};

// LoadPlugins goes through a folder with four candidate files, and one cutter comes out. The
// upper-case extension of A.XML is accepted and its first plug-in element counts, even after an
// unrelated sibling; the second is ignored. The text file, the XML without a plug-in element and
// the hidden file add nothing.
TEST(CutPluginDescriptionTest, ReadsTheFirstPluginElement)
{
    const fs::path folder = TestFolder();
    InstallLibrary(NUBO_TEST_CUT_PLUGIN, folder / "lib" / "cutter.so");
    WriteFileText(
        folder / "A.XML",
        "<root><other/><nubo_cut_plugin name=\"Acme Cutter\" model=\"A1\" origin=\"BR\" dll=\"lib/cutter.so\">"
        "<connection type=\"serial\"/><connection type=\"bluetooth\"/><connection/>"
        "<connection type=\"printer\"/></nubo_cut_plugin>"
        "<nubo_cut_plugin name=\"Second\" model=\"B\"/></root>");
    WriteFileText(folder / "notes.txt", "not a description");
    WriteFileText(folder / "empty.xml", "<root><something/></root>");
    WriteFileText(folder / ".hidden.xml", Description("name=\"Hidden\""));

    CZR_NuboCutterCatalogue group(CZR_NuboCutterCatalogue::kCatalogueGroup);
    CZR_NuboCutter_Summa summa;
    CZR_NuboCutter_AmCoZa amcoza;
    group.InsertSorted(&summa);
    group.InsertSorted(&amcoza);
    ASSERT_TRUE(group.LoadPlugins(PathOf(folder)));
    // An ASSERT, because the next line indexes the list. The order ignores case: "Acme" comes
    // before "AM.CO.ZA" as c precedes m, whereas a comparison by character code would put the
    // capital M first.
    ASSERT_EQ(group.cutters.size(), 3u);
    auto* plugin = dynamic_cast<CZR_NuboCutter_CutPlugin*>(group.cutters[0]); // Acme, AM.CO.ZA, Summa
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(U8(plugin->brand_name), "Acme Cutter");
    EXPECT_EQ(U8(plugin->brand_key), "Acme Cutter");
    // The origin text "BR" becomes corner number 3.
    EXPECT_EQ(plugin->GetOriginCorner(), 3);
    EXPECT_EQ(U8(plugin->library_path.GetText()), (folder / "lib" / "cutter.so").string());
    CZR_NuboCutterSettings* settings = plugin->GetCurrentSettings();
    EXPECT_EQ(U8(settings->model_key), "A1");
    // The blade file name is derived from the model attribute, which is why a model must not carry
    // path separators.
    EXPECT_EQ(U8(settings->blade_file_name), "Blade_A1.xml");
    EXPECT_EQ(U8(plugin->GetMaterialPresets()->listName), "A1");
    // USB belongs to the expected set although no connection element names it. An unknown type or
    // a missing one does not make the description fail.
    EXPECT_EQ(settings->connection_kinds, CZR_NuboCutterSettings::kOffersUsb | CZR_NuboCutterSettings::kOffersSerial |
                                              CZR_NuboCutterSettings::kOffersPrinter);
    EXPECT_EQ(plugin->kind, 71);
    EXPECT_EQ(plugin->GetBrandId(), 15);
    EXPECT_EQ(plugin->capabilities, 0xe017bu);
    RecordingDropLists lists;
    plugin->FillModelCombo(RecordingDropLists::List(2));
    EXPECT_EQ(lists.Entries(RecordingDropLists::List(2)), std::vector<std::string>{"A1"});
    int32_t low = 0, high = 0;
    plugin->GetPressureRange(&low, &high);
    EXPECT_EQ(high, 33);
}

// A description may leave out name, model and dll. The defaults are then "Plugin", an empty model
// key and an empty library path. The origin is matched with its case: "br" is not recognised and
// gives corner 0, where "BR" gives 3.
TEST(CutPluginDescriptionTest, AttributesAreOptionalAndExact)
{
    ReadPlugin lower(Description("origin=\"br\""));
    ASSERT_TRUE(lower.read);
    EXPECT_EQ(lower.brand.GetOriginCorner(), 0);
    EXPECT_EQ(U8(lower.brand.brand_name), "Plugin");
    EXPECT_EQ(U8(lower.brand.GetCurrentSettings()->model_key), "");
    EXPECT_TRUE(lower.brand.library_path.IsEmpty());

    // The element name must match as a whole, so a longer name that merely begins the same way
    // finds nothing. Text that isn't XML and an empty file fail too.
    for (const char* text : {"<plugins/>", "<plugins><nubo_cut_plugin_x/></plugins>", "not xml", ""}) {
        ReadPlugin none(text);
        EXPECT_FALSE(none.read) << text;
    }
}

TEST(CutPluginDescriptionTest, RefusesWhatCouldHarm)
{
    // The plug-in folder is TestFolder()/plugins; x.so lies beside it.
    const fs::path outside = TestFolder(); // every later TestFolder() call would empty it again
    InstallLibrary(NUBO_TEST_CUT_PLUGIN, outside / "x.so");
    {
        // The library exists and has an acceptable mode, so its place outside the plug-in folder
        // is what gets it refused.
        ReadPlugin up(Description("name=\"Up\" dll=\"../x.so\""), "plugin.xml", outside);
        EXPECT_FALSE(up.read);
    }
    {
        ReadPlugin absolute(Description("name=\"Abs\" dll=\"" + (outside / "x.so").string() + "\""), "plugin.xml",
                            outside);
        // Joined to the folder the absolute path names nothing; it stays inside and may load
        // nothing when the driver connects.
        EXPECT_TRUE(absolute.read);
    }
    {
        // The link itself lies inside the folder but leads out of it, so checking the written path
        // alone would let it through. ReadPlugin can't be used here, as the link has to exist
        // before the description is read.
        const fs::path folder = outside / "links";
        fs::create_directories(folder);
        fs::create_symlink(outside / "x.so", folder / "link.so");
        WriteFileText(folder / "p.xml", Description("name=\"Link\" dll=\"link.so\""));
        CZR_NuboCutter_CutPlugin brand;
        EXPECT_FALSE(brand.ReadDescription(PathOf(folder / "p.xml")));
        // A link that leads nowhere yet is refused too: its target could appear later.
        fs::create_symlink(outside / "later.so", folder / "dangling.so");
        WriteFileText(folder / "p.xml", Description("name=\"Link\" dll=\"dangling.so\""));
        EXPECT_FALSE(brand.ReadDescription(PathOf(folder / "p.xml")));
    }
    {
        const fs::path folder = outside / "open";
        // Here the place is right, and the mode is what counts: a library that other users may
        // write to is refused.
        InstallLibrary(NUBO_TEST_CUT_PLUGIN, folder / "open.so", fs::perms(0777));
        WriteFileText(folder / "p.xml", Description("name=\"Open\" dll=\"open.so\""));
        CZR_NuboCutter_CutPlugin brand;
        EXPECT_FALSE(brand.ReadDescription(PathOf(folder / "p.xml")));
    }
    // A plug-in may not take the name of a built-in brand. The lower-case entry shows that case
    // makes no difference.
    for (const char* name : {"Graphtec", "summa", "Silhouette SD", "KNK"}) {
        ReadPlugin named(Description(std::string("name=\"") + name + "\""));
        EXPECT_FALSE(named.read) << name;
    }
    // Names and models become single file-name components.
    ReadPlugin paths(Description("name=\"../../evil\" model=\"a/../../b\""));
    // Unlike a taken name, a name with separators is accepted and rewritten. Both fields are
    // checked because the name and the model reach them separately.
    ASSERT_TRUE(paths.read);
    EXPECT_EQ(U8(paths.brand.brand_name).find('/'), std::string::npos);
    EXPECT_EQ(U8(paths.brand.GetCurrentSettings()->blade_file_name).find('/'), std::string::npos);
}

// These inputs mainly have to come back without a crash or runaway memory use.
TEST(CutPluginDescriptionTest, HostileDescriptions)
{
    const std::string huge(20 * 1024 * 1024, 'a');
    ReadPlugin big(Description("name=\"" + huge + "\" model=\"" + huge.substr(0, 1000000) + "\""));
    // Refusing or shortening the 20 MiB name would both be fine, so the length is checked just
    // when the description was read.
    if (big.read) {
        EXPECT_LE(big.brand.brand_name.Length(), huge.size());
    }
    // Nested entities grow tenfold per level: a has 10 characters, b 100, and so on up to g with
    // 10 million, from a few hundred bytes of text. The description must be refused rather than
    // expanded.
    const std::string bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
        "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]>"
        "<r><nubo_cut_plugin name=\"&g;\"/></r>";
    ReadPlugin entities(bomb);
    EXPECT_FALSE(entities.read);
    std::string deep;
    // The elements are left open, so the text is not well formed and must be refused. A parser
    // that recursed once per level could run out of stack at this depth.
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    ReadPlugin nested(deep);
    EXPECT_FALSE(nested.read);
}

// --- The library

std::vector<std::string> LogLines(const fs::path& folder)
{
    std::vector<std::string> lines;
    std::istringstream text(ReadFileText(folder / "calls.log"));
    std::string line;
    while (std::getline(text, line))
        lines.push_back(line);
    return lines;
}

TEST(CutPluginLoaderTest, SquareReachesTheLibraryMirroredByTheOriginCorner)
{
    // A one-inch square from (1, 2) inches, in plug-in steps; the mat is 12 wide and 24 high.
    const double s = CZR_NuboCutPluginLoader::kStepsPerInch;
    // A Curve holds its end point first and then the two control points, while the library
    // receives the controls first. End (1, 3) with controls (2, 2.5) and (1.5, 3) is therefore
    // logged as "curve 2 2.5 1.5 3 1 3", with four decimals.
    std::vector<CutPluginCommand> square = {{CutPluginCommand::Move, 1 * s, 2 * s},
                                            {CutPluginCommand::Line, 2 * s, 2 * s},
                                            {CutPluginCommand::Line, 2 * s, 3 * s},
                                            {CutPluginCommand::Curve, 1 * s, 3 * s, 2 * s, 2.5 * s, 1.5 * s, 3 * s},
                                            {CutPluginCommand::Line, 1 * s, 2 * s}};
    // Steps arrive as inches. Origins 1 and 3 mirror x in 24, origins 2 and 3 mirror y in 12. The
    // start (1, 2) becomes (23, 2) for origin 1, (1, 10) for origin 2 and (23, 10) for origin 3.
    // Control points are mirrored like end points, otherwise the curve would bend the wrong way.
    const struct {
        int32_t origin;
        std::vector<std::string> calls;
    } cases[] = {
        {0,
         {"move 1.0000 2.0000", "line 2.0000 2.0000", "line 2.0000 3.0000",
          "curve 2.0000 2.5000 1.5000 3.0000 1.0000 3.0000", "line 1.0000 2.0000"}},
        {1,
         {"move 23.0000 2.0000", "line 22.0000 2.0000", "line 22.0000 3.0000",
          "curve 22.0000 2.5000 22.5000 3.0000 23.0000 3.0000", "line 23.0000 2.0000"}},
        {2,
         {"move 1.0000 10.0000", "line 2.0000 10.0000", "line 2.0000 9.0000",
          "curve 2.0000 9.5000 1.5000 9.0000 1.0000 9.0000", "line 1.0000 10.0000"}},
        {3,
         {"move 23.0000 10.0000", "line 22.0000 10.0000", "line 22.0000 9.0000",
          "curve 22.0000 9.5000 22.5000 9.0000 23.0000 9.0000", "line 23.0000 10.0000"}},
    };
    for (const auto& c : cases) {
        const fs::path folder = TestFolder() / std::to_string(c.origin);
        InstallLibrary(NUBO_TEST_CUT_PLUGIN, folder / "cutter.so");
        {
            // The inner scope ends the loader's life before the log is read: its destructor
            // unloads the library, which adds the closing "deallocate".
            CZR_NuboCutPluginLoader loader;
            ASSERT_TRUE(loader.Load(PathOf(folder / "cutter.so")));
            EXPECT_TRUE(loader.FindDevice());
            EXPECT_TRUE(loader.OpenDevice());
            EXPECT_TRUE(loader.SendJob(square, c.origin, 12.0, 24.0));
        }
        // The calls must come in this order. Load gives "allocate", and SendJob wraps the path
        // commands in "begin" and "end".
        std::vector<std::string> expected = {"allocate", "find", "open", "begin"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        expected.push_back("end");
        expected.push_back("deallocate");
        EXPECT_EQ(LogLines(folder), expected) << c.origin;
    }
}

TEST(CutPluginLoaderTest, LibrariesThatCannotServeFailToLoad)
{
    const fs::path folder = TestFolder();
    // Four different reasons to fail: an incomplete library, one that others may write to, a file
    // that is no library, and a missing file. The text file gets mode 0755 so that its content,
    // not its permissions, is what stops it.
    InstallLibrary(NUBO_TEST_CUT_PLUGIN_INCOMPLETE, folder / "incomplete.so");
    InstallLibrary(NUBO_TEST_CUT_PLUGIN, folder / "open.so", fs::perms(0666));
    WriteFileText(folder / "text.so", "not a library at all");
    fs::permissions(folder / "text.so", fs::perms(0755));
    // One loader serves the whole test, so a failed Load must leave it unloaded and ready for the
    // next attempt. Calls on an unloaded loader return false instead of reaching into a library.
    CZR_NuboCutPluginLoader loader;
    for (const char* name : {"incomplete.so", "open.so", "text.so", "missing.so"}) {
        EXPECT_FALSE(loader.Load(PathOf(folder / name))) << name;
        EXPECT_FALSE(loader.IsLoaded());
        EXPECT_FALSE(loader.FindDevice());
        EXPECT_FALSE(loader.SendJob({}, 0, 12, 12));
    }
    // A bare relative name is refused; the other paths here are built from the test folder.
    EXPECT_FALSE(loader.Load(FilePath(u"relative.so")));

    // The plug-in itself refuses (handle 0), or finds no cutter.
    const fs::path refusing = TestFolder() / "refusing";
    InstallLibrary(NUBO_TEST_CUT_PLUGIN, refusing / "cutter.so");
    // The empty file beside the library is a switch that the test library looks for: "refuse"
    // makes it return handle 0, and "absent" below makes it report no cutter.
    WriteFileText(refusing / "refuse", "");
    EXPECT_FALSE(loader.Load(PathOf(refusing / "cutter.so")));
    const fs::path empty = TestFolder() / "empty";
    InstallLibrary(NUBO_TEST_CUT_PLUGIN, empty / "cutter.so");
    WriteFileText(empty / "absent", "");
    // Loading succeeds even though no cutter is present; finding the device is a separate step.
    ASSERT_TRUE(loader.Load(PathOf(empty / "cutter.so")));
    EXPECT_FALSE(loader.FindDevice());
    // Unloaded by hand because the loader is still in scope and "deallocate" must be in the log
    // before it is read. No "open" appears, since no device was found.
    loader.Unload();
    EXPECT_EQ(LogLines(empty), (std::vector<std::string>{"allocate", "find", "deallocate"}));
}

} // namespace

} // namespace unity_CutPluginTest
