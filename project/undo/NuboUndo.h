#pragma once
// The undo history of a document, backed by files: each step writes the items it recorded (or two
// snapshots of the current page) into a folder of its own manager, "ru/<process id>/<n>" in the
// user's state folder, and reads them back on Undo and Redo. The same folder holds the continuous
// auto-save of the document's pages, which crash recovery reads at the next start. A process holds
// a lock in its folder while it runs; a folder whose lock can be taken was left by a process that
// ended without closing.
//
// User-interface thread only.

#include "core/FilePath.h"
#include "core/UndoManager.h"
#include "core/WideStringBuffer.h"
#include "document/services/UndoRecorder.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CZR_NuboDocument;
class CZR_NuboPage;
class CZR_UndoActionItem_Nubo;
class CZR_UndoManager_Nubo;
class CZR_XmlWriter;
class AutoSaveFileQueue;
class AutoSavePageText;
namespace nubo::system {
class OutputFile;
}

// The folder "ru" of the user's state folder (created 0700; refused when it is a link or another
// user's), and this process's folder "ru/<process id>" in it, whose lock this process holds from
// the first call on. False when either cannot be had safely.
bool GetUndoRootFolder(std::string& root);
bool GetUndoProcessFolder(std::string& folder);
// At a clean exit, once every history has deleted its files and folder: the lock goes with the
// process's folder. False (and both stay) while anything else is left in the folder.
bool ReleaseUndoProcessFolder();

// One undoable step: its label, the items recorded into it, and its files.
class CZR_UndoAction_Nubo : public CZR_UndoAction, public NuboUndoRecorder {
public:
    static constexpr uint32_t kPageSnapshot = 1;

    // folder is the document's manager's undo folder; kind is kept for the creator.
    CZR_UndoAction_Nubo(CZR_NuboDocument* document, const WideStringBuffer& label, const FilePath& folder,
                        int32_t kind);
    ~CZR_UndoAction_Nubo() override;

    // Flag bit 0 writes the current page into the action's undo file (Begin) or redo file (End).
    // Begin also takes every page's selection as the before selection.
    virtual bool Begin(uint32_t flags);
    virtual int32_t End(uint32_t flags);
    // Writes the recorded items and the selection before and after into the item file, then
    // frees the items.
    virtual bool WriteItems();
    // Writes the items as they stand into "tmp_cp" for a dialog that previews on the live
    // objects; a later Undo replays that file, and WriteItems lets go of it.
    virtual bool WriteTempCheckpoint();
    bool Undo() override;
    bool Redo() override;
    void FreeItems() override;

    void AddItem(std::unique_ptr<CZR_UndoActionItem_Nubo> item);

    // ---- What the model records
    bool RecordAddPage(CZR_NuboPage& page, int32_t pageNumber, long position) override;
    [[nodiscard]] bool RecordDeletePage(std::unique_ptr<CZR_NuboPage>& page, int32_t pageNumber, long position) override;
    bool RecordAddLayer(CZR_NuboObject& object, const NuboLayerPlace& place) override;
    [[nodiscard]] bool RecordDeleteLayer(std::unique_ptr<CZR_NuboObject>& object, const NuboLayerPlace& place) override;
    bool RecordLayerBefore(CZR_NuboObject& object, const NuboLayerPlace& place) override;
    bool RecordEditTransform(CZR_NuboObject& object) override;
    bool RecordKeepAspectRatio(CZR_NuboObject& object, bool before) override;
    bool RecordEditAppearance(CZR_NuboObject& object, int32_t argument) override;
    bool RecordEditAppearanceSimple(CZR_NuboObject& object, intptr_t data) override;
    bool RecordEditLayerAttributes(CZR_NuboObject& object, int32_t editCode) override;
    bool RecordAddGlyph(CZR_NuboObject& glyph) override;
    [[nodiscard]] bool RecordDeleteGlyph(std::unique_ptr<CZR_NuboObject>& glyph, CZR_NuboObject& text,
                                         long index) override;
    bool RecordEditText(CZR_NuboObject& text) override;
    bool RecordEditTextArch(CZR_NuboObject& text) override;
    bool RecordDrawBezierPath(CZR_NuboObject& path) override;
    bool RecordDrawBezierPathEdit(CZR_NuboObject& path) override;
    bool BeginAction(uint32_t flags) override { return Begin(flags); }
    // Writes the items when the caller has not, then ends the step.
    int32_t EndAction(uint32_t flags) override;

    // Whether every file the step needs was written; a step without them is not kept.
    bool IsWritten() const;
    // A page step without items whose page is the same after it as before: there is nothing to
    // undo, so it takes no place in the history.
    bool ChangesNothing() const;
    const WideStringBuffer& GetLabel() const { return description; }
    CZR_NuboDocument* GetDocument() const { return m_document; }
    int32_t GetFlags() const { return static_cast<int32_t>(m_flags); }
    int32_t GetKind() const { return m_kind; }
    int32_t GetDirection() const { return m_direction; }
    bool HasGlyphItems() const { return m_glyphFlag; }
    size_t GetItemCount() const { return m_items.size(); }
    const FilePath& GetItemFile() const { return m_itemFile; }
    const FilePath& GetUndoFile() const { return m_undoFile; }
    const FilePath& GetRedoFile() const { return m_redoFile; }
    // The history took the step: from now on it is undone and redone there, and its destruction
    // no longer means its changes may have stayed unsaved.
    void SetKeptInHistory() { m_keptInHistory = true; }
    // Tells the auto-save of the document's history what the step changes: the objects it
    // recorded (and those holding them), or that it cannot name them.
    void ReportChanges() const;

private:
    // What the step changes, as the auto-save needs it.
    void Touch(const CZR_NuboObject& object);
    void TouchId(int32_t id);
    void TouchUnnamed();
    // An item of one of the Record operations, which tell what it touches.
    void AddRecordedItem(std::unique_ptr<CZR_UndoActionItem_Nubo> item);
    void WriteItemBody(CZR_XmlWriter& writer);
    bool WriteItemFile(const FilePath& path, bool replace);
    // The pages it names.
    std::vector<int32_t> WriteSelectionRecord(CZR_XmlWriter& writer);
    bool WriteSnapshot(FilePath& path, const char16_t* prefix);
    bool ReloadSnapshot(const FilePath& path, const FilePath& current);
    // 1 when the page was restored keeping the objects that both snapshots hold alike; -1 when
    // that cannot be done and nothing was touched; 0 when the page must be read whole.
    int ReloadSnapshotKeeping(const FilePath& path, const FilePath& current);
    bool ReplayItems(int32_t direction);
    // A name in the folder no other file has: prefix + number, then prefix + number + "_" + k.
    // The file is made there and left open in file.
    bool ReserveName(const char16_t* prefix, uint32_t number, FilePath& out, nubo::system::OutputFile& file) const;

    int32_t CurrentPageNumber() const;
    void ShowPageOfState(int32_t number);

    int32_t m_kind = 0;
    std::vector<std::unique_ptr<CZR_UndoActionItem_Nubo>> m_items;
    bool m_glyphFlag = false;
    int32_t m_direction = 0;
    CZR_NuboDocument* m_document = nullptr;
    FilePath m_folder;
    uint32_t m_undoTick = 0;
    uint32_t m_redoTick = 0;
    int32_t m_itemNumber = 0;
    FilePath m_undoFile;
    FilePath m_redoFile;
    FilePath m_itemFile;
    std::unique_ptr<FilePath> m_checkpoint;
    std::vector<int32_t> m_pagesToRestore; // page numbers
    uint32_t m_flags = 0;
    bool m_itemsWritten = false;
    size_t m_itemsAdded = 0;
    bool m_itemFileOwned = false;
    bool m_failed = false;
    // The numbers of the current page when the step began and when it ended: undo and redo show
    // the page of the state they give back (-1: none).
    int32_t m_pageBefore = -1;
    int32_t m_pageAfter = -1;
    // The ids of the objects the step recorded and of the objects holding them.
    std::vector<int32_t> m_touchedIds;
    // The layers this step added whole: a letter typed into one of them is written with it.
    std::vector<const CZR_NuboObject*> m_addedLayers;
    bool m_touchesUnnamed = false;
    bool m_keptInHistory = false;
};

// The auto-save of one document's manager, and the search for sets that ended processes left.
class CZR_NuboAutoSave {
public:
    // Not bound to a manager: finds and reads sets, writes nothing.
    CZR_NuboAutoSave();
    explicit CZR_NuboAutoSave(CZR_UndoManager_Nubo* manager);
    CZR_NuboAutoSave(const CZR_NuboAutoSave&) = delete;
    CZR_NuboAutoSave& operator=(const CZR_NuboAutoSave&) = delete;
    virtual ~CZR_NuboAutoSave();

    // The index files of auto-save folders left by processes that are gone; false (and an empty
    // list) when there are none. Gone processes' folders without an index are removed.
    virtual bool FindRecoverable(std::vector<FilePath>& indexFiles);
    // Reads the auto-saved pages an index names into the document. The document's pages are
    // replaced only when at least one page was read; false otherwise.
    virtual bool ReadRecovered(const FilePath& indexFile, CZR_NuboDocument* document);
    // Flag 2: the current page's file; flag 1: every page's file whose text differs from the one
    // last written to it (the others are on the disk as they would be written); neither: no page file, but the
    // current page's text is made for the next step's save to start from. The index first
    // whenever the page count changed. False when a file could not be written or there is no
    // folder.
    virtual bool Write(CZR_NuboDocument* document, int32_t flags);
    // The page's file, written whole.
    bool WritePageFile(CZR_NuboPage& page, const FilePath& path);
    // Returns once every file written so far is on the disk (or failed); false when any failed
    // since the last call. Flag 2's files are written on the side: what reads or removes them
    // waits here first.
    bool WaitForFiles();

    // The folders FindRecoverable listed; only these may be deleted when the user declines.
    const std::vector<FilePath>& GetListedFolders() const { return m_listedFolders; }
    const FilePath& GetIndexPath() const { return m_indexPath; }
    const FilePath& GetSetFolder() const { return m_setFolder; }
    int32_t GetFound() const { return m_found; }
    const std::vector<FilePath>& GetPageFiles() const { return m_pageFiles; }
    // The next Write rewrites the index, and every page's file (they may be gone).
    void ResetPageCount()
    {
        m_pageCount = 0;
        ForgetPageText();
        m_written.clear();
    }
    // What the steps changed since the last save, for the next save after a step: it writes the
    // objects of these ids (or those holding them) again, and those whose values differ from the
    // last save's, and keeps the text of the others from the last save. An unnamed change (a page
    // snapshot, pages that came or went) makes it write the whole page.
    void NoteChangedObjects(const int32_t* ids, size_t count);
    void NoteUnnamedChange();
    // The next save writes the whole page.
    void ForgetPageText();
    // How many top-level objects the last page text took from the one before.
    size_t GetKeptObjectCount() const;
    // Whether a page text made from kept pieces is also made whole and compared (the program
    // ends, saying so, when they differ). On under NUBO_TESTING=1; the benchmarks turn it off.
    static void SetPageTextCheck(bool on);
    // Where FindRecoverable looks; the process's own root unless set.
    void SetRootFolder(const std::string& root) { m_rootFolder = root; }

protected:
    std::vector<FilePath> m_listedFolders;

private:
    bool WriteIndex(CZR_NuboDocument& document);
    // With reuse, the objects no step changed since the last save keep their text from it.
    bool WritePageFile(CZR_NuboPage& page, const FilePath& path, bool reuse);
    // The page file's text (none when it could not be made); the current page's is kept for the
    // next save.
    std::shared_ptr<const std::string> MakePageFileText(CZR_NuboPage& page, bool reuse);
    // Gives a file's whole text to the queue, to become the file at path; false for an empty text
    // (its making failed).
    bool Hand(const FilePath& path, std::string text);
    // Hands the page file's text to the queue unless unchanged is set and the file's last text was
    // the same; records what it handed over.
    // With digest, the page's digest (see AutoSavePageDigest) is recorded with the text.
    bool SubmitPageText(const FilePath& path, std::shared_ptr<const std::string> text, bool unchanged,
                        const uint64_t* digest = nullptr);
    // Whether the page file's last handed-over text was made from a page of this digest (and its
    // write has not failed since).
    bool WrittenWithDigest(const FilePath& path, CZR_NuboPage& page, uint64_t digest);

    // What each page file's last handed-over text was (its length and hash), by native path; an
    // entry stands only while no write since has failed and the file was not removed.
    struct WrittenText {
        size_t length = 0;
        size_t hash = 0;
        // The digest of the page the text was made from, when it was taken.
        uint64_t digest = 0;
        bool digested = false;
        bool SameText(const WrittenText& other) const { return length == other.length && hash == other.hash; }
    };
    std::unordered_map<std::string, WrittenText> m_written;

    std::unique_ptr<AutoSaveFileQueue> m_queue;
    std::unique_ptr<AutoSavePageText> m_pageText;
    // A buffer of an earlier page text, for the next one.
    std::string m_spareText;
    // The longest page text made so far, what the next one's buffer starts with.
    size_t m_lastPageText = 0;

    FilePath m_indexPath;
    int32_t m_pageCount = 0;
    CZR_UndoManager_Nubo* m_manager = nullptr;
    std::vector<FilePath> m_pageFiles;
    FilePath m_setFolder;
    int32_t m_found = 0;
    std::string m_rootFolder;
};

// The history of one document: the actions with their files, the position between done and
// undone ones, and the mark of the last save.
class CZR_UndoManager_Nubo : public CZR_UndoManager, public NuboUndoHistory {
public:
    // The oldest actions are dropped beyond this many.
    static constexpr int32_t kDefaultDepth = 5;

    // Its own numbered folder ("1", "2" ...) in this process's folder; without a safe state
    // folder none, and then no step can be kept.
    explicit CZR_UndoManager_Nubo(CZR_NuboDocument* document = nullptr);
    // The given folder (made when missing).
    CZR_UndoManager_Nubo(CZR_NuboDocument* document, const FilePath& folder);
    ~CZR_UndoManager_Nubo() override;

    int32_t GetUndoState() const override { return GetState(); }
    void Clear() override;
    bool Push(CZR_UndoAction* action) override;
    // Takes the action over; false when it was not kept (it is deleted): a step whose files could
    // not be written is logged and dropped, so Undo never offers a step that would do nothing.
    virtual bool Push(std::unique_ptr<CZR_UndoAction_Nubo> action);
    virtual bool CanUndo() const;
    virtual bool CanRedo() const;
    virtual bool UndoOne();
    virtual bool RedoOne();
    // Deletes the undo, auto-save and checkpoint files of the folder, and the folder itself when
    // asked (which fails quietly while other files remain).
    virtual bool DeleteTempFiles(bool removeFolder);
    // True from a step whose files could not be written (a full disk) until one is kept again.
    bool IsRecordingFailed() const { return m_recordingFailed; }
    // Records the newest "_undo%u" and "_redo%u" files of the folder; the number of redo files.
    virtual int32_t ScanSnapshotFiles();

    CZR_NuboAutoSave& GetAutoSave() { return *m_autoSave; }
    CZR_NuboDocument* GetDocument() const { return m_document; }
    void SetDocument(CZR_NuboDocument* document) { m_document = document; }
    bool IsSaved() const { return m_saved; }
    void SetSaved(bool saved) { m_saved = saved; }
    // 1 while undoing, 2 while redoing, else 0.
    int32_t GetMode() const;
    int32_t GetDepth() const { return m_limit; }
    void SetDepth(int32_t depth) { m_limit = depth; }
    const FilePath& GetFolder() const { return m_folder; }
    const FilePath& GetNewestUndoFile() const { return m_newestUndo; }
    const FilePath& GetNewestRedoFile() const { return m_newestRedo; }
    // The label of the step Undo (or Redo) would take; empty when there is none.
    WideStringBuffer GetUndoLabel() const;
    WideStringBuffer GetRedoLabel() const;

    // Process-wide counters: pushes since the last auto-save, and the next item file number.
    static int32_t GetPushCounter();
    static int32_t GetItemFileCounter();
    static int32_t TakeItemFileNumber();

private:
    void AutoSaveAfterPush(const CZR_UndoAction_Nubo& action);
    // Removes the folder's files whose names begin with one of the prefixes (plain files and
    // links only, never following one).
    bool RemoveFilesNamed(std::initializer_list<const char*> prefixes);

    FilePath m_folder;
    std::string m_processFolder;
    std::unique_ptr<CZR_NuboAutoSave> m_autoSave;
    CZR_NuboDocument* m_document = nullptr;
    bool m_saved = false;
    bool m_recordingFailed = false;
    FilePath m_newestUndo;
    FilePath m_newestRedo;
};
