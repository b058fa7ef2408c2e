#pragma once

#include <cstdint>

#include "core/store/LogFileFormat.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

// Where the line feeds, field starts and field ends lie among 64 bytes: bit i of each mask
// stands for byte i.
struct SeparatorMasks {
    uint64_t lineFeeds = 0;
    uint64_t fieldStarts = 0;
    uint64_t fieldEnds = 0;
};

// The masks of the 64 bytes at `bytes`, on any processor.
inline SeparatorMasks PortableSeparatorMasks(const char* bytes) {
    SeparatorMasks masks;
    for (int i = 0; i < 64; ++i) {
        masks.lineFeeds |= uint64_t{bytes[i] == '\n'} << i;
        masks.fieldStarts |= uint64_t{bytes[i] == kFieldStart} << i;
        masks.fieldEnds |= uint64_t{bytes[i] == kFieldEnd} << i;
    }
    return masks;
}

#if defined(__x86_64__) && defined(__GNUC__)

// Bit i set where byte i of the 64 bytes in `low` and `high` is `c`.
[[gnu::target("avx2"), gnu::always_inline]] inline uint64_t Avx2ByteMask(__m256i low, __m256i high,
                                                                         char c) {
    const __m256i wanted = _mm256_set1_epi8(c);
    const uint32_t lowBits = _mm256_movemask_epi8(_mm256_cmpeq_epi8(low, wanted));
    const uint32_t highBits = _mm256_movemask_epi8(_mm256_cmpeq_epi8(high, wanted));
    return uint64_t{lowBits} | uint64_t{highBits} << 32;
}

// The same as PortableSeparatorMasks with 32-byte compares, on processors that have them
// (HasAvx2()).
[[gnu::target("avx2")]] inline SeparatorMasks Avx2SeparatorMasks(const char* bytes) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32));
    return {Avx2ByteMask(low, high, '\n'), Avx2ByteMask(low, high, kFieldStart),
            Avx2ByteMask(low, high, kFieldEnd)};
}

inline bool HasAvx2() {
    // Needed when this runs before the program's constructors have.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

#endif
