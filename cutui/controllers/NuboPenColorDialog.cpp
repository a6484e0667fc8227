/*
 * Lets the user pick a pen from a library of pen sets, edit unlocked sets and apply the chosen pen
 * to the selection of the host's page. m_set is an index into the library's sets and m_chosen
 * points into the selected set, so switching sets goes through SelectSet, which re-establishes
 * both and ends in Refresh for the list and scroll bar. Menu commands run through RunCommand,
 * which asks for a name or a confirmation and then calls an editing method; those repeat the
 * checks themselves and write the changed set to disk straight away. ApplyPen is the only step
 * that touches the document, and it wraps the change in an undo action.
 */
#include "cutui/controllers/NuboPenColorDialog.h"

#include "core/FilePath.h"
#include "core/WideStringBuffer.h"
#include "dialogs/preferences/NuboRenameDialog.h"
#include "document/NuboDefaultStyle.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/PenLibrary.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlStrokeButton4.h"
#include "ui/framework/MessageBoxRequest.h"
#include "ui/framework/WindowResourceBridge.h"

#include <algorithm>
#include <cwctype>

namespace {

constexpr unsigned kStrokePenLabel = 65857;
constexpr unsigned kErrorCaption = 133;
constexpr unsigned kEnterNameText = 423;
constexpr unsigned kPenNameUsedText = 65862;
constexpr unsigned kSetNameUsedText = 65865;
constexpr unsigned kPenNameCaption = 65863;
constexpr unsigned kSetNameCaption = 65864;
constexpr unsigned kRemoveColorText = 65858;
constexpr unsigned kRemoveColorCaption = 65859;
constexpr unsigned kRemoveSetText = 65860;
constexpr unsigned kRemoveSetCaption = 65861;
// Counted in UTF-16 units without the extension; the "Pens" prefix and a number such as " (2)"
// come on top of it.
constexpr size_t kLongestFileStem = 64;
constexpr int kRowHeight = CZR_NuboControlPenColors::kRowHeight;

std::u16string Trimmed(std::u16string_view text)
{
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t'))
        text.remove_suffix(1);
    return std::u16string(text);
}

// Only ASCII letters are folded: "Red" and "RED" count as the same name, while "Ä" and "ä" stay
// different.
std::u16string Lower(std::u16string text)
{
    for (char16_t& c : text)
        if (c < 0x80)
            c = static_cast<char16_t>(std::towlower(c));
    return text;
}

std::u16string TextOf(const WideStringBuffer& text)
{
    return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

// Whether the file lies directly in the folder.
bool InFolder(const FilePath& file, const FilePath& folder)
{
    FilePath parent;
    return !file.IsEmpty() && !folder.IsEmpty() && file.GetParentFolder(parent) && parent.Equals(folder);
}

} // namespace

// Turns a set name into a file name by replacing everything but ASCII letters, digits, space,
// hyphen and underscore: "A/B: red " becomes "A_B_ red.pens". Different names can give the same
// result, so SaveSet has to resolve collisions.
std::u16string PenSetFileName(std::u16string_view setName)
{
    std::u16string stem;
    for (char16_t c : setName) {
        if (stem.size() >= kLongestFileStem)
            break;
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u' ' || c == u'-' || c == u'_';
        stem += plain ? c : u'_';
    }
    // Runs after the cut to length, which may itself have left a space at the end.
    while (!stem.empty() && stem.back() == u' ')
        stem.pop_back();
    // A name with no usable character still gets a readable file: an empty one gives "Pens.pens",
    // two accented letters give "Pens__.pens".
    if (stem.empty() || stem.find_first_not_of(u'_') == std::u16string::npos)
        stem = u"Pens" + stem;
    return stem + u".pens";
}

CZR_NuboPenColorDialog::CZR_NuboPenColorDialog(CZR_NuboPenLibrary* library, const CZR_NuboPen* currentPen,
                                               CZR_NuboPenColorDialogHost& host,
                                               CZR_NuboControlStrokeButton4* strokeButton)
    : m_library(library), m_current(currentPen), m_host(host), m_strokeButton(strokeButton)
{
    // The first set is the fallback; the set whose id the current pen carries wins over it. The
    // controls have no windows yet, so SelectSet and Refresh must cope with that.
    int index = library && !library->sets.empty() ? 0 : -1;
    if (library && currentPen)
        for (size_t i = 0; i < library->sets.size(); ++i)
            if (library->sets[i]->id == currentPen->setId)
                index = static_cast<int>(i);
    SelectSet(index);
}

CZR_NuboPenColorDialog::~CZR_NuboPenColorDialog()
{
    // The menu was loaded by AttachControls and is owned here. Clearing the handle leaves no stale
    // one in the button.
    if (m_menuButton.menu) {
        DestroyMenu(m_menuButton.menu);
        m_menuButton.menu = nullptr;
    }
}

bool CZR_NuboPenColorDialog::AttachControls()
{
    HWND* dialog = GetWindowPtr();
    const LONG_PTR user = GetUserValue();
    m_setList.AttachToDialogItem(kSetListItem, dialog, user);
    m_pens.AttachToDialogItem(kPensItem, dialog, user);
    m_scroll.AttachToDialogItem(kScrollItem, dialog, user);
    // Positions count pens, not pixels: Refresh sets the range from ScrollMaximum, which works in
    // rows, and one line step moves by one pen.
    m_scroll.lineStep = 1;
    m_scroll.pageDivisor = 5;
    m_scroll.positionEvent.Subscribe([this](long position) { m_pens.ScrollTo(0, static_cast<int>(position)); });
    m_menuButton.AttachToDialogItem(kMenuButtonItem, dialog, user);
    m_menuButton.menu = LoadMenuW(PreferredResourceModule(), MAKEINTRESOURCEW(kPenColorMenu));
    // The preferred resource module need not contain this menu, so the program's own module is the
    // second source.
    if (!m_menuButton.menu)
        m_menuButton.menu = LoadMenuW(ProgramResourceModule(), MAKEINTRESOURCEW(kPenColorMenu));
    m_menuButton.useFirstSubmenu = true;
    // The enabled state depends on the set's lock and the chosen pen, both of which change while
    // the dialog is open, so it is worked out anew before the menu shows.
    m_menuButton.aboutToShowEvent.Subscribe([this](CZR_ControlButtonMenu*) {
        HMENU popup = m_menuButton.menu ? GetSubMenu(m_menuButton.menu, 0) : nullptr;
        if (!popup)
            return;
        for (unsigned command : {kAddSet, kRenameSet, kRemoveSet, kAddColor, kRenameColor, kRemoveColor})
            EnableMenuItem(popup, command, MF_BYCOMMAND | (IsCommandEnabled(command) ? MF_ENABLED : MF_GRAYED));
    });
    m_menuButton.commandEvent.Subscribe([this](unsigned long command) { RunCommand(static_cast<unsigned>(command)); });
    return true;
}

bool CZR_NuboPenColorDialog::OnInitDialog()
{
    AttachControls();
    ValuesToControls();
    return true;
}

// Entries are added in library order, because OnCommand passes the list's selection straight to
// SelectSet as a set index. A set without a name still gets an empty entry, or the later indices
// would shift.
void CZR_NuboPenColorDialog::FillSetList()
{
    if (!m_setList.GetWindow() || !m_library)
        return;
    SendMessageW(m_setList.GetWindow(), CB_RESETCONTENT, 0, 0);
    for (const auto& set : m_library->sets)
        m_setList.AddString(set->name.GetText() ? set->name.GetText() : u"");
    // Emptying the list also dropped its selection, so it has to be restored.
    if (m_set >= 0)
        m_setList.SetSelection(m_set);
}

void CZR_NuboPenColorDialog::ValuesToControls()
{
    FillSetList();
    SelectSet(m_set);
}

// Returns the highest scroll position for a view of the given height. A height that is not a whole
// number of rows costs one further row: a view of five and a half rows counts as 4, so 12 pens
// give a maximum of 8, while exactly five rows give 7.
int CZR_NuboPenColorDialog::ScrollMaximum(int viewHeight, size_t pens)
{
    int rows = viewHeight / kRowHeight;
    if (viewHeight % kRowHeight != 0)
        --rows;
    // A view lower than one row would give -1 here, which the cast to size_t below would turn into
    // a huge count, and nothing would scroll.
    rows = std::max(rows, 0);
    return pens > static_cast<size_t>(rows) ? static_cast<int>(pens) - rows : 0;
}

// Brings the pen list and scroll range in line with m_set and m_chosen. Call it after any change
// to the pens of the selected set; without a set the range becomes 0.
void CZR_NuboPenColorDialog::Refresh()
{
    CZR_NuboPenSet* set = GetSelectedSet();
    m_pens.SetPenSet(set);
    m_pens.SetChosenPen(m_chosen);
    if (m_scroll.GetWindow() && m_pens.GetWindow()) {
        RECT client{};
        ::GetClientRect(m_pens.GetWindow(), &client);
        m_scroll.SetRange(ScrollMaximum(client.bottom, set ? set->pens.size() : 0));
    }
    if (m_pens.GetWindow())
        m_pens.RedrawNow();
}

// Checks the index against the library on each call, so callers only need to handle null.
CZR_NuboPenSet* CZR_NuboPenColorDialog::GetSelectedSet() const
{
    if (!m_library || m_set < 0 || static_cast<size_t>(m_set) >= m_library->sets.size())
        return nullptr;
    return m_library->sets[static_cast<size_t>(m_set)].get();
}

void CZR_NuboPenColorDialog::SelectSet(int index)
{
    // Any index outside the library becomes -1, meaning no set. That includes a negative value
    // from a list without a selection.
    m_set = m_library && index >= 0 && static_cast<size_t>(index) < m_library->sets.size() ? index : -1;
    if (m_setList.GetWindow() && m_set >= 0)
        m_setList.SetSelection(m_set);
    const CZR_NuboPenSet* set = GetSelectedSet();
    // Membership is tested by address, so a copy of a pen with the same id does not count.
    const bool inSet = set && m_current &&
                       std::any_of(set->pens.begin(), set->pens.end(),
                                   [this](const auto& pen) { return pen.get() == m_current; });
    // The current pen is forgotten for good here: after switching to another set and back, no pen
    // is chosen.
    if (!inSet)
        m_current = nullptr;
    m_chosen = m_current;
    Refresh();
}

void CZR_NuboPenColorDialog::ChoosePen(const CZR_NuboPen* pen)
{
    const CZR_NuboPenSet* set = GetSelectedSet();
    // Null clears the choice; a pen that is not in the selected set is ignored, which keeps
    // m_chosen pointing into that set.
    if (pen && (!set || std::none_of(set->pens.begin(), set->pens.end(),
                                     [pen](const auto& own) { return own.get() == pen; })))
        return;
    m_chosen = pen;
    m_pens.SetChosenPen(pen);
}

bool CZR_NuboPenColorDialog::Editable() const
{
    const CZR_NuboPenSet* set = GetSelectedSet();
    return set && !set->lock;
}

bool CZR_NuboPenColorDialog::IsCommandEnabled(unsigned command) const
{
    switch (command) {
    case kAddSet:
        return m_library != nullptr;
    case kRenameSet:
    case kRemoveSet:
    case kAddColor:
        return Editable();
    case kRenameColor:
    case kRemoveColor:
        return Editable() && m_chosen;
    default:
        return false;
    }
}

// Tests a name as it would be stored, after trimming, and leaves the string id of the failure in
// m_lastError for the message box in AskName. The library must not be null. The set being renamed
// is passed so that it does not collide with itself, which allows a change of case such as "reds"
// to "Reds".
bool CZR_NuboPenColorDialog::CheckSetName(std::u16string_view typed, const CZR_NuboPenSet* renamed)
{
    const std::u16string name = Trimmed(typed);
    m_lastError = 0;
    if (name.empty() || name.size() > kLongestName) {
        m_lastError = kEnterNameText;
        return false;
    }
    for (const auto& set : m_library->sets)
        if (set.get() != renamed && Lower(TextOf(set->name)) == Lower(name)) {
            m_lastError = kSetNameUsedText;
            return false;
        }
    return true;
}

// Pen names need to be unique only within the selected set; the same name may occur in another
// one.
bool CZR_NuboPenColorDialog::CheckPenName(std::u16string_view typed, const CZR_NuboPen* renamed)
{
    const std::u16string name = Trimmed(typed);
    const CZR_NuboPenSet* set = GetSelectedSet();
    m_lastError = 0;
    if (name.empty() || name.size() > kLongestName) {
        m_lastError = kEnterNameText;
        return false;
    }
    if (set)
        for (const auto& pen : set->pens)
            if (pen.get() != renamed && Lower(TextOf(pen->name)) == Lower(name)) {
                m_lastError = kPenNameUsedText;
                return false;
            }
    return true;
}

// Writes a set under a file name derived from its current name, then removes the previous file if
// the name changed. A null previous means the set has no file so far.
bool CZR_NuboPenColorDialog::SaveSet(CZR_NuboPenSet& set, const FilePath* previous)
{
    if (!m_library || m_library->folder.IsEmpty())
        return false;
    // A name of our own inside the folder, never the file of another set.
    const std::u16string fileName = PenSetFileName(TextOf(set.name));
    // Drops the five characters of ".pens" so that a number can go before the extension:
    // "Pastel.pens", then "Pastel (2).pens".
    const std::u16string stem = fileName.substr(0, fileName.size() - 5);
    FilePath path;
    for (int attempt = 1; attempt < 1000; ++attempt) {
        std::u16string numbered = fileName;
        if (attempt > 1) {
            const std::string digits = std::to_string(attempt);
            numbered = stem + u" (" + std::u16string(digits.begin(), digits.end()) + u").pens";
        }
        path.JoinFolder(numbered.c_str(), m_library->folder);
        const bool ownFile = previous && path.Equals(*previous);
        const bool otherSet = std::any_of(m_library->sets.begin(), m_library->sets.end(), [&](const auto& other) {
            return other.get() != &set && other->file.Equals(path);
        });
        // The set's own previous file may be overwritten. Any other path must be free both on disk
        // and among the loaded sets, since a set's recorded file need not exist on disk at the
        // moment.
        if (ownFile || (!otherSet && !path.Exists()))
            break;
    }
    if (!set.Save(&path))
        return false;
    // Deleted only after the new file was written, so a failed save keeps the old one. Files
    // outside the library folder are left alone.
    if (previous && !previous->Equals(path) && InFolder(*previous, m_library->folder))
        previous->DeleteFile();
    return true;
}

bool CZR_NuboPenColorDialog::AddPenSet(std::u16string_view name)
{
    if (!m_library || !CheckSetName(name, nullptr))
        return false;
    auto set = std::make_unique<CZR_NuboPenSet>();
    set->name.Assign(Trimmed(name).c_str());
    // The raw pointer stays valid after the move, because the library's vector holds the set by
    // unique_ptr.
    CZR_NuboPenSet* added = set.get();
    m_library->sets.push_back(std::move(set));
    // The new set is selected and kept for this session even if saving it fails; the result of
    // SaveSet does not decide the outcome.
    m_set = static_cast<int>(m_library->sets.size()) - 1;
    (void)SaveSet(*added, nullptr);
    FillSetList();
    SelectSet(m_set);
    return true;
}

bool CZR_NuboPenColorDialog::RenamePenSet(std::u16string_view name)
{
    CZR_NuboPenSet* set = GetSelectedSet();
    if (!Editable() || !CheckSetName(name, set))
        return false;
    // An unchanged name succeeds without writing a file. The comparison is exact, so a change of
    // case alone still counts as a rename.
    if (Trimmed(name) == TextOf(set->name))
        return true;
    // A copy, so the old path is still known to SaveSet whatever saving does to set->file.
    const FilePath previous = set->file;
    set->name.Assign(Trimmed(name).c_str());
    // Each pen carries its set's name and has to follow the rename.
    for (const auto& pen : set->pens)
        pen->setName = set->name;
    (void)SaveSet(*set, previous.IsEmpty() ? nullptr : &previous);
    FillSetList();
    return true;
}

bool CZR_NuboPenColorDialog::RemovePenSet()
{
    CZR_NuboPenSet* set = GetSelectedSet();
    if (!Editable())
        return false;
    // Both may point at pens owned by the set, so they are cleared before it goes.
    m_chosen = nullptr;
    m_current = nullptr;
    // The path is read from the set, so the file must be deleted before RemoveSet. A set loaded
    // from elsewhere leaves the library but keeps its file.
    if (InFolder(set->file, m_library->folder))
        set->file.DeleteFile();
    m_library->RemoveSet(set->id);
    m_set = m_library->sets.empty() ? -1 : 0;
    FillSetList();
    SelectSet(m_set);
    return true;
}

bool CZR_NuboPenColorDialog::AddColor(COLORREF color, std::u16string_view name)
{
    CZR_NuboPenSet* set = GetSelectedSet();
    if (!Editable() || !CheckPenName(name, nullptr))
        return false;
    auto pen = std::make_unique<CZR_NuboPen>();
    // Keeps the 24 colour bits and drops the high byte: 0x02FF8000 becomes 0x00FF8000.
    pen->color = color & 0xFFFFFF;
    pen->name.Assign(Trimmed(name).c_str());
    if (!set->AddPen(std::move(pen)))
        return false;
    (void)SaveSet(*set, set->file.IsEmpty() ? nullptr : &set->file);
    Refresh();
    return true;
}

bool CZR_NuboPenColorDialog::RenameColor(std::u16string_view name)
{
    CZR_NuboPenSet* set = GetSelectedSet();
    if (!Editable() || !m_chosen || !CheckPenName(name, m_chosen))
        return false;
    // m_chosen is a pointer to const, so the writable pen is looked up in the set by address.
    for (const auto& pen : set->pens)
        if (pen.get() == m_chosen)
            pen->name.Assign(Trimmed(name).c_str());
    (void)SaveSet(*set, set->file.IsEmpty() ? nullptr : &set->file);
    Refresh();
    return true;
}

bool CZR_NuboPenColorDialog::RemoveColor()
{
    CZR_NuboPenSet* set = GetSelectedSet();
    if (!Editable() || !m_chosen)
        return false;
    // Read before m_chosen is cleared; the pointers go first so that neither refers to the pen
    // once RemovePen has run.
    const int32_t id = m_chosen->id;
    if (m_current == m_chosen)
        m_current = nullptr;
    m_chosen = nullptr;
    set->RemovePen(id);
    (void)SaveSet(*set, set->file.IsEmpty() ? nullptr : &set->file);
    Refresh();
    return true;
}

namespace {

// Context for the plain callback in AskName. The pen flag tells whether renamed points to a pen or
// a set, and so which check and cast apply.
struct NameCheck {
    CZR_NuboPenColorDialog* dialog;
    const void* renamed;
    bool pen;
};

} // namespace

// Asks for a name, with name serving as both input and output. An empty one means something is
// being added. On success it holds the text as typed, untrimmed, so the add and rename methods
// check and trim it again; on cancel it is unchanged.
bool CZR_NuboPenColorDialog::AskName(unsigned captionId, std::u16string& name, bool pen)
{
    CZR_NuboRenameDialogParams params;
    params.captionId = captionId;
    params.labelId = captionId;
    params.name.Assign(name.c_str());
    NameCheck check{this, pen ? static_cast<const void*>(m_chosen) : static_cast<const void*>(GetSelectedSet()),
                    pen};
    const bool renaming = !name.empty();
    // When adding, nothing may be exempt from the duplicate check; otherwise a new pen could take
    // the name of the chosen one.
    if (!renaming)
        check.renamed = nullptr;
    // The address of a local is enough, since the modal dialog runs entirely within this call.
    params.owner = &check;
    params.callback = [](const char16_t* typed, uint8_t, HWND window, void* owner) {
        auto* c = static_cast<NameCheck*>(owner);
        const std::u16string_view text = typed ? std::u16string_view(typed) : std::u16string_view();
        const bool good = c->pen ? c->dialog->CheckPenName(text, static_cast<const CZR_NuboPen*>(c->renamed))
                                 : c->dialog->CheckSetName(text, static_cast<const CZR_NuboPenSet*>(c->renamed));
        if (!good)
            MessageBoxError(window, kErrorCaption, c->dialog->GetLastError());
        return good;
    };
    CZR_NuboRenameDialog dialog(&params);
    if (dialog.RunModal(kRenameDialogTemplate, GetWindow(), 2162) != IDOK)
        return false;
    name = TextOf(params.name);
    return true;
}

bool CZR_NuboPenColorDialog::Confirm(unsigned captionId, unsigned textId, const WideStringBuffer& name)
{
    // Starts as cancel, so if no answer is stored the question counts as declined.
    int32_t answer = IDCANCEL;
    auto request = std::make_unique<MessageBoxRequest>(GetWindow(), MB_YESNOCANCEL | MB_ICONQUESTION, nullptr, &answer);
    MessageBoxWithRequest(std::move(request), captionId, textId, name);
    return answer == IDYES;
}

void CZR_NuboPenColorDialog::RunCommand(unsigned command)
{
    // Besides refusing greyed commands, this guarantees a selected set for the rename and remove
    // cases and a chosen pen for the colour cases, which dereference them unchecked.
    if (!IsCommandEnabled(command))
        return;
    std::u16string name;
    switch (command) {
    case kAddSet:
        if (AskName(kSetNameCaption, name, false))
            AddPenSet(name);
        break;
    case kRenameSet:
        name = TextOf(GetSelectedSet()->name);
        if (AskName(kSetNameCaption, name, false))
            RenamePenSet(name);
        break;
    case kRemoveSet:
        if (Confirm(kRemoveSetCaption, kRemoveSetText, GetSelectedSet()->name))
            RemovePenSet();
        break;
    case kAddColor: {
        COLORREF color = RGB(255, 255, 255);
        // The colour is asked first, then the name; cancelling either adds nothing.
        if (ChooseColorDialog(RGB(255, 255, 255), color, GetWindow()) && AskName(kPenNameCaption, name, true))
            AddColor(color, name);
        break;
    }
    case kRenameColor:
        name = TextOf(m_chosen->name);
        if (AskName(kPenNameCaption, name, true))
            RenameColor(name);
        break;
    case kRemoveColor:
        if (Confirm(kRemoveColorCaption, kRemoveColorText, m_chosen->name))
            RemoveColor();
        break;
    default:
        break;
    }
}

// Applies the chosen pen to the selection, the stroke button and the default style, then closes
// the dialog with IDOK. Without a chosen pen it returns false and the dialog stays open. Page,
// selection, undo action and stroke button may each be missing; the default style is set
// regardless.
bool CZR_NuboPenColorDialog::ApplyPen()
{
    // A choice held by the list control takes precedence over m_chosen.
    if (m_pens.GetWindow() && m_pens.GetChosenPen())
        m_chosen = m_pens.GetChosenPen();
    if (!m_chosen)
        return false;
    m_current = m_chosen;
    // Reset before the change so that the counter, read further down, tells whether SetPen altered
    // any object.
    ResetObjectChangeCounter();
    CZR_NuboPage* page = m_host.GetPenPage();
    CZR_NuboSelection* selection = page ? &page->GetSelection() : nullptr;
    std::unique_ptr<NuboUndoRecorder> action = m_host.NewPenUndoAction(kStrokePenLabel);
    // The objects must be recorded while they still have their old pen, so this comes before
    // SetPen.
    if (action && selection)
        for (CZR_NuboObject* object : selection->GetObjects())
            action->RecordEditAppearance(*object, 2);
    if (action)
        action->BeginAction(0);
    bool mixed = false;
    if (selection) {
        selection->SetPen(m_chosen);
        // Read back after the change, so the button reflects what the selection actually holds
        // now.
        CZR_NuboPen* common = nullptr;
        mixed = selection->GetCommonPen(&common) == kResultMixed;
    }
    if (m_strokeButton) {
        m_strokeButton->SetStroke(m_chosen, mixed);
        m_strokeButton->BuildColorImage();
    }
    CZR_NuboDefaultStyle::Get().SetPen(m_chosen);
    // If no object changed, the action is discarded with its unique_ptr, so no empty undo step
    // appears and the host is not notified.
    if (GetObjectChangeCounter() != 0 && action) {
        action->EndAction(0);
        m_host.PushPenUndoAction(std::move(action));
        m_host.PenApplied();
    }
    Finish(IDOK);
    return true;
}

// Records the result even without a window, so the outcome can be read when the dialog was never
// shown.
void CZR_NuboPenColorDialog::Finish(int result)
{
    m_result = result;
    if (GetWindow())
        End(result);
}

bool CZR_NuboPenColorDialog::OnCommand(int id, const DialogMessage& message)
{
    switch (id) {
    case IDOK:
        // The command counts as handled even if no pen was chosen and the dialog stays open.
        ApplyPen();
        return true;
    case IDCANCEL:
        Finish(IDCANCEL);
        return true;
    case kSetListItem:
        // The high word is the notification code, and 1 is CBN_SELCHANGE; other combo box
        // notifications are swallowed without effect.
        if (message.wParam >> 16 == 1)
            SelectSet(m_setList.GetSelection(nullptr));
        return true;
    default:
        return false;
    }
}

// Closing the window counts as cancelling.
bool CZR_NuboPenColorDialog::OnClose()
{
    Finish(IDCANCEL);
    return true;
}
