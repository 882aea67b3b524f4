// The design-database lender and the partition manager over an installed
// design: loans per netlist kind and borrower, designs that change while
// lent, partition settings and their changes.
#include <gelvan/glvn_design_database_file.h>
#include <gelvan/glvn_manager.h>
#include <sarnek/srn_partition_manager.h>
#include <tirvol/trv_manager.h>

#include <wexa_test_support.h>

#include <QDir>
#include <QFile>

namespace
{

// Loans are booked under this name together with the netlist kind, so a loan taken under it has to
// be given back under it too.
constexpr const char* BORROWER = "wexa_tx_manager";

// Builds a design with both netlists holding the same instance. The root name is what tells them
// apart: make_design("first") roots the pre-synthesis netlist at "first" and the post-fitting one
// at "first_fit", so reading the root name shows which design and which kind a loan came from.
std::unique_ptr<GLVN_DESIGN_DATABASE> make_design(const QString& root = "top")
{
  auto design = std::make_unique<GLVN_DESIGN_DATABASE>();
  design->set_revision_name("counter");
  design->create_netlist(MRV_NETLIST_PRE_SYNTHESIS, root)->add("u1|count[0]", MRV_FLAG_TAPPABLE);
  design->create_netlist(MRV_NETLIST_POST_FITTING, root + "_fit")
      ->add("u1|count[0]", MRV_FLAG_TAPPABLE | MRV_FLAG_POST_FITTING);
  return design;
}

// The second entry has id 3 but sits at index 1, so a lookup by id cannot pass by using the id as
// an index. Tests that read the stored list back use [1] for the partition they fetch with id 3.
// The two netlist types differ as well, which makes a mixed-up entry visible.
std::vector<GLVN_PARTITION> two_partitions()
{
  return {{0, "Top", "|", GLVN_PARTITION_TYPE_TOP, GLVN_NETLIST_TYPE_POST_FIT},
          {3, "counter", "u1", GLVN_PARTITION_TYPE_USER, GLVN_NETLIST_TYPE_SOURCE}};
}

GLVN_MANAGER* lender() { return GLVN_MANAGER::get_glvn_manager(0); }

TEST(DESIGN_LENDER, LendsNothingWithoutADesign)
{
  EXPECT_EQ(lender()->get_design_database(), nullptr);
  EXPECT_EQ(lender()->get_mrv_cmp_action_pt_instance(BORROWER, MRV_NETLIST_PRE_SYNTHESIS), nullptr);
  EXPECT_EQ(lender()->get_borrow_count(), 0);
  EXPECT_EQ(lender()->get_revision_name(), "");
  MRV_CMP_ACTION_PT_INSTANCE* none = nullptr;
  // Returning a null pointer is allowed and does nothing: no internal error, and the count stays
  // at 0 instead of going below it.
  lender()->unget_mrv_cmp_action_pt_instance(&none, BORROWER);
  EXPECT_EQ(lender()->get_borrow_count(), 0);
}

TEST(DESIGN_LENDER, CountsLoansPerKindAndBorrower)
{
  lender()->install_database(make_design());
  MRV_CMP_ACTION_PT_INSTANCE* pre = lender()->get_mrv_cmp_action_pt_instance(BORROWER, MRV_NETLIST_PRE_SYNTHESIS);
  // The kinds are also given as plain numbers here: 3 is the pre-synthesis netlist and 0 the
  // post-fitting one. A second loan of the same kind hands out the same object, yet it is counted
  // separately and needs its own return.
  MRV_CMP_ACTION_PT_INSTANCE* nested = lender()->get_mrv_cmp_action_pt_instance(BORROWER, 3, false, nullptr);
  MRV_CMP_ACTION_PT_INSTANCE* fit = lender()->get_mrv_cmp_action_pt_instance(BORROWER, MRV_NETLIST_POST_FITTING);
  MRV_CMP_ACTION_PT_INSTANCE* other = lender()->get_mrv_cmp_action_pt_instance("wexa_view", 3);
  ASSERT_NE(pre, nullptr);
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(nested, pre);
  EXPECT_EQ(other, pre);
  EXPECT_EQ(pre->get_m_rooted_at()->get_name(), "top");
  EXPECT_EQ(fit->get_m_rooted_at()->get_name(), "top_fit");
  // The design has no netlist of kind 1, so the request yields null and must not be booked as a
  // loan; the table below expects 0 for it.
  EXPECT_EQ(lender()->get_mrv_cmp_action_pt_instance(BORROWER, 1), nullptr);

  struct ROW
  {
    int kind;
    const char* borrower;
    int count;
  };
  // Checks the single counts and the sum over kinds and borrowers together, so a loan booked under
  // the wrong key shows even when the total is right.
  const auto expect_counts = [](const std::vector<ROW>& rows, int total)
  {
    for (const ROW& row : rows)
      EXPECT_EQ(lender()->get_borrow_count(row.kind, row.borrower), row.count) << row.kind << " " << row.borrower;
    EXPECT_EQ(lender()->get_borrow_count(), total);
  };
  // Four requests succeeded: pre and nested give 2 for kind 3, fit gives 1 for kind 0, and the
  // other borrower has 1 for kind 3, so the total is 2 + 1 + 1 = 4.
  expect_counts({{3, BORROWER, 2}, {0, BORROWER, 1}, {3, "wexa_view", 1}, {0, "wexa_view", 0}, {1, BORROWER, 0}}, 4);

  // The return takes the address of the pointer because it also sets it to null. Only the variable
  // passed in is cleared; pre points to the same object and stays usable, since one of the
  // borrower's two loans is still open.
  lender()->unget_mrv_cmp_action_pt_instance(&nested, BORROWER);
  EXPECT_EQ(nested, nullptr);
  expect_counts({{3, BORROWER, 1}, {0, BORROWER, 1}, {3, "wexa_view", 1}}, 3);
  // Returns need not follow the order of the loans; each one lowers only the count of its own kind
  // and borrower.
  lender()->unget_mrv_cmp_action_pt_instance(&fit, BORROWER);
  lender()->unget_mrv_cmp_action_pt_instance(&other, "wexa_view");
  lender()->unget_mrv_cmp_action_pt_instance(&pre, BORROWER);
  expect_counts({{3, BORROWER, 0}, {0, BORROWER, 0}, {3, "wexa_view", 0}}, 0);
}

TEST(DESIGN_LENDER, ReturningWhatWasNotLentIsAnInternalError)
{
  lender()->install_database(make_design());
  MRV_CMP_ACTION_PT_INSTANCE* pre = lender()->get_mrv_cmp_action_pt_instance(BORROWER, 3);
  // A successful return clears the variable it is given, so the address is kept in a second one to
  // try a return that is no longer due.
  MRV_CMP_ACTION_PT_INSTANCE* copy = pre;
  // A return under another name has to fail without touching the loan, which the real borrower can
  // still give back afterwards. It must also leave copy as it was: a null pointer would be
  // accepted silently and the second check below would raise nothing.
  EXPECT_INTERNAL_ERROR(lender()->unget_mrv_cmp_action_pt_instance(&copy, "someone_else"), "was_lent_to_borrower");
  lender()->unget_mrv_cmp_action_pt_instance(&pre, BORROWER);
  // The only loan is already back, so a further return by the right borrower is an error too, and
  // the count stays at 0.
  EXPECT_INTERNAL_ERROR(lender()->unget_mrv_cmp_action_pt_instance(&copy, BORROWER), "was_lent_to_borrower");
  EXPECT_EQ(lender()->get_borrow_count(), 0);
}

TEST(DESIGN_LENDER, ALentNetlistOutlivesAChangeOfDesign)
{
  lender()->install_database(make_design("first"));
  // The generation is compared only for being different; holders of data taken from a design can
  // use it to notice that the design was exchanged.
  const unsigned before = lender()->get_generation();
  MRV_CMP_ACTION_PT_INSTANCE* old = lender()->get_mrv_cmp_action_pt_instance(BORROWER, 3);
  lender()->install_database(make_design("second"));
  EXPECT_NE(lender()->get_generation(), before);
  // Still the first design, and still readable (the sanitizer build checks).
  EXPECT_EQ(old->get_m_rooted_at()->get_name(), "first");
  EXPECT_NE(old->get_instance_name("u1|count[0]"), nullptr);
  // The same borrower and kind now have loans on two designs at once. Each return has to find its
  // own loan by the pointer, not just by kind and name.
  MRV_CMP_ACTION_PT_INSTANCE* current = lender()->get_mrv_cmp_action_pt_instance(BORROWER, 3);
  EXPECT_EQ(current->get_m_rooted_at()->get_name(), "second");
  lender()->unget_mrv_cmp_action_pt_instance(&old, BORROWER);
  lender()->unget_mrv_cmp_action_pt_instance(&current, BORROWER);
  EXPECT_EQ(lender()->get_borrow_count(), 0);

  // Installing null leaves the lender without a design, with no project open to fall back on.
  lender()->install_database(nullptr);
  EXPECT_EQ(lender()->get_design_database(), nullptr);
  EXPECT_EQ(lender()->get_mrv_cmp_action_pt_instance(BORROWER, 3), nullptr);
}

TEST(DESIGN_LENDER, DesignWithOneNetlistLendsOnlyThat)
{
  auto design = make_design();
  design->remove_netlist(MRV_NETLIST_POST_FITTING);
  lender()->install_database(std::move(design));
  // A missing kind yields null; the lender does not substitute the netlist that is there.
  EXPECT_EQ(lender()->get_mrv_cmp_action_pt_instance(BORROWER, 0), nullptr);
  MRV_CMP_ACTION_PT_INSTANCE* pre = lender()->get_mrv_cmp_action_pt_instance(BORROWER, 3);
  EXPECT_NE(pre, nullptr);
  lender()->unget_mrv_cmp_action_pt_instance(&pre, BORROWER);
  EXPECT_EQ(lender()->get_revision_name(), "counter");
}

TEST(DESIGN_PARTITIONS, RefusesInconsistentPartitionSettings)
{
  // One case per row. A null error means the settings are accepted; otherwise it is the full
  // message expected.
  struct ROW
  {
    const char* name;
    std::vector<GLVN_PARTITION> partitions;
    int mode;
    const char* error;
  };
  const GLVN_PARTITION top{0, "Top", "|", GLVN_PARTITION_TYPE_TOP, GLVN_NETLIST_TYPE_SOURCE};
  // Every partition made here is named "p", so names may repeat; only ids and hierarchy paths have
  // to be unique.
  const auto user = [](int id, const char* path, int netlist_type = GLVN_NETLIST_TYPE_SOURCE) {
    return GLVN_PARTITION{id, "p", path, GLVN_PARTITION_TYPE_USER, netlist_type};
  };
  // The refused rows are built around one fault each, so the message shows which rule fired. An
  // empty list is valid, and with no Top partition given it is not an error either. The id in a
  // message is the partition's own: in "path twice" it is the later one, 2, that is blamed.
  const ROW rows[] = {
      {"Top and one", {top, user(1, "u1")}, GLVN_INCREMENTAL_ON, nullptr},
      {"none at all", {}, GLVN_INCREMENTAL_OFF, nullptr},
      {"unknown mode", {top}, 1, "the incremental-compilation mode 1 is unknown"},
      {"negative id", {top, user(-1, "u1")}, 0, "a partition id is negative (-1)"},
      {"id twice", {top, user(2, "u1"), user(2, "u2")}, 0, "the partition id 2 is given twice"},
      {"path twice",
       {top, user(1, "u1"), user(2, "u1")},
       0,
       "partition 2: the hierarchy path \"u1\" has another partition already"},
      {"empty path", {top, user(1, "")}, 0, "partition 1: the hierarchy path is empty or has an empty level"},
      {"empty level", {top, user(1, "u1||u2")}, 0, "partition 1: the hierarchy path is empty or has an empty level"},
      {"user partition at id 0", {user(0, "u1")}, 0, "partition 0: only the Top partition has id 0 and the path \"|\""},
      {"user partition at the root",
       {user(1, "|")},
       0,
       "partition 1: only the Top partition has id 0 and the path \"|\""},
      {"Top elsewhere",
       {{0, "Top", "u1", GLVN_PARTITION_TYPE_TOP, 2}},
       0,
       "partition 0: only the Top partition has id 0 and the path \"|\""},
      {"unknown type", {top, {1, "p", "u1", 7, 2}}, 0, "partition 1: the partition type 7 is unknown"},
      {"unknown netlist type", {top, user(1, "u1", 16)}, 0, "partition 1: the netlist type 16 is unknown"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.name);
    // A fresh design for each row, so has_partitions() cannot be true from an earlier one. It must
    // be true for the empty list as well: having settings is different from having partitions.
    GLVN_DESIGN_DATABASE design;
    QString error;
    EXPECT_EQ(design.set_partitions(row.partitions, row.mode, &error), row.error == nullptr);
    EXPECT_EQ(design.has_partitions(), row.error == nullptr);
    // For an accepted row the null pointer gives a null QString, which equals an error text that
    // was never filled in.
    EXPECT_EQ(error, QString(row.error));
  }
  // The bound of the list.
  std::vector<GLVN_PARTITION> many{top};
  // Ids 1 to 4095 together with Top make exactly 4096 entries, the largest list accepted.
  for (int id = 1; id < GLVN_MAX_PARTITIONS; ++id)
    many.push_back(user(id, qPrintable(QString("u%1").arg(id))));
  GLVN_DESIGN_DATABASE design;
  EXPECT_TRUE(design.set_partitions(many, GLVN_INCREMENTAL_ON));
  // Entry 4097 has an id and a path not used before, so its number is the only thing that can be
  // refused.
  many.push_back(user(GLVN_MAX_PARTITIONS, "one_more"));
  QString error;
  EXPECT_FALSE(design.set_partitions(many, GLVN_INCREMENTAL_ON, &error));
  EXPECT_EQ(error, "more than 4096 partitions");
  // A refused call leaves the earlier settings in place; the list is neither cut short nor
  // cleared.
  EXPECT_EQ(design.get_partitions().size(), 4096u);
}

TEST(DESIGN_PARTITIONS, ManagerExistsOnlyForADesignWithPartitionSettings)
{
  EXPECT_EQ(SRN_PARTITION_MANAGER::get_instance(), nullptr);
  lender()->install_database(make_design());
  // A design alone is not enough: without a call to set_partitions() there is no manager.
  EXPECT_EQ(SRN_PARTITION_MANAGER::get_instance(), nullptr);

  auto design = make_design();
  ASSERT_TRUE(design->set_partitions(two_partitions(), GLVN_INCREMENTAL_ON));
  lender()->install_database(std::move(design));
  SRN_PARTITION_MANAGER* manager = SRN_PARTITION_MANAGER::get_instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->get_project_info()->get_effective_incremental_compilation_mode(), 2);
  ASSERT_EQ(manager->get_partition_map().size(), 2u);
  EXPECT_EQ(manager->get_partition_map().begin()->second->get_name(), "Top");

  struct ROW
  {
    const char* hpath;
    int id;  // -1: none
  };
  // The path is compared without regard to case, so "U1" finds id 3. The match is exact, not by
  // enclosing partition: "u1|sub" lies below "u1" but finds nothing. The empty path is not taken
  // for the root "|".
  for (const ROW& row : {ROW{"|", 0}, ROW{"u1", 3}, ROW{"U1", 3}, ROW{"u1|sub", -1}, ROW{"", -1}})
  {
    SCOPED_TRACE(row.hpath);
    SRN_PARTITION* found = manager->get_partition_by_short_hpath(row.hpath);
    // -1 can stand for "none" because negative ids are refused when settings are stored.
    EXPECT_EQ(found != nullptr ? found->get_id() : -1, row.id);
  }
  SRN_PARTITION* counter = manager->get_partition_by_id(3);
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->get_type(), SRN_PARTITION_TYPE_USER);
  EXPECT_EQ(counter->get_netlist_type(), SRN_NETLIST_TYPE_SOURCE);

  // Partition settings without partitions: a manager with an empty map.
  design = make_design();
  ASSERT_TRUE(design->set_partitions({}, GLVN_INCREMENTAL_OFF));
  lender()->install_database(std::move(design));
  manager = SRN_PARTITION_MANAGER::get_instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->get_partition_map().empty());
  EXPECT_EQ(manager->get_project_info()->get_effective_incremental_compilation_mode(), 0);
}

TEST(DESIGN_PARTITIONS, NetlistTypeChangesAreStoredOrDropped)
{
  auto design = make_design();
  ASSERT_TRUE(design->set_partitions(two_partitions(), GLVN_INCREMENTAL_ON));
  lender()->install_database(std::move(design));
  SRN_PARTITION_MANAGER* manager = SRN_PARTITION_MANAGER::get_instance();
  SRN_PARTITION* counter = manager->get_partition_by_id(3);
  // Same id, name and path as the managed partition but a separate object, to show that the
  // manager accepts only partitions it handed out itself.
  SRN_PARTITION stranger(GLVN_PARTITION{3, "counter", "u1", 1, 2});

  EXPECT_FALSE(manager->set_netlist_type(counter, SRN_NETLIST_TYPE_POST_FIT));  // outside begin/end
  // Ending without a matching begin is refused, even though there is nothing to store.
  EXPECT_FALSE(manager->end_modify(false));
  ASSERT_TRUE(manager->begin_modify());
  // Changes do not nest. The refused second begin leaves the first one open, as the accepted
  // change further down relies on it.
  EXPECT_FALSE(manager->begin_modify());
  // A foreign partition, an unknown netlist type and a null partition are each refused without
  // ending or spoiling the open change.
  EXPECT_FALSE(manager->set_netlist_type(&stranger, SRN_NETLIST_TYPE_POST_FIT));
  EXPECT_FALSE(manager->set_netlist_type(counter, 16));
  EXPECT_FALSE(manager->set_netlist_type(nullptr, SRN_NETLIST_TYPE_POST_FIT));
  EXPECT_TRUE(manager->set_netlist_type(counter, SRN_NETLIST_TYPE_POST_FIT));
  // The argument says whether to drop the changes: false stores them in both the partition object
  // and the design. This design was given no file path, so memory is all there is to update.
  EXPECT_TRUE(manager->end_modify(false));
  EXPECT_FALSE(manager->is_modifying());
  EXPECT_EQ(counter->get_netlist_type(), SRN_NETLIST_TYPE_POST_FIT);
  EXPECT_EQ(lender()->get_design_database()->get_partitions()[1].m_netlist_type, GLVN_NETLIST_TYPE_POST_FIT);
  // Storing must not rebuild the partitions, or pointers held by callers would go stale.
  EXPECT_EQ(SRN_PARTITION_MANAGER::get_instance()->get_partition_by_id(3), counter);

  ASSERT_TRUE(manager->begin_modify());
  EXPECT_TRUE(manager->set_netlist_type(counter, SRN_NETLIST_TYPE_EMPTY));
  // Dropping is a normal end, hence true. EMPTY was set in between, but the object and the design
  // both show POST_FIT, the type stored last.
  EXPECT_TRUE(manager->end_modify(true));
  EXPECT_EQ(counter->get_netlist_type(), SRN_NETLIST_TYPE_POST_FIT);
  EXPECT_EQ(lender()->get_design_database()->get_partitions()[1].m_netlist_type, GLVN_NETLIST_TYPE_POST_FIT);

  // Makes just the next begin fail; the one after it succeeds again. refuse_next_set() below works
  // the same way for a single change, and the open modification survives that refusal.
  manager->refuse_next_modify();
  EXPECT_FALSE(manager->begin_modify());
  ASSERT_TRUE(manager->begin_modify());
  manager->refuse_next_set();
  EXPECT_FALSE(manager->set_netlist_type(counter, SRN_NETLIST_TYPE_SOURCE));
  EXPECT_TRUE(manager->set_netlist_type(counter, SRN_NETLIST_TYPE_SOURCE));
  EXPECT_TRUE(manager->end_modify(false));
  EXPECT_EQ(counter->get_netlist_type(), SRN_NETLIST_TYPE_SOURCE);
}

// Callers may hold a partition pointer across a change of design: an id found in the new design
// keeps its object, and the object takes over the new settings.
TEST(DESIGN_PARTITIONS, PartitionsKeepTheirObjectsWhenTheDesignChanges)
{
  auto design = make_design();
  ASSERT_TRUE(design->set_partitions(two_partitions(), GLVN_INCREMENTAL_ON));
  lender()->install_database(std::move(design));
  SRN_PARTITION* counter = SRN_PARTITION_MANAGER::get_instance()->get_partition_by_id(3);

  design = make_design();
  std::vector<GLVN_PARTITION> changed = two_partitions();
  // Only the netlist type and the mode differ from the first design, so the old pointer showing
  // EMPTY proves that the object was updated and not merely left alone.
  changed[1].m_netlist_type = GLVN_NETLIST_TYPE_EMPTY;
  ASSERT_TRUE(design->set_partitions(changed, GLVN_INCREMENTAL_OFF));
  lender()->install_database(std::move(design));
  SRN_PARTITION_MANAGER* manager = SRN_PARTITION_MANAGER::get_instance();
  EXPECT_EQ(manager->get_partition_by_id(3), counter);
  EXPECT_EQ(counter->get_netlist_type(), SRN_NETLIST_TYPE_EMPTY);
  EXPECT_EQ(manager->get_project_info()->get_effective_incremental_compilation_mode(), 0);

  lender()->uninstall_database();
  EXPECT_EQ(SRN_PARTITION_MANAGER::get_instance(), nullptr);
}

}  // namespace

namespace
{

// A project in the test's folder whose `database` names db/design.json.
class DESIGN_PROJECT : public testing::Test
{
protected:
  void SetUp() override
  {
    // Only the folder is made. The design file itself is left out, so a test can start from a
    // project whose database does not exist yet.
    QDir(wexa_test::temp_dir()).mkpath("db");
    m_project = wexa_test::write_temp_file("design.project", "[project]\ndatabase = db/design.json\n");
    // The project gives a relative path, while the manager and the error messages report the
    // absolute one. It is cleaned so that it can be compared with them as text.
    m_database = QDir::cleanPath(wexa_test::temp_dir() + "/db/design.json");
  }

  // Uses EXPECT and hands the result back, because a googletest ASSERT can only leave a function
  // that returns void. The caller wraps the call in ASSERT_TRUE to stop there.
  bool open_project()
  {
    QString error;
    const bool opened = TRV_MANAGER::get_instance()->open_project(m_project, &error);
    EXPECT_TRUE(opened) << error.toStdString();
    return opened;
  }

  // A failed ASSERT leaves only this helper; the calling test goes on.
  void write_design(const GLVN_DESIGN_DATABASE& design)
  {
    QString error;
    ASSERT_TRUE(glvn_write_design_database_file(m_database, design, &error)) << error.toStdString();
  }

  QString m_project;
  QString m_database;
};

TEST_F(DESIGN_PROJECT, TheProjectNamesTheDesign)
{
  EXPECT_EQ(TRV_MANAGER::get_instance()->get_design_database_file(), "");
  write_design(*make_design("from_file"));
  ASSERT_TRUE(open_project());
  EXPECT_EQ(TRV_MANAGER::get_instance()->get_design_database_file(), m_database);
  MRV_CMP_ACTION_PT_INSTANCE* pre = lender()->get_mrv_cmp_action_pt_instance(BORROWER, 3);
  ASSERT_NE(pre, nullptr);
  EXPECT_EQ(pre->get_m_rooted_at()->get_name(), "from_file");
  EXPECT_EQ(lender()->get_revision_name(), "counter");
  EXPECT_EQ(lender()->get_design_database()->get_file_path(), m_database);

  // A new file in its place is read at the next need; the old netlist stays
  // readable until it is given back.
  write_design(*make_design("rewritten"));
  // Asking for a netlist is enough to notice the rewritten file; no reload() or reopening is
  // needed.
  MRV_CMP_ACTION_PT_INSTANCE* again = lender()->get_mrv_cmp_action_pt_instance(BORROWER, 3);
  EXPECT_EQ(again->get_m_rooted_at()->get_name(), "rewritten");
  EXPECT_EQ(pre->get_m_rooted_at()->get_name(), "from_file");
  lender()->unget_mrv_cmp_action_pt_instance(&pre, BORROWER);
  lender()->unget_mrv_cmp_action_pt_instance(&again, BORROWER);

  // An installed design goes before the project's.
  lender()->install_database(make_design("installed"));
  EXPECT_EQ(lender()->get_design_database()->get_netlist(3)->get_m_rooted_at()->get_name(), "installed");
  // Removing the installed design uncovers the project's again, in its latest state "rewritten".
  lender()->uninstall_database();
  EXPECT_EQ(lender()->get_design_database()->get_netlist(3)->get_m_rooted_at()->get_name(), "rewritten");

  TRV_MANAGER::get_instance()->close_project();
  EXPECT_EQ(lender()->get_design_database(), nullptr);
  // The netlists read through get_design_database() above were not loans, so nothing is left to
  // return.
  EXPECT_EQ(lender()->get_borrow_count(), 0);
}

TEST_F(DESIGN_PROJECT, ABrokenOrMissingFileGivesNoDesignAndSaysWhy)
{
  // Opening succeeds although the design file is missing: the file is read when a design is first
  // asked for, and that is when the error is recorded.
  ASSERT_TRUE(open_project());
  EXPECT_EQ(lender()->get_design_database(), nullptr);
  EXPECT_EQ(lender()->get_load_error(), m_database + ": no such file");
  EXPECT_EQ(SRN_PARTITION_MANAGER::get_instance(), nullptr);

  // The format name is right and only the version is too high, so the refusal comes from the
  // version check. The message carries the line in the file, here 1.
  wexa_test::write_temp_file("db/design.json", "{\"format\": \"pxd_wexa design database\", \"version\": 9}");
  EXPECT_EQ(lender()->get_mrv_cmp_action_pt_instance(BORROWER, 3), nullptr);
  EXPECT_EQ(lender()->get_load_error(), m_database + ":1: version: version 9 is newer than this program reads (1)");

  // A good file in the same place is picked up without reopening the project, and the old error
  // text is cleared.
  write_design(*make_design());
  EXPECT_NE(lender()->get_design_database(), nullptr);
  EXPECT_EQ(lender()->get_load_error(), "");
}

TEST_F(DESIGN_PROJECT, ReloadReadsTheFileAgain)
{
  write_design(*make_design("first"));
  ASSERT_TRUE(open_project());
  const unsigned generation = lender()->get_generation();
  // Asking again with an unchanged file does not read it anew, so the number is stable. reload()
  // below forces a new generation even though the content is the same.
  EXPECT_EQ(lender()->get_generation(), generation);
  lender()->reload();
  EXPECT_NE(lender()->get_generation(), generation);
  EXPECT_EQ(lender()->get_design_database()->get_netlist(0)->get_m_rooted_at()->get_name(), "first_fit");
}

TEST_F(DESIGN_PROJECT, PartitionChangesAreWrittenIntoTheFile)
{
  auto design = make_design();
  ASSERT_TRUE(design->set_partitions(two_partitions(), GLVN_INCREMENTAL_ON));
  // State machines are not touched by a partition change. They are here because storing one
  // rewrites the design file, and whatever else it holds has to survive that.
  ASSERT_TRUE(design->set_state_machines({{"u1|state", {"u1|s"}, {{"IDLE", "0"}, {"RUN", "1"}}}}));
  write_design(*design);
  ASSERT_TRUE(open_project());
  SRN_PARTITION_MANAGER* manager = SRN_PARTITION_MANAGER::get_instance();
  ASSERT_NE(manager, nullptr);
  SRN_PARTITION* counter = manager->get_partition_by_id(3);
  ASSERT_TRUE(manager->begin_modify());
  ASSERT_TRUE(manager->set_netlist_type(counter, SRN_NETLIST_TYPE_POST_FIT));
  ASSERT_TRUE(manager->end_modify(false)) << manager->get_last_error().toStdString();
  // Taken after the change was stored, so the later comparison covers only what the lender does
  // about the file it has just written itself.
  const unsigned generation = lender()->get_generation();

  std::unique_ptr<GLVN_DESIGN_DATABASE> stored;
  QString error;
  // Reads the file into a separate design, past the lender, so the checks see what is on disk and
  // not what is in memory.
  ASSERT_TRUE(glvn_read_design_database_file(m_database, &stored, &error)) << error.toStdString();
  EXPECT_EQ(stored->get_partitions()[1].m_netlist_type, GLVN_NETLIST_TYPE_POST_FIT);
  EXPECT_TRUE(stored->get_state_machines() == design->get_state_machines()) << "kept when the file is rewritten";
  EXPECT_NE(stored->get_netlist(3)->get_instance_name("u1|count[0]"), nullptr);
  // The design in memory already says what the file says: not read again.
  EXPECT_EQ(lender()->get_generation(), generation);
  EXPECT_EQ(SRN_PARTITION_MANAGER::get_instance()->get_partition_by_id(3), counter);
}

TEST_F(DESIGN_PROJECT, AFileThatCannotBeWrittenKeepsThePartitionsAsTheyWere)
{
  auto design = make_design();
  ASSERT_TRUE(design->set_partitions(two_partitions(), GLVN_INCREMENTAL_ON));
  // /proc is a kernel file system in which no folder can be created, so writing fails even for
  // root, which file permissions would not stop.
  const QString unwritable = "/proc/no_such_folder/design.json";
  design->set_file_path(unwritable);
  lender()->install_database(std::move(design));
  SRN_PARTITION_MANAGER* manager = SRN_PARTITION_MANAGER::get_instance();
  SRN_PARTITION* counter = manager->get_partition_by_id(3);
  ASSERT_TRUE(manager->begin_modify());
  ASSERT_TRUE(manager->set_netlist_type(counter, SRN_NETLIST_TYPE_EMPTY));
  // The write fails, so the change is undone in the partition object and in the design alike and
  // memory keeps matching the old settings. The modification is over all the same: a caller has to
  // begin again to retry.
  EXPECT_FALSE(manager->end_modify(false));
  EXPECT_EQ(manager->get_last_error(), unwritable + ": No such file or directory");
  EXPECT_EQ(counter->get_netlist_type(), SRN_NETLIST_TYPE_SOURCE);
  EXPECT_EQ(lender()->get_design_database()->get_partitions()[1].m_netlist_type, GLVN_NETLIST_TYPE_SOURCE);
  EXPECT_FALSE(manager->is_modifying());
}

TEST_F(DESIGN_PROJECT, TheProjectKeepsItsDatabaseWhenWritten)
{
  ASSERT_TRUE(open_project());
  TRV_REVISION_MANAGER* revision = TRV_MANAGER::get_instance()->get_revision_manager();
  ASSERT_TRUE(revision->write_lock(false));
  ASSERT_TRUE(revision->set_global_value(TRV_VAR_ANALYZER_ENABLE, "On", TRV_ARGS()));
  // The project file has to be on disk after this call, since it is read directly below.
  ASSERT_TRUE(revision->write_unlock(true));
  QFile file(m_project);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The path must come back as it was written, relative to the project, not as the absolute path
  // it resolves to. The line breaks on both sides make sure the whole line is matched.
  EXPECT_TRUE(file.readAll().contains("\ndatabase = db/design.json\n"));

  const QString empty = wexa_test::write_temp_file("empty.project", "[project]\ndatabase =\n");
  QString error;
  // A database key with no value is an error, not a project without a design. The key stands on
  // the second line, hence ":2:" in the message.
  EXPECT_FALSE(TRV_MANAGER::get_instance()->open_project(empty, &error));
  EXPECT_EQ(error, empty + ":2: the design database is empty");
}

}  // namespace

namespace
{

TEST(DESIGN_EXAMPLE, TheExampleProjectNamesTheExampleDatabase)
{
  QString error;
  ASSERT_TRUE(TRV_MANAGER::get_instance()->open_project(WEXA_SOURCE_DIR "/examples/design/counter.project", &error))
      << error.toStdString();
  MRV_CMP_ACTION_PT_INSTANCE* fit = lender()->get_mrv_cmp_action_pt_instance(BORROWER, MRV_NETLIST_POST_FITTING);
  // Shows the load error on failure, since a null loan alone does not tell whether the file is
  // missing, broken or simply has no post-fitting netlist.
  ASSERT_NE(fit, nullptr) << lender()->get_load_error().toStdString();
  EXPECT_EQ(fit->get_m_rooted_at()->get_name(), "counter_tb");
  // Instance names are relative to the root: "dut" is found directly, not under "counter_tb". The
  // name is that of the instance, while the unit name tells which design unit it is made from.
  const MRV_INSTANCE_NAME* dut = fit->get_instance_name("dut");
  ASSERT_NE(dut, nullptr);
  EXPECT_EQ(dut->get_unit_name(), "counter");
  const MRV_INSTANCE_NAME* count = fit->get_instance_name("dut|count");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->get_dimension(0), (MRV_DIMENSION{7, 0}));
  EXPECT_TRUE(count->check_flag(MRV_FLAG_TAPPABLE | MRV_FLAG_POST_FITTING));
  EXPECT_EQ(lender()->get_revision_name(), "counter");
  // Not null only if the example database carries partition settings.
  EXPECT_NE(SRN_PARTITION_MANAGER::get_instance(), nullptr);
  lender()->unget_mrv_cmp_action_pt_instance(&fit, BORROWER);
}

}  // namespace
