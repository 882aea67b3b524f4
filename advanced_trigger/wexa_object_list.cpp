/*
 * Works on flat lists of condition objects that hold roots and inputs side by side, while the
 * parent links between the objects form the trees. List order doubles as stacking order: point
 * lookup starts at the end, and selecting a single object moves it there. Deleting an entry also
 * frees its object, so edits take it out of the list and walk backwards to keep the remaining
 * indexes valid. Pasting runs from a width check through subtree copies to junctions that bridge
 * bit and bus, with default names filled in last. Undo uses the same copying, each snapshot being
 * a separate list with its own objects.
 */
#include "advanced_trigger/wexa_object_list.h"

#include "advanced_trigger/wexa_property.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace
{

// Indexed by type, so the order must match the type constants. Types with an empty prefix share
// names such as _0, and the set of used names in assign_default_names keeps those apart.
const char* const NAME_PREFIXES[WEXA_TYPE_COUNT] = {
    "",          "condition",  "",        "detector", "",          "bus",   "bit_value",
    "bus_value", "comparison", "bitwise", "logical",  "reduction", "shift", "counter",
};

// Objects of these two types survive deletion and removal and are left out of copies.
bool is_fixed_type(int type) { return type == WEXA_TYPE_ROUTED_CONDITION || type == WEXA_TYPE_RESULT; }

// The entry leaves the list before the object dies, so the list never holds a dangling pointer
// while the destructor runs.
void destroy(WEXA_OBJECT_LIST_TYPE* list, int index)
{
  WEXA_OBJECT* object = list->takeAt(index);
  delete object;
}

}  // namespace

// ------------------------------------------------------------------ queries

bool WEXA_OBJECT_LIST::has_selection(const WEXA_OBJECT_LIST_TYPE* list) { return get_selected_object(list) != nullptr; }

int WEXA_OBJECT_LIST::get_selected_object_count(const WEXA_OBJECT_LIST_TYPE* list)
{
  if (!list)
    return 0;
  return static_cast<int>(
      std::count_if(list->begin(), list->end(), [](const WEXA_OBJECT* o) { return o->is_selected(); }));
}

// The first match in list order, which is the lowest in the stacking when several are selected.
WEXA_OBJECT* WEXA_OBJECT_LIST::get_selected_object(const WEXA_OBJECT_LIST_TYPE* list)
{
  if (list)
    for (WEXA_OBJECT* object : *list)
      if (object->is_selected())
        return object;
  return nullptr;
}

bool WEXA_OBJECT_LIST::has_selected_connected_object(const WEXA_OBJECT_LIST_TYPE* list)
{
  if (list)
    for (const WEXA_OBJECT* object : *list)
      if (object->is_selected() && object->get_parent())
        return true;
  return false;
}

bool WEXA_OBJECT_LIST::has_selected_object_with_inputs(const WEXA_OBJECT_LIST_TYPE* list)
{
  if (list)
    for (const WEXA_OBJECT* object : *list)
      if (object->is_selected() && object->get_input_count() > 0)
        return true;
  return false;
}

// An object whose direct parent is also selected is passed over, so a selected subtree counts
// through its top object. Null has three meanings: nothing selected, the selected tops are roots,
// or their parents differ.
WEXA_OBJECT* WEXA_OBJECT_LIST::get_common_parent(const WEXA_OBJECT_LIST_TYPE* list)
{
  if (!list)
    return nullptr;
  WEXA_OBJECT* common = nullptr;
  // A flag is needed because null is a valid parent: a root followed by an attached object must
  // count as a mismatch.
  bool first = true;
  for (const WEXA_OBJECT* object : *list)
  {
    if (!object->is_selected() || (object->get_parent() && object->get_parent()->is_selected()))
      continue;
    if (first)
    {
      common = object->get_parent();
      first = false;
    }
    else if (object->get_parent() != common)
      return nullptr;
  }
  return common;
}

// Read-only wins even with nothing selected. Otherwise one selected object of another type is
// enough to make the selection editable, and the edits skip the fixed ones themselves.
bool WEXA_OBJECT_LIST::is_selection_fixed(const WEXA_OBJECT_LIST_TYPE* list, bool read_only)
{
  if (read_only)
    return true;
  if (!has_selection(list))
    return false;
  for (const WEXA_OBJECT* object : *list)
    if (object->is_selected() && !is_fixed_type(object->get_type()))
      return false;
  return true;
}

// Searches from the front and gives an index, or -1 when there is no match or no list;
// find_result_object searches from the back.
int WEXA_OBJECT_LIST::find_object_of_type(const WEXA_OBJECT_LIST_TYPE* list, int type)
{
  if (!list)
    return -1;
  for (int i = 0; i < list->size(); ++i)
    if (list->at(i)->get_type() == type)
      return i;
  return -1;
}

WEXA_OBJECT* WEXA_OBJECT_LIST::find_result_object(const WEXA_OBJECT_LIST_TYPE* list)
{
  if (list)
    for (int i = list->size() - 1; i >= 0; --i)
      if (list->at(i)->get_type() == WEXA_TYPE_RESULT)
        return list->at(i);
  return nullptr;
}

// Later entries lie on top, so where boxes overlap the last one hit wins.
WEXA_OBJECT* WEXA_OBJECT_LIST::object_at(const WEXA_OBJECT_LIST_TYPE* list, const QPoint& point)
{
  if (list)
    for (int i = list->size() - 1; i >= 0; --i)
      if (list->at(i)->hit_test(point))
        return list->at(i);
  return nullptr;
}

// ------------------------------------------------------------------ selection

void WEXA_OBJECT_LIST::select_only(WEXA_OBJECT_LIST_TYPE* list, WEXA_OBJECT* object)
{
  if (!list)
    return;
  for (WEXA_OBJECT* other : *list)
    if (other != object)
      other->set_selected(false);
  if (!object)
    return;
  object->set_selected(true);
  // Moving the object to the end puts it on top for object_at, but it also shifts the indexes of
  // the entries behind it. An object outside the list is selected without being moved, and a null
  // object just clears the selection.
  const int index = list->indexOf(object);
  if (index >= 0)
    list->move(index, list->size() - 1);
}

// Hidden objects keep whatever selection state they had.
void WEXA_OBJECT_LIST::select_all_visible(WEXA_OBJECT_LIST_TYPE* list)
{
  if (list)
    for (WEXA_OBJECT* object : *list)
      if (!object->is_hidden())
        object->set_selected(true);
}

void WEXA_OBJECT_LIST::save_selection(WEXA_OBJECT_LIST_TYPE* list)
{
  if (list)
    for (WEXA_OBJECT* object : *list)
      object->set_saved_selected(object->is_selected());
}

// ------------------------------------------------------------------ copies

void WEXA_OBJECT_LIST::copy_objects(WEXA_OBJECT_LIST_TYPE* destination, const WEXA_OBJECT_LIST_TYPE& source,
                                    WEXA_OBJECT* target, const WEXA_OBJECT_OWNER& owner,
                                    WEXA_TRIGGER_OBJECT* trigger_object, WEXA_OBJECT_LIST_TYPE* objects)
{
  if (!destination)
    return;
  // Carried through the loop so that all bit copies pasted into one bus target share a single
  // junction.
  WEXA_OBJECT* junction = nullptr;
  // The source may be the destination (a paste of the list into itself never happens,
  // but the roots are read before anything is appended all the same).
  const WEXA_OBJECT_LIST_TYPE roots = source;
  for (const WEXA_OBJECT* original : roots)
  {
    // Inputs are reached through their root's copy_subtree, so copying them here as well would
    // double them.
    if (original->get_parent())
      continue;
    WEXA_OBJECT* copy = new WEXA_OBJECT(owner, QPoint(0, 0), trigger_object);
    copy->copy_subtree(*original, destination, nullptr);
    destination->append(copy);
    // The copy must be attached before insert_junction runs, since that takes it off the target
    // again when a junction goes between. New junctions join `objects` if given, otherwise the
    // copies. Without a target the copies stay roots.
    if (target)
    {
      target->attach_input(copy, true);
      target->set_expanded(true);
      junction = insert_junction(objects ? objects : destination, target, copy, junction, owner, trigger_object);
    }
  }
}

void WEXA_OBJECT_LIST::keep_copyable_objects(WEXA_OBJECT_LIST_TYPE* list)
{
  if (!list)
    return;
  for (int i = list->size() - 1; i >= 0; --i)
  {
    const WEXA_OBJECT* object = list->at(i);
    // Hidden objects stay even when unselected, so that a collapsed object keeps the inputs it
    // conceals.
    const bool keep = !is_fixed_type(object->get_type()) && (object->is_selected() || object->is_hidden());
    if (!keep)
      destroy(list, i);
  }
}

void WEXA_OBJECT_LIST::clear_object_list(WEXA_OBJECT_LIST_TYPE* list)
{
  if (!list)
    return;
  // Links are dropped in a full pass while all objects are still alive, so no unlinking touches
  // one that is already deleted.
  for (WEXA_OBJECT* object : *list)
    object->remove_input(nullptr);
  qDeleteAll(*list);
  list->clear();
}

// Blanks the name of a copy that an existing object already uses, which leaves it for
// assign_default_names to fill. Node names are neither collected nor blanked, so a node can share
// its name with others.
void WEXA_OBJECT_LIST::clear_duplicate_names(WEXA_OBJECT_LIST_TYPE* copies, const WEXA_OBJECT_LIST_TYPE& objects)
{
  if (!copies)
    return;
  QSet<QString> used;
  for (const WEXA_OBJECT* object : objects)
    if (object->get_type() != WEXA_TYPE_NODE)
      used.insert(object->get_name());
  for (int i = copies->size() - 1; i >= 0; --i)
  {
    WEXA_OBJECT* copy = copies->at(i);
    // A pasted node keeps the node it names.
    if (copy->get_type() == WEXA_TYPE_NODE)
      continue;
    const QString name = copy->get_name();
    if (!name.isEmpty() && used.contains(name))
      copy->set_name(QString());
  }
}

// ------------------------------------------------------------------ names

QString WEXA_OBJECT_LIST::get_default_name(int type, int n)
{
  // A type outside the table gets the empty prefix, so the name is still valid text: prefix bus
  // with 2 gives bus_2, an unknown type gives _2.
  const char* prefix = type >= 0 && type < WEXA_TYPE_COUNT ? NAME_PREFIXES[type] : "";
  return QString::fromLatin1(prefix) + QStringLiteral("_%1").arg(n);
}

// The comparison is exact and case-sensitive, and objects of all types count, nodes included.
bool WEXA_OBJECT_LIST::is_name_unused(const WEXA_OBJECT_LIST_TYPE& objects, const QString& name)
{
  return std::none_of(objects.begin(), objects.end(), [&](const WEXA_OBJECT* o) { return o->get_name() == name; });
}

void WEXA_OBJECT_LIST::assign_default_names(WEXA_OBJECT_LIST_TYPE* objects)
{
  if (!objects)
    return;
  QSet<QString> used;
  for (const WEXA_OBJECT* object : *objects)
    used.insert(object->get_name());
  // Names only get taken during one pass, so the smallest free number of a type never
  // goes down: each type's search goes on where its last one stopped.
  QHash<int, int> next;
  // Runs from the end, so the last unnamed object of a type gets the lowest free number. With
  // bus_0 and bus_2 taken, two unnamed buses become bus_1 and then bus_3. Existing names are never
  // changed.
  for (int i = objects->size() - 1; i >= 0; --i)
  {
    WEXA_OBJECT* object = objects->at(i);
    const int type = object->get_type();
    if (type == WEXA_TYPE_RESULT || !object->get_name().isEmpty())
      continue;
    int n = next.value(type, 0);
    QString name = get_default_name(type, n);
    while (used.contains(name))
      name = get_default_name(type, ++n);
    next.insert(type, n + 1);
    used.insert(name);
    object->set_name(name);
  }
}

// ------------------------------------------------------------------ structure edits

void WEXA_OBJECT_LIST::delete_selected_objects(WEXA_OBJECT_LIST_TYPE* list)
{
  if (!list)
    return;
  // Deleting a collapsed object takes its concealed inputs along, so they are selected first.
  // Under an expanded object, inputs that are not selected survive. This pass must finish before
  // anything is destroyed.
  for (WEXA_OBJECT* object : *list)
    if (object->is_selected() && !object->is_expanded())
      object->select_subtree();
  for (int i = list->size() - 1; i >= 0; --i)
  {
    const WEXA_OBJECT* object = list->at(i);
    if (object->is_selected() && !is_fixed_type(object->get_type()))
      destroy(list, i);
  }
}

// Expects `input` to be attached to `parent` already and puts an adapter between them if their
// widths differ. The result is the junction to pass to the next call for the same parent; matching
// widths change nothing.
WEXA_OBJECT* WEXA_OBJECT_LIST::insert_junction(WEXA_OBJECT_LIST_TYPE* objects, WEXA_OBJECT* parent, WEXA_OBJECT* input,
                                               WEXA_OBJECT* junction, const WEXA_OBJECT_OWNER& owner,
                                               WEXA_TRIGGER_OBJECT* trigger_object)
{
  if (!objects || !parent || !input)
    return junction;
  const int parent_kind = parent->get_kind();
  const WEXA_WIDTH_CLASS output = WEXA_OBJECT::get_kind_output_class(input->get_kind());
  const WEXA_WIDTH_CLASS wanted = WEXA_OBJECT::get_kind_input_class(parent_kind);
  // Parents without an input limit take bits directly. For the others a bus junction gathers the
  // bits, so several of them use up one input of the parent.
  if (output == WEXA_WIDTH_BIT && wanted == WEXA_WIDTH_BUS &&
      WEXA_OBJECT::get_kind_max_inputs(parent_kind) != WEXA_UNBOUNDED_INPUTS)
  {
    if (!junction)
    {
      junction = new WEXA_OBJECT(owner, QPoint(0, 0), trigger_object);
      objects->append(junction);
      junction->set_expanded(true);
      junction->set_type(WEXA_TYPE_BUS);
      parent->attach_input(junction, true);
    }
    parent->remove_input(input);
    junction->attach_input(input, true);
    // Names come after set_type because the prefix depends on the type.
    assign_default_names(objects);
    return junction;
  }
  // A bus cannot be shared the way bits are, so each bus input gets a reduction of its own and
  // `junction` passes through unchanged.
  if (output == WEXA_WIDTH_BUS && wanted == WEXA_WIDTH_BIT)
  {
    WEXA_OBJECT* reduction = new WEXA_OBJECT(owner, QPoint(0, 0), trigger_object);
    objects->append(reduction);
    reduction->set_expanded(true);
    reduction->set_type(WEXA_TYPE_REDUCTION);
    reduction->get_property().set_int_value(WEXA_INT_REDUCTION, 1);
    parent->remove_input(input);
    parent->attach_input(reduction, true);
    reduction->attach_input(input, true);
    assign_default_names(objects);
  }
  return junction;
}

// Predicts what copy_objects and insert_junction will attach, so the three must change together.
// With a limit of 2 and one input present, three bit roots fit a bus target since they share one
// junction (1 + 1), while two bus roots do not (1 + 2).
bool WEXA_OBJECT_LIST::can_take_inputs(const WEXA_OBJECT* target, const WEXA_OBJECT_LIST_TYPE& copies)
{
  if (!target)
    return false;
  const int kind = target->get_kind();
  const WEXA_WIDTH_CLASS wanted = WEXA_OBJECT::get_kind_input_class(kind);
  const int max = WEXA_OBJECT::get_kind_max_inputs(kind);
  if (wanted == WEXA_WIDTH_NONE || max == 0)
    return false;
  int needed = 0;
  bool junction = false;
  for (const WEXA_OBJECT* copy : copies)
  {
    if (copy->get_parent())
      continue;
    const WEXA_WIDTH_CLASS output = WEXA_OBJECT::get_kind_output_class(copy->get_kind());
    if (output == WEXA_WIDTH_NONE)
      return false;
    // Bit roots that need a junction are counted once, after the loop. A bus root going to a bit
    // target counts by itself, since its reduction takes its place.
    if (output == WEXA_WIDTH_BIT && wanted == WEXA_WIDTH_BUS && max != WEXA_UNBOUNDED_INPUTS)
      junction = true;
    else
      ++needed;
  }
  if (junction)
    ++needed;
  return max == WEXA_UNBOUNDED_INPUTS || target->get_input_count() + needed <= max;
}

// The selected objects become roots. Their own links to inputs are left alone.
void WEXA_OBJECT_LIST::detach_selected(WEXA_OBJECT_LIST_TYPE* list)
{
  if (!list)
    return;
  for (int i = list->size() - 1; i >= 0; --i)
  {
    WEXA_OBJECT* object = list->at(i);
    if (object->is_selected() && object->get_parent())
      object->get_parent()->remove_input(object);
  }
}

WEXA_OBJECT* WEXA_OBJECT_LIST::insert_above_selection(WEXA_OBJECT_LIST_TYPE* list, const WEXA_OBJECT_OWNER& owner,
                                                      WEXA_TRIGGER_OBJECT* trigger_object)
{
  const int n = get_selected_object_count(list);
  // Also covers a null list, and keeps the division by n below valid.
  if (n == 0)
    return nullptr;
  // Has to be read before the selected objects are attached elsewhere, as their parent links
  // change then.
  WEXA_OBJECT* parent = get_common_parent(list);
  int right = 0;
  int centres = 0;
  bool first = true;
  QList<WEXA_OBJECT*> selected;
  for (WEXA_OBJECT* object : *list)
    if (object->is_selected())
    {
      // The first object sets the value outright, because objects can stand at negative x and the
      // initial 0 would win over them.
      right =
          first ? object->get_left() + WEXA_OBJECT::WIDTH : std::max(right, object->get_left() + WEXA_OBJECT::WIDTH);
      first = false;
      centres += object->get_top() + object->get_height() / 2;
      selected.append(object);
    }
  // Goes 30 right of the rightmost selected box, with its top 50 above the average centre: right
  // edges of 100 and 140 give x = 170, centres of 10 and 40 give y = -25.
  WEXA_OBJECT* inserted = new WEXA_OBJECT(owner, QPoint(right + 30, centres / n - 50), trigger_object);
  list->append(inserted);
  inserted->set_expanded(true);
  for (WEXA_OBJECT* object : selected)
  {
    object->remove_input(nullptr);
    inserted->attach_input(object, true);
  }
  // The new object takes the place under the old common parent. Without one it stays a root.
  if (parent)
    parent->attach_input(inserted, true);
  select_only(list, inserted);
  return inserted;
}

void WEXA_OBJECT_LIST::remove_selected(WEXA_OBJECT_LIST_TYPE* list)
{
  if (!has_selection(list))
    return;
  // Read while the links still exist; it becomes the new selection at the end. If there is no
  // common parent, the selection ends up empty.
  WEXA_OBJECT* parent = get_common_parent(list);
  for (int i = list->size() - 1; i >= 0; --i)
  {
    WEXA_OBJECT* object = list->at(i);
    if (!object->is_selected() || is_fixed_type(object->get_type()))
      continue;
    list->removeAt(i);
    // Unlike delete_selected_objects, this keeps the tree together: the inputs move up to the
    // parent before their object goes.
    object->lift_inputs_to_parent();
    // A deleted parent must be forgotten, or select_only would be handed a dangling pointer.
    if (object == parent)
      parent = nullptr;
    delete object;
  }
  select_only(list, parent);
}

void WEXA_OBJECT_LIST::append_to_selection(WEXA_OBJECT_LIST_TYPE* list, const WEXA_OBJECT_OWNER& owner,
                                           WEXA_TRIGGER_OBJECT* trigger_object)
{
  if (!list)
    return;
  // Each new object is itself selected and lands behind i. Going backwards never reaches it,
  // whereas a forward walk up to the growing size would append without end.
  for (int i = list->size() - 1; i >= 0; --i)
  {
    WEXA_OBJECT* object = list->at(i);
    if (!object->is_selected())
      continue;
    WEXA_OBJECT* appended = new WEXA_OBJECT(owner, QPoint(0, 0), trigger_object);
    appended->set_selected(true);
    list->append(appended);
    object->set_selected(false);
    object->attach_input(appended, false);
    object->set_expanded(true);
  }
}

void WEXA_OBJECT_LIST::move_selected_up(WEXA_OBJECT_LIST_TYPE* list)
{
  // Each object is asked as a parent, since the order of inputs belongs to the object they feed.
  if (list)
    for (WEXA_OBJECT* object : *list)
      object->move_selected_inputs_up();
}

void WEXA_OBJECT_LIST::move_selected_down(WEXA_OBJECT_LIST_TYPE* list)
{
  if (list)
    for (WEXA_OBJECT* object : *list)
      object->move_selected_inputs_down();
}

void WEXA_OBJECT_LIST::collapse_selected(WEXA_OBJECT_LIST_TYPE* list)
{
  if (!list)
    return;
  // Decided for all objects before any is collapsed, because collapsing an input would change the
  // answer for its parent. If a selected object has a selected, expanded input, the first call
  // collapses the input and a later one the parent.
  QSet<const WEXA_OBJECT*> skipped;
  for (const WEXA_OBJECT* object : *list)
    if (object->is_selected() && object->has_expanded_selected_input())
      skipped.insert(object);
  for (WEXA_OBJECT* object : *list)
    if (object->is_selected() && !skipped.contains(object))
      object->set_expanded(false);
}

void WEXA_OBJECT_LIST::expand_selected(WEXA_OBJECT_LIST_TYPE* list)
{
  if (!list)
    return;
  // Expanding an object can reveal its inputs, so visibility is recorded first. Inputs that were
  // hidden at the start wait for another call, which opens a selected tree from the root outwards.
  QSet<const WEXA_OBJECT*> skipped;
  for (const WEXA_OBJECT* object : *list)
    if (object->is_selected() && object->is_hidden())
      skipped.insert(object);
  for (WEXA_OBJECT* object : *list)
    if (object->is_selected() && !skipped.contains(object))
      object->set_expanded(true);
}

// arrange_inputs recurses from each root through the expanded levels. The roots do not move, so
// separate trees may still overlap.
void WEXA_OBJECT_LIST::relayout_roots(WEXA_OBJECT_LIST_TYPE* list)
{
  if (list)
    for (WEXA_OBJECT* object : *list)
      if (!object->get_parent())
        object->arrange_inputs();
}

void WEXA_OBJECT_LIST::arrange_all(WEXA_OBJECT_LIST_TYPE* list, const WEXA_OBJECT_OWNER& owner)
{
  if (!list)
    return;
  // A temporary parent lets arrange_inputs stack the roots as siblings and push their subtrees
  // apart. It never enters the list. Standing at x = 0, it puts all roots at x = -130.
  WEXA_OBJECT column(owner, QPoint(0, 0), nullptr);
  // Needed because arrange_inputs does nothing for a collapsed object.
  column.set_expanded(true);
  column.set_type(WEXA_TYPE_BUS);
  const WEXA_OBJECT_LIST_TYPE roots = *list;
  for (WEXA_OBJECT* object : roots)
    if (!object->get_parent())
      column.attach_input(object, true);
  column.arrange_inputs();
  // The column's destructor hands its inputs back as roots, where they now stand.
}

void WEXA_OBJECT_LIST::apply_to_selection(const WEXA_PROPERTY& edited, WEXA_OBJECT_LIST_TYPE* list)
{
  if (list)
    for (WEXA_OBJECT* object : *list)
      if (object->is_selected())
        object->get_property().assign_valid(edited);
}

void WEXA_OBJECT_LIST::set_owner(WEXA_OBJECT_LIST_TYPE* list, const WEXA_OBJECT_OWNER& owner,
                                 WEXA_TRIGGER_OBJECT* trigger_object)
{
  if (!list)
    return;
  for (WEXA_OBJECT* object : *list)
  {
    object->set_owner(owner);
    // A null trigger object leaves the present one in place, while the owner is replaced
    // regardless.
    if (trigger_object)
      object->set_trigger_object(trigger_object);
  }
}

// ------------------------------------------------------------------ gestures

WEXA_WIRE_REACH WEXA_OBJECT_LIST::keeps_wire(const WEXA_OBJECT* parent, const WEXA_OBJECT* object)
{
  WEXA_WIRE_REACH out;
  const int right = object->get_left() + WEXA_OBJECT::WIDTH;
  // The object's right edge may lie from 60 left of the parent's left edge to 37 right of it: for
  // a parent at 200, from 140 to 237.
  out.m_horizontal = parent->get_left() - right <= 60 && right - parent->get_left() <= 37;

  int n = parent->get_input_count();
  // Port choice and spread follow arrange_inputs, including its sibling gap of 10, so a change
  // there has to be repeated here.
  int port = 2;
  if (WEXA_OBJECT::get_kind_max_inputs(parent->get_kind()) == 2)
  {
    if (parent->is_first_port_empty())
      port = 3;
    else if (n == 1)
      port = 1;
    else
      n = std::min(n, 2);
  }
  int spread = 0;
  bool dragged_met = false;
  for (int i = 0; i < n; ++i)
  {
    const WEXA_OBJECT* input = parent->get_input(i);
    if (parent->is_expanded())
      spread += input->get_height() + (i + 1 < n ? 10 : 0);
    // Dragged inputs widen the band by twice their height, and each one after the first by 20
    // more. This also applies when the parent is collapsed and the plain heights are left out.
    if (input->is_dragging())
    {
      if (dragged_met)
        spread += 20;
      dragged_met = true;
      spread += 2 * input->get_height();
    }
  }
  // One dragged input of height 20 under an expanded parent gives a spread of 20 + 40 = 60, so the
  // object's box must touch the rows from 50 above the port to 50 below it.
  const int y = parent->get_port_point(port).y();
  const int half = static_cast<int>(spread * 0.5);
  out.m_vertical = object->get_top() <= y + half + 20 && object->get_bottom() >= y - half - 20;
  return out;
}

// ------------------------------------------------------------------ undo snapshots

void WEXA_OBJECT_LIST::save_snapshot(QList<WEXA_OBJECT_LIST_TYPE*>* snapshots, int* index,
                                     const WEXA_OBJECT_LIST_TYPE& objects, const WEXA_OBJECT_OWNER& owner)
{
  if (!snapshots || !index)
    return;
  WEXA_OBJECT_LIST_TYPE* snapshot = new WEXA_OBJECT_LIST_TYPE;
  // A deep copy, so later edits of the live objects cannot alter it.
  copy_objects(snapshot, objects, nullptr, owner, nullptr);
  // Saving after an undo drops the states that could have been redone. With five snapshots and
  // index 2, the last two go, the new one is appended and the index becomes 3. An index of -1
  // drops none.
  if (*index != -1)
    while (!snapshots->isEmpty() && snapshots->size() - 1 > *index)
    {
      clear_object_list(snapshots->last());
      delete snapshots->takeLast();
    }
  snapshots->append(snapshot);
  // The oldest go first once the limit is passed, which is why the index is set from the final
  // size.
  while (snapshots->size() > MAX_SNAPSHOTS)
  {
    clear_object_list(snapshots->first());
    delete snapshots->takeFirst();
  }
  *index = snapshots->size() - 1;
}

void WEXA_OBJECT_LIST::restore_snapshot(const QList<WEXA_OBJECT_LIST_TYPE*>& snapshots, int index,
                                        WEXA_OBJECT_LIST_TYPE* objects, const WEXA_OBJECT_OWNER& owner,
                                        WEXA_TRIGGER_OBJECT* trigger_object)
{
  // Checked before anything is cleared, so a bad index leaves the current objects untouched.
  if (!objects || index < 0 || index >= snapshots.size())
    return;
  // Deletes the current objects, so pointers to them held elsewhere become invalid. The snapshot
  // is copied rather than handed over and can be restored again; the caller keeps track of the
  // index.
  clear_object_list(objects);
  copy_objects(objects, *snapshots[index], nullptr, owner, trigger_object);
}

void WEXA_OBJECT_LIST::clear_snapshots(QList<WEXA_OBJECT_LIST_TYPE*>* snapshots)
{
  if (!snapshots)
    return;
  // Clearing frees the objects and the delete frees the list that held them. The outer list stays
  // with the caller, empty and ready for reuse.
  for (WEXA_OBJECT_LIST_TYPE* snapshot : *snapshots)
  {
    clear_object_list(snapshot);
    delete snapshot;
  }
  snapshots->clear();
}
