// Feeds arbitrary bytes to the setup-file reader. Whatever it accepts must
// write back into a file that it accepts again, and that file must be stable:
// writing the second session gives the same bytes. Bad input must come back
// as a reason; a crash, sanitizer report or abort here is a bug.
#include <kernov/krn_setup_file.h>

#include <cstdio>
#include <cstdlib>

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
