#pragma once
// The working state of one project-file read or write, shared by every element operation of a
// version object: the document and file concerned, the flags of the operation, the highest ids
// met, the font names and images collected, the groups of the older file forms waiting for their
// members, and the page selection while it is bound to the objects read.

#include "core/FilePath.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CZR_NuboDocument;
class CZR_NuboObject;
class CZR_NuboSelection;
class CZR_NuboZorp;
class CZR_XmlWriter;

// Write flags of the context.
constexpr uint32_t kZorpWriteUndoSnapshot = 1; // with kZorpWriteImagesByReference: a page snapshot
constexpr uint32_t kZorpWriteImagesByReference = 2; // images name their temporary files
constexpr uint32_t kZorpWriteCurrentPageOnly = 4;
constexpr uint32_t kZorpWriteImageVariant = 64; // version 5's image form

// Read flags of the context.
constexpr uint32_t kZorpReadUndoSnapshot = 1; // pages replace the document's pages of their number
constexpr uint32_t kZorpReadImport = 4; // pages join the open document
constexpr uint32_t kZorpReadAppend = 8; // pages are always appended
constexpr uint32_t kZorpReadKeepEmptyTexts = 16;
constexpr uint32_t kZorpReadReplaceEmptyPage = 32; // with kZorpReadImport: a lone empty page gives way
// A page saved by this process and read back by it (undo snapshots, auto-save sets): it comes back
// as it was written, group matrices where they were, glyph names and requested font names kept.
constexpr uint32_t kZorpReadExact = 64;

// Writes each top-level object of a page in WriteObject's place: the auto-save keeps the text of
// the objects that did not change since its last save and writes only the others.
class ZorpTopObjectWriter {
public:
    virtual void WriteTopObject(CZR_NuboObject& object, CZR_XmlWriter& writer, CZR_NuboZorp& zorp) = 0;
    // After the page's last top-level object.
    virtual void EndTopObjects(CZR_XmlWriter& writer) = 0;

protected:
    ~ZorpTopObjectWriter() = default;
};

// A version-5 image named by key, and the objects that show it.
struct ZorpImageEntry {
    FilePath path;
    std::vector<CZR_NuboObject*> objects; // not owned
};

// A selected id of the file and the object read for it (none until it is met).
struct ZorpSelectionLink {
    int32_t id = 0;
    CZR_NuboObject* object = nullptr;
};

// Ids in the order they came, each waiting until it is taken. The waiting entries of one id are
// chained first to last, so taking the first waiting entry of an id costs the same however many
// ids wait.
class ZorpIdQueue {
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    void Clear();
    size_t Size() const { return m_ids.size(); }
    // Appends the id as waiting; its position.
    size_t Push(int32_t id);
    // The position of the first waiting entry of the id, which stops waiting; kNone when none.
    size_t TakeFirst(int32_t id);
    // The ids still waiting, in their order.
    std::vector<int32_t> Waiting() const;
    bool IsWaiting(int32_t id) const { return m_chains.count(id) != 0; }

private:
    static constexpr uint32_t kEnd = UINT32_MAX;
    struct Chain {
        uint32_t first = kEnd;
        uint32_t last = kEnd;
    };
    std::vector<int32_t> m_ids;
    std::vector<uint32_t> m_next; // the next waiting entry of the same id
    std::vector<uint8_t> m_taken;
    std::unordered_map<int32_t, Chain> m_chains;
};

class CZR_NuboZorpContext {
public:
    // More selected ids than this in one page are not kept.
    static constexpr size_t kMostSelectedIds = 65536;

    CZR_NuboZorpContext() = default;
    CZR_NuboZorpContext(const CZR_NuboZorpContext&) = delete;
    CZR_NuboZorpContext& operator=(const CZR_NuboZorpContext&) = delete;
    ~CZR_NuboZorpContext() = default;

    // Adds the name once; false for an empty name or one met before.
    bool NoteFontName(const std::u16string& name);
    // Appends the object to the users of the image of key; false for an empty key.
    bool AddImageUser(const std::u16string& key, CZR_NuboObject* object);
    // The group waiting for the object's id takes it (or, for a layer folder, its first child).
    // True when a group took something; the object then belongs to that group, or stays the
    // caller's emptied folder.
    bool AttachToGroupById(std::unique_ptr<CZR_NuboObject>& object);
    // Drops the waiting entries of the groups that are gone or lie inside gone.
    void ForgetGroupsWithin(const CZR_NuboObject* gone);
    void AddPendingSelection(int32_t id);
    // Binds the object to a waiting selected id equal to its own.
    void ResolvePendingSelection(CZR_NuboObject* object);
    // Selects the bound objects that are visible and unlocked, after deselecting everything; the
    // links are emptied. Only objects the selection's page still holds (in its tree or its
    // canvas) are selected: an object bound while it was read may have been dropped since.
    void ApplySelection(CZR_NuboSelection& selection);
    // The selected ids of the file not met by any object read yet, in their order.
    std::vector<int32_t> PendingSelectedIds() const { return pendingSelectedIds.Waiting(); }

    int32_t fileVersionMajor = 0;
    int32_t fileVersionMinor = 0;
    uint32_t writeFlags = 0;
    uint32_t readFlags = 0;
    int32_t currentPageIndex = 0;
    int32_t projectId = 0;
    // Object id -> the group of the layer form waiting for it (not owned).
    std::map<int32_t, CZR_NuboObject*> groupMembers;
    std::map<std::u16string, int32_t> fontNames;
    std::map<std::u16string, std::unique_ptr<ZorpImageEntry>> images;
    int32_t highestPageId = 0;
    int32_t highestObjectId = 0;
    CZR_NuboDocument* document = nullptr;
    FilePath filePath;
    int32_t dataError = 0;
    std::vector<ZorpSelectionLink> selectionLinks;
    // The links not bound yet, by position in selectionLinks.
    ZorpIdQueue unboundLinks;
    // Every selected id of the file until an object of that id is met; kept until the context goes.
    ZorpIdQueue pendingSelectedIds;
    // Set when a read met data it could not use or elements it does not read yet.
    bool partlyRead = false;
    // Of that: data of the file left out, and effects not built round outlines too long for them.
    bool contentLeftOut = false;
    bool effectsUnbuilt = false;
    // Undo restoring a page snapshot: objects of the page that the snapshot holds unchanged, taken
    // in place of the elements that stand for them (an element "nubo_kept" for the "count"
    // objects from the index "n" on).
    // Never set for a file from outside.
    std::vector<std::unique_ptr<CZR_NuboObject>>* keptObjects = nullptr;
    // Set when a kept object could not stand in exactly for its element.
    bool keptInexact = false;
    // When set, a page's top-level objects are written through it (not owned).
    ZorpTopObjectWriter* topObjects = nullptr;
};
