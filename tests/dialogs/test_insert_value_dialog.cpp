// Insert Value as the node table runs it with the editor's own dialogs: the
// value dialog shows the bus, takes a value typed in the bus's format and
// the bus's members take it as their conditions.
#include "dialogs/wexa_trigger_value_dlg.h"
#include "view/wexa_waveform_dialogs.h"

#include <view_fixture.h>
#include <wexa_test_support.h>

#include <kernov/krn_tx.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

TEST_F(VIEW_TEST, InsertValueRunsTheValueDialogAndSetsTheBus)
{
  WEXA_WAVEFORM_DIALOGS dialogs;
  wexa_set_view_dialogs(&dialogs);
  WEXA_VIEW* view = open_setup(1,
                               [](KRN_TX_SESSION& session)
                               {
                                 KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
                                 EXPECT_TRUE(trigger->set_group_display_type(1, KRN_GTYPE_HEX));
                                 // Every member of count a trigger input.
                                 EXPECT_TRUE(trigger->set_capture_type(3, KRN_CTYPE_DATA_AND_TRIGGER));
                               });
  show_page(1);
  view->select_all_rows(false);
  view->select_node(1, true);
  bool answered = false;
  QTimer::singleShot(0,
                     [&]
                     {
                       auto* dialog = qobject_cast<WEXA_TRIGGER_VALUE_DLG*>(QApplication::activeModalWidget());
                       answered = dialog != nullptr;
                       if (!dialog)
                         return;
                       EXPECT_EQ(dialog->get_width(), 3);
                       EXPECT_EQ(dialog->get_radix(), KRN_GTYPE_HEX);
                       dialog->get_value_edit()->setText(QStringLiteral("5"));
                       dialog->get_ok_button()->click();
                     });
  view->on_insert_trigger_value();
  EXPECT_TRUE(answered) << "the dialog did not open";
  KRN_TX_TRIGGER* trigger = manager()->get_tx_trigger();
  EXPECT_EQ(trigger->get_condition(2, 0), KRN_COND_HIGH);
  EXPECT_EQ(trigger->get_condition(3, 0), KRN_COND_LOW);
  EXPECT_EQ(trigger->get_condition(4, 0), KRN_COND_HIGH);
  EXPECT_EQ(trigger->get_group_display_type(1), KRN_GTYPE_HEX);
  wexa_set_view_dialogs(nullptr);
}
