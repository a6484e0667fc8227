// The PDF reader's work on a file's bytes before PoDoFo loads them.

#include "formats/pdf/PdfFileRepair.h"

#include "formats/pdf/PdfObjects.h"

#include <openssl/provider.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>

using namespace PoDoFo;

namespace pdfrepair {

namespace {

// The largest object number a rebuilt section lists; a damaged file may carry any digits.
constexpr long kMaxObjectNumber = 8 * 1024 * 1024;
// An object stream read while rebuilding decodes to at most this much.
constexpr size_t kMaxObjectStreamBytes = 64u * 1024 * 1024;

bool IsSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsDelimiter(char c)
{
    return std::strchr("()<>[]{}/%", c) != nullptr;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// PoDoFo's tokenizer with its read position exposed, so stream data can be found after a dictionary.
class PositionedTokenizer : public PdfTokenizer {
public:
    using PdfTokenizer::PdfTokenizer;
    size_t Position() const { return m_device.Device() ? static_cast<size_t>(m_device.Device()->Tell()) : 0; }
};

// The value that starts at offset (a dictionary as a rule), read by PoDoFo's tokenizer, whose own
// guard bounds its nesting; end is set past it. False when it cannot be read.
bool ReadValueAt(const char* bytes, size_t length, size_t offset, PdfVariant& value, size_t* end = nullptr)
{
    if (offset >= length)
        return false;
    try {
        PositionedTokenizer tokenizer(bytes + offset, length - offset);
        tokenizer.GetNextVariant(value, nullptr);
        if (end)
            *end = offset + tokenizer.Position();
        return true;
    } catch (const PdfError&) {
    } catch (const std::exception&) {
    }
    return false;
}

// The offset of the value of the object whose number starts at offset (past "n g obj").
size_t ValueOffset(const char* bytes, size_t length, size_t offset)
{
    const char* at = static_cast<const char*>(memmem(bytes + offset, std::min<size_t>(length - offset, 64), "obj", 3));
    return at ? static_cast<size_t>(at - bytes) + 3 : length;
}

bool ReadObject(const char* bytes, size_t length, const ObjectIndex::Entry& entry, PdfVariant& value,
                size_t* end = nullptr)
{
    return ReadValueAt(bytes, length, ValueOffset(bytes, length, entry.offset), value, end);
}

const PdfObject* Entry(const PdfVariant& dictionary, const char* key)
{
    return dictionary.IsDictionary() ? dictionary.GetDictionary().GetKey(PdfName(key)) : nullptr;
}

bool IsName(const PdfObject* object, const char* name)
{
    return object && object->IsName() && object->GetName().GetName() == name;
}

// The data of the stream whose dictionary ends at dictionaryEnd, as it stands in the file.
bool StreamData(const char* bytes, size_t length, const PdfVariant& dictionary, size_t dictionaryEnd, std::string& out)
{
    size_t i = dictionaryEnd;
    while (i < length && IsSpace(bytes[i]))
        ++i;
    if (length - i < 6 || std::memcmp(bytes + i, "stream", 6) != 0)
        return false;
    i += 6;
    if (i < length && bytes[i] == '\r')
        ++i;
    if (i < length && bytes[i] == '\n')
        ++i;
    const char* end = static_cast<const char*>(memmem(bytes + i, length - i, "endstream", 9));
    size_t stop = end ? static_cast<size_t>(end - bytes) : length;
    // A direct length is trusted when endstream follows it; a damaged file is read to its keyword.
    if (const PdfObject* declared = Entry(dictionary, "Length"); declared && declared->IsNumber()) {
        const long long n = declared->GetNumber();
        if (n >= 0 && static_cast<unsigned long long>(n) <= length - i) {
            size_t after = i + static_cast<size_t>(n);
            while (after < length && IsSpace(bytes[after]))
                ++after;
            if (length - after >= 9 && std::memcmp(bytes + after, "endstream", 9) == 0)
                stop = i + static_cast<size_t>(n);
        }
    }
    out.assign(bytes + i, stop - i);
    return true;
}

// Where the object (by number) stands, directly or in an object stream.
struct Location {
    int type = 1; // 1 direct, 2 in an object stream
    size_t offset = 0; // type 1
    int generation = 0;
    long stream = 0; // type 2
    long index = 0;
    size_t member = 0; // type 2: where its value begins in the stream's decoded data
};

// The objects an object stream holds, read from its decoded header into locations not yet known.
void ReadObjectStream(const std::string& data, const PdfVariant& dictionary, long streamNumber,
                      std::map<long, Location>& locations, std::vector<std::pair<long, std::string>>& catalogs)
{
    const PdfObject* n = Entry(dictionary, "N");
    const PdfObject* first = Entry(dictionary, "First");
    if (!n || !first || !n->IsNumber() || !first->IsNumber() || first->GetNumber() < 0 ||
        static_cast<unsigned long long>(first->GetNumber()) > data.size())
        return;
    const size_t firstOffset = static_cast<size_t>(first->GetNumber());
    const long count = static_cast<long>(std::min<long long>(n->GetNumber(), 1000000));
    size_t i = 0;
    std::vector<std::pair<long, size_t>> members;
    for (long k = 0; k < count; ++k) {
        long long values[2] = {};
        for (long long& value : values) {
            while (i < firstOffset && IsSpace(data[i]))
                ++i;
            if (i >= firstOffset || !IsDigit(data[i]))
                return;
            value = 0;
            while (i < firstOffset && IsDigit(data[i]) && value < (1ll << 40))
                value = value * 10 + (data[i++] - '0');
        }
        if (values[0] <= 0 || values[0] > kMaxObjectNumber)
            continue;
        members.emplace_back(static_cast<long>(values[0]), firstOffset + static_cast<size_t>(values[1]));
        Location location;
        location.type = 2;
        location.stream = streamNumber;
        location.index = k;
        location.member = firstOffset + static_cast<size_t>(values[1]);
        locations.emplace(static_cast<long>(values[0]), location);
    }
    for (const auto& [number, offset] : members) {
        if (offset >= data.size())
            continue;
        const size_t window = std::min<size_t>(data.size() - offset, 4096);
        if (memmem(data.data() + offset, window, "Catalog", 7))
            catalogs.emplace_back(number, std::string(data, offset, window));
    }
}

// The decoded data of the object stream that is object number (at entry), decrypted first when
// the file is encrypted, and its dictionary; false when it is none or cannot be decoded.
bool DecodeObjectStream(const char* bytes, size_t length, long number, const ObjectIndex::Entry& entry,
                        const Decryptor* decryptor, size_t limit, PdfVariant& dictionary, std::string& data)
{
    data.clear();
    size_t end = 0;
    std::string raw;
    if (!ReadObject(bytes, length, entry, dictionary, &end) || !IsName(Entry(dictionary, "Type"), "ObjStm") ||
        !StreamData(bytes, length, dictionary, end, raw))
        return false;
    if (decryptor) {
        std::string plain;
        if (!decryptor->DecryptStream(number, entry.generation, raw, plain))
            return false;
        raw.swap(plain);
    }
    std::vector<std::string> filters;
    return pdfread::FiltersOf(Entry(dictionary, "Filter"), filters) &&
           pdfread::DecodeFiltered(raw, filters, &dictionary.GetDictionary(), limit, data);
}

// The value of object number, written directly or inside an object stream.
bool ReadLocated(const char* bytes, size_t length, const ObjectIndex& index, const std::map<long, Location>& locations,
                 const Decryptor* decryptor, long number, PdfVariant& value)
{
    const auto found = locations.find(number);
    if (found == locations.end())
        return false;
    const Location& location = found->second;
    if (location.type == 1) {
        ObjectIndex::Entry entry;
        entry.offset = location.offset;
        entry.generation = location.generation;
        return ReadObject(bytes, length, entry, value);
    }
    const auto stream = index.objects.find(location.stream);
    PdfVariant dictionary;
    std::string data;
    return stream != index.objects.end() &&
           DecodeObjectStream(bytes, length, location.stream, stream->second, decryptor, kMaxObjectStreamBytes,
                              dictionary, data) &&
           ReadValueAt(data.data(), data.size(), location.member, value);
}

bool IsCatalog(const PdfVariant& value)
{
    return IsName(Entry(value, "Type"), "Catalog") && Entry(value, "Pages");
}

// Whether the encryption dictionary holds every entry PoDoFo reads from it for its version and
// revision: PoDoFo takes them without looking whether they are there.
bool EncryptionEntriesPresent(const PdfVariant& dictionary)
{
    for (const char* key : {"Filter", "V", "R", "P", "O", "U"})
        if (!Entry(dictionary, key))
            return false;
    const PdfObject* version = Entry(dictionary, "V");
    const PdfObject* revision = Entry(dictionary, "R");
    if (!version->IsNumber() || !revision->IsNumber())
        return false;
    if (version->GetNumber() >= 4) {
        const PdfObject* filters = Entry(dictionary, "CF");
        if (!filters || !filters->IsDictionary())
            return false;
        const PdfObject* standard = filters->GetDictionary().GetKey(PdfName("StdCF"));
        if (!standard || !standard->IsDictionary() || !standard->GetDictionary().GetKey(PdfName("CFM")))
            return false;
    }
    if (version->GetNumber() >= 5 || revision->GetNumber() >= 5)
        for (const char* key : {"OE", "UE", "Perms"})
            if (!Entry(dictionary, key))
                return false;
    return true;
}

std::string Serialised(const PdfObject& object)
{
    std::string out;
    object.ToString(out);
    return out;
}

} // namespace

void EnableLegacyCiphers()
{
    // The providers stay loaded for the life of the process; held here, they stay reachable, so a
    // leak check at exit does not take them for lost memory.
    static OSSL_PROVIDER* legacy = nullptr;
    static OSSL_PROVIDER* standard = nullptr;
    static const bool loaded = [] {
        // Loading one provider turns off the implicit default, so both are loaded.
        legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        standard = OSSL_PROVIDER_load(nullptr, "default");
        return legacy && standard;
    }();
    (void)loaded;
}

ObjectIndex ScanObjects(const char* bytes, size_t length)
{
    ObjectIndex index;
    size_t objectStart = length; // where the object being read began
    for (size_t i = 0; i + 3 <= length; ++i) {
        const char c = bytes[i];
        if (c == 'o' && std::memcmp(bytes + i, "obj", 3) == 0 && i > 0 && IsSpace(bytes[i - 1]) &&
            (i + 3 == length || IsSpace(bytes[i + 3]) || IsDelimiter(bytes[i + 3]))) {
            // Back over "n g " to the object number.
            size_t j = i;
            while (j > 0 && IsSpace(bytes[j - 1]))
                --j;
            const size_t genEnd = j;
            while (j > 0 && IsDigit(bytes[j - 1]) && genEnd - j < 6)
                --j;
            const size_t genStart = j;
            if (genStart == genEnd || genStart == 0 || !IsSpace(bytes[genStart - 1]))
                continue;
            while (j > 0 && IsSpace(bytes[j - 1]))
                --j;
            const size_t numEnd = j;
            while (j > 0 && IsDigit(bytes[j - 1]) && numEnd - j < 12)
                --j;
            if (j == numEnd || (j > 0 && !IsSpace(bytes[j - 1]) && !IsDelimiter(bytes[j - 1])))
                continue;
            const long number = std::strtol(std::string(bytes + j, numEnd - j).c_str(), nullptr, 10);
            const int generation = std::atoi(std::string(bytes + genStart, genEnd - genStart).c_str());
            if (number <= 0 || number > kMaxObjectNumber)
                continue;
            index.objects[number] = {j, generation};
            objectStart = j;
            i += 2;
        } else if (c == 't' && length - i >= 7 && std::memcmp(bytes + i, "trailer", 7) == 0) {
            size_t j = i + 7;
            while (j < length && IsSpace(bytes[j]))
                ++j;
            if (length - j >= 2 && bytes[j] == '<' && bytes[j + 1] == '<')
                index.trailers.push_back(j);
            i += 6;
        } else if (c == 's' && length - i >= 6 && std::memcmp(bytes + i, "stream", 6) == 0 &&
                   (i == 0 || bytes[i - 1] != 'd')) {
            // A cross-reference stream's dictionary is a trailer too.
            if (objectStart < i && i - objectStart < 65536 && memmem(bytes + objectStart, i - objectStart, "/XRef", 5)) {
                const char* open = static_cast<const char*>(memmem(bytes + objectStart, i - objectStart, "<<", 2));
                if (open)
                    index.trailers.push_back(static_cast<size_t>(open - bytes));
            }
            objectStart = length;
            // Stream data may hold anything: the scan goes on after its end keyword.
            const char* end = static_cast<const char*>(memmem(bytes + i + 6, length - i - 6, "endstream", 9));
            if (!end)
                break;
            i = static_cast<size_t>(end - bytes) + 8;
        }
    }
    return index;
}

Decryptor::~Decryptor() = default;

Decryptor::Status Decryptor::Open(const char* bytes, size_t length, std::unique_ptr<Decryptor>& out)
{
    return Open(bytes, length, ScanObjects(bytes, length), out);
}

Decryptor::Status Decryptor::Open(const char* bytes, size_t length, const ObjectIndex& index,
                                  std::unique_ptr<Decryptor>& out)
{
    out.reset();
    if (!memmem(bytes, length, "/Encrypt", 8))
        return Status::NotEncrypted;
    EnableLegacyCiphers();
    // The newest trailer that names an encryption dictionary.
    for (auto it = index.trailers.rbegin(); it != index.trailers.rend(); ++it) {
        PdfVariant trailer;
        if (!ReadValueAt(bytes, length, *it, trailer) || !trailer.IsDictionary())
            continue;
        const PdfObject* encrypt = Entry(trailer, "Encrypt");
        if (!encrypt)
            continue;
        PdfVariant dictionary;
        if (encrypt->IsReference()) {
            const auto found = index.objects.find(static_cast<long>(encrypt->GetReference().ObjectNumber()));
            if (found == index.objects.end() || !ReadObject(bytes, length, found->second, dictionary))
                return Status::Unsupported;
        } else {
            dictionary = *encrypt;
        }
        if (!dictionary.IsDictionary())
            return Status::Unsupported;
        PdfString id;
        if (const PdfObject* ids = Entry(trailer, "ID"); ids && ids->IsArray() && !ids->GetArray().empty() &&
                                                         (ids->GetArray()[0].IsString() || ids->GetArray()[0].IsHexString()))
            id = ids->GetArray()[0].GetString();
        if (!EncryptionEntriesPresent(dictionary))
            return Status::Damaged;
        try {
            const PdfObject object(dictionary.GetDictionary());
            std::unique_ptr<PdfEncrypt> handler(PdfEncrypt::CreatePdfEncrypt(&object));
            if (!handler)
                return Status::Unsupported;
            if (!handler->Authenticate(std::string(), id))
                return Status::NeedsPassword;
            out.reset(new Decryptor());
            out->m_encrypt = std::move(handler);
            return Status::Ready;
        } catch (const PdfError&) {
        } catch (const std::exception&) {
        }
        return Status::Unsupported;
    }
    return Status::NotEncrypted;
}

bool Decryptor::InWholeBlocks() const
{
    if (!m_encrypt)
        return false;
    const PdfEncrypt::EPdfEncryptAlgorithm algorithm = m_encrypt->GetEncryptAlgorithm();
    return algorithm == PdfEncrypt::ePdfEncryptAlgorithm_AESV2 || algorithm == PdfEncrypt::ePdfEncryptAlgorithm_AESV3 ||
           algorithm == PdfEncrypt::ePdfEncryptAlgorithm_AESV3R6;
}

bool Decryptor::DecryptStream(long number, int generation, const std::string& data, std::string& out) const
{
    out.clear();
    std::string trimmed;
    const std::string* source = &data;
    if (InWholeBlocks() && data.size() % 16 != 0) {
        size_t size = data.size();
        while (size % 16 != 0 && IsSpace(data[size - 1]))
            --size;
        trimmed.assign(data, 0, size);
        source = &trimmed;
    }
    const std::string& in = *source;
    if (!m_encrypt || in.empty() || in.size() > static_cast<size_t>(std::numeric_limits<pdf_long>::max()) - 64)
        return false;
    try {
        m_encrypt->SetCurrentReference(PdfReference(static_cast<pdf_objnum>(number), static_cast<pdf_gennum>(generation)));
        // RC4 gives as many bytes as it takes (and reads the length given as that count); AES
        // gives fewer, its vector and padding taken off.
        out.resize(in.size() + 32);
        pdf_long produced = static_cast<pdf_long>(in.size());
        m_encrypt->Decrypt(reinterpret_cast<const unsigned char*>(in.data()), static_cast<pdf_long>(in.size()),
                           reinterpret_cast<unsigned char*>(&out[0]), produced);
        if (produced < 0 || static_cast<size_t>(produced) > out.size())
            return false;
        out.resize(static_cast<size_t>(produced));
        return true;
    } catch (const PdfError&) {
    } catch (const std::exception&) {
    }
    out.clear();
    return false;
}

bool RebuildCrossReference(const char* bytes, size_t length, std::string& out)
{
    out.clear();
    if (!bytes || length == 0)
        return false;
    const ObjectIndex index = ScanObjects(bytes, length);
    if (index.objects.empty())
        return false;
    std::unique_ptr<Decryptor> decryptor;
    (void)Decryptor::Open(bytes, length, index, decryptor);

    std::map<long, Location> locations;
    for (const auto& [number, entry] : index.objects) {
        Location location;
        location.offset = entry.offset;
        location.generation = entry.generation;
        locations[number] = location;
    }
    // Objects inside object streams (a directly written object of the same number wins), and the
    // catalogs among them.
    std::vector<std::pair<long, std::string>> packedCatalogs;
    size_t budget = 4 * kMaxObjectStreamBytes;
    for (const auto& [number, entry] : index.objects) {
        const size_t at = ValueOffset(bytes, length, entry.offset);
        const size_t window = std::min<size_t>(length - std::min(at, length), 1024);
        if (window == 0 || !memmem(bytes + at, window, "ObjStm", 6))
            continue;
        PdfVariant dictionary;
        std::string data;
        if (!DecodeObjectStream(bytes, length, number, entry, decryptor.get(), std::min(budget, kMaxObjectStreamBytes),
                                dictionary, data))
            continue;
        budget -= std::min(budget, data.size());
        ReadObjectStream(data, dictionary, number, locations, packedCatalogs);
    }

    // The catalog: the newest trailer's root that exists, else the last catalog found.
    std::string trailerExtras;
    long root = 0;
    int rootGeneration = 0;
    for (auto it = index.trailers.rbegin(); it != index.trailers.rend(); ++it) {
        PdfVariant trailer;
        if (!ReadValueAt(bytes, length, *it, trailer) || !trailer.IsDictionary())
            continue;
        if (trailerExtras.empty()) {
            for (const char* key : {"Encrypt", "ID", "Info"})
                if (const PdfObject* value = Entry(trailer, key))
                    trailerExtras += std::string(" /") + key + " " + Serialised(*value);
        }
        const PdfObject* named = Entry(trailer, "Root");
        if (root == 0 && named && named->IsReference()) {
            const long number = static_cast<long>(named->GetReference().ObjectNumber());
            if (locations.count(number)) {
                root = number;
                rootGeneration = named->GetReference().GenerationNumber();
            }
        }
    }
    if (root == 0) {
        for (auto it = index.objects.rbegin(); it != index.objects.rend() && root == 0; ++it) {
            const size_t at = ValueOffset(bytes, length, it->second.offset);
            const size_t window = std::min<size_t>(length - std::min(at, length), 4096);
            PdfVariant value;
            if (window > 0 && memmem(bytes + at, window, "Catalog", 7) &&
                ReadObject(bytes, length, it->second, value) && IsCatalog(value)) {
                root = it->first;
                rootGeneration = it->second.generation;
            }
        }
        for (auto it = packedCatalogs.rbegin(); it != packedCatalogs.rend() && root == 0; ++it) {
            PdfVariant value;
            if (ReadValueAt(it->second.data(), it->second.size(), 0, value) && IsCatalog(value))
                root = it->first;
        }
    }
    if (root == 0)
        return false;

    out.reserve(length + 64 + locations.size() * 24);
    out.assign(bytes, length);
    out += "\n";
    // A catalog whose page tree is one page rather than a node of pages, as some writers leave
    // it: viewers show that page, so it gets a node of its own and the catalog a copy that names
    // the node.
    {
        PdfVariant catalog;
        PdfVariant tree;
        const PdfObject* pages = nullptr;
        if (ReadLocated(bytes, length, index, locations, decryptor.get(), root, catalog) && catalog.IsDictionary() &&
            (pages = Entry(catalog, "Pages")) && pages->IsReference() &&
            ReadLocated(bytes, length, index, locations, decryptor.get(),
                        static_cast<long>(pages->GetReference().ObjectNumber()), tree) &&
            tree.IsDictionary() && IsName(Entry(tree, "Type"), "Page") && !Entry(tree, "Kids")) {
            const long number = static_cast<long>(pages->GetReference().ObjectNumber());
            const long node = locations.rbegin()->first + 1;
            Location nodeLocation;
            nodeLocation.offset = out.size();
            out += std::to_string(node) + " 0 obj\n<< /Type /Pages /Kids [" + std::to_string(number) + " " +
                   std::to_string(pages->GetReference().GenerationNumber()) + " R] /Count 1 >>\nendobj\n";
            locations[node] = nodeLocation;
            catalog.GetDictionary().AddKey(PdfName("Pages"), PdfReference(static_cast<pdf_objnum>(node), 0));
            Location catalogLocation;
            catalogLocation.offset = out.size();
            std::string text;
            catalog.ToString(text);
            out += std::to_string(node + 1) + " 0 obj\n" + text + "\nendobj\n";
            locations[node + 1] = catalogLocation;
            root = node + 1;
            rootGeneration = 0;
        }
    }
    const long size = locations.rbegin()->first + 1;
    bool packed = false;
    for (const auto& [number, location] : locations)
        packed = packed || location.type == 2;
    char line[64];
    std::string rootEntry = " /Root " + std::to_string(root) + " " + std::to_string(rootGeneration) + " R";
    if (!packed) {
        // A classic table, one subsection per run of numbers.
        const size_t start = out.size();
        out += "xref\n0 1\n0000000000 65535 f \n";
        for (auto it = locations.begin(); it != locations.end();) {
            auto run = it;
            long count = 0;
            while (run != locations.end() && run->first == it->first + count) {
                ++run;
                ++count;
            }
            out += std::to_string(it->first) + " " + std::to_string(count) + "\n";
            for (; it != run; ++it) {
                std::snprintf(line, sizeof line, "%010zu %05d n \n", it->second.offset,
                              std::clamp(it->second.generation, 0, 65535));
                out += line;
            }
        }
        out += "trailer\n<< /Size " + std::to_string(size) + rootEntry + trailerExtras + " >>\nstartxref\n" +
               std::to_string(start) + "\n%%EOF\n";
        return true;
    }
    // A cross-reference stream, which alone can say that an object lies in an object stream.
    const long self = size;
    const size_t start = out.size();
    std::string rows;
    std::string indexEntry;
    auto put = [&rows](unsigned long long value, int width) {
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
            rows += static_cast<char>((value >> shift) & 0xFF);
    };
    std::map<long, Location> all = locations;
    Location own;
    own.offset = start;
    all[self] = own;
    put(0, 1);
    put(0, 4);
    put(65535, 3);
    indexEntry = "0 1";
    for (auto it = all.begin(); it != all.end();) {
        auto run = it;
        long count = 0;
        while (run != all.end() && run->first == it->first + count) {
            ++run;
            ++count;
        }
        indexEntry += " " + std::to_string(it->first) + " " + std::to_string(count);
        for (; it != run; ++it) {
            const Location& location = it->second;
            put(static_cast<unsigned>(location.type), 1);
            put(location.type == 1 ? location.offset : static_cast<unsigned long long>(location.stream), 4);
            put(location.type == 1 ? static_cast<unsigned long long>(std::clamp(location.generation, 0, 65535))
                                   : static_cast<unsigned long long>(location.index),
                3);
        }
    }
    if (length > 0xFFFFFFFFull)
        return false;
    out += std::to_string(self) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(self + 1) + " /W [1 4 3] /Index [" +
           indexEntry + "]" + rootEntry + trailerExtras + " /Length " + std::to_string(rows.size()) + " >>\nstream\n";
    out += rows;
    out += "\nendstream\nendobj\nstartxref\n" + std::to_string(start) + "\n%%EOF\n";
    return true;
}

} // namespace pdfrepair
