#pragma once
// Where the program's folders are on this system: the user's home and XDG base folders, the
// XDG user folders (documents, desktop), the install data folder and the private temporary folder.
// Every lookup reads the environment afresh, so a changed $HOME or $XDG_* takes effect at once.

#include <string>

namespace nubo::system {

std::string HomeFolder();
std::string XdgConfigHome(); // $XDG_CONFIG_HOME or ~/.config
std::string XdgDataHome(); // $XDG_DATA_HOME or ~/.local/share
std::string XdgStateHome(); // $XDG_STATE_HOME or ~/.local/state
// An XDG user folder from user-dirs.dirs ("DOCUMENTS", "DESKTOP"); ~/<fallbackName> when not listed.
std::string XdgUserDir(const char* key, const char* fallbackName);

std::string ExecutablePath();
// $NUBOVANT_DATA_DIR, else ../share/nubovant beside the executable, else the source tree's data folder.
std::string InstallDataFolder();

// ${TMPDIR:-/tmp}/nubovant-<uid>, created mode 0700 when missing. Refused (errno result, out
// untouched) when that name is a symbolic link, not a folder, or owned by another user.
[[nodiscard]] int PrivateTempFolder(std::string& out);

} // namespace nubo::system
