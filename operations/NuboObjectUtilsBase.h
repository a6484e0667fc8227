#pragma once
// The base of every object operation (booleans, offsets, crop, knockout, merge, counters, ...).
// An operation is made on the stack, filled with objects through AddObject, AddObjects or AddPage
// (filter flag 1 refuses hidden objects, 2 locked ones), run once through the subclass's own
// operation and destroyed. It never owns document objects: it keeps the objects added at top
// level (the inputs) and the objects its filter accepted (the collected list; a layer folder is
// opened into its children), offers the tree walks the operations share, and puts a result into
// the tree in place of its inputs.
//
// Used on the user-interface thread only.

#include "geometry/path/PathBox.h"

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class CZR_NuboObject;
class CZR_NuboPage;

using NuboObjectList = std::vector<CZR_NuboObject*>;

class CZR_NuboObjectUtilsBase {
public:
    static constexpr uint32_t kSkipHidden = 1;
    static constexpr uint32_t kSkipLocked = 2;

    // Status values an operation sets when it refuses its input.
    static constexpr int32_t kStatusNone = 0;
    static constexpr int32_t kStatusNoPaths = 2; // no input bears a path
    static constexpr int32_t kStatusObjectCount = 3; // the operation needs another number of objects

    CZR_NuboObjectUtilsBase() = default;
    CZR_NuboObjectUtilsBase(const CZR_NuboObjectUtilsBase&) = delete;
    CZR_NuboObjectUtilsBase& operator=(const CZR_NuboObjectUtilsBase&) = delete;

    // ---- The operations a subclass may answer differently, in their order ---------------------
    // Frees the lists; never touches the objects.
    virtual ~CZR_NuboObjectUtilsBase() = default;
    // Empties both lists and marks the operation changed.
    virtual void Reset();
    virtual void AddObjects(const NuboObjectList& objects, uint32_t filter);
    // Adds the page's layers and layer folders; nothing for a page without a root.
    virtual void AddPage(CZR_NuboPage* page, uint32_t filter);
    // Collects the object through FilterObject; when anything was accepted the object becomes an
    // input and the operation is marked changed. The number accepted.
    virtual long AddObject(CZR_NuboObject* object, uint32_t filter);
    // Appends the childless objects of the collected list (a collected container by its childless
    // descendants, each passing the filter); adjacent repeats are dropped.
    virtual void CollectLeafObjects(NuboObjectList& out, uint32_t filter);
    // Rebuilds the derived outlines and boxes of the layers that hold the objects.
    virtual void RefreshLayers(const NuboObjectList& objects);
    // out := the layer-level object of each object (adjacent repeats dropped).
    virtual void GetLayers(const NuboObjectList& objects, NuboObjectList& out);
    // Detaches every descendant, and then the object itself, whose control box is all zero; the
    // detached objects are handed to the caller in detached, who decides their fate. Whether the
    // object itself was detached.
    virtual bool RemoveEmptyObjects(CZR_NuboObject* object, std::vector<std::unique_ptr<CZR_NuboObject>>& detached);
    // The object whose place a result takes: the first input here.
    virtual CZR_NuboObject* GetResult();
    // Appends, input by input, every object of its subtree (children before their parent) whose
    // effective outline has a sub-path.
    virtual void CollectPathObjects(NuboObjectList& out);
    // Appends the object to the collected list (a layer folder by its accepted children); 0 for a
    // null, refused or empty object, else the number collected.
    virtual long FilterObject(CZR_NuboObject* object, uint32_t filter);
    // Inserts object in the place of the input that holds GetResult() and deletes every input
    // that has a parent (their entries become null; an input inside another input goes with it).
    // Takes the object; false only when no place was found for it (it is then deleted).
    virtual bool ReplaceInputs(std::unique_ptr<CZR_NuboObject> object);
    // Puts object in oldObject's place and deletes oldObject. False when oldObject has no parent
    // (object is then deleted).
    virtual bool ReplaceObject(CZR_NuboObject* oldObject, std::unique_ptr<CZR_NuboObject> object);
    // The input that is the object or contains it; none otherwise.
    virtual CZR_NuboObject* FindInput(CZR_NuboObject* object);

    // Union of the objects' outline boxes (document units); false for an empty list.
    static bool GetInputBounds(const NuboObjectList& objects, PathBox& out);

    const NuboObjectList& Inputs() const { return m_inputs; }
    const NuboObjectList& Collected() const { return m_collected; }
    int32_t GetStatus() const { return m_status; }
    // The object the last ReplaceInputs or ReplaceObject put into the tree (the tree owns it).
    CZR_NuboObject* GetPlaced() const { return m_placed; }
    bool IsChanged() const { return m_changed; }

protected:
    // Clears every entry of the object in both lists (it is about to be deleted).
    void Forget(const CZR_NuboObject* object);
    // Forget for many objects at once, in one pass over the lists.
    void ForgetAll(const std::unordered_set<CZR_NuboObject*>& objects);

    NuboObjectList m_inputs;
    NuboObjectList m_collected;
    CZR_NuboObject* m_placed = nullptr;
    int32_t m_status = kStatusNone;
    bool m_changed = true;
};
