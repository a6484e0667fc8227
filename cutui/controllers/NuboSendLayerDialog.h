#pragma once
// "Send Layer To Page" (template 303): moves the selection of the current page to another page of
// the document as one undo step.

#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"

#include <memory>
#include <vector>

class CZR_NuboDocument;
class CZR_NuboPage;
class NuboUndoRecorder;

inline constexpr unsigned kSendLayerDialogTemplate = 303;

// What the dialog asks of the main window.
class CZR_NuboSendLayerDialogHost {
public:
    virtual ~CZR_NuboSendLayerDialogHost() = default;
    virtual CZR_NuboDocument* GetSendDocument() = 0;
    // Finishes any tool operation in progress on the canvas.
    virtual void FinishToolOperations() = 0;
    // A new undo step labelled from the string table (null: none is recorded).
    virtual std::unique_ptr<NuboUndoRecorder> NewSendUndoAction(unsigned labelId) = 0;
    virtual void PushSendUndoAction(std::unique_ptr<NuboUndoRecorder> action) = 0;
    // After a move: the menus for an empty selection and a repainted canvas.
    virtual void SelectionSent(bool moved) = 0;
};

class CZR_NuboSendLayerDialog : public CZR_Dialog {
public:
    explicit CZR_NuboSendLayerDialog(CZR_NuboSendLayerDialogHost& host);
    ~CZR_NuboSendLayerDialog() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;

    // The pages offered, in list order: every page but the current one.
    const std::vector<CZR_NuboPage*>& GetTargetPages() const { return m_targets; }

private:
    void Send();

    CZR_NuboSendLayerDialogHost& m_host;
    CZR_ControlStaticText m_layerText;
    CZR_ControlDropList m_pageList;
    CZR_ControlCheckBox m_copyBox;
    std::vector<CZR_NuboPage*> m_targets;
    std::unique_ptr<NuboUndoRecorder> m_action;
};
