// Seams shared by every test program. The test main (wexa_test_main.cpp)
// runs each test with:
//   - internal errors thrown as MSG_INTERNAL_ERROR_EXCEPTION;
//   - questions answered by wexa_test::responder() from its script; a test
//     that leaves expected answers unused fails;
//   - posted messages recorded by wexa_test::sink();
//   - process-wide state reset (tsk_reset_process_state) before the test;
//   - a fresh temporary directory, with WEXA_INI_FILE and WEXA_SETTINGS_FILE
//     pointing at (not yet existing) files in it.
#pragma once

#include <pirnol/msg_base.h>
#include <pirnol/msg_internal_error.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Readable QString values in assertion messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace wexa_test
{

struct WEXA_TEST_QUESTION
{
  int m_number = 0;
  MSG_KIND m_kind = MSG_KIND::O;
  std::string m_id;
  QString m_text;
  int m_answer = 0;  // what the responder answered
};

// Answers questions from a script of (message number, answer) pairs, first
// in first out. A question whose number is not the next expected one, or
// that comes when nothing is expected, fails the test and is answered
// MSG_ANSWER_CANCEL; the expectation stays for the question it was meant for.
class WEXA_TEST_RESPONDER : public MSG_RESPONDER
{
public:
  void expect(int message_number, int answer);
  // Every question asked since the test started, in order.
  const std::vector<WEXA_TEST_QUESTION>& asked() const { return m_asked; }
  std::size_t get_pending_count() const { return m_expected.size(); }
  // Fails the current test for each expectation still unused, then drops
  // them. The test main calls it after each test.
  void verify_and_clear();
  // Drops expectations and history.
  void reset();

  int answer(const MSG_BASE& question, QWidget* parent) override;

private:
  struct EXPECTATION
  {
    int m_number;
    int m_answer;
  };
  std::vector<EXPECTATION> m_expected;
  std::vector<WEXA_TEST_QUESTION> m_asked;
};

// Records every posted message.
class WEXA_TEST_SINK : public MSG_SINK
{
public:
  const std::vector<MSG_RECORD>& records() const { return m_records; }
  void clear() { m_records.clear(); }

  void on_post(const MSG_RECORD& record) override { m_records.push_back(record); }

private:
  std::vector<MSG_RECORD> m_records;
};

WEXA_TEST_RESPONDER& responder();
WEXA_TEST_SINK& sink();

// The current test's temporary directory, removed when the test ends.
QString temp_dir();
// A path inside temp_dir().
QString temp_path(const QString& name);
// Writes the file into temp_dir() and returns its path.
QString write_temp_file(const QString& name, const QByteArray& contents);
// The file's bytes; empty when it cannot be read.
QByteArray read_file(const QString& path);
// The files WEXA_INI_FILE and WEXA_SETTINGS_FILE name during the test.
QString ini_file_path();
QString settings_file_path();
// Points WEXA_INI_FILE and WEXA_SETTINGS_FILE into the directory.
void point_config_files_into(const QString& dir);

// Runs the statement and checks that it reports an internal error whose
// text is `expected_text`. A report of the editor (module "WEXA") must also
// name the file and line of the check that failed: the source there holds
// the reported text.
testing::AssertionResult reports_internal_error(const std::function<void()>& statement, const char* statement_text,
                                                const std::string& expected_text);

// Called by the test main around each test.
void begin_test();
void end_test();

}  // namespace wexa_test

#define EXPECT_INTERNAL_ERROR(statement, expected_text)                                                                \
  do                                                                                                                   \
  {                                                                                                                    \
    const ::testing::AssertionResult wexa_internal_error_result =                                                      \
        ::wexa_test::reports_internal_error([&]() { statement; }, #statement, (expected_text));                        \
    if (!wexa_internal_error_result)                                                                                   \
      ADD_FAILURE() << wexa_internal_error_result.message();                                                           \
  } while (false)
