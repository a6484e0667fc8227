/*
 * Runs the system chooser for project files and, unless the preferences turn it off, adds a
 * preview pane by passing this object as the chooser's hook. PaneCreated builds the child windows,
 * SelectionChanged hands the highlighted file to UpdatePreview, PaneMessage answers the check box,
 * and PaneDestroying takes the windows down. Run leaves the chosen path in m_path and reports
 * whether there is one.
 */
#include "workspace/dialogs/NuboOpenProjectDialog.h"

#include "core/WideStringBuffer.h"
#include "cutui/NuboFileChoosers.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "imaging/codecs/ImagePng.h"
#include "platform/window/Dialog.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "project/NuboZorpReader.h"
#include "ui/framework/FileDialog.h"
#include "ui/framework/FileDialogRequest.h"
#include "workspace/NuboWorkspaceUI.h"

namespace {

constexpr unsigned kPreviewLabel = 64107;
constexpr int kMargin = 8;
constexpr int kCheckTop = 10;
constexpr int kImageTop = 38;

} // namespace

CZR_NuboOpenProjectDialog::~CZR_NuboOpenProjectDialog()
{
    // PaneDestroying clears m_pane, so the teardown runs here just when it has not been done
    // already.
    if (m_pane)
        PaneDestroying(m_pane);
}

bool CZR_NuboOpenProjectDialog::Run(HWND owner)
{
    // Reset first, so that a cancelled run does not leave the path of an earlier one behind.
    m_path = FilePath();
    std::unique_ptr<CZR_NuboChooseFileUI> chooser = m_workspace ? m_workspace->NewChooseFileUI() : nullptr;
    if (!chooser)
        return false;
    // Every project version the program reads is offered, not only the newest.
    chooser->SetProjectFilters();
    CZR_FileDialogResult result;
    const bool pane = !GetNuboPreferences().disable_open_preview;
    const bool chosen = pane ? RunFileDialog(kFileDialogOpen, chooser->GetRequest(), result, owner, this,
                                             SIZE{kPaneWidth, kPaneHeight})
                             : RunFileDialog(kFileDialogOpen, chooser->GetRequest(), result, owner);
    if (!chosen || result.path.IsEmpty())
        return false;
    m_path = result.path;
    return true;
}

void CZR_NuboOpenProjectDialog::PaneCreated(HWND pane)
{
    m_pane = pane;
    // A stock font belongs to the system and need not be deleted.
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    WideStringBuffer label(kPreviewLabel);
    // For a child window the menu argument carries the control's id, which PaneMessage compares
    // with the low word of WM_COMMAND.
    m_check = CreateWindowExW(0, u"BUTTON", label.GetText() ? label.GetText() : u"Preview",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, kMargin, kCheckTop, 100, 20, pane,
                              reinterpret_cast<HMENU>(static_cast<uintptr_t>(kPreviewCheck)), nullptr, nullptr);
    if (m_check) {
        // A control created directly starts with the system font, so the font is set by hand.
        SendMessageW(m_check, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
        SendMessageW(m_check, BM_SETCHECK, GetNuboPreferences().show_zorp_preview ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    HWND image = CreateWindowExW(WS_EX_CLIENTEDGE, u"WNDCLASS_CONTROLIMAGE", u"", WS_CHILD | WS_VISIBLE, kMargin,
                                 kImageTop, kImageSize, kImageSize, pane,
                                 reinterpret_cast<HMENU>(static_cast<uintptr_t>(kPreviewImage)), nullptr, nullptr);
    if (image && m_image.AttachToDialogItem(kPreviewImage, &m_pane, 0)) {
        m_image.SetBackgroundColour(204, 204, 204);
        m_image.Reset();
        m_image.Clear(true);
    }
    // The text line starts at 38 + 196 + 8 = 242 and, being 20 high, ends at 262, inside the
    // pane's height of 272. Across, 8 + 196 + 8 gives the pane width of 212.
    m_text = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, kMargin, kImageTop + kImageSize + 8, kImageSize,
                             20, pane, reinterpret_cast<HMENU>(static_cast<uintptr_t>(kPreviewText)), nullptr,
                             nullptr);
    if (m_text)
        SendMessageW(m_text, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    m_showing = false;
}

bool CZR_NuboOpenProjectDialog::IsPreviewChecked() const
{
    // Without a pane the handle is null and the answer is false, which also makes UpdatePreview
    // return early.
    return m_check && SendMessageW(m_check, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CZR_NuboOpenProjectDialog::SelectionChanged(HWND, std::u16string_view path)
{
    // A folder or nothing at all leaves the picture as it is.
    if (path.empty())
        return;
    const FilePath file{std::u16string(path)};
    if (file.IsFolder())
        return;
    UpdatePreview(file);
}

void CZR_NuboOpenProjectDialog::UpdatePreview(const FilePath& path)
{
    if (!IsPreviewChecked())
        return;
    CZR_ImagePng picture;
    CZR_NuboZorpReader reader;
    // The tests stop at the first failure, so the size is looked at only after a successful read.
    // A picture with no width or height counts as unread, and the box is cleared instead of
    // keeping the previous project's picture.
    const bool read = path.Exists() && reader.ReadPreview(path, picture) && picture.GetWidth() > 0 &&
                      picture.GetHeight() > 0;
    if (read)
        m_image.SetImage(picture, 0);
    else
        m_image.Clear(true);
    m_showing = read;
    if (m_text)
        SetWindowTextW(m_text, u"");
}

bool CZR_NuboOpenProjectDialog::PaneMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    // Other messages are reported as not handled. The automatic check box has already flipped when
    // BN_CLICKED arrives, so the query below gives the new state.
    if (message != WM_COMMAND || LOWORD(wParam) != kPreviewCheck || HIWORD(wParam) != BN_CLICKED)
        return false;
    const bool checked = IsPreviewChecked();
    GetNuboPreferences().show_zorp_preview = checked;
    if (!checked) {
        m_image.Clear(true);
        // Reset together with the picture, so IsShowingPicture agrees with the emptied box.
        m_showing = false;
    }
    result = 0;
    return true;
}

void CZR_NuboOpenProjectDialog::PaneDestroying(HWND)
{
    m_image.Destroy();
    // The IsWindow tests cover children that have already gone with their parent.
    if (m_text && IsWindow(m_text))
        DestroyWindow(m_text);
    if (m_check && IsWindow(m_check))
        DestroyWindow(m_check);
    m_text = nullptr;
    m_check = nullptr;
    m_pane = nullptr;
}
