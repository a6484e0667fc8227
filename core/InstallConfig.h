#pragma once
// The install configuration "Installer.xml" that the installer leaves in the program folder: the
// edition the program was installed as, the units to start with and an optional sheet size.

#include <cstdint>

class FilePath;

// Process-wide values set by CZR_NuboInstallConfig::Read (zero at process start).
// 0 standard product; 1 tavix, 2 morlin, 3 peldra, 4 zintra, 5 orvane, 6 halvex.
extern int32_t InstallEdition;
// 0 inches, 1 millimetres, 2 centimetres.
extern int32_t InstallUnits;
// The configured sheet in thousandths of an inch; 0 and 0 when none.
extern int32_t InstallMatWidth;
extern int32_t InstallMatLength;

class CZR_NuboInstallConfig {
public:
    // Resets the edition to the standard product, then applies every "nubo_install" child of the
    // root in document order. True when the file exists and is a well-formed document with a root
    // element (also when no "nubo_install" is present).
    [[nodiscard]] static bool Read(const FilePath& path);
};
