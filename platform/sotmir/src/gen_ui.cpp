/*
 * Decides whether a Qt GUI is present from a three-way override: -1 asks the application object,
 * while 0 and 1 are fixed answers that hold until the state is reset.
 */
#include <sotmir/gen_ui.h>

#include <talsek/tsk_process_state.h>

#include <QCoreApplication>

namespace
{

// -1: not set, follow the application object.
int& is_qt_override()
{
  static int* const value = []
  {
    auto* created = new int(-1);
    tsk_register_reset("sotmir.is_qt", [created] { *created = -1; });
    return created;
  }();
  return *value;
}

}  // namespace

bool gen_get_is_qt()
{
  if (is_qt_override() != -1)
    return is_qt_override() == 1;
  const QCoreApplication* const application = QCoreApplication::instance();
  // QApplication derives from QGuiApplication and so counts too; a plain QCoreApplication does
  // not.
  return application != nullptr && application->inherits("QGuiApplication");
}

void gen_set_is_qt(bool is_qt) { is_qt_override() = is_qt ? 1 : 0; }
