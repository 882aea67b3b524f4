// The whole state of a condition's object list as one text, for telling two
// states apart: every cell of both property banks, the routed condition's
// texts, and the wiring. Objects are written tree by tree (the roots in list
// order, each input before its parent), the order an undo snapshot keeps, so
// that a state and its restored snapshot give the same text. A file keeps no
// empty text: as_saved writes an empty text as one that is not set, which
// reads the same.
#pragma once

#include <advanced_trigger/wexa_object.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

inline QString describe_condition(const QList<WEXA_OBJECT*>& objects, bool as_saved = false)
{
  QList<const WEXA_OBJECT*> order;
  std::function<void(const WEXA_OBJECT*)> walk = [&](const WEXA_OBJECT* object)
  {
    for (const WEXA_OBJECT* input : object->get_inputs())
      walk(input);
    order.append(object);
  };
  for (const WEXA_OBJECT* object : objects)
    if (!object->get_parent())
      walk(object);

  QStringList lines;
  if (order.size() != objects.size())
    lines << QStringLiteral("%1 objects, %2 in trees").arg(objects.size()).arg(order.size());
  for (const WEXA_OBJECT* object : order)
  {
    const WEXA_PROPERTY& p = object->get_property();
    QStringList cells;
    for (WEXA_PROPERTY_BANK bank : {WEXA_PROPERTY_BANK_POWER_UP, WEXA_PROPERTY_BANK_NORMAL})
    {
      for (int id = 0; id < WEXA_INT_PROPERTY_COUNT; ++id)
      {
        const WEXA_INT_CELL& c = p.int_cell(id, bank);
        cells << QStringLiteral("%1%2%3").arg(c.m_value).arg(c.m_is_blank ? "b" : "").arg(c.m_is_valid ? "" : "i");
      }
      for (int id = 0; id < WEXA_TEXT_PROPERTY_COUNT; ++id)
      {
        const WEXA_TEXT_CELL& c = p.string_cell(id, bank);
        const bool set = c.m_is_set && !(as_saved && c.m_text.isEmpty());
        cells << (set ? QLatin1Char('"') + c.m_text + QLatin1Char('"') : QStringLiteral("-"));
      }
    }
    QStringList inputs;
    for (const WEXA_OBJECT* input : object->get_inputs())
      inputs << QString::number(order.indexOf(input));
    lines << cells.join(QLatin1Char(' ')) + QStringLiteral(" | ") + object->get_power_up_conditions() +
                 QLatin1Char('/') + object->get_conditions() + QLatin1Char('/') + object->get_condition_nodes() +
                 QStringLiteral(" | inputs ") + inputs.join(QLatin1Char(','));
  }
  return lines.join(QLatin1Char('\n'));
}
