// A log or a stored trigger against the design as last compiled, and the
// memory blocks an analyzer buffer takes in the project's device.
#include <nebrix/nbx_compatibility.h>
#include <nebrix/nbx_ram_usage_gui.h>

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <tirvol/trv_manager.h>

#include <gtest/gtest.h>

#include "wexa_test_support.h"

#include <QFile>

namespace
{

// The checks take no project argument: they read the project that the TRV_MANAGER singleton has
// open, so a test must call open_project() before it expects a comparison. The session objects are
// edited in place, so a test that changes a field has to put it back before the next check that
// expects a match.
class NEBRIX_TEST : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_session = KRN_DATA_MANAGER::get_data_repository_manager()->create_session("nebrix test");
    m_instance = m_session->create_trovik_instance("alpha");
    KRN_DATA_INSTANCE_INFO& info = m_instance->info();
    info.a = 1;
    info.b = 2;
    info.c = 3;
    info.version = 4;
    info.version_defined = true;  // key 1 | 2 << 8 | 3 << 19 | 4 << 27 = 0x20180201
    m_trigger = m_instance->get_active_trigger();
    // A known starting value: a test switches it to KRN_TPOS_POST to change the trigger's
    // checksum, and back again to restore it.
    m_trigger->setup().trigger_position = KRN_TPOS_CENTER;
  }
  // Uses EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a value, so a
  // failed open is reported but the test runs on. The path is returned for tests that read the
  // file back.
  QString open_project(const QByteArray& text)
  {
    const QString path = wexa_test::write_temp_file("n.prj", text);
    QString error;
    EXPECT_TRUE(TRV_MANAGER::get_instance()->open_project(path, &error)) << error.toStdString();
    return path;
  }
  // Both numbers are padded to eight upper-case hex digits: key 7 with checksum 1 gives "instance
  // = 00000007,00000001".
  static QByteArray compiled_line(uint32_t key, uint32_t crc)
  {
    return QByteArray("instance = ") + QByteArray::number(key, 16).rightJustified(8, '0').toUpper() + "," +
           QByteArray::number(crc, 16).rightJustified(8, '0').toUpper() + "\n";
  }

  KRN_DATA_SESSION* m_session = nullptr;
  KRN_DATA_INSTANCE* m_instance = nullptr;
  KRN_DATA_TRIGGER* m_trigger = nullptr;
};

TEST_F(NEBRIX_TEST, a_log_matches_while_its_trigger_is_the_one_compiled)
{
  KRN_DATA_LOG* log = m_trigger->create_log();
  // Stand-alone: no compiled design to compare with.
  EXPECT_TRUE(nbx_tvk_check_compatibility(log, true));
  EXPECT_TRUE(nbx_tvk_check_compatibility(m_trigger, false));

  // Taken while the position is still KRN_TPOS_CENTER, so the project records exactly this setup
  // as compiled. The extra line for key 7 makes the check pick its entry by key.
  const uint32_t crc = krn_trigger_crc(m_trigger->setup());
  open_project("[project]\n[compiled]\n" + compiled_line(0x20180201u, crc) + compiled_line(0x00000007u, 1));
  EXPECT_TRUE(nbx_tvk_check_compatibility(log, true));
  // A power-up log is judged by the normal trigger.
  KRN_DATA_TRIGGER* power_up = m_trigger->create_power_up_trigger();
  ASSERT_NE(power_up, nullptr);
  // Differs from the compiled centre position, so the next check would fail if it used the
  // power-up trigger's own setup.
  power_up->setup().trigger_position = KRN_TPOS_POST;
  EXPECT_TRUE(nbx_tvk_check_compatibility(power_up->create_log(), true));
  // An edited trigger no longer matches.
  m_trigger->setup().trigger_position = KRN_TPOS_POST;
  // The same log goes from match to mismatch and back, so it is judged by its trigger's current
  // setup, not by a copy kept from when the log was created.
  EXPECT_FALSE(nbx_tvk_check_compatibility(log, true));
  m_trigger->setup().trigger_position = KRN_TPOS_CENTER;
  EXPECT_TRUE(nbx_tvk_check_compatibility(log, true));
  // The reason names the instance, the checksums or the key.
  QString reason;
  m_trigger->setup().trigger_position = KRN_TPOS_POST;
  EXPECT_FALSE(nbx_tvk_check_compatibility(log, true, &reason));
  const QString compiled_crc = QString::fromLatin1(QByteArray::number(crc, 16).rightJustified(8, '0').toUpper());
  EXPECT_TRUE(reason.contains(QStringLiteral("instance \"alpha\" was compiled with the trigger checksum ") + compiled_crc))
      << reason.toStdString();
  m_trigger->setup().trigger_position = KRN_TPOS_CENTER;
  // The string still holds the mismatch text from above; a match has to empty it.
  EXPECT_TRUE(nbx_tvk_check_compatibility(log, true, &reason));
  EXPECT_TRUE(reason.isEmpty());
  // An instance the design was not compiled with.
  m_instance->info().a = 9;
  // With a = 9 the key becomes 0x20180209, which has no line in the project. The call is made
  // without a reason first, since that argument is optional.
  EXPECT_FALSE(nbx_tvk_check_compatibility(log, true));
  EXPECT_FALSE(nbx_tvk_check_compatibility(log, true, &reason));
  EXPECT_TRUE(reason.contains(QStringLiteral("is not in the compiled design"))) << reason.toStdString();
  EXPECT_TRUE(reason.contains(QStringLiteral("identification key 20180209"))) << reason.toStdString();
  m_instance->info().a = 1;
  EXPECT_FALSE(nbx_tvk_check_compatibility(static_cast<const KRN_DATA_LOG*>(nullptr), true));

  // The stored form: its stored checksum against the compiled one.
  m_trigger->set_stored_setup(m_trigger->setup(), crc);
  EXPECT_TRUE(nbx_tvk_check_compatibility(m_trigger, false));
  // One bit of the stored checksum is flipped and the setup stays the same, so only the stored
  // value can cause the mismatch.
  m_trigger->set_stored_setup(m_trigger->setup(), crc ^ 1);
  EXPECT_FALSE(nbx_tvk_check_compatibility(m_trigger, false));
}

TEST_F(NEBRIX_TEST, a_compile_records_each_instance_with_its_stored_checksum)
{
  // The all-zero instance line belongs to neither instance and must be replaced, while the memory
  // line must survive the rewrite.
  const QString path = open_project("[project]\nfamily = Lystra\n[compiled]\nmemory = 3, 40, 1\n"
                                    "instance = 00000000,00000000\n");
  // An arbitrary value rather than krn_trigger_crc() of the setup, so finding it in the file shows
  // that the stored checksum is written, not a newly computed one.
  m_trigger->set_stored_setup(m_trigger->setup(), 0x0A1B2C3Du);
  KRN_DATA_INSTANCE* beta = m_session->create_trovik_instance("beta");  // record all zero, version 3 by default
  beta->get_active_trigger()->set_stored_setup(beta->get_active_trigger()->setup(), 0xFFFFFFFFu);
  QString error;
  ASSERT_TRUE(nbx_record_compiled_design(m_session, &error)) << error.toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  // Instances appear in the order they were created. The key of beta has only its version set: 3
  // << 27 = 0x18000000.
  EXPECT_TRUE(text.contains("\n[compiled]\ninstance = 20180201,0A1B2C3D\ninstance = 18000000,FFFFFFFF\n"
                            "memory = 3, 40, 1\n"))
      << text.toStdString();
  TRV_MANAGER::get_instance()->close_project();
  EXPECT_FALSE(nbx_record_compiled_design(m_session, &error));
}

TEST_F(NEBRIX_TEST, memory_blocks_follow_the_familys_blocks)
{
  open_project("[project]\nfamily = Lystra\n[compiled]\nmemory = 3, 40, 1\n");
  NBX_RAM_USAGE_GUI usage;
  ASSERT_TRUE(usage.init_usage());
  // Lystra: 1500 small blocks of 512 bits (16 wide), 860 medium of 8192 (32
  // wide), 12 large of 131072 (64 wide).
  EXPECT_EQ(usage.get_total_blocks(0), 1500);
  EXPECT_EQ(usage.get_total_blocks(1), 860);
  EXPECT_EQ(usage.get_total_blocks(2), 12);
  EXPECT_EQ(usage.get_used_blocks(0), 3);
  EXPECT_EQ(usage.get_used_blocks(1), 40);
  EXPECT_EQ(usage.get_used_blocks(2), 1);
  // An index past the three kinds reads as 0.
  EXPECT_EQ(usage.get_used_blocks(6), 0);

  struct ROW
  {
    unsigned m_width, m_depth;
    NBX_RAM_TYPE m_kind;
    int m_blocks;
    NBX_RAM_TYPE m_chosen;
  };
  // A count is the blocks side by side times the blocks in depth, both rounded up. A medium block
  // 32 wide is 256 deep, so 220160 / 256 = 860 fits and one more word needs 861. The limit is the
  // device's total, not what is free: 860 is accepted although 40 are in use. When nothing fits,
  // or a dimension is zero, the kind stays as requested.
  const ROW rows[] = {
      {8, 128, NBX_RAM_MEDIUM, 1, NBX_RAM_MEDIUM},   // one 1024 x 8 block
      {36, 512, NBX_RAM_MEDIUM, 3, NBX_RAM_MEDIUM},  // three 512 x 16 blocks side by side
      {5, 128, NBX_RAM_SMALL, 2, NBX_RAM_SMALL},     // two 128 x 4 blocks
      {5, 128, NBX_RAM_LARGE, 1, NBX_RAM_LARGE},
      {5, 128, NBX_RAM_AUTO, 2, NBX_RAM_SMALL},  // 1024 bits of small blocks against 8192 of one medium
      {64, 2048, NBX_RAM_LARGE, 1, NBX_RAM_LARGE},
      {64, 2049, NBX_RAM_LARGE, 2, NBX_RAM_LARGE},
      {32, 220160, NBX_RAM_MEDIUM, 860, NBX_RAM_MEDIUM},  // every medium block
      {32, 220161, NBX_RAM_MEDIUM, -1, NBX_RAM_MEDIUM},   // one more than the device has
      {256, 131072, NBX_RAM_AUTO, -1, NBX_RAM_AUTO},      // fits no kind
      {0, 128, NBX_RAM_MEDIUM, 0, NBX_RAM_MEDIUM},
      {8, 0, NBX_RAM_SMALL, 0, NBX_RAM_SMALL},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(std::to_string(row.m_width) + " x " + std::to_string(row.m_depth) + " kind " +
                 std::to_string(row.m_kind));
    // A copy, because the call writes the kind it chose back through this argument.
    NBX_RAM_TYPE kind = row.m_kind;
    EXPECT_EQ(usage.num_mem_blocks_used(row.m_width, row.m_depth, kind), row.m_blocks);
    EXPECT_EQ(kind, row.m_chosen);
  }
}

TEST_F(NEBRIX_TEST, without_a_known_device_no_kind_has_a_limit)
{
  NBX_RAM_USAGE_GUI none;
  EXPECT_FALSE(none.init_usage());  // no project
  EXPECT_EQ(none.get_total_blocks(1), NBX_RAM_USAGE_GUI::NO_LIMIT);
  NBX_RAM_TYPE kind = NBX_RAM_AUTO;
  // 256 x 131072 is 33554432 bits, and divided by 8192 that is 4096 blocks. The same request gave
  // -1 on Lystra, where each kind has a limit.
  EXPECT_EQ(none.num_mem_blocks_used(256, 131072, kind), 4096);  // shaped as 8192-bit blocks
  EXPECT_EQ(kind, NBX_RAM_SMALL);
  open_project("[project]\nfamily = Unknown Family\n");
  NBX_RAM_USAGE_GUI unknown;
  EXPECT_FALSE(unknown.init_usage());
  open_project("[project]\nfamily = Tavik GX\n");
  NBX_RAM_USAGE_GUI tavik;
  EXPECT_TRUE(tavik.init_usage());
  kind = NBX_RAM_LARGE;
  // A known family without a kind has a total of 0, which refuses the request; that differs from
  // NO_LIMIT, which accepts it.
  EXPECT_EQ(tavik.num_mem_blocks_used(8, 8, kind), -1);  // no large blocks
  EXPECT_EQ(tavik.get_total_blocks(2), 0);
  // Both the successful and the failed init_usage() calls must have released any read lock they
  // took on the project.
  EXPECT_EQ(TRV_MANAGER::get_instance()->get_revision_manager()->get_read_lock_count(), 0);
}

}  // namespace
