// The small widgets of the signal configuration pane: a line edit that
// reports its text when editing ends, and the sample depth, storage
// qualifier and segment combo boxes with the signals that drive the pane's
// enabled states.
#pragma once

#include <QComboBox>
#include <QLineEdit>

class QString;

// Reports its text when editing ends (Return or the focus leaving).
class WEXA_LINE_EDIT : public QLineEdit
{
  Q_OBJECT

public:
  WEXA_LINE_EDIT();

Q_SIGNALS:
  void editing_finished(const QString& text);

public Q_SLOTS:
  void on_editing_finished();
};

// The sample depths "0", "64", ... "128 K": item i > 0 is 32 << i samples.
class WEXA_SAMPLE_DEPTH_COMBO_BOX : public QComboBox
{
  Q_OBJECT

public:
  WEXA_SAMPLE_DEPTH_COMBO_BOX();

Q_SIGNALS:
  // With every change of the current item: whether it is a depth above 0.
  void sample_depth_selected(bool on);
  // With false, when the depth "0" became current (before sample_depth_selected).
  void zero_sample_depth_selected(bool on);

public Q_SLOTS:
  void current_index_changed(int index);
};

// The storage qualifier types.
class WEXA_STORAGE_COMBO_BOX : public QComboBox
{
  Q_OBJECT

public:
  WEXA_STORAGE_COMBO_BOX();

Q_SIGNALS:
  // Whether the current type is "Input port".
  void input_port_selected(bool on);
  // Whether the current type qualifies the storage (is not "Continuous").
  void storage_qualifier_selected(bool on);

public Q_SLOTS:
  void current_index_changed(const QString& text);
};

// The ways to split the sample depth into segments, "2  32 sample segments"
// and on, rebuilt whenever the depth changes.
class WEXA_SEGMENT_COMBO_BOX : public QComboBox
{
  Q_OBJECT

public:
  // The item of the single choice of a depth of 0.
  static const char* const NO_SEGMENTS_TEXT;

  WEXA_SEGMENT_COMBO_BOX();

public Q_SLOTS:
  // Rebuilds the items for the sample depth combo's index: one item per
  // power of two from 2 segments to segments of one sample; for depth "0"
  // (or no depth) the single item "0 segments", disabled. The rebuild
  // reports no change of the current item.
  void sample_depth_changed(int index);
};
