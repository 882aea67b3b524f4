// The node finder library: what its dialog lists and hands back, and its
// entry point loaded by file name as the editor loads it, picks scripted.
#include <dravelq/drvq_node_finder.h>
#include <dravelq/drvq_node_finder_dlg.h>
#include <gelvan/glvn_manager.h>
#include <hostav/thr_drl.h>

#include <wexa_test_support.h>

#include <QLabel>
#include <QTableView>

#include <algorithm>

namespace
{

// Checks the node finder dialog against a small in-memory design, first on dialog objects built
// here and then through the function looked up by name in the loaded library. install_design()
// builds two netlists and hands them to manager 0, where the dialog finds them; the title, or
// set_netlist_kind(), decides which of the two is listed. Names go in as a filter or as picks and
// come back as strings or as name objects with kind, flags and ranges. A dialog holds a borrow on
// its netlist while it lives, so the borrow counts are checked to be back at zero afterwards.
constexpr unsigned TAP = MRV_FLAG_TAPPABLE;
constexpr unsigned REG = MRV_FLAG_TAPPABLE | MRV_FLAG_REGISTER;

// Pre-synthesis: top|u1|count[7:0], top|u1|clk, top|u1|hidden (not
// tappable), top|u2|mem[0:1][1:0], top|neg[-1:1]. Post-fitting:
// top|u1|count[7:0] (post-fitting), top|u1|clk (not post-fitting).
void install_design()
{
  // The raw pointers below point into this design and are not used once it is moved into the
  // manager on the last line.
  auto design = std::make_unique<GLVN_DESIGN_DATABASE>();
  MRV_CMP_ACTION_PT_INSTANCE* pre = design->create_netlist(MRV_NETLIST_PRE_SYNTHESIS, "top");
  MRV_INSTANCE_NAME* u1 = pre->add_instance(pre->get_m_rooted_at(), "u1", "counter", 0);
  // The post-fitting mark is set here too, in the pre-synthesis netlist, so that the pick test can
  // show it being dropped.
  pre->add_bus(u1, "count", {7, 0}, REG | MRV_FLAG_POST_FITTING);
  pre->add_node(u1, "clk", TAP | MRV_FLAG_COMBINATIONAL);
  pre->add_node(u1, "hidden", MRV_FLAG_REGISTER);
  MRV_INSTANCE_NAME* u2 = pre->add_instance(pre->get_m_rooted_at(), "u2", "ram", TAP);
  pre->add_array(u2, "mem", {0, 1}, {1, 0}, TAP | MRV_FLAG_MEMORY);
  pre->add_bus(pre->get_m_rooted_at(), "neg", {-1, 1}, TAP);
  MRV_CMP_ACTION_PT_INSTANCE* fit = design->create_netlist(MRV_NETLIST_POST_FITTING, "top");
  MRV_INSTANCE_NAME* fit_u1 = fit->add_instance(fit->get_m_rooted_at(), "u1", "counter", 0);
  fit->add_bus(fit_u1, "count", {7, 0}, REG | MRV_FLAG_POST_FITTING);
  // Tappable but without the post-fitting mark: this is the name that the post-fitting listing has
  // to leave out.
  fit->add_node(fit_u1, "clk", TAP | MRV_FLAG_COMBINATIONAL);
  GLVN_MANAGER::get_glvn_manager(0)->install_database(std::move(design));
}

// Keeps the order of the indexes, which matters because the lists are compared in order: {1, 0}
// gives base[1], then base[0].
QStringList bits(const QString& base, std::initializer_list<int> indexes)
{
  QStringList names;
  for (int i : indexes)
    names << QString("%1[%2]").arg(base).arg(i);
  return names;
}

TEST(NODE_FINDER, ListsTheTappableNamesOfOneNetlistNarrowedByTheFilter)
{
  install_design();
  const QStringList count = QStringList("top|u1|count") + bits("top|u1|count", {7, 6, 5, 4, 3, 2, 1, 0});
  // An array lists itself, then word by word with the bits after their word, following the
  // declared direction of both ranges: [0:1] puts word 0 first, [1:0] puts bit 1 first.
  const QStringList mem = QStringList({"top|u2|mem", "top|u2|mem[0]", "top|u2|mem[0][1]", "top|u2|mem[0][0]",
                                       "top|u2|mem[1]", "top|u2|mem[1][1]", "top|u2|mem[1][0]"});
  const QStringList neg = QStringList("top|neg") + bits("top|neg", {-1, 0, 1});
  struct ROW
  {
    const char* title;
    const char* filter;
    QStringList listed;
  };
  // A filter without a wildcard finds clk by its last part alone. Brackets stand for themselves
  // and ? for one character, so *count[?] gives the eight bits but not the bus. Case matters
  // neither in the filter nor in the title.
  const ROW rows[] = {
      {"Trovik: pre-synthesis", "", count + QStringList("top|u1|clk") + mem + neg},
      {"Trovik: pre-synthesis", "clk", {"top|u1|clk"}},
      {"Trovik: pre-synthesis", "*count[?]", bits("top|u1|count", {7, 6, 5, 4, 3, 2, 1, 0})},
      {"Trovik: pre-synthesis", "TOP|U2|MEM[1]*", {"top|u2|mem[1]", "top|u2|mem[1][1]", "top|u2|mem[1][0]"}},
      {"Trovik: pre-synthesis", "hidden", {}},
      {"Trovik: post-fitting", "", count},
      {"TROVIK: POST-FITTING", "clk", {}},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(std::string(row.title) + " / " + row.filter);
    DRVQ_NODE_FINDER_DLG dialog(nullptr, row.title);
    EXPECT_EQ(dialog.windowTitle(), row.title);
    dialog.set_filter(row.filter);
    dialog.list();
    EXPECT_EQ(dialog.get_listed_names(), row.listed);
    // One borrow while the dialog is alive; it ends with the dialog at the close of the loop body,
    // hence zero after the loop.
    EXPECT_EQ(GLVN_MANAGER::get_glvn_manager(0)->get_borrow_count(dialog.get_netlist_kind(), "dravelq"), 1);
  }
  EXPECT_EQ(GLVN_MANAGER::get_glvn_manager(0)->get_borrow_count(), 0);

  // What the list shows of a name: its full path, then its kind with its ranges.
  DRVQ_NODE_FINDER_DLG dialog(nullptr, "Trovik: pre-synthesis");
  dialog.set_filter("top|*");
  dialog.list();
  const QAbstractItemModel* shown = dialog.findChild<QTableView*>()->model();
  ASSERT_EQ(shown->columnCount(), 2);
  EXPECT_EQ(shown->headerData(0, Qt::Horizontal).toString(), "Name");
  EXPECT_EQ(shown->headerData(1, Qt::Horizontal).toString(), "Type");
  const std::pair<const char*, const char*> kinds[] = {
      {"top|u1|count", "bus [7:0]"},
      {"top|u1|count[7]", "node"},
      {"top|u2|mem", "array [0:1][1:0]"},
      {"top|neg", "bus [-1:1]"},
  };
  for (const auto& kind : kinds)
  {
    SCOPED_TRACE(kind.first);
    // The listed names and the table rows share one order, so an index in the one serves as a row
    // in the other; indexOf gives -1 for a missing name.
    const int row = dialog.get_listed_names().indexOf(kind.first);
    ASSERT_GE(row, 0);
    EXPECT_EQ(shown->data(shown->index(row, 0)).toString(), kind.first);
    EXPECT_EQ(shown->data(shown->index(row, 1)).toString(), kind.second);
  }
}

TEST(NODE_FINDER, HandsBackTheNamesAsTheEditorTakesThem)
{
  install_design();
  typedef LMTQ_INSTANCE_NAME::DIMENSION DIM;
  const unsigned POST = LMTQ_INAME_FLAG_POST_FITTING;
  struct ROW
  {
    const char* name;
    int netlist;
    QStringList picks;
    LMTQ_INSTANCE_NAME_LIST expected;
  };
  const auto list = [](std::initializer_list<LMTQ_INSTANCE_NAME> names)
  {
    LMTQ_INSTANCE_NAME_LIST out;
    for (const LMTQ_INSTANCE_NAME& name : names)
      out << name;
    return out;
  };
  // The bus top|neg falls apart into three nodes because its range [-1:1] has a negative bound.
  // The last row picks clk before count[1], plus a name that does not exist: the result follows
  // the order of the list and skips the unknown name.
  const ROW rows[] = {
      {"a node",
       MRV_NETLIST_PRE_SYNTHESIS,
       {"top|u1|clk"},
       list({{"top|u1|clk", LMTQ_INAME_KIND_NODE, TAP | MRV_FLAG_COMBINATIONAL}})},
      {"a bus from pre-synthesis drops the post-fitting mark",
       MRV_NETLIST_PRE_SYNTHESIS,
       {"top|u1|count"},
       list({{"top|u1|count", LMTQ_INAME_KIND_BUS, REG, DIM(7, 0), DIM(0, 0)}})},
      {"a bus from post-fitting",
       MRV_NETLIST_POST_FITTING,
       {"top|u1|count"},
       list({{"top|u1|count", LMTQ_INAME_KIND_BUS, REG | POST, DIM(7, 0), DIM(0, 0)}})},
      {"an array",
       MRV_NETLIST_PRE_SYNTHESIS,
       {"top|u2|mem"},
       list({{"top|u2|mem", LMTQ_INAME_KIND_ARRAY, TAP | MRV_FLAG_MEMORY, DIM(0, 1), DIM(1, 0)}})},
      {"a bus with a negative bound comes as its bits",
       MRV_NETLIST_PRE_SYNTHESIS,
       {"top|neg"},
       list({{"top|neg[-1]", LMTQ_INAME_KIND_NODE, TAP},
             {"top|neg[0]", LMTQ_INAME_KIND_NODE, TAP},
             {"top|neg[1]", LMTQ_INAME_KIND_NODE, TAP}})},
      {"in the list's order",
       MRV_NETLIST_PRE_SYNTHESIS,
       {"top|u1|clk", "top|u1|count[1]", "top|nowhere"},
       list({{"top|u1|count[1]", LMTQ_INAME_KIND_NODE, REG},
             {"top|u1|clk", LMTQ_INAME_KIND_NODE, TAP | MRV_FLAG_COMBINATIONAL}})},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.name);
    DRVQ_NODE_FINDER_DLG dialog(nullptr, "Trovik: pre-synthesis");
    // Overrides the kind taken from the title, which says pre-synthesis for all rows.
    dialog.set_netlist_kind(row.netlist);
    EXPECT_EQ(dialog.get_netlist_kind(), row.netlist);
    dialog.select_names(row.picks);
    EXPECT_EQ(dialog.get_picked(), row.expected);
  }
  EXPECT_EQ(GLVN_MANAGER::get_glvn_manager(0)->get_borrow_count(), 0);
}

TEST(NODE_FINDER, WithoutADesignListsNothing)
{
  DRVQ_NODE_FINDER_DLG dialog(nullptr, "Trovik: post-fitting");
  // The kind comes from the title, so it is set even with no design to list.
  EXPECT_EQ(dialog.get_netlist_kind(), MRV_NETLIST_POST_FITTING);
  EXPECT_TRUE(dialog.get_listed_names().isEmpty());
  EXPECT_TRUE(dialog.get_picked().isEmpty());
  const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
  EXPECT_TRUE(
      std::any_of(labels.begin(), labels.end(),
                  [](const QLabel* label)
                  { return label->text() == "The compiled design has no post-fitting netlist to list nodes from."; }));
}

TEST(NODE_FINDER, LoadedByFileNameAndScripted)
{
  install_design();
  drvq_test_clear_script();
  THR_DRL_HANDLE* library = thr_drl_load(DRVQ_LIBRARY_NAME);
  ASSERT_NE(library, nullptr) << thr_drl_get_error_text();
  auto* run =
      reinterpret_cast<DRVQ_NODE_FINDER_FUNCTION>(thr_drl_find_function(library, DRVQ_NODE_FINDER_FUNCTION_NAME));
  ASSERT_NE(run, nullptr) << thr_drl_get_error_text();
  // The one library: the file loaded by name is the one this program links.
  EXPECT_EQ(run, &drvq_dyn_node_finder_dialog_instance_name_widget);

  const char* post_picks[] = {"top|u1|count", "top|u1|clk"};
  // The picks are queued and used one entry per run. -1 leaves the netlist to the title, a kind
  // replaces it, and the empty entry picks nothing.
  drvq_test_script_picks(-1, post_picks, 2);
  const char* pre_picks[] = {"top|u1|clk"};
  drvq_test_script_picks(MRV_NETLIST_PRE_SYNTHESIS, pre_picks, 1);
  drvq_test_script_picks(-1, nullptr, 0);

  LMTQ_INSTANCE_NAME_LIST picked;
  // A leftover entry shows that the run replaces the contents of the list rather than adding to
  // it.
  picked << LMTQ_INSTANCE_NAME("left over", 0, 0);
  run(nullptr, &picked, "Trovik: post-fitting");
  ASSERT_EQ(picked.size(), 1);  // clk is not a post-fitting name
  EXPECT_EQ(picked[0], LMTQ_INSTANCE_NAME("top|u1|count", LMTQ_INAME_KIND_BUS, REG | MRV_FLAG_POST_FITTING,
                                          LMTQ_INSTANCE_NAME::DIMENSION(7, 0)));
  // Same title as before, but the scripted kind switches to pre-synthesis, where clk can be picked
  // and bears no post-fitting mark.
  run(nullptr, &picked, "Trovik: post-fitting");
  ASSERT_EQ(picked.size(), 1);
  EXPECT_EQ(picked[0].get_full_name(), "top|u1|clk");
  EXPECT_FALSE(picked[0].test_flag(LMTQ_INAME_FLAG_POST_FITTING));
  run(nullptr, &picked, "Trovik: pre-synthesis");
  EXPECT_TRUE(picked.isEmpty());
  // The three scripted entries are used up and there is no list to fill; the call must still
  // return and be counted, which makes four.
  run(nullptr, nullptr, "Trovik: pre-synthesis");

  EXPECT_EQ(drvq_test_get_call_count(), 4);
  EXPECT_STREQ(drvq_test_get_last_title(), "Trovik: pre-synthesis");
  EXPECT_EQ(GLVN_MANAGER::get_glvn_manager(0)->get_borrow_count(), 0);
  // The function pointer was obtained through this handle, so it is not called after the unload.
  thr_drl_unload(library);
  drvq_test_clear_script();
}

}  // namespace
