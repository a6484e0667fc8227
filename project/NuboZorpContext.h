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
#include <vector>

class CZR_NuboDocument;
class CZR_NuboObject;
class CZR_NuboSelection;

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
    void AddPendingSelection(int32_t id);
    // Binds the object to a waiting selected id equal to its own.
    void ResolvePendingSelection(CZR_NuboObject* object);
    // Selects the bound objects that are visible and unlocked, after deselecting everything; the
    // links are emptied.
    void ApplySelection(CZR_NuboSelection& selection);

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
    std::vector<int32_t> pendingSelectedIds;
    // Set when a read met data it could not use or elements it does not read yet.
    bool partlyRead = false;
};
