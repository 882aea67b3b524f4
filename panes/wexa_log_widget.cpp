#include "panes/wexa_log_widget.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_msgs.h"
#include "core/wexa_tx_manager.h"
#include "core/wexa_update_inbox.h"
#include "widgets/wexa_palettes.h"
#include "widgets/wexa_pane_frame.h"
#include "widgets/wexa_pane_layout.h"

#include <kernov/krn_tx.h>
#include <lumtor/lmtq_style.h>

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QStandardItem>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <vector>

namespace
{

// Host icons of the tree's items; the second of each pair marks the one the
// document shows.
const int INSTANCE_ICON = 52;
const int LOG_ICON = 53;
const int CURRENT_LOG_ICON = 54;
const int SIGNAL_SET_ICON = 57;
const int CURRENT_SIGNAL_SET_ICON = 58;
const int TRIGGER_ICON = 59;
const int CURRENT_TRIGGER_ICON = 60;
const int SAVE_TO_LOG_ICON = 415;

QString name_of(const char* name) { return name ? QString::fromUtf8(name) : QString(); }

// An item complete before it joins the model, so that filling it reports
// no change of an item the user could have renamed.
QStandardItem* make_item(const QString& text, int icon, const QStringList& path)
{
  QStandardItem* item = new QStandardItem(lmtq_get_icon(icon), text);
  item->setData(path, WEXA_LOG_WIDGET::PATH_ROLE);
  return item;
}

QByteArray utf8(const QStringList& path, int i) { return path.value(i).toUtf8(); }

}  // namespace

WEXA_LOG_WIDGET::WEXA_LOG_WIDGET(QWidget* parent, int instance, WEXA_PANE_LAYOUT* pane_layout)
    : QFrame(parent), m_tree(new QTreeView), m_instance(instance), m_frame(pane_layout->get_frame_wnd()),
      m_tx_manager(pane_layout->get_tx_manager()), m_logging_check(new QCheckBox(tr("Data Log:"))),
      m_save_button(new QToolButton)
{
  // The title box and the logging action always agree.
  const bool logging = m_tx_manager->get_logging();
  m_logging_check->setChecked(logging);
  QAction* logging_action = m_tx_manager->get_action(LMTQ_DATA_LOG_ENABLE_ACTION);
  logging_action->setEnabled(true);
  logging_action->setChecked(logging);
  connect(m_logging_check, &QCheckBox::clicked, logging_action, &QAction::setChecked);
  connect(logging_action, &QAction::toggled, m_logging_check, &QCheckBox::setChecked);

  WEXA_PANE_FRAME shape(this, m_tx_manager, m_logging_check, LMTQ_DATA_LOG_PANE_ACTION);
  QAction* save_action = m_tx_manager->get_action(LMTQ_SAVE_TO_LOG_ACTION);
  save_action->setEnabled(m_tx_manager->can_save_to_log());
  m_save_button->setDefaultAction(save_action);
  // The button shows the pane's own icon, also after the action changes.
  m_save_button->setIcon(lmtq_get_icon(SAVE_TO_LOG_ICON));
  connect(save_action, &QAction::changed, m_save_button,
          [this] { m_save_button->setIcon(lmtq_get_icon(SAVE_TO_LOG_ICON)); });
  m_save_button->setIconSize(m_save_button->iconSize().expandedTo(QSize(18, 15)));
  shape.get_header()->addWidget(m_save_button, 0, Qt::AlignRight);

  m_tree->setSelectionBehavior(QAbstractItemView::SelectItems);
  m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_tree->setHeaderHidden(true);
  m_tree->setExpandsOnDoubleClick(false);
  m_tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  m_tree->setModel(&m_model);
  shape.finish(m_tree);
  setFocusProxy(m_tree);

  struct TREE_ACTION
  {
    LMTQ_ACTION_ENUM m_id;
    QKeySequence m_key;
    void (WEXA_LOG_WIDGET::*m_slot)();
  };
  const TREE_ACTION tree_actions[] = {
      {LMTQ_DATA_LOG_DELETE_ACTION, QKeySequence(Qt::Key_Delete), &WEXA_LOG_WIDGET::on_data_log_delete},
      {LMTQ_DATA_LOG_RENAME_ACTION, QKeySequence(Qt::Key_F2), &WEXA_LOG_WIDGET::on_data_log_rename},
      {LMTQ_DATA_LOG_SELECT_ALL_ACTION, QKeySequence(Qt::CTRL + Qt::Key_A), &WEXA_LOG_WIDGET::on_data_log_select_all},
  };
  for (const TREE_ACTION& entry : tree_actions)
  {
    QAction* action = m_tx_manager->get_action(entry.m_id);
    action->setShortcut(entry.m_key);
    action->setShortcutContext(Qt::WidgetShortcut);
    m_tree->addAction(action);
    connect(action, &QAction::triggered, this, entry.m_slot);
  }
  m_tx_manager->get_action(LMTQ_DATA_LOG_SELECT_ALL_ACTION)->setEnabled(true);
  m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);

  wexa_connect_updates(m_tx_manager, this, &WEXA_LOG_WIDGET::on_update, WEXA_UPDATE_LOG);
  connect(m_tree, &QTreeView::doubleClicked, this, &WEXA_LOG_WIDGET::on_double_clicked);
  connect(&m_model, &QStandardItemModel::itemChanged, this, &WEXA_LOG_WIDGET::on_item_changed);
  connect(m_tree, &QTreeView::collapsed, this, &WEXA_LOG_WIDGET::on_collapsed);
  connect(m_tree, &QTreeView::expanded, this, &WEXA_LOG_WIDGET::on_expanded);
  connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &WEXA_LOG_WIDGET::on_selection_changed);
  update_log_tree();
}

// The view goes with its parent, the pane, before the model it shows.
WEXA_LOG_WIDGET::~WEXA_LOG_WIDGET() { delete m_tree; }

bool WEXA_LOG_WIDGET::has_command_focus() const { return m_tree->hasFocus(); }

void WEXA_LOG_WIDGET::on_update(QObject*, int hint)
{
  if (hint & WEXA_UPDATE_LOG)
  {
    update_log_tree();
    m_tx_manager->get_action(LMTQ_SAVE_TO_LOG_ACTION)->setEnabled(m_tx_manager->can_save_to_log());
  }
}

void WEXA_LOG_WIDGET::update_log_tree()
{
  // The rebuild's own expansions are not stored.
  WEXA_UPDATING_SCOPE updating;
  m_model.clear();

  QString current_signal_set;
  QString current_trigger;
  if (!m_tx_manager->is_empty())
  {
    const char* signal_set = m_tx_manager->get_signal_set();
    const char* trigger = m_tx_manager->get_trigger();
    const bool return_value = (signal_set == nullptr) == (trigger == nullptr);
    WEXA_ASSERT(return_value);
    current_signal_set = name_of(signal_set);
    current_trigger = name_of(trigger);
  }
  const QString current_log = name_of(m_tx_manager->get_log());

  // A pane of an instance that the document no longer has (a document with
  // fewer instances was opened and the layout has not yet replaced the
  // pane) shows nothing.
  KRN_TX_SESSION* session = m_tx_manager->get_tx_session();
  if (!session || !session->get_instance_at(m_instance))
    return;
  bool expanded = false;
  const QString instance_name = name_of(m_tx_manager->get_instance_name_at(m_instance, &expanded));
  QStandardItem* instance_item = make_item(instance_name, INSTANCE_ICON, {instance_name});
  m_model.appendRow(instance_item);
  m_tree->setExpanded(instance_item->index(), expanded);
  for (int s = 0; s < m_tx_manager->get_num_signal_sets(m_instance); ++s)
  {
    const QString signal_set = name_of(m_tx_manager->get_signal_set_name_at(m_instance, s, &expanded));
    const bool shown_signal_set = !current_signal_set.isNull() && signal_set == current_signal_set;
    QStandardItem* signal_set_item = make_item(signal_set, shown_signal_set ? CURRENT_SIGNAL_SET_ICON : SIGNAL_SET_ICON,
                                               {instance_name, signal_set});
    instance_item->appendRow(signal_set_item);
    m_tree->setExpanded(signal_set_item->index(), expanded);
    for (int t = 0; t < m_tx_manager->get_num_triggers(m_instance, s); ++t)
    {
      const QString trigger = name_of(m_tx_manager->get_trigger_name_at(m_instance, s, t, &expanded));
      const bool shown_trigger = !current_trigger.isNull() && trigger == current_trigger;
      QStandardItem* trigger_item =
          make_item(trigger, shown_trigger ? CURRENT_TRIGGER_ICON : TRIGGER_ICON, {instance_name, signal_set, trigger});
      signal_set_item->appendRow(trigger_item);
      m_tree->setExpanded(trigger_item->index(), expanded);
      for (int l = 0; l < m_tx_manager->get_num_logs(m_instance, s, t); ++l)
      {
        const QString log = name_of(m_tx_manager->get_log_name_at(m_instance, s, t, l));
        const bool shown_log = !current_log.isNull() && log == current_log;
        QStandardItem* log_item =
            make_item(log, shown_log ? CURRENT_LOG_ICON : LOG_ICON, {instance_name, signal_set, trigger, log});
        if (m_tx_manager->is_powerup_trigger(m_instance, s, t, l))
          log_item->setBackground(wexa_highlight_brush());
        trigger_item->appendRow(log_item);
      }
    }
  }
  // Clearing the model empties the selection without saying so.
  if (has_command_focus())
    on_selection_changed(QItemSelection());
}

void WEXA_LOG_WIDGET::set_expanded(const QModelIndex& index, bool on)
{
  if (WEXA_UPDATING || !index.isValid())
    return;
  const QStringList path = index.data(PATH_ROLE).toStringList();
  m_tx_manager->set_expanded(on, utf8(path, 0).constData(), utf8(path, 1).constData(), utf8(path, 2).constData());
}

void WEXA_LOG_WIDGET::on_collapsed(const QModelIndex& index) { set_expanded(index, false); }

void WEXA_LOG_WIDGET::on_expanded(const QModelIndex& index) { set_expanded(index, true); }

void WEXA_LOG_WIDGET::on_item_changed(QStandardItem* item)
{
  if (WEXA_UPDATING)
    return;
  const QStringList path = item->data(PATH_ROLE).toStringList();
  const QString text = item->text();
  // Only a new name is a rename: data set on an item is none.
  if (path.isEmpty() || text == path.last())
    return;
  // The rename runs once the model is no longer reporting the edit, since
  // it shows the tree again from the document.
  QTimer::singleShot(0, this, [this, text, path] { rename_item(text, path); });
}

void WEXA_LOG_WIDGET::rename_item(const QString& text, const QStringList& path)
{
  if (text.isEmpty())
    wexa_show(wexa_msg_o_empty_name(), this);
  else if (text.size() > MAX_NAME_LENGTH)
    wexa_show(wexa_msg_o_name_too_long(MAX_NAME_LENGTH), this);
  else
  {
    const QByteArray name = text.toUtf8();
    switch (path.size())
    {
    case 1:
      m_tx_manager->rename_instance_set(name.constData(), utf8(path, 0).constData());
      break;
    case 2:
      m_tx_manager->rename_signal_set(name.constData(), utf8(path, 1).constData());
      break;
    case 3:
      m_tx_manager->rename_trigger_set(name.constData(), utf8(path, 2).constData(), utf8(path, 1).constData());
      break;
    case 4:
      m_tx_manager->rename_log_set(name.constData(), utf8(path, 3).constData(), utf8(path, 2).constData(),
                                   utf8(path, 1).constData());
      break;
    default:
      break;
    }
  }
  update_log_tree();
  m_tx_manager->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW));
}

void WEXA_LOG_WIDGET::on_double_clicked(const QModelIndex& index)
{
  if (!index.isValid())
    return;
  const QStringList path = index.data(PATH_ROLE).toStringList();
  const QString text = index.data(Qt::DisplayRole).toString();
  const QString current_log = name_of(m_tx_manager->get_log());
  switch (path.size())
  {
  case 1:
    if (!m_tx_manager->get_signal_set())
      return;
    break;
  case 2:
    if (text == name_of(m_tx_manager->get_signal_set()) && !m_tx_manager->get_trigger())
      return;
    break;
  case 3:
    if (text == name_of(m_tx_manager->get_trigger()) && current_log.isEmpty())
      return;
    break;
  default:
    break;
  }
  if (!current_log.isNull() && text == current_log)
    return;
  // The log being filled, and the signal set and trigger it is filled by,
  // stay shown while an acquisition runs, as they stay in the tree.
  if (m_tx_manager->is_any_instance_acquiring())
  {
    wexa_show(wexa_msg_o_cant_close_tvk_file(), this);
    return;
  }
  m_tx_manager->set_active(path.value(1), path.value(2), path.value(3));
  update_log_tree();
  m_tx_manager->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_RESET | WEXA_UPDATE_LAYOUT));
  m_tx_manager->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW | WEXA_UPDATE_CONFIG));
}

void WEXA_LOG_WIDGET::on_selection_changed(const QItemSelection&)
{
  const int n = m_tree->selectionModel()->selectedIndexes().size();
  m_tx_manager->enable_action(LMTQ_DATA_LOG_RENAME_ACTION, n == 1);
  const bool allowed = !m_tx_manager->get_frame_wnd() || m_tx_manager->get_lock_mode(false) == WEXA_LOCK_MODE_ALL;
  m_tx_manager->enable_action(LMTQ_DATA_LOG_DELETE_ACTION, allowed && n >= 1);
}

void WEXA_LOG_WIDGET::on_data_log_delete()
{
  if (!has_command_focus())
    return;
  // The log being filled, and the instance that fills it, stay while an
  // acquisition runs.
  if (m_tx_manager->is_any_instance_acquiring())
  {
    wexa_show(wexa_msg_o_cant_close_tvk_file(), this);
    return;
  }
  if (wexa_ask(wexa_msg_yn_no_undo_support(), this) != MSG_ANSWER_YES)
    return;
  const int instances = m_tx_manager->get_num_instances();
  const QString current_instance = name_of(m_tx_manager->get_instance());
  const QString current_signal_set = name_of(m_tx_manager->get_signal_set());
  const QString current_trigger = name_of(m_tx_manager->get_trigger());

  std::vector<QStringList> paths;
  bool instance_selected = false;
  for (const QModelIndex& index : m_tree->selectionModel()->selectedRows())
  {
    const QStringList path = index.data(PATH_ROLE).toStringList();
    // The removals act on the document's current instance: items of another
    // instance are never matched by name there.
    if (path.isEmpty() || path.first() != current_instance)
      continue;
    instance_selected = instance_selected || path.size() == 1;
    paths.push_back(path);
  }
  // Logs first, then triggers, signal sets and the instance, so that no
  // selected item goes before the selected items below it.
  bool refused = false;
  for (int depth = 4; depth >= 1; --depth)
  {
    for (const QStringList& path : paths)
    {
      if (path.size() != depth)
        continue;
      // The signal set and trigger that the instance uses cannot go; the
      // instance itself takes them when it is removed too.
      const bool in_use = (depth == 2 && path[1] == current_signal_set) ||
                          (depth == 3 && path[1] == current_signal_set && path[2] == current_trigger);
      if (in_use)
      {
        refused = refused || !instance_selected;
        continue;
      }
      m_tx_manager->remove_log_tree_item(utf8(path, 1).constData(), utf8(path, 2).constData(),
                                         utf8(path, 3).constData());
    }
  }
  if (refused)
    wexa_show(wexa_msg_o_cannot_delete_active_item(), this);
  const unsigned hint = m_tx_manager->get_num_instances() < instances
                            ? WEXA_UPDATE_RESET | WEXA_UPDATE_INSTANCE | WEXA_UPDATE_LAYOUT
                            : WEXA_UPDATE_RESET | WEXA_UPDATE_LOG | WEXA_UPDATE_VIEW;
  m_tx_manager->update_all_views(nullptr, static_cast<int>(hint));
}

void WEXA_LOG_WIDGET::on_data_log_rename()
{
  if (!has_command_focus())
    return;
  // The shared action may still be enabled from another pane's selection:
  // without exactly one selected row there is nothing to rename.
  const QModelIndexList selected_rows = m_tree->selectionModel()->selectedRows();
  if (selected_rows.count() != 1)
    return;
  m_tree->edit(selected_rows.first());
}

void WEXA_LOG_WIDGET::on_data_log_select_all()
{
  if (has_command_focus())
    m_tree->selectAll();
}
