// The main window's pages and the custom items of "Mat Size": adding, deleting, choosing and
// moving pages, and the menus that list them; choosing and moving documents of the document list.

#include "workspace/NuboWorkspaceUI.h"

#include "canvas/NuboControlMatUI.h"
#include "document/MatPreset.h"
#include "document/MoveEntry.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "platform/window/Menu.h"
#include "platform/window/WindowConstants.h"
#include "project/undo/NuboUndo.h"
#include "ui/framework/MessageBoxRequest.h"

#include <algorithm>

namespace {

constexpr unsigned kDeletePageCaption = 567;
constexpr unsigned kDeletePageText = 568;
constexpr unsigned kDeletePageLabel = 569;
constexpr unsigned kCustomSizeText = 640;
constexpr UINT kCustomMatItem = 33200;

// The bounds of the move rule for the page and the document lists: a move down may end at the
// end of the list (to equal to the count), a move up only onto an entry. A target past the end
// is refused rather than taken as the end.
bool IsMoveWithinList(long from, long to, long count)
{
    from = std::max(from, 0L);
    to = std::max(to, 0L);
    if (from == to || from >= count)
        return false;
    return from < to ? to <= count : to < count;
}

} // namespace

void CZR_NuboWorkspaceUI::RebuildMatSizeMenu()
{
    HMENU menu = m_matSizeMenu.GetMenu();
    if (!menu)
        return;
    DeleteMenu(menu, kCustomMatItem, MF_BYCOMMAND);
    for (int i = 0; i < m_matPresetMenuSize; ++i) {
        const int count = GetMenuItemCount(menu);
        if (count <= 0)
            break;
        DeleteMenu(menu, static_cast<UINT>(count - 1), MF_BYPOSITION);
    }
    m_matPresetMenuSize = 0;
    if (CZR_NuboMatPresetGroup* group = GetCustomMatGroup()) {
        for (size_t n = 0; n < group->presets.size(); ++n) {
            const CZR_NuboMatPreset& preset = *group->presets[n];
            double width = 0;
            double height = 0;
            preset.GetSize(preset.unit, width, height);
            WideStringBuffer text;
            if (preset.unit == kMatPresetCentimetres)
                text.Format(u"%s (%.2f x %.2f cm)", preset.name.GetText(), width, height);
            else if (preset.unit == kMatPresetMillimetres)
                text.Format(u"%s (%.2f x %.2f mm)", preset.name.GetText(), width, height);
            else
                text.Format(u"%s (%.2f x %.2f\")", preset.name.GetText(), width, height);
            if (AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(kMatPresetCommandFirst + static_cast<int>(n)),
                            text.GetText()))
                ++m_matPresetMenuSize;
        }
    }
    AppendMenuW(menu, MF_STRING, kCustomMatItem, WideStringBuffer(kCustomSizeText).GetText());
}

void CZR_NuboWorkspaceUI::RebuildPagesMenu()
{
    HMENU menu = m_pageMenu.GetMenu();
    const int pages = m_document ? static_cast<int>(m_document->GetPageCount()) : 0;
    if (menu) {
        // The entries made last time are kept where their name and check mark are still right: a
        // page added to a long project changes two of them, where making them all anew cost time
        // with every page.
        const int wanted = pages > 0 ? pages + 1 : 0;
        int present = GetMenuItemCount(menu) - m_pageMenuFixed;
        const int made = m_pageMenuSize > 0 ? m_pageMenuSize + 1 : 0;
        // Entries not as they were made (or none) are made anew.
        const int keep = present == made ? std::min(present, wanted) : 0;
        present = std::max(present, 0);
        while (present > keep) {
            DeleteMenu(menu, static_cast<UINT>(m_pageMenuFixed + present - 1), MF_BYPOSITION);
            --present;
        }
        if (pages > 0 && present == 0) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            present = 1;
        }
        std::u16string shown;
        for (int i = 0; i < pages; ++i) {
            CZR_NuboPage* page = m_document->GetPage(static_cast<size_t>(i));
            const bool current = page == m_document->GetCurrentPage();
            const UINT flags = MF_STRING | (current ? MF_CHECKED : 0u);
            const UINT_PTR id = static_cast<UINT_PTR>(kPageCommandFirst + i);
            const char16_t* name = page->GetName().GetText();
            const std::u16string_view wantedName = name ? std::u16string_view(name) : std::u16string_view();
            const UINT position = static_cast<UINT>(m_pageMenuFixed + 1 + i);
            if (i + 1 >= present) {
                AppendMenuW(menu, flags, id, name);
                continue;
            }
            shown.resize(wantedName.size() + 2);
            const int length = GetMenuStringW(menu, position, shown.data(), static_cast<int>(shown.size()), MF_BYPOSITION);
            const UINT state = GetMenuState(menu, position, MF_BYPOSITION);
            if (GetMenuItemID(menu, static_cast<int>(position)) != id || length < 0 ||
                std::u16string_view(shown.data(), static_cast<size_t>(length)) != wantedName)
                ModifyMenuW(menu, position, MF_BYPOSITION | flags, id, name);
            else if (((state & MF_CHECKED) != 0) != current)
                CheckMenuItem(menu, position, MF_BYPOSITION | (current ? MF_CHECKED : MF_UNCHECKED));
        }
    }
    m_pageMenuSize = pages;
}

void CZR_NuboWorkspaceUI::AddPage()
{
    if (!m_document)
        return;
    if (RunPageDialog(NewPageDialog(-1)) == IDOK)
        SelectPage(static_cast<int>(m_document->GetPageCount() - 1));
}

void CZR_NuboWorkspaceUI::DeletePage()
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page)
        return;
    WideStringBuffer text(kDeletePageText);
    text.Append(u"\"");
    text.AppendString(page->GetName());
    text.Append(u"\"?");
    int32_t answer = IDNO;
    auto request = std::make_unique<MessageBoxRequest>(m_window, MB_YESNO | MB_ICONEXCLAMATION, nullptr, &answer);
    ShowMessageBox(std::move(request), WideStringBuffer(kDeletePageCaption).GetText(), u"%s", text.GetText());
    OnDeletePageAnswer(answer);
}

void CZR_NuboWorkspaceUI::OnDeletePageAnswer(int button)
{
    if (button != IDYES || !m_document || !m_document->GetCurrentPage())
        return;
    ResetObjectChangeCounter();
    std::unique_ptr<NuboUndoRecorder> action = NewUndoAction(kDeletePageLabel, 1);
    if (action)
        action->BeginAction(1);
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->ResetTools();
    m_document->DeletePage(m_document->GetCurrentPage(), action.get());
    // Deleting the last page leaves a new empty one.
    if (m_document->GetPageCount() == 0)
        m_document->AddPage(true);
    RebuildPagesMenu();
    RedrawCanvas(1);
    if (action) {
        action->EndAction(1);
        PushUndoAction(std::move(action));
        EnsureUndoManager()->GetAutoSave().Write(m_document.get(), 1);
    }
}

void CZR_NuboWorkspaceUI::SelectPage(int index)
{
    if (m_document && index >= 0 && static_cast<size_t>(index) < m_document->GetPageCount()) {
        CZR_NuboPage* page = m_document->GetPage(static_cast<size_t>(index));
        if (page != m_document->GetCurrentPage()) {
            m_document->SetCurrentPage(page);
            if (CZR_NuboControlMatUI* canvas = GetCanvas())
                canvas->ResetTools();
        }
    }
    RedrawCanvas(1);
    RebuildPagesMenu();
    // The panels and the Layers list show the page now current.
    ShowDocumentInPanels();
}

bool CZR_NuboWorkspaceUI::MovePage(long from, long to)
{
    if (!m_document || from == to)
        return false;
    if (IsMoveWithinList(from, to, static_cast<long>(m_document->GetPageCount())))
        m_document->MovePage(from, to);
    RebuildPagesMenu();
    return m_document && EnsureUndoManager()->GetAutoSave().Write(m_document.get(), 1);
}

// ---- The document list ---------------------------------------------------------------------------------------------------

CZR_NuboDocument* CZR_NuboWorkspaceUI::GetListedDocument(size_t index) const
{
    if (index == m_currentDocumentIndex)
        return m_document.get();
    if (index > m_currentDocumentIndex)
        --index;
    return index < m_otherDocuments.size() ? m_otherDocuments[index]->document.get() : nullptr;
}

void CZR_NuboWorkspaceUI::MarkListedDocumentModified(size_t index)
{
    if (index == m_currentDocumentIndex) {
        if (m_editsSinceSave == 0)
            m_editsSinceSave = 1;
        return;
    }
    if (index > m_currentDocumentIndex)
        --index;
    if (index < m_otherDocuments.size() && m_otherDocuments[index]->editsSinceSave == 0)
        m_otherDocuments[index]->editsSinceSave = 1;
}

long CZR_NuboWorkspaceUI::FindUnaskedModifiedDocument() const
{
    auto declined = [this](const CZR_NuboDocument* document) {
        return std::find(m_closeDeclined.begin(), m_closeDeclined.end(), document) != m_closeDeclined.end();
    };
    if (m_document && IsDocumentModified() && !declined(m_document.get()))
        return static_cast<long>(m_currentDocumentIndex);
    for (size_t i = 0; i < m_otherDocuments.size(); ++i) {
        const ListedDocument& listed = *m_otherDocuments[i];
        if (listed.document && listed.editsSinceSave != 0 && !declined(listed.document.get()))
            return static_cast<long>(i < m_currentDocumentIndex ? i : i + 1);
    }
    return -1;
}

void CZR_NuboWorkspaceUI::SwapCurrentDocument(size_t index)
{
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->ResetTools();
    auto held = std::make_unique<ListedDocument>();
    held->document = std::move(m_document);
    held->undoManager = std::move(m_undoManager);
    held->editsSinceSave = m_editsSinceSave;
    m_otherDocuments.insert(m_otherDocuments.begin() + static_cast<std::ptrdiff_t>(m_currentDocumentIndex),
                            std::move(held));
    std::unique_ptr<ListedDocument> chosen = std::move(m_otherDocuments[index]);
    m_otherDocuments.erase(m_otherDocuments.begin() + static_cast<std::ptrdiff_t>(index));
    m_document = std::move(chosen->document);
    m_undoManager = std::move(chosen->undoManager);
    m_editsSinceSave = chosen->editsSinceSave;
    m_currentDocumentIndex = index;
}

void CZR_NuboWorkspaceUI::SelectDocument(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= GetDocumentCount() ||
        static_cast<size_t>(index) == m_currentDocumentIndex)
        return;
    SwapCurrentDocument(static_cast<size_t>(index));
    ShowCurrentDocument();
}

bool CZR_NuboWorkspaceUI::MoveDocument(long from, long to)
{
    if (!IsMoveWithinList(from, to, static_cast<long>(GetDocumentCount())))
        return false;
    // An empty entry holds the current document's place while the list moves.
    const auto place = m_otherDocuments.begin() + static_cast<std::ptrdiff_t>(m_currentDocumentIndex);
    m_otherDocuments.insert(place, std::make_unique<ListedDocument>());
    MoveEntry(m_otherDocuments, from, to);
    for (size_t i = 0; i < m_otherDocuments.size(); ++i) {
        if (!m_otherDocuments[i]->document) {
            m_otherDocuments.erase(m_otherDocuments.begin() + static_cast<std::ptrdiff_t>(i));
            m_currentDocumentIndex = i;
            break;
        }
    }
    return true;
}

void CZR_NuboWorkspaceUI::ShowPageProperties()
{
    if (!HasCurrentPage())
        return;
    for (size_t i = 0; i < m_document->GetPageCount(); ++i)
        if (m_document->GetPage(i) == m_document->GetCurrentPage()) {
            // OK (which redraws whatever the page-redraw switch says) counts as an edit, so the save
            // question asks.
            if (RunPageDialog(NewPageDialog(static_cast<int>(i))) == IDOK) {
                ++m_editsSinceSave;
                ResetObjectChangeCounter();
            }
            return;
        }
}

// ---- What the page bar asks of the window ----------------------------------------------------------------------------

CZR_NuboPage* CZR_NuboWorkspaceUI::GetCurrentPage()
{
    return m_document ? m_document->GetCurrentPage() : nullptr;
}

void CZR_NuboWorkspaceUI::AskDeletePage()
{
    DeletePage();
}

void CZR_NuboWorkspaceUI::EditPage()
{
    ShowPageProperties();
}
