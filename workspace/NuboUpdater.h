#pragma once
// The program's updater, called the way update-checker libraries are called: the callbacks and the
// feed's address first, then Init; CheckUpdateWithUi on the user's command; Cleanup at exit. It
// reads the update feed and says what it found. It never downloads or runs an installer: a newer
// version is offered as its web page in the desktop's browser, so the shut-down callbacks are kept
// for whoever asks for them and are never called here.

#include "platform/window/WindowTypes.h"

#include <string>

namespace nubo::updater {

using CanShutdownCallback = int (*)();
using ShutdownRequestCallback = void (*)();

void SetCanShutdownCallback(CanShutdownCallback callback);
void SetShutdownRequestCallback(ShutdownRequestCallback callback);
CanShutdownCallback GetCanShutdownCallback();
ShutdownRequestCallback GetShutdownRequestCallback();
void SetAppcastUrl(const std::u16string& url);
const std::u16string& GetAppcastUrl();
// Ready for checks on request; nothing is checked on its own.
void Init();
bool IsInitialised();

// Reads the feed while the please-wait box shows (its Cancel works) and shows what was found: the
// newest version is this one, or a newer one with the offer to open its page, or that the feed could
// not be read. True when the feed was read; false when cancelled, not set up or unreadable.
bool CheckUpdateWithUi(HWND owner);

// Waits for a check the user cancelled and forgets the callbacks and the address.
void Cleanup();

} // namespace nubo::updater
