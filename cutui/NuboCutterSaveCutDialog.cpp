#include "cutui/NuboCutterSaveCutDialog.h"

#include "core/TextConversion.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devices/base/NuboDevice.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/FileDialog.h"
#include "ui/framework/FileDialogRequest.h"
#include "ui/framework/MessageBoxRequest.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

constexpr unsigned kCaptionError = 133;
constexpr unsigned kTextSelectFolder = 359;
constexpr unsigned kTextValidName = 423;
// Longest file name the file systems take, in bytes.
constexpr size_t kNameMax = 255;

// The mount table escapes blanks and a few other characters as \ooo.
std::string Unescape(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && std::isdigit(static_cast<unsigned char>(field[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(field[i + 2])) &&
            std::isdigit(static_cast<unsigned char>(field[i + 3]))) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool IsRemovable(const std::string& sysBlock, const std::string& disk)
{
    std::ifstream flag(sysBlock + "/" + disk + "/removable");
    char c = 0;
    return flag.get(c) && c == '1';
}

} // namespace

bool IsSingleFileName(const std::u16string& name)
{
    if (name.empty() || name == u"." || name == u"..")
        return false;
    if (name.find_first_of(u"/\\") != std::u16string::npos)
        return false;
    if (name.find(u'\0') != std::u16string::npos)
        return false;
    return Utf16ToUtf8(name).size() <= kNameMax;
}

std::string FindRemovableDriveRoot(const std::string& sysBlock, const std::string& mounts)
{
    std::ifstream table(mounts);
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint;
        if (!(fields >> device >> mountPoint) || device.rfind("/dev/", 0) != 0)
            continue;
        const std::string name = device.substr(5);
        if (name.empty() || name.find('/') != std::string::npos)
            continue;
        // A partition ("sdb1", "mmcblk0p1") belongs to the disk whose name it starts with.
        std::error_code error;
        std::string disk;
        for (const auto& entry : std::filesystem::directory_iterator(sysBlock, error)) {
            const std::string candidate = entry.path().filename().string();
            if (name.rfind(candidate, 0) == 0 && candidate.size() > disk.size())
                disk = candidate;
        }
        if (disk.empty() || !IsRemovable(sysBlock, disk))
            continue;
        const std::string root = Unescape(mountPoint);
        if (std::filesystem::is_directory(root, error))
            return root;
    }
    return {};
}

CZR_NuboCutterSaveCutDialog::CZR_NuboCutterSaveCutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDevice* device)
    : m_device(device), m_workspace(workspace)
{
}

FilePath& CZR_NuboCutterSaveCutDialog::RememberedFolder()
{
    static FilePath folder;
    return folder;
}

bool CZR_NuboCutterSaveCutDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    LoadSettings();
    return true;
}

bool CZR_NuboCutterSaveCutDialog::AttachControls()
{
    HWND window = GetWindow();
    m_choose.AttachToDialogItem(kChooseItem, &window, 0);
    m_location.AttachToDialogItem(kLocationItem, &window, 0);
    m_nameBox.AttachToDialogItem(kNameItem, &window, 0);
    m_marks.AttachToDialogItem(kMarksItem, &window, 0);
    return true;
}

bool CZR_NuboCutterSaveCutDialog::InitControls()
{
    CZR_NuboCutterSettings* settings = m_device ? m_device->GetSettings() : nullptr;
    if (!settings || !settings->GetRegMarks())
        m_marks.Show(false);
    return true;
}

void CZR_NuboCutterSaveCutDialog::ShowFolder()
{
    if (HWND text = m_location.GetWindow())
        SetWindowTextW(text, m_folder.GetText());
}

void CZR_NuboCutterSaveCutDialog::LoadSettings()
{
    m_nameBox.SetText(u"", true);
    if (m_device && m_device->cutter && m_device->cutter->kind == 22)
        if (HWND box = m_marks.GetWindow())
            SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    FilePath& remembered = RememberedFolder();
    if (!remembered.IsEmpty() && remembered.IsFolder()) {
        m_folder = remembered;
        ShowFolder();
        return;
    }
    const std::string root = FindRemovableDriveRoot();
    if (!root.empty()) {
        m_folder = FilePath(Utf8ToUtf16(root));
        remembered = m_folder;
    } else {
        m_folder = FilePath();
    }
    ShowFolder();
}

void CZR_NuboCutterSaveCutDialog::ChooseFolder()
{
    FileDialogRequest request;
    CZR_FileDialogResult result;
    if (!RunFileDialog(kFileDialogFolder, request, result, GetWindow()) || !result.chosen)
        return;
    m_folder = result.path;
    RememberedFolder() = m_folder;
    ShowFolder();
}

bool CZR_NuboCutterSaveCutDialog::Validate()
{
    if (m_folder.IsEmpty() || !m_folder.IsFolder()) {
        MessageBoxError(nullptr, kCaptionError, kTextSelectFolder);
        return false;
    }
    WideStringBuffer typed;
    m_nameBox.GetText(typed);
    m_name = typed.GetText() ? typed.GetText() : u"";
    if (m_name.size() > 511)
        m_name.resize(511);
    if (!IsSingleFileName(m_name)) {
        MessageBoxError(nullptr, kCaptionError, kTextValidName);
        return false;
    }
    return true;
}

void CZR_NuboCutterSaveCutDialog::EndWithResult(int result)
{
    if (result == 1 && m_device) {
        FilePath path;
        path.JoinFolder(m_name.c_str(), m_folder);
        m_device->SetOutputFile(&path);
        m_device->SetRegMarkMode(m_marks.GetWindow() && m_marks.IsChecked());
    }
    End(result);
}

bool CZR_NuboCutterSaveCutDialog::OnCommand(int id, const DialogMessage&)
{
    switch (id) {
    case 1:
        if (Validate())
            EndWithResult(1);
        return true;
    case 2:
        EndWithResult(2);
        return true;
    case kChooseItem:
        ChooseFolder();
        return true;
    default:
        return false;
    }
}
