// The holder side of the General pane and the list forms of its values: holder kinds and the pen
// change prompt, adding and deleting blade presets, quality and offset choices, the speed and depth
// lists of a Z-axis cutter, the eCraft pane, the ports of a stand-in device tree and the network and
// Bluetooth LE port lists.

#include "core/AppFolders.h"
#include "cutters/BladePresetManager.h"
#include "cutters/CutMaterialPresetManager.h"
#include "cutters/models/CraftwellSettings.h"
#include "cutjob/NuboCutJob.h"
#include "cutui/NuboCutAddBladePreset4Dialog.h"
#include "cutui/NuboCutAddPreset4Dialog.h"
#include "cutui/NuboCutSettings2Dialog.h"
#include "devices/net/LocalNetworkServer.h"
#include "devices/transports/BluetoothDevice.h"
#include "platform/net/DnsSd.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "tests/cutui/CutTestSupport.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace unity_CutHolderControlsTest {

using namespace cuttest;

namespace {

using Pane = CZR_NuboCutSettings2Pane_General4;
using M = CZR_NuboCutSettingsMaterialControls4;
using Tool = CZR_NuboCutterSettingsToolData;

std::u16string TextOf(HWND window)
{
    char16_t buffer[512] = {};
    GetWindowTextW(window, buffer, 511);
    return buffer;
}

void Pick(HWND dialog, int id, int entry)
{
    HWND list = GetDlgItem(dialog, id);
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

void Tick(HWND dialog, int id, bool on)
{
    SendMessageW(GetDlgItem(dialog, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    Click(dialog, id);
}

void Type(HWND dialog, int id, const char16_t* text)
{
    SetWindowTextW(GetDlgItem(dialog, id), text);
}

int Selected(HWND dialog, int id)
{
    return static_cast<int>(SendMessageW(GetDlgItem(dialog, id), CB_GETCURSEL, 0, 0));
}

bool Shown(HWND dialog, int id)
{
    return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE;
}

std::vector<std::u16string> ListTexts(HWND list)
{
    std::vector<std::u16string> out;
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        std::u16string text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, u'\0');
        SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::char_traits<char16_t>::length(text.c_str()));
        out.push_back(text);
    }
    return out;
}

int EntryStartingWith(HWND list, std::u16string_view start)
{
    const std::vector<std::u16string> texts = ListTexts(list);
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i].rfind(start, 0) == 0)
            return static_cast<int>(i);
    return -1;
}

CZR_NuboCutSettings2Dialog* CutDialogOf(HWND window)
{
    return dynamic_cast<CZR_NuboCutSettings2Dialog*>(CZR_Dialog::FromWindow(window));
}

class HolderControlsTest : public CutFlowTest {
protected:
    void SetUp() override
    {
        CutFlowTest::SetUp();
        std::filesystem::create_directories(home / "presets");
        CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Presets] = PathOf(home / "presets");
        AddShape(MakeRect(96, 96, 288, 192));
    }

    // A catalogue brand with its presets made, its first factory cut material current.
    CZR_NuboCutter* Prepared(int id)
    {
        CZR_NuboCutter* cutter = Brand(id);
        EXPECT_TRUE(cutter);
        if (!cutter)
            return nullptr;
        cutter->LoadPresets(PathOf(home / "presets"), false);
        driver.cutter = cutter;
        CZR_NuboCutMaterialPresetManager* presets = cutter->GetMaterialPresets();
        for (int32_t i = 0; presets && i < presets->GetStandardCount(); ++i) {
            CZR_NuboCutMaterialPreset* preset = presets->GetStandardAt(i);
            if (preset->type == CZR_NuboCutMaterialPreset::kTypeCut) {
                cutter->GetCurrentSettings()->tool.SetMaterialPreset(preset);
                presets->SetCurrent(preset);
                break;
            }
        }
        return cutter;
    }

    // Runs a brand's cut dialog once with the script acting on its General pane, then cancels.
    template <class Dialog = CZR_NuboCutSettings2Dialog>
    void WithGeneralPane(const std::function<void(Pane*, HWND)>& script)
    {
        headless->ScriptDialog(612, [&](HWND window) {
            Pane* pane = CutDialogOf(window)->GetGeneralPane();
            ASSERT_TRUE(pane);
            script(pane, pane->GetWindow());
            Click(window, 2);
        });
        Dialog dialog(workspace.get(), workspace->GetDocument(), &job, &driver);
        dialog.RunModal(612, nullptr);
        EXPECT_EQ(headless->PendingScripts(), 0u);
    }

    CZR_NuboCutJob job;
    CZR_NuboDevice driver;
};

} // namespace

// A pen holder lists the draw kinds, shows the pen change prompt, hides the blade offset and turns
// the cut material into the custom draw preset; the kinds of a blade write the record's fields.
TEST_F(HolderControlsTest, HolderKindsFollowTheHolder)
{
    CZR_NuboCutter* anagraph = Prepared(3);
    ASSERT_TRUE(anagraph);
    CZR_NuboCutterSettings* model = anagraph->GetCurrentSettings();
    CZR_NuboBladePresetManager* blades = model->GetBladePresets();
    CZR_NuboCutMaterialPresetManager* presets = model->GetMaterialPresets();
    ASSERT_TRUE(blades && blades->firstStandardDraw && blades->firstStandardCut && presets);
    const int pen = blades->IndexOf(blades->firstStandardDraw);
    const int blade = blades->IndexOf(blades->firstStandardCut);
    int32_t customIndex = -1;
    CZR_NuboCutMaterialPreset* custom = presets->GetCustom(&customIndex);
    WithGeneralPane([&](Pane* pane, HWND general) {
        Pick(general, M::kHolderItem, pen);
        EXPECT_EQ(ListTexts(GetDlgItem(general, M::kHolderKindItem)),
                  (std::vector<std::u16string>{u"Draw draw lines", u"Draw Draw+Cut Lines"}));
        EXPECT_TRUE(Shown(general, M::kPenChangePromptItem));
        EXPECT_FALSE(Shown(general, M::kBladeOffsetItem));
        EXPECT_EQ(Selected(general, M::kPresetItem), customIndex);
        EXPECT_EQ(custom->type, CZR_NuboCutMaterialPreset::kTypeDraw);
        EXPECT_EQ(model->tool.holder_type, Tool::kHolderPen);
        Pick(general, M::kHolderKindItem, 1);
        EXPECT_TRUE(model->tool.force_cutdraw);
        Tick(general, M::kPenChangePromptItem, false);
        EXPECT_FALSE(model->tool.split_pen_colors);
        Tick(general, M::kPenChangePromptItem, true);
        EXPECT_TRUE(model->tool.split_pen_colors);

        Pick(general, M::kHolderItem, blade);
        EXPECT_EQ(ListTexts(GetDlgItem(general, M::kHolderKindItem)),
                  (std::vector<std::u16string>{u"Blade/Pen Prompt", u"Cut cut lines", u"Cut cut+draw lines"}));
        EXPECT_FALSE(Shown(general, M::kPenChangePromptItem));
        EXPECT_TRUE(Shown(general, M::kBladeOffsetItem));
        // Each blade kind and the record it leaves, also after the pane's save.
        const struct {
            int entry;
            int32_t holder;
            bool prompt;
            bool cutAndDraw;
        } kinds[] = {{0, Tool::kHolderOther, true, false}, {1, Tool::kHolderBlade, false, false},
                     {2, Tool::kHolderBlade, false, true}};
        for (const auto& kind : kinds) {
            Pick(general, M::kHolderKindItem, kind.entry);
            ASSERT_TRUE(pane->SaveValues());
            EXPECT_EQ(model->tool.holder_type, kind.holder) << kind.entry;
            EXPECT_EQ(model->tool.blade_prompt, kind.prompt) << kind.entry;
            EXPECT_EQ(model->tool.force_cutdraw, kind.cutAndDraw) << kind.entry;
        }
        // The blade offset's arrows step 0.05 mm (2 steps at 1016 an inch) and stop at 0.
        Type(general, M::kBladeOffsetItem, u"0.25");
        pane->OnEditValue(0, GetDlgItem(general, M::kBladeOffsetItem));
        pane->bladeOffsetEdit.Step(1);
        EXPECT_DOUBLE_EQ(model->tool.blade_offset, 12.0);
        for (int i = 0; i < 10; ++i)
            pane->bladeOffsetEdit.Step(-1);
        EXPECT_DOUBLE_EQ(model->tool.blade_offset, 0.0);
    });
}

// A blade preset made from the typed offset: the dialog shows it, refuses an empty name, adds the
// preset and writes the blade presets file; the same name asks before it is replaced; the delete
// button removes the preset whose name the entry shows, whatever its position.
TEST_F(HolderControlsTest, BladePresetsAddAndDelete)
{
    CZR_NuboCutter* anagraph = Prepared(3);
    ASSERT_TRUE(anagraph);
    CZR_NuboCutterSettings* model = anagraph->GetCurrentSettings();
    CZR_NuboBladePresetManager* blades = model->GetBladePresets();
    ASSERT_TRUE(blades && blades->firstStandardCut);
    const int blade = blades->IndexOf(blades->firstStandardCut);
    std::u16string shownOffset;
    headless->ScriptMessageBoxForString(382, IDOK);
    headless->ScriptMessageBoxForString(133, IDOK); // the factory name refused
    headless->ScriptMessageBoxForString(881, IDYES);
    const auto addAs = [&](const char16_t* name, bool tryEmptyAndFactory) {
        headless->ScriptDialog(kAddBladePresetTemplate, [&, name, tryEmptyAndFactory](HWND dialog) {
            shownOffset = TextOf(GetDlgItem(dialog, CZR_NuboCutAddBladePreset4Dialog::kOffsetItem));
            if (tryEmptyAndFactory) {
                Type(dialog, CZR_NuboCutAddBladePreset4Dialog::kNameItem, u"");
                Click(dialog, IDOK);
                Type(dialog, CZR_NuboCutAddBladePreset4Dialog::kNameItem, blades->firstStandardCut->name.GetText());
                Click(dialog, IDOK);
            }
            Type(dialog, CZR_NuboCutAddBladePreset4Dialog::kNameItem, name);
            Click(dialog, IDOK);
        });
    };
    WithGeneralPane([&](Pane* pane, HWND general) {
        HWND holders = GetDlgItem(general, M::kHolderItem);
        Pick(general, M::kHolderItem, blade);
        HWND edit = GetDlgItem(general, M::kBladeOffsetItem);
        Type(general, M::kBladeOffsetItem, u"0.25");
        pane->OnEditValue(0, edit);
        addAs(u"Fine Blade", true);
        Click(general, M::kAddBladePresetItem);
        EXPECT_EQ(shownOffset, u"0.25 mm");
        CZR_NuboBladePreset* fine = blades->FindByNameNoCase(u"Fine Blade", nullptr);
        ASSERT_TRUE(fine);
        EXPECT_EQ(fine->offset, 10);
        EXPECT_EQ(model->tool.GetBladePreset(), fine);
        EXPECT_EQ(ListTexts(holders)[static_cast<size_t>(Selected(general, M::kHolderItem))].rfind(u"Fine Blade", 0), 0u);
        EXPECT_TRUE(Shown(general, M::kDeleteBladePresetItem));

        // The same name in other letters: Yes gives the old preset the new offset.
        Type(general, M::kBladeOffsetItem, u"0.5");
        pane->OnEditValue(0, edit);
        addAs(u"fine blade", false);
        Click(general, M::kAddBladePresetItem);
        EXPECT_EQ(blades->FindByNameNoCase(u"Fine Blade", nullptr), fine);
        EXPECT_EQ(fine->offset, 20);

        Type(general, M::kBladeOffsetItem, u"0.75");
        pane->OnEditValue(0, edit);
        addAs(u"Alpha", false);
        Click(general, M::kAddBladePresetItem);
        ASSERT_TRUE(blades->FindByNameNoCase(u"Alpha", nullptr));

        // Delete "Fine Blade" by its entry: "Alpha" stays, the custom holder is chosen.
        Pick(general, M::kHolderItem, EntryStartingWith(holders, u"Fine Blade"));
        Click(general, M::kDeleteBladePresetItem);
        EXPECT_EQ(blades->FindByNameNoCase(u"Fine Blade", nullptr), nullptr);
        EXPECT_TRUE(blades->FindByNameNoCase(u"Alpha", nullptr));
        EXPECT_EQ(Selected(general, M::kHolderItem), blades->IndexOf(&blades->customCut));
        EXPECT_FALSE(Shown(general, M::kDeleteBladePresetItem));
        EXPECT_NE(model->tool.GetBladePreset(), nullptr);
    });
    std::string written;
    for (const auto& entry : std::filesystem::directory_iterator(home / "presets")) {
        if (entry.path().filename().string().rfind("Blade_", 0) != 0)
            continue;
        EXPECT_EQ(RunProgram({"xmllint", "--noout", entry.path().string()}) > 0, false) << entry.path();
        written += ReadFileText(entry.path());
    }
    EXPECT_NE(written.find("Alpha"), std::string::npos);
    EXPECT_EQ(written.find("Fine Blade"), std::string::npos);
}

// A cutter with quality, blade offset and overcut choices: the lists replace the edit boxes, each
// choice reaches the tool, and a choice away from the preset's moves to the custom preset.
TEST_F(HolderControlsTest, ChoiceListsOfATavix)
{
    CZR_NuboCutter* tavix = Prepared(13);
    ASSERT_TRUE(tavix);
    CZR_NuboCutterSettings* model = tavix->GetCurrentSettings();
    CZR_NuboCutMaterialPresetManager* presets = model->GetMaterialPresets();
    CZR_NuboCutMaterialPreset* chosen = model->tool.GetMaterialPreset();
    ASSERT_TRUE(presets && chosen);
    chosen->flags |= CZR_NuboCutMaterialPreset::kFlagQuality;
    chosen->qualityIndex = 0;
    int32_t customIndex = -1;
    CZR_NuboCutMaterialPreset* custom = presets->GetCustom(&customIndex);
    WithGeneralPane([&](Pane* pane, HWND general) {
        for (int id : {M::kQualityItem, M::kBladeOffsetListItem, M::kOvercutListItem})
            EXPECT_TRUE(Shown(general, id)) << id;
        for (int id : {M::kBladeOffsetItem, M::kOvercutItem})
            EXPECT_FALSE(Shown(general, id)) << id;
        ASSERT_GE(SendMessageW(GetDlgItem(general, M::kQualityItem), CB_GETCOUNT, 0, 0), 2);
        ASSERT_GE(SendMessageW(GetDlgItem(general, M::kBladeOffsetListItem), CB_GETCOUNT, 0, 0), 2);
        ASSERT_GE(SendMessageW(GetDlgItem(general, M::kOvercutListItem), CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(Selected(general, M::kPresetItem), presets->IndexOf(chosen));
        Pick(general, M::kQualityItem, 1);
        EXPECT_EQ(model->tool.quality_index, 1);
        EXPECT_EQ(Selected(general, M::kPresetItem), customIndex);
        EXPECT_EQ(custom->qualityIndex, 1);
        EXPECT_FALSE(Shown(general, M::kDeletePresetItem));
        Pick(general, M::kBladeOffsetListItem, 1);
        EXPECT_EQ(model->tool.blade_offset_index, 1);
        Pick(general, M::kOvercutListItem, 1);
        EXPECT_EQ(model->tool.blade_overcut_index, 1);
        model->tool.quality_index = model->tool.blade_offset_index = model->tool.blade_overcut_index = 0;
        ASSERT_TRUE(pane->SaveValues());
        EXPECT_EQ(model->tool.quality_index, 1);
        EXPECT_EQ(model->tool.blade_offset_index, 1);
        EXPECT_EQ(model->tool.blade_overcut_index, 1);

        // "Add Preset" offers the quality and the offset choices, and none of the values this
        // cutter has no control for; the new preset carries the quality.
        headless->ScriptDialog(kAddPresetTemplate, [&](HWND dialog) {
            for (int id : {1175, 1172, 1173})
                EXPECT_TRUE(Shown(dialog, id)) << id;
            for (int id : {2209, 2205, 2206, 2207})
                EXPECT_FALSE(Shown(dialog, id)) << id;
            EXPECT_EQ(TextOf(GetDlgItem(dialog, 1379)), model->QualityIndexToName(1).ToWString());
            Type(dialog, CZR_NuboCutAddPreset4Dialog::kNameItem, u"Fine Quality");
            Click(dialog, IDOK);
        });
        Click(general, M::kAddPresetItem);
        CZR_NuboCutMaterialPreset* added = presets->FindByNameNoCase(u"Fine Quality", nullptr);
        ASSERT_TRUE(added);
        EXPECT_NE(added->flags & CZR_NuboCutMaterialPreset::kFlagQuality, 0u);
        EXPECT_EQ(added->qualityIndex, 1);
        EXPECT_EQ(added->flags & CZR_NuboCutMaterialPreset::kFlagStartDepth, 0u);
    });
}

// The KNK Force's speed and depth lists: a value away from the preset's selects the custom preset
// and reaches the tool; the preset's own value changes nothing.
TEST_F(HolderControlsTest, SpeedAndDepthListsOfAKnkForce)
{
    CZR_NuboCutter* force = Prepared(29);
    ASSERT_TRUE(force);
    CZR_NuboCutterSettings* model = force->GetCurrentSettings();
    CZR_NuboCutMaterialPresetManager* presets = model->GetMaterialPresets();
    CZR_NuboCutMaterialPreset* chosen = model->tool.GetMaterialPreset();
    ASSERT_TRUE(presets && chosen);
    int32_t customIndex = -1;
    presets->GetCustom(&customIndex);
    WithGeneralPane<CZR_NuboCutKnkForce2Dialog>([&](Pane* pane, HWND general) {
        const int shown = Selected(general, M::kPresetItem);
        ASSERT_GE(shown, 0);
        // The preset's own cut speed: nothing moves.
        Pick(general, M::kCutSpeedItem, force->SpeedValueToStep(chosen->speed) - 1);
        EXPECT_EQ(Selected(general, M::kPresetItem), shown);
        const struct {
            int id;
            int entry;
            int32_t Tool::*field;
        } lists[] = {{M::kCutSpeedItem, 4, &Tool::speed},          {M::kUpSpeedListItem, 5, &Tool::move_speed},
                     {M::kPlungeSpeedItem, 6, &Tool::plunge_speed}, {M::kLiftSpeedItem, 7, &Tool::lift_speed},
                     {M::kStartDepthItem, 2, &Tool::depth_start},   {M::kEndDepthItem, 3, &Tool::depth_end}};
        for (const auto& list : lists) {
            ASSERT_GT(SendMessageW(GetDlgItem(general, list.id), CB_GETCOUNT, 0, 0), list.entry) << list.id;
            Pick(general, list.id, list.entry);
            CZR_NuboCutterSettingsToolData* record = model->GetTool(model->current_tool);
            const bool depth = list.id == M::kStartDepthItem || list.id == M::kEndDepthItem;
            EXPECT_EQ(record->*list.field, depth ? list.entry + 1 : force->SpeedStepToValue(list.entry + 1)) << list.id;
        }
        EXPECT_EQ(Selected(general, M::kPresetItem), customIndex);
        // A pass being prompted for takes the list's value as well as the model's tool.
        CZR_NuboCutPass pass(CZR_NuboCutPass::kKindCut);
        pane->AttachCutPass(&pass);
        Pick(general, M::kCutSpeedItem, 2);
        EXPECT_EQ(pane->GetToolRecord(model->current_tool)->speed, force->SpeedStepToValue(3));
        pane->AttachCutPass(nullptr);
        EXPECT_EQ(model->GetTool(model->current_tool)->speed, force->SpeedStepToValue(3));
        // "Off" on a cutter with depths: one depth only; "2 times" a start and an end depth.
        Pick(general, M::kMultiCutItem, 1);
        EXPECT_EQ(TextOf(GetDlgItem(general, M::kStartDepthCaptionItem)), u"Start depth:");
        EXPECT_TRUE(Shown(general, M::kEndDepthItem));
        Pick(general, M::kMultiCutItem, 0);
        EXPECT_EQ(TextOf(GetDlgItem(general, M::kStartDepthCaptionItem)), u"Cutting depth:");
        EXPECT_FALSE(Shown(general, M::kEndDepthItem));
    });
}

// The eCraft pane: its own lists, the firmware taken at once, the rest and the overcut on save,
// and the stored values shown again the next time.
TEST_F(HolderControlsTest, EcraftPane)
{
    CZR_NuboCutter* ecraft = Prepared(10);
    ASSERT_TRUE(ecraft);
    auto* model = dynamic_cast<CZR_NuboCutterSettings_Craftwell*>(ecraft->GetCurrentSettings());
    ASSERT_TRUE(model);
    using E = CZR_NuboCutSettings2Pane_General4_Ecraft;
    WithGeneralPane<CZR_NuboCutEcraft2Dialog>([&](Pane* pane, HWND general) {
        ASSERT_TRUE(dynamic_cast<E*>(pane));
        EXPECT_EQ(ListTexts(GetDlgItem(general, E::kFirmwareItem)), (std::vector<std::u16string>{u"1.x", u"2.x"}));
        EXPECT_EQ(ListTexts(GetDlgItem(general, E::kCutDrawItem)),
                  (std::vector<std::u16string>{u"Normal", u"Cut All", u"Draw All"}));
        EXPECT_EQ(ListTexts(GetDlgItem(general, E::kPaperModeItem)),
                  (std::vector<std::u16string>{u"Tray - pull paper from Tray", u"Front/Roll - feed paper in manually"}));
        EXPECT_TRUE(Shown(general, M::kOvercutItem));
        Pick(general, E::kFirmwareItem, 1);
        EXPECT_EQ(model->firmware_generation, 1);
        Pick(general, E::kCutDrawItem, 2);
        Pick(general, E::kPaperModeItem, 1);
        Pick(general, M::kMultiCutItem, 2);
        Type(general, M::kOvercutItem, u"1.5");
        EXPECT_EQ(model->cut_draw_mode, 0);
        ASSERT_TRUE(pane->SaveValues());
    });
    EXPECT_EQ(model->cut_draw_mode, 2);
    EXPECT_EQ(model->paper_mode, 1);
    EXPECT_EQ(model->tool.passes, 3);
    EXPECT_NEAR(model->GetOvercutMm(0), 1.5, 0.05);
    WithGeneralPane<CZR_NuboCutEcraft2Dialog>([&](Pane*, HWND general) {
        EXPECT_EQ(Selected(general, E::kCutDrawItem), 2);
        EXPECT_EQ(Selected(general, E::kPaperModeItem), 1);
        EXPECT_EQ(Selected(general, E::kFirmwareItem), 1);
        EXPECT_EQ(Selected(general, M::kMultiCutItem), 2);
        EXPECT_EQ(TextOf(GetDlgItem(general, M::kOvercutItem)).rfind(u"1.5", 0), 0u);
    });
}

// The General pane lists the USB ports of the stand-in device tree.
TEST_F(HolderControlsTest, PortsOfTheStandInDeviceTree)
{
    const std::filesystem::path dev = home / "dev";
    std::filesystem::create_directories(dev);
    ScopedDeviceTree tree(std::string(NUBO_TEST_DATA_DIR) + "/devices/finders/sysfs", dev.string());
    CZR_NuboCutter* anagraph = Prepared(3);
    ASSERT_TRUE(anagraph);
    CZR_NuboCutterSettings* model = anagraph->GetCurrentSettings();
    model->connection_type = kConnectionUsb;
    std::vector<std::u16string> ports;
    WithGeneralPane([&](Pane* pane, HWND general) {
        const int usb = pane->IndexOfConnectionKind(kConnectionUsb);
        ASSERT_GE(usb, 0);
        Pick(general, CZR_NuboCutSettingsGeneralControls4::kConnectionItem, usb);
        ports = ListTexts(GetDlgItem(general, CZR_NuboCutSettingsGeneralControls4::kPortItem));
    });
    // The two serial functions of the tree, by device path; the printer-class cutter is no USB port.
    const std::vector<std::u16string> expected{
        u"<Auto Detect>",
        Utf8ToUtf16((dev / "ttyACM5").string()) + u" (USB Serial Device (Plotter Serial))",
        Utf8ToUtf16((dev / "ttyACM6").string()) + u" (USB Serial Device (Vinyl Cutter CDC))"};
    EXPECT_EQ(ports, expected);
}

// Local Network and Air Print list what a browse of the network finds, the browse running while the
// dialog goes on; the service chosen is stored as the port. Without DNS-SD both keep
// "<Auto Detect>", say that discovery is unavailable, and that entry stores no port. Bluetooth LE
// lists the devices LE discovery has seen and each one it reports while the list is shown.
TEST_F(HolderControlsTest, NetworkAndBluetoothLePortLists)
{
    CZR_NuboCutter* anagraph = Prepared(3);
    ASSERT_TRUE(anagraph);
    CZR_NuboCutterSettings* model = anagraph->GetCurrentSettings();
    using S = CZR_NuboCutterSettings;
    model->connection_kinds |= S::kOffersLocalNetwork | S::kOffersAirPrint | S::kOffersBluetoothLe;
    const std::u16string unavailable =
        u"(Network discovery is unavailable: the DNS-SD service libdns_sd.so.1 or avahi-daemon is missing)";
    for (bool discovery : {true, false}) {
        SCOPED_TRACE(discovery);
        DestroyLocalNetworkServers();
        nubo::net::DnsSdUseLibrary(discovery ? NUBO_TEST_DNSSD_STUB : "/nonexistent/libdns_sd.so.1");
        for (int32_t kind : {kConnectionLocalNetwork, kConnectionAirPrint}) {
            SCOPED_TRACE(kind);
            // No saved service: it would stay a choice of its own.
            model->connection_type = kind;
            model->SetCurrentPort(nullptr);
            model->connection_type = kConnectionUsb;
            std::vector<std::u16string> shown;
            WithGeneralPane([&](Pane* pane, HWND general) {
                pane->networkBrowseTimeMs = 100;
                Pick(general, CZR_NuboCutSettingsGeneralControls4::kConnectionItem, pane->IndexOfConnectionKind(kind));
                HWND ports = GetDlgItem(general, CZR_NuboCutSettingsGeneralControls4::kPortItem);
                for (int i = 0; i < 400 && ListTexts(ports).size() < 2; ++i) {
                    PumpMessagesUntilIdle();
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                shown = ListTexts(ports);
                Pick(general, CZR_NuboCutSettingsGeneralControls4::kPortItem, 1);
                EXPECT_TRUE(pane->StorePortSelection());
            });
            const std::vector<std::u16string> expected{u"<Auto Detect>", discovery ? u"Stub Service" : unavailable};
            EXPECT_EQ(shown, expected);
            const CZR_DevicePortInfo& stored = model->GetCurrentPort();
            EXPECT_EQ(model->connection_type, kind);
            if (discovery) {
                EXPECT_EQ(stored.path.ToWString(), u"Stub Service");
                // The first service is numbered 0, and still the port the next cut goes to.
                EXPECT_TRUE(stored.HasPort());
            } else {
                EXPECT_FALSE(stored.HasPort()) << "the unavailable entry is no port";
            }
        }
    }
    DestroyLocalNetworkServers();
    nubo::net::DnsSdUseLibrary(nullptr);

    BluetoothDeviceList& le = BluetoothDeviceList::GetLE();
    le.Clear();
    le.Add({u"AA:BB:CC:DD:EE:01", 1, u"Cutter LE"});
    std::vector<std::u16string> before, after;
    model->connection_type = kConnectionUsb;
    WithGeneralPane([&](Pane* pane, HWND general) {
        Pick(general, CZR_NuboCutSettingsGeneralControls4::kConnectionItem,
             pane->IndexOfConnectionKind(kConnectionBluetoothLE));
        HWND ports = GetDlgItem(general, CZR_NuboCutSettingsGeneralControls4::kPortItem);
        before = ListTexts(ports);
        le.Add({u"AA:BB:CC:DD:EE:02", 2, u"Second LE"});
        after = ListTexts(ports);
    });
    EXPECT_EQ(before, (std::vector<std::u16string>{u"<Auto Detect>", u"AA:BB:CC:DD:EE:01 (Cutter LE)"}));
    EXPECT_EQ(after, (std::vector<std::u16string>{u"<Auto Detect>", u"AA:BB:CC:DD:EE:01 (Cutter LE)",
                                                  u"AA:BB:CC:DD:EE:02 (Second LE)"}));
    // The pane is gone: a late report reaches nobody.
    EXPECT_EQ(le.owner, nullptr);
    le.Add({u"AA:BB:CC:DD:EE:03", 3, u"Late LE"});
    le.Clear();
}

} // namespace unity_CutHolderControlsTest
