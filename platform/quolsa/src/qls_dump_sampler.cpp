#include "quolsa/qls_dump_sampler.h"

#include <vcd/vcd_reader_direct.h>

#include <algorithm>
#include <cstring>

namespace
{

std::vector<std::string> split(const std::string& text, char separator)
{
  std::vector<std::string> parts;
  std::string part;
  for (char c : text)
  {
    if (c == separator)
    {
      parts.push_back(part);
      part.clear();
    }
    else
    {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

// "dump.vcd:12: why", or "dump.vcd: why" without a line.
std::string error_text(const std::string& path, const VCD_ERROR& e)
{
  return path + (e.m_line > 0 ? ":" + std::to_string(e.m_line) : std::string()) + ": " + e.m_message;
}

}  // namespace

QLS_DUMP_SAMPLER::QLS_DUMP_SAMPLER() = default;
QLS_DUMP_SAMPLER::~QLS_DUMP_SAMPLER() = default;

bool QLS_DUMP_SAMPLER::open(const std::string& path, const std::string& top_scope, std::string* error)
{
  VCD_ERROR e;
  m_path = path;
  if (!m_reader.open_file(path, &e))
  {
    if (error)
      *error = e.m_line > 0 ? error_text(path, e) : e.m_message;
    return false;
  }
  const VCD_HEADER& h = m_reader.get_header();
  m_top.clear();
  for (const std::string& part : split(top_scope, '.'))
  {
    if (part.empty())
      continue;
    if (!m_top.empty())
      m_top += '|';
    m_top += part;
  }
  bool top_found = m_top.empty();
  for (std::size_t s = 0; s < h.m_scopes.size() && !top_found; ++s)
    top_found = h.get_scope_path(static_cast<int>(s), '|') == m_top;
  if (!top_found)
  {
    if (error)
      *error = path + ": the dump has no scope " + top_scope;
    return false;
  }
  m_names = std::make_unique<VCD_NODE_NAMES>(h);
  m_watch.assign(h.m_signals.size(), {});
  m_single.assign(h.m_signals.size(), VCD_TARGET_NONE);
  return true;
}

int QLS_DUMP_SAMPLER::resolve(const std::string& node_name)
{
  const auto known = m_slots_by_name.find(node_name);
  if (known != m_slots_by_name.end())
    return known->second;
  // Each level may be written "entity:instance"; the dump knows the instance.
  std::vector<std::string> parts = split(node_name, '|');
  std::string prefix;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i)
  {
    const std::size_t colon = parts[i].rfind(':');
    if (!prefix.empty())
      prefix += '|';
    prefix += colon != std::string::npos ? parts[i].substr(colon + 1) : parts[i];
  }
  // Below the design's top scope first, then from the dump's root.
  VCD_NODE_BIT bit;
  const std::string below_top = m_top.empty() || prefix.empty() ? m_top : m_top + '|' + prefix;
  if (!(!m_top.empty() && m_names->find(below_top, parts.back(), &bit)) && !m_names->find(prefix, parts.back(), &bit))
    return -1;
  const VCD_HEADER& h = m_reader.get_header();
  const VCD_VARIABLE& variable = h.m_variables[static_cast<std::size_t>(bit.m_variable)];
  const int slot = add_external_slot();
  std::vector<RUN>& runs = m_watch[static_cast<std::size_t>(variable.m_signal)];
  if (!runs.empty() && runs.back().m_from + runs.back().m_length == bit.m_offset &&
      runs.back().m_to + runs.back().m_length == slot)
    ++runs.back().m_length;
  else
    runs.push_back({bit.m_offset, slot, 1});
  int& single = m_single[static_cast<std::size_t>(variable.m_signal)];
  single = runs.size() == 1 && runs[0].m_length == 1 && runs[0].m_from == 0 ? runs[0].m_to : VCD_TARGET_SIGNAL;
  m_slots_by_name[node_name] = slot;
  return slot;
}

int QLS_DUMP_SAMPLER::add_external_slot()
{
  const int slot = m_slot_count++;
  const std::size_t words = (static_cast<std::size_t>(m_slot_count) + 63) / 64;
  m_now.resize(words, 0);
  m_next.resize(words, 0);
  return slot;
}

void QLS_DUMP_SAMPLER::set_external(int slot, bool value)
{
  if (slot < 0 || slot >= m_slot_count)
    return;
  const std::size_t w = static_cast<std::size_t>(slot) / 64;
  const uint64_t bit = uint64_t{1} << (slot % 64);
  m_now[w] = value ? m_now[w] | bit : m_now[w] & ~bit;
  m_next[w] = value ? m_next[w] | bit : m_next[w] & ~bit;
}

void QLS_DUMP_SAMPLER::add_consumer(QLS_DUMP_CONSUMER* consumer, int clock_slot, const std::vector<int>& slots)
{
  CONSUMER c;
  c.m_consumer = consumer;
  c.m_clock = clock_slot;
  for (std::size_t i = 0; i < slots.size(); ++i)
  {
    if (slots[i] < 0)
      continue;
    if (!c.m_gather.empty())
    {
      RUN& last = c.m_gather.back();
      if (last.m_from + last.m_length == slots[i] && last.m_to + last.m_length == static_cast<int>(i))
      {
        ++last.m_length;
        continue;
      }
    }
    c.m_gather.push_back({slots[i], static_cast<int>(i), 1});
  }
  c.m_sample.assign(std::max<std::size_t>(1, (slots.size() + 63) / 64), 0);
  m_consumers.push_back(std::move(c));
}

namespace
{

// `length` bits (1 to 64) of `words` from bit `from`.
inline uint64_t get_bits(const uint64_t* words, unsigned from, unsigned length)
{
  const unsigned w = from / 64, b = from % 64;
  uint64_t v = words[w] >> b;
  if (b + length > 64)
    v |= words[w + 1] << (64 - b);
  return length == 64 ? v : v & ((uint64_t{1} << length) - 1);
}

// Puts `length` bits (1 to 64) of v into `words` from bit `to`.
inline void put_bits(uint64_t* words, unsigned to, unsigned length, uint64_t v)
{
  const unsigned w = to / 64, b = to % 64;
  const uint64_t mask = length == 64 ? ~uint64_t{0} : (uint64_t{1} << length) - 1;
  words[w] = (words[w] & ~(mask << b)) | (v << b);
  if (b + length > 64)
  {
    const unsigned high = b + length - 64;
    words[w + 1] = (words[w + 1] & ~((uint64_t{1} << high) - 1)) | (v >> (64 - b));
  }
}

// Copies `length` bits, 64 at a time.
inline void copy_bits(uint64_t* to_words, int to, const uint64_t* from_words, int from, int length)
{
  unsigned t = static_cast<unsigned>(to), f = static_cast<unsigned>(from), left = static_cast<unsigned>(length);
  while (left > 0)
  {
    const unsigned n = left < 64 ? left : 64;
    put_bits(to_words, t, n, get_bits(from_words, f, n));
    t += n;
    f += n;
    left -= n;
  }
}

}  // namespace

void QLS_DUMP_SAMPLER::on_bits_of_runs(int signal, const uint64_t* ones)
{
  for (const RUN& run : m_watch[static_cast<std::size_t>(signal)])
  {
    copy_bits(m_next.data(), run.m_to, ones, run.m_from, run.m_length);
  }
}

// The reader hands this sampler bits; a value as characters would come the
// same way.
void QLS_DUMP_SAMPLER::on_value(int signal, const char* value)
{
  const std::size_t width = std::strlen(value);
  std::vector<uint64_t> ones((width + 63) / 64, 0);
  for (std::size_t i = 0; i < width; ++i)
    if (value[width - 1 - i] == '1')
      ones[i / 64] |= uint64_t{1} << (i % 64);
  on_bits(signal, ones.data());
}

// The changes of one time are all read: hand out the edges it holds, with
// the values before it, then take its values. While dumping is off there
// are none: the values are only taken.
void QLS_DUMP_SAMPLER::finish_time()
{
  if (m_started && !m_dump_off)
  {
    const uint64_t* now = m_now.data();
    for (CONSUMER& c : m_consumers)
    {
      if (c.m_clock < 0)
        continue;
      const unsigned clock = static_cast<unsigned>(c.m_clock);
      if (((now[clock / 64] >> (clock % 64)) & 1) != 0 || ((m_next[clock / 64] >> (clock % 64)) & 1) == 0)
        continue;
      // The runs cover the same sample bits each time; the others stay 0.
      uint64_t* sample = c.m_sample.data();
      for (const RUN& run : c.m_gather)
        copy_bits(sample, run.m_to, now, run.m_from, run.m_length);
      c.m_consumer->on_edge(sample, m_time);
      m_edge_given = true;
    }
  }
  // The values of this time, all words at once: a word holds 64 slots, and
  // copying them costs less than keeping note of the changed ones would.
  if (!m_now.empty())
    std::memcpy(m_now.data(), m_next.data(), m_now.size() * sizeof(uint64_t));
  m_started = true;
}

void QLS_DUMP_SAMPLER::on_dump_enabled(bool enabled)
{
  if (!enabled)
  {
    // The edges of the changes before $dumpoff are the design's; from here
    // to the end of the time of $dumpon nothing is sampled.
    if (!m_dump_off && m_open_time)
      finish_time();
    m_dump_off = true;
    m_resuming = false;
  }
  else if (m_dump_off)
  {
    m_resuming = true;
  }
}

bool QLS_DUMP_SAMPLER::on_time(uint64_t time)
{
  if (m_open_time)
  {
    finish_time();
    m_open_time = false;
    if (m_resuming)
    {
      // The values of the time dumping came on again start the values anew.
      m_dump_off = false;
      m_resuming = false;
    }
    // Only an edge changes what a consumer knows.
    const bool edge = m_edge_given;
    m_edge_given = false;
    if (edge && m_pause && (*m_pause)())
      return false;
  }
  m_open_time = true;
  m_time = time;
  return true;
}

QLS_DUMP_SAMPLER::RESULT QLS_DUMP_SAMPLER::advance(const std::function<bool()>& pause)
{
  if (!m_error.empty())
    return FAILED;
  if (m_ended)
    return ENDED;
  m_pause = &pause;
  VCD_ERROR e;
  const VCD_READ_RESULT r = m_reader.read_changes_direct(this, &e);
  m_pause = nullptr;
  if (r == VCD_READ_STOPPED)
    return PAUSED;
  if (r == VCD_READ_FAILED)
  {
    m_error = error_text(m_path, e);
    return FAILED;
  }
  if (m_open_time)
  {
    finish_time();
    m_open_time = false;
  }
  m_ended = true;
  return ENDED;
}
