/*
 * Runs a Qt file dialog, or lets an installed runner answer in its place. exec() records which way
 * was taken, and get_selected_files() then reads the runner's list or the dialog's own selection.
 * The runner is shared by the whole process.
 */
#include <lumtor/lmtq_file_dlg.h>

#include <talsek/tsk_process_state.h>

namespace
{

LMTQ_FILE_DLG::RUNNER& runner_slot()
{
  static LMTQ_FILE_DLG::RUNNER* const slot = []
  {
    tsk_register_reset("lumtor.file_dialog_runner", [] { runner_slot() = nullptr; });
    return new LMTQ_FILE_DLG::RUNNER;
  }();
  return *slot;
}

}  // namespace

LMTQ_FILE_DLG::LMTQ_FILE_DLG(QWidget* parent) : QFileDialog(parent)
{
  setOption(QFileDialog::DontUseNativeDialog, true);
}

LMTQ_FILE_DLG::~LMTQ_FILE_DLG() = default;

int LMTQ_FILE_DLG::exec()
{
  m_answered = false;
  m_answered_files.clear();
  // A copy, so the running function survives if it replaces the slot itself.
  const RUNNER runner = runner_slot();
  if (!runner)
    return QFileDialog::exec();
  m_answered = true;
  const int result = runner(*this, &m_answered_files);
  setResult(result);
  return result;
}

QStringList LMTQ_FILE_DLG::get_selected_files() const { return m_answered ? m_answered_files : selectedFiles(); }

LMTQ_FILE_DLG::RUNNER LMTQ_FILE_DLG::set_runner(RUNNER runner)
{
  RUNNER previous = runner_slot();
  runner_slot() = std::move(runner);
  return previous;
}

QString lmtq_create_filter(int file_types, const QString& extra, int)
{
  QStringList filters;
  if (file_types & LMTQ_FILE_TYPE_SETUP)
    filters << QStringLiteral("Trovik Files (*.tvk)");
  if (!extra.isEmpty())
    filters << extra;
  // Without the setup bit and extra text the result is an empty string.
  return filters.join(QStringLiteral(";;"));
}
