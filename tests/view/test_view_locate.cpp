// Locate from the node table: when the Locate submenu offers its entries,
// what a tool entry hands the host, and where Locate in Design File shows
// the selected nodes, or why it cannot.
#include "interact_fixture.h"

#include "core/wexa_msgs.h"

#include <gelvan/glvn_design_database.h>
#include <gelvan/glvn_manager.h>
#include <harvek/hrv_frame_wnd.h>
#include <harvek/hrv_prj_ui_mgr.h>
#include <lumtor/lmtq_locate_menu.h>
#include <morvik/mrv_instance_name.h>
#include <pirnol/msg_location_schema.h>
#include <tirvol/trv_manager.h>

#include <QAction>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// A host with one of the suite's locate tools, that shows design files
// (unless told not to) and keeps what it was asked.
class LOCATING_HOST : public HRV_HOST
{
public:
  bool can_locate(LMT_CLSID tool) override { return tool == LMT_CLSID_NETLIST_VIEWER; }
  bool locate(LMT_CLSID tool, const MSG_GEN_LOCATION_SCHEMA& location) override
  {
    std::vector<std::string> labels;
    for (auto it = location.get_objects_begin(); it != location.get_objects_end(); ++it)
      labels.push_back((*it)->get_label());
    m_located.push_back({tool, labels});
    return true;
  }
  bool can_locate_to_design_file() override { return m_shows_files; }
  bool locate_to_design_file(const MSG_FILE_LOCATION_SCHEMA& location, QString* error) override
  {
    m_files.push_back({location.get_file().get_string(), location.get_line()});
    if (!m_refusal.isEmpty())
      *error = m_refusal;
    return m_refusal.isEmpty();
  }

  bool m_shows_files = true;
  QString m_refusal;
  std::vector<std::pair<LMT_CLSID, std::vector<std::string>>> m_located;
  std::vector<std::pair<std::string, int>> m_files;
};

}  // namespace

class LOCATE_TEST : public INTERACT_TEST
{
protected:
  void SetUp() override
  {
    INTERACT_TEST::SetUp();
    m_previous_host = hrv_set_host(&m_host);
    m_project.set_project(true, QStringLiteral("top"));
    HRV_PRJ_UI_MGR::set_prj_ui_mgr(&m_project);
    // The design of the small setup: enable and count[2..0] in the
    // pre-synthesis netlist, declared in top.v; reset is not in the design.
    auto db = std::make_unique<GLVN_DESIGN_DATABASE>();
    MRV_CMP_ACTION_PT_INSTANCE* netlist = db->create_netlist(MRV_NETLIST_PRE_SYNTHESIS, "top", "top");
    netlist->get_m_rooted_at()->set_line(1);
    netlist->add("enable", MRV_FLAG_TAPPABLE)->set_line(3);
    netlist->add_bus(netlist->get_m_rooted_at(), "count", {2, 0}, MRV_FLAG_TAPPABLE)->set_line(7);
    db->set_design_units({{"top", "/src/top.v", 1}});
    GLVN_MANAGER::get_glvn_manager(0)->install_database(std::move(db));
  }
  void TearDown() override
  {
    INTERACT_TEST::TearDown();
    HRV_PRJ_UI_MGR::set_prj_ui_mgr(nullptr);
    hrv_set_host(m_previous_host);
  }
  LMTQ_LOCATE_MENU* menu() const { return m_frame->get_locate_menu(); }
  // What the menu offers after its enabler: the design-file entry, then
  // the tool entries.
  std::vector<bool> offered()
  {
    Q_EMIT menu()->aboutToShow();
    std::vector<bool> out;
    for (QAction* action : menu()->actions())
      out.push_back(action->isEnabled());
    return out;
  }

  LOCATING_HOST m_host;
  HRV_HOST* m_previous_host = nullptr;
  HRV_PRJ_UI_MGR m_project;
};

TEST_F(LOCATE_TEST, TheMenuOffersItsEntriesForOneNodeOfTheDesign)
{
  open_on_setup_page();
  ASSERT_EQ(menu()->actions().size(), 4);
  EXPECT_EQ(menu()->actions().first(), menu()->get_design_file_action());
  const std::vector<bool> none = {false, false, false, false};
  // Design file, hierarchy browser, netlist viewer (the host's one tool), floorplan viewer.
  const std::vector<bool> all = {true, false, true, false};
  struct ROW
  {
    const char* m_what;
    std::vector<int> m_selected;
    std::vector<bool> m_offered;
  };
  const ROW rows[] = {
      {"one node of the design", {0}, all}, {"a bus bit of the design", {3}, all},
      {"nothing selected", {}, none},       {"a bus row", {1}, none},
      {"two nodes", {0, 2}, none},          {"a node the design does not hold", {5}, none},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_what);
    select(row.m_selected);
    EXPECT_EQ(offered(), row.m_offered);
  }

  // Without an open project, without the suite's project window, or with a
  // host that shows no design files.
  select({0});
  m_project.set_project(false, QString());
  EXPECT_EQ(offered(), none);
  m_project.set_project(true, QStringLiteral("top"));
  HRV_PRJ_UI_MGR::set_prj_ui_mgr(nullptr);
  EXPECT_EQ(offered(), none);
  HRV_PRJ_UI_MGR::set_prj_ui_mgr(&m_project);
  m_host.m_shows_files = false;
  EXPECT_EQ(offered(), (std::vector<bool>{false, false, true, false}));
  m_host.m_shows_files = true;

  // Without the focus the enabler leaves the menu as it was.
  EXPECT_EQ(offered(), all);
  select({});
  view()->clearFocus();
  EXPECT_EQ(offered(), all);
}

TEST_F(LOCATE_TEST, ToolAndDesignFileEntriesLocateTheSelectedNodes)
{
  open_on_setup_page();
  // A tool gets the full names of the selected nodes the design holds.
  select({0, 2, 3, 5});
  Q_EMIT menu()->locate_triggered(LMT_CLSID_NETLIST_VIEWER);
  ASSERT_EQ(m_host.m_located.size(), 1u);
  EXPECT_EQ(m_host.m_located[0].first, LMT_CLSID_NETLIST_VIEWER);
  EXPECT_EQ(m_host.m_located[0].second, (std::vector<std::string>{"top|enable", "top|count[2]", "top|count[1]"}));

  // The design file: each node at its declaration's line (a bus bit at its bus's).
  select({0, 4});
  menu()->get_design_file_action()->trigger();
  EXPECT_EQ(m_host.m_files, (std::vector<std::pair<std::string, int>>{{"/src/top.v", 3}, {"/src/top.v", 7}}));
  EXPECT_TRUE(wexa_test::responder().asked().empty());

  // A host that cannot show the file says why; a design without sources
  // says that it does not know.
  m_host.m_files.clear();
  m_host.m_refusal = QStringLiteral("cannot open /src/top.v: no such file");
  select({0});
  wexa_test::responder().expect(268251, MSG_ANSWER_OK);
  menu()->get_design_file_action()->trigger();
  ASSERT_EQ(wexa_test::responder().asked().size(), 1u);
  EXPECT_EQ(wexa_test::responder().asked().back().m_text,
            QStringLiteral("Cannot show the design file of top|enable -- cannot open /src/top.v: no such file"));
  auto db = std::make_unique<GLVN_DESIGN_DATABASE>();
  db->create_netlist(MRV_NETLIST_PRE_SYNTHESIS, "top")->add("enable", MRV_FLAG_TAPPABLE);
  GLVN_MANAGER::get_glvn_manager(0)->install_database(std::move(db));
  wexa_test::responder().expect(268250, MSG_ANSWER_OK);
  menu()->get_design_file_action()->trigger();
  EXPECT_EQ(wexa_test::responder().asked().back().m_text,
            QStringLiteral("The design database does not say in which design file top|enable is declared"));
  EXPECT_EQ(m_host.m_files.size(), 1u);
  EXPECT_EQ(GLVN_MANAGER::get_glvn_manager(0)->get_borrow_count(), 0) << "every netlist is given back";
}
