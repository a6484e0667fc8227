#include "project/undo/NuboUndo.h"

CZR_UndoAction_Nubo::CZR_UndoAction_Nubo(CZR_NuboDocument* document, const WideStringBuffer& label,
                                         const FilePath& folder, int32_t flags)
    : m_document(document), m_label(label), m_folder(folder), m_flags(flags)
{
}

CZR_UndoAction_Nubo::~CZR_UndoAction_Nubo() = default;

// Stub: the undo subsystem writes the page snapshots and item files; until then an action
// records nothing, so no caller can take it for a step that Undo could take back.
bool CZR_UndoAction_Nubo::Begin(uint32_t)
{
    return false;
}
int32_t CZR_UndoAction_Nubo::End(uint32_t)
{
    return 0;
}
bool CZR_UndoAction_Nubo::WriteItems()
{
    return false;
}

CZR_UndoManager_Nubo::CZR_UndoManager_Nubo(const FilePath& folder) : m_folder(folder) {}

CZR_UndoManager_Nubo::~CZR_UndoManager_Nubo() = default;

void CZR_UndoManager_Nubo::Clear()
{
    m_actions.clear();
    m_position = 0;
    m_undone = false;
    m_mode = 0;
}

// Stub: the undo subsystem keeps the actions with their files; until then none is kept, so Undo
// and Redo have nothing to offer.
bool CZR_UndoManager_Nubo::Push(std::unique_ptr<CZR_UndoAction_Nubo>)
{
    m_saved = false;
    return false;
}
bool CZR_UndoManager_Nubo::CanUndo() const
{
    return false;
}
bool CZR_UndoManager_Nubo::CanRedo() const
{
    return false;
}
bool CZR_UndoManager_Nubo::UndoOne()
{
    return false;
}
bool CZR_UndoManager_Nubo::RedoOne()
{
    return false;
}
bool CZR_UndoManager_Nubo::DeleteTempFiles(bool)
{
    return false;
}
int32_t CZR_UndoManager_Nubo::ScanSnapshotFiles()
{
    return 0;
}

// Stub: the auto-save of the undo subsystem writes and lists the sets; until then nothing is
// written and recovery finds nothing.
bool CZR_NuboAutoSave::FindRecoverable(std::vector<FilePath>& indexFiles)
{
    indexFiles.clear();
    m_listedFolders.clear();
    return false;
}
bool CZR_NuboAutoSave::ReadRecovered(const FilePath&, CZR_NuboDocument*)
{
    return false;
}
bool CZR_NuboAutoSave::Write(CZR_NuboDocument*, int32_t)
{
    return false;
}
