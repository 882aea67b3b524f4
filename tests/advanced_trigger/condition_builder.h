// Builds advanced trigger conditions block by block for the tests, and runs
// the equation walk over them.
#pragma once

#include <advanced_trigger/wexa_object.h>
#include <advanced_trigger/wexa_tree_objects.h>

#include <QString>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Puts trigger conditions together from blocks and turns them into equation text. Each building
// call creates an object in one condition, sets its type, attaches its inputs in the order given
// and writes its settings, so the inputs must exist before their parent. check and structural then
// walk from a top block, after giving every block of the condition the same owner. This struct
// carries what check's walk reports: the text, the error code and the object concerned.
struct EQUATION_CHECK
{
  QString m_text;
  int m_error = 0;
  WEXA_OBJECT* m_object = nullptr;
};

class CONDITION_BUILDER
{
public:
  // Builds into its own condition, or into one that a session owns.
  explicit CONDITION_BUILDER(WEXA_TRIGGER_OBJECT* condition = nullptr)
      : m_owned(condition ? nullptr : new WEXA_TRIGGER_OBJECT), m_condition(condition ? condition : m_owned.get())
  {
  }

  // When the builder made the condition itself, this pointer is good only as long as the builder
  // lives.
  WEXA_TRIGGER_OBJECT* condition() const { return m_condition; }

  // The type is set before the inputs are attached, and the order of the list becomes the order of
  // the inputs, which decides bit positions in a bus.
  WEXA_OBJECT* make(int type, std::initializer_list<WEXA_OBJECT*> inputs = {})
  {
    WEXA_OBJECT* object = m_condition->create_object();
    object->set_type(type);
    for (WEXA_OBJECT* input : inputs)
      object->attach_input(input);
    return object;
  }
  WEXA_OBJECT* node(const QString& name, int delay = 0)
  {
    WEXA_OBJECT* object = make(WEXA_TYPE_NODE);
    object->set_name(name);
    if (delay)
      object->get_property().set_int_value(WEXA_INT_DATA_DELAY, delay);
    return object;
  }
  // A bus of nodes named prefix0, prefix1, ...
  WEXA_OBJECT* nodes_bus(int width, const QString& prefix = QStringLiteral("n"))
  {
    WEXA_OBJECT* object = make(WEXA_TYPE_BUS);
    for (int i = 0; i < width; ++i)
      object->attach_input(node(prefix + QString::number(i)));
    return object;
  }
  // The order is stored as 0 when the first input is the most significant bit, and as 1 when it is
  // the least significant.
  WEXA_OBJECT* bus(std::initializer_list<WEXA_OBJECT*> inputs, bool lsb_to_msb = false, int delay = 0)
  {
    WEXA_OBJECT* object = make(WEXA_TYPE_BUS, inputs);
    object->get_property().set_int_value(WEXA_INT_BIT_ORDER, lsb_to_msb ? 1 : 0);
    if (delay)
      object->get_property().set_int_value(WEXA_INT_DATA_DELAY, delay);
    return object;
  }
  // The text and the radix go to the normal bank only; a test that wants another power-up value
  // writes that bank afterwards. The configurable property is stored the other way round from its
  // name: 1 for a constant, 0 for a value that may change at run time.
  WEXA_OBJECT* value(const QString& text, int format = WEXA_FORMAT_DECIMAL, bool constant = true)
  {
    WEXA_OBJECT* object = make(WEXA_TYPE_BUS_VALUE);
    object->get_property().set_string_text(WEXA_TEXT_BUS_VALUE, text, WEXA_PROPERTY_BANK_NORMAL);
    object->get_property().set_int_value(WEXA_INT_DISPLAY_FORMAT, format, WEXA_PROPERTY_BANK_NORMAL);
    object->get_property().set_int_value(WEXA_INT_CONFIGURABLE, constant ? 1 : 0);
    return object;
  }
  WEXA_OBJECT* bit(bool high, bool constant = true)
  {
    WEXA_OBJECT* object = make(WEXA_TYPE_BIT_VALUE);
    // The stored code is inverted: high is 0 and low is 1.
    object->get_property().set_int_value(WEXA_INT_BIT_VALUE, high ? 0 : 1, WEXA_PROPERTY_BANK_NORMAL);
    object->get_property().set_int_value(WEXA_INT_CONFIGURABLE, constant ? 1 : 0);
    return object;
  }
  // relation: 0 <, 1 <=, 2 ==, 3 !=, 4 >=, 5 >, 6 True, 7 False.
  WEXA_OBJECT* compare(int relation, std::initializer_list<WEXA_OBJECT*> inputs, bool constant = true,
                       bool is_signed = false)
  {
    WEXA_OBJECT* object = make(WEXA_TYPE_COMPARISON, inputs);
    object->get_property().set_int_value(WEXA_INT_COMPARISON, relation, WEXA_PROPERTY_BANK_NORMAL);
    object->get_property().set_int_value(WEXA_INT_CONFIGURABLE, constant ? 1 : 0);
    object->get_property().set_int_value(WEXA_INT_SIGNED_COMPARISON, is_signed ? 1 : 0);
    return object;
  }
  WEXA_OBJECT* op(int type, int operation, std::initializer_list<WEXA_OBJECT*> inputs)
  {
    static const int ids[] = {WEXA_INT_BITWISE, WEXA_INT_LOGICAL, WEXA_INT_REDUCTION};
    WEXA_OBJECT* object = make(type, inputs);
    // The property is found by the distance of the type from WEXA_TYPE_BITWISE, so the type must
    // be the bitwise, logical or reduction one, and the three must stay consecutive in this order.
    object->get_property().set_int_value(ids[type - WEXA_TYPE_BITWISE], operation);
    return object;
  }
  // operation: 0 not, 1 and, 2 or, 3 xor; bitwise uses the same codes.
  WEXA_OBJECT* logical(int operation, std::initializer_list<WEXA_OBJECT*> inputs)
  {
    return op(WEXA_TYPE_LOGICAL, operation, inputs);
  }
  WEXA_OBJECT* bitwise(int operation, std::initializer_list<WEXA_OBJECT*> inputs)
  {
    return op(WEXA_TYPE_BITWISE, operation, inputs);
  }
  // shift_type: 0 logical, 1 rotate, 2 arithmetic; direction 0 left, 1 right.
  WEXA_OBJECT* shift(int shift_type, int direction, int distance, std::initializer_list<WEXA_OBJECT*> inputs)
  {
    WEXA_OBJECT* object = make(WEXA_TYPE_SHIFT, inputs);
    object->get_property().set_int_value(WEXA_INT_SHIFT_TYPE, shift_type);
    object->get_property().set_int_value(WEXA_INT_SHIFT_DIRECTION, direction, WEXA_PROPERTY_BANK_NORMAL);
    object->get_property().set_int_value(WEXA_INT_SHIFT_DISTANCE, distance, WEXA_PROPERTY_BANK_NORMAL);
    return object;
  }
  // counter_type: 0 continuous, 1 event, 2 state; hold "Yes" is 0.
  WEXA_OBJECT* counter(int counter_type, bool hold, int value, int max, std::initializer_list<WEXA_OBJECT*> inputs)
  {
    WEXA_OBJECT* object = make(WEXA_TYPE_COUNTER, inputs);
    WEXA_PROPERTY& p = object->get_property();
    p.set_int_value(WEXA_INT_COUNTER_TYPE, counter_type, WEXA_PROPERTY_BANK_NORMAL);
    p.set_int_value(WEXA_INT_COUNTER_HOLD, hold ? 0 : 1, WEXA_PROPERTY_BANK_NORMAL);
    p.set_int_value(WEXA_INT_COUNTER_VALUE, value, WEXA_PROPERTY_BANK_NORMAL);
    p.set_int_value(WEXA_INT_MAX_COUNTER_VALUE, max);
    return object;
  }
  WEXA_OBJECT* detector(const QString& pattern, std::initializer_list<WEXA_OBJECT*> inputs)
  {
    WEXA_OBJECT* object = make(WEXA_TYPE_DETECTOR, inputs);
    object->get_property().set_string_text(WEXA_TEXT_PATTERN, pattern, WEXA_PROPERTY_BANK_NORMAL);
    return object;
  }
  // Without an input the result block stands alone, as in a condition that is still empty.
  WEXA_OBJECT* result(WEXA_OBJECT* input = nullptr)
  {
    WEXA_OBJECT* object = make(WEXA_TYPE_RESULT);
    if (input)
      object->attach_input(input);
    return object;
  }

  // Every block of the condition evaluated with one trigger's values.
  void set_owners(bool power_up)
  {
    // The owner stays on the blocks after a walk. That is why both check and structural set it
    // anew: a power-up check would otherwise leave its owner behind for the next walk.
    for (WEXA_OBJECT* object : m_condition->get_objects())
      object->set_owner(power_up ? WEXA_OWNER_POWER_UP : WEXA_OWNER_NORMAL);
  }
  // The full form of top, checked.
  EQUATION_CHECK check(WEXA_OBJECT* top, bool power_up = false, int level = 1, KRN_TX_TRIGGER* trigger = nullptr,
                       KRN_DATA_MNEMONICS* mnemonics = nullptr)
  {
    set_owners(power_up);
    EQUATION_CHECK out;
    top->generate_equation(out.m_text, mnemonics, trigger, &out.m_error, &out.m_object, level, power_up);
    return out;
  }
  // Walks at level 0 with the normal trigger's owner and asks for no error, unlike check, which
  // walks at level 1 by default and reports the error.
  QString structural(WEXA_OBJECT* top)
  {
    set_owners(false);
    QString text;
    top->generate_equation(text, nullptr, nullptr, nullptr, nullptr, 0, false);
    return text;
  }

private:
  // Must stay declared before m_condition, whose initializer reads it. It is null when the caller
  // passed a condition, so that one is not deleted here.
  std::unique_ptr<WEXA_TRIGGER_OBJECT> m_owned;
  WEXA_TRIGGER_OBJECT* m_condition;
};
