/*
 * Edits the text of a trigger flow, for one state or for all states in one window, and offers
 * completions. Keys and clicks lead to show_completion or replace_clicked_run, which fill a popup
 * and set m_completer_type; on_replace_text later reads that mode to decide whether the chosen
 * entry replaces text or is inserted at the cursor. Edits leave through the text_changed signals,
 * which are switched off while the program itself loads or recolours text. The value dialog runs
 * its own event loop inside a mouse handler, so owners must end the editor with dispose, which can
 * wait for that handler.
 */
#include "state_flow/wexa_state_text_edit.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_number.h"
#include "core/wexa_tx_manager.h"
#include "dialogs/wexa_trigger_value_dlg.h"
#include "state_flow/wexa_completer_item_delegate.h"
#include "state_flow/wexa_syntax_highlighter.h"
#include "widgets/wexa_palettes.h"

#include <lumtor/lmtq_style.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace
{

// show_completion restarts this wait, so steady typing keeps the delayed suggestions closed.
const int SUGGESTION_DELAY_MS = 500;

// The constructor stores this in m_value_dialog. Only an accepted dialog has its text copied to
// binary; false tells the caller to leave the document alone.
bool run_value_dialog(QWidget* parent, QString* binary)
{
  WEXA_TRIGGER_VALUE_DLG dialog(binary, 32, parent, 4);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  *binary = dialog.get_value_text();
  return true;
}

// Keys that move the cursor, select or copy, and change nothing.
bool is_reading_key(const QKeyEvent* event)
{
  if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll))
    return true;
  // Only the key code counts here, so Shift with an arrow, which extends a selection, passes too.
  switch (event->key())
  {
  case Qt::Key_Left:
  case Qt::Key_Right:
  case Qt::Key_Up:
  case Qt::Key_Down:
  case Qt::Key_Home:
  case Qt::Key_End:
  case Qt::Key_PageUp:
  case Qt::Key_PageDown:
    return true;
  default:
    return false;
  }
}

// Relies on Qt numbering Home, End, the four arrows, PageUp and PageDown without a gap.
bool is_navigation_key(int key) { return key >= Qt::Key_Home && key <= Qt::Key_PageDown; }

}  // namespace

// Counts a handler of the editor while it runs; the editor disposed of
// meanwhile goes when the last one ends.
class WEXA_STATE_TEXT_EDIT_BUSY
{
public:
  explicit WEXA_STATE_TEXT_EDIT_BUSY(WEXA_STATE_TEXT_EDIT* editor, int* busy, const bool* disposed)
      : m_editor(editor), m_busy(busy), m_disposed(disposed)
  {
    ++*m_busy;
  }
  ~WEXA_STATE_TEXT_EDIT_BUSY()
  {
    // The editor is tested first because the counter and the flag are its members and vanish with
    // it. With two handlers nested the count goes 2, 1, 0, and only the last one schedules the
    // deletion.
    if (m_editor && --*m_busy == 0 && *m_disposed)
      m_editor->deleteLater();
  }
  // A copy would lower the counter a second time without having raised it.
  WEXA_STATE_TEXT_EDIT_BUSY(const WEXA_STATE_TEXT_EDIT_BUSY&) = delete;
  WEXA_STATE_TEXT_EDIT_BUSY& operator=(const WEXA_STATE_TEXT_EDIT_BUSY&) = delete;

private:
  QPointer<WEXA_STATE_TEXT_EDIT> m_editor;
  int* m_busy;
  const bool* m_disposed;
};

WEXA_STATE_TEXT_EDIT::WEXA_STATE_TEXT_EDIT(WEXA_TX_MANAGER* manager, int instance, int state)
    : QTextEdit(nullptr), m_tx_manager(manager), m_instance(instance), m_state(state), m_value_dialog(run_value_dialog)
{
  // Move events are needed with no button pressed, so that mouseMoveEvent can show the hand over
  // clickable words.
  setMouseTracking(true);
  QFont font(QStringLiteral("Courier New"), 12);
  font.setStyleHint(QFont::TypeWriter);
  setFont(font);
  setTabStopDistance(4 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
  m_highlighter = new WEXA_SYNTAX_HIGHLIGHTER(document(), manager, instance);

  m_model = new QStringListModel(this);
  m_completer = new QCompleter(m_model, this);
  m_completer->setWidget(this);
  // The entries are already picked for the cursor position, so the completer must not filter them
  // again by a prefix.
  m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  QAbstractItemView* popup = m_completer->popup();
  // A click on an entry chooses it but leaves the list open (a category
  // word opens its names beside it). The completer makes that connection
  // by name, so it is undone by name.
  QObject::disconnect(m_completer, SIGNAL(activated(QModelIndex)), popup, SLOT(hide()));
  // popup() has installed the completer's own filter by now. Qt calls the filter installed last
  // first, so eventFilter sees a key before the completer does.
  popup->installEventFilter(this);
  popup->setItemDelegate(new WEXA_COMPLETER_ITEM_DELEGATE(popup));
  connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, &WEXA_STATE_TEXT_EDIT::on_replace_text);

  // The second list shows the names of a category beside the first. Its hide connection is kept,
  // so choosing a name closes it.
  m_name_model = new QStringListModel(this);
  m_name_completer = new QCompleter(m_name_model, this);
  m_name_completer->setWidget(this);
  m_name_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  m_name_completer->popup()->installEventFilter(this);
  connect(m_name_completer, qOverload<const QString&>(&QCompleter::activated), this,
          &WEXA_STATE_TEXT_EDIT::on_replace_text);

  m_timer.setSingleShot(true);
  connect(&m_timer, &QTimer::timeout, this, &WEXA_STATE_TEXT_EDIT::on_timer);
  set_text_signals(true);
}

WEXA_STATE_TEXT_EDIT::~WEXA_STATE_TEXT_EDIT()
{
  // Disconnected first, so that nothing the highlighter does to the document while being deleted
  // is reported as an edit.
  set_text_signals(false);
  delete m_highlighter;
  m_highlighter = nullptr;
}

void WEXA_STATE_TEXT_EDIT::set_text_signals(bool connected)
{
  // A unique connection keeps repeated calls from stacking up and reporting one edit several
  // times. Calls do not nest: a single true turns the signals on again.
  if (connected)
    connect(this, &QTextEdit::textChanged, this, &WEXA_STATE_TEXT_EDIT::on_text_changed, Qt::UniqueConnection);
  else
    disconnect(this, &QTextEdit::textChanged, this, &WEXA_STATE_TEXT_EDIT::on_text_changed);
}

void WEXA_STATE_TEXT_EDIT::load_text(const QString& text)
{
  // The owner supplied this text, so it is not sent back to it as a change.
  set_text_signals(false);
  setPlainText(text);
  set_text_signals(true);
}

void WEXA_STATE_TEXT_EDIT::dispose()
{
  m_completer->popup()->hide();
  m_name_completer->popup()->hide();
  m_timer.stop();
  // A handler is still on the stack, perhaps inside the dialog's event loop, where deleteLater
  // could destroy the editor under it. The editor is only hidden, and WEXA_STATE_TEXT_EDIT_BUSY
  // deletes it when the handler ends.
  if (m_busy > 0)
  {
    m_disposed = true;
    hide();
    return;
  }
  deleteLater();
}

bool WEXA_STATE_TEXT_EDIT::is_editable() const
{
  // Asked anew at each key, paste and menu request, because the widget itself is not set
  // read-only.
  return !WEXA_SYNTAX_HIGHLIGHTER::is_locked(m_tx_manager) && !WEXA_SYNTAX_HIGHLIGHTER::is_power_up(m_tx_manager);
}

WEXA_DISPLAY_TYPE WEXA_STATE_TEXT_EDIT::display_type() const
{
  // A state of -1 stands for the window that holds all states; on_text_changed picks its signal by
  // the same test.
  return m_state != -1 ? WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE : WEXA_DISPLAY_TYPE_ALL_STATES_IN_ONE_WINDOW;
}

void WEXA_STATE_TEXT_EDIT::on_text_changed()
{
  const QString text = toPlainText();
  if (m_state != -1)
    Q_EMIT text_changed(m_state, text);
  else
    Q_EMIT text_changed(text);
}

// ---------------------------------------------------------------- completion

void WEXA_STATE_TEXT_EDIT::open_list(QCompleter* completer, const QStringList& entries, QRect rect)
{
  // The cast holds because both completers are built on a QStringListModel; one passed in later
  // must be too.
  auto* model = static_cast<QStringListModel*>(completer->model());
  model->setStringList(entries);
  if (entries.isEmpty())
  {
    completer->popup()->hide();
    return;
  }
  completer->setCompletionPrefix(QString());
  QAbstractItemView* popup = completer->popup();
  // Measured after the new entries are in the model, since the width comes from them; the scroll
  // bar is added so that it covers no text.
  rect.setWidth(popup->sizeHintForColumn(0) + popup->verticalScrollBar()->sizeHint().width());
  completer->complete(rect);
  // Nothing is chosen until the user moves in the list.
  popup->selectionModel()->clear();
  // keyPressEvent and eventFilter take a valid current index to mean that an entry is chosen; a
  // leftover one would make Return pick an entry instead of breaking the line.
  popup->setCurrentIndex(QModelIndex());
  // Remembered for the main list only, so that on_replace_text can reopen it in place after a
  // category word.
  if (completer == m_completer)
    m_list_rect = rect;
}

void WEXA_STATE_TEXT_EDIT::show_completion(WEXA_COMPLETER_TYPE type)
{
  // The WORD type asks for nothing here: keyPressEvent passes it for Shift, and a running wait is
  // left as it is.
  if (type == WEXA_COMPLETER_TYPE_WORD || !is_editable())
    return;
  // A suggestion still waiting was worked out for an earlier text or cursor position.
  m_timer.stop();
  const QString full = toPlainText();
  const QString before = full.left(textCursor().position());
  QStringList list =
      wexa_get_completions(before, full, m_tx_manager, m_instance, display_type(), WEXA_COMPLETER_TYPE_WORD);
  if (type == WEXA_COMPLETER_TYPE_NEXT && !list.isEmpty())
  {
    // CHECK leaves it to on_replace_text to find out whether the choice completes the typed word
    // or follows it.
    m_completer_type = WEXA_COMPLETER_TYPE_CHECK;
    open_list(m_completer, list, cursorRect());
    return;
  }
  list = wexa_get_completions(before, full, m_tx_manager, m_instance, display_type(), WEXA_COMPLETER_TYPE_CHECK);
  // Parked in the model while the popup is closed; on_timer opens the list from there.
  m_model->setStringList(list);
  m_completer->popup()->hide();
  m_timer.start(SUGGESTION_DELAY_MS);
}

void WEXA_STATE_TEXT_EDIT::on_timer()
{
  // The focus may have moved during the wait, and a list must not open over another widget.
  if (hasFocus())
  {
    m_completer_type = WEXA_COMPLETER_TYPE_CHECK;
    open_list(m_completer, m_model->stringList(), cursorRect());
    return;
  }
  m_completer->popup()->hide();
  m_name_completer->popup()->hide();
}

void WEXA_STATE_TEXT_EDIT::on_replace_text(const QString& chosen)
{
  if (WEXA_COMPLETER_ITEM_DELEGATE::is_category_word(chosen))
  {
    // Choosing closed the suggestions: they stay in view, and the names of
    // the category open beside them. Nothing is inserted.
    if (!m_list_rect.isNull() && !m_completer->popup()->isVisible())
      m_completer->complete(m_list_rect);
    QStringList names;
    if (chosen == QLatin1String("state"))
      names = m_tx_manager->get_state_names(m_instance);
    else if (chosen == QLatin1String("condition"))
      names = m_tx_manager->get_condition_names(m_instance);
    else if (chosen == QLatin1String("counter"))
      names = m_tx_manager->get_counter_names(m_instance);
    else
      names = m_tx_manager->get_flag_names(m_instance);
    // The category word was not inserted, so a name chosen next has nothing to replace and goes in
    // at the cursor.
    m_completer_type = WEXA_COMPLETER_TYPE_NEXT;
    open_list(m_name_completer, names, cursorRect().translated(m_completer->popup()->width(), 0));
    return;
  }

  // Offsets in this string serve as cursor positions below, which works because a line break
  // counts as one character in both.
  const QString full = toPlainText();
  const QString before = full.left(textCursor().position());
  bool replace = false;
  switch (m_completer_type)
  {
  case WEXA_COMPLETER_TYPE_WORD:
    replace = true;
    break;
  case WEXA_COMPLETER_TYPE_NEXT:
    replace = false;
    break;
  default:
    if (m_completer_type != WEXA_COMPLETER_TYPE_CHECK)
      WEXA_INTERNAL_ERROR("this->m_completer_type == WEXA_COMPLETER_TYPE_CHECK");
    // A suggestion of what follows goes in; anything else completes the typed word.
    replace = !wexa_get_completions(before, full, m_tx_manager, m_instance, display_type(), WEXA_COMPLETER_TYPE_NEXT)
                   .contains(chosen);
    break;
  }
  // Matches begin or end as the whole entry, or a final semicolon: "end" gets a line break,
  // "endif" does not.
  static const QRegularExpression ends_a_line(QStringLiteral("(^begin|^end|;)$"));
  const QString text = ends_a_line.match(chosen).hasMatch() ? chosen + QLatin1Char('\n') : chosen;

  QTextCursor cursor = textCursor();
  if (replace)
  {
    // A click chose the run; otherwise the word at the cursor is replaced.
    WEXA_TOKEN_SPAN span;
    // A click stored its run in document positions; -1 means that none is stored and the cursor
    // decides.
    if (m_completer_type == WEXA_COMPLETER_TYPE_WORD && m_click_start >= 0)
    {
      span.m_start = m_click_start;
      span.m_length = m_click_length;
    }
    else
    {
      span = wexa_get_current_word_span(before, full);
    }
    // Qt refuses positions past the end, so both ends are limited: in a text of 10, a span of 5
    // from 8 selects 8 to 10.
    cursor.setPosition(std::min(span.m_start, full.size()));
    cursor.setPosition(std::min(span.m_start + span.m_length, full.size()), QTextCursor::KeepAnchor);
  }
  // Typing over the selection removes the old word; without a selection this is a plain insertion.
  cursor.insertText(text);
  setTextCursor(cursor);
  // The stored offsets no longer fit the changed text.
  m_click_start = -1;

  // After a completion the next suggestions are prepared. Hiding the popups below does not stop
  // the timer, so they still open after the delay. Replacing a clicked word ends there.
  if (m_completer_type != WEXA_COMPLETER_TYPE_WORD)
    show_completion(WEXA_COMPLETER_TYPE_CHECK);
  m_completer->popup()->hide();
  m_name_completer->popup()->hide();
}

// ---------------------------------------------------------------- clicks

bool WEXA_STATE_TEXT_EDIT::is_editable_token_at(const QPoint& position, QString* word) const
{
  return clickable_run_at(position, nullptr, word);
}

bool WEXA_STATE_TEXT_EDIT::clickable_run_at(const QPoint& position, WEXA_TOKEN_SPAN* span, QString* word) const
{
  // Reads the format runs laid on the block by the highlighter, so a word is clickable only once
  // it has been highlighted. Both output pointers may be null.
  const QTextCursor cursor = cursorForPosition(position);
  const QTextBlock block = cursor.block();
  if (!block.isValid() || !block.layout())
    return false;
  const int at = cursor.positionInBlock();
  // The run that holds the character at the cursor, else the one that ends there.
  const QVector<QTextLayout::FormatRange> ranges = block.layout()->formats();
  // With runs at 0 to 2 and 3 to 5, position 3 belongs to the second. The first is taken at 3 only
  // if no run holds that position, so a click just behind a word still finds it.
  const QTextLayout::FormatRange* found = nullptr;
  for (const QTextLayout::FormatRange& range : ranges)
  {
    if (at >= range.start && at < range.start + range.length)
      found = &range;
  }
  for (int i = 0; !found && i < ranges.size(); ++i)
  {
    if (at == ranges[i].start + ranges[i].length)
      found = &ranges[i];
  }
  // Tests the lowest bit of the style: a single underline (1) passes, no underline (0) and a
  // dashed one (2) do not.
  if (!found || (found->format.underlineStyle() & 1) == 0)
    return false;
  if (word)
    *word = block.text().mid(found->start, found->length);
  if (span)
  {
    // Runs count from the start of their block: start 5 in a block at 100 becomes 105.
    span->m_start = block.position() + found->start;
    span->m_length = found->length;
  }
  return true;
}

void WEXA_STATE_TEXT_EDIT::mouseReleaseEvent(QMouseEvent* event)
{
  // Must come before everything else here, as the dialog opened further down can let dispose run
  // before this handler returns.
  const WEXA_STATE_TEXT_EDIT_BUSY busy(this, &m_busy, &m_disposed);
  QTextEdit::mouseReleaseEvent(event);
  // The release ended a drag that selected text, which is not a click on a word.
  if (textCursor().hasSelection())
    return;
  QString word;
  WEXA_TOKEN_SPAN span;
  if (!clickable_run_at(event->pos(), &span, &word))
  {
    show_completion(WEXA_COMPLETER_TYPE_CHECK);
    return;
  }
  // Stored before the call, because a number leads straight on to on_replace_text, which reads
  // them.
  m_click_start = span.m_start;
  m_click_length = span.m_length;
  replace_clicked_run(word);
}

void WEXA_STATE_TEXT_EDIT::replace_clicked_run(const QString& word)
{
  static const QRegularExpression digits(QStringLiteral("^\\d+$"));
  bool number = false;
  const unsigned value = word.toUInt(&number);
  // The pattern also turns away forms toUInt would accept, such as leading blanks. A number beyond
  // 32 bits fails the conversion, matches no kind below and opens no list.
  if (number && digits.match(word).hasMatch())
  {
    // A clicked 10 reaches the dialog as 1010; the accepted text is read back through WEXA_NUMBER
    // and inserted in decimal.
    QString binary = QString::number(value, 2);
    // The editor can be deleted while the dialog is open, so this pointer has to be tested before
    // any member is read.
    QPointer<WEXA_STATE_TEXT_EDIT> self(this);
    const bool accepted = m_value_dialog(this, &binary);
    // The dialog's own event loop may have reloaded the document meanwhile.
    if (!self || m_disposed || !accepted)
      return;
    // Set after the dialog, since events handled in its loop, such as on_timer, can change the
    // mode.
    m_completer_type = WEXA_COMPLETER_TYPE_WORD;
    const WEXA_NUMBER typed(&binary);
    on_replace_text(QString::number(static_cast<unsigned>(typed.to_unsigned_int())));
    return;
  }
  // The first kind that knows the word wins. If none does, entries stays empty and open_list
  // closes the popup.
  QStringList entries;
  if (m_tx_manager->is_state_name(word, m_instance))
    entries = m_tx_manager->get_state_names(m_instance);
  else if (m_tx_manager->is_condition_name(word, m_instance))
    entries = m_tx_manager->get_condition_names(m_instance);
  else if (m_tx_manager->is_flag_name(word, m_instance))
    entries = m_tx_manager->get_flag_names(m_instance);
  else if (m_tx_manager->is_counter_name(word, m_instance))
    entries = m_tx_manager->get_counter_names(m_instance);
  else if (word == QLatin1String("&&") || word == QLatin1String("||"))
    entries = QStringList{QStringLiteral("&&"), QStringLiteral("||")};
  else if (QRegularExpression(QStringLiteral("^(<|<=|==|!=|>=|>)$")).match(word).hasMatch())
    entries = QStringList{QStringLiteral("<"),  QStringLiteral("<="), QStringLiteral("=="),
                          QStringLiteral("!="), QStringLiteral(">="), QStringLiteral(">")};
  m_completer_type = WEXA_COMPLETER_TYPE_WORD;
  open_list(m_completer, entries, cursorRect());
  const int row = entries.indexOf(word);
  // Undoes the cleared choice of open_list: the present word is marked, so Return picks from the
  // list at once.
  if (row >= 0)
  {
    const QModelIndex index = m_model->index(row);
    m_completer->popup()->setCurrentIndex(index);
    m_completer->popup()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
  }
}

void WEXA_STATE_TEXT_EDIT::mouseMoveEvent(QMouseEvent* event)
{
  QTextEdit::mouseMoveEvent(event);
  // Uses the same test as a click, so the hand appears just where a release would act. It is set
  // on the viewport, which lies over the editor and has its own cursor.
  viewport()->setCursor(is_editable_token_at(event->pos(), nullptr) ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void WEXA_STATE_TEXT_EDIT::contextMenuEvent(QContextMenuEvent* event)
{
  if (is_editable())
    QTextEdit::contextMenuEvent(event);
}

// ---------------------------------------------------------------- keys

bool WEXA_STATE_TEXT_EDIT::eventFilter(QObject* watched, QEvent* event)
{
  // Up before any entry is chosen moves the cursor in the text, not to the
  // list's last entry.
  // The base class watches its viewport from its own construction on.
  if (m_completer && watched == m_completer->popup() && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Up && !m_completer->popup()->currentIndex().isValid())
  {
    // Handled here and reported as done, so the completer does not see the key. keyPressEvent
    // moves the cursor, closes the list and starts the wait again.
    keyPressEvent(static_cast<QKeyEvent*>(event));
    return true;
  }
  return QTextEdit::eventFilter(watched, event);
}

void WEXA_STATE_TEXT_EDIT::keyPressEvent(QKeyEvent* event)
{
  const int key = event->key();
  if (m_completer->popup()->isVisible())
  {
    if (key == Qt::Key_Escape || key == Qt::Key_Shift)
    {
      // The completer offers keys to this widget first and acts on those left unaccepted, so
      // ignoring Escape lets it close the list.
      event->ignore();
      return;
    }
    // With an entry chosen, Return is left to the completer, which activates it. With none chosen
    // it falls through and breaks the line.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_completer->popup()->currentIndex().isValid())
    {
      event->ignore();
      return;
    }
    if (!is_editable() && !is_reading_key(event))
      return;
    QTextEdit::keyPressEvent(event);
    // Moving the cursor closes the list and waits; any other key looks up matching words at once.
    // The base class has to handle the key first, as the lookup reads the new text and cursor.
    show_completion(is_navigation_key(key) ? WEXA_COMPLETER_TYPE_CHECK : WEXA_COMPLETER_TYPE_NEXT);
    return;
  }
  if (!is_editable())
  {
    // Locked: the text is read, not changed.
    if (is_reading_key(event))
      QTextEdit::keyPressEvent(event);
    return;
  }
  QTextEdit::keyPressEvent(event);
  if (key == Qt::Key_Shift)
    show_completion(WEXA_COMPLETER_TYPE_WORD);
  else
    show_completion(is_navigation_key(key) ? WEXA_COMPLETER_TYPE_CHECK : WEXA_COMPLETER_TYPE_NEXT);
}

bool WEXA_STATE_TEXT_EDIT::canInsertFromMimeData(const QMimeData* source) const
{
  // Paste and drop do not pass through keyPressEvent, so they need their own test here and in
  // insertFromMimeData.
  return is_editable() && QTextEdit::canInsertFromMimeData(source);
}

void WEXA_STATE_TEXT_EDIT::insertFromMimeData(const QMimeData* source)
{
  if (is_editable())
    QTextEdit::insertFromMimeData(source);
}

// ---------------------------------------------------------------- painting

void WEXA_STATE_TEXT_EDIT::paintEvent(QPaintEvent* event)
{
  {
    // The inner block ends this painter before the base class opens its own on the same viewport.
    // The tint goes down first so that the text is drawn over it; a lock takes precedence over
    // power-up.
    QPainter painter(viewport());
    if (WEXA_SYNTAX_HIGHLIGHTER::is_locked(m_tx_manager))
      painter.fillRect(rect(), LMTQ_BRUSH(22).get_brush());
    else if (WEXA_SYNTAX_HIGHLIGHTER::is_power_up(m_tx_manager))
      painter.fillRect(rect(), wexa_highlight_brush());
  }
  QTextEdit::paintEvent(event);
}

void WEXA_STATE_TEXT_EDIT::showEvent(QShowEvent* event)
{
  // The colours follow the lock state as it is now; that is no change of the text.
  set_text_signals(false);
  // This also renews the format runs from which clickable_run_at tells what can be clicked.
  m_highlighter->rehighlight();
  set_text_signals(true);
  QTextEdit::showEvent(event);
}
