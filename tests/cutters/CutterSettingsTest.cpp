/*
 * Checks the settings of a single cutter model and the tool data inside them, on objects made
 * afresh in each test, without a catalogue or a settings store. Lengths are kept in device steps,
 * so the steps-per-inch fields lie beneath the offset, blade and list text checks alike. Resets
 * pick groups of fields by a bit mask, while presets move values into and out of the tool
 * according to their own flag bits. The drop list tests need a live RecordingDropLists, which
 * captures what the fill methods send to the common drop list access.
 */
#include "cutters/CutterSettings.h"
#include "tests/cutters/CutterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace unity_CutterSettingsTest {

namespace {

using Settings = CZR_NuboCutterSettings;
using Tool = CZR_NuboCutterSettingsToolData;
using Blade = CZR_NuboBladePreset;
using Material = CZR_NuboCutMaterialPreset;

// The default of 1016 steps per inch makes 40 steps per millimetre, so 1 inch and 25.4 mm both
// give 1016 steps. A unit other than inch or millimetre, even a negative one, passes the value
// through unchanged.
TEST(CutterSettingsUnits, ConvertBetweenInchesMillimetresAndDeviceSteps)
{
    Settings settings(nullptr, u"M");
    EXPECT_DOUBLE_EQ(settings.ToDeviceX(1.0, Settings::kUnitInch), 1016.0);
    EXPECT_DOUBLE_EQ(settings.ToDeviceX(25.4, Settings::kUnitMm), 1016.0);
    EXPECT_DOUBLE_EQ(settings.FromDeviceX(1016.0, Settings::kUnitMm), 25.4);
    EXPECT_DOUBLE_EQ(settings.FromDeviceX(508.0, Settings::kUnitInch), 0.5);
    for (int32_t unit : {2, 7, -1}) {
        EXPECT_DOUBLE_EQ(settings.ToDeviceX(3.5, unit), 3.5);
        EXPECT_DOUBLE_EQ(settings.FromDeviceY(3.5, unit), 3.5);
    }
    // The axes keep their own resolutions.
    settings.units_inchy = 2032;
    EXPECT_DOUBLE_EQ(settings.ToDeviceY(1.0, Settings::kUnitInch), 2032.0);
    EXPECT_DOUBLE_EQ(settings.ToDeviceX(1.0, Settings::kUnitInch), 1016.0);
    settings.SetStepsPerInch(404);
    EXPECT_EQ(settings.units_inch, 404);
    EXPECT_EQ(settings.units_inchx, 404);
    EXPECT_EQ(settings.units_inchy, 404);
}

TEST(CutterSettingsUnits, OriginOffsetRoundsHalfAwayFromZero)
{
    Settings settings(nullptr, u"M");
    // The halves tell the rounding modes apart: truncation and rounding to even would both give 2
    // and -2 here, not 3 and -3.
    EXPECT_TRUE(settings.SetOriginOffset(2.5, -2.5, Settings::kUnitDevice));
    EXPECT_EQ(settings.origin_offset_x, 3);
    EXPECT_EQ(settings.origin_offset_y, -3);
    settings.SetOriginOffset(1.0, 0.5, Settings::kUnitInch);
    EXPECT_EQ(settings.origin_offset_x, 1016);
    EXPECT_EQ(settings.origin_offset_y, 508);
    double x = 0, y = 0;
    settings.GetOriginOffset(&x, &y, Settings::kUnitMm);
    EXPECT_DOUBLE_EQ(x, 25.4);
    // The offset is held as whole steps and converted on the way out: 508 / 1016 * 25.4 = 12.7.
    EXPECT_DOUBLE_EQ(y, 12.7);
    // Values far outside the device range saturate instead of wrapping.
    settings.SetOriginOffset(1e12, -std::numeric_limits<double>::infinity(), Settings::kUnitDevice);
    // Converting a double outside the int32_t range is undefined behaviour in C++, so the value
    // has to be limited before the conversion, infinity included.
    EXPECT_EQ(settings.origin_offset_x, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(settings.origin_offset_y, std::numeric_limits<int32_t>::min());
}

TEST(CutterSettingsUnits, BladeValuesInMillimetres)
{
    Settings settings(nullptr, u"M");
    // The default blade offset is 12 steps, which is 0.3 mm at 1016 steps per inch. The setter
    // stores fractions of a step: 0.25 mm becomes 10 steps without any rounding to whole ones.
    EXPECT_NEAR(settings.GetBladeOffsetMm(0), 12.0 / 1016.0 * 25.4, 1e-12);
    settings.SetBladeOffsetMm(0.25, 0);
    EXPECT_DOUBLE_EQ(settings.tool.blade_offset, 0.25 / 25.4 * 1016.0);
    settings.SetOvercutMm(1.0, 0);
    EXPECT_NEAR(settings.GetOvercutMm(0), 1.0, 1e-12);
    settings.tool.blade_overcut = 39.9;
    // Whole steps are obtained by cutting off the fraction, so 39.9 gives 39 and not 40.
    EXPECT_EQ(settings.GetOvercutSteps(0), 39);
    EXPECT_TRUE(settings.HasOvercut(0));
    settings.tool.blade_overcut = 0.0;
    EXPECT_FALSE(settings.HasOvercut(0));
    settings.tool.quality_index = 4;
    // The base model has no names for its qualities and prints the index itself, which is why a
    // negative index also gives a text.
    EXPECT_EQ(U8(settings.GetQualityName(0)), "4");
    EXPECT_EQ(U8(settings.QualityIndexToName(-2)), "-2");
}

// The base settings hold exactly one tool. SetCurrentTool refuses any index but 0 and leaves
// current_tool as it was, while GetTool ignores the index and returns that one tool.
TEST(CutterSettingsTools, OneToolServesEveryIndex)
{
    Settings settings(nullptr, u"M");
    EXPECT_FALSE(settings.SetCurrentTool(1));
    EXPECT_FALSE(settings.SetCurrentTool(-1));
    EXPECT_EQ(settings.current_tool, 0);
    EXPECT_TRUE(settings.SetCurrentTool(0));
    EXPECT_EQ(settings.GetTool(5), &settings.tool);
    // The tool points back to the settings that own it.
    EXPECT_EQ(settings.tool.settings, &settings);
}

// Mask 0x1000 covers the cut options, among them passes, the action after the cut and mirroring,
// but not cutmode, which therefore keeps its changed value.
TEST(CutterSettingsReset, MaskSelectsGroups)
{
    Settings settings(nullptr, u"M");
    settings.cutmode = Settings::CUTMODE_CENTER;
    settings.tool.passes = 4;
    settings.aftercut = Settings::kAfterCutNothing;
    settings.cut_mirrorh = true;
    settings.ResetDefaults(0x1000);
    EXPECT_EQ(settings.cutmode, Settings::CUTMODE_CENTER);
    EXPECT_EQ(settings.tool.passes, 1);
    EXPECT_EQ(settings.aftercut, Settings::kAfterCutRewind);
    EXPECT_FALSE(settings.cut_mirrorh);

    // Some values go back with every reset, whatever the mask.
    settings.tool.quality_index = 3;
    settings.tool.blade_offset_index = 2;
    settings.tool.blade_overcut_index = 1;
    settings.connection_kinds = 0x3f;
    settings.overcut_mode = 1;
    settings.units_inchx = 100;
    settings.ResetDefaults(0);
    EXPECT_EQ(settings.tool.quality_index, 0);
    EXPECT_EQ(settings.tool.blade_offset_index, 0);
    EXPECT_EQ(settings.tool.blade_overcut_index, 0);
    EXPECT_EQ(settings.connection_kinds, Settings::kOffersUsb);
    EXPECT_EQ(settings.overcut_mode, 0);
    // The resolution belongs to a group of its own, so a mask of 0 leaves it at 100 while the
    // fields checked before it go back.
    EXPECT_EQ(settings.units_inchx, 100);
}

// The controller dialogs' three switches come back, with the cut options, as the model's feature
// bits give them.
TEST(CutterSettingsReset, ControllerSwitchesFollowTheModelsFeatureBits)
{
    const struct {
        uint32_t bits;
        bool keepAlive, bladeToPointer;
        int32_t side;
    } cases[] = {
        {0, false, false, Settings::kToolSideLeft},
        {Settings::kFeatureKeepAlive | Settings::kFeatureToolOnRight, true, false, Settings::kToolSideRight},
        {Settings::kFeatureBladeToPointer, false, true, Settings::kToolSideLeft},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        Settings settings(nullptr, u"M");
        settings.feature_flags = c.bits;
        // Each switch starts at the opposite of what is expected, so a reset that forgets one of
        // them fails instead of passing by chance.
        settings.keep_alive = !c.keepAlive;
        settings.blade_to_pointer = !c.bladeToPointer;
        // For a whole number, 1 - side can never equal side, so the starting value is wrong in
        // each case.
        settings.tool_side = 1 - c.side;
        // A mask for another group must leave the switches alone; without this step, a reset that
        // ignored its mask would go unnoticed.
        settings.ResetDefaults(0x10);
        EXPECT_NE(settings.tool_side, c.side) << "another group leaves them";
        settings.ResetDefaults(0x1000);
        EXPECT_EQ(settings.keep_alive, c.keepAlive);
        EXPECT_EQ(settings.blade_to_pointer, c.bladeToPointer);
        EXPECT_EQ(settings.tool_side, c.side);
    }
}

// Moves fields of many groups away from their defaults, resets everything and compares. A new
// field with a default should be changed in the first half as well as checked in the second, or
// the check proves nothing about the reset.
TEST(CutterSettingsReset, EveryGroupHasItsDefaults)
{
    Settings settings(nullptr, u"M");
    settings.units_inchx = settings.units_inchy = 5;
    settings.compensation_bladewidth = 1;
    settings.tool.blade_offset = 0;
    settings.p2c_regmarks = 0;
    settings.origin_offset_x = 9;
    settings.laser_offsety = 9;
    settings.scoring_pressurev = 1;
    settings.preview_speedv = 1;
    settings.comm_params.baudRate = 115200;
    settings.comm_params.flow = 1;
    settings.connection_type = kConnectionSerial;
    settings.ports[Settings::PORT_SERIAL].number = 4;
    settings.ports[Settings::PORT_SERIAL].kind = kConnectionUsb;
    settings.ports[Settings::PORT_SERIAL].path.Assign(u"/dev/ttyS3");
    settings.cutmode = Settings::CUTMODE_ORIGIN;
    settings.tool.holder_type = Tool::kHolderPen;
    settings.tool.force_cutdraw = true;
    settings.curve_resolution = Settings::kResolutionHigh;
    settings.command_lang = Settings::kLanguageHpgl;
    settings.comm_speed = Settings::kSpeedSlow;
    settings.use_simple_speed_force = true;
    settings.jog_fast = 1;
    settings.use_move_speed = true;
    settings.move_speedv = 9;

    // 0x40000 and 0x80000 select nothing of the base model.
    Settings untouched(nullptr, u"N");
    untouched.cutmode = Settings::CUTMODE_ORIGIN;
    untouched.ResetDefaults(0xC0000);
    EXPECT_EQ(untouched.cutmode, Settings::CUTMODE_ORIGIN);

    // Runs after all the changes, so each check below on a field altered above depends on this one
    // call.
    settings.ResetDefaults(Settings::kResetAll);
    EXPECT_EQ(settings.units_inchx, 1016);
    EXPECT_EQ(settings.units_inchy, 1016);
    EXPECT_EQ(settings.compensation_bladewidth, 28);
    EXPECT_EQ(settings.compensation_minangle, 33);
    EXPECT_DOUBLE_EQ(settings.tool.blade_offset, 12.0);
    EXPECT_DOUBLE_EQ(settings.tool.blade_overcut, 40.0);
    EXPECT_EQ(settings.p2c_regmarks, 1);
    EXPECT_EQ(settings.origin_offset_x, 0);
    EXPECT_EQ(settings.laser_offsety, 0);
    EXPECT_EQ(settings.scoring_pressurev, 5);
    EXPECT_EQ(settings.preview_speedv, 5);
    EXPECT_EQ(settings.comm_params.baudRate, 9600);
    EXPECT_EQ(settings.comm_params.flow, kFlowXonXoff);
    // The XON and XOFF characters are the usual ASCII control codes DC1 and DC3.
    EXPECT_EQ(settings.comm_params.xonChar, 0x11);
    EXPECT_EQ(settings.comm_params.xoffChar, 0x13);
    EXPECT_EQ(settings.connection_type, kConnectionUsb);
    EXPECT_EQ(settings.ports[Settings::PORT_SERIAL].number, 0);
    // A port goes back to the kind that belongs to its slot, here serial, and not to one common
    // default kind. Number and path are emptied.
    EXPECT_EQ(settings.ports[Settings::PORT_SERIAL].kind, kConnectionSerial);
    EXPECT_TRUE(settings.ports[Settings::PORT_SERIAL].path.IsEmpty());
    EXPECT_EQ(settings.cutmode, Settings::CUTMODE_WYSIWYG);
    EXPECT_EQ(settings.tool.holder_type, Tool::kHolderBlade);
    EXPECT_FALSE(settings.tool.force_cutdraw);
    EXPECT_EQ(settings.curve_resolution, Settings::kResolutionNormal);
    EXPECT_EQ(settings.command_lang, Settings::kLanguageCustom);
    EXPECT_EQ(settings.comm_speed, Settings::kSpeedFast);
    EXPECT_FALSE(settings.use_simple_speed_force);
    EXPECT_EQ(settings.jog_fast, 300);
    // The large jog step equals one inch at the default resolution of 1016 steps.
    EXPECT_EQ(settings.jog_step_large, 1016);
    EXPECT_FALSE(settings.use_move_speed);
    EXPECT_EQ(settings.move_speedv, 5);
}

// Connection types are mapped to port slots, and a type that is not known, such as 9 or -1, falls
// back to the USB slot.
TEST(CutterSettingsConnection, CurrentPortFollowsTheConnectionKind)
{
    Settings settings(nullptr, u"M");
    const struct {
        int32_t type;
        int32_t slot;
    } cases[] = {{kConnectionUsb, Settings::PORT_USB},
                 {kConnectionSerial, Settings::PORT_SERIAL},
                 {kConnectionBluetooth, Settings::PORT_BLUETOOTH},
                 {kConnectionParallel, Settings::PORT_PARALLEL},
                 {kConnectionPrinter, Settings::PORT_PRINTER},
                 {kConnectionLocalNetwork, Settings::PORT_LOCAL_NETWORK},
                 {kConnectionAirPrint, Settings::PORT_AIRPRINT},
                 {kConnectionTcp, Settings::PORT_TCPIP},
                 {kConnectionBluetoothLE, Settings::PORT_BLUETOOTH_LE},
                 {9, Settings::PORT_USB},
                 {-1, Settings::PORT_USB}};
    for (const auto& c : cases) {
        settings.connection_type = c.type;
        // Compares addresses, because GetCurrentPort must hand out the stored slot itself and not
        // a copy; changes made through a copy would be lost.
        EXPECT_EQ(&settings.GetCurrentPort(), &settings.ports[c.slot]) << "connection type " << c.type;
    }

    settings.connection_type = kConnectionSerial;
    CZR_DevicePortInfo chosen(kConnectionSerial);
    chosen.number = 7;
    chosen.name.Assign(u"COM7 adapter");
    settings.SetCurrentPort(&chosen);
    EXPECT_EQ(settings.ports[Settings::PORT_SERIAL].number, 7);
    EXPECT_EQ(U8(settings.ports[Settings::PORT_SERIAL].name), "COM7 adapter");
    // Null clears number and name but keeps the kind, so the slot still describes a serial port
    // afterwards.
    settings.SetCurrentPort(nullptr);
    EXPECT_EQ(settings.ports[Settings::PORT_SERIAL].number, 0);
    EXPECT_TRUE(settings.ports[Settings::PORT_SERIAL].name.IsEmpty());
    EXPECT_EQ(settings.ports[Settings::PORT_SERIAL].kind, kConnectionSerial);
}

TEST(CutterSettingsConnection, DriverTimingsFollowTheChosenSpeeds)
{
    Settings settings(nullptr, u"M");
    const struct {
        int32_t speed;
        int32_t pause;
        int32_t block;
    } speeds[] = {{0, 1000, 60}, {1, 500, 30}, {2, 200, 20}, {7, 500, 20}};
    for (const auto& s : speeds) {
        settings.comm_speed = s.speed;
        EXPECT_EQ(settings.GetCommPause(), s.pause) << s.speed;
        EXPECT_EQ(settings.GetCommBlock(), s.block) << s.speed;
    }
    const struct {
        int32_t resolution;
        int32_t step;
    } steps[] = {{0, 50}, {1, 40}, {2, 20}, {5, 20}};
    // An unknown resolution gets the same step as resolution 2, namely 20.
    for (const auto& s : steps) {
        settings.curve_resolution = s.resolution;
        EXPECT_EQ(settings.GetCurveStep(), s.step) << s.resolution;
    }
}

TEST(CutterSettingsPresets, BladePresetAppliesOnlyItsFlaggedValues)
{
    Settings settings(nullptr, u"M");
    Tool& tool = settings.tool;
    // Null is accepted and changes nothing.
    tool.ApplyBladePreset(nullptr);
    EXPECT_DOUBLE_EQ(tool.blade_offset, 12.0);

    // With the index flags set, the numbers 3 and 5 are taken as list indexes. The offset in steps
    // stays at its default of 12.
    Blade byIndex(u"Indexed", 3, 5, Blade::kFlagOffsetIndex | Blade::kFlagOvercutIndex | Blade::kFlagAutoBlade,
                  Blade::kTypeDraw);
    tool.ApplyBladePreset(&byIndex);
    EXPECT_EQ(tool.holder_type, Tool::kHolderPen);
    EXPECT_EQ(tool.blade_offset_index, 3);
    EXPECT_EQ(tool.blade_overcut_index, 5);
    EXPECT_DOUBLE_EQ(tool.blade_offset, 12.0);
    EXPECT_TRUE(tool.auto_blade);

    Blade byValue(u"Valued", 9, 30, Blade::kFlagOffset | Blade::kFlagOffsetIndex, 7);
    // Value and index are made to differ, so the checks can tell which was applied: the offset
    // becomes 20, and the index stays at 3 from the preset before.
    byValue.offset = 20;
    tool.ApplyBladePreset(&byValue);
    EXPECT_EQ(tool.holder_type, Tool::kHolderPen); // type 7 is not a holder
    EXPECT_DOUBLE_EQ(tool.blade_offset, 20.0);
    EXPECT_EQ(tool.blade_offset_index, 3); // the value wins over the index
    EXPECT_DOUBLE_EQ(tool.blade_overcut, 40.0);
    // Unlike the other values, auto_blade is written by each preset: a preset without the flag
    // switches it off again.
    EXPECT_FALSE(tool.auto_blade);

    // Taken back from the tool the values are truncated.
    tool.blade_offset = 17.9;
    tool.holder_type = Tool::kHolderBlade;
    tool.StoreToBladePreset(&byValue);
    // The preset holds whole steps, so 17.9 is cut to 17. The flags limit this direction too, and
    // the unflagged overcut keeps its 30 although the tool has 40.
    EXPECT_EQ(byValue.offset, 17);
    EXPECT_EQ(byValue.type, Blade::kTypeCut);
    EXPECT_EQ(byValue.overcut, 30); // not flagged: untouched
}

TEST(CutterSettingsPresets, MaterialPresetAppliesAndStoresFlaggedValues)
{
    Settings settings(nullptr, u"M");
    Tool& tool = settings.tool;
    Material preset(u"Card", 6, 8, Material::kTypeCut);
    // The flags are added with |= to keep those the constructor has set; a plain assignment would
    // drop them.
    preset.flags |= Material::kFlagOvercutIndex | Material::kFlagPasses | Material::kFlagEndDepth;
    preset.overcutIndex = 2;
    preset.passes = 3;
    preset.endDepth = 11;
    preset.startDepth = 99; // not flagged
    tool.ApplyMaterialPreset(&preset);
    EXPECT_EQ(tool.speed, 6);
    EXPECT_EQ(tool.pressure, 8);
    // The preset's speed of 6 also becomes the move speed, while the lift speed stays at 0.
    EXPECT_EQ(tool.move_speed, 6);
    EXPECT_EQ(tool.lift_speed, 0);
    EXPECT_EQ(tool.blade_overcut_index, 2);
    EXPECT_DOUBLE_EQ(tool.blade_overcut, 40.0);
    EXPECT_EQ(tool.passes, 3);
    EXPECT_EQ(tool.depth_end, 11);
    // The start depth of 99 is in the preset but not flagged, so the tool never receives it.
    EXPECT_EQ(tool.depth_start, 0);

    tool.speed = 2;
    tool.depth_start = 5;
    tool.blade_offset = 14.6;
    Material target(u"Target", 0, 0, Material::kTypeCut);
    target.flags = Material::kFlagSpeed;
    // With false, just the flagged fields are stored: speed becomes 2 and the start depth of 5 is
    // left out.
    tool.StoreToMaterialPreset(&target, false);
    EXPECT_EQ(target.speed, 2);
    EXPECT_EQ(target.startDepth, 0);
    // With true, fields are stored whether flagged or not. The flags themselves stay as they were,
    // so they still govern what the preset passes on when it is applied.
    tool.StoreToMaterialPreset(&target, true);
    EXPECT_EQ(target.startDepth, 5);
    EXPECT_EQ(target.offset, 14);
    EXPECT_EQ(target.flags, Material::kFlagSpeed); // storing does not flag anything new
}

// There is a single snapshot, not a stack. A second save replaces the first, so the restore gives
// 4 and not 3, and restoring uses the snapshot up.
TEST(CutterSettingsSnapshot, RestoreRollsTheToolsBack)
{
    Settings settings(nullptr, u"M");
    settings.RestoreState(); // nothing to restore: nothing happens
    EXPECT_EQ(settings.saved_state, nullptr);

    settings.tool.speed = 3;
    settings.SaveState();
    settings.tool.speed = 4;
    settings.SaveState(); // replaces the first snapshot
    ASSERT_NE(settings.saved_state, nullptr);
    ASSERT_EQ(settings.saved_state->tools.size(), 1u);
    settings.tool.speed = 9;
    settings.RestoreState();
    EXPECT_EQ(settings.tool.speed, 4);
    EXPECT_EQ(settings.saved_state, nullptr);

    settings.SaveState();
    settings.tool.speed = 1;
    // Once the snapshot is discarded, a restore has nothing to go back to, and the current speed
    // of 1 stays.
    settings.DiscardState();
    settings.RestoreState();
    EXPECT_EQ(settings.tool.speed, 1);

    Settings::SAVE_STATE state;
    EXPECT_FALSE(state.Capture(nullptr));
    EXPECT_FALSE(state.Restore(nullptr));
}

TEST(CutterSettingsDropLists, MaterialListFollowsTheManagerListIndex)
{
    // Must exist before the lists are filled; without such an object, the drop list access just
    // returns errors.
    RecordingDropLists lists;
    CZR_ControlDropList* list = RecordingDropLists::List(1);
    Settings settings(nullptr, u"M");
    settings.CreateFactoryMaterialPresets();
    // The manager takes ownership of the preset. Its presence also brings the "< Custom Preset >"
    // heading into the list.
    settings.own_material_presets.AddUser(std::make_unique<Material>(u"Mine", 1, 1, Material::kTypeCut), 0);
    settings.own_material_presets.SetTypeFilter(CZR_NuboCutMaterialPresetManager::kFilterAll);
    settings.FillMaterialCombo(list, Settings::kListDefaultEntry);
    EXPECT_EQ(lists.Entries(list),
              (std::vector<std::string>{"< Default >", "Cut", "Pen", "< Custom Preset >", "Mine"}));
    settings.FillMaterialCombo(list, 0);
    // Each fill starts from an empty list. Without the flag, the default entry is left out, so
    // five entries become four.
    EXPECT_EQ(lists.Entries(list).size(), 4u);

    // The list is read through this pointer and not from own_material_presets directly, so with
    // null the presets vanish although the object still holds them. The default entry does not
    // depend on it and remains.
    settings.material_presets = nullptr;
    settings.FillMaterialCombo(list, Settings::kListDefaultEntry);
    EXPECT_EQ(lists.Entries(list), (std::vector<std::string>{"< Default >"}));
}

TEST(CutterSettingsDropLists, BladeListShowsValuesInMillimetres)
{
    RecordingDropLists lists;
    CZR_ControlDropList* list = RecordingDropLists::List(2);
    Settings settings(nullptr, u"M");
    settings.CreateFactoryBladePresets();
    settings.own_blade_presets.AddUser(
        std::make_unique<Blade>(u"Deep", 254, 508, Blade::kFlagOffset | Blade::kFlagOvercut, Blade::kTypeCut));
    settings.FillBladeCombo(list);
    // An entry shows as many values as its preset has flagged: the factory blade has just the
    // offset, 12 steps or 0.30 mm, while the pen shows offset and overcut even though both are
    // zero.
    EXPECT_EQ(lists.Entries(list), (std::vector<std::string>{"Blade (0.30 mm)", "Pen (0.00 mm, 0.00 mm)",
                                                             "< Custom Cut Preset >", "Deep (6.35 mm, 12.70 mm)"}));

    // Hiding the user's presets removes their heading as well, and the second switch drops the
    // bracketed values.
    settings.list_user_blade_presets = false;
    settings.show_blade_values = false;
    settings.FillBladeCombo(list);
    EXPECT_EQ(lists.Entries(list), (std::vector<std::string>{"Blade", "Pen"}));

    // A long name is never cut short.
    settings.show_blade_values = true;
    // The name is far longer than usual, so text built in a buffer of fixed size would lose the
    // end of the name or the value behind it. The 10 steps show as 0.25 mm.
    const std::u16string longName(300, u'x');
    Blade named(longName.c_str(), 10, 0, Blade::kFlagOffset, Blade::kTypeCut);
    EXPECT_EQ(U8(settings.BladePresetEntryText(named)), std::string(300, 'x') + " (0.25 mm)");

    settings.blade_presets = nullptr;
    settings.FillBladeCombo(list);
    // A blade list without a manager is empty, whereas the material list can still show its
    // default entry.
    EXPECT_TRUE(lists.Entries(list).empty());
}

// Deliberately makes no RecordingDropLists, so the calls reach an access without controls. They
// must report an error, and filling a list must put up with that.
TEST(CutterSettingsDropLists, WithoutControlsNothingIsShown)
{
    CZR_ControlDropList* list = RecordingDropLists::List(3);
    EXPECT_EQ(GetCutterDropListAccess().AddString(list, u"x"), kDropListError);
    EXPECT_EQ(GetCutterDropListAccess().GetSelection(list), kDropListError);
    Settings settings(nullptr, u"M");
    settings.FillMaterialCombo(list, Settings::kListDefaultEntry); // must not crash
}

TEST(CutterSettingsNames, PresetFileNamesFollowTheModelKey)
{
    Settings settings(nullptr, u"CAMEO 3");
    EXPECT_EQ(U8(settings.blade_file_name), "Blade_CAMEO 3.xml");
    EXPECT_EQ(U8(settings.material_file_name), "Cut_CAMEO 3.xml");
    // Changes the two file names and leaves the model key alone, so a model can use preset files
    // named after something else.
    settings.SetPresetFileNames(u"Other");
    EXPECT_EQ(U8(settings.model_key), "CAMEO 3");
    EXPECT_EQ(U8(settings.blade_file_name), "Blade_Other.xml");
    // A key from a file never leads out of the preset folder.
    settings.SetModelKey(u"../../etc/x");
    EXPECT_EQ(U8(settings.model_key), "../../etc/x");
    // Each slash and the first dot of each ".." become underscores, so "../../etc/x" turns into
    // "_.__._etc_x" with its length unchanged. The model key keeps the original text; only the
    // file names are altered.
    EXPECT_EQ(U8(settings.blade_file_name), "Blade__.__._etc_x.xml");
    EXPECT_EQ(U8(settings.material_file_name), "Cut__.__._etc_x.xml");
}

} // namespace

} // namespace unity_CutterSettingsTest
