#pragma once
// Helpers over PoDoFo's objects shared by the PDF reader's own files; only .cpp files of this
// folder include it, so PoDoFo's headers stay out of every other part of the program.

#include <podofo/podofo.h>

#include <cstddef>
#include <string>
#include <vector>

class CZR_PDFParser;

// The operands of the content stream being interpreted, the last one read on top (at the back).
class CZR_PDFOperandStack {
public:
    // Beyond this many operands the oldest are dropped: no operator takes more than a few.
    static constexpr size_t kMaxOperands = 64;

    void Push(const PoDoFo::PdfVariant& value);
    size_t Size() const { return m_items.size(); }
    bool Empty() const { return m_items.empty(); }
    // The operand depth places below the top (0 is the top); none beyond the bottom.
    const PoDoFo::PdfVariant* Peek(size_t depth = 0) const;
    void Pop(size_t count = 1);
    // True when the top count operands are all numbers: then they are taken, the deepest first
    // into out[0]. Otherwise nothing is taken.
    bool TakeNumbers(size_t count, double* out);
    // The name on top, taken; false (nothing taken) when the top is not a name.
    bool TakeName(std::string& out);
    bool TopIsName() const;
    bool TopIsNumber() const;

private:
    std::vector<PoDoFo::PdfVariant> m_items;
};

namespace pdfread {

bool IsNumeric(const PoDoFo::PdfVariant& value);
double NumberOf(const PoDoFo::PdfVariant& value);
// The entry of a dictionary, or null.
PoDoFo::PdfObject* Key(const PoDoFo::PdfObject* dictionary, const char* key);
// Follows indirect references (a bounded number of hops) through the document; the object itself
// when it is no reference; null for a reference to nothing or a loop.
PoDoFo::PdfObject* Resolve(PoDoFo::PdfDocument* document, PoDoFo::PdfObject* object);
// The entry of a dictionary with its references followed.
PoDoFo::PdfObject* ResolvedKey(PoDoFo::PdfDocument* document, const PoDoFo::PdfObject* dictionary,
                               const char* key);
// The numbers of an array entry; false when it is no array or holds something else.
bool NumbersOf(PoDoFo::PdfDocument* document, const PoDoFo::PdfObject* array, std::vector<double>& out);
// Streams decode to at most this many bytes, so a small compressed stream cannot expand without end.
constexpr size_t kMaxDecodedStreamBytes = 256u * 1024 * 1024;
// The decoded bytes of a stream object; false when it has none, they cannot be decoded or they
// would pass limit bytes.
bool DecodedStream(PoDoFo::PdfObject* object, std::string& out, size_t limit = kMaxDecodedStreamBytes);
// The bytes as they are stored in the file, no filter applied.
bool RawStream(PoDoFo::PdfObject* object, std::string& out);
// The full names of a stream's Filter entry (a name or a list; none for no entry), an unknown
// item as "?"; false when the entry is of another kind.
bool FiltersOf(const PoDoFo::PdfObject* list, std::vector<std::string>& out);
// The full name of a filter, its short form (AHx, Fl ...) as inline images write it included.
std::string FullFilterName(const std::string& name);
// Inflates data (a zlib stream) into out; false when it is damaged or its output would pass limit,
// and when it ends early unless acceptUnended (readers show what such a stream holds).
bool InflateLimited(const std::string& data, std::string& out, size_t limit, bool acceptUnended = false);
// Decodes bytes through the filters (full names, first applied first) with the DecodeParms entry
// of parameters; false when a filter is unknown or fails, or the output would pass limit bytes.
bool DecodeFiltered(const std::string& raw, const std::vector<std::string>& filters,
                    const PoDoFo::PdfDictionary* parameters, size_t limit, std::string& out);

} // namespace pdfread
