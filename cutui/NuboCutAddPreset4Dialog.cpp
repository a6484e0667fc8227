/*
 * Names a material preset and lets check boxes decide which of its offered values it will carry.
 * Each row of kPairs ties a box and a value text to bits of the preset: availableFlags says which
 * rows can be shown, flags which values are carried. OK rebuilds flags from the boxes and checks
 * the name, then either overwrites the user preset of that name, in the open documents too, or
 * hands the new preset to the manager. The presets are saved after that, and the dialog ends with
 * 1.
 */
#include "cutui/NuboCutAddPreset4Dialog.h"

#include "core/AppFolders.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "document/NuboDocument.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"

namespace {

using P = CZR_NuboCutMaterialPreset;

constexpr unsigned kCaptionError = 133;
constexpr unsigned kTextEmptyName = 382;
constexpr unsigned kTextStandardName = 1138;
constexpr unsigned kCaptionReplace = 881;
constexpr unsigned kTextReplace = 882;
constexpr unsigned kTextCut = 419;
constexpr unsigned kTextDraw = 420;
constexpr unsigned kTextPresetsNotSaved = 62400;

// Check box, value text and the carried bits each pair stands for (value bit, else choice bit).
struct Pair {
    int box;
    int value;
    // May hold more than one bit: the depth row covers start and end depth with a single box.
    uint32_t bit;
    // 0 where the value has no second, indexed form.
    uint32_t choiceBit;
};
// The row position is also the case number in LoadSettings, so moving a row means moving its case:
// row 3 is the offset and is formatted by case 3.
constexpr Pair kPairs[CZR_NuboCutAddPreset4Dialog::kPairCount] = {
    {1169, 1372, P::kFlagSpeed, 0},         {1170, 1373, P::kFlagPressure, 0},
    {1171, 1375, P::kFlagHolder, 0},        {1172, 1376, P::kFlagOffset, P::kFlagOffsetIndex},
    {1173, 1377, P::kFlagOvercut, P::kFlagOvercutIndex}, {1174, 1378, P::kFlagPasses, 0},
    {1175, 1379, P::kFlagQuality, 0},       {2209, 2210, P::kFlagStartDepth | P::kFlagEndDepth, 0},
    {2205, 2208, P::kFlagMoveSpeed, 0},     {2206, 2211, P::kFlagPlungeSpeed, 0},
    {2207, 2212, P::kFlagLiftSpeed, 0},
};
// Must stay the position of the start and end depth row, which both LoadSettings and OnOk treat
// specially.
constexpr int kPairDepth = 7;

} // namespace

// Takes the result of the save directly, so callers can wrap the save call; a successful save
// shows nothing.
void ReportPresetSaveFailure(HWND parent, bool saved)
{
    if (!saved)
        MessageBoxError(parent, kCaptionError, kTextPresetsNotSaved);
}

CZR_NuboCutAddPreset4Dialog::CZR_NuboCutAddPreset4Dialog(CZR_NuboDocument* document, CZR_NuboCutterSettings* model,
                                                         std::unique_ptr<CZR_NuboCutMaterialPreset> preset)
    : m_document(document), m_model(model), m_manager(model ? model->GetMaterialPresets() : nullptr),
      m_preset(std::move(preset))
{
}

// Needs the complete preset type, which the header only forward-declares.
CZR_NuboCutAddPreset4Dialog::~CZR_NuboCutAddPreset4Dialog() = default;

bool CZR_NuboCutAddPreset4Dialog::OnInitDialog()
{
    AttachControls();
    LoadSettings();
    return true;
}

bool CZR_NuboCutAddPreset4Dialog::AttachControls()
{
    HWND window = GetWindow();
    m_name.AttachToDialogItem(kNameItem, &window, 0);
    m_type.AttachToDialogItem(kTypeItem, &window, 0);
    // Boxes and values run parallel to kPairs: index i means the same row in all three.
    for (int i = 0; i < kPairCount; ++i) {
        m_boxes[i].AttachToDialogItem(kPairs[i].box, &window, 0);
        m_values[i].AttachToDialogItem(kPairs[i].value, &window, 0);
    }
    return true;
}

void CZR_NuboCutAddPreset4Dialog::LoadSettings()
{
    if (!m_preset)
        return;
    m_type.SetTextId(m_preset->type == P::kTypeDraw ? kTextDraw : kTextCut);
    // Without a cutter the speed and pressure texts stay empty, but their rows are still shown and
    // can be ticked.
    CZR_NuboCutter* cutter = m_model ? m_model->cutter : nullptr;
    for (int i = 0; i < kPairCount; ++i) {
        // Reduces the row to the bits this preset offers. If only kFlagOffsetIndex is offered, the
        // offset row yields just that bit; if neither form is, it yields 0 and the row is hidden.
        const uint32_t available = m_preset->availableFlags & (kPairs[i].bit | kPairs[i].choiceBit);
        const bool shown = available != 0;
        m_boxes[i].Show(shown);
        m_values[i].Show(shown);
        if (!shown)
            continue;
        // The box starts ticked when the preset already carries at least one of the offered bits.
        if (HWND box = m_boxes[i].GetWindow())
            SendMessageW(box, BM_SETCHECK, (m_preset->flags & available) ? BST_CHECKED : BST_UNCHECKED, 0);
        WideStringBuffer text;
        switch (i) {
        case 0:
            // GetSpeedText works on steps, so the stored speed value is converted first; the
            // pressure is passed on as it is stored.
            if (cutter)
                cutter->GetSpeedText(cutter->SpeedValueToStep(m_preset->speed), text);
            break;
        case 1:
            if (cutter)
                cutter->GetPressureText(m_preset->pressure, text);
            break;
        case 2:
            text.Assign(m_preset->holder.GetText() ? m_preset->holder.GetText() : u"");
            break;
        case 3:
            // A directly stored distance takes precedence over the index, the same preference OnOk
            // applies when it picks the bit to carry.
            text.Format(u"%.2f mm", (m_preset->availableFlags & P::kFlagOffset)
                                        ? m_model->FromDeviceX(m_preset->offset, CZR_NuboCutterSettings::kUnitMm)
                                        : m_model->BladeOffsetIndexToMm(m_preset->offsetIndex));
            break;
        case 4:
            text.Format(u"%.2f mm", (m_preset->availableFlags & P::kFlagOvercut)
                                        ? m_model->FromDeviceX(m_preset->overcut, CZR_NuboCutterSettings::kUnitMm)
                                        : m_model->OvercutIndexToMm(m_preset->overcutIndex));
            break;
        case 5:
            text.Format(u"%d", m_preset->passes);
            break;
        case 6:
            text = m_model->QualityIndexToName(m_preset->qualityIndex);
            break;
        case kPairDepth:
            // With start 2 and end 5 both offered the text is "2, 5"; with only the end depth
            // offered it is "5".
            if ((available & P::kFlagStartDepth) && (available & P::kFlagEndDepth))
                text.Format(u"%d, %d", m_preset->startDepth, m_preset->endDepth);
            else
                text.Format(u"%d", (available & P::kFlagStartDepth) ? m_preset->startDepth : m_preset->endDepth);
            break;
        case 8:
            if (cutter)
                cutter->GetSpeedText(cutter->SpeedValueToStep(m_preset->moveSpeed), text);
            break;
        case 9:
            text.Format(u"%d", m_preset->plungeSpeed);
            break;
        // Reached only by the last row, 10, the lift speed.
        default:
            text.Format(u"%d", m_preset->liftSpeed);
            break;
        }
        if (m_values[i].GetWindow())
            SetWindowTextW(m_values[i].GetWindow(), text.GetText() ? text.GetText() : u"");
    }
    m_name.SetText(m_preset->name.GetText() ? m_preset->name.GetText() : u"", true);
    if (HWND edit = m_name.GetWindow())
        SendMessageW(edit, EM_SETSEL, 0, -1);
}

bool CZR_NuboCutAddPreset4Dialog::OnOk()
{
    if (!m_preset || !m_manager || !m_model)
        return false;
    WideStringBuffer name;
    m_name.GetText(name);
    if (name.IsEmpty()) {
        MessageBoxError(GetWindow(), kCaptionError, kTextEmptyName);
        return false;
    }
    m_preset->name.Assign(name.GetText());
    // Bits outside kAllFlags are kept untouched. Those inside start cleared and come back only
    // through a ticked box.
    uint32_t carried = m_preset->flags & ~static_cast<uint32_t>(P::kAllFlags);
    for (int i = 0; i < kPairCount; ++i) {
        const uint32_t available = m_preset->availableFlags & (kPairs[i].bit | kPairs[i].choiceBit);
        if (!available || !m_boxes[i].IsChecked())
            continue;
        // The depths go together: a ticked "Cutting Depth" carries whichever of the two was offered.
        if (i == kPairDepth)
            carried |= available;
        else
            carried |= (available & kPairs[i].bit) ? kPairs[i].bit : kPairs[i].choiceBit;
    }
    // availableFlags is left alone, so after a refused name a value unticked earlier can be ticked
    // again and is picked up by the next OK.
    m_preset->flags = carried;
    // A match here is refused outright, without the offer to replace.
    if (m_manager->FindByNameIn(name.GetText(), 1)) {
        MessageBoxError(GetWindow(), kCaptionError, kTextStandardName, name.GetText());
        return false;
    }
    const FilePath& folder = CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Presets];
    // Only a preset not marked standard is offered for replacement; otherwise the new one is
    // added.
    if (CZR_NuboCutMaterialPreset* old = m_manager->FindByNameNoCase(name.GetText(), nullptr); old && !old->standard) {
        // No is the default, so a missing answer leaves the old preset as it was.
        int32_t answer = IDNO;
        auto question = std::make_unique<MessageBoxRequest>(GetWindow(), MB_YESNO | MB_ICONWARNING, nullptr, &answer);
        MessageBoxWithRequest(std::move(question), kCaptionReplace, kTextReplace, name.GetText());
        if (answer != IDYES)
            return false;
        // Every object of every open document that used the old preset takes the new values.
        if (CZR_NuboApplicationDocument* documents = m_document ? m_document->GetApplicationDocument() : nullptr)
            documents->ReplaceMaterialPreset(m_preset.get(), old);
        *old = *m_preset;
        // Overwriting in place does not go through AddUser, so both managers are marked as
        // modified by hand; the other branch passes kSetModified instead.
        m_manager->modified = true;
        m_manager->GetManager()->modified = true;
        // Set after the assignment, which has just copied this field from the dialog's preset.
        old->standard = false;
        m_manager->SetCurrent(old);
        // Released only now, because the document update and the assignment both read from it.
        m_preset.reset();
    } else {
        // Remembered before the move leaves m_preset empty.
        CZR_NuboCutMaterialPreset* added = m_preset.get();
        if (!m_manager->AddUser(std::move(m_preset), CZR_NuboCutMaterialPresetManager::kAlsoLinked |
                                                         CZR_NuboCutMaterialPresetManager::kSetModified))
            return false;
        // The filters are applied again with the new preset in the list, before it becomes
        // current.
        m_manager->ReapplyTypeFilters();
        m_manager->SetCurrent(added);
    }
    // The preset is already in place by now, so a failed write only brings up a message and the
    // dialog still ends with 1.
    ReportPresetSaveFailure(GetWindow(), m_model->SaveMaterialPresets(folder));
    End(1);
    return true;
}

bool CZR_NuboCutAddPreset4Dialog::OnCommand(int id, const DialogMessage&)
{
    if (id == IDOK) {
        OnOk();
        return true;
    }
    if (id == IDCANCEL) {
        // Nothing has been handed over at this point; a preset the dialog still owns is destroyed
        // with it.
        End(2);
        return true;
    }
    return false;
}

int RunAddMaterialPresetDialog(HWND parent, CZR_NuboDocument* document, CZR_NuboCutterSettings* model,
                               std::unique_ptr<CZR_NuboCutMaterialPreset> preset)
{
    CZR_NuboCutAddPreset4Dialog dialog(document, model, std::move(preset));
    return dialog.RunModal(kAddPresetTemplate, parent) == 1 ? 1 : 2;
}
