// The instance manager's resource columns: logic elements, memory bits and
// memory blocks of each instance against the device of the project.
#include "panes/wexa_instance_widget.h"

#include "tests/frame/frame_fixture.h"

#include <tirvol/trv_manager.h>

#include <QStandardItemModel>

#include <string>
#include <vector>

namespace
{

struct INSTANCE
{
  int m_nodes;
  int m_depth;
  int m_ram_type;  // 0 automatic, 1 medium, 2 small, 3 large
};

struct ROW
{
  const char* m_name;
  const char* m_project;  // null: no project
  std::vector<INSTANCE> m_instances;
  std::vector<QStringList> m_cells;  // per instance: columns 2 to 6
  QStringList m_headers;             // columns 2 to 6
};

class RESOURCES_TEST : public FRAME_TEST
{
protected:
  QString setup_of(const std::vector<INSTANCE>& instances)
  {
    return write_setup("resources.tvk", static_cast<int>(instances.size()),
                       [&](KRN_TX_SESSION& s)
                       {
                         for (size_t i = 0; i < instances.size(); ++i)
                         {
                           const int entry = static_cast<int>(i);
                           EXPECT_TRUE(s.get_signal_set_at(entry)->set_sample_depth(instances[i].m_depth));
                           EXPECT_TRUE(s.get_signal_set_at(entry)->set_ram_type(instances[i].m_ram_type));
                           KRN_TX_TRIGGER* trigger = s.get_trigger_at(entry);
                           for (int n = 0; n < instances[i].m_nodes; ++n)
                           {
                             const int row = trigger->insert_node(("n" + std::to_string(n)).c_str(), KRN_STYPE_UNKNOWN,
                                                                  KRN_TAP_PRE_SYNTHESIS, false);
                             EXPECT_TRUE(trigger->set_capture_type(row, KRN_CTYPE_DATA_AND_TRIGGER));
                           }
                         }
                       });
  }
  QStringList cells(int row) const
  {
    QStringList out;
    for (int c = WEXA_INSTANCE_WIDGET::COLUMN_LE; c < WEXA_INSTANCE_WIDGET::COLUMN_COUNT; ++c)
      out << model()->item(row, c)->text();
    return out;
  }
  QStringList headers() const
  {
    QStringList out;
    for (int c = WEXA_INSTANCE_WIDGET::COLUMN_LE; c < WEXA_INSTANCE_WIDGET::COLUMN_COUNT; ++c)
      out << model()->headerData(c, Qt::Horizontal).toString();
    return out;
  }
  QStandardItemModel* model() const { return layout()->get_instance_widget()->get_model(); }
};

// Logic elements: 200 + 12 per data node + 6 per trigger node and level.
// Blocks: the fewest over a block's shapes (docs/project-file.md), each
// instance's memory bits as nodes x depth.
TEST_F(RESOURCES_TEST, FiguresOfEachInstanceAgainstTheDevice)
{
  const ROW rows[] = {
      {"no project: the estimator chooses among blocks of no known limit",
       nullptr,
       {{4, 4096, 0}},
       {{"272 cells", "16384 bits", "2 blocks", "0 blocks", "0 blocks"}},
       {"LEs: 272", "Memory: 16384", "Small: NA", "Medium: NA", "Large: NA"}},
      {"a family the project does not know: no device totals",
       "[project]\nfamily = Mystery\n",
       {{4, 4096, 0}},
       {{"272 cells", "16384 bits", "2 blocks", "0 blocks", "0 blocks"}},
       {"LEs: 272", "Memory: 16384", "Small: 2", "Medium: 0", "Large: 0"}},
      {"no choice of block type: medium blocks, the second instance past the device",
       "[project]\nfamily = Corvana\n",
       {{8, 16384, 2}, {8, 16384, 0}},
       {{"344 cells", "131072 bits", "0 blocks", "32 blocks", "0 blocks"},
        {"344 cells", "131072 bits", "0 blocks", "Can't fit 32 blocks", "0 blocks"}},
       {"LEs: 688", "Memory: 262144", "Small: 0/0", "Medium: 64/48", "Large: 0/0"}},
      {"each block type chosen, with the blocks the design uses",
       "[project]\nfamily = Lystra\n[compiled]\nmemory = 1, 2, 3\n",
       {{4, 4096, 2}, {4, 4096, 1}, {4, 4096, 3}},
       {{"272 cells", "16384 bits", "32 blocks", "0 blocks", "0 blocks"},
        {"272 cells", "16384 bits", "0 blocks", "2 blocks", "0 blocks"},
        {"272 cells", "16384 bits", "0 blocks", "0 blocks", "1 blocks"}},
       {"LEs: 816", "Memory: 49152", "Small: 33/1500", "Medium: 4/860", "Large: 4/12"}},
      // 64 bits wide take 8 large blocks at once, more than the device's 4:
      // two halves of 4 each, which together do not fit either. An automatic
      // instance past the device says so as a fixed one does ("Can't fit"),
      // rather than showing its blocks as if they fitted.
      {"automatic type, in two halves past the device",
       "[project]\nfamily = Corvana II\n",
       {{64, 65536, 0}},
       {{"1352 cells", "4194304 bits", "0 blocks", "0 blocks", "Can't fit 8 blocks"}},
       {"LEs: 1352", "Memory: 4194304", "Small: 0/0", "Medium: 0/240", "Large: 8/4"}},
      // 256 of the 120 blocks: the figures of the other instance still show,
      // the totals are not known.
      {"a buffer that fits nowhere",
       "[project]\nfamily = Pelvia LP\n",
       {{64, 32768, 0}, {4, 4096, 0}},
       {{"1352 cells", "2097152 bits", "NA", "NA", "NA"},
        {"272 cells", "16384 bits", "0 blocks", "2 blocks", "0 blocks"}},
       {"LEs: 1624", "Memory: 2113536", "Small: NA", "Medium: NA", "Large: NA"}},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    TRV_MANAGER::get_instance()->close_project();
    if (row.m_project)
    {
      QString error;
      ASSERT_TRUE(TRV_MANAGER::get_instance()->open_project(
          wexa_test::write_temp_file(QStringLiteral("r.project"), row.m_project), &error))
          << error.toStdString();
    }
    make_frame();
    show_frame();
    ASSERT_TRUE(open(setup_of(row.m_instances)));
    ASSERT_EQ(model()->rowCount(), static_cast<int>(row.m_cells.size()));
    for (size_t r = 0; r < row.m_cells.size(); ++r)
      EXPECT_EQ(cells(static_cast<int>(r)), row.m_cells[r]) << "row " << r;
    EXPECT_EQ(headers(), row.m_headers);
    EXPECT_EQ(model()->headerData(WEXA_INSTANCE_WIDGET::COLUMN_SMALL, Qt::Horizontal, Qt::ToolTipRole).toString(),
              QStringLiteral("Small Memory Block Types:Pebblo, Pebbla"));
  }
}

TEST_F(RESOURCES_TEST, ARefreshTakesAReadLockOnlyWhenNoneIsHeld)
{
  QString error;
  ASSERT_TRUE(TRV_MANAGER::get_instance()->open_project(
      wexa_test::write_temp_file(QStringLiteral("l.project"), "[project]\nfamily = Corvana\n"), &error));
  TRV_REVISION_MANAGER* revision = TRV_MANAGER::get_instance()->get_revision_manager();
  make_frame();
  show_frame();
  ASSERT_TRUE(open(setup_of({{8, 16384, 0}})));
  EXPECT_EQ(revision->get_read_lock_count(), 0);
  ASSERT_TRUE(revision->read_lock());
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_INSTANCE));
  pump();
  EXPECT_EQ(revision->get_read_lock_count(), 1) << "the caller's lock stays";
  EXPECT_EQ(headers().value(3), QStringLiteral("Medium: 32/48"));
  revision->read_unlock();
}

}  // namespace
