/*
 * Builds the text for a bus's trigger conditions in one pass, then decides from that text whether
 * the bus's own display format can show it. The text runs from the most significant member down
 * until both steps are done, and only then goes back to row order for the caller.
 */
#include "view/table/wexa_bus_pattern.h"

#include <kernov/krn_types.h>

#include <QString>

#include <algorithm>

bool wexa_bus_trigger_pattern(const std::vector<int>& conditions, int display_type, bool lsb_to_msb, QString* pattern)
{
  // Built most significant member first: the last member first for a bus
  // whose first member is its least significant bit.
  QString text;
  bool in_radix = true;
  bool dont_care = false;
  const int count = static_cast<int>(conditions.size());
  for (int i = 0; i < count; ++i)
  {
    switch (conditions[static_cast<size_t>(lsb_to_msb ? count - 1 - i : i)])
    {
    case KRN_COND_HIGH:
      text += QLatin1Char('1');
      break;
    case KRN_COND_LOW:
      text += QLatin1Char('0');
      break;
    case KRN_COND_RISING_EDGE:
      text += QLatin1Char('R');
      in_radix = false;
      break;
    case KRN_COND_FALLING_EDGE:
      text += QLatin1Char('F');
      in_radix = false;
      break;
    case KRN_COND_EITHER_EDGE:
      text += QLatin1Char('E');
      in_radix = false;
      break;
    case KRN_COND_DONT_CARE:
      text += QLatin1Char('X');
      dont_care = true;
      break;
    default:
      break;
    }
  }
  if (in_radix && dont_care)
  {
    int digit = 0;
    if (display_type == KRN_GTYPE_HEX || display_type == KRN_GTYPE_MNEMONICS || display_type == KRN_GTYPE_PLUGIN)
      digit = 4;
    else if (display_type == KRN_GTYPE_OCTAL)
      digit = 3;
    if (digit == 0)
      in_radix = false;
    // Digits from the least significant end; each all 'X' or free of 'X'.
    for (int end = text.size(); in_radix && end > 0; end -= digit)
    {
      // The top group may be shorter than a digit, which is why its real size is compared. In
      // hexadecimal, "1XXXX" splits into "XXXX" and "1" and passes, while "1XX0" is one group with
      // two 'X' out of four and fails.
      const QString group = text.mid(std::max(end - digit, 0), end - std::max(end - digit, 0));
      const int x = group.count(QLatin1Char('X'));
      if (x != 0 && x != group.size())
        in_radix = false;
    }
  }
  if (lsb_to_msb)
    std::reverse(text.begin(), text.end());
  *pattern = text;
  return in_radix;
}
