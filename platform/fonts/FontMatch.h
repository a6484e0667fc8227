#pragma once
// The installed fonts, as fontconfig knows them: the font file that serves a face name, so that a
// system font can be read with FreeType. "Arial", "Helvetica" and "Times New Roman" resolve to
// their metric-compatible Liberation faces through fontconfig's own aliases.

#include <cstdint>
#include <string>
#include <vector>

// The file of the installed face that best serves family (UTF-8) with the weight and slant; false
// when fontconfig knows no scalable font at all or the family is empty.
bool MatchInstalledFontFile(const std::string& family, bool bold, bool italic, std::string& path);

// The metric-compatible face that stands in for family ("Arial" is "Liberation Sans"): the name a
// font list is searched for when family itself is not installed; empty when there is none.
std::string MetricCompatibleFamilyName(const std::string& family);

// One installed face as fontconfig lists it.
struct InstalledFontEntry {
    std::string family; // UTF-8, the first family name
    std::string style; // UTF-8, the first style name
    int32_t typeBits = 0; // 1 raster, 2 device (scalable, not TrueType), 4 TrueType or OpenType
    bool bold = false;
    bool italic = false;
};

// Every installed face, one entry per family and style, in fontconfig's order; false when
// fontconfig cannot be asked.
bool ListInstalledFonts(std::vector<InstalledFontEntry>& out);

// Reads the font configuration and the installed fonts anew (FONTCONFIG_FILE included), for a
// refresh after fonts were installed; false when fontconfig refuses.
bool ReloadInstalledFonts();

// Makes a font file an application font of this process (fontconfig's application fonts), so the
// installed-font lists include it; families (may be null) receives its family names (UTF-8).
// False when fontconfig does not take the file.
bool AddApplicationFontFile(const std::string& path, std::vector<std::string>* families);
