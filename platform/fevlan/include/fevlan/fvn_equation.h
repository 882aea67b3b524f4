// The equation text of an advanced trigger condition, as the editor writes
// it, and the expression tree it stands for.
//
//   equation := term                      the input of the level's output
//   term     := "(" inner ")#" N           pipeline: comparisons and detectors
//             | inner
//   inner    := NAME ":(" bare ")"         a label (the name of the object)
//             | core
//   core     := NAME                       a design node
//             | "(" NAME "@" N ")"         a design node, N samples back
//             | INT                        a fixed value (width from its place)
//             | "variable(" INT ")"        a run-time value
//             | "constant(" INT ")"        a shift of a fixed value, worked out
//             | "{" term {"," term} "}"    a bus, most significant first
//             | "(" term OP term ")"       bitwise and, or, xor (OP & | ^)
//             | "(" OP term ")"            reduction
//             | "~" term | "!" term        bitwise complement, logical not
//             | ("and"|"or"|"xor") "(" term {"," term} ")"
//             | "compare(" term "," REL "," term "," ("cc"|"vc") "," ("sc"|"uc") ")"
//             | "shift(" ("logical"|"rotate"|"arithmetic") "," ("left"|"right") "," N "," term ")"
//             | "mbpm('" PATTERN "'," bus ")"         bus: a (labelled) "{...}"
//             | "imbpm()" | "imbpm('" CONDITIONS "',{" [NAME {"," NAME}] "})"
//             | "ec(" WIDTH "," VALUE "," ("c"|"e"|"s") "," ("0"|"1") "," term ")"
//   bare     := core, where the bitwise and reduction forms lose their
//               outer brackets: "x&y", "&x"
//   REL      := < <= == != >= > and 1 0 (cc) or TRUE FALSE (vc)
//   NAME     := a name in single quotes, a backslash before each ' or \ in it
//   INT      := [-] digits; N := digits
//
// Spaces between tokens are ignored. A label belongs to the object it
// encloses; only at the top may it enclose an object that cannot carry one
// (a node, or anything in brackets of its own), and then it names the
// output. The widths of values follow the editor's rules: the other
// operand of a comparison or bitwise operator, the consumer of an operator
// of values, one bit where single bits are read.
#pragma once

#include <string>

class FVN_ADVANCED_TRIGGER_BASE;
class FVN_ADVANCED_TRIGGER_FACTORY;

struct FVN_EQUATION_ERROR
{
  int m_position = -1;    // offset into the text (0 based) where reading failed; -1 when it did not
  std::string m_message;  // why, in words
};

// Compiles an equation into factory, replacing whatever it held: on success
// the factory's root is the level's output and the result is true. Text that
// cannot be read, or that breaks the width and connection rules, leaves the
// factory empty, fills *error (when not null) and returns false. The text
// is read in its 8-bit form; nesting, length and size limits are those of
// fvn_types.h.
bool fvn_parse_equation(const std::string& text, FVN_ADVANCED_TRIGGER_FACTORY* factory, FVN_EQUATION_ERROR* error);

// The equation of the tree below node (normally a level's output), in the
// notation fvn_parse_equation reads; the inputs are written in the order
// the tree holds them. Empty for a null node or an output without input.
std::string fvn_print_equation(const FVN_ADVANCED_TRIGGER_BASE* node);
