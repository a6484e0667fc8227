/*
 * Turns the drawing commands of a set of objects into lines of text and marks a picked command on
 * a preview. ValuesToControls clears everything and refills it through ListObject and ListSubPath.
 * One index ties the data together: entry i of m_commands, entry i of m_lines and list row i stand
 * for the same command. A pick in the list comes back through OnCommand or OnNotify as that index
 * and ends in ShowCommand. Steps that touch the controls mostly depend on GetWindow(), so the
 * lists can also be filled without a window.
 */
#include "dialogs/objects/NuboPathDetailDialog.h"

#include "core/WideStringBuffer.h"
#include "document/NuboObject.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>

namespace {

constexpr int kListItem = 1600;
constexpr int kPreviewItem = 1746;
constexpr int kTextItem = 1764;
// Internal units to inches.
constexpr double kScale = 1.0 / 96.0;

// Draws one command over the path preview.
class CommandPainter final : public PreviewOverlayPainter {
public:
    explicit CommandPainter(const CZR_NuboPathCommand& command) : m_command(command) {}
    void Draw(CZR_NuboGraphicsContext& context) override { m_command.Draw(context); }

private:
    // Held by reference, so the command has to outlive the painter; ShowCommand makes the painter
    // as a local around one DrawHighlight call.
    const CZR_NuboPathCommand& m_command;
};

std::u16string Describe(const CZR_NuboPathCommand& command)
{
    WideStringBuffer text;
    switch (command.GetKind()) {
    case CZR_NuboPathCommand::kKindMove: {
        // static_cast checks nothing at run time: each case relies on GetKind() naming the real
        // class of the command.
        const auto& move = static_cast<const CZR_NuboPathCommandMove&>(command);
        text.Format(u"M (%.04f, %.04f)", move.x * kScale, move.y * kScale);
        break;
    }
    case CZR_NuboPathCommand::kKindLine: {
        const auto& line = static_cast<const CZR_NuboPathCommandLine&>(command);
        // A line to (144, 24) in internal units becomes 144/96 and 24/96, shown as "L (1.5000,
        // 0.2500)".
        text.Format(u"L (%.04f, %.04f)", line.toX * kScale, line.toY * kScale);
        break;
    }
    case CZR_NuboPathCommand::kKindCubic: {
        const auto& cubic = static_cast<const CZR_NuboPathCommandCubic&>(command);
        text.Format(u"C (%.04f, %.04f), (%.04f, %.04f), (%.04f, %.04f)", cubic.control1X * kScale,
                    cubic.control1Y * kScale, cubic.control2X * kScale, cubic.control2Y * kScale, cubic.endX * kScale,
                    cubic.endY * kScale);
        break;
    }
    default:
        text.Format(u"Unknown");
        break;
    }
    // GetText() is tested because building a string from a null pointer is undefined; null becomes
    // an empty line.
    return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

} // namespace

CZR_NuboPathDetailDialog::CZR_NuboPathDetailDialog(const NuboObjectList& objects) : m_objects(objects)
{
    ValuesToControls();
}

CZR_NuboPathDetailDialog::~CZR_NuboPathDetailDialog()
{
    // The preview was given the address of m_objects, so it lets go of it before the members are
    // destroyed.
    m_preview.SetObject(nullptr);
}

bool CZR_NuboPathDetailDialog::OnInitDialog()
{
    m_preview.AttachToDialogItem(kPreviewItem, GetWindowPtr(), GetUserValue());
    m_close.AttachToDialogItem(IDOK, GetWindowPtr(), GetUserValue());
    m_list.AttachToDialogItem(kListItem, GetWindowPtr(), GetUserValue());
    ListViewColumn column;
    column.mask = LVCF_WIDTH;
    column.width = 200;
    m_list.InsertColumn(0, column);
    RECT client{};
    ::GetClientRect(GetWindow(), &client);
    // GetClientRect puts left and top at 0, so right and bottom are the width and height. OnSize
    // measures growth from this opening size, and a width above 0 also tells it that the layout is
    // set up.
    m_clientWidth = client.right;
    m_clientHeight = client.bottom;
    m_text.AttachToDialogItem(kTextItem, GetWindowPtr(), GetUserValue());
    m_text.SetTextFormat(true, u"");
    m_layout.Add(&m_preview, false, false, true, true);
    m_layout.Add(&m_list, false, false, false, true);
    m_layout.Add(&m_close, true, true, false, false);
    m_layout.Add(&m_text, true, true, false, false);
    // The constructor has already filled the lists, but rows go into the list view only when there
    // is a window. This second pass adds them; it clears first, so nothing is listed twice.
    ValuesToControls();
    return true;
}

void CZR_NuboPathDetailDialog::ValuesToControls()
{
    if (GetWindow())
        m_preview.SetObject(&m_objects);
    // Commands, lines and rows are cleared together, and the highlight with them, since an old
    // index would point at some other command after the refill.
    m_commands.clear();
    m_lines.clear();
    m_highlighted = -1;
    if (GetWindow())
        m_list.DeleteAllItems();
    for (CZR_NuboObject* object : m_objects)
        ListObject(object);
}

void CZR_NuboPathDetailDialog::ListObject(CZR_NuboObject* object)
{
    if (!object)
        return;
    // Depth first: the lines of all descendants come before the object's own. This runs before the
    // test for a path list, so an object without an outline still gets its children listed.
    for (const auto& child : object->GetChildren())
        ListObject(child.get());
    // The outline that stands for the object: a derived one first, else its own.
    const CZR_NuboPathList* paths = object->GetPathList(kOutlineDisplayed);
    if (!paths)
        return;
    for (const CZR_NuboSubPath* subPath : paths->SubPaths())
        if (subPath)
            ListSubPath(*subPath);
}

void CZR_NuboPathDetailDialog::ListSubPath(const CZR_NuboSubPath& subPath)
{
    // Marks where this sub-path's commands begin in the shared list. With 5 commands present and 3
    // added, the loop visits 5, 6 and 7, and only 7 can get " close".
    const size_t first = m_commands.size();
    subPath.ToPathCommands(m_commands);
    for (size_t i = first; i < m_commands.size(); ++i) {
        std::u16string line = Describe(*m_commands[i]);
        if (subPath.closed && i + 1 == m_commands.size())
            line += u" close";
        if (GetWindow()) {
            ListViewItem item;
            item.mask = LVIF_TEXT | LVIF_PARAM;
            // Each earlier command has pushed one line, so m_lines.size() equals i here and the
            // row lands at its command's index.
            item.item = static_cast<int>(m_lines.size());
            item.text = line.data();
            item.textLength = static_cast<int>(line.size());
            item.parameter = static_cast<LPARAM>(i);
            m_list.InsertItem(item);
        }
        // Moved only after InsertItem, because item.text points into this string's buffer.
        m_lines.push_back(std::move(line));
    }
}

bool CZR_NuboPathDetailDialog::ShowCommand(int index)
{
    // The sign is tested before the cast, as a negative index would wrap to a huge size_t. An
    // index out of range leaves the previous highlight as it was.
    if (index < 0 || static_cast<size_t>(index) >= m_commands.size())
        return false;
    m_highlighted = index;
    if (GetWindow()) {
        CommandPainter painter(*m_commands[static_cast<size_t>(index)]);
        m_preview.DrawHighlight(&painter);
    }
    return true;
}

bool CZR_NuboPathDetailDialog::ShowSelectedCommand()
{
    // The row number serves directly as the command index, which holds only while the rows keep
    // the order they were inserted in; sorting the list would break it.
    return ShowCommand(m_list.GetSelectedIndex());
}

bool CZR_NuboPathDetailDialog::OnCommand(int id, const DialogMessage&)
{
    if (id == IDOK || id == IDCANCEL) {
        End(1);
        return true;
    }
    if (id == kListItem) {
        ShowSelectedCommand();
        return true;
    }
    return false;
}

bool CZR_NuboPathDetailDialog::OnNotify(int id, NMHDR* header)
{
    // LVN_ITEMCHANGED also covers selection by keyboard. A mouse pick can send both codes, which
    // just shows the same command again.
    if (id == kListItem && header && (header->code == NM_CLICK || header->code == LVN_ITEMCHANGED)) {
        ShowSelectedCommand();
        return true;
    }
    return false;
}

bool CZR_NuboPathDetailDialog::OnSize(int clientWidth, int clientHeight)
{
    // The width is still 0 until OnInitDialog has stored it, so earlier size messages are left
    // unhandled.
    if (m_clientWidth <= 0)
        return false;
    // Growth counts from the opening size, not from the last one: opened 400 wide, a width of 520
    // passes 120 and a width of 350 passes 0.
    m_layout.Apply(std::max(clientWidth - m_clientWidth, 0), std::max(clientHeight - m_clientHeight, 0));
    m_preview.LayoutAndBlit();
    return true;
}

bool CZR_NuboPathDetailDialog::OnClose()
{
    End(1);
    return true;
}
