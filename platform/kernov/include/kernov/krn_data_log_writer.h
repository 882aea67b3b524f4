// Fills a data log: the acquisition, the setup-file reader and tests write
// samples, validity, marks and connection states through it. Every write
// drops the log's transition indexes and moves its revision on. Writes
// outside the log's shape are ignored (and not counted).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class KRN_DATA_LOG;

class KRN_DATA_LOG_WRITER
{
public:
  explicit KRN_DATA_LOG_WRITER(KRN_DATA_LOG* log);

  KRN_DATA_LOG* get_log() const { return m_log; }

  void set_bit(int bit, int sample, bool value);
  // count bytes (non-zero: 1) for bit from sample first on; returns the samples written.
  int set_bits(int bit, int first, int count, const unsigned char* values);
  // All samples of bit from words_per_bit() packed words (bits past the depth are cleared).
  bool set_sample_words(int bit, const uint64_t* words);
  void set_bit_valid(int sample, bool valid);
  void set_break_previous(int sample, bool on);
  void set_bit_trigger(int sample, bool on);
  void set_connection_status(int bit, int status);

  // Takes over whole planes for the log's current shape (the setup-file reader, which has
  // checked their sizes); false and nothing taken when a size does not match.
  bool swap_sample_words(std::vector<uint64_t>& words);
  bool swap_valid_words(std::vector<uint64_t>& words);
  bool swap_break_words(std::vector<uint64_t>& words);
  bool swap_trigger_words(std::vector<uint64_t>& words);
  bool swap_connection_statuses(std::vector<int>& statuses);
  // Gives the log a new shape (as KRN_DATA_LOG::allocate does) and takes over
  // its sample plane at once, none allocated to be replaced; false and nothing
  // changed when the shape is out of range or the size does not match.
  bool reshape_with_samples(int width, int depth, std::vector<uint64_t>& words);

private:
  void changed();
  bool swap_plane(std::vector<uint64_t>& plane, std::vector<uint64_t>& words, size_t size);

  KRN_DATA_LOG* m_log;
};
