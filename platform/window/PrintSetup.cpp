/*
 * Gets a printer and paper choice from a scripted answer of the window back end or, failing that,
 * from an installed presenter. Either way the result is built apart and copied to the caller's
 * choice only when it is accepted, so a cancel or a malformed script leaves that choice as it was.
 */
#include "platform/window/PrintSetup.h"

#include "platform/window/WindowBackend.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace {

PrintSetupPresenter& Presenter()
{
    static PrintSetupPresenter presenter;
    return presenter;
}

// Positive inch values separated by sep ("8.5x11", "0.25,0.25,0.25,0.25"), at most 1000 in each;
// false for anything else.
bool ParseInches(const std::u16string& text, char sep, double* out, size_t count)
{
    std::string ascii;
    for (char16_t c : text) {
        if (c > 0x7F)
            return false;
        ascii += static_cast<char>(c);
    }
    const char* p = ascii.data();
    const char* end = ascii.data() + ascii.size();
    for (size_t i = 0; i < count; ++i) {
        // A separator is wanted only between values, and the final check on p refuses anything
        // after the last one.
        if (i > 0) {
            if (p == end || *p != sep)
                return false;
            ++p;
        }
        // from_chars ignores the locale, so the decimal mark is a point everywhere.
        const auto [next, ec] = std::from_chars(p, end, out[i]);
        if (ec != std::errc() || !std::isfinite(out[i]) || out[i] < 0 || out[i] > 1000)
            return false;
        p = next;
    }
    return p == end;
}

bool ChoiceFromScript(const std::vector<std::u16string>& answer, PrintSetupChoice& choice)
{
    if (answer.empty() || answer[0].empty() || answer.size() > 3)
        return false;
    // Starts blank and not from choice, so a script that names only the queue resets paper and
    // margins to their defaults.
    PrintSetupChoice made;
    made.printer = answer[0];
    if (answer.size() > 1) {
        double size[2];
        // ParseInches lets zero through, which is right for margins but not for a paper size.
        if (!ParseInches(answer[1], 'x', size, 2) || !(size[0] > 0) || !(size[1] > 0))
            return false;
        made.paperWidth = size[0];
        made.paperHeight = size[1];
    }
    if (answer.size() > 2) {
        double margins[4];
        // The order is left, top, right, bottom. Some printable area must remain: on paper 8.5
        // wide, 4.25 on both sides is refused.
        if (!ParseInches(answer[2], ',', margins, 4) || margins[0] + margins[2] >= made.paperWidth ||
            margins[1] + margins[3] >= made.paperHeight)
            return false;
        made.hasMargins = true;
        made.marginLeft = margins[0];
        made.marginTop = margins[1];
        made.marginRight = margins[2];
        made.marginBottom = margins[3];
    }
    choice = made;
    return true;
}

} // namespace

void SetPrintSetupPresenter(PrintSetupPresenter presenter)
{
    Presenter() = std::move(presenter);
}

bool RunPrintSetup(HWND owner, PrintSetupChoice& choice)
{
    std::vector<std::u16string> answer;
    if (GetWindowBackend().ScriptedChooserAnswer(u"printsetup", answer))
        return ChoiceFromScript(answer, choice);
    if (!Presenter())
        return false;
    PrintSetupChoice chosen = choice;
    if (!Presenter()(owner, chosen) || chosen.printer.empty())
        return false;
    choice = chosen;
    return true;
}
