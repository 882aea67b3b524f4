// The advanced trigger condition model: the blocks of a condition
// (WEXA_OBJECT). The tree objects that hold them are in wexa_tree_objects.h.
#pragma once

#include "advanced_trigger/wexa_property.h"

#include <kernov/krn_tree_object.h>

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <climits>
#include <cstdint>
#include <string>
#include <unordered_map>

class WEXA_DRAW_LIST;
class WEXA_OBJECT_VIEW;
class WEXA_TRIGGER_OBJECT;
class KRN_DATA_MNEMONICS;
class KRN_TX_TRIGGER;
class FVN_ADVANCED_TRIGGER_FACTORY;

// What an object takes as inputs or gives as output.
enum WEXA_WIDTH_CLASS
{
  WEXA_WIDTH_BIT = 0,  // single bits
  WEXA_WIDTH_BUS = 1,  // a bus of one or more bits
  WEXA_WIDTH_NONE = 2  // no inputs, or no output
};

// Maximum number of inputs meaning "any number".
const int WEXA_UNBOUNDED_INPUTS = INT_MAX;
// Special widths: the width cannot be determined; the inputs have different widths.
const int WEXA_WIDTH_UNDETERMINED = -1;
const int WEXA_WIDTH_DIFFERENT = -2;
// Grouping rank of a kind that is never parenthesised in the expression line.
const int WEXA_RANK_NEVER = -1;
const int WEXA_RANK_MAX = INT_MAX;

// Object kinds: the type refined by its settings. Kinds without a name here are
// the base kind plus the sub-property (comparison relation, operator, ...).
enum WEXA_OBJECT_KIND
{
  WEXA_KIND_UNKNOWN = 0,
  WEXA_KIND_ROUTED_CONDITION = 1,
  WEXA_KIND_RESULT = 2,
  WEXA_KIND_DETECTOR = 3,
  WEXA_KIND_NODE = 4,
  WEXA_KIND_BUS = 5,
  WEXA_KIND_CONSTANT_HIGH = 6,
  WEXA_KIND_CONSTANT_LOW = 7,
  WEXA_KIND_VARIABLE_HIGH = 8,
  WEXA_KIND_VARIABLE_LOW = 9,
  WEXA_KIND_CONSTANT_BUS_VALUE = 10,
  WEXA_KIND_VARIABLE_BUS_VALUE = 11,
  WEXA_KIND_CONSTANT_UNSIGNED_COMPARISON = 12,  // + relation 0 to 7
  WEXA_KIND_VARIABLE_UNSIGNED_COMPARISON = 20,
  WEXA_KIND_CONSTANT_SIGNED_COMPARISON = 28,
  WEXA_KIND_VARIABLE_SIGNED_COMPARISON = 36,
  WEXA_KIND_BITWISE_COMPLEMENT = 44,             // 45 to 47: And, Or, Xor
  WEXA_KIND_LOGICAL_NOT = 48,                    // 49 to 51: And, Or, Xor
  WEXA_KIND_REDUCTION_AND = 52,                  // 53, 54: Or, Xor
  WEXA_KIND_LOGICAL_LEFT_SHIFT = 55,             // 55 to 60: logical, rotate, arithmetic x left, right
  WEXA_KIND_REGISTERED_CONTINUOUS_COUNTER = 61,  // 61 to 63 registered, 64 to 66 dynamic
  WEXA_KIND_COUNT = 67
};

// Problems the equation checker reports; wexa_equation_error_text gives the text shown.
enum WEXA_EQUATION_ERROR
{
  WEXA_EQUATION_OK = 0,
  WEXA_EQUATION_OUTPUT_NOT_BIT = 1,  // reserved: no rule produces it
  WEXA_EQUATION_WIDTH_UNDETERMINED = 2,
  WEXA_EQUATION_WIDTHS_DIFFER = 3,
  WEXA_EQUATION_NOT_ENOUGH_INPUTS = 4,
  WEXA_EQUATION_WRONG_INPUT_COUNT = 5,
  WEXA_EQUATION_NODE_NAME_MISSING = 6,
  WEXA_EQUATION_VALUE_ABOVE_64_BITS = 7,
  WEXA_EQUATION_VALUE_ABOVE_WIDTH = 8,
  WEXA_EQUATION_NODE_NAME_INVALID = 9,
  WEXA_EQUATION_PATTERN_CHARACTERS = 10,
  WEXA_EQUATION_PATTERN_TOO_SHORT = 11,
  WEXA_EQUATION_PATTERN_TOO_LONG = 12,
  WEXA_EQUATION_COUNTER_LEVEL = 13,
  WEXA_EQUATION_VALUE_NEGATIVE = 14,  // reserved: no rule produces it
  WEXA_EQUATION_MNEMONIC_TABLE = 15,
  WEXA_EQUATION_MNEMONIC_SYMBOL = 16,
  WEXA_EQUATION_BUS_VALUE = 17,
  WEXA_EQUATION_SHIFT_WIDTH = 18,
  WEXA_EQUATION_BUS_DATA_DELAY = 19,
  WEXA_EQUATION_COUNTER_VALUE = 20,
  WEXA_EQUATION_MAX_COUNTER_VALUE = 21,
  WEXA_EQUATION_COUNTER_ABOVE_MAX = 22,
  WEXA_EQUATION_ERROR_COUNT = 23
};

// The text shown for an error code; empty for 0 and unknown codes.
const char* wexa_equation_error_text(int code);

// The result of shifting a constant of `width` bits: type 0 logical, 1 rotate,
// 2 arithmetic; direction 0 left, 1 right. Value and result are bit patterns;
// only the arithmetic shift reads the top bit of the width as a sign.
std::uint64_t wexa_evaluate_shift(std::uint64_t value, int width, int type, int direction, int distance);

// The kind of the same comparison with its operands swapped (a < b is b > a).
int wexa_mirror_comparison_kind(int kind);

// Owner codes of an object that no view shows.
enum WEXA_OWNER_CODE
{
  WEXA_OWNER_NONE = 0,      // no view (objects read from a file)
  WEXA_OWNER_POWER_UP = 1,  // being evaluated with power-up values
  WEXA_OWNER_NORMAL = 2     // being evaluated with normal values
};

// Who looks at an object: a view (the condition canvas) or an owner code.
class WEXA_OBJECT_OWNER
{
public:
  WEXA_OBJECT_OWNER() = default;
  WEXA_OBJECT_OWNER(WEXA_OWNER_CODE code) : m_code(code) {}
  WEXA_OBJECT_OWNER(WEXA_OBJECT_VIEW* view) : m_view(view) {}

  // Null for an owner code.
  WEXA_OBJECT_VIEW* get_view() const { return m_view; }
  // WEXA_OWNER_NONE for a view.
  WEXA_OWNER_CODE get_code() const { return m_view ? WEXA_OWNER_NONE : m_code; }
  // Code 1; or a view that shows the power-up trigger.
  bool is_power_up_view() const;

  bool operator==(const WEXA_OBJECT_OWNER& other) const
  {
    return m_view == other.m_view && get_code() == other.get_code();
  }
  bool operator!=(const WEXA_OBJECT_OWNER& other) const { return !(*this == other); }

private:
  WEXA_OBJECT_VIEW* m_view = nullptr;
  WEXA_OWNER_CODE m_code = WEXA_OWNER_NONE;
};

// The outline of an arranged subtree, level by level (level 0 the object itself,
// level 1 its inputs, level 2 theirs, ...): the smallest top and the largest
// bottom of the level's objects. Both lists always have the same length.
class WEXA_CONTOUR
{
public:
  int get_level_count() const;
  // Level by level the smaller top and the larger bottom; a level only the
  // other contour has is taken over unchanged.
  void merge(const WEXA_CONTOUR& other);
  // Moves every level down by d.
  void move_down(int d);
  // The largest (bottom of this - top of below + gap) over the levels both have, at least 0:
  // how far `below` must move down to stand `gap` units clear of this contour.
  int get_overlap(const WEXA_CONTOUR& below, int gap) const;

  QList<int> m_top_array;
  QList<int> m_bottom_array;
};

// Widths already worked out during one walk over a condition that does not
// change meanwhile, so that each object's are worked out once.
struct WEXA_WIDTH_CACHE
{
  std::unordered_map<const WEXA_OBJECT*, int> m_output[2];  // [from_parent]
  std::unordered_map<const WEXA_OBJECT*, int> m_input;
};

// Search texts of one object, as the find dialog knows them: node names (1),
// bus names (2), other names (4), object aliases (8) and object types (16).
enum WEXA_FIND_IN
{
  WEXA_FIND_IN_NODE_NAMES = 1,
  WEXA_FIND_IN_BUS_NAMES = 2,
  WEXA_FIND_IN_OTHER_NAMES = 4,
  WEXA_FIND_IN_ALIASES = 8,
  WEXA_FIND_IN_TYPES = 16
};

// One searchable text of a condition object (the find dialog wraps each in a
// find target of its own).
struct WEXA_OBJECT_FIND_ITEM
{
  int m_find_in = 0;  // one WEXA_FIND_IN bit
  QString m_text;
  WEXA_OBJECT* m_object = nullptr;
};

// One block of an advanced trigger condition. Its inputs are the blocks wired
// into it (not owned); its parent is the block it feeds. Every block of a
// condition is owned by the condition's WEXA_TRIGGER_OBJECT. The wiring is
// always a forest: attach_input refuses to wire an object under itself or
// under one of its own descendants.
class WEXA_OBJECT : public KRN_TX_TREE_OBJECT
{
public:
  // Number of entries of the insertable kinds table (the operator palette's names).
  static constexpr int INSERTABLE_KIND_COUNT = 26;

  explicit WEXA_OBJECT(const WEXA_OBJECT_OWNER& owner = WEXA_OBJECT_OWNER(), const QPoint& position = QPoint(),
                       WEXA_TRIGGER_OBJECT* trigger_object = nullptr);
  // Detaches the object from its parent and leaves its inputs without parent.
  ~WEXA_OBJECT() override;

  // ---- tree operations of the data library
  // Input number index; null past the end.
  KRN_TX_TREE_OBJECT* get_child_object(int index) override;
  int get_child_count() override;
  // A new input (see create_input); the kind is not used.
  KRN_TX_TREE_OBJECT* create_child_object(int kind) override;
  bool delete_child_object(KRN_TX_TREE_OBJECT* child) override;
  bool get_equation(std::string* equation, KRN_DATA_MNEMONICS* mnemonics, KRN_TX_TRIGGER* trigger, int level,
                    bool power_up) override;
  // copy_between_banks of the object's settings; true.
  bool duplicate_trigger(bool to_power_up) override;
  void write_attributes() override;
  // Rebuilds the compiled expression of the factory below this object.
  void generate_tree(FVN_ADVANCED_TRIGGER_FACTORY* factory) override;
  void read_attribute(const char* name, const char* value) override;

  // ---- owner, condition and settings
  const WEXA_OBJECT_OWNER& get_owner() const { return m_owner; }
  void set_owner(const WEXA_OBJECT_OWNER& owner) { m_owner = owner; }
  // Whether plain reads and writes use the power-up bank of power-up values.
  bool is_viewed_in_power_up() const { return m_owner.is_power_up_view(); }
  // The condition that lists the object; null for the clipboard's copies.
  WEXA_TRIGGER_OBJECT* get_trigger_object() const { return m_trigger_object; }
  void set_trigger_object(WEXA_TRIGGER_OBJECT* trigger_object) { m_trigger_object = trigger_object; }
  WEXA_PROPERTY& get_property() { return m_property; }
  const WEXA_PROPERTY& get_property() const { return m_property; }

  // Shortcuts, all as viewed; every setter marks its cell valid and not blank.
  QString get_name() const;
  void set_name(const QString& name);
  void set_name(const char* name);  // UTF-8
  QString get_alias() const;
  void set_alias(const QString& alias);
  QString get_pattern() const;
  QString get_bus_name() const;
  int get_type() const;
  void set_type(int type);
  bool is_selected() const;
  bool is_expanded() const;
  void set_expanded(bool expanded);
  bool is_first_port_empty() const;
  void set_first_port_empty(bool empty);
  int get_left() const;
  int get_top() const;
  void set_top(int top);
  QPoint get_position() const;
  void set_position(int x, int y);
  void set_position(const QPoint& position) { set_position(position.x(), position.y()); }
  // 20 for results and values, 20 or 33 (with a data delay) for nodes and buses, else 100.
  int get_height() const;
  // top + height / 2: the order of inputs on the canvas.
  int get_vertical_centre() const;

  // The three texts of a Condition for Incrementally Routed Nodes: one condition
  // letter per node for each trigger, and the quoted node names separated by ",".
  const QString& get_power_up_conditions() const { return m_power_up_conditions; }
  const QString& get_conditions() const { return m_conditions; }
  const QString& get_condition_nodes() const { return m_condition_nodes; }
  void set_power_up_conditions(const QString& conditions) { m_power_up_conditions = conditions; }
  void set_conditions(const QString& conditions) { m_conditions = conditions; }
  void set_condition_nodes(const QString& quoted_names) { m_condition_nodes = quoted_names; }
  // Sets the node list from plain names, each quoted and escaped as in the equation.
  void set_condition_node_names(const QStringList& names);
  // A name between single quotes, with a backslash before every quote and backslash.
  static QString quote_name(const QString& name);

  // ---- kinds, widths and connections
  int get_kind() const;
  static const char* get_kind_name(int kind);
  static const char* get_kind_token(int kind);
  static int get_kind_max_inputs(int kind);
  static WEXA_WIDTH_CLASS get_kind_input_class(int kind);
  static WEXA_WIDTH_CLASS get_kind_output_class(int kind);
  static const char* get_kind_symbol(int kind);
  static int get_kind_rank(int kind);
  // Width of the output; with from_parent, a value takes the width of the operator it feeds.
  int get_output_width(bool from_parent, WEXA_WIDTH_CACHE* cache = nullptr) const;
  // Width common to the inputs, WEXA_WIDTH_UNDETERMINED or WEXA_WIDTH_DIFFERENT.
  int get_input_width(WEXA_WIDTH_CACHE* cache = nullptr) const;
  // Whether the candidate may be an input of this object; with null, whether this
  // object is a valid input of its parent.
  bool is_valid_connection(const WEXA_OBJECT* candidate) const;
  bool has_valid_inputs() const;
  // The palette's kinds.
  static QStringList get_insertable_kind_names();
  void set_insertable_kind(int index);
  void set_insertable_kind_by_name(const QString& name);

  // ---- wiring
  WEXA_OBJECT* get_parent() const { return m_parent; }
  const QList<WEXA_OBJECT*>& get_inputs() const { return m_inputs; }
  int get_input_count() const { return m_inputs.size(); }
  WEXA_OBJECT* get_input(int index) const;
  WEXA_OBJECT* get_first_input() const;
  WEXA_OBJECT* get_root();
  // True when object lies below this one.
  bool is_ancestor_of(const WEXA_OBJECT* object) const;
  // A new object with this object's owner and condition at (0, 0), appended to the inputs
  // and to the condition's object list. Internal error for an object without condition.
  WEXA_OBJECT* create_input();
  // Appends child to the inputs, taking it from its old parent. Refuses (false) a null
  // child, this object itself and any object above this one. With arrange, the single
  // input of a two-port object goes to the lower port when it lies below the centre,
  // and the inputs are sorted by position.
  bool attach_input(WEXA_OBJECT* child, bool arrange = false);
  // Removes child from the inputs; with null, detaches this object from its parent.
  void remove_input(WEXA_OBJECT* child);
  // Hands every input to the parent (last first, so their order is reversed).
  void lift_inputs_to_parent();
  void move_selected_inputs_up();
  void move_selected_inputs_down();
  void sort_inputs_by_position();
  // Copies the settings of source (and, wired below this one, copies of its inputs,
  // appended to out, with this object's owner and condition) into this object;
  // attaches this object to parent when given.
  void copy_subtree(const WEXA_OBJECT& source, QList<WEXA_OBJECT*>* out, WEXA_OBJECT* parent);

  // ---- geometry on the canvas (canvas units; x grows to the right, y downward; an
  // object's inputs stand to its left)
  static constexpr int WIDTH = 100;
  // (left, top) to (left + 100, top + height), both edges included.
  QRect get_rect() const;
  int get_bottom() const { return get_top() + get_height(); }
  // The expand box of an object with inputs; a null rectangle without inputs.
  void get_expand_box(QRect* out) const;
  // (left, top + offset): port 1 at height / 3 + 2, port 2 at height / 2, port 3 at
  // 2 * height / 3 - 1; any other number at the height.
  QPoint get_port_point(int which) const;
  void get_output_rect(QRect* out) const;
  // Where the label goes.
  void get_text_rect(QRect* out) const;
  // Whether the point lies on the object, its output or one of its input ports.
  bool hit_test(const QPoint& point) const;
  // Whether dropping this object's output on target would wire it there.
  bool accepts_drop(const WEXA_OBJECT* target) const;
  // The order of inputs and targets: a's vertical centre above b's.
  static bool is_centre_above(const WEXA_OBJECT* a, const WEXA_OBJECT* b);

  // ---- moving and arranging
  void move_subtree_up(int d);
  void move_subtree_down(int d);
  // Moves the subtrees of the inputs from the last one back to input (included) down by d.
  void push_inputs_down_from(const WEXA_OBJECT* input, int d);
  void translate_subtree(const QPoint& delta);
  // Lays the subtree out afresh (layout_subtree) and keeps this object where it was.
  void arrange_tree();
  // Places the inputs of an expanded object to its left, recursively, keeping the
  // subtrees of siblings apart.
  void arrange_inputs();
  void build_contour(WEXA_CONTOUR* out) const;
  // Leaves stack at x 0 from *next_y down, 10 apart; an operator stands 30 right of
  // its widest input, centred on its first and last input.
  void layout_subtree(int* next_y);

  // ---- drawing (what to draw; the canvas paints the list)
  // The picture of the object's body, by icon number, and whether its label is
  // then only the kind's symbol.
  int get_body_icon(bool two_port_icons, bool details, bool* symbol_only) const;
  // The selection frame's picture for an object of that height.
  static int get_frame_icon(int height, bool focused);
  // The expand box's picture; 0 for an object without inputs.
  int get_expand_box_icon() const;
  // A width mark's text: the width in decimal, "?" below 1.
  static QString get_width_label_text(int width);
  // Selection frame, body, expand box, label and, with details, the width marks.
  void draw_object(WEXA_DRAW_LIST* list, bool two_port_icons, bool details, bool focused, bool names_in_blue) const;
  // The output wire or stub, the free input stubs and the junction dot. connecting: the
  // canvas shows the connecting cursor, so a selected dragged root trails a wire to the
  // drag point.
  void draw_wires(WEXA_DRAW_LIST* list, bool elbow_routing, bool use_ports, const QPoint& drag_point,
                  bool connecting) const;
  void draw_label(WEXA_DRAW_LIST* list, int type, int kind, bool symbol_only, bool names_in_blue) const;

  // ---- selection, expansion, dragging
  void set_selected(bool on, bool only_add = false, bool toggle = false);
  bool get_saved_selected() const { return m_saved_selected; }
  void set_saved_selected(bool selected) { m_saved_selected = selected; }
  void select_subtree();
  void expand_ancestors();
  bool has_expanded_selected_input() const;
  // Whether a collapsed ancestor hides the object; the rule depends on the canvas's cursor.
  bool is_hidden() const;
  // The cursor shape (Qt::CursorShape) the canvas shows; one value for the process.
  static int get_cursor_shape();
  static void set_cursor_shape(int shape);
  bool is_dragging() const { return m_dragging; }
  void set_dragging(bool dragging) { m_dragging = dragging; }
  QPoint get_drag_offset() const { return m_drag_offset; }
  void begin_drag(const QPoint& point);
  void drag_to(const QPoint& point);

  // ---- texts
  void get_short_name(QString* out, bool ellipsis) const;
  void get_short_bus_name(QString* out, bool ellipsis) const;
  QString get_pipeline_text() const;
  QString get_data_delay_text(bool inherit) const;
  // The counter value limited to 1..max; error, when not null, receives the last
  // problem met (20, 21, 22) and error_object this object.
  QString get_counter_value_text(int* error, WEXA_OBJECT** error_object) const;
  QString get_counter_hold_text() const;
  QString decorate_name(const QString& name) const;
  QString get_display_text() const;
  // The tool tip for the canvas's cursor shape over the object.
  void get_tool_tip(QString* out, int cursor_shape) const;
  // The tree as one expression line; parts of objects whose selection differs from
  // `selected` are written as blanks.
  void get_expression_text(QString* out, bool selected, int outer_rank = 0) const;
  // Appends the search texts of this object, then those of its inputs (upper first,
  // recursively). When this object is `selected`, *start becomes the index the search
  // begins at: for direction 2 (up) the last item added before this object's own
  // (0 when none), for the others this object's last item.
  void collect_find_targets(QList<WEXA_OBJECT_FIND_ITEM>* targets, int direction, const WEXA_OBJECT* selected,
                            std::size_t* start) const;

  // ---- equation (the text the data library compiles) and its checks
  // Appends the equation of this object. With error_code, the full form is written and
  // checked: the last problem met is stored with its object. Without, the structural
  // form (the sort key) is written.
  void generate_equation(QString& out, KRN_DATA_MNEMONICS* mnemonics, KRN_TX_TRIGGER* trigger, int* error_code,
                         WEXA_OBJECT** error_object, int level, bool power_up) const;
  // The sort order of commutative inputs: structural text, then name.
  static bool equation_less_than(const WEXA_OBJECT* a, const WEXA_OBJECT* b);
  // Appends the first min(maximum, count) inputs and sorts the whole list.
  void get_sorted_inputs(QList<WEXA_OBJECT*>* list, int maximum) const;
  // The value of a bus value object: below width 0 as typed with its radix suffix,
  // otherwise checked and written in decimal for the given width.
  QString get_bus_value_text(int width, KRN_DATA_MNEMONICS* mnemonics, int* error_code,
                             WEXA_OBJECT** error_object) const;
  // Writes the shift of a decimal constant as its result, in unsigned decimal; false when
  // input is no such value. Without with_value the result is left out, as in the structural
  // form of a value: it follows the shift settings of the trigger written.
  bool fold_constant_shift(QString& out, const WEXA_OBJECT* input, bool with_value) const;
  QString get_escaped_name() const;
  QString get_shift_type_text() const;
  QString get_shift_direction_text() const;
  QString get_counter_type_text() const;
  QString get_counter_width_text() const;
  QString get_shift_distance_text() const;

private:
  int get_int(int id) const { return m_property.get_int_value(id); }
  // The width rules themselves; the public forms look them up in the cache first.
  int compute_output_width(bool from_parent, WEXA_WIDTH_CACHE* cache) const;
  int compute_input_width(WEXA_WIDTH_CACHE* cache) const;
  bool type_uses(int int_id) const;

  WEXA_OBJECT_OWNER m_owner;
  QPoint m_drag_offset;
  bool m_saved_selected = false;
  bool m_dragging = false;
  WEXA_OBJECT* m_parent = nullptr;
  QList<WEXA_OBJECT*> m_inputs;
  WEXA_PROPERTY m_property;
  WEXA_TRIGGER_OBJECT* m_trigger_object;
  QString m_power_up_conditions;
  QString m_conditions;
  QString m_condition_nodes;
};
