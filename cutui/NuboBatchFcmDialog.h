#pragma once
// FCM Batch Convert: SVG files, folders and ZIP archives dropped onto the dialog are converted at
// once into FCM cut files in the output folder the user chose, with a progress bar and a status
// line. Archives are unpacked (safely, bounded in nesting and size) into a fresh private folder
// that goes again once their files are converted. User-interface thread only.

#include "core/FilePath.h"
#include "ui/framework/Dialog.h"

#include <cstdint>
#include <string>
#include <vector>

class CZR_NuboWorkspaceUI;

inline constexpr unsigned kBatchFcmTemplate = 865;
// The word an archive's name, or the first folder of one of its entries, must hold to be taken.
inline constexpr const char16_t* kBatchFcmArchiveMarker = u"scanncut";

class CZR_NuboBatchFcmDialog : public CZR_Dialog {
public:
    enum : int {
        kDone = 2,
        kIncludeSubfolders = 1169,
        kPreserveStructure = 2041,
        kProgress = 2042,
        kChooseOutput = 2043,
        kOutputText = 2044,
        kStatusText = 2045,
        kSpareText = 2046,
    };
    // How deep archives inside archives are unpacked, and how much one drop may unpack in all.
    static constexpr int kMaxArchiveDepth = 3;
    static constexpr uint64_t kMaxUnpackedBytes = 512ull << 20;

    explicit CZR_NuboBatchFcmDialog(CZR_NuboWorkspaceUI* workspace);
    ~CZR_NuboBatchFcmDialog() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    // Each dropped path is its own batch, converted at once.
    void OnDropFile(const FilePath& path, int x, int y) override;

    bool AttachControls() override;
    bool InitControls() override;
    void LoadValues();
    // True when an existing output folder is set, after asking for one when it is not.
    bool SaveValues();
    bool Validate() { return SaveValues(); }
    void OnDone();
    // The folder browser; true when an existing folder was chosen.
    bool ChooseOutputFolder();
    void AddFolder(const FilePath& folder, bool recursive);
    void AddFile(const FilePath& path);
    void Convert();

    const FilePath& GetOutputFolder() const { return m_outputFolder; }
    void SetOutputFolder(const FilePath& folder) { m_outputFolder = folder; }
    const FilePath& GetSourceFolder() const { return m_sourceFolder; }
    const std::vector<FilePath>& GetFiles() const { return m_files; }
    // Archives of the last drop whose entries were refused.
    int GetRefusedArchives() const { return m_refusedArchives; }

    // Kept from one use of the dialog to the next while the program runs.
    static bool s_includeSubfolders;
    static bool s_preserveStructure;

private:
    void AddArchive(const FilePath& archive);
    void RemoveScratchFolders();
    static void OnStarted(void* user, size_t count);
    static void OnConverting(void* user, size_t index, const FilePath& path);
    static void OnFinished(void* user);

    CZR_NuboWorkspaceUI* m_workspace;
    FilePath m_outputFolder;
    std::vector<FilePath> m_files;
    FilePath m_sourceFolder;
    std::vector<std::string> m_scratch;
    int m_archiveDepth = 0;
    bool m_dropIsArchive = false;
    uint64_t m_unpackedBytes = 0;
    int m_refusedArchives = 0;
    int m_progress = 0;
};
