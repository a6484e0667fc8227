// Object records, pictures and whole pages go through the bit streams; writing and reading them
// byte by byte must keep up with file I/O.
#include "core/BitReader.h"
#include "core/BitStream.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// One record as the object writers produce it: a few numbers, some flags as bits, a point list.
void WriteRecord(CZR_BitStreamLittleEndian& s, uint32_t i)
{
    s.WriteUInt16(static_cast<uint16_t>(i));
    // The unsigned product wraps modulo 2^32, which is well defined, and gives neighbouring
    // records very different bytes.
    s.WriteUInt32(i * 2654435761u);
    // This field and the next fill one byte together (3 + 5 bits), so the doubles start on a byte
    // boundary.
    s.WriteBits(i & 7, 3);
    s.WriteBits(i & 0x1F, 5);
    for (int p = 0; p < 4; ++p) {
        s.WriteDouble(i * 0.25 + p);
        s.WriteDouble(i * 0.5 - p);
    }
    s.WriteFloat(static_cast<float>(i) * 0.1f);
}

// Adds up to 75 bytes and has to change with WriteRecord, or the reported throughput is wrong.
constexpr size_t kRecordBytes = 2 + 4 + 1 + 8 * 8 + 4;

void BM_BitStreamWriteRecords(benchmark::State& state)
{
    const auto records = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        CZR_BitStreamLittleEndian s;
        for (uint32_t i = 0; i < records; ++i)
            WriteRecord(s, i);
        benchmark::DoNotOptimize(s.GetBuffer());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * records * kRecordBytes);
}
BENCHMARK(BM_BitStreamWriteRecords)->Arg(1 << 10)->Arg(1 << 14);

void BM_BitStreamWriteBits(benchmark::State& state)
{
    const auto bits = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        CZR_BitStreamLittleEndian s;
        // Eight writes fill five bytes, and four of them cross a byte boundary. For 1 << 20 bits
        // the loop makes 209,716 writes, 4 bits more than are counted below.
        for (uint32_t i = 0; i < bits; i += 5)
            s.WriteBits(i, 5);
        benchmark::DoNotOptimize(s.GetBuffer());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bits / 8);
}
BENCHMARK(BM_BitStreamWriteBits)->Arg(1 << 20);

void BM_BitStreamAppendStream(benchmark::State& state)
{
    CZR_BitStreamLittleEndian part;
    for (uint32_t i = 0; i < 1024; ++i)
        WriteRecord(part, i);
    const bool aligned = state.range(0) != 0;
    for (auto _ : state) {
        CZR_BitStreamLittleEndian s;
        // One leading bit puts every append off the byte boundary: the part is whole bytes long
        // (1024 records of 75), so the shift stays at one bit through all 16.
        if (!aligned)
            s.WriteBits(1, 1);
        for (int k = 0; k < 16; ++k)
            s.AppendStream(part);
        benchmark::DoNotOptimize(s.GetBuffer());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 16 * part.GetByteCount());
}
BENCHMARK(BM_BitStreamAppendStream)->Arg(1)->Arg(0);

void BM_BitReaderReadRecords(benchmark::State& state)
{
    const auto records = static_cast<uint32_t>(state.range(0));
    CZR_BitStreamLittleEndian s;
    for (uint32_t i = 0; i < records; ++i)
        WriteRecord(s, i);
    // Declared outside the timed loop, so the bytes outlive each reader opened on them.
    std::vector<uint8_t> content = s.CopyContent();
    for (auto _ : state) {
        CZR_BitReaderLittleEndian r;
        if (!r.OpenBuffer(content.data(), static_cast<uint32_t>(content.size()), CZR_BitReader::FlagBorrowed)) {
            state.SkipWithError("the records cannot be opened");
            break;
        }
        double sum = 0;
        // Reads in the order and widths of WriteRecord, the eight doubles being its four pairs.
        // Summing uses every value, so the compiler cannot drop the reads.
        for (uint32_t i = 0; i < records; ++i) {
            sum += r.ReadUInt16();
            sum += r.ReadUInt32();
            sum += r.ReadBits(3, false);
            sum += r.ReadBits(5, false);
            for (int p = 0; p < 8; ++p)
                sum += r.ReadDouble();
            sum += r.ReadFloat();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * records * kRecordBytes);
}
BENCHMARK(BM_BitReaderReadRecords)->Arg(1 << 10)->Arg(1 << 14);

} // namespace
