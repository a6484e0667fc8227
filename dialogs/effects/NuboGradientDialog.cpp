#include "dialogs/effects/NuboGradientDialog.h"

#include "core/AppFolders.h"
#include "dialogs/effects/NuboFxDialogHost.h"
#include "dialogs/preferences/NuboRenameDialog.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"

#include <string>

namespace {

constexpr unsigned kGradientLabel = 65653;
constexpr unsigned kLinearText = 65665;
constexpr unsigned kRadialText = 65666;
constexpr unsigned kSettingsText = 65667;
constexpr unsigned kPresetsText = 65668;
constexpr unsigned kTitleText = 65669;
constexpr unsigned kNameText = 65670;
constexpr unsigned kEmptyNameText = 65671;
constexpr unsigned kNameTakenText = 65672;
constexpr unsigned kUnsafeNameText = 65695;
constexpr unsigned kErrorCaptionText = 133;

// RecordSimpleAppearanceUndoFor: the fill values, the object's descendants included.
constexpr intptr_t kFillAppearance = 1;
// The longest file name the file systems take, in bytes, less room for ".grad".
constexpr size_t kMaxNameBytes = 250;

bool CheckPresetName(const char16_t* name, uint8_t, HWND dialog, void*)
{
    const unsigned problem = CZR_NuboGradientDialog::ValidatePresetName(name);
    if (problem)
        MessageBoxError(dialog, kErrorCaptionText, problem);
    return problem == 0;
}

} // namespace

// ---- Settings page -----------------------------------------------------------------------------

CZR_NuboGradientSettingsPane::CZR_NuboGradientSettingsPane(CZR_NuboGradient& gradient,
                                                           CZR_NuboControlFillGradient& dialogStrip)
    : m_gradient(gradient), m_slider(&m_strip), m_strip(&gradient, &m_slider, &m_color, &m_position, &dialogStrip)
{
}

bool CZR_NuboGradientSettingsPane::AttachControls()
{
    (void)m_type.AttachToDialogItem(kTypeItem, &m_window, m_userValue);
    (void)m_strip.AttachToDialogItem(kStripItem, &m_window, m_userValue);
    (void)m_slider.AttachToDialogItem(kSliderItem, &m_window, m_userValue);
    (void)m_position.AttachToDialogItem(kPositionItem, &m_window, m_userValue);
    (void)m_color.AttachToDialogItem(kColorItem, &m_window, m_userValue);
    return true;
}

bool CZR_NuboGradientSettingsPane::InitControls()
{
    (void)m_type.AddStringId(kLinearText);
    (void)m_type.AddStringId(kRadialText);
    (void)m_position.SetText(u"", true);
    m_strip.linearOnly = true;
    m_strip.SelectStop(nullptr);
    return true;
}

void CZR_NuboGradientSettingsPane::LoadSettings()
{
    m_strip.SelectStop(nullptr);
    m_strip.Refresh();
    (void)m_type.SetSelection(m_gradient.type == kGradientRadial ? 1 : 0);
}

bool CZR_NuboGradientSettingsPane::OnCommand(int id, const DialogMessage& message)
{
    switch (id) {
    case kTypeItem:
        if (HIWORD(message.wParam) == CBN_SELCHANGE) {
            const int index = m_type.GetSelection(nullptr);
            if (index == 0 || index == 1) {
                m_gradient.type = index == 1 ? kGradientRadial : kGradientLinear;
                m_strip.Refresh();
            }
        }
        return true;
    case kColorItem:
        if (CZR_NuboGradientStop* stop = m_strip.GetSelectedStop())
            stop->color = m_color.GetColor();
        m_strip.Refresh();
        return true;
    case kReverseItem:
        m_gradient.Reverse();
        m_strip.Refresh();
        return true;
    default:
        return false;
    }
}

// ---- Presets page ------------------------------------------------------------------------------

CZR_NuboGradientPresetsPane::CZR_NuboGradientPresetsPane(GradientPresetsOwner* owner) : m_grid(owner) {}

bool CZR_NuboGradientPresetsPane::AttachControls()
{
    (void)m_grid.AttachToDialogItem(kGridItem, &m_window, m_userValue);
    (void)m_scroll.AttachToDialogItem(kScrollItem, &m_window, m_userValue);
    (void)m_remove.AttachToDialogItem(kRemoveItem, &m_window, m_userValue);
    m_scroll.positionEvent.Subscribe([this](long row) {
        m_grid.ScrollTo(0, static_cast<int>(row));
    });
    return true;
}

bool CZR_NuboGradientPresetsPane::InitControls()
{
    m_remove.Enable(false);
    PresetsChanged();
    return true;
}

void CZR_NuboGradientPresetsPane::PresetsChanged()
{
    RECT client{};
    if (HWND grid = m_grid.GetWindow())
        ::GetClientRect(grid, &client);
    m_scroll.SetRange(m_grid.GetOverflowRows(client.bottom - client.top));
    m_grid.Render();
    m_grid.RedrawNow();
}

bool CZR_NuboGradientPresetsPane::OnCommand(int id, const DialogMessage&)
{
    if (id == kGridItem)
        return true;
    if (id == kRemoveItem) {
        RemovePreset();
        return true;
    }
    return false;
}

bool CZR_NuboGradientPresetsPane::RemovePreset()
{
    CZR_NuboGradient* preset = m_grid.GetSelectedPreset();
    GradientPresetList* list = FindGradientPresetList();
    if (!preset || !list || preset->builtIn || preset->filePath.IsEmpty())
        return false;
    if (!preset->filePath.Exists() || !preset->filePath.DeleteFile())
        return false;
    // The grid lets go of the preset before the list deletes it.
    m_grid.ClearSelection();
    if (!list->RemoveById(preset->id))
        return false;
    PresetsChanged();
    return true;
}

// ---- Dialog ------------------------------------------------------------------------------------

CZR_NuboGradientDialog::CZR_NuboGradientDialog(CZR_NuboFxDialogHost& host, const CZR_NuboGradient* gradient,
                                               std::function<void(const CZR_NuboGradient&)> chosen)
    : m_host(host), m_chosen(std::move(chosen)), m_strip(&m_gradient), m_settings(m_gradient, m_strip),
      m_presets(this)
{
    if (gradient)
        m_gradient.CopyFrom(*gradient);
}

CZR_NuboGradientDialog::~CZR_NuboGradientDialog() = default;

bool CZR_NuboGradientDialog::AttachControls()
{
    (void)m_tab.AttachToDialogItem(kTabItem, &m_window, m_userValue);
    (void)m_strip.AttachToDialogItem(kStripItem, &m_window, m_userValue);
    return true;
}

bool CZR_NuboGradientDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    CZR_Rect page{0, 0, 0, 0};
    if (HWND tabs = m_tab.GetWindow()) {
        RECT r{};
        GetWindowRect(tabs, &r);
        POINT corner{r.left, r.top};
        ScreenToClient(GetWindow(), &corner);
        page = CZR_Rect{corner.x + 4, corner.y + 24, corner.x + (r.right - r.left) - 4,
                        corner.y + (r.bottom - r.top) - 4};
    }
    // A page that cannot be made is left out.
    if (m_settings.CreateChild(CZR_NuboGradientSettingsPane::kTemplate, &page, this, GetUserValue())) {
        m_settings.AttachControls();
        m_settings.InitControls();
        m_tab.AddPage(&m_settings, kSettingsText);
    }
    if (m_presets.CreateChild(CZR_NuboGradientPresetsPane::kTemplate, &page, this, GetUserValue())) {
        m_presets.AttachControls();
        m_presets.InitControls();
        m_tab.AddPage(&m_presets, kPresetsText);
    }
    m_tab.SelectPage(0);
    LoadSettings();
    return true;
}

void CZR_NuboGradientDialog::LoadSettings()
{
    m_settings.LoadSettings();
}

bool CZR_NuboGradientDialog::OnNotify(int id, NMHDR* header)
{
    if (id == kTabItem && header && header->code == TCN_SELCHANGE && m_tab.GetWindow())
        m_tab.SelectPage(static_cast<int>(SendMessageW(m_tab.GetWindow(), TCM_GETCURSEL, 0, 0)));
    return false;
}

bool CZR_NuboGradientDialog::OnCommand(int id, const DialogMessage&)
{
    switch (id) {
    case IDOK:
        Finish(IDOK);
        return true;
    case IDCANCEL:
        Finish(IDCANCEL);
        return true;
    case kAddPresetItem:
        AddPreset();
        return true;
    default:
        return false;
    }
}

bool CZR_NuboGradientDialog::OnClose()
{
    Finish(IDCANCEL);
    return true;
}

void CZR_NuboGradientDialog::ApplyPreset(CZR_NuboGradient* preset)
{
    if (!preset) {
        m_presets.EnableRemove(false);
        return;
    }
    m_gradient.CopyFrom(*preset);
    m_strip.Refresh();
    m_settings.LoadSettings();
    m_presets.EnableRemove(!preset->builtIn);
}

unsigned CZR_NuboGradientDialog::ValidatePresetName(const char16_t* name)
{
    const std::u16string text = name ? name : u"";
    if (text.empty())
        return kEmptyNameText;
    // The name is the file's name in the "Gradients" folder: no folder of its own, no way out of
    // it, nothing a file name cannot hold.
    bool plain = text != u"." && text != u".." && WideStringBuffer(text.c_str()).ToUtf8String().size() <= kMaxNameBytes;
    for (char16_t c : text)
        if (c < 0x20 || c == u'/' || c == u'\\' || c == 0x7f)
            plain = false;
    if (!plain)
        return kUnsafeNameText;
    const GradientPresetList* list = FindGradientPresetList();
    if (list && !list->IsNameFree(text.c_str()))
        return kNameTakenText;
    return 0;
}

bool CZR_NuboGradientDialog::AddPreset()
{
    CZR_NuboRenameDialogParams params;
    params.callback = CheckPresetName;
    params.captionId = kTitleText;
    params.labelId = kNameText;
    CZR_NuboRenameDialog names(&params);
    if (names.RunModal(kRenameDialogTemplate, GetWindow()) != IDOK)
        return false;
    return AddPresetNamed(params.name.GetText());
}

bool CZR_NuboGradientDialog::AddPresetNamed(const char16_t* name)
{
    GradientPresetList* list = FindGradientPresetList();
    if (!list || ValidatePresetName(name) != 0)
        return false;
    auto preset = std::make_unique<CZR_NuboGradient>();
    preset->CopyFrom(m_gradient);
    preset->builtIn = false;
    preset->name.Assign(name);
    const std::u16string fileName = std::u16string(name) + u".grad";
    FilePath path;
    path.JoinFolder(fileName.c_str(), CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Gradients]);
    // A file that cannot be written keeps the preset for this run only.
    (void)preset->Save(&path);
    list->gradients.push_back(std::move(preset));
    m_presets.PresetsChanged();
    return true;
}

bool CZR_NuboGradientDialog::Finish(int result)
{
    CZR_NuboPage* page = result == IDOK ? m_host.GetCurrentPage() : nullptr;
    if (page) {
        CZR_NuboSelection& selection = page->GetSelection();
        ResetObjectChangeCounter();
        std::unique_ptr<NuboUndoRecorder> action = m_host.NewUndoAction(kGradientLabel, 0);
        for (CZR_NuboObject* object : selection.GetObjects())
            CZR_NuboSelection::RecordSimpleAppearanceUndoFor(object, action.get(), kFillAppearance);
        if (action)
            (void)action->BeginAction(0);
        PathBox bounds;
        // The union of the objects' curve boxes, as the objects' own gradients are placed.
        const bool hasBounds = CZR_NuboObject::GetObjectsBounds(selection.GetObjects(), bounds);
        for (CZR_NuboObject* object : selection.GetObjects())
            object->SetGradient(&m_gradient, hasBounds ? &bounds : nullptr);
        if (m_chosen)
            m_chosen(m_gradient);
        if (GetObjectChangeCounter() != 0 && action) {
            ResetObjectChangeCounter();
            (void)action->EndAction(0);
            m_host.PushUndoAction(std::move(action));
            m_host.RedrawCanvas(0);
            m_host.UpdatePropertySections();
        }
    }
    return End(result);
}
