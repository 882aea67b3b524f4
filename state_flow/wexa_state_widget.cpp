/*
 * Shows the flow's texts in editors built from the manager and wires each editor's changes
 * straight back to it. Updates from the manager drive the rest: one with the view bit restarts a
 * single-shot timer, and when that runs out the flow is checked and the result goes into the label
 * beside the title. An update that also carries the reset bit first replaces the whole set of
 * editors, so a pointer to an editor must not be kept across updates.
 */
#include "state_flow/wexa_state_widget.h"

#include "core/wexa_tx_manager.h"
#include "core/wexa_update_inbox.h"
#include "state_flow/wexa_state_text_edit.h"
#include "widgets/wexa_enum.h"
#include "widgets/wexa_pane_frame.h"
#include "widgets/wexa_pane_layout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>

namespace
{

// Counted from the last update: updates at 0, 200 and 400 ms lead to one check at about 900 ms.
const int CHECK_DELAY_MS = 500;

// Line breaks in the blanks a body starts with: the checker counts the
// lines of the body without them.
int leading_lines(const QString& body)
{
  int lines = 0;
  for (const QChar c : body)
  {
    // The first character that is not a blank ends the count, so "\n  \nif" gives 2 and later line
    // breaks do not matter.
    if (!c.isSpace())
      break;
    lines += c == QLatin1Char('\n') ? 1 : 0;
  }
  return lines;
}

}  // namespace

WEXA_STATE_WIDGET::WEXA_STATE_WIDGET(QWidget* parent, int instance, WEXA_PANE_LAYOUT* pane_layout)
    : QFrame(parent), m_instance(instance), m_frame(pane_layout->get_frame_wnd()),
      m_tx_manager(pane_layout->get_tx_manager())
{
  WEXA_PANE_FRAME shape(this, m_tx_manager, new QLabel(tr("State Machine:")));
  m_error_label = new QLabel;
  // The fixed height keeps the header from changing its size as messages come and go.
  m_error_label->setFixedHeight(22);
  // A message holding "<" or "&&" must not be taken for rich text.
  m_error_label->setTextFormat(Qt::PlainText);
  m_error_label->setWordWrap(true);
  // Red window text in every colour group.
  QPalette palette = m_error_label->palette();
  palette.setBrush(QPalette::WindowText, QBrush(Qt::red, Qt::SolidPattern));
  m_error_label->setPalette(palette);
  shape.get_header()->addSpacing(6);
  shape.get_header()->addWidget(m_error_label, 1);
  m_scroll_area = new QScrollArea;
  m_scroll_area->setFrameShape(QFrame::NoFrame);
  m_scroll_area->setWidgetResizable(true);
  m_scroll_area->setWidget(create_editors());
  shape.finish(m_scroll_area);

  m_timer.setSingleShot(true);
  connect(&m_timer, &QTimer::timeout, this, &WEXA_STATE_WIDGET::on_timer);
  wexa_connect_updates(m_tx_manager, this, &WEXA_STATE_WIDGET::on_update, WEXA_UPDATE_VIEW);
}

WEXA_STATE_WIDGET::~WEXA_STATE_WIDGET() = default;

QWidget* WEXA_STATE_WIDGET::create_editors()
{
  const WEXA_UPDATING_SCOPE updating;
  auto* editors = new QWidget;
  auto* grid = new QGridLayout(editors);
  grid->addWidget(new QLabel(tr("Display mode:")), 0, 0);
  auto* mode = new WEXA_BOOL_COMBO_BOX("One window per state", "All states in one window");
  // Set before the connection below, so that the starting value is not sent to the manager as a
  // change of mode.
  mode->set_current_index(m_tx_manager->get_state_display_mode());
  connect(mode, &WEXA_BOOL_COMBO_BOX::current_index_changed, m_tx_manager, &WEXA_TX_MANAGER::set_state_display_mode);
  grid->addWidget(mode, 0, 1);
  auto add_editor = [&](int row, const QString& title, WEXA_STATE_TEXT_EDIT* editor, const QString& text)
  {
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(title));
    column->addWidget(editor, 1);
    // The editor is already connected to the manager here; load_text emits no text_changed, so the
    // text is not written back as an edit.
    editor->load_text(text);
    grid->addLayout(column, row, 0, 1, 3);
    grid->setRowStretch(row, 1);
  };
  if (m_tx_manager->get_state_display_mode())
  {
    auto* editor = new WEXA_STATE_TEXT_EDIT(m_tx_manager, m_instance, -1);
    connect(editor, qOverload<const QString&>(&WEXA_STATE_TEXT_EDIT::text_changed), m_tx_manager,
            &WEXA_TX_MANAGER::set_unified_state_text);
    QString text;
    m_tx_manager->get_unified_state_text(&text, m_instance);
    add_editor(1, tr("All States:"), editor, text);
  }
  else
  {
    const int count = m_tx_manager->get_state_count(m_instance);
    for (int state = 0; state < count; ++state)
    {
      auto* editor = new WEXA_STATE_TEXT_EDIT(m_tx_manager, m_instance, state);
      connect(editor, qOverload<int, const QString&>(&WEXA_STATE_TEXT_EDIT::text_changed), m_tx_manager,
              &WEXA_TX_MANAGER::set_state_text);
      QString name, body;
      m_tx_manager->get_state_name(state, &name, m_instance);
      m_tx_manager->get_state_text(state, &body, m_instance);
      // Row 0 holds the display mode, so state 0 goes to row 1; its title counts from one as well,
      // "State 1".
      add_editor(state + 1, tr("State %1: %2").arg(state + 1).arg(name), editor, body);
    }
  }
  // Only the third column stretches: the label and the combo box stay narrow while the editors
  // span the full width.
  grid->setColumnStretch(2, 1);
  return editors;
}

QList<WEXA_STATE_TEXT_EDIT*> WEXA_STATE_WIDGET::get_editors() const
{
  // Read from the widget tree, so the list follows each rebuild; while the scroll area has no
  // widget it is empty.
  QWidget* editors = m_scroll_area->widget();
  return editors ? editors->findChildren<WEXA_STATE_TEXT_EDIT*>() : QList<WEXA_STATE_TEXT_EDIT*>();
}

void WEXA_STATE_WIDGET::dispose_editors(QWidget* editors)
{
  // A click's value dialog may have brought the update: its editor must
  // outlive the click.
  for (WEXA_STATE_TEXT_EDIT* editor : editors->findChildren<WEXA_STATE_TEXT_EDIT*>())
  {
    // An editor that lives on for a while must no longer send its text to the manager.
    disconnect(editor, nullptr, m_tx_manager, nullptr);
    // Without a parent it is not deleted together with the widget; dispose() decides when it goes.
    editor->setParent(nullptr);
    editor->dispose();
  }
  editors->deleteLater();
}

void WEXA_STATE_WIDGET::on_update(QObject*, int hint)
{
  if (!(hint & WEXA_UPDATE_VIEW))
    return;
  if (hint & WEXA_UPDATE_RESET)
  {
    const WEXA_UPDATING_SCOPE updating;
    // Taken out first, because setWidget would delete the old widget at once, with its editors.
    if (QWidget* old = m_scroll_area->takeWidget())
      dispose_editors(old);
    m_scroll_area->setWidget(create_editors());
  }
  m_timer.start(CHECK_DELAY_MS);
}

void WEXA_STATE_WIDGET::on_timer()
{
  m_tx_manager->check_state_machine(&m_error, m_instance);
  if (!m_error.m_error)
  {
    m_error_label->clear();
    return;
  }
  if (m_tx_manager->get_state_display_mode())
  {
    m_error_label->setText(tr("%1 (line %2)").arg(m_error.m_message).arg(m_error.m_line));
    return;
  }
  // The line as the state's own editor shows it.
  QString body;
  m_tx_manager->get_state_text(m_error.m_state, &body, m_instance);
  const int line = m_error.m_state_line > 0 ? m_error.m_state_line + leading_lines(body) : m_error.m_state_line;
  m_error_label->setText(tr("%1 (State %2, line %3)").arg(m_error.m_message).arg(m_error.m_state + 1).arg(line));
}
