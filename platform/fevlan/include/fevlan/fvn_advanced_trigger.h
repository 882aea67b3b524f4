// Expression tree of one advanced trigger condition. A tree hangs below one
// FVN_ADVANCED_TRIGGER_OUTPUT (the level's result); every node feeds at most
// one consumer (its output connection) and is fed by an ordered list of
// inputs. Nodes are made, wired and owned by an FVN_ADVANCED_TRIGGER_FACTORY.
//
// Widths: a node gives a single bit unless it is a value, a bus
// concatenation, a bitwise operator or a shift, whose width follows from
// their inputs (values carry their own, fixed when they are made).
//
// Delays: a design-node input or a bus concatenation with a delay d reads the
// sample d clock cycles back (a tap of the sample history; it adds no
// latency). On every other node the delay is that many pipeline registers
// behind the node's result, which the tree's latency counts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fevlan/fvn_types.h"

class FVN_ADVANCED_TRIGGER_FACTORY;
class FVN_ADVANCED_TRIGGER_VISITOR;

class FVN_ADVANCED_TRIGGER_BASE
{
public:
  FVN_ADVANCED_TRIGGER_BASE(const FVN_ADVANCED_TRIGGER_BASE&) = delete;
  FVN_ADVANCED_TRIGGER_BASE& operator=(const FVN_ADVANCED_TRIGGER_BASE&) = delete;
  virtual ~FVN_ADVANCED_TRIGGER_BASE() = default;

  // The label of the node (8-bit text; for a design-node input, the node's
  // hierarchical name). May be empty.
  const std::string& get_name() const { return m_name; }
  void set_name(const std::string& name) { m_name = name; }

  // Clock cycles; 0 to FVN_MAX_DELAY. set_delay refuses other values and
  // returns false.
  int get_delay() const { return m_delay; }
  bool set_delay(int delay);

  // The node feeding input i, or null when i is out of range.
  const FVN_ADVANCED_TRIGGER_BASE* get_input_connection_at(int index) const;
  // The node this one feeds, or null for a root or a loose node.
  const FVN_ADVANCED_TRIGGER_BASE* get_output_connection() const { return m_output; }
  const FVN_ADVANCED_TRIGGER_FACTORY* get_factory() const { return m_factory; }

  // Number of connected inputs.
  virtual int get_input_count() const { return static_cast<int>(m_inputs.size()); }
  // Most inputs this node takes (FVN_UNBOUNDED_INPUTS for any number).
  virtual int get_max_inputs() const = 0;
  // Bit width of the node's result; 0 while a width-following node has no
  // inputs to take it from.
  virtual int get_width() const = 0;
  virtual FVN_NODE_TYPE get_node_type() const = 0;
  // Calls the visit operation of the visitor for this node's class.
  virtual void accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const = 0;

  // Cycles this node adds between its inputs and its result (see above).
  virtual int get_node_latency() const { return m_delay; }
  // Cycles from a sample to this node's result: its own latency plus the
  // largest latency of its inputs. For a level's output this is the latency
  // of the whole condition, at least FVN_OUTPUT_LATENCY.
  int get_pipeline_latency() const;

protected:
  explicit FVN_ADVANCED_TRIGGER_BASE(FVN_ADVANCED_TRIGGER_FACTORY* factory) : m_factory(factory) {}

  // Width of input i, 0 when it is missing.
  int input_width(int index) const;

private:
  friend class FVN_ADVANCED_TRIGGER_FACTORY;

  FVN_ADVANCED_TRIGGER_FACTORY* m_factory;
  std::string m_name;
  int m_delay = 0;
  std::vector<FVN_ADVANCED_TRIGGER_BASE*> m_inputs;
  FVN_ADVANCED_TRIGGER_BASE* m_output = nullptr;
};

// The result of a level: one single-bit input.
class FVN_ADVANCED_TRIGGER_OUTPUT : public FVN_ADVANCED_TRIGGER_BASE
{
public:
  int get_max_inputs() const override { return 1; }
  int get_width() const override { return 1; }
  FVN_NODE_TYPE get_node_type() const override { return FVN_NTYPE_OUTPUT; }
  void accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const override;
  int get_node_latency() const override { return FVN_OUTPUT_LATENCY + get_delay(); }

private:
  friend class FVN_ADVANCED_TRIGGER_FACTORY;
  using FVN_ADVANCED_TRIGGER_BASE::FVN_ADVANCED_TRIGGER_BASE;
};

// A design node tapped by the analyzer; get_name is its hierarchical name.
class FVN_ADVANCED_TRIGGER_INPUT_NODE : public FVN_ADVANCED_TRIGGER_BASE
{
public:
  int get_max_inputs() const override { return 0; }
  int get_width() const override { return 1; }
  FVN_NODE_TYPE get_node_type() const override { return FVN_NTYPE_INPUT_NODE; }
  void accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const override;
  int get_node_latency() const override { return 0; }

private:
  friend class FVN_ADVANCED_TRIGGER_FACTORY;
  using FVN_ADVANCED_TRIGGER_BASE::FVN_ADVANCED_TRIGGER_BASE;
};

// A value fixed in the hardware. get_value holds its bits as a 64-bit two's
// complement number, of which the low get_width bits count (so a 64-bit
// value of 2^63 or more reads negative here); a negative value of a
// narrower width is a signed comparison's operand. Widths above 64 extend
// the value with zeros, or with its sign in a signed comparison.
class FVN_ADVANCED_TRIGGER_INPUT_CONSTANT : public FVN_ADVANCED_TRIGGER_BASE
{
public:
  int get_max_inputs() const override { return 0; }
  int get_width() const override { return m_width; }
  FVN_NODE_TYPE get_node_type() const override { return FVN_NTYPE_INPUT_CONSTANT; }
  void accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const override;

  int64_t get_value() const { return m_value; }
  // 1 to FVN_MAX_BUS_WIDTH; refuses other widths and returns false.
  bool set_width(int width);

protected:
  FVN_ADVANCED_TRIGGER_INPUT_CONSTANT(FVN_ADVANCED_TRIGGER_FACTORY* factory, int64_t value, int width)
      : FVN_ADVANCED_TRIGGER_BASE(factory), m_value(value), m_width(width)
  {
  }

private:
  friend class FVN_ADVANCED_TRIGGER_FACTORY;

  int64_t m_value;
  int m_width;
};

// A value held in a register that can be changed at run time.
class FVN_ADVANCED_TRIGGER_INPUT_VARIABLE : public FVN_ADVANCED_TRIGGER_INPUT_CONSTANT
{
public:
  FVN_NODE_TYPE get_node_type() const override { return FVN_NTYPE_INPUT_VARIABLE; }
  void accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const override;

private:
  friend class FVN_ADVANCED_TRIGGER_FACTORY;
  using FVN_ADVANCED_TRIGGER_INPUT_CONSTANT::FVN_ADVANCED_TRIGGER_INPUT_CONSTANT;
};

// A bus: the concatenation of its inputs, input 0 the least significant
// bits and the last input the most significant.
class FVN_ADVANCED_TRIGGER_CONCAT : public FVN_ADVANCED_TRIGGER_BASE
{
public:
  int get_max_inputs() const override { return FVN_UNBOUNDED_INPUTS; }
  int get_width() const override;
  FVN_NODE_TYPE get_node_type() const override { return FVN_NTYPE_CONCAT; }
  void accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const override;
  int get_node_latency() const override { return 0; }

private:
  friend class FVN_ADVANCED_TRIGGER_FACTORY;
  using FVN_ADVANCED_TRIGGER_BASE::FVN_ADVANCED_TRIGGER_BASE;
};

// A comparison of two equally wide inputs whose relation is fixed in the
// hardware: input 0 REL input 1, signed (two's complement) or unsigned.
class FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT : public FVN_ADVANCED_TRIGGER_BASE
{
public:
  int get_max_inputs() const override { return 2; }
  int get_width() const override { return 1; }
  FVN_NODE_TYPE get_node_type() const override { return FVN_NTYPE_COMPARE_CONSTANT; }
  void accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const override;

  FVN_COMPARE_TYPE get_operation() const { return m_operation; }
  bool get_signed_mode() const { return m_signed; }

protected:
  FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT(FVN_ADVANCED_TRIGGER_FACTORY* factory, FVN_COMPARE_TYPE operation,
                                        bool signed_mode)
      : FVN_ADVANCED_TRIGGER_BASE(factory), m_operation(operation), m_signed(signed_mode)
  {
  }

private:
  friend class FVN_ADVANCED_TRIGGER_FACTORY;

  FVN_COMPARE_TYPE m_operation;
  bool m_signed;
};

// A comparison whose relation is held in a register that can be changed at
// run time; get_operation is its initial relation.
class FVN_ADVANCED_TRIGGER_COMPARE_VARIABLE : public FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT
{
public:
  FVN_NODE_TYPE get_node_type() const override { return FVN_NTYPE_COMPARE_VARIABLE; }
  void accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const override;

private:
  friend class FVN_ADVANCED_TRIGGER_FACTORY;
  using FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT::FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT;
};

// Bitwise AND, OR, XOR of two equally wide inputs, or the complement
// (FVN_LTYPE_NOT) of one; as wide as its inputs.
class FVN_ADVANCED_TRIGGER_BITWISE : public FVN_ADVANCED_TRIGGER_BASE
{
public:
  int get_max_inputs() const override { return m_operation == FVN_LTYPE_NOT ? 1 : 2; }
  int get_width() const override;
  FVN_NODE_TYPE get_node_type() const override { return FVN_NTYPE_BITWISE; }
  void accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const override;

  FVN_LOGIC_TYPE get_operation() const { return m_operation; }

private:
  friend class FVN_ADVANCED_TRIGGER_FACTORY;
  FVN_ADVANCED_TRIGGER_BITWISE(FVN_ADVANCED_TRIGGER_FACTORY* factory, FVN_LOGIC_TYPE operation)
      : FVN_ADVANCED_TRIGGER_BASE(factory), m_operation(operation)
  {
  }

  FVN_LOGIC_TYPE m_operation;
};

// Logical AND, OR, XOR of any number of single bits, or the NOT of one.
class FVN_ADVANCED_TRIGGER_LOGICAL : public FVN_ADVANCED_TRIGGER_BASE
{
public:
  int get_max_inputs() const override { return m_operation == FVN_LTYPE_NOT ? 1 : FVN_UNBOUNDED_INPUTS; }
  int get_width() const override { return 1; }
  FVN_NODE_TYPE get_node_type() const override { return FVN_NTYPE_LOGICAL; }
  void accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const override;

  FVN_LOGIC_TYPE get_operation() const { return m_operation; }

private:
  friend class FVN_ADVANCED_TRIGGER_FACTORY;
  FVN_ADVANCED_TRIGGER_LOGICAL(FVN_ADVANCED_TRIGGER_FACTORY* factory, FVN_LOGIC_TYPE operation)
      : FVN_ADVANCED_TRIGGER_BASE(factory), m_operation(operation)
  {
  }

  FVN_LOGIC_TYPE m_operation;
};

// Reduction: the AND, OR or XOR of all bits of one input.
class FVN_ADVANCED_TRIGGER_UNARY : public FVN_ADVANCED_TRIGGER_BASE
{
public:
  int get_max_inputs() const override { return 1; }
  int get_width() const override { return 1; }
  FVN_NODE_TYPE get_node_type() const override { return FVN_NTYPE_UNARY; }
  void accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const override;

  FVN_LOGIC_TYPE get_operation() const { return m_operation; }

private:
  friend class FVN_ADVANCED_TRIGGER_FACTORY;
  FVN_ADVANCED_TRIGGER_UNARY(FVN_ADVANCED_TRIGGER_FACTORY* factory, FVN_LOGIC_TYPE operation)
      : FVN_ADVANCED_TRIGGER_BASE(factory), m_operation(operation)
  {
  }

  FVN_LOGIC_TYPE m_operation;
};

// Shift or rotation of one input by a fixed number of bits; as wide as its
// input. get_shift_direction is true for a right shift.
class FVN_ADVANCED_TRIGGER_SHIFT : public FVN_ADVANCED_TRIGGER_BASE
{
public:
  int get_max_inputs() const override { return 1; }
  int get_width() const override { return input_width(0); }
  FVN_NODE_TYPE get_node_type() const override { return FVN_NTYPE_SHIFT; }
  void accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const override;

  FVN_SHIFT_TYPE get_operation() const { return m_operation; }
  int get_shift_amount() const { return m_amount; }
  bool get_shift_direction() const { return m_right; }

private:
  friend class FVN_ADVANCED_TRIGGER_FACTORY;
  FVN_ADVANCED_TRIGGER_SHIFT(FVN_ADVANCED_TRIGGER_FACTORY* factory, FVN_SHIFT_TYPE operation, int amount, bool right)
      : FVN_ADVANCED_TRIGGER_BASE(factory), m_operation(operation), m_amount(amount), m_right(right)
  {
  }

  FVN_SHIFT_TYPE m_operation;
  int m_amount;
  bool m_right;
};

// Edge and level detector over the bits of its inputs taken together, input
// 0 the most significant (an equation gives it one bus). The pattern has one
// character per bit, most significant first: 1/H high, 0/L low, R rising,
// F falling, E either edge, X don't care, in either case. The pattern is held
// in a register that can be changed at run time.
class FVN_ADVANCED_TRIGGER_MBPM : public FVN_ADVANCED_TRIGGER_BASE
{
public:
  int get_max_inputs() const override { return FVN_UNBOUNDED_INPUTS; }
  int get_width() const override { return 1; }
  FVN_NODE_TYPE get_node_type() const override { return FVN_NTYPE_MBPM; }
  void accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const override;

  const std::string& get_pattern() const { return m_pattern; }

private:
  friend class FVN_ADVANCED_TRIGGER_FACTORY;
  FVN_ADVANCED_TRIGGER_MBPM(FVN_ADVANCED_TRIGGER_FACTORY* factory, const std::string& pattern)
      : FVN_ADVANCED_TRIGGER_BASE(factory), m_pattern(pattern)
  {
  }

  std::string m_pattern;
};

// Condition on the incrementally routed nodes: one condition character
// (1, 0, R, F, E, X) per routed node. The nodes are data of the condition,
// not inputs.
class FVN_ADVANCED_TRIGGER_IMBPM : public FVN_ADVANCED_TRIGGER_BASE
{
public:
  int get_max_inputs() const override { return 0; }
  int get_width() const override { return 1; }
  FVN_NODE_TYPE get_node_type() const override { return FVN_NTYPE_IMBPM; }
  void accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const override;

  const std::string& get_pattern() const { return m_pattern; }
  const std::vector<std::string>& get_node_names() const { return m_node_names; }

private:
  friend class FVN_ADVANCED_TRIGGER_FACTORY;
  FVN_ADVANCED_TRIGGER_IMBPM(FVN_ADVANCED_TRIGGER_FACTORY* factory, const std::string& pattern,
                             const std::vector<std::string>& node_names)
      : FVN_ADVANCED_TRIGGER_BASE(factory), m_pattern(pattern), m_node_names(node_names)
  {
  }

  std::string m_pattern;
  std::vector<std::string> m_node_names;
};

// Counter of its single-bit input: its result becomes 1 when the count
// reaches get_counter_value. get_hold_status true keeps the result once it
// is reached.
class FVN_ADVANCED_TRIGGER_EVENT_COUNTER : public FVN_ADVANCED_TRIGGER_BASE
{
public:
  int get_max_inputs() const override { return 1; }
  int get_width() const override { return 1; }
  FVN_NODE_TYPE get_node_type() const override { return FVN_NTYPE_EVENT_COUNTER; }
  void accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const override;

  FVN_EVENT_TYPE get_mode() const { return m_mode; }
  bool get_hold_status() const { return m_hold; }
  int get_counter_width() const { return m_width; }  // 1 to FVN_MAX_COUNTER_WIDTH
  int get_counter_value() const { return m_value; }  // 1 to 2^width - 1

private:
  friend class FVN_ADVANCED_TRIGGER_FACTORY;
  FVN_ADVANCED_TRIGGER_EVENT_COUNTER(FVN_ADVANCED_TRIGGER_FACTORY* factory, FVN_EVENT_TYPE mode, bool hold, int width,
                                     int value)
      : FVN_ADVANCED_TRIGGER_BASE(factory), m_mode(mode), m_hold(hold), m_width(width), m_value(value)
  {
  }

  FVN_EVENT_TYPE m_mode;
  bool m_hold;
  int m_width;
  int m_value;
};

// One visit operation per node class, in this order; accept() calls the one
// of the node's class. A visitor walks further by letting the inputs accept
// it in turn.
class FVN_ADVANCED_TRIGGER_VISITOR
{
public:
  virtual ~FVN_ADVANCED_TRIGGER_VISITOR() = default;

  virtual void visit_event_counter(const FVN_ADVANCED_TRIGGER_EVENT_COUNTER* node) = 0;
  virtual void visit_imbpm(const FVN_ADVANCED_TRIGGER_IMBPM* node) = 0;
  virtual void visit_mbpm(const FVN_ADVANCED_TRIGGER_MBPM* node) = 0;
  virtual void visit_concat(const FVN_ADVANCED_TRIGGER_CONCAT* node) = 0;
  virtual void visit_input_variable(const FVN_ADVANCED_TRIGGER_INPUT_VARIABLE* node) = 0;
  virtual void visit_input_constant(const FVN_ADVANCED_TRIGGER_INPUT_CONSTANT* node) = 0;
  virtual void visit_input_node(const FVN_ADVANCED_TRIGGER_INPUT_NODE* node) = 0;
  virtual void visit_output(const FVN_ADVANCED_TRIGGER_OUTPUT* node) = 0;
  virtual void visit_shift(const FVN_ADVANCED_TRIGGER_SHIFT* node) = 0;
  virtual void visit_compare_variable(const FVN_ADVANCED_TRIGGER_COMPARE_VARIABLE* node) = 0;
  virtual void visit_compare_constant(const FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT* node) = 0;
  virtual void visit_bitwise(const FVN_ADVANCED_TRIGGER_BITWISE* node) = 0;
  virtual void visit_unary(const FVN_ADVANCED_TRIGGER_UNARY* node) = 0;
  virtual void visit_logical(const FVN_ADVANCED_TRIGGER_LOGICAL* node) = 0;
};
