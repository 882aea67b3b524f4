// The "Object Properties" dialog on the canvas's selection: what its tabs
// show for one, several and new objects, what the lock mode and the power-up
// view allow, how a mnemonic entry and the runtime check are stored, that
// Cancel and an unchanged OK change nothing, and that a number out of its
// bounds keeps the dialog open.
#include "editing_fixture.h"

#include "core/wexa_tx_manager.h"

#include <kernov/krn_data.h>
#include <kernov/krn_tx.h>
#include <pirnol/msg_base.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>

#include <memory>

// Opens the properties dialog on objects that a test has made and selected, edits it through its
// own widgets and then reads the objects back. The tests select before they call open, since the
// dialog works on the canvas's selection. The helpers read the parameter table by its label in
// column 0, with the setting in column 1 and the run-time text in column 2. choose makes a row
// current, and the setting combo and the run-time check then act on that row. Whether anything
// changed is judged by the objects' properties or by comparing content() before and after.
class PROPERTIES_TEST : public EDIT_TEST
{
public:
  // The defaults stand for existing objects, all changes allowed and the normal view. The dialog
  // lives as long as the returned pointer, so in a loop each turn destroys its own.
  std::unique_ptr<WEXA_OBJECT_PROPERTIES_DLG> open(bool new_object = false, int preset_type = 0,
                                                   WEXA_LOCK_MODE lock = WEXA_LOCK_MODE_ALL, bool power_up = false)
  {
    return std::make_unique<WEXA_OBJECT_PROPERTIES_DLG>(m_canvas.get(), objects(), mnemonics(), preset_type, new_object,
                                                        lock, power_up);
  }
  // These are the tables of the session under test, so a table created through this pointer before
  // open is among the radix choices of the dialog.
  KRN_DATA_MNEMONICS* mnemonics() const { return m_manager->get_tx_session()->get_data_session()->get_mnemonics(); }
  static QStringList rows(WEXA_OBJECT_PROPERTIES_DLG* dialog)
  {
    QStringList out;
    QStandardItemModel* model = dialog->get_parameters()->get_view()->get_model();
    for (int row = 0; row < model->rowCount(); ++row)
      out << model->item(row, 0)->text();
    return out;
  }
  // A missing row gives "(no row)" and not an empty text, because an empty text is a real result:
  // it is what a row shows when the selected objects differ.
  static QString setting(WEXA_OBJECT_PROPERTIES_DLG* dialog, const QString& label, int column = 1)
  {
    QStandardItemModel* model = dialog->get_parameters()->get_view()->get_model();
    for (int row = 0; row < model->rowCount(); ++row)
      if (model->item(row, 0)->text() == label)
        return model->item(row, column)->text();
    return QStringLiteral("(no row)");
  }
  // Selects the row of the label; false when there is none.
  static bool choose(WEXA_OBJECT_PROPERTIES_DLG* dialog, const QString& label)
  {
    QStandardItemModel* model = dialog->get_parameters()->get_view()->get_model();
    for (int row = 0; row < model->rowCount(); ++row)
      if (model->item(row, 0)->text() == label)
      {
        // The combo and the check box follow the selected row. Callers assert the result, as a
        // later edit would otherwise go to whatever row was current before.
        dialog->get_parameters()->get_view()->selectRow(row);
        return true;
      }
    return false;
  }
  static QStringList combo_items(QComboBox* combo)
  {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
      out << combo->itemText(i);
    return out;
  }
  // The default names are given here, before a test takes its content() text, so that naming
  // cannot show up later as a change made by the dialog.
  WEXA_OBJECT* value(int type, const QPoint& at)
  {
    WEXA_OBJECT* object = make(type, at);
    m_canvas->assign_default_names();
    return object;
  }
};

TEST_F(PROPERTIES_TEST, several_objects_show_their_common_parameters_and_no_single_name)
{
  build();
  WEXA_OBJECT* bus = value(WEXA_TYPE_BUS, QPoint(600, 100));
  select({"c"});
  // Adds the bus to the selection that select has just made, which is why the dialog counts two
  // objects below.
  bus->set_selected(true, true);
  auto dialog = open();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Object Properties"));
  EXPECT_EQ(dialog->get_tabs()->tabText(0), QStringLiteral("General"));
  EXPECT_EQ(dialog->get_tabs()->tabText(1), QStringLiteral("Parameters"));
  // An existing object opens on its parameters.
  EXPECT_EQ(dialog->get_tabs()->currentIndex(), 1);
  EXPECT_EQ(dialog->get_general()->get_selected_count(), 2);
  EXPECT_EQ(dialog->get_general()->get_name_edit()->text(), QStringLiteral("Multiple Objects"));
  EXPECT_TRUE(dialog->get_general()->get_name_edit()->isReadOnly());
  // Node and Bus differ in type: the combo shows none.
  EXPECT_EQ(dialog->get_general()->get_type_combo()->currentIndex(), -1);
  // Of the parameters of a node and of a bus, the data delay is the one both have.
  EXPECT_EQ(rows(dialog.get()), (QStringList{"Data Delay"}));
  EXPECT_EQ(dialog->get_parameters()->get_name_label()->text(), QStringLiteral("Data Delay"));
}

TEST_F(PROPERTIES_TEST, the_result_alone_has_a_fixed_type_and_no_parameters)
{
  build();
  m_canvas->select_only(result());
  auto dialog = open();
  EXPECT_FALSE(dialog->get_general()->get_type_combo()->isEnabled());
  // An index of -1 means that the combo has no current entry. The types offered for a new object,
  // listed in the next test, do not include the result.
  EXPECT_EQ(dialog->get_general()->get_type_combo()->currentIndex(), -1);
  EXPECT_TRUE(rows(dialog.get()).isEmpty());
  EXPECT_EQ(dialog->get_parameters()->get_name_label()->text(), QStringLiteral("No Parameters"));
  // With no parameter row there is nothing to reset or to set, so all three controls must be off.
  EXPECT_FALSE(dialog->get_parameters()->get_reset_button()->isEnabled());
  EXPECT_FALSE(dialog->get_parameters()->get_reset_all_button()->isEnabled());
  EXPECT_FALSE(dialog->get_parameters()->get_setting_combo()->isEnabled());
}

TEST_F(PROPERTIES_TEST, a_new_object_may_be_accepted_only_once_it_has_a_type)
{
  build();
  // Type 0 is an object that has no type yet, the state in which OK has to stay disabled. It is
  // made with make and not with value, so no default name is assigned.
  WEXA_OBJECT* fresh = make(0, QPoint(600, 100));
  m_canvas->select_only(fresh);
  auto dialog = open(true);
  QPushButton* ok = dialog->get_buttons()->button(QDialogButtonBox::Ok);
  // A new object opens on the General tab, where its type is chosen, while an existing one opens
  // on its parameters.
  EXPECT_EQ(dialog->get_tabs()->currentIndex(), 0);
  EXPECT_FALSE(ok->isEnabled());
  QComboBox* type = dialog->get_general()->get_type_combo();
  EXPECT_TRUE(type->isEnabled());
  EXPECT_EQ(combo_items(type),
            (QStringList{"Edge & Level Detector", "Bus", "Bit Value", "Bus Value", "Comparison Operator",
                         "Bitwise Operator", "Logical Operator", "Reduction Operator", "Shift Operator"}));
  // If the text were not found, findText would give -1 and no type would be chosen; the check of
  // the OK button below would then fail.
  type->setCurrentIndex(type->findText(QStringLiteral("Shift Operator")));
  EXPECT_TRUE(ok->isEnabled());
  dialog->get_tabs()->setCurrentIndex(1);
  // The rows must follow the type picked in the combo, although OK has not been clicked yet.
  EXPECT_TRUE(rows(dialog.get()).contains(QStringLiteral("Shift Distance")));
  ok->click();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(fresh->get_type(), WEXA_TYPE_SHIFT);
}

TEST_F(PROPERTIES_TEST, under_a_lock_only_runtime_settings_change_and_the_power_up_view_shows_never)
{
  build();
  WEXA_OBJECT* constant = value(WEXA_TYPE_BIT_VALUE, QPoint(600, 100));
  // The constant has its run-time setting switched off, while the variable below keeps the state
  // of a new bit value, which may change at run time.
  constant->get_property().set_runtime_configurable(false);
  WEXA_OBJECT* variable = value(WEXA_TYPE_BIT_VALUE, QPoint(600, 200));
  // The lock and the power-up flag are the input for open. The type, setting and check flags are
  // the expected enabled states of the three controls. The power-up flag is also an expectation,
  // for the background colour and for the "Never" text.
  struct CASE
  {
    const char* m_name;
    WEXA_OBJECT* m_object;
    WEXA_LOCK_MODE m_lock;
    bool m_power_up;
    bool m_type;
    bool m_setting;
    bool m_check;
  };
  // The two restrictions add up. For the variable, the lock alone and the power-up view alone each
  // leave the setting editable, but both together disable it. The constant under the lock loses
  // its setting as well, because it is not a run-time setting.
  const CASE cases[] = {
      {"all changes, a constant", constant, WEXA_LOCK_MODE_ALL, false, true, true, true},
      {"lock 1, a constant", constant, WEXA_LOCK_MODE_TRIGGER_CONDITION, false, false, false, false},
      {"lock 1, a runtime setting", variable, WEXA_LOCK_MODE_TRIGGER_CONDITION, false, false, true, false},
      {"the power-up view, a runtime setting", variable, WEXA_LOCK_MODE_ALL, true, false, true, false},
      {"the power-up view under lock 1", variable, WEXA_LOCK_MODE_TRIGGER_CONDITION, true, false, false, false},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    m_canvas->select_only(c.m_object);
    auto dialog = open(false, 0, c.m_lock, c.m_power_up);
    EXPECT_EQ(dialog->get_general()->get_type_combo()->isEnabled(), c.m_type);
    ASSERT_TRUE(choose(dialog.get(), QStringLiteral("Bit Value")));
    EXPECT_EQ(dialog->get_parameters()->get_setting_combo()->isEnabled(), c.m_setting);
    EXPECT_EQ(dialog->get_parameters()->get_configurable_check()->isEnabled(), c.m_check);
    // The colour group is named, so the answer does not depend on whether the dialog, which is
    // never shown here, has an active window.
    const QColor base =
        dialog->get_parameters()->get_setting_combo()->palette().color(QPalette::Active, QPalette::Base);
    // Comparing two truth values checks both directions: the colour must be there in the power-up
    // view and must be absent in the normal one. The next line does the same for "Never".
    EXPECT_EQ(base == QColor(153, 204, 255), c.m_power_up);
    EXPECT_EQ(setting(dialog.get(), QStringLiteral("Bit Value"), 2) == QStringLiteral("Never"), c.m_power_up);
  }
}

TEST_F(PROPERTIES_TEST, a_mnemonic_entry_is_stored_by_its_symbol)
{
  build();
  // The table is three bits wide, so each entry below has three characters.
  KRN_DATA_MNEMONICS_TABLE* table = mnemonics()->create_table("states", 3);
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(table->add_entry("IDLE", "101"));
  ASSERT_TRUE(table->add_entry("BUSY", "x10"));
  WEXA_OBJECT* constant = value(WEXA_TYPE_BUS_VALUE, QPoint(600, 100));
  m_canvas->select_only(constant);
  auto dialog = open();
  WEXA_PARAMETER_WIDGET* parameters = dialog->get_parameters();
  // The radix has to be chosen before the value, because it is the radix that turns the value's
  // combo into a list of the table's entries.
  ASSERT_TRUE(choose(dialog.get(), QStringLiteral("Bus Value Radix")));
  EXPECT_TRUE(combo_items(parameters->get_setting_combo()).contains(QStringLiteral("states")));
  parameters->get_setting_combo()->setCurrentIndex(parameters->get_setting_combo()->findText(QStringLiteral("states")));
  ASSERT_TRUE(choose(dialog.get(), QStringLiteral("Bus Value")));
  // The pattern 101 is shown as the number 5. The pattern x10 has an undefined bit and so no
  // single number, and it is shown as its own characters in upper case.
  EXPECT_EQ(combo_items(parameters->get_setting_combo()), (QStringList{"5 : IDLE", "X10 : BUSY"}));
  parameters->get_setting_combo()->setCurrentIndex(0);
  EXPECT_EQ(setting(dialog.get(), QStringLiteral("Bus Value")), QStringLiteral("IDLE"));
  dialog->accept();
  // The symbol is stored, not the number 5, and the table's name is kept in a property of its own.
  // Both are needed to find the pattern again.
  EXPECT_EQ(constant->get_property().get_string(WEXA_TEXT_BUS_VALUE), QStringLiteral("IDLE"));
  EXPECT_EQ(constant->get_property().get_string(WEXA_TEXT_MNEMONIC_TABLE), QStringLiteral("states"));
}

TEST_F(PROPERTIES_TEST, the_runtime_check_makes_a_constant_a_variable)
{
  build();
  // A new bit value may change at run time; this one is fixed.
  WEXA_OBJECT* constant = value(WEXA_TYPE_BIT_VALUE, QPoint(600, 100));
  EXPECT_EQ(constant->get_kind(), WEXA_KIND_VARIABLE_HIGH);
  constant->get_property().set_runtime_configurable(false);
  // The test is about the step from constant to variable, so it ends here if the object does not
  // start as a constant.
  ASSERT_EQ(constant->get_kind(), WEXA_KIND_CONSTANT_HIGH);
  m_canvas->select_only(constant);
  auto dialog = open();
  ASSERT_TRUE(choose(dialog.get(), QStringLiteral("Bit Value")));
  EXPECT_EQ(setting(dialog.get(), QStringLiteral("Bit Value"), 2), QStringLiteral("No"));
  dialog->get_parameters()->get_configurable_check()->setChecked(true);
  // The row shows the new state at once, before accept. The object's kind is looked at after
  // accept.
  EXPECT_EQ(setting(dialog.get(), QStringLiteral("Bit Value"), 2), QStringLiteral("Yes"));
  dialog->accept();
  EXPECT_EQ(constant->get_kind(), WEXA_KIND_VARIABLE_HIGH);
}

TEST_F(PROPERTIES_TEST, cancel_and_an_unchanged_ok_on_several_objects_change_nothing)
{
  build();
  // Two bus values whose values and power-up settings differ.
  WEXA_OBJECT* first = value(WEXA_TYPE_BUS_VALUE, QPoint(600, 100));
  WEXA_OBJECT* second = value(WEXA_TYPE_BUS_VALUE, QPoint(600, 200));
  first->get_property().set_string_text(WEXA_TEXT_BUS_VALUE, QStringLiteral("5"));
  second->get_property().set_string_text(WEXA_TEXT_BUS_VALUE, QStringLiteral("7"));
  first->get_property().set_string_text(WEXA_TEXT_BUS_NAME, QStringLiteral("count"));
  ASSERT_TRUE(m_manager->enable_powerup_trigger(0, true));
  // While instance 1 is current, a text set without naming a bank lands in the power-up bank, as
  // the check of that bank near the end confirms. Instance 0 is then made current again, so the
  // dialogs work on the normal trigger.
  m_manager->set_instance(1);
  first->get_property().set_string_text(WEXA_TEXT_BUS_VALUE, QStringLiteral("1"));
  m_manager->set_instance(0);
  m_canvas->select_only(first);
  second->set_selected(true, true);
  // Taken after all the setup, so that a later difference can come from a dialog alone.
  const QString before = content();

  auto cancelled = open();
  // One edit is made on each tab before reject, so the changes of both tabs have to be dropped.
  cancelled->get_general()->get_alias_edit()->setText(QStringLiteral("changed"));
  ASSERT_TRUE(choose(cancelled.get(), QStringLiteral("Bus Value Radix")));
  cancelled->get_parameters()->get_setting_combo()->setCurrentIndex(0);
  cancelled->reject();
  EXPECT_EQ(content(), before);

  auto unchanged = open();
  // The values 5 and 7 differ, so the row is blank. The OK that follows must not write this blank
  // into the two objects.
  EXPECT_EQ(setting(unchanged.get(), QStringLiteral("Bus Value")), QString());
  unchanged->get_buttons()->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(unchanged->result(), QDialog::Accepted);
  EXPECT_EQ(content(), before);

  // A change reaches both, and only that cell.
  auto changed = open();
  ASSERT_TRUE(choose(changed.get(), QStringLiteral("Bus Value Radix")));
  // The first entry is the hexadecimal radix, as the checks below show.
  changed->get_parameters()->get_setting_combo()->setCurrentIndex(0);
  changed->accept();
  EXPECT_EQ(first->get_property().get_int_value(WEXA_INT_DISPLAY_FORMAT), WEXA_FORMAT_HEXADECIMAL);
  EXPECT_EQ(second->get_property().get_int_value(WEXA_INT_DISPLAY_FORMAT), WEXA_FORMAT_HEXADECIMAL);
  // The differing values 5 and 7 must survive the change of radix, and so must the power-up value
  // 1 and the bus name, which only the first object was given. Copying a whole row or a whole
  // object to the selection would break one of these.
  EXPECT_EQ(first->get_property().get_string(WEXA_TEXT_BUS_VALUE), QStringLiteral("5"));
  EXPECT_EQ(second->get_property().get_string(WEXA_TEXT_BUS_VALUE), QStringLiteral("7"));
  EXPECT_EQ(first->get_property().get_string(WEXA_TEXT_BUS_VALUE, WEXA_PROPERTY_BANK_POWER_UP), QStringLiteral("1"));
  EXPECT_NE(second->get_property().get_string(WEXA_TEXT_BUS_VALUE, WEXA_PROPERTY_BANK_POWER_UP), QStringLiteral("1"));
  EXPECT_EQ(second->get_property().get_string(WEXA_TEXT_BUS_NAME), QString());
}

TEST_F(PROPERTIES_TEST, a_number_out_of_its_bounds_keeps_the_dialog_open_with_a_message)
{
  build();
  select({"c"});
  const QString before = content();
  auto dialog = open();
  ASSERT_TRUE(choose(dialog.get(), QStringLiteral("Data Delay")));
  // The text is typed and not picked from the list, so the check of its bounds is left to the OK
  // button. 70000 is above the upper bound of 65535.
  dialog->get_parameters()->get_setting_combo()->setEditText(QStringLiteral("70000"));
  // The answer is set up before the click, because the message is asked while the click is being
  // handled.
  wexa_test::responder().expect(268126, MSG_ANSWER_OK);
  dialog->get_buttons()->button(QDialogButtonBox::Ok)->click();
  EXPECT_NE(dialog->result(), QDialog::Accepted);
  // The next line reads the last message, which needs a list that is not empty.
  ASSERT_FALSE(wexa_test::responder().asked().empty());
  // indexOf gives -1 when the text is absent, so the message has to name the upper bound.
  EXPECT_NE(wexa_test::responder().asked().back().m_text.indexOf(QStringLiteral("65535")), -1);
  EXPECT_EQ(content(), before);
  // Within bounds it is taken.
  dialog->get_parameters()->get_setting_combo()->setEditText(QStringLiteral("65535"));
  dialog->get_buttons()->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(named("c")->get_data_delay_text(false), QStringLiteral("65535"));
}
