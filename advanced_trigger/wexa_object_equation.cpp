// The equation of a condition: the one-line text the data library compiles,
// written by one walk over the blocks that also checks them.
#include "advanced_trigger/wexa_object.h"

#include <kernov/krn_data.h>
#include <kernov/krn_tx.h>

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace
{

// Indexed by error code, so the order has to follow the WEXA_EQUATION_ codes. A code added without
// a text here would leave a null pointer at the end of the table, as the array size comes from the
// count.
const char* const ERROR_TEXTS[WEXA_EQUATION_ERROR_COUNT] = {
    "",
    "Output of the trigger expression must be a single bit.",
    "Input width cannot be determined.",
    "Input objects have different output widths.",
    "Object does not have enough inputs.",
    "Object has an incorrect number of inputs.",
    "Node object is missing a node name.",
    "The value is too large, only 64 bit integers are supported.",
    "The value is larger than the output bus width.",
    "The node name specified is invalid.",
    "The pattern specified contains invalid characters.",
    "The pattern specified doesn't contain enough characters.",
    "The pattern specified contains too many characters.",
    "Counter Operators can only be used in Advanced Trigger 1.",
    "The value is negative, only unsigned 64 bit integers are supported.",
    "The mnemonic table specified is invalid.",
    "The mnemonic symbol specified is invalid.",
    "The bus value specified is invalid.",
    "The input to the shift object must have a width greater than 1.",
    "Data delay for busses can only be used if all inputs are nodes or values.",
    "The counter value is invalid.",
    "The max counter value is invalid.",
    "The counter value is larger than the max counter value.",
};

// Letters of either case count from 10. The 99 for anything else lies above all bases used here,
// so the caller's test of digit against base rejects signs, blanks and punctuation too.
int digit_value(QChar c)
{
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9')
    return u - '0';
  if (u >= 'a' && u <= 'z')
    return u - 'a' + 10;
  if (u >= 'A' && u <= 'Z')
    return u - 'A' + 10;
  return 99;
}

// Digits of the base only, at least one, and no more than 64 bits.
bool parse_unsigned(const QString& text, int base, quint64* value)
{
  if (text.isEmpty())
    return false;
  quint64 v = 0;
  for (QChar c : text)
  {
    const int d = digit_value(c);
    if (d >= base)
      return false;
    // Tests for overflow before it can happen: v * base + d fits exactly when v is at most (max -
    // d) / base. In base 10, with v = 1844674407370955161, a last digit 5 gives 2^64 - 1 and
    // passes, while 6 is refused. On failure *value stays untouched.
    if (v > (~quint64(0) - quint64(d)) / quint64(base))
      return false;
    v = v * quint64(base) + quint64(d);
  }
  *value = v;
  return true;
}

// An optional "-" and decimal digits within the signed 64-bit range.
bool parse_signed(const QString& text, qint64* value)
{
  const bool negative = text.startsWith(QLatin1Char('-'));
  quint64 magnitude = 0;
  if (!parse_unsigned(negative ? text.mid(1) : text, 10, &magnitude))
    return false;
  // The negative side reaches one further, to 2^63. That magnitude has no positive qint64 to
  // negate, so the conversion below names the minimum directly. A lone "-" has already failed as
  // empty digits.
  const quint64 limit = negative ? (quint64(1) << 63) : (quint64(1) << 63) - 1;
  if (magnitude > limit)
    return false;
  *value = negative ? (magnitude == (quint64(1) << 63) ? std::numeric_limits<qint64>::min()
                                                       : -static_cast<qint64>(magnitude))
                    : static_cast<qint64>(magnitude);
  return true;
}

// The 64 bits of a decimal: unsigned up to 2^64 - 1, or with a "-" in two's
// complement down to -2^63.
bool parse_decimal_bits(const QString& text, quint64* bits)
{
  // "-1" yields 64 one bits, the same as 18446744073709551615. Callers get the bit pattern and
  // cannot tell the two spellings apart.
  if (text.startsWith(QLatin1Char('-')))
  {
    qint64 value = 0;
    if (!parse_signed(text, &value))
      return false;
    *bits = static_cast<quint64>(value);
    return true;
  }
  return parse_unsigned(text, 10, bits);
}

// The position of the highest one bit, counted from 1: 5 gives 3, and 0 gives 0.
int significant_bits(quint64 value)
{
  int bits = 0;
  while (value)
  {
    ++bits;
    value >>= 1;
  }
  return bits;
}

bool is_ascii_text(const QString& text)
{
  for (QChar c : text)
  {
    const ushort u = c.unicode();
    const bool punctuation =
        (u >= 33 && u <= 47) || (u >= 58 && u <= 64) || (u >= 91 && u <= 96) || (u >= 123 && u <= 126);
    if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char(' ') || punctuation))
      return false;
  }
  return true;
}

bool is_pattern_character(QChar c) { return QStringLiteral("XLFRHExlfrhe01").contains(c); }

// What one walk works out once per object: the structural texts that sorting needs and
// the widths.
struct STRUCTURAL_CACHE
{
  // Keyed by address, so the entries hold only while the tree is unchanged; the cache lives on the
  // stack of one public call. Node-based storage matters too: structural_text hands out references
  // to the texts, and they must survive later insertions.
  std::unordered_map<const WEXA_OBJECT*, QString> m_texts;
  WEXA_WIDTH_CACHE m_widths;
  // The names of the trigger's rows, read once per walk on the first lookup.
  bool m_names_read = false;
  // Held as UTF-8, the form in which is_node_of_trigger converts the name it looks up.
  std::unordered_set<std::string> m_node_names;
};

// One walk over a tree. With an error-code pointer it writes and checks the full form,
// without it the structural form. The structural texts that sorting needs are made
// once per object and walk: the tree does not change while it is walked.
class EQUATION_WALK
{
public:
  EQUATION_WALK(KRN_DATA_MNEMONICS* mnemonics, KRN_TX_TRIGGER* trigger, int* error_code, WEXA_OBJECT** error_object,
                int level, bool power_up, STRUCTURAL_CACHE* cache)
      : m_mnemonics(mnemonics), m_trigger(trigger), m_error_code(error_code), m_error_object(error_object),
        m_level(level), m_power_up(power_up), m_cache(cache)
  {
  }

  // Appends to out and recurses into the inputs, so text the caller already has in out is kept.
  void write(const WEXA_OBJECT* object, QString& out);
  bool less_than(const WEXA_OBJECT* a, const WEXA_OBJECT* b);
  void sort(QList<WEXA_OBJECT*>& list);

private:
  // The error-code pointer doubles as the mode switch. The structural form leaves out labels,
  // variable values, patterns, shift directions and distances, and counter settings other than the
  // width, so conditions differing in just these share one text. Constant values stay in.
  bool full() const { return m_error_code != nullptr; }
  void record(int code, const WEXA_OBJECT* object)
  {
    // Errors do not stop the walk, and a later one overwrites an earlier one together with its
    // object. Nothing is reset here either, so the caller has to give the code its starting value.
    if (!m_error_code)
      return;
    *m_error_code = code;
    if (m_error_object)
      *m_error_object = const_cast<WEXA_OBJECT*>(object);
  }
  const QString& structural_text(const WEXA_OBJECT* object);
  // Whether a row of the trigger has the name (its node's or its group's).
  bool is_node_of_trigger(const QString& name);
  QList<WEXA_OBJECT*> sorted_inputs(const WEXA_OBJECT* object, int maximum);
  QString value_text(const WEXA_OBJECT* object, int width);

  void write_comparison(const WEXA_OBJECT* object, int kind, QString& out);
  void write_detector(const WEXA_OBJECT* object, int input_width, QString& out);
  void write_bus(const WEXA_OBJECT* object, QString& out);
  void write_node(const WEXA_OBJECT* object, QString& out);
  void write_routed_condition(const WEXA_OBJECT* object, QString& out);
  void write_counter(const WEXA_OBJECT* object, QString& out);
  void write_shift(const WEXA_OBJECT* object, int input_width, QString& out);

  KRN_DATA_MNEMONICS* m_mnemonics;
  KRN_TX_TRIGGER* m_trigger;
  int* m_error_code;
  WEXA_OBJECT** m_error_object;
  int m_level;
  bool m_power_up;
  STRUCTURAL_CACHE* m_cache;
};

const QString& EQUATION_WALK::structural_text(const WEXA_OBJECT* object)
{
  auto found = m_cache->m_texts.find(object);
  if (found != m_cache->m_texts.end())
    return found->second;
  // The nested walk has no error pointer, which selects the structural form and keeps sorting from
  // recording errors. It shares the cache, so texts found for deeper objects are reused.
  EQUATION_WALK structural(nullptr, nullptr, nullptr, nullptr, 0, false, m_cache);
  QString text;
  structural.write(object, text);
  // Stored after the walk has finished, because the walk itself may add entries for the inputs.
  return m_cache->m_texts[object] = text;
}

// Requires a trigger; write_node tests for one first. Collecting the row names once turns each
// later check into a hash lookup instead of a pass over all rows.
bool EQUATION_WALK::is_node_of_trigger(const QString& name)
{
  if (!m_cache->m_names_read)
  {
    const int rows = m_trigger->get_node_count();
    m_cache->m_node_names.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row)
      m_cache->m_node_names.insert(m_trigger->get_node_name(row));
    m_cache->m_names_read = true;
  }
  return m_cache->m_node_names.count(name.toUtf8().toStdString()) != 0;
}

bool EQUATION_WALK::less_than(const WEXA_OBJECT* a, const WEXA_OBJECT* b)
{
  const QString& ta = structural_text(a);
  const QString& tb = structural_text(b);
  // Structural text decides first. It contains no labels, so two blocks that differ only in their
  // label tie here and are ordered by name.
  if (ta != tb)
    return ta < tb;
  return a->get_name() < b->get_name();
}

void EQUATION_WALK::sort(QList<WEXA_OBJECT*>& list)
{
  // Structural texts first, so that the comparisons below only read the cache.
  for (const WEXA_OBJECT* object : list)
    structural_text(object);
  // Stable, so inputs with equal text and equal name keep the order in which they are connected.
  std::stable_sort(list.begin(), list.end(),
                   [this](const WEXA_OBJECT* a, const WEXA_OBJECT* b) { return less_than(a, b); });
}

QList<WEXA_OBJECT*> EQUATION_WALK::sorted_inputs(const WEXA_OBJECT* object, int maximum)
{
  // mid makes a separate list, so sorting leaves the order of the object's own inputs alone.
  QList<WEXA_OBJECT*> list = object->get_inputs().mid(0, std::min(maximum, object->get_input_count()));
  sort(list);
  return list;
}

QString EQUATION_WALK::value_text(const WEXA_OBJECT* object, int width)
{
  // A negative width stands for one that could not be worked out. Passing it on would make
  // get_bus_value_text return the typed form with its radix suffix, so "0" is written instead.
  if (width < 0)
    return QStringLiteral("0");
  const QString text = object->get_bus_value_text(width, m_mnemonics, m_error_code, m_error_object);
  return text.isEmpty() ? QStringLiteral("0") : text;
}

// Writes opening wrappers, checks the inputs, writes the body by kind or type, then closes the
// wrappers. Inputs are written from within the body, so their errors are recorded after this
// object's own input errors and replace them.
void EQUATION_WALK::write(const WEXA_OBJECT* object, QString& out)
{
  // The structural text of an object is the same wherever it is written in the walk.
  if (!full())
  {
    auto found = m_cache->m_texts.find(object);
    if (found != m_cache->m_texts.end())
    {
      out += found->second;
      return;
    }
  }
  const int kind = object->get_kind();
  // The unsigned True and False comparisons are constant bits.
  const int type = kind == 18 || kind == 19 ? int(WEXA_TYPE_BIT_VALUE) : object->get_type();
  const QList<WEXA_OBJECT*>& inputs = object->get_inputs();
  const int count = inputs.size();
  const int max = WEXA_OBJECT::get_kind_max_inputs(kind);
  // Both widths go through the walk's shared cache, so asking again at each level of a deep tree
  // can reuse earlier answers.
  const int output_width = object->get_output_width(true, &m_cache->m_widths);
  const int input_width = object->get_input_width(&m_cache->m_widths);

  // Input widths matter here just for kinds that take a bus or an open number of inputs; for the
  // others an unknown width is no error.
  if (full() && (WEXA_OBJECT::get_kind_input_class(kind) == WEXA_WIDTH_BUS || max == WEXA_UNBOUNDED_INPUTS))
  {
    if (input_width == WEXA_WIDTH_UNDETERMINED)
      record(WEXA_EQUATION_WIDTH_UNDETERMINED, object);
    else if (input_width == WEXA_WIDTH_DIFFERENT)
      record(WEXA_EQUATION_WIDTHS_DIFFER, object);
  }

  // Opening wrappers: pipeline, label, node delay.
  bool own_parentheses = true;
  // The property mask is asked first, so a pipeline is written only for types that have that
  // property.
  const QString pipeline = (WEXA_PROPERTY::get_type_mask(type) & wexa_int_property_bit(WEXA_INT_PIPELINE_LENGTH))
                               ? object->get_pipeline_text()
                               : QString();
  if (!pipeline.isEmpty())
  {
    out += QLatin1Char('(');
    // A wrapper's parenthesis already encloses the body. Bitwise and reduction bodies then skip
    // their own pair, giving 'L':(body) for a label L and not 'L':((body)).
    own_parentheses = false;
  }
  // A node has no label, since write_node writes its name as the operand itself. The structural
  // form has no labels at all.
  const QString label = full() && type != WEXA_TYPE_NODE ? object->get_escaped_name() : QString();
  if (!label.isEmpty())
  {
    out += QLatin1Char('\'') + label + QStringLiteral("':(");
    own_parentheses = false;
  }
  const QString delay = type == WEXA_TYPE_NODE ? object->get_data_delay_text(true) : QString();
  if (!delay.isEmpty())
  {
    out += QLatin1Char('(');
    own_parentheses = false;
  }

  if (full())
  {
    // An open-ended kind needs at least one input, any other exactly its maximum. has_valid_inputs
    // is asked once the number is right, and its failure is reported under the same code.
    if (max == WEXA_UNBOUNDED_INPUTS && count == 0)
      record(WEXA_EQUATION_NOT_ENOUGH_INPUTS, object);
    else if (max != WEXA_UNBOUNDED_INPUTS && count != max)
      record(WEXA_EQUATION_WRONG_INPUT_COUNT, object);
    else if (!object->has_valid_inputs())
      record(WEXA_EQUATION_WRONG_INPUT_COUNT, object);
  }

  const QString token = QString::fromLatin1(WEXA_OBJECT::get_kind_token(kind));
  if (kind == WEXA_KIND_RESULT)
  {
    // The result block adds no text of its own: it passes its first input through, or nothing if
    // it has none.
    if (count > 0)
      write(inputs[0], out);
  }
  else if (kind == WEXA_KIND_BITWISE_COMPLEMENT || kind == WEXA_KIND_LOGICAL_NOT)
  {
    out += token;
    if (count > 0)
      write(inputs[0], out);
  }
  else if (type == WEXA_TYPE_BITWISE)
  {
    if (own_parentheses)
      out += QLatin1Char('(');
    // Sorting makes the text independent of the order in which inputs were connected, apart from
    // inputs that less_than treats as equal.
    const QList<WEXA_OBJECT*> sorted = sorted_inputs(object, count);
    for (int i = 0; i < sorted.size(); ++i)
    {
      if (i > 0)
        out += token;
      write(sorted[i], out);
    }
    if (own_parentheses)
      out += QLatin1Char(')');
  }
  else if (type == WEXA_TYPE_LOGICAL)
  {
    // Written like a function call, whose parentheses belong to the syntax and so do not depend on
    // own_parentheses.
    out += token + QLatin1Char('(');
    const QList<WEXA_OBJECT*> sorted = sorted_inputs(object, count);
    for (int i = 0; i < sorted.size(); ++i)
    {
      if (i > 0)
        out += QLatin1Char(',');
      write(sorted[i], out);
    }
    out += QLatin1Char(')');
  }
  else if (type == WEXA_TYPE_REDUCTION)
  {
    if (own_parentheses)
      out += QLatin1Char('(');
    out += token;
    if (count > 0)
      write(inputs[0], out);
    if (own_parentheses)
      out += QLatin1Char(')');
  }
  else if (type == WEXA_TYPE_SHIFT)
    write_shift(object, input_width, out);
  else if (type == WEXA_TYPE_COMPARISON)
    write_comparison(object, kind, out);
  else if (type == WEXA_TYPE_DETECTOR)
    write_detector(object, input_width, out);
  else if (type == WEXA_TYPE_BUS)
    write_bus(object, out);
  else if (type == WEXA_TYPE_NODE)
    write_node(object, out);
  else if (kind == WEXA_KIND_CONSTANT_BUS_VALUE)
    out += value_text(object, output_width);
  else if (kind == WEXA_KIND_VARIABLE_BUS_VALUE)
  {
    out += token + QLatin1Char('(');
    // The structural form keeps the empty parentheses, so two variable values compare as equal
    // whatever they hold. The constant kind above writes its number in both forms.
    if (full())
      out += value_text(object, output_width);
    out += QLatin1Char(')');
  }
  else if (kind == WEXA_KIND_VARIABLE_HIGH || kind == WEXA_KIND_VARIABLE_LOW)
  {
    out += token + QLatin1Char('(');
    if (full())
      out += kind == WEXA_KIND_VARIABLE_HIGH ? QLatin1Char('1') : QLatin1Char('0');
    out += QLatin1Char(')');
  }
  else if (type == WEXA_TYPE_BIT_VALUE)
    out += token;
  else if (type == WEXA_TYPE_ROUTED_CONDITION)
    write_routed_condition(object, out);
  else if (type == WEXA_TYPE_COUNTER)
    write_counter(object, out);

  // Closing wrappers in the same order.
  if (!label.isEmpty())
    out += QLatin1Char(')');
  // A delay belongs to nodes and a label to everything else, so these two never occur together and
  // their closing order is free.
  if (!delay.isEmpty())
    out += QLatin1Char('@') + delay + QLatin1Char(')');
  // Opened first, so it has to close last: label L with pipeline 2 gives ('L':(body))#2.
  if (!pipeline.isEmpty())
    out += QStringLiteral(")#") + pipeline;
}

// The operands are put in sorted order, so A against B and B against A can share a text. If kind
// 12 has its inputs swapped by the sort, the token of kind 17 is written. Commas are written even
// for absent operands, which keeps the later fields in place.
void EQUATION_WALK::write_comparison(const WEXA_OBJECT* object, int kind, QString& out)
{
  const WEXA_PROPERTY& property = object->get_property();
  const int count = object->get_input_count();
  const QList<WEXA_OBJECT*> sorted = sorted_inputs(object, 2);
  out += QStringLiteral("compare(");
  if (count >= 1)
    write(sorted[0], out);
  out += QLatin1Char(',');
  // Swapped operands swap the relation, so that the text still reads "A relation B".
  const int relation = count < 1 || sorted[0] == object->get_input(0) ? kind : wexa_mirror_comparison_kind(kind);
  // A constant comparison has its relation in both forms; for a variable one the structural form
  // leaves the field empty.
  const bool constant = property.get_int_value(WEXA_INT_CONFIGURABLE) != 0;
  if (constant || full())
    out += QString::fromLatin1(WEXA_OBJECT::get_kind_token(relation));
  out += QLatin1Char(',');
  if (count >= 2)
    write(sorted[1], out);
  out += constant ? QStringLiteral(",cc,") : QStringLiteral(",vc,");
  out += property.get_int_value(WEXA_INT_SIGNED_COMPARISON) == 1 ? QStringLiteral("sc)") : QStringLiteral("uc)");
}

void EQUATION_WALK::write_detector(const WEXA_OBJECT* object, int input_width, QString& out)
{
  out += QStringLiteral("mbpm(");
  if (full())
  {
    const QString pattern = object->get_pattern();
    if (pattern.isEmpty())
    {
      // An empty pattern becomes one X per input bit: width 4 gives 'XXXX'. With an undetermined
      // width no length is known and the field stays empty.
      if (input_width >= 0)
        out += QLatin1Char('\'') + QString(input_width, QLatin1Char('X')) + QLatin1Char('\'');
    }
    else
    {
      out += WEXA_OBJECT::quote_name(pattern);
      if (input_width >= 0)
      {
        // The else chain records one error at most, with wrong characters ahead of wrong length.
        // Without a known width the pattern is written unchecked.
        if (!std::all_of(pattern.begin(), pattern.end(), is_pattern_character))
          record(WEXA_EQUATION_PATTERN_CHARACTERS, object);
        else if (pattern.size() < input_width)
          record(WEXA_EQUATION_PATTERN_TOO_SHORT, object);
        else if (pattern.size() > input_width)
          record(WEXA_EQUATION_PATTERN_TOO_LONG, object);
      }
    }
  }
  out += QLatin1Char(',');
  const QList<WEXA_OBJECT*>& inputs = object->get_inputs();
  // A single bus writes its own braces. Anything else is listed in braces added here, in
  // connection order and not sorted.
  if (inputs.size() == 1 && inputs[0]->get_type() == WEXA_TYPE_BUS)
    write(inputs[0], out);
  else if (!inputs.isEmpty())
  {
    out += QLatin1Char('{');
    for (int i = 0; i < inputs.size(); ++i)
    {
      if (i > 0)
        out += QLatin1Char(',');
      write(inputs[i], out);
    }
    out += QLatin1Char('}');
  }
  out += QLatin1Char(')');
}

void EQUATION_WALK::write_bus(const WEXA_OBJECT* object, QString& out)
{
  // A copy, so that reversing it for the other bit order does not touch the object's own inputs.
  QList<WEXA_OBJECT*> inputs = object->get_inputs();
  // The first input written is the most significant bit.
  if (object->get_property().get_int_value(WEXA_INT_BIT_ORDER) == 1)
    std::reverse(inputs.begin(), inputs.end());
  const bool delayed = !object->get_data_delay_text(false).isEmpty();
  out += QLatin1Char('{');
  for (int i = 0; i < inputs.size(); ++i)
  {
    const int type = inputs[i]->get_type();
    // The error is recorded on the bus, not on the input that causes it. Nodes, bit values and bus
    // values are the types a delayed bus accepts.
    if (full() && delayed && type != WEXA_TYPE_NODE && type != WEXA_TYPE_BIT_VALUE && type != WEXA_TYPE_BUS_VALUE)
      record(WEXA_EQUATION_BUS_DATA_DELAY, object);
    if (i > 0)
      out += QLatin1Char(',');
    write(inputs[i], out);
  }
  out += QLatin1Char('}');
}

void EQUATION_WALK::write_node(const WEXA_OBJECT* object, QString& out)
{
  const QString name = object->get_name();
  // Nothing is written for an unnamed node, so the operand is simply absent from the text around
  // it.
  if (name.isEmpty())
  {
    if (full())
      record(WEXA_EQUATION_NODE_NAME_MISSING, object);
    return;
  }
  out += WEXA_OBJECT::quote_name(name);
  // The name has been written already; an unknown one is reported but stays in the text. Without a
  // trigger there is nothing to check against.
  if (full() && m_trigger && !is_node_of_trigger(name))
    record(WEXA_EQUATION_NODE_NAME_INVALID, object);
}

void EQUATION_WALK::write_routed_condition(const WEXA_OBJECT* object, QString& out)
{
  out += QStringLiteral("imbpm(");
  const QString& pattern = m_power_up ? object->get_power_up_conditions() : object->get_conditions();
  const QString& nodes = object->get_condition_nodes();
  // With neither pattern nor nodes the result is "imbpm()". Otherwise both forms have the node
  // list, while the pattern, chosen by the power-up flag, is in the full form alone.
  if (pattern.isEmpty() && nodes.isEmpty())
  {
    out += QLatin1Char(')');
    return;
  }
  if (full())
    out += WEXA_OBJECT::quote_name(pattern);
  out += QStringLiteral(",{") + nodes + QStringLiteral("})");
}

void EQUATION_WALK::write_counter(const WEXA_OBJECT* object, QString& out)
{
  // The width is written in both forms. For width 4 and input text A the structural form is
  // ec(4,,,,A), the commas holding the places of value, type and hold.
  out += QStringLiteral("ec(") + object->get_counter_width_text() + QLatin1Char(',');
  if (full())
  {
    const QString value = object->get_counter_value_text(m_error_code, m_error_object);
    out += value.isEmpty() ? QStringLiteral("1") : value;
  }
  out += QLatin1Char(',');
  if (full())
    out += object->get_counter_type_text();
  out += QLatin1Char(',');
  if (full())
    out += object->get_counter_hold_text();
  out += QLatin1Char(',');
  if (object->get_input_count() > 0)
    write(object->get_input(0), out);
  out += QLatin1Char(')');
  if (full() && m_level > 1)
    record(WEXA_EQUATION_COUNTER_LEVEL, object);
}

void EQUATION_WALK::write_shift(const WEXA_OBJECT* object, int input_width, QString& out)
{
  const int count = object->get_input_count();
  // A shift of a decimal bus value is replaced by its result, so no shift( text follows. A null
  // input makes the fold return false without writing.
  if (object->fold_constant_shift(out, object->get_input(0), full()))
    return;
  // The shift type is part of the structural text; direction and distance are not, so their fields
  // stay empty there.
  out += QStringLiteral("shift(") + object->get_shift_type_text() + QLatin1Char(',');
  if (full())
    out += object->get_shift_direction_text();
  out += QLatin1Char(',');
  if (full())
  {
    const QString distance = object->get_shift_distance_text();
    out += distance.isEmpty() ? QStringLiteral("0") : distance;
  }
  out += QLatin1Char(',');
  if (count > 0)
    write(object->get_input(0), out);
  out += QLatin1Char(')');
  // Tested with exactly one input, so that this error does not overwrite the one write has
  // recorded for a wrong number of inputs.
  if (full() && count == 1 && input_width == 1)
    record(WEXA_EQUATION_SHIFT_WIDTH, object);
}

}  // namespace

const char* wexa_equation_error_text(int code)
{
  // Codes outside the table give an empty text like code 0, so callers need no null check.
  return code >= 0 && code < WEXA_EQUATION_ERROR_COUNT ? ERROR_TEXTS[code] : "";
}

// Type 0 fills with zeros, type 1 rotates, and type 2 repeats the top bit when going right. For
// 1001 at width 4, two steps right give 0010, 0110 and 1110 in that order. Direction 0 is left and
// 1 is right.
std::uint64_t wexa_evaluate_shift(std::uint64_t value, int width, int type, int direction, int distance)
{
  if (width < 1)
    return 0;
  // The value is a 64-bit number; wider contexts shift it as 64 bits.
  const int w = std::min(width, 64);
  // Shifting a 64-bit number by 64 is undefined in C++, hence the separate case for the full
  // width.
  const quint64 mask = w >= 64 ? ~quint64(0) : (quint64(1) << w) - 1;
  const quint64 top = quint64(1) << (w - 1);
  quint64 v = value & mask;
  // Negative distances shift by nothing; a distance of the width or more shifts
  // every bit out, and a rotation repeats after width steps.
  const int d = std::max(distance, 0);
  const bool left = direction == 0;
  // An unknown direction returns the value cut to its width, as an unknown type does through the
  // default case.
  if (direction != 0 && direction != 1)
    return v;
  switch (type)
  {
  case 0:
    // Besides giving the right zero, this keeps the shift count below 64, where the operators are
    // defined.
    if (d >= w)
      v = 0;
    else
      v = left ? (v << d) & mask : v >> d;
    break;
  case 1:
    // Whole turns drop out: at width 8 a distance of 19 takes 3 steps.
    for (int i = d % w; i > 0; --i)
      v = left ? ((v << 1) | ((v & top) ? 1 : 0)) & mask : (v >> 1) | ((v & 1) ? top : 0);
    break;
  case 2:
    // To the left this equals type 0. To the right, w steps are enough, since by then the bits are
    // all copies of the top one and further steps change nothing.
    if (left)
      v = d >= w ? 0 : (v << d) & mask;
    else
      for (int i = std::min(d, w); i > 0; --i)
        v = (v >> 1) | (v & top);
    break;
  default:
    break;
  }
  return v;
}

int wexa_mirror_comparison_kind(int kind)
{
  // No kind appears in two pairs, so mirroring twice gives back the first kind. A kind absent from
  // the table is returned as it is.
  static const int pairs[][2] = {{12, 17}, {13, 16}, {20, 25}, {21, 24}, {28, 33}, {29, 32}, {36, 41}, {37, 40}};
  for (const auto& pair : pairs)
  {
    if (kind == pair[0])
      return pair[1];
    if (kind == pair[1])
      return pair[0];
  }
  return kind;
}

// Appends the equation to out. Passing a null error_code asks for the structural form, without
// labels or checks. The cache lasts for this call, so edits to the tree between calls are picked
// up.
void WEXA_OBJECT::generate_equation(QString& out, KRN_DATA_MNEMONICS* mnemonics, KRN_TX_TRIGGER* trigger,
                                    int* error_code, WEXA_OBJECT** error_object, int level, bool power_up) const
{
  STRUCTURAL_CACHE cache;
  EQUATION_WALK walk(mnemonics, trigger, error_code, error_object, level, power_up, &cache);
  walk.write(this, out);
}

// Builds both texts anew on each call. To order a whole list, get_sorted_inputs does less work
// because its comparisons share one cache.
bool WEXA_OBJECT::equation_less_than(const WEXA_OBJECT* a, const WEXA_OBJECT* b)
{
  STRUCTURAL_CACHE cache;
  EQUATION_WALK walk(nullptr, nullptr, nullptr, nullptr, 0, false, &cache);
  return walk.less_than(a, b);
}

void WEXA_OBJECT::get_sorted_inputs(QList<WEXA_OBJECT*>* list, int maximum) const
{
  if (!list)
    return;
  *list += m_inputs.mid(0, std::max(0, std::min(maximum, m_inputs.size())));
  STRUCTURAL_CACHE cache;
  EQUATION_WALK walk(nullptr, nullptr, nullptr, nullptr, 0, false, &cache);
  // Sorts the complete list, including entries the caller had in it before the inputs were
  // appended.
  walk.sort(*list);
}

// A negative width returns the value as typed; otherwise the result is decimal text that fits the
// width. An unset value gives an empty string, while one that fails a check gives "0" and records
// its error, so callers still get an operand.
QString WEXA_OBJECT::get_bus_value_text(int width, KRN_DATA_MNEMONICS* mnemonics, int* error_code,
                                        WEXA_OBJECT** error_object) const
{
  auto record = [&](int code)
  {
    if (!error_code)
      return;
    *error_code = code;
    if (error_object)
      *error_object = const_cast<WEXA_OBJECT*>(this);
  };

  QString value = m_property.get_string(WEXA_TEXT_BUS_VALUE);
  if (value.isEmpty())
    return QString();
  const int format = get_int(WEXA_INT_DISPLAY_FORMAT);
  const QString table_name = m_property.get_string(WEXA_TEXT_MNEMONIC_TABLE);

  // Returns before the mnemonics and the error pointers are used, so callers that want the typed
  // form can pass null for them. FF in hexadecimal gives FFh; a mnemonic symbol is returned
  // without a suffix.
  if (width < 0)
  {
    // As typed, with the radix as suffix.
    if (!table_name.isEmpty())
      return value;
    switch (format)
    {
    case WEXA_FORMAT_HEXADECIMAL:
      return value + QLatin1Char('h');
    case WEXA_FORMAT_OCTAL:
      return value + QLatin1Char('o');
    case WEXA_FORMAT_BINARY:
      return value + QLatin1Char('b');
    case WEXA_FORMAT_ASCII:
      return QLatin1Char('"') + value + QLatin1Char('"');
    default:
      return value;
    }
  }

  // Signedness comes from the parent comparison, not from the value, so the same bits read
  // differently once the object is moved to another parent.
  const bool signed_context =
      m_parent && m_parent->get_type() == WEXA_TYPE_COMPARISON && m_parent->get_int(WEXA_INT_SIGNED_COMPARISON) == 1;
  bool test = true;
  if (mnemonics && !table_name.isEmpty())
  {
    // The value found for the symbol replaces the symbol and then passes through the same format
    // parsing as a typed one.
    const KRN_DATA_MNEMONICS_TABLE* table = mnemonics->find_table(table_name.toUtf8().constData());
    const char* symbol_value = table ? table->get_value(value.toUtf8().constData()) : nullptr;
    if (!table)
      record(WEXA_EQUATION_MNEMONIC_TABLE);
    else if (!symbol_value || !*symbol_value)
      record(WEXA_EQUATION_MNEMONIC_SYMBOL);
    if (!symbol_value || !*symbol_value)
    {
      value.clear();
      // Skips the parsing below, which would fail on the emptied value and overwrite the more
      // precise mnemonic error.
      test = false;
    }
    else
      value = QString::fromUtf8(symbol_value);
  }

  // The value as a number; a signed value keeps its magnitude apart.
  quint64 number = 0;
  bool negative = false;
  bool is_text = false;
  if (test)
  {
    bool ok = true;
    switch (format)
    {
    case WEXA_FORMAT_HEXADECIMAL:
      ok = parse_unsigned(value, 16, &number);
      break;
    case WEXA_FORMAT_DECIMAL:
      // Outside a signed comparison "-5" goes to parse_unsigned, which rejects the minus sign, and
      // the value is reported as invalid.
      if (value.startsWith(QLatin1Char('-')) && signed_context)
      {
        qint64 signed_number = 0;
        ok = parse_signed(value, &signed_number);
        negative = ok;
        if (ok)
          number = signed_number == std::numeric_limits<qint64>::min() ? quint64(1) << 63
                                                                       : static_cast<quint64>(-signed_number);
      }
      else
        ok = parse_unsigned(value, 10, &number);
      break;
    case WEXA_FORMAT_OCTAL:
      ok = parse_unsigned(value, 8, &number);
      break;
    case WEXA_FORMAT_BINARY:
      ok = parse_unsigned(value, 2, &number);
      break;
    case WEXA_FORMAT_ASCII:
      ok = is_ascii_text(value);
      is_text = ok;
      break;
    default:
      break;  // not tested, and nothing to convert
    }
    if (!ok)
    {
      record(WEXA_EQUATION_BUS_VALUE);
      value.clear();
    }
  }
  // Catches both a failed lookup and a failed parse; their errors are already recorded.
  if (value.isEmpty())
    return QStringLiteral("0");

  // At width 8, -128 passes and -129 is reported as too large.
  if (negative)
  {
    // Two's complement of width bits holds magnitudes up to 2^(width - 1).
    const bool too_large =
        width >= 64 ? number > (quint64(1) << 63) : (width < 1 ? number > 0 : number > (quint64(1) << (width - 1)));
    if (too_large)
    {
      record(width >= 64 ? WEXA_EQUATION_VALUE_ABOVE_64_BITS : WEXA_EQUATION_VALUE_ABOVE_WIDTH);
      return QStringLiteral("0");
    }
    // "-0" is parsed as negative too, so zero is singled out to be written without a sign.
    return number == 0 ? QStringLiteral("0") : QLatin1Char('-') + QString::number(number);
  }

  int bits = significant_bits(number);
  // "AB" becomes 01000001 01000010. The leading zero does not count, so it needs 15 bits and is
  // the number 16706.
  if (is_text)
  {
    // 8 bits per printable character, the last character least significant.
    QString digits;
    for (QChar c : value)
      if (c.unicode() >= 32 && c.unicode() <= 126)
        digits += QString::number(c.unicode(), 2).rightJustified(8, QLatin1Char('0'));
    const int first_one = digits.indexOf(QLatin1Char('1'));
    bits = first_one < 0 ? 0 : digits.size() - first_one;
    number = 0;
    // Longer texts are not converted, since number could not hold them. Their bit count exceeds
    // any limit computed below, so they end as an error and not as a 0 that looks valid.
    if (bits > 0 && bits <= 64)
      for (int i = first_one; i < digits.size(); ++i)
        number = (number << 1) | (digits[i] == QLatin1Char('1') ? 1 : 0);
  }
  // A plain decimal in a signed comparison must leave the sign bit free: at width 8, 127 passes
  // and 128 does not. Hexadecimal, octal, binary and text values may use all 8 bits.
  const int sign_bit = format == WEXA_FORMAT_DECIMAL && signed_context ? 1 : 0;
  const int limit = std::max(0, std::min(width, 64) - sign_bit);
  if (bits > limit)
  {
    record(width >= 64 ? WEXA_EQUATION_VALUE_ABOVE_64_BITS : WEXA_EQUATION_VALUE_ABOVE_WIDTH);
    return QStringLiteral("0");
  }
  // The bits of the width read back in decimal: as two's complement under a signed comparison.
  if (signed_context && width >= 1 && width <= 64 && ((number >> (width - 1)) & 1))
  {
    // At width 8, hexadecimal FF is 255 - 256 = -1. Width 64 needs the cast, because 2^64 cannot
    // be formed in 64 bits.
    const qint64 reading =
        width == 64 ? static_cast<qint64>(number) : static_cast<qint64>(number) - (qint64(1) << width);
    return QString::number(reading);
  }
  return QString::number(number);
}

// Returns false with out untouched when the shift has to be written normally. The typed form is
// parsed as decimal, so a value with a radix suffix such as FFh does not fold, while an unset
// value folds as 0.
bool WEXA_OBJECT::fold_constant_shift(QString& out, const WEXA_OBJECT* input, bool with_value) const
{
  if (!input || input->get_type() != WEXA_TYPE_BUS_VALUE)
    return false;
  const QString text = input->get_bus_value_text(-1, nullptr, nullptr, nullptr);
  quint64 value = 0;
  if (!text.isEmpty() && !parse_decimal_bits(text, &value))
    return false;
  // The flag of the input, not of the shift, picks the word. The structural form stops at the
  // empty parentheses, even for a constant.
  out += input->get_int(WEXA_INT_CONFIGURABLE) != 0 ? QStringLiteral("constant(") : QStringLiteral("variable(");
  if (with_value)
  {
    const std::uint64_t result =
        wexa_evaluate_shift(value, input->get_output_width(true), get_int(WEXA_INT_SHIFT_TYPE),
                            get_int(WEXA_INT_SHIFT_DIRECTION), get_int(WEXA_INT_SHIFT_DISTANCE));
    out += QString::number(static_cast<qulonglong>(result));
  }
  out += QLatin1Char(')');
  return true;
}

QString WEXA_OBJECT::get_escaped_name() const
{
  const QString quoted = quote_name(get_name());
  // Cuts off the enclosing quotes that quote_name adds and keeps its escaping, because write puts
  // its own quotes around a label.
  return quoted.mid(1, quoted.size() - 2);
}

QString WEXA_OBJECT::get_shift_type_text() const
{
  QString text;
  m_property.get_int_text(WEXA_INT_SHIFT_TYPE, &text);
  // A text that is not among the property's named values gives an empty string, so no unlisted
  // word gets into the equation.
  return WEXA_PROPERTY::get_value_names(WEXA_INT_SHIFT_TYPE).contains(text) ? text.toLower() : QString();
}

QString WEXA_OBJECT::get_shift_direction_text() const
{
  QString text;
  m_property.get_int_text(WEXA_INT_SHIFT_DIRECTION, &text);
  return WEXA_PROPERTY::get_value_names(WEXA_INT_SHIFT_DIRECTION).contains(text) ? text.toLower() : QString();
}

QString WEXA_OBJECT::get_counter_type_text() const
{
  QString text;
  m_property.get_int_text(WEXA_INT_COUNTER_TYPE, &text);
  // The equation takes the first letter of the name alone, so counter type names need different
  // initials to stay distinct.
  return WEXA_PROPERTY::get_value_names(WEXA_INT_COUNTER_TYPE).contains(text) ? text.left(1).toLower() : QString();
}

QString WEXA_OBJECT::get_counter_width_text() const
{
  // The number of bits that count up to the maximum, at least 1.
  const int max = get_int(WEXA_INT_MAX_COUNTER_VALUE);
  // A maximum of 7 needs 3 bits, 8 needs 4; an unset or negative maximum counts as 1 bit.
  return QString::number(max < 1 ? 1 : significant_bits(static_cast<quint64>(max)));
}

QString WEXA_OBJECT::get_shift_distance_text() const
{
  QString text;
  m_property.get_int_text(WEXA_INT_SHIFT_DISTANCE, &text);
  // An unset distance stays empty here, and write_shift turns it into "0".
  if (text.isEmpty())
    return QString();
  int distance = get_int(WEXA_INT_SHIFT_DISTANCE);
  if (distance <= 0)
    distance = 0;
  else
  {
    // The distance is cut to the input width when that is known: 12 at width 8 becomes 8. A
    // negative width means undetermined, and the distance is then written as set.
    const int width = get_input_width();
    if (width >= 0)
      distance = std::min(distance, width);
  }
  return QString::number(distance);
}
