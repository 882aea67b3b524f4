/*
 * Shows a critical text through an installed function, or in a real message box while that
 * function is empty. The function is shared by the whole process and is emptied by the
 * process-state reset.
 */
#include "core/wexa_critical_box.h"

#include <talsek/tsk_process_state.h>

#include <QMessageBox>

namespace
{

void show_real_box(const QString& text)
{
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Zelmora"), text, QMessageBox::NoButton, nullptr);
  box.exec();
}

WEXA_CRITICAL_BOX& installed_box()
{
  // Kept on the heap and never deleted, so the reference handed out and the pointer held by the
  // reset action stay valid until the process ends.
  static WEXA_CRITICAL_BOX* const box = []
  {
    auto* created = new WEXA_CRITICAL_BOX;
    tsk_register_reset("wexa.critical_box", [created] { *created = nullptr; });
    return created;
  }();
  return *box;
}

}  // namespace

void wexa_show_critical_box(const QString& text)
{
  // Calls a copy, so a box that installs another one while it runs does not destroy the function
  // being executed.
  const WEXA_CRITICAL_BOX box = installed_box();
  if (box)
    box(text);
  else
    show_real_box(text);
}

WEXA_CRITICAL_BOX wexa_set_critical_box(WEXA_CRITICAL_BOX box)
{
  WEXA_CRITICAL_BOX previous = installed_box();
  installed_box() = std::move(box);
  return previous;
}
