/*
 * Chooses the tool tip wording for the table's cells and headers from values the caller passes in.
 * The functions keep no state and don't call each other, so they can be used in any order. Those
 * that take a column rely on the numbering of the table model, partly as literal numbers, so a
 * renumbering there has to be repeated here. Inputs without a wording mostly give an empty string.
 */
#include "view/table/wexa_tool_tip_text.h"

#include "view/table/wexa_table_model.h"

QString WEXA_TOOL_TIP_TEXT::node_type(int signal_type, bool group)
{
  QString text;
  // The whole value is compared, not single bits: 0x4 gives "Input Pin", but 0x4 and 0x8 combined
  // match no case.
  switch (signal_type)
  {
  case 0x20:
    text = QStringLiteral("Memory");
    break;
  case 0x4:
    text = QStringLiteral("Input Pin");
    break;
  case 0x8:
    text = QStringLiteral("Output Pin");
    break;
  case 0x10:
    text = QStringLiteral("Bidir Pin");
    break;
  case 0x40:
    text = QStringLiteral("Registered");
    break;
  case 0x80:
    text = QStringLiteral("Combinatorial");
    break;
  case 0x400:
    text = QStringLiteral("State Machine");
    break;
  default:
    break;
  }
  // Appended to the type's name, so 0x4 with group set reads "Input Pin Bus".
  if (group)
    text += QStringLiteral(" Bus");
  return text;
}

QString WEXA_TOOL_TIP_TEXT::alias(const QString& alias)
{
  return alias.isEmpty() ? QStringLiteral("click to set alias") : alias;
}

QString WEXA_TOOL_TIP_TEXT::incremental_route(bool incremental_compile)
{
  // Both texts say the route is disabled; the flag only selects the reason.
  return incremental_compile ? QStringLiteral("Incremental route disabled in incremental compilation mode")
                             : QStringLiteral("Incremental route disabled for Halvern");
}

QString WEXA_TOOL_TIP_TEXT::enable(int column, bool enabled, bool partial)
{
  QString what;
  switch (column)
  {
  case 5:
    what = QStringLiteral("Data Capture");
    break;
  case 6:
    what = QStringLiteral("Trigger");
    break;
  case 7:
    what = QStringLiteral("Storage Qualifier");
    break;
  default:
    return QString();
  }
  // Tested before partial, which therefore has no effect on a disabled node. Column 6, enabled and
  // partial, gives "Trigger Partially Enabled".
  if (!enabled)
    return what + QStringLiteral(" Disabled");
  return what + (partial ? QStringLiteral(" Partially Enabled") : QStringLiteral(" Enabled"));
}

QString WEXA_TOOL_TIP_TEXT::transition(bool enabled, bool partial, bool storage_enabled)
{
  // storage_enabled matters only when the transition qualifier is off: it separates a qualifier
  // switched off by itself from storage qualification being off for the node.
  if (enabled)
    return partial ? QStringLiteral("Transition Storage Qualifier Partially Enabled")
                   : QStringLiteral("Transition Storage Qualifier Enabled");
  return storage_enabled ? QStringLiteral("Transition Storage Qualifier Disabled")
                         : QStringLiteral("Storage Qualifier Not Enabled");
}

QString WEXA_TOOL_TIP_TEXT::not_enabled_at_level(int column, bool advanced)
{
  // The advanced trigger text takes precedence over the column, so it also appears for the
  // storage-qualifier pattern columns.
  if (advanced)
    return QStringLiteral("Advanced Trigger");
  // Column 10 names the storage qualifier, column 12 the trigger.
  return column < WEXA_TABLE_FIRST_LEVEL_COLUMN ? QStringLiteral("Storage Qualifier Not Enabled")
                                                : QStringLiteral("Trigger Not Enabled");
}

QString WEXA_TOOL_TIP_TEXT::condition(int condition)
{
  switch (condition)
  {
  case 3:
    return QStringLiteral("High");
  case 4:
    return QStringLiteral("Low");
  case 5:
    return QStringLiteral("Rising Edge");
  case 6:
    return QStringLiteral("Falling Edge");
  case 7:
    return QStringLiteral("Either Edge");
  case 8:
    return QStringLiteral("Don't Care");
  default:
    return QString();
  }
}

QString WEXA_TOOL_TIP_TEXT::header(int row, int column, int used_count, bool sequential, bool in_level_box,
                                   bool segmented_level)
{
  // A negative used_count leaves the title bare, while 0 is still written out: "Trigger Enable: 0
  // nodes used".
  auto with_count = [used_count](const QString& title)
  { return used_count < 0 ? title : title + QStringLiteral(": %1 nodes used").arg(used_count); };
  // Columns with a fixed title return from here, so the flags for trigger levels never affect
  // them.
  switch (column)
  {
  case 0:
    return QStringLiteral("Node Type");
  case 1:
    return QStringLiteral("Node Alias");
  case 2:
    return QStringLiteral("Node Name");
  case 3:
    return QStringLiteral("Incremental Route");
  case 4:
    return QStringLiteral("Debug Port Out");
  case 5:
    return with_count(QStringLiteral("Data Capture Enable"));
  case 6:
    return with_count(QStringLiteral("Trigger Enable"));
  case 7:
    return with_count(QStringLiteral("Storage Qualifier Enable"));
  case 8:
    return QStringLiteral("Transitional Storage Qualifier");
  case 9:
    return QStringLiteral("Conditional Storage Qualifier");
  case 10:
    return QStringLiteral("Start Storage Qualifier");
  case 11:
    return QStringLiteral("Stop Storage Qualifier");
  case WEXA_TABLE_VALUE_COLUMN:
    // The value column is the one case where the row matters: row 1 is titled for the segment
    // number, any other row for the current value.
    return row == 1 ? QStringLiteral("Master Time Bar Segment Number")
                    : QStringLiteral("Master Time Bar Current Value");
  default:
    break;
  }
  // Lets only the level columns 12 to 21 through; the waveform column and numbers outside the
  // table get no text.
  if (column < WEXA_TABLE_FIRST_LEVEL_COLUMN || column >= WEXA_TABLE_VALUE_COLUMN)
    return QString();
  // The two special texts need opposite values of sequential, so they can't compete. A column that
  // meets neither condition gets the numbered title.
  if (!sequential && in_level_box)
    return QStringLiteral("All triggers are enabled because the state-based flow control feature is being used");
  if (sequential && segmented_level)
    return QStringLiteral("Segmented Acquisition Trigger");
  // Levels are numbered from 1: column 12 gives 12 - 12 + 1 = 1 and column 21 gives 10.
  return QStringLiteral("Trigger Condition %1").arg(column - WEXA_TABLE_FIRST_LEVEL_COLUMN + 1);
}
