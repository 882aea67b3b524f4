// The mnemonic table dialogs over a document in a frame: in-place editing and
// its pattern cleaning, the order of entries, Add Table's checks, OK writing
// the copy back as one undo step, and Import Table from other setup files.
#include "dialogs/wexa_mnemonic_dlg.h"
#include "dialogs/wexa_mnemonic_import_dlg.h"
#include "dialogs/wexa_trigger_value_dlg.h"
#include "view/wexa_waveform_dialogs.h"

#include <view_fixture.h>
#include <wexa_mnemonic_text.h>
#include <wexa_test_support.h>

#include <kernov/krn_data.h>
#include <lumtor/lmtq_file_dlg.h>
#include <lumtor/lmtq_line_edit_browse_button.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <functional>

namespace
{

constexpr int NO_NAME = 268023;
constexpr int OUT_OF_RANGE = 268126;
constexpr int NOTHING_TO_DELETE = 268026;
constexpr int OVERWRITE = 268075;
constexpr int FILE_NOT_FOUND = 268081;
constexpr int INVALID_FILE = 268082;
constexpr int ENTRY_NOT_ADDED = 268135;

// The document's tables: "fsm" (2 bits: IDLE 00, RUN 01) and "ops" (4 bits:
// NOP 0000); the bus "state" (the group of rows 1 and 2) shows "ops".
void add_tables(KRN_TX_SESSION& session)
{
  KRN_DATA_MNEMONICS* mnemonics = session.get_data_session()->get_mnemonics();
  KRN_DATA_MNEMONICS_TABLE* fsm = mnemonics->create_table("fsm", 2);
  ASSERT_TRUE(fsm->add_entry("IDLE", "00"));
  ASSERT_TRUE(fsm->add_entry("RUN", "01"));
  KRN_DATA_MNEMONICS_TABLE* ops = mnemonics->create_table("ops", 4);
  ASSERT_TRUE(ops->add_entry("NOP", "0000"));
  KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
  EXPECT_TRUE(session.get_signal_set_at(0)->set_clock("clk", false));
  for (const char* name : {"go", "state[1]", "state[0]"})
    ASSERT_GE(trigger->insert_node(name, KRN_STYPE_UNKNOWN, KRN_TAP_PRE_SYNTHESIS, false), 0);
  ASSERT_TRUE(trigger->group_node(1, 2, 0));
  ASSERT_TRUE(trigger->set_group_node_name(1, "state"));
  ASSERT_TRUE(trigger->set_group_display_type(1, KRN_GTYPE_MNEMONICS));
  ASSERT_TRUE(trigger->set_group_mnemonics_table_name(1, "ops"));
}

QStringList copy_text(const WEXA_MNEMONIC_DLG& dialog)
{
  QStringList out;
  for (const auto& t : dialog.get_tables())
  {
    QString line = QStringLiteral("%1/%2:").arg(t->m_name).arg(t->m_width);
    for (const WEXA_MNEMONIC_ENTRY& e : t->m_entries)
      line += QStringLiteral(" %1=%2").arg(e.m_pattern, e.m_symbol);
    out << line;
  }
  return out;
}

// The entry view's rows as "pattern|symbol".
QStringList rows_text(const WEXA_MNEMONIC_DLG& dialog)
{
  QStringList out;
  QStandardItemModel* model = dialog.get_view()->get_model();
  for (int row = 0; row < model->rowCount(); ++row)
    out << model->item(row, 0)->text() + '|' + model->item(row, 1)->text();
  return out;
}

class MNEMONIC_DIALOG_TEST : public VIEW_TEST
{
protected:
  void SetUp() override { wexa_set_view_dialogs(&m_dialogs); }
  void TearDown() override
  {
    wexa_set_view_dialogs(nullptr);
    VIEW_TEST::TearDown();
  }
  void open_tables()
  {
    m_path = write_setup(QStringLiteral("tables.tvk"), 1, add_tables);
    make_frame();
    show_frame();
    ASSERT_TRUE(open(m_path));
    show_page(1);
    session()->clear_modified();
    manager()->update_modified_flag();
    manager()->get_tx_instance()->clear_undo();
  }
  KRN_DATA_MNEMONICS* document_tables() const { return session()->get_data_session()->get_mnemonics(); }
  std::unique_ptr<WEXA_MNEMONIC_DLG> make_dialog()
  {
    auto dialog = std::make_unique<WEXA_MNEMONIC_DLG>(view(), manager());
    dialog->create_controls();
    dialog->load_tables();
    return dialog;
  }
  // Runs `open`, which opens a modal dialog of type DIALOG; `work` works it
  // and may close it (it is cancelled when still open).
  template <class DIALOG>
  static void inside(const std::function<void()>& open, const std::function<void(DIALOG*)>& work)
  {
    bool reached = false;
    QTimer::singleShot(0,
                       [&]()
                       {
                         DIALOG* dialog = qobject_cast<DIALOG*>(QApplication::activeModalWidget());
                         reached = dialog != nullptr;
                         if (dialog)
                           work(dialog);
                         if (QWidget* still = QApplication::activeModalWidget())
                           if (QDialog* d = qobject_cast<QDialog*>(still))
                             d->reject();
                       });
    open();
    EXPECT_TRUE(reached) << "the dialog did not open";
  }
  // Types text into a cell of the entry view, as a click into the selected
  // cell and Return do.
  static void type_into(WEXA_MNEMONIC_DLG& dialog, int row, int column, const QString& text)
  {
    WEXA_MNEMONIC_TABLE_VIEW* entries = dialog.get_view();
    const QModelIndex index = entries->get_model()->index(row, column);
    entries->setCurrentIndex(index);
    entries->edit(index);
    QLineEdit* editor = entries->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate ends the edit from the event loop.
    QCoreApplication::processEvents();
  }

  QString m_path;
  WEXA_WAVEFORM_DIALOGS m_dialogs;
};

}  // namespace

// ---------------------------------------------------------------- the copy and its view

TEST_F(MNEMONIC_DIALOG_TEST, loading_copies_the_tables_in_pattern_order_unmodified)
{
  open_tables();
  auto dialog = make_dialog();
  EXPECT_EQ(dialog->windowTitle(), "Mnemonic Table Setup");
  EXPECT_EQ(copy_text(*dialog), QStringList({"fsm/2: 00=IDLE 01=RUN", "ops/4: 0000=NOP"}));
  EXPECT_FALSE(dialog->is_modified());
  EXPECT_EQ(dialog->get_current_table()->m_name, "fsm");
  EXPECT_EQ(rows_text(*dialog), QStringList({"00|IDLE", "01|RUN", "<<new>>|<<new>>"}));
  EXPECT_TRUE(dialog->get_delete_table_button()->isEnabled());
  EXPECT_TRUE(dialog->get_add_entry_button()->isEnabled());
  EXPECT_FALSE(dialog->get_delete_entry_button()->isEnabled());
  // Selecting an entry enables Delete Entry, the "<<new>>" row does not.
  dialog->get_view()->setCurrentIndex(dialog->get_view()->get_model()->index(1, 0));
  EXPECT_TRUE(dialog->get_delete_entry_button()->isEnabled());
  dialog->get_view()->setCurrentIndex(dialog->get_view()->get_model()->index(2, 1));
  EXPECT_FALSE(dialog->get_delete_entry_button()->isEnabled());
  // The combo chooses the table shown.
  dialog->get_table_combo()->setCurrentIndex(1);
  EXPECT_EQ(rows_text(*dialog), QStringList({"0000|NOP", "<<new>>|<<new>>"}));

  // A new entry goes before the first one not smaller than its pattern.
  WEXA_MNEMONIC_SET* ops = dialog->find_table("ops");
  ASSERT_TRUE(dialog->insert_entry(ops, "0011", "B", 4));
  ASSERT_TRUE(dialog->insert_entry(ops, "0001", "A", 4));
  ASSERT_TRUE(dialog->insert_entry(ops, "0001", "C", 4));
  EXPECT_FALSE(dialog->insert_entry(ops, "01", "W", 2)) << "another width";
  EXPECT_EQ(copy_text(*dialog)[1], "ops/4: 0000=NOP 0001=C 0001=A 0011=B");
  EXPECT_TRUE(dialog->is_modified());
  EXPECT_FALSE(dialog->delete_entry(ops, 4));
  EXPECT_TRUE(dialog->delete_entry(ops, 0));
  EXPECT_INTERNAL_ERROR(dialog->delete_entry(nullptr, 0), "this_set != NULL");
  // Deleting every table leaves nothing to delete.
  dialog->on_delete();
  dialog->on_delete();
  EXPECT_TRUE(dialog->get_tables().empty());
  EXPECT_FALSE(dialog->get_delete_table_button()->isEnabled());
  EXPECT_FALSE(dialog->get_add_entry_button()->isEnabled());
  EXPECT_EQ(dialog->get_view()->get_model()->rowCount(), 0);
  wexa_test::responder().expect(NOTHING_TO_DELETE, MSG_ANSWER_OK);
  dialog->on_delete();
}

// Typed into a cell: (width, column, row, typed) give (pattern, symbol) of
// the entry; -1 is the "<<new>>" row.
TEST_F(MNEMONIC_DIALOG_TEST, typed_cells_become_clean_patterns_and_symbols)
{
  open_tables();
  struct CASE
  {
    int m_width;
    int m_column;
    int m_row;
    const char* m_typed;
    const char* m_pattern;
    const char* m_symbol;
  };
  const CASE cases[] = {
      {6, 0, -1, "1h0x", "001H0X", "<enter symbol>"},
      // L is a pattern letter like the others.
      {5, 0, -1, "10L1", "010L1", "<enter symbol>"},
      {8, 0, -1, "1x0x1x0x1", "XXXXXXXX", "<enter symbol>"},
      {3, 0, -1, "a1-b 0?", "010", "<enter symbol>"},
      {4, 0, -1, "rfe", "0RFE", "<enter symbol>"},
      {4, 1, -1, "GO", "XXXX", "GO"},
      {4, 1, -1, "", "XXXX", "<enter symbol>"},
      // An existing entry (0101=OLD): its symbol, emptied or typed over, and
      // its pattern.
      {4, 1, 0, "", "0101", "<enter symbol>"},
      {4, 1, 0, "NEW", "0101", "NEW"},
      {4, 0, 0, "11", "0011", "OLD"},
  };
  for (const CASE& c : cases)
  {
    auto dialog = make_dialog();
    ASSERT_TRUE(dialog->add_table("t", c.m_width));
    WEXA_MNEMONIC_SET* table = dialog->find_table("t");
    if (c.m_row >= 0)
    {
      ASSERT_TRUE(dialog->insert_entry(table, "0101", "OLD", 4));
    }
    dialog->show_table_entries(table);
    const int row = c.m_row >= 0 ? c.m_row : table->get_count();
    type_into(*dialog, row, c.m_column, QString::fromUtf8(c.m_typed));
    ASSERT_EQ(table->get_count(), 1) << c.m_typed;
    EXPECT_EQ(table->m_entries[0].m_pattern, c.m_pattern) << c.m_typed;
    EXPECT_EQ(table->m_entries[0].m_symbol, c.m_symbol) << c.m_typed;
    // The view shows the entry and a fresh "<<new>>" row.
    EXPECT_EQ(rows_text(*dialog),
              QStringList({QStringLiteral("%1|%2").arg(c.m_pattern, c.m_symbol), "<<new>>|<<new>>"}))
        << c.m_typed;
  }
}

// An edited pattern goes to its ordered place, and the view with it.
TEST_F(MNEMONIC_DIALOG_TEST, an_edited_pattern_keeps_the_entries_in_order)
{
  open_tables();
  auto dialog = make_dialog();
  WEXA_MNEMONIC_SET* fsm = dialog->find_table("fsm");
  type_into(*dialog, 0, 0, "11");
  EXPECT_EQ(copy_text(*dialog)[0], "fsm/2: 01=RUN 11=IDLE");
  EXPECT_EQ(rows_text(*dialog), QStringList({"01|RUN", "11|IDLE", "<<new>>|<<new>>"}));
  EXPECT_EQ(dialog->get_view()->currentIndex().row(), 1) << "the edited entry stays current";
  // The "<<new>>" text left as it is adds nothing.
  type_into(*dialog, 2, 0, "<<new>>");
  EXPECT_EQ(fsm->get_count(), 2);
}

// ---------------------------------------------------------------- Add Table

TEST_F(MNEMONIC_DIALOG_TEST, add_table_takes_a_name_and_a_width_from_1_to_1024)
{
  open_tables();
  struct CASE
  {
    const char* m_name;
    const char* m_width;
    int m_refusal;  // 0: accepted
    int m_parsed;
  };
  const CASE cases[] = {
      {"", "8", NO_NAME, 0},
      {"  ", "8", NO_NAME, 0},
      {"T", "0", OUT_OF_RANGE, 0},
      {"T", "1025", OUT_OF_RANGE, 0},
      {"T", "abc", OUT_OF_RANGE, 0},
      {"T", "8abc", OUT_OF_RANGE, 0},
      {"T", "-1", OUT_OF_RANGE, 0},
      {"T", "", OUT_OF_RANGE, 0},
      {"T", " 8", 0, 8},
      {"T", "1024", 0, 1024},
      {"T", "1", 0, 1},
  };
  for (const CASE& c : cases)
  {
    WEXA_MNEMONIC_NEW_TABLE_DLG dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Add Table");
    EXPECT_EQ(dialog.get_width_edit()->text(), "1");
    dialog.get_name_edit()->setText(QString::fromLatin1(c.m_name));
    dialog.get_width_edit()->setText(QString::fromLatin1(c.m_width));
    if (c.m_refusal)
      wexa_test::responder().expect(c.m_refusal, MSG_ANSWER_OK);
    dialog.accept();
    EXPECT_EQ(dialog.result(), c.m_refusal ? 0 : 1) << c.m_name << c.m_width;
    EXPECT_EQ(dialog.get_width(), c.m_parsed) << c.m_width;
  }
  EXPECT_EQ(wexa_test::responder().asked().back().m_text, "Enter a value between 1 and 1024");

  // Through Mnemonic Table Setup: the name carries the width as read.
  auto setup = make_dialog();
  for (int i = 0; i < 2; ++i)
    inside<WEXA_MNEMONIC_NEW_TABLE_DLG>([&] { setup->on_new(); },
                                        [](WEXA_MNEMONIC_NEW_TABLE_DLG* add)
                                        {
                                          add->get_name_edit()->setText("Opcodes");
                                          add->get_width_edit()->setText(" 8");
                                          add->accept();
                                        });
  EXPECT_EQ(copy_text(*setup).last(), "Opcodes : width = 8/8:") << "the second is the same name: nothing added";
  EXPECT_EQ(setup->get_tables().size(), 3u);
  EXPECT_EQ(setup->get_table_combo()->currentText(), "Opcodes : width = 8");
  EXPECT_EQ(setup->get_current_table()->m_name, "Opcodes : width = 8");
  inside<WEXA_MNEMONIC_NEW_TABLE_DLG>([&] { setup->on_new(); }, [](WEXA_MNEMONIC_NEW_TABLE_DLG*) {});
  EXPECT_EQ(setup->get_tables().size(), 3u) << "Cancel adds nothing";
}

// ---------------------------------------------------------------- OK

TEST_F(MNEMONIC_DIALOG_TEST, ok_writes_a_changed_copy_as_one_undo_step)
{
  open_tables();
  const KRN_DATA_MNEMONICS before = *document_tables();
  QAction* undo = action(LMTQ_UNDO_ACTION);

  // Nothing changed: nothing written, the document stays unmodified.
  auto unchanged = make_dialog();
  unchanged->get_table_combo()->setCurrentIndex(1);
  unchanged->accept();
  EXPECT_EQ(unchanged->result(), QDialog::Accepted);
  EXPECT_FALSE(session()->is_modified());
  EXPECT_FALSE(manager()->get_tx_instance()->is_undo_available());

  // Changes: ops goes (the bus that showed it goes to hexadecimal), an entry
  // is added, a table is made.
  auto dialog = make_dialog();
  dialog->get_table_combo()->setCurrentIndex(1);
  dialog->on_delete();
  ASSERT_TRUE(dialog->insert_entry(dialog->find_table("fsm"), "11", "DONE", 2));
  ASSERT_TRUE(dialog->add_table("new : width = 1", 1));
  const QStringList copy = copy_text(*dialog);
  dialog->accept();
  EXPECT_EQ(wexa_mnemonic_tables_text(document_tables()), copy);
  EXPECT_TRUE(session()->is_modified());
  KRN_TX_TRIGGER* trigger = session()->get_trigger_at(0);
  EXPECT_EQ(trigger->get_group_display_type(1), KRN_GTYPE_HEX);
  EXPECT_STREQ(trigger->get_group_mnemonics_table_name(1), "");
  pump();
  EXPECT_TRUE(undo->isEnabled());

  // Undo brings everything back in one step.
  ASSERT_TRUE(manager()->get_tx_instance()->undo());
  EXPECT_TRUE(*document_tables() == before);
  EXPECT_EQ(trigger->get_group_display_type(1), KRN_GTYPE_MNEMONICS);
  EXPECT_STREQ(trigger->get_group_mnemonics_table_name(1), "ops");
  EXPECT_FALSE(manager()->get_tx_instance()->is_undo_available());
  EXPECT_FALSE(session()->is_modified());
}

// Entries the document cannot hold twice (a symbol or a pattern met
// before) are left out with a message; the rest is written.
TEST_F(MNEMONIC_DIALOG_TEST, a_repeated_entry_is_a_message_not_a_stop)
{
  open_tables();
  auto dialog = make_dialog();
  WEXA_MNEMONIC_SET* fsm = dialog->find_table("fsm");
  ASSERT_TRUE(dialog->insert_entry(fsm, "10", "RUN", 2));
  ASSERT_TRUE(dialog->insert_entry(fsm, "00", "ZERO", 2));
  ASSERT_TRUE(dialog->insert_entry(fsm, "11", "DONE", 2));
  wexa_test::sink().clear();
  dialog->accept();
  // A new entry goes before one of the same pattern: ZERO before IDLE.
  EXPECT_EQ(wexa_mnemonic_tables_text(document_tables()),
            QStringList({"fsm/2: 00=ZERO 01=RUN 11=DONE", "ops/4: 0000=NOP"}));
  int refused = 0;
  for (const MSG_RECORD& record : wexa_test::sink().records())
    refused += record.m_number == ENTRY_NOT_ADDED ? 1 : 0;
  EXPECT_EQ(refused, 2);
}

// Mnemonic Table Setup as the view's command runs it.
TEST_F(MNEMONIC_DIALOG_TEST, the_views_command_runs_the_dialog_on_the_document)
{
  open_tables();
  // The menu's command, the view having the focus.
  view()->setFocus();
  inside<WEXA_MNEMONIC_DLG>([&] { action(LMTQ_MNEMONIC_TABLE_SETUP_ACTION)->trigger(); },
                            [](WEXA_MNEMONIC_DLG* dialog)
                            {
                              EXPECT_EQ(dialog->get_tables().size(), 2u);
                              dialog->on_delete();
                              dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
                            });
  EXPECT_EQ(wexa_mnemonic_tables_text(document_tables()), QStringList({"ops/4: 0000=NOP"}));
  // Cancel keeps the document as it is.
  inside<WEXA_MNEMONIC_DLG>([&] { view()->on_mnemonic_table_setup(); },
                            [](WEXA_MNEMONIC_DLG* dialog) { dialog->on_delete(); });
  EXPECT_EQ(wexa_mnemonic_tables_text(document_tables()), QStringList({"ops/4: 0000=NOP"}));
}

// ---------------------------------------------------------------- Import Table

namespace
{

// A setup file of its own, with tables "fsm" (2 bits: A 11) and "ext" (3
// bits: E 111).
QString write_other(const QString& path)
{
  return write_setup(path, 1,
                     [](KRN_TX_SESSION& session)
                     {
                       KRN_DATA_MNEMONICS* mnemonics = session.get_data_session()->get_mnemonics();
                       ASSERT_TRUE(mnemonics->create_table("fsm", 2)->add_entry("A", "11"));
                       ASSERT_TRUE(mnemonics->create_table("ext", 3)->add_entry("E", "111"));
                     });
}

}  // namespace

TEST_F(MNEMONIC_DIALOG_TEST, import_brings_tables_of_a_file_in_another_folder_into_the_copy)
{
  open_tables();
  ASSERT_TRUE(QDir(wexa_test::temp_dir()).mkpath(QStringLiteral("elsewhere")));
  const QString other = write_other(QStringLiteral("elsewhere/other.tvk"));
  // A file of that name beside the working folder would be the wrong one.
  ASSERT_NE(QFileInfo(other).absolutePath(), QDir::currentPath());
  LMTQ_FILE_DLG::set_runner(
      [&](LMTQ_FILE_DLG& file_dialog, QStringList* files)
      {
        EXPECT_EQ(file_dialog.nameFilters(), QStringList{"Trovik File (*.tvk)"});
        *files = QStringList{other};
        return static_cast<int>(QDialog::Accepted);
      });
  const int sessions = KRN_DATA_MANAGER::get_data_repository_manager()->get_num_sessions();
  auto dialog = make_dialog();
  ASSERT_TRUE(dialog->insert_entry(dialog->find_table("ops"), "1111", "ALL", 4));
  inside<WEXA_MNEMONIC_IMPORT_DLG>([&] { dialog->on_import(); },
                                   [&](WEXA_MNEMONIC_IMPORT_DLG* import)
                                   {
                                     EXPECT_EQ(import->windowTitle(), "Import Table");
                                     EXPECT_EQ(import->get_path(), other);
                                     EXPECT_EQ(import->get_file_field()->text(), other);
                                     EXPECT_EQ(KRN_DATA_MANAGER::get_data_repository_manager()->get_num_sessions(),
                                               sessions + 1);
                                     ASSERT_EQ(import->get_available_list()->count(), 2);
                                     import->on_select_all();
                                     import->on_select_all();
                                     EXPECT_EQ(import->get_selected_list()->count(), 2) << "each name once";
                                     // fsm is there already: Cancel keeps it.
                                     wexa_test::responder().expect(OVERWRITE, MSG_ANSWER_CANCEL);
                                     import->accept();
                                   });
  // The source session is closed with the dialog.
  EXPECT_EQ(KRN_DATA_MANAGER::get_data_repository_manager()->get_num_sessions(), sessions);
  // In the copy only, with the edit made before; the document is unchanged.
  EXPECT_EQ(copy_text(*dialog), QStringList({"fsm/2: 00=IDLE 01=RUN", "ops/4: 0000=NOP 1111=ALL", "ext/3: 111=E"}));
  EXPECT_EQ(dialog->get_table_combo()->count(), 3);
  EXPECT_EQ(wexa_mnemonic_tables_text(document_tables()), QStringList({"fsm/2: 00=IDLE 01=RUN", "ops/4: 0000=NOP"}));
  EXPECT_FALSE(session()->is_modified());

  // Again, overwriting fsm; then OK writes it all as one undo step.
  inside<WEXA_MNEMONIC_IMPORT_DLG>([&] { dialog->on_import(); },
                                   [&](WEXA_MNEMONIC_IMPORT_DLG* import)
                                   {
                                     import->get_available_list()->item(0)->setSelected(true);
                                     import->on_select();
                                     wexa_test::responder().expect(OVERWRITE, MSG_ANSWER_OK);
                                     import->accept();
                                   });
  dialog->accept();
  EXPECT_EQ(wexa_mnemonic_tables_text(document_tables()),
            QStringList({"fsm/2: 11=A", "ops/4: 0000=NOP 1111=ALL", "ext/3: 111=E"}));
  EXPECT_TRUE(session()->is_modified());
  ASSERT_TRUE(manager()->get_tx_instance()->undo());
  EXPECT_EQ(wexa_mnemonic_tables_text(document_tables()), QStringList({"fsm/2: 00=IDLE 01=RUN", "ops/4: 0000=NOP"}));
}

TEST_F(MNEMONIC_DIALOG_TEST, import_from_the_same_file_missing_files_and_broken_ones)
{
  open_tables();
  auto dialog = make_dialog();
  // The document's own file: its tables again, nothing changes on OK.
  {
    WEXA_MNEMONIC_IMPORT_DLG import(dialog.get(), m_path, dialog.get());
    ASSERT_EQ(import.get_available_list()->count(), 2);
    import.on_select_all();
    wexa_test::responder().expect(OVERWRITE, MSG_ANSWER_OK);
    wexa_test::responder().expect(OVERWRITE, MSG_ANSWER_OK);
    import.accept();
    EXPECT_EQ(import.result(), QDialog::Accepted);
  }
  dialog->accept();
  EXPECT_FALSE(session()->is_modified());
  EXPECT_FALSE(manager()->get_tx_instance()->is_undo_available());

  // Nothing selected is Cancel.
  auto again = make_dialog();
  {
    WEXA_MNEMONIC_IMPORT_DLG import(again.get(), m_path, again.get());
    import.accept();
    EXPECT_EQ(import.result(), QDialog::Rejected);
    // The select and unselect buttons.
    import.get_available_list()->item(1)->setSelected(true);
    import.on_select();
    EXPECT_EQ(import.get_selected_list()->count(), 1);
    import.get_selected_list()->item(0)->setSelected(true);
    import.on_unselect();
    EXPECT_EQ(import.get_selected_list()->count(), 0);
    import.on_select_all();
    import.on_unselect_all();
    EXPECT_EQ(import.get_selected_list()->count(), 0);

    // Another file chosen: one that is not there keeps the file read.
    import.get_file_field()->set_text(wexa_test::temp_path(QStringLiteral("missing.tvk")));
    wexa_test::responder().expect(FILE_NOT_FOUND, MSG_ANSWER_OK);
    import.selected_file_change();
    EXPECT_EQ(import.get_file_field()->text(), m_path);
    EXPECT_EQ(import.get_available_list()->count(), 2);
    EXPECT_NE(wexa_test::responder().asked().back().m_text.indexOf("missing.tvk"), -1);
    // One that is no setup file: nothing is offered.
    const QString broken = wexa_test::write_temp_file(QStringLiteral("broken.tvk"), "<wexa_setup format_version=");
    import.get_file_field()->set_text(broken);
    wexa_test::responder().expect(INVALID_FILE, MSG_ANSWER_OK);
    import.selected_file_change();
    EXPECT_EQ(import.get_file_field()->text(), QString());
    EXPECT_EQ(import.get_path(), QString());
    EXPECT_EQ(import.get_available_list()->count(), 0);
  }
  // A broken file chosen at the start is said so at once.
  const QString broken = wexa_test::temp_path(QStringLiteral("broken.tvk"));
  wexa_test::responder().expect(INVALID_FILE, MSG_ANSWER_OK);
  WEXA_MNEMONIC_IMPORT_DLG import(again.get(), broken, again.get());
  EXPECT_EQ(wexa_test::responder().asked().back().m_text, QStringLiteral("Invalid Trovik File \"%1\"").arg(broken));
  EXPECT_EQ(import.get_available_list()->count(), 0);
}
