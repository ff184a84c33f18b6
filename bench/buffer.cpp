// Buffer typed writes and reads of 1 MB of mixed fields, byte-aligned and
// starting at bit 3, against memcpy of the same bytes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "framework/foundation/Buffer.h"

namespace {

// One record: a 32-bit int, a short, a double and a byte (15 bytes).
constexpr int kRecordBytes = 15;
constexpr int kRecords = (1 << 20) / kRecordBytes;

void WriteRecords(Vilo::Buffer& buffer) {
    for (int i = 0; i < kRecords; ++i) {
        buffer.WriteLong(i);
        buffer.WriteShort(static_cast<short>(i));
        buffer.WriteDouble(i * 0.5);
        buffer.WriteByte(static_cast<unsigned char>(i));
    }
}

void BM_BufferWrite(benchmark::State& state) {
    const int leadBits = static_cast<int>(state.range(0));
    // One buffer for every round: Clear keeps the storage, so the rounds
    // measure the writes rather than the first touch of fresh pages.
    Vilo::Buffer buffer;
    for (auto _ : state) {
        buffer.Clear();
        if (leadBits != 0) {
            buffer.WriteByte(0);
            buffer.SeekWriteBit(leadBits);
        }
        WriteRecords(buffer);
        benchmark::DoNotOptimize(buffer.GetDataPtr());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRecords * kRecordBytes);
}
BENCHMARK(BM_BufferWrite)->Arg(0)->Arg(3);

void BM_BufferRead(benchmark::State& state) {
    const int leadBits = static_cast<int>(state.range(0));
    Vilo::Buffer buffer;
    if (leadBits != 0) {
        buffer.WriteByte(0);
        buffer.SeekWriteBit(leadBits);
    }
    WriteRecords(buffer);
    for (auto _ : state) {
        buffer.SeekReadBit(leadBits);
        long long sum = 0;
        for (int i = 0; i < kRecords; ++i) {
            sum += buffer.ReadLong();
            sum += buffer.ReadShort();
            sum += static_cast<long long>(buffer.ReadDouble());
            sum += buffer.ReadByte();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRecords * kRecordBytes);
}
BENCHMARK(BM_BufferRead)->Arg(0)->Arg(3);

// The floor: the same fields copied with memcpy into and out of a growing vector.
void BM_MemcpyWrite(benchmark::State& state) {
    std::vector<unsigned char> bytes;
    for (auto _ : state) {
        bytes.clear();
        for (int i = 0; i < kRecords; ++i) {
            const int l = i;
            const short s = static_cast<short>(i);
            const double d = i * 0.5;
            const unsigned char b = static_cast<unsigned char>(i);
            const size_t at = bytes.size();
            bytes.resize(at + kRecordBytes);
            std::memcpy(&bytes[at], &l, 4);
            std::memcpy(&bytes[at + 4], &s, 2);
            std::memcpy(&bytes[at + 6], &d, 8);
            bytes[at + 14] = b;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRecords * kRecordBytes);
}
BENCHMARK(BM_MemcpyWrite);

void BM_MemcpyRead(benchmark::State& state) {
    std::vector<unsigned char> bytes(static_cast<size_t>(kRecords) * kRecordBytes, 1);
    for (auto _ : state) {
        long long sum = 0;
        for (int i = 0; i < kRecords; ++i) {
            const unsigned char* p = &bytes[static_cast<size_t>(i) * kRecordBytes];
            int l;
            short s;
            double d;
            std::memcpy(&l, p, 4);
            std::memcpy(&s, p + 4, 2);
            std::memcpy(&d, p + 6, 8);
            sum += l + s + static_cast<long long>(d) + p[14];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRecords * kRecordBytes);
}
BENCHMARK(BM_MemcpyRead);

} // namespace
