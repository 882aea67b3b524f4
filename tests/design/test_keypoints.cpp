// Keypoint databases: the text form read and written, malformed files
// refused with their line, composition with a compile database's renames,
// and the manager's names, loads and special files.
#include <vintar/vtr_keypoints.h>

#include <wexa_special_files.h>
#include <wexa_test_support.h>

#include <QFile>

namespace
{

// Parses keypoint text into databases and compares the state tables they hold with a compact text
// form. This sample is used to read and write back a database, to rename its registers through a
// second database, and as a file for the manager to load. Malformed texts must be refused with a
// message that starts with the source's name and, where one line is to blame, its number, and must
// leave the database empty. The manager is a single shared object that keeps loaded databases by
// name until they are destroyed.
const char* const MAP =
    "pxd_wexa keypoints 1\n"
    "# the example's state machine\n"
    "fsm counter_tb/dut/state\n"
    "register dut/state[0]\n"
    "register dut/state[1]\n"
    "state state.IDLE 0 0\n"
    "state state.RUN 1 0\n"
    "state PAUSE 0 1\n"
    "state DONE 1 1\r\n"
    "end\n"
    "\n"
    "fsm other/fsm\n"
    "register other/r\n"
    "state ON 1\n"
    "state ODD 7\n"
    "end\n";

// A state table as text: "fsm: r1 r2; S1=e1,e2 S2=...".
std::string shown(const VTR_STATE_TABLE& table)
{
  std::string out = table.get_fsm_name().toStdString() + ":";
  // Registers and states are numbered from 1, so both loops run up to and including the size.
  for (int i = 1; i <= table.get_state_transformed_size(); ++i)
    out += " " + table.get_transformed(i).toStdString();
  out += ";";
  for (int s = 1; s <= table.get_number_of_states(); ++s)
  {
    out += " " + table.get_state_name(s).toStdString() + "=";
    // An entry is addressed by state first and register second: entry (2, 1) of the first table is
    // the 1 in "state.RUN=1,0".
    for (int i = 1; i <= table.get_state_transformed_size(); ++i)
      out += (i > 1 ? "," : "") + std::to_string(table.get_transformed_entry(s, i));
  }
  return out;
}

TEST(KEYPOINTS, a_file_gives_its_state_machines_and_is_written_back_alike)
{
  VTR_KEYPOINTS_DB database;
  QString error;
  ASSERT_TRUE(vtr_parse_keypoints(MAP, "top.map.vtr", &database, &error)) << error.toStdString();
  const std::vector<const VTR_TRANSFORMATION*> registers = database.get_transformations(VTR_TRANSFORMATION_REGISTER);
  ASSERT_EQ(registers.size(), 2u);
  // The last state of this machine ends in a carriage return in the sample; it must not become
  // part of the entry, which reads "DONE=1,1".
  EXPECT_EQ(shown(*registers[0]->get_state_table()),
            "counter_tb/dut/state: dut/state[0] dut/state[1]; state.IDLE=0,0 state.RUN=1,0 PAUSE=0,1 DONE=1,1");
  EXPECT_EQ(shown(*registers[1]->get_state_table()), "other/fsm: other/r; ON=1 ODD=7");
  // A kind with no transformations gives an empty list.
  EXPECT_TRUE(database.get_transformations(256).empty());
  // Outside the 1-based ranges.
  const VTR_STATE_TABLE& table = *registers[0]->get_state_table();
  // The table has two registers and four states, so 0 and 3 are no registers and 5 is no state.
  // Names come back as null strings. Entries come back as -1, because 0 is a valid entry.
  EXPECT_EQ(table.get_transformed(0), QString());
  EXPECT_EQ(table.get_transformed(3), QString());
  EXPECT_EQ(table.get_state_name(5), QString());
  EXPECT_EQ(table.get_transformed_entry(1, 3), -1);
  EXPECT_EQ(table.get_transformed_entry(0, 1), -1);

  VTR_KEYPOINTS_DB again;
  ASSERT_TRUE(vtr_parse_keypoints(vtr_format_keypoints(database), "again", &again, &error)) << error.toStdString();
  // Formatted text is compared with formatted text and not with the sample, whose comment, blank
  // line and carriage return need not survive.
  EXPECT_EQ(vtr_format_keypoints(again), vtr_format_keypoints(database));
  EXPECT_EQ(shown(*again.get_transformations(VTR_TRANSFORMATION_REGISTER)[0]->get_state_table()),
            shown(*registers[0]->get_state_table()));
}

TEST(KEYPOINTS, malformed_files_are_refused_with_their_line)
{
  const struct
  {
    const char* m_name;
    // A byte array can hold a NUL, which a plain C string would end at. That row passes its size,
    // 22: the header line of 21 bytes and the NUL.
    QByteArray m_text;
    // Only the start of the message is compared. The number is that of the line at fault: a
    // missing "end" is reported at the "fsm" line that opened the machine, a repeated name at its
    // second use. Faults of the whole file, such as a NUL byte, carry no number.
    const char* m_reason;
  } rows[] = {
      {"empty", "", "x:1: expected \"pxd_wexa keypoints 1\""},
      {"another header", "pxd_wexa keypoints 2\n", "x:1: expected"},
      {"unknown statement", "pxd_wexa keypoints 1\nwire a\n", "x:2: unknown statement \"wire\""},
      {"a register outside", "pxd_wexa keypoints 1\nregister a\n", "x:2: a \"register\" outside"},
      {"a state before the registers", "pxd_wexa keypoints 1\nfsm f\nstate S\n", "x:3: a \"state\" outside"},
      {"too few entries", "pxd_wexa keypoints 1\nfsm f\nregister a\nregister b\nstate S 1\nend\n",
       "x:5: expected \"state <name>\" and 2 entries"},
      {"an entry past 255", "pxd_wexa keypoints 1\nfsm f\nregister a\nstate S 256\nend\n",
       "x:4: the entry \"256\" is not 0 to 255"},
      {"a negative entry", "pxd_wexa keypoints 1\nfsm f\nregister a\nstate S -1\nend\n", "x:4: the entry \"-1\""},
      {"a register after the states", "pxd_wexa keypoints 1\nfsm f\nregister a\nstate S 1\nregister b\nend\n",
       "x:5: a \"register\" outside a state machine or after its states"},
      {"no end", "pxd_wexa keypoints 1\nfsm f\nregister a\nstate S 1\n", "x:2: the state machine f has no \"end\""},
      {"an fsm inside an fsm", "pxd_wexa keypoints 1\nfsm f\nfsm g\n", "x:3: \"fsm\" before the \"end\""},
      {"no state", "pxd_wexa keypoints 1\nfsm f\nregister a\nend\n", "x:4: the state machine f has no state"},
      {"named twice", "pxd_wexa keypoints 1\nfsm f\nregister a\nstate S 1\nend\nfsm f\nregister a\nstate S 1\nend\n",
       "x:6: the state machine f is named twice"},
      {"renamed twice", "pxd_wexa keypoints 1\nrename a b\nrename a c\n", "x:3: the register a is renamed twice"},
      {"a tab in a name", "pxd_wexa keypoints 1\nrename a\tb c\n", "x:2: a control character or a tab"},
      {"a NUL byte", QByteArray("pxd_wexa keypoints 1\n\0", 22), "x: not a text file"},
      {"not UTF-8", "pxd_wexa keypoints 1\nrename \xff b\n", "x: not UTF-8 text"},
      {"a long line", "pxd_wexa keypoints 1\nrename " + QByteArray(5000, 'a') + " b\n", "x:2: a line longer than 4096"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    VTR_KEYPOINTS_DB database;
    QString error;
    EXPECT_FALSE(vtr_parse_keypoints(row.m_text, "x", &database, &error));
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(row.m_reason))) << error.toStdString();
    // The parser must not hand over the machines it read before the fault, as in the row with a
    // name used twice, where the first machine is complete.
    EXPECT_TRUE(database.get_transformations(VTR_TRANSFORMATION_REGISTER).empty()) << "nothing taken from it";
  }
  // At the limits.
  QByteArray many = "pxd_wexa keypoints 1\nfsm f\n";
  // Adds r0 to r1023, exactly the 1024 registers allowed, and leaves the machine open so that both
  // endings below can be tried on it.
  for (int i = 0; i < VTR_MAX_REGISTERS; ++i)
    many += "register r" + QByteArray::number(i) + "\n";
  VTR_KEYPOINTS_DB database;
  QString error;
  EXPECT_FALSE(vtr_parse_keypoints(many + "register past\n", "x", &database, &error));
  EXPECT_TRUE(error.contains("more than 1024 registers")) << error.toStdString();
  // The same database is used again after the refusal. The state line is 7 + 2 * 1024 = 2055
  // characters long and so stays below the line limit of 4096.
  EXPECT_TRUE(vtr_parse_keypoints(many + "state S" + QByteArray(" 1").repeated(VTR_MAX_REGISTERS) + "\nend\n", "x",
                                  &database, &error))
      << error.toStdString();
}

TEST(KEYPOINTS, a_map_database_composed_on_a_compile_database_takes_its_register_names)
{
  VTR_KEYPOINTS_DB map(QStringLiteral("map")), compile(QStringLiteral("cmp"));
  QString error;
  ASSERT_TRUE(vtr_parse_keypoints(MAP, "map", &map, &error));
  // A database may consist of renames alone, without any state machine.
  ASSERT_TRUE(vtr_parse_keypoints("pxd_wexa keypoints 1\nrename dut/state[1] dut/state_fit[1]\n", "cmp", &compile,
                                  &error));
  // Composing changes the map database itself: it keeps its name, and its registers take the new
  // names where the other database has a rename.
  ASSERT_TRUE(map.compose_on_transformed(&compile, QString()));
  EXPECT_EQ(map.get_name(), QStringLiteral("map"));
  const VTR_STATE_TABLE& table = *map.get_transformations(VTR_TRANSFORMATION_REGISTER)[0]->get_state_table();
  // No rename exists for this register, so it keeps its name.
  EXPECT_EQ(table.get_transformed(1), QStringLiteral("dut/state[0]"));
  EXPECT_EQ(table.get_transformed(2), QStringLiteral("dut/state_fit[1]"));
  // Without a database to compose on the call reports failure.
  EXPECT_FALSE(map.compose_on_transformed(nullptr, QString()));
}

TEST(KEYPOINTS, the_manager_names_each_database_and_refuses_what_is_no_file)
{
  VTR_KEYPOINTS_MANAGER* manager = VTR_KEYPOINTS_MANAGER::get_instance();
  const QString path = wexa_test::write_temp_file("top.map.vtr", MAP);
  // The manager keeps the database and finds it by name; the test holds a plain pointer and
  // releases it through destroy_keypoints_db.
  VTR_KEYPOINTS_DB* first = manager->load_keypoints_db(path, QStringLiteral("my_db"));
  ASSERT_NE(first, nullptr) << manager->get_last_error().toStdString();
  EXPECT_EQ(first->get_name(), QStringLiteral("my_db"));
  // A name that is taken, or none, gets one of its own.
  VTR_KEYPOINTS_DB* second = manager->load_keypoints_db(path, QStringLiteral("my_db"));
  ASSERT_NE(second, nullptr);
  // The number is added to the name asked for, so loading one file twice gives two separate
  // databases.
  EXPECT_EQ(second->get_name(), QStringLiteral("my_db (2)"));
  VTR_KEYPOINTS_DB* unnamed = manager->load_keypoints_db(path, QString());
  ASSERT_NE(unnamed, nullptr);
  EXPECT_FALSE(unnamed->get_name().isEmpty());
  // Each load counts, even of the same path. The figure supposes that nothing was loaded earlier
  // in this process.
  EXPECT_EQ(manager->get_load_count(), 3);
  // The pointer "first" must not be used from here on.
  EXPECT_TRUE(manager->destroy_keypoints_db(QStringLiteral("my_db")));
  EXPECT_EQ(manager->find_keypoints_db(QStringLiteral("my_db (2)")), second) << "the other one stays";
  // Names are compared in full: "my_db (2)" is still loaded but does not answer to "my_db".
  EXPECT_FALSE(manager->destroy_keypoints_db(QStringLiteral("my_db")));

  EXPECT_EQ(manager->load_keypoints_db(wexa_test::temp_path("none.vtr"), QString()), nullptr);
  EXPECT_TRUE(manager->get_last_error().endsWith(QStringLiteral("none.vtr: no such file")))
      << manager->get_last_error().toStdString();
  // The machine has no "end", so parsing fails after the file was opened. The name must then stay
  // unused.
  const QString broken = wexa_test::write_temp_file("broken.vtr", "pxd_wexa keypoints 1\nfsm f\n");
  EXPECT_EQ(manager->load_keypoints_db(broken, QStringLiteral("broken")), nullptr);
  EXPECT_EQ(manager->find_keypoints_db(QStringLiteral("broken")), nullptr);
  for (const wexa_test::SPECIAL_FILE& row : wexa_test::make_special_files(wexa_test::temp_dir().toStdString()))
  {
    SCOPED_TRACE(row.m_name);
    // Both guards are named objects declared ahead of the load, so they last until the end of this
    // turn and cover the call.
    wexa_test::FIFO_WATCH watch(row);
    const wexa_test::UNPRIVILEGED as_user(row.m_unprivileged);
    EXPECT_EQ(manager->load_keypoints_db(QString::fromStdString(row.m_path), QString()), nullptr);
    EXPECT_TRUE(manager->get_last_error().endsWith(QString::fromStdString(row.m_reason)))
        << manager->get_last_error().toStdString();
    // The load must come back with an error and not wait on a FIFO that has no writer.
    EXPECT_FALSE(watch.was_blocked());
  }
}

}  // namespace
