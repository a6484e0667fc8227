// Helpers over PoDoFo's objects for the PDF reader's files.

#include "formats/pdf/PdfObjects.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

using namespace PoDoFo;

// Gives the PDF code plain access to PoDoFo values: an operand stack for content streams, lookups
// that follow references, and stream decoding with a size limit. DecodedStream chains the decoding
// steps: RawStream copies the stored bytes, FiltersOf lists the filters, and DecodeFiltered runs
// them in turn, each stage's output being the next one's input. Lookups and decoders report
// failure as null or false, and errors PoDoFo raises while the filters run are caught in
// DecodeFiltered.
void CZR_PDFOperandStack::Push(const PdfVariant& value)
{
    if (m_items.size() >= kMaxOperands)
        m_items.erase(m_items.begin());
    m_items.push_back(value);
}

const PdfVariant* CZR_PDFOperandStack::Peek(size_t depth) const
{
    // The pointer goes into the vector itself, so a later Push, Pop or Take call can leave it
    // dangling. With two items, depth 0 is index 1, depth 1 is index 0 and depth 2 gives null.
    return depth < m_items.size() ? &m_items[m_items.size() - 1 - depth] : nullptr;
}

void CZR_PDFOperandStack::Pop(size_t count)
{
    // Limiting the count keeps the subtraction from wrapping when more is asked for than is there;
    // the stack then ends up empty.
    count = std::min(count, m_items.size());
    m_items.resize(m_items.size() - count);
}

bool CZR_PDFOperandStack::TakeNumbers(size_t count, double* out)
{
    if (m_items.size() < count)
        return false;
    const size_t first = m_items.size() - count;
    // All operands are checked before the first is copied, so a failure leaves both out and the
    // stack as they were. From 5, 1, 2 with count 2, out gets 1, 2 and the 5 stays.
    for (size_t i = 0; i < count; ++i)
        if (!pdfread::IsNumeric(m_items[first + i]))
            return false;
    for (size_t i = 0; i < count; ++i)
        out[i] = pdfread::NumberOf(m_items[first + i]);
    m_items.resize(first);
    return true;
}

bool CZR_PDFOperandStack::TakeName(std::string& out)
{
    if (!TopIsName())
        return false;
    // The name is copied out before pop_back destroys the variant that holds it.
    out = m_items.back().GetName().GetName();
    m_items.pop_back();
    return true;
}

bool CZR_PDFOperandStack::TopIsName() const
{
    return !m_items.empty() && m_items.back().IsName();
}

bool CZR_PDFOperandStack::TopIsNumber() const
{
    return !m_items.empty() && pdfread::IsNumeric(m_items.back());
}

namespace pdfread {

bool IsNumeric(const PdfVariant& value)
{
    // PoDoFo keeps integers and reals as separate kinds, so both are asked for.
    return value.IsNumber() || value.IsReal();
}

double NumberOf(const PdfVariant& value)
{
    if (value.IsReal())
        return value.GetReal();
    if (value.IsNumber())
        return static_cast<double>(value.GetNumber());
    return 0.0;
}

PdfObject* Key(const PdfObject* dictionary, const char* key)
{
    if (!dictionary || !dictionary->IsDictionary())
        return nullptr;
    return const_cast<PdfObject*>(dictionary)->GetDictionary().GetKey(PdfName(key));
}

PdfObject* Resolve(PdfDocument* document, PdfObject* object)
{
    // A chain of references longer than this is taken for a loop.
    constexpr int kMaxHops = 32;
    for (int hop = 0; object && object->IsReference(); ++hop) {
        // Up to 32 references are followed; one still standing after that gives null, as does a
        // reference without a document to look it up in.
        if (hop >= kMaxHops || !document)
            return nullptr;
        object = document->GetObjects()->GetObject(object->GetReference());
    }
    return object;
}

PdfObject* ResolvedKey(PdfDocument* document, const PdfObject* dictionary, const char* key)
{
    return Resolve(document, Key(dictionary, key));
}

bool NumbersOf(PdfDocument* document, const PdfObject* array, std::vector<double>& out)
{
    // An empty array succeeds with no numbers. On failure out may hold the numbers read before the
    // bad item, so callers must go by the result and not by out.
    out.clear();
    if (!array || !array->IsArray())
        return false;
    for (const PdfObject& item : array->GetArray()) {
        const PdfObject* value = Resolve(document, const_cast<PdfObject*>(&item));
        if (!value || !IsNumeric(*value))
            return false;
        out.push_back(NumberOf(*value));
    }
    return true;
}

namespace {

struct PodofoBuffer {
    char* bytes = nullptr;
    pdf_long length = 0;
    // GetCopy allocates the bytes with PoDoFo's allocator, so they go back through podofo_free, on
    // early returns too. A copied PodofoBuffer would free them twice.
    ~PodofoBuffer() { podofo_free(bytes); }
};

} // namespace

bool DecodedStream(PdfObject* object, std::string& out, size_t limit)
{
    out.clear();
    std::string raw;
    if (!RawStream(object, raw))
        return false;
    std::vector<std::string> filters;
    if (!FiltersOf(Key(object, "Filter"), filters))
        return false;
    // Decoded here rather than by PoDoFo, which would let a few kilobytes expand to gigabytes.
    return DecodeFiltered(raw, filters, &object->GetDictionary(), limit, out) && !out.empty();
}

bool RawStream(PdfObject* object, std::string& out)
{
    out.clear();
    if (!object || !object->HasStream())
        return false;
    PodofoBuffer buffer;
    object->GetStream()->GetCopy(&buffer.bytes, &buffer.length);
    // A stream of zero length counts as having no data.
    if (!buffer.bytes || buffer.length <= 0)
        return false;
    out.assign(buffer.bytes, static_cast<size_t>(buffer.length));
    return true;
}

bool FiltersOf(const PdfObject* list, std::vector<std::string>& out)
{
    out.clear();
    if (!list || list->IsNull())
        return true;
    if (list->IsName()) {
        out.push_back(FullFilterName(list->GetName().GetName()));
    } else if (list->IsArray()) {
        // An item that is no name keeps its place as "?", so DecodeFiltered fails on it instead of
        // skipping a stage and handing on wrongly decoded bytes.
        for (const PdfObject& item : list->GetArray())
            out.push_back(item.IsName() ? FullFilterName(item.GetName().GetName()) : std::string("?"));
    } else {
        return false;
    }
    return true;
}

std::string FullFilterName(const std::string& name)
{
    static const struct {
        const char* abbreviation;
        const char* full;
    } kShort[] = {{"AHx", "ASCIIHexDecode"}, {"A85", "ASCII85Decode"},  {"LZW", "LZWDecode"}, {"Fl", "FlateDecode"},
                  {"RL", "RunLengthDecode"}, {"CCF", "CCITTFaxDecode"}, {"DCT", "DCTDecode"}};
    // The comparison is exact and case-sensitive: Fl gives FlateDecode, while a full or unknown
    // name comes back unchanged.
    for (const auto& entry : kShort)
        if (name == entry.abbreviation)
            return entry.full;
    return name;
}

namespace {

// Collects decoded bytes and refuses more than its limit, so a small compressed stream cannot
// expand without end.
class BoundedOutput : public PdfOutputStream {
public:
    BoundedOutput(std::string& out, size_t limit) : m_out(out), m_limit(limit) {}
    pdf_long Write(const char* buffer, pdf_long length) override
    {
        // The collected size never passes the limit, so the subtraction cannot wrap. The error
        // raised here stops the decoder and makes DecodeFiltered return false.
        if (length < 0 || static_cast<size_t>(length) > m_limit - m_out.size())
            PODOFO_RAISE_ERROR(ePdfError_OutOfMemory);
        // Growth capped at the limit, so a stream refused near it never holds twice as much.
        if (m_out.size() + static_cast<size_t>(length) > m_out.capacity())
            m_out.reserve(
                std::min(m_limit, std::max(m_out.capacity() * 2, m_out.size() + static_cast<size_t>(length))));
        m_out.append(buffer, static_cast<size_t>(length));
        return length;
    }
    void Close() override {}

private:
    std::string& m_out;
    size_t m_limit;
};

} // namespace

namespace {

// Whether a stream's DecodeParms (a dictionary or a list of them) asks for a predictor.
bool HasPredictor(const PdfDictionary* parameters)
{
    const PdfObject* entry = parameters ? parameters->GetKey("DecodeParms") : nullptr;
    if (!entry)
        return false;
    if (!entry->IsDictionary() && !entry->IsArray())
        return true; // not read here: PoDoFo decides
    // A reference is not followed but counts as a predictor, so that PoDoFo takes the stage over.
    // A Predictor of 1 or less means none. One entry of a list that asks is enough to send the
    // stream's Flate stages to PoDoFo.
    auto asks = [](const PdfObject& item) {
        if (item.IsReference())
            return true;
        const PdfObject* predictor = item.IsDictionary() ? item.GetDictionary().GetKey("Predictor") : nullptr;
        return predictor && !(predictor->IsNumber() && predictor->GetNumber() <= 1);
    };
    if (entry->IsDictionary())
        return asks(*entry);
    for (const PdfObject& item : entry->GetArray())
        if (asks(item))
            return true;
    return false;
}

} // namespace

bool InflateLimited(const std::string& data, std::string& out, size_t limit, bool acceptUnended)
{
    out.clear();
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(std::min<size_t>(data.size(), std::numeric_limits<uInt>::max()));
    char chunk[1 << 16];
    int status = Z_OK;
    while (status == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        status = inflate(&zs, Z_NO_FLUSH);
        const size_t produced = sizeof chunk - zs.avail_out;
        // Tested before the chunk is added, so out never grows past the limit. Z_MEM_ERROR makes
        // the final test fail even with acceptUnended.
        if (out.size() + produced > limit) {
            status = Z_MEM_ERROR;
            break;
        }
        // Growth capped at the limit, so output refused near it never held twice as much.
        if (out.size() + produced > out.capacity())
            out.reserve(std::min(limit, std::max(out.capacity() * 2, out.size() + produced)));
        out.append(chunk, produced);
        // Leaves when inflate can make no more progress because the input ran out before the
        // stream's end. Whether that counts as success is up to acceptUnended.
        if (status == Z_BUF_ERROR || (status == Z_OK && produced == 0 && zs.avail_in == 0))
            break;
    }
    inflateEnd(&zs);
    // Damaged data ends with another status and fails, though out then still holds what came
    // before the damage.
    return status == Z_STREAM_END || (acceptUnended && (status == Z_OK || status == Z_BUF_ERROR));
}

// Run-length data (PoDoFo's own decoder copies one byte too few of a literal run).
bool DecodeRunLength(const std::string& in, size_t limit, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < in.size();) {
        // A length byte of 0 to 127 copies that many bytes plus one, 129 to 255 repeats the next
        // byte 257 - length times, and 128 ends the data. So 2 a b c gives abc, and 254 x gives
        // xxx (257 - 254 = 3). A literal run cut short by the end of the data gives what is left.
        const int length = static_cast<uint8_t>(in[i++]);
        if (length == 128)
            break;
        if (length < 128) {
            const size_t count = std::min<size_t>(size_t(length) + 1, in.size() - i);
            if (count > limit - out.size())
                return false;
            out.append(in, i, count);
            i += count;
        } else if (i < in.size()) {
            const size_t count = 257 - size_t(length);
            if (count > limit - out.size())
                return false;
            out.append(count, in[i++]);
        }
    }
    return true;
}

bool DecodeFiltered(const std::string& raw, const std::vector<std::string>& filters, const PdfDictionary* parameters,
                    size_t limit, std::string& out)
{
    out.clear();
    // The limit applies to what each stage puts out. The raw bytes are tested against it just when
    // there is no stage, since they are then the result.
    if (raw.size() > limit && filters.empty())
        return false;
    std::string data = raw;
    try {
        for (const std::string& name : filters) {
            std::string decoded;
            if (name == "RunLengthDecode") {
                if (!DecodeRunLength(data, limit, decoded))
                    return false;
                data = std::move(decoded);
                continue;
            }
            // Inflated here, faster than PoDoFo does, unless a predictor follows that PoDoFo applies.
            if (name == "FlateDecode" && !HasPredictor(parameters)) {
                // Unended data is accepted, so a cut stream still gives the part that could be
                // inflated.
                if (!InflateLimited(data, decoded, limit, true))
                    return false;
                data = std::move(decoded);
                continue;
            }
            const EPdfFilter filter = PdfFilterFactory::FilterNameToType(PdfName(name), true);
            // Filters PoDoFo cannot decode (CCITT fax, JBIG2, JPEG 2000, Crypt) leave the data unread.
            if (filter == ePdfFilter_None || filter == ePdfFilter_CCITTFaxDecode || filter == ePdfFilter_JBIG2Decode ||
                filter == ePdfFilter_DCTDecode || filter == ePdfFilter_JPXDecode || filter == ePdfFilter_Crypt ||
                data.size() > static_cast<size_t>(std::numeric_limits<pdf_long>::max()))
                return false;
            // The sink is declared before the decoder that writes to it, so it is destroyed after
            // it.
            BoundedOutput sink(decoded, limit);
            std::unique_ptr<PdfOutputStream> decoder(
                PdfFilterFactory::CreateDecodeStream(TVecFilters{filter}, &sink, parameters));
            if (!decoder)
                return false;
            decoder->Write(data.data(), static_cast<pdf_long>(data.size()));
            // Close lets the filter put out what it still holds, so it must come before decoded is
            // moved on.
            decoder->Close();
            data = std::move(decoded);
        }
        out = std::move(data);
        return true;
    } catch (const PdfError&) {
    } catch (const std::exception&) {
    }
    out.clear();
    return false;
}

} // namespace pdfread
