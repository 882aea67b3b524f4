// The small editors of the state-flow panes: a combo box of a range of
// integers, a combo box of two choices, and a check box bound to one
// run-time configurable part of a state-based flow.
#pragma once

#include <fevlan/fvn_types.h>

#include <QCheckBox>
#include <QComboBox>

class QString;

// Items are the decimal texts of min to max, in rising order (none when
// min > max); the first is current.
class WEXA_INT_COMBO_BOX : public QComboBox
{
  Q_OBJECT

public:
  WEXA_INT_COMBO_BOX(int min, int max);

Q_SIGNALS:
  // The current item's number; 0 when the combo has no current item.
  void current_count_changed(int count);

public Q_SLOTS:
  // Makes the item of that number current; a number without an item
  // changes nothing.
  void set_current_count(int count);

protected Q_SLOTS:
  void on_current_index_changed(const QString& text);
};

// Item 0 stands for false, item 1 for true; item 0 is current.
class WEXA_BOOL_COMBO_BOX : public QComboBox
{
  Q_OBJECT

public:
  WEXA_BOOL_COMBO_BOX(const char* false_text, const char* true_text);

Q_SIGNALS:
  void current_index_changed(bool value);

public Q_SLOTS:
  void set_current_index(bool value);

protected Q_SLOTS:
  void on_current_index_changed(int index);
};

class WEXA_CONFIG_CHECK_BOX : public QCheckBox
{
  Q_OBJECT

public:
  WEXA_CONFIG_CHECK_BOX(const QString& text, FVN_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option);

Q_SIGNALS:
  // The box's option with its new state.
  void toggled(FVN_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option, bool on);

protected Q_SLOTS:
  void on_toggled(bool on);

private:
  FVN_FLOW_CONTROL_RUNTIME_CONFIG_OPTION m_option;
};
