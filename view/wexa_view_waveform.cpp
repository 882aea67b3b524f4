// The waveform column of the Data page and its time axis: the waveform
// and value cells of the node rows, the time-bar band, the ruler, the
// trigger marker and the data bounds, and the texts of the time bars. The
// node table's painter calls these at the places its header and node cells
// leave to them. This form draws no waveforms yet and labels in sample
// numbers.
#include "view/wexa_view.h"

#include "core/wexa_tx_manager.h"

#include <kernov/krn_data.h>

#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstdlib>

void WEXA_VIEW::on_update_waveform_menu() {}

void WEXA_VIEW::paint_waveform_cell(int, int, const QRect&, QPainter*, bool, const PAINT_FLAGS&) {}

void WEXA_VIEW::paint_time_bar_header(const QRect&, QPainter*) {}

void WEXA_VIEW::paint_time_ruler(int, int, const QRect&, QPainter*) {}

void WEXA_VIEW::paint_trigger_marker(const QRect&, QPainter*) {}

void WEXA_VIEW::paint_data_bounds(const QRect&, QPainter*) {}

void WEXA_VIEW::format_sample_offset(QString* text, int offset, bool plus_sign, bool)
{
  *text = plus_sign && offset >= 0 ? QStringLiteral("+%1").arg(offset) : QString::number(offset);
}

void WEXA_VIEW::get_time_bar_text(int index, QString* offset_text, QString* segment_text)
{
  const int sample = get_time_bar(index);
  const int master = get_time_bar(0);
  KRN_DATA_LOG* log = m_tx_manager->get_data_log();
  const int trigger = log ? std::max(log->get_data_trigger_position(), 0) : 0;
  if (offset_text)
  {
    if (index == 0)
      format_sample_offset(offset_text, sample - trigger, false, false);
    else
      format_sample_offset(offset_text, sample - master, true, false);
  }
  if (segment_text)
    *segment_text = index == 0 ? QStringLiteral("0") : QStringLiteral("+0");
}

int WEXA_VIEW::hit_time_bar(const QPoint& point)
{
  const int first = x_to_sample(point - QPoint(5, 0), true);
  const int last = x_to_sample(point + QPoint(5, 0), true);
  const int at = x_to_sample(point, true);
  if (at < 0)
    return -1;
  int nearest = -1;
  for (int i = 0; i < m_timebar_count; ++i)
  {
    if (m_timebar[i] < first || m_timebar[i] > last)
      continue;
    if (nearest == -1 || std::abs(m_timebar[i] - at) < std::abs(m_timebar[nearest] - at))
      nearest = i;
  }
  return nearest;
}

int WEXA_VIEW::get_segment_index(int sample)
{
  KRN_DATA_LOG* log = m_tx_manager->get_data_log();
  if (!log || sample < 0)
    return 0;
  // Breaks up to the sample, never read at or past the depth.
  const int last = std::min(sample, log->get_data_sample_depth() - 1);
  int count = 0;
  for (int s = 0; s <= last; ++s)
    count += log->is_break_previous(s) ? 1 : 0;
  return count;
}
