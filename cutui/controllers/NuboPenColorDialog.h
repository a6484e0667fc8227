#pragma once
// "Choose Pen Color" (template 419, menu 420): the pen for the selected objects, and the user's pen
// sets and their pens (add, rename, remove). OK gives the chosen pen to every selected object as
// one "Stroke pen" step, shows it on the caller's stroke button and makes it the pen of new
// objects. A set's file is a safe name inside the pens folder (the set keeps the typed name); a
// set name in use is refused; a rename writes the new file before the old one goes, and removing
// a set deletes that set's file only. Locked sets allow choosing, nothing else.
//
// The operations work without a window, so the dialog can be driven in tests.

#include "ui/controls/NuboControlPenColors.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/ControlScrollBar.h"
#include "ui/framework/Dialog.h"

#include <memory>
#include <string_view>

class CZR_NuboControlStrokeButton4;
class CZR_NuboPage;
class CZR_NuboPen;
class CZR_NuboPenLibrary;
class CZR_NuboPenSet;
class FilePath;
class NuboUndoRecorder;

inline constexpr unsigned kPenColorDialogTemplate = 419;
inline constexpr unsigned kPenColorMenu = 420;

// What the dialog asks of the main window.
class CZR_NuboPenColorDialogHost {
public:
    virtual ~CZR_NuboPenColorDialogHost() = default;
    // The page whose selection takes the pen, or null.
    virtual CZR_NuboPage* GetPenPage() = 0;
    // A new undo step labelled from the string table (null: none is recorded).
    virtual std::unique_ptr<NuboUndoRecorder> NewPenUndoAction(unsigned labelId) = 0;
    virtual void PushPenUndoAction(std::unique_ptr<NuboUndoRecorder> action) = 0;
    // After the pen was applied: a repainted canvas and refreshed panels.
    virtual void PenApplied() = 0;
};

// A file name for a pen set inside the pens folder: the name's letters, digits, blanks, '-' and
// '_' (others become '_'), at most 64 of them, with ".pens"; never a path of its own.
std::u16string PenSetFileName(std::u16string_view setName);

class CZR_NuboPenColorDialog : public CZR_Dialog {
public:
    static constexpr int kSetListItem = 1430;
    static constexpr int kPensItem = 1432;
    static constexpr int kScrollItem = 1433;
    static constexpr int kMenuButtonItem = 1434;
    enum Command : unsigned {
        kAddSet = 33280,
        kRenameSet = 33281,
        kRemoveSet = 33282,
        kAddColor = 33283,
        kRenameColor = 33284,
        kRemoveColor = 33285
    };
    // Longer set and pen names are refused.
    static constexpr size_t kLongestName = 256;

    CZR_NuboPenColorDialog(CZR_NuboPenLibrary* library, const CZR_NuboPen* currentPen,
                           CZR_NuboPenColorDialogHost& host, CZR_NuboControlStrokeButton4* strokeButton);
    ~CZR_NuboPenColorDialog() override;

    bool AttachControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnClose() override;

    void ValuesToControls();
    void SelectSet(int index);
    CZR_NuboPenSet* GetSelectedSet() const;
    void ChoosePen(const CZR_NuboPen* pen);
    const CZR_NuboPen* GetChosenPen() const { return m_chosen; }
    // Whether a menu command may run now (the menu's item states).
    bool IsCommandEnabled(unsigned command) const;
    // Runs a menu command: the names are asked for, the colour chosen, removals confirmed.
    void RunCommand(unsigned command);

    // The menu commands with their answers given. False, nothing changed, when refused.
    bool AddPenSet(std::u16string_view name);
    bool RenamePenSet(std::u16string_view name);
    bool RemovePenSet();
    bool AddColor(COLORREF color, std::u16string_view name);
    bool RenameColor(std::u16string_view name);
    bool RemoveColor();
    // OK: false (the dialog stays open) without a chosen pen.
    bool ApplyPen();

    // The message of the last refused name (0 when none).
    unsigned GetLastError() const { return m_lastError; }
    int GetResult() const { return m_result; }
    // The scroll range's top for a pens view of that height (rows of 24 pixels).
    static int ScrollMaximum(int viewHeight, size_t pens);

private:
    bool Editable() const;
    bool CheckSetName(std::u16string_view name, const CZR_NuboPenSet* renamed);
    bool CheckPenName(std::u16string_view name, const CZR_NuboPen* renamed);
    bool SaveSet(CZR_NuboPenSet& set, const FilePath* previous);
    bool AskName(unsigned captionId, std::u16string& name, bool pen);
    bool Confirm(unsigned captionId, unsigned textId, const WideStringBuffer& name);
    void FillSetList();
    void Refresh();
    void Finish(int result);

    CZR_NuboPenLibrary* m_library = nullptr;
    const CZR_NuboPen* m_current = nullptr;
    const CZR_NuboPen* m_chosen = nullptr;
    CZR_NuboPenColorDialogHost& m_host;
    CZR_NuboControlStrokeButton4* m_strokeButton = nullptr;
    int m_set = -1;
    unsigned m_lastError = 0;
    int m_result = 0;
    CZR_ControlDropList m_setList;
    CZR_ControlButtonMenu m_menuButton;
    CZR_NuboControlPenColors m_pens;
    CZR_ControlScrollBar m_scroll;
};
