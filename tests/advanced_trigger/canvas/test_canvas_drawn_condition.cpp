// A condition drawn on the canvas from nothing, as a user draws it: the
// example design's nodes dragged from the node table, blocks from the
// palette, wires drawn from outputs, values set in the properties dialog.
// Compiled and saved, the file reopens to the same blocks, and the design
// captured on the simulated analyzer with it triggers where the design's own
// rules say the condition first holds.
#include "editing_fixture.h"

#include "advanced_trigger/canvas/wexa_operator_widget.h"

#include <example_capture.h>
#include <wexa_counter_design.h>

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_setup_file.h>
#include <kernov/krn_tx.h>
#include <nebrix/nbx_compatibility.h>
#include <tirvol/trv_manager.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

namespace
{

class DRAWN_CONDITION : public EDIT_TEST
{
public:
  void SetUp() override
  {
    EDIT_TEST::SetUp();
    // The example's nodes in a setup of their own, opened in the editor.
    m_path = wexa_test::temp_path("drawn.tvk");
    KRN_DATA_SESSION* made = wexa_make_example_session("drawn-made.tvk", "drawn");
    made->get_instance_at(0)->info().b = 4;
    std::string error;
    ASSERT_TRUE(KRN_SETUP_FILE::write_file(*made, m_path.toStdString(), &error)) << error;
    KRN_DATA_MANAGER::get_data_repository_manager()->close_session(made);
    m_canvas->on_update(nullptr, static_cast<int>(WEXA_UPDATE_ADVANCED_TRIGGER | WEXA_UPDATE_RESET));
    bool renamed = false;
    std::string new_name;
    ASSERT_TRUE(m_manager->open_document(m_path.toUtf8().constData(), &renamed, &new_name));
    KRN_TX_TRIGGER* trigger = m_manager->get_tx_session()->get_trigger_at(0);
    ASSERT_TRUE(trigger->set_trigger_level_count(1));
    ASSERT_TRUE(trigger->set_trigger_level_type(0, KRN_LTYPE_ADVANCED));
    bind();
    ASSERT_NE(objects(), nullptr);
    m_palette = std::make_unique<WEXA_OPERATOR_WIDGET>(nullptr);
  }

  // The node table's row of the name.
  int row_of(const QString& name) const
  {
    for (int row = 0; row < m_manager->get_node_count(); ++row)
    {
      QString text;
      m_manager->get_node(row, nullptr, &text, nullptr, nullptr, nullptr, nullptr, nullptr, -100, nullptr);
      if (text == name)
        return row;
    }
    return -1;
  }
  void drop_rows(const QList<int>& rows, const QPoint& at)
  {
    m_source = nullptr;
    std::unique_ptr<QMimeData> data(node_rows(rows));
    EXPECT_TRUE(drop_at(data.get(), at).m_dropped);
  }
  // The palette's kind of the name dropped at the point; the new object.
  WEXA_OBJECT* drop_kind(const QString& name, const QPoint& at)
  {
    QTreeView* tree = m_palette->get_tree();
    const QStandardItemModel* model = qobject_cast<const QStandardItemModel*>(tree->model());
    const QList<QStandardItem*> found = model->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    EXPECT_EQ(found.size(), 1) << name.toStdString();
    if (found.isEmpty())
      return nullptr;
    tree->selectionModel()->select(found.first()->index(), QItemSelectionModel::ClearAndSelect);
    m_source = tree;
    const QList<WEXA_OBJECT*> before = *objects();
    QMimeData data;
    EXPECT_TRUE(drop_at(&data, at).m_dropped);
    m_source = nullptr;
    for (WEXA_OBJECT* object : *objects())
      if (!before.contains(object))
        return object;
    return nullptr;
  }
  // A wire drawn from the object's output onto the target at the height given.
  void wire(WEXA_OBJECT* from, WEXA_OBJECT* to, int height)
  {
    const QPoint target(to->get_left() + 50, to->get_top() + height);
    gesture(output(from), target, Qt::NoModifier, 1);
  }
  // The properties dialog on the object alone, filled by the function, accepted.
  void set_properties(WEXA_OBJECT* object, const std::function<void(WEXA_OBJECT_PROPERTIES_DLG*)>& fill)
  {
    m_canvas->select_only(object);
    m_dialog = [fill](WEXA_OBJECT_PROPERTIES_DLG* dialog)
    {
      fill(dialog);
      dialog->get_buttons()->button(QDialogButtonBox::Ok)->click();
      return dialog->result() == QDialog::Accepted;
    };
    EXPECT_TRUE(m_canvas->open_properties(0, false));
  }
  static void choose(WEXA_OBJECT_PROPERTIES_DLG* dialog, const QString& label)
  {
    QStandardItemModel* model = dialog->get_parameters()->get_view()->get_model();
    for (int row = 0; row < model->rowCount(); ++row)
      if (model->item(row, 0)->text() == label)
      {
        dialog->get_parameters()->get_view()->selectRow(row);
        return;
      }
    ADD_FAILURE() << "no row " << label.toStdString();
  }

  QString m_path;
  std::unique_ptr<WEXA_OPERATOR_WIDGET> m_palette;
};

TEST_F(DRAWN_CONDITION, drawn_from_nothing_it_is_saved_reopened_and_captured_where_it_first_holds)
{
  focus();
  ASSERT_EQ(objects()->size(), 1);  // the result the canvas makes
  // The checker's verdict as the canvas paints it: the code and the faulty block.
  auto verdict = [this]
  {
    m_canvas->grab();
    return std::make_pair(m_canvas->get_error_code(), m_canvas->get_error_object());
  };
  EXPECT_EQ(verdict(), std::make_pair(static_cast<int>(WEXA_EQUATION_WRONG_INPUT_COUNT), result()));

  // count >= F0 and state[0]: the count bus and state[0] from the node table.
  const int count_row = row_of(QStringLiteral("count"));
  const int state_row = row_of(QStringLiteral("dut|state[0]"));
  ASSERT_GE(count_row, 0);
  ASSERT_GE(state_row, 0) << "the state bus's members are rows of the table";
  drop_rows({count_row}, QPoint(20, 40));
  WEXA_OBJECT* count = of_type(WEXA_TYPE_BUS);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->get_bus_name(), QStringLiteral("count"));
  ASSERT_EQ(count->get_input_count(), 8);
  EXPECT_EQ(count->get_input(0)->get_name(), QStringLiteral("dut|count[7]"));
  drop_rows({state_row}, QPoint(160, 330));
  WEXA_OBJECT* state0 = named(QStringLiteral("dut|state[0]"));
  ASSERT_NE(state0, nullptr);

  WEXA_OBJECT* limit = drop_kind(QStringLiteral("Bus Value"), QPoint(20, 200));
  WEXA_OBJECT* compare = drop_kind(QStringLiteral("Greater Than or Equal To"), QPoint(150, 80));
  WEXA_OBJECT* both = drop_kind(QStringLiteral("Logical And"), QPoint(280, 200));
  ASSERT_NE(limit, nullptr);
  ASSERT_NE(compare, nullptr);
  ASSERT_NE(both, nullptr);

  // The wires, first inputs at the upper ports.
  wire(count, compare, 20);
  wire(limit, compare, 80);
  wire(compare, both, 20);
  wire(state0, both, 80);
  // Until the last wire the result has no input.
  EXPECT_EQ(verdict(), std::make_pair(static_cast<int>(WEXA_EQUATION_WRONG_INPUT_COUNT), result()));
  wire(both, result(), 10);
  ASSERT_EQ(count->get_parent(), compare);
  ASSERT_EQ(limit->get_parent(), compare);
  ASSERT_EQ(compare->get_input(0), count);
  ASSERT_EQ(compare->get_parent(), both);
  ASSERT_EQ(state0->get_parent(), both);
  ASSERT_EQ(both->get_input(0), compare);
  ASSERT_EQ(both->get_parent(), result());
  // Wired, the condition checks: a value not yet given reads 0.
  EXPECT_EQ(verdict(), std::make_pair(0, static_cast<WEXA_OBJECT*>(nullptr)));

  // F0 in hexadecimal, fixed in the hardware; the comparison fixed too.
  set_properties(limit,
                 [](WEXA_OBJECT_PROPERTIES_DLG* dialog)
                 {
                   choose(dialog, QStringLiteral("Bus Value Radix"));
                   dialog->get_parameters()->get_setting_combo()->setCurrentIndex(0);  // Hexadecimal
                   choose(dialog, QStringLiteral("Bus Value"));
                   dialog->get_parameters()->get_setting_combo()->setEditText(QStringLiteral("F0"));
                   dialog->get_parameters()->get_configurable_check()->setChecked(false);
                 });
  set_properties(compare,
                 [](WEXA_OBJECT_PROPERTIES_DLG* dialog)
                 {
                   choose(dialog, QStringLiteral("Comparison Type"));
                   dialog->get_parameters()->get_configurable_check()->setChecked(false);
                 });
  m_canvas->select_only(nullptr);
  EXPECT_EQ(verdict(), std::make_pair(0, static_cast<WEXA_OBJECT*>(nullptr)));

  // Every step was one undo step; undo all of them and redo them: the same drawing.
  const QString drawn = content();
  const int steps = m_canvas->get_undo_index();
  EXPECT_GE(steps, 12);
  for (int i = 0; i < steps; ++i)
    m_canvas->on_edit_undo();
  EXPECT_EQ(objects()->size(), 1);
  for (int i = 0; i < steps; ++i)
    m_canvas->on_edit_redo();
  EXPECT_EQ(content(), drawn);

  // Compiled (as the suite's compilation does) and saved.
  std::string equation;
  ASSERT_TRUE(condition()->get_equation(&equation, m_manager->get_tx_session()->get_data_session()->get_mnemonics(),
                                        m_manager->get_tx_session()->get_trigger_at(0), 1, false));
  // The checker's canonical order puts the constant first: 240 <= count.
  EXPECT_EQ(equation, "'logical_0':(and('dut|state[0]','comparison_0':(compare('bus_value_0':(240),<=,'bus_0':({"
                      "'dut|count[7]','dut|count[6]','dut|count[5]','dut|count[4]','dut|count[3]','dut|count[2]',"
                      "'dut|count[1]','dut|count[0]'}),cc,uc))))");
  ASSERT_TRUE(m_manager->get_tx_session()->commit_session()) << m_manager->get_tx_session()->get_last_error();
  const QString saved = content(true);
  ASSERT_TRUE(m_manager->save_document(m_path.toUtf8().constData()));

  // Reopened: the same blocks and the same equation.
  {
    KRN_TX_SESSION reopened(new WEXA_SESSION_OBJECT, true);
    ASSERT_TRUE(reopened.open_session(m_path.toUtf8().constData())) << reopened.get_last_error();
    auto* read = dynamic_cast<WEXA_TRIGGER_OBJECT*>(reopened.get_trigger_at(0)->get_advanced_trigger_object(0, false));
    ASSERT_NE(read, nullptr);
    QList<WEXA_OBJECT*> copy;
    WEXA_OBJECT_LIST::copy_objects(&copy, read->get_objects(), nullptr, WEXA_OWNER_NONE, nullptr);
    for (WEXA_OBJECT* object : copy)
      object->get_property().set_int_value(WEXA_INT_SELECTED, 0);
    EXPECT_EQ(describe_condition(copy, true), saved);
    WEXA_OBJECT_LIST::clear_object_list(&copy);
    std::string again;
    ASSERT_TRUE(
        read->get_equation(&again, reopened.get_data_session()->get_mnemonics(), reopened.get_trigger_at(0), 1, false));
    EXPECT_EQ(again, equation);
    reopened.close_session();
  }

  // The design compiled with it into a copy of the example project, and captured.
  const QDir design(QStringLiteral(WEXA_EXAMPLES_DIR "/design"));
  const QString project_dir = wexa_test::temp_path(QStringLiteral("design"));
  ASSERT_TRUE(QDir().mkpath(project_dir));
  for (const QString& file : design.entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(design.filePath(file), project_dir + QLatin1Char('/') + file));
  QString error;
  ASSERT_TRUE(TRV_MANAGER::get_instance()->open_project(project_dir + QStringLiteral("/counter.project"), &error))
      << error.toStdString();
  std::string read_error;
  std::unique_ptr<KRN_DATA_SESSION> read = KRN_SETUP_FILE::read_file(m_path.toStdString(), &read_error);
  ASSERT_NE(read, nullptr) << read_error;
  KRN_DATA_SESSION* session = KRN_DATA_MANAGER::get_data_repository_manager()->adopt(std::move(read));
  EXPECT_EQ(session->get_instance_at(0)->get_active_trigger()->setup().levels[0].advanced_expression, equation);
  ASSERT_TRUE(nbx_record_compiled_design(session, &error)) << error.toStdString();
  const KRN_DATA_LOG* log = wexa_capture_example(session, &read_error);
  ASSERT_NE(log, nullptr) << read_error;
  EXPECT_TRUE(nbx_tvk_check_compatibility(log, true));
  ASSERT_EQ(log->get_data_sample_depth(), 64);
  ASSERT_EQ(log->get_data_trigger_position(), 32);

  // Where the design's rules put the first sample with count >= F0 and state[0] high.
  const std::vector<wexa_test::DESIGN_SAMPLE> samples = wexa_test::design_samples(1200);
  int trigger = -1;
  for (int k = 0; k < static_cast<int>(samples.size()) && trigger < 0; ++k)
    if (samples[static_cast<std::size_t>(k)].m_count >= 0xF0 && (samples[static_cast<std::size_t>(k)].m_state & 1))
      trigger = k;
  ASSERT_GE(trigger, 32);
  for (int row = 0; row < 64; ++row)
  {
    SCOPED_TRACE(row);
    const wexa_test::DESIGN_SAMPLE& d = samples[static_cast<std::size_t>(trigger - 32 + row)];
    EXPECT_EQ(wexa_test::sample_value(log, 2, 8, row), d.m_count);
    EXPECT_EQ(wexa_test::sample_value(log, 10, 2, row), d.m_state);
    EXPECT_EQ(log->get_bit(1, row), d.m_enable);
  }
  EXPECT_EQ(wexa_test::sample_value(log, 2, 8, 32), 0xF0);
}

}  // namespace
