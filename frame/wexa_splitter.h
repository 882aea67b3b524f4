// Splitters that move together: every splitter of a group keeps its handles
// where the user put the handles of any other member.
#pragma once

#include <QMap>
#include <QSplitter>

// Members of one group share a hub, an unshown WEXA_SPLITTER of group 0
// kept in the layout's hub map under the group id. A member that the user
// moves has the hub announce the move; every other member repeats it with
// its signals blocked, so that only the moved member emits QSplitter's
// splitterMoved.
class WEXA_SPLITTER : public QSplitter
{
  Q_OBJECT

public:
  // hub_map is the layout's (null for a hub itself); the hub of the group
  // is made on first use and stays the map's.
  WEXA_SPLITTER(QMap<int, WEXA_SPLITTER*>* hub_map, int group_id, Qt::Orientation orientation, QWidget* parent);
  ~WEXA_SPLITTER() override;

  int get_group_id() const { return m_group_id; }
  // The hub of this splitter's group, made and stored when missing.
  WEXA_SPLITTER* get_hub();

  // The size (in pixels along the splitter) part `index` takes when the
  // splitter is first shown with room for its parts; the stretching part
  // takes the rest. QSplitter itself keeps a part at least as large as its
  // size hint, so a side pane asked to be narrower than its contents would
  // be would not get its size. A move of the user's before the first show
  // (here, or on another member of the group) takes its place.
  void set_initial_size(int index, int size);

Q_SIGNALS:
  // Sent by a hub: source moved handle index to pos.
  void splitterMoved(WEXA_SPLITTER* source, int pos, int index);

public Q_SLOTS:
  // Moves handle index to pos unless source is this splitter; a member not
  // on screen takes the source's sizes.
  void moveSplitter(WEXA_SPLITTER* source, int pos, int index);
  // The user moved one of this splitter's handles.
  void onSplitterMoved(int pos, int index);

protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void apply_initial_sizes();

  int m_group_id;
  QMap<int, WEXA_SPLITTER*>* m_hub_map;
  QMap<int, int> m_initial_sizes;  // part -> size, until applied
};
