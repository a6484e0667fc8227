#pragma once
// The print dialog: the print queue, the pages (from, to) and the copies, plus up to three check
// boxes of the program's own on a tab of their own. A test script answers first (key "print": no
// entry cancels; the entries are the queue, then optionally the pages as "<from>-<to>", the
// copies, and the boxes as a string of 0 and 1, e.g. "101"; a queue "file:<path>" prints to that
// file, in the form its extension names: .ps, .svg, else PDF); then the desktop back end's dialog;
// without either the dialog reports a cancel.

#include "platform/window/WindowTypes.h"

#include <array>
#include <functional>
#include <string>

struct PrintDialogChoice {
    std::u16string printer; // on entry the queue to preselect (may be empty)
    int minPage = 1, maxPage = 1;
    int fromPage = 1, toPage = 1;
    // The page the user is on (counted from 1; 0: none): the dialog proposes it as the range
    // ("Current Page"), and gives it back as from and to when the user keeps that choice.
    int currentPage = 0;
    int copies = 1;
    // The program's own boxes: their labels (an empty label shows no box) and states.
    std::u16string optionsTitle;
    std::array<std::u16string, 3> optionLabels;
    std::array<bool, 3> options{false, false, false};
    // On entry the file that printing to a file proposes (a full path); on return, when the user
    // chose to print to a file, that file (printer then names the desktop's file printer) and its
    // form ("pdf", "ps" or "svg").
    std::u16string proposedFile;
    std::u16string outputFile;
    std::string outputFormat;
    // On return the paper the user chose in the dialog, as it lies (width across), in points (0
    // when the dialog named none), the printer's margins on it and the paper's name in the queue's
    // PPD (empty when it has none).
    double paperWidthPt = 0, paperHeightPt = 0;
    double marginLeftPt = 0, marginTopPt = 0, marginRightPt = 0, marginBottomPt = 0;
    std::string paperPpdName;
};

// True when the user chose Print; choice then holds the queue (never empty), a page range inside
// minPage..maxPage, at least one copy and the boxes' states. On a cancel choice is unchanged.
[[nodiscard]] bool RunSystemPrintDialog(HWND owner, PrintDialogChoice& choice);

// The desktop's dialog: answers whether the user confirmed, filling choice.
using PrintDialogPresenter = std::function<bool(HWND owner, PrintDialogChoice& choice)>;
void SetPrintDialogPresenter(PrintDialogPresenter presenter);
