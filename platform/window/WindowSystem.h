#pragma once
// The window system in one include: windows and messages, painting and GDI, dialogs, menus,
// accelerators, message boxes, the clipboard, the caret and socket notifications.

#include "platform/window/Accelerator.h"
#include "platform/window/Caret.h"
#include "platform/window/Clipboard.h"
#include "platform/window/CommonControls.h"
#include "platform/window/Dialog.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/Gdi.h"
#include "platform/window/Input.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/ScrollBarControl.h"
#include "platform/window/SocketNotify.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowConstants.h"
#include "platform/window/WindowResources.h"
#include "platform/window/WindowTypes.h"
