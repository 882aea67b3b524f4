/*
 * Works out the canvas's answers from plain arguments and keeps no state between calls. The caller
 * passes rectangles, numbers or a filled snapshot struct and gets back a value to act on. The
 * scroll ranges and the scroll delta are two forms of one equation, so the margins 99 and 19 must
 * change in both together. In the cursor and drag rules the order of the tests sets the priority.
 */
#include "advanced_trigger/canvas/wexa_canvas_rules.h"

#include <kernov/krn_types.h>
#include <lumtor/lmtq_action.h>

// The product is taken in int before it becomes a double, so p * zoom must stay within int range.
// The cast truncates toward zero: 15 at zoom 25 gives 37, and -15 gives -37.
int wexa_canvas_to_model(int p, int zoom) { return static_cast<int>(static_cast<double>(p * zoom) / 10.0); }

QPoint wexa_canvas_to_model(const QPoint& p, int zoom)
{
  return QPoint(wexa_canvas_to_model(p.x(), zoom), wexa_canvas_to_model(p.y(), zoom));
}

QRect wexa_canvas_to_model(const QRect& r, int zoom)
{
  // QRect's right and bottom lie on the last pixel, so the width does not scale exactly: x 0 to 9
  // at zoom 20 becomes 0 to 18, a width of 19.
  return QRect(wexa_canvas_to_model(r.topLeft(), zoom), wexa_canvas_to_model(r.bottomRight(), zoom));
}

// zoom must not be 0. Both directions truncate, so a round trip can lose units: 103 at zoom 40
// gives 25 pixels, which map back to 100.
int wexa_canvas_to_widget(int c, int zoom) { return static_cast<int>(c / (zoom / 10.0)); }

QString wexa_canvas_title(int level)
{
  const QString prefix = QStringLiteral("   Advanced Trigger Condition Editor: ");
  switch (level)
  {
  case KRN_PATTERN_CONDITIONAL:
    return prefix + QStringLiteral("Conditional Storage Qualifier");
  case KRN_PATTERN_START:
    return prefix + QStringLiteral("Start Storage Qualifier");
  case KRN_PATTERN_STOP:
    return prefix + QStringLiteral("Stop Storage Qualifier");
  default:
    return prefix + QStringLiteral("Condition %1").arg(level + 1);
  }
}

WEXA_CANVAS_BACKGROUND wexa_canvas_background(bool read_only, bool power_up_view, bool structural_edits_allowed)
{
  if (!read_only && !power_up_view)
    return WEXA_CANVAS_BACKGROUND_EDITABLE;
  if (!read_only && structural_edits_allowed)
    return WEXA_CANVAS_BACKGROUND_POWER_UP;
  return WEXA_CANVAS_BACKGROUND_LOCKED;
}

WEXA_CANVAS_SCROLL wexa_canvas_scroll_ranges(const QRect& area, const QRect& objects)
{
  WEXA_CANVAS_SCROLL out;
  // Value 0 puts the objects' left edge 99 pixels short of the area's right edge, and the maximum
  // puts their right edge 99 pixels past its left edge, hence 198. With an area of 0 to 499 and
  // objects from 100 to 299, the maximum is 499 + 199 - 198 = 500 and the value 300.
  out.m_horizontal_maximum = (area.right() - area.left()) + (objects.right() - objects.left()) - 198;
  out.m_horizontal_page = area.right() - area.left() + 1;
  out.m_horizontal_value = area.right() - objects.left() - 99;
  out.m_vertical_maximum = (area.bottom() - area.top()) + (objects.bottom() - objects.top()) - 38;
  out.m_vertical_page = area.bottom() - area.top() + 1;
  out.m_vertical_value = area.bottom() - objects.top() - 19;
  return out;
}

QPoint wexa_canvas_scroll_delta(const QRect& area, const QRect& objects, int horizontal_value, int vertical_value)
{
  // Solves the value formula for the left and top edges and subtracts where they are now. With the
  // same rectangles, a bar moved from 300 to 350 gives 499 - 99 - 350 - 100 = -50.
  return QPoint(area.right() - 99 - horizontal_value - objects.left(),
                area.bottom() - 19 - vertical_value - objects.top());
}

int wexa_canvas_keep_scroll_ratio(int old_maximum, int old_position, int new_maximum)
{
  if (old_position == 0 || old_maximum == 0)
    return 0;
  const double ratio = static_cast<double>(old_maximum) / old_position;
  return static_cast<int>(new_maximum / ratio);
}

WEXA_CANVAS_LINE wexa_canvas_fit_line(const QString& text, int prefix_width, int width, int position, int maximum,
                                      const std::function<int(int)>& start_width, int ellipsis_width, int blank_width)
{
  WEXA_CANVAS_LINE out;
  out.m_text = text;
  const int text_width = start_width(text.size());
  int offset = 0;
  // The offset grows from 0 at the middle of the bar to the full overflow at its end. Prefix 20,
  // text 180 and width 100 overflow by 100, so position 75 of 100 gives 100 * (1.5 - 1) = 50.
  if (prefix_width + text_width > width && maximum > 0 && position > maximum / 2)
    offset =
        static_cast<int>((prefix_width + text_width - width) * (static_cast<double>(position) / maximum * 2.0 - 1.0));

  // Widths only grow with the characters taken, so the longest start that fits is
  // found by halving.
  const QString ellipsis = QStringLiteral("...");
  int kept = text.size();
  if (text_width - offset + prefix_width > width)
  {
    int low = 0;
    // The full text is known not to fit, so the search starts one character short. best stays -1
    // when not even the ellipsis alone fits, and the text is then left uncut.
    int high = text.size() - 1;
    int best = -1;
    while (low <= high)
    {
      const int n = low + (high - low) / 2;
      if (start_width(n) + ellipsis_width - offset + prefix_width <= width)
      {
        best = n;
        low = n + 1;
      }
      else
        high = n - 1;
    }
    if (best >= 0)
    {
      out.m_text = text.left(best) + ellipsis;
      kept = best + 3;
    }
  }
  if (offset >= 1 && blank_width > 0)
  {
    // The fewest blanks that cover the offset.
    const int k = (offset + blank_width - 1) / blank_width;
    // Blanks and ellipsis replace the first k + 3 characters, so the rest keeps its index. An
    // offset of 50 with blanks of 8 gives k = 57 / 8 = 7.
    if (k <= kept)
      out.m_text = QString(k, QLatin1Char(' ')) + ellipsis + out.m_text.mid(k + 3);
  }
  out.m_offset = offset;
  return out;
}

// ---------------------------------------------------------------- editing

bool wexa_canvas_command_enabled(int action, const WEXA_CANVAS_STATE& s)
{
  if (!s.m_bound)
    return false;
  const bool editable = !s.m_read_only;
  switch (action)
  {
  case LMTQ_UNDO_ACTION:
    return s.m_undo_index > 0 && editable;
  case LMTQ_REDO_ACTION:
    return s.m_undo_index >= 0 && s.m_undo_index < s.m_last_undo_index && editable;
  case LMTQ_CUT_ACTION:
  case LMTQ_DELETE_ACTION:
    return s.m_has_selection && !s.m_fixed_selection && s.m_structural;
  case LMTQ_COPY_ACTION:
    return s.m_has_selection && !s.m_fixed_selection;
  case LMTQ_PASTE_ACTION:
    return !s.m_clipboard_empty && editable && s.m_structural;
  case LMTQ_SELECT_ALL_ACTION:
    return !s.m_list_empty && editable;
  case LMTQ_ARRANGE_ALL_OBJECTS_ACTION:
    return editable;
  case LMTQ_OBJECT_RENAME_ACTION:
    return s.m_selected_count == 1 && editable;
  case LMTQ_OBJECT_DETACH_ACTION:
  case LMTQ_OBJECT_MOVE_UP_ACTION:
  case LMTQ_OBJECT_MOVE_DOWN_ACTION:
    return s.m_selected_with_parent && editable && s.m_structural;
  case LMTQ_OBJECT_INSERT_ACTION:
  case LMTQ_OBJECT_APPEND_ACTION:
    return s.m_has_selection && editable && s.m_structural;
  case LMTQ_OBJECT_REMOVE_ACTION:
    return s.m_has_selection && editable && !s.m_fixed_selection && s.m_structural;
  case LMTQ_OBJECT_EXPAND_ACTION:
  case LMTQ_OBJECT_COLLAPSE_ACTION:
    return s.m_selected_with_inputs && editable;
  case LMTQ_OBJECT_PROPERTIES_ACTION:
    return s.m_has_selection && editable;
  case LMTQ_FIND_ACTION:
    return editable;
  case LMTQ_FIND_NEXT_ACTION:
    return s.m_find_text_saved && editable;
  default:
    return false;
  }
}

int wexa_canvas_hover_cursor(const WEXA_HOVER_STATE& s)
{
  if (s.m_read_only || !s.m_on_object)
    return s.m_alt_or_middle ? Qt::OpenHandCursor : Qt::ArrowCursor;
  if (s.m_in_expand_box || s.m_moving)
    return Qt::ArrowCursor;
  if (!s.m_lock_mode_all || s.m_power_up_view)
    return Qt::OpenHandCursor;
  // The output is tested before the modifier keys, so the cross shows even with Shift, Ctrl or Alt
  // held.
  if (s.m_in_output)
    return Qt::CrossCursor;
  if (s.m_shift_or_ctrl)
    return Qt::ArrowCursor;
  if (s.m_alt_or_middle || !s.m_has_parent)
    return Qt::OpenHandCursor;
  return Qt::SizeAllCursor;
}

WEXA_DRAG_DECISION wexa_canvas_drag_feedback(const WEXA_DRAG_STATE& s)
{
  // A refusal clears the selection, unlike a default WEXA_DRAG_DECISION, which leaves it as it is.
  WEXA_DRAG_DECISION refuse;
  refuse.m_selection = WEXA_DRAG_SELECT_NONE;
  auto accept = [&s](Qt::DropAction action, WEXA_DRAG_SELECTION selection)
  {
    WEXA_DRAG_DECISION out;
    out.m_action = action;
    out.m_selection = selection;
    return out;
  };
  const Qt::DropAction onto = s.m_target ? Qt::LinkAction : Qt::CopyAction;
  if (s.m_proposed == Qt::IgnoreAction || s.m_read_only)
    return refuse;
  if (s.m_target && s.m_target_full)
    return refuse;
  if (!s.m_lock_mode_all || s.m_power_up_view)
    return refuse;
  // Node rows of another document, or of another process, are never taken.
  if (s.m_node_format && !s.m_node_rows_ours)
    return refuse;
  // Node rows and the palette are accepted without the clipboard; with it empty, other sources
  // have nothing to paste.
  if (s.m_clipboard_empty)
  {
    if (s.m_node_format || s.m_source == WEXA_DRAG_SOURCE_PALETTE)
      return accept(onto, WEXA_DRAG_SELECT_TARGET);
    return WEXA_DRAG_DECISION();
  }
  if (!s.m_internal)
    return accept(onto, WEXA_DRAG_SELECT_TARGET);
  if (s.m_ctrl)
    return accept(Qt::CopyAction, WEXA_DRAG_SELECT_TARGET);
  if (!s.m_target)
    return accept(Qt::MoveAction, WEXA_DRAG_SELECT_NONE);
  if (s.m_target_in_rest)
    return accept(Qt::LinkAction, WEXA_DRAG_SELECT_TARGET);
  return accept(Qt::IgnoreAction, WEXA_DRAG_SELECT_NONE);
}

WEXA_DROP_KIND wexa_canvas_drop_kind(const WEXA_DROP_STATE& s)
{
  // The format is tested before the source, so foreign node rows are refused wherever they come
  // from.
  if (s.m_node_format)
    return s.m_node_rows_ours ? WEXA_DROP_NODE_ROWS : WEXA_DROP_REFUSED;
  if (s.m_source == WEXA_DRAG_SOURCE_PALETTE)
    return WEXA_DROP_PALETTE;
  if (s.m_source == WEXA_DRAG_SOURCE_SELF && s.m_proposed != Qt::CopyAction && s.m_shift)
    return WEXA_DROP_MOVE;
  return WEXA_DROP_PASTE;
}
