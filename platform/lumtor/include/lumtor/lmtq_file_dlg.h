// The host's file dialog.
#pragma once

#include <QFileDialog>
#include <QStringList>

#include <functional>

// A QFileDialog that is always Qt's own (never the platform's native
// dialog), so every control of it is a widget that can be reached.
//
// A process-wide runner can take the place of the user: while one is
// installed, exec() shows nothing and asks the runner instead. The runner
// gives the dialog's result (QDialog::Accepted or Rejected) and fills the
// files chosen. Hosts that run unattended install one.
class LMTQ_FILE_DLG : public QFileDialog
{
  Q_OBJECT

public:
  typedef std::function<int(LMTQ_FILE_DLG& dialog, QStringList* files)> RUNNER;

  explicit LMTQ_FILE_DLG(QWidget* parent = nullptr);
  ~LMTQ_FILE_DLG() override;

  // Shows the dialog modally, or asks the installed runner.
  int exec() override;

  // The files chosen by the last exec(): the runner's answer, else the
  // dialog's selected files.
  QStringList get_selected_files() const;

  // Installs a runner and returns the previous one; an empty function shows
  // the dialog again. Removed with the process state.
  static RUNNER set_runner(RUNNER runner);

private:
  bool m_answered = false;
  QStringList m_answered_files;
};

// File-type bits of lmtq_create_filter.
enum LMTQ_FILE_TYPE : int
{
  LMTQ_FILE_TYPE_SETUP = 512,  // the logic analyzer's setup files (.tvk)
};

// The name filter text of the file types in `file_types`, one filter for
// each known bit, separated by ";;", then `extra` when it is not empty.
// editor_type -1 stands for any editor. Unknown bits are left out.
QString lmtq_create_filter(int file_types, const QString& extra, int editor_type);
