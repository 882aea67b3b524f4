// The wizard interface: how an IP-core wizard host builds an analyzer setup
// without the editor's frame window. It creates a private data session with
// one instance, one signal set and one trigger, fills their settings, opens
// them as a document, lets the host edit it, writes one HDL file per
// advanced trigger level (docs/trigger-hdl.md) and saves the setup file.
// Nothing in the library calls it; the host drives every step in order:
//
//  1. WEXA_WIZARD()
//  2. create_session()
//  3. initialize_*() in any order (initialize_advanced_trigger_expression
//     after initialize_trigger_level)
//  4. create_document()
//  5. optionally create_frame(parent), then resize_frame()
//  6. queries (get_*, is_*) and edits (set_*, toggle_*, the node operations,
//     create_mnemonic_table); begin_action() / end_action() make a group of
//     edits one undo step
//  7. create_triggers(name, path), then get_delay, get_pipeline_latency,
//     is_advanced_trigger_used, get_trigger_expression, is_advanced_trigger_complete
//  8. save_document(path)
//  9. destroy_triggers(), destroy_frame(), destroy_document(), then delete
//
// examples/wizard/ is a host that runs every step. Levels are numbered from
// 0; a trigger has at most 10.
#pragma once

#include <wexa_export.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class FVN_ADVANCED_TRIGGER_OUTPUT;
class FVN_ADVANCED_TRIGGER_UTILITY;
class KRN_DATA_INSTANCE;
class KRN_DATA_SESSION;
class KRN_DATA_SIGNAL_SET;
class KRN_DATA_TRIGGER;
class KRN_TX_SESSION;
class KRN_TX_TRIGGER;
class QSplitter;
class QStackedLayout;
class QWidget;
class WEXA_OBJECT_WIDGET;
class WEXA_OPERATOR_WIDGET;
class WEXA_TX_MANAGER;
class WEXA_VIEW;

class WEXA_EXPORT WEXA_WIZARD
{
public:
  // Most trigger levels.
  static constexpr int MAX_LEVELS = 10;
  // The name of the first wizard's data session; another wizard open at the
  // same time gets "<name>_2", "<name>_3", ...
  static const char* const SESSION_NAME;

  WEXA_WIZARD();
  // Runs the destroy steps the host left out (the preview, then the
  // document) and closes the data session.
  virtual ~WEXA_WIZARD();
  WEXA_WIZARD(const WEXA_WIZARD&) = delete;
  WEXA_WIZARD& operator=(const WEXA_WIZARD&) = delete;

  // ------------------------------------------------------------ lifecycle

  // The private data session with its instance, signal set and trigger. The
  // session this wizard made before is closed first; a session of another
  // wizard is left open. False (nothing made) while a document is open.
  bool create_session();
  // Opens the data session as a document under a document controller
  // without frame window. False without a session or when the setup cannot
  // be opened.
  bool create_document();
  // The preview on the parent, which must have no layout of its own: the
  // node table above the operator palette, the condition canvas at their
  // right, all following the document's edits. A second call with the same
  // parent builds nothing and binds the canvas again to the level the
  // document edits (set_trigger_level(int)). False without a document, for
  // another parent than the preview's, or for a parent with a layout.
  bool create_frame(QWidget* parent);
  // Shares the preview's panes out (nothing without a preview) and, shortly
  // after, arranges the canvas's blocks; the arrangement is dropped when the
  // preview goes first.
  void resize_frame();
  // Commits the document and writes one HDL file per advanced level into the
  // folder `path`: "<name>_level_<i+1>.v" (docs/trigger-hdl.md), each lined
  // up with the others by its coordinated delay. The name must make plain
  // module names (letters, digits, '_', '$'; no path separators). False,
  // with the reason in get_last_error, when the name is refused, an advanced
  // level is incomplete or does not compile, or a file cannot be written;
  // the delays and roots worked out before stay set.
  bool create_triggers(const QString& name, const QString& path);
  // Entry `level` of the delays create_triggers worked out; 0 for a level
  // outside 0..9.
  int get_delay(int level) const;
  // The latency of the level's compiled condition; 1 for a level without one.
  int get_pipeline_latency(int level) const;
  bool is_advanced_trigger_used() const { return m_advanced_trigger_used; }
  // Saves the setup file; false, with the reason in get_last_error, when it
  // was not saved.
  bool save_document(const char* path);
  // The delays to 0, the roots to null, no advanced level used.
  void destroy_triggers();
  // Deletes the preview (nothing without one, or when the host's parent
  // widget took it along).
  void destroy_frame();
  // Closes the document, after the preview when it is still there; the data
  // session stays open until the next create_session.
  void destroy_document();
  // Why the last create_triggers or save_document failed.
  const QString& get_last_error() const { return m_last_error; }
  // The document controller; null without a document.
  WEXA_TX_MANAGER* get_tx_manager() const { return m_tx_manager; }
  // The data session's name (see SESSION_NAME); empty before create_session.
  const QString& get_session_name() const { return m_session_name; }

  // resize_frame's sharing of two panes: the node table and the palette get
  // half of their height each; the canvas column all of the width but 211
  // pixels for the left column. Other counts than two are an internal error.
  static QList<int> share_vertical(const QList<int>& sizes);
  static QList<int> share_horizontal(const QList<int>& sizes);

  // ------------------------------------------------------------ initialisation (data objects, before create_document)

  bool initialize_data_nodes_allocated(int n);
  // Stores the count and adds the wires "acq_trigger_in[0]" .. "acq_trigger_in[n-1]"
  // (data and trigger, pre-synthesis) to the signal set and the trigger.
  // A negative count is refused.
  bool initialize_trigger_nodes_allocated(int n);
  bool initialize_sample_depth(int n);
  // Also the trigger type: segmented for any size but 0.
  bool initialize_segment_size(int n);
  // "Auto" 0, "Brixo"/"Brixa" 1, "Pebblo"/"Pebbla" 2, "Grando"/"Grandu" 3, any other text 0.
  bool initialize_ram_type(const QString& name);
  // Appends n levels (nothing for n below 1); the first call counts the level
  // a new trigger starts with, so the trigger then has n levels. More than
  // MAX_LEVELS levels in all are refused.
  bool initialize_trigger_level(int n);
  bool initialize_trigger_in(bool on);
  bool initialize_trigger_out(bool on);
  // The empty text or "NONE" makes the level basic; any other text makes it
  // advanced with that equation.
  bool initialize_advanced_trigger_expression(int level, const QString& text);
  // "OFF" continuous storage, "PORT" the input port; false for any other text.
  bool initialize_storage_qualifier_type(const QString& text);
  bool initialize_record_data_discontinuities(bool on);

  // ------------------------------------------------------------ queries

  bool get_trigger_level(int* n) const;
  bool get_trigger_level(QString* text) const;
  bool get_sample_depth(QString* text) const;
  int get_sample_depth() const;
  bool get_data_nodes_allocated(QString* text) const;
  int get_data_nodes_allocated() const;
  bool get_trigger_nodes_allocated(QString* text) const;
  int get_trigger_nodes_allocated() const;
  bool is_segmented_acquisition_enabled() const;
  bool get_number_of_segments(QString* text) const;
  int get_segment_size() const;
  bool is_trigger_in_enabled() const;
  bool is_trigger_out_enabled() const;
  bool is_port_storage_qualifier_type() const;
  bool is_record_data_discontinuities_enabled() const;
  // 0 "Auto", 1 "Brixo" ("Brixa" with the newer names), 2 "Pebblo"
  // ("Pebbla"), 3 "Grando" ("Grandu"); false with the text unchanged for
  // any other value.
  bool get_ram_type(QString* text, bool newer_names) const;
  bool is_advanced_trigger(int level) const;
  // The level's equation; empty and false when it has none.
  bool get_trigger_expression(int level, QString* text) const;
  // Whether every advanced level (level -1), or the advanced level, has a
  // complete condition.
  bool is_advanced_trigger_complete(int level) const;

  // ------------------------------------------------------------ edits (one undo step each)

  void set_sample_depth(const QString& text);
  void set_number_of_segments(const QString& text);
  void set_ram_type(const QString& text);
  void set_trigger_level(const QString& text);
  // The advanced level the document edits; no undo step.
  void set_trigger_level(int n);
  void set_storage_qualifier_type(const QString& text);
  bool set_data_nodes_allocated(const QString& text);
  bool set_trigger_nodes_allocated(const QString& text);
  void set_advanced_trigger(int level, bool advanced);
  void toggle_segmented_acquisition();
  void toggle_trigger_in();
  void toggle_trigger_out();
  void toggle_record_data_discontinuities();
  bool insert_node(const QString& name);
  // The group's row, -1 when no node could be inserted and grouped.
  int insert_nodes(const QString& group, const QStringList& names, int post_fit, bool allow_duplicates);
  bool group_node(int first, int last);
  bool ungroup_node(int row);
  int delete_node(int first, int last);
  bool toggle_node(int row);
  void create_mnemonic_table(int node, const QString& name, const QStringList& mnemonics,
                             const QStringList& patterns);
  // Brackets the edits between them into one undo step.
  void begin_action();
  void end_action();

private:
  KRN_TX_TRIGGER* document_trigger() const;
  KRN_DATA_TRIGGER* document_data_trigger() const;
  bool has_trigger() const;

  KRN_DATA_SESSION* m_data_session = nullptr;
  KRN_DATA_INSTANCE* m_data_instance = nullptr;
  KRN_DATA_SIGNAL_SET* m_data_signal_set = nullptr;
  KRN_DATA_TRIGGER* m_data_trigger = nullptr;
  KRN_TX_SESSION* m_tx_session = nullptr;
  WEXA_TX_MANAGER* m_tx_manager = nullptr;
  // The preview lives on the host's widget, which may delete it before
  // destroy_frame: guarded pointers.
  QPointer<QStackedLayout> m_stacked_layout;
  QPointer<QSplitter> m_horizontal_splitter;
  QPointer<QSplitter> m_vertical_splitter;
  QPointer<WEXA_VIEW> m_view;
  QPointer<WEXA_OPERATOR_WIDGET> m_operator_widget;
  QPointer<WEXA_OBJECT_WIDGET> m_object_widget;
  int m_delay[MAX_LEVELS] = {};
  FVN_ADVANCED_TRIGGER_OUTPUT* m_root[MAX_LEVELS] = {};
  bool m_advanced_trigger_used = false;

  bool m_levels_initialized = false;
  QString m_session_name;
  QString m_last_error;
  std::unique_ptr<FVN_ADVANCED_TRIGGER_UTILITY> m_utility;
};
