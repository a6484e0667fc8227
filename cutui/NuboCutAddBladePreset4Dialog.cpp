/*
 * Lets the user name a blade or pen holder and files it among the model's user blade presets. The
 * dialog owns the preset it is given and shows its type, offset and overcut before the user
 * decides. OK writes the chosen type and name back into that preset, then either copies its values
 * into an existing preset of the same name or hands its ownership to the manager. Both ways make
 * the resulting preset the current one and end the dialog with 1, while a refusal leaves it open.
 */
#include "cutui/NuboCutAddBladePreset4Dialog.h"

#include "cutters/BladePresetManager.h"
#include "cutters/CutterSettings.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"

namespace {

using B = CZR_NuboBladePreset;

constexpr unsigned kCaptionError = 133;
constexpr unsigned kTextEmptyName = 382;
constexpr unsigned kTextStandardName = 1138;
constexpr unsigned kCaptionReplace = 881;
constexpr unsigned kTextReplace = 882;
constexpr unsigned kTextCut = 419;
constexpr unsigned kTextDraw = 420;

// Expects a value already converted to millimetres: 0.5 shows as "0.50 mm". A text control without
// a window is skipped.
void ShowMillimetres(CZR_ControlStaticText& text, double mm)
{
    WideStringBuffer shown;
    shown.Format(u"%.2f mm", mm);
    if (HWND window = text.GetWindow())
        SetWindowTextW(window, shown.GetText() ? shown.GetText() : u"");
}

} // namespace

// A null model gives a null manager, which OnOk checks before it touches any preset.
CZR_NuboCutAddBladePreset4Dialog::CZR_NuboCutAddBladePreset4Dialog(CZR_NuboDocument* document,
                                                                   CZR_NuboCutterSettings* model,
                                                                   std::unique_ptr<CZR_NuboBladePreset> preset)
    : m_document(document), m_model(model), m_manager(model ? model->GetBladePresets() : nullptr),
      m_preset(std::move(preset))
{
}

// Defined here because the header only forward-declares the preset, and unique_ptr needs the
// complete type to delete it.
CZR_NuboCutAddBladePreset4Dialog::~CZR_NuboCutAddBladePreset4Dialog() = default;

bool CZR_NuboCutAddBladePreset4Dialog::OnInitDialog()
{
    // The order matters: the type list must be attached before its rows are added, and have both
    // rows before LoadSettings selects one.
    AttachControls();
    InitControls();
    LoadSettings();
    return true;
}

bool CZR_NuboCutAddBladePreset4Dialog::AttachControls()
{
    HWND window = GetWindow();
    m_name.AttachToDialogItem(kNameItem, &window, 0);
    m_typeCaption.AttachToDialogItem(kTypeCaptionItem, &window, 0);
    m_type.AttachToDialogItem(kTypeItem, &window, 0);
    m_typeList.AttachToDialogItem(kTypeListItem, &window, 0);
    m_offsetCaption.AttachToDialogItem(kOffsetCaptionItem, &window, 0);
    m_offset.AttachToDialogItem(kOffsetItem, &window, 0);
    m_overcutCaption.AttachToDialogItem(kOvercutCaptionItem, &window, 0);
    m_overcut.AttachToDialogItem(kOvercutItem, &window, 0);
    return true;
}

bool CZR_NuboCutAddBladePreset4Dialog::InitControls()
{
    // The row order is relied on elsewhere: LoadSettings and OnOk take row 0 as cut and row 1 as
    // draw.
    m_typeList.AddStringId(kTextCut);
    m_typeList.AddStringId(kTextDraw);
    return true;
}

void CZR_NuboCutAddBladePreset4Dialog::LoadSettings()
{
    if (!m_preset || !m_model)
        return;
    const bool draw = m_preset->type == B::kTypeDraw;
    m_typeList.SetSelection(draw ? 1 : 0);
    m_type.SetTextId(draw ? kTextDraw : kTextCut);
    m_typeCaption.Show(true);
    m_type.Show(true);
    // The offset is held either as a device distance or as an index the model converts. With both
    // flags set the distance wins; with neither, caption and value are hidden together.
    const bool offset = (m_preset->flags & (B::kFlagOffset | B::kFlagOffsetIndex)) != 0;
    if (m_preset->flags & B::kFlagOffset)
        ShowMillimetres(m_offset, m_model->FromDeviceX(m_preset->offset, CZR_NuboCutterSettings::kUnitMm));
    else if (m_preset->flags & B::kFlagOffsetIndex)
        ShowMillimetres(m_offset, m_model->BladeOffsetIndexToMm(m_preset->offsetIndex));
    m_offsetCaption.Show(offset);
    m_offset.Show(offset);
    // The overcut follows the same rule as the offset.
    const bool overcut = (m_preset->flags & (B::kFlagOvercut | B::kFlagOvercutIndex)) != 0;
    if (m_preset->flags & B::kFlagOvercut)
        ShowMillimetres(m_overcut, m_model->FromDeviceX(m_preset->overcut, CZR_NuboCutterSettings::kUnitMm));
    else if (m_preset->flags & B::kFlagOvercutIndex)
        ShowMillimetres(m_overcut, m_model->OvercutIndexToMm(m_preset->overcutIndex));
    m_overcutCaption.Show(overcut);
    m_overcut.Show(overcut);
    m_name.SetText(m_preset->name.GetText() ? m_preset->name.GetText() : u"", true);
    // Selects the whole proposed name, so that typing replaces it.
    if (HWND edit = m_name.GetWindow())
        SendMessageW(edit, EM_SETSEL, 0, -1);
}

bool CZR_NuboCutAddBladePreset4Dialog::OnOk()
{
    if (!m_preset || !m_manager)
        return false;
    // A negative result means no row is selected, and the preset then keeps the type it came with.
    const int type = m_typeList.GetSelection(nullptr);
    if (type >= 0)
        m_preset->type = type == 1 ? B::kTypeDraw : B::kTypeCut;
    WideStringBuffer name;
    m_name.GetText(name);
    if (name.IsEmpty()) {
        MessageBoxError(GetWindow(), kCaptionError, kTextEmptyName);
        return false;
    }
    // Stored before the name is checked. A refused name does not stick, because the next OK reads
    // the edit box again.
    m_preset->name.Assign(name.GetText());
    // The factory holders are never changed from here: their name is refused as the material
    // presets' are.
    for (const auto& standard : m_manager->GetManager()->standardPresets) {
        if (standard->name.Equals(name.GetText(), false)) {
            MessageBoxError(GetWindow(), kCaptionError, kTextStandardName, name.GetText());
            return false;
        }
    }
    if (CZR_NuboBladePreset* old = m_manager->FindByNameNoCase(name.GetText(), nullptr)) {
        // Starts as No, so a question that ends without writing an answer replaces nothing.
        int32_t answer = IDNO;
        auto question = std::make_unique<MessageBoxRequest>(GetWindow(), MB_YESNO | MB_ICONWARNING, nullptr, &answer);
        MessageBoxWithRequest(std::move(question), kCaptionReplace, kTextReplace, name.GetText());
        if (answer != IDYES)
            return false;
        // The old preset keeps what it carried; only the values change.
        old->type = m_preset->type;
        old->offset = m_preset->offset;
        old->offsetIndex = m_preset->offsetIndex;
        old->overcut = m_preset->overcut;
        old->overcutIndex = m_preset->overcutIndex;
        m_manager->SetCurrent(old);
        // The values now live in the old preset, so the dialog's own copy is dropped.
        m_preset.reset();
    } else {
        // The address is taken before the move, which empties m_preset; SetCurrent needs it
        // afterwards.
        CZR_NuboBladePreset* added = m_preset.get();
        if (!m_manager->AddUser(std::move(m_preset)))
            return false;
        m_manager->SetCurrent(added);
    }
    End(1);
    return true;
}

bool CZR_NuboCutAddBladePreset4Dialog::OnCommand(int id, const DialogMessage&)
{
    if (id == IDOK) {
        // The result is not needed here: the command counts as handled either way, and only End
        // closes the dialog.
        OnOk();
        return true;
    }
    if (id == IDCANCEL) {
        End(2);
        return true;
    }
    return false;
}

int RunAddBladePresetDialog(HWND parent, CZR_NuboDocument* document, CZR_NuboCutterSettings* model,
                            std::unique_ptr<CZR_NuboBladePreset> preset)
{
    CZR_NuboCutAddBladePreset4Dialog dialog(document, model, std::move(preset));
    // Any result other than 1 is reported as 2, cancelling included.
    return dialog.RunModal(kAddBladePresetTemplate, parent) == 1 ? 1 : 2;
}
