// http/utf8_wide_x86.cpp
//
// The wide decoder on x86-64 processors with AVX2 (found when the program
// runs; the rest of the program keeps to the baseline instruction set).
#include <immintrin.h>

#include "http/utf8_wide.h"

namespace gavrel::detail {
namespace {

[[gnu::target("avx2")]] WideRunEnd DecodeRunsAvx2(const std::uint16_t* twoBytes,
                                                  const unsigned char* p,
                                                  const unsigned char* sliceEnd,
                                                  const unsigned char* stop, char* o) {
  // Each 32-bit lane takes one character's three bytes (first byte lowest):
  // four characters from the twelve bytes at p, four from those at p + 12.
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i formMask = _mm256_set1_epi32(0x00C0C0F0);
  const __m256i form = _mm256_set1_epi32(0x008080E0);
  const __m256i low4 = _mm256_set1_epi32(0x0F);
  const __m256i mid6 = _mm256_set1_epi32(0x3F00);
  const __m256i high6 = _mm256_set1_epi32(0x3F0000);
  const __m256i entryMask = _mm256_set1_epi32(0xFFFF);
  const __m256i zero = _mm256_setzero_si256();
  // The low two bytes of each lane, packed into the first eight bytes of
  // each half.
  const __m256i pack = _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1,  //
                                        0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1);
  while (sliceEnd - p >= 24 && stop - p >= 28) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12));
    const __m256i bytes = _mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1);
    const __m256i lanes = _mm256_shuffle_epi8(bytes, spread);
    const __m256i formed = _mm256_cmpeq_epi32(_mm256_and_si256(lanes, formMask), form);
    if (_mm256_movemask_epi8(formed) != -1) break;
    const __m256i code = _mm256_or_si256(
        _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(lanes, low4), 12),
                        _mm256_srli_epi32(_mm256_and_si256(lanes, mid6), 2)),
        _mm256_srli_epi32(_mm256_and_si256(lanes, high6), 16));
    const __m256i entries = _mm256_and_si256(
        _mm256_i32gather_epi32(reinterpret_cast<const int*>(twoBytes), code, 2), entryMask);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(entries, zero)) != 0) break;
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(entries, pack), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(packed));
    o += 16;
    p += 24;
  }
  return {p, o};
}

}  // namespace

WideRunDecoder WideRunDecoderHere() {
  static const WideRunDecoder decoder = __builtin_cpu_supports("avx2") ? &DecodeRunsAvx2 : nullptr;
  return decoder;
}

}  // namespace gavrel::detail
