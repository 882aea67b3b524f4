// The text editor of a state-based trigger flow: one state's body (state
// 0..) or the whole flow with its headers (state -1). It colours the text
// (WEXA_SYNTAX_HIGHLIGHTER), offers completions in two pop-up lists (the
// suggestions, and the names of one category beside them), opens the
// suggestions after 500 ms without a key, lets a click replace an
// underlined name, operator or number (numbers through the value entry
// dialog), and reports every change of its text through text_changed. While
// the document is locked or shows the power-up trigger the text can be
// moved through, selected and copied, but not changed.
#pragma once

#include "state_flow/wexa_flow_language.h"

#include <QTextEdit>
#include <QTimer>

#include <functional>

class QCompleter;
class QStringListModel;
class WEXA_SYNTAX_HIGHLIGHTER;
class WEXA_TX_MANAGER;

class WEXA_STATE_TEXT_EDIT : public QTextEdit
{
  Q_OBJECT

public:
  // Made without a parent; the state pane's layout adopts it.
  WEXA_STATE_TEXT_EDIT(WEXA_TX_MANAGER* manager, int instance, int state);
  ~WEXA_STATE_TEXT_EDIT() override;

  int get_state() const { return m_state; }
  // The text as the document holds it: text_changed is not emitted.
  void load_text(const QString& text);

  // Word completions at once (16), or the suggestions of what may follow
  // after the timer (16 without word completions, 17); 1 does nothing.
  void show_completion(WEXA_COMPLETER_TYPE type);
  // Whether the run at the point (in the viewport) is clickable; *word, when
  // given, receives the run's text.
  bool is_editable_token_at(const QPoint& position, QString* word) const;

  // Runs the value entry dialog for a clicked number, given and taken as
  // binary digits, most significant first; false when it is cancelled.
  // Tests install their own; by default WEXA_TRIGGER_VALUE_DLG runs modally.
  typedef std::function<bool(QWidget* parent, QString* binary)> VALUE_DIALOG;
  void set_value_dialog(VALUE_DIALOG dialog) { m_value_dialog = std::move(dialog); }

  // Deletes the editor once none of its own event handlers runs (a click's
  // value dialog runs an event loop of its own, in which the document may
  // be reloaded). Until then it is hidden.
  void dispose();

  QCompleter* get_completer() const { return m_completer; }
  QCompleter* get_name_completer() const { return m_name_completer; }
  const QTimer& get_timer() const { return m_timer; }
  WEXA_COMPLETER_TYPE get_completer_type() const { return m_completer_type; }
  WEXA_SYNTAX_HIGHLIGHTER* get_highlighter() const { return m_highlighter; }

Q_SIGNALS:
  // A one-state editor's text changed.
  void text_changed(int state, const QString& text);
  // The whole-text editor's text changed.
  void text_changed(const QString& text);

public Q_SLOTS:
  void on_text_changed();
  void on_timer();
  void on_replace_text(const QString& text);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

private:
  bool is_editable() const;
  // The clickable run at the point: where it stands and its text.
  bool clickable_run_at(const QPoint& position, WEXA_TOKEN_SPAN* span, QString* word) const;
  WEXA_DISPLAY_TYPE display_type() const;
  // Opens the completer's list of these entries in the rectangle's place,
  // sized to its widest entry.
  void open_list(QCompleter* completer, const QStringList& entries, QRect rect);
  void set_text_signals(bool connected);
  // A click on a clickable run: the value dialog for a number, else the list
  // of what may stand there.
  void replace_clicked_run(const QString& word);

  WEXA_TX_MANAGER* m_tx_manager;
  int m_instance;
  int m_state;
  WEXA_SYNTAX_HIGHLIGHTER* m_highlighter = nullptr;
  QTimer m_timer;
  QCompleter* m_completer = nullptr;
  QCompleter* m_name_completer = nullptr;
  QStringListModel* m_model = nullptr;
  QStringListModel* m_name_model = nullptr;
  WEXA_COMPLETER_TYPE m_completer_type = WEXA_COMPLETER_TYPE_WORD;

  VALUE_DIALOG m_value_dialog;
  // The run a click chose: what a replacement replaces.
  int m_click_start = -1;
  int m_click_length = 0;
  QRect m_list_rect;  // where the suggestion list last opened
  int m_busy = 0;     // handlers of the editor that run
  bool m_disposed = false;
};
