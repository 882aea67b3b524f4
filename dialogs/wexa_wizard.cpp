/*
 * Builds an analyzer setup in two layers. The initialize_* methods write straight to the data
 * objects that create_session leaves in m_data_signal_set and m_data_trigger, with no null check,
 * so create_session must have succeeded first. create_document then opens the same data session
 * through m_tx_session and m_tx_manager, and from there queries and edits go through those two
 * instead. create_triggers commits the document back, compiles the advanced levels and writes
 * their files. Teardown runs in reverse: preview, controller, document session, data session.
 */
#include "dialogs/wexa_wizard.h"

#include "advanced_trigger/canvas/wexa_object_widget.h"
#include "advanced_trigger/canvas/wexa_operator_widget.h"
#include "advanced_trigger/wexa_tree_objects.h"
#include "base/wexa_internal_error.h"
#include "core/wexa_edit_step.h"
#include "core/wexa_tx_manager.h"
#include "core/wexa_update_inbox.h"
#include "view/wexa_view.h"

#include <fevlan/fvn_advanced_trigger_factory.h>
#include <fevlan/fvn_advanced_trigger_utility.h>
#include <kernov/krn_tx.h>

#include <QFrame>
#include <QSplitter>
#include <QStackedLayout>
#include <QTimer>
#include <QWidget>

#include <algorithm>

const char* const WEXA_WIZARD::SESSION_NAME = "pxd_reserved_hdl_session";

namespace
{

// How long after resize_frame the canvas arranges its blocks: the splitters
// have given it its size by then.
const int ARRANGE_DELAY_MS = 10;

// A sunken panel holding one widget that fills it.
QFrame* make_panel(QWidget* parent)
{
  // The panel comes back empty, owned by its parent; the caller adds the one widget through
  // panel->layout().
  QFrame* panel = new QFrame(parent);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  QStackedLayout* layout = new QStackedLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  return panel;
}

// The wires the host's trigger nodes become.
QString trigger_node_name(int i) { return QStringLiteral("acq_trigger_in[%1]").arg(i); }

// Compares addresses and does not dereference the argument, so it may be asked about a pointer
// whose session has been closed elsewhere in the meantime.
bool is_open_session(KRN_DATA_SESSION* session)
{
  KRN_DATA_MANAGER* manager = KRN_DATA_MANAGER::get_data_repository_manager();
  for (int i = 0; i < manager->get_num_sessions(); ++i)
    if (manager->get_session_at(i) == session)
      return true;
  return false;
}

// Compares in the local 8-bit encoding, the same conversion create_session applies when it hands
// the name to the manager, so both sides match byte for byte.
bool is_session_name_taken(const QString& name)
{
  KRN_DATA_MANAGER* manager = KRN_DATA_MANAGER::get_data_repository_manager();
  const QByteArray wanted = name.toLocal8Bit();
  for (int i = 0; i < manager->get_num_sessions(); ++i)
    if (wanted == manager->get_session_at(i)->get_name())
      return true;
  return false;
}

}  // namespace

// The constructor and the destructor have to be defined where FVN_ADVANCED_TRIGGER_UTILITY is a
// complete type: the header only forward-declares it, and the unique_ptr must be able to delete
// it.
WEXA_WIZARD::WEXA_WIZARD() : m_utility(std::make_unique<FVN_ADVANCED_TRIGGER_UTILITY>()) {}

WEXA_WIZARD::~WEXA_WIZARD()
{
  // A host that forgot the destroy steps leaves no preview reading a
  // document that is gone, and no document.
  destroy_frame();
  // Calls destroy_frame a second time, which finds its pointers null and does nothing. The data
  // session is closed after this because the document is opened on top of it.
  destroy_document();
  // The data session has a name of this wizard's own, which no later
  // create_session closes: it goes with the wizard.
  if (m_data_session && is_open_session(m_data_session))
    KRN_DATA_MANAGER::get_data_repository_manager()->close_session(m_data_session);
}

// ---------------------------------------------------------------- lifecycle

bool WEXA_WIZARD::create_session()
{
  // An open document still works on the current data session, which is about to be closed below,
  // so the host has to call destroy_document first.
  if (m_tx_session || m_tx_manager)
    return false;
  KRN_DATA_MANAGER* manager = KRN_DATA_MANAGER::get_data_repository_manager();
  // Our own earlier session goes; another wizard's stays open under its own name.
  if (m_data_session && is_open_session(m_data_session))
    manager->close_session(m_data_session);
  // All pointers into the closed session are dropped before anything new is made. Clearing
  // m_levels_initialized makes the next initialize_trigger_level count the new trigger's built-in
  // level again.
  m_data_session = nullptr;
  m_data_instance = nullptr;
  m_data_signal_set = nullptr;
  m_data_trigger = nullptr;
  m_levels_initialized = false;

  QString name = QString::fromLatin1(SESSION_NAME);
  // The plain name is tried first, then suffixes from 2 upward. With "pxd_reserved_hdl_session"
  // and "pxd_reserved_hdl_session_2" both open, n stops at 3 and the new name ends in "_3".
  for (int n = 2; is_session_name_taken(name); ++n)
    name = QStringLiteral("%1_%2").arg(QString::fromLatin1(SESSION_NAME)).arg(n);
  m_session_name = name;
  m_data_session = manager->create_session(name.toLocal8Bit().constData());
  // A new instance comes with its signal set and trigger.
  m_data_instance = m_data_session->create_trovik_instance(nullptr);
  m_data_signal_set = m_data_instance ? m_data_instance->get_active_signal_set() : nullptr;
  m_data_trigger = m_data_instance ? m_data_instance->get_active_trigger() : nullptr;
  // False also when the session exists but gave no instance or no trigger. That session stays in
  // m_data_session, so the next create_session or the destructor closes it.
  return m_data_trigger != nullptr;
}

bool WEXA_WIZARD::create_document()
{
  if (!m_data_session || m_tx_session)
    return false;
  // The session owns the root object and deletes it last.
  m_tx_session = new KRN_TX_SESSION(new WEXA_SESSION_OBJECT(), true);
  if (!m_tx_session->open_session(m_data_session))
  {
    // The text is copied out before the session that holds it is deleted.
    m_last_error = QString::fromLocal8Bit(m_tx_session->get_last_error().c_str());
    delete m_tx_session;
    m_tx_session = nullptr;
    return false;
  }
  m_tx_manager = new WEXA_TX_MANAGER(nullptr);
  if (!m_tx_manager->open_document(m_tx_session))
  {
    // Undoes the steps above in reverse order and nulls both pointers. create_session and
    // create_document test these pointers, so after a failure either can be called again.
    delete m_tx_manager;
    m_tx_manager = nullptr;
    m_tx_session->close_session();
    delete m_tx_session;
    m_tx_session = nullptr;
    return false;
  }
  return true;
}

bool WEXA_WIZARD::create_frame(QWidget* parent)
{
  if (!m_tx_manager || !parent)
    return false;
  // m_stacked_layout is a guarded pointer: it is null before the first call, after destroy_frame,
  // and after the host has deleted the parent widget. All three cases lead to a fresh build.
  if (!m_stacked_layout)
  {
    // Members left by a preview that went with the host's widget.
    destroy_frame();
    if (parent->layout())
      return false;
    // Giving the parent to the constructor installs the layout on it at once. Qt accepts one
    // layout per widget, hence the test above.
    m_stacked_layout = new QStackedLayout(parent);
    m_horizontal_splitter = new QSplitter(Qt::Horizontal, parent);
    m_vertical_splitter = new QSplitter(Qt::Vertical, m_horizontal_splitter);
    // The order of the addWidget calls fixes the pane indexes that resize_frame relies on: in the
    // horizontal splitter the left column is 0 and the canvas 1, in the vertical one the table is
    // 0 and the palette 1.
    m_horizontal_splitter->addWidget(m_vertical_splitter);

    QFrame* table_panel = make_panel(m_vertical_splitter);
    m_view = new WEXA_VIEW(table_panel, m_tx_manager);
    table_panel->layout()->addWidget(m_view);
    m_vertical_splitter->addWidget(table_panel);
    m_operator_widget = new WEXA_OPERATOR_WIDGET(m_vertical_splitter);
    m_vertical_splitter->addWidget(m_operator_widget);

    QFrame* canvas_panel = make_panel(m_horizontal_splitter);
    m_object_widget = new WEXA_OBJECT_WIDGET(canvas_panel, m_tx_manager);
    canvas_panel->layout()->addWidget(m_object_widget);
    m_horizontal_splitter->addWidget(canvas_panel);

    // The table and the canvas follow the document's edits.
    wexa_connect_updates(m_tx_manager, m_view.data(), &WEXA_VIEW::on_update, WEXA_UPDATE_VIEW);
    wexa_connect_updates(m_tx_manager, m_object_widget.data(), &WEXA_OBJECT_WIDGET::on_update,
                         WEXA_UPDATE_ADVANCED_TRIGGER);
    m_stacked_layout->addWidget(m_horizontal_splitter);
  }
  else if (m_stacked_layout->parentWidget() != parent)
  {
    // The preview stays where it is.
    return false;
  }
  // Sent by hand on a first build too, because the canvas was connected only now and has received
  // none of the document's earlier updates.
  m_object_widget->on_update(nullptr, WEXA_UPDATE_ADVANCED_TRIGGER);
  parent->setLayout(m_stacked_layout);
  return true;
}

QList<int> WEXA_WIZARD::share_vertical(const QList<int>& sizes)
{
  WEXA_ASSERT(sizes.count() == 2);
  // Integer division drops an odd pixel: {301, 200} adds up to 501 and gives {250, 250}.
  const int half = (sizes[0] + sizes[1]) / 2;
  return QList<int>{half, half};
}

QList<int> WEXA_WIZARD::share_horizontal(const QList<int>& sizes)
{
  WEXA_ASSERT(sizes.count() == 2);
  const int left = 211;
  // The total width is kept: {400, 600} becomes {211, 789}.
  return QList<int>{left, sizes[0] + sizes[1] - left};
}

void WEXA_WIZARD::resize_frame()
{
  if (!m_stacked_layout || !m_object_widget)
    return;
  // setSizes works from the sizes the splitters have at this moment, so the host should have laid
  // out or shown the parent before it calls this.
  m_vertical_splitter->setSizes(share_vertical(m_vertical_splitter->sizes()));
  m_horizontal_splitter->setSizes(share_horizontal(m_horizontal_splitter->sizes()));
  m_horizontal_splitter->refresh();
  // Tied to the canvas: a preview destroyed before the delay is up takes the
  // arrangement with it.
  QTimer::singleShot(ARRANGE_DELAY_MS, m_object_widget.data(), &WEXA_OBJECT_WIDGET::on_edit_arrange_all_objects);
}

void WEXA_WIZARD::destroy_frame()
{
  if (m_stacked_layout)
  {
    // The layout's one widget is the horizontal splitter. Everything else in the preview is a
    // descendant of it and is deleted along with it.
    QWidget* widget = m_stacked_layout->widget(0);
    WEXA_ASSERT(widget != NULL);
    delete widget;
    // Deleting a layout does not delete the widgets it manages, so both deletes are needed. It
    // also takes the layout off the parent, which lets create_frame use the same parent again.
    delete m_stacked_layout;
  }
  m_stacked_layout = nullptr;
  m_horizontal_splitter = nullptr;
  m_vertical_splitter = nullptr;
  m_view = nullptr;
  m_operator_widget = nullptr;
  m_object_widget = nullptr;
}

bool WEXA_WIZARD::create_triggers(const QString& name, const QString& path)
{
  m_last_error.clear();
  // Null for an empty document, so the document needs a trigger before this call.
  KRN_DATA_TRIGGER* trigger = document_data_trigger();
  WEXA_ASSERT(trigger != NULL);
  // Every file name must do before anything is written.
  const QString first_file = QStringLiteral("%1_level_1").arg(name);
  // Checking the name for level 1 covers the rest, since the names differ only in the number at
  // the end. The empty name is tested by itself because the suffix alone would still leave a
  // non-empty text.
  if (name.isEmpty() || !FVN_ADVANCED_TRIGGER_UTILITY::is_valid_module_name(first_file.toLocal8Bit().toStdString()))
  {
    m_last_error = QStringLiteral("\"%1\" does not make a plain HDL file name").arg(name);
    return false;
  }
  // The commit comes first: the compile below works on the data trigger, not on the document's
  // edits. A failure does not return yet, so that the roots and delays are still worked out.
  bool ok = m_tx_session->commit_session();
  if (!ok)
    m_last_error = QString::fromLocal8Bit(m_tx_session->get_last_error().c_str());
  std::string compile_error;
  // finalize_triggers stands left of the && so that it runs even after a failed commit. Its
  // message is kept only when the commit succeeded; otherwise the earlier error stays.
  if (!trigger->finalize_triggers(&compile_error) && ok)
  {
    ok = false;
    m_last_error = QString::fromLocal8Bit(compile_error.c_str());
  }

  // m_root and m_delay hold MAX_LEVELS entries each, so a trigger with more levels is cut to that
  // number before they are indexed.
  const int levels = has_trigger() ? std::min(trigger->get_trigger_level_count(), MAX_LEVELS) : 0;
  // Clears all the entries, not just the first `levels`, so a level removed since an earlier run
  // leaves no old root behind.
  for (int i = 0; i < MAX_LEVELS; ++i)
    m_root[i] = nullptr;
  for (int i = 0; i < levels; ++i)
  {
    // A basic level keeps a null root, which is also what makes the file loop below pass over it.
    if (trigger->is_trigger_level_basic_condition(i))
      continue;
    m_advanced_trigger_used = true;
    FVN_ADVANCED_TRIGGER_FACTORY* factory = trigger->get_advanced_trigger_factory(i, false);
    // The root is borrowed from the factory; nothing in this class deletes it.
    m_root[i] = factory ? factory->get_root() : nullptr;
  }
  // Takes all the levels in one call because each delay depends on the other levels. It has to
  // come before the files are written.
  m_utility->set_coordinated_latency_delay(m_root, m_delay, levels);
  if (!ok)
    return false;

  const std::string folder = path.toLocal8Bit().toStdString();
  // File numbers follow the level, not the count of files: with the name "trig", a basic level 0
  // and an advanced level 1, the only file is "trig_level_2". When a level fails, the files
  // already written for lower levels stay in the folder.
  for (int i = 0; i < levels; ++i)
  {
    if (!m_root[i])
      continue;
    const QString file = QStringLiteral("%1_level_%2").arg(name).arg(i + 1);
    if (!m_utility->create_advanced_trigger_hdl(file.toLocal8Bit().toStdString(), m_root[i], false, true, false,
                                                folder))
    {
      m_last_error = QString::fromLocal8Bit(m_utility->get_last_error().c_str());
      return false;
    }
  }
  return true;
}

int WEXA_WIZARD::get_delay(int level) const { return level >= 0 && level < MAX_LEVELS ? m_delay[level] : 0; }

// Asks the same factory whose root create_triggers stores, but fetches it afresh, so it does not
// depend on m_root.
int WEXA_WIZARD::get_pipeline_latency(int level) const
{
  KRN_DATA_TRIGGER* trigger = document_data_trigger();
  WEXA_ASSERT(trigger != NULL);
  FVN_ADVANCED_TRIGGER_FACTORY* factory = trigger->get_advanced_trigger_factory(level, false);
  if (!factory || !factory->get_root())
    return 1;
  return factory->get_root()->get_pipeline_latency();
}

bool WEXA_WIZARD::save_document(const char* path)
{
  // Cleared first so that a successful save leaves no message from an earlier failure.
  m_last_error.clear();
  WEXA_ASSERT(m_tx_session != NULL);
  if (m_tx_session->save_session(path))
    return true;
  m_last_error = QString::fromLocal8Bit(m_tx_session->get_last_error().c_str());
  return false;
}

void WEXA_WIZARD::destroy_triggers()
{
  // The roots are only forgotten, not deleted, since they are borrowed. m_advanced_trigger_used
  // goes back to false here and nowhere else; create_triggers only ever sets it.
  std::fill(std::begin(m_delay), std::end(m_delay), 0);
  std::fill(std::begin(m_root), std::end(m_root), nullptr);
  m_advanced_trigger_used = false;
}

void WEXA_WIZARD::destroy_document()
{
  // The preview reads the document: it goes first.
  destroy_frame();
  // The controller was opened on the transaction session, so it is closed and deleted before that
  // session. The null tests make a repeated call harmless.
  if (m_tx_manager)
  {
    m_tx_manager->close_document();
    delete m_tx_manager;
    m_tx_manager = nullptr;
  }
  if (m_tx_session)
  {
    m_tx_session->close_session();
    delete m_tx_session;
    m_tx_session = nullptr;
  }
}

// ---------------------------------------------------------------- initialisation

bool WEXA_WIZARD::initialize_data_nodes_allocated(int n) { return m_data_signal_set->set_plenwick_data_node_size(n); }

bool WEXA_WIZARD::initialize_trigger_nodes_allocated(int n)
{
  if (!m_data_signal_set->set_plenwick_trigger_node_size(n))
    return false;
  bool ok = true;
  for (int i = 0; i < n; ++i)
  {
    const int wire = m_data_signal_set->create_wire(trigger_node_name(i).toLocal8Bit().constData(),
                                                    KRN_CTYPE_DATA_AND_TRIGGER, KRN_TAP_PRE_SYNTHESIS);
    // `ok` comes last so that one failure does not stop the others from being tried: with n = 3
    // and wire 1 failing, wires 0 and 2 are still added and the result is false. A negative index
    // from create_wire is not passed to append.
    ok = wire >= 0 && m_data_signal_set->append(wire, true) && ok;
  }
  return ok;
}

bool WEXA_WIZARD::initialize_sample_depth(int n) { return m_data_signal_set->set_sample_depth(n); }

bool WEXA_WIZARD::initialize_segment_size(int n)
{
  m_data_trigger->set_trigger_type(n != 0 ? 1 : 0, false);
  return m_data_trigger->set_segment_size(n, false);
}

bool WEXA_WIZARD::initialize_ram_type(const QString& name)
{
  int type = KRN_RAM_AUTO;
  if (name == QLatin1String("Brixo") || name == QLatin1String("Brixa"))
    type = KRN_RAM_MEDIUM;
  else if (name == QLatin1String("Pebblo") || name == QLatin1String("Pebbla"))
    type = KRN_RAM_SMALL;
  else if (name == QLatin1String("Grando") || name == QLatin1String("Grandu"))
    type = KRN_RAM_LARGE;
  return m_data_signal_set->set_duvessa_ram_type(type);
}

bool WEXA_WIZARD::initialize_trigger_level(int n)
{
  if (n < 1)
    return true;
  // A new trigger has one level already, which the first call counts.
  const int have = m_data_trigger->get_trigger_level_count();
  // On a new trigger with one level, a first call with 3 wants 3 and appends two; a second call
  // with 2 wants 5. A further 6 would make 11, over MAX_LEVELS, and is refused before anything is
  // appended.
  const int wanted = m_levels_initialized ? have + n : n;
  if (wanted > MAX_LEVELS)
    return false;
  // Set after the limit test, so a refused first call does not use up the allowance for the
  // built-in level.
  m_levels_initialized = true;
  while (m_data_trigger->get_trigger_level_count() < wanted)
    if (!m_data_trigger->append_new_level(false))
      return false;
  return true;
}

bool WEXA_WIZARD::initialize_trigger_in(bool on)
{
  // The setter reports nothing, so the result is true whatever happens; the bool only matches the
  // other initialize_* methods.
  m_data_signal_set->enable_trigger_in(on);
  return true;
}

bool WEXA_WIZARD::initialize_trigger_out(bool on)
{
  m_data_signal_set->enable_trigger_out(on);
  return true;
}

bool WEXA_WIZARD::initialize_advanced_trigger_expression(int level, const QString& text)
{
  if (text.isEmpty() || text == QLatin1String("NONE"))
    return m_data_trigger->set_trigger_level_cond_expr_type(level, true);
  // The level is made advanced before it gets its equation. If the equation is then refused,
  // nothing here turns the level back to basic.
  if (!m_data_trigger->set_trigger_level_cond_expr_type(level, false))
    return false;
  return m_data_trigger->set_advanced_trigger_expression(level, text.toLocal8Bit().constData(), false);
}

bool WEXA_WIZARD::initialize_storage_qualifier_type(const QString& text)
{
  if (text == QLatin1String("OFF"))
    return m_data_trigger->set_storage_qualifier_type(KRN_SQTYPE_CONTINUOUS);
  if (text == QLatin1String("PORT"))
    return m_data_trigger->set_storage_qualifier_type(KRN_SQTYPE_INPUT_PORT);
  return false;
}

bool WEXA_WIZARD::initialize_record_data_discontinuities(bool on)
{
  m_data_trigger->set_storage_qualifier_gap_record(on);
  return true;
}

// ---------------------------------------------------------------- queries

bool WEXA_WIZARD::has_trigger() const { return m_tx_manager && !m_tx_manager->is_empty(); }

// The common entry for queries that must cope with a missing or empty document: it gives null in
// both cases, and the callers turn that into 0, false or an assertion.
KRN_TX_TRIGGER* WEXA_WIZARD::document_trigger() const
{
  return has_trigger() ? m_tx_manager->get_tx_trigger() : nullptr;
}

// Goes through the document instead of using m_data_trigger, which serves only the initialize_*
// methods.
KRN_DATA_TRIGGER* WEXA_WIZARD::document_data_trigger() const
{
  KRN_TX_TRIGGER* trigger = document_trigger();
  return trigger ? trigger->get_data_trigger_object() : nullptr;
}

bool WEXA_WIZARD::get_trigger_level(int* n) const
{
  KRN_TX_TRIGGER* trigger = document_trigger();
  *n = trigger ? trigger->get_trigger_level_count() : 0;
  return trigger != nullptr;
}

// This text form goes straight to the controller and needs an open document, while the int form
// above gives 0 and false without one.
bool WEXA_WIZARD::get_trigger_level(QString* text) const { return m_tx_manager->get_trigger_level(text, -1); }

bool WEXA_WIZARD::get_sample_depth(QString* text) const { return m_tx_manager->get_sample_depth(text, -1); }

int WEXA_WIZARD::get_sample_depth() const
{
  // The wizard's session holds a single instance, so index 0 is the signal set the host
  // configured.
  KRN_TX_SIGNAL_SET* signal_set = has_trigger() ? m_tx_session->get_signal_set_at(0) : nullptr;
  return signal_set ? signal_set->get_sample_depth() : 0;
}

// Built on the int form, so without a trigger the text is "0" and the result still true.
bool WEXA_WIZARD::get_data_nodes_allocated(QString* text) const
{
  *text = QString::number(get_data_nodes_allocated());
  return true;
}

int WEXA_WIZARD::get_data_nodes_allocated() const
{
  return has_trigger() ? m_tx_manager->get_tx_signals()->get_plenwick_data_nodes_allocated() : 0;
}

bool WEXA_WIZARD::get_trigger_nodes_allocated(QString* text) const
{
  *text = QString::number(get_trigger_nodes_allocated());
  return true;
}

int WEXA_WIZARD::get_trigger_nodes_allocated() const
{
  return has_trigger() ? m_tx_manager->get_tx_signals()->get_plenwick_trigger_nodes_allocated() : 0;
}

bool WEXA_WIZARD::is_segmented_acquisition_enabled() const
{
  return has_trigger() && m_tx_manager->is_segmented_acquisition_enabled(-1);
}

bool WEXA_WIZARD::get_number_of_segments(QString* text) const
{
  return m_tx_manager->get_number_of_segments(text, -1);
}

int WEXA_WIZARD::get_segment_size() const
{
  KRN_TX_TRIGGER* return_value = document_trigger();
  // A missing trigger is an internal error here, unlike in the other numeric queries, which fall
  // back to 0.
  WEXA_ASSERT(return_value);
  return return_value->get_segment_size();
}

bool WEXA_WIZARD::is_trigger_in_enabled() const
{
  KRN_TX_TRIGGER* trigger = document_trigger();
  return trigger && trigger->get_trigger_in()->is_enabled();
}

bool WEXA_WIZARD::is_trigger_out_enabled() const
{
  KRN_TX_TRIGGER* trigger = document_trigger();
  return trigger && trigger->get_trigger_out()->is_enabled();
}

bool WEXA_WIZARD::is_port_storage_qualifier_type() const
{
  QString text;
  // The controller answers with the text "Input port", not with the "PORT" that
  // initialize_storage_qualifier_type accepts. Changing the controller's wording would make this
  // false without any error.
  return m_tx_manager->get_storage_qualifier_type(&text, -1) && text == QLatin1String("Input port");
}

bool WEXA_WIZARD::is_record_data_discontinuities_enabled() const
{
  return has_trigger() && m_tx_manager->is_record_data_discontinuities_enabled(-1);
}

bool WEXA_WIZARD::get_ram_type(QString* text, bool newer_names) const
{
  // The stored type does not remember which spelling the host used: "Brixo" and "Brixa" both
  // became KRN_RAM_MEDIUM, so newer_names has to choose the one to return.
  switch (m_tx_session->get_instance_ram_type_at(0))
  {
  case KRN_RAM_AUTO:
    *text = QStringLiteral("Auto");
    return true;
  case KRN_RAM_MEDIUM:
    *text = newer_names ? QStringLiteral("Brixa") : QStringLiteral("Brixo");
    return true;
  case KRN_RAM_SMALL:
    *text = newer_names ? QStringLiteral("Pebbla") : QStringLiteral("Pebblo");
    return true;
  case KRN_RAM_LARGE:
    *text = newer_names ? QStringLiteral("Grandu") : QStringLiteral("Grando");
    return true;
  default:
    return false;
  }
}

bool WEXA_WIZARD::is_advanced_trigger(int level) const { return m_tx_manager->is_advanced_trigger(level, 0); }

bool WEXA_WIZARD::get_trigger_expression(int level, QString* text) const
{
  KRN_DATA_TRIGGER* trigger = document_data_trigger();
  WEXA_ASSERT(trigger != NULL);
  // A null expression means there is none. An empty but non-null one gives empty text and true, so
  // the result tells the two apart.
  const char* expression = trigger->get_advanced_trigger_expression(level, false);
  *text = expression ? QString::fromLocal8Bit(expression) : QString();
  return expression != nullptr;
}

bool WEXA_WIZARD::is_advanced_trigger_complete(int level) const
{
  KRN_TX_TRIGGER* trigger = document_trigger();
  const int levels = trigger ? trigger->get_trigger_level_count() : 0;
  if (levels < 1)
    return true;
  for (int i = 0; i < levels; ++i)
  {
    // Basic levels count as complete. So does a level that does not exist: asking for 5 on a
    // three-level trigger matches nothing in the loop and ends in true.
    if ((level != -1 && i != level) || !m_tx_manager->is_advanced_trigger(i, -1))
      continue;
    KRN_TX_TREE_OBJECT* object = trigger->get_advanced_trigger_object(i);
    std::string equation;
    // Completeness is tested by building the equation; the text itself is thrown away.
    if (!object || !object->get_equation(&equation, nullptr, trigger, i + 1, false))
      return false;
  }
  return true;
}

// ---------------------------------------------------------------- edits

void WEXA_WIZARD::set_sample_depth(const QString& text) { m_tx_manager->set_sample_depth(text); }

void WEXA_WIZARD::set_number_of_segments(const QString& text) { m_tx_manager->set_number_of_segments(text); }

void WEXA_WIZARD::set_ram_type(const QString& text) { m_tx_manager->set_ram_type(text); }

void WEXA_WIZARD::set_trigger_level(const QString& text) { m_tx_manager->set_trigger_level(text); }

void WEXA_WIZARD::set_trigger_level(int n) { m_tx_manager->set_trigger_level(n); }

void WEXA_WIZARD::set_storage_qualifier_type(const QString& text) { m_tx_manager->set_storage_qualifier_type(text); }

bool WEXA_WIZARD::set_data_nodes_allocated(const QString& text)
{
  return m_tx_manager->set_plenwick_data_nodes_allocated(text);
}

bool WEXA_WIZARD::set_trigger_nodes_allocated(const QString& text)
{
  return m_tx_manager->set_plenwick_trigger_nodes_allocated(text);
}

void WEXA_WIZARD::set_advanced_trigger(int level, bool advanced)
{
  if (!has_trigger())
    return;
  // The node edits below follow the same pattern: refuse an empty document, open a local step,
  // change the document through the controller, then say what needs updating. The step lives until
  // the method returns, so the notification falls inside it.
  WEXA_EDIT_STEP step(m_tx_manager, WEXA_CHECK_COMPILATION_STATUS_YES);
  m_tx_manager->set_advanced_trigger(level, advanced ? KRN_LTYPE_ADVANCED : KRN_LTYPE_BASIC_AND);
  // WEXA_UPDATE_VIEW reaches the node table and WEXA_UPDATE_ADVANCED_TRIGGER the canvas, as
  // connected in create_frame. Without the second flag the canvas would not follow the level's
  // change of type.
  step.notify(WEXA_UPDATE_VIEW | WEXA_UPDATE_LAYOUT | WEXA_UPDATE_ADVANCED_TRIGGER);
}

void WEXA_WIZARD::toggle_segmented_acquisition()
{
  // With an empty document the request is to switch on, and it still goes to the controller
  // instead of being refused. The other toggles do the same.
  m_tx_manager->set_segmented_acquisition_mode(has_trigger() ? !is_segmented_acquisition_enabled() : true);
}

void WEXA_WIZARD::toggle_trigger_in()
{
  m_tx_manager->enable_trigger_in(has_trigger() ? !is_trigger_in_enabled() : true);
}

void WEXA_WIZARD::toggle_trigger_out()
{
  m_tx_manager->enable_trigger_out(has_trigger() ? !is_trigger_out_enabled() : true);
}

void WEXA_WIZARD::toggle_record_data_discontinuities()
{
  m_tx_manager->enable_data_discontinuities(has_trigger() ? !is_record_data_discontinuities_enabled() : true);
}

bool WEXA_WIZARD::insert_node(const QString& name)
{
  if (!has_trigger())
    return false;
  WEXA_EDIT_STEP step(m_tx_manager, WEXA_CHECK_COMPILATION_STATUS_YES);
  const bool inserted = m_tx_manager->insert_node(name, 4, KRN_TAP_PRE_SYNTHESIS, false);
  // Notified only on success, so a refused insertion causes no refresh.
  if (inserted)
    step.notify(WEXA_UPDATE_VIEW | WEXA_UPDATE_CONFIG | WEXA_UPDATE_VALUES);
  return inserted;
}

int WEXA_WIZARD::insert_nodes(const QString& group, const QStringList& names, int post_fit, bool allow_duplicates)
{
  if (!has_trigger())
    return -1;
  WEXA_EDIT_STEP step(m_tx_manager, WEXA_CHECK_COMPILATION_STATUS_YES);
  // Any positive post_fit taps after fitting; 0 and negative values tap before synthesis.
  const int row = m_tx_manager->insert_nodes(group, names, post_fit > 0 ? KRN_TAP_POST_FITTING : KRN_TAP_PRE_SYNTHESIS,
                                             allow_duplicates);
  // Row 0 is a valid place for the group, so success is tested with >= 0, not > 0.
  if (row >= 0)
    step.notify(WEXA_UPDATE_VIEW | WEXA_UPDATE_CONFIG | WEXA_UPDATE_VALUES);
  return row;
}

bool WEXA_WIZARD::group_node(int first, int last)
{
  if (!has_trigger())
    return false;
  WEXA_EDIT_STEP step(m_tx_manager, WEXA_CHECK_COMPILATION_STATUS_YES);
  const bool grouped = m_tx_manager->group_node(first, last);
  if (grouped)
    step.notify(WEXA_UPDATE_VIEW);
  return grouped;
}

bool WEXA_WIZARD::ungroup_node(int row)
{
  if (!has_trigger())
    return false;
  WEXA_EDIT_STEP step(m_tx_manager, WEXA_CHECK_COMPILATION_STATUS_YES);
  const bool ungrouped = m_tx_manager->ungroup_node(row);
  if (ungrouped)
    step.notify(WEXA_UPDATE_VIEW);
  return ungrouped;
}

int WEXA_WIZARD::delete_node(int first, int last)
{
  if (!has_trigger())
    return 0;
  WEXA_EDIT_STEP step(m_tx_manager, WEXA_CHECK_COMPILATION_STATUS_YES);
  const int removed = m_tx_manager->delete_node(first, last);
  // The result is a count, so 0 means that nothing was removed and nothing needs a refresh.
  if (removed > 0)
    step.notify(WEXA_UPDATE_VIEW | WEXA_UPDATE_CONFIG | WEXA_UPDATE_VALUES);
  return removed;
}

bool WEXA_WIZARD::toggle_node(int row)
{
  if (!has_trigger())
    return false;
  WEXA_EDIT_STEP step(m_tx_manager, WEXA_CHECK_COMPILATION_STATUS_YES);
  const bool toggled = m_tx_manager->toggle_node(row);
  if (toggled)
    step.notify(WEXA_UPDATE_VIEW);
  return toggled;
}

void WEXA_WIZARD::create_mnemonic_table(int node, const QString& name, const QStringList& mnemonics,
                                        const QStringList& patterns)
{
  if (!has_trigger())
    return;
  WEXA_EDIT_STEP step(m_tx_manager, WEXA_CHECK_COMPILATION_STATUS_YES);
  m_tx_manager->create_mnemonic_table(node, name, mnemonics, patterns);
  // create_mnemonic_table's result is not looked at, so the table is refreshed on every call that
  // gets this far.
  step.notify(WEXA_UPDATE_VIEW);
}

// Needs an open document, and each call must be matched by end_action, which closes the group.
void WEXA_WIZARD::begin_action() { m_tx_manager->begin_action(0); }

// Passes WEXA_CHECK_COMPILATION_STATUS_NO, whereas the single edits above open their steps with
// the YES value.
void WEXA_WIZARD::end_action() { m_tx_manager->end_action(WEXA_CHECK_COMPILATION_STATUS_NO, 0); }
