#pragma once
// Splits compound objects into one plain shape per sub-path. The break-apart command moves the
// pieces of each selected object into a new top layer named after it; the batch conversion of
// design folders replaces each compound object in place by a folder of its pieces. Pieces are
// named after their source with " (n)", folders with " <break>".
//
// User-interface thread only.

#include "operations/NuboObjectUtilsBase.h"

class CZR_NuboObjectUtilsBreakApart : public CZR_NuboObjectUtilsBase {
public:
    ~CZR_NuboObjectUtilsBreakApart() override;

    // Each input that lies on a page is replaced by a new top layer holding its pieces. Inputs
    // that cannot be split at all stay as they are. False without inputs.
    bool BreakApart();
    // Splits the object's subtree into pieces appended to folder and deletes the object; children
    // that cannot be split move unchanged into folder. A text laid on a path leaves its path behind
    // (deleted with its group).
    void BreakApartInto(CZR_NuboObject* object, CZR_NuboObject* folder);
    // A text's glyphs as pieces in a folder "<name> <break>" (a glyph of several sub-paths in a
    // folder of its own); with folder given the text's folder is appended to it and the text
    // stays, otherwise the text's folder replaces the text, which is deleted.
    void BreakApartText(CZR_NuboObject* text, CZR_NuboObject* folder);
    // Splits the compound objects of the subtree in place (or, with folder, into it).
    void BreakApartInPlace(CZR_NuboObject* object, CZR_NuboObject* folder);
};
