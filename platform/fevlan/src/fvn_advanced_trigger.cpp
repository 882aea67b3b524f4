/*
 * Gives the nodes of a trigger tree their checked setters, their access to inputs and the widths
 * and latencies that follow from those inputs. Widths and latency are not stored for a whole
 * subtree: each call works them out from m_inputs, so they follow every later change of the tree.
 * The accept overrides at the end let a visitor handle a node by its concrete type without casts.
 */
#include "fevlan/fvn_advanced_trigger.h"

#include <algorithm>

bool FVN_ADVANCED_TRIGGER_BASE::set_delay(int delay)
{
  if (delay < 0 || delay > FVN_MAX_DELAY)
    return false;
  m_delay = delay;
  return true;
}

// Null for an index out of range, which input_width turns into width 0 for an input not connected
// yet.
const FVN_ADVANCED_TRIGGER_BASE* FVN_ADVANCED_TRIGGER_BASE::get_input_connection_at(int index) const
{
  if (index < 0 || index >= static_cast<int>(m_inputs.size()))
    return nullptr;
  return m_inputs[static_cast<size_t>(index)];
}

int FVN_ADVANCED_TRIGGER_BASE::input_width(int index) const
{
  const FVN_ADVANCED_TRIGGER_BASE* input = get_input_connection_at(index);
  return input ? input->get_width() : 0;
}

// The factory keeps every tree within FVN_MAX_TREE_DEPTH levels, which
// bounds this recursion and the sum (FVN_MAX_TREE_DEPTH * (FVN_MAX_DELAY + 1)
// fits an int).
int FVN_ADVANCED_TRIGGER_BASE::get_pipeline_latency() const
{
  int inputs = 0;
  // Inputs run side by side, so only the slowest counts: inputs with latencies 2 and 5 below a
  // node of latency 1 give 6, not 8.
  for (const FVN_ADVANCED_TRIGGER_BASE* input : m_inputs)
    inputs = std::max(inputs, input->get_pipeline_latency());
  return get_node_latency() + inputs;
}

// A refused width leaves the old one in place.
bool FVN_ADVANCED_TRIGGER_INPUT_CONSTANT::set_width(int width)
{
  if (width < 1 || width > FVN_MAX_BUS_WIDTH)
    return false;
  m_width = width;
  return true;
}

int FVN_ADVANCED_TRIGGER_CONCAT::get_width() const
{
  int width = 0;
  // Three 1-bit inputs give 3; without inputs the width is 0.
  for (int i = 0; i < get_input_count(); ++i)
    width += input_width(i);
  return width;
}

int FVN_ADVANCED_TRIGGER_BITWISE::get_width() const
{
  // The first input that has a width gives it; a well-formed tree has
  // equally wide inputs.
  for (int i = 0; i < get_input_count(); ++i)
  {
    // Width 0 means not known yet, as for a concatenation still without inputs. Skipping it lets
    // an 8-bit second operand give the result 8.
    int width = input_width(i);
    if (width > 0)
      return width;
  }
  return 0;
}

// Each override only picks the visit method that matches its own class. It does not go down to the
// inputs, so a visitor that needs the subtree has to walk it itself. The visitor must not be null.
void FVN_ADVANCED_TRIGGER_OUTPUT::accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const { visitor->visit_output(this); }
void FVN_ADVANCED_TRIGGER_INPUT_NODE::accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const
{
  visitor->visit_input_node(this);
}
void FVN_ADVANCED_TRIGGER_INPUT_CONSTANT::accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const
{
  visitor->visit_input_constant(this);
}
void FVN_ADVANCED_TRIGGER_INPUT_VARIABLE::accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const
{
  visitor->visit_input_variable(this);
}
void FVN_ADVANCED_TRIGGER_CONCAT::accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const { visitor->visit_concat(this); }
void FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT::accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const
{
  visitor->visit_compare_constant(this);
}
void FVN_ADVANCED_TRIGGER_COMPARE_VARIABLE::accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const
{
  visitor->visit_compare_variable(this);
}
void FVN_ADVANCED_TRIGGER_BITWISE::accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const { visitor->visit_bitwise(this); }
void FVN_ADVANCED_TRIGGER_LOGICAL::accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const { visitor->visit_logical(this); }
void FVN_ADVANCED_TRIGGER_UNARY::accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const { visitor->visit_unary(this); }
void FVN_ADVANCED_TRIGGER_SHIFT::accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const { visitor->visit_shift(this); }
void FVN_ADVANCED_TRIGGER_MBPM::accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const { visitor->visit_mbpm(this); }
void FVN_ADVANCED_TRIGGER_IMBPM::accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const { visitor->visit_imbpm(this); }
void FVN_ADVANCED_TRIGGER_EVENT_COUNTER::accept(FVN_ADVANCED_TRIGGER_VISITOR* visitor) const
{
  visitor->visit_event_counter(this);
}
