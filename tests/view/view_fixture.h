// The node table in a frame: setups with nodes, groups and conditions
// written through the data library, opened in a shown frame.
#pragma once

#include "view/wexa_view.h"

#include <frame_fixture.h>

#include <kernov/krn_tx.h>
#include <kernov/krn_types.h>

#include <QScrollBar>

#include <functional>

// The nodes of the small setup, trigger rows in this order:
//   0 enable        input pin, data + trigger, Rising Edge at level 0
//   1 count         a group (bus) of 3..5, expanded
//   2 count[2]      data + trigger, High
//   3 count[1]      data only
//   4 count[0]      data + trigger, Don't Care
//   5 reset         output pin, trigger only, alias "rst", Low
inline void add_small_setup(KRN_TX_SESSION& session, int instance)
{
  KRN_TX_TRIGGER* trigger = session.get_trigger_at(instance);
  auto add = [trigger](const char* name, int type, int capture, int condition)
  {
    const int row = trigger->insert_node(name, type, KRN_TAP_PRE_SYNTHESIS, false);
    EXPECT_GE(row, 0) << name;
    EXPECT_TRUE(trigger->set_capture_type(row, capture));
    if (capture & KRN_CTYPE_TRIGGER)
    {
      EXPECT_TRUE(trigger->set_condition(row, 0, condition));
    }
    return row;
  };
  add("enable", 4, KRN_CTYPE_DATA_AND_TRIGGER, KRN_COND_RISING_EDGE);
  const int first = add("count[2]", 64, KRN_CTYPE_DATA_AND_TRIGGER, KRN_COND_HIGH);
  add("count[1]", 64, KRN_CTYPE_DATA, KRN_COND_DISABLED);
  const int last = add("count[0]", 64, KRN_CTYPE_DATA_AND_TRIGGER, KRN_COND_DONT_CARE);
  const int reset = add("reset", 8, KRN_CTYPE_TRIGGER, KRN_COND_LOW);
  EXPECT_TRUE(trigger->set_node_alias(reset, "rst"));
  EXPECT_TRUE(trigger->group_node(first, last, 0));
  EXPECT_TRUE(trigger->set_group_node_name(first, "count"));
  if (!trigger->is_node_expanded(first))
  {
    EXPECT_TRUE(trigger->toggle_node(first));
  }
  EXPECT_TRUE(session.get_signal_set_at(instance)->set_sample_depth(128));
}

class VIEW_TEST : public FRAME_TEST
{
protected:
  // Opens a setup of `instances` instances, each with the small setup,
  // after edit ran, in a shown frame.
  WEXA_VIEW* open_setup(int instances = 1, const std::function<void(KRN_TX_SESSION&)>& edit = nullptr)
  {
    const QString path = write_setup(QStringLiteral("view.tvk"), instances,
                                     [&](KRN_TX_SESSION& session)
                                     {
                                       for (int i = 0; i < instances; ++i)
                                         add_small_setup(session, i);
                                       if (edit)
                                         edit(session);
                                     });
    make_frame();
    show_frame();
    EXPECT_TRUE(open(path));
    return view();
  }
  WEXA_VIEW* view() const { return layout()->get_view(); }
  // Shows the instance's Data (0) or Setup (1) page.
  void show_page(int page, int instance = -1)
  {
    pages(instance)->setCurrentIndex(page);
    pump();
  }
};
