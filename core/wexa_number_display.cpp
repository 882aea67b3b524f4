// Bus values of the document's nodes: the text the node table shows for a
// group row, and typed values becoming per-bit trigger conditions.
#include "core/wexa_number.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_tx_manager.h"

#include <kernov/krn_data.h>
#include <kernov/krn_tx.h>

#include <QString>

#include <algorithm>
#include <cstring>

namespace
{

// The characters an editor of a display type accepts.
QString valid_characters(int display_type)
{
  switch (display_type)
  {
  case KRN_GTYPE_MNEMONICS:
  case KRN_GTYPE_ASCII:
  case KRN_GTYPE_PLUGIN:
  {
    QString printable;
    // The range 32 to 126 is printable ASCII, space included. Control characters and DEL stay out,
    // and 127 still fits a signed char, so the loop ends normally.
    for (char c = 32; c < 127; ++c)
      printable += QLatin1Char(c);
    return printable;
  }
  case KRN_GTYPE_BINARY:
    return QStringLiteral("01XLFRHExlfrhe");
  case KRN_GTYPE_SIGNED_TWOS:
  case KRN_GTYPE_SIGNED_MAGNITUDE:
    return QStringLiteral("-0123456789");
  case KRN_GTYPE_UNSIGNED:
    return QStringLiteral("0123456789");
  case KRN_GTYPE_HEX:
    return QStringLiteral("0123456789ABCDEFabcdefXx");
  case KRN_GTYPE_OCTAL:
    return QStringLiteral("01234567Xx");
  // An empty result means that the type has no character list here, not that the lookup failed.
  default:
    return QString();
  }
}

// Whether the text holds one of the letters (either case).
bool holds_any(const QString& text, const char* letters)
{
  for (const QChar c : text)
  {
    // The range test must come before the cast: U+0141 narrowed to a char would become 0x41 and
    // pass for an 'A'. Only the text is folded to upper case, so callers have to give the letters
    // in upper case.
    if (c.unicode() < 128 && std::strchr(letters, static_cast<char>(c.toUpper().unicode())) != nullptr)
      return true;
  }
  return false;
}

// Whether every character is one of the letters (either case).
bool holds_only(const QString& text, const char* letters)
{
  // An empty text passes, since all_of has nothing to reject. Callers that need content test for
  // it themselves.
  return std::all_of(text.begin(), text.end(),
                     [letters](QChar c) {
                       // NUL is ruled out first because strchr would find it as the terminator of
                       // the letter list and accept it.
                       return c.unicode() < 128 && c.unicode() != 0 &&
                              std::strchr(letters, static_cast<char>(c.toUpper().unicode()));
                     });
}

// The condition a pattern letter stands for; -1 for any other character.
int condition_of(char letter)
{
  // Both cases are listed because typed patterns arrive here unfolded. The -1 lets the caller
  // leave that bit's condition as it is.
  switch (letter)
  {
  case '0':
  case 'L':
  case 'l':
    return KRN_COND_LOW;
  case '1':
  case 'H':
  case 'h':
    return KRN_COND_HIGH;
  case 'R':
  case 'r':
    return KRN_COND_RISING_EDGE;
  case 'F':
  case 'f':
    return KRN_COND_FALLING_EDGE;
  case 'E':
  case 'e':
    return KRN_COND_EITHER_EDGE;
  case 'X':
  case 'x':
    return KRN_COND_DONT_CARE;
  default:
    return -1;
  }
}

// Copies a symbol into the buffer, cut (at a character boundary) to what it holds.
void copy_symbol(const QString& symbol, char* buffer)
{
  QByteArray bytes = symbol.toUtf8();
  // One byte is held back for the terminating NUL.
  int length = std::min(bytes.size(), WEXA_NUMBER_RESULT_SIZE - 1);
  // Bytes of the form 10xxxxxx continue a UTF-8 character. If the first byte to be dropped is one,
  // the cut is inside a character, so it moves back to that character's lead byte, which is
  // dropped too. A two-byte character at offsets 9 and 10 with a cut at 10 gives length 9. An
  // uncut text skips the loop.
  while (length > 0 && length < bytes.size() && (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80)
    --length;
  std::memcpy(buffer, bytes.constData(), static_cast<size_t>(length));
  buffer[length] = '\0';
}

}  // namespace

// Writes the row's value into the shared result buffer and points *start at the text to show,
// which may begin inside that buffer. The result is true only when the text is a symbol from a
// mnemonics table or a plug-in, and false for a number.
bool WEXA_NUMBER::get_display_string(WEXA_TX_MANAGER* manager, int row, char** start, bool use_display_type,
                                     bool with_suffix, QString* valid, int level)
{
  WEXA_TX_MANAGER* wexa_tx_manager = manager;
  const int nItem = row;
  // The bit order is stored in the object before the conversions below run, because they are
  // passed neither the row nor the manager.
  if (!wexa_tx_manager->get_node_lsb_to_msb(nItem, &this->m_lsb_to_msb))
    WEXA_INTERNAL_ERROR("wexa_tx_manager->get_node_lsb_to_msb(nItem, &this->m_lsb_to_msb)");
  KRN_DATA_GROUP_DISPLAY_TYPE display_type = KRN_GTYPE_INVALID;
  if (!wexa_tx_manager->get_node_group_display_type(nItem, &display_type))
    WEXA_INTERNAL_ERROR("wexa_tx_manager->get_node_group_display_type(nItem, &display_type)");
  int type = display_type;
  // Without use_display_type, the types in this range are all shown as bits. Types outside it keep
  // their own form.
  if (!use_display_type && type >= KRN_GTYPE_BINARY && type <= KRN_GTYPE_CHART_LAST)
    type = KRN_GTYPE_BINARY;
  // This follows the row's own display type, even where the text itself has just been switched to
  // binary.
  if (valid != nullptr)
    *valid = valid_characters(display_type);
  char* const buffer = result_buffer();
  if (type == KRN_GTYPE_MNEMONICS || type == KRN_GTYPE_PLUGIN)
  {
    QString symbol;
    // A symbol saved for this trigger level wins over one looked up by value. Level -1 means no
    // level, so the first lookup is skipped.
    if (!(level != -1 && wexa_tx_manager->get_plugin_trigger_condition_symbol(&symbol, nItem, level, -1) &&
          !symbol.isEmpty()))
    {
      // The failed lookup may have left text behind, and the test further down takes a non-empty
      // symbol as success.
      symbol.clear();
      int width = 0;
      // The table is searched by bit string, so the value is written without a suffix and at the
      // table's width rather than in its display form.
      if (wexa_tx_manager->get_node_mnemonics_width(nItem, &width))
        wexa_tx_manager->get_node_mnemonics_symbol(nItem, QString::fromLatin1(to_binary_string(false, width)), &symbol);
    }
    // Without a symbol the type itself is changed, so the switch formats a number and the return
    // value reports that no symbol was shown.
    if (!symbol.isEmpty())
      copy_symbol(symbol, buffer);
    else
      type = use_display_type ? KRN_GTYPE_HEX : KRN_GTYPE_BINARY;
  }
  switch (type)
  {
  // The symbol is already in the buffer, and a conversion here would overwrite it.
  case KRN_GTYPE_MNEMONICS:
  case KRN_GTYPE_PLUGIN:
    break;
  case KRN_GTYPE_BINARY:
    to_binary_string(with_suffix);
    break;
  case KRN_GTYPE_SIGNED_TWOS:
  case 10:
  case 11:
    to_twos_complement_string();
    break;
  case KRN_GTYPE_SIGNED_MAGNITUDE:
    to_sign_magnitude_string();
    break;
  case KRN_GTYPE_HEX:
    to_hexadecimal_string(with_suffix);
    break;
  case KRN_GTYPE_OCTAL:
    to_octal_string(with_suffix);
    break;
  case KRN_GTYPE_ASCII:
    to_ascii_string(with_suffix);
    break;
  default:
    to_unsigned_decimal_string();
    break;
  }
  if (start != nullptr)
  {
    *start = buffer;
    // At least one digit has to survive the trimming, plus the suffix character if there is one.
    const int minimum = with_suffix ? 2 : 1;
    const int length = static_cast<int>(std::strlen(buffer));
    if ((type == KRN_GTYPE_BINARY || type == KRN_GTYPE_HEX || type == KRN_GTYPE_OCTAL) &&
        !WEXA_TX_MANAGER::cfg_show_leading_zeroes() && length != minimum)
    {
      // Pattern letters count as significant, so "00X1" is cut to "X1" and "0010" to "10". In
      // "0000" nothing matches, position becomes the length 4, and the start falls back to 4 - 1 =
      // 3, leaving "0". The digits stay in the buffer; only the start moves.
      const char* first = std::strpbrk(buffer, "123456789ABCDEFabcdefXLRHxlrh");
      const int position = first ? static_cast<int>(first - buffer) : length;
      *start = buffer + (length - position >= minimum ? position : std::max(0, length - minimum));
    }
  }
  return type == KRN_GTYPE_MNEMONICS || type == KRN_GTYPE_PLUGIN;
}

// Loads the row's bit order before converting, as get_display_string does, but ignores the display
// type and keeps leading zeros.
const char* WEXA_NUMBER::to_hexadecimal_string(WEXA_TX_MANAGER* manager, int row)
{
  WEXA_TX_MANAGER* wexa_tx_manager = manager;
  const int nItem = row;
  if (!wexa_tx_manager->get_node_lsb_to_msb(nItem, &this->m_lsb_to_msb))
    WEXA_INTERNAL_ERROR("wexa_tx_manager->get_node_lsb_to_msb(nItem, &this->m_lsb_to_msb)");
  return to_hexadecimal_string(true);
}

// Turns the typed text into one letter per bit, most significant first, fits it to the bus and
// sets a condition on each child row. The text is either converted as a number or read directly as
// a bit pattern, depending on the display type and its letters. Returns true if at least one child
// was given a condition.
bool WEXA_NUMBER::apply_trigger_value(WEXA_TX_MANAGER* manager, int row, int level, int instance)
{
  WEXA_TX_MANAGER* wexa_tx_manager = manager;
  const int nItem = row;
  const int nInstanceIndex = instance;
  KRN_DATA_GROUP_DISPLAY_TYPE display_type = KRN_GTYPE_INVALID;
  if (!wexa_tx_manager->get_node_group_display_type(nItem, &display_type, nInstanceIndex))
    WEXA_INTERNAL_ERROR("wexa_tx_manager->get_node_group_display_type(nItem, &display_type, nInstanceIndex)");
  WEXA_ASSERT(this->m_text != NULL);
  const QString value = *m_text;
  // Empty input leaves the children's conditions alone; only a plug-in row's saved symbol is
  // erased.
  if (value.isEmpty())
  {
    if (display_type == KRN_GTYPE_PLUGIN)
      wexa_tx_manager->set_plugin_trigger_condition_symbol(QString(), nItem, level, nInstanceIndex);
    return false;
  }
  // The bus width is the number of child rows, one per bit.
  const int bus_width = wexa_tx_manager->get_child_item_count(nItem, nInstanceIndex);
  enum READING
  {
    READ_BINARY,
    READ_HEXADECIMAL,
    CONVERT,
    APPLY_NOTHING
  } reading = APPLY_NOTHING;
  int conversion = display_type;
  QString pattern;
  bool plugin_symbol = false;
  switch (static_cast<int>(display_type))
  {
  case KRN_GTYPE_MNEMONICS:
  {
    // The symbol's value in the row's user table; else the text is a value.
    KRN_TX_TRIGGER* trigger = wexa_tx_manager->get_trigger_nodes(nInstanceIndex);
    KRN_DATA_SESSION* data =
        wexa_tx_manager->get_tx_session() ? wexa_tx_manager->get_tx_session()->get_data_session() : nullptr;
    const KRN_DATA_MNEMONICS_TABLE* table =
        trigger && data ? data->get_mnemonics()->find_table(trigger->get_group_mnemonics_table_name(nItem)) : nullptr;
    const char* symbol_value =
        table && table->get_num_entries() > 0 ? table->get_value(value.toUtf8().constData()) : nullptr;
    // A table value is already a bit pattern, so it skips number conversion. A missing or empty
    // one means the text was no known symbol.
    if (symbol_value && *symbol_value)
    {
      pattern = QString::fromUtf8(symbol_value);
      reading = READ_BINARY;
    }
    else
      reading = READ_HEXADECIMAL;
    break;
  }
  case KRN_GTYPE_PLUGIN:
    if (!wexa_tx_manager->get_plugin_trigger(&pattern, value.toUtf8().constData(), nItem, nInstanceIndex) ||
        pattern.isEmpty())
    {
      // The pattern must be empty here, because the binary branch below uses the typed text only
      // when no pattern was supplied.
      pattern.clear();
      wexa_tx_manager->set_plugin_trigger_condition_symbol(QString(), nItem, level, nInstanceIndex);
      reading = READ_HEXADECIMAL;
    }
    else
    {
      reading = READ_BINARY;
      plugin_symbol = true;
    }
    break;
  case KRN_GTYPE_SIGNED_TWOS:
  case KRN_GTYPE_SIGNED_MAGNITUDE:
  case KRN_GTYPE_UNSIGNED:
  case 8:
  case 9:
  case 10:
  case 11:
    // None of these letters is a decimal digit, so a text such as "1X0" can only be a pattern of
    // bits.
    reading = holds_any(value, "XLFRHE") ? READ_BINARY : CONVERT;
    break;
  case KRN_GTYPE_OCTAL:
    // X is not in this list, unlike the decimal case: an octal text with X still goes to the octal
    // conversion.
    reading = holds_any(value, "LFRHE") ? READ_BINARY : CONVERT;
    break;
  case KRN_GTYPE_HEX:
    reading = READ_HEXADECIMAL;
    break;
  case KRN_GTYPE_BINARY:
    reading = READ_BINARY;
    break;
  case KRN_GTYPE_ASCII:
    reading = CONVERT;
    break;
  default:
    return false;
  }
  if (reading == READ_HEXADECIMAL)
  {
    conversion = KRN_GTYPE_HEX;
    reading = CONVERT;
    // L, R and H are not hexadecimal digits, so one of them settles the reading as binary.
    if (holds_any(value, "LRH"))
      reading = READ_BINARY;
    else if (holds_only(value, "01FE"))
    {
      // Hexadecimal or binary with edges: binary when its hexadecimal bits
      // (without leading zeros) do not fit the bus.
      const char* bits = hexadecimal_to_binary();
      // On a 4-bit bus "1F" gives 11111, five bits, so it is read as high then falling edge. On an
      // 8-bit bus the same text fits and stays hexadecimal 1F.
      while (*bits == '0')
        ++bits;
      if (static_cast<int>(std::strlen(bits)) > bus_width)
        reading = READ_BINARY;
    }
  }
  bool read_as_binary = false;
  if (reading == CONVERT)
  {
    const char* bits = nullptr;
    switch (conversion)
    {
    case KRN_GTYPE_HEX:
      bits = hexadecimal_to_binary();
      break;
    case KRN_GTYPE_OCTAL:
      bits = octal_to_binary();
      break;
    case KRN_GTYPE_ASCII:
      bits = ascii_to_binary();
      break;
    case KRN_GTYPE_SIGNED_MAGNITUDE:
      // Signed conversions need the width because it decides where the sign bit goes; it is capped
      // at MAX_BUS_WIDTH.
      bits = sign_magnitude_to_binary(std::min(bus_width, MAX_BUS_WIDTH));
      break;
    case KRN_GTYPE_SIGNED_TWOS:
    case 10:
    case 11:
      bits = twos_complement_to_binary(std::min(bus_width, MAX_BUS_WIDTH));
      break;
    default:
      bits = unsigned_decimal_to_binary();
      break;
    }
    pattern = QString::fromLatin1(bits);
  }
  else
  {
    read_as_binary = true;
    if (pattern.isEmpty())
      pattern = value;
    // The check covers the whole pattern before any row is touched, so a bad character cannot
    // leave the bus half set.
    if (!holds_only(pattern, "01XLFRHE"))
      pattern.clear();  // a foreign character: nothing is applied
  }
  bool applied = false;
  if (!pattern.isEmpty())
  {
    bool lsb_to_msb = false;
    if (!wexa_tx_manager->get_node_lsb_to_msb(nItem, &lsb_to_msb, nInstanceIndex))
      WEXA_INTERNAL_ERROR("wexa_tx_manager->get_node_lsb_to_msb(nItem, &lsb_to_msb)");
    // The pattern runs from the most significant bit, but in this order the first child is bit 0.
    // Reversing makes index k match child k.
    if (lsb_to_msb)
      std::reverse(pattern.begin(), pattern.end());
    const int width = std::max(bus_width, 0);
    // Excess high-order bits are dropped. For "10011" on four bits the normal order keeps "0011";
    // reversed to "11001" it keeps "1100", the same bits.
    if (pattern.size() > width)
      pattern = lsb_to_msb ? pattern.left(width) : pattern.right(width);
    else if (pattern.size() < width)
    {
      // Missing high-order bits become zeros for a plain number, so 0101 on eight bits gives
      // 00000101. They become don't-care when the pattern holds a letter, or was read as bits in a
      // group not displayed as binary: "10" on four bits of a hexadecimal group gives "XX10".
      const bool dont_care = (read_as_binary && display_type != KRN_GTYPE_BINARY) || holds_any(pattern, "XLFRHE");
      const QString fill(width - pattern.size(), QLatin1Char(dont_care ? 'X' : '0'));
      pattern = lsb_to_msb ? pattern + fill : fill + pattern;
    }
    const int rows = wexa_tx_manager->get_trigger_node_count(nInstanceIndex);
    // The children directly follow the group row, so the walk ends at the first row that is not a
    // child or at the end of the list.
    for (int k = 0; nItem + 1 + k < rows && wexa_tx_manager->is_child_item(nItem + 1 + k, nInstanceIndex); ++k)
    {
      const char letter = k < pattern.size() ? static_cast<char>(pattern[k].unicode()) : '0';
      const int condition = condition_of(letter);
      // An unknown letter skips this child only and keeps its earlier condition.
      if (condition >= 0)
      {
        wexa_tx_manager->set_trigger(nItem + 1 + k, level, static_cast<KRN_DATA_TRIGGER_CONDITION>(condition),
                                     nInstanceIndex);
        applied = true;
      }
    }
  }
  // What is saved is the symbol as typed, not its pattern, so that get_display_string can show it
  // again for this row and level.
  if (plugin_symbol)
    wexa_tx_manager->set_plugin_trigger_condition_symbol(value, nItem, level, nInstanceIndex);
  return applied;
}
