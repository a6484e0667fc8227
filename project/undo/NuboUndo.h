#pragma once
// The undo history of a document, its actions and the auto-save that crash recovery reads back.
// The history is declared with its final operations; the files behind it (page snapshots, item
// files, the auto-save index) are not written yet, so every operation that would need them
// answers failure: nothing can be undone or redone and recovery finds nothing.
//
// User-interface thread only.

#include "core/FilePath.h"
#include "core/WideStringBuffer.h"
#include "document/services/UndoRecorder.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboDocument;

// One undoable step: the label shown in the Edit menu and what the model recorded into it.
class CZR_UndoAction_Nubo : public NuboUndoRecorder {
public:
    CZR_UndoAction_Nubo(CZR_NuboDocument* document, const WideStringBuffer& label, const FilePath& folder,
                        int32_t flags);
    ~CZR_UndoAction_Nubo() override;

    // Flag bit 0 writes the current page into the action's undo file (Begin) or redo file (End).
    virtual bool Begin(uint32_t flags);
    virtual int32_t End(uint32_t flags);
    // Writes the recorded items and the selection before and after into the item file.
    virtual bool WriteItems();

    bool BeginAction(uint32_t flags) override { return Begin(flags); }
    int32_t EndAction(uint32_t flags) override { return End(flags); }

    const WideStringBuffer& GetLabel() const { return m_label; }
    CZR_NuboDocument* GetDocument() const { return m_document; }
    int32_t GetFlags() const { return m_flags; }

private:
    CZR_NuboDocument* m_document = nullptr;
    WideStringBuffer m_label;
    FilePath m_folder;
    int32_t m_flags = 0;
};

// The history of one document: the recorded actions, the position between undone and done ones
// and the mark of the last save.
class CZR_UndoManager_Nubo : public NuboUndoHistory {
public:
    // The oldest actions are dropped beyond this many.
    static constexpr int32_t kDefaultDepth = 5;

    explicit CZR_UndoManager_Nubo(const FilePath& folder = FilePath());
    ~CZR_UndoManager_Nubo() override;

    void Clear();
    // Takes the action over; false when it was not kept (it is deleted).
    virtual bool Push(std::unique_ptr<CZR_UndoAction_Nubo> action);
    virtual bool CanUndo() const;
    virtual bool CanRedo() const;
    virtual bool UndoOne();
    virtual bool RedoOne();
    // Deletes the undo and auto-save files of the folder, and the folder itself when asked.
    virtual bool DeleteTempFiles(bool removeFolder);
    // Records the newest "_undo%u" and "_redo%u" files of the folder; the number of redo files.
    virtual int32_t ScanSnapshotFiles();

    size_t GetActionCount() const { return m_actions.size(); }
    int32_t GetPosition() const { return m_position; }
    bool IsSaved() const { return m_saved; }
    void SetSaved(bool saved) { m_saved = saved; }
    // 1 while undoing, 2 while redoing, else 0.
    int32_t GetMode() const { return m_mode; }
    int32_t GetDepth() const { return m_depth; }
    const FilePath& GetFolder() const { return m_folder; }

private:
    std::vector<std::unique_ptr<CZR_UndoAction_Nubo>> m_actions;
    int32_t m_position = 0;
    bool m_undone = false;
    bool m_saved = false;
    int32_t m_mode = 0;
    int32_t m_depth = kDefaultDepth;
    FilePath m_folder;
};

// The auto-save of this process and the sets that ended processes left behind.
class CZR_NuboAutoSave {
public:
    // The index files of auto-save folders left by processes that are gone; false (and an empty
    // list) when there are none.
    virtual bool FindRecoverable(std::vector<FilePath>& indexFiles);
    // Reads the auto-saved pages an index names into the document; false when it cannot.
    virtual bool ReadRecovered(const FilePath& indexFile, CZR_NuboDocument* document);
    // Writes the document's pages and their index into this process's auto-save folder.
    virtual bool Write(CZR_NuboDocument* document, int32_t flags);
    // The folders FindRecoverable listed; only these may be deleted when the user declines.
    const std::vector<FilePath>& GetListedFolders() const { return m_listedFolders; }
    virtual ~CZR_NuboAutoSave() = default;

protected:
    std::vector<FilePath> m_listedFolders;
};
