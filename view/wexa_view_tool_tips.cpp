// The tool tips of the node table: what each cell and band explains.
#include "view/wexa_view.h"

#include "core/wexa_node.h"
#include "core/wexa_number.h"
#include "core/wexa_tx_manager.h"
#include "view/table/wexa_tool_tip_text.h"

#include <kernov/krn_data.h>
#include <kernov/krn_tx.h>

#include <QHelpEvent>
#include <QToolTip>

#include <algorithm>
#include <vector>

namespace
{

// The value of bits, most significant first unless lsb_to_msb, as text.
QString hexadecimal_of(const std::vector<unsigned char>& bits, bool lsb_to_msb)
{
  // With no bits there is no number to build, and the null string returned shows no tip.
  if (bits.empty())
    return QString();
  std::vector<const unsigned char*> rows;
  rows.reserve(bits.size());
  // The address of each bit is kept, so the loop must take the bits by reference: a copy would
  // leave a pointer to a dead loop variable. The pointers lead into bits, which must stay
  // unchanged while value is in use.
  for (const unsigned char& bit : bits)
    rows.push_back(&bit);
  WEXA_NUMBER value(rows.data(), static_cast<int>(rows.size()), 0);
  value.set_lsb_to_msb(lsb_to_msb);
  return QString::fromLatin1(value.to_hexadecimal_string(true));
}

}  // namespace

// Tool tips are built when Qt asks for them; other events go on to QWidget. Both tool-tip branches
// return true, so the base class does not handle one as well.
bool WEXA_VIEW::event(QEvent* event)
{
  if (event->type() != QEvent::ToolTip)
    return QWidget::event(event);
  QHelpEvent* help = static_cast<QHelpEvent*>(event);
  int row = 0;
  int column = 0;
  if (!hit_test(help->pos(), &row, &column, nullptr))
  {
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  // The global position places the tip, while the local one selects the text. QToolTip hides the
  // tip for an empty string, so the empty returns of get_tool_tip_text need no check here.
  QToolTip::showText(help->globalPos(), get_tool_tip_text(help->pos()), nullptr);
  return true;
}

// The tests run from the header bands over the waveform to the other bands, then to a node's fixed
// columns, its trigger levels, and last the value and waveform cells, which need samples. An empty
// string means no tip.
QString WEXA_VIEW::get_tool_tip_text(const QPoint& point)
{
  int row = 0;
  int column = 0;
  QRect cell;
  if (!hit_test(point, &row, &column, &cell))
    return QString();
  const int depth = get_sample_depth();
  KRN_DATA_LOG* log = m_tx_manager->get_data_log();
  const bool has_data = log && log->is_data_available(false);

  if (column == WEXA_TABLE_WAVEFORM_COLUMN && row < WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT)
  {
    if (m_tx_manager->is_setup_mode())
      return QString();
    if (depth == 0)
      return WEXA_TOOL_TIP_TEXT::no_samples();
    if (row == 0)
    {
      // The cursor shape serves as state here: while it is the pointing hand, the tip offers the
      // insertion and hit_time_bar is not asked.
      if (cursor().shape() == Qt::PointingHandCursor)
        return WEXA_TOOL_TIP_TEXT::click_to_insert_time_bar();
      const int bar = hit_time_bar(point);
      if (bar < 0)
        return QString();
      QString sample_text;
      QString segment_text;
      get_time_bar_text(bar, &sample_text, &segment_text);
      if (get_row_height(1) == 0)
        return QStringLiteral("Sample ") + sample_text;
      if (is_data_page() && m_tx_manager->get_data_segment_size() == 1)
        return QStringLiteral("Segment ") + segment_text;
      return QStringLiteral("Segment ") + segment_text + QStringLiteral(", Sample ") + sample_text;
    }
    const int sample = x_to_sample(point, false);
    // With a segment size of 0, band 1 gives the index that get_segment_index finds for the
    // sample, not an offset from the trigger.
    if (row == 1 && m_tx_manager->get_data_segment_size() == 0 && log)
      return QStringLiteral("Segment %1").arg(get_segment_index(sample));
    // Offsets count from the trigger sample; a missing log or a negative position counts as 0.
    // With the trigger at 100, sample 90 gives -10.
    const int trigger = log ? std::max(log->get_data_trigger_position(), 0) : 0;
    QString offset;
    format_sample_offset(&offset, sample - trigger, false, row == 1);
    return (row == 1 ? QStringLiteral("Segment ") : QStringLiteral("Sample ")) + offset;
  }

  if (row == 0)
    return QString();

  if (row < WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT)
  {
    // Stays -1 when the column has no node count or the count can't be had, which tells that apart
    // from a true count of 0.
    int used = -1;
    QString count;
    if (column == 5 && m_tx_manager->get_data_nodes_used(&count))
      used = count.toInt();
    else if (column == 6 && m_tx_manager->get_trigger_nodes_used(&count))
      used = count.toInt();
    else if (column == 7 && m_tx_manager->get_storage_qualifier_nodes_used(&count))
      used = count.toInt();
    bool in_box = false;
    bool segmented = false;
    if (column >= WEXA_TABLE_FIRST_LEVEL_COLUMN && column < WEXA_TABLE_VALUE_COLUMN)
    {
      const int level = column - WEXA_TABLE_FIRST_LEVEL_COLUMN;
      segmented = m_tx_manager->is_segmented_acquisition_trigger(level);
      if (row == 2)
      {
        // The box goes in by address and is tested only after the call, so the tip follows the
        // rectangle that the header routine leaves there.
        QRect box = cell.adjusted(2, 2, -2, -2);
        paint_trigger_level_header(level, &box, true, false, false, nullptr);
        in_box = box.contains(point);
      }
    }
    return WEXA_TOOL_TIP_TEXT::header(row, column, used, m_tx_manager->is_sequential_mode(-1), in_box, segmented);
  }

  const int node = row - WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT;
  KRN_TX_SIGNAL_NODES* list = m_tx_manager->get_nodes(-1);
  WEXA_NODE wexa_node(m_tx_manager, list, node);
  const bool group = m_tx_manager->is_group_node(node);
  bool partial = false;
  switch (column)
  {
  case 0:
  {
    KRN_DATA_SIGNAL_TYPE type = KRN_STYPE_UNKNOWN;
    m_tx_manager->get_node(node, nullptr, nullptr, &type, nullptr, nullptr, nullptr, nullptr, -4, nullptr);
    return WEXA_TOOL_TIP_TEXT::node_type(type, group);
  }
  case 1:
  {
    QString alias;
    m_tx_manager->get_node_alias(node, &alias);
    return WEXA_TOOL_TIP_TEXT::alias(alias);
  }
  case 2:
  {
    QString name;
    m_tx_manager->get_node(node, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, -4, nullptr);
    return name;
  }
  case 3:
    return WEXA_TOOL_TIP_TEXT::incremental_route(m_tx_manager->is_incremental_compile());
  case 5:
  {
    const bool on = wexa_node.is_data_enabled(&partial);
    return WEXA_TOOL_TIP_TEXT::enable(column, on, partial);
  }
  case 6:
  {
    const bool on = wexa_node.is_trigger_enabled(-4, &partial);
    return WEXA_TOOL_TIP_TEXT::enable(column, on, partial);
  }
  case 7:
  {
    const bool on = wexa_node.is_storage_enabled(&partial);
    return WEXA_TOOL_TIP_TEXT::enable(column, on, partial);
  }
  case 8:
  {
    const bool on = wexa_node.is_transition_enabled(&partial);
    return WEXA_TOOL_TIP_TEXT::transition(on, partial, wexa_node.is_storage_enabled());
  }
  default:
    break;
  }

  if (column >= 9 && column < WEXA_TABLE_VALUE_COLUMN)
  {
    const int level = column - WEXA_TABLE_FIRST_LEVEL_COLUMN;
    // The enable is tested before the condition, so a disabled level is explained as such whatever
    // condition is stored for it.
    if (!wexa_node.is_trigger_enabled(level))
      return WEXA_TOOL_TIP_TEXT::not_enabled_at_level(column, m_tx_manager->is_advanced_trigger(level, -1));
    if (!group)
    {
      KRN_DATA_TRIGGER_CONDITION condition = KRN_COND_DISABLED;
      m_tx_manager->get_node(node, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, level, &condition);
      return WEXA_TOOL_TIP_TEXT::condition(condition);
    }
    return get_bus_pattern_text(node, level);
  }

  if (column != WEXA_TABLE_VALUE_COLUMN && column != WEXA_TABLE_WAVEFORM_COLUMN)
    return QString();
  // A null log makes has_data false, so past this point log can be used and depth is not 0, on
  // which the clamping to depth - 1 relies.
  if (depth == 0 || !has_data)
    return WEXA_TOOL_TIP_TEXT::no_samples();

  // The value at the master time bar, through the manager's read of the
  // samples around it: a group's members up to the first that fails.
  const int count = m_tx_manager->get_node_count(-1);
  std::vector<int> rows;
  if (group)
  {
    // Members sit directly below their group row, and the first row that is not a member ends the
    // group: a group at 4 with members 5 to 7 gives rows 5, 6 and 7.
    for (int member = node + 1; member < count && m_tx_manager->is_group_member(member); ++member)
      rows.push_back(member);
  }
  else
  {
    rows.push_back(node);
  }
  bool lsb_to_msb = false;
  if (group)
    m_tx_manager->get_node_lsb_to_msb(node, &lsb_to_msb, -1);
  std::vector<unsigned char> bits;
  if (column == WEXA_TABLE_VALUE_COLUMN)
  {
    const int master = get_time_bar(0);
    if (master < 0 || master >= depth || !log->is_bit_valid(master))
      return WEXA_TOOL_TIP_TEXT::no_data();
    for (int row_of_bit : rows)
    {
      bool around[3] = {false, false, false};
      if (!m_tx_manager->get_wave(row_of_bit, around, master, false, -1))
        break;
      bits.push_back(around[1] ? 1 : 0);
    }
    if (!group)
      return bits.empty() ? WEXA_TOOL_TIP_TEXT::unknown() : WEXA_TOOL_TIP_TEXT::bit(bits.front() != 0);
    return hexadecimal_of(bits, lsb_to_msb);
  }

  // The sample under the pointer (the last one past the end): each row's
  // channel, inverted when its node is; samples outside the log are never read.
  const int sample = std::max(std::min(x_to_sample(point, false), depth - 1), 0);
  bool unknown = false;
  for (int row_of_bit : rows)
  {
    const int bit = list->get_node_data_index(row_of_bit);
    // The channel's range is checked before its connection is asked for. One unusable member makes
    // the whole group unknown, since a number can't be formed with a bit missing.
    if (bit < 0 || bit >= log->get_data_width() || !log->get_connection_status(bit))
    {
      unknown = true;
      break;
    }
    // The != works as an exclusive or: a stored 1 on an inverted node compares equal and gives 0.
    bits.push_back(log->get_bit(bit, sample) != list->get_inverted(row_of_bit) ? 1 : 0);
  }
  // The order decides which message wins when both apply: for a single node the invalid sample
  // comes before the unknown channel, for a group the unknown channel comes first.
  if (!group && !log->is_bit_valid(sample))
    return WEXA_TOOL_TIP_TEXT::no_data();
  if (unknown)
    return WEXA_TOOL_TIP_TEXT::unknown();
  if (!log->is_bit_valid(sample))
    return WEXA_TOOL_TIP_TEXT::no_data();
  // A single node has exactly one bit here, because a failed channel has already returned.
  if (!group)
    return WEXA_TOOL_TIP_TEXT::bit(bits.front() != 0);
  return hexadecimal_of(bits, lsb_to_msb);
}
