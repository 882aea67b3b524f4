// The editor's internal-error check: the report names the module, the text
// and the file and line of the check itself.
#include <wexa_test_support.h>

#include "base/wexa_internal_error.h"

#include <functional>
#include <string>

namespace
{

// The report that the statement makes; an empty one when it makes none.
MSG_INTERNAL_ERROR_INFO report_of(const std::function<void()>& statement)
{
  try
  {
    statement();
  }
  catch (const MSG_INTERNAL_ERROR_EXCEPTION& error)
  {
    return error.get_info();
  }
  return MSG_INTERNAL_ERROR_INFO();
}

// A check behind a helper reports the helper's line, not its caller's.
void require(bool present, const char* text)
{
  if (!present)
    WEXA_INTERNAL_ERROR(text);
}

TEST(InternalError, ChecksReportTheirOwnFileAndLine)
{
  const int value = 1;
  struct ROW
  {
    const char* m_name;
    std::function<void()> m_statement;
    int m_line;
    const char* m_text;
  };
  const ROW rows[] = {
      {"a failed condition", [&] { WEXA_ASSERT(value == 2); }, __LINE__, "value == 2"},
      {"a report", [] { WEXA_INTERNAL_ERROR("this->m_view != NULL"); }, __LINE__, "this->m_view != NULL"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    const MSG_INTERNAL_ERROR_INFO info = report_of(row.m_statement);
    EXPECT_EQ(info.m_text, row.m_text);
    EXPECT_EQ(info.m_module, "WEXA");
    EXPECT_EQ(info.m_file, __FILE__);
    EXPECT_EQ(info.m_line, row.m_line);
  }
  // A condition that holds reports nothing.
  EXPECT_EQ(report_of([&] { WEXA_ASSERT(value == 1); }).m_line, 0);
}

TEST(InternalError, TheTestsRefuseAReportFromAHelper)
{
  EXPECT_INTERNAL_ERROR(WEXA_ASSERT(sizeof(int) == 1), "sizeof(int) == 1");
  const testing::AssertionResult helper = wexa_test::reports_internal_error(
      [] { require(sizeof(int) == 1, "sizeof(int) == 1"); }, "require(...)", "sizeof(int) == 1");
  EXPECT_FALSE(helper);
  EXPECT_NE(std::string(helper.message()).find("where the source does not hold that check"), std::string::npos)
      << helper.message();
}

}  // namespace
