#pragma once
// The layers controller: the commands of the "Layers" menu (menu 259) and of the buttons under the
// layer list, run on the current page. The Layers section of the properties panel is at the same
// time this controller; the main window's Layer menu reaches it through ForwardToLayersSection.
//
// Adding a folder, duplicating and removing empty folders are undo steps; showing, hiding,
// locking and unlocking all layers are not, and mark the document modified instead so closing
// still asks. Every command needs a document with a current page. User-interface thread only.

#include "platform/window/WindowTypes.h"

class CZR_NuboControlLayers;
class CZR_NuboObject;
class CZR_NuboPage;
class CZR_NuboWorkspaceUI;

class CZR_NuboLayersUI {
public:
    // Command ids of menu 259.
    static constexpr int kAddLayerFolder = 32861;
    static constexpr int kDuplicateLayer = 33059;
    static constexpr int kDeleteLayer = 32860;
    static constexpr int kRaiseLayer = 33106;
    static constexpr int kLowerLayer = 33107;
    static constexpr int kLayerToTop = 33108;
    static constexpr int kLayerToBottom = 33109;
    static constexpr int kShowAllLayers = 33110;
    static constexpr int kHideAllLayers = 33111;
    static constexpr int kToggleAllVisible = 33112;
    static constexpr int kLockAllLayers = 33113;
    static constexpr int kUnlockAllLayers = 33114;
    static constexpr int kToggleAllLocked = 33115;
    static constexpr int kSendLayerToPage = 32949;
    static constexpr int kRemoveEmptyLayers = 33292;
    static constexpr int kLayerProperties = 32940;
    // Control ids of the buttons under the list.
    static constexpr int kDeleteButton = 1081;
    static constexpr int kSpareButton = 1082;
    static constexpr int kAddFolderButton = 1083;

    explicit CZR_NuboLayersUI(CZR_NuboWorkspaceUI* workspace) : m_workspace(workspace) {}
    virtual ~CZR_NuboLayersUI() = default;
    CZR_NuboLayersUI(const CZR_NuboLayersUI&) = delete;
    CZR_NuboLayersUI& operator=(const CZR_NuboLayersUI&) = delete;

    virtual CZR_NuboControlLayers* GetListControl() = 0;

    // A button under the list was pressed; true when the id was one of them.
    virtual bool OnButtonCommand(int id);
    // A command of menu 259 chosen from the section's "Layers" button goes to the main window's
    // command dispatch, as the same item of the Layer menu does.
    virtual void RunCommand(int id);
    // A layer command the main window forwards; false for an id that is not the controller's.
    virtual bool OnLayerCommand(int id);
    virtual void ShowLayerProperties(CZR_NuboObject* layer);
    // The scroll range follows the rows, then the visible rows are painted again.
    virtual void RefreshList();
    virtual void UpdateScrollRange() {}

    virtual void DeleteCurrentLayer();
    virtual void AddLayerFolder();
    virtual void DuplicateLayer();
    virtual void ShowAllLayers(bool show);
    virtual void ToggleAllLayersVisible();
    virtual void LockAllLayers(bool lock);
    virtual void ToggleAllLayersLocked();
    virtual void RemoveEmptyLayers();
    // Enables the items of a menu 259 for the page and its selection.
    virtual void UpdateLayersMenu(HMENU menu);
    // Code 6: the rows are read again, the list and the canvas repainted.
    virtual void OnLayersEvent(int code);

    CZR_NuboWorkspaceUI* GetWorkspace() const { return m_workspace; }

protected:
    CZR_NuboPage* CurrentPage() const;
    // After a command that changed what the rows show: the canvas and the list repainted.
    void AfterLayerChange();

    CZR_NuboWorkspaceUI* m_workspace = nullptr;
};
