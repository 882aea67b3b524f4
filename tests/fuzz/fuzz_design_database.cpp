// Feeds arbitrary bytes to the design-database reader. Whatever it accepts
// must write back into a file that reads again, and writing that again must
// give the same bytes. Bad input must come back as a reason that names the
// file; a crash, sanitizer report or abort here is a bug.
#include <gelvan/glvn_design_database_file.h>

#include <cstdio>
#include <cstdlib>

namespace
{

const QString NAME = QStringLiteral("fuzz.json");

[[noreturn]] void fail(const char* what, const QByteArray& text)
{
  std::fprintf(stderr, "%s:\n%s\n", what, text.constData());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > static_cast<size_t>(GLVN_MAX_FILE_SIZE) + 1)
    return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  std::unique_ptr<GLVN_DESIGN_DATABASE> design;
  QString error;
  if (!glvn_parse_design_database(bytes, NAME, &design, &error))
  {
    if (!error.startsWith(NAME + QLatin1Char(':')) || error.size() <= NAME.size() + 2)
      fail("refused without a reason that names the file", error.toUtf8());
    return 0;
  }
  const QByteArray written = glvn_format_design_database(*design, &error);
  if (written.isEmpty())
    fail(("a design read from a file cannot be written (" + error.toUtf8() + ")").constData(), bytes);
  std::unique_ptr<GLVN_DESIGN_DATABASE> again;
  if (!glvn_parse_design_database(written, NAME, &again, &error))
    fail(("the written design is refused (" + error.toUtf8() + ")").constData(), written);
  if (glvn_format_design_database(*again, &error) != written)
    fail("writing the re-read design gives other bytes", written);
  return 0;
}
