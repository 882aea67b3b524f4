#include "view/table/wexa_edit.h"

#include "core/wexa_msgs.h"
#include "core/wexa_number.h"
#include "core/wexa_tx_manager.h"
#include "view/wexa_view.h"
#include "view/wexa_view_hints.h"

#include <kernov/krn_types.h>

#include <QFocusEvent>
#include <QKeyEvent>

namespace
{

const int NAME_COLUMN = 2;

}  // namespace

WEXA_EDIT::WEXA_EDIT(WEXA_VIEW* view, WEXA_TX_MANAGER* tx_manager, int node, int column)
    : QLineEdit(view), m_view(view), m_tx_manager(tx_manager), m_node(node), m_column(column)
{
  setFocusPolicy(Qt::ClickFocus);
  setAttribute(Qt::WA_DeleteOnClose);
  setFrame(false);
  // A name may be as long as the data library takes (and one character
  // more, so that a longer one is told, not cut); the line's own default is
  // shorter than a node's name may be.
  setMaxLength(std::max(int(KRN_MAX_NODE_NAME_LENGTH), MAX_BUS_WIDTH) + 1);

  QString text;
  if (column == 1)
  {
    m_kind = KIND_ALIAS;
    m_tx_manager->get_node_alias(node, &text);
  }
  else if (column == NAME_COLUMN)
  {
    m_kind = KIND_NAME;
    m_tx_manager->get_node(node, nullptr, &text, nullptr, nullptr, nullptr, nullptr, nullptr, -4, nullptr);
  }
  else if (node < 0)
  {
    m_kind = KIND_LEVEL_NAME;
    text = QString::fromUtf8(m_tx_manager->get_trigger_level_name(get_level(), -1));
  }
  else
  {
    m_kind = KIND_BUS_VALUE;
    QString pattern;
    bool in_radix = true;
    m_view->get_bus_trigger_pattern(node, get_level(), &pattern, &in_radix);
    WEXA_NUMBER value(&pattern);
    char* start = nullptr;
    value.get_display_string(m_tx_manager, node, &start, in_radix, false, &m_allowed_characters, get_level());
    text = QString::fromUtf8(start);
  }
  setText(text);
  m_initial_text = text;

  if (!place_editor())
  {
    // Nothing to edit in a cell that does not show.
    m_finished = true;
    hide();
    m_view->release_edit(this);
    deleteLater();
    return;
  }
  setAlignment(column == NAME_COLUMN ? Qt::AlignLeft : Qt::AlignCenter);
  setGeometry(m_geometry);
  show();
  setFocus(Qt::OtherFocusReason);
}

bool WEXA_EDIT::place_editor()
{
  QRect cell;
  const int row = m_node >= 0 ? m_node + WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT : 1;
  if (!m_view->get_cell_rect(row, m_column, &cell) || m_view->get_row_height(row) <= 0 ||
      m_view->get_column_width(m_column) <= 0)
    return false;
  QRect rect(QPoint(cell.left() + 2, cell.top() + 2), QPoint(cell.right() - 3, cell.bottom() - 3));
  if (m_column == NAME_COLUMN)
  {
    // Room for the group box and the members' indentation.
    if (m_view->is_parent_item(m_node))
      rect.setLeft(rect.left() + 19);
    else if (m_view->is_member_item(m_node))
      rect.setLeft(rect.left() + 38);
    rect.adjust(-1, -1, 1, 1);
  }
  if (m_kind == KIND_LEVEL_NAME && !m_tx_manager->is_sequential_mode(-1))
    rect.setTop(rect.bottom() - (rect.bottom() - rect.top() + 1) / 2);
  m_geometry = rect;
  return true;
}

void WEXA_EDIT::keyPressEvent(QKeyEvent* event)
{
  switch (event->key())
  {
  case Qt::Key_Escape:
    finish(false);
    return;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    finish(true);
    return;
  default:
    QLineEdit::keyPressEvent(event);
    return;
  }
}

void WEXA_EDIT::focusOutEvent(QFocusEvent* event)
{
  QLineEdit::focusOutEvent(event);
  // The line edit's own context menu takes the focus only while it shows.
  if (event->reason() == Qt::PopupFocusReason)
    return;
  finish(true);
}

void WEXA_EDIT::finish(bool commit_text)
{
  if (m_finished)
    return;
  m_finished = true;
  if (commit_text)
    commit();
  m_view->release_edit(this);
  close();
}

void WEXA_EDIT::commit()
{
  const QString typed = text();
  if (typed == m_initial_text)
    return;
  if (m_kind == KIND_BUS_VALUE && typed.size() > MAX_BUS_WIDTH)
  {
    // A value is held with one bit per character.
    wexa_show(wexa_msg_o_bus_value_too_long(MAX_BUS_WIDTH, typed.size()), m_view);
    return;
  }
  // Names keep to the data library's limits: a longer one (pasted) is said
  // to be so, and the name stays as it was.
  const int limit = m_kind == KIND_NAME ? KRN_MAX_NODE_NAME_LENGTH : KRN_MAX_NAME_LENGTH;
  if (m_kind != KIND_BUS_VALUE && !krn_is_within_length(typed.toUtf8().constData(), limit))
  {
    wexa_show(wexa_msg_o_name_too_long(limit), m_view);
    return;
  }
  if (m_kind == KIND_NAME && typed.isEmpty())
  {
    // The node lists refuse a row without a name; say so rather than
    // dropping the edit without a word.
    wexa_show(wexa_msg_o_empty_name(), m_view);
    return;
  }
  const bool trigger_setup = m_kind == KIND_LEVEL_NAME || m_kind == KIND_BUS_VALUE;
  WEXA_VIEW_EDIT_STEP step(m_tx_manager,
                           trigger_setup ? WEXA_CHECK_COMPILATION_STATUS_POWER_UP : WEXA_CHECK_COMPILATION_STATUS_NO);
  switch (m_kind)
  {
  case KIND_ALIAS:
    m_tx_manager->set_node_alias(m_node, typed);
    break;
  case KIND_NAME:
    if (m_view->is_parent_item(m_node))
      m_tx_manager->rename_group(m_node, typed);
    else
      m_tx_manager->rename_node(m_node, typed);
    break;
  case KIND_LEVEL_NAME:
    m_tx_manager->set_trigger_level_name(typed, get_level(), -1);
    break;
  case KIND_BUS_VALUE:
  {
    WEXA_NUMBER value(&typed);
    value.apply_trigger_value(m_tx_manager, m_node, get_level(), -1);
    break;
  }
  }
  if (m_kind == KIND_BUS_VALUE)
    step.notify(WEXA_VIEW_HINT_TRIGGER_SETUP);
}
