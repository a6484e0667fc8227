// The brands the catalogue builds against a table of every brand and model, the ordering of the
// groups, the user's cutter list in the settings store and the one-time import of an older list.

#include "core/InstallConfig.h"
#include "core/RegistryKey.h"
#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "cutters/CutterDeviceMakers.h"
#include "cutters/CutterSettings.h"
#include "cutters/UserCutterList.h"
#include "cutters/brands/CutterBrands.h"
#include "document/services/CutterCatalogue.h"
#include "tests/cutters/CutterTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cxxabi.h>

#include <fstream>
#include <sstream>
#include <typeinfo>

namespace unity_CutterCatalogueTest {

namespace {

namespace fs = std::filesystem;

// Passing the object by reference makes typeid report its run-time class, so a base pointer taken
// from the catalogue still yields the derived name. The text comes back empty when demangling
// fails. __cxa_demangle returns a malloc'ed buffer, which is why it goes to free and not delete.
template <typename T> std::string ClassOf(T& object)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : "";
    std::free(name);
    return text;
}

// Splits on plain commas without any quoting, so a field cannot itself hold a comma. Lines that
// are empty or start with '#' are skipped, and an empty last field is lost: "a,b," gives two
// fields. A file that cannot be opened gives no rows and no error, so the caller has to check the
// count.
std::vector<std::vector<std::string>> ReadCsv(const char* name)
{
    std::ifstream in(CutterFixture(name));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::stringstream parts(line);
        std::string field;
        while (std::getline(parts, field, ','))
            fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

std::string DisplayNameOf(CZR_NuboCutter& cutter)
{
    WideStringBuffer name(u"");
    cutter.GetBrandDisplayName(name);
    return U8(name);
}

// Sets the global edition for one scope and puts the former value back in the destructor, which
// also runs when a failed ASSERT leaves the test early.
struct EditionScope {
    explicit EditionScope(int32_t edition) : saved(InstallEdition) { InstallEdition = edition; }
    ~EditionScope() { InstallEdition = saved; }
    // Initialised before the constructor body runs, so it holds the value from before the change.
    int32_t saved;
};

// The two groups of a running program, made and freed around each test.
class CatalogueTest : public ::testing::Test {
protected:
    // CreateGroup returns null for a number already in use, so a group left behind by an earlier
    // test stops the setup here. Edition 0 applies just while the catalogue is built; the test
    // body runs under the previous edition again.
    void SetUp() override
    {
        users = CZR_NuboCutterCatalogue::CreateGroup(CZR_NuboCutterCatalogue::kUserGroup);
        catalogue = CZR_NuboCutterCatalogue::CreateGroup(CZR_NuboCutterCatalogue::kCatalogueGroup);
        ASSERT_TRUE(users && catalogue);
        const EditionScope edition(0);
        catalogue->BuildCatalogue();
    }
    // The brands are released through the catalogue group alone, and before the groups go. The
    // user group lists the same brand objects, so it must not release them a second time.
    void TearDown() override
    {
        catalogue->DeleteBrands();
        CZR_NuboCutterCatalogue::FreeAllGroups();
    }

    CZR_NuboCutter* Brand(const char16_t* key) { return catalogue->FindCutterByKey(key); }

    CZR_NuboCutterCatalogue* users = nullptr;
    CZR_NuboCutterCatalogue* catalogue = nullptr;
};

// Pairs each table row with a brand by class name, not by position, so the rows may stand in any
// order. Equal counts on both sides then expose a brand that was added to just one of them.
TEST_F(CatalogueTest, EveryBrandAndModelMatchesTheTable)
{
    const auto brands = ReadCsv("brand_table.csv");
    const auto models = ReadCsv("model_table.csv");
    // The number is fixed here so that a missing or shortened table fails at once instead of
    // matching an equally short catalogue. Adding a brand means changing it here and in the two
    // other places that expect 62.
    ASSERT_EQ(brands.size(), 62u);
    ASSERT_EQ(catalogue->cutters.size(), brands.size());
    RecordingDropLists lists;
    // Sums the model rows claimed by some brand. The comparison after the loop fails if a model
    // row names a class that has no brand row, which the checks per brand would not notice.
    size_t modelsSeen = 0;
    for (const auto& row : brands) {
        SCOPED_TRACE(row[0]);
        CZR_NuboCutter* brand = nullptr;
        for (CZR_NuboCutter* candidate : catalogue->cutters) {
            if (ClassOf(*candidate) == "CZR_NuboCutter_" + row[0])
                brand = candidate;
        }
        ASSERT_NE(brand, nullptr);
        EXPECT_EQ(brand->kind, std::stoi(row[1]));
        EXPECT_EQ(brand->GetBrandId(), std::stoi(row[2]));
        EXPECT_EQ(brand->GetOriginCorner(), std::stoi(row[3]));
        EXPECT_EQ(U8(brand->brand_name), row[4]);
        EXPECT_EQ(U8(brand->brand_key), row[5]);
        EXPECT_EQ(DisplayNameOf(*brand), row[6]);
        // Both capability columns are written in hexadecimal, hence base 16; the other numeric
        // columns are decimal.
        EXPECT_EQ(brand->capabilities, std::stoul(row[7], nullptr, 16));
        EXPECT_EQ(brand->capabilities2, std::stoul(row[8], nullptr, 16));
        // Every brand offers the model list, the port list, and the connection choice.
        EXPECT_EQ(brand->capabilities & 0x80103u, 0x80103u);

        std::vector<std::vector<std::string>> own;
        for (const auto& model : models)
            if (model[0] == row[0])
                own.push_back(model);
        ASSERT_EQ(brand->models.size(), own.size());
        modelsSeen += own.size();
        auto* table = dynamic_cast<TableCutterBrand*>(brand);
        ASSERT_NE(table, nullptr);
        brand->FillModelCombo(RecordingDropLists::List(1));
        const std::vector<std::string> shown = lists.Entries(RecordingDropLists::List(1));
        size_t shownFrom = 0;
        for (size_t p = 0; p < own.size(); ++p) {
            const auto& model = own[p];
            SCOPED_TRACE(model[2]);
            ASSERT_NE(brand->models[p], nullptr);
            EXPECT_EQ(U8(brand->models[p]->model_key), model[2]);
            EXPECT_EQ(ClassOf(*brand->models[p]), "CZR_NuboCutterSettings_" + model[3]);
            // The index selects this model, or the one whose settings it uses.
            const int32_t index = std::stoi(model[1]);
            const int32_t uses = std::stoi(model[4]);
            // Starts from the model of this row and switches to the row whose index equals the
            // "uses" column. A row with index 2 that uses 0 must therefore return the very
            // settings object of the row with index 0, not an equal copy.
            CZR_NuboCutterSettings* expected = brand->models[p];
            for (size_t q = 0; q < own.size(); ++q)
                if (std::stoi(own[q][1]) == uses)
                    expected = brand->models[q];
            EXPECT_EQ(table->GetSettingsForIndex(index), expected);
            // The model list shows the names in table order.
            const auto found = std::find(shown.begin() + shownFrom, shown.end(), model[5]);
            EXPECT_NE(found, shown.end()) << "shown name " << model[5];
            if (found != shown.end())
                shownFrom = found - shown.begin();
        }
    }
    EXPECT_EQ(modelsSeen, models.size());
}

// The name a user's cutter goes by (the cutter list, "Cut with ...") holds the brand and the model
// once each, for every model of every brand: "Silhouette CAMEO 3", never "... CAMEO 3 CAMEO 3".
TEST_F(CatalogueTest, EveryCutterIsNamedWithItsModelOnce)
{
    auto lower = [](std::string text) {
        // The cast to unsigned char matters because the text is UTF-8: passing tolower a negative
        // char is undefined behaviour.
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    // How often the words of part stand as words of text.
    auto count = [](const std::string& text, const std::string& part) {
        // The added spaces make the match one of whole words, also at both ends of the text, so
        // "cameo 3" is not counted inside "cameo 30".
        const std::string padded = " " + text + " ", wanted = " " + part + " ";
        size_t n = 0;
        // Moving on by one character, not by the length of the match, lets two repeats share the
        // space between them. In " cameo 3 cameo 3 " the hits are at 0 and 8, and a jump of nine
        // would miss the second. An empty part ends the loop at once and counts 0, which the
        // caller expects for a model without a name.
        for (size_t at = padded.find(wanted); !part.empty() && at != std::string::npos; at = padded.find(wanted, at + 1))
            ++n;
        return n;
    };
    for (CZR_NuboCutter* brand : catalogue->cutters) {
        const std::string shownBrand = DisplayNameOf(*brand);
        SCOPED_TRACE(shownBrand);
        const int32_t before = brand->current_model;
        for (int32_t index = 0; index < static_cast<int32_t>(brand->model_names.size()); ++index) {
            // Sets the field directly so that each index is visited, whatever the brand would do
            // when a model is selected. The former index is put back after the loop.
            brand->current_model = index;
            WideStringBuffer modelName(u""), name(u"");
            brand->GetCurrentModelName(modelName);
            brand->GetBrandAndModelName(name);
            const std::string model = lower(U8(modelName)), full = lower(U8(name));
            SCOPED_TRACE(U8(name));
            EXPECT_EQ(count(full, model), model.empty() ? 0u : 1u) << "the model " << U8(modelName);
            // Accepts a name without the brand if it begins with the model name; rfind with
            // position 0 is a test for a prefix. An empty model name is a prefix of anything, so
            // such an entry passes this check.
            EXPECT_TRUE(full.find(lower(shownBrand)) != std::string::npos || full.rfind(model, 0) == 0)
                << "the brand is missing";
        }
        brand->current_model = before;
    }
}

TEST_F(CatalogueTest, OrderedByDisplayNameWithoutRegardToCase)
{
    // Comparing neighbours is enough to prove the whole order, and "less or equal" leaves room for
    // brands with the same display name.
    for (size_t i = 1; i < catalogue->cutters.size(); ++i) {
        WideStringBuffer a, b;
        catalogue->cutters[i - 1]->GetBrandDisplayName(a);
        catalogue->cutters[i]->GetBrandDisplayName(b);
        EXPECT_LE(WideCompareNoCase(a.GetText(), b.GetText()), 0) << U8(a) << " / " << U8(b);
    }
    // Equal names keep the order they came in.
    CZR_NuboCutter_Zintra first;
    CZR_NuboCutter_Zintra second;
    // Only brand_name differs here. The second object must still land behind the first, as an
    // equal does, because the order goes by the display name.
    second.brand_name.Assign(u"second");
    CZR_NuboCutterCatalogue group(7);
    group.InsertSorted(&first);
    group.InsertSorted(&second);
    // A null cutter is ignored, so the size stays at 2.
    group.InsertSorted(nullptr);
    ASSERT_EQ(group.cutters.size(), 2u);
    EXPECT_EQ(group.cutters[0], &first);
    EXPECT_EQ(group.cutters[1], &second);
}

// The lists are compared as exact sequences, so the names expected for an edition must be given in
// display order. An empty list stands for the full catalogue, of which just the number of brands
// is checked.
TEST(CatalogueEditionTest, EditionsBuildTheirBrands)
{
    const struct {
        int32_t edition;
        std::vector<std::string> names;
    } cases[] = {
        {1, {"Tavix", "Tavix i-Vorn"}},
        {2, {"Morlin", "Redsail"}},
        {4, {"Plotter Generic", "PowerCut", "Zintra"}},
        {5, {}}, // every brand
    };
    for (const auto& c : cases) {
        // The edition must be set before BuildCatalogue is called, and it is restored at the end
        // of each pass so that no case affects the next.
        const EditionScope edition(c.edition);
        CZR_NuboCutterCatalogue group(CZR_NuboCutterCatalogue::kCatalogueGroup);
        group.BuildCatalogue();
        std::vector<std::string> names;
        for (CZR_NuboCutter* brand : group.cutters)
            names.push_back(DisplayNameOf(*brand));
        if (c.names.empty())
            EXPECT_EQ(names.size(), 62u);
        else
            EXPECT_EQ(names, c.names) << c.edition;
    }
}

TEST(CatalogueGroupTest, GroupsAndMembers)
{
    CZR_NuboCutterCatalogue* group = CZR_NuboCutterCatalogue::CreateGroup(0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(CZR_NuboCutterCatalogue::CreateGroup(0), nullptr);
    EXPECT_EQ(CZR_NuboCutterCatalogue::FindGroup(0), group);
    // These cutters live on the stack. Two of them are still members when FreeAllGroups runs, so
    // freeing a group must leave its cutters alone; deleting them there would be undefined
    // behaviour.
    CZR_NuboCutter_Summa a;
    CZR_NuboCutter_Mutoh b;
    CZR_NuboCutter_Graphtec c;
    CZR_NuboCutter_Ioline outsider;
    EXPECT_TRUE(group->AddCutter(&a));
    EXPECT_FALSE(group->AddCutter(&a));
    EXPECT_FALSE(group->AddCutter(nullptr));
    group->AddCutter(&b);
    group->AddCutter(&c);
    // A cutter has to be a member before it can become current, and a refusal is reported by the
    // return value.
    EXPECT_FALSE(group->SetCurrentCutter(&outsider));
    EXPECT_TRUE(group->SetCurrentCutter(&b));
    // Graphtec/CraftROBO, Mutoh, Summa: removing the current makes the first of the rest current.
    EXPECT_TRUE(group->RemoveCutter(&b));
    // The Graphtec cutter was added last but sorts first by display name, so it takes over as
    // current, not the Summa that was added first.
    EXPECT_EQ(group->current, &c);
    EXPECT_FALSE(group->RemoveCutter(&b));
    // Null is a valid choice meaning that no cutter is current, so the call succeeds.
    EXPECT_TRUE(group->SetCurrentCutter(nullptr));
    EXPECT_EQ(group->current, nullptr);
    CZR_NuboCutterCatalogue::FreeAllGroups();
    EXPECT_EQ(CZR_NuboCutterCatalogue::FindGroup(0), nullptr);
}

// --- The user's list in the settings store

class UserListTest : public CatalogueTest {
protected:
    // Builds both groups first, then opens a registry key named after the running test, so that
    // the values written by one test do not turn up in the list read by another.
    void SetUp() override
    {
        CatalogueTest::SetUp();
        const std::u16string path = u"SOFTWARE\\Marlowen\\VinkoraPro\\UserListTests\\" +
                                    Utf8ToUtf16(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(key.Create(nubo::reg::Root::CurrentUser, path.c_str(), nubo::reg::KEY_ALL_ACCESS));
    }

    CZR_RegistryKey key;
};

// Three entries shrink to one: the unknown brand and the second graphtec are dropped, yet the read
// as a whole still succeeds. The entry numbers run from 0 up to total_cutters minus one.
TEST_F(UserListTest, UnknownAndRepeatedEntriesAreDropped)
{
    key.WriteDword(u"total_cutters", 3);
    key.WriteString(u"cutter0_company", u"graphtec");
    key.WriteString(u"cutter1_company", u"nosuchbrand");
    key.WriteString(u"cutter2_company", u"graphtec");
    key.WriteString(u"cutter_current", u"graphtec");
    ASSERT_TRUE(users->ReadUserList(key));
    ASSERT_EQ(users->cutters.size(), 1u);
    EXPECT_EQ(users->current, Brand(u"graphtec"));

    // A current brand that is in the catalogue but not in the list leaves none current.
    key.WriteString(u"cutter_current", u"summa");
    users->ReadUserList(key);
    EXPECT_EQ(users->current, nullptr);
}

TEST_F(UserListTest, WrittenListReadsBack)
{
    users->AddCutter(Brand(u"peldra"));
    users->AddCutter(Brand(u"tavix"));
    // The stored model is not the text passed here: "S24/48" goes in and "PeldraSx" is what the
    // store holds. For tavix, where nothing was selected, the model it starts with is written.
    Brand(u"peldra")->SelectModel(u"S24/48");
    users->SetCurrentCutter(Brand(u"tavix"));
    ASSERT_TRUE(users->WriteUserList(key));
    uint32_t total = 0;
    ASSERT_TRUE(key.ReadDword(u"total_cutters", total));
    EXPECT_EQ(total, 2u);
    WideStringBuffer text;
    ASSERT_TRUE(key.ReadString(u"cutter0_model", text));
    EXPECT_EQ(U8(text), "PeldraSx");
    ASSERT_TRUE(key.ReadString(u"cutter1_model", text));
    EXPECT_EQ(U8(text), "Vantor 24");

    CZR_NuboCutterCatalogue copy(9);
    // Read into a group of its own: the brands come from the catalogue group.
    ASSERT_TRUE(copy.ReadUserList(key));
    // Compares pointers, so the second group must list the same brand objects, not new ones of the
    // same class. A model chosen through one group is thus seen through the other.
    EXPECT_EQ(copy.cutters, users->cutters);
    EXPECT_EQ(copy.current, Brand(u"tavix"));
}

TEST_F(UserListTest, HostileCountsEndQuickly)
{
    // The count comes from the store and may be damaged. The reader must neither reserve memory
    // for it nor walk all of it; the single real entry is still read.
    key.WriteDword(u"total_cutters", 2000000000u);
    key.WriteString(u"cutter0_company", u"summa");
    ASSERT_TRUE(users->ReadUserList(key));
    EXPECT_EQ(users->cutters.size(), 1u);
}

TEST_F(UserListTest, LegacyListImportsOnce)
{
    CZR_RegistryKey settings;
    ASSERT_TRUE(settings.CreateSettingsKey(nubo::reg::KEY_ALL_ACCESS));
    // The marker for a finished import lies in the common settings key, not in the key of this
    // test, so it is cleared at the start and again at the end to let a later run import.
    settings.GetKey().DeleteValue(kLegacyCutterListImported);
    const fs::path file = TestFolder() / "Init_Cutter.xml";
    // Two of the five cutters survive: the entry without a company and the unknown one are
    // dropped, and the second cutters element is not read, so mutoh does not appear.
    const std::string list = "<setup><other/><cutters><cutter company=\"summa\" model=\"D\"/>"
                             "<cutter model=\"x\"/><cutter company=\"nobody\"/>"
                             "<cutter company=\"graphtec\" model=\"FC\"/></cutters>"
                             "<cutters><cutter company=\"mutoh\"/></cutters></setup>";
    WriteFileText(file, list);
    EXPECT_TRUE(users->ImportLegacyCutterList(PathOf(file)));
    ASSERT_EQ(users->cutters.size(), 2u);
    // Graphtec is the last usable entry of the file and also the first by display name.
    EXPECT_EQ(users->current, Brand(u"graphtec"));
    EXPECT_FALSE(fs::exists(file));

    // Removed by the user, then the file comes back (a read-only install keeps it): nothing returns.
    users->RemoveCutter(Brand(u"summa"));
    WriteFileText(file, list);
    EXPECT_FALSE(users->ImportLegacyCutterList(PathOf(file)));
    EXPECT_EQ(users->cutters.size(), 1u);
    EXPECT_FALSE(users->ImportLegacyCutterList(PathOf(TestFolder() / "missing.xml")));

    // A file that does not parse is deleted all the same.
    settings.GetKey().DeleteValue(kLegacyCutterListImported);
    WriteFileText(file, "<setup><cutters>");
    EXPECT_FALSE(users->ImportLegacyCutterList(PathOf(file)));
    EXPECT_FALSE(fs::exists(file));
    settings.GetKey().DeleteValue(kLegacyCutterListImported);
}

// The document side sees whatever is current in the user group, and null as long as nothing is.
// Margins can be asked for any brand object, including one that is not in the user's list.
TEST_F(UserListTest, DocumentsAndPreferencesReachTheUserGroup)
{
    NuboCutterCatalogueAccess& access = GetCutterCatalogueDocumentAccess();
    EXPECT_EQ(access.GetActiveCutter(), nullptr);
    users->AddCutter(Brand(u"silhouette"));
    users->AddCutter(Brand(u"summa"));
    users->SetCurrentCutter(Brand(u"silhouette"));
    EXPECT_EQ(access.GetActiveCutter(), Brand(u"silhouette"));
    double l = 0, r = 0, t = 0, b = 0;
    ASSERT_TRUE(access.GetMargins(*Brand(u"silhouette"), l, r, t, b));
    EXPECT_EQ(std::vector<double>({l, r, t, b}), std::vector<double>({0.2, 0.8, 0.2, 0.2}));
    access.GetMargins(*Brand(u"silhouette_cameo"), l, r, t, b);
    // The four variables still hold the silhouette values, which add up to 1.4, so a sum of zero
    // shows that the call wrote them anew.
    EXPECT_EQ(l + r + t + b, 0.0);
}

// --- Drivers

CZR_NuboDevice* FakeDevice(CZR_NuboCutter& brand)
{
    return reinterpret_cast<CZR_NuboDevice*>(&brand);
}

TEST_F(CatalogueTest, DriversComeFromTheMakerOfTheKind)
{
    CZR_NuboCutter* summa = Brand(u"summa");
    EXPECT_EQ(summa->CreateDevice(), nullptr);
    InstallCutterDeviceMaker(summa->kind, &FakeDevice);
    EXPECT_EQ(summa->CreateDevice(), reinterpret_cast<CZR_NuboDevice*>(summa));
    EXPECT_EQ(Brand(u"mutoh")->CreateDevice(), nullptr);
    // Installing null takes the maker away again. The makers are not part of the fixture, so one
    // left in place would still answer in later tests.
    InstallCutterDeviceMaker(summa->kind, nullptr);
    EXPECT_EQ(summa->CreateDevice(), nullptr);
}

} // namespace

namespace {

// Uses no fixture, because StartCutterCatalogue makes the two groups itself and a group number can
// be taken just once.
TEST(CatalogueStartTest, StartUpBuildsGroupsPluginsAndAccesses)
{
    const EditionScope edition(0);
    const fs::path folder = TestFolder() / "NUBOCutPlugins";
    CZR_RegistryKey key;
    ASSERT_TRUE(key.Create(nubo::reg::Root::CurrentUser, u"SOFTWARE\\Marlowen\\VinkoraPro\\StartTest",
                           nubo::reg::KEY_ALL_ACCESS));
    EXPECT_FALSE(GetUserCutterListAccess().ReadUserList(key)); // nothing installed yet
    ASSERT_TRUE(StartCutterCatalogue(PathOf(folder)));
    EXPECT_TRUE(fs::is_directory(folder));
    // A second start without a stop in between is refused, and the catalogue checked next still
    // has its 62 brands.
    EXPECT_FALSE(StartCutterCatalogue(PathOf(folder)));
    CZR_NuboCutterCatalogue* catalogue = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup);
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(catalogue->cutters.size(), 62u);

    key.WriteDword(u"total_cutters", 1);
    key.WriteString(u"cutter0_company", u"knk");
    key.WriteString(u"cutter_current", u"knk");
    EXPECT_TRUE(GetUserCutterListAccess().ReadUserList(key));
    EXPECT_EQ(GetCutterCatalogueDocumentAccess().GetActiveCutter(), catalogue->FindCutterByKey(u"knk"));

    // Stopping undoes both halves of the start: the groups are gone, and the two accesses fall
    // back to answering null and false, as before the start.
    StopCutterCatalogue();
    EXPECT_EQ(CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup), nullptr);
    EXPECT_EQ(GetCutterCatalogueDocumentAccess().GetActiveCutter(), nullptr);
    EXPECT_FALSE(GetUserCutterListAccess().ReadUserList(key));
}

} // namespace

} // namespace unity_CutterCatalogueTest
