/*
 * Answers a colour request and writes rgbResult only on a confirm, so a cancel leaves the caller's
 * value as it was. A scripted answer ends the request even when it is empty or malformed; the
 * presenter, kept in one static slot, is asked only when no script answers.
 */
#include "platform/window/ColorChooser.h"

#include "platform/window/WindowBackend.h"
#include "platform/window/WindowConstants.h"

#include <string>
#include <vector>

namespace {

ColorChooserPresenter& Presenter()
{
    // Built on first use, so it can be set during static initialisation.
    static ColorChooserPresenter presenter;
    return presenter;
}

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// "#RRGGBB" -> COLORREF; false for anything else.
bool ParseHexColour(const std::u16string& text, COLORREF& out)
{
    if (text.size() != 7 || text[0] != u'#')
        return false;
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        const int high = HexDigit(text[1 + 2 * i]);
        const int low = HexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0)
            return false;
        // "1F" gives 1 * 16 + 15 = 31.
        parts[i] = high * 16 + low;
    }
    out = RGB(parts[0], parts[1], parts[2]);
    return true;
}

} // namespace

void SetColorChooserPresenter(ColorChooserPresenter presenter)
{
    Presenter() = std::move(presenter);
}

BOOL ChooseColorW(CHOOSECOLORW* request)
{
    if (!request)
        return FALSE;
    std::vector<std::u16string> answer;
    if (GetWindowBackend().ScriptedChooserAnswer(u"color", answer)) {
        COLORREF chosen = 0;
        if (answer.empty() || !ParseHexColour(answer.front(), chosen))
            return FALSE;
        request->rgbResult = chosen;
        return TRUE;
    }
    if (!Presenter())
        return FALSE;
    // Without CC_RGBINIT the chooser starts at black, whatever rgbResult holds.
    COLORREF colour = (request->Flags & CC_RGBINIT) ? request->rgbResult : RGB(0, 0, 0);
    if (!Presenter()(request->hwndOwner, colour))
        return FALSE;
    // Clears the top byte, leaving a plain 0x00BBGGRR value.
    request->rgbResult = colour & 0x00FFFFFF;
    return TRUE;
}
