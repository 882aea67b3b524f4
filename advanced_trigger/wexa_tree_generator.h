// Rebuilds the blocks of an advanced trigger condition from its compiled
// expression tree: one block per model node, below the level's result.
#pragma once

#include "advanced_trigger/wexa_property.h"

#include <fevlan/fvn_advanced_trigger.h>

class WEXA_OBJECT;
class FVN_ADVANCED_TRIGGER_FACTORY;

// A visitor over a compiled tree. Each visit creates the block for its node
// as a new input of the current parent (the output's visit writes into the
// parent itself, the level's result), fills its settings in the generator's
// bank and then visits the node's inputs with the new block as parent.
// Blocks are created parents first, depth first, all at (0, 0).
class WEXA_ADVANCED_TRIGGER_TREE_GENERATOR : public FVN_ADVANCED_TRIGGER_VISITOR
{
public:
  explicit WEXA_ADVANCED_TRIGGER_TREE_GENERATOR(WEXA_OBJECT* parent,
                                                WEXA_PROPERTY_BANK bank = WEXA_PROPERTY_BANK_NORMAL);

  void visit_event_counter(const FVN_ADVANCED_TRIGGER_EVENT_COUNTER* node) override;
  void visit_imbpm(const FVN_ADVANCED_TRIGGER_IMBPM* node) override;
  void visit_mbpm(const FVN_ADVANCED_TRIGGER_MBPM* node) override;
  void visit_concat(const FVN_ADVANCED_TRIGGER_CONCAT* node) override;
  void visit_input_variable(const FVN_ADVANCED_TRIGGER_INPUT_VARIABLE* node) override;
  void visit_input_constant(const FVN_ADVANCED_TRIGGER_INPUT_CONSTANT* node) override;
  void visit_input_node(const FVN_ADVANCED_TRIGGER_INPUT_NODE* node) override;
  void visit_output(const FVN_ADVANCED_TRIGGER_OUTPUT* node) override;
  void visit_shift(const FVN_ADVANCED_TRIGGER_SHIFT* node) override;
  void visit_compare_variable(const FVN_ADVANCED_TRIGGER_COMPARE_VARIABLE* node) override;
  void visit_compare_constant(const FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT* node) override;
  void visit_bitwise(const FVN_ADVANCED_TRIGGER_BITWISE* node) override;
  void visit_unary(const FVN_ADVANCED_TRIGGER_UNARY* node) override;
  void visit_logical(const FVN_ADVANCED_TRIGGER_LOGICAL* node) override;

private:
  // Creates the child of the current parent, gives it the settings written
  // into settings (plus name and expanded) and visits the node's inputs
  // below it: from the first, or from the last when reversed.
  void create_block(const FVN_ADVANCED_TRIGGER_BASE* node, WEXA_PROPERTY& settings, bool expanded,
                    bool reversed = false);
  void visit_value(const FVN_ADVANCED_TRIGGER_INPUT_CONSTANT* node, bool variable);
  void visit_compare(const FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT* node, bool variable);
  void set(WEXA_PROPERTY& settings, int id, int value) const;

  WEXA_OBJECT* m_parent;
  WEXA_PROPERTY_BANK m_bank;
};

// Builds the blocks of the factory's compiled condition below target, which
// becomes the level's result. Nothing happens for a factory without root.
void wexa_generate_tree(WEXA_OBJECT* target, FVN_ADVANCED_TRIGGER_FACTORY* factory);
