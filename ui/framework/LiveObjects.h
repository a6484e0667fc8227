#pragma once
// Which control and dialog objects exist right now. Windows carry their object in their user data;
// a lookup from a window trusts that word only when it names a living object of the expected kind
// whose window is that window, so no message ever reaches an object that was destroyed, and a word
// some other code stored is never mistaken for an object. Not for users of the framework.

class CZR_Control;
class CZR_Dialog;

namespace uiframework {

void AddLiveControl(CZR_Control* control);
void RemoveLiveControl(CZR_Control* control);
bool IsLiveControl(const void* object);

void AddLiveDialog(CZR_Dialog* dialog);
void RemoveLiveDialog(CZR_Dialog* dialog);
bool IsLiveDialog(const void* object);

} // namespace uiframework
