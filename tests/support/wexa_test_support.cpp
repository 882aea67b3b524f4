/*
 * Gives each test a known starting state and checks afterwards that its scripted questions were
 * used up. begin_test makes the temporary directory, points the configuration variables into it,
 * resets process state, reinstalls the message seams and empties their records; end_test reports
 * leftover expectations and removes the directory. In between, the responder and sink singletons
 * collect what the code under test asks and posts, and the file helpers work in the shared
 * directory. reports_internal_error relies on the throwing handler, since it recognizes a report
 * only as an exception.
 */
#include <wexa_test_support.h>

#include <talsek/tsk_process_state.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <regex>

namespace wexa_test
{

namespace
{

// The text with every run of white space made one space.
std::string fold_space(const std::string& text) { return std::regex_replace(text, std::regex("\\s+"), " "); }

// Whether the statement around line `line` of the file (two lines either
// side, for a check written over several lines) holds the text, as code or
// as a string literal.
bool source_holds(const std::string& file, int line, const std::string& text)
{
  // The compiler names sources as the build gave them: a relative name is
  // taken from the build folder.
  std::ifstream in(QDir(QStringLiteral(WEXA_BUILD_DIR)).filePath(QString::fromStdString(file)).toStdString());
  std::string source;
  std::string current;
  for (int number = 1; std::getline(in, current); ++number)
    if (number >= line - 2 && number <= line + 2)
      source += current + " ";
  // Adjacent string literals read as one.
  source = fold_space(std::regex_replace(source, std::regex("\"\\s*\""), ""));
  const std::string wanted = fold_space(text);
  std::string literal;
  for (const char c : wanted)
  {
    // Inside a literal, a message such as size "big" is spelled size \"big\", so that spelling is
    // searched for as well.
    if (c == '"' || c == '\\')
      literal += '\\';
    literal += c;
  }
  return source.find(wanted) != std::string::npos || source.find(literal) != std::string::npos;
}

std::unique_ptr<QTemporaryDir>& current_temp_dir()
{
  // Returned by reference so that begin_test can replace the directory and end_test can destroy
  // it.
  static std::unique_ptr<QTemporaryDir> dir;
  return dir;
}

void install_seams()
{
  // Repeated for each test, so a handler, responder or sink that one test swapped in does not stay
  // for the next.
  MSG_INTERNAL_ERROR::set_handler(&MSG_INTERNAL_ERROR::throwing_handler);
  msg_set_responder(&responder());
  msg_set_sink(&sink());
}

}  // namespace

void WEXA_TEST_RESPONDER::expect(int message_number, int answer) { m_expected.push_back({message_number, answer}); }

void WEXA_TEST_RESPONDER::verify_and_clear()
{
  for (const EXPECTATION& expectation : m_expected)
    ADD_FAILURE() << "expected question " << expectation.m_number << " (answer " << expectation.m_answer
                  << ") was never asked";
  m_expected.clear();
}

void WEXA_TEST_RESPONDER::reset()
{
  // Unlike verify_and_clear, this reports nothing and also forgets the questions asked.
  m_expected.clear();
  m_asked.clear();
}

int WEXA_TEST_RESPONDER::answer(const MSG_BASE& question, QWidget*)
{
  WEXA_TEST_QUESTION asked;
  asked.m_number = question.get_number();
  asked.m_kind = question.get_kind();
  asked.m_id = question.get_id();
  asked.m_text = question.get_text();
  // Only the front of the script is compared. With 5 then 7 expected, a question 7 coming first
  // fails and is cancelled, both entries stay, and a later 5 still gets its answer.
  if (!m_expected.empty() && m_expected.front().m_number == asked.m_number)
  {
    asked.m_answer = m_expected.front().m_answer;
    m_expected.erase(m_expected.begin());
  }
  else
  {
    asked.m_answer = MSG_ANSWER_CANCEL;
    ADD_FAILURE() << "unexpected question " << asked.m_number << " " << asked.m_id << ": \""
                  << asked.m_text.toStdString() << "\""
                  << (m_expected.empty() ? std::string(" (no question expected)")
                                         : " (expected question " + std::to_string(m_expected.front().m_number) + ")");
  }
  // Unexpected questions are recorded too, with the cancel answer they got.
  m_asked.push_back(asked);
  return asked.m_answer;
}

WEXA_TEST_RESPONDER& responder()
{
  // One instance for the whole run, so the pointer handed to msg_set_responder stays valid between
  // tests.
  static WEXA_TEST_RESPONDER instance;
  return instance;
}

WEXA_TEST_SINK& sink()
{
  static WEXA_TEST_SINK instance;
  return instance;
}

QString temp_dir()
{
  std::unique_ptr<QTemporaryDir>& dir = current_temp_dir();
  // Covers a call made while no test directory exists; the next begin_test replaces this one.
  if (!dir)
    dir = std::make_unique<QTemporaryDir>();
  return dir->path();
}

QString temp_path(const QString& name) { return QDir(temp_dir()).filePath(name); }

QString write_temp_file(const QString& name, const QByteArray& contents)
{
  const QString path = temp_path(name);
  QFile file(path);
  // A short write counts as a failure too; the path is returned either way.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
    ADD_FAILURE() << "cannot write " << path.toStdString();
  return path;
}

QByteArray read_file(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ini_file_path() { return qEnvironmentVariable("WEXA_INI_FILE"); }

QString settings_file_path() { return qEnvironmentVariable("WEXA_SETTINGS_FILE"); }

void point_config_files_into(const QString& dir)
{
  qputenv("WEXA_INI_FILE", QDir(dir).filePath(QStringLiteral("pxd_wexa.ini")).toLocal8Bit());
  qputenv("WEXA_SETTINGS_FILE", QDir(dir).filePath(QStringLiteral("wexa_settings.ini")).toLocal8Bit());
}

testing::AssertionResult reports_internal_error(const std::function<void()>& statement, const char* statement_text,
                                                const std::string& expected_text)
{
  try
  {
    // Other exception types pass through to the caller.
    statement();
  }
  catch (const MSG_INTERNAL_ERROR_EXCEPTION& error)
  {
    const MSG_INTERNAL_ERROR_INFO& info = error.get_info();
    if (info.m_text != expected_text)
      return testing::AssertionFailure() << statement_text << " reported the internal error \"" << info.m_text
                                         << "\", expected \"" << expected_text << "\"";
    // The editor's check reports the file and line of the check itself, not
    // of a helper that the check calls.
    if (info.m_module == "WEXA" && !source_holds(info.m_file, info.m_line, info.m_text))
      return testing::AssertionFailure() << statement_text << " reported \"" << info.m_text << "\" at " << info.m_file
                                         << ":" << info.m_line << ", where the source does not hold that check";
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << statement_text << " reported no internal error, expected \"" << expected_text
                                     << "\"";
}

void begin_test()
{
  current_temp_dir() = std::make_unique<QTemporaryDir>();
  if (!current_temp_dir()->isValid())
    ADD_FAILURE() << "cannot create a temporary directory";
  // Set before the process state is reset, so anything the reset looks up through these variables
  // leads to this test's directory.
  point_config_files_into(current_temp_dir()->path());
  tsk_reset_process_state();
  install_seams();
  responder().reset();
  sink().clear();
}

void end_test()
{
  responder().verify_and_clear();
  // Destroying the object deletes the folder and its contents; the two variables keep naming paths
  // in it until the next begin_test.
  current_temp_dir().reset();
}

}  // namespace wexa_test
