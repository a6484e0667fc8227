#include "cutui/NuboCutterManagerDialog.h"

#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"
#include "workspace/NuboWorkspaceUI.h"

#include <string>

namespace {

constexpr unsigned kTextUnspecified = 883;
constexpr unsigned kTextCutterColumn = 663;
constexpr unsigned kCaptionAddCutter = 977;
constexpr unsigned kTextScanNCut = 978;
constexpr int kBrotherBrand = 6;
constexpr int kColumnWidth = 320;

} // namespace

CZR_NuboCutterManagerDialog::CZR_NuboCutterManagerDialog(CZR_NuboWorkspaceUI* workspace) : m_workspace(workspace) {}

CZR_NuboCutterManagerDialog::~CZR_NuboCutterManagerDialog() = default;

CZR_NuboCutterCatalogue* CZR_NuboCutterManagerDialog::UserList()
{
    return CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup);
}

CZR_NuboCutterCatalogue* CZR_NuboCutterManagerDialog::Catalogue()
{
    return CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup);
}

CZR_NuboCutter* CZR_NuboCutterManagerDialog::BrandAt(int brandIndex) const
{
    CZR_NuboCutterCatalogue* catalogue = Catalogue();
    if (!catalogue || brandIndex < 1 || static_cast<size_t>(brandIndex - 1) >= catalogue->cutters.size())
        return nullptr;
    return catalogue->cutters[static_cast<size_t>(brandIndex - 1)];
}

bool CZR_NuboCutterManagerDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    return true;
}

bool CZR_NuboCutterManagerDialog::AttachControls()
{
    HWND window = GetWindow();
    m_list.AttachToDialogItem(kListItem, &window, 0);
    m_add.AttachToDialogItem(kAddItem, &window, 0);
    m_remove.AttachToDialogItem(kRemoveItem, &window, 0);
    m_removeAll.AttachToDialogItem(kRemoveAllItem, &window, 0);
    m_brands.AttachToDialogItem(kBrandItem, &window, 0);
    m_models.AttachToDialogItem(kModelItem, &window, 0);
    return true;
}

bool CZR_NuboCutterManagerDialog::InitControls()
{
    if (HWND brands = m_brands.GetWindow())
        SendMessageW(brands, CB_RESETCONTENT, 0, 0);
    m_brands.AddStringId(kTextUnspecified);
    if (CZR_NuboCutterCatalogue* catalogue = Catalogue())
        for (CZR_NuboCutter* brand : catalogue->cutters) {
            WideStringBuffer name;
            if (brand)
                brand->GetBrandDisplayName(name);
            m_brands.AddString(name.GetText() ? name.GetText() : u"");
        }
    m_brands.SetSelection(0);
    m_add.Enable(false);
    if (HWND models = m_models.GetWindow())
        SendMessageW(models, CB_RESETCONTENT, 0, 0);
    ListViewColumn column;
    column.mask = LVCF_WIDTH | LVCF_TEXT;
    column.width = kColumnWidth;
    column.title.LoadResourceString(kTextCutterColumn);
    m_list.InsertColumn(0, column);
    RefreshList();
    return true;
}

void CZR_NuboCutterManagerDialog::RefreshList()
{
    m_list.DeleteAllItems();
    CZR_NuboCutterCatalogue* users = UserList();
    int row = 0;
    if (users)
        for (CZR_NuboCutter* brand : users->cutters) {
            WideStringBuffer name;
            if (brand)
                brand->GetBrandAndModelName(name);
            std::u16string text = name.GetText() ? name.GetText() : u"";
            if (text.size() > kRowTextMax)
                text.resize(kRowTextMax);
            ListViewItem item;
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.item = row++;
            item.text = text.data();
            item.textLength = static_cast<int>(text.size());
            item.parameter = reinterpret_cast<LPARAM>(brand);
            m_list.InsertItem(item);
        }
    m_remove.Enable(false);
    m_removeAll.Enable(users && !users->cutters.empty());
}

void CZR_NuboCutterManagerDialog::UpdateRemoveButton(int row)
{
    CZR_NuboCutterCatalogue* users = UserList();
    const bool present =
        users && row >= 0 && static_cast<size_t>(row) < users->cutters.size() && users->cutters[row] != nullptr;
    m_remove.Enable(present);
}

void CZR_NuboCutterManagerDialog::OnBrandChanged()
{
    const int index = m_brands.GetSelection(nullptr);
    HWND models = m_models.GetWindow();
    if (index <= 0) {
        if (models)
            SendMessageW(models, CB_RESETCONTENT, 0, 0);
        m_add.Enable(false);
        return;
    }
    m_add.Enable(true);
    CZR_NuboCutter* brand = BrandAt(index);
    if (!brand) {
        if (models)
            SendMessageW(models, CB_RESETCONTENT, 0, 0);
        return;
    }
    brand->FillModelCombo(&m_models);
    m_models.SetSelection(0);
}

void CZR_NuboCutterManagerDialog::AddCutter()
{
    const int brandIndex = m_brands.GetSelection(nullptr);
    if (brandIndex < 1)
        return;
    const int modelIndex = m_models.GetSelection(nullptr);
    CZR_NuboCutter* brand = BrandAt(brandIndex);
    CZR_NuboCutterCatalogue* users = UserList();
    if (!brand || !users)
        return;
    if (brand->kind == kBrotherBrand) {
        MessageBoxWithRequest(std::make_unique<MessageBoxRequest>(nullptr, MB_ICONINFORMATION | MB_OK),
                              kCaptionAddCutter, kTextScanNCut);
        return;
    }
    // A brand whose model list is empty has no model to cut with: it is not added.
    if (modelIndex < 0)
        return;
    users->AddCutter(brand);
    brand->SetCurrentModelIndex(modelIndex);
    users->SetCurrentCutter(brand);
    m_changed = true;
    RefreshList();
    ShowListInMenu();
}

void CZR_NuboCutterManagerDialog::ShowListInMenu()
{
    // The list is edited in memory at once; the menu of the user's cutters picks its entries by
    // position, so it follows every edit rather than waiting for Done.
    if (m_workspace)
        m_workspace->RebuildCutterMenu();
}

void CZR_NuboCutterManagerDialog::RemoveCutter()
{
    CZR_NuboCutterCatalogue* users = UserList();
    const int row = m_list.GetSelectedIndex();
    if (!users || row < 0 || static_cast<size_t>(row) >= users->cutters.size())
        return;
    if (!users->RemoveCutter(users->cutters[static_cast<size_t>(row)]))
        return;
    m_changed = true;
    RefreshList();
    ShowListInMenu();
}

void CZR_NuboCutterManagerDialog::RemoveAllCutters()
{
    CZR_NuboCutterCatalogue* users = UserList();
    if (!users || users->cutters.empty())
        return;
    users->SetCurrentCutter(nullptr);
    users->cutters.clear();
    m_changed = true;
    RefreshList();
    ShowListInMenu();
}

bool CZR_NuboCutterManagerDialog::SaveSettings()
{
    if (!m_changed)
        return true;
    GetNuboPreferences().SaveToRegistry();
    if (m_workspace) {
        m_workspace->RebuildCutterMenu();
        m_workspace->ApplyActiveCutter();
    }
    return true;
}

void CZR_NuboCutterManagerDialog::EndWithResult(int result)
{
    End(result);
}

bool CZR_NuboCutterManagerDialog::OnCommand(int id, const DialogMessage& message)
{
    switch (id) {
    case 1:
        if (SaveSettings())
            EndWithResult(1);
        return true;
    case kRemoveItem:
        RemoveCutter();
        return true;
    case kRemoveAllItem:
        RemoveAllCutters();
        return true;
    case kListItem:
        UpdateRemoveButton(m_list.GetSelectedIndex());
        return true;
    case kAddItem:
        AddCutter();
        return true;
    case kBrandItem:
        if (HIWORD(message.wParam) != CBN_SELCHANGE)
            return false;
        OnBrandChanged();
        return true;
    default:
        return false;
    }
}

bool CZR_NuboCutterManagerDialog::OnNotify(int id, NMHDR* header)
{
    if (id == kListItem && header && header->code == NM_CLICK)
        UpdateRemoveButton(m_list.GetSelectedIndex());
    return false;
}
