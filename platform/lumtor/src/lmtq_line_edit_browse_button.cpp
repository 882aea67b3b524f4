/*
 * Pairs a line edit with a button that opens a file dialog and writes the chosen path back. The
 * edit's text is the only copy of the path: it preselects the file, and a cancelled dialog leaves
 * it alone. The constructor's filters and must-exist flag shape each dialog.
 */
#include <lumtor/lmtq_line_edit_browse_button.h>

#include <lumtor/lmtq_file_dlg.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

LMTQ_LINE_EDIT_BROWSE_BUTTON::LMTQ_LINE_EDIT_BROWSE_BUTTON(QWidget* parent, const QStringList& filters, bool must_exist)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this)), m_filters(filters),
      m_must_exist(must_exist)
{
  m_button->setText(QStringLiteral("..."));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(m_edit, 1);
  layout->addWidget(m_button);
  setFocusProxy(m_edit);
  connect(m_button, &QToolButton::clicked, this, &LMTQ_LINE_EDIT_BROWSE_BUTTON::on_browse);
}

LMTQ_LINE_EDIT_BROWSE_BUTTON::~LMTQ_LINE_EDIT_BROWSE_BUTTON() = default;

QString LMTQ_LINE_EDIT_BROWSE_BUTTON::text() const { return m_edit->text(); }

void LMTQ_LINE_EDIT_BROWSE_BUTTON::set_text(const QString& text) { m_edit->setText(text); }

QStringList LMTQ_LINE_EDIT_BROWSE_BUTTON::get_name_filters() const
{
  QStringList filters;
  for (const QString& filter : m_filters)
  {
    // The last parenthesis counts, as the label may contain others. "Data (*.a;*.b)" becomes "Data
    // (*.a *.b)", since Qt separates patterns by spaces, and "*.*" becomes "*" so that names
    // without a dot match too.
    const int open = filter.lastIndexOf('(');
    if (open < 0 || !filter.endsWith(')'))
    {
      filters << filter;
      continue;
    }
    QStringList patterns = filter.mid(open + 1, filter.size() - open - 2).split(';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns)
      if (pattern.trimmed() == QLatin1String("*.*"))
        pattern = QStringLiteral("*");
    filters << filter.left(open).trimmed() + QStringLiteral(" (") + patterns.join(' ') + ')';
  }
  return filters;
}

void LMTQ_LINE_EDIT_BROWSE_BUTTON::on_browse()
{
  LMTQ_FILE_DLG dialog(this);
  dialog.setNameFilters(get_name_filters());
  dialog.setAcceptMode(m_must_exist ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(m_must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!m_edit->text().isEmpty())
    dialog.selectFile(m_edit->text());
  if (dialog.exec() != QDialog::Accepted)
    return;
  const QStringList files = dialog.get_selected_files();
  if (files.isEmpty())
    return;
  m_edit->setText(files.front());
  // Emitted after the text is set, so a connected slot already reads the new path through text().
  Q_EMIT browse_editing_finished();
}
