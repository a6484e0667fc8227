#pragma once
// "Page Properties" (template 263): the name and background colour of a page. Given a page it edits
// that page; given none it adds a new page with the entered values, as one undo step.

#include "core/WideStringBuffer.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/Dialog.h"

#include <memory>

class CZR_NuboDocument;
class CZR_NuboPage;
class NuboUndoRecorder;

inline constexpr unsigned kPageDialogTemplate = 263;

// What the page dialog asks of the main window.
class CZR_NuboPageDialogHost {
public:
    virtual ~CZR_NuboPageDialogHost() = default;
    virtual HWND GetWindow() = 0;
    virtual CZR_NuboDocument* GetPageDocument() = 0;
    // Finishes any interactive canvas operation before a page is added.
    virtual void FinishCanvasOperation() = 0;
    // A new undo step labelled from the string table (null: none is recorded).
    virtual std::unique_ptr<NuboUndoRecorder> NewPageUndoAction(unsigned labelId) = 0;
    virtual void PushPageUndoAction(std::unique_ptr<NuboUndoRecorder> action) = 0;
    // After an applied change: redraw the canvas, refresh the panels and the page bar, rebuild the
    // pages menu; added is true when a page was added (the auto-save is written then).
    virtual void PagesChanged(bool added) = 0;
};

class CZR_NuboPageDialog : public CZR_Dialog {
public:
    // page null: add mode.
    CZR_NuboPageDialog(CZR_NuboPageDialogHost& host, CZR_NuboPage* page);
    ~CZR_NuboPageDialog() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;

    // The values the dialog proposes before it is shown.
    const WideStringBuffer& GetName() const { return m_name; }
    COLORREF GetColor() const { return m_color; }
    // The page added by OK in add mode, or null.
    CZR_NuboPage* GetAddedPage() const { return m_added; }

private:
    void ValuesToControls();
    // False (after telling the user) when the typed values cannot be taken.
    bool ControlsToValues();
    void Apply();

    CZR_NuboPageDialogHost& m_host;
    CZR_NuboPage* m_page;
    CZR_NuboPage* m_added = nullptr;
    WideStringBuffer m_name;
    COLORREF m_color = 0;
    std::unique_ptr<NuboUndoRecorder> m_action;
    CZR_ControlEditBox m_nameBox;
    CZR_ControlColorButton m_colorButton;
};
