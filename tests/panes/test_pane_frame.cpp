// The shape every setup pane shares, and the small editors of the
// state-flow panes.
#include "panes/wexa_config_widget.h"
#include "widgets/wexa_enum.h"
#include "panes/wexa_hierarchy_widget.h"
#include "panes/wexa_instance_widget.h"
#include "panes/wexa_log_widget.h"
#include "state_flow/wexa_diagram_widget.h"
#include "state_flow/wexa_resources_widget.h"
#include "state_flow/wexa_state_widget.h"

#include "tests/frame/frame_fixture.h"

#include <lumtor/lmtq_style.h>

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace
{

// One pane kind and what its header should look like. A row that leaves out the last two members
// gets the defaults: a stretch before the close button, and -1, which skips the check of the
// header spacing.
struct PANE_ROW
{
  const char* m_name;
  // Builds a new pane on the given layout and returns a bare pointer. Both tests put it straight
  // into a unique_ptr, so the pane lives for one pass of their loop.
  std::function<QFrame*(WEXA_PANE_LAYOUT*)> m_make;
  QString m_title;
  int m_action;           // 0: the pane cannot be closed
  bool m_stretch = true;  // a stretch before the close button
  int m_header_spacing = -1;
};

class PANE_FRAME_TEST : public FRAME_TEST
{
protected:
  // The table is built on the first call and shared by the tests after that. This works because
  // the lambdas capture nothing: the layout of the running test comes in as their argument.
  const std::vector<PANE_ROW>& panes() const
  {
    static const std::vector<PANE_ROW> rows = {
        {"instance manager", [](WEXA_PANE_LAYOUT* f) { return new WEXA_INSTANCE_WIDGET(nullptr, f); },
         QStringLiteral("Instance Manager:"), LMTQ_INSTANCE_MANAGER_PANE_ACTION, false, 6},
        {"signal configuration", [](WEXA_PANE_LAYOUT* f) { return new WEXA_CONFIG_WIDGET(nullptr, 0, f); },
         QStringLiteral("Signal Configuration:"), LMTQ_SIGNAL_CONFIG_PANE_ACTION},
        {"hierarchy", [](WEXA_PANE_LAYOUT* f) { return new WEXA_HIERARCHY_WIDGET(nullptr, 0, f); },
         QStringLiteral("Hierarchy Display:"), LMTQ_HIERARCHY_PANE_ACTION},
        {"data log", [](WEXA_PANE_LAYOUT* f) { return new WEXA_LOG_WIDGET(nullptr, 0, f); },
         QStringLiteral("Data Log:"), LMTQ_DATA_LOG_PANE_ACTION},
        {"state machine", [](WEXA_PANE_LAYOUT* f) { return new WEXA_STATE_WIDGET(nullptr, 0, f); },
         QStringLiteral("State Machine:"), 0},
        {"state diagram", [](WEXA_PANE_LAYOUT* f) { return new WEXA_DIAGRAM_WIDGET(nullptr, 0, f); },
         QStringLiteral("State Diagram:"), 0},
        {"resources", [](WEXA_PANE_LAYOUT* f) { return new WEXA_RESOURCES_WIDGET(nullptr, 0, f); },
         QStringLiteral("Resources:"), 0},
    };
    return rows;
  }
};

TEST_F(PANE_FRAME_TEST, EveryPaneHasTheSharedShape)
{
  // The frame has to exist before a setup is opened in it, and the setup before the panes, which
  // are built with index 0 on the layout.
  make_frame();
  ASSERT_TRUE(open(write_setup_with_nodes("panes.tvk", 1)));
  // QIcon has no equality operator, so icons are compared by cache key. Copies of one icon share
  // the key, while the same picture loaded twice would not.
  const qint64 close_icon = lmtq_get_icon(33).cacheKey();
  for (const PANE_ROW& row : panes())
  {
    SCOPED_TRACE(row.m_name);
    std::unique_ptr<QFrame> pane(row.m_make(layout()));
    // QFrame packs shape and shadow into one number: Panel is 2 and Sunken is 48, which makes 50.
    EXPECT_EQ(pane->frameStyle(), 50);  // panel, sunken

    QVBoxLayout* box = qobject_cast<QVBoxLayout*>(pane->layout());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(box->spacing(), 0);
    // The order is fixed: header layout at 0, separator line at 1, the pane's content at 2. The
    // checks below rely on these indices.
    ASSERT_EQ(box->count(), 3);

    QHBoxLayout* header = qobject_cast<QHBoxLayout*>(box->itemAt(0)->layout());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->contentsMargins(), QMargins(7, 0, 0, 0));
    if (row.m_header_spacing >= 0)
    {
      EXPECT_EQ(header->spacing(), row.m_header_spacing);
    }
    // A label, or the data log pane's check box.
    QWidget* title = header->itemAt(0)->widget();
    ASSERT_NE(title, nullptr);
    const QLabel* label = qobject_cast<QLabel*>(title);
    const QAbstractButton* check = qobject_cast<QAbstractButton*>(title);
    // A title that is neither a label nor a button reads as an empty string, which matches no row
    // of the table and so fails here.
    EXPECT_EQ(label ? label->text() : check ? check->text() : QString(), row.m_title);
    EXPECT_EQ(box->stretch(0), 0);

    QLayoutItem* last = header->itemAt(header->count() - 1);
    // For a spacer item widget() is null, and qobject_cast passes null through. A header that ends
    // in a stretch therefore gives a null close button here instead of a crash.
    QToolButton* close = qobject_cast<QToolButton*>(last->widget());
    if (row.m_action == 0)
    {
      EXPECT_EQ(close, nullptr);
      EXPECT_NE(last->spacerItem(), nullptr);
      EXPECT_EQ(header->stretch(header->count() - 1), 1);
    }
    else
    {
      ASSERT_NE(close, nullptr);
      EXPECT_TRUE(close->autoRaise());
      EXPECT_EQ(close->icon().cacheKey(), close_icon);
      EXPECT_EQ(header->stretch(header->count() - 1), 0);
      // The item in front of the button tells the two header forms apart: a spacer that takes the
      // free width and pushes the button right, or, for the instance manager, an ordinary item
      // with no spacer and no alignment.
      QLayoutItem* before = header->itemAt(header->count() - 2);
      if (row.m_stretch)
      {
        EXPECT_EQ(last->alignment(), Qt::AlignRight);
        ASSERT_NE(before->spacerItem(), nullptr);
        EXPECT_EQ(header->stretch(header->count() - 2), 1);
      }
      else
      {
        EXPECT_EQ(last->alignment(), Qt::Alignment());
        EXPECT_EQ(before->spacerItem(), nullptr);
      }
    }

    QFrame* separator = qobject_cast<QFrame*>(box->itemAt(1)->widget());
    ASSERT_NE(separator, nullptr);
    // HLine is 4 and Sunken is 48, which makes 52. A sunken line is twice the line width plus the
    // mid line width thick, here 2 * 0 + 1 = 1 pixel, the same as the maximum height.
    EXPECT_EQ(separator->frameStyle(), 52);  // horizontal line, sunken
    EXPECT_EQ(separator->lineWidth(), 0);
    EXPECT_EQ(separator->midLineWidth(), 1);
    EXPECT_EQ(separator->maximumHeight(), 1);
    EXPECT_EQ(box->stretch(1), 0);

    ASSERT_NE(box->itemAt(2)->widget(), nullptr);
    // Header and separator have stretch 0, so the content takes all extra height when the pane
    // grows.
    EXPECT_EQ(box->stretch(2), 1);
    // Every widget of the shape belongs to the pane.
    EXPECT_EQ(title->parentWidget(), pane.get());
    EXPECT_EQ(separator->parentWidget(), pane.get());
  }
}

TEST_F(PANE_FRAME_TEST, CloseButtonAndActionShowAndHideThePane)
{
  make_frame();
  ASSERT_TRUE(open(write_setup_with_nodes("panes.tvk", 1)));
  for (const PANE_ROW& row : panes())
  {
    // A pane with no action has neither a toggle nor a close button to try.
    if (row.m_action == 0)
      continue;
    SCOPED_TRACE(row.m_name);
    std::unique_ptr<QFrame> pane(row.m_make(layout()));
    // A new widget stays invisible until it is shown, so without this the hidden check after the
    // press would prove nothing.
    pane->show();
    QAction* toggle = action(static_cast<LMTQ_ACTION_ENUM>(row.m_action));
    ASSERT_TRUE(toggle->isChecked());
    QToolButton* close = nullptr;
    // The search also goes through nested children, and a pane may hold other tool buttons, so the
    // close button is picked by its icon.
    for (QToolButton* button : pane->findChildren<QToolButton*>())
    {
      if (button->icon().cacheKey() == lmtq_get_icon(33).cacheKey())
        close = button;
    }
    ASSERT_NE(close, nullptr);

    // The press alone must hide the pane and uncheck the action, which is why both checks stand
    // before the release. A pane that waited for a full click would fail here.
    QTest::mousePress(close, Qt::LeftButton);
    EXPECT_TRUE(pane->isHidden());
    EXPECT_FALSE(toggle->isChecked());
    QTest::mouseRelease(close, Qt::LeftButton);

    toggle->setChecked(true);
    EXPECT_TRUE(pane->isVisible());
    toggle->setChecked(false);
    EXPECT_TRUE(pane->isHidden());
    // Leaves the action checked, as it was found, while the pane still exists.
    toggle->setChecked(true);
  }
}

// ---------------------------------------------------------------- small editors

std::vector<int> counts_of(const QSignalSpy& spy)
{
  // Takes the first argument of each recorded signal in the order of emission, so one comparison
  // covers values, order and number of reports.
  std::vector<int> out;
  for (const QList<QVariant>& call : spy)
    out.push_back(call.at(0).toInt());
  return out;
}

TEST(SMALL_EDITORS, IntegerComboHoldsItsRange)
{
  struct ROW
  {
    // Both ends belong to the range, so the count is max - min + 1: from -2 to 1 gives -2, -1, 0,
    // 1, four items. A minimum above the maximum, as in 6 to 5, gives an empty combo.
    int m_min, m_max;
    int m_count;
    QString m_first, m_last;
  } rows[] = {
      {1, 20, 20, "1", "20"}, {0, 20, 21, "0", "20"}, {-2, 1, 4, "-2", "1"}, {5, 5, 1, "5", "5"}, {6, 5, 0, "", ""},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_min);
    WEXA_INT_COMBO_BOX combo(row.m_min, row.m_max);
    EXPECT_EQ(combo.count(), row.m_count);
    EXPECT_EQ(combo.itemText(0), row.m_first);
    // For the empty combo this asks for index -1. QComboBox returns an empty string for an index
    // it does not have, so the row needs no special case.
    EXPECT_EQ(combo.itemText(combo.count() - 1), row.m_last);
    EXPECT_EQ(combo.currentText(), row.m_first);
    EXPECT_EQ(combo.parent(), nullptr);
  }
}

TEST(SMALL_EDITORS, IntegerComboReportsAndTakesCounts)
{
  // With a range from 0 each item's index equals its number, so setCurrentIndex(7) and
  // set_current_count(7) mean the same item. The spy is attached after construction and does not
  // see the initial selection.
  WEXA_INT_COMBO_BOX combo(0, 20);
  QSignalSpy spy(&combo, &WEXA_INT_COMBO_BOX::current_count_changed);

  combo.set_current_count(7);
  EXPECT_EQ(combo.currentText(), QStringLiteral("7"));
  // A count outside the range leaves the selection at 7 and emits nothing, as the list of reports
  // below shows.
  combo.set_current_count(25);  // no such item
  combo.set_current_count(-1);
  EXPECT_EQ(combo.currentText(), QStringLiteral("7"));
  combo.setCurrentIndex(7);  // already current
  combo.setCurrentIndex(20);
  combo.set_current_count(0);  // the first item
  EXPECT_EQ(combo.currentText(), QStringLiteral("0"));
  // Six calls, three reports: the two counts out of range and the repeated 7 are silent.
  EXPECT_EQ(counts_of(spy), (std::vector<int>{7, 20, 0}));

  spy.clear();
  // Emptying the combo moves the current index from 0 to -1. That is a change, so it is reported
  // once, with 0 as the count.
  combo.clear();
  EXPECT_EQ(counts_of(spy), (std::vector<int>{0}));
}

TEST(SMALL_EDITORS, TwoChoiceComboMapsItsIndexToABoolean)
{
  WEXA_BOOL_COMBO_BOX combo("One window per state", "All states in one window");
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(0), QStringLiteral("One window per state"));
  EXPECT_EQ(combo.itemText(1), QStringLiteral("All states in one window"));
  EXPECT_EQ(combo.currentIndex(), 0);
  QSignalSpy spy(&combo, &WEXA_BOOL_COMBO_BOX::current_index_changed);

  combo.set_current_index(true);
  EXPECT_EQ(combo.currentIndex(), 1);
  combo.set_current_index(true);
  // The change goes through the base class setter here and must be reported as well. Of the four
  // calls only the first and this one change the index, hence two signals: true, then false.
  combo.setCurrentIndex(0);
  combo.set_current_index(false);
  ASSERT_EQ(spy.count(), 2);
  EXPECT_TRUE(spy.at(0).at(0).toBool());
  EXPECT_FALSE(spy.at(1).at(0).toBool());
}

TEST(SMALL_EDITORS, ConfigCheckBoxReportsItsOption)
{
  WEXA_CONFIG_CHECK_BOX box(QStringLiteral("Comparison values"), FVN_FLOW_CONFIG_COMPARISON_VALUES);
  EXPECT_EQ(box.text(), QStringLiteral("Comparison values"));
  std::vector<std::pair<int, bool>> seen;
  // qOverload picks the signal by its argument types, the option and the new state.
  QObject::connect(&box, qOverload<FVN_FLOW_CONTROL_RUNTIME_CONFIG_OPTION, bool>(&WEXA_CONFIG_CHECK_BOX::toggled),
                   [&](FVN_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option, bool on) { seen.emplace_back(option, on); });
  box.setChecked(true);
  box.setChecked(true);
  box.click();
  // The option arrives as its enum value, 2. The second setChecked(true) changes nothing and is
  // not reported; the click turns the box off.
  EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{2, true}, {2, false}}));
}

}  // namespace
