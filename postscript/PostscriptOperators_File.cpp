// Reading data that a program carries in itself: currentfile, the decoding filters over it, the
// read operators, and the sampled-image operators, which read their samples from such a file or
// procedure. Pictures are not drawn, but their data is read to its end, so that it never runs
// as program text and the drawing after it goes on.
#include "postscript/PostscriptVM_Operator.h"
#include "postscript/PostscriptVM_Scanner.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

// The state of one file, shared by every copy of its value.
struct PsFileReader {
    enum class Kind { Program, AsciiHex, Ascii85, RunLength, Dct, PassThrough, SubFile, Lzw, Flate };

    Kind kind = Kind::Program;
    // Program: the text run that was current when currentfile made it (0: the program's input).
    CZR_PostscriptVM_Scanner* textScanner = nullptr;
    uint64_t textRun = 0;
    // For a filter: the file, string or procedure it reads.
    PsObjectRef source;
    // Bytes taken from a string or procedure source and not yet read.
    std::string sourceBytes;
    size_t sourceAt = 0;
    bool sourceEnded = false;
    // Decoded bytes not yet read.
    std::string decoded;
    size_t decodedAt = 0;
    bool ended = false;
    // DCT: the last byte passed on (a marker's 0xFF).
    int previous = -1;
    // Filters between this one and its first source that is no filter.
    int depth = 0;
    // SubFileDecode: with no end text, the bytes still to pass; with one, how many of its
    // occurrences are passed on before the data ends there.
    int64_t subFileCount = 0;
    std::string subFileEnd;
    std::string subFileHeld;
    // LZWDecode: the string table, the code width, the bits not yet used and the last string.
    std::vector<std::string> lzwTable;
    int lzwWidth = 9;
    uint32_t lzwBits = 0;
    int lzwBitCount = 0;
    std::string lzwPrevious;
    bool lzwHasPrevious = false;
    int lzwEarlyChange = 1;
    // FlateDecode: the inflater, made at the first read and ended with the reader.
    std::unique_ptr<z_stream, void (*)(z_stream*)> inflater{nullptr, [](z_stream* stream) {
                                                                inflateEnd(stream);
                                                                delete stream;
                                                            }};
};

namespace {

// Filters read through one another at most this deep; a deeper chain reads as ended.
constexpr int kMaxFilterDepth = 32;

int ReadFileByte(CZR_PostscriptVM& vm, PsFileReader& reader, int depth);

int ReadSourceByte(CZR_PostscriptVM& vm, PsFileReader& reader, int depth)
{
    CZR_PostscriptVM_Object* source = reader.source.get();
    if (!source || reader.sourceEnded)
        return -1;
    if (source->Kind() == PsKindFile) {
        PsFileReader* inner = static_cast<CZR_PostscriptVM_Object_File*>(source)->Reader();
        const int c = inner ? ReadFileByte(vm, *inner, depth + 1) : -1;
        if (c < 0)
            reader.sourceEnded = true;
        return c;
    }
    while (reader.sourceAt >= reader.sourceBytes.size()) {
        if (source->Kind() == PsKindString && reader.sourceAt == 0 && reader.sourceBytes.empty()) {
            reader.sourceBytes = static_cast<CZR_PostscriptVM_Object_String*>(source)->GetText();
            if (reader.sourceBytes.empty())
                reader.sourceEnded = true;
            if (reader.sourceEnded)
                return -1;
            continue;
        }
        if (!source->IsProcedure() || !vm.CountWork()) {
            reader.sourceEnded = true;
            return -1;
        }
        // A procedure source gives a string per call; an empty one (or none) ends the data.
        const size_t depthBefore = static_cast<size_t>(vm.m_operandStack.Count());
        if (!source->Execute(vm) || static_cast<size_t>(vm.m_operandStack.Count()) <= depthBefore) {
            reader.sourceEnded = true;
            return -1;
        }
        PsObjectRef result = PsPop(vm);
        if (!result || result->Kind() != PsKindString || result->Length() == 0) {
            reader.sourceEnded = true;
            return -1;
        }
        reader.sourceBytes = static_cast<CZR_PostscriptVM_Object_String*>(result.get())->GetText();
        reader.sourceAt = 0;
    }
    return static_cast<unsigned char>(reader.sourceBytes[reader.sourceAt++]);
}

bool IsPsSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0;
}

int HexValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void ResetLzwTable(PsFileReader& reader)
{
    reader.lzwTable.resize(258);
    for (int i = 0; i < 256; ++i)
        reader.lzwTable[static_cast<size_t>(i)].assign(1, static_cast<char>(i));
    reader.lzwWidth = 9;
    reader.lzwHasPrevious = false;
    reader.lzwPrevious.clear();
}

// One code of LZW data (codes of 9 to 12 bits, high bit first; 256 clears the table, 257 ends
// the data) into reader.decoded.
bool DecodeLzw(CZR_PostscriptVM& vm, PsFileReader& reader, int depth)
{
    if (reader.lzwTable.empty())
        ResetLzwTable(reader);
    for (;;) {
        while (reader.lzwBitCount < reader.lzwWidth) {
            const int c = ReadSourceByte(vm, reader, depth);
            if (c < 0)
                return false;
            reader.lzwBits = (reader.lzwBits << 8) | static_cast<uint32_t>(c);
            reader.lzwBitCount += 8;
        }
        reader.lzwBitCount -= reader.lzwWidth;
        const uint32_t code = (reader.lzwBits >> reader.lzwBitCount) & ((1u << reader.lzwWidth) - 1);
        reader.lzwBits &= (1u << reader.lzwBitCount) - 1;
        if (code == 256) {
            ResetLzwTable(reader);
            continue;
        }
        if (code == 257)
            return false;
        const size_t next = reader.lzwTable.size();
        std::string entry;
        if (code < next && code != 256 && code != 257)
            entry = reader.lzwTable[code];
        else if (code == next && reader.lzwHasPrevious)
            entry = reader.lzwPrevious + reader.lzwPrevious[0];
        else
            return false; // not LZW data
        if (reader.lzwHasPrevious && next < 4096) {
            // The table only grows by one byte per string, so its memory is bounded by the data.
            if (!vm.ReserveMemory(reader.lzwPrevious.size() + 1))
                return false;
            reader.lzwTable.push_back(reader.lzwPrevious + entry[0]);
            if (reader.lzwTable.size() + static_cast<size_t>(reader.lzwEarlyChange) >= (1u << reader.lzwWidth) &&
                reader.lzwWidth < 12)
                ++reader.lzwWidth;
        }
        reader.lzwPrevious = entry;
        reader.lzwHasPrevious = true;
        reader.decoded = std::move(entry);
        return true;
    }
}

// The next piece of zlib data (RFC 1950) into reader.decoded, fed byte-wise from the source so
// that nothing after the data's end is taken from it.
bool DecodeFlate(CZR_PostscriptVM& vm, PsFileReader& reader, int depth)
{
    if (!reader.inflater) {
        auto* stream = new z_stream{};
        if (inflateInit(stream) != Z_OK) {
            delete stream;
            return false;
        }
        reader.inflater.reset(stream);
    }
    z_stream& stream = *reader.inflater;
    unsigned char out[4096];
    unsigned char in = 0;
    for (;;) {
        if (!vm.CountWork())
            return false;
        const int c = ReadSourceByte(vm, reader, depth);
        if (c < 0)
            return false;
        in = static_cast<unsigned char>(c);
        stream.next_in = &in;
        stream.avail_in = 1;
        do {
            stream.next_out = out;
            stream.avail_out = sizeof out;
            const int status = inflate(&stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
                return !reader.decoded.empty(); // not zlib data: what came out so far
            reader.decoded.append(reinterpret_cast<const char*>(out), sizeof out - stream.avail_out);
            if (status == Z_STREAM_END) {
                reader.ended = true;
                return !reader.decoded.empty();
            }
        } while (stream.avail_out == 0);
        if (!reader.decoded.empty())
            return true;
    }
}

// Decodes the next piece of a filter into reader.decoded; false at the end of its data.
bool DecodeMore(CZR_PostscriptVM& vm, PsFileReader& reader, int depth)
{
    reader.decoded.clear();
    reader.decodedAt = 0;
    switch (reader.kind) {
    case PsFileReader::Kind::AsciiHex: {
        int high = -1;
        for (;;) {
            const int c = ReadSourceByte(vm, reader, depth);
            if (c < 0 || c == '>') {
                reader.ended = true;
                if (high >= 0)
                    reader.decoded.push_back(static_cast<char>(high << 4));
                return !reader.decoded.empty();
            }
            const int v = HexValue(c);
            if (v < 0)
                continue; // white space and stray characters
            if (high < 0) {
                high = v;
                continue;
            }
            reader.decoded.push_back(static_cast<char>(high << 4 | v));
            return true;
        }
    }
    case PsFileReader::Kind::Ascii85: {
        uint32_t digits[5];
        int count = 0;
        for (;;) {
            const int c = ReadSourceByte(vm, reader, depth);
            if (c < 0 || c == '~') {
                reader.ended = true;
                // The last group may be short: it is padded with the highest digit.
                if (count >= 2) {
                    for (int i = count; i < 5; ++i)
                        digits[i] = 84;
                    uint64_t value = 0;
                    for (uint32_t digit : digits)
                        value = value * 85 + digit;
                    for (int i = 0; i < count - 1; ++i)
                        reader.decoded.push_back(static_cast<char>(value >> (24 - 8 * i)));
                }
                if (c == '~')
                    (void)ReadSourceByte(vm, reader, depth); // the '>'
                return !reader.decoded.empty();
            }
            if (IsPsSpace(c))
                continue;
            if (c == 'z' && count == 0) {
                reader.decoded.assign(4, '\0');
                return true;
            }
            if (c < '!' || c > 'u')
                return false; // not ASCII85: the data ends here
            digits[count++] = static_cast<uint32_t>(c - '!');
            if (count == 5) {
                uint64_t value = 0;
                for (uint32_t digit : digits)
                    value = value * 85 + digit;
                for (int i = 0; i < 4; ++i)
                    reader.decoded.push_back(static_cast<char>(value >> (24 - 8 * i)));
                return true;
            }
        }
    }
    case PsFileReader::Kind::RunLength: {
        const int length = ReadSourceByte(vm, reader, depth);
        if (length < 0 || length == 128)
            return false;
        if (length < 128) {
            for (int i = 0; i <= length; ++i) {
                const int c = ReadSourceByte(vm, reader, depth);
                if (c < 0)
                    break;
                reader.decoded.push_back(static_cast<char>(c));
            }
        } else {
            const int c = ReadSourceByte(vm, reader, depth);
            if (c < 0)
                return false;
            reader.decoded.assign(static_cast<size_t>(257 - length), static_cast<char>(c));
        }
        return !reader.decoded.empty();
    }
    case PsFileReader::Kind::Dct: {
        // The compressed bytes are passed on as they are, up to the image's end marker.
        const int c = ReadSourceByte(vm, reader, depth);
        if (c < 0)
            return false;
        reader.decoded.push_back(static_cast<char>(c));
        if (reader.previous == 0xFF && c == 0xD9)
            reader.ended = true;
        reader.previous = c;
        return true;
    }
    case PsFileReader::Kind::PassThrough: {
        const int c = ReadSourceByte(vm, reader, depth);
        if (c < 0)
            return false;
        reader.decoded.push_back(static_cast<char>(c));
        return true;
    }
    case PsFileReader::Kind::SubFile: {
        if (reader.subFileEnd.empty()) {
            // A count of 0 with no end text reads to the end of the source.
            if (reader.subFileCount == 1)
                reader.ended = true;
            const int c = ReadSourceByte(vm, reader, depth);
            if (c < 0)
                return false;
            if (reader.subFileCount > 0)
                --reader.subFileCount;
            reader.decoded.push_back(static_cast<char>(c));
            return true;
        }
        // Bytes are held back while they could be the start of the end text.
        std::string& held = reader.subFileHeld;
        for (;;) {
            const int c = ReadSourceByte(vm, reader, depth);
            if (c < 0) {
                reader.ended = true;
                reader.decoded = held;
                held.clear();
                return !reader.decoded.empty();
            }
            held.push_back(static_cast<char>(c));
            const std::string& end = reader.subFileEnd;
            if (held.size() >= end.size() && held.compare(held.size() - end.size(), end.size(), end) == 0) {
                if (reader.subFileCount-- <= 0) {
                    held.resize(held.size() - end.size());
                    reader.ended = true;
                    reader.decoded = held;
                    held.clear();
                    return !reader.decoded.empty();
                }
            }
            if (held.size() >= end.size()) {
                reader.decoded.assign(held, 0, held.size() - (end.size() - 1));
                held.erase(0, held.size() - (end.size() - 1));
                return true;
            }
        }
    }
    case PsFileReader::Kind::Lzw:
        return DecodeLzw(vm, reader, depth);
    case PsFileReader::Kind::Flate:
        return DecodeFlate(vm, reader, depth);
    case PsFileReader::Kind::Program:
        break;
    }
    return false;
}

// The scanner a currentfile value reads: the program's input, or the text of the executable
// string or file that was running when it was made, while that run lasts.
CZR_PostscriptVM_Scanner* ProgramScanner(CZR_PostscriptVM& vm, const PsFileReader& reader)
{
    if (!reader.textScanner)
        return &vm.m_scanner;
    return PsTextRunActive(vm, reader.textRun) ? reader.textScanner : nullptr;
}

int ReadFileByte(CZR_PostscriptVM& vm, PsFileReader& reader, int depth)
{
    if (depth > kMaxFilterDepth)
        return -1;
    if (reader.kind == PsFileReader::Kind::Program) {
        CZR_PostscriptVM_Scanner* scanner = ProgramScanner(vm, reader);
        return scanner ? scanner->ReadByte() : -1;
    }
    if (reader.decodedAt >= reader.decoded.size()) {
        if (reader.ended || !DecodeMore(vm, reader, depth)) {
            reader.ended = true;
            reader.decoded.clear();
            reader.decodedAt = 0;
            return -1;
        }
    }
    return static_cast<unsigned char>(reader.decoded[reader.decodedAt++]);
}

PsFileReader* ReaderOf(CZR_PostscriptVM_Object* object)
{
    if (!object || object->Kind() != PsKindFile)
        return nullptr;
    return static_cast<CZR_PostscriptVM_Object_File*>(object)->Reader();
}

// Pops file and string for readstring, readhexstring and readline.
bool PopFileAndString(CZR_PostscriptVM& vm, PsObjectRef& file, PsRef<CZR_PostscriptVM_Object_String>& string)
{
    PsObjectRef text;
    if (!PsPopOperand(vm, text, PsIsStringOperand))
        return false;
    if (!PsPopOperand(vm, file, [](const CZR_PostscriptVM_Object& o) { return o.Kind() == PsKindFile; }))
        return false;
    string = PsRef<CZR_PostscriptVM_Object_String>::Share(static_cast<CZR_PostscriptVM_Object_String*>(text.get()));
    return true;
}

void PushSubString(CZR_PostscriptVM& vm, CZR_PostscriptVM_Object_String& string, int32_t length, bool full)
{
    PsPush(vm, string.SubString(0, length));
    PsPushBool(vm, full);
}

// After an image has read its samples through a text filter on the program's own input, the
// filter's end-of-data mark ("~>" or ">") may still follow them; a reader that buffers, as
// Ghostscript does, takes it with the data, so it is taken here too rather than read as code.
void FinishTextFilter(CZR_PostscriptVM& vm, CZR_PostscriptVM_Object* source)
{
    PsFileReader* reader = ReaderOf(source);
    for (int depth = 0; reader && depth < kMaxFilterDepth; ++depth) {
        PsFileReader* inner = ReaderOf(reader->source.get());
        if (!inner || inner->kind != PsFileReader::Kind::Program) {
            reader = inner;
            continue;
        }
        if (reader->ended ||
            (reader->kind != PsFileReader::Kind::AsciiHex && reader->kind != PsFileReader::Kind::Ascii85))
            return;
        // What is left of the text up to its end mark (the last group, a compressed stream's
        // end code) is taken as well: the text filter ends at its mark, so nothing beyond it goes.
        if (reader->decodedAt < reader->decoded.size() || ReaderOf(source) != reader) {
            for (uint64_t n = 0; !reader->ended; ++n) {
                if ((n & 4095) == 0 && !vm.CountWork())
                    return;
                if (ReadFileByte(vm, *reader, depth) < 0)
                    break;
            }
            return;
        }
        CZR_PostscriptVM_Scanner* active = ProgramScanner(vm, *inner);
        if (!active)
            return;
        CZR_PostscriptVM_Scanner& scanner = *active;
        int c = scanner.PeekByte();
        while (IsPsSpace(c)) {
            (void)scanner.ReadByte();
            c = scanner.PeekByte();
        }
        if (reader->kind == PsFileReader::Kind::AsciiHex && c == '>') {
            (void)scanner.ReadByte();
            reader->ended = true;
        } else if (reader->kind == PsFileReader::Kind::Ascii85 && c == '~') {
            (void)scanner.ReadByte();
            if (scanner.PeekByte() == '>')
                (void)scanner.ReadByte();
            reader->ended = true;
        }
        return;
    }
}

// Reads up to count bytes of the data source of an image: a file (read to the count or to its
// end), a procedure (called until it has given count bytes or an empty string) or a string
// (used again and again, so nothing is read). The bytes go to sink when there is one. False when
// the run is to end.
bool ConsumeImageData(CZR_PostscriptVM& vm, CZR_PostscriptVM_Object* source, uint64_t count,
                      std::string* sink = nullptr)
{
    if (!source)
        return PsTypeCheck(vm);
    if (source->Kind() == PsKindString) {
        if (!sink)
            return true;
        const std::string bytes = PsStringBytes(*static_cast<CZR_PostscriptVM_Object_String*>(source));
        for (uint64_t i = 0; !bytes.empty() && i < count; ++i) {
            if ((i & 4095) == 0 && !vm.CountWork())
                return false;
            sink->push_back(bytes[size_t(i % bytes.size())]);
        }
        return true;
    }
    if (source->Kind() == PsKindFile) {
        PsFileReader* reader = ReaderOf(source);
        for (uint64_t i = 0; reader && i < count; ++i) {
            if ((i & 1023) == 0 && !vm.CountWork())
                return false;
            const int c = ReadFileByte(vm, *reader, 0);
            if (c < 0)
                break;
            if (sink)
                sink->push_back(static_cast<char>(c));
        }
        FinishTextFilter(vm, source);
        return true;
    }
    if (!source->IsProcedure())
        return PsTypeCheck(vm);
    uint64_t read = 0;
    while (read < count) {
        if (!vm.CountWork())
            return false;
        const size_t depthBefore = static_cast<size_t>(vm.m_operandStack.Count());
        if (!source->Execute(vm))
            return false;
        if (static_cast<size_t>(vm.m_operandStack.Count()) <= depthBefore)
            break;
        PsObjectRef result = PsPop(vm);
        if (!result || result->Kind() != PsKindString || result->Length() == 0)
            break;
        const std::string bytes = PsStringBytes(*static_cast<CZR_PostscriptVM_Object_String*>(result.get()));
        if (sink)
            sink->append(bytes, 0, static_cast<size_t>(std::min<uint64_t>(bytes.size(), count - read)));
        read += std::max<uint64_t>(bytes.size(), 1);
    }
    return true;
}

uint64_t ImageBytes(int64_t width, int64_t height, int64_t bits, int64_t components)
{
    if (width <= 0 || height <= 0 || bits <= 0 || components <= 0)
        return 0;
    const uint64_t rowBits = static_cast<uint64_t>(width) * static_cast<uint64_t>(bits) *
                             static_cast<uint64_t>(components);
    return (rowBits + 7) / 8 * static_cast<uint64_t>(height);
}

int64_t IntEntry(CZR_PostscriptVM_Object_Dict& dict, const char* key, int64_t fallback)
{
    CZR_PostscriptVM_Object* value = dict.Find(key);
    return value && value->IsNumber() ? static_cast<int64_t>(value->GetReal()) : fallback;
}

// The picture's samples are kept when the client takes pictures and the picture is not huge.
std::string* PictureSink(CZR_PostscriptVM& vm, std::string& bytes, uint64_t count)
{
    return vm.m_onPicture && count > 0 && count <= kMaxPictureBytes ? &bytes : nullptr;
}

// The numbers of an array operand (a matrix, a Decode array).
std::vector<double> NumbersOfArray(CZR_PostscriptVM_Object* object)
{
    std::vector<double> out;
    if (!object || (object->Kind() != PsKindArray && object->Kind() != PsKindPackedArray))
        return out;
    auto* array = static_cast<CZR_PostscriptVM_Object_Array*>(object);
    for (int32_t i = 0; i < array->Length(); ++i) {
        CZR_PostscriptVM_Object* element = array->ElementAt(i);
        if (!element || !element->IsNumber())
            return {};
        out.push_back(element->GetReal());
    }
    return out;
}

// The dictionary form of image and imagemask: the sizes and the source are entries.
bool ConsumeImageDictionary(CZR_PostscriptVM& vm, CZR_PostscriptVM_Object* object, bool mask)
{
    auto& dict = *static_cast<CZR_PostscriptVM_Object_Dict*>(object);
    CZR_PostscriptVM_Object* decode = dict.Find("Decode");
    const int64_t components = mask ? 1 : decode && decode->Kind() == PsKindArray ? decode->Length() / 2 : 1;
    const int64_t width = IntEntry(dict, "Width", 0);
    const int64_t height = IntEntry(dict, "Height", 0);
    const int64_t bits = mask ? 1 : IntEntry(dict, "BitsPerComponent", 8);
    const uint64_t bytes = ImageBytes(width, height, bits, components);
    CZR_PostscriptVM_Object* source = dict.Find("DataSource");
    CZR_PostscriptVM_Object* multiple = dict.Find("MultipleDataSources");
    PsPictureSamples samples;
    samples.width = width;
    samples.height = height;
    samples.bits = bits;
    samples.components = components;
    samples.mask = mask;
    samples.matrix = NumbersOfArray(dict.Find("ImageMatrix"));
    samples.decode = NumbersOfArray(decode);
    if (multiple && multiple->Kind() == PsKindBoolean && multiple->GetInt() != 0 && source &&
        source->Kind() == PsKindArray) {
        auto* sources = static_cast<CZR_PostscriptVM_Object_Array*>(source);
        const uint64_t each = components > 0 ? bytes / static_cast<uint64_t>(components) : 0;
        samples.planes.resize(static_cast<size_t>(std::max<int32_t>(sources->Length(), 0)));
        for (int32_t i = 0; i < sources->Length(); ++i)
            if (!ConsumeImageData(vm, sources->ElementAt(i), each, PictureSink(vm, samples.planes[size_t(i)], each)))
                return false;
        PsDeliverPicture(vm, samples);
        return true;
    }
    samples.planes.resize(1);
    if (!ConsumeImageData(vm, source, bytes, PictureSink(vm, samples.planes[0], bytes)))
        return false;
    PsDeliverPicture(vm, samples);
    return true;
}

bool RunImage(CZR_PostscriptVM& vm, bool mask)
{
    PsObjectRef top = PsPop(vm);
    if (!top)
        return PsUnderflow(vm);
    if (top->Kind() == PsKindDictionary)
        return ConsumeImageDictionary(vm, top.get(), mask);
    // width height bits-or-polarity matrix source
    PsObjectRef matrix = PsPop(vm);
    PsObjectRef third = PsPop(vm);
    PsObjectRef height = PsPop(vm);
    PsObjectRef width = PsPop(vm);
    if (!matrix || !third || !height || !width)
        return PsUnderflow(vm);
    if (!width->IsNumber() || !height->IsNumber())
        return PsTypeCheck(vm);
    const int64_t bits = mask || !third->IsNumber() ? 1 : static_cast<int64_t>(third->GetReal());
    PsPictureSamples samples;
    samples.width = static_cast<int64_t>(width->GetReal());
    samples.height = static_cast<int64_t>(height->GetReal());
    samples.bits = bits;
    samples.components = 1;
    samples.mask = mask;
    samples.matrix = NumbersOfArray(matrix.get());
    // imagemask paints where a sample is 0, or 1 when the polarity is true.
    if (mask && third->Kind() == PsKindBoolean && third->GetInt() != 0)
        samples.decode = {1.0, 0.0};
    const uint64_t bytes = ImageBytes(samples.width, samples.height, bits, 1);
    samples.planes.resize(1);
    if (!ConsumeImageData(vm, top.get(), bytes, PictureSink(vm, samples.planes[0], bytes)))
        return false;
    PsDeliverPicture(vm, samples);
    return true;
}

// source count string /SubFileDecode filter (the name already taken), or source dict
// /SubFileDecode filter with EODCount and EODString entries: the source's bytes up to an end text
// or for a count of bytes.
bool MakeSubFileFilter(CZR_PostscriptVM& vm)
{
    PsObjectRef top = PsPop(vm);
    if (!top)
        return PsUnderflow(vm);
    PsObjectRef count, end;
    if (top->Kind() == PsKindDictionary) {
        auto* dict = static_cast<CZR_PostscriptVM_Object_Dict*>(top.get());
        if (CZR_PostscriptVM_Object* value = dict->Find("EODCount"))
            count = PsObjectRef::Share(value);
        if (CZR_PostscriptVM_Object* value = dict->Find("EODString"))
            end = PsObjectRef::Share(value);
    } else {
        end = std::move(top);
        count = PsPop(vm);
        if (!count)
            return PsUnderflow(vm);
    }
    PsObjectRef source = PsPop(vm);
    if (!source)
        return PsUnderflow(vm);
    if ((count && !count->IsNumber()) || (end && end->Kind() != PsKindString && end->Kind() != PsKindName))
        return PsTypeCheck(vm);
    if (source->Kind() != PsKindFile && source->Kind() != PsKindString && !source->IsProcedure())
        return PsTypeCheck(vm);
    auto reader = std::make_shared<PsFileReader>();
    reader->kind = PsFileReader::Kind::SubFile;
    reader->subFileCount = count ? static_cast<int64_t>(count->GetReal()) : 0;
    reader->subFileEnd = end ? end->GetText() : std::string();
    if (reader->subFileCount < 0)
        return PsRangeCheck(vm);
    PsFileReader* inner = ReaderOf(source.get());
    reader->depth = inner ? inner->depth + 1 : 0;
    if (reader->depth > kMaxFilterDepth)
        return vm.Fail(PsStatusLimitCheck);
    reader->source = std::move(source);
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_File>(std::move(reader)));
    return true;
}

} // namespace

NUBO_PS_EXECUTE(CurrentFile)
{
    auto reader = std::make_shared<PsFileReader>();
    reader->kind = PsFileReader::Kind::Program;
    reader->textScanner = PsCurrentTextScanner(vm, &reader->textRun);
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_File>(std::move(reader)));
    return true;
}

NUBO_PS_EXECUTE(Filter)
{
    PsObjectRef name = PsPop(vm);
    if (!name)
        return PsUnderflow(vm);
    if (name->Kind() != PsKindName)
        return PsTypeCheck(vm);
    const std::string filter = name->GetText();
    if (filter == "SubFileDecode")
        return MakeSubFileFilter(vm);
    PsObjectRef source = PsPop(vm);
    // A parameter dictionary, or SubFileDecode's count and string, come between.
    if (source && source->Kind() == PsKindDictionary)
        source = PsPop(vm);
    if (!source)
        return PsUnderflow(vm);
    auto reader = std::make_shared<PsFileReader>();
    if (filter == "ASCIIHexDecode")
        reader->kind = PsFileReader::Kind::AsciiHex;
    else if (filter == "ASCII85Decode")
        reader->kind = PsFileReader::Kind::Ascii85;
    else if (filter == "RunLengthDecode")
        reader->kind = PsFileReader::Kind::RunLength;
    else if (filter == "DCTDecode")
        reader->kind = PsFileReader::Kind::Dct;
    else if (filter == "LZWDecode")
        reader->kind = PsFileReader::Kind::Lzw;
    else if (filter == "FlateDecode")
        reader->kind = PsFileReader::Kind::Flate;
    else
        reader->kind = PsFileReader::Kind::PassThrough;
    // A decoder whose end only its own decoding finds (Flate, LZW, fax) cannot be read straight
    // from the program's text: the rest of the program would go with it.
    PsFileReader* inner = ReaderOf(source.get());
    if (reader->kind == PsFileReader::Kind::PassThrough && inner && inner->kind == PsFileReader::Kind::Program)
        return vm.Fail(PsStatusUndefined);
    if (source->Kind() != PsKindFile && source->Kind() != PsKindString && !source->IsProcedure())
        return PsTypeCheck(vm);
    // A chain of filters is read, and let go of, one level per filter: its length is bounded.
    reader->depth = inner ? inner->depth + 1 : 0;
    if (reader->depth > kMaxFilterDepth)
        return vm.Fail(PsStatusLimitCheck);
    reader->source = std::move(source);
    PsPush(vm, PsNew<CZR_PostscriptVM_Object_File>(std::move(reader)));
    return true;
}

// The work a read at the end of a file costs.
constexpr uint64_t kReadPastEndWork = 4096;

NUBO_PS_EXECUTE(Read)
{
    PsObjectRef file;
    if (!PsPopOperand(vm, file, [](const CZR_PostscriptVM_Object& o) { return o.Kind() == PsKindFile; }))
        return false;
    PsFileReader* reader = ReaderOf(file.get());
    const int c = reader ? ReadFileByte(vm, *reader, 0) : -1;
    if (c < 0 && !vm.CountWork(kReadPastEndWork))
        return false;
    if (c >= 0)
        PsPushInt(vm, c);
    PsPushBool(vm, c >= 0);
    return true;
}

NUBO_PS_EXECUTE(ReadString)
{
    PsObjectRef file;
    PsRef<CZR_PostscriptVM_Object_String> string;
    if (!PopFileAndString(vm, file, string))
        return false;
    PsFileReader* reader = ReaderOf(file.get());
    const int32_t length = string->Length();
    int32_t n = 0;
    while (reader && n < length) {
        if ((n & 1023) == 0 && !vm.CountWork())
            return false;
        const int c = ReadFileByte(vm, *reader, 0);
        if (c < 0)
            break;
        string->SetCharAt(n++, c);
    }
    PushSubString(vm, *string, n, n == length);
    return true;
}

NUBO_PS_EXECUTE(ReadHexString)
{
    PsObjectRef file;
    PsRef<CZR_PostscriptVM_Object_String> string;
    if (!PopFileAndString(vm, file, string))
        return false;
    PsFileReader* reader = ReaderOf(file.get());
    const int32_t length = string->Length();
    int32_t n = 0;
    int high = -1;
    int32_t steps = 0;
    while (reader && n < length) {
        if ((++steps & 1023) == 0 && !vm.CountWork())
            return false;
        const int c = ReadFileByte(vm, *reader, 0);
        if (c < 0)
            break;
        const int v = HexValue(c);
        if (v < 0)
            continue;
        if (high < 0) {
            high = v;
        } else {
            string->SetCharAt(n++, high << 4 | v);
            high = -1;
        }
    }
    PushSubString(vm, *string, n, n == length);
    return true;
}

NUBO_PS_EXECUTE(ReadLine)
{
    PsObjectRef file;
    PsRef<CZR_PostscriptVM_Object_String> string;
    if (!PopFileAndString(vm, file, string))
        return false;
    PsFileReader* reader = ReaderOf(file.get());
    const int32_t length = string->Length();
    int32_t n = 0;
    bool lineEnded = false;
    while (reader) {
        if ((n & 1023) == 0 && !vm.CountWork())
            return false;
        const int c = ReadFileByte(vm, *reader, 0);
        if (c < 0)
            break;
        if (c == '\n' || c == '\r') {
            lineEnded = true;
            break;
        }
        if (n >= length)
            return PsRangeCheck(vm);
        string->SetCharAt(n++, c);
    }
    // A program that reads on past the end of its file waits for what will never come (a loop
    // that only ends at a line it expects): each read there costs what reading a long line does,
    // so the run's work limit ends it soon.
    if (!lineEnded && n == 0 && !vm.CountWork(kReadPastEndWork))
        return false;
    PushSubString(vm, *string, n, lineEnded || n > 0);
    return true;
}

NUBO_PS_EXECUTE(Image)
{
    return RunImage(vm, false);
}

NUBO_PS_EXECUTE(ImageMask)
{
    return RunImage(vm, true);
}

NUBO_PS_EXECUTE(ColorImage)
{
    // width height bits matrix source... multiple components colorimage
    PsObjectRef components, multiple;
    if (!PsPopOperand(vm, components, PsIsIntegerOperand) || !PsPopOperand(vm, multiple, PsIsBooleanOperand))
        return false;
    const int32_t n = components->GetInt();
    if (n != 1 && n != 3 && n != 4)
        return PsRangeCheck(vm);
    const int32_t sourceCount = multiple->GetInt() != 0 ? n : 1;
    std::vector<PsObjectRef> sources(static_cast<size_t>(sourceCount));
    for (int32_t i = sourceCount - 1; i >= 0; --i)
        if (!(sources[static_cast<size_t>(i)] = PsPop(vm)))
            return PsUnderflow(vm);
    PsObjectRef matrix = PsPop(vm);
    PsObjectRef bits = PsPop(vm);
    PsObjectRef height = PsPop(vm);
    PsObjectRef width = PsPop(vm);
    if (!matrix || !bits || !height || !width)
        return PsUnderflow(vm);
    if (!width->IsNumber() || !height->IsNumber() || !bits->IsNumber())
        return PsTypeCheck(vm);
    const uint64_t bytes = ImageBytes(static_cast<int64_t>(width->GetReal()), static_cast<int64_t>(height->GetReal()),
                                      static_cast<int64_t>(bits->GetReal()), sourceCount == 1 ? n : 1);
    PsPictureSamples samples;
    samples.width = static_cast<int64_t>(width->GetReal());
    samples.height = static_cast<int64_t>(height->GetReal());
    samples.bits = static_cast<int64_t>(bits->GetReal());
    samples.components = n;
    samples.matrix = NumbersOfArray(matrix.get());
    samples.planes.resize(sources.size());
    // Separate sources give their components in turn, row by row; each is read for its share.
    for (size_t i = 0; i < sources.size(); ++i)
        if (!ConsumeImageData(vm, sources[i].get(), bytes, PictureSink(vm, samples.planes[i], bytes)))
            return false;
    PsDeliverPicture(vm, samples);
    return true;
}

bool CZR_PostscriptVM_Object_File::Execute(CZR_PostscriptVM& vm)
{
    if (Executable() != 1 || !m_reader)
        return CZR_PostscriptVM_Object::Execute(vm);
    // The program's own text (currentfile cvx exec) simply goes on being read.
    if (m_reader->kind == PsFileReader::Kind::Program)
        return true;
    std::string text;
    for (;;) {
        if ((text.size() & 4095) == 0 && (!vm.CountWork() || !vm.ReserveMemory(4096)))
            return false;
        const int c = ReadFileByte(vm, *m_reader, 0);
        if (c < 0)
            break;
        text.push_back(static_cast<char>(c));
    }
    return PsRunProgramText(vm, text, true);
}

namespace {

// The decryption of eexec (the cipher of Type 1 fonts), reading its source as the decrypted text
// is scanned, so that the clear text after the encrypted part stays for the program.
struct EexecCookie {
    CZR_PostscriptVM* vm = nullptr;
    PsObjectRef source; // a file, or a string
    std::string text;   // a string source's bytes
    size_t at = 0;
    std::string pending; // characters read to tell hexadecimal from binary data
    size_t pendingAt = 0;
    int hex = -1; // -1: not yet known
    uint16_t key = 55665;
    int skipped = 0;
    uint64_t bytes = 0;
};

int EexecRawByte(EexecCookie& cookie)
{
    if (cookie.source->Kind() == PsKindString)
        return cookie.at < cookie.text.size() ? static_cast<unsigned char>(cookie.text[cookie.at++]) : -1;
    PsFileReader* reader = ReaderOf(cookie.source.get());
    return reader ? ReadFileByte(*cookie.vm, *reader, 0) : -1;
}

int EexecSourceByte(EexecCookie& cookie)
{
    if (cookie.pendingAt < cookie.pending.size())
        return static_cast<unsigned char>(cookie.pending[cookie.pendingAt++]);
    return EexecRawByte(cookie);
}

int EexecCipherByte(EexecCookie& cookie)
{
    if (cookie.hex < 0) {
        // Hexadecimal when the first four characters after white space are hex digits.
        int c;
        do
            c = EexecRawByte(cookie);
        while (c >= 0 && IsPsSpace(c));
        cookie.hex = 1;
        for (int i = 0; c >= 0 && i < 4; ++i) {
            cookie.pending.push_back(static_cast<char>(c));
            if (HexValue(c) < 0)
                cookie.hex = 0;
            if (i < 3)
                c = EexecRawByte(cookie);
        }
        cookie.pendingAt = 0;
    }
    if (!cookie.hex)
        return EexecSourceByte(cookie);
    int high = -1;
    for (;;) {
        const int c = EexecSourceByte(cookie);
        if (c < 0)
            return -1;
        if (IsPsSpace(c))
            continue;
        const int v = HexValue(c);
        if (v < 0)
            return -1;
        if (high < 0) {
            high = v;
            continue;
        }
        return high << 4 | v;
    }
}

ssize_t EexecRead(void* opaque, char* buffer, size_t size)
{
    auto& cookie = *static_cast<EexecCookie*>(opaque);
    size_t n = 0;
    while (n < size) {
        if ((cookie.bytes++ & 4095) == 0 && (!cookie.vm->CountWork() || cookie.vm->Aborted()))
            break;
        const int cipher = EexecCipherByte(cookie);
        if (cipher < 0)
            break;
        const int plain = cipher ^ (cookie.key >> 8);
        cookie.key = static_cast<uint16_t>((cipher + cookie.key) * 52845u + 22719u);
        if (cookie.skipped < 4) {
            ++cookie.skipped; // the four random bytes in front
            continue;
        }
        buffer[n++] = static_cast<char>(plain);
    }
    return static_cast<ssize_t>(n);
}

} // namespace

// file eexec, string eexec: runs the decrypted program with systemdict pushed, until the end of
// the data or until the program closes its current file.
NUBO_PS_EXECUTE(EExec)
{
    PsObjectRef source = PsPop(vm);
    if (!source)
        return PsUnderflow(vm);
    if (source->Kind() != PsKindFile && source->Kind() != PsKindString)
        return PsTypeCheck(vm);
    EexecCookie cookie;
    cookie.vm = &vm;
    if (source->Kind() == PsKindString)
        cookie.text = source->GetText();
    cookie.source = std::move(source);
    cookie_io_functions_t functions{};
    functions.read = &EexecRead;
    FILE* file = fopencookie(&cookie, "rb", functions);
    if (!file)
        return vm.Fail(PsStatusLimitCheck);
    // One byte at a time, so that nothing beyond what the scanner asked for leaves the source.
    setvbuf(file, nullptr, _IONBF, 0);
    CZR_PostscriptVM_Object_Dict* system = vm.m_dictStack.m_systemDict.get();
    vm.m_dictStack.Push(PsObjectRef::Share(system));
    const bool ok = PsRunProgramFile(vm, file, true);
    std::fclose(file);
    if (vm.m_dictStack.Peek(0) == system)
        vm.m_dictStack.Pop();
    return ok;
}

// file closefile: a filter reads as ended from now on; the current file of a running text
// (currentfile closefile in an encrypted font) ends that text.
NUBO_PS_EXECUTE(CloseFileText)
{
    PsObjectRef file = PsPop(vm);
    if (!file)
        return PsUnderflow(vm);
    PsFileReader* reader = ReaderOf(file.get());
    if (!reader)
        return true;
    if (reader->kind == PsFileReader::Kind::Program) {
        if (reader->textScanner)
            PsCloseTextRun(vm, reader->textRun);
        return true;
    }
    reader->ended = true;
    reader->decoded.clear();
    reader->decodedAt = 0;
    return true;
}

// file status bool: whether the file is still open (a filter closes at the end of its data);
// string status false: files are never looked up by name here.
NUBO_PS_EXECUTE(FileStatus)
{
    PsObjectRef operand = PsPop(vm);
    if (!operand)
        return PsUnderflow(vm);
    if (operand->Kind() == PsKindString) {
        PsPushBool(vm, false);
        return true;
    }
    PsFileReader* reader = ReaderOf(operand.get());
    if (!reader)
        return PsTypeCheck(vm);
    bool open = true;
    if (reader->kind == PsFileReader::Kind::Program)
        open = ProgramScanner(vm, *reader) != nullptr;
    else
        open = !reader->ended || reader->decodedAt < reader->decoded.size();
    PsPushBool(vm, open);
    return true;
}

// file flushfile: a filter is read to the end of its data, so that what a reader left of it does
// not run as code; the program's own text is left as it is.
NUBO_PS_EXECUTE(FlushFileData)
{
    PsObjectRef operand = PsPop(vm);
    if (!operand)
        return PsUnderflow(vm);
    PsFileReader* reader = ReaderOf(operand.get());
    if (!reader || reader->kind == PsFileReader::Kind::Program)
        return true;
    for (uint64_t n = 0;; ++n) {
        if ((n & 4095) == 0 && !vm.CountWork())
            return false;
        if (ReadFileByte(vm, *reader, 0) < 0)
            break;
    }
    return true;
}
