// Feeds arbitrary bytes to the setup-file reader. Whatever it accepts must
// write back into a file that it accepts again, and that file must be stable:
// writing the second session gives the same bytes. The transition queries of
// every log it gives must agree with a walk over the samples. Bad input must come back
// as a reason; a crash, sanitizer report or abort here is a bug.
#include <kernov/krn_setup_file.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{

void check(bool ok, const char* what)
{
  if (!ok)
  {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
  }
}

// The transition queries of every log the file gave, against a walk over the samples.
void check_transitions(const KRN_DATA_LOG& log)
{
  int depth = log.get_data_sample_depth();
  for (int bit = 0; bit < std::min(log.get_data_width(), 4); ++bit)
  {
    int previous = -1, changes = 0;
    for (int s = 0; s <= depth; ++s)
    {
      bool change = s > 0 && s < depth && log.get_bit(bit, s) != log.get_bit(bit, s - 1);
      check(log.get_previous_change(bit, s) == previous, "previous change differs from the samples");
      check(log.count_changes(bit, 0, s) == changes, "change count differs from the samples");
      if (change)
      {
        check(log.get_next_change(bit, previous + 1) == s, "next change differs from the samples");
        previous = s;
        ++changes;
      }
    }
    check(log.get_next_change(bit, previous + 1) == depth, "a change past the last one");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > static_cast<size_t>(KRN_SETUP_FILE::MAX_FILE_SIZE))
    return 0;
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
  std::string error;
  std::unique_ptr<KRN_DATA_SESSION> session = KRN_SETUP_FILE::read_bytes(bytes, "fuzz.wexa", &error);
  if (!session)
  {
    if (error.empty())
    {
      std::fprintf(stderr, "input refused without a reason\n");
      std::abort();
    }
    return 0;
  }
  for (int i = 0; i < session->get_num_instances(); ++i)
    for (int s = 0; s < session->get_instance_at(i)->get_num_signal_sets(); ++s)
    {
      const KRN_DATA_SIGNAL_SET* set = session->get_instance_at(i)->get_signal_set_at(s);
      for (int t = 0; t < set->get_num_triggers(); ++t)
        for (int l = 0; l < set->get_trigger_at(t)->get_num_logs(); ++l)
          check_transitions(*set->get_trigger_at(t)->get_log_at(l));
    }
  const QByteArray written = KRN_SETUP_FILE::to_bytes(*session);
  std::unique_ptr<KRN_DATA_SESSION> again = KRN_SETUP_FILE::read_bytes(written, "again.wexa", &error);
  if (!again)
  {
    std::fprintf(stderr, "the rewritten file is refused: %s\n", error.c_str());
    std::abort();
  }
  if (KRN_SETUP_FILE::to_bytes(*again) != written)
  {
    std::fprintf(stderr, "writing the re-read session gives other bytes\n");
    std::abort();
  }
  return 0;
}
