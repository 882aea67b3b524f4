// The data log: packed samples, bulk reads and transition queries.
#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>

#include <bitword/bwd_bits.h>

#include <algorithm>
#include <atomic>
#include <cstring>

// The lazily built indexes of one log. A slot stays null until a query first needs it, and
// drop_indexes() discards the whole set at once, so indexes built before a change and after it are
// not mixed.
struct KRN_DATA_LOG::INDEXES
{
  // One slot per bit of the log, sized by indexes() from the current width; a new width therefore
  // needs a new set.
  std::vector<std::unique_ptr<KRN_TRANSITION_INDEX>> bits;
  std::unique_ptr<KRN_TRANSITION_INDEX> validity, breaks, marks;
};

namespace
{

const int MAX_LOG_WIDTH = KRN_MAX_BUS_WIDTH * 4;

// Revisions are drawn from one counter, so that no two logs of the process,
// nor a log and one made later at the same address, ever share one.
uint64_t next_revision()
{
  // The atomic increment gives each caller its own value even when logs change on several threads.
  // The first one handed out is 1.
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}

// Samples p .. p + 63 of a plane of n words (zeros outside it), sample p at bit 0.
uint64_t extract64(const uint64_t* w, size_t n, long long p)
{
  // Past this test p is above -64 and below the end of the plane, so the shifts below stay under
  // 64 and w[i] exists.
  if (p <= -64 || p >= static_cast<long long>(n) * 64)
    return 0;
  // A window that starts before sample 0 has zeros at its low end: with p = -3, sample 0 lands at
  // bit 3.
  if (p < 0)
    return w[0] << (-p);
  size_t i = static_cast<size_t>(p) >> 6;
  int shift = static_cast<int>(p & 63);
  uint64_t v = w[i] >> shift;
  // The rest comes from the next word: p = 70 takes word 1 shifted down by 6 and fills the top 6
  // bits from word 2. An aligned window must skip this, since a shift by 64 is undefined, and the
  // last word has no follower.
  if (shift && i + 1 < n)
    v |= w[i + 1] << (64 - shift);
  return v;
}

// Bits below k (0..64).
uint64_t low_bits(long long k)
{
  if (k <= 0)
    return 0;
  // k = 64 needs its own case because shifting a 64-bit value by 64 is undefined; k = 6 gives
  // 0x3f.
  return k >= 64 ? ~uint64_t(0) : (uint64_t(1) << k) - 1;
}

// Byte k of an entry is bit k of the index, as 0 or 1.
struct UNPACK_TABLE
{
  // Entry 5 (bits 0 and 2 set) is 0x10001: a 1 in byte 0 and a 1 in byte 2.
  uint64_t v[256];
  UNPACK_TABLE()
  {
    for (int b = 0; b < 256; ++b)
    {
      uint64_t x = 0;
      for (int k = 0; k < 8; ++k)
        if (b & (1 << k))
          x |= uint64_t(1) << (8 * k);
      v[b] = x;
    }
  }
};

// count bytes of 0/1 for samples [first, first + count) of a plane of depth samples.
int unpack(const uint64_t* plane, int depth, int first, int count, unsigned char* out)
{
  if (!out || count <= 0)
    return 0;
  // Zeroing the whole output first means that samples before 0 or past the depth, and a missing
  // plane, read as 0 without further work.
  std::memset(out, 0, static_cast<size_t>(count));
  // The range is clipped in long long, as first + count may exceed an int.
  long long begin = std::max<long long>(first, 0);
  long long end = std::min<long long>(static_cast<long long>(first) + count, depth);
  if (!plane || begin >= end)
    return 0;
  static const UNPACK_TABLE table;
  size_t words = (static_cast<size_t>(depth) + 63) / 64;
  // Output positions count from first, not from begin: with first = -4, sample 0 goes to byte 4.
  unsigned char* o = out + (begin - first);
  for (long long s = begin; s < end; s += 64, o += 64)
  {
    uint64_t w = extract64(plane, words, s) & low_bits(end - s);
    int n = static_cast<int>(std::min<long long>(64, end - s));
    // Each round unpacks a full 64 bytes, but the last may have fewer samples left. Going through
    // this buffer and copying n bytes keeps the write inside out.
    unsigned char bytes[64];
    for (int k = 0; k < 8; ++k)
    {
      uint64_t v = table.v[(w >> (8 * k)) & 0xff];
      std::memcpy(bytes + 8 * k, &v, 8);  // little-endian byte order puts bit k of the byte at byte k
    }
    std::memcpy(o, bytes, static_cast<size_t>(n));
  }
  return static_cast<int>(end - begin);
}

// Little-endian hosts only for the byte trick above; others take the slow way.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the unpack table assumes little-endian byte order");

// Answers from the log's index, or while it keeps none, from a transient one over the bit.
template <class F>
auto with_bit_index(const KRN_DATA_LOG& log, int bit, F f)
{
  // The bit must be one the log has, which the callers check first: the fallback hands its plane
  // straight to the index constructor. The transient index lives until f returns, so f must return
  // a plain value and not a pointer into the index.
  if (const KRN_TRANSITION_INDEX* index = log.get_transition_index(bit))
    return f(*index);
  return f(KRN_TRANSITION_INDEX(log.get_sample_words(bit), log.get_data_sample_depth(),
                                KRN_TRANSITION_INDEX::KRN_INDEX_CHANGES));
}

}  // namespace

KRN_DATA_LOG::KRN_DATA_LOG(KRN_DATA_TRIGGER* trigger, const std::string& name)
    : m_trigger(trigger), m_name(name), m_revision(next_revision())
{
  if (trigger)
    m_power_up = trigger->is_power_up_trigger();
}

// Defined here and not in the header because destroying the index set needs INDEXES to be a
// complete type.
KRN_DATA_LOG::~KRN_DATA_LOG() = default;

KRN_DATA_SIGNAL_SET* KRN_DATA_LOG::get_signal_set() const { return m_trigger ? m_trigger->get_signal_set() : nullptr; }

bool KRN_DATA_LOG::set_name(const char* name)
{
  if (!name || !*name || !krn_is_within_length(name, KRN_MAX_NAME_LENGTH))
    return false;
  if (m_trigger)
  {
    // Names are unique among the logs of one trigger. Finding this log itself is no clash, so
    // setting the name it already has succeeds.
    KRN_DATA_LOG* other = m_trigger->find_log(name);
    if (other && other != this)
      return false;
  }
  m_name = name;
  return true;
}

bool KRN_DATA_LOG::allocate(int width, int depth) { return reshape(width, depth, true); }

// Gives the log a new shape and resets its planes: all samples valid, no breaks, no trigger marks,
// connection statuses 0. With samples false, m_samples is left empty and the caller must put in a
// vector of the right size before anything is read; reshape_with_samples() does so. The name, the
// static tables and the trigger position are kept.
bool KRN_DATA_LOG::reshape(int width, int depth, bool samples)
{
  // Sizes are checked before anything is touched, so a refused shape leaves the log as it was.
  if (width < 0 || depth < 0 || width > MAX_LOG_WIDTH || depth > KRN_MAX_SAMPLE_DEPTH)
    return false;
  m_width = width;
  m_depth = depth;
  size_t words = static_cast<size_t>(words_per_bit());
  if (samples)
    m_samples.assign(words * static_cast<size_t>(width), 0);
  else
    m_samples.clear();
  m_valid.assign(words, ~uint64_t(0));
  // The last word may be partly used: at depth 70 there are two words, and the second keeps 70 -
  // 64 = 6 valid bits. Bits past the depth stay 0 in each plane.
  if (words)
    m_valid.back() = low_bits(depth - static_cast<long long>(words - 1) * 64);
  m_break.assign(words, 0);
  m_trigger_marks.assign(words, 0);
  m_connection.assign(static_cast<size_t>(width), 0);
  m_has_data = depth > 0 && width > 0;
  drop_indexes();
  return true;
}

bool KRN_DATA_LOG::is_data_available(bool acquiring_counts) const
{
  if (!m_has_data || m_depth <= 0)
    return false;
  return acquiring_counts || !m_acquiring;
}

void KRN_DATA_LOG::set_acquiring_data(bool on)
{
  // No index is kept while samples are still coming in: the cached ones go now, and indexes()
  // makes no new ones until the flag is off again. Change queries meanwhile build a transient
  // index per call.
  m_acquiring = on;
  if (on)
    drop_indexes();
}

bool KRN_DATA_LOG::get_bit(int bit, int sample) const
{
  if (bit < 0 || bit >= m_width || sample < 0 || sample >= m_depth)
    return false;
  // Planes lie one after another, each rounded up to whole words. At depth 100 a plane takes 2
  // words, so bit 3, sample 5 is at position 3 * 128 + 5 = 389.
  return bwd_test_bit(m_samples.data(), static_cast<size_t>(bit) * static_cast<size_t>(words_per_bit()) * 64 +
                                            static_cast<size_t>(sample));
}

bool KRN_DATA_LOG::is_bit_valid(int sample) const
{
  return sample >= 0 && sample < m_depth && bwd_test_bit(m_valid.data(), sample);
}

bool KRN_DATA_LOG::is_break_previous(int sample) const
{
  return sample >= 0 && sample < m_depth && bwd_test_bit(m_break.data(), sample);
}

bool KRN_DATA_LOG::is_bit_trigger(int sample) const
{
  return sample >= 0 && sample < m_depth && bwd_test_bit(m_trigger_marks.data(), sample);
}

int KRN_DATA_LOG::get_connection_status(int bit) const
{
  if (bit < 0 || bit >= static_cast<int>(m_connection.size()))
    return 0;
  return m_connection[static_cast<size_t>(bit)];
}

const uint64_t* KRN_DATA_LOG::get_sample_words(int bit) const
{
  if (bit < 0 || bit >= m_width)
    return nullptr;
  // The pointer covers words_per_bit() words and goes stale when the samples are reshaped or
  // swapped.
  return m_samples.data() + static_cast<size_t>(bit) * static_cast<size_t>(words_per_bit());
}

int KRN_DATA_LOG::get_bits(int bit, int first, int count, unsigned char* out) const
{
  // A bit the log lacks gives a null plane, for which unpack() still zeroes the output and returns
  // 0. The result counts the samples that lie inside the log.
  return unpack(get_sample_words(bit), m_depth, first, count, out);
}

int KRN_DATA_LOG::get_valid(int first, int count, unsigned char* out) const
{
  return unpack(m_valid.data(), m_depth, first, count, out);
}

int KRN_DATA_LOG::get_bit_words(int bit, int first, int count, uint64_t* out) const
{
  if (!out || count <= 0)
    return 0;
  // out must have room for count rounded up to whole words.
  size_t out_words = (static_cast<size_t>(count) + 63) / 64;
  const uint64_t* plane = get_sample_words(bit);
  long long end = static_cast<long long>(first) + count;
  size_t words = static_cast<size_t>(words_per_bit());
  for (size_t j = 0; j < out_words; ++j)
  {
    // Word j starts at sample first + 64 * j, which may be negative. With first = -10, count = 100
    // and depth 50, sample 0 lands at bit 10 of word 0, word 1 is masked to 0, and 50 is returned.
    long long s = first + static_cast<long long>(j) * 64;
    out[j] = plane ? extract64(plane, words, s) & low_bits(std::min<long long>(end, m_depth) - s) : 0;
  }
  long long inside = std::min<long long>(end, m_depth) - std::max<long long>(first, 0);
  return plane ? static_cast<int>(std::max<long long>(inside, 0)) : 0;
}

int KRN_DATA_LOG::get_bus_values(const int* members, int member_count, int first, int count, uint64_t* out) const
{
  if (!out || count <= 0 || member_count <= 0 || !members)
    return 0;
  // Each sample takes stride words in out, member k being bit k % 64 of word k / 64. With 70
  // members the stride is 2, and member 69 is bit 5 of the second word.
  size_t stride = (static_cast<size_t>(member_count) + 63) / 64;
  std::memset(out, 0, static_cast<size_t>(count) * stride * sizeof(uint64_t));
  size_t words = static_cast<size_t>(words_per_bit());
  long long end = std::min<long long>(static_cast<long long>(first) + count, m_depth);
  uint64_t block[64];
  // 64 members x 64 samples at a time: gather each member's 64 samples, transpose, store.
  const uint64_t* planes[64];
  for (int group = 0; group * 64 < member_count; ++group)
  {
    int in_group = std::min(64, member_count - group * 64);
    // Slots past the last member, and members that name no bit of the log, get a null plane and
    // read as 0.
    for (int k = 0; k < 64; ++k)
      planes[k] = k < in_group ? get_sample_words(members[group * 64 + k]) : nullptr;
    for (long long s = std::max<long long>(first, 0); s < end; s += 64)
    {
      uint64_t live = low_bits(end - s);
      uint64_t any = 0;
      for (int k = 0; k < 64; ++k)
      {
        block[k] = planes[k] ? extract64(planes[k], words, s) & live : 0;
        any |= block[k];
      }
      // The output is already zero, so a block with no set bit needs neither transpose nor store.
      if (!any)
        continue;
      bwd_transpose_64(block);
      int n = static_cast<int>(std::min<long long>(64, end - s));
      // One group fills one word of each sample, hence the step of stride between stores; the
      // other groups' words are left alone.
      uint64_t* o = out + static_cast<size_t>(s - first) * stride + static_cast<size_t>(group);
      for (int t = 0; t < n; ++t)
        o[static_cast<size_t>(t) * stride] = block[t];
    }
  }
  long long inside = end - std::max<long long>(first, 0);
  return static_cast<int>(std::max<long long>(inside, 0));
}

// ---------------------------------------------------------------- transitions

KRN_DATA_LOG::INDEXES* KRN_DATA_LOG::indexes() const
{
  // Null while acquiring tells the callers that there is no cache. Otherwise the set is made on
  // first use, even though the method is const.
  if (m_acquiring)
    return nullptr;
  if (!m_indexes)
  {
    m_indexes = std::make_unique<INDEXES>();
    m_indexes->bits.resize(static_cast<size_t>(m_width));
  }
  return m_indexes.get();
}

void KRN_DATA_LOG::drop_indexes()
{
  // Every index pointer handed out earlier dangles after this. The new revision lets a holder of
  // an older number see that the content may have changed.
  m_indexes.reset();
  m_revision = next_revision();
}

const KRN_TRANSITION_INDEX* KRN_DATA_LOG::get_transition_index(int bit) const
{
  INDEXES* x = bit >= 0 && bit < m_width ? indexes() : nullptr;
  if (!x)
    return nullptr;
  // Built on the first request for this bit and owned by the log; the pointer holds until the next
  // drop_indexes().
  auto& slot = x->bits[static_cast<size_t>(bit)];
  if (!slot)
    slot =
        std::make_unique<KRN_TRANSITION_INDEX>(get_sample_words(bit), m_depth, KRN_TRANSITION_INDEX::KRN_INDEX_CHANGES);
  return slot.get();
}

namespace
{
const KRN_TRANSITION_INDEX* plane_index(std::unique_ptr<KRN_TRANSITION_INDEX>& slot, const std::vector<uint64_t>& plane,
                                        int depth, KRN_TRANSITION_INDEX::KRN_INDEX_KIND kind)
{
  if (!slot)
    slot = std::make_unique<KRN_TRANSITION_INDEX>(plane.data(), depth, kind);
  return slot.get();
}
}  // namespace

const KRN_TRANSITION_INDEX* KRN_DATA_LOG::get_validity_index() const
{
  INDEXES* x = indexes();
  return x ? plane_index(x->validity, m_valid, m_depth, KRN_TRANSITION_INDEX::KRN_INDEX_CHANGES) : nullptr;
}

const KRN_TRANSITION_INDEX* KRN_DATA_LOG::get_break_index() const
{
  INDEXES* x = indexes();
  return x ? plane_index(x->breaks, m_break, m_depth, KRN_TRANSITION_INDEX::KRN_INDEX_SET_BITS) : nullptr;
}

const KRN_TRANSITION_INDEX* KRN_DATA_LOG::get_trigger_mark_index() const
{
  INDEXES* x = indexes();
  return x ? plane_index(x->marks, m_trigger_marks, m_depth, KRN_TRANSITION_INDEX::KRN_INDEX_SET_BITS) : nullptr;
}

int KRN_DATA_LOG::get_next_change(int bit, int sample) const
{
  // The depth stands for "no further change", which is also the answer for a bit the log lacks;
  // get_previous_change() uses -1 in the same way.
  if (bit < 0 || bit >= m_width)
    return m_depth;
  return with_bit_index(*this, bit, [sample](const KRN_TRANSITION_INDEX& x) { return x.get_next(sample); });
}

int KRN_DATA_LOG::get_previous_change(int bit, int sample) const
{
  if (bit < 0 || bit >= m_width)
    return -1;
  return with_bit_index(*this, bit, [sample](const KRN_TRANSITION_INDEX& x) { return x.get_previous(sample); });
}

bool KRN_DATA_LOG::has_change(int bit, int first, int end) const
{
  if (first >= end)
    return false;
  int next = get_next_change(bit, first);
  // end may lie past the depth, so the result is also held against m_depth, which means that no
  // change was found.
  return next < end && next < m_depth;
}

int KRN_DATA_LOG::count_changes(int bit, int first, int end) const
{
  if (bit < 0 || bit >= m_width)
    return 0;
  return with_bit_index(*this, bit, [first, end](const KRN_TRANSITION_INDEX& x) { return x.count(first, end); });
}

bool KRN_DATA_LOG::get_value(int bit, int sample, int* next_change) const
{
  // The search starts one past the sample read, and at 0 for any negative sample. A sample at or
  // past the depth is answered directly, which also keeps the + 1 from overflowing.
  if (next_change)
    *next_change = sample >= m_depth ? m_depth : get_next_change(bit, std::max(sample, -1) + 1);
  return get_bit(bit, sample);
}

int KRN_DATA_LOG::get_next_change(const std::vector<int>& members, int sample) const
{
  // The depth is neutral for the minimum: an empty list, or members that never change, give the
  // depth.
  int next = m_depth;
  for (int bit : members)
    next = std::min(next, get_next_change(bit, sample));
  return next;
}

int KRN_DATA_LOG::get_previous_change(const std::vector<int>& members, int sample) const
{
  int previous = -1;
  for (int bit : members)
    previous = std::max(previous, get_previous_change(bit, sample));
  return previous;
}

KRN_TRANSITION_INDEX KRN_DATA_LOG::make_change_index(const std::vector<int>& members) const
{
  // Bits the log lacks are left out of the union. The index is returned by value and not cached,
  // so a caller with many queries should keep it.
  std::vector<const uint64_t*> planes;
  for (int bit : members)
    if (const uint64_t* plane = get_sample_words(bit))
      planes.push_back(plane);
  return KRN_TRANSITION_INDEX::make_union(planes, m_depth);
}

// ---------------------------------------------------------------- the rest

void KRN_DATA_LOG::remove()
{
  if (m_trigger)
    m_trigger->remove_log(this);  // deletes this
}

KRN_DATA_MNEMONICS_TABLE* KRN_DATA_LOG::create_static_plugin_mnemonics_table(int width, int index)
{
  if (width < 1 || width > KRN_MAX_BUS_WIDTH || index < 0)
    return nullptr;
  // A second table at the same index replaces and deletes the first, so pointers to the old one
  // become invalid.
  auto& slot = m_static_tables[index];
  slot = std::make_unique<KRN_DATA_MNEMONICS_TABLE>("plugin_table_" + std::to_string(index), width);
  return slot.get();
}

KRN_DATA_MNEMONICS_TABLE* KRN_DATA_LOG::get_static_plugin_mnemonics_table(int index) const
{
  auto it = m_static_tables.find(index);
  return it == m_static_tables.end() ? nullptr : it->second.get();
}

bool KRN_DATA_LOG::same_content(const KRN_DATA_LOG& o) const
{
  // Words can be compared whole because bits past the depth are kept at 0. The trigger, the
  // acquiring flag, the revision and the cached indexes take no part.
  if (m_name != o.m_name || m_power_up != o.m_power_up || m_width != o.m_width || m_depth != o.m_depth ||
      m_trigger_position != o.m_trigger_position || m_has_data != o.m_has_data || m_samples != o.m_samples ||
      m_valid != o.m_valid || m_break != o.m_break || m_trigger_marks != o.m_trigger_marks ||
      m_connection != o.m_connection || m_static_tables.size() != o.m_static_tables.size() ||
      m_flag_values != o.m_flag_values || m_counter_values != o.m_counter_values || m_state_value != o.m_state_value || m_skip != o.m_skip)
    return false;
  // The table counts are known to be equal here, so finding each of this log's indexes in the
  // other proves that both have the same set.
  for (const auto& kv : m_static_tables)
  {
    auto it = o.m_static_tables.find(kv.first);
    if (it == o.m_static_tables.end() || !(*kv.second == *it->second))
      return false;
  }
  return true;
}
