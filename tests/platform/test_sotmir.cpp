// The suite's general services: the platform's text viewer and whether the
// host runs with its Qt user interface.
#include <sotmir/gen_text_viewer.h>
#include <sotmir/gen_ui.h>

#include <talsek/tsk_process_state.h>

#include <wexa_test_support.h>

#include <QDir>

namespace
{

TEST(SotmirTextViewer, StartsTheProgramWithTheAbsolutePathAsItsOneArgument)
{
  std::vector<QStringList> started;
  gen_set_process_starter(
      [&](const QString& program, const QStringList& arguments, QString*)
      {
        started.push_back(QStringList{program} + arguments);
        return true;
      });
  qputenv("WEXA_TEXT_VIEWER", "env-viewer");
  EXPECT_EQ(gen_get_text_viewer(), QStringLiteral("env-viewer"));
  gen_set_text_viewer(QStringLiteral("set-viewer"));
  // A name that begins with '-' or holds a space or quote is one argument.
  EXPECT_TRUE(gen_start_text_viewer(QStringLiteral("-n 'x'.txt")));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (QStringList{QStringLiteral("set-viewer"), QDir::current().filePath("-n 'x'.txt")}));
  tsk_reset_process_state();
  EXPECT_EQ(gen_get_text_viewer(), QStringLiteral("env-viewer"));
  qunsetenv("WEXA_TEXT_VIEWER");
  EXPECT_EQ(gen_get_text_viewer(), QStringLiteral("xdg-open"));
}

TEST(SotmirTextViewer, AProgramThatCannotStartIsReported)
{
  // Real child processes: one that runs, one that does not exist.
  gen_set_text_viewer(QStringLiteral("true"));
  QString error;
  EXPECT_TRUE(gen_start_text_viewer(wexa_test::temp_path(QStringLiteral("a.txt")), &error)) << error.toStdString();
  gen_set_text_viewer(wexa_test::temp_path(QStringLiteral("no such viewer")));
  EXPECT_FALSE(gen_start_text_viewer(wexa_test::temp_path(QStringLiteral("a.txt")), &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(SotmirUi, TheQtInterfaceIsThereWhileAGuiApplicationIs)
{
  EXPECT_TRUE(gen_get_is_qt());
  gen_set_is_qt(false);
  EXPECT_FALSE(gen_get_is_qt());
  tsk_reset_process_state();
  EXPECT_TRUE(gen_get_is_qt());
}

}  // namespace
