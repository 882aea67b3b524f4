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
  m_watch[static_cast<std::size_t>(variable.m_signal)].push_back({slot, variable.m_width - 1 - bit.m_offset});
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
  if (m_dump_off)
  {
    // No sample of the design: the values are taken without edges.
    for (const auto& watched : m_watch[static_cast<std::size_t>(signal)])
      m_value[static_cast<std::size_t>(watched.first)] = value[watched.second] == '1' ? 1 : 0;
    return;
  }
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
