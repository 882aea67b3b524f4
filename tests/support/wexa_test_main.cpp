// main() of every test program: a QApplication on the offscreen platform and
// the seams of wexa_test_support.h around each test.
#include <wexa_test_support.h>

#include <bralin/brl_file_name.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#define WEXA_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WEXA_LEAK_CHECKED 1
#endif
#endif

#if defined(WEXA_LEAK_CHECKED)
// Qt 5.15's offscreen platform never frees its screen and cursor; what they
// own is hidden along with them.
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libqoffscreen.so\n"
         "leak:QScreen::QScreen\n"
         "leak:QPlatformScreen::QPlatformScreen\n"
         "leak:QWindowSystemInterface::handleScreenAdded\n"
         "leak:QPlatformCursor::QPlatformCursor\n";
}
#endif

namespace
{

class WEXA_TEST_LISTENER : public testing::EmptyTestEventListener
{
public:
  void OnTestStart(const testing::TestInfo&) override { wexa_test::begin_test(); }
  void OnTestEnd(const testing::TestInfo&) override { wexa_test::end_test(); }
};

}  // namespace

int main(int argc, char** argv)
{
  // As the host does: file names keep every byte.
  brl_install_file_name_codec();
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);

  // Nothing outside a test may touch the user's real settings either. A
  // death test's child (the program started anew for one statement, which
  // ends without cleaning up) makes no folder: it keeps to the settings
  // files of its parent, whose environment it has.
  std::unique_ptr<QTemporaryDir> process_dir;
  if (GTEST_FLAG_GET(internal_run_death_test).empty())
  {
    process_dir = std::make_unique<QTemporaryDir>();
    wexa_test::point_config_files_into(process_dir->path());
  }

  QApplication app(argc, argv);
  MSG_INTERNAL_ERROR::set_handler(&MSG_INTERNAL_ERROR::throwing_handler);
  msg_set_responder(&wexa_test::responder());
  msg_set_sink(&wexa_test::sink());

  // Appended after the result printer: gtest sends the end of a test to
  // listeners in reverse order, so a failure added there is printed with
  // the test it belongs to.
  testing::UnitTest::GetInstance()->listeners().Append(new WEXA_TEST_LISTENER);

  return RUN_ALL_TESTS();
}
