#include "frame/wexa_splitter.h"

#include <QSignalBlocker>

#include <algorithm>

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

void WEXA_SPLITTER::set_initial_size(int index, int size) { m_initial_sizes.insert(index, std::max(0, size)); }

void WEXA_SPLITTER::showEvent(QShowEvent* event)
{
  QSplitter::showEvent(event);
  apply_initial_sizes();
}

void WEXA_SPLITTER::resizeEvent(QResizeEvent* event)
{
  QSplitter::resizeEvent(event);
  apply_initial_sizes();
}

void WEXA_SPLITTER::apply_initial_sizes()
{
  if (m_initial_sizes.isEmpty() || !isVisible())
    return;
  QList<int> parts = sizes();
  int total = 0;
  for (int size : parts)
    total += size;
  if (total <= 0)
    return;  // not laid out yet
  // The part that takes the rest: the first shown one with a stretch factor,
  // else the first shown one without an initial size.
  int rest = -1;
  for (int i = 0; i < count(); ++i)
  {
    if (m_initial_sizes.contains(i) || widget(i)->isHidden())
      continue;
    const QSizePolicy policy = widget(i)->sizePolicy();
    const int stretch = orientation() == Qt::Horizontal ? policy.horizontalStretch() : policy.verticalStretch();
    if (stretch > 0)
    {
      rest = i;
      break;
    }
    if (rest < 0)
      rest = i;
  }
  const QMap<int, int> wanted = m_initial_sizes;
  m_initial_sizes.clear();
  if (rest < 0)
    return;
  for (auto it = wanted.begin(); it != wanted.end(); ++it)
  {
    const int index = it.key();
    if (index < 0 || index >= parts.size() || widget(index)->isHidden())
      continue;
    // The stretching part keeps at least nothing; the part gets what is there.
    const int size = std::min(it.value(), parts[index] + parts[rest]);
    parts[rest] += parts[index] - size;
    parts[index] = size;
  }
  setSizes(parts);
}

void WEXA_SPLITTER::moveSplitter(WEXA_SPLITTER* source, int pos, int index)
{
  if (source == this)
    return;
  // The user placed the handles: the initial sizes give way.
  m_initial_sizes.clear();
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
  m_initial_sizes.clear();
  if (WEXA_SPLITTER* hub = get_hub())
    Q_EMIT hub->splitterMoved(this, pos, index);
}
