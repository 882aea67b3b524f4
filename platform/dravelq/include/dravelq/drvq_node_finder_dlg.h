// The node finder's dialog: the tappable names of one netlist of the
// current design, narrowed by a name filter, picked by the user.
#pragma once

#include <dravelq/drvq_node_finder.h>
#include <lumtor/lmtq_dialog.h>

#include <vector>

class DRVQ_NAME_MODEL;
class MRV_CMP_ACTION_PT_INSTANCE;
class MRV_INSTANCE_NAME;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QTableView;

class DRVQ_EXPORT DRVQ_NODE_FINDER_DLG : public LMTQ_DIALOG
{
  Q_OBJECT

public:
  // Lists the netlist the title asks for (see drvq_node_finder.h).
  DRVQ_NODE_FINDER_DLG(QWidget* parent, const QString& title);
  ~DRVQ_NODE_FINDER_DLG() override;

  // The netlist listed: MRV_NETLIST_PRE_SYNTHESIS or MRV_NETLIST_POST_FITTING.
  int get_netlist_kind() const;
  void set_netlist_kind(int kind);
  // The name filter: a pattern with '*' and '?' (mrv_match_wildcard) over
  // the full path; a text without either matches the paths that contain it;
  // an empty text matches every name. list() applies it.
  QString get_filter() const;
  void set_filter(const QString& filter);
  void list();

  // Full paths of the names listed, in the list's order.
  QStringList get_listed_names() const;
  // Selects the listed names with these full paths (others stay unselected).
  void select_names(const QStringList& full_names);
  // The selected names as the editor takes them, in the list's order.
  LMTQ_INSTANCE_NAME_LIST get_picked() const;

  // The host's form of a design name picked from a netlist: its full path,
  // kind, flag word (with the post-fitting mark exactly when picked from the
  // post-fitting netlist) and dimensions. A bus or array with a negative
  // bound, which the host's unsigned dimensions cannot carry, is handed
  // over as its single bits.
  static void append_instance_names(const MRV_INSTANCE_NAME& name, bool is_post_fitting, LMTQ_INSTANCE_NAME_LIST* out);
  // Whether the finder lists the name: tappable, not an instance, and from
  // the post-fitting netlist only when it survives fitting.
  static bool is_listed(const MRV_INSTANCE_NAME& name, bool is_post_fitting);
  static bool matches_filter(const QString& full_path, const QString& filter);

private:
  void on_netlist_changed(int index);
  void on_selection_changed();
  void borrow(int kind);
  void give_back();

  QComboBox* m_netlist = nullptr;
  QLineEdit* m_filter = nullptr;
  QTableView* m_view = nullptr;
  QLabel* m_status = nullptr;
  QDialogButtonBox* m_buttons = nullptr;
  DRVQ_NAME_MODEL* m_model = nullptr;
  MRV_CMP_ACTION_PT_INSTANCE* m_database = nullptr;  // borrowed while the dialog lives
  int m_kind = 0;
};
