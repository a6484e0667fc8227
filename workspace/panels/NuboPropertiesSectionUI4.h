#pragma once
// The base of every section of the properties panel: a child page built from its own dialog
// template, shown by one container of the panel at a time. Sections show the selection's values in
// Refresh (called whenever the selection or the document changes, shown or not), apply a typed value
// when its box loses the focus or steps its spin arrows, show a mixed selection as "?" or an extra
// "---------" row, and record each user action as at most one undo step. User-interface thread only.

#include "ui/framework/Dialog.h"

#include <functional>

class CZR_ControlEditBox;
class CZR_NuboDocument;
class CZR_NuboPage;
class CZR_NuboPropertiesUI4;
class CZR_NuboSelection;
class CZR_NuboWorkspaceUI;

class CZR_NuboPropertiesSectionUI4 : public CZR_Dialog {
public:
    CZR_NuboPropertiesSectionUI4(CZR_NuboPropertiesUI4* panel, int preferredHeight)
        : m_panel(panel), m_contentHeight(preferredHeight)
    {
    }
    // Tells the section's own window (WM_USER+1, both parameters 0) before the window goes.
    ~CZR_NuboPropertiesSectionUI4() override;

    virtual bool OnShow() { return true; }
    virtual bool OnHide() { return true; }
    virtual int GetContentHeight() { return m_contentHeight; }
    // Stretched sections fit their container here; scrolling sections keep their height.
    virtual void FitToContainer() {}
    // The lowest window a stretched section shows every control of whole in (0: any).
    virtual int GetMinimumHeight() { return 0; }
    virtual void OnUnitsChanged() {}
    virtual void OnCutterChanged() {}
    // Remembers the control that has the focus; a different one first commits the one before.
    virtual void SetFocusedControl(HWND window);
    // Shows the values of the current selection (or the defaults of new objects).
    virtual void Refresh() {}
    // A box lost the focus or stepped: the section reads and applies it; false for another window.
    virtual bool OnControlCommit(HWND code, HWND control);

    bool OnInitDialog() override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    bool OnSize(int, int) override { return false; }

    CZR_NuboPropertiesUI4* GetPanel() const { return m_panel; }

protected:
    CZR_NuboWorkspaceUI* Workspace() const;
    CZR_NuboDocument* Document() const;
    CZR_NuboPage* Page() const;
    bool Bind(CZR_Control& control, int item);
    // Input mode, Return reporting, spin arrows and the change subscription of a number box.
    void SetUpBox(CZR_ControlEditBox& box, int mode, double minimum, double maximum, double step);
    void OnBoxChanged(CZR_ControlEditBox* box);
    // The undoable edit of the selection's geometry: a step named by the string, the selected
    // objects' transforms recorded, the change made, and the step kept only when an object really
    // changed. False without a page, or when nothing changed.
    bool EditSelection(unsigned label, const std::function<void(CZR_NuboSelection&)>& change);
    // The undoable edit of simple appearance values (kind: 1 fill, 2 stroke, 4 weld, 5 cut and draw
    // type, 6 tool, 7 layer preset); false when nothing changed.
    bool EditAppearance(unsigned label, intptr_t kind, const std::function<void(CZR_NuboSelection&)>& change);

    CZR_NuboPropertiesUI4* m_panel = nullptr;
    int m_contentHeight = 0;
    HWND m_focused = nullptr;
};
