/*
 * Gets a print choice from a scripted answer of the window back end or, when there is none, from a
 * presenter function installed at run time. The request is first brought into range in place; both
 * sources then fill a copy, which replaces the caller's choice only once it has been accepted.
 * Scripted answers are parsed strictly and refused if out of range, while a presenter's page range
 * and copies are clamped.
 */
#include "platform/window/PrintDialog.h"

#include "platform/window/WindowBackend.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

namespace {

// Empty until SetPrintDialogPresenter is called, which RunSystemPrintDialog tests for.
PrintDialogPresenter& Presenter()
{
    static PrintDialogPresenter presenter;
    return presenter;
}

// On failure out keeps the characters before the first one outside ASCII.
bool ToAscii(const std::u16string& text, std::string& out)
{
    out.clear();
    for (char16_t c : text) {
        if (c > 0x7F)
            return false;
        out += static_cast<char>(c);
    }
    return true;
}

// A whole positive number below 100000, nothing around it.
bool ParseCount(const std::string& text, int& out)
{
    const char* end = text.data() + text.size();
    // Text such as "12a" stores 12 in out and still fails, so callers must not use out after a
    // false result.
    const auto [next, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && next == end && out > 0 && out < 100000;
}

bool ChoiceFromScript(const std::vector<std::u16string>& answer, PrintDialogChoice& choice)
{
    if (answer.empty() || answer[0].empty() || answer.size() > 4)
        return false;
    PrintDialogChoice made = choice;
    made.printer = answer[0];
    std::string text;
    // "file:/tmp/a.svg" gives the file /tmp/a.svg and the form svg. The extension is compared
    // exactly, so ".PS" falls to pdf.
    if (made.printer.rfind(u"file:", 0) == 0) {
        made.outputFile = made.printer.substr(5);
        made.printer = u"Print to File";
        const size_t dot = made.outputFile.find_last_of(u'.');
        const std::u16string extension = dot == std::u16string::npos ? std::u16string() : made.outputFile.substr(dot);
        made.outputFormat = extension == u".ps" ? "ps" : extension == u".svg" ? "svg" : "pdf";
        if (made.outputFile.empty())
            return false;
    }
    if (answer.size() > 1) {
        const size_t dash = answer[1].find(u'-');
        // ToAscii must come first because it fills text. It maps character for character, so the
        // dash has the same index in both strings: "2-5" splits into 2 and 5.
        if (!ToAscii(answer[1], text) || dash == std::u16string::npos || !ParseCount(text.substr(0, dash), made.fromPage) ||
            !ParseCount(text.substr(dash + 1), made.toPage) || made.fromPage > made.toPage ||
            made.fromPage < made.minPage || made.toPage > made.maxPage)
            return false;
    }
    if (answer.size() > 2 && (!ToAscii(answer[2], text) || !ParseCount(text, made.copies)))
        return false;
    if (answer.size() > 3) {
        if (!ToAscii(answer[3], text) || text.size() != made.options.size() ||
            text.find_first_not_of("01") != std::string::npos)
            return false;
        for (size_t i = 0; i < made.options.size(); ++i)
            made.options[i] = text[i] == '1';
    }
    choice = made;
    return true;
}

} // namespace

void SetPrintDialogPresenter(PrintDialogPresenter presenter)
{
    Presenter() = std::move(presenter);
}

bool RunSystemPrintDialog(HWND owner, PrintDialogChoice& choice)
{
    // Each bound relies on the one before it. Pages 0 to 5 with a range of 9 to 2 become 1 to 5
    // and 5 to 5.
    choice.minPage = std::max(1, choice.minPage);
    choice.maxPage = std::max(choice.minPage, choice.maxPage);
    choice.fromPage = std::clamp(choice.fromPage, choice.minPage, choice.maxPage);
    choice.toPage = std::clamp(choice.toPage, choice.fromPage, choice.maxPage);
    if (choice.currentPage < choice.minPage || choice.currentPage > choice.maxPage)
        choice.currentPage = 0;
    choice.copies = std::max(1, choice.copies);
    std::vector<std::u16string> answer;
    if (GetWindowBackend().ScriptedChooserAnswer(u"print", answer))
        return ChoiceFromScript(answer, choice);
    if (!Presenter())
        return false;
    PrintDialogChoice chosen = choice;
    if (!Presenter()(owner, chosen) || chosen.printer.empty())
        return false;
    // Whatever the desktop hands back stays inside what was offered.
    chosen.fromPage = std::clamp(chosen.fromPage, choice.minPage, choice.maxPage);
    // Uses the start page just corrected, so the range cannot end before it begins.
    chosen.toPage = std::clamp(chosen.toPage, chosen.fromPage, choice.maxPage);
    chosen.copies = std::max(1, chosen.copies);
    choice = chosen;
    return true;
}
