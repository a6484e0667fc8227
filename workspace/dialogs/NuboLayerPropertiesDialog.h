#pragma once
// "Layer Properties" (template 298): the name, layer colour, "Show" and "Lock" of one layer, or
// the colour, visibility and lock of every selected object at once (the name box then shows
// "<Mixed>" and is disabled). OK applies the values as one undo step "Layer Properties", kept
// only when something changed. User-interface thread only.

#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/Dialog.h"

class CZR_NuboObject;
class CZR_NuboWorkspaceUI;

class CZR_NuboLayerPropertiesDialog : public CZR_Dialog {
public:
    static constexpr unsigned kTemplate = 298;
    static constexpr int kNameItem = 1154;
    static constexpr int kShowItem = 1155;
    static constexpr int kLockItem = 1156;
    static constexpr int kColorItem = 1157;

    // layer: the object edited; null edits the selection.
    CZR_NuboLayerPropertiesDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboObject* layer)
        : m_workspace(workspace), m_layer(layer)
    {
    }

    bool OnInitDialog() override;
    bool AttachControls() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    // Shows the layer's (or the selection's) values.
    void Refresh();
    // Writes the values back as one undo step; false without a document.
    bool Apply();

    CZR_NuboObject* GetLayer() const { return m_layer; }
    bool IsMixed() const { return m_mixed; }

private:
    CZR_NuboWorkspaceUI* m_workspace = nullptr;
    CZR_NuboObject* m_layer = nullptr;
    CZR_ControlEditBox m_name;
    CZR_ControlColorButton m_color;
    CZR_ControlCheckBox m_show;
    CZR_ControlCheckBox m_lock;
    bool m_mixed = false;
};
