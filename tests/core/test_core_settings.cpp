// The user's preferences read from the settings store, and the named
// integers the manager keeps in the setup file.
#include "tx_manager_fixture.h"

#include <rendal/rndq_wexa_keys.h>

#include <QSettings>

#include <tuple>

namespace
{

// Writes the preferences into the settings file the store reads.
void store_preferences(const std::vector<std::pair<const char*, QVariant>>& values)
{
  QSettings settings(wexa_test::settings_file_path(), QSettings::IniFormat);
  // Drops whatever an earlier call wrote, so a key that isn't in the list is really absent from
  // the store and not left over.
  settings.clear();
  settings.beginGroup(QStringLiteral("key32"));
  for (const auto& value : values)
    settings.setValue(QString::fromUtf8(value.first), value.second);
  settings.endGroup();
  // Writes the values out now, as callers go on to build a manager that reads them.
  settings.sync();
}

// Every preference the manager reads, as one comparable record.
struct PREFERENCES
{
  // The order of the fields counts: the records below are filled by position, and two neighbouring
  // flags of the same type could be swapped without a compile error.
  bool duplicate_buttons, link_groups, link_properties, link_order, link_mnemonics, auto_recompile, horz_grid;
  int spacing;
  bool align_left, msb_first, leading_zeroes, vert_grid, time_bars;
  int fit, rows, columns, wide, tall, name_width;
  bool show_type, show_alias;

  // Most values come from static getters and are shared by all managers. Left alignment and the
  // print settings are read from the manager passed in.
  static PREFERENCES of(const WEXA_TX_MANAGER& m)
  {
    return {WEXA_TX_MANAGER::cfg_show_duplicate_buttons(),
            WEXA_TX_MANAGER::cfg_link_groups(),
            WEXA_TX_MANAGER::cfg_link_properties(),
            WEXA_TX_MANAGER::cfg_link_order(),
            WEXA_TX_MANAGER::cfg_link_mnemonics(),
            WEXA_TX_MANAGER::cfg_auto_recompile(),
            WEXA_TX_MANAGER::cfg_show_horz_grid(),
            WEXA_TX_MANAGER::cfg_inter_line_spacing(),
            m.cfg_align_left(),
            WEXA_TX_MANAGER::cfg_msb_first(),
            WEXA_TX_MANAGER::cfg_show_leading_zeroes(),
            WEXA_TX_MANAGER::cfg_show_vert_grid(),
            WEXA_TX_MANAGER::cfg_show_time_bars(),
            m.get_page_fit_type(),
            m.get_row_pp(),
            m.get_column_pp(),
            m.get_pages_wide(),
            m.get_pages_tall(),
            m.get_name_width(),
            m.get_show_type(),
            m.get_show_alias()};
  }
  bool operator==(const PREFERENCES& o) const
  {
    // Both lists have to name the same fields in the same order. A field missing from one doesn't
    // compile, but one missing from both would never be compared.
    return std::tie(duplicate_buttons, link_groups, link_properties, link_order, link_mnemonics, auto_recompile,
                    horz_grid, spacing, align_left, msb_first, leading_zeroes, vert_grid, time_bars, fit, rows, columns,
                    wide, tall, name_width, show_type, show_alias) ==
           std::tie(o.duplicate_buttons, o.link_groups, o.link_properties, o.link_order, o.link_mnemonics,
                    o.auto_recompile, o.horz_grid, o.spacing, o.align_left, o.msb_first, o.leading_zeroes, o.vert_grid,
                    o.time_bars, o.fit, o.rows, o.columns, o.wide, o.tall, o.name_width, o.show_type, o.show_alias);
  }
};

// By position: the flags that are off are automatic recompile, left alignment and the vertical
// grid. The print values are fit type 0, 35 rows, 30 columns, one page each way and a name width
// of 20.
const PREFERENCES DEFAULTS = {true,  true, true, true, true, false, true, 0,  false, true, true,
                              false, true, 0,    35,   30,   1,     1,    20, true,  true};

// The defaults written out: reading them puts every shared preference back.
const std::vector<std::pair<const char*, QVariant>> DEFAULT_STORE = {
    {RNDQ_WEXA_SHOW_DUPLICATE_BUTTONS_STR, true},
    {RNDQ_WEXA_LINK_GROUPS_STR, true},
    {RNDQ_WEXA_LINK_PROPERTIES_STR, true},
    {RNDQ_WEXA_LINK_ORDER_STR, true},
    {RNDQ_WEXA_LINK_MNEMONICS_STR, true},
    {RNDQ_WEXA_AUTO_RECOMPILE_STR, false},
    {RNDQ_WEXA_SHOW_HORZ_GRID_STR, true},
    {RNDQ_WEXA_INTER_LINE_SPACING_STR, 0},
    {RNDQ_WEXA_MSB_FIRST_STR, true},
    {RNDQ_WEXA_SHOW_LEADING_ZEROES_STR, true},
    {RNDQ_WEXA_SHOW_VERT_GRID_STR, false},
    {RNDQ_WEXA_SHOW_TIME_BARS_STR, true},
};

}  // namespace

TEST(TxManagerSettings, PreferencesComeFromTheStoreOrKeepTheirDefaults)
{
  struct CASE
  {
    const char* m_what;
    std::vector<std::pair<const char*, QVariant>> m_store;
    PREFERENCES m_expected;
  };
  // In the case with every value, each entry differs from its default except the group link. That
  // one has to stay true, because turning it off forces the other links off, as the next case
  // shows: order and properties are stored as true there and still read as false.
  const std::vector<CASE> cases = {
      {"empty store", {}, DEFAULTS},
      {"every value",
       {{RNDQ_WEXA_SHOW_DUPLICATE_BUTTONS_STR, false},
        {RNDQ_WEXA_LINK_GROUPS_STR, true},
        {RNDQ_WEXA_LINK_PROPERTIES_STR, false},
        {RNDQ_WEXA_LINK_ORDER_STR, false},
        {RNDQ_WEXA_LINK_MNEMONICS_STR, false},
        {RNDQ_WEXA_AUTO_RECOMPILE_STR, true},
        {RNDQ_WEXA_SHOW_HORZ_GRID_STR, false},
        {RNDQ_WEXA_INTER_LINE_SPACING_STR, 3},
        {RNDQ_WEXA_ALIGN_LEFT_STR, true},
        {RNDQ_WEXA_MSB_FIRST_STR, false},
        {RNDQ_WEXA_SHOW_LEADING_ZEROES_STR, false},
        {RNDQ_WEXA_SHOW_VERT_GRID_STR, true},
        {RNDQ_WEXA_SHOW_TIME_BARS_STR, false},
        {RNDQ_WEXA_FIT_DATA_STR, 2},
        {RNDQ_WEXA_ROWPP_STR, 50},
        {RNDQ_WEXA_COLUMNPP_STR, 40},
        {RNDQ_WEXA_PAGES_WIDE_STR, 2},
        {RNDQ_WEXA_PAGES_TALL_STR, 3},
        {RNDQ_WEXA_NAME_WIDTH_STR, 25},
        {RNDQ_WEXA_SHOW_TYPE_STR, false},
        {RNDQ_WEXA_SHOW_ALIAS_STR, false}},
       {false, true,  false, false, false, true, false, 3,  true,  false, false,
        true,  false, 2,     50,    40,    2,    3,     25, false, false}},
      {"groups unlinked unlink the rest",
       {{RNDQ_WEXA_LINK_GROUPS_STR, false}, {RNDQ_WEXA_LINK_ORDER_STR, true}, {RNDQ_WEXA_LINK_PROPERTIES_STR, true}},
       {true,  false, false, false, false, false, true, 0,  false, true, true,
        false, true,  0,     35,    30,    1,     1,    20, true,  true}},
      {"a number that is none keeps the default",
       {{RNDQ_WEXA_ROWPP_STR, QStringLiteral("many")}, {RNDQ_WEXA_INTER_LINE_SPACING_STR, QStringLiteral("x")}},
       DEFAULTS},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_what);
    // The first case meets the values the process loaded with.
    if (&c != &cases.front())
    {
      // The shared preferences outlive a manager, and a key absent from the store leaves them
      // unchanged. Building a manager on the written defaults resets them; otherwise the case
      // after the one with every value would still see a line spacing of 3.
      store_preferences(DEFAULT_STORE);
      WEXA_TX_MANAGER restoring(nullptr);
    }
    // Replaces the defaults in the store, so the manager under test finds just the keys of its own
    // case.
    store_preferences(c.m_store);
    WEXA_TX_MANAGER manager(nullptr);
    EXPECT_TRUE(PREFERENCES::of(manager) == c.m_expected);
  }
}

// Rereading is no reset: a key that has vanished keeps the value in memory, both for shared values
// and for those of the manager.
TEST(TxManagerSettings, RereadingKeepsValuesTheStoreNoLongerHolds)
{
  store_preferences(
      {{RNDQ_WEXA_LINK_GROUPS_STR, false}, {RNDQ_WEXA_INTER_LINE_SPACING_STR, 4}, {RNDQ_WEXA_ROWPP_STR, 44}});
  WEXA_TX_MANAGER manager(nullptr);
  // Leaves just the group link in the store; the spacing and row entries written above are gone.
  store_preferences({{RNDQ_WEXA_LINK_GROUPS_STR, true}});
  manager.cfg_initialize_user_registry_settings();
  EXPECT_TRUE(WEXA_TX_MANAGER::cfg_link_groups());
  // Turning the group link off in the first read also turned this link off. Linking the groups
  // again doesn't bring it back, since the store has no entry for it.
  EXPECT_FALSE(WEXA_TX_MANAGER::cfg_link_order());
  EXPECT_EQ(WEXA_TX_MANAGER::cfg_inter_line_spacing(), 4);
  EXPECT_EQ(manager.get_row_pp(), 44);
  // The shared values are every manager's; the print settings start anew.
  WEXA_TX_MANAGER second(nullptr);
  EXPECT_EQ(WEXA_TX_MANAGER::cfg_inter_line_spacing(), 4);
  EXPECT_EQ(second.get_row_pp(), 35);

  // The print setters change only the manager.
  const QByteArray before = file_bytes(wexa_test::settings_file_path());
  // The setters act in memory only: the settings file is compared byte by byte before and after.
  manager.set_row_pp(60);
  manager.set_show_type(false);
  EXPECT_EQ(manager.get_row_pp(), 60);
  EXPECT_FALSE(manager.get_show_type());
  EXPECT_EQ(file_bytes(wexa_test::settings_file_path()), before);
}

// ---------------------------------------------------------------- document state

TEST_F(TX_MANAGER_TEST, DocumentStateReadsStoredIntegersOrTheDefault)
{
  // The callback fills the session before the file is written, so the values below are read from
  // an opened file. The tab value goes into the instance at index 1 and not into the global data.
  const QString path = write_setup("state.tvk", 2,
                                   [](KRN_TX_SESSION& session)
                                   {
                                     const int two[] = {640, 480};
                                     const int three[] = {1, 2, 3};
                                     session.set_global_data("size two", two, 2);
                                     session.set_global_data("size three", three, 3);
                                     session.set_global_data("size one", 7);
                                     session.set_global_data("visible 1", 1);
                                     session.set_global_data("visible 0", 0);
                                     session.set_global_data("visible 2", 2);
                                     session.set_global_data("int 5", 5);
                                     session.set_global_data("int -1", -1);
                                     session.get_instance_at(1)->set_position_data("tab", 3);
                                   });
  ASSERT_TRUE(open(path));
  const QSize fallback(10, 20);
  // A size needs exactly two stored integers. With three, with one or with no entry the fallback
  // is returned whole, never a mix of stored and default numbers.
  EXPECT_EQ(m_manager->get_size_state("size two", fallback), QSize(640, 480));
  EXPECT_EQ(m_manager->get_size_state("size three", fallback), fallback);
  EXPECT_EQ(m_manager->get_size_state("size one", fallback), fallback);
  EXPECT_EQ(m_manager->get_size_state("absent", fallback), fallback);

  // Each entry holds the name, the default and the expected answer. Where a value is stored, the
  // default is its opposite, so falling back would show. Only 1 means visible; 2 reads as hidden
  // and doesn't bring in the default.
  const std::tuple<const char*, bool, bool> visible[] = {
      {"visible 1", false, true}, {"visible 0", true, false}, {"visible 2", true, false},
      {"absent", true, true},     {"absent", false, false},
  };
  for (const auto& v : visible)
    EXPECT_EQ(m_manager->get_visible_state(std::get<0>(v), std::get<1>(v)), std::get<2>(v)) << std::get<0>(v);

  EXPECT_EQ(m_manager->get_int_state("int 5", 9), 5);
  // A stored -1 counts as no value and gives the default, so -1 can't be kept as a state of its
  // own.
  EXPECT_EQ(m_manager->get_int_state("int -1", 9), 9);
  EXPECT_EQ(m_manager->get_int_state("absent", 9), 9);
  EXPECT_EQ(m_manager->get_int_state(1, "tab", 9), 3);
  // Index -1 stands for the active instance. It has no tab value yet, so the 3 stored for instance
  // 1 must not show up here.
  EXPECT_EQ(m_manager->get_int_state(-1, "tab", 9), 9);

  // What is set is saved with the file.
  m_manager->set_size_state("frame size", QSize(800, 600));
  m_manager->set_visible_state("pane", false);
  m_manager->set_int_state("splitter", 12);
  m_manager->set_int_state(-1, "tab", 2);
  // The answer is prepared before the save, so that it is there when the message comes up.
  wexa_test::responder().expect(268070, MSG_ANSWER_OK);
  ASSERT_TRUE(m_manager->save_document(path.toUtf8().constData()));
  // Closing and opening again makes sure the values below come from the file and not from the
  // session in memory.
  m_manager->close_document();
  ASSERT_TRUE(open(path));
  EXPECT_EQ(m_manager->get_size_state("frame size", fallback), QSize(800, 600));
  EXPECT_FALSE(m_manager->get_visible_state("pane", true));
  EXPECT_EQ(m_manager->get_int_state("splitter", 0), 12);
  // The value was set with index -1 and is read back with 0, which shows that it went to the
  // instance that was active then.
  EXPECT_EQ(m_manager->get_int_state(0, "tab", 9), 2);
  // The test never sets this entry itself. The default -7 can't be mistaken for an index, so 0
  // must come from the file.
  EXPECT_EQ(m_manager->get_int_state("active instance", -7), 0);

  // With no active instance, index -1 has nothing to refer to. That raises an internal error
  // instead of returning the default, as does index 5, which is past the end.
  m_manager->set_instance(-1);
  EXPECT_INTERNAL_ERROR(m_manager->get_int_state(-1, "tab", 0), "return_value != NULL");
  EXPECT_INTERNAL_ERROR(m_manager->set_int_state(5, "tab", 0), "return_value != NULL");
  // Without a session even a read with a default is an internal error, so these methods may be
  // called only while a document is open.
  m_manager->close_document();
  EXPECT_INTERNAL_ERROR(m_manager->get_int_state("x", 0), "this->m_tx_session != NULL");
  EXPECT_INTERNAL_ERROR(m_manager->set_size_state("x", QSize()), "this->m_tx_session != NULL");
  EXPECT_INTERNAL_ERROR(m_manager->get_visible_state("x", true), "this->m_tx_session != NULL");
}
