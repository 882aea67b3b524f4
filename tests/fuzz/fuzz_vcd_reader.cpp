// Feeds arbitrary bytes to the VCD reader. What it hands the handler must
// keep the reader's promises: every value is its signal's width of 0, 1, x
// and z, times never go back, and a refused dump always says why. A second
// reading that takes the values as bits (through bit targets for some
// signals, on_bits for the others) gives the same changes and the same end.
// A crash, sanitizer report or abort here is a bug.
#include <vcd/vcd_reader.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

void broken(const char* what)
{
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

class CHECKER : public VCD_CHANGE_HANDLER
{
public:
  explicit CHECKER(const VCD_HEADER& header) : m_header(header) {}
  std::vector<std::string> m_changes;  // "signal:bits of its words"

  bool on_time(uint64_t time) override
  {
    if (m_have_time && time < m_time)
      broken("a time went back");
    m_have_time = true;
    m_time = time;
    return true;
  }
  void on_value(int signal, const char* value) override
  {
    if (signal < 0 || signal >= static_cast<int>(m_header.m_signals.size()))
      broken("a value for a signal that does not exist");
    if (std::strlen(value) != static_cast<std::size_t>(m_header.m_signals[signal].m_width))
      broken("a value not as wide as its signal");
    for (const char* p = value; *p; ++p)
      if (*p != '0' && *p != '1' && *p != 'x' && *p != 'z')
        broken("a value character other than 0, 1, x, z");
    std::string bits;
    const std::size_t width = std::strlen(value);
    for (std::size_t i = 0; i < width; ++i)
      bits += value[width - 1 - i] == '1' ? '1' : '0';
    m_changes.push_back(std::to_string(signal) + ":" + bits);
  }

private:
  const VCD_HEADER& m_header;
  bool m_have_time = false;
  uint64_t m_time = 0;
};

// The same changes as bits: even signals through targets of their own.
class BITS : public VCD_CHANGE_HANDLER
{
public:
  explicit BITS(const VCD_HEADER& header) : m_header(header)
  {
    for (std::size_t s = 0; s < header.m_signals.size(); ++s)
      m_targets.push_back(s % 2 == 0 ? static_cast<int>(s) : VCD_TARGET_SIGNAL);
  }
  bool on_time(uint64_t) override { return true; }
  void on_value(int, const char*) override { broken("a value as characters to a handler of bits"); }
  bool takes_bits() const override { return true; }
  const std::vector<int>* bit_targets(uint64_t* version) const override
  {
    *version = 1;
    return &m_targets;
  }
  void on_bit(int target, bool one) override
  {
    if (target < 0 || target >= static_cast<int>(m_header.m_signals.size()) || target % 2 != 0 ||
        m_header.m_signals[static_cast<std::size_t>(target)].m_width != 1)
      broken("a bit for a target that is no one-bit signal's");
    m_changes.push_back(std::to_string(target) + ":" + (one ? "1" : "0"));
  }
  void on_bits(int signal, const uint64_t* ones) override
  {
    if (signal < 0 || signal >= static_cast<int>(m_header.m_signals.size()))
      broken("bits for a signal that does not exist");
    const int width = m_header.m_signals[static_cast<std::size_t>(signal)].m_width;
    std::string bits;
    for (int i = 0; i < width; ++i)
      bits += ((ones[i / 64] >> (i % 64)) & 1) ? '1' : '0';
    if (width % 64 != 0 && (ones[width / 64] >> (width % 64)) != 0)
      broken("bits past a signal's width");
    m_changes.push_back(std::to_string(signal) + ":" + bits);
  }
  std::vector<std::string> m_changes;

private:
  const VCD_HEADER& m_header;
  std::vector<int> m_targets;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  VCD_READER reader;
  VCD_LIMITS limits;
  limits.m_max_variables = 1 << 16;
  limits.m_max_scopes = 1 << 16;
  reader.set_limits(limits);
  VCD_ERROR error;
  if (!reader.open_memory(reinterpret_cast<const char*>(data), size, &error))
  {
    if (error.m_message.empty())
      broken("a header refused without a reason");
    return 0;
  }
  for (const VCD_VARIABLE& v : reader.get_header().m_variables)
    if (v.m_signal >= static_cast<int>(reader.get_header().m_signals.size()))
      broken("a variable of a signal that does not exist");
  CHECKER checker(reader.get_header());
  const VCD_READ_RESULT as_text = reader.read_changes(&checker, &error);
  if (as_text == VCD_READ_FAILED && error.m_message.empty())
    broken("value changes refused without a reason");

  VCD_READER again;
  again.set_limits(limits);
  VCD_ERROR bits_error;
  if (!again.open_memory(reinterpret_cast<const char*>(data), size, &bits_error))
    broken("a header read once and refused the next time");
  BITS bits(again.get_header());
  if (again.read_changes(&bits, &bits_error) != as_text || bits_error.get_text() != error.get_text())
    broken("values as bits end otherwise than as characters");
  if (bits.m_changes != checker.m_changes)
    broken("values as bits differ from the same values as characters");
  return 0;
}
