/*
 * Exercises the small support layers through their public functions: memory tags with the
 * allocator that charges them, reset hooks, ini-file switches and stored settings. Nearly all of
 * this state belongs to the process and outlives a test, so the tests compare against baselines
 * taken first, or undo what they set. tsk_reset_process_state ties the layers together: it runs
 * the registered hooks, makes the switches read their file again, and drops both switch overrides
 * and the settings path override. A test that changes the ini file after a lookup must therefore
 * reset before it can see the change.
 */
#include <pelnor/cfg_ini.h>

#include "wexa_special_files.h"

#include <rendal/rndq_registry_key.h>
#include <rendal/rndq_wexa_keys.h>

#include <talsek/tsk_memory.h>
#include <talsek/tsk_process_state.h>

#include <wexa_test_support.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <cstdint>
#include <cstdlib>
#include <list>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{

// ---------------------------------------------------------------- talsek

TEST(TalsekMemoryTag, RegistrationIsIdempotentByName)
{
  TSK_MEMORY_TAG* tag = tsk_register_memory_tag("TEST_IDEMPOTENT");
  ASSERT_NE(tag, nullptr);
  EXPECT_STREQ(tag->get_name(), "TEST_IDEMPOTENT");
  // The pointer is the tag's identity. Tests below compare tags by address, which works only if
  // one name always yields one pointer.
  EXPECT_EQ(tsk_register_memory_tag("TEST_IDEMPOTENT"), tag);
  EXPECT_EQ(tsk_find_memory_tag("TEST_IDEMPOTENT"), tag);
  EXPECT_EQ(tsk_find_memory_tag("TEST_NEVER_REGISTERED"), nullptr);
  TSK_MEMORY_TAG* wexa = tsk_wexa_memory_tag();
  EXPECT_STREQ(wexa->get_name(), "WEXA");
  EXPECT_EQ(tsk_find_memory_tag("WEXA"), wexa);
  EXPECT_NE(tsk_register_memory_tag("TEST_OTHER"), tag);
}

TEST(TalsekAllocator, CountsBytesAllocationsAndPeak)
{
  TSK_MEMORY_TAG* tag = tsk_register_memory_tag("TEST_COUNTS");
  // The tag may carry counts from an earlier run in the same process, so the checks are relative
  // to a baseline rather than to zero.
  const std::size_t base = tag->get_current_bytes();
  const std::size_t base_count = tag->get_allocation_count();
  {
    MEM_VECTOR<std::int32_t> values{MEM_STL_ALLOCATOR<std::int32_t>(tag)};
    // One reserve is one block: 1000 elements of 4 bytes give exactly 4000 bytes and one
    // allocation.
    values.reserve(1000);
    EXPECT_EQ(tag->get_current_bytes(), base + 4000);
    EXPECT_EQ(tag->get_allocation_count(), base_count + 1);

    // Node containers allocate through the rebound allocator, into the same tag.
    std::list<std::int64_t, MEM_STL_ALLOCATOR<std::int64_t>> nodes{MEM_STL_ALLOCATOR<std::int64_t>(tag)};
    // Three elements mean three nodes, each allocated on its own, which takes the count from 1 to
    // 4 above the baseline.
    nodes.assign(3, 7);
    EXPECT_EQ(tag->get_allocation_count(), base_count + 4);
    // A node holds links besides its 8-byte value, so the total must exceed 4000 + 24. The node
    // size itself depends on the standard library and is left open.
    EXPECT_GT(tag->get_current_bytes(), base + 4000 + 3 * sizeof(std::int64_t));
  }
  EXPECT_EQ(tag->get_current_bytes(), base);
  // Unlike the current count, the peak stays up after the containers are gone. It may also stem
  // from an earlier, larger use, hence no exact comparison.
  EXPECT_GE(tag->get_peak_bytes(), base + 4000 + 3 * sizeof(std::int64_t));
}

TEST(TalsekAllocator, DefaultsToTheWexaTag)
{
  TSK_MEMORY_TAG* wexa = tsk_wexa_memory_tag();
  const std::size_t base = wexa->get_current_bytes();
  {
    const MEM_STRING text(200, 'x');  // beyond any small-string buffer
    EXPECT_EQ(text.get_allocator().get_tag(), wexa);
    // 200 characters and the terminator make 201 bytes; the string may round its capacity up.
    EXPECT_GE(wexa->get_current_bytes(), base + 201);
  }
  EXPECT_EQ(wexa->get_current_bytes(), base);
}

TEST(TalsekAllocator, TagTravelsWithTheContents)
{
  TSK_MEMORY_TAG* a = tsk_register_memory_tag("TEST_TRAVEL_A");
  TSK_MEMORY_TAG* b = tsk_register_memory_tag("TEST_TRAVEL_B");
  const std::size_t base_a = a->get_current_bytes();
  const std::size_t base_b = b->get_current_bytes();
  const MEM_STL_ALLOCATOR<int> alloc_a(a);
  const MEM_STL_ALLOCATOR<int> alloc_b(b);
  // Equal allocators may free each other's blocks, so equality has to mean the same tag, whatever
  // the element type. If different tags compared equal, a block could be credited to the wrong
  // one.
  EXPECT_TRUE(alloc_a == MEM_STL_ALLOCATOR<int>(a));
  EXPECT_TRUE(alloc_a == MEM_STL_ALLOCATOR<char>(alloc_a));
  EXPECT_TRUE(alloc_a != alloc_b);
  {
    MEM_VECTOR<int> x(100, 1, alloc_a);
    MEM_VECTOR<int> y(50, 2, alloc_b);
    // The tags have to change places along with the buffers; the standard leaves a swap undefined
    // when allocators differ and do not propagate. Afterwards x holds 50 elements under b and y
    // holds 100 under a.
    x.swap(y);
    EXPECT_EQ(x.get_allocator().get_tag(), b);
    EXPECT_EQ(y.get_allocator().get_tag(), a);

    MEM_VECTOR<int> copy = x;  // copy construction keeps the tag
    EXPECT_EQ(copy.get_allocator().get_tag(), b);
    // The block that copy already holds is charged to b and must be released there before the
    // allocator is replaced.
    copy = y;  // copy assignment takes the source's tag
    EXPECT_EQ(copy.get_allocator().get_tag(), a);

    MEM_VECTOR<int> moved(10, 3, alloc_b);
    // The 10 old elements go back to b, and the 100 that began in x arrive under a.
    moved = std::move(y);
    EXPECT_EQ(moved.get_allocator().get_tag(), a);
    EXPECT_EQ(moved.size(), 100u);
  }
  // Both tags must balance. A block freed through the wrong allocator would leave one tag too high
  // and the other too low.
  EXPECT_EQ(a->get_current_bytes(), base_a);
  EXPECT_EQ(b->get_current_bytes(), base_b);
}

// An alignment of 64 is above what plain operator new promises on common platforms, so the
// allocator has to ask for it explicitly. The size equals the alignment, so three elements take
// 192 bytes.
struct alignas(64) TEST_WIDE
{
  unsigned char m_bytes[64];
};

TEST(TalsekAllocator, HonoursExtendedAlignment)
{
  TSK_MEMORY_TAG* tag = tsk_register_memory_tag("TEST_ALIGN");
  const std::size_t base = tag->get_current_bytes();
  MEM_VECTOR<TEST_WIDE> values(3, TEST_WIDE{}, MEM_STL_ALLOCATOR<TEST_WIDE>(tag));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % 64, 0u);
  EXPECT_EQ(tag->get_current_bytes(), base + 3 * 64);
}

// Reached through a function so that the hooks need no captures: a hook that is still registered
// after its test can then never refer to a dead local.
std::vector<std::string>& hook_log()
{
  static std::vector<std::string> log;
  return log;
}

TEST(TalsekProcessState, HooksRunInRegistrationOrder)
{
  hook_log().clear();
  tsk_register_reset("test.first", [] { hook_log().push_back("first"); });
  tsk_register_reset("test.second",
                     []
                     {
                       hook_log().push_back("second");
                       // Registered while the hooks run: runs from the next reset on.
                       tsk_register_reset("test.late", [] { hook_log().push_back("late"); });
                     });
  // Registering a name again replaces the function but keeps its place, so "first again" still
  // runs ahead of "second".
  tsk_register_reset("test.first", [] { hook_log().push_back("first again"); });

  tsk_reset_process_state();
  EXPECT_EQ(hook_log(), (std::vector<std::string>{"first again", "second"}));

  hook_log().clear();
  // Removing this hook also stops it from registering "test.late" anew; the late hook itself stays
  // and now runs.
  tsk_unregister_reset("test.second");
  tsk_reset_process_state();
  EXPECT_EQ(hook_log(), (std::vector<std::string>{"first again", "late"}));

  // Hooks outlive the test, so they are taken out here; otherwise later resets in this process
  // would go on running them.
  tsk_unregister_reset("test.first");
  tsk_unregister_reset("test.late");
  hook_log().clear();
  tsk_reset_process_state();
  EXPECT_TRUE(hook_log().empty());
}

// ---------------------------------------------------------------- pelnor

// Writes the file WEXA_INI_FILE names.
void write_ini(const QByteArray& contents)
{
  // Only the last part of the path is handed on, so the ini path must lie in the directory
  // write_temp_file writes to. Nothing is reset here: switches that were already read keep their
  // old values.
  wexa_test::write_temp_file(QFileInfo(wexa_test::ini_file_path()).fileName(), contents);
}

// One lookup and its answer. Where the file holds a usable value, the default is the opposite of
// the expected result, so a pass cannot come from the default.
struct SWITCH_CASE
{
  const char* m_key;
  bool m_default;
  bool m_expected;
};

TEST(PelnorSwitches, ParsesTheIniFile)
{
  // The byte order mark is a literal of its own because the "b" of "bom_key" would otherwise be
  // read as another digit of the hex escape.
  write_ini("\xEF\xBB\xBF"
            "bom_key = on\n"
            "# commented = on\n"
            "   ; also_commented = on\n"
            "[section]\n"
            "plain=on\r\n"
            "  Spaced_Key   =   TRUE  \n"
            "upper = OFF\n"
            "yes_key = Yes\n"
            "no_key = no\n"
            "one = 1\n"
            "zero = 0\n"
            "junk = maybe\n"
            "empty =\n"
            "no_equals_sign\n"
            "twice = on\n"
            "twice = off\n"
            "path = a=b ; c\n");
  // A section heading does not become part of the key, key case is ignored, and the last of two
  // equal keys wins. An unknown word or an empty value counts as no answer, so "junk" follows
  // whichever default is given.
  const std::vector<SWITCH_CASE> cases = {
      {"bom_key", false, true}, {"commented", false, false}, {"also_commented", false, false},
      {"plain", false, true},   {"spaced_key", false, true}, {"SPACED_KEY", false, true},
      {"upper", true, false},   {"yes_key", false, true},    {"no_key", true, false},
      {"one", false, true},     {"zero", true, false},       {"junk", true, true},
      {"junk", false, false},   {"empty", true, true},       {"no_equals_sign", true, true},
      {"twice", true, false},   {"absent", true, true},      {"absent", false, false},
  };
  for (const SWITCH_CASE& c : cases)
  {
    SCOPED_TRACE(std::string(c.m_key) + (c.m_default ? " default on" : " default off"));
    EXPECT_EQ(cfg_is_on(c.m_key, c.m_default), c.m_expected);
  }
  // Only the first equals sign splits the line, and a semicolon inside a value does not start a
  // comment.
  EXPECT_EQ(cfg_get_value("path"), std::optional<std::string>("a=b ; c"));
  // Here an empty value differs from an absent key, although cfg_is_on falls back to the default
  // for both.
  EXPECT_EQ(cfg_get_value("empty"), std::optional<std::string>(""));
  EXPECT_EQ(cfg_get_value("absent"), std::nullopt);
}

// An ini file that is a FIFO, a folder or the like is no ini file: the
// defaults hold, and nothing waits on it.
TEST(PelnorSwitches, AnIniFileThatIsNotARegularFileReadsAsNone)
{
  const std::string folder = wexa_test::temp_path(QStringLiteral("special")).toStdString();
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  for (const wexa_test::SPECIAL_FILE& row : wexa_test::make_special_files(folder))
  {
    SCOPED_TRACE(row.m_name);
    qputenv("WEXA_INI_FILE", QByteArray::fromStdString(row.m_path));
    // Without the reset the lookups could be answered from what an earlier row left in the cache.
    tsk_reset_process_state();
    // Set up before the lookups, since opening a FIFO for reading normally waits until a writer
    // turns up.
    wexa_test::FIFO_WATCH watch(row);
    {
      const wexa_test::UNPRIVILEGED as_user(row.m_unprivileged);
      EXPECT_TRUE(cfg_is_on("wexa_bypass_flag_check", true));
      EXPECT_EQ(cfg_get_value("wexa_bypass_flag_check"), std::nullopt);
    }
    EXPECT_FALSE(watch.was_blocked());
  }
  // The variable still names the last special file, so it is pointed back and the cache dropped
  // before other tests read switches.
  wexa_test::point_config_files_into(wexa_test::temp_dir());
  tsk_reset_process_state();
}

TEST(PelnorSwitches, OverridesAndResetRereadTheFile)
{
  EXPECT_TRUE(cfg_is_on("wexa_use_equivalent_netlist_dialog", true));  // no file yet: defaults

  write_ini("wexa_bypass_flag_check = on\n");
  // The lookup above has already settled that there is no file, so the new one is seen only after
  // a reset.
  tsk_reset_process_state();
  EXPECT_TRUE(cfg_is_on("wexa_bypass_flag_check", false));

  cfg_set_value("wexa_bypass_flag_check", "off");
  cfg_set_value("wex_show_equation", " yes ");
  EXPECT_FALSE(cfg_is_on("wexa_bypass_flag_check", true));
  EXPECT_TRUE(cfg_is_on("wex_show_equation", false));
  // Null removes the override instead of storing an empty value, and the "on" from the file shows
  // through again.
  cfg_set_value("wexa_bypass_flag_check", nullptr);
  EXPECT_TRUE(cfg_is_on("wexa_bypass_flag_check", false));

  // The file is read once; a reset drops the cache and the overrides.
  write_ini("wexa_bypass_flag_check = off\n");
  EXPECT_TRUE(cfg_is_on("wexa_bypass_flag_check", false));
  tsk_reset_process_state();
  EXPECT_FALSE(cfg_is_on("wexa_bypass_flag_check", true));
  // This switch existed only as an override, so after the reset nothing but the default is left.
  EXPECT_FALSE(cfg_is_on("wex_show_equation", false));
}

TEST(PelnorSwitches, WithoutTheVariableReadsTheCurrentDirectory)
{
  const QString saved_dir = QDir::currentPath();
  const QByteArray saved_ini = qgetenv("WEXA_INI_FILE");
  qunsetenv("WEXA_INI_FILE");
  ASSERT_TRUE(QDir::setCurrent(wexa_test::temp_dir()));
  // With the variable unset, the switches come from a file of this name in the current directory,
  // which was just changed to the temporary one.
  wexa_test::write_temp_file(QStringLiteral("pxd_wexa.ini"), "local_switch = on\n");
  tsk_reset_process_state();

  EXPECT_TRUE(cfg_is_on("local_switch", false));

  QDir::setCurrent(saved_dir);
  qputenv("WEXA_INI_FILE", saved_ini);
}

// ---------------------------------------------------------------- rendal

TEST(RendalRegistryKey, ValuesRoundTripThroughTheIniFile)
{
  {
    // This key is destroyed before another one reads, so the values have to reach the second key
    // through the file.
    RNDQ_REGISTRY_KEY key;
    EXPECT_EQ(key.get_subkey(), 32);
    EXPECT_EQ(QFileInfo(key.get_file_name()).absoluteFilePath(),
              QFileInfo(wexa_test::settings_file_path()).absoluteFilePath());
    EXPECT_TRUE(key.set_value(RNDQ_WEXA_SHOW_HORZ_GRID_STR, false));
    EXPECT_TRUE(key.set_value(RNDQ_WEXA_ROWPP_STR, 40));
  }

  RNDQ_REGISTRY_KEY key(32);
  QVariant value;
  ASSERT_TRUE(key.get_value(RNDQ_WEXA_SHOW_HORZ_GRID_STR, &value));
  EXPECT_FALSE(value.toBool());
  ASSERT_TRUE(key.get_value(RNDQ_WEXA_ROWPP_STR, &value));
  EXPECT_EQ(value.toInt(), 40);

  // A missing value returns false and leaves the output alone, so a caller may preload it with a
  // default.
  QVariant untouched(QStringLiteral("unchanged"));
  EXPECT_FALSE(key.get_value(RNDQ_WEXA_COLUMNPP_STR, &untouched));
  EXPECT_EQ(untouched, QVariant(QStringLiteral("unchanged")));
  EXPECT_FALSE(RNDQ_REGISTRY_KEY(33).get_value(RNDQ_WEXA_ROWPP_STR, &value));

  // Each sub-key is a group of the file.
  QSettings file(wexa_test::settings_file_path(), QSettings::IniFormat);
  // Pins the layout on disk, group "key" plus number and then the value name. Changing either
  // would orphan settings already stored.
  EXPECT_EQ(file.value(QStringLiteral("key32/wexa_rows_per_page")).toInt(), 40);
}

TEST(RendalRegistryKey, PathOverrideIsDroppedWithTheProcessState)
{
  const QString other = wexa_test::temp_path(QStringLiteral("other.ini"));
  rndq_set_settings_path_for_tests(other);
  EXPECT_TRUE(RNDQ_REGISTRY_KEY().set_value(RNDQ_WEXA_MSB_FIRST_STR, true));
  EXPECT_TRUE(QFileInfo::exists(other));
  // The write must have gone to the other file only, not to both.
  EXPECT_FALSE(QFileInfo::exists(wexa_test::settings_file_path()));

  tsk_reset_process_state();
  EXPECT_EQ(QFileInfo(RNDQ_REGISTRY_KEY().get_file_name()).absoluteFilePath(),
            QFileInfo(wexa_test::settings_file_path()).absoluteFilePath());
}

TEST(RendalKeys, ValueNamesAreDistinct)
{
  // The list is kept by hand: a new key is covered only once it is added here.
  const char* const names[] = {
      RNDQ_WEXA_SHOW_DUPLICATE_BUTTONS_STR,
      RNDQ_WEXA_LINK_GROUPS_STR,
      RNDQ_WEXA_LINK_PROPERTIES_STR,
      RNDQ_WEXA_LINK_ORDER_STR,
      RNDQ_WEXA_LINK_MNEMONICS_STR,
      RNDQ_WEXA_AUTO_RECOMPILE_STR,
      RNDQ_WEXA_SHOW_HORZ_GRID_STR,
      RNDQ_WEXA_INTER_LINE_SPACING_STR,
      RNDQ_WEXA_ALIGN_LEFT_STR,
      RNDQ_WEXA_MSB_FIRST_STR,
      RNDQ_WEXA_SHOW_LEADING_ZEROES_STR,
      RNDQ_WEXA_SHOW_VERT_GRID_STR,
      RNDQ_WEXA_SHOW_TIME_BARS_STR,
      RNDQ_WEXA_FIT_DATA_STR,
      RNDQ_WEXA_ROWPP_STR,
      RNDQ_WEXA_COLUMNPP_STR,
      RNDQ_WEXA_PAGES_WIDE_STR,
      RNDQ_WEXA_PAGES_TALL_STR,
      RNDQ_WEXA_NAME_WIDTH_STR,
      RNDQ_WEXA_SHOW_TYPE_STR,
      RNDQ_WEXA_SHOW_ALIAS_STR,
      RNDQ_WEXA_DISPLAY_MODE_STR,
  };
  std::set<std::string> distinct;
  for (const char* name : names)
  {
    ASSERT_NE(name, nullptr);
    EXPECT_NE(*name, '\0');
    // The set compares contents, not pointers, so two constants with the same text are caught.
    // Such a pair would overwrite each other's setting.
    EXPECT_TRUE(distinct.insert(name).second) << name;
  }
}

}  // namespace
