#pragma once
// The "Path Details" dialog (template 557): the drawing commands of the selected objects' paths,
// one line per command with its coordinates in inches ("M (1.0000, 0.5000)"; the last command of
// a closed sub-path ends in " close"), and the command picked in the list drawn in red on a preview
// of the paths. It changes nothing.

#include "dialogs/objects/NuboObjectsHost.h"
#include "geometry/path/PathCommand.h"
#include "ui/controls/NuboControlObjectPreview.h"
#include "ui/framework/AnchorLayout.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"

#include <string>
#include <vector>

class CZR_NuboObject;
class CZR_NuboSubPath;

class CZR_NuboPathDetailDialog : public CZR_Dialog {
public:
    static constexpr unsigned kTemplate = 557;

    explicit CZR_NuboPathDetailDialog(const NuboObjectList& objects);
    ~CZR_NuboPathDetailDialog() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnNotify(int id, NMHDR* header) override;
    bool OnSize(int clientWidth, int clientHeight) override;
    bool OnClose() override;

    // Lists every selected object again (children first), into the list view when there is one.
    void ValuesToControls();
    void ListObject(CZR_NuboObject* object);
    void ListSubPath(const CZR_NuboSubPath& subPath);
    // Draws the command of the list's selected item (or of index) in red; nothing out of range.
    bool ShowSelectedCommand();
    bool ShowCommand(int index);

    const std::vector<std::u16string>& GetLines() const { return m_lines; }
    const PathCommandList& GetCommands() const { return m_commands; }
    int GetHighlighted() const { return m_highlighted; }

private:
    NuboObjectList m_objects;
    PathCommandList m_commands;
    std::vector<std::u16string> m_lines;
    int m_highlighted = -1;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    AnchorLayout m_layout;
    CZR_ControlListView m_list;
    CZR_NuboControlObjectPathPreview m_preview;
    CZR_ControlButton m_close;
    CZR_ControlStaticText m_text;
};
