// The bit-word primitives against references that look at one bit at a time.
#include <bitword/bwd_bits.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{

using MATRIX = std::array<uint64_t, 64>;

// k must lie in 0..63: shifting a 64-bit value by 64 or more is undefined.
bool bit(uint64_t v, int k) { return (v >> k) & 1u; }

// Row r, column c of the transpose is row c, column r of the matrix.
MATRIX transposed_bit_by_bit(const MATRIX& in)
{
  // Starts from all zeros because the loops only ever set bits. For a matrix whose only bit is
  // column 63 of row 0, the hit comes at c = 0, r = 63, and the result is out[63] = 1.
  MATRIX out{};
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 64; ++c)
      if (bit(in[static_cast<std::size_t>(c)], r))
        out[static_cast<std::size_t>(r)] |= uint64_t(1) << c;
  return out;
}

struct MATRIX_ROW
{
  const char* name;
  MATRIX matrix;
};

// Word i is row i and bit c is column c. Each push_back copies m, so the same array can be
// refilled for the next row. Zeros, ones, identity, anti-diagonal and checkerboard are their own
// transposes, so a function that did nothing would pass them; the corner, row, column and triangle
// cases would catch it.
std::vector<MATRIX_ROW> matrices()
{
  std::vector<MATRIX_ROW> rows;
  MATRIX m{};
  rows.push_back({"zeros", m});
  m.fill(~uint64_t(0));
  rows.push_back({"ones", m});
  m = {};
  for (int i = 0; i < 64; ++i)
    m[static_cast<std::size_t>(i)] = uint64_t(1) << i;
  rows.push_back({"identity", m});
  m = {};
  for (int i = 0; i < 64; ++i)
    m[static_cast<std::size_t>(i)] = uint64_t(1) << (63 - i);
  rows.push_back({"anti-diagonal", m});
  m = {};
  m[0] = uint64_t(1) << 63;
  rows.push_back({"one corner bit", m});
  m = {};
  m[63] = 1;
  rows.push_back({"the other corner bit", m});
  m = {};
  // Row 5 turns into column 5, so each word of the transpose is 1 << 5 = 32.
  m[5] = ~uint64_t(0);
  rows.push_back({"one full row", m});
  m = {};
  for (int i = 0; i < 64; ++i)
    m[static_cast<std::size_t>(i)] = uint64_t(1) << 17;
  rows.push_back({"one full column", m});
  m = {};
  for (int i = 0; i < 64; ++i)
    m[static_cast<std::size_t>(i)] = (i & 1) ? 0xAAAAAAAAAAAAAAAAull : 0x5555555555555555ull;
  rows.push_back({"checkerboard", m});
  m = {};
  // Row i holds the i bits below the diagonal: row 0 is empty, row 3 is 0b111, row 63 lacks only
  // its top bit.
  for (int i = 0; i < 64; ++i)
    m[static_cast<std::size_t>(i)] = (uint64_t(1) << i) - 1;
  rows.push_back({"lower triangle", m});
  // A fixed seed gives the same matrices on every run, so a failure can be repeated. The generator
  // runs on between the eight, which makes them differ.
  std::mt19937_64 random(24);
  for (int k = 0; k < 8; ++k)
  {
    for (uint64_t& w : m)
      w = random();
    rows.push_back({"random", m});
  }
  return rows;
}

}  // namespace

TEST(BitWords, TransposeMatchesTheBitByBitTranspose)
{
  for (const MATRIX_ROW& row : matrices())
  {
    SCOPED_TRACE(row.name);
    const MATRIX expected = transposed_bit_by_bit(row.matrix);
    // Both functions work in place, so each gets its own copy and row.matrix stays whole for the
    // last comparison.
    MATRIX fast = row.matrix;
    bwd_transpose_64(fast.data());
    EXPECT_EQ(fast, expected);
    MATRIX scalar = row.matrix;
    bwd_transpose_64_scalar(scalar.data());
    EXPECT_EQ(scalar, expected);
    // Turned around twice, the matrix is back.
    bwd_transpose_64(fast.data());
    EXPECT_EQ(fast, row.matrix);
  }
}

TEST(BitWords, TransposeTakesRowsAtAnyEightByteAlignment)
{
  // The exporters turn slices of longer arrays around: an odd word offset.
  std::vector<uint64_t> words(65);
  std::mt19937_64 random(7);
  for (uint64_t& w : words)
    w = random();
  // The rows are copied before the call, since the transpose overwrites them and the reference
  // needs the originals.
  MATRIX in;
  for (int i = 0; i < 64; ++i)
    in[static_cast<std::size_t>(i)] = words[static_cast<std::size_t>(i) + 1];
  // One word further is 8 bytes further, so if the array starts on a 16-byte boundary, these rows
  // do not.
  bwd_transpose_64(words.data() + 1);
  const MATRIX expected = transposed_bit_by_bit(in);
  for (int i = 0; i < 64; ++i)
    EXPECT_EQ(words[static_cast<std::size_t>(i) + 1], expected[static_cast<std::size_t>(i)]) << "row " << i;
}

TEST(BitWords, CountsMatchTheBitByBitCounts)
{
  // No value here is zero. For zero the loop below would leave lowest and highest at -1; zero is
  // tried with the bit count alone, at the end.
  std::vector<uint64_t> values = {1,
                                  2,
                                  3,
                                  uint64_t(1) << 31,
                                  uint64_t(1) << 32,
                                  uint64_t(1) << 63,
                                  ~uint64_t(0),
                                  0x8000000000000001ull,
                                  0x00F0000000000000ull,
                                  0x5555555555555555ull,
                                  0xAAAAAAAAAAAAAAAAull};
  std::mt19937_64 random(34);
  // Shifting by k varies how many high bits are clear, and setting bit k keeps the value from
  // being zero. At k = 40 the random part is below 2^24, so bit 40 is the highest.
  for (int k = 0; k < 64; ++k)
    values.push_back((random() >> (k % 64)) | (uint64_t(1) << (k % 64)));
  for (const uint64_t v : values)
  {
    SCOPED_TRACE(std::to_string(v));
    // The first hit fixes lowest, while each later hit moves highest. 0x00F0000000000000 has bits
    // 52 to 55, so lowest is 52, highest 55, the leading zeros 63 - 55 = 8 and the count 4.
    int lowest = -1, highest = -1, set = 0;
    for (int k = 0; k < 64; ++k)
    {
      if (!bit(v, k))
        continue;
      if (lowest < 0)
        lowest = k;
      highest = k;
      ++set;
    }
    EXPECT_EQ(bwd_ctz(v), lowest);
    EXPECT_EQ(bwd_highest_bit(v), highest);
    EXPECT_EQ(bwd_clz(v), 63 - highest);
    EXPECT_EQ(bwd_popcount(v), set);
  }
  EXPECT_EQ(bwd_popcount(0), 0);
}

TEST(BitWords, HighestBitOfAValueOfSeveralWords)
{
  // The first word is the least significant, and the result is 64 times the word index plus the
  // bit in that word: the top of the third word is 2 * 64 + 63 = 191. With no bit set, or no words
  // at all, it is -1.
  struct ROW
  {
    const char* name;
    std::vector<uint64_t> words;
    int highest;
  };
  const ROW rows[] = {
      {"no words", {}, -1},
      {"zero", {0, 0, 0}, -1},
      {"lowest bit", {1, 0, 0}, 0},
      {"top of the first word", {uint64_t(1) << 63, 0}, 63},
      {"bottom of the second word", {~uint64_t(0), 1}, 64},
      {"top of the third word", {5, 0, uint64_t(1) << 63}, 191},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(bwd_highest_bit(row.words.data(), row.words.size()), row.highest);
  }
}

TEST(BitWords, TestSetAndPutMatchABitVector)
{
  // Three words and a bit past them: bits on every word boundary.
  const std::size_t size = 3 * 64 + 1;
  std::vector<uint64_t> words(4, 0);
  std::vector<bool> reference(size, false);
  // Bits on both sides of the boundaries at 64, 128 and 192, where a wrong word index or shift
  // would show.
  const std::size_t set[] = {0, 1, 62, 63, 64, 65, 127, 128, 150, 191, 192};
  for (const std::size_t b : set)
  {
    bwd_set_bit(words.data(), b);
    reference[b] = true;
  }
  // These cover clearing a set bit (63, 192, 0), setting one that is set already (64, 191) and
  // setting a clear one (100).
  const std::pair<std::size_t, bool> puts[] = {{63, false},  {64, true},  {100, true},
                                               {192, false}, {191, true}, {0, false}};
  for (const auto& [b, on] : puts)
  {
    bwd_put_bit(words.data(), b, on);
    reference[b] = on;
  }
  // Reads back through the library first, then from the raw words, so that set and test sharing
  // the same wrong position cannot hide it.
  for (std::size_t b = 0; b < size; ++b)
    EXPECT_EQ(bwd_test_bit(words.data(), b), reference[b]) << "bit " << b;
  // The words themselves, bit by bit.
  for (std::size_t b = 0; b < size; ++b)
    EXPECT_EQ(bit(words[b / 64], static_cast<int>(b % 64)), reference[b]) << "bit " << b;
  // The shift drops bit 192, which was compared above, and leaves bits 193 to 255, which no call
  // may touch.
  EXPECT_EQ(words[3] >> 1, 0u) << "nothing past the last bit";
}
