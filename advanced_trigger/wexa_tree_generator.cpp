/*
 * Rebuilds the editor's tree of trigger objects from a compiled trigger model, walking the model
 * depth first from its root output. The visit methods translate a node's values into a local
 * WEXA_PROPERTY; create_block then makes the object, hands it those settings and visits the node's
 * inputs. The walk's shared state is m_parent, the object that receives the next block: it moves
 * down before inputs are visited and is restored afterwards. The output node is the exception,
 * since it fills the target object itself instead of creating one. Values are written with the
 * bank selector given to the constructor.
 */
#include "advanced_trigger/wexa_tree_generator.h"

#include "advanced_trigger/wexa_object.h"
#include "base/wexa_internal_error.h"

#include <fevlan/fvn_advanced_trigger_factory.h>

#include <cstdint>
#include <string>

namespace
{

// Model operation codes in the editor's terms.
int comparison_of(FVN_COMPARE_TYPE operation)
{
  // Codes by number: 0 less, 1 less or equal, 2 equal, 3 not equal, 4 greater or equal, 5 greater,
  // 6 true, 7 false. They are stored in `comparison` as they are, so they must stay in step with
  // the order of that property's value names.
  switch (operation)
  {
  case FVN_CTYPE_GREATER_THAN:
    return 5;
  case FVN_CTYPE_GREATER_THAN_OR_EQUAL_TO:
    return 4;
  case FVN_CTYPE_LESS_THAN:
    return 0;
  case FVN_CTYPE_LESS_THAN_OR_EQUAL_TO:
    return 1;
  case FVN_CTYPE_EQUAL_TO:
    return 2;
  case FVN_CTYPE_NOT_EQUAL_TO:
    return 3;
  case FVN_CTYPE_FALSE:
    return 7;
  case FVN_CTYPE_TRUE:
    return 6;
  }
  // Reached only by a value outside the cases above. No return follows, so this function relies on
  // the error macro not handing control back; the other translators below end the same way.
  WEXA_INTERNAL_ERROR("node->get_operation() == FVN_CTYPE_EQUAL_TO");
}

// `shift_type`: 0 logical, 1 rotate, 2 arithmetic.
int shift_type_of(FVN_SHIFT_TYPE operation)
{
  switch (operation)
  {
  case FVN_STYPE_ROTATE:
    return 1;
  case FVN_STYPE_ARITHMETIC:
    return 2;
  case FVN_STYPE_LOGICAL:
    return 0;
  }
  WEXA_INTERNAL_ERROR("node->get_operation() == FVN_STYPE_LOGICAL");
}

// `bitwise` and `logical`: 0 complement or not, 1 and, 2 or, 3 xor.
int operator_of(FVN_LOGIC_TYPE operation)
{
  switch (operation)
  {
  case FVN_LTYPE_AND:
    return 1;
  case FVN_LTYPE_OR:
    return 2;
  case FVN_LTYPE_XOR:
    return 3;
  case FVN_LTYPE_NOT:
    return 0;
  }
  WEXA_INTERNAL_ERROR("node->get_operation() == FVN_LTYPE_AND");
}

// `reduction`: 0 and, 1 or, 2 xor.
int reduction_of(FVN_LOGIC_TYPE operation)
{
  // The codes start one lower than in operator_of: and is 0 here but 1 there, so the two functions
  // cannot stand in for each other.
  switch (operation)
  {
  case FVN_LTYPE_AND:
    return 0;
  case FVN_LTYPE_OR:
    return 1;
  case FVN_LTYPE_XOR:
    return 2;
  // A reduction has no code for a complement, so this operation goes to the internal error.
  case FVN_LTYPE_NOT:
    break;
  }
  WEXA_INTERNAL_ERROR("node->get_operation() == FVN_LTYPE_AND");
}

// `counter_type`: 0 continuous, 1 event, 2 state.
int counter_type_of(FVN_EVENT_TYPE mode)
{
  switch (mode)
  {
  case FVN_ETYPE_CONTINUOUS:
    return 0;
  case FVN_ETYPE_EVENT:
    return 1;
  case FVN_ETYPE_STATE:
    return 2;
  }
  WEXA_INTERNAL_ERROR("node->get_mode() == FVN_ETYPE_CONTINUOUS");
}

// Answers false for a null node, which lets value_text pass on a missing consumer unchecked. The
// type test must come before the cast; the variable comparison derives from the constant one, so
// one cast serves both.
bool is_signed_comparison(const FVN_ADVANCED_TRIGGER_BASE* node)
{
  if (!node)
    return false;
  FVN_NODE_TYPE type = node->get_node_type();
  return (type == FVN_NTYPE_COMPARE_CONSTANT || type == FVN_NTYPE_COMPARE_VARIABLE) &&
         static_cast<const FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT*>(node)->get_signed_mode();
}

// The decimal text of a value's bits as the editor reads them: two's
// complement under a signed comparison; unsigned anywhere else, a shift's
// worked-out result included, so that a value filling 64 bits keeps its top
// bit as a digit, not as a sign.
QString value_text(const FVN_ADVANCED_TRIGGER_INPUT_CONSTANT* node)
{
  // Worked in unsigned 64 bits so that masking and shifting are well defined for negative values
  // too. A width of 4 keeps the low four bits: -1 becomes 15.
  uint64_t bits = static_cast<uint64_t>(node->get_value());
  int width = node->get_width();
  // Width 64 needs no mask, and shifting by 64 would be undefined.
  if (width >= 1 && width < 64)
    bits &= (uint64_t(1) << width) - 1;
  const FVN_ADVANCED_TRIGGER_BASE* consumer = node->get_output_connection();
  if (!is_signed_comparison(consumer))
    return QString::number(static_cast<qulonglong>(bits));
  // After the mask, only the sign bit can survive this shift. With width 4, bits 15 give 1, so the
  // upper bits are filled and the text is "-1"; bits 7 give 0 and stay "7". Without a signed
  // comparison, 15 has already been returned as "15".
  if (width >= 1 && width < 64 && (bits >> (width - 1)) != 0)
    bits |= ~((uint64_t(1) << width) - 1);
  return QString::number(static_cast<qlonglong>(static_cast<int64_t>(bits)));
}

}  // namespace

WEXA_ADVANCED_TRIGGER_TREE_GENERATOR::WEXA_ADVANCED_TRIGGER_TREE_GENERATOR(WEXA_OBJECT* parent, WEXA_PROPERTY_BANK bank)
    : m_parent(parent), m_bank(bank)
{
}

// Names the bank explicitly instead of using the default AS_VIEWED: the local settings are given
// no parent object here whose view could choose one.
void WEXA_ADVANCED_TRIGGER_TREE_GENERATOR::set(WEXA_PROPERTY& settings, int id, int value) const
{
  settings.set_int_value(id, value, m_bank);
}

// Shared last step of the visits other than visit_output. It adds the node's name to settings, so
// the caller's set is changed. When `expanded` is false the property is left as the caller's set
// has it, not written as 0.
void WEXA_ADVANCED_TRIGGER_TREE_GENERATOR::create_block(const FVN_ADVANCED_TRIGGER_BASE* node, WEXA_PROPERTY& settings,
                                                        bool expanded, bool reversed)
{
  WEXA_OBJECT* parent = m_parent;
  WEXA_OBJECT* child = parent->create_input();
  settings.set_string_text(WEXA_TEXT_NAME, QString::fromUtf8(node->get_name().c_str()), m_bank);
  if (expanded)
    set(settings, WEXA_INT_EXPANDED, 1);
  // The settings are copied before the inputs are visited, so the child already has its type when
  // its own inputs are created.
  child->get_property().assign_valid(settings);

  int count = node->get_input_count();
  for (int k = 0; k < count; ++k)
  {
    // Inputs belong under the new child, not beside it. With `reversed` and three inputs the
    // visiting order is 2, 1, 0.
    m_parent = child;
    node->get_input_connection_at(reversed ? count - 1 - k : k)->accept(this);
  }
  // Puts the caller's parent back, so that the node's next sibling is created at the same level.
  m_parent = parent;
}

void WEXA_ADVANCED_TRIGGER_TREE_GENERATOR::visit_event_counter(const FVN_ADVANCED_TRIGGER_EVENT_COUNTER* node)
{
  WEXA_PROPERTY settings;
  set(settings, WEXA_INT_TYPE, WEXA_TYPE_COUNTER);
  set(settings, WEXA_INT_PIPELINE_LENGTH, node->get_delay());
  set(settings, WEXA_INT_COUNTER_TYPE, counter_type_of(node->get_mode()));
  set(settings, WEXA_INT_COUNTER_HOLD, node->get_hold_status() ? 0 : 1);
  // The factory keeps the width within 1 to 31 bits, so the maximum fits.
  int width = node->get_counter_width();
  // The shift is done in 64 bits because 1 << 31 does not fit an int. Width 4 gives 15 and width
  // 31 gives 2147483647; a width out of range falls back to 1.
  int64_t max_value = width >= 1 && width <= FVN_MAX_COUNTER_WIDTH ? (int64_t(1) << width) - 1 : 1;
  set(settings, WEXA_INT_MAX_COUNTER_VALUE, static_cast<int>(max_value));
  set(settings, WEXA_INT_COUNTER_VALUE, node->get_counter_value());
  set(settings, WEXA_INT_CONFIGURABLE, 0);
  create_block(node, settings, true);
}

void WEXA_ADVANCED_TRIGGER_TREE_GENERATOR::visit_imbpm(const FVN_ADVANCED_TRIGGER_IMBPM* node)
{
  WEXA_PROPERTY settings;
  set(settings, WEXA_INT_TYPE, WEXA_TYPE_ROUTED_CONDITION);
  set(settings, WEXA_INT_PIPELINE_LENGTH, node->get_delay());
  settings.set_string_text(WEXA_TEXT_PATTERN, QString::fromUtf8(node->get_pattern().c_str()), m_bank);
  set(settings, WEXA_INT_CONFIGURABLE, 0);
  create_block(node, settings, true);
}

void WEXA_ADVANCED_TRIGGER_TREE_GENERATOR::visit_mbpm(const FVN_ADVANCED_TRIGGER_MBPM* node)
{
  WEXA_PROPERTY settings;
  set(settings, WEXA_INT_TYPE, WEXA_TYPE_DETECTOR);
  set(settings, WEXA_INT_PIPELINE_LENGTH, node->get_delay());
  settings.set_string_text(WEXA_TEXT_PATTERN, QString::fromUtf8(node->get_pattern().c_str()), m_bank);
  set(settings, WEXA_INT_CONFIGURABLE, 1);
  create_block(node, settings, true);
}

// The model keeps a bus's most significant input last; the block wants it
// first, so the inputs are visited from the last.
void WEXA_ADVANCED_TRIGGER_TREE_GENERATOR::visit_concat(const FVN_ADVANCED_TRIGGER_CONCAT* node)
{
  WEXA_PROPERTY settings;
  set(settings, WEXA_INT_TYPE, WEXA_TYPE_BUS);
  set(settings, WEXA_INT_DATA_DELAY, node->get_delay());
  // The node's name is stored twice: here as the bus name, and in create_block as the object's
  // name.
  settings.set_string_text(WEXA_TEXT_BUS_NAME, QString::fromUtf8(node->get_name().c_str()), m_bank);
  set(settings, WEXA_INT_BIT_ORDER, 0);
  create_block(node, settings, false, true);
}

// Common part of the constant and variable visits, which differ only in `configurable`: 0 marks a
// value that may change at run time.
void WEXA_ADVANCED_TRIGGER_TREE_GENERATOR::visit_value(const FVN_ADVANCED_TRIGGER_INPUT_CONSTANT* node, bool variable)
{
  WEXA_PROPERTY settings;
  const FVN_ADVANCED_TRIGGER_BASE* consumer = node->get_output_connection();
  // Width alone does not decide the type: a 1-bit value with no consumer, or one that does not
  // take single bits, becomes a bus value with decimal text. For a bit value the code is inverted:
  // nonzero is stored as 0 and zero as 1.
  if (node->get_width() == 1 && consumer && fvn_is_single_bit_consumer(consumer->get_node_type()))
  {
    set(settings, WEXA_INT_TYPE, WEXA_TYPE_BIT_VALUE);
    set(settings, WEXA_INT_BIT_VALUE, node->get_value() != 0 ? 0 : 1);
  }
  else
  {
    set(settings, WEXA_INT_TYPE, WEXA_TYPE_BUS_VALUE);
    settings.set_string_text(WEXA_TEXT_BUS_VALUE, value_text(node), m_bank);
  }
  set(settings, WEXA_INT_CONFIGURABLE, variable ? 0 : 1);
  create_block(node, settings, true);
}

void WEXA_ADVANCED_TRIGGER_TREE_GENERATOR::visit_input_variable(const FVN_ADVANCED_TRIGGER_INPUT_VARIABLE* node)
{
  visit_value(node, true);
}

void WEXA_ADVANCED_TRIGGER_TREE_GENERATOR::visit_input_constant(const FVN_ADVANCED_TRIGGER_INPUT_CONSTANT* node)
{
  visit_value(node, false);
}

void WEXA_ADVANCED_TRIGGER_TREE_GENERATOR::visit_input_node(const FVN_ADVANCED_TRIGGER_INPUT_NODE* node)
{
  WEXA_PROPERTY settings;
  set(settings, WEXA_INT_TYPE, WEXA_TYPE_NODE);
  set(settings, WEXA_INT_DATA_DELAY, node->get_delay());
  create_block(node, settings, true);
}

// The level's result is the parent itself. Its label is kept too, so that
// a named result survives the trip through the compiled tree.
void WEXA_ADVANCED_TRIGGER_TREE_GENERATOR::visit_output(const FVN_ADVANCED_TRIGGER_OUTPUT* node)
{
  WEXA_PROPERTY settings;
  set(settings, WEXA_INT_TYPE, WEXA_TYPE_RESULT);
  set(settings, WEXA_INT_DATA_DELAY, node->get_delay());
  set(settings, WEXA_INT_EXPANDED, 1);
  // An empty label is left out of the settings rather than passed on as a text.
  if (!node->get_name().empty())
    settings.set_string_text(WEXA_TEXT_NAME, QString::fromUtf8(node->get_name().c_str()), m_bank);
  m_parent->get_property().assign_valid(settings);

  WEXA_OBJECT* result = m_parent;
  for (int i = 0; i < node->get_input_count(); ++i)
  {
    // Top-level blocks become inputs of the result object itself; m_parent is set to it before
    // each one.
    m_parent = result;
    node->get_input_connection_at(i)->accept(this);
  }
  m_parent = result;
}

void WEXA_ADVANCED_TRIGGER_TREE_GENERATOR::visit_shift(const FVN_ADVANCED_TRIGGER_SHIFT* node)
{
  WEXA_PROPERTY settings;
  set(settings, WEXA_INT_TYPE, WEXA_TYPE_SHIFT);
  set(settings, WEXA_INT_PIPELINE_LENGTH, node->get_delay());
  set(settings, WEXA_INT_SHIFT_TYPE, shift_type_of(node->get_operation()));
  set(settings, WEXA_INT_SHIFT_DISTANCE, node->get_shift_amount());
  set(settings, WEXA_INT_SHIFT_DIRECTION, node->get_shift_direction() ? 1 : 0);
  set(settings, WEXA_INT_CONFIGURABLE, 0);
  create_block(node, settings, true);
}

// Common part of both comparison visits. The signed mode stored here is also what value_text reads
// from the model when it formats a constant feeding this comparison.
void WEXA_ADVANCED_TRIGGER_TREE_GENERATOR::visit_compare(const FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT* node,
                                                         bool variable)
{
  WEXA_PROPERTY settings;
  set(settings, WEXA_INT_TYPE, WEXA_TYPE_COMPARISON);
  set(settings, WEXA_INT_PIPELINE_LENGTH, node->get_delay());
  set(settings, WEXA_INT_SIGNED_COMPARISON, node->get_signed_mode() ? 1 : 0);
  set(settings, WEXA_INT_COMPARISON, comparison_of(node->get_operation()));
  set(settings, WEXA_INT_CONFIGURABLE, variable ? 0 : 1);
  create_block(node, settings, true);
}

void WEXA_ADVANCED_TRIGGER_TREE_GENERATOR::visit_compare_variable(const FVN_ADVANCED_TRIGGER_COMPARE_VARIABLE* node)
{
  visit_compare(node, true);
}

void WEXA_ADVANCED_TRIGGER_TREE_GENERATOR::visit_compare_constant(const FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT* node)
{
  visit_compare(node, false);
}

// Like the reduction and logical visits, this stores the node's delay as `data_delay`, not as
// `pipeline_length`, and does not write `configurable`.
void WEXA_ADVANCED_TRIGGER_TREE_GENERATOR::visit_bitwise(const FVN_ADVANCED_TRIGGER_BITWISE* node)
{
  WEXA_PROPERTY settings;
  set(settings, WEXA_INT_TYPE, WEXA_TYPE_BITWISE);
  set(settings, WEXA_INT_DATA_DELAY, node->get_delay());
  set(settings, WEXA_INT_BITWISE, operator_of(node->get_operation()));
  create_block(node, settings, true);
}

void WEXA_ADVANCED_TRIGGER_TREE_GENERATOR::visit_unary(const FVN_ADVANCED_TRIGGER_UNARY* node)
{
  WEXA_PROPERTY settings;
  set(settings, WEXA_INT_TYPE, WEXA_TYPE_REDUCTION);
  set(settings, WEXA_INT_DATA_DELAY, node->get_delay());
  set(settings, WEXA_INT_REDUCTION, reduction_of(node->get_operation()));
  create_block(node, settings, true);
}

void WEXA_ADVANCED_TRIGGER_TREE_GENERATOR::visit_logical(const FVN_ADVANCED_TRIGGER_LOGICAL* node)
{
  WEXA_PROPERTY settings;
  set(settings, WEXA_INT_TYPE, WEXA_TYPE_LOGICAL);
  set(settings, WEXA_INT_DATA_DELAY, node->get_delay());
  set(settings, WEXA_INT_LOGICAL, operator_of(node->get_operation()));
  create_block(node, settings, true);
}

void wexa_generate_tree(WEXA_OBJECT* target, FVN_ADVANCED_TRIGGER_FACTORY* factory)
{
  WEXA_ASSERT(target != NULL);
  WEXA_ASSERT(factory != NULL);
  const FVN_ADVANCED_TRIGGER_OUTPUT* root = factory->get_root();
  // A factory without a root leaves target as it was.
  if (!root)
    return;
  // Fills the normal bank only; the power-up bank is not selected by this walk.
  WEXA_ADVANCED_TRIGGER_TREE_GENERATOR generator(target, WEXA_PROPERTY_BANK_NORMAL);
  root->accept(&generator);
}
