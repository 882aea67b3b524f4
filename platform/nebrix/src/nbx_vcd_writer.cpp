// The value change dump: IEEE 1364 text, every variable a wire in the scope
// its node's hierarchical name gives, the first sample under $dumpvars,
// then only the changes. Changes are found 64 samples at a time from the
// packed words: a bit changes at a sample where it differs from the sample
// before, and every variable changes where validity does (an invalid sample
// reads x).
#include "nbx_export_columns.h"
#include "nbx_export_output.h"

#include <bitword/bwd_bits.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace
{

__extension__ typedef unsigned __int128 NBX_UINT128;

// The dump's time unit is 10^m_power ps; sample s is at time_of(s).
class TIMEBASE
{
public:
  static constexpr int MAX_POWER = 14;  // 100 s

  TIMEBASE(int64_t interval, int depth) : m_interval(interval)
  {
    // The coarsest unit that keeps every sample time exact...
    while (m_power < MAX_POWER && interval % power_of_ten(m_power + 1) == 0)
      ++m_power;
    m_step = static_cast<uint64_t>(interval / power_of_ten(m_power));
    // ... unless the last time would not fit 63 bits (what readers keep a
    // time in): then a coarser one, each time rounded to the nearest unit.
    while (m_power < MAX_POWER && NBX_UINT128(depth) * static_cast<uint64_t>(interval) / unit() > INT64_MAX)
    {
      ++m_power;
      m_exact = false;
    }
  }

  bool is_exact() const { return m_exact; }
  uint64_t time_of(int sample) const
  {
    if (m_exact)
      return static_cast<uint64_t>(sample) * m_step;
    const NBX_UINT128 ps = NBX_UINT128(static_cast<uint64_t>(sample)) * static_cast<uint64_t>(m_interval);
    return static_cast<uint64_t>((ps + unit() / 2) / unit());
  }
  std::string text() const
  {
    static const char* const UNITS[] = {"ps", "ns", "us", "ms", "s"};
    static const char* const FACTORS[] = {"1", "10", "100"};
    return std::string(FACTORS[m_power % 3]) + " " + UNITS[m_power / 3];
  }

private:
  static int64_t power_of_ten(int power)
  {
    int64_t p = 1;
    for (int i = 0; i < power; ++i)
      p *= 10;
    return p;
  }
  uint64_t unit() const { return static_cast<uint64_t>(power_of_ten(m_power)); }

  int64_t m_interval;
  int m_power = 0;
  uint64_t m_step = 1;
  bool m_exact = true;
};

// Identifier codes: printable characters without '$', which starts the
// dump's keywords; the first 93 variables get one character, then two...
std::string identifier(int index)
{
  static const std::string ALPHABET = []()
  {
    std::string a;
    for (char c = 33; c <= 126; ++c)
      if (c != '$')
        a += c;
    return a;
  }();
  const int base = static_cast<int>(ALPHABET.size());
  std::string code;
  for (int n = index;; n = n / base - 1)
  {
    code += ALPHABET[static_cast<std::size_t>(n % base)];
    if (n < base)
      break;
  }
  return code;
}

// A name as one word of the dump: no blanks, and no '$' that could start a
// keyword.
std::string vcd_word(const std::string& text)
{
  std::string word = text.empty() ? std::string("_") : text;
  for (char& c : word)
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '$')
      c = '_';
  return word;
}

// The parts of a hierarchical name between '|' separators (empty parts
// dropped); at least one.
std::vector<std::string> name_parts(const std::string& name)
{
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;)
  {
    const std::size_t bar = name.find('|', start);
    const std::string part = name.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (!part.empty())
      parts.push_back(vcd_word(part));
    if (bar == std::string::npos)
      break;
    start = bar + 1;
  }
  if (parts.empty())
    parts.push_back("_");
  return parts;
}

struct SLOT
{
  const uint64_t* m_words = nullptr;  // null: not connected (z)
  uint64_t m_invert = 0;
  uint64_t m_current = 0;   // this block's samples
  uint64_t m_previous = 0;  // bit 0: the sample before the block
};

// A 1-bit variable as the change lines write it (m_words null for any
// other variable).
struct SCALAR
{
  const uint64_t* m_words = nullptr;
  uint64_t m_invert = 0;
  uint64_t m_current = 0;
  uint64_t m_code = 0;       // the code and '\n', as bytes
  std::size_t m_length = 0;  // of the line
};

struct VARIABLE
{
  std::string m_code;
  std::string m_name;  // the last part of the hierarchical name
  int m_scope = 0;
  int m_first_slot = 0;  // its bits, most significant first
  int m_width = 0;
};

struct SCOPE
{
  std::string m_name;
  std::vector<int> m_variables;
  std::vector<int> m_children;
  std::map<std::string, int> m_child_by_name;
};

class VCD_WRITER
{
public:
  VCD_WRITER(const NBX_DATA_LOG_EXPORTER::COLUMNS& columns, bool split_buses, int64_t interval, NBX_EXPORT_OUTPUT* out)
      : m_columns(columns), m_interval(interval), m_timebase(interval, columns.m_depth), m_out(out)
  {
    m_scopes.push_back(SCOPE());
    m_scopes[0].m_name = vcd_word(columns.m_top.empty() ? std::string("top") : columns.m_top);
    for (const NBX_EXPORT_COLUMN& column : columns.m_columns)
    {
      if (column.m_is_bus && !split_buses)
      {
        add_variable(column.m_name, column.m_bits);
        continue;
      }
      for (const NBX_EXPORT_BIT& bit : column.m_bits)
        add_variable(column.m_is_bus ? bit.m_name : column.m_name, std::vector<NBX_EXPORT_BIT>(1, bit));
    }
    for (const VARIABLE& v : m_variables)
    {
      m_max_line += 1 + static_cast<std::size_t>(v.m_width) + 1 + v.m_code.size() + 1 + sizeof(uint64_t);
      SCALAR scalar;
      const SLOT& slot = m_slots[static_cast<std::size_t>(v.m_first_slot)];
      if (v.m_width == 1 && v.m_code.size() + 1 <= sizeof scalar.m_code)
      {
        scalar.m_words = slot.m_words;
        scalar.m_invert = slot.m_invert;
        std::memcpy(&scalar.m_code, (v.m_code + '\n').data(), v.m_code.size() + 1);
        scalar.m_length = 2 + v.m_code.size();
      }
      m_scalars.push_back(scalar);
    }
  }

  bool write(NBX_EXPORT_PROGRESS* progress)
  {
    write_header();
    const int depth = m_columns.m_depth;
    // Whole groups of 64 variables (the ones past the last change never).
    m_changes.assign((m_variables.size() + 63) / 64 * 64, 0);
    m_group_changes.assign(m_changes.size() / 64, 0);
    uint64_t previous_valid = 0;
    for (int first = 0; first < depth; first += 64)
    {
      if (!progress->at(first))
        return false;
      const std::size_t block = static_cast<std::size_t>(first / 64);
      const int count = std::min(64, depth - first);
      uint64_t in_log = count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
      const uint64_t valid = m_columns.m_valid[block];
      const uint64_t valid_before = (valid << 1) | previous_valid;
      const uint64_t valid_changes = valid ^ valid_before;
      const uint64_t both_valid = valid & valid_before;
      previous_valid = valid >> 63;
      for (SLOT& slot : m_slots)
        if (slot.m_words)
          slot.m_current = slot.m_words[block] ^ slot.m_invert;
      for (SCALAR& scalar : m_scalars)
        if (scalar.m_words)
          scalar.m_current = scalar.m_words[block] ^ scalar.m_invert;
      if (first == 0)
      {
        write_first_values(valid & 1);
        in_log &= ~uint64_t(1);
      }
      // Where each variable changes in the block, then turned around: for
      // each sample, which of 64 variables change there.
      uint64_t any = 0;
      for (std::size_t v = 0; v < m_variables.size(); ++v)
      {
        uint64_t changes = valid_changes;
        const VARIABLE& variable = m_variables[v];
        for (int s = variable.m_first_slot; s < variable.m_first_slot + variable.m_width; ++s)
        {
          SLOT& slot = m_slots[static_cast<std::size_t>(s)];
          if (!slot.m_words)
            continue;
          changes |= (slot.m_current ^ ((slot.m_current << 1) | slot.m_previous)) & both_valid;
          slot.m_previous = slot.m_current >> 63;
        }
        changes &= in_log;
        any |= changes;
        m_changes[v] = changes;
      }
      if (!any)
        continue;
      // The rest of the last group held last block's samples.
      std::fill(m_changes.begin() + static_cast<std::ptrdiff_t>(m_variables.size()), m_changes.end(), 0);
      const std::size_t groups = m_changes.size() / 64;
      for (std::size_t g = 0; g < groups; ++g)
      {
        uint64_t* at = &m_changes[64 * g];
        uint64_t group_any = 0;
        for (int j = 0; j < 64; ++j)
          group_any |= at[j];
        if (group_any)
          bwd_transpose_64(at);
        m_group_changes[g] = group_any;
      }
      for (; any; any &= any - 1)
      {
        const int k = bwd_ctz(any);
        char* const start = m_out->reserve(m_max_line + 48);
        char* p = start;
        *p++ = '#';
        p += nbx_format_decimal(m_timebase.time_of(first + k), p);
        *p++ = '\n';
        const bool is_valid = (valid >> k) & 1;
        for (std::size_t g = 0; g < groups; ++g)
        {
          if (!((m_group_changes[g] >> k) & 1))
            continue;
          for (uint64_t changed = m_changes[64 * g + static_cast<std::size_t>(k)]; changed; changed &= changed - 1)
          {
            const std::size_t v = 64 * g + static_cast<std::size_t>(bwd_ctz(changed));
            const SCALAR& scalar = m_scalars[v];
            if (scalar.m_words && is_valid)
            {
              // A connected 1-bit variable: its value, then its code and
              // the line end, copied as one word.
              *p = static_cast<char>('0' + ((scalar.m_current >> k) & 1));
              std::memcpy(p + 1, &scalar.m_code, sizeof scalar.m_code);
              p += scalar.m_length;
            }
            else
              p = write_value(m_variables[v], k, is_valid, p);
          }
        }
        m_out->advance(static_cast<std::size_t>(p - start));
      }
      if (m_out->is_failed())
        return false;
    }
    m_out->put("#" + decimal(m_timebase.time_of(depth)) + "\n");
    return progress->done();
  }

private:
  static std::string decimal(NBX_INT128 value)
  {
    char text[48];
    return std::string(text, static_cast<std::size_t>(nbx_format_decimal(value, text)));
  }

  void add_variable(const std::string& name, const std::vector<NBX_EXPORT_BIT>& bits)
  {
    const std::vector<std::string> parts = name_parts(name);
    int scope = 0;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
    {
      auto found = m_scopes[static_cast<std::size_t>(scope)].m_child_by_name.find(parts[i]);
      if (found != m_scopes[static_cast<std::size_t>(scope)].m_child_by_name.end())
      {
        scope = found->second;
        continue;
      }
      const int child = static_cast<int>(m_scopes.size());
      m_scopes.push_back(SCOPE());
      m_scopes.back().m_name = parts[i];
      m_scopes[static_cast<std::size_t>(scope)].m_children.push_back(child);
      m_scopes[static_cast<std::size_t>(scope)].m_child_by_name[parts[i]] = child;
      scope = child;
    }
    VARIABLE variable;
    variable.m_code = identifier(static_cast<int>(m_variables.size()));
    variable.m_name = parts.back();
    variable.m_scope = scope;
    variable.m_first_slot = static_cast<int>(m_slots.size());
    variable.m_width = static_cast<int>(bits.size());
    for (const NBX_EXPORT_BIT& bit : bits)
    {
      SLOT slot;
      slot.m_words = bit.m_words;
      slot.m_invert = bit.m_invert;
      m_slots.push_back(slot);
    }
    m_scopes[static_cast<std::size_t>(scope)].m_variables.push_back(static_cast<int>(m_variables.size()));
    m_variables.push_back(variable);
  }

  void write_header()
  {
    std::string comment;
    if (!m_columns.m_clock_name.empty())
      comment += "clock " + vcd_word(m_columns.m_clock_name) + ", ";
    comment += "sample period " + decimal(m_interval) + " ps, " + decimal(m_columns.m_depth) +
               " samples, trigger at sample " + decimal(m_columns.m_trigger);
    if (!m_timebase.is_exact())
      comment += ", times rounded to the time scale";
    m_out->put("$version pxd_wexa data log export $end\n");
    m_out->put("$comment " + comment + " $end\n");
    m_out->put("$timescale " + m_timebase.text() + " $end\n");
    // Scopes depth first, each with its variables before its inner scopes.
    std::vector<std::pair<int, std::size_t>> stack(1, std::make_pair(0, std::size_t(0)));
    m_out->put("$scope module " + m_scopes[0].m_name + " $end\n");
    write_variables(m_scopes[0]);
    while (!stack.empty())
    {
      const SCOPE& scope = m_scopes[static_cast<std::size_t>(stack.back().first)];
      const std::size_t next = stack.back().second++;
      if (next == scope.m_children.size())
      {
        m_out->put("$upscope $end\n");
        stack.pop_back();
        continue;
      }
      const int child = scope.m_children[next];
      m_out->put("$scope module " + m_scopes[static_cast<std::size_t>(child)].m_name + " $end\n");
      write_variables(m_scopes[static_cast<std::size_t>(child)]);
      stack.push_back(std::make_pair(child, std::size_t(0)));
    }
    m_out->put("$enddefinitions $end\n");
  }

  void write_variables(const SCOPE& scope)
  {
    for (int v : scope.m_variables)
    {
      const VARIABLE& variable = m_variables[static_cast<std::size_t>(v)];
      std::string line = "$var wire " + decimal(variable.m_width) + " " + variable.m_code + " " + variable.m_name;
      if (variable.m_width > 1)
        line += " [" + decimal(variable.m_width - 1) + ":0]";
      m_out->put(line + " $end\n");
    }
  }

  void write_first_values(bool is_valid)
  {
    m_out->put("#0\n$dumpvars\n");
    for (const VARIABLE& variable : m_variables)
    {
      char* const start = m_out->reserve(m_max_line);
      m_out->advance(static_cast<std::size_t>(write_value(variable, 0, is_valid, start) - start));
    }
    m_out->put("$end\n");
  }

  // The variable's value at bit k of the block: x when the sample is not
  // valid, z for a bit that is not connected.
  char* write_value(const VARIABLE& variable, int k, bool is_valid, char* p) const
  {
    if (variable.m_width == 1)
    {
      const SLOT& slot = m_slots[static_cast<std::size_t>(variable.m_first_slot)];
      *p++ = !is_valid ? 'x' : !slot.m_words ? 'z' : static_cast<char>('0' + ((slot.m_current >> k) & 1));
      const std::size_t n = variable.m_code.size();
      if (n == 1)
        *p++ = variable.m_code[0];
      else
      {
        std::memcpy(p, variable.m_code.data(), n);
        p += n;
      }
      *p++ = '\n';
      return p;
    }
    if (variable.m_width > 1)
      *p++ = 'b';
    const SLOT* slot = &m_slots[static_cast<std::size_t>(variable.m_first_slot)];
    for (int i = 0; i < variable.m_width; ++i, ++slot)
      *p++ = !is_valid ? 'x' : !slot->m_words ? 'z' : static_cast<char>('0' + ((slot->m_current >> k) & 1));
    if (variable.m_width > 1)
      *p++ = ' ';
    std::memcpy(p, variable.m_code.data(), variable.m_code.size());
    p += variable.m_code.size();
    *p++ = '\n';
    return p;
  }

  const NBX_DATA_LOG_EXPORTER::COLUMNS& m_columns;
  int64_t m_interval;
  TIMEBASE m_timebase;
  NBX_EXPORT_OUTPUT* m_out;
  std::vector<SCOPE> m_scopes;
  std::vector<VARIABLE> m_variables;
  std::vector<SLOT> m_slots;
  std::vector<SCALAR> m_scalars;  // per variable
  std::size_t m_max_line = 0;     // every variable's value line together
  // Per variable the samples of the block where it changes; per group of 64
  // variables after bwd_transpose_64: per sample the variables that change.
  std::vector<uint64_t> m_changes;
  std::vector<uint64_t> m_group_changes;  // per group, the samples where any of it changes
};

}  // namespace

bool nbx_write_vcd(const NBX_DATA_LOG_EXPORTER::COLUMNS& columns, bool split_buses, int64_t interval,
                   NBX_EXPORT_OUTPUT* out, NBX_EXPORT_PROGRESS* progress)
{
  VCD_WRITER writer(columns, split_buses, interval, out);
  return writer.write(progress);
}
