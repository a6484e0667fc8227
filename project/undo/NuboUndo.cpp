#include "project/undo/NuboUndo.h"

#include "core/AppFolders.h"
#include "core/TextConversion.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "document/NuboDeferredBounds.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/system/FileSystem.h"
#include "platform/system/OutputFile.h"
#include "platform/system/ProcessLock.h"
#include "project/NuboZorpV4.h"
#include "project/undo/NuboAutoSaveQueue.h"
#include "project/undo/NuboAutoSavePageText.h"
#include "project/undo/NuboUndoItemSupport.h"
#include "project/undo/NuboUndoItems.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <charconv>
#include <string_view>
#include <unordered_map>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

namespace {

// Pushes since the last auto-save, shared by every document's manager.
int32_t g_pushCounter = 0;
// The number of the next action's item file ("cp_%d"); Clear starts it at 1 again.
int32_t g_itemFileCounter = 1;
// The numbered folders of this process's managers.
int32_t g_managerFolderCounter = 0;

// The managers that exist, so that a step can tell its document's auto-save what it changed.
std::vector<CZR_UndoManager_Nubo*>& LiveManagers()
{
    static std::vector<CZR_UndoManager_Nubo*> managers;
    return managers;
}

// More named objects than this in one step are not listed: the step counts as unnamed.
constexpr size_t kMostTouchedIds = 1u << 17;

constexpr uint32_t kSnapshotWriteFlags = kZorpWriteUndoSnapshot | kZorpWriteImagesByReference;
constexpr int kMostNameTries = 10000;

std::string Native(const FilePath& path)
{
    return path.GetNativePath();
}

FilePath PathOf(const std::string& native)
{
    return FilePath(Utf8ToUtf16(native));
}

FilePath Join(const FilePath& folder, const std::u16string& name)
{
    FilePath path;
    path.JoinFolder(name.c_str(), folder);
    return path;
}

void LogProblem(const char* what, const FilePath& path)
{
    std::fprintf(stderr, "nubovant: %s: %s\n", what, Native(path).c_str());
}

XmlWriterOptions UndoFileOptions()
{
    XmlWriterOptions options;
    options.header = true; // <xml version="1.0" encoding="UTF-8"> ... </xml>
    // A step undone or a set recovered gives back the very numbers it was written from.
    options.exactNumbers = true;
    return options;
}

// The auto-save is rewritten after edits while the user waits; waiting for the disk as well would
// double that on a big page. The files still replace their old copies whole, so a crash of the
// program leaves a readable set; only a power cut may cost the last write.
XmlWriterOptions AutoSaveFileOptions()
{
    XmlWriterOptions options = UndoFileOptions();
    options.sync = false;
    return options;
}

// The undo files are this process's scratch: crash recovery reads only the auto-save, and a step
// whose file is lost is not kept. So they are not synced and renamed into place like the files meant
// to outlive a crash: the text is gathered in memory and written with one write into the name the
// action reserved for it. The bytes are those the file writer would write.
class ScratchXmlWriter : public CZR_XmlWriter {
public:
    explicit ScratchXmlWriter(const XmlWriterOptions& options) : ScratchXmlWriter(options, std::move(SpareText())) {}
    // The text is made in start's buffer.
    ScratchXmlWriter(const XmlWriterOptions& options, std::string&& start)
    {
        m_relativePaths = options.relativePaths;
        m_standardDeclaration = options.standardDeclaration;
        m_header = options.header;
        m_exactNumbers = options.exactNumbers;
        // The text of the previous step's file is taken over, so a step of a large page does not
        // grow a fresh buffer from nothing each time.
        m_text.swap(start);
        // The whole buffer is the writer's room; the text is what lies before m_put (what the
        // buffer held before is not cleared, only written over).
        Room(std::max<size_t>(m_text.capacity(), 64 * 1024));
        EmitText(HeaderText());
    }
    ~ScratchXmlWriter() override
    {
        if (m_text.capacity() <= kMostSpareBytes && m_text.capacity() > SpareText().capacity())
            m_text.swap(SpareText());
    }

    bool HasFailed() const override { return m_failed; }
    // How much text has been made, and what was made from a position on.
    size_t Position() const { return Used(); }
    std::string_view MadeSince(size_t from) const
    {
        const size_t used = Used();
        return from <= used && !m_failed ? std::string_view(m_text.data() + from, used - from) : std::string_view();
    }

    // Adds the trailer and gives the whole text away; empty once output was lost.
    std::string TakeText()
    {
        EmitText(TrailerText());
        std::string text;
        if (!m_failed) {
            m_text.resize(Used());
            text.swap(m_text);
        }
        m_put = m_putEnd = nullptr;
        return text;
    }

    // The buffer back at its whole size, its text left in it, for the next writer to write over
    // (a buffer cut to its text would be cleared again up to its room: a 64 KiB fill for each small
    // text).
    std::string TakeBuffer()
    {
        std::string buffer;
        buffer.swap(m_text);
        m_put = m_putEnd = nullptr;
        return buffer;
    }

    // Adds the trailer and writes the whole text into file, which this process made for it, and
    // closes it.
    bool WriteTo(nubo::system::OutputFile& file)
    {
        EmitText(TrailerText());
        const bool written = !m_failed && file.IsOpen() && file.Write(m_text.data(), Used()) == 0;
        return file.Close() == 0 && written;
    }

protected:
    void Emit(const char* bytes, size_t count) override
    {
        if (m_failed || count == 0)
            return;
        const size_t used = Used();
        if (count > m_text.size() - used && !Room(std::max(used + count, m_text.size() * 2)))
            return;
        std::memcpy(m_text.data() + used, bytes, count);
        m_put = m_text.data() + used + count;
    }

private:
    static constexpr size_t kMostSpareBytes = 16u << 20;

    // One buffer kept between writers of the user-interface thread (a nested writer starts empty).
    static std::string& SpareText()
    {
        static std::string spare;
        return spare;
    }

    size_t Used() const { return m_put ? static_cast<size_t>(m_put - m_text.data()) : 0; }

    // Makes the buffer size bytes long, the text kept; false (and no more room) when memory ran out.
    bool Room(size_t size)
    {
        const size_t used = Used();
        try {
            m_text.resize(size);
        } catch (const std::bad_alloc&) {
            m_failed = true;
        } catch (const std::length_error&) {
            m_failed = true;
        }
        if (m_failed) {
            m_put = m_putEnd = m_text.data() + std::min(used, m_text.size());
            return false;
        }
        m_put = m_text.data() + used;
        m_putEnd = m_text.data() + m_text.size();
        return true;
    }

    std::string m_text;
    bool m_failed = false;
};

void BindZorp(CZR_NuboZorpV4& zorp, CZR_NuboDocument* document)
{
    zorp.GetContext().document = document;
    zorp.GetContext().writeFlags = kSnapshotWriteFlags;
    // A text whose letters were all deleted stays in the document until the user takes it away;
    // the history gives it back with the rest, where a project reader would drop it.
    zorp.GetContext().readFlags = kZorpReadExact | kZorpReadKeepEmptyTexts;
}

bool IsElementNamed(const XmlValue& element, const char16_t* name)
{
    WideStringBuffer text;
    return element.GetName(text) && text.Equals(name, true);
}

// The first element child of element named name.
bool FindChild(const XmlValue& element, const char16_t* name, XmlValue& out)
{
    XmlChildList children;
    if (!children.Attach(element.node))
        return false;
    for (int32_t i = 0; i < children.count; ++i) {
        XmlValue child;
        if (children.GetChild(i, child) && IsElementNamed(child, name)) {
            out = child;
            return true;
        }
    }
    return false;
}

bool ReadInt(const XmlValue& element, const char* name, int32_t& out)
{
    return undo_items::ReadIntAttribute(element, name, out);
}

bool StartsWith(const std::string& name, const char* prefix)
{
    return name.compare(0, std::strlen(prefix), prefix) == 0;
}

// Removes the plain files and links of folder (never following one, never entering a folder),
// then the folder itself when it is empty.
void ClearFolder(const std::string& folder)
{
    if (!nubo::system::IsRealDirectory(folder))
        return;
    std::vector<std::string> names;
    (void)nubo::system::ListDirectory(folder, names);
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        if (nubo::system::IsPlainFile(path) || nubo::system::IsSymlink(path))
            nubo::system::RemoveFile(path);
    }
    nubo::system::RemoveEmptyFolder(folder);
}

// A new page of the document for a reader to fill; the document's page number and page name
// counters stay as they were (the read page carries its own number and name), or the next page
// the user adds would be offered a name past every step ever read back.
std::unique_ptr<CZR_NuboPage> NewReadPage(CZR_NuboDocument& document)
{
    const int32_t next = document.GetNextPageNumber();
    const int32_t nextName = document.GetNextPageNameNumber();
    auto page = std::make_unique<CZR_NuboPage>(&document);
    document.SetNextPageNumber(next);
    document.SetNextPageNameNumber(nextName);
    return page;
}

} // namespace

// ---- Folders ---------------------------------------------------------------------------------------------

bool GetUndoRootFolder(std::string& root)
{
    FilePath state;
    if (!CZR_NuboAppFolders::GetStateFolder(state))
        return false;
    const std::string stateFolder = Native(state);
    if (nubo::system::EnsurePrivateFolder(stateFolder) != 0)
        return false;
    const std::string folder = stateFolder + "/ru";
    if (nubo::system::EnsurePrivateFolder(folder) != 0)
        return false;
    root = folder;
    return true;
}

namespace {

// Held from the first use of this process's folder until a clean exit lets it go.
nubo::system::ProcessLock& UndoProcessLock()
{
    static nubo::system::ProcessLock lock;
    return lock;
}

} // namespace

bool GetUndoProcessFolder(std::string& folder)
{
    nubo::system::ProcessLock& lock = UndoProcessLock();
    std::string root;
    if (!GetUndoRootFolder(root))
        return false;
    const std::string processFolder = root + "/" + std::to_string(nubo::system::CurrentProcessId());
    if (nubo::system::EnsurePrivateFolder(processFolder) != 0)
        return false;
    // The lock tells later starts that this folder's process still runs, whatever became of its
    // process id.
    if (!lock.IsHeld() && lock.Acquire(processFolder + "/lock") != 0)
        return false;
    folder = processFolder;
    return true;
}

bool ReleaseUndoProcessFolder()
{
    nubo::system::ProcessLock& lock = UndoProcessLock();
    if (!lock.IsHeld())
        return true;
    std::string root;
    if (!GetUndoRootFolder(root))
        return false;
    const std::string processFolder = root + "/" + std::to_string(nubo::system::CurrentProcessId());
    std::vector<std::string> names;
    if (nubo::system::ListDirectory(processFolder, names) != 0)
        return false;
    // A history still in use keeps the folder and the lock that says this process runs.
    for (const std::string& name : names)
        if (name != "lock")
            return false;
    nubo::system::RemoveFile(processFolder + "/lock");
    lock.Release();
    return nubo::system::RemoveEmptyFolder(processFolder) == 0;
}

// ---- Action ------------------------------------------------------------------------------------------------

CZR_UndoAction_Nubo::CZR_UndoAction_Nubo(CZR_NuboDocument* document, const WideStringBuffer& label,
                                         const FilePath& folder, int32_t kind)
    : m_kind(kind), m_document(document), m_folder(folder)
{
    description = label;
    m_undoTick = nubo::system::MonotonicTickMilliseconds();
    m_redoTick = nubo::system::MonotonicTickMilliseconds();
    m_itemNumber = CZR_UndoManager_Nubo::TakeItemFileNumber();
    WideStringBuffer name;
    name.Format(u"_undo%u", m_undoTick);
    m_undoFile = Join(m_folder, name.GetText());
    name.Format(u"_redo%u", m_redoTick);
    m_redoFile = Join(m_folder, name.GetText());
    name.Format(u"cp_%d", m_itemNumber);
    m_itemFile = Join(m_folder, name.GetText());
}

CZR_UndoAction_Nubo::~CZR_UndoAction_Nubo()
{
    // A step that goes without joining the history (cancelled, or nothing to keep) may still
    // have changed what it recorded.
    if (!m_keptInHistory)
        ReportChanges();
    m_checkpoint.reset();
    if (m_itemFileOwned && nubo::system::IsPlainFile(Native(m_itemFile)))
        m_itemFile.DeleteFile();
    m_items.clear();
}

bool CZR_UndoAction_Nubo::ReserveName(const char16_t* prefix, uint32_t number, FilePath& out,
                                      nubo::system::OutputFile& file) const
{
    if (m_folder.IsEmpty())
        return false;
    for (int k = 0; k < kMostNameTries; ++k) {
        WideStringBuffer name;
        if (k == 0)
            name.Format(u"%s%u", prefix, number);
        else
            name.Format(u"%s%u_%d", prefix, number, k);
        FilePath path = Join(m_folder, name.GetText());
        const int result = file.Create(Native(path), 0600);
        if (result == 0) {
            out = path;
            return true;
        }
        if (result != EEXIST)
            return false;
    }
    return false;
}

void CZR_UndoAction_Nubo::TouchId(int32_t id)
{
    if (m_touchesUnnamed)
        return;
    if (m_touchedIds.size() >= kMostTouchedIds) {
        TouchUnnamed();
        return;
    }
    if (m_touchedIds.empty() || m_touchedIds.back() != id)
        m_touchedIds.push_back(id);
}

void CZR_UndoAction_Nubo::Touch(const CZR_NuboObject& object)
{
    const size_t from = m_touchedIds.size();
    TouchId(object.GetObjectId());
    // The page's root holds every object and is no piece of the auto-save's text.
    for (const CZR_NuboObject* holder = object.GetParent(); holder && holder->GetParent();
         holder = holder->GetParent())
        TouchId(holder->GetObjectId());
    // Told at once as well: a save before the step ends must not keep the object's old text.
    if (m_document && m_touchedIds.size() > from)
        for (CZR_UndoManager_Nubo* manager : LiveManagers())
            if (manager->GetDocument() == m_document)
                manager->GetAutoSave().NoteChangedObjects(m_touchedIds.data() + from, m_touchedIds.size() - from);
}

void CZR_UndoAction_Nubo::TouchUnnamed()
{
    m_touchesUnnamed = true;
    m_touchedIds.clear();
    m_touchedIds.shrink_to_fit();
    ReportChanges();
}

void CZR_UndoAction_Nubo::ReportChanges() const
{
    if (!m_document || (!m_touchesUnnamed && m_touchedIds.empty()))
        return;
    for (CZR_UndoManager_Nubo* manager : LiveManagers()) {
        if (manager->GetDocument() != m_document)
            continue;
        if (m_touchesUnnamed)
            manager->GetAutoSave().NoteUnnamedChange();
        else
            manager->GetAutoSave().NoteChangedObjects(m_touchedIds.data(), m_touchedIds.size());
    }
}

void CZR_UndoAction_Nubo::AddItem(std::unique_ptr<CZR_UndoActionItem_Nubo> item)
{
    // An item made elsewhere names no object the step could tell the auto-save about.
    if (item)
        TouchUnnamed();
    AddRecordedItem(std::move(item));
}

void CZR_UndoAction_Nubo::AddRecordedItem(std::unique_ptr<CZR_UndoActionItem_Nubo> item)
{
    if (!item)
        return;
    if (item->GetType() == kUndoItemAddGlyph)
        m_glyphFlag = true;
    ++m_itemsAdded;
    m_items.push_back(std::move(item));
}

bool CZR_UndoAction_Nubo::Begin(uint32_t flags)
{
    m_flags = flags;
    bool ok = true;
    if (flags & kPageSnapshot) {
        // A snapshot step may change anything on its page.
        TouchUnnamed();
        ok = WriteSnapshot(m_undoFile, u"_undo");
    }
    if (m_document) {
        for (const auto& page : m_document->GetPages())
            page->GetSelection().SaveSelectionIds(CZR_NuboSelection::kBefore);
        m_pageBefore = CurrentPageNumber();
    }
    return ok;
}

int32_t CZR_UndoAction_Nubo::CurrentPageNumber() const
{
    const CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    return page ? page->GetPageNumber() : -1;
}

void CZR_UndoAction_Nubo::ShowPageOfState(int32_t number)
{
    if (CZR_NuboPage* page = m_document && number >= 0 ? m_document->FindPage(number) : nullptr)
        m_document->SetCurrentPage(page);
}

int32_t CZR_UndoAction_Nubo::End(uint32_t flags)
{
    m_flags = flags;
    m_pageAfter = CurrentPageNumber();
    if (flags & kPageSnapshot) {
        TouchUnnamed();
        return WriteSnapshot(m_redoFile, u"_redo") ? 1 : 0;
    }
    return m_failed ? 0 : 1;
}

int32_t CZR_UndoAction_Nubo::EndAction(uint32_t flags)
{
    if (!m_itemsWritten)
        WriteItems();
    return End(flags);
}

bool CZR_UndoAction_Nubo::WriteSnapshot(FilePath& path, const char16_t* prefix)
{
    const uint32_t tick = prefix[1] == u'u' ? m_undoTick : m_redoTick;
    FilePath reserved;
    nubo::system::OutputFile file;
    if (!ReserveName(prefix, tick, reserved, file)) {
        LogProblem("the undo snapshot could not be created", path);
        m_failed = true;
        return false;
    }
    path = reserved;
    ScratchXmlWriter writer(UndoFileOptions());
    bool ok = true;
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    writer.WriteNarrow("<nubo_undo_page pg=\"");
    writer.WriteInt(page ? page->GetPageNumber() : -1).WriteNarrow("\" >\n");
    if (page) {
        CZR_NuboZorpV4 zorp;
        BindZorp(zorp, m_document);
        ok = zorp.WritePage(*page, writer) && ok;
    }
    writer.WriteNarrow("</nubo_undo_page>\n");
    ok = writer.WriteTo(file) && ok;
    if (!ok) {
        LogProblem("the undo snapshot could not be written", path);
        m_failed = true;
    }
    return ok;
}

std::vector<int32_t> CZR_UndoAction_Nubo::WriteSelectionRecord(CZR_XmlWriter& writer)
{
    std::vector<int32_t> numbers;
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        const int32_t number = (*it)->GetPageNumber();
        if (number >= 0 && std::find(numbers.begin(), numbers.end(), number) == numbers.end())
            numbers.push_back(number);
    }
    // The page the step started on is part of the state it leaves: a step that shows another
    // page (Add Page) gives that page's selection back too, whatever was clicked there since.
    if (!numbers.empty() && m_pageBefore >= 0 &&
        std::find(numbers.begin(), numbers.end(), m_pageBefore) == numbers.end())
        numbers.push_back(m_pageBefore);
    if (!m_document)
        return {};
    for (int32_t number : numbers) {
        CZR_NuboPage* page = m_document->FindPage(number);
        if (!page)
            continue;
        CZR_NuboSelection& selection = page->GetSelection();
        selection.SaveSelectionIds(CZR_NuboSelection::kAfter);
        for (int which = 0; which < 2; ++which) {
            const char* tag = which == 0 ? "select0" : "select1";
            writer.WriteNarrow("<").WriteNarrow(tag).WriteNarrow(" pg=\"");
            writer.WriteInt(number).WriteNarrow("\" txt_cursor=\"");
            writer.WriteBool(selection.GetSavedTextCursor(which)).WriteNarrow("\">\n");
            for (int32_t id : selection.GetSavedIdList(which)) {
                writer.WriteNarrow("<select id=\"");
                writer.WriteInt(id).WriteNarrow("\" />\n");
            }
            writer.WriteNarrow("</").WriteNarrow(tag).WriteNarrow(">\n");
        }
    }
    return numbers;
}

void CZR_UndoAction_Nubo::WriteItemBody(CZR_XmlWriter& writer)
{
    writer.WriteNarrow("<nubo_undo>\n");
    std::vector<int32_t> numbers = WriteSelectionRecord(writer);
    // A page the record leaves out has its selection carried by the newest item that can.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        const int32_t number = (*it)->GetCarriablePage();
        if (number >= 0 && std::find(numbers.begin(), numbers.end(), number) == numbers.end()) {
            (*it)->CarrySelection();
            numbers.push_back(number);
        }
    }
    CZR_NuboZorpV4 zorp;
    BindZorp(zorp, m_document);
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        (*it)->Write(writer, zorp);
    writer.WriteNarrow("</nubo_undo>\n");
}

bool CZR_UndoAction_Nubo::WriteItemFile(const FilePath& path, bool replace)
{
    CZR_XmlWriter writer;
    bool ok = writer.Open(path, UndoFileOptions(), replace);
    WriteItemBody(writer);
    ok = writer.Close() && ok && !writer.HasFailed();
    return ok;
}

bool CZR_UndoAction_Nubo::WriteItems()
{
    m_checkpoint.reset();
    bool ok = false;
    nubo::system::OutputFile file;
    if (!m_itemFileOwned) {
        // The numbered name is taken only when free: another step of this folder may hold it.
        FilePath reserved;
        for (int tries = 0; tries < kMostNameTries && !m_folder.IsEmpty(); ++tries) {
            WideStringBuffer name;
            name.Format(u"cp_%d", m_itemNumber);
            reserved = Join(m_folder, name.GetText());
            const int result = file.Create(Native(reserved), 0600);
            if (result == 0) {
                m_itemFile = reserved;
                m_itemFileOwned = true;
                break;
            }
            if (result != EEXIST)
                break;
            m_itemNumber = CZR_UndoManager_Nubo::TakeItemFileNumber();
        }
    }
    // A step writes its items once; the file it owns from before (written again) is opened anew.
    if (m_itemFileOwned && (file.IsOpen() || file.OpenTruncating(Native(m_itemFile), 0600) == 0)) {
        ScratchXmlWriter writer(UndoFileOptions());
        WriteItemBody(writer);
        ok = writer.WriteTo(file);
    }
    if (!ok) {
        LogProblem("the undo step could not be written", m_itemFile);
        m_failed = true;
    }
    m_itemsWritten = true;
    m_addedLayers.clear();
    m_items.clear();
    return ok;
}

bool CZR_UndoAction_Nubo::WriteTempCheckpoint()
{
    if (m_folder.IsEmpty())
        return false;
    m_checkpoint = std::make_unique<FilePath>(Join(m_folder, u"tmp_cp"));
    const bool ok = WriteItemFile(*m_checkpoint, true);
    if (!ok)
        LogProblem("the preview checkpoint could not be written", *m_checkpoint);
    return ok;
}

bool CZR_UndoAction_Nubo::ChangesNothing() const
{
    if (!(m_flags & kPageSnapshot) || m_itemsAdded > 0 || m_failed || m_undoFile.IsEmpty() || m_redoFile.IsEmpty())
        return false;
    // Snapshots of different sizes differ; only equal sizes are worth reading.
    nubo::system::FileStatus undoStatus;
    nubo::system::FileStatus redoStatus;
    if (nubo::system::GetFileStatus(Native(m_undoFile), undoStatus) == 0 &&
        nubo::system::GetFileStatus(Native(m_redoFile), redoStatus) == 0 && undoStatus.regular &&
        redoStatus.regular && undoStatus.size != redoStatus.size)
        return false;
    std::unique_ptr<uint8_t[]> before;
    std::unique_ptr<uint8_t[]> after;
    size_t beforeSize = 0;
    size_t afterSize = 0;
    if (nubo::system::ReadFileBytes(Native(m_undoFile), before, beforeSize) != 0 ||
        nubo::system::ReadFileBytes(Native(m_redoFile), after, afterSize) != 0)
        return false;
    return beforeSize == afterSize && (beforeSize == 0 || std::memcmp(before.get(), after.get(), beforeSize) == 0);
}

bool CZR_UndoAction_Nubo::IsWritten() const
{
    return m_itemsWritten && !m_failed && m_itemFileOwned;
}

void CZR_UndoAction_Nubo::FreeItems()
{
    m_items.clear();
}

bool CZR_UndoAction_Nubo::Undo()
{
    bool ok = false;
    if (!(m_flags & kPageSnapshot)) {
        ok = ReplayItems(0);
    } else {
        // Items recorded beside the snapshot (a deleted page) come back first, so the snapshot
        // finds its page again.
        ReplayItems(0);
        ok = ReloadSnapshot(m_undoFile, m_redoFile);
    }
    ShowPageOfState(m_pageBefore);
    ReportChanges();
    return ok;
}

bool CZR_UndoAction_Nubo::Redo()
{
    bool ok = false;
    if (!(m_flags & kPageSnapshot)) {
        ok = ReplayItems(1);
    } else {
        ReplayItems(1);
        ok = ReloadSnapshot(m_redoFile, m_undoFile);
    }
    ShowPageOfState(m_pageAfter);
    ReportChanges();
    return ok;
}

namespace {

// The parts of a page snapshot file that a restore compares: the page number and where the
// page's object list and each of its elements lie in the text. The files are this program's own,
// written by the project writer: the scan follows elements and quoted values, and gives up on
// anything else (comments, processing instructions, sections), which the full read then handles.
struct SnapshotLayout {
    int32_t page = 0;
    size_t listStart = 0; // just past "<objects>"
    size_t listEnd = 0;   // at "</objects>"
    std::vector<std::string_view> objects;
};

// The first of '"', '\'' and '>' at or after p, or end.
const char* NextTagMark(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i apostrophe = _mm_set1_epi8('\'');
    const __m128i close = _mm_set1_epi8('>');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, close)),
                                           _mm_cmpeq_epi8(bytes, apostrophe));
        if (const int mask = _mm_movemask_epi8(marks))
            return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    for (; p < end; ++p)
        if (*p == '"' || *p == '\'' || *p == '>')
            return p;
    return end;
}

// Past the '>' of the tag starting at at; npos when it does not end, or when it quotes a value
// with apostrophes, which the writer never does.
size_t TagEnd(std::string_view text, size_t at)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin + at + 1;;) {
        p = NextTagMark(p, end);
        if (p == end || *p == '\'')
            return std::string_view::npos;
        if (*p == '>')
            return static_cast<size_t>(p - begin) + 1;
        const auto* closing = static_cast<const char*>(std::memchr(p + 1, '"', static_cast<size_t>(end - p - 1)));
        if (!closing)
            return std::string_view::npos;
        p = closing + 1;
    }
}

bool IsPlainTag(std::string_view text, size_t at)
{
    return at + 1 < text.size() && text[at] == '<' && text[at + 1] != '!' && text[at + 1] != '?';
}

std::string_view TagName(std::string_view text, size_t at)
{
    size_t end = at + 1;
    while (end < text.size() && text[end] != ' ' && text[end] != '>' && text[end] != '/' && text[end] != '\n' &&
           text[end] != '\t' && text[end] != '\r')
        ++end;
    return text.substr(at + 1, end - at - 1);
}

// Past the end of the element whose start tag is at at; npos when the scan cannot follow it.
size_t ElementEnd(std::string_view text, size_t at)
{
    int depth = 0;
    size_t i = at;
    while (i < text.size()) {
        if (text[i] != '<') {
            i = text.find('<', i);
            continue;
        }
        if (!IsPlainTag(text, i))
            return std::string_view::npos;
        const bool closing = text[i + 1] == '/';
        const size_t end = TagEnd(text, i);
        if (end == std::string_view::npos)
            return end;
        if (closing)
            --depth;
        else if (text[end - 2] != '/')
            ++depth;
        i = end;
        if (depth <= 0)
            return depth == 0 ? i : std::string_view::npos;
    }
    return std::string_view::npos;
}

// The child elements of the element at at, with the place of its end tag; false when the scan
// cannot follow them.
bool ChildElements(std::string_view text, size_t at, std::vector<std::string_view>& children, size_t& contentStart,
                   size_t& contentEnd)
{
    children.clear();
    size_t i = TagEnd(text, at);
    if (i == std::string_view::npos || text[i - 2] == '/')
        return false;
    contentStart = i;
    for (;;) {
        i = text.find('<', i);
        if (i == std::string_view::npos || !IsPlainTag(text, i))
            return false;
        if (text[i + 1] == '/') {
            contentEnd = i;
            return true;
        }
        const size_t end = ElementEnd(text, i);
        if (end == std::string_view::npos)
            return false;
        children.push_back(text.substr(i, end - i));
        i = end;
    }
}

// The start tag of the first child element named name of the element at at; npos when there is
// none or the scan cannot follow the children before it.
size_t FirstChildNamed(std::string_view text, size_t at, std::string_view name)
{
    size_t i = TagEnd(text, at);
    if (i == std::string_view::npos || text[i - 2] == '/')
        return std::string_view::npos;
    for (;;) {
        i = text.find('<', i);
        if (i == std::string_view::npos || !IsPlainTag(text, i) || text[i + 1] == '/')
            return std::string_view::npos;
        if (TagName(text, i) == name)
            return i;
        i = ElementEnd(text, i);
        if (i == std::string_view::npos)
            return i;
    }
}

// The value of a decimal attribute that the start tag element begins with has first (as the
// writer puts the page number and an object's id).
bool TagInt(std::string_view element, const char* name, int32_t& value)
{
    size_t at = 1;
    while (at < element.size() && element[at] != ' ' && element[at] != '>' && element[at] != '/')
        ++at;
    const size_t gap = at;
    while (at < element.size() && element[at] == ' ')
        ++at;
    const size_t nameLength = std::strlen(name);
    if (at == gap || at + nameLength + 2 > element.size() || element.compare(at, nameLength, name) != 0 ||
        element[at + nameLength] != '=' || element[at + nameLength + 1] != '"')
        return false;
    const char* first = element.data() + at + nameLength + 2;
    const char* last = element.data() + element.size();
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end < last && *end == '"';
}

bool ScanSnapshot(std::string_view text, SnapshotLayout& layout)
{
    constexpr size_t kNone = std::string_view::npos;
    size_t at = text.find('<');
    while (at != kNone && at + 1 < text.size() && text[at + 1] == '?')
        at = text.find('<', at + 1);
    if (at == kNone || !IsPlainTag(text, at))
        return false;
    const size_t snapshot = FirstChildNamed(text, at, "nubo_undo_page");
    if (snapshot == kNone || !TagInt(text.substr(snapshot), "pg", layout.page))
        return false;
    const size_t page = FirstChildNamed(text, snapshot, "page");
    const size_t list = page == kNone ? kNone : FirstChildNamed(text, page, "objects");
    return list != kNone && ChildElements(text, list, layout.objects, layout.listStart, layout.listEnd);
}

// How a snapshot's object lists are read keeping the page's own objects: the text to read, with
// an element "nubo_kept" for each run of objects kept, and where those objects are taken from.
struct KeepPlan {
    struct Release {
        CZR_NuboObject* container = nullptr;
        std::vector<std::pair<size_t, size_t>> moves; // (child index, index among the kept)
    };
    std::string reduced;
    std::vector<Release> releases; // inner containers first
    size_t keptCount = 0;
};

constexpr int kDeepestKeptList = 16;

bool ReduceObjectList(const std::vector<std::string_view>& wanted, const std::vector<std::string_view>& now,
                      CZR_NuboObject& parent, KeepPlan& plan, int depth);

// The one object that differs in a list may be a group whose own attributes stayed and only some
// members changed: its list is reduced in turn.
bool ReduceContainer(std::string_view wanted, std::string_view now, CZR_NuboObject& live, KeepPlan& plan, int depth)
{
    const std::string_view name = TagName(wanted, 0);
    if (depth >= kDeepestKeptList || name != TagName(now, 0) || (name != "group" && name != "group_folder"))
        return false;
    int32_t id = 0;
    if (!TagInt(now, "id", id) || id != live.GetObjectId())
        return false;
    const size_t wantedList = FirstChildNamed(wanted, 0, "objects");
    const size_t nowList = FirstChildNamed(now, 0, "objects");
    if (wantedList == std::string_view::npos || nowList == std::string_view::npos)
        return false;
    std::vector<std::string_view> wantedMembers;
    std::vector<std::string_view> nowMembers;
    size_t wantedStart = 0;
    size_t wantedEnd = 0;
    size_t nowStart = 0;
    size_t nowEnd = 0;
    if (!ChildElements(wanted, wantedList, wantedMembers, wantedStart, wantedEnd) ||
        !ChildElements(now, nowList, nowMembers, nowStart, nowEnd) ||
        wanted.substr(0, wantedStart) != now.substr(0, nowStart) || wanted.substr(wantedEnd) != now.substr(nowEnd))
        return false;
    const size_t textBefore = plan.reduced.size();
    const size_t releasesBefore = plan.releases.size();
    const size_t keptBefore = plan.keptCount;
    plan.reduced.append(wanted.substr(0, wantedStart));
    if (!ReduceObjectList(wantedMembers, nowMembers, live, plan, depth + 1)) {
        plan.reduced.resize(textBefore);
        plan.releases.resize(releasesBefore);
        plan.keptCount = keptBefore;
        return false;
    }
    plan.reduced.append(wanted.substr(wantedEnd));
    return true;
}

// The objects alike at the start and at the end of both lists stay; those between are read.
bool ReduceObjectList(const std::vector<std::string_view>& wanted, const std::vector<std::string_view>& now,
                      CZR_NuboObject& parent, KeepPlan& plan, int depth)
{
    const NuboOwnedObjectList& live = parent.GetChildren();
    if (live.size() != now.size())
        return false;
    const size_t wantedCount = wanted.size();
    const size_t nowCount = now.size();
    const size_t fewer = std::min(wantedCount, nowCount);
    size_t head = 0;
    while (head < fewer && wanted[head] == now[head])
        ++head;
    size_t tail = 0;
    while (tail < fewer - head && wanted[wantedCount - 1 - tail] == now[nowCount - 1 - tail])
        ++tail;
    const auto sameId = [&](size_t index) {
        int32_t id = 0;
        return live[index] && TagInt(now[index], "id", id) && id == live[index]->GetObjectId();
    };
    for (size_t i = 0; i < head; ++i)
        if (!sameId(i))
            return false;
    for (size_t i = nowCount - tail; i < nowCount; ++i)
        if (!sameId(i))
            return false;
    KeepPlan::Release release;
    release.container = &parent;
    const auto keep = [&](size_t first, size_t count) {
        if (count == 0)
            return;
        plan.reduced.append("<nubo_kept n=\"")
            .append(std::to_string(plan.keptCount))
            .append("\" count=\"")
            .append(std::to_string(count))
            .append("\"/>\n");
        for (size_t k = 0; k < count; ++k)
            release.moves.emplace_back(first + k, plan.keptCount + k);
        plan.keptCount += count;
    };
    keep(0, head);
    const bool oneChanged = wantedCount - tail - head == 1 && nowCount - tail - head == 1;
    if (!oneChanged || !ReduceContainer(wanted[head], now[head], *live[head], plan, depth)) {
        // Between them, runs alike in both lists stay too (layers after a few that went, as
        // when two layers become a group at the top): each object of the page is looked up among
        // the wanted ones still to come; those found start a run, the wanted ones skipped to
        // reach it are read, and objects of the page that are not wanted go.
        const size_t wantedEnd = wantedCount - tail;
        const size_t nowEnd = nowCount - tail;
        std::unordered_map<std::string_view, size_t> wantedAt;
        wantedAt.reserve(wantedEnd - head);
        for (size_t k = head; k < wantedEnd; ++k)
            wantedAt.emplace(wanted[k], k);
        size_t i = head;
        for (size_t j = head; j < nowEnd;) {
            const auto found = wantedAt.find(now[j]);
            if (found == wantedAt.end() || found->second < i || !sameId(j)) {
                ++j;
                continue;
            }
            for (; i < found->second; ++i)
                plan.reduced.append(wanted[i]).append("\n");
            size_t run = 0;
            while (i + run < wantedEnd && j + run < nowEnd && wanted[i + run] == now[j + run] && sameId(j + run))
                ++run;
            keep(j, run);
            i += run;
            j += run;
        }
        for (; i < wantedEnd; ++i)
            plan.reduced.append(wanted[i]).append("\n");
    }
    keep(nowCount - tail, tail);
    plan.releases.push_back(std::move(release));
    return true;
}

} // namespace

int CZR_UndoAction_Nubo::ReloadSnapshotKeeping(const FilePath& path, const FilePath& current)
{
    // Items replayed beside the snapshot may have changed the page since the other snapshot was
    // taken: only a page that is exactly that snapshot can keep its objects.
    if (m_itemsAdded > 0 || current.IsEmpty())
        return -1;
    std::unique_ptr<uint8_t[]> wantedBytes;
    std::unique_ptr<uint8_t[]> currentBytes;
    size_t wantedSize = 0;
    size_t currentSize = 0;
    if (nubo::system::ReadFileBytes(Native(path), wantedBytes, wantedSize) != 0 ||
        nubo::system::ReadFileBytes(Native(current), currentBytes, currentSize) != 0)
        return -1;
    const std::string_view wantedText(reinterpret_cast<const char*>(wantedBytes.get()), wantedSize);
    const std::string_view currentText(reinterpret_cast<const char*>(currentBytes.get()), currentSize);
    SnapshotLayout wanted;
    SnapshotLayout now;
    if (!ScanSnapshot(wantedText, wanted) || !ScanSnapshot(currentText, now) || wanted.page != now.page)
        return -1;
    CZR_NuboPage* old = m_document->FindPage(wanted.page);
    CZR_NuboObjectRoot* root = old ? old->GetRoot() : nullptr;
    if (!root || root->GetChildCount() != now.objects.size())
        return -1;

    KeepPlan plan;
    plan.reduced.reserve(wanted.listStart + (wantedText.size() - wanted.listEnd) + 128);
    plan.reduced.append(wantedText.substr(0, wanted.listStart));
    if (!ReduceObjectList(wanted.objects, now.objects, *root, plan, 0) || plan.keptCount == 0)
        return -1;
    plan.reduced.append(wantedText.substr(wanted.listEnd));
    const std::string& reduced = plan.reduced;

    CZR_XmlReader reader;
    XmlValue top;
    XmlValue element;
    XmlValue pageElement;
    int32_t number = 0;
    if (!reader.OpenMemory(reduced.data(), reduced.size()) || !reader.GetRoot(top) ||
        !FindChild(top, u"nubo_undo_page", element) || !ReadInt(element, "pg", number) || number != wanted.page ||
        !FindChild(element, u"page", pageElement))
        return -1;

    // From here on the page is changed: any doubt ends in the full read. Inner containers give
    // their members up before the lists that hold them go.
    old->GetSelection().DeselectAll();
    std::vector<std::unique_ptr<CZR_NuboObject>> kept(plan.keptCount);
    for (const KeepPlan::Release& release : plan.releases) {
        NuboOwnedObjectList released = release.container->ReleaseChildren();
        for (const auto& [child, index] : release.moves)
            if (child < released.size() && index < kept.size())
                kept[index] = std::move(released[child]);
    }

    CZR_NuboZorpV4 zorp;
    BindZorp(zorp, m_document);
    zorp.GetContext().keptObjects = &kept;
    std::unique_ptr<CZR_NuboPage> page = NewReadPage(*m_document);
    const bool ok = zorp.ReadPage(*page, pageElement);
    zorp.GetContext().keptObjects = nullptr;
    const bool allTaken = std::all_of(kept.begin(), kept.end(), [](const auto& object) { return !object; });
    if (!ok || zorp.GetContext().keptInexact || !allTaken)
        return 0;
    page->SetPageNumber(number);
    if (!m_document->ReplacePage(page, number))
        return 0;
    CountObjectChange();
    return 1;
}

bool CZR_UndoAction_Nubo::ReloadSnapshot(const FilePath& path, const FilePath& current)
{
    if (!m_document || path.IsEmpty())
        return false;
    // Most snapshot steps change a few layers of a page: those both snapshots hold alike are the
    // page's own objects already and are kept, so only the others are read.
    if (ReloadSnapshotKeeping(path, current) == 1)
        return true;
    CZR_XmlReader reader;
    XmlValue root;
    XmlValue element;
    if (!reader.OpenFile(path) || !reader.GetRoot(root) || !FindChild(root, u"nubo_undo_page", element))
        return false;
    int32_t number = 0;
    if (!ReadInt(element, "pg", number))
        return false;
    CZR_NuboPage* old = m_document->FindPage(number);
    XmlValue pageElement;
    if (!old || !FindChild(element, u"page", pageElement))
        return false;
    CZR_NuboZorpV4 zorp;
    BindZorp(zorp, m_document);
    // The page read replaces the old one only when the whole read succeeded.
    std::unique_ptr<CZR_NuboPage> page = NewReadPage(*m_document);
    if (!zorp.ReadPage(*page, pageElement))
        return false;
    page->SetPageNumber(number);
    old->GetSelection().DeselectAll();
    if (!m_document->ReplacePage(page, number))
        return false;
    CountObjectChange();
    return true;
}

bool CZR_UndoAction_Nubo::ReplayItems(int32_t direction)
{
    m_items.clear();
    m_direction = direction;
    if (!m_document)
        return false;
    // Each item and each selected object is found by its id.
    NuboObjectIdIndexScope ids;
    const FilePath& path = m_checkpoint ? *m_checkpoint : m_itemFile;
    // A step of transforms only (Move... of a whole page) is read straight from its text.
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    if (path.IsEmpty() || nubo::system::ReadFileBytes(Native(path), bytes, size) != 0)
        return false;
    std::vector<NuboStepFileEntry> scanned;
    const bool isScanned = ScanTransformStepFile(std::string_view(reinterpret_cast<const char*>(bytes.get()), size), scanned);
    CZR_XmlReader reader;
    XmlValue root;
    XmlValue steps;
    if (!isScanned && (!reader.OpenMemory(bytes.get(), size) || !reader.GetRoot(root) || !FindChild(root, u"nubo_undo", steps)))
        return false;
    bytes.reset();
    CZR_NuboZorpV4 zorp;
    BindZorp(zorp, m_document);
    NuboUndoReplay replay;
    replay.document = m_document;
    replay.zorp = &zorp;
    replay.direction = direction;
    replay.deferRefresh = true;
    // The layers the items changed are rebuilt once each, however the replay ends.
    struct RefreshAtEnd {
        NuboUndoReplay& replay;
        ~RefreshAtEnd() { undo_items::RefreshPendingLayers(replay); }
    } refresh{replay};
    // A step may take the last page away and give another back (deleting the only page does):
    // the items run in between without one, and a document that ends the replay with no page
    // gets one to show.
    struct KeepAPage {
        CZR_NuboDocument* document;
        ~KeepAPage()
        {
            if (document->GetPageCount() == 0)
                document->AddPage(true);
        }
    } keep{m_document};

    m_pagesToRestore.clear();
    // The items of a step over many objects each change one box; their layers' boxes are united
    // once, after the last item.
    auto deferredBounds = std::make_unique<NuboDeferredAncestorBounds>();
    auto takeItem = [&](std::unique_ptr<CZR_UndoActionItem_Nubo> item) {
        if (direction == 0)
            item->Undo(replay);
        else
            m_items.push_back(std::move(item));
    };
    // The selection list of this direction: its page is shown and emptied, and the list to fill
    // given; none when the page is gone.
    auto takeSelection = [&](int32_t number) -> std::vector<int32_t>* {
        CZR_NuboPage* page = m_document->FindPage(number);
        if (!page)
            return nullptr;
        m_document->SetCurrentPage(page);
        if (std::find(m_pagesToRestore.begin(), m_pagesToRestore.end(), number) == m_pagesToRestore.end())
            m_pagesToRestore.push_back(number);
        page->GetSelection().DeselectAll();
        std::vector<int32_t>& ids = page->GetSelection().GetSavedIdList(direction);
        ids.clear();
        return &ids;
    };
    for (NuboStepFileEntry& entry : scanned) {
        if (entry.item)
            takeItem(std::move(entry.item));
        else if (entry.which == direction && entry.hasPage)
            if (std::vector<int32_t>* ids = takeSelection(entry.pageNumber))
                *ids = std::move(entry.ids);
    }
    XmlChildList children;
    if (!isScanned)
        children.Attach(steps.node);
    const char16_t* selectName = direction == 0 ? u"select0" : u"select1";
    for (int32_t i = 0; i < children.count; ++i) {
        XmlValue child;
        if (!children.GetChild(i, child))
            continue;
        if (IsElementNamed(child, u"item")) {
            int32_t type = 0;
            std::unique_ptr<CZR_UndoActionItem_Nubo> item =
                ReadInt(child, "t", type) ? CZR_UndoActionItem_Nubo::Create(type) : nullptr;
            if (!item || !item->Read(child, replay))
                return false;
            takeItem(std::move(item));
        } else if (IsElementNamed(child, selectName)) {
            int32_t number = 0;
            std::vector<int32_t>* ids = ReadInt(child, "pg", number) ? takeSelection(number) : nullptr;
            if (!ids)
                continue;
            XmlChildList selected;
            selected.Attach(child.node);
            for (int32_t k = 0; k < selected.count; ++k) {
                XmlValue entry;
                int32_t id = 0;
                if (selected.GetChild(k, entry) && IsElementNamed(entry, u"select") && ReadInt(entry, "id", id))
                    ids->push_back(id);
            }
        }
    }
    for (auto& [number, carried] : replay.carriedSelections)
        if (std::find(m_pagesToRestore.begin(), m_pagesToRestore.end(), number) == m_pagesToRestore.end())
            if (std::vector<int32_t>* ids = takeSelection(number))
                *ids = std::move(carried);
    if (direction == 1) {
        // The file lists the newest change first: the oldest is redone first.
        while (!m_items.empty()) {
            std::unique_ptr<CZR_UndoActionItem_Nubo> item = std::move(m_items.back());
            m_items.pop_back();
            item->Redo(replay);
        }
    }
    undo_items::RefreshPendingLayers(replay);
    deferredBounds.reset();
    // By number: an item may have taken a page away since its selection was read.
    for (int32_t number : m_pagesToRestore)
        if (CZR_NuboPage* page = m_document->FindPage(number))
            page->GetSelection().RestoreSelectionIds(direction);
    m_pagesToRestore.clear();
    return true;
}

// ---- What the model records ---------------------------------------------------------------------------------

bool CZR_UndoAction_Nubo::RecordAddPage(CZR_NuboPage& page, int32_t pageNumber, long position)
{
    TouchUnnamed();
    AddRecordedItem(MakeAddPageItem(page, pageNumber, position));
    return true;
}

bool CZR_UndoAction_Nubo::RecordDeletePage(std::unique_ptr<CZR_NuboPage>& page, int32_t pageNumber, long position)
{
    if (!page)
        return false;
    TouchUnnamed();
    AddRecordedItem(MakeDeletePageItem(std::move(page), pageNumber, position));
    return true;
}

bool CZR_UndoAction_Nubo::RecordAddLayer(CZR_NuboObject& object, const NuboLayerPlace& place)
{
    Touch(object);
    if (place.hasParent)
        TouchId(place.parentId);
    m_addedLayers.push_back(&object);
    AddRecordedItem(MakeAddLayerItem(object, place));
    return true;
}

bool CZR_UndoAction_Nubo::RecordDeleteLayer(std::unique_ptr<CZR_NuboObject>& object, const NuboLayerPlace& place)
{
    if (!object)
        return false;
    Touch(*object);
    if (place.hasParent)
        TouchId(place.parentId);
    AddRecordedItem(MakeDeleteLayerItem(std::move(object), place));
    return true;
}

bool CZR_UndoAction_Nubo::RecordLayerBefore(CZR_NuboObject& object, const NuboLayerPlace& place)
{
    // The element is written now, as a snapshot of the page would hold it: the layer may be
    // changed or taken apart before the items are written.
    XmlWriterOptions options = UndoFileOptions();
    options.header = false;
    ScratchXmlWriter writer(options, std::string());
    CZR_NuboZorpV4 zorp;
    BindZorp(zorp, m_document);
    zorp.WriteObject(object, writer);
    std::string element = writer.TakeText();
    element.shrink_to_fit();
    std::unique_ptr<CZR_UndoActionItem_Nubo> item = MakeKeptLayerItem(std::move(element), object.GetObjectId(), place);
    if (!item) {
        m_failed = true;
        return false;
    }
    Touch(object);
    if (place.hasParent)
        TouchId(place.parentId);
    AddRecordedItem(std::move(item));
    return true;
}

bool CZR_UndoAction_Nubo::RecordEditTransform(CZR_NuboObject& object)
{
    Touch(object);
    AddRecordedItem(MakeEditObjectTransformItem(object));
    return true;
}

bool CZR_UndoAction_Nubo::RecordKeepAspectRatio(CZR_NuboObject& object, bool before)
{
    Touch(object);
    AddRecordedItem(MakeKeepAspectItem(object, before));
    return true;
}

bool CZR_UndoAction_Nubo::RecordEditAppearance(CZR_NuboObject& object, int32_t argument)
{
    Touch(object);
    std::unique_ptr<CZR_UndoActionItem_Nubo> item = MakeEditObjectAppearanceItem(object, argument);
    if (!item)
        return false;
    AddRecordedItem(std::move(item));
    return true;
}

bool CZR_UndoAction_Nubo::RecordEditAppearanceSimple(CZR_NuboObject& object, intptr_t data)
{
    Touch(object);
    AddRecordedItem(MakeEditObjectAppearanceSimpleItem(object, static_cast<int32_t>(data)));
    return true;
}

bool CZR_UndoAction_Nubo::RecordEditLayerAttributes(CZR_NuboObject& object, int32_t editCode)
{
    Touch(object);
    AddRecordedItem(MakeEditObjectLayerAttributesItem(object, editCode));
    return true;
}

bool CZR_UndoAction_Nubo::RecordAddGlyph(CZR_NuboObject& glyph)
{
    Touch(glyph);
    // A text this step made is written as it stands at the step's end, with every letter pasted
    // or typed into it since: an item of its own would add the letter a second time on redo.
    if (!m_itemsWritten)
        for (const CZR_NuboObject* above = glyph.GetParent(); above; above = above->GetParent())
            if (std::find(m_addedLayers.begin(), m_addedLayers.end(), above) != m_addedLayers.end())
                return true;
    std::unique_ptr<CZR_UndoActionItem_Nubo> item = MakeAddGlyphItem(glyph);
    if (!item)
        return false;
    AddRecordedItem(std::move(item));
    return true;
}

bool CZR_UndoAction_Nubo::RecordDeleteGlyph(std::unique_ptr<CZR_NuboObject>& glyph, CZR_NuboObject& text, long index)
{
    if (!glyph)
        return false;
    Touch(*glyph);
    Touch(text);
    AddRecordedItem(MakeDeleteGlyphItem(std::move(glyph), text, index));
    return true;
}

bool CZR_UndoAction_Nubo::RecordEditText(CZR_NuboObject& text)
{
    Touch(text);
    std::unique_ptr<CZR_UndoActionItem_Nubo> item = MakeEditTextItem(text);
    if (!item)
        return false;
    AddRecordedItem(std::move(item));
    return true;
}

bool CZR_UndoAction_Nubo::RecordEditTextArch(CZR_NuboObject& text)
{
    Touch(text);
    AddRecordedItem(MakeEditTextArchPropertiesItem(text));
    return true;
}

bool CZR_UndoAction_Nubo::RecordDrawBezierPath(CZR_NuboObject& path)
{
    Touch(path);
    AddRecordedItem(MakeDrawBezierPathItem(path));
    return true;
}

bool CZR_UndoAction_Nubo::RecordDrawBezierPathEdit(CZR_NuboObject& path)
{
    Touch(path);
    AddRecordedItem(MakeDrawBezierPathEditItem(path));
    return true;
}

// ---- Auto-save --------------------------------------------------------------------------------------------------

CZR_NuboAutoSave::CZR_NuboAutoSave() = default;

CZR_NuboAutoSave::CZR_NuboAutoSave(CZR_UndoManager_Nubo* manager) : m_manager(manager)
{
    if (manager && !manager->GetFolder().IsEmpty())
        m_indexPath = Join(manager->GetFolder(), u"_nuboauto_0");
}

CZR_NuboAutoSave::~CZR_NuboAutoSave() = default;

bool CZR_NuboAutoSave::Hand(const FilePath& path, std::string text)
{
    if (text.empty())
        return false;
    if (!m_queue)
        m_queue = std::make_unique<AutoSaveFileQueue>();
    return m_queue->Submit(Native(path), std::move(text));
}

bool CZR_NuboAutoSave::WaitForFiles()
{
    if (!m_queue || m_queue->Wait())
        return true;
    // Which file failed is not known: none of them is taken to hold its last text.
    m_written.clear();
    return false;
}

bool CZR_NuboAutoSave::SubmitPageText(const FilePath& path, std::shared_ptr<const std::string> text, bool unchanged,
                                      const uint64_t* digest)
{
    std::string native = Native(path);
    WrittenText made{text->size(), std::hash<std::string_view>()(*text)};
    if (digest) {
        made.digest = *digest;
        made.digested = true;
    }
    auto found = m_written.find(native);
    if (unchanged && found != m_written.end() && found->second.SameText(made)) {
        found->second.digest = made.digest;
        found->second.digested = made.digested;
        return true;
    }
    if (found != m_written.end())
        m_written.erase(found);
    if (!m_queue->Submit(native, std::move(text)))
        return false;
    try {
        m_written.emplace(std::move(native), made);
    } catch (const std::exception&) {
        // written again next time
    }
    return true;
}

bool CZR_NuboAutoSave::WriteIndex(CZR_NuboDocument& document)
{
    // Pages came or went.
    ForgetPageText();
    m_pageFiles.clear();
    // The index is small: the buffer kept from an earlier page is left for the page's text.
    ScratchXmlWriter writer(AutoSaveFileOptions(), std::string());
    writer.WriteNarrow("<nubo_auto p=\"");
    writer.WriteInt(static_cast<int32_t>(document.GetPageCount())).WriteNarrow("\" >\n");
    for (const auto& page : document.GetPages()) {
        WideStringBuffer name;
        name.Format(u"_sa_%d_%d", page->GetPageNumber(), 0);
        m_pageFiles.push_back(Join(m_manager->GetFolder(), name.GetText()));
        writer.WriteNarrow("<page f=\"");
        writer.WriteEscapedString(name, true);
        writer.WriteNarrow("\"");
        if (page.get() == document.GetCurrentPage())
            writer.WriteNarrow(" current=\"true\"");
        writer.WriteNarrow(" />\n");
    }
    writer.WriteNarrow("</nubo_auto>\n");
    const bool ok = Hand(m_indexPath, writer.TakeText());
    if (ok)
        m_pageCount = static_cast<int32_t>(document.GetPageCount());
    return ok;
}

namespace {

// Under NUBO_TESTING=1 a page text made from kept pieces is made whole as well and compared, so
// that every test that makes a step checks it (-1: not decided yet).
int g_pageTextCheck = -1;

bool PageTextCheckOn()
{
    if (g_pageTextCheck < 0) {
        const char* testing = std::getenv("NUBO_TESTING");
        g_pageTextCheck = testing && *testing && std::strcmp(testing, "0") != 0 ? 1 : 0;
    }
    return g_pageTextCheck > 0;
}

[[noreturn]] void PageTextDiffers(const std::string& made, const std::string& whole)
{
    size_t at = 0;
    while (at < made.size() && at < whole.size() && made[at] == whole[at])
        ++at;
    const size_t from = at > 200 ? at - 200 : 0;
    std::fprintf(stderr,
                 "nubovant: the auto-save's page text made from kept pieces differs from the page written "
                 "whole at byte %zu (%zu and %zu bytes)\n--- made:\n%s\n--- whole:\n%s\n",
                 at, made.size(), whole.size(), made.substr(from, 600).c_str(), whole.substr(from, 600).c_str());
    std::abort();
}

// The page file's text; empty when the page could not be written. With pieces, the page's
// top-level objects go through them.
// The page's place in its document (-1 when it has none), as its file's text names it.
long PageIndexOf(const CZR_NuboPage& page)
{
    long index = -1;
    if (const CZR_NuboDocument* document = page.GetDocument())
        for (size_t i = 0; i < document->GetPageCount(); ++i)
            if (document->GetPage(i) == &page)
                index = static_cast<long>(i);
    return index;
}

// The page file's text (empty when the page could not be written), made with the page's top-level
// objects written through top when it is set.
bool WritePageTextAt(CZR_NuboPage& page, long index, ScratchXmlWriter& writer, ZorpTopObjectWriter* top,
                     AutoSavePageText* pieces, bool reuse, bool keep)
{
    CZR_NuboDocument* document = page.GetDocument();
    writer.WriteNarrow("<nubo_auto_page p=\"");
    writer.WriteInt(static_cast<int32_t>(index)).WriteNarrow("\">\n");
    CZR_NuboZorpV4 zorp;
    BindZorp(zorp, document);
    if (pieces) {
        pieces->Begin(
            page, reuse, keep, [&writer] { return writer.Position(); },
            [&writer](size_t from) { return writer.MadeSince(from); });
        top = pieces;
    }
    zorp.GetContext().topObjects = top;
    // Kept text still waiting to be copied would be missing from the file.
    const bool ok = zorp.WritePage(page, writer) && !(pieces && pieces->HasPendingRun());
    zorp.GetContext().topObjects = nullptr;
    writer.WriteNarrow("</nubo_auto_page>\n");
    return ok;
}

std::string MakePageTextAt(CZR_NuboPage& page, long index, std::string&& start, ZorpTopObjectWriter* top,
                           AutoSavePageText* pieces, bool reuse, bool keep)
{
    ScratchXmlWriter writer(AutoSaveFileOptions(), std::move(start));
    const bool ok = WritePageTextAt(page, index, writer, top, pieces, reuse, keep);
    std::string text = writer.TakeText();
    if (!ok)
        text.clear();
    return text;
}

[[noreturn]] void PageDigestWrong(const std::string& whole)
{
    std::fprintf(stderr,
                 "nubovant: the auto-save left a page file as it was because the page's digest was the same, "
                 "but the page's text differs from the file's (%zu bytes now)\n%s\n",
                 whole.size(), whole.substr(0, 600).c_str());
    std::abort();
}

// The page file's text; empty when the page could not be written. With pieces, the page's
// top-level objects go through them.
std::string MakePageText(CZR_NuboPage& page, std::string&& start, AutoSavePageText* pieces, bool reuse, bool keep)
{
    return MakePageTextAt(page, PageIndexOf(page), std::move(start), nullptr, pieces, reuse, keep);
}

// A digest of the text the page's file would get, made without writing its objects; false when
// the page holds an object that gives none. scratch lends its buffer.
bool MakePageDigest(CZR_NuboPage& page, long index, std::string& scratch, uint64_t& digest)
{
    AutoSavePageDigest objects;
    ScratchXmlWriter writer(AutoSaveFileOptions(), std::move(scratch));
    const bool made = WritePageTextAt(page, index, writer, &objects, nullptr, false, false) && !writer.HasFailed();
    objects.AddText(writer.MadeSince(0));
    scratch = writer.TakeBuffer();
    return made && objects.Get(digest);
}

} // namespace

bool CZR_NuboAutoSave::WrittenWithDigest(const FilePath& path, CZR_NuboPage& page, uint64_t digest)
{
    const auto found = m_written.find(Native(path));
    if (found == m_written.end() || !found->second.digested || found->second.digest != digest)
        return false;
    if (PageTextCheckOn()) {
        const std::string whole = MakePageText(page, std::string(), nullptr, false, false);
        if (!found->second.SameText(WrittenText{whole.size(), std::hash<std::string_view>()(whole)}))
            PageDigestWrong(whole);
    }
    return true;
}

void CZR_NuboAutoSave::SetPageTextCheck(bool on)
{
    g_pageTextCheck = on ? 1 : 0;
}

void CZR_NuboAutoSave::NoteChangedObjects(const int32_t* ids, size_t count)
{
    if (m_pageText)
        m_pageText->NoteChanged(ids, count);
}

void CZR_NuboAutoSave::NoteUnnamedChange()
{
    if (m_pageText)
        m_pageText->NoteUnnamedChange();
}

void CZR_NuboAutoSave::ForgetPageText()
{
    if (m_pageText)
        m_pageText->Forget();
    m_spareText = std::string();
}

size_t CZR_NuboAutoSave::GetKeptObjectCount() const
{
    return m_pageText ? m_pageText->ReusedCount() : 0;
}

bool CZR_NuboAutoSave::WritePageFile(CZR_NuboPage& page, const FilePath& path)
{
    return WritePageFile(page, path, false);
}

bool CZR_NuboAutoSave::WritePageFile(CZR_NuboPage& page, const FilePath& path, bool reuse)
{
    std::shared_ptr<const std::string> text = MakePageFileText(page, reuse);
    if (!text) {
        m_written.erase(Native(path));
        return false;
    }
    return SubmitPageText(path, std::move(text), false);
}

std::shared_ptr<const std::string> CZR_NuboAutoSave::MakePageFileText(CZR_NuboPage& page, bool reuse)
{
    CZR_NuboDocument* document = page.GetDocument();
    if (!m_queue)
        m_queue = std::make_unique<AutoSaveFileQueue>();
    // The text is made here, while the page is as the step left it; only the file's writing is
    // left to the queue's thread. Its buffer starts as large as the last page's text needed, so a
    // big page's text is not copied again and again as it grows.
    std::string start = m_queue->TakeSpareText();
    if (m_spareText.capacity() > start.capacity())
        start.swap(m_spareText);
    const size_t expected = m_lastPageText + m_lastPageText / 8;
    if (start.capacity() < expected) {
        try {
            start.reserve(expected);
        } catch (const std::exception&) {
            // grows as it goes instead
        }
    }
    if (!m_pageText)
        m_pageText = std::make_unique<AutoSavePageText>();
    // The current page's text is kept, cut at its objects, for the next save after a step.
    const bool keep = document && &page == document->GetCurrentPage();
    std::string text = MakePageText(page, std::move(start), m_pageText.get(), reuse, keep);
    if (!text.empty() && m_pageText->ReusedAny() && PageTextCheckOn()) {
        const std::string whole = MakePageText(page, std::string(), nullptr, false, false);
        if (whole != text)
            PageTextDiffers(text, whole);
    }
    m_lastPageText = std::max(m_lastPageText, text.size());
    std::shared_ptr<const std::string> made;
    if (!text.empty()) {
        try {
            made = std::make_shared<std::string>(std::move(text));
        } catch (const std::exception&) {
        }
    }
    // The kept text is the file's text itself, shared with the queue; the one it replaces gives
    // its buffer to the next text once its file is written.
    m_pageText->Finish(made);
    std::string buffer = m_queue->Reclaim(m_pageText->TakeReplaced());
    if (buffer.capacity() > m_spareText.capacity())
        m_spareText.swap(buffer);
    return made;
}

bool CZR_NuboAutoSave::Write(CZR_NuboDocument* document, int32_t flags)
{
    if (!document || !m_manager || m_indexPath.IsEmpty())
        return false;
    bool ok = true;
    // A whole document's save (after it was opened, its pages changed) starts the kept text anew.
    if (!(flags & 2))
        ForgetPageText();
    if (static_cast<int32_t>(document->GetPageCount()) != m_pageCount || m_pageFiles.empty())
        ok = WriteIndex(*document);
    if (flags & 2) {
        CZR_NuboPage* page = document->GetCurrentPage();
        const long at = page ? static_cast<long>(document->GetCurrentPageIndex()) : -1;
        if (page && at >= 0 && static_cast<size_t>(at) < m_pageFiles.size())
            ok = WritePageFile(*page, m_pageFiles[static_cast<size_t>(at)], true) && ok;
        // The current page's save follows a step while the user waits for the step: the files are
        // left to the queue.
        if (!ok)
            LogProblem("the auto-save could not be written", m_indexPath);
        return ok;
    }
    if (flags & 1) {
        // A page is left out only when its text is the one last written to its file, and that
        // write is known to have succeeded: the files handed over before are waited for first.
        // Every page is looked at (its digest of all its values, or else its text), so a change no
        // step named cannot be missed.
        ok = WaitForFiles() && ok;
        const CZR_NuboPage* current = document->GetCurrentPage();
        std::string scratch;
        for (size_t i = 0; i < document->GetPageCount() && i < m_pageFiles.size(); ++i) {
            CZR_NuboPage& page = *document->GetPage(i);
            // A page whose digest is the one its file was last written with is not written at
            // all: only the page's own values are read, not its text made. The current page's
            // text is made still, for the next step's save to start from.
            uint64_t digest = 0;
            const bool digested = &page != current && MakePageDigest(page, static_cast<long>(i), scratch, digest);
            if (digested && WrittenWithDigest(m_pageFiles[i], page, digest))
                continue;
            std::shared_ptr<const std::string> text = MakePageFileText(page, false);
            if (!text) {
                m_written.erase(Native(m_pageFiles[i]));
                ok = false;
                continue;
            }
            ok = SubmitPageText(m_pageFiles[i], std::move(text), true, digested ? &digest : nullptr) && ok;
        }
    } else if (CZR_NuboPage* page = document->GetCurrentPage()) {
        // Only the index goes to the disk (a project just opened is its own copy), but the current
        // page's text is made now, while the project is being opened, so that the save after the
        // first step writes only what the step changed.
        MakePageFileText(*page, false);
    }
    // A whole document's save answers for its files being written.
    ok = WaitForFiles() && ok;
    if (!ok)
        LogProblem("the auto-save could not be written", m_indexPath);
    return ok;
}

bool CZR_NuboAutoSave::FindRecoverable(std::vector<FilePath>& indexFiles)
{
    indexFiles.clear();
    m_listedFolders.clear();
    m_found = 0;
    std::string root = m_rootFolder;
    if (root.empty() && !GetUndoRootFolder(root))
        return false;
    // Taking this process's lock first keeps its own folder out of the search.
    std::string own;
    GetUndoProcessFolder(own);
    std::vector<std::string> names;
    if (nubo::system::ListDirectory(root, names) != 0)
        return false;
    for (const std::string& name : names) {
        const long number = std::strtol(name.c_str(), nullptr, 0);
        if (number <= 0 || number > INT32_MAX)
            continue;
        const std::string processFolder = root + "/" + name;
        if (processFolder == own || !nubo::system::IsRealDirectory(processFolder))
            continue;
        // A folder whose lock is held belongs to a running copy; one that cannot be told is left.
        if (nubo::system::ProbeProcessLock(processFolder + "/lock") != 0)
            continue;
        bool remove = true;
        std::vector<std::string> subNames;
        (void)nubo::system::ListDirectory(processFolder, subNames);
        for (const std::string& subName : subNames) {
            const std::string subFolder = processFolder + "/" + subName;
            if (!nubo::system::IsRealDirectory(subFolder))
                continue;
            std::vector<std::string> files;
            (void)nubo::system::ListDirectory(subFolder, files);
            bool found = false;
            for (const std::string& file : files) {
                const std::string path = subFolder + "/" + file;
                if (StartsWith(file, "_nuboauto_") && nubo::system::IsPlainFile(path)) {
                    indexFiles.push_back(PathOf(path));
                    m_listedFolders.push_back(PathOf(subFolder));
                    ++m_found;
                    found = true;
                    remove = false;
                    break;
                }
            }
            if (!found && remove)
                ClearFolder(subFolder);
        }
        if (remove)
            ClearFolder(processFolder);
        else
            m_listedFolders.push_back(PathOf(processFolder));
    }
    return !indexFiles.empty();
}

bool CZR_NuboAutoSave::ReadRecovered(const FilePath& indexFile, CZR_NuboDocument* document)
{
    if (!document)
        return false;
    CZR_XmlReader reader;
    XmlValue root;
    XmlValue index;
    if (!reader.OpenFile(indexFile) || !reader.GetRoot(root) || !FindChild(root, u"nubo_auto", index))
        return false;
    indexFile.GetParentFolder(m_setFolder);
    CZR_NuboZorpV4 zorp;
    BindZorp(zorp, document);
    std::vector<std::unique_ptr<CZR_NuboPage>> pages;
    XmlChildList children;
    children.Attach(index.node);
    for (int32_t i = 0; i < children.count; ++i) {
        XmlValue child;
        XmlValue value;
        if (!children.GetChild(i, child) || !IsElementNamed(child, u"page") ||
            !XmlElement(child).GetAttribute("f", value))
            continue;
        // Only a file name inside the set's own folder: a path in the index reaches nowhere else.
        std::u16string name = value.Text().GetText() ? std::u16string(value.Text().GetText()) : std::u16string();
        const size_t slash = name.find_last_of(u"/\\");
        if (slash != std::u16string::npos)
            name = name.substr(slash + 1);
        if (name.empty() || name == u"." || name == u"..")
            continue;
        const FilePath pageFile = Join(m_setFolder, name);
        if (!nubo::system::IsPlainFile(Native(pageFile)))
            continue;
        CZR_XmlReader pageReader;
        XmlValue pageRoot;
        XmlValue pageSet;
        if (!pageReader.OpenFile(pageFile) || !pageReader.GetRoot(pageRoot) ||
            !FindChild(pageRoot, u"nubo_auto_page", pageSet))
            continue;
        XmlChildList pageElements;
        pageElements.Attach(pageSet.node);
        for (int32_t k = 0; k < pageElements.count; ++k) {
            XmlValue pageElement;
            if (!pageElements.GetChild(k, pageElement) || !IsElementNamed(pageElement, u"page"))
                continue;
            std::unique_ptr<CZR_NuboPage> page = NewReadPage(*document);
            if (zorp.ReadPage(*page, pageElement)) {
                pages.push_back(std::move(page));
                break;
            }
        }
    }
    // A set none of whose pages reads leaves the document as it was.
    if (pages.empty())
        return false;
    document->DeleteAllPages();
    int32_t highest = 0;
    for (auto& page : pages) {
        highest = std::max(highest, page->GetPageNumber());
        if (document->AppendPage(page, true))
            CountObjectChange();
    }
    document->SetNextPageNumber(std::max(document->GetNextPageNumber(), highest + 1));
    return true;
}

// ---- Manager ---------------------------------------------------------------------------------------------------------

CZR_UndoManager_Nubo::CZR_UndoManager_Nubo(CZR_NuboDocument* document) : m_document(document)
{
    m_limit = kDefaultDepth;
    if (GetUndoProcessFolder(m_processFolder)) {
        const std::string folder = m_processFolder + "/" + std::to_string(++g_managerFolderCounter);
        if (nubo::system::EnsurePrivateFolder(folder) == 0)
            m_folder = PathOf(folder);
    }
    if (m_folder.IsEmpty())
        std::fprintf(stderr, "nubovant: no private undo folder; edits cannot be undone\n");
    m_autoSave = std::make_unique<CZR_NuboAutoSave>(this);
    LiveManagers().push_back(this);
}

CZR_UndoManager_Nubo::CZR_UndoManager_Nubo(CZR_NuboDocument* document, const FilePath& folder)
    : m_folder(folder), m_document(document)
{
    m_limit = kDefaultDepth;
    if (!m_folder.IsEmpty() && nubo::system::EnsurePrivateFolder(Native(m_folder)) != 0)
        m_folder = FilePath();
    m_autoSave = std::make_unique<CZR_NuboAutoSave>(this);
    LiveManagers().push_back(this);
}

CZR_UndoManager_Nubo::~CZR_UndoManager_Nubo()
{
    std::vector<CZR_UndoManager_Nubo*>& live = LiveManagers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    CZR_UndoManager::Clear();
    m_autoSave.reset();
    // An emptied folder goes; one with auto-save files stays for the owner's DeleteTempFiles.
    if (!m_folder.IsEmpty())
        nubo::system::RemoveEmptyFolder(Native(m_folder));
}

void CZR_UndoManager_Nubo::Clear()
{
    CZR_UndoManager::Clear();
    DeleteTempFiles(false);
    m_autoSave->ResetPageCount();
    g_itemFileCounter = 1;
}

bool CZR_UndoManager_Nubo::Push(CZR_UndoAction* action)
{
    auto* step = dynamic_cast<CZR_UndoAction_Nubo*>(action);
    if (!step) {
        delete action;
        return false;
    }
    return Push(std::unique_ptr<CZR_UndoAction_Nubo>(step));
}

bool CZR_UndoManager_Nubo::Push(std::unique_ptr<CZR_UndoAction_Nubo> action)
{
    if (!action)
        return false;
    if (action->ChangesNothing())
        return false;
    m_saved = false;
    if (!action->IsWritten()) {
        LogProblem("an edit could not be recorded for Undo", action->GetItemFile());
        // The edit stays on the page but not in the history: undoing the steps before it would
        // take the page back past it and lose it, so they go as well, with their files.
        action.reset();
        CZR_UndoManager::Clear();
        RemoveFilesNamed({"_undo", "_redo", "cp_", "tmp_cp"});
        m_recordingFailed = true;
        return false;
    }
    m_recordingFailed = false;
    CZR_UndoAction_Nubo* step = action.release();
    if (!CZR_UndoManager::Push(step))
        return false;
    step->SetKeptInHistory();
    step->ReportChanges();
    AutoSaveAfterPush(*step);
    return true;
}

void CZR_UndoManager_Nubo::AutoSaveAfterPush(const CZR_UndoAction_Nubo& action)
{
    ++g_pushCounter;
    const size_t count = GetActionCount();
    if (count >= 2 && (action.HasGlyphItems() || g_pushCounter < 16))
        return;
    if (count == 0)
        return;
    if (m_document)
        m_autoSave->Write(m_document, 2);
    g_pushCounter = 0;
}

bool CZR_UndoManager_Nubo::CanUndo() const
{
    return GetPosition() > 0;
}

bool CZR_UndoManager_Nubo::CanRedo() const
{
    return IsRedoAllowed() && GetPosition() < static_cast<int32_t>(GetActionCount());
}

bool CZR_UndoManager_Nubo::UndoOne()
{
    if (!CanUndo())
        return false;
    SetState(1);
    Undo();
    return true;
}

bool CZR_UndoManager_Nubo::RedoOne()
{
    if (!CanRedo())
        return false;
    SetState(2);
    Redo();
    return true;
}

int32_t CZR_UndoManager_Nubo::GetMode() const
{
    switch (GetState()) {
    case 1:
    case kUndoing:
        return 1;
    case 2:
    case kRedoing:
        return 2;
    default:
        return 0;
    }
}

WideStringBuffer CZR_UndoManager_Nubo::GetUndoLabel() const
{
    if (!CanUndo())
        return WideStringBuffer();
    const CZR_UndoAction* action = GetAction(static_cast<size_t>(GetPosition() - 1));
    return action ? action->description : WideStringBuffer();
}

WideStringBuffer CZR_UndoManager_Nubo::GetRedoLabel() const
{
    if (!CanRedo())
        return WideStringBuffer();
    const CZR_UndoAction* action = GetAction(static_cast<size_t>(GetPosition()));
    return action ? action->description : WideStringBuffer();
}

bool CZR_UndoManager_Nubo::RemoveFilesNamed(std::initializer_list<const char*> prefixes)
{
    if (m_folder.IsEmpty())
        return false;
    // A file still on its way would come back after its removal.
    if (m_autoSave)
        (void)m_autoSave->WaitForFiles();
    const std::string folder = Native(m_folder);
    std::vector<std::string> names;
    if (nubo::system::ListDirectory(folder, names) != 0)
        return false;
    bool ok = true;
    for (const std::string& name : names) {
        if (std::none_of(prefixes.begin(), prefixes.end(), [&](const char* prefix) { return StartsWith(name, prefix); }))
            continue;
        const std::string path = folder + "/" + name;
        if (!nubo::system::IsPlainFile(path) && !nubo::system::IsSymlink(path))
            continue;
        ok = nubo::system::RemoveFile(path) == 0 && ok;
    }
    return ok;
}

bool CZR_UndoManager_Nubo::DeleteTempFiles(bool removeFolder)
{
    // Its files go, the auto-save's index among them: the next save writes the index again and
    // starts from the whole page.
    m_autoSave->ResetPageCount();
    if (m_folder.IsEmpty())
        return false;
    const std::string folder = Native(m_folder);
    bool ok = RemoveFilesNamed({"_undo", "_redo", "_nuboauto", "_sa_", "cp_", "tmp_cp"});
    if (removeFolder)
        ok = nubo::system::RemoveEmptyFolder(folder) == 0 && ok;
    return ok;
}

int32_t CZR_UndoManager_Nubo::ScanSnapshotFiles()
{
    m_newestUndo = FilePath();
    m_newestRedo = FilePath();
    if (m_folder.IsEmpty())
        return 0;
    std::vector<std::string> names;
    if (nubo::system::ListDirectory(Native(m_folder), names) != 0)
        return 0;
    unsigned long newestUndo = 0;
    unsigned long newestRedo = 0;
    int32_t redoFiles = 0;
    for (const std::string& name : names) {
        const bool undo = StartsWith(name, "_undo");
        if (!undo && !StartsWith(name, "_redo"))
            continue;
        const unsigned long tick = std::strtoul(name.c_str() + 5, nullptr, 10);
        if (undo && (m_newestUndo.IsEmpty() || tick >= newestUndo)) {
            newestUndo = tick;
            m_newestUndo = Join(m_folder, Utf8ToUtf16(name));
        } else if (!undo) {
            ++redoFiles;
            if (m_newestRedo.IsEmpty() || tick >= newestRedo) {
                newestRedo = tick;
                m_newestRedo = Join(m_folder, Utf8ToUtf16(name));
            }
        }
    }
    return redoFiles;
}

int32_t CZR_UndoManager_Nubo::GetPushCounter()
{
    return g_pushCounter;
}

int32_t CZR_UndoManager_Nubo::GetItemFileCounter()
{
    return g_itemFileCounter;
}

int32_t CZR_UndoManager_Nubo::TakeItemFileNumber()
{
    return g_itemFileCounter++;
}
