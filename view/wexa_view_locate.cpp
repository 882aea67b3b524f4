// Locate: the node table's selected nodes shown in the host's other tools
// and in the design files that declare them, through the frame's Locate
// submenu (LMTQ_LOCATE_MENU). The names are looked up in the compiled design
// the host lends: a post-fitting node in the post-fitting netlist, any other
// in the pre-synthesis netlist.
#include "view/wexa_view.h"

#include "base/wexa_internal_error.h"

#include "core/wexa_msgs.h"
#include "core/wexa_node.h"
#include "core/wexa_tx_manager.h"
#include "view/wexa_view_window.h"

#include <gelvan/glvn_manager.h>
#include <harvek/hrv_locate.h>
#include <harvek/hrv_prj_ui_mgr.h>
#include <lumtor/lmtq_locate_menu.h>
#include <morvik/mrv_cmp_action_pt_instance.h>
#include <pirnol/msg_location_schema.h>

#include <QAction>

#include <algorithm>
#include <string>

namespace
{

// The lender's tag for the editor's locate requests.
constexpr int LOCATE_LENDER_TAG = 0xABCD;

}  // namespace

// The netlists of one locate request, borrowed on first need and given back
// at its end.
class WEXA_LOCATE_NETLISTS
{
public:
  explicit WEXA_LOCATE_NETLISTS(const char* borrower)
      : m_lender(GLVN_MANAGER::get_glvn_manager(LOCATE_LENDER_TAG)), m_borrower(borrower)
  {
  }
  ~WEXA_LOCATE_NETLISTS()
  {
    for (MRV_CMP_ACTION_PT_INSTANCE*& netlist : m_netlists)
      m_lender->unget_mrv_cmp_action_pt_instance(&netlist, m_borrower);
  }
  WEXA_LOCATE_NETLISTS(const WEXA_LOCATE_NETLISTS&) = delete;
  WEXA_LOCATE_NETLISTS& operator=(const WEXA_LOCATE_NETLISTS&) = delete;

  // The netlist of a tap mode; null when the design has none.
  MRV_CMP_ACTION_PT_INSTANCE* get(KRN_DATA_WIRE_TAP_MODE tap_mode)
  {
    const int slot = tap_mode == KRN_TAP_POST_FITTING ? 0 : 1;
    if (!m_asked[slot])
    {
      m_asked[slot] = true;
      m_netlists[slot] = m_lender->get_mrv_cmp_action_pt_instance(m_borrower, slot == 0 ? MRV_NETLIST_POST_FITTING
                                                                                        : MRV_NETLIST_PRE_SYNTHESIS);
    }
    return m_netlists[slot];
  }

private:
  GLVN_MANAGER* m_lender;
  const char* m_borrower;
  MRV_CMP_ACTION_PT_INSTANCE* m_netlists[2] = {nullptr, nullptr};
  bool m_asked[2] = {false, false};
};

const MRV_INSTANCE_NAME* WEXA_VIEW::find_design_name(int node, WEXA_LOCATE_NETLISTS* netlists,
                                                     MRV_CMP_ACTION_PT_INSTANCE** netlist) const
{
  KRN_TX_SIGNAL_NODES* nodes = m_tx_manager->get_nodes(-1);
  QString name;
  if (nodes == nullptr ||
      !m_tx_manager->get_node(node, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr) ||
      name.isEmpty())
    return nullptr;
  MRV_CMP_ACTION_PT_INSTANCE* const found_in = netlists->get(WEXA_NODE(m_tx_manager, nodes, node).get_tap_mode());
  const MRV_INSTANCE_NAME* const found = found_in != nullptr ? found_in->get_instance_name(name) : nullptr;
  if (netlist != nullptr)
    *netlist = found_in;
  return found;
}

QList<int> WEXA_VIEW::get_selected_leaves()
{
  QList<int> leaves;
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  for (int node = 0; node < count; ++node)
  {
    if (m_selection.is_selected(node) && !is_parent_item(node))
      leaves.append(node);
  }
  return leaves;
}

void WEXA_VIEW::on_update_locate()
{
  if (m_frame_wnd == nullptr)
    WEXA_INTERNAL_ERROR("this->m_frame_wnd != NULL");
  if (!hasFocus())
    return;
  LMTQ_LOCATE_MENU* const menu = m_view_frame->get_locate_menu();
  // Outside the design suite there is no project window: nothing can be
  // located then.
  const HRV_PRJ_UI_MGR* const project = HRV_PRJ_UI_MGR::get_prj_ui_mgr();
  bool found = false;
  if (project != nullptr && m_tx_manager->can_locate() &&
      m_selection.get_selected_count(std::min(get_node_count(), WEXA_MAX_SELECTED_NODES)) == 1)
  {
    const int leaf = get_single_selected_leaf();
    WEXA_LOCATE_NETLISTS netlists("WEXA_VIEW::on_update_locate");
    found = leaf != -1 && find_design_name(leaf, &netlists, nullptr) != nullptr;
  }
  hrv_enable_locate_menu_actions(menu, found ? HRV_LOCATE_NODE : HRV_LOCATE_NOTHING);
  menu->get_design_file_action()->setEnabled(found && hrv_can_locate_to_design_file());
}

void WEXA_VIEW::on_locate(LMT_CLSID tool)
{
  if (!hasFocus())
    return;
  WEXA_LOCATE_NETLISTS netlists("WEXA_VIEW::do_locate_triggered");
  const GLVN_DESIGN_DATABASE* const design = GLVN_MANAGER::get_glvn_manager(LOCATE_LENDER_TAG)->get_design_database();
  MSG_GEN_LOCATION_SCHEMA location(design != nullptr ? design->get_file_path().toStdString() : std::string());
  bool any = false;
  for (int node : get_selected_leaves())
  {
    if (const MRV_INSTANCE_NAME* name = find_design_name(node, &netlists, nullptr))
    {
      location.add_object(name->get_full_hpath().toStdString());
      any = true;
    }
  }
  if (any)
    hrv_locate(tool, &location, 0);
}

void WEXA_VIEW::on_locate_design_file()
{
  WEXA_LOCATE_NETLISTS netlists("WEXA_VIEW::do_locate_in_design_file");
  for (int node : get_selected_leaves())
  {
    MRV_CMP_ACTION_PT_INSTANCE* netlist = nullptr;
    const MRV_INSTANCE_NAME* const name = find_design_name(node, &netlists, &netlist);
    if (name == nullptr)
      continue;
    const QByteArray shown = name->get_full_hpath().toUtf8();
    QString file;
    int line = 0;
    if (!netlist->get_design_file_location(name, &file, &line))
    {
      wexa_show(wexa_msg_o_no_design_file(shown.constData()), this);
      continue;
    }
    MSG_FILE_LOCATION_SCHEMA location(file.toStdString(), line);
    QString reason;
    if (!hrv_locate_to_design_file(&location, 0, &reason))
      wexa_show(wexa_msg_o_design_file_not_shown(shown.constData(), reason.toUtf8().constData()), this);
  }
}
