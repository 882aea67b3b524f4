/*
 * Extends the base's JTAG chain pane with a foldable list of the KBF files embedded in the
 * document, and commands to add, rename, delete, extract and program them. The commands change the
 * session behind m_tx_manager; after an add or delete the list is rebuilt from it, so a list row
 * number is also the session's file index. Updates from the document arrive in on_update, state
 * changes of the base in on_jtag_notify. Programming an embedded file extracts it to a temporary
 * folder that lives until the base reports the end of the attempt.
 */
#include "panes/wexa_jtag_widget.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_msgs.h"
#include "core/wexa_tx_manager.h"
#include "core/wexa_update_inbox.h"
#include "widgets/wexa_elided_combo.h"
#include "widgets/wexa_pane_layout.h"

#include <kernov/krn_data.h>
#include <kernov/krn_tx.h>
#include <lumtor/lmtq_file_dlg.h>
#include <lumtor/lmtq_style.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

const char* const KBF_MANAGER_VISIBLE_KEY = "kbf manager visible";
const char* const JTAG_VISIBLE_KEY = "jtag widget visible";
// The manager's untranslated answer is compared with this, while the cell shows a translated text
// of its own. If the two drift apart, each judged file reads as not compatible.
const char* const COMPATIBLE_TEXT = "compatible";
constexpr int ATTACH_ICON = 88;

const QStringList& kbf_filters()
{
  static const QStringList filters = {QStringLiteral("Kelbit Files (*.kbf)"), QStringLiteral("*.kbf"),
                                      QStringLiteral("Kelrom File (*.krf)"), QStringLiteral("*.krf")};
  return filters;
}

}  // namespace

const char* const WEXA_JTAG_WIDGET::TEMP_KBF_FILE_NAME = ".vorenta_reserved_tvk_temp.kbf";

WEXA_JTAG_WIDGET::WEXA_JTAG_WIDGET(QWidget* parent, WEXA_PANE_LAYOUT* pane_layout)
    : PXDQ_JTAG_WIDGET(parent), m_kbf_manager_button(new QPushButton(QStringLiteral(">>"))),
      m_kbf_attach_button(new QToolButton), m_kbf_tree(new QTreeView), m_layout(pane_layout),
      m_frame(pane_layout->get_frame_wnd()), m_tx_manager(pane_layout->get_tx_manager())
{
  m_tool_id = QString::fromLatin1(PXDQ_JTAG_WIDGET::PXDQ_WEXA);
  initialize();
  // Hardware and device names longer than the pane is wide end in an
  // ellipsis, named whole in the tool tip.
  wexa_elide_combo_text(get_hardware_combo());
  wexa_elide_combo_text(get_device_combo());
  wexa_connect_updates(m_tx_manager, this, &WEXA_JTAG_WIDGET::on_update, WEXA_UPDATE_JTAG);
  rebuild_kbf_row();

  m_kbf_tree->setFrameStyle(QFrame::NoFrame);
  m_kbf_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_kbf_tree->setAllColumnsShowFocus(true);
  // Double clicks and keys do not open an editor; on_kbf_manager_rename() opens it by calling
  // edit().
  m_kbf_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_kbf_tree->setRootIsDecorated(false);
  m_kbf_tree->setModel(&m_kbf_model);
  connect(&m_kbf_model, &QStandardItemModel::itemChanged, this, &WEXA_JTAG_WIDGET::on_kbf_manager_item_renamed);
  // setModel() gives the view a new selection model, so this connection has to come after it.
  connect(m_kbf_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &WEXA_JTAG_WIDGET::on_kbf_manager_update_actions);
  m_kbf_model.setHorizontalHeaderLabels({tr("Attached KBF Files")});

  // The list goes below the chain's controls; the stretch after it takes
  // the free height while the list is hidden.
  QVBoxLayout* box = qobject_cast<QVBoxLayout*>(layout());
  // The base's layout holds its trailing item at index 3. It is taken out, the list takes index 3,
  // and the item returns at index 4; that is why the stretch calls here and in
  // on_kbf_manager_toggle() name 4.
  QLayoutItem* trailing = box ? box->takeAt(3) : nullptr;
  if (!trailing)
    WEXA_INTERNAL_ERROR("item != NULL");
  box->addWidget(m_kbf_tree, 1);
  m_kbf_tree->hide();
  if (QLayout* trailing_layout = trailing->layout())
    box->addLayout(trailing_layout, 1);
  else
    box->addItem(trailing);
  box->setStretch(4, 1);

  const LMTQ_ACTION_ENUM context_actions[] = {LMTQ_KBF_DELETE_ACTION, LMTQ_ACTION_ENUM(0),     LMTQ_KBF_ATTACH_ACTION,
                                              LMTQ_KBF_RENAME_ACTION, LMTQ_KBF_EXTRACT_ACTION, LMTQ_KBF_PROGRAM_ACTION};
  for (LMTQ_ACTION_ENUM id : context_actions)
  {
    if (id == LMTQ_ACTION_ENUM(0))
    {
      auto* separator = new QAction(m_kbf_tree);
      separator->setSeparator(true);
      m_kbf_tree->addAction(separator);
    }
    else
      m_kbf_tree->addAction(m_tx_manager->get_action(id, QVariant()));
  }
  // The tree holds the actions, but the menu is shown by a slot of this pane, which can first
  // bring their enabled states up to date.
  m_kbf_tree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_kbf_tree, &QWidget::customContextMenuRequested, this, &WEXA_JTAG_WIDGET::on_kbf_manager_context_menu);

  connect(m_kbf_manager_button, &QPushButton::clicked, this, &WEXA_JTAG_WIDGET::on_kbf_manager_toggle);
  connect(m_kbf_attach_button, &QToolButton::clicked, this, &WEXA_JTAG_WIDGET::on_kbf_manager_embed);
  connect(m_tx_manager->get_action(LMTQ_KBF_DELETE_ACTION), &QAction::triggered, this,
          &WEXA_JTAG_WIDGET::on_kbf_manager_delete);
  connect(m_tx_manager->get_action(LMTQ_KBF_ATTACH_ACTION), &QAction::triggered, this,
          &WEXA_JTAG_WIDGET::on_kbf_manager_attach);
  connect(m_tx_manager->get_action(LMTQ_KBF_RENAME_ACTION), &QAction::triggered, this,
          &WEXA_JTAG_WIDGET::on_kbf_manager_rename);
  connect(m_tx_manager->get_action(LMTQ_KBF_EXTRACT_ACTION), &QAction::triggered, this,
          &WEXA_JTAG_WIDGET::on_kbf_manager_extract);
  connect(m_tx_manager->get_action(LMTQ_KBF_PROGRAM_ACTION), &QAction::triggered, this,
          &WEXA_JTAG_WIDGET::on_kbf_manager_program);

  // Fills the list at once instead of waiting for the next update; it comes last because it needs
  // the model and the buttons set up.
  on_update(this, static_cast<int>(WEXA_UPDATE_JTAG | WEXA_UPDATE_RESET));
}

WEXA_JTAG_WIDGET::~WEXA_JTAG_WIDGET() { drop_temp_kbf(); }

// Turns row 2 of the base's grid into one horizontal row: the toggle button, the base's label with
// a new text, its program control, the attach button and its browse controls. The base's widgets
// are moved, not remade, so their connections stay.
void WEXA_JTAG_WIDGET::rebuild_kbf_row()
{
  QVBoxLayout* layout = qobject_cast<QVBoxLayout*>(this->layout());
  if (!layout)
    WEXA_INTERNAL_ERROR("layout != NULL");
  // The code expects the grid at item 2 of the outer layout and the file controls in columns 0 to
  // 2 of grid row 2. A base laid out differently ends in one of the internal errors below, before
  // anything has been moved.
  QLayoutItem* grid_item = layout->itemAt(2);
  QGridLayout* sub_layout = grid_item ? qobject_cast<QGridLayout*>(grid_item->layout()) : nullptr;
  if (!sub_layout)
    WEXA_INTERNAL_ERROR("sub_layout != NULL");
  QLayoutItem* label_item = sub_layout->itemAtPosition(2, 0);
  QLayoutItem* control_item = sub_layout->itemAtPosition(2, 1);
  QLayoutItem* browse_item = sub_layout->itemAtPosition(2, 2);
  if (!label_item || !control_item || !browse_item)
    WEXA_INTERNAL_ERROR("item != NULL");
  QLayout* file_browse_layout = browse_item->layout();
  if (!file_browse_layout)
    WEXA_INTERNAL_ERROR("file_browse_layout != NULL");
  QLabel* static_text_widget = qobject_cast<QLabel*>(label_item->widget());
  if (!static_text_widget)
    WEXA_INTERNAL_ERROR("static_text_widget != NULL");
  QWidget* program_control = control_item->widget();
  if (!program_control)
    WEXA_INTERNAL_ERROR("item != NULL");

  sub_layout->removeItem(label_item);
  sub_layout->removeItem(control_item);
  sub_layout->removeItem(browse_item);
  // These two items only wrap widgets, so deleting them leaves the label and the control alive.
  // browse_item is not deleted, because for a nested layout the item is the layout itself, which
  // is used again below.
  delete label_item;
  delete control_item;
  // The browse layout moves into the new row.
  file_browse_layout->setParent(nullptr);

  m_kbf_manager_button->setToolTip(tr("Toggle the KBF Manager"));
  m_kbf_manager_button->setFixedWidth(m_scan_button->sizeHint().height());
  static_text_widget->setText(tr("KBF Manager:"));
  m_kbf_attach_button->setIcon(lmtq_get_icon(ATTACH_ICON));
  m_kbf_attach_button->setToolTip(tr("Attach KBF File"));
  // Stays off until refresh_values() finds a file name to embed.
  m_kbf_attach_button->setEnabled(false);

  auto* row = new QHBoxLayout;
  row->addWidget(m_kbf_manager_button);
  row->addWidget(static_text_widget);
  row->addWidget(program_control);
  row->addWidget(m_kbf_attach_button);
  row->addLayout(file_browse_layout, 1);
  sub_layout->addLayout(row, 2, 0, 1, 4);
}

QWidget* WEXA_JTAG_WIDGET::get_kbf_manager() const { return m_kbf_tree; }

QString WEXA_JTAG_WIDGET::get_kbf_temp_file_path() const
{
  return m_kbf_temp_dir ? m_kbf_temp_dir->filePath(QString::fromLatin1(TEMP_KBF_FILE_NAME)) : QString();
}

// ---------------------------------------------------------------- notifications

void WEXA_JTAG_WIDGET::on_update(QObject*, int hint)
{
  const unsigned bits = static_cast<unsigned>(hint);
  if (!(bits & WEXA_UPDATE_JTAG))
    return;
  // Lock changes are handled alone: such a hint returns before the values and the list are
  // refreshed, whatever other bits it has.
  if (bits & WEXA_UPDATE_UNLOCKED)
  {
    set_chain_controls_enabled(true);
    enable_program_button();
    return;
  }
  if (bits & WEXA_UPDATE_LOCKED)
  {
    set_chain_controls_enabled(false);
    m_program_button->setEnabled(false);
    m_stop_button->setEnabled(false);
    // The header tells that an acquisition runs.
    refresh_status();
    return;
  }
  // A document opened or gone replaces both the values and the list.
  if (bits & WEXA_UPDATE_VALUES)
    refresh_values();
  if (bits & WEXA_UPDATE_RESET)
    rebuild_kbf_list();
}

void WEXA_JTAG_WIDGET::set_chain_controls_enabled(bool enabled)
{
  for (QWidget* control :
       std::initializer_list<QWidget*>{m_hardware_combo, m_device_combo, m_setup_button, m_scan_button})
    control->setEnabled(enabled);
}

void WEXA_JTAG_WIDGET::refresh_values()
{
  const WEXA_UPDATING_SCOPE updating;
  QString name;
  // The getter returns true when there is no name, so this runs only for a stored one. A stored
  // name that the combo does not list gives index -1, which leaves the combo without a current
  // entry.
  if (!get_chain_name(name))
    m_hardware_combo->setCurrentIndex(m_hardware_combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
  if (!get_device_name(name))
    m_device_combo->setCurrentIndex(m_device_combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
  get_kbf_file_name(name);
  // Setting the same text again would still move the cursor to the end and drop the undo history.
  if (m_file_edit->text() != name)
    m_file_edit->setText(name);
  enable_program_button();
  m_kbf_attach_button->setEnabled(!name.isEmpty());
}

// Builds one row per embedded file and, after the name, one column per listed instance that tells
// whether the file is compatible with it. The lists listed and labels grow together, so the cells
// of a file line up with the headers.
void WEXA_JTAG_WIDGET::rebuild_kbf_list()
{
  KRN_TX_SESSION* session = m_tx_manager->get_tx_session();
  // The instances that get a column: none while there is no current one.
  QList<int> listed;
  QStringList labels{tr("Attached KBF Files")};
  if (session && !m_tx_manager->is_empty())
  {
    for (int i = 0; i < session->get_num_instances(); ++i)
    {
      // Power-up views have session entries but no column. If entry 1 is the power-up view of
      // entry 0, listed holds 0 and 2, and entry 2 lands in column 2.
      if (session->is_power_up_view(i))
        continue;
      listed << i;
      labels << QString::fromUtf8(session->get_instance_at(i, false)->get_name(false));
    }
  }
  // clear() removes the headers along with the rows, so they are set again right after.
  m_kbf_model.clear();
  m_kbf_model.setHorizontalHeaderLabels(labels);
  if (session && session->is_attached())
  {
    const QIcon file_icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    for (int f = 0; f < session->get_embedded_kbf_file_count(); ++f)
    {
      QList<QStandardItem*> row;
      auto* name = new QStandardItem(file_icon, QString::fromUtf8(session->get_embedded_kbf_filename_at(f)));
      // The flags are set before the item joins the model; changed later, they could emit
      // itemChanged and be taken for a rename.
      name->setEditable(true);
      row << name;
      // A file without identification text cannot be judged.
      const char* crc = session->get_embedded_kbf_inst_id_crc_at(f);
      for (int i : listed)
      {
        QString text;
        if (crc && *crc)
          text = m_tx_manager->get_kbf_compatibility_state(i, crc) == QLatin1String(COMPATIBLE_TEXT)
                     ? tr("compatible")
                     : tr("not compatible");
        auto* cell = new QStandardItem(text);
        cell->setEditable(false);
        row << cell;
      }
      m_kbf_model.appendRow(row);
    }
  }
  // Clearing the model empties the selection without a selectionChanged signal, so the actions are
  // brought in line here.
  on_kbf_manager_update_actions();
}

// ---------------------------------------------------------------- the manager's visibility

void WEXA_JTAG_WIDGET::on_kbf_manager_toggle()
{
  QVBoxLayout* box = qobject_cast<QVBoxLayout*>(layout());
  if (m_kbf_manager_button->text() == QLatin1String("<<"))
  {
    m_kbf_manager_button->setText(QStringLiteral(">>"));
    const int list_height = m_kbf_tree->height();
    m_kbf_tree->hide();
    // Hiding relies on the pane sitting in a splitter that itself sits in another splitter; any
    // other parent ends in an internal error.
    QSplitter* vertical_splitter = qobject_cast<QSplitter*>(parentWidget());
    if (!vertical_splitter)
      WEXA_INTERNAL_ERROR("vertical_splitter != NULL");
    QSplitter* horizontal_splitter = qobject_cast<QSplitter*>(vertical_splitter->parentWidget());
    if (!horizontal_splitter)
      WEXA_INTERNAL_ERROR("horizontal_splitter != NULL");
    QList<int> sizes = horizontal_splitter->sizes();
    if (sizes.count() < 2)
      WEXA_INTERNAL_ERROR("sizes.count() >= 2");
    // The height given up by the list moves from the first part to the second, and the sum stays
    // the same: 400 and 300 with a list of 120 become 280 and 420.
    sizes[0] -= list_height;
    sizes[1] += list_height;
    horizontal_splitter->setSizes(sizes);
    m_layout->on_jtag_widget_resized();
    box->setStretch(4, 1);
    m_tx_manager->set_int_state(KBF_MANAGER_VISIBLE_KEY, 0);
  }
  else
  {
    m_kbf_manager_button->setText(QStringLiteral("<<"));
    m_kbf_tree->show();
    // With no stretch on the trailing item, the list, which has stretch 1, takes the free height.
    box->setStretch(4, 0);
    m_tx_manager->set_int_state(KBF_MANAGER_VISIBLE_KEY, 1);
  }
}

void WEXA_JTAG_WIDGET::on_set_visible(bool visible) { m_tx_manager->set_visible_state(JTAG_VISIBLE_KEY, visible); }

// ---------------------------------------------------------------- the manager's commands

QList<int> WEXA_JTAG_WIDGET::selected_kbf_rows() const
{
  QItemSelectionModel* selection_model = m_kbf_tree->selectionModel();
  if (!selection_model)
    WEXA_INTERNAL_ERROR("selection_model != NULL");
  QList<int> rows;
  for (const QModelIndex& index : selection_model->selectedRows(0))
    rows << index.row();
  // on_kbf_manager_delete() walks this order backwards, so it must stay ascending; the selection
  // model promises no order.
  std::sort(rows.begin(), rows.end());
  return rows;
}

// For commands that work on exactly one file. on_kbf_manager_update_actions() enables them only
// for a single selection, so another count here is an internal error and not a user mistake.
int WEXA_JTAG_WIDGET::single_selected_row() const
{
  const QList<int> selected_rows = selected_kbf_rows();
  if (selected_rows.count() != 1)
    WEXA_INTERNAL_ERROR("selected_rows.count() == 1");
  const int index = selected_rows.first();
  if (index == -1)
    WEXA_INTERNAL_ERROR("index != -1");
  return index;
}

// Runs on selection changes, list rebuilds and the base's notices, and again before the context
// menu opens, since an acquisition may have started in between.
void WEXA_JTAG_WIDGET::on_kbf_manager_update_actions()
{
  const int n = selected_kbf_rows().count();
  QString hardware, device;
  // Both getters return true for a missing name, so this holds only when device and hardware are
  // both stored.
  const bool named = !get_device_name(device) && !get_chain_name(hardware);
  m_tx_manager->enable_action(LMTQ_KBF_DELETE_ACTION, n >= 1);
  m_tx_manager->enable_action(LMTQ_KBF_ATTACH_ACTION, true);
  m_tx_manager->enable_action(LMTQ_KBF_RENAME_ACTION, n == 1);
  m_tx_manager->enable_action(LMTQ_KBF_EXTRACT_ACTION, n == 1);
  // Not while the device runs an acquisition or is being programmed.
  m_tx_manager->enable_action(LMTQ_KBF_PROGRAM_ACTION, n == 1 && named && !is_kbf_program_pending() &&
                                                           !is_programming() &&
                                                           !m_tx_manager->is_any_instance_acquiring());
}

void WEXA_JTAG_WIDGET::on_kbf_manager_context_menu(const QPoint& position)
{
  on_kbf_manager_update_actions();
  QMenu menu(this);
  menu.addActions(m_kbf_tree->actions());
  menu.exec(m_kbf_tree->viewport()->mapToGlobal(position));
}

// Embeds the file already named for the chain, without a dialog. The list is rebuilt even if the
// file was refused, and then shows the same files as before.
void WEXA_JTAG_WIDGET::on_kbf_manager_embed()
{
  QString name;
  get_kbf_file_name(name);
  QString display_name;
  // The manager says itself why a file cannot be embedded.
  m_tx_manager->embed_kbf_file(name, &display_name);
  m_tx_manager->update_modified_flag();
  on_update(nullptr, static_cast<int>(WEXA_UPDATE_JTAG | WEXA_UPDATE_RESET));
}

void WEXA_JTAG_WIDGET::on_kbf_manager_attach()
{
  LMTQ_FILE_DLG dialog(this);
  dialog.setNameFilters(kbf_filters());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setWindowTitle(tr("Attach KBF File"));
  if (dialog.exec() != QDialog::Accepted)
    return;
  const QStringList files = dialog.get_selected_files();
  QString display_name;
  for (const QString& path : files)
    m_tx_manager->embed_kbf_file(path, &display_name);
  // The modified flag and the list are updated once after the loop, however many files were
  // chosen.
  if (!files.isEmpty())
  {
    m_tx_manager->update_modified_flag();
    on_update(nullptr, static_cast<int>(WEXA_UPDATE_JTAG | WEXA_UPDATE_RESET));
  }
}

// Only opens the editor in the name cell; the new name is stored by on_kbf_manager_item_renamed()
// when editing changes the item.
void WEXA_JTAG_WIDGET::on_kbf_manager_rename()
{
  const int row = single_selected_row();
  m_kbf_tree->edit(m_kbf_model.index(row, 0));
}

void WEXA_JTAG_WIDGET::on_kbf_manager_item_renamed(QStandardItem* item)
{
  if (!item || item->column() != 0)
    return;
  KRN_TX_SESSION* krn_tx_session = m_tx_manager->get_tx_session();
  if (!krn_tx_session)
    WEXA_INTERNAL_ERROR("krn_tx_session != NULL");
  const QString text = item->text();
  // An empty name keeps the stored one; the list shows it at its next rebuild.
  if (text.isEmpty())
    return;
  // The list already shows the new text, so no rebuild follows and the selection is kept.
  krn_tx_session->rename_embedded_kbf_filename_at(item->row(), text.toUtf8().constData());
  m_tx_manager->update_modified_flag();
}

void WEXA_JTAG_WIDGET::on_kbf_manager_delete()
{
  KRN_TX_SESSION* krn_tx_session = m_tx_manager->get_tx_session();
  if (!krn_tx_session)
    WEXA_INTERNAL_ERROR("krn_tx_session != NULL");
  const QList<int> rows = selected_kbf_rows();
  bool removed = false;
  // Goes from the highest row down, because a removal shifts the files after it: with rows 1 and 3
  // selected, removing 1 first would turn 3 into 2.
  for (int i = rows.count() - 1; i >= 0; --i)
  {
    if (!m_kbf_model.item(rows.at(i), 0))
      WEXA_INTERNAL_ERROR("item != NULL");
    // The call must stand left of the operator: the other way round, the first success would skip
    // the later removals.
    removed = krn_tx_session->remove_embedded_kbf_at(rows.at(i)) || removed;
  }
  if (removed)
  {
    m_tx_manager->update_modified_flag();
    on_update(nullptr, static_cast<int>(WEXA_UPDATE_JTAG | WEXA_UPDATE_RESET));
  }
}

void WEXA_JTAG_WIDGET::on_kbf_manager_extract()
{
  const int row = single_selected_row();
  LMTQ_FILE_DLG dialog(this);
  dialog.setNameFilters(kbf_filters());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setWindowTitle(tr("Extract KBF File"));
  if (dialog.exec() != QDialog::Accepted)
    return;
  const QStringList file_list = dialog.get_selected_files();
  if (file_list.count() != 1)
    WEXA_INTERNAL_ERROR("file_list.count() == 1");
  KRN_TX_SESSION* krn_tx_session = m_tx_manager->get_tx_session();
  if (!krn_tx_session)
    WEXA_INTERNAL_ERROR("krn_tx_session != NULL");
  // The path is encoded for the file system, unlike embedded names, which are passed as UTF-8.
  if (!krn_tx_session->extract_kbf_file(row, QFile::encodeName(file_list.first()).constData()))
    wexa_show(wexa_msg_o_error_extract_embedded_kbf_file(), this);
}

// Programs an embedded file through the base, which works from a file on disk named in the data
// session. The row is extracted, its path is put there for the call of on_program(), and the
// folder stays until on_jtag_notify() hears of the end.
void WEXA_JTAG_WIDGET::on_kbf_manager_program()
{
  const int row = single_selected_row();
  KRN_TX_SESSION* krn_tx_session = m_tx_manager->get_tx_session();
  if (!krn_tx_session)
    WEXA_INTERNAL_ERROR("krn_tx_session != NULL");
  KRN_DATA_SESSION* krn_data_session = krn_tx_session->get_data_session();
  if (!krn_data_session)
    WEXA_INTERNAL_ERROR("krn_data_session != NULL");
  // One embedded file at a time.
  if (is_kbf_program_pending() || is_programming())
    return;
  // The temporary file goes into a folder of its own, made for this attempt:
  // nothing there can be planted beforehand or be another program's file.
  m_kbf_temp_dir = std::make_unique<QTemporaryDir>();
  const QString temp_path = get_kbf_temp_file_path();
  // A folder that could not be made is caught first, so no extraction is tried. Either failure
  // drops the attempt before the message is shown.
  if (!m_kbf_temp_dir->isValid() || !krn_tx_session->extract_kbf_file(row, QFile::encodeName(temp_path).constData()))
  {
    drop_temp_kbf();
    wexa_show(wexa_msg_o_error_extract_embedded_kbf_file(), this);
    return;
  }
  m_kbf_saved_file_name = QString::fromUtf8(krn_data_session->kbf_file_name().c_str());
  // The base reads the file's name once, when it starts; the setup names
  // the temporary file only for that moment, so that neither a save nor a
  // failed attempt ever keeps it.
  krn_data_session->kbf_file_name() = temp_path.toUtf8().toStdString();
  on_program();
  krn_data_session->kbf_file_name() = m_kbf_saved_file_name.toUtf8().toStdString();
  on_kbf_manager_update_actions();
}

// May be called with no attempt under way, as resetting an empty pointer does nothing. It serves
// the failed extraction, the end of an attempt and the destructor.
void WEXA_JTAG_WIDGET::drop_temp_kbf()
{
  // Removing the folder removes the file.
  m_kbf_temp_dir.reset();
  m_kbf_saved_file_name = QString();
}

// ---------------------------------------------------------------- the base's operations

// The base asks whether a name is empty; the document manager, whether one
// is stored.
bool WEXA_JTAG_WIDGET::get_chain_name(QString& name) { return !m_tx_manager->get_jtag_hardware(&name); }

bool WEXA_JTAG_WIDGET::get_device_name(QString& name) { return !m_tx_manager->get_jtag_device(&name); }

bool WEXA_JTAG_WIDGET::set_kbf_file_name(const QString& name) { return m_tx_manager->set_jtag_chain(name); }

bool WEXA_JTAG_WIDGET::get_kbf_file_name(QString& name) { return m_tx_manager->get_kbf_file_name(&name); }

bool WEXA_JTAG_WIDGET::set_chain_name(const QString& name) { return m_tx_manager->set_jtag_hardware(name, m_notify); }

bool WEXA_JTAG_WIDGET::set_device_name(const QString& name) { return m_tx_manager->set_jtag_device(name, m_notify); }

void WEXA_JTAG_WIDGET::on_jtag_notify(unsigned flags)
{
  if (!(flags & PXDQ_NOTIFY_CHANGED))
    return;
  // The attempt with the temporary file is over, done or not.
  if ((flags & PXDQ_NOTIFY_PROGRAM_ENDED) && is_kbf_program_pending())
    drop_temp_kbf();
  // While the base scans or programs, the views get the status-only bit as well; otherwise they
  // get the plain instance update.
  const bool busy = flags & (PXDQ_NOTIFY_SCANNING | PXDQ_NOTIFY_PROGRAMMING);
  m_tx_manager->update_all_views(
      nullptr, static_cast<int>(busy ? WEXA_UPDATE_INSTANCE | WEXA_UPDATE_STATUS_ONLY : WEXA_UPDATE_INSTANCE));
  // Comes last, so that the temporary folder of an ended attempt is already gone when the Program
  // action is judged.
  on_kbf_manager_update_actions();
}

// The base asks for a message by situation; these overrides only supply this tool's own one.
MSG_BASE* WEXA_JTAG_WIDGET::get_ready_msg() { return wexa_msg_i_jtag_ready(); }
MSG_BASE* WEXA_JTAG_WIDGET::get_running_msg() { return wexa_msg_i_jtag_running(); }
MSG_BASE* WEXA_JTAG_WIDGET::get_looking_for_devices_msg() { return wexa_msg_i_jtag_looking_for_devices(); }
MSG_BASE* WEXA_JTAG_WIDGET::get_programming_device_msg() { return wexa_msg_i_jtag_programming_device(); }
MSG_BASE* WEXA_JTAG_WIDGET::get_no_device_selected_msg() { return wexa_msg_i_jtag_no_device_selected(); }
MSG_BASE* WEXA_JTAG_WIDGET::get_no_devices_detected_msg() { return wexa_msg_i_jtag_no_devices_detected(); }
MSG_BASE* WEXA_JTAG_WIDGET::get_device_not_found_msg() { return wexa_msg_i_jtag_selected_device_not_found(); }
MSG_BASE* WEXA_JTAG_WIDGET::get_communication_error_msg() { return wexa_msg_i_jtag_communication_error(); }
