#pragma once
// "Save to USB Drive" (template 780): the cut job goes into a file in a chosen folder instead of to
// the cutter, for cutters that cut from a memory stick. The name the user types is one file name
// inside that folder: a name that would reach another folder is refused.

#include "core/FilePath.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/Dialog.h"

#include <string>

class CZR_NuboDevice;
class CZR_NuboWorkspaceUI;

inline constexpr unsigned kSaveCutTemplate = 780;

class CZR_NuboCutterSaveCutDialog : public CZR_Dialog {
public:
    static constexpr int kChooseItem = 1924;
    static constexpr int kLocationItem = 1925;
    static constexpr int kNameItem = 1599;
    static constexpr int kMarksItem = 1169;

    CZR_NuboCutterSaveCutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDevice* device);

    bool OnInitDialog() override;
    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    // True with an existing folder and a valid name; otherwise tells the user and answers false.
    virtual bool Validate();
    bool OnCommand(int id, const DialogMessage& message) override;
    virtual void ChooseFolder();
    virtual void EndWithResult(int result);

    const FilePath& GetFolder() const { return m_folder; }
    const std::u16string& GetName() const { return m_name; }

    // The folder remembered for the rest of the program run.
    static FilePath& RememberedFolder();

private:
    void ShowFolder();

    CZR_ControlButton m_choose;
    CZR_ControlStaticText m_location;
    CZR_ControlEditBox m_nameBox;
    CZR_ControlCheckBox m_marks;
    FilePath m_folder;
    std::u16string m_name;
    CZR_NuboDevice* m_device;
    CZR_NuboWorkspaceUI* m_workspace;
};

// A name that is one file name: not empty, no folder separators, not "." or "..", no longer than
// a file name may be.
bool IsSingleFileName(const std::u16string& name);

// The mount point of the first removable drive: the block devices whose "removable" flag is set
// under sysBlock (normally /sys/block), looked up in the mount table (normally /proc/self/mounts).
// Empty when there is none.
std::string FindRemovableDriveRoot(const std::string& sysBlock = "/sys/block",
                                   const std::string& mounts = "/proc/self/mounts");
