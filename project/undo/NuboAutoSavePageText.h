#pragma once
// The text of the auto-save's current page, kept from one save to the next and cut at the page's
// top-level objects. A save after a step writes again the objects the steps since the last save
// named, and those whose values (a digest of everything their text is written from) differ, and
// copies the kept text of the others; objects of the kinds whose text reads more than their own
// values (texts, images, effects, fills) and everything else of the page (its attributes, tiles and
// selection) are written every time. Whatever a step cannot name (page snapshots, pages added or
// deleted) makes the next save write the whole page.
//
// User-interface thread only.

#include "project/NuboZorpContext.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CZR_NuboDocument;
class CZR_NuboObject;
class CZR_NuboPage;

class AutoSavePageText final : public ZorpTopObjectWriter {
public:
    AutoSavePageText() = default;
    AutoSavePageText(const AutoSavePageText&) = delete;
    AutoSavePageText& operator=(const AutoSavePageText&) = delete;
    ~AutoSavePageText();

    // The objects of these ids, or the objects that hold them, changed since the last save.
    void NoteChanged(const int32_t* ids, size_t count);
    // Something changed that no step named: the next page text is made whole.
    void NoteUnnamedChange();
    // The kept text goes (a clear of the history, a whole document's save).
    void Forget();

    // Starts a page's text. With reuse, the kept pieces of the same page stand in for objects
    // that did not change; with keep, the pieces of this text are remembered by Finish. position
    // gives where the writer stands in the text being made, madeSince the text made from a
    // position on.
    void Begin(CZR_NuboPage& page, bool reuse, bool keep, std::function<size_t()> position,
               std::function<std::string_view(size_t)> madeSince);
    // Ends the text: with keep, it becomes the kept text (shared, not copied) and the changes
    // named so far are done with; a failed text (none, or empty) forgets everything.
    void Finish(const std::shared_ptr<const std::string>& text);
    // The text that Finish put aside for the one it kept, for its buffer to be used again.
    std::shared_ptr<const std::string> TakeReplaced();
    // Whether the text being made copied any kept piece.
    bool ReusedAny() const { return m_reused > 0; }
    size_t ReusedCount() const { return m_reused; }

    void WriteTopObject(CZR_NuboObject& object, CZR_XmlWriter& writer, CZR_NuboZorp& zorp) override;
    void EndTopObjects(CZR_XmlWriter& writer) override;
    // Whether kept text is still waiting to be copied (the objects' end was not told).
    bool HasPendingRun() const { return m_runLength > 0; }

private:
    struct Piece {
        const CZR_NuboObject* object = nullptr;
        int32_t id = 0;
        uint64_t fingerprint = 0;
        size_t begin = 0;
        size_t length = 0;
    };
    // The kept piece of object when it may stand in for it; null otherwise.
    const Piece* Reusable(const CZR_NuboObject& object, uint64_t fingerprint, bool changed);
    // Copies the waiting run of kept pieces.
    void FlushRun(CZR_XmlWriter& writer);
    // Over the object and everything it holds: a digest of every value its text is written from,
    // so that a change outside the steps is seen too; named tells whether a step named any of it,
    // unkept that some of it is of a kind whose text is always written again.
    uint64_t Fingerprint(const CZR_NuboObject& object, bool& named, bool& unkept) const;

public:
    // The same digest, for one who keeps no named changes; unkept as above.
    static uint64_t ObjectFingerprint(const CZR_NuboObject& object, const std::unordered_set<int32_t>* named,
                                      bool& wasNamed, bool& unkept);

private:

    // What the last save made of its page, and the text it replaced.
    std::shared_ptr<const std::string> m_text;
    std::shared_ptr<const std::string> m_replaced;
    std::vector<Piece> m_pieces;
    const CZR_NuboDocument* m_document = nullptr;
    const CZR_NuboPage* m_page = nullptr;
    int32_t m_pageNumber = -1;
    bool m_valid = false;

    // Named since then.
    std::unordered_set<int32_t> m_changedIds;
    bool m_unnamed = true;

    // The text being made.
    std::vector<Piece> m_next;
    const CZR_NuboDocument* m_nextDocument = nullptr;
    const CZR_NuboPage* m_nextPage = nullptr;
    int32_t m_nextPageNumber = -1;
    std::function<size_t()> m_position;
    std::function<std::string_view(size_t)> m_madeSince;
    bool m_reuse = false;
    bool m_keep = false;
    bool m_broken = false;
    // A fresh text of one object matched its kept piece.
    bool m_verified = false;
    // Kept text waiting to be copied: [m_runBegin, m_runBegin + m_runLength) of the kept text.
    size_t m_runBegin = 0;
    size_t m_runLength = 0;
    size_t m_reused = 0;
    size_t m_cursor = 0;
    std::unordered_map<const CZR_NuboObject*, size_t> m_pieceOf; // made when the order differs
};

// A digest of a page's text without the text of its objects: the page's own text is made with its
// top-level objects left out, and each of them goes in by its values instead, as a kept piece's
// check takes them. Equal digests stand for equal texts; a page holding an object whose text reads
// more than its values gives none.
class AutoSavePageDigest final : public ZorpTopObjectWriter {
public:
    void WriteTopObject(CZR_NuboObject& object, CZR_XmlWriter& writer, CZR_NuboZorp& zorp) override;
    void EndTopObjects(CZR_XmlWriter&) override {}
    // Takes in the page's own text, once it is made.
    void AddText(std::string_view text);
    // False when the page gives no digest.
    bool Get(uint64_t& digest) const;

private:
    uint64_t m_hash = 0x510E527FADE682D1ull;
    size_t m_objects = 0;
    bool m_unkept = false;
};
