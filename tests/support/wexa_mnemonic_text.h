// User mnemonic tables as text to compare in tests: one line per table,
// "name/width: value=symbol ...", tables and entries in the data library's
// order.
#pragma once

#include <kernov/krn_data.h>

#include <QString>
#include <QStringList>

inline QStringList wexa_mnemonic_tables_text(const KRN_DATA_MNEMONICS* tables)
{
  QStringList out;
  for (int i = 0; tables != nullptr && i < tables->get_num_tables(); ++i)
  {
    const KRN_DATA_MNEMONICS_TABLE* t = tables->get_table(i);
    QString line = QStringLiteral("%1/%2:").arg(QString::fromUtf8(t->get_name())).arg(t->get_width());
    for (int j = 0; j < t->get_num_entries(); ++j)
      line +=
          QStringLiteral(" %1=%2").arg(QString::fromUtf8(t->get_value(j)), QString::fromUtf8(t->get_first_symbol(j)));
    out << line;
  }
  return out;
}
