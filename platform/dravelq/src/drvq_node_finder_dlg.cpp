/*
 * Builds the dialog and carries names from a netlist to the list the editor receives. A database
 * is taken on loan, its tappable names that pass the filter go into the table model, and the
 * selected rows are converted on request. The model holds pointers into the borrowed database, so
 * its rows must be emptied before the loan is given back or replaced. Changing the netlist box
 * runs that whole sequence, while a new filter text takes effect only at the next list().
 */
#include <dravelq/drvq_node_finder_dlg.h>

#include "drvq_name_model.h"

#include <gelvan/glvn_manager.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>

namespace
{

// The dialog's loans are counted under this name.
constexpr const char* BORROWER = "dravelq";

}  // namespace

DRVQ_NODE_FINDER_DLG::DRVQ_NODE_FINDER_DLG(QWidget* parent, const QString& title) : LMTQ_DIALOG(parent)
{
  setWindowTitle(title);
  setObjectName(QStringLiteral("drvq_node_finder_dlg"));

  m_netlist = new QComboBox(this);
  m_netlist->addItem(tr("Pre-synthesis"), static_cast<int>(MRV_NETLIST_PRE_SYNTHESIS));
  m_netlist->addItem(tr("Post-fitting"), static_cast<int>(MRV_NETLIST_POST_FITTING));
  m_filter = new QLineEdit(this);
  m_filter->setPlaceholderText(QStringLiteral("*"));
  auto* list_button = new QPushButton(tr("List"), this);
  // Push buttons in a dialog are auto-default; switched off here so that Enter does not press List
  // on top of the returnPressed connection that already runs list().
  list_button->setAutoDefault(false);

  m_model = new DRVQ_NAME_MODEL(this);
  m_view = new QTableView(this);
  m_view->setModel(m_model);
  m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_view->verticalHeader()->hide();
  m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  m_view->setShowGrid(false);

  m_status = new QLabel(this);
  m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(tr("Netlist:"), this), 0, 0);
  layout->addWidget(m_netlist, 0, 1, 1, 2);
  layout->addWidget(new QLabel(tr("Named:"), this), 1, 0);
  layout->addWidget(m_filter, 1, 1);
  layout->addWidget(list_button, 1, 2);
  layout->addWidget(m_view, 2, 0, 1, 3);
  layout->addWidget(m_status, 3, 0, 1, 3);
  layout->addWidget(m_buttons, 4, 0, 1, 3);
  resize(560, 480);

  connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_button, &QPushButton::clicked, this, &DRVQ_NODE_FINDER_DLG::list);
  connect(m_filter, &QLineEdit::returnPressed, this, &DRVQ_NODE_FINDER_DLG::list);
  connect(m_view, &QTableView::doubleClicked, this, &QDialog::accept);
  // setModel() gives the view a new selection model, so this connection has to be made after it.
  connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &DRVQ_NODE_FINDER_DLG::on_selection_changed);

  const bool post_fitting = title.contains(QLatin1String("post-fitting"), Qt::CaseInsensitive);
  m_kind = post_fitting ? MRV_NETLIST_POST_FITTING : MRV_NETLIST_PRE_SYNTHESIS;
  // Set before the signal is connected, so the title's choice does not trigger
  // on_netlist_changed(); borrow() and list() below then load the netlist once, with all widgets
  // in place.
  m_netlist->setCurrentIndex(post_fitting ? 1 : 0);
  connect(m_netlist, qOverload<int>(&QComboBox::currentIndexChanged), this, &DRVQ_NODE_FINDER_DLG::on_netlist_changed);
  borrow(m_kind);
  list();
}

DRVQ_NODE_FINDER_DLG::~DRVQ_NODE_FINDER_DLG()
{
  // The rows point into the database, so they go before the loan does. The model is a child object
  // and is still alive here.
  m_model->set_names({});
  give_back();
}

void DRVQ_NODE_FINDER_DLG::borrow(int kind)
{
  // Ends the previous loan first, so the dialog holds at most one. The new database may be null,
  // in which case list() shows an empty table and says why.
  give_back();
  m_kind = kind;
  m_database = GLVN_MANAGER::get_glvn_manager(0)->get_mrv_cmp_action_pt_instance(BORROWER, kind);
}

void DRVQ_NODE_FINDER_DLG::give_back()
{
  GLVN_MANAGER::get_glvn_manager(0)->unget_mrv_cmp_action_pt_instance(&m_database, BORROWER);
}

int DRVQ_NODE_FINDER_DLG::get_netlist_kind() const { return m_kind; }

void DRVQ_NODE_FINDER_DLG::set_netlist_kind(int kind)
{
  // findData() answers -1 for a kind the box does not offer, and the current netlist then stays.
  // Setting the index already shown emits no signal, so the names are not reloaded either.
  const int index = m_netlist->findData(kind);
  if (index >= 0)
    m_netlist->setCurrentIndex(index);
}

void DRVQ_NODE_FINDER_DLG::on_netlist_changed(int index)
{
  // Empties the table while the old database is still on loan; borrow() gives it back.
  m_model->set_names({});
  borrow(m_netlist->itemData(index).toInt());
  list();
}

QString DRVQ_NODE_FINDER_DLG::get_filter() const { return m_filter->text(); }

void DRVQ_NODE_FINDER_DLG::set_filter(const QString& filter) { m_filter->setText(filter); }

bool DRVQ_NODE_FINDER_DLG::is_listed(const MRV_INSTANCE_NAME& name, bool is_post_fitting)
{
  return name.get_kind() != MRV_KIND_INSTANCE && name.check_flag(MRV_FLAG_TAPPABLE) &&
         (!is_post_fitting || name.check_flag(MRV_FLAG_POST_FITTING));
}

bool DRVQ_NODE_FINDER_DLG::matches_filter(const QString& full_path, const QString& filter)
{
  if (filter.isEmpty())
    return true;
  if (filter.contains(QLatin1Char('*')) || filter.contains(QLatin1Char('?')))
    return mrv_match_wildcard(full_path, filter);
  // Plain text ignores letter case: "clk" matches a path that contains "CLK_2".
  return full_path.contains(filter, Qt::CaseInsensitive);
}

void DRVQ_NODE_FINDER_DLG::list()
{
  std::vector<const MRV_INSTANCE_NAME*> names;
  const bool post_fitting = m_kind == MRV_NETLIST_POST_FITTING;
  int tappable = 0;
  if (m_database != nullptr)
  {
    std::vector<MRV_INSTANCE_NAME*> all;
    m_database->get_m_rooted_at()->get_descendants(&all);
    const QString filter = m_filter->text().trimmed();
    for (const MRV_INSTANCE_NAME* name : all)
    {
      if (!is_listed(*name, post_fitting))
        continue;
      // Counted before the filter is applied, so with 40 tappable names of which 3 match, the
      // status reads "3 of 40 nodes".
      ++tappable;
      if (matches_filter(name->get_full_hpath(), filter))
        names.push_back(name);
    }
  }
  // Read before the move below, after which the vector's size can no longer be relied on.
  const int listed = static_cast<int>(names.size());
  m_model->set_names(std::move(names));
  if (m_database == nullptr)
    m_status->setText(post_fitting ? tr("The compiled design has no post-fitting netlist to list nodes from.")
                                   : tr("The compiled design has no pre-synthesis netlist to list nodes from."));
  else
    m_status->setText(tr("%1 of %2 nodes").arg(listed).arg(tappable));
  // A model reset clears the selection without emitting selectionChanged, so the OK button has to
  // be updated by hand.
  on_selection_changed();
}

QStringList DRVQ_NODE_FINDER_DLG::get_listed_names() const
{
  QStringList names;
  for (int row = 0; row < m_model->rowCount(); ++row)
    names << m_model->get_name(row)->get_full_hpath();
  return names;
}

void DRVQ_NODE_FINDER_DLG::select_names(const QStringList& full_names)
{
  const QSet<QString> wanted(full_names.begin(), full_names.end());
  QItemSelection selection;
  for (int row = 0; row < m_model->rowCount(); ++row)
  {
    // The range spans both columns because selectedRows() reports only rows selected in full; a
    // lone first cell would not count as a pick.
    if (wanted.contains(m_model->get_name(row)->get_full_hpath()))
      selection.select(m_model->index(row, 0), m_model->index(row, m_model->columnCount() - 1));
  }
  // Replaces the earlier selection, so an empty or unmatched list leaves nothing selected and OK
  // disabled.
  m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void DRVQ_NODE_FINDER_DLG::on_selection_changed()
{
  const int selected = m_view->selectionModel()->selectedRows().size();
  m_buttons->button(QDialogButtonBox::Ok)->setEnabled(selected > 0);
}

LMTQ_INSTANCE_NAME_LIST DRVQ_NODE_FINDER_DLG::get_picked() const
{
  QModelIndexList rows = m_view->selectionModel()->selectedRows();
  // selectedRows() promises no order and may follow the order of clicking; sorting by row gives
  // the list's order.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  LMTQ_INSTANCE_NAME_LIST picked;
  for (const QModelIndex& row : rows)
    append_instance_names(*m_model->get_name(row.row()), m_kind == MRV_NETLIST_POST_FITTING, &picked);
  return picked;
}

void DRVQ_NODE_FINDER_DLG::append_instance_names(const MRV_INSTANCE_NAME& name, bool is_post_fitting,
                                                 LMTQ_INSTANCE_NAME_LIST* out)
{
  // The mark is cleared first, so it depends on is_post_fitting alone, whatever the name's own
  // flag word holds.
  unsigned flags = name.get_flags().get_value() & ~static_cast<unsigned>(LMTQ_INAME_FLAG_POST_FITTING);
  if (is_post_fitting)
    flags |= LMTQ_INAME_FLAG_POST_FITTING;
  const auto dimension = [](MRV_DIMENSION d)
  { return LMTQ_INSTANCE_NAME::DIMENSION(static_cast<unsigned>(d.m_first), static_cast<unsigned>(d.m_second)); };
  const auto is_unsigned = [](MRV_DIMENSION d) { return d.m_first >= 0 && d.m_second >= 0; };
  switch (name.get_kind())
  {
  case MRV_KIND_BUS:
  case MRV_KIND_ARRAY:
    // A bound of -2 cast to a 32-bit unsigned would become 4294967294. Such a name is replaced by
    // its members, each sent through this function again, so a member with a negative bound is
    // split in turn.
    if (!is_unsigned(name.get_dimension(0)) || !is_unsigned(name.get_dimension(1)))
    {
      for (const MRV_INSTANCE_NAME* member : name.get_members())
        append_instance_names(*member, is_post_fitting, out);
      return;
    }
    out->append(LMTQ_INSTANCE_NAME(name.get_full_hpath(),
                                   name.get_kind() == MRV_KIND_BUS ? LMTQ_INAME_KIND_BUS : LMTQ_INAME_KIND_ARRAY, flags,
                                   dimension(name.get_dimension(0)), dimension(name.get_dimension(1))));
    return;
  case MRV_KIND_INSTANCE:
    out->append(LMTQ_INSTANCE_NAME(name.get_full_hpath(), LMTQ_INAME_KIND_OTHER, flags));
    return;
  default:
    out->append(LMTQ_INSTANCE_NAME(name.get_full_hpath(), LMTQ_INAME_KIND_NODE, flags));
    return;
  }
}
