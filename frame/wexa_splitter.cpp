#include "frame/wexa_splitter.h"

#include <QSignalBlocker>

WEXA_SPLITTER::WEXA_SPLITTER(QMap<int, WEXA_SPLITTER*>* hub_map, int group_id, Qt::Orientation orientation,
                             QWidget* parent)
    : QSplitter(orientation, parent), m_group_id(group_id), m_hub_map(hub_map)
{
  connect(this, qOverload<int, int>(&QSplitter::splitterMoved), this, &WEXA_SPLITTER::onSplitterMoved);
  if (WEXA_SPLITTER* hub = get_hub())
    connect(hub, qOverload<WEXA_SPLITTER*, int, int>(&WEXA_SPLITTER::splitterMoved), this,
            &WEXA_SPLITTER::moveSplitter);
}

WEXA_SPLITTER::~WEXA_SPLITTER() = default;

WEXA_SPLITTER* WEXA_SPLITTER::get_hub()
{
  if (!m_hub_map)
    return nullptr;
  WEXA_SPLITTER*& hub = (*m_hub_map)[m_group_id];
  if (!hub)
    hub = new WEXA_SPLITTER(nullptr, 0, orientation(), nullptr);
  return hub;
}

void WEXA_SPLITTER::moveSplitter(WEXA_SPLITTER* source, int pos, int index)
{
  if (source == this)
    return;
  const QSignalBlocker blocker(this);
  // A member that is not on screen may not have been laid out yet: its
  // handle at pos could squeeze a pane to nothing. It takes the moved
  // splitter's sizes instead, which scale to its own size when it is laid
  // out (the pages are alike, so the handle lands at pos).
  if (!isVisible() && source && source->count() == count())
    setSizes(source->sizes());
  else
    QSplitter::moveSplitter(pos, index);
}

void WEXA_SPLITTER::onSplitterMoved(int pos, int index)
{
  if (WEXA_SPLITTER* hub = get_hub())
    Q_EMIT hub->splitterMoved(this, pos, index);
}
