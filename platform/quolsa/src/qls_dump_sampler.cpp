#include "quolsa/qls_dump_sampler.h"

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

// "name[12]" into "name" and 12; false when the text has no such bit.
bool split_bit(const std::string& text, std::string* base, long long* bit)
{
  if (text.size() < 4 || text.back() != ']')
    return false;
  const std::size_t open = text.rfind('[');
  if (open == std::string::npos || open == 0 || open + 2 > text.size() - 1)
    return false;
  long long value = 0;
  for (std::size_t i = open + 1; i + 1 < text.size(); ++i)
  {
    if (text[i] < '0' || text[i] > '9' || value > (1LL << 40))
      return false;
    value = value * 10 + (text[i] - '0');
  }
  *base = text.substr(0, open);
  *bit = value;
  return true;
}

}  // namespace

QLS_DUMP_SAMPLER::QLS_DUMP_SAMPLER() = default;
QLS_DUMP_SAMPLER::~QLS_DUMP_SAMPLER() = default;

bool QLS_DUMP_SAMPLER::open(const std::string& path, const std::string& top_scope, std::string* error)
{
  VCD_ERROR e;
  if (!m_reader.open_file(path, &e))
  {
    if (error)
      *error = e.m_line > 0 ? path + ":" + std::to_string(e.m_line) + ": " + e.m_message : e.m_message;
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
  for (std::size_t v = 0; v < h.m_variables.size(); ++v)
  {
    if (h.m_variables[v].m_signal < 0)
      continue;
    const std::string full = h.get_full_name(static_cast<int>(v), '|');
    m_absolute.emplace(full, static_cast<int>(v));
    if (!m_top.empty() && full.size() > m_top.size() + 1 && full.compare(0, m_top.size(), m_top) == 0 &&
        full[m_top.size()] == '|')
      m_relative.emplace(full.substr(m_top.size() + 1), static_cast<int>(v));
  }
  m_watch.assign(h.m_signals.size(), {});
  return true;
}

int QLS_DUMP_SAMPLER::resolve(const std::string& node_name)
{
  const auto known = m_slots_by_name.find(node_name);
  if (known != m_slots_by_name.end())
    return known->second;
  // Each level may be written "entity:instance"; the dump knows the instance.
  std::vector<std::string> parts = split(node_name, '|');
  for (std::string& part : parts)
  {
    const std::size_t colon = part.rfind(':');
    if (colon != std::string::npos)
      part = part.substr(colon + 1);
  }
  std::string leaf = parts.back();
  std::string base = leaf;
  long long bit = -1;
  const bool has_bit = split_bit(leaf, &base, &bit);
  std::string prefix;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i)
    prefix += parts[i] + "|";

  const VCD_HEADER& h = m_reader.get_header();
  auto position = [&](int variable, int* pos)
  {
    const VCD_VARIABLE& v = h.m_variables[static_cast<std::size_t>(variable)];
    if (!has_bit)
    {
      *pos = 0;
      return v.m_width == 1;
    }
    long long msb = v.m_width - 1, lsb = 0;
    if (v.m_has_range)
    {
      msb = v.m_msb;
      lsb = v.m_lsb;
    }
    if (bit < std::min(msb, lsb) || bit > std::max(msb, lsb))
      return false;
    *pos = static_cast<int>(msb >= lsb ? msb - bit : bit - msb);
    return true;
  };
  int variable = -1, pos = 0;
  for (const std::multimap<std::string, int>* names : {&m_relative, &m_absolute})
  {
    for (const std::string& key : {prefix + base, prefix + leaf})
    {
      auto range = names->equal_range(key);
      for (auto it = range.first; it != range.second && variable < 0; ++it)
        if (position(it->second, &pos))
          variable = it->second;
      if (variable >= 0)
        break;
    }
    if (variable >= 0)
      break;
  }
  if (variable < 0)
    return -1;
  const int slot = add_external_slot();
  m_watch[static_cast<std::size_t>(h.m_variables[static_cast<std::size_t>(variable)].m_signal)].push_back({slot, pos});
  m_slots_by_name[node_name] = slot;
  return slot;
}

int QLS_DUMP_SAMPLER::add_external_slot()
{
  m_value.push_back(0);
  m_pending.push_back(0);
  m_dirty.push_back(0);
  return static_cast<int>(m_value.size()) - 1;
}

void QLS_DUMP_SAMPLER::set_external(int slot, bool value)
{
  if (slot >= 0 && slot < static_cast<int>(m_value.size()) && slot != m_zero_slot)
    m_value[static_cast<std::size_t>(slot)] = value ? 1 : 0;
}

void QLS_DUMP_SAMPLER::add_consumer(QLS_DUMP_CONSUMER* consumer, int clock_slot, const std::vector<int>& slots)
{
  m_gather_ready = false;
  CONSUMER c;
  c.m_consumer = consumer;
  c.m_clock = clock_slot;
  c.m_slots = slots;
  c.m_sample.assign(std::max<std::size_t>(1, (slots.size() + 63) / 64), 0);
  m_consumers.push_back(std::move(c));
}

void QLS_DUMP_SAMPLER::on_value(int signal, const char* value)
{
  for (const auto& watched : m_watch[static_cast<std::size_t>(signal)])
  {
    const std::size_t slot = static_cast<std::size_t>(watched.first);
    m_pending[slot] = value[watched.second] == '1' ? 1 : 0;
    if (!m_dirty[slot])
    {
      m_dirty[slot] = 1;
      m_dirty_list.push_back(watched.first);
    }
  }
}

// The changes of one time are all read: hand out the edges it holds, with
// the values before it, then take its values.
void QLS_DUMP_SAMPLER::finish_time()
{
  if (!m_gather_ready)
  {
    // A slot that always reads 0, for the consumers' -1 slots.
    m_zero_slot = add_external_slot();
    for (CONSUMER& c : m_consumers)
    {
      c.m_gather.clear();
      for (int slot : c.m_slots)
        c.m_gather.push_back(static_cast<uint32_t>(slot >= 0 ? slot : m_zero_slot));
    }
    m_gather_ready = true;
  }
  if (m_started)
  {
    for (CONSUMER& c : m_consumers)
    {
      if (c.m_clock < 0)
        continue;
      const std::size_t clock = static_cast<std::size_t>(c.m_clock);
      const bool now = m_value[clock] != 0;
      const bool next = m_dirty[clock] ? m_pending[clock] != 0 : now;
      if (now || !next)
        continue;
      // Slot -1 reads the value kept at the end of m_value, always 0.
      const uint8_t* values = m_value.data();
      const std::size_t n = c.m_slots.size();
      for (std::size_t w = 0; w * 64 < n; ++w)
      {
        uint64_t word = 0;
        const std::size_t end = std::min(n, w * 64 + 64);
        for (std::size_t i = w * 64; i < end; ++i)
          word |= static_cast<uint64_t>(values[c.m_gather[i]]) << (i & 63);
        c.m_sample[w] = word;
      }
      c.m_consumer->on_edge(c.m_sample.data(), m_time);
    }
  }
  for (int slot : m_dirty_list)
  {
    m_value[static_cast<std::size_t>(slot)] = m_pending[static_cast<std::size_t>(slot)];
    m_dirty[static_cast<std::size_t>(slot)] = 0;
  }
  m_dirty_list.clear();
  m_started = true;
}

bool QLS_DUMP_SAMPLER::on_time(uint64_t time)
{
  if (m_open_time)
  {
    finish_time();
    m_open_time = false;
    if (m_pause && (*m_pause)())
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
  const VCD_READ_RESULT r = m_reader.read_changes(this, &e);
  m_pause = nullptr;
  if (r == VCD_READ_STOPPED)
    return PAUSED;
  if (r == VCD_READ_FAILED)
  {
    m_error = e.get_text();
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
