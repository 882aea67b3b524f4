// The JTAG chain pane: hardware and device of the setup, programming the
// device, and the programming files embedded in the setup.
#include "panes/wexa_jtag_widget.h"

#include "tests/frame/frame_fixture.h"

#include <kernov/krn_data.h>
#include <lumtor/lmtq_file_dlg.h>
#include <quolsa/qls_sim_chain.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The names the fixture puts on the simulated chain. Both devices sit on HARDWARE; OTHER_HARDWARE
// starts with none, which gives the tests their case of a hardware without devices.
const char* const HARDWARE = "SimBlaster [USB-0]";
const char* const OTHER_HARDWARE = "SimBlaster [USB-1]";
const char* const DEVICE = "@1: CVA2 (0x020A40DD)";
const char* const SECOND_DEVICE = "@2: LYS (0x020B10DD)";

// Builds a small KBF file in memory: a header line, a bitstream section of four bytes, and a pxd
// section holding the identification text. The pxd length is counted from the argument, so a text
// of several lines stays well formed: "00000000,00000000" gives "section pxd 17", and two such
// records joined by a newline give 35.
QByteArray kbf_bytes(const QByteArray& identification)
{
  return "KBF 1\nsection bitstream 4\nabcd\nsection pxd " + QByteArray::number(identification.size()) + "\n" +
         identification + "\n";
}

// The identification record of an instance as compiled now.
QByteArray key_of(KRN_TX_SESSION* session, int instance)
{
  // The instance and the trigger are fetched with the same index, so the key and the CRC describe
  // one instance. The key depends on the current version and the info fields; a record taken
  // before either changes no longer matches.
  const KRN_DATA_INSTANCE* data = session->get_instance_at(instance)->get_data_instance();
  const uint32_t key = qls_instance_key(data->info(), data->get_current_version());
  const uint32_t crc = session->get_trigger_at(instance)->get_data_trigger()->get_crc_value(0);
  return QByteArray::fromStdString(qls_format_image_entry({key, crc}));
}

// Exposes the operations the base calls.
class PROBE : public WEXA_JTAG_WIDGET
{
public:
  using WEXA_JTAG_WIDGET::get_chain_name;
  using WEXA_JTAG_WIDGET::get_communication_error_msg;
  using WEXA_JTAG_WIDGET::get_device_name;
  using WEXA_JTAG_WIDGET::get_device_not_found_msg;
  using WEXA_JTAG_WIDGET::get_kbf_file_name;
  using WEXA_JTAG_WIDGET::get_looking_for_devices_msg;
  using WEXA_JTAG_WIDGET::get_no_device_selected_msg;
  using WEXA_JTAG_WIDGET::get_no_devices_detected_msg;
  using WEXA_JTAG_WIDGET::get_programming_device_msg;
  using WEXA_JTAG_WIDGET::get_ready_msg;
  using WEXA_JTAG_WIDGET::get_running_msg;
  using WEXA_JTAG_WIDGET::on_jtag_notify;
  using WEXA_JTAG_WIDGET::set_chain_name;
  using WEXA_JTAG_WIDGET::set_device_name;
  using WEXA_JTAG_WIDGET::set_kbf_file_name;
  using WEXA_JTAG_WIDGET::WEXA_JTAG_WIDGET;
  void set_notify(bool on) { m_notify = on; }
};

// Fixture for the JTAG pane inside a real frame. SetUp only fills the simulated chain; the frame
// is made later, by open_setup, so a test can first write the setup file it wants opened. The
// helpers then read the pane's list, select rows in it and turn the event loop until programming
// ends.
class JTAG_TEST : public FRAME_TEST
{
public:
  // Public because the fault lambdas of the failed-programming test reach it through a JTAG_TEST
  // pointer, which protected access from a derived test class would not allow. It asks the layout
  // on each call, so it stays right in a test that makes a second frame.
  WEXA_JTAG_WIDGET* pane() const { return layout()->get_jtag_widget(); }

protected:
  void SetUp() override
  {
    // No pause between programming steps, so the limited number of loop turns in
    // finish_programming is enough to reach the end.
    PXDQ_JTAG_WIDGET::set_step_interval(0);
    QLS_SIM_CHAIN* chain = QLS_SIM_CHAIN::get_chain();
    // The order matters to the tests: HARDWARE becomes combo index 0 and OTHER_HARDWARE index 1,
    // and the same holds for the two devices.
    chain->add_hardware(HARDWARE);
    chain->add_device(HARDWARE, DEVICE, "", "");
    chain->add_device(HARDWARE, SECOND_DEVICE, "", "");
    chain->add_hardware(OTHER_HARDWARE);
  }

  // A shown frame with the setup open.
  void open_setup(const QString& path)
  {
    make_frame();
    show_frame();
    // A failed open ends this helper but not the test that called it, since a fatal assertion
    // returns only from the function it stands in.
    ASSERT_TRUE(open(path));
  }
  QStandardItemModel* model() const { return pane()->get_kbf_model(); }
  void select_rows(const std::vector<int>& rows)
  {
    // Earlier selection is cleared first, so an empty list of rows means nothing selected. Each
    // row is then added to the others, which allows gaps such as rows 0 and 2.
    QItemSelectionModel* selection = pane()->get_kbf_tree()->selectionModel();
    selection->clearSelection();
    for (int row : rows)
      selection->select(model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  QStringList header_labels() const
  {
    // Column 0 is the file name; the columns after it belong to instances, so the labels also tell
    // which instances the list covers.
    QStringList labels;
    for (int c = 0; c < model()->columnCount(); ++c)
      labels << model()->headerData(c, Qt::Horizontal).toString();
    return labels;
  }
  QStringList row_texts(int row) const
  {
    QStringList texts;
    for (int c = 0; c < model()->columnCount(); ++c)
      texts << model()->index(row, c).data().toString();
    return texts;
  }
  // Lets the base's programming steps run; each turn of the loop is one step.
  void finish_programming()
  {
    // The limit of 50 turns makes a programming that never ends fail the assertion below instead
    // of hanging the test run.
    for (int i = 0; i < 50 && pane()->is_programming(); ++i)
      pump();
    ASSERT_FALSE(pane()->is_programming());
    // One more turn after the end, for whatever the last step left in the event queue, so that
    // callers can look at the final status and hints.
    pump();
  }
  std::vector<QLS_IMAGE_ENTRY> image() const
  {
    // The records the simulated device holds now. Comparing them before and after tells whether
    // programming reached the device.
    return QLS_SIM_CHAIN::get_chain()->find_device(HARDWARE, DEVICE)->m_image;
  }
  // A setup with the chain chosen and one embedded programming file of that
  // identification text (nothing but an image of records when null).
  QString setup_with_embedded_file(const QByteArray& identification, const char* kbf_name = "")
  {
    // The identification is used twice: inside the file's pxd section and as the record text of
    // embedded entry 0. The name kbf_name is separate from both: it is the file the setup itself
    // names, which programming an embedded file must leave alone.
    const QString kbf = wexa_test::write_temp_file(QStringLiteral("embedded.kbf"), kbf_bytes(identification));
    return write_setup_with_nodes("jtag.tvk", 1,
                                  [&](KRN_TX_SESSION& s)
                                  {
                                    s.set_jtag_chain_name(HARDWARE);
                                    s.set_jtag_device_name(DEVICE);
                                    s.set_kbf_file_name(kbf_name);
                                    EXPECT_TRUE(s.embed_kbf_file(QFile::encodeName(kbf).constData(), nullptr));
                                    EXPECT_TRUE(s.set_embedded_kbf_inst_id_crc_at(0, identification.constData()));
                                  });
  }
};

// ---------------------------------------------------------------- the base's operations

TEST_F(JTAG_TEST, OperationsAnswerFromTheSetup)
{
  // The setup names a hardware and a file but no device, so the getters below meet both a filled
  // and an empty name.
  open_setup(write_setup_with_nodes("names.tvk", 1,
                                    [](KRN_TX_SESSION& s)
                                    {
                                      s.set_jtag_chain_name(HARDWARE);
                                      s.set_kbf_file_name("top.kbf");
                                    }));
  // A second widget on the frame's own layout. Its operations work on the same session as the
  // pane, which is why the results can be checked through session().
  PROBE probe(nullptr, layout());
  QString name;
  EXPECT_FALSE(probe.get_chain_name(name));
  EXPECT_EQ(name, QString::fromLatin1(HARDWARE));
  // True means empty.
  EXPECT_TRUE(probe.get_device_name(name));
  EXPECT_EQ(name, QString());
  // This getter answers the other way round from the two above: here true comes with a name that
  // is present.
  EXPECT_TRUE(probe.get_kbf_file_name(name));
  EXPECT_EQ(name, QStringLiteral("top.kbf"));

  // The base's notification flag decides whether the change is announced.
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  // With the flag off the setter still reports success; only the announcement is left out.
  probe.set_notify(false);
  EXPECT_TRUE(probe.set_chain_name(QString::fromLatin1(OTHER_HARDWARE)));
  EXPECT_TRUE(hints_of(spy).empty());
  probe.set_notify(true);
  EXPECT_TRUE(probe.set_chain_name(QString::fromLatin1(HARDWARE)));
  EXPECT_EQ(hints_of(spy).front(), 0x20000004u);
  EXPECT_STREQ(session()->get_jtag_chain_name(), HARDWARE);
  EXPECT_TRUE(probe.set_device_name(QString::fromLatin1(DEVICE)));
  EXPECT_STREQ(session()->get_jtag_device_name(), DEVICE);
  // Emptied so that front() below is the hint of the file name and not the one left from the chain
  // name, which is a different value.
  spy.clear();
  EXPECT_TRUE(probe.set_kbf_file_name(QStringLiteral("other.kbf")));
  EXPECT_EQ(hints_of(spy).front(), 0x20000020u);
  // An empty file name gives false, the same answer set_jtag_chain gives for one in a later test.
  EXPECT_FALSE(probe.set_kbf_file_name(QString()));

  // Pointers to the getters let one loop check number and text of the eight messages. The pointers
  // are of PROBE's type because the getters are reachable only through it.
  struct ROW
  {
    MSG_BASE* (PROBE::*m_get)();
    int m_number;
    const char* m_text;
  } rows[] = {
      {&PROBE::get_ready_msg, 268050, "JTAG ready"},
      {&PROBE::get_running_msg, 268051, "Acquisition in progress"},
      {&PROBE::get_looking_for_devices_msg, 268052, "Looking for devices"},
      {&PROBE::get_programming_device_msg, 268053, "Programming device"},
      {&PROBE::get_no_device_selected_msg, 268054, "No device is selected"},
      {&PROBE::get_no_devices_detected_msg, 268055, "No devices detected"},
      {&PROBE::get_device_not_found_msg, 268056, "Selected device not found"},
      {&PROBE::get_communication_error_msg, 268057, "JTAG communication error"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_number);
    // The caller owns the message a getter returns, so each one is held here and freed at the end
    // of its turn.
    std::unique_ptr<MSG_BASE> msg((probe.*row.m_get)());
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->get_number(), row.m_number);
    EXPECT_EQ(msg->get_text(), QString::fromLatin1(row.m_text));
  }

  // Notifications from the base: busy JTAG shows "Waiting for JTAG" in the
  // instance manager; nothing without the change bit.
  const struct
  {
    // Bit 0x1 alone gives 0x10. With 0x10 or 0x40 set beside it the hint becomes 0x810, while
    // 0x400 beside it adds nothing. 0x40 without 0x1 gives no hint at all.
    unsigned m_flags;
    HINTS m_hints;
  } notes[] = {{0x1, {0x10}}, {0x11, {0x810}}, {0x41, {0x810}}, {0x401, {0x10}}, {0x40, {}}, {0x0, {}}};
  for (const auto& note : notes)
  {
    SCOPED_TRACE(note.m_flags);
    spy.clear();
    probe.on_jtag_notify(note.m_flags);
    EXPECT_EQ(hints_of(spy), note.m_hints);
  }
}

TEST_F(JTAG_TEST, TheChoicesShowAndOnlyTheUsersAreStored)
{
  // The second device is stored rather than the first, so a combo that merely fell back to index 0
  // would be noticed.
  open_setup(write_setup_with_nodes("choices.tvk", 1,
                                    [](KRN_TX_SESSION& s)
                                    {
                                      s.set_jtag_chain_name(HARDWARE);
                                      s.set_jtag_device_name(SECOND_DEVICE);
                                    }));
  QComboBox* hardware = pane()->get_hardware_combo();
  QComboBox* device = pane()->get_device_combo();
  EXPECT_EQ(hardware->count(), 2);
  EXPECT_EQ(hardware->currentText(), QString::fromLatin1(HARDWARE));
  EXPECT_EQ(device->currentText(), QString::fromLatin1(SECOND_DEVICE));
  EXPECT_EQ(pane()->get_status_text(), QStringLiteral("JTAG ready"));

  // Filled by program: nothing is written back.
  hardware->setCurrentIndex(1);
  EXPECT_STREQ(session()->get_jtag_chain_name(), HARDWARE);
  // The device list follows the hardware shown, even though that hardware was not stored: the
  // second one has no devices.
  EXPECT_EQ(device->count(), 0);
  // A values hint puts both combos back on the stored names, which also refills the device list
  // for the stored hardware.
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_JTAG));
  pump();
  EXPECT_EQ(hardware->currentText(), QString::fromLatin1(HARDWARE));
  EXPECT_EQ(device->currentText(), QString::fromLatin1(SECOND_DEVICE));
  EXPECT_FALSE(session()->is_modified());

  // The user's choice is stored; a hardware without the chosen device gives
  // its first one.
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  // QComboBox emits activated for a choice made by the user and not for setCurrentIndex, so
  // emitting it stands for the user's click. The combo still shows the second device at this
  // moment; DEVICE gets stored because index 0 comes with the signal.
  device->activated(0);
  EXPECT_STREQ(session()->get_jtag_device_name(), DEVICE);
  EXPECT_TRUE(session()->is_modified());
  // A real choice changes the current index first and emits activated afterwards, so both are done
  // here in that order.
  hardware->setCurrentIndex(1);
  hardware->activated(1);
  EXPECT_STREQ(session()->get_jtag_chain_name(), OTHER_HARDWARE);
  EXPECT_STREQ(session()->get_jtag_device_name(), DEVICE) << "no device on that chain";
  EXPECT_EQ(pane()->get_status_text(), QStringLiteral("No devices detected"));
  // One choice may announce several changes, so the chain hint is searched for among all those
  // seen and not expected at a fixed place.
  HINTS seen = hints_of(spy);
  EXPECT_NE(std::find(seen.begin(), seen.end(), 0x20000004u), seen.end());

  // The chain grows: "Setup..." reads the hardware again, "Scan Chain" the
  // devices of the chosen one.
  QLS_SIM_CHAIN::get_chain()->add_hardware("SimBlaster [USB-2]");
  QLS_SIM_CHAIN::get_chain()->add_device(OTHER_HARDWARE, "@1: new", "", "");
  pane()->get_setup_button()->click();
  // Reading the hardware again keeps the stored hardware current although the list grew from two
  // items to three.
  EXPECT_EQ(hardware->count(), 3);
  EXPECT_EQ(hardware->currentText(), QString::fromLatin1(OTHER_HARDWARE));
  pane()->get_scan_button()->click();
  ASSERT_EQ(device->count(), 1);
  EXPECT_EQ(device->itemText(0), QStringLiteral("@1: new"));
  EXPECT_STREQ(session()->get_jtag_device_name(), DEVICE) << "scanning chooses nothing";
  // The stored name is still DEVICE, and the scanned chain offers just "@1: new", so the status
  // reports the mismatch and does not take the new device.
  EXPECT_EQ(pane()->get_status_text(), QStringLiteral("Selected device not found"));
}

TEST_F(JTAG_TEST, ValuesFromTheSetupSelectExactNamesOnly)
{
  open_setup(write_setup_with_nodes("values.tvk", 1));
  QComboBox* hardware = pane()->get_hardware_combo();
  // No hardware is stored in this setup, so the combo starts without a current item; index 0 is
  // then set by program to have something an update could disturb.
  EXPECT_EQ(hardware->currentIndex(), -1);
  hardware->setCurrentIndex(0);

  // An empty stored name leaves the combo as it is.
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_JTAG));
  pump();
  EXPECT_EQ(hardware->currentIndex(), 0);
  // A name the chain does not have: no current item.
  session()->set_jtag_chain_name("simblaster [usb-0]");
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_JTAG));
  pump();
  // The stored name differs from HARDWARE in letter case alone, so a comparison that ignored case
  // would still find item 0 here.
  EXPECT_EQ(hardware->currentIndex(), -1);
  // The attach button goes by the file name, and none is stored yet; it turns on once "top.kbf" is
  // set and off again with the empty name.
  EXPECT_FALSE(pane()->get_kbf_attach_button()->isEnabled());

  // The argument is the programming file's name, and the result tells whether a name is now set:
  // true for "top.kbf", false for an empty string.
  EXPECT_TRUE(manager()->set_jtag_chain(QStringLiteral("top.kbf")));
  pump();
  EXPECT_EQ(pane()->get_file_edit()->text(), QStringLiteral("top.kbf"));
  EXPECT_TRUE(pane()->get_kbf_attach_button()->isEnabled());
  EXPECT_FALSE(manager()->set_jtag_chain(QString()));
  pump();
  EXPECT_FALSE(pane()->get_kbf_attach_button()->isEnabled());
}

TEST_F(JTAG_TEST, AcquisitionLockHintsLockTheChainControls)
{
  // Chain, device and file are all in place, so the program button is enabled before the lock.
  // Otherwise finding it disabled during the lock would prove nothing.
  const QString kbf = wexa_test::write_temp_file(QStringLiteral("top.kbf"), kbf_bytes("00000000,00000000"));
  open_setup(write_setup_with_nodes("lock.tvk", 1,
                                    [&](KRN_TX_SESSION& s)
                                    {
                                      s.set_jtag_chain_name(HARDWARE);
                                      s.set_jtag_device_name(DEVICE);
                                      s.set_kbf_file_name(QFile::encodeName(kbf).constData());
                                    }));
  QWidget* controls[] = {pane()->get_hardware_combo(), pane()->get_device_combo(), pane()->get_setup_button(),
                         pane()->get_scan_button()};
  EXPECT_TRUE(pane()->get_program_button()->isEnabled());
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_LOCKED | WEXA_UPDATE_JTAG));
  pump();
  for (QWidget* control : controls)
    EXPECT_FALSE(control->isEnabled());
  EXPECT_FALSE(pane()->get_program_button()->isEnabled());
  // Nothing is being programmed, so the stop button stays disabled both during the lock and after
  // it; unlocking must not simply enable everything.
  EXPECT_FALSE(pane()->get_stop_button()->isEnabled());
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_UNLOCKED | WEXA_UPDATE_JTAG));
  pump();
  for (QWidget* control : controls)
    EXPECT_TRUE(control->isEnabled());
  EXPECT_TRUE(pane()->get_program_button()->isEnabled());
  EXPECT_FALSE(pane()->get_stop_button()->isEnabled());
  // Without the pane's bit nothing changes.
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_LOCKED));
  pump();
  EXPECT_TRUE(pane()->get_hardware_combo()->isEnabled());
}

// ---------------------------------------------------------------- the embedded programming files

TEST_F(JTAG_TEST, TheListShowsEachFileWithItsCompatibilityPerInstance)
{
  const QString path = write_setup_with_nodes("list.tvk", 2,
                                              [](KRN_TX_SESSION& s)
                                              {
                                                ASSERT_TRUE(s.set_power_up_trigger_mode(0, true));
                                                // Changes the second instance's info so that its key
                                                // can differ from the first one's. Were both alike,
                                                // no file could be compatible with one and not with
                                                // the other.
                                                s.get_instance_at(2)->get_data_instance()->info().a = 1;
                                                // The commit comes after both changes, because the
                                                // records are computed later from the instances as
                                                // compiled.
                                                ASSERT_TRUE(s.commit_session()) << s.get_last_error();
                                              });
  open_setup(path);
  EXPECT_EQ(header_labels(), (QStringList{"Attached KBF Files", "auto_trovik_0", "auto_trovik_1"}))
      << "power-up views get no column";
  EXPECT_EQ(model()->rowCount(), 0);

  // Index 2 is the second instance (index 1 is the first one's power-up view).
  const QByteArray first = key_of(session(), 0);
  const QByteArray second = key_of(session(), 2);
  // A cell says "compatible" when one of the file's records is that of the column's instance. The
  // first file has one record and matches one column, the second has both, and the third has a
  // record that matches neither. A file without identification text leaves its cells blank and
  // does not count as incompatible.
  const struct
  {
    QByteArray m_id;
    QStringList m_cells;
  } files[] = {
      {first, {"compatible", "not compatible"}},
      {first + "\n" + second, {"compatible", "compatible"}},
      {"00000000,00000000", {"not compatible", "not compatible"}},
      {"", {"", ""}},
  };
  int n = 0;
  for (const auto& file : files)
  {
    // The file is named by its position and n moves on at once, so n - 1 below is the index it was
    // embedded at: f0.kbf is entry 0, with n already 1.
    const QString kbf = wexa_test::write_temp_file(QStringLiteral("f%1.kbf").arg(n++), kbf_bytes(file.m_id));
    ASSERT_TRUE(session()->embed_kbf_file(QFile::encodeName(kbf).constData(), nullptr));
    ASSERT_TRUE(session()->set_embedded_kbf_inst_id_crc_at(n - 1, file.m_id.constData()));
  }
  // The files went straight into the session, so the pane is told to build its list again before
  // the rows are counted.
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_RESET | WEXA_UPDATE_JTAG));
  pump();
  ASSERT_EQ(model()->rowCount(), 4);
  for (int r = 0; r < 4; ++r)
  {
    SCOPED_TRACE(r);
    EXPECT_EQ(row_texts(r), QStringList{QStringLiteral("f%1.kbf").arg(r)} + files[r].m_cells);
    // The name can be edited in place to rename the file; the instance cells are computed and take
    // no input.
    EXPECT_TRUE(model()->item(r, 0)->isEditable());
    EXPECT_FALSE(model()->item(r, 1)->isEditable());
  }

  // A failed open leaves no document (values and structure change at once):
  // the list empties.
  EXPECT_FALSE(open(wexa_test::temp_path(QStringLiteral("missing.tvk"))));
  EXPECT_EQ(model()->rowCount(), 0);
  EXPECT_EQ(header_labels(), QStringList{"Attached KBF Files"});
}

TEST_F(JTAG_TEST, CommandsAreEnabledBySelectionAndChain)
{
  const QString kbf = wexa_test::write_temp_file(QStringLiteral("a.kbf"), kbf_bytes("00000000,00000000"));
  open_setup(write_setup_with_nodes("actions.tvk", 1,
                                    [&](KRN_TX_SESSION& s)
                                    {
                                      // The second argument is the name each entry is given, so a
                                      // single file on disk yields three entries, f0.kbf to
                                      // f2.kbf.
                                      for (int i = 0; i < 3; ++i)
                                        EXPECT_TRUE(s.embed_kbf_file(QFile::encodeName(kbf).constData(),
                                                                     ("f" + std::to_string(i) + ".kbf").c_str()));
                                    }));
  // Delete needs at least one row, Rename and Extract exactly one, and Program exactly one
  // together with a named chain. Extract has no column of its own, since it is checked against
  // m_rename.
  struct ROW
  {
    const char* m_name;
    std::vector<int> m_rows;
    bool m_chain_named;
    bool m_delete, m_rename, m_program;
  } rows[] = {
      {"nothing selected", {}, true, false, false, false},
      {"one row", {1}, true, true, true, true},
      {"two rows", {0, 2}, true, true, false, false},
      {"one row, no chain", {1}, false, true, true, false},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    // No hint is sent for these two names, so they are put in place before the selection changes
    // and the action states are read.
    session()->set_jtag_chain_name(row.m_chain_named ? HARDWARE : "");
    session()->set_jtag_device_name(DEVICE);
    select_rows(row.m_rows);
    EXPECT_EQ(action(LMTQ_KBF_DELETE_ACTION)->isEnabled(), row.m_delete);
    EXPECT_TRUE(action(LMTQ_KBF_ATTACH_ACTION)->isEnabled());
    EXPECT_EQ(action(LMTQ_KBF_RENAME_ACTION)->isEnabled(), row.m_rename);
    EXPECT_EQ(action(LMTQ_KBF_EXTRACT_ACTION)->isEnabled(), row.m_rename);
    EXPECT_EQ(action(LMTQ_KBF_PROGRAM_ACTION)->isEnabled(), row.m_program);
  }
  // The list's context menu: Delete, a separator, then Attach, Rename, Extract and Program.
  const QList<QAction*> menu = pane()->get_kbf_tree()->actions();
  ASSERT_EQ(menu.size(), 6);
  EXPECT_EQ(menu[0], action(LMTQ_KBF_DELETE_ACTION));
  EXPECT_TRUE(menu[1]->isSeparator());
  EXPECT_EQ(menu[2], action(LMTQ_KBF_ATTACH_ACTION));
  EXPECT_EQ(menu[3], action(LMTQ_KBF_RENAME_ACTION));
  EXPECT_EQ(menu[4], action(LMTQ_KBF_EXTRACT_ACTION));
  EXPECT_EQ(menu[5], action(LMTQ_KBF_PROGRAM_ACTION));
}

TEST_F(JTAG_TEST, RenameDeleteAndExtract)
{
  // Entry 0 comes with the setup and entry 1 is added through the manager, so the rename and the
  // extraction below work on an index other than 0.
  open_setup(setup_with_embedded_file("00000000,00000000"));
  const QByteArray bytes = kbf_bytes("00000000,00000000");
  QString display;
  const QString second = wexa_test::write_temp_file(QStringLiteral("second.kbf"), bytes);
  ASSERT_TRUE(manager()->embed_kbf_file(second, &display));
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_RESET | WEXA_UPDATE_JTAG));
  pump();
  ASSERT_EQ(model()->rowCount(), 2);

  // Renaming in place; an empty name keeps the stored one.
  model()->item(1, 0)->setText(QStringLiteral("renamed.kbf"));
  EXPECT_STREQ(session()->get_embedded_kbf_filename_at(1), "renamed.kbf");
  model()->item(1, 0)->setText(QString());
  EXPECT_STREQ(session()->get_embedded_kbf_filename_at(1), "renamed.kbf");

  // Extracting writes the embedded bytes; a path that cannot be written says so.
  const QString out = wexa_test::temp_path(QStringLiteral("out.kbf"));
  // One answer for each time the dialog opens: first a path that can be written, then one in a
  // folder that does not exist, so the second extraction fails.
  QStringList answers{out, wexa_test::temp_path(QStringLiteral("missing/dir/out.kbf"))};
  LMTQ_FILE_DLG::set_runner(
      [&](LMTQ_FILE_DLG& dialog, QStringList* files)
      {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Extract KBF File"));
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        *files = QStringList{answers.takeFirst()};
        return static_cast<int>(QDialog::Accepted);
      });
  select_rows({1});
  action(LMTQ_KBF_EXTRACT_ACTION)->trigger();
  EXPECT_EQ(file_bytes(out), bytes);
  // The expected message is registered before the trigger, since the action shows it while it
  // runs.
  wexa_test::responder().expect(268006, MSG_ANSWER_OK);
  action(LMTQ_KBF_EXTRACT_ACTION)->trigger();

  // Deleting asks nothing.
  select_rows({0, 1});
  action(LMTQ_KBF_DELETE_ACTION)->trigger();
  EXPECT_EQ(session()->get_embedded_kbf_file_count(), 0);
  EXPECT_EQ(model()->rowCount(), 0);
  EXPECT_TRUE(session()->is_modified());
}

TEST_F(JTAG_TEST, EmbeddedFileComesBackThroughSaveAndReopen)
{
  const QString path =
      write_setup_with_nodes("round.tvk", 1, [](KRN_TX_SESSION& s) { ASSERT_TRUE(s.commit_session()); });
  open_setup(path);
  // The file carries the record of instance 0 as it is now. Nothing sets the entry's record text
  // in this test, so "compatible" below means that attaching took it out of the file.
  const QByteArray bytes = kbf_bytes(key_of(session(), 0));
  // The name holds a space and a letter outside ASCII, so the trip through the setup file also
  // checks how names are encoded.
  const QString kbf = wexa_test::write_temp_file(QStringLiteral("ÿ design.kbf"), bytes);
  LMTQ_FILE_DLG::set_runner(
      [&](LMTQ_FILE_DLG& dialog, QStringList* files)
      {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Attach KBF File"));
        EXPECT_EQ(dialog.nameFilters(), (QStringList{"Kelbit Files (*.kbf)", "*.kbf", "Kelrom File (*.krf)", "*.krf"}));
        *files = QStringList{kbf};
        return static_cast<int>(QDialog::Accepted);
      });
  action(LMTQ_KBF_ATTACH_ACTION)->trigger();
  pump();
  ASSERT_EQ(model()->rowCount(), 1);
  EXPECT_EQ(row_texts(0), (QStringList{"ÿ design.kbf", "compatible"}));
  ASSERT_TRUE(m_frame->save_file(path));

  // A new frame, so what the list shows afterwards was read from the saved file and not kept in
  // memory.
  make_frame();
  show_frame();
  ASSERT_TRUE(open(path));
  ASSERT_EQ(model()->rowCount(), 1);
  EXPECT_EQ(row_texts(0), (QStringList{"ÿ design.kbf", "compatible"}));
  const QString out = wexa_test::temp_path(QStringLiteral("back.kbf"));
  // Replaces the runner above, which would answer with the attached file and expect the title of
  // the attach dialog.
  LMTQ_FILE_DLG::set_runner(
      [&](LMTQ_FILE_DLG&, QStringList* files)
      {
        *files = QStringList{out};
        return static_cast<int>(QDialog::Accepted);
      });
  select_rows({0});
  action(LMTQ_KBF_EXTRACT_ACTION)->trigger();
  EXPECT_EQ(file_bytes(out), bytes);
}

// ---------------------------------------------------------------- programming

TEST_F(JTAG_TEST, ProgrammingAnEmbeddedFileProgramsTheDeviceAndLeavesTheSetupAsItWas)
{
  // Two records, one to a line, in hexadecimal; the device must end up with both, in this order.
  const QByteArray identification = "0000ABCD,12345678\n00001234,9ABCDEF0";
  // Run once for a setup that names no file and once for one that names its own, as neither may be
  // touched by programming an embedded file.
  for (const char* kept_name : {"", "board.kbf"})
  {
    SCOPED_TRACE(kept_name);
    // The device belongs to the simulated chain and outlives the frame. Without this the second
    // round would find the first round's image and pass without any programming.
    QLS_SIM_CHAIN::get_chain()->find_device(HARDWARE, DEVICE)->m_image.clear();
    const QString path = setup_with_embedded_file(identification, kept_name);
    open_setup(path);
    // As the frame writes it.
    ASSERT_TRUE(m_frame->save_file(path));
    // The reference is taken after a save by the frame, because the setup written by the helper
    // need not match that byte for byte.
    const QByteArray saved_before = file_bytes(path);
    QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
    select_rows({0});
    ASSERT_TRUE(action(LMTQ_KBF_PROGRAM_ACTION)->isEnabled());
    action(LMTQ_KBF_PROGRAM_ACTION)->trigger();

    // Programming from a file of a private folder; the setup still names its own.
    ASSERT_TRUE(pane()->is_programming());
    // The path is kept now because the checks after programming need it to show that the file is
    // gone.
    const QString temp = pane()->get_kbf_temp_file_path();
    EXPECT_EQ(QFileInfo(temp).fileName(), QStringLiteral(".vorenta_reserved_tvk_temp.kbf"));
    EXPECT_NE(QFileInfo(temp).absolutePath(), QDir::current().absolutePath());
    EXPECT_TRUE(QFileInfo::exists(temp));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(".vorenta_reserved_tvk_temp.kbf")));
    EXPECT_STREQ(session()->get_kbf_file_name(), kept_name);
    EXPECT_FALSE(action(LMTQ_KBF_PROGRAM_ACTION)->isEnabled()) << "one at a time";
    EXPECT_TRUE(QLS_SIM_CHAIN::get_chain()->is_busy(HARDWARE));
    // The same value on_jtag_notify gives for a busy chain in the first test; after the end the
    // last hint is 0x10, its value for a change without the busy bits.
    EXPECT_EQ(hints_of(spy).front(), 0x810u) << "the instance manager waits for JTAG";

    finish_programming();
    EXPECT_EQ(image(), (std::vector<QLS_IMAGE_ENTRY>{{0x0000ABCD, 0x12345678}, {0x00001234, 0x9ABCDEF0}}));
    EXPECT_FALSE(QFileInfo::exists(temp));
    // The folder was made for this one programming, so it has to go together with the file.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(temp).absolutePath()));
    EXPECT_FALSE(QLS_SIM_CHAIN::get_chain()->is_busy(HARDWARE));
    EXPECT_EQ(pane()->get_status_text(), QStringLiteral("JTAG ready"));
    EXPECT_EQ(hints_of(spy).back(), 0x10u);
    EXPECT_STREQ(session()->get_kbf_file_name(), kept_name);
    EXPECT_FALSE(session()->is_modified());
    // Saving again and comparing bytes catches traces that the modified flag and the file name
    // would not show, such as a temporary path left in the setup.
    ASSERT_TRUE(m_frame->save_file(path));
    EXPECT_EQ(file_bytes(path), saved_before);
  }
}

// While an acquisition runs the header says so, and says the chain is ready
// again when it ends.
TEST_F(JTAG_TEST, TheHeaderSaysAnAcquisitionIsInProgressWhileOneRuns)
{
  open_setup(write_setup_with_nodes(QStringLiteral("run.tvk"), 1,
                                    [](KRN_TX_SESSION& s)
                                    {
                                      s.set_jtag_chain_name(HARDWARE);
                                      s.set_jtag_device_name(DEVICE);
                                    }));
  EXPECT_EQ(pane()->get_status_text(), QStringLiteral("JTAG ready"));
  // With the manual driver the acquisition moves on just when told to, so the test can stop in the
  // middle and read the header while one is running.
  QLS_CONTROL::set_driver(QLS_DRIVER_MANUAL);
  ASSERT_TRUE(action(LMTQ_RUN_ANALYSIS_ACTION)->isEnabled());
  action(LMTQ_RUN_ANALYSIS_ACTION)->trigger();
  // The library's first status: the acquisition has started.
  ASSERT_TRUE(QLS_CONTROL::advance());
  pump();
  ASSERT_EQ(QLS_CONTROL::get_acquisition_count(), 1);
  EXPECT_EQ(pane()->get_status_text(), QStringLiteral("Acquisition in progress"));
  // Takes the acquisition through its remaining steps at once; the count falls from one to zero
  // and the header must follow.
  QLS_CONTROL::run_to_end();
  pump();
  EXPECT_EQ(QLS_CONTROL::get_acquisition_count(), 0);
  EXPECT_EQ(pane()->get_status_text(), QStringLiteral("JTAG ready"));
}

// A device name longer than its list is wide ends in an ellipsis, and the
// list's tool tip names it whole; once it fits, the tool tip is the list's own.
TEST_F(JTAG_TEST, ADeviceNameTooLongForItsListIsNamedWholeInTheToolTip)
{
  open_setup(write_setup_with_nodes(QStringLiteral("long.tvk"), 1,
                                    [](KRN_TX_SESSION& s)
                                    {
                                      s.set_jtag_chain_name(HARDWARE);
                                      s.set_jtag_device_name(DEVICE);
                                    }));
  QComboBox* device = pane()->get_device_combo();
  ASSERT_EQ(device->currentText(), QString::fromLatin1(DEVICE));
  // A tool tip of the list's own is set first, so the test can tell whether it returns once the
  // name fits again.
  device->setToolTip(QStringLiteral("the device"));
  // Half the width of the text alone cannot hold the name, whatever the font is.
  device->setFixedWidth(device->fontMetrics().horizontalAdvance(QString::fromLatin1(DEVICE)) / 2);
  // Grabbing renders the widget at once, so its painting code runs for the new width without
  // waiting for the event loop.
  device->grab();
  EXPECT_EQ(device->toolTip(), QString::fromLatin1(DEVICE));
  // Four times the text width leaves ample room for the combo's frame and arrow beside the name.
  device->setFixedWidth(4 * device->fontMetrics().horizontalAdvance(QString::fromLatin1(DEVICE)));
  device->grab();
  EXPECT_EQ(device->toolTip(), QStringLiteral("the device"));
}

TEST_F(JTAG_TEST, AFailedProgrammingLeavesDeviceAndSetupUnchanged)
{
  // A recognisable image that none of the files below contains, so any write to the device would
  // show.
  const std::vector<QLS_IMAGE_ENTRY> before = {{1, 2}};
  // The fault is applied after programming has started. A null one means that the file itself is
  // the fault: its identification text holds no record.
  struct ROW
  {
    const char* m_name;
    std::function<void(JTAG_TEST*)> m_fault;
  } rows[] = {
      {"JTAG error while programming", [](JTAG_TEST*) { QLS_SIM_CHAIN::get_chain()->set_comm_error(HARDWARE, 6); }},
      {"stopped by the user", [](JTAG_TEST* t) { t->pane()->get_stop_button()->click(); }},
      {"no image in the file", nullptr},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    // The chain keeps its error from one row to the next; left in place, the first row's error
    // would also decide the rows after it.
    QLS_SIM_CHAIN::get_chain()->set_comm_error(HARDWARE, 0);
    QLS_SIM_CHAIN::get_chain()->find_device(HARDWARE, DEVICE)->m_image = before;
    const QString path = setup_with_embedded_file(row.m_fault ? "0000ABCD,12345678" : "no image", "board.kbf");
    open_setup(path);
    ASSERT_TRUE(m_frame->save_file(path));
    const QByteArray saved_before = file_bytes(path);
    select_rows({0});
    action(LMTQ_KBF_PROGRAM_ACTION)->trigger();
    // The file without an image also gets this far, so its failure comes out during programming
    // and not when the action is triggered.
    ASSERT_TRUE(pane()->is_programming());
    const QString temp = pane()->get_kbf_temp_file_path();
    if (row.m_fault)
      row.m_fault(this);
    finish_programming();
    EXPECT_EQ(image(), before);
    // A stop by the user ends with the same status text as a real error on the chain.
    EXPECT_EQ(pane()->get_status_text(), QStringLiteral("JTAG communication error"));
    EXPECT_FALSE(QFileInfo::exists(temp));
    // Failure has to clean up like success does: no temporary file, nothing pending, the chain
    // free again and the setup still naming board.kbf.
    EXPECT_FALSE(pane()->is_kbf_program_pending());
    EXPECT_FALSE(QLS_SIM_CHAIN::get_chain()->is_busy(HARDWARE));
    EXPECT_STREQ(session()->get_kbf_file_name(), "board.kbf");
    EXPECT_FALSE(session()->is_modified());
    ASSERT_TRUE(m_frame->save_file(path));
    EXPECT_EQ(file_bytes(path), saved_before);
  }
}

TEST_F(JTAG_TEST, ProgramButtonProgramsTheNamedFile)
{
  const QString kbf = wexa_test::write_temp_file(QStringLiteral("top.kbf"), kbf_bytes("00000042,00000043"));
  open_setup(write_setup_with_nodes("button.tvk", 1,
                                    [&](KRN_TX_SESSION& s)
                                    {
                                      s.set_jtag_chain_name(HARDWARE);
                                      s.set_jtag_device_name(DEVICE);
                                    }));
  EXPECT_FALSE(pane()->get_program_button()->isEnabled()) << "no file named";
  // setText does not emit editingFinished, which QLineEdit sends when the user leaves the field or
  // presses Enter. Emitting it stands for that, and it is what stores the name in the session.
  pane()->get_file_edit()->setText(kbf);
  pane()->get_file_edit()->editingFinished();
  EXPECT_STREQ(session()->get_kbf_file_name(), QFile::encodeName(kbf).constData());
  ASSERT_TRUE(pane()->get_program_button()->isEnabled());
  pane()->get_program_button()->click();
  // The two buttons change places while programming runs; once it has ended, the program button is
  // enabled again.
  EXPECT_FALSE(pane()->get_program_button()->isEnabled());
  EXPECT_TRUE(pane()->get_stop_button()->isEnabled());
  finish_programming();
  // The record text "00000042,00000043" is read as hexadecimal, key first and CRC second.
  EXPECT_EQ(image(), (std::vector<QLS_IMAGE_ENTRY>{{0x42, 0x43}}));
  EXPECT_TRUE(pane()->get_program_button()->isEnabled());

  // The device is not on the chain: no programming.
  session()->set_jtag_device_name("@9: none");
  // The name was set straight in the session, so this hint is what makes the pane look at it
  // again.
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_JTAG));
  pump();
  EXPECT_FALSE(pane()->get_program_button()->isEnabled());
  EXPECT_EQ(pane()->get_status_text(), QStringLiteral("Selected device not found"));
}

TEST_F(JTAG_TEST, ProgrammingIsOfferedOnlyOnAChainThatCanTakeIt)
{
  // The file exists and is named for all rows, so whatever disables the button in a row comes from
  // the chain and not from the file.
  const QString kbf = wexa_test::write_temp_file(QStringLiteral("top.kbf"), kbf_bytes("00000042,00000043"));
  // Each row gives the stored names, an optional change to the chain, and the button state and
  // status expected from them. A busy chain blocks programming but keeps the status "JTAG ready".
  // An empty hardware name comes right after the working row: the combo may still show HARDWARE
  // then, so the answer has to go by the stored name.
  struct ROW
  {
    const char* m_name;
    const char* m_hardware;
    const char* m_device;
    std::function<void()> m_chain;
    bool m_program;
    const char* m_status;
  } rows[] = {
      {"ready", HARDWARE, DEVICE, nullptr, true, "JTAG ready"},
      {"no hardware chosen", "", DEVICE, nullptr, false, "No devices detected"},
      {"hardware not on the chain", "SimBlaster [USB-9]", DEVICE, nullptr, false, "No devices detected"},
      {"no device chosen", HARDWARE, "", nullptr, false, "No device is selected"},
      {"device not on the chain", HARDWARE, "@7: none", nullptr, false, "Selected device not found"},
      {"no device answers", HARDWARE, DEVICE, [] { QLS_SIM_CHAIN::get_chain()->set_no_device(HARDWARE, true); }, false,
       "No devices detected"},
      {"chain busy", HARDWARE, DEVICE, [] { QLS_SIM_CHAIN::get_chain()->set_busy(HARDWARE, true); }, false,
       "JTAG ready"},
      {"communication error", HARDWARE, DEVICE, [] { QLS_SIM_CHAIN::get_chain()->set_comm_error(HARDWARE, 2); }, false,
       "JTAG communication error"},
  };
  open_setup(write_setup_with_nodes("states.tvk", 1));
  ASSERT_TRUE(manager()->set_jtag_chain(kbf));
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    QLS_SIM_CHAIN* chain = QLS_SIM_CHAIN::get_chain();
    // The frame and the chain serve all rows, so the three states a row may set are cleared before
    // its own is applied.
    chain->set_no_device(HARDWARE, false);
    chain->set_busy(HARDWARE, false);
    chain->set_comm_error(HARDWARE, 0);
    if (row.m_chain)
      row.m_chain();
    session()->set_jtag_chain_name(row.m_hardware);
    session()->set_jtag_device_name(row.m_device);
    // Sent last, when both the chain and the stored names are as the row wants them, so that the
    // pane evaluates the two together.
    manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_JTAG));
    pump();
    EXPECT_EQ(pane()->get_program_button()->isEnabled(), row.m_program);
    EXPECT_EQ(pane()->get_status_text(), QString::fromLatin1(row.m_status));
  }
}

// ---------------------------------------------------------------- the manager's visibility

TEST_F(JTAG_TEST, HidingTheManagerGivesItsHeightToThePanesBelow)
{
  open_setup(write_setup_with_nodes("toggle.tvk", 1));
  QPushButton* button = pane()->get_kbf_manager_button();
  EXPECT_EQ(button->text(), QStringLiteral(">>"));
  EXPECT_EQ(button->toolTip(), QStringLiteral("Toggle the KBF Manager"));
  // The setup has no stored visibility yet, and the manager starts hidden.
  EXPECT_TRUE(pane()->get_kbf_tree()->isHidden());

  button->click();
  pump();
  EXPECT_EQ(button->text(), QStringLiteral("<<"));
  EXPECT_FALSE(pane()->get_kbf_tree()->isHidden());
  // The choice is stored with the session, as 1 when shown and 0 when hidden.
  EXPECT_EQ(session()->get_global_data("kbf manager visible"), 1);
  // Gives the JTAG pane 300 pixels and the pane below the rest, with the total unchanged: sizes of
  // 200 and 400 become 300 and 300. The list then has a height worth giving away.
  layout()->setSizes({300, layout()->sizes().value(1) + layout()->sizes().value(0) - 300});
  pump();
  // Read back after the loop has run, since the splitter may adjust the sizes asked for to what
  // its panes allow.
  const QList<int> shown = layout()->sizes();
  ASSERT_GE(shown.size(), 2);
  EXPECT_EQ(layout()->sizes(), shown) << "showing leaves the splitters";

  // Taken before the click, because it is the amount the hidden list must hand over. With panes of
  // 300 and 300 and a list of 120, hiding it gives 180 and 420.
  const int list_height = pane()->get_kbf_tree()->height();
  ASSERT_GT(list_height, 0);
  button->click();
  pump();
  EXPECT_EQ(button->text(), QStringLiteral(">>"));
  EXPECT_EQ(session()->get_global_data("kbf manager visible"), 0);
  EXPECT_EQ(layout()->sizes().value(0), shown.value(0) - list_height);
  EXPECT_EQ(layout()->sizes().value(1), shown.value(1) + list_height);
  const std::vector<int> stored = session()->get_global_data_array("jtag widget size");
  ASSERT_EQ(stored.size(), 2u);
  // The second stored number is the pane's height after the list is gone, so the smaller size is
  // the one remembered.
  EXPECT_EQ(stored[1], shown.value(0) - list_height);
}

}  // namespace
