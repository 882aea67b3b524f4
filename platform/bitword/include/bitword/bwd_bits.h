// Primitives over bits packed into 64-bit words: bit k of a plane is bit
// k % 64 of word k / 64. Samples of a log, rows of a capture and changes
// of an export are all held this way.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The index of the lowest set bit of v; v must not be 0.
inline int bwd_ctz(uint64_t v) { return __builtin_ctzll(v); }

// The number of zero bits above the highest set bit of v; v must not be 0.
inline int bwd_clz(uint64_t v) { return __builtin_clzll(v); }

// The index of the highest set bit of v; v must not be 0.
inline int bwd_highest_bit(uint64_t v) { return 63 - __builtin_clzll(v); }

// The index of the highest set bit of a value of `count` words, least
// significant first, or -1 when it is 0.
inline int bwd_highest_bit(const uint64_t* words, std::size_t count)
{
  for (std::size_t w = count; w-- > 0;)
    if (words[w] != 0)
      return static_cast<int>(64 * w) + bwd_highest_bit(words[w]);
  return -1;
}

// The number of set bits of v.
inline int bwd_popcount(uint64_t v) { return __builtin_popcountll(v); }

// Bit `bit` of a plane; the caller keeps it inside the plane's words.
inline bool bwd_test_bit(const uint64_t* words, std::size_t bit) { return (words[bit >> 6] >> (bit & 63)) & 1u; }

// Sets bit `bit` of a plane.
inline void bwd_set_bit(uint64_t* words, std::size_t bit) { words[bit >> 6] |= uint64_t(1) << (bit & 63); }

// Sets or clears bit `bit` of a plane.
inline void bwd_put_bit(uint64_t* words, std::size_t bit, bool on)
{
  const uint64_t mask = uint64_t(1) << (bit & 63);
  words[bit >> 6] = on ? words[bit >> 6] | mask : words[bit >> 6] & ~mask;
}

// Transposes a 64 x 64 bit matrix in place: bit j of a[i] becomes bit i of
// a[j] (64 samples of 64 planes become, per sample, the 64 planes' bits).
// Swaps blocks of 32, 16, ..., 1 bits between rows j apart, one row pair at
// a time; bwd_transpose_64 does the same faster where it can.
inline void bwd_transpose_64_scalar(uint64_t* a)
{
  uint64_t mask = 0x00000000FFFFFFFFull;
  for (int j = 32; j != 0; j >>= 1, mask ^= mask << j)
  {
    for (int k = 0; k < 64; k = ((k | j) + 1) & ~j)
    {
      const uint64_t t = ((a[k] >> j) ^ a[k | j]) & mask;
      a[k] ^= t << j;
      a[k | j] ^= t;
    }
  }
}

// The same transpose as bwd_transpose_64_scalar, with the same result.
inline void bwd_transpose_64(uint64_t* a)
{
#if defined(__SSE2__)
  // Two rows at a time: in the swaps of rows j apart for j >= 2 the rows
  // k and k + 1 go together; for j = 1 the even and odd rows of four are
  // gathered first.
  __m128i* const v = reinterpret_cast<__m128i*>(a);
  uint64_t mask = 0x00000000FFFFFFFFull;
  for (int j = 32; j != 1; j >>= 1, mask ^= mask << j)
  {
    const __m128i m = _mm_set1_epi64x(static_cast<long long>(mask));
    for (int k = 0; k < 64; k = ((k | j) + 2) & ~j)
    {
      __m128i x = _mm_loadu_si128(v + k / 2);
      __m128i y = _mm_loadu_si128(v + (k | j) / 2);
      const __m128i t = _mm_and_si128(_mm_xor_si128(_mm_srli_epi64(x, j), y), m);
      x = _mm_xor_si128(x, _mm_slli_epi64(t, j));
      y = _mm_xor_si128(y, t);
      _mm_storeu_si128(v + k / 2, x);
      _mm_storeu_si128(v + (k | j) / 2, y);
    }
  }
  const __m128i m = _mm_set1_epi64x(0x5555555555555555ll);
  for (int k = 0; k < 64; k += 4)
  {
    const __m128i p = _mm_loadu_si128(v + k / 2);
    const __m128i q = _mm_loadu_si128(v + k / 2 + 1);
    __m128i even = _mm_unpacklo_epi64(p, q);
    __m128i odd = _mm_unpackhi_epi64(p, q);
    const __m128i t = _mm_and_si128(_mm_xor_si128(_mm_srli_epi64(even, 1), odd), m);
    even = _mm_xor_si128(even, _mm_slli_epi64(t, 1));
    odd = _mm_xor_si128(odd, t);
    _mm_storeu_si128(v + k / 2, _mm_unpacklo_epi64(even, odd));
    _mm_storeu_si128(v + k / 2 + 1, _mm_unpackhi_epi64(even, odd));
  }
#else
  bwd_transpose_64_scalar(a);
#endif
}
