// Feeds arbitrary bytes to the VCD reader. What it hands the handler must
// keep the reader's promises: every value is its signal's width of 0, 1, x
// and z, times never go back, and a refused dump always says why. A crash,
// sanitizer report or abort here is a bug.
#include <vcd/vcd_reader.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
  }

private:
  const VCD_HEADER& m_header;
  bool m_have_time = false;
  uint64_t m_time = 0;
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
  if (reader.read_changes(&checker, &error) == VCD_READ_FAILED && error.m_message.empty())
    broken("value changes refused without a reason");
  return 0;
}
