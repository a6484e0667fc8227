#pragma once
// The installed fonts, as fontconfig knows them: the font file that serves a face name, so that a
// system font can be read with FreeType. "Arial", "Helvetica" and "Times New Roman" resolve to
// their metric-compatible Liberation faces through fontconfig's own aliases.

#include <string>

// The file of the installed face that best serves family (UTF-8) with the weight and slant; false
// when fontconfig knows no scalable font at all or the family is empty.
bool MatchInstalledFontFile(const std::string& family, bool bold, bool italic, std::string& path);
