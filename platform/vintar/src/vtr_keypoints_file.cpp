// The keypoint file: a first line "pxd_wexa keypoints 1", then one
// statement a line (docs/keypoints.md).
#include <vintar/vtr_keypoints.h>

#include <QStringList>

namespace
{

const char* const HEADER = "pxd_wexa keypoints 1";

// Words are separated by spaces and statements by line ends, so a name may hold neither, nor any
// other white space or control character.
bool is_name(const QString& text)
{
  if (text.isEmpty())
    return false;
  for (const QChar c : text)
  {
    if (c.isSpace() || c.category() == QChar::Other_Control)
      return false;
  }
  return true;
}

// Reads the text in one pass and stops at the first error. The open state machine is gathered in
// locals of read() and reaches the database only at its "end"; renames are added at once. After a
// failure the database may therefore hold part of the file, which is why vtr_parse_keypoints hands
// in a scratch one.
class READER
{
public:
  READER(const QByteArray& bytes, const QString& file, VTR_KEYPOINTS_DB* database, QString* error)
      : m_bytes(bytes), m_file(file), m_database(database), m_error(error)
  {
  }

  bool read()
  {
    if (m_bytes.size() > VTR_MAX_FILE_SIZE)
      return fail(0, QStringLiteral("larger than %1 bytes").arg(VTR_MAX_FILE_SIZE));
    if (m_bytes.contains('\0'))
      return fail(0, QStringLiteral("not a text file (it holds a NUL byte)"));
    const QString text = QString::fromUtf8(m_bytes);
    // fromUtf8 does not report bad bytes but puts a replacement character in their place, so
    // encoding the text again gives different bytes. A lone 0xFF, for example, comes back as three
    // bytes.
    if (text.toUtf8() != m_bytes)
      return fail(0, QStringLiteral("not UTF-8 text"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool in_fsm = false;
    QString fsm;
    int fsm_line = 0;
    std::vector<QString> registers;
    std::vector<VTR_STATE_TABLE::STATE> states;
    int machines = 0;
    int renames = 0;
    for (int i = 0; i < lines.size(); ++i)
    {
      const int number = i + 1;
      QString line = lines[i];
      // Dropped before the length and header checks, so files with CR LF line ends pass both.
      if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
      // Measured in UTF-8 bytes, since size() of a QString counts UTF-16 units.
      if (line.toUtf8().size() > VTR_MAX_LINE_LENGTH)
        return fail(number, QStringLiteral("a line longer than %1 bytes").arg(VTR_MAX_LINE_LENGTH));
      if (i == 0)
      {
        if (line != QLatin1String(HEADER))
          return fail(number, QStringLiteral("expected \"%1\"").arg(QLatin1String(HEADER)));
        continue;
      }
      const QString trimmed = line.trimmed();
      if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        continue;
      const QStringList words = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
      const QString& keyword = words[0];
      // The split is at spaces only, so a tab between two words is still inside a word here and is
      // refused.
      for (const QString& word : words)
      {
        if (!is_name(word))
          return fail(number, QStringLiteral("a control character or a tab"));
      }
      if (keyword == QLatin1String("fsm"))
      {
        if (in_fsm)
          return fail(number, QStringLiteral("\"fsm\" before the \"end\" of the state machine on line %1").arg(fsm_line));
        if (words.size() != 2)
          return fail(number, QStringLiteral("expected \"fsm <name>\""));
        if (++machines > VTR_MAX_STATE_MACHINES)
          return fail(number, QStringLiteral("more than %1 state machines").arg(VTR_MAX_STATE_MACHINES));
        in_fsm = true;
        fsm = words[1];
        fsm_line = number;
        registers.clear();
        states.clear();
      }
      else if (keyword == QLatin1String("register"))
      {
        // Once a state is read its number of entries is fixed, so a later register would leave
        // that state one entry short.
        if (!in_fsm || !states.empty())
          return fail(number, QStringLiteral("a \"register\" outside a state machine or after its states"));
        if (words.size() != 2)
          return fail(number, QStringLiteral("expected \"register <name>\""));
        if (registers.size() >= static_cast<std::size_t>(VTR_MAX_REGISTERS))
          return fail(number, QStringLiteral("more than %1 registers").arg(VTR_MAX_REGISTERS));
        registers.push_back(words[1]);
      }
      else if (keyword == QLatin1String("state"))
      {
        if (!in_fsm || registers.empty())
          return fail(number, QStringLiteral("a \"state\" outside a state machine or before its registers"));
        // The 2 stands for the keyword and the state's name: with two registers the line has four
        // words, as in "state idle 0 1".
        if (words.size() != static_cast<int>(registers.size()) + 2)
          return fail(number,
                      QStringLiteral("expected \"state <name>\" and %1 entries, one per register").arg(registers.size()));
        if (states.size() >= static_cast<std::size_t>(VTR_MAX_STATES))
          return fail(number, QStringLiteral("more than %1 states").arg(VTR_MAX_STATES));
        VTR_STATE_TABLE::STATE state;
        state.m_name = words[1];
        for (int w = 2; w < words.size(); ++w)
        {
          bool ok = false;
          // toInt reads base 10 and accepts a leading plus, so "+1" would pass as 1 without the
          // separate test. "300" converts but is out of range.
          const int entry = words[w].toInt(&ok);
          if (!ok || entry < 0 || entry > VTR_MAX_ENTRY || words[w].startsWith(QLatin1Char('+')))
            return fail(number, QStringLiteral("the entry \"%1\" is not 0 to %2").arg(words[w]).arg(VTR_MAX_ENTRY));
          state.m_entries.push_back(entry);
        }
        states.push_back(state);
      }
      else if (keyword == QLatin1String("end"))
      {
        if (!in_fsm || words.size() != 1)
          return fail(number, QStringLiteral("an \"end\" without a state machine"));
        // A state is accepted only after a register, so a machine that passes here has at least
        // one of each.
        if (states.empty())
          return fail(number, QStringLiteral("the state machine %1 has no state").arg(fsm));
        // Entry counts were checked state by state, so a taken name is the only reason left for
        // false. The error points to the "fsm" line, where that name stands.
        if (!m_database->add_state_machine(fsm, registers, states))
          return fail(fsm_line, QStringLiteral("the state machine %1 is named twice").arg(fsm));
        in_fsm = false;
      }
      else if (keyword == QLatin1String("rename"))
      {
        if (in_fsm)
          return fail(number, QStringLiteral("a \"rename\" inside a state machine"));
        if (words.size() != 3)
          return fail(number, QStringLiteral("expected \"rename <old name> <new name>\""));
        if (++renames > VTR_MAX_RENAMES)
          return fail(number, QStringLiteral("more than %1 renames").arg(VTR_MAX_RENAMES));
        if (!m_database->add_rename(words[1], words[2]))
          return fail(number, QStringLiteral("the register %1 is renamed twice").arg(words[1]));
      }
      else
      {
        return fail(number, QStringLiteral("unknown statement \"%1\"").arg(keyword));
      }
    }
    // The text ended inside a state machine; the line reported is the one that opened it.
    if (in_fsm)
      return fail(fsm_line, QStringLiteral("the state machine %1 has no \"end\"").arg(fsm));
    return true;
  }

private:
  bool fail(int line, const QString& reason)
  {
    if (m_error)
      *m_error = line > 0 ? QStringLiteral("%1:%2: %3").arg(m_file).arg(line).arg(reason)
                          : QStringLiteral("%1: %2").arg(m_file, reason);
    return false;
  }

  // A reference, so the bytes must outlive the reader.
  const QByteArray& m_bytes;
  QString m_file;
  VTR_KEYPOINTS_DB* m_database;
  QString* m_error;
};

}  // namespace

bool vtr_parse_keypoints(const QByteArray& bytes, const QString& file, VTR_KEYPOINTS_DB* database, QString* error)
{
  // The file is read into a scratch database first, so a file with an error leaves the caller's
  // database untouched.
  VTR_KEYPOINTS_DB parsed(database->get_name());
  if (!READER(bytes, file, &parsed, error).read())
    return false;
  for (const VTR_TRANSFORMATION* t : parsed.get_transformations(VTR_TRANSFORMATION_REGISTER))
  {
    const VTR_STATE_TABLE* table = t->get_state_table();
    std::vector<QString> registers;
    for (int i = 1; i <= table->get_state_transformed_size(); ++i)
      registers.push_back(table->get_transformed(i));
    std::vector<VTR_STATE_TABLE::STATE> states;
    for (int s = 1; s <= table->get_number_of_states(); ++s)
    {
      VTR_STATE_TABLE::STATE state;
      state.m_name = table->get_state_name(s);
      for (int i = 1; i <= table->get_state_transformed_size(); ++i)
        state.m_entries.push_back(table->get_transformed_entry(s, i));
      states.push_back(state);
    }
    // load_keypoints_db passes a new, empty database, and the scratch one holds no name twice, so
    // on that path no add is refused.
    database->add_state_machine(table->get_fsm_name(), registers, states);
  }
  for (const auto& rename : parsed.get_renames())
    database->add_rename(rename.first, rename.second);
  return true;
}

// Writes statements in the order the reader demands: registers before states, "end" after them,
// and renames outside any state machine. Names are written as they stand, so they must be ones
// is_name accepts for the text to be read back.
QByteArray vtr_format_keypoints(const VTR_KEYPOINTS_DB& database)
{
  QString text = QLatin1String(HEADER) + QLatin1Char('\n');
  for (const VTR_TRANSFORMATION* t : database.get_transformations(VTR_TRANSFORMATION_REGISTER))
  {
    const VTR_STATE_TABLE* table = t->get_state_table();
    text += QStringLiteral("fsm ") + table->get_fsm_name() + QLatin1Char('\n');
    for (int i = 1; i <= table->get_state_transformed_size(); ++i)
      text += QStringLiteral("register ") + table->get_transformed(i) + QLatin1Char('\n');
    for (int s = 1; s <= table->get_number_of_states(); ++s)
    {
      text += QStringLiteral("state ") + table->get_state_name(s);
      for (int i = 1; i <= table->get_state_transformed_size(); ++i)
        text += QLatin1Char(' ') + QString::number(table->get_transformed_entry(s, i));
      text += QLatin1Char('\n');
    }
    text += QStringLiteral("end\n");
  }
  // Renames come from a map, so they are written sorted by old name, not in the order they were
  // added.
  for (const auto& rename : database.get_renames())
    text += QStringLiteral("rename ") + rename.first + QLatin1Char(' ') + rename.second + QLatin1Char('\n');
  return text.toUtf8();
}
