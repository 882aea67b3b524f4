// Operations on the object list of one condition, as the canvas edits it:
// selection queries, deep copies (clipboard and undo snapshots), default
// names, deletion, junctions and the structure commands. They know no
// window: the canvas calls them and then repaints, refreshes its commands
// and takes its undo snapshot.
#pragma once

#include "advanced_trigger/wexa_object.h"

#include <QList>
#include <QPoint>
#include <QString>

class WEXA_PROPERTY;
class WEXA_TRIGGER_OBJECT;

typedef QList<WEXA_OBJECT*> WEXA_OBJECT_LIST_TYPE;

// Whether a dragged object stays wired to the parent it is being pulled away from.
struct WEXA_WIRE_REACH
{
  bool m_horizontal = true;  // its right edge stays between 60 left and 37 right of the parent's left
  bool m_vertical = true;    // it stays over the parent's inputs' span at the port they use
};

class WEXA_OBJECT_LIST
{
public:
  // The canvas's snapshots of one condition are kept up to this many; the oldest go first.
  static constexpr int MAX_SNAPSHOTS = 200;

  // ---- queries (false, 0 or null when nothing matches, also for a null list)
  static bool has_selection(const WEXA_OBJECT_LIST_TYPE* list);
  static int get_selected_object_count(const WEXA_OBJECT_LIST_TYPE* list);
  static WEXA_OBJECT* get_selected_object(const WEXA_OBJECT_LIST_TYPE* list);
  static bool has_selected_connected_object(const WEXA_OBJECT_LIST_TYPE* list);
  static bool has_selected_object_with_inputs(const WEXA_OBJECT_LIST_TYPE* list);
  // The parent that every selected object whose parent is not selected shares.
  static WEXA_OBJECT* get_common_parent(const WEXA_OBJECT_LIST_TYPE* list);
  // Read-only, or something selected and all of it result or routed-condition objects.
  static bool is_selection_fixed(const WEXA_OBJECT_LIST_TYPE* list, bool read_only);
  static int find_object_of_type(const WEXA_OBJECT_LIST_TYPE* list, int type);
  // The condition's result: the last object of type 2, the one its equation is made of.
  static WEXA_OBJECT* find_result_object(const WEXA_OBJECT_LIST_TYPE* list);
  // The object the point hits, the last of the list first (the list is the drawing order).
  static WEXA_OBJECT* object_at(const WEXA_OBJECT_LIST_TYPE* list, const QPoint& point);

  // ---- selection
  // Deselects every object but object, which is selected and moved to the end of the
  // list; null deselects everything.
  static void select_only(WEXA_OBJECT_LIST_TYPE* list, WEXA_OBJECT* object);
  static void select_all_visible(WEXA_OBJECT_LIST_TYPE* list);
  static void save_selection(WEXA_OBJECT_LIST_TYPE* list);

  // ---- copies
  // Appends deep copies of the source's roots to the destination, each input's copy
  // ahead of its parent's. The copies show in the owner's view and belong to
  // trigger_object (null for the clipboard). With a target, every copied root is wired
  // in as the target's input (through junctions where the classes need one, made in
  // objects), and the target is expanded.
  static void copy_objects(WEXA_OBJECT_LIST_TYPE* destination, const WEXA_OBJECT_LIST_TYPE& source, WEXA_OBJECT* target,
                           const WEXA_OBJECT_OWNER& owner, WEXA_TRIGGER_OBJECT* trigger_object,
                           WEXA_OBJECT_LIST_TYPE* objects = nullptr);
  // Keeps, of fresh copies of a whole list, what Copy takes: the selected objects other
  // than results and routed conditions, with the inputs their collapsed state hides.
  static void keep_copyable_objects(WEXA_OBJECT_LIST_TYPE* list);
  static void clear_object_list(WEXA_OBJECT_LIST_TYPE* list);
  // Empties the names of copies that objects already uses (node names may repeat).
  static void clear_duplicate_names(WEXA_OBJECT_LIST_TYPE* copies, const WEXA_OBJECT_LIST_TYPE& objects);

  // ---- names
  // "<prefix>_<n>": comparison_0, bus_3, ...; the bare "_<n>" for types without prefix.
  static QString get_default_name(int type, int n);
  static bool is_name_unused(const WEXA_OBJECT_LIST_TYPE& objects, const QString& name);
  // Names every unnamed object but the result, from the end of the list, with the
  // smallest free number of its type's prefix.
  static void assign_default_names(WEXA_OBJECT_LIST_TYPE* objects);

  // ---- structure edits
  // Deletes the selected objects but results and routed conditions; a collapsed one
  // takes its hidden inputs along.
  static void delete_selected_objects(WEXA_OBJECT_LIST_TYPE* list);
  // The junction that wiring input into parent needs: a Bus for a single bit into an
  // operator of a bounded number of bus inputs (shared through junction by the next
  // input of the same gesture), a Reduction Or for a bus into single-bit inputs. Returns
  // the junction for the next input.
  static WEXA_OBJECT* insert_junction(WEXA_OBJECT_LIST_TYPE* objects, WEXA_OBJECT* parent, WEXA_OBJECT* input,
                                      WEXA_OBJECT* junction, const WEXA_OBJECT_OWNER& owner,
                                      WEXA_TRIGGER_OBJECT* trigger_object);
  // Whether the roots of copies can all become target's inputs: the target takes inputs
  // and has room for them, counting the one Bus junction that single bits going into
  // a bounded bus input share.
  static bool can_take_inputs(const WEXA_OBJECT* target, const WEXA_OBJECT_LIST_TYPE& copies);
  static void detach_selected(WEXA_OBJECT_LIST_TYPE* list);
  // A new object wired above the selected ones (under their common parent); the new
  // object, selected alone.
  static WEXA_OBJECT* insert_above_selection(WEXA_OBJECT_LIST_TYPE* list, const WEXA_OBJECT_OWNER& owner,
                                             WEXA_TRIGGER_OBJECT* trigger_object);
  // Removes the selected objects but results and routed conditions, handing their
  // inputs to their parents; the common parent is selected afterwards.
  static void remove_selected(WEXA_OBJECT_LIST_TYPE* list);
  // A new last input of every selected object, selected in its place.
  static void append_to_selection(WEXA_OBJECT_LIST_TYPE* list, const WEXA_OBJECT_OWNER& owner,
                                  WEXA_TRIGGER_OBJECT* trigger_object);
  static void move_selected_up(WEXA_OBJECT_LIST_TYPE* list);
  static void move_selected_down(WEXA_OBJECT_LIST_TYPE* list);
  // One level per call: collapse from the inside out, expand from the outside in.
  static void collapse_selected(WEXA_OBJECT_LIST_TYPE* list);
  static void expand_selected(WEXA_OBJECT_LIST_TYPE* list);
  // Lays every root's tree out again.
  static void relayout_roots(WEXA_OBJECT_LIST_TYPE* list);
  // All trees laid out as one column.
  static void arrange_all(WEXA_OBJECT_LIST_TYPE* list, const WEXA_OBJECT_OWNER& owner);
  // Copies the edited set of the properties dialog into every selected object.
  static void apply_to_selection(const WEXA_PROPERTY& edited, WEXA_OBJECT_LIST_TYPE* list);
  // Points the owner and trigger object of every object of the list at the view and
  // the condition that show it now.
  static void set_owner(WEXA_OBJECT_LIST_TYPE* list, const WEXA_OBJECT_OWNER& owner,
                        WEXA_TRIGGER_OBJECT* trigger_object);

  // ---- gestures
  // While object (or its parent) is dragged: whether the wire between them holds.
  static WEXA_WIRE_REACH keeps_wire(const WEXA_OBJECT* parent, const WEXA_OBJECT* object);

  // ---- undo snapshots
  // Appends a copy of objects as the snapshot after *index (-1: after the last one),
  // dropping the later ones and, past MAX_SNAPSHOTS, the oldest; *index becomes the new
  // snapshot's index.
  static void save_snapshot(QList<WEXA_OBJECT_LIST_TYPE*>* snapshots, int* index, const WEXA_OBJECT_LIST_TYPE& objects,
                            const WEXA_OBJECT_OWNER& owner);
  // Replaces objects by a copy of the snapshot at index.
  static void restore_snapshot(const QList<WEXA_OBJECT_LIST_TYPE*>& snapshots, int index,
                               WEXA_OBJECT_LIST_TYPE* objects, const WEXA_OBJECT_OWNER& owner,
                               WEXA_TRIGGER_OBJECT* trigger_object);
  static void clear_snapshots(QList<WEXA_OBJECT_LIST_TYPE*>* snapshots);
};
