// The preferences in the settings store: defaults, every value's round trip, the older forms,
// values of the wrong kind and hostile stores.

#include "PreferencesTestSupport.h"

#include "dialogs/preferences/PreferencesValues.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

namespace unity_PreferencesStoreTest {

using namespace preftest;
using nubo::reg::REG_BINARY;
using nubo::reg::REG_DWORD;
using nubo::reg::REG_SZ;

namespace {

// Maps a table row's form to the registry type its saved value must carry. Switches share the
// DWORD with numbers. Texts and codes both fall to the default branch: a code is an index in
// memory but is stored as its letters, such as "m".
uint32_t ExpectedType(PreferenceForm form)
{
    switch (form) {
    case PreferenceForm::Switch:
    case PreferenceForm::Number:
        return REG_DWORD;
    case PreferenceForm::Real:
        return REG_BINARY;
    default:
        return REG_SZ;
    }
}

// Gives every table value a value other than its default.
void ChangeEveryValue(CZR_NuboPreferences& prefs)
{
    // n counts the rows, so two numbers or reals never get the same offset: a number in row 1
    // grows by 1001 and one in row 3 by 1003. Two values swapped on the way to the store and back
    // would then be noticed.
    int n = 0;
    for (const PreferenceValue& value : GetPreferenceValues()) {
        ++n;
        switch (value.form) {
        case PreferenceForm::Switch:
            // Flipping works from any default, but a member named by two rows comes back to where
            // it started.
            prefs.*value.switchMember = !(prefs.*value.switchMember);
            break;
        case PreferenceForm::Number:
            prefs.*value.numberMember += 1000 + n;
            break;
        case PreferenceForm::Real:
            prefs.*value.realMember += 0.5 + n;
            break;
        // lang_code needs a value that loading accepts. It puts the language in upper case and
        // empties one that is no plain code, so a word like "changed" is kept for the other texts.
        case PreferenceForm::Text:
            (prefs.*value.textMember).Assign(value.textMember == &CZR_NuboPreferences::lang_code ? u"DE" : u"changed");
            break;
        case PreferenceForm::Code:
            // A code lives in a number member as an index into its row's list. The modulo keeps it
            // a valid index: with three codes, 2 becomes 0 and not 3, which would have no letters
            // to be stored under.
            prefs.*value.numberMember = (prefs.*value.numberMember + 1) % value.codeCount;
            break;
        }
    }
    // fx_auto_update is listed twice: the second flip undid the first.
    prefs.fx_auto_update = true;
}

} // namespace

// The fixture gives each test an empty store, so loading must succeed with nothing to read and
// leave the members at their defaults. The save that follows must then write the table's rows as
// well as the colours, counts and folders.
TEST_F(PreferencesTest, AnEmptyStoreLoadsTheDefaultsAndTheFirstSaveWritesEveryValue)
{
    CZR_NuboPreferences prefs;
    ASSERT_TRUE(prefs.LoadFromRegistry());
    EXPECT_TRUE(prefs.first_run);
    EXPECT_EQ(prefs.angle_constrain, 15.0);
    EXPECT_EQ(prefs.last_mat_xu, 1200);
    EXPECT_EQ(prefs.export_bg_color, 0xFFFFFF);
    EXPECT_EQ(prefs.current_workspace, 1);
    EXPECT_EQ(prefs.custcol[15], 0xFFFFFFu);
    EXPECT_TRUE(prefs.workspaces.empty());

    ASSERT_TRUE(prefs.SaveToRegistry());
    auto store = DumpStore();
    for (const PreferenceValue& value : GetPreferenceValues()) {
        // Presence is asserted before the value is looked up, because operator[] on the map would
        // quietly insert an empty value for a missing name.
        ASSERT_TRUE(store.count(value.name)) << Utf16ToUtf8(value.name);
        EXPECT_EQ(store[value.name].type, ExpectedType(value.form)) << Utf16ToUtf8(value.name);
    }
    // Both lists are empty, but their counts are still stored, as a DWORD of 0 in four bytes.
    EXPECT_EQ(store[u"total_workspaces"].data, (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(store[u"favorite_fonts"].data, (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(store[u"cutmpreset_jo"].data.size(), 4u) << "the code \"m\" with its terminator";
    // The two colour names are the ends of the array of custom colours, index 0 and index 15.
    for (const char16_t* name : {u"custcol_0", u"custcol_15", u"current_workspace", u"app_path", u"import_path",
                                 u"user_library_path", u"user_art_path"})
        EXPECT_TRUE(store.count(name)) << Utf16ToUtf8(name);
    EXPECT_FALSE(store.count(u"qq_npy")) << "no password, nothing enciphered";
    EXPECT_FALSE(store.count(u"stoken"));
    EXPECT_FALSE(store.count(u"last_mat_x")) << "older forms are read only";
}

// Changes the table's values and the lists, colours, secrets and layouts beside it, then compares
// twice: the loaded object with the saved one, and the store after a second save with the store
// after the first.
TEST_F(PreferencesTest, EveryValueSurvivesSaveAndLoadAndASecondSaveWritesTheSameStore)
{
    CZR_NuboPreferences saved;
    ChangeEveryValue(saved);
    saved.AddFavoriteFont(u"Liberation Sans");
    saved.AddFavoriteFont(u"Caladea");
    saved.custcol[3] = 0x123456;
    saved.qq_npy.Assign(u"s3cret pass");
    saved.share_username.Assign(u"maker@example.org");
    saved.stoken.Assign(u"token-abc");
    // The layout's values are chosen to be told apart after loading, and the two section lists
    // have the same length because unequal lists are saved without their sections.
    auto layout = std::make_unique<CZR_NuboWorkspaceLayout>();
    layout->name.Assign(u"Wide");
    layout->matUnits = 2;
    layout->matOrientation = 0;
    layout->matWU = 2400;
    layout->mainmax = true;
    layout->propi = {3, 1};
    layout->proph = {120, 80};
    // Saving writes a layout when this flag is set.
    layout->modified = true;
    ASSERT_TRUE(saved.AddOrReplaceWorkspace(layout));
    // Read after the layout was added, because adding one also changes current_workspace: it is 1
    // by default and 102 after three additions.
    const int32_t current = saved.current_workspace;
    ASSERT_TRUE(saved.SaveToRegistry());
    auto first = DumpStore();

    CZR_NuboPreferences loaded;
    ASSERT_TRUE(loaded.LoadFromRegistry());
    for (const PreferenceValue& value : GetPreferenceValues()) {
        SCOPED_TRACE(Utf16ToUtf8(value.name));
        CZR_NuboPreferences defaults;
        // Loading ignores values that are only written, so for those rows the loaded object must
        // show the default and not the changed value in the store.
        const CZR_NuboPreferences& expected = value.writeOnly ? defaults : saved;
        switch (value.form) {
        case PreferenceForm::Switch:
            EXPECT_EQ(loaded.*value.switchMember, expected.*value.switchMember);
            break;
        case PreferenceForm::Number:
        case PreferenceForm::Code:
            EXPECT_EQ(loaded.*value.numberMember, expected.*value.numberMember);
            break;
        case PreferenceForm::Real:
            // Exact comparison is right here: a real is stored as the raw bytes of the double, so
            // no digits are lost through text.
            EXPECT_EQ(loaded.*value.realMember, expected.*value.realMember);
            break;
        case PreferenceForm::Text:
            EXPECT_EQ(Text(loaded.*value.textMember), Text(expected.*value.textMember));
            break;
        }
    }
    EXPECT_EQ(Text(loaded.qq_npy), u"s3cret pass");
    EXPECT_EQ(Text(loaded.stoken), u"token-abc");
    ASSERT_EQ(loaded.favoriteFonts.Count(), 2u);
    // The second font added is still the second, so the order of the list is kept too.
    EXPECT_EQ(Text(*loaded.favoriteFonts.Get(1)), u"Caladea");
    EXPECT_EQ(loaded.custcol[3], 0x123456u);
    EXPECT_EQ(loaded.current_workspace, current);
    ASSERT_EQ(loaded.workspaces.size(), 1u);
    const CZR_NuboWorkspaceLayout& back = *loaded.workspaces[0];
    EXPECT_EQ(Text(back.name), u"Wide");
    EXPECT_EQ(back.matUnits, 2);
    EXPECT_EQ(back.matOrientation, 0);
    EXPECT_EQ(back.matWU, 2400);
    EXPECT_TRUE(back.mainmax);
    EXPECT_EQ(back.propi, (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(back.proph, (std::vector<int32_t>{120, 80}));
    EXPECT_FALSE(back.modified) << "loaded layouts are not modified";

    // The loaded object writes what it read (the enciphered values get fresh counter blocks).
    loaded.workspaces[0]->modified = true;
    // Loading cleared the layout's modified flag. Setting it again makes this save write the
    // layout anew; otherwise the comparison could only find the values left by the first save.
    ASSERT_TRUE(loaded.SaveToRegistry());
    auto second = DumpStore();
    // The bytes of these two differ between saves of the same text, so they are taken out of both
    // maps and do not disturb the comparison of values or of sizes.
    for (const char16_t* name : {u"qq_npy", u"stoken"}) {
        first.erase(name);
        second.erase(name);
    }
    // The first save wrote the changed choices and the second wrote the defaults the loaded object
    // started with. They must therefore differ, and are then removed so that the rest can be
    // compared for equality.
    for (const PreferenceValue& value : GetPreferenceValues())
        if (value.writeOnly) {
            EXPECT_FALSE(first[value.name] == second[value.name]) << "start each run at the default";
            first.erase(value.name);
            second.erase(value.name);
        }
    for (const auto& [name, value] : first)
        EXPECT_TRUE(second[name] == value) << Utf16ToUtf8(name);
    // The loop looks only from the first store to the second. Equal sizes also rule out names that
    // the second save added.
    EXPECT_EQ(first.size(), second.size());
}

// Two objects stand for two running copies of the program. Each save must bring in what its own
// copy changed and leave alone what the other copy stored in the meantime.
TEST_F(PreferencesTest, TwoCopiesOnOneHomeKeepEachOthersChanges)
{
    {
        // Fills the store with the defaults first, so both copies read the same complete set of
        // values and not an empty store.
        CZR_NuboPreferences start;
        ASSERT_TRUE(start.LoadFromRegistry());
        ASSERT_TRUE(start.SaveToRegistry());
    }
    // The recent list keeps only projects that are there.
    const std::filesystem::path one = Folder() / "one.nubo", two = Folder() / "two.nubo";
    // Both files must exist before they are added, or the recent list would not keep them.
    for (const auto& path : {one, two})
        std::ofstream(path) << "x";
    CZR_NuboPreferences first, second;
    ASSERT_TRUE(first.LoadFromRegistry());
    // The second copy loads before the first one saves. From here on it holds old values for what
    // the first copy is about to change, such as 15.0 for angle_constrain.
    ASSERT_TRUE(second.LoadFromRegistry());
    first.angle_constrain = 30.0;
    first.custcol[2] = 0x123456;
    first.AddFavoriteFont(u"Caladea");
    ASSERT_TRUE(first.recentProjects.AddRecent(PathOf(one)));
    ASSERT_TRUE(first.SaveToRegistry());
    // The second copy quits last, with a change of its own.
    second.nudge_increment = 0.25;
    ASSERT_TRUE(second.recentProjects.AddRecent(PathOf(two)));
    // If this save wrote every member, it would put back 15.0, the old colour and an empty font
    // list over the first copy's changes.
    ASSERT_TRUE(second.SaveToRegistry());

    CZR_NuboPreferences after;
    ASSERT_TRUE(after.LoadFromRegistry());
    EXPECT_EQ(after.angle_constrain, 30.0) << "the first copy's change stays";
    EXPECT_EQ(after.nudge_increment, 0.25);
    EXPECT_EQ(after.custcol[2], 0x123456u) << "the first copy's colours stay";
    ASSERT_EQ(after.favoriteFonts.Count(), 1u) << "and its favourite font";
    std::vector<std::u16string> recent;
    for (size_t i = 0; i < after.recentProjects.GetCount(); ++i)
        recent.emplace_back(after.recentProjects.GetAt(i)->GetText());
    // The lists are merged with the newest first: two.nubo was added by the later save, and
    // one.nubo stays behind it although the second copy never read it.
    EXPECT_EQ(recent, (std::vector<std::u16string>{PathOf(two).GetString(), PathOf(one).GetString()}));

    // A value set back to what this copy read is written too when the other copy changed it.
    second.angle_constrain = 45.0;
    // The second copy read 15.0 and the first copy stored 30.0. The new 45.0 differs from both,
    // and the later save wins.
    ASSERT_TRUE(second.SaveToRegistry());
    // Loads into an object that already holds 30.0, so a repeated load must also replace values
    // read earlier.
    ASSERT_TRUE(after.LoadFromRegistry());
    EXPECT_EQ(after.angle_constrain, 45.0);
}

// Each row of the table writes raw values into an empty store, loads a new object from it and
// checks the members. The rows bypass SaveToRegistry, so they can hold older names, wrong types
// and incomplete sets that a save would not write.
TEST_F(PreferencesTest, StoredFixturesLoadAsTheProgramExpects)
{
    // The row's text names the case in a failure message. The store function runs before the load
    // and the check function after it.
    struct Case {
        const char* what;
        std::function<void()> store;
        std::function<void(CZR_NuboPreferences&)> check;
    };
    const Case cases[] = {
        {"older whole-inch mat size", [] { PutDword(u"last_mat_x", 12), PutDword(u"last_mat_y", 24); },
         [](CZR_NuboPreferences& p) {
             // The older names hold whole inches and the members hundredths of an inch: 12 gives
             // 1200 and 24 gives 2400. As 1200 is also the default width, it is the height that
             // shows the scaling more clearly.
             EXPECT_EQ(p.last_mat_xu, 1200);
             EXPECT_EQ(p.last_mat_yu, 2400);
         }},
        {"newer width replaces the older one",
         [] { PutDword(u"last_mat_x", 12), PutDword(u"last_mat_y", 24), PutDword(u"last_mat_xu", 900); },
         [](CZR_NuboPreferences& p) {
             // Each side is settled by itself: the width comes from the newer name as 900, while
             // the height still comes from the older 24 inches.
             EXPECT_EQ(p.last_mat_xu, 900);
             EXPECT_EQ(p.last_mat_yu, 2400);
         }},
        {"older size needs both", [] { PutDword(u"last_mat_x", 12); },
         [](CZR_NuboPreferences& p) { EXPECT_EQ(p.last_mat_xu, 1200); }},
        {"fx_auto_update is read last", [] { PutDword(u"fx_auto_update_preview", 1), PutDword(u"fx_auto_update", 0); },
         [](CZR_NuboPreferences& p) { EXPECT_FALSE(p.fx_auto_update); }},
        {"codes compare exactly", [] { PutText(u"grip_mode", u"ADV"); },
         [](CZR_NuboPreferences& p) { EXPECT_EQ(p.grip_mode, 0); }},
        {"a known code", [] { PutText(u"grip_mode", u"adv"), PutText(u"dropper_sample", u"s"); },
         [](CZR_NuboPreferences& p) {
             // The members hold the place of the code in its list, counted from 0: "adv" is the
             // second grip mode and "s" the third dropper sample.
             EXPECT_EQ(p.grip_mode, 1);
             EXPECT_EQ(p.dropper_sample, 2);
         }},
        {"unknown trace mode gives the first", [] { PutText(u"trace_m", u"zz"); },
         [](CZR_NuboPreferences& p) { EXPECT_EQ(p.trace_m, 0); }},
        {"written-only choices are not read",
         [] { PutText(u"cutcolor_c", u"s"), PutDword(u"cutmpreset", 1), PutText(u"cutmpreset_jo", u"n"); },
         [](CZR_NuboPreferences& p) {
             // The stored values all differ from the defaults, so a load that read any of them
             // would show. The default of cutmpreset_jo is index 1, the code "m" that a first save
             // writes.
             EXPECT_EQ(p.cutcolor_c, 0);
             EXPECT_FALSE(p.cutmpreset);
             EXPECT_EQ(p.cutmpreset_jo, 1);
         }},
        {"a DWORD where a real belongs", [] { PutDword(u"angle_constrain", 30), PutDword(u"nudge_increment", 0); },
         [](CZR_NuboPreferences& p) {
             // A real is accepted only as binary. The DWORDs 30 and 0 are not converted, and both
             // members keep their defaults.
             EXPECT_EQ(p.angle_constrain, 15.0);
             EXPECT_EQ(p.nudge_increment, 0.01);
         }},
        {"a text where a switch belongs", [] { PutText(u"show_grid", u"0"); },
         [](CZR_NuboPreferences& p) { EXPECT_TRUE(p.show_grid); }},
        {"a binary of four bytes where a number belongs",
         [] {
             // Four bytes would fit a DWORD exactly, so this shows that the stored type decides
             // and not the size.
             const uint32_t v = 5;
             Put(u"svg_dpi", REG_BINARY, &v, 4);
         },
         [](CZR_NuboPreferences& p) { EXPECT_EQ(p.svg_dpi, 2); }},
        // Earlier versions stored 0 (72 dpi) at every exit and read SVG at 72 whatever it said:
        // without this version's mark that 0 is the old default and becomes 96; with it, a choice.
        {"an svg_dpi of 0 from an earlier version", [] { PutDword(u"svg_dpi", 0); },
         [](CZR_NuboPreferences& p) { EXPECT_EQ(p.svg_dpi, 2); }},
        {"an svg_dpi of 0 chosen in this version", [] { PutDword(u"svg_dpi", 0), PutDword(u"svg_dpi_css", 1); },
         [](CZR_NuboPreferences& p) { EXPECT_EQ(p.svg_dpi, 0); }},
        {"another svg_dpi of an earlier version stays", [] { PutDword(u"svg_dpi", 1); },
         [](CZR_NuboPreferences& p) { EXPECT_EQ(p.svg_dpi, 1); }},
        {"any non-zero number is true", [] { PutDword(u"outlines_only", 7); },
         [](CZR_NuboPreferences& p) { EXPECT_TRUE(p.outlines_only); }},
        {"language in lower case", [] { PutText(u"lang_code", u"de"); },
         [](CZR_NuboPreferences& p) { EXPECT_EQ(Text(p.lang_code), u"DE"); }},
        {"a language that could leave a folder", [] { PutText(u"lang_code", u"../x"); },
         [](CZR_NuboPreferences& p) { EXPECT_EQ(Text(p.lang_code), u""); }},
        {"layouts stop at the first missing id",
         [] {
             // The count promises three layouts, but w1_id is missing. Reading ends there, so
             // neither the named layout 1 nor the complete layout 2 is loaded.
             PutDword(u"total_workspaces", 3);
             PutDword(u"w0_id", 0), PutText(u"w0_name", u"A");
             PutText(u"w1_name", u"B");
             PutDword(u"w2_id", 2), PutText(u"w2_name", u"C");
         },
         [](CZR_NuboPreferences& p) {
             ASSERT_EQ(p.workspaces.size(), 1u);
             EXPECT_EQ(Text(p.workspaces[0]->name), u"A");
         }},
        {"older layout sizes in whole units",
         [] {
             // Both generations of size are present. The reals in inches win over 500 and 600:
             // 12.345 becomes 1234, not 1235, and 24.0 becomes 2400. The codes "h" and "mm" become
             // the indexes 0 and 1.
             PutDword(u"total_workspaces", 1), PutDword(u"w0_id", 0);
             PutDword(u"w0_matWU", 500), PutDword(u"w0_matHU", 600);
             PutReal(u"w0_matW", 12.345), PutReal(u"w0_matH", 24.0);
             PutText(u"w0_matOrientation", u"h"), PutText(u"w0_matUnits", u"mm");
         },
         [](CZR_NuboPreferences& p) {
             ASSERT_EQ(p.workspaces.size(), 1u);
             EXPECT_EQ(p.workspaces[0]->matWU, 1234);
             EXPECT_EQ(p.workspaces[0]->matHU, 2400);
             EXPECT_EQ(p.workspaces[0]->matOrientation, 0);
             EXPECT_EQ(p.workspaces[0]->matUnits, 1);
         }},
        {"stored paths replace the library folders",
         [] { PutText(u"user_library_path", u"/data/lib"), PutText(u"user_art_path", u"/data/art"); },
         [](CZR_NuboPreferences& p) {
             EXPECT_EQ(p.libraryFolder.GetString(), u"/data/lib");
             EXPECT_EQ(p.artworkFolder.GetString(), u"/data/art");
         }},
    };
    // A failed assertion inside a row's functions ends only that function and the next row still
    // runs. A load that fails ends the whole test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one store. Without this, values of an earlier row, such as last_mat_xu,
        // would take part in the later ones.
        ClearStore();
        c.store();
        CZR_NuboPreferences prefs;
        // Starts away from the first mode, so the row with the code "zz" can tell "an unknown code
        // selects index 0" from "an unknown code leaves the member alone".
        prefs.trace_m = 2;
        ASSERT_TRUE(prefs.LoadFromRegistry());
        c.check(prefs);
    }
}

// Loading is not read-only: nothing is saved here, yet the stored program folder is replaced and
// the missing import folder is written.
TEST_F(PreferencesTest, ProgramAndImportFoldersAreStoredWhenTheyMoved)
{
    PutText(u"app_path", u"/somewhere/else");
    CZR_NuboPreferences prefs;
    ASSERT_TRUE(prefs.LoadFromRegistry());
    // The stored text takes two bytes for each UTF-16 unit and two for the terminator, so a folder
    // of 10 units fills 22 bytes. The size is compared, not the text itself.
    EXPECT_EQ(Get(u"app_path").data.size(), (prefs.programFolder.GetString().size() + 1) * 2);
    EXPECT_TRUE(Has(u"import_path"));
}

// A layout's values are stored under names that begin with its place in the list, w0_, w1_ and so
// on. The test follows what that means for adding, removing and replacing layouts.
TEST_F(PreferencesTest, LayoutsAreWrittenWhenModifiedAndKeepTheirPlaces)
{
    CZR_NuboPreferences prefs;
    for (const char16_t* name : {u"One", u"Two", u"Three"}) {
        auto layout = std::make_unique<CZR_NuboWorkspaceLayout>();
        layout->name.Assign(name);
        layout->modified = true;
        ASSERT_TRUE(prefs.AddOrReplaceWorkspace(layout));
        EXPECT_FALSE(layout) << "appended: the preferences took it";
    }
    // The layout added last, at index 2, has become the current one.
    EXPECT_EQ(prefs.current_workspace, 102);
    // One layout with unequal section lists is saved without sections.
    prefs.workspaces[2]->propi = {1, 2};
    prefs.workspaces[2]->proph = {50};
    ASSERT_TRUE(prefs.SaveToRegistry());
    // Two entries in propi against one in proph: neither the number of sections nor the first
    // entry is written, so a load can't pair an index with a height that isn't there.
    EXPECT_FALSE(Has(u"w2_propsplits"));
    EXPECT_FALSE(Has(u"w2_propi0"));
    EXPECT_TRUE(Has(u"w0_propsplits")) << "empty lists are equal";

    // Removing "One" moves "Two" from w1_ to w0_ and "Three" from w2_ to w1_. Both must be marked
    // modified, or the next save would leave the old values under their new names.
    ASSERT_TRUE(prefs.RemoveWorkspace(prefs.workspaces[0].get()));
    EXPECT_FALSE(prefs.RemoveWorkspace(nullptr));
    EXPECT_TRUE(prefs.workspaces[0]->modified);
    EXPECT_TRUE(prefs.workspaces[1]->modified);
    ASSERT_TRUE(prefs.SaveToRegistry());

    CZR_NuboPreferences loaded;
    ASSERT_TRUE(loaded.LoadFromRegistry());
    ASSERT_EQ(loaded.workspaces.size(), 2u);
    EXPECT_EQ(Text(loaded.workspaces[0]->name), u"Two");
    EXPECT_EQ(Text(loaded.workspaces[1]->name), u"Three");
    // The lowest byte of the DWORD comes first, so a count of 2 shows in data[0].
    EXPECT_EQ(Get(u"total_workspaces").data[0], 2);

    // Same name in other letters: the values are copied over, the caller keeps its record.
    auto again = std::make_unique<CZR_NuboWorkspaceLayout>();
    // Names are matched without regard to case, so this replaces "Three" and takes over the new
    // spelling too. The caller's pointer tells the two outcomes apart: emptied when the layout was
    // appended, still set when its values were copied.
    again->name.Assign(u"THREE");
    again->mainw = 999;
    ASSERT_TRUE(loaded.AddOrReplaceWorkspace(again));
    ASSERT_TRUE(again);
    ASSERT_EQ(loaded.workspaces.size(), 2u);
    EXPECT_EQ(loaded.workspaces[1]->mainw, 999);
    EXPECT_EQ(Text(loaded.workspaces[1]->name), u"THREE");
    // With two layouts, 2 is the first index past the end. It and a negative index give null and
    // no access outside the list.
    EXPECT_EQ(loaded.GetWorkspace(2), nullptr);
    EXPECT_EQ(loaded.GetWorkspace(-1), nullptr);
    std::unique_ptr<CZR_NuboWorkspaceLayout> none;
    EXPECT_FALSE(loaded.AddOrReplaceWorkspace(none));
}

// A reset is partial. The first-run flag, the language, the custom mat text and the layouts stay;
// the checked numbers and codes return to their defaults, and the favourite fonts, session names
// and token are emptied.
TEST_F(PreferencesTest, ResetKeepsTheRunsOwnValuesAndLayouts)
{
    CZR_NuboPreferences prefs;
    ChangeEveryValue(prefs);
    // The default is true, so false after the reset proves that the flag was kept.
    prefs.first_run = false;
    prefs.AddFavoriteFont(u"X");
    prefs.sessionNames.Add(u"Y");
    auto layout = std::make_unique<CZR_NuboWorkspaceLayout>();
    ASSERT_TRUE(prefs.AddOrReplaceWorkspace(layout));
    prefs.stoken.Assign(u"t");
    prefs.ResetToDefaults();
    EXPECT_FALSE(prefs.first_run);
    EXPECT_EQ(Text(prefs.lang_code), u"DE");
    EXPECT_EQ(Text(prefs.last_mat_custom), u"changed");
    EXPECT_EQ(prefs.workspaces.size(), 1u);
    EXPECT_EQ(prefs.angle_constrain, 15.0);
    EXPECT_EQ(prefs.svg_dpi, 2);
    EXPECT_EQ(prefs.grip_mode, 0);
    EXPECT_EQ(prefs.favoriteFonts.Count(), 0u);
    EXPECT_EQ(prefs.sessionNames.Count(), 0u);
    EXPECT_EQ(Text(prefs.stoken), u"");
    // The folders are not left empty by a reset: they get their standard places again, of which
    // only the end is compared because the start depends on the machine.
    EXPECT_FALSE(prefs.myDesignsFolder.IsEmpty());
    EXPECT_TRUE(prefs.myDesignsFolder.GetString().ends_with(u"/Marlowen/My Designs"));
    EXPECT_TRUE(prefs.libraryFolder.GetString().ends_with(u"/Marlowen/Library"));
}

// Puts counts, numbers, texts and blobs at or beyond their limits into one store. The load must
// still succeed as a whole and replace or cut just the values it can't use.
TEST_F(PreferencesTest, HostileStoresLoadInBoundedTime)
{
    const uint32_t huge = 0x7FFFFFFF;
    PutDword(u"total_workspaces", huge);
    PutDword(u"favorite_fonts", 0x80000000u); // negative: none
    PutDword(u"w0_id", 0);
    // No w0_propi0 exists, so reading the sections has to end at the first missing entry and not
    // after 2147483647 rounds. The same goes for the layouts, of which only w0_id is there.
    PutDword(u"w0_propsplits", huge);
    // Scaled to hundredths, 1073741824 inches would be 107374182400, far beyond a 32-bit number.
    // The size is dropped and the default 1200 stays.
    PutDword(u"last_mat_x", 1u << 30);
    PutDword(u"last_mat_y", 1u << 30);
    // The width is not a number while the height is valid. The layout is still loaded, with its
    // width at the default of 1200.
    PutReal(u"w0_matW", std::numeric_limits<double>::quiet_NaN());
    PutReal(u"w0_matH", 12.0);
    PutReal(u"angle_constrain", std::numeric_limits<double>::quiet_NaN());
    PutReal(u"nudge_increment", std::numeric_limits<double>::infinity());
    const std::u16string big(1 << 19, u'x'); // 1 MB of text
    PutText(u"share_username", big);
    // A font is present, but the negative count above must keep it from being read.
    PutText(u"favfont0", big);
    // The emoji is a surrogate pair, so the text has 512 units. Where the length limit would fall
    // between its halves, both must go, leaving the 510 letters.
    std::u16string split(510, u'a');
    split += u"\U0001F600";
    PutText(u"last_mat_custom", split);
    // Too short to be an enciphered value; the next but one line stores one with no bytes at all.
    // Both must load as empty text without making the load fail.
    const uint8_t shortBlob[10] = {1, 2, 3};
    Put(u"qq_npy", REG_BINARY, shortBlob, sizeof shortBlob);
    Put(u"stoken", REG_BINARY, shortBlob, 0);

    // A steady clock is used because a change of the system time during the test can't move it.
    const auto start = std::chrono::steady_clock::now();
    CZR_NuboPreferences prefs;
    ASSERT_TRUE(prefs.LoadFromRegistry());
    // Generous: the point is that the counts are not followed for two billion rounds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    EXPECT_EQ(prefs.workspaces.size(), 1u);
    EXPECT_EQ(prefs.favoriteFonts.Count(), 0u);
    EXPECT_EQ(prefs.share_username.Length(), kPreferenceTextLimit);
    EXPECT_EQ(prefs.last_mat_custom.Length(), 510u) << "the pair is not split";
    EXPECT_EQ(prefs.last_mat_xu, 1200) << "too large to scale";
    EXPECT_EQ(prefs.workspaces[0]->matWU, 1200);
    EXPECT_EQ(prefs.angle_constrain, 15.0);
    EXPECT_EQ(prefs.nudge_increment, 0.01);
    EXPECT_EQ(Text(prefs.qq_npy), u"");
    EXPECT_EQ(Text(prefs.stoken), u"");
}

TEST_F(PreferencesTest, WithoutAStoreNothingChanges)
{
    // A config "folder" that is a file: the store cannot be made.
    const std::string file = (Folder() / "blocked").string();
    // A folder can't be created below a regular file, so opening or creating the store fails for
    // every user, whatever the permissions.
    WriteFileText(file, "x");
    ScopedEnvironment config("XDG_CONFIG_HOME", file.c_str());
    // The variable has to be set first and the default store dropped after it, in the order SetUp
    // uses, so that the next access looks in the new place.
    nubo::reg::Store::ResetDefault();
    CZR_NuboPreferences prefs;
    // Differs from the default of 2, so a failed load that reset the members before giving up
    // would be seen.
    prefs.svg_dpi = 3;
    EXPECT_FALSE(prefs.LoadFromRegistry());
    EXPECT_EQ(prefs.svg_dpi, 3);
    EXPECT_FALSE(prefs.SaveToRegistry());
    EXPECT_FALSE(prefs.ReadLanguageCode());
}

} // namespace unity_PreferencesStoreTest
