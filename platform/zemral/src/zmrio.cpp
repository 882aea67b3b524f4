/*
 * Extracts the pxd section from a programming file: a first line "KBF 1", then sections, each a
 * header line, the announced number of raw bytes and a line break. The walk goes on to the end of
 * the file after the pxd section is found, so a defect behind it still fails the export. The
 * caller's string is written only after that walk, and the failures share one exit that fills the
 * error text.
 */
#include <zemral/zmrio.h>

#include <bralin/brl_file_rules.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

namespace
{

constexpr int MAX_LINE = 128;
constexpr int MAX_NAME = 32;

// One line without its LF (and a CR before it). False at the end of the
// file, for a line longer than MAX_LINE, or one the file ends inside.
bool read_line(QFile& file, QByteArray* line)
{
  line->clear();
  char c = 0;
  while (file.getChar(&c))
  {
    if (c == '\n')
    {
      if (line->endsWith('\r'))
        line->chop(1);
      return true;
    }
    // Checked before the append, so 128 characters and an LF pass, while 128 characters and a CR
    // LF fail: the CR would be the 129th.
    if (line->size() >= MAX_LINE)
      return false;
    line->append(c);
  }
  return false;
}

bool is_name(const QByteArray& name)
{
  if (name.isEmpty() || name.size() > MAX_NAME)
    return false;
  for (char c : name)
  {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  }
  return true;
}

// A decimal size of at most 12 digits.
bool parse_size(const QByteArray& text, long long* size)
{
  // Twelve digits stay below 10^12, so the sum below cannot overflow a long long. A sign or a
  // blank fails the digit test.
  if (text.isEmpty() || text.size() > 12)
    return false;
  long long value = 0;
  for (char c : text)
  {
    if (c < '0' || c > '9')
      return false;
    value = value * 10 + (c - '0');
  }
  *size = value;
  return true;
}

bool fail(std::string* error, const std::string& text)
{
  if (error != nullptr)
    *error = text;
  return false;
}

}  // namespace

bool zmrio_export_pxd_data(const char* path, std::string* out, std::string* error)
{
  if (path == nullptr || *path == '\0')
    return fail(error, "no programming file given");
  const QString file_name = QFile::decodeName(path);
  const std::string shown = std::string("programming file \"") + path + "\"";
  QFile file;
  QString reason;
  if (!brl_open_for_reading(file_name, &file, &reason))
    return fail(error, "cannot read " + shown + ": " + reason.toStdString());
  const long long file_size = file.size();
  if (file_size > ZMRIO_MAX_FILE_SIZE)
    return fail(error, shown + " is larger than " + std::to_string(ZMRIO_MAX_FILE_SIZE) + " bytes");

  QByteArray line;
  if (!read_line(file, &line) || line != "KBF 1")
    return fail(error, shown + " does not start with \"KBF 1\"");

  bool found = false;
  QByteArray pxd;
  int section_number = 0;
  while (!file.atEnd())
  {
    ++section_number;
    const std::string where = shown + ", section " + std::to_string(section_number);
    if (!read_line(file, &line))
      return fail(error, where + ": header line missing or too long");
    // Empty parts are kept, so a doubled blank gives four words and the header is refused.
    const QList<QByteArray> words = line.split(' ');
    long long size = 0;
    if (words.size() != 3 || words[0] != "section" || !is_name(words[1]) || !parse_size(words[2], &size))
      return fail(error, where + ": expected \"section <name> <size>\"");
    // Compared with what is left after the header, before the size is used to read or seek: with
    // 100 bytes and the data starting at 20, 80 passes and 81 fails.
    if (size > file_size - file.pos())
      return fail(error, where + ": size " + std::to_string(size) + " runs past the end of the file");
    if (words[1] == "pxd")
    {
      if (found)
        return fail(error, shown + " has more than one pxd section");
      if (size > ZMRIO_MAX_PXD_SIZE)
        return fail(error, where + ": pxd section larger than " + std::to_string(ZMRIO_MAX_PXD_SIZE) + " bytes");
      pxd = file.read(size);
      if (pxd.size() != size)
        return fail(error, where + ": cannot read the section");
      found = true;
    }
    else if (!file.seek(file.pos() + size))
      return fail(error, where + ": cannot read the section");
    char c = 0;
    // The size does not count this break. The second character is read only after a CR, so both LF
    // and CR LF pass, and the last section needs one too.
    if (!file.getChar(&c) || (c == '\r' && !file.getChar(&c)) || c != '\n')
      return fail(error, where + ": the section does not end with a line break");
  }
  if (!found)
    return fail(error, shown + " holds no pxd section");
  if (out != nullptr)
    out->assign(pxd.constData(), static_cast<std::size_t>(pxd.size()));
  return true;
}
