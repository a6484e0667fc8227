/*
 * Checks how cutter settings survive storage, both in a brand's XML preferences file and in the
 * key-value settings store. Objects are filled and written, then the raw result and what a fresh
 * object reads back are compared. The factory presets are loaded before preferences are read,
 * because the stored tool data names presets that have to be found again. Writing and reading are
 * held against the same fixture, so a format change touches the fixture, FillTestValues and the
 * read expectations together. Further tests feed odd, excessive or absent values and pin down what
 * the readers make of them.
 */
#include "core/AppFolders.h"
#include "core/RegistryKey.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "tests/cutters/CutterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

namespace unity_CutterStorageTest {

namespace {

namespace fs = std::filesystem;
using Settings = CZR_NuboCutterSettings;

// The settings folder of the application points into the test's own folder.
class BrandFileTest : public ::testing::Test {
protected:
    // The preferences folder is a global setting and is not put back after a test. Each test of
    // this fixture overwrites it here, before it creates its brand, so a path left by an earlier
    // test does no harm.
    void SetUp() override
    {
        folder = TestFolder();
        fs::create_directories(folder / "presets");
        CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Prefs] = PathOf(folder);
    }

    // Both models with their standard presets, as after the main window was built.
    void LoadFactoryPresets(TestBrand& brand) { brand.LoadPresets(PathOf(folder / "presets"), true); }

    // Set in SetUp. Brand files lie directly in it, presets in the subfolder "presets".
    fs::path folder;
};

// Needs the factory presets loaded, since two presets are selected by name. The values must agree
// with the fixture Testbrand.dat and with the expectations in ReadsBackWhatItWrote; change one and
// the other two have to follow.
void FillTestValues(TestBrand& brand)
{
    Settings& alpha = brand.alpha;
    alpha.cutmode = Settings::CUTMODE_ORIGIN;
    alpha.aftercut_advance = 2.5;
    alpha.tool.blade_offset = 12.5;
    alpha.tool.passes = 2;
    alpha.tool.speed = 4;
    alpha.tool.pressure = 6;
    alpha.connection_kinds |= Settings::kOffersSerial;
    alpha.connection_type = kConnectionSerial;
    CZR_DevicePortInfo& serial = alpha.ports[Settings::PORT_SERIAL];
    serial.number = 3;
    serial.path.Assign(u"/dev/ttyS2");
    // The angle brackets cannot stand unescaped in an XML attribute, so the byte comparison and
    // the read-back cover escaping too.
    serial.name.Assign(u"Port <A>");
    alpha.SelectToolMaterialPreset(0, u"Cut", true);
    alpha.SelectToolBladePreset(0, u"Blade", true);
    alpha.keep_alive = true;
    alpha.tool_side = Settings::kToolSideRight;

    Settings& beta = brand.beta;
    beta.cut_mirrorv = true;
    beta.connection_kinds |= Settings::kOffersAirPrint;
    // Beta covers the connection type for which the file has no word, alpha one that is stored.
    beta.connection_type = kConnectionAirPrint;
    beta.ports[Settings::PORT_AIRPRINT].name.Assign(u"Printer X");
    // Beta was added second, so this choice comes back as current_model 1.
    brand.SelectModel(u"Beta 2");
}

// Compares the whole file with the fixture, so attribute order, spacing and line ends count as
// well as the values.
TEST_F(BrandFileTest, WritesTheBrandFileByteForByte)
{
    TestBrand brand;
    LoadFactoryPresets(brand);
    FillTestValues(brand);
    ASSERT_TRUE(brand.WritePreferences());
    const fs::path written = folder / "Testbrand.dat";
    EXPECT_EQ(ReadFileText(written), ReadFileText(CutterFixture("Testbrand.dat")));
    // A negative result means the tool could not be run. The byte comparison above has already
    // been recorded by then, and a failure there still fails the test despite the skip.
    const int lint = RunXmllint(written);
    if (lint < 0)
        GTEST_SKIP() << "xmllint is not installed; the bytes were checked";
    EXPECT_EQ(lint, 0);
}

// Starts from the fixture and not from the output of the writing test, so both tests can run alone
// and in any order.
TEST_F(BrandFileTest, ReadsBackWhatItWrote)
{
    fs::copy_file(CutterFixture("Testbrand.dat"), folder / "Testbrand.dat");
    TestBrand brand;
    LoadFactoryPresets(brand);
    // A value that is neither the stored situation (AirPrint) nor a likely default, so the check
    // further down can tell "left alone" from "read".
    brand.beta.connection_type = kConnectionBluetooth;
    ASSERT_TRUE(brand.ReadPreferences());
    EXPECT_TRUE(brand.prefs_loaded);
    EXPECT_EQ(brand.current_model, 1);

    Settings& alpha = brand.alpha;
    EXPECT_EQ(alpha.cutmode, Settings::CUTMODE_ORIGIN);
    EXPECT_DOUBLE_EQ(alpha.aftercut_advance, 2.5);
    EXPECT_DOUBLE_EQ(alpha.tool.blade_offset, 12.5);
    EXPECT_EQ(alpha.tool.passes, 2);
    EXPECT_EQ(alpha.tool.speed, 4);
    EXPECT_EQ(alpha.tool.pressure, 6);
    EXPECT_TRUE(alpha.keep_alive);
    EXPECT_FALSE(alpha.blade_to_pointer);
    EXPECT_EQ(alpha.tool_side, Settings::kToolSideRight);
    EXPECT_EQ(alpha.tool.move_speed, 10); // stored as 0: the custom preset's move speed
    EXPECT_EQ(alpha.connection_type, kConnectionSerial);
    EXPECT_EQ(alpha.ports[Settings::PORT_SERIAL].number, 3);
    EXPECT_EQ(U8(alpha.ports[Settings::PORT_SERIAL].path), "/dev/ttyS2");
    EXPECT_EQ(U8(alpha.ports[Settings::PORT_SERIAL].name), "Port <A>");
    // Without this check two null pointers would compare equal on the next line. The comparison
    // there is by address: the tool points to the preset inside alpha's own list, not to a copy.
    ASSERT_NE(alpha.tool.material_preset, nullptr);
    EXPECT_EQ(alpha.tool.material_preset, alpha.own_material_presets.GetStandardAt(0));
    ASSERT_NE(alpha.tool.blade_preset, nullptr);
    EXPECT_EQ(alpha.tool.blade_preset, alpha.own_blade_presets.GetStandardAt(0));

    // AirPrint in use is written without a word: the connection type stays as it was. Port
    // blocks are read whether or not their kind is offered.
    const Settings& beta = brand.beta;
    EXPECT_EQ(beta.connection_type, kConnectionBluetooth);
    EXPECT_TRUE(beta.cut_mirrorv);
    // FillTestValues had offered AirPrint too, but reading does not bring that back: the offered
    // kinds stay as the fresh model set them.
    EXPECT_EQ(beta.connection_kinds, Settings::kOffersUsb);
    EXPECT_EQ(U8(beta.ports[Settings::PORT_AIRPRINT].name), "Printer X");

    // Read once: later calls do not read the file again.
    brand.alpha.tool.passes = 7;
    // A second reading of the file would put the stored 2 back in place of the 7.
    EXPECT_TRUE(brand.ReadPreferences());
    EXPECT_EQ(brand.alpha.tool.passes, 7);
}

// Runs the reader over a fixture of unusual values. Starting values are set where a default could
// be mistaken for a value that was read.
TEST_F(BrandFileTest, ReaderRules)
{
    fs::copy_file(CutterFixture("ReaderRules.dat"), folder / "Testbrand.dat");
    TestBrand brand;
    LoadFactoryPresets(brand);
    Settings& alpha = brand.alpha;
    // The file's material name is expected to resolve to this user preset, so it has to be there
    // before the preferences are read.
    alpha.own_material_presets.AddUser(
        std::make_unique<CZR_NuboCutMaterialPreset>(u"Vinyl", 3, 3, CZR_NuboCutMaterialPreset::kTypeCut), 0);
    // An added user preset joins the visible list only when a filter is applied, so this comes
    // after AddUser.
    alpha.own_material_presets.SetTypeFilter(CZR_NuboCutMaterialPresetManager::kFilterAll);
    // Differs from the 10 expected below, which therefore has to come from the reading.
    alpha.tool.speed = 5;
    ASSERT_TRUE(brand.ReadPreferences());

    // The element for a key that differs in case is skipped; an unknown model name leaves the
    // current model; keys of models are compared exactly; unknown models are ignored.
    EXPECT_EQ(brand.current_model, 0);
    EXPECT_EQ(alpha.cutmode, Settings::CUTMODE_WYSIWYG); // "Origin" is no word
    EXPECT_EQ(brand.beta.cutmode, Settings::CUTMODE_WYSIWYG);

    EXPECT_EQ(alpha.units_inchx, 1016); // a resolution of 0 is refused
    // The two axes are judged separately: x keeps its default of 1016 while y takes the value from
    // the file.
    EXPECT_EQ(alpha.units_inchy, 2032);
    // This and the two origin offsets end at their limits, 40 and plus or minus 5000. The settings
    // store has the same limits: there 55 becomes 40 and -7000 becomes -5000.
    EXPECT_EQ(alpha.compensation_bladewidth, 40);
    EXPECT_EQ(alpha.origin_offset_x, -5000);
    EXPECT_EQ(alpha.origin_offset_y, 5000);
    EXPECT_TRUE(alpha.use_software_speedforce);
    EXPECT_EQ(alpha.aftercut, Settings::kAfterCutAdvance);
    EXPECT_DOUBLE_EQ(alpha.aftercut_advance, 1.0); // "nan" is refused
    EXPECT_FALSE(alpha.cut_mirrorh); // only "true" is true

    // The tool element without "i" was skipped; zero speeds take the custom preset's.
    EXPECT_EQ(alpha.tool.speed, 10);
    EXPECT_EQ(alpha.tool.move_speed, 10);
    EXPECT_EQ(alpha.tool.pressure, 10);
    EXPECT_EQ(alpha.tool.blade_offset_index, 16);
    EXPECT_EQ(alpha.tool.blade_overcut_index, 8);
    EXPECT_DOUBLE_EQ(alpha.tool.blade_offset, 0.0);
    EXPECT_DOUBLE_EQ(alpha.tool.blade_overcut, 0.0);
    EXPECT_EQ(alpha.tool.holder_type, CZR_NuboCutterSettingsToolData::kHolderBlade);
    EXPECT_EQ(alpha.tool.passes, 3);
    // Must stop the test on null, as the next line follows the pointer.
    ASSERT_NE(alpha.tool.material_preset, nullptr);
    EXPECT_EQ(U8(alpha.tool.material_preset->name), "Vinyl");
    // The custom preset is a member of the manager and not an entry of its lists, so it is
    // recognised by its address.
    EXPECT_EQ(alpha.tool.blade_preset, &alpha.own_blade_presets.customCut);

    EXPECT_EQ(alpha.connection_type, kConnectionTcp);
    EXPECT_EQ(alpha.comm_speed, Settings::kSpeedMedium);
    EXPECT_EQ(alpha.command_lang, Settings::kLanguageCustom);
    EXPECT_EQ(alpha.comm_params.baudRate, 19200);
    EXPECT_EQ(alpha.jog_normal, 32);
    EXPECT_EQ(alpha.ports[Settings::PORT_SERIAL].number, 5);
    EXPECT_EQ(alpha.ports[Settings::PORT_SERIAL].kind, kConnectionSerial);
    EXPECT_EQ(U8(alpha.ports[Settings::PORT_SERIAL].name), "Adapter");
}

// One brand object goes through all cases. A failed read leaves prefs_loaded false, so the next
// call looks at the file again; only a successful read ends that.
TEST_F(BrandFileTest, FilesWithoutTheBrandAreNotRead)
{
    TestBrand brand;
    EXPECT_FALSE(brand.ReadPreferences()); // no file
    // Well-formed, but for another brand key: the model inside must not be applied even though its
    // name fits.
    WriteFileText(folder / "Testbrand.dat",
                  "<xml><cutter_prefs c=\"other\"><model n=\"Alpha\" /></cutter_prefs></xml>");
    EXPECT_FALSE(brand.ReadPreferences());
    // The right brand, but the text breaks off inside a tag, so the whole file is refused.
    WriteFileText(folder / "Testbrand.dat", "<xml><cutter_prefs c=\"testbrand\"><model n=\"Alpha\"");
    EXPECT_FALSE(brand.ReadPreferences());
    EXPECT_FALSE(brand.prefs_loaded);
    // The name of the root element does not matter, and a brand element without any model is
    // enough for success.
    WriteFileText(folder / "Testbrand.dat", "<other><cutter_prefs c=\"testbrand\" /></other>");
    EXPECT_TRUE(brand.ReadPreferences());
}

// The file name is built from the brand name, so characters that would lead to another folder have
// to be replaced.
TEST_F(BrandFileTest, BrandNamesStayInsideTheSettingsFolder)
{
    TestBrand brand;
    brand.brand_name.Assign(u"../../evil/name");
    const FilePath path = brand.GetPreferencesPath();
    // Each slash becomes an underscore, and so does a dot that begins a part: the first ".." turns
    // into "_.", its slash into "_", the second ".." into "_." again. The length stays at 15
    // characters before the extension.
    EXPECT_EQ(U8(path.GetFileName(false).c_str()), "_.__._evil_name.dat");
    EXPECT_EQ(U8(path.GetFolder(false).c_str()), folder.string());
    ASSERT_TRUE(brand.WritePreferences());
    EXPECT_TRUE(fs::exists(folder / "_.__._evil_name.dat"));

    // This folder was not created, and writing reports failure instead of creating it. It also
    // shows that the folder is looked up anew for each write.
    CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Prefs] = PathOf(folder / "missing");
    EXPECT_FALSE(brand.WritePreferences());
}

// The element for a cut job carries the brand key, not the brand name, as its company. No model is
// selected here, so alpha, the first one added, is written.
TEST_F(BrandFileTest, CutJobElement)
{
    TestBrand brand;
    brand.alpha.tool.passes = 2;
    brand.alpha.use_software_speedforce = true;
    // The ampersand has to come out as an entity in the text below.
    brand.brand_key.Assign(u"test&brand");
    CZR_XmlWriterMemory writer;
    XmlWriterOptions options;
    ASSERT_TRUE(writer.Open(options));
    EXPECT_TRUE(brand.WriteCutterElement(writer));
    // Built from buffer and length, so nothing depends on a terminating zero behind the written
    // bytes.
    const std::string text(reinterpret_cast<const char*>(writer.GetBuffer()), writer.GetLength());
    EXPECT_EQ(text, "<cutter company=\"test&amp;brand\" model=\"Alpha\" >\n"
                    "<settings multicut=\"2\" software_sp=\"true\" />\n"
                    "</cutter>\n");
}

// A model with a second tool and a registration-mark set, as several model classes have.
class TwoToolModel : public Settings {
public:
    // The base gets no brand. The count of 2 belongs with GetTool, which answers for indexes 0 and
    // 1. The 5 passes tell the second tool's output from that of the first, which keeps its 1.
    TwoToolModel() : Settings(nullptr, u"Duo")
    {
        tool_count = 2;
        second.passes = 5;
    }
    // Index 0 is the tool inherited from the base class. Null for other indexes is what lets the
    // reader pass over a tool element with index 2.
    CZR_NuboCutterSettingsToolData* GetTool(int32_t index) override
    {
        return index == 1 ? &second : (index == 0 ? &tool : nullptr);
    }
    // Null stands for a model without marks; the flag lets one object play both kinds.
    CZR_NuboRegMarksBase* GetRegMarks() override { return withMarks ? &marks : nullptr; }

    // Gets a pointer to the model that contains it, so it shares that model's lifetime.
    CZR_NuboCutterSettingsToolData second{this};
    CZR_NuboRegMarks marks{nullptr};
    bool withMarks = false;
};

// Returns the XML of a single model as text. The check on Open is an EXPECT because a gtest ASSERT
// returns without a value and cannot be used in a function that returns a string.
std::string ModelElement(Settings& model)
{
    CZR_XmlWriterMemory writer;
    XmlWriterOptions options;
    EXPECT_TRUE(writer.Open(options));
    model.WriteXml(writer);
    return std::string(reinterpret_cast<const char*>(writer.GetBuffer()), writer.GetLength());
}

TEST(ModelElement, ToolsShareOneLineAndMarksComeBeforeTheConnection)
{
    TwoToolModel model;
    // Gives the marks known values; the same ones appear in the expected regmarks text below.
    model.marks.ResetDefaults();
    // A model without a mark set writes no marks element.
    std::string text = ModelElement(model);
    // The searched text runs from the end of the first tool into the start of the second, so it is
    // found only if no line break or other element lies between them.
    EXPECT_NE(text.find("multic=\"1\" zdepth0=\"0\" zdepth1=\"0\" sp_plunge=\"0\" sp_lift=\"0\" />"
                        "<tool i=\"1\" holder=\"b\""),
              std::string::npos);
    EXPECT_NE(text.find("multic=\"5\""), std::string::npos);
    // The last tool is followed directly by the connection, which leaves no room for a marks
    // element.
    EXPECT_NE(text.find("sp_lift=\"0\" /><connection baud="), std::string::npos);

    model.withMarks = true;
    text = ModelElement(model);
    EXPECT_NE(text.find("sp_lift=\"0\" /><regmarks t=\"3t\" thick=\"0.25\" size=\"20\" margin=\"0.25\" sens=\"19\" />\n"
                        "<connection baud="),
              std::string::npos);

    const auto folder = TestFolder();
    // Here the marks stand before the tools, the reverse of the written order, so reading cannot
    // depend on the sequence. Tool 0 has no element, and index 2 is one past the last tool.
    WriteFileText(folder / "model.xml",
                  "<model n=\"Duo\"><settings><regmarks t=\"4\" sens=\"-3\"/>"
                  "<tool i=\"1\" multic=\"7\" /><tool i=\"2\" multic=\"9\" /></settings></model>");
    CZR_XmlReader reader;
    XmlValue root;
    ASSERT_TRUE(reader.OpenFile(PathOf(folder / "model.xml")) && reader.GetRoot(root));
    EXPECT_TRUE(model.ReadXml(XmlElement(root.node)));
    EXPECT_EQ(model.marks.layout, kRegLayoutFour);
    EXPECT_EQ(model.marks.sens, -3);
    EXPECT_EQ(model.second.passes, 7);
    // Stays at 1: the 9 of index 2 is dropped and does not land on another tool.
    EXPECT_EQ(model.tool.passes, 1); // index 2 names no tool
    model.withMarks = false;
    CZR_XmlWriterMemory writer;
    ASSERT_TRUE(writer.Open(XmlWriterOptions{}));
    // Nothing to write counts as success, so a model without marks does not make the caller give
    // up on the whole element.
    EXPECT_TRUE(model.WriteXmlRegMarks(writer));
    EXPECT_EQ(writer.GetLength(), 0u);
}

// --- The settings store

class CutterRegistryTest : public ::testing::Test {
protected:
    // Each test works under a key named after itself, so values written by one cannot satisfy or
    // disturb another.
    void SetUp() override
    {
        nubo::reg::Store::ResetDefault();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Widens the test name character by character, which is enough because the names are plain
        // ASCII identifiers.
        const std::u16string path = u"SOFTWARE\\Marlowen\\VinkoraPro\\CutterTests\\" +
                                    std::u16string(info->name(), info->name() + std::strlen(info->name()));
        // A fatal failure in SetUp keeps gtest from running the test body, so no test works with a
        // key that could not be opened.
        ASSERT_TRUE(key.Create(nubo::reg::Root::CurrentUser, path.c_str(), nubo::reg::KEY_ALL_ACCESS));
    }

    // An absent value gives a marker instead of an empty string, so a test can tell "not written"
    // from "written empty".
    std::string Text(const char16_t* name)
    {
        WideStringBuffer text;
        return key.ReadString(name, text) ? U8(text) : "<missing>";
    }

    CZR_RegistryKey key;
};

// Fills an object, writes it with the prefix "M", checks the stored form of selected values and
// reads them into a second object. A value that stays at its default would prove little, so most
// are set to something unusual.
TEST_F(CutterRegistryTest, WritesAndReadsEveryValue)
{
    Settings written(nullptr, u"M");
    // The presets have to exist before two of them are selected by name further down. The filter
    // is opened to both types because "Pen" is stored with the type letter "d", unlike the cut
    // presets.
    written.CreateFactoryMaterialPresets();
    written.own_material_presets.SetTypeFilter(CZR_NuboCutMaterialPresetManager::kFilterAll);
    written.CreateFactoryBladePresets();
    written.units_inchx = 2032;
    written.laser_offsetx = -12;
    written.compensation_bladewidth = 30;
    written.origin_offset_y = -400;
    written.tool_surfaceh = 250;
    // Stored as a whole number, so 12.6 becomes 13, and 13.0 is what comes back. The fraction is
    // lost for good.
    written.tool.blade_offset = 12.6;
    written.tool.quality_index = 2;
    written.tool.holder_type = CZR_NuboCutterSettingsToolData::kHolderOther;
    written.use_software_speedforce = true;
    written.cutmode = Settings::CUTMODE_CENTER;
    written.aftercut = Settings::kAfterCutNothing;
    written.aftercut_advance = 0.75;
    written.cut_sel = true;
    written.comm_params.baudRate = 57600;
    // Assigned, not added, so serial is not among the offered kinds and its port must leave no
    // values behind.
    written.connection_kinds = Settings::kOffersUsb | Settings::kOffersTcpIp;
    written.connection_type = kConnectionTcp;
    written.ports[Settings::PORT_TCPIP].number = 9100;
    written.ports[Settings::PORT_TCPIP].path.Assign(u"cutter.local");
    written.ports[Settings::PORT_USB].name.Assign(u"usb cutter");
    written.command_lang = Settings::kLanguageDmpl;
    written.p2c_regmarks = 3;
    written.preview_speedv = 7;
    written.use_move_speed = true;
    written.curve_resolution = Settings::kResolutionHigh;
    written.comm_speed = Settings::kSpeedSlow;
    written.jog_fast = 400;
    written.keep_alive = true;
    written.blade_to_pointer = true;
    written.tool_side = Settings::kToolSideRight;
    written.SelectToolMaterialPreset(0, u"Pen", true);
    written.SelectToolBladePreset(0, u"Blade", true);
    // General and tool values are written by two calls under the same prefix, while the single
    // ReadRegistry call below brings both back.
    written.WriteRegistry(key, u"M");
    written.WriteToolRegistry(key, u"M");

    // Choices are stored as words or single letters, not as enum numbers, so these texts are part
    // of the storage format.
    EXPECT_EQ(Text(u"M_cutmode"), "center");
    EXPECT_EQ(Text(u"M_curve_resolution"), "high");
    EXPECT_EQ(Text(u"M_comm_speed"), "slow");
    EXPECT_EQ(Text(u"M_last_connection_type"), "tcpip");
    EXPECT_EQ(Text(u"M_last_bsd_path_tcp"), "cutter.local");
    EXPECT_EQ(Text(u"M_material_preset"), "Pen");
    EXPECT_EQ(Text(u"M_material_preset_t"), "d");
    EXPECT_EQ(Text(u"M_holder_type"), "a");
    EXPECT_EQ(Text(u"M_holder_preset"), "Blade");
    int32_t number = 0;
    EXPECT_TRUE(key.ReadDword(u"M_fblade_offset", number));
    EXPECT_EQ(number, 13);
    EXPECT_FALSE(key.ReadDword(u"M_last_com_port_serial", number)); // serial is not offered

    // Starts from defaults with the writer's offered kinds set by hand. It has no presets of its
    // own, so the preset choices are checked in the store only.
    Settings read(nullptr, u"M");
    read.connection_kinds = written.connection_kinds;
    EXPECT_TRUE(read.ReadRegistry(key, u"M"));
    EXPECT_EQ(read.units_inchx, 2032);
    EXPECT_EQ(read.laser_offsetx, -12);
    EXPECT_EQ(read.compensation_bladewidth, 30);
    EXPECT_EQ(read.origin_offset_y, -400);
    EXPECT_EQ(read.tool_surfaceh, 250);
    EXPECT_DOUBLE_EQ(read.tool.blade_offset, 13.0);
    EXPECT_EQ(read.tool.quality_index, 2);
    EXPECT_TRUE(read.use_software_speedforce);
    EXPECT_EQ(read.cutmode, Settings::CUTMODE_CENTER);
    EXPECT_EQ(read.aftercut, Settings::kAfterCutNothing);
    // Unlike the blade offset, this value keeps its fraction.
    EXPECT_DOUBLE_EQ(read.aftercut_advance, 0.75);
    EXPECT_TRUE(read.cut_sel);
    EXPECT_EQ(read.comm_params.baudRate, 57600);
    EXPECT_EQ(read.connection_type, kConnectionTcp);
    EXPECT_EQ(read.ports[Settings::PORT_TCPIP].number, 9100);
    EXPECT_EQ(U8(read.ports[Settings::PORT_TCPIP].path), "cutter.local");
    EXPECT_EQ(U8(read.ports[Settings::PORT_USB].name), "usb cutter");
    EXPECT_EQ(read.command_lang, Settings::kLanguageDmpl);
    EXPECT_EQ(read.p2c_regmarks, 3);
    EXPECT_EQ(read.preview_speedv, 7);
    EXPECT_TRUE(read.use_move_speed);
    EXPECT_EQ(read.curve_resolution, Settings::kResolutionHigh);
    EXPECT_EQ(read.comm_speed, Settings::kSpeedSlow);
    EXPECT_EQ(read.jog_fast, 400);
    EXPECT_TRUE(read.keep_alive);
    EXPECT_TRUE(read.blade_to_pointer);
    EXPECT_EQ(read.tool_side, Settings::kToolSideRight);
}

// Two kinds of bad values: some are pulled to the nearest limit, others are ignored or end at
// zero.
TEST_F(CutterRegistryTest, OutOfRangeValuesAreClampedOrDropped)
{
    key.WriteDword(u"M_compensation_bladewidth", 55);
    // The store takes unsigned numbers, so -7000 goes in as 4294960296. The reader has to see it
    // as signed again; otherwise it would end at the upper limit of 5000 and not at -5000.
    key.WriteDword(u"M_origin_offset_x", static_cast<uint32_t>(-7000));
    key.WriteDword(u"M_origin_offset_y", 7000);
    // Too large for a blade offset, and the overcut below it is negative. Both end at 0.0, not at
    // a limit.
    key.WriteDword(u"M_fblade_offset", 20000);
    key.WriteDword(u"M_fblade_overcut", static_cast<uint32_t>(-1));
    key.WriteDword(u"M_units_inchx", 0);
    key.WriteDouble(u"M_aftercut_advance", std::numeric_limits<double>::quiet_NaN());
    // The words are compared exactly: the capital letter makes this one unknown, and the default
    // mode stays.
    key.WriteString(u"M_cutmode", u"Origin");
    key.WriteString(u"M_last_connection_type", u"airprint");

    Settings read(nullptr, u"M");
    // Set to something other than 0 first, because for this value absence is not "keep what is
    // there": reading resets it. The connection type on the next line is the opposite case and
    // survives the unknown word.
    read.p2c_regmarks = 1;
    read.connection_type = kConnectionSerial;
    ASSERT_TRUE(read.ReadRegistry(key, u"M"));
    EXPECT_EQ(read.compensation_bladewidth, 40);
    EXPECT_EQ(read.origin_offset_x, -5000);
    EXPECT_EQ(read.origin_offset_y, 5000);
    EXPECT_DOUBLE_EQ(read.tool.blade_offset, 0.0);
    EXPECT_DOUBLE_EQ(read.tool.blade_overcut, 0.0);
    EXPECT_EQ(read.units_inchx, 1016);
    EXPECT_DOUBLE_EQ(read.aftercut_advance, 1.0);
    EXPECT_EQ(read.cutmode, Settings::CUTMODE_WYSIWYG);
    EXPECT_EQ(read.connection_type, kConnectionSerial);
    EXPECT_EQ(read.p2c_regmarks, 0); // missing: 0
}

// Values that have no word are left out instead of being stored as something a reader could
// misunderstand.
TEST_F(CutterRegistryTest, AirPrintInUseWritesNoConnectionWord)
{
    Settings written(nullptr, u"M");
    written.connection_type = kConnectionAirPrint;
    // A number outside the modes the writer has words for.
    written.cutmode = static_cast<Settings::CUTMODE_TYPE>(9);
    written.WriteRegistry(key, u"M");
    EXPECT_EQ(Text(u"M_last_connection_type"), "<missing>");
    EXPECT_EQ(Text(u"M_cutmode"), "<missing>");
    // The default is written normally, so the two omissions do not stop the rest of the writing.
    EXPECT_EQ(Text(u"M_aftercut"), "rewind");
}

// Presets write their values under a prefix too; "P", "Q" and "R" keep the three apart within one
// key.
TEST_F(CutterRegistryTest, PresetValuesOfTheSettingsStore)
{
    CZR_NuboBladePreset blade(u"Deep", 30, 0, CZR_NuboBladePreset::kFlagOffset, CZR_NuboBladePreset::kTypeDraw);
    blade.WriteRegistry(key, u"P");
    CZR_NuboBladePreset readBlade;
    // The wrong case makes this an unknown word. It is the only value under "Q", which the later
    // read relies on.
    key.WriteString(u"Q_type", u"CUT");
    readBlade.ReadRegistry(key, u"P");
    EXPECT_EQ(U8(readBlade.name), "Deep");
    EXPECT_EQ(readBlade.offset, 30);
    EXPECT_EQ(readBlade.type, CZR_NuboBladePreset::kTypeDraw);
    // The flags are not restored: the written preset had the offset flag, the one read back has
    // none.
    EXPECT_EQ(readBlade.flags, 0u);
    readBlade.ReadRegistry(key, u"Q"); // only a type that is no word: nothing changes
    EXPECT_EQ(readBlade.type, CZR_NuboBladePreset::kTypeDraw);

    CZR_NuboCutMaterialPreset material(u"Felt", 4, 6, CZR_NuboCutMaterialPreset::kTypeCut);
    material.WriteRegistry(key, u"R");
    CZR_NuboCutMaterialPreset readMaterial;
    // Changed beforehand, so the cut type expected below can only come from the store.
    readMaterial.type = 5;
    readMaterial.ReadRegistry(key, u"R");
    EXPECT_EQ(U8(readMaterial.name), "Felt");
    EXPECT_EQ(readMaterial.speed, 4);
    EXPECT_EQ(readMaterial.pressure, 6);
    EXPECT_EQ(readMaterial.type, CZR_NuboCutMaterialPreset::kTypeCut);
}

} // namespace

} // namespace unity_CutterStorageTest
