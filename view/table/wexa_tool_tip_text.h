// The texts of the node table's tool tips, as functions of what a cell
// shows. The view gathers the state of the cell under the pointer and asks
// these; tests ask them directly.
#pragma once

#include <QString>

class WEXA_TOOL_TIP_TEXT
{
public:
  // Column 0: the node's signal type ("Input Pin", "Memory", ...), with
  // " Bus" for a group row; empty for a type without a name.
  static QString node_type(int signal_type, bool group);
  // Column 1: the alias, or "click to set alias" without one.
  static QString alias(const QString& alias);
  // Column 3.
  static QString incremental_route(bool incremental_compile);
  // Columns 5, 6 and 7: the data, trigger and storage-qualifier enables,
  // "... Partially Enabled" for a group whose members differ.
  static QString enable(int column, bool enabled, bool partial);
  // Column 8: the transitional storage qualifier.
  static QString transition(bool enabled, bool partial, bool storage_enabled);
  // Columns 9 to 21 where the node is not trigger-enabled at the level.
  static QString not_enabled_at_level(int column, bool advanced);
  // The name of a trigger condition code (3 "High" to 8 "Don't Care");
  // empty for the others.
  static QString condition(int condition);
  // Header rows 1 and 2, columns 0 to 22. used_count is the node count of
  // columns 5 to 7, or -1 when it cannot be read. For columns 12 to 21,
  // in_level_box says the point is inside the level's enable box in row 2
  // and segmented_level that the level is the segmented acquisition's.
  static QString header(int row, int column, int used_count, bool sequential, bool in_level_box, bool segmented_level);
  // A bit value at a sample: "0" or "1".
  static QString bit(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

  static QString no_samples() { return QStringLiteral("No Samples"); }
  static QString no_data() { return QStringLiteral("No Data"); }
  static QString unknown() { return QStringLiteral("Unknown"); }
  static QString click_to_insert_time_bar() { return QStringLiteral("click to insert time bar"); }
};
