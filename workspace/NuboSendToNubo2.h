#pragma once
// File > Send to > Nubovant 2: the current page written in the older program's exchange format
// into its import folder, and the older program started on it. Its settings (folder and import
// folder) are the values "app_path" and "import_path" of its key; without them nothing happens.
// User-interface thread only.

#include "core/FilePath.h"

class CZR_NuboWorkspaceUI;

class CZR_NuboSendToNubo2 {
public:
    static constexpr const char16_t* kKeyPath = u"Software\\Marlowen\\Nubovant2";
    static constexpr const char16_t* kExecutableName = u"Nubovant 2.exe";
    static constexpr const char16_t* kHandOverName = u"nubo2.zorp2";

    CZR_NuboSendToNubo2() = default;

    // True when both values were read; the import folder is made (one level) when missing.
    bool ReadSettings();
    // True when the page was handed over.
    bool Send(CZR_NuboWorkspaceUI& workspace);
    // Starts the older program on the file, with "/i" and the path as arguments of their own.
    bool Launch(const FilePath& file);

    const FilePath& GetExecutable() const { return m_executable; }
    const FilePath& GetImportFolder() const { return m_importFolder; }

private:
    FilePath m_executable;
    FilePath m_importFolder;
};
