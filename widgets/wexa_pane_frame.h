// The shape every setup pane shares: a sunken panel holding a header row
// (the title at left margin 7, the pane's own header controls and, for the
// panes the user can close, a close button tied to the pane's show/hide
// action), a one-pixel separator and the pane's body.
//
//     WEXA_PANE_FRAME shape(this, m_tx_manager, new QLabel(tr("Title:")), LMTQ_HIERARCHY_PANE_ACTION);
//     shape.get_header()->addWidget(extra_button);  // optional header controls
//     shape.finish(body);
//     wexa_connect_updates(m_tx_manager, this, &PANE::on_update, WEXA_UPDATE_LOG);  // its own bit
//
// The widgets are made without parents; setting the pane's layout re-parents
// them to the pane.
#pragma once

#include <lumtor/lmtq_action.h>

class QAction;
class QFrame;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;
class QWidget;
class WEXA_TX_MANAGER;

class WEXA_PANE_FRAME
{
public:
  // An action id that no pane has: the pane cannot be closed.
  static constexpr LMTQ_ACTION_ENUM NO_ACTION = static_cast<LMTQ_ACTION_ENUM>(0);
  // The host icon of the close button.
  static constexpr int CLOSE_ICON = 33;

  // Gives the pane its panel style, ties its visibility to the action (when
  // it has one) and starts the header row with the title.
  WEXA_PANE_FRAME(QFrame* pane, WEXA_TX_MANAGER* manager, QWidget* title, LMTQ_ACTION_ENUM action = NO_ACTION);
  WEXA_PANE_FRAME(const WEXA_PANE_FRAME&) = delete;
  WEXA_PANE_FRAME& operator=(const WEXA_PANE_FRAME&) = delete;

  // The header row, for controls after the title.
  QHBoxLayout* get_header() const { return m_header; }
  // Ends the header (a stretch when `stretch`, then the close button: right
  // aligned after a stretch, without alignment otherwise), adds the
  // separator and the body (stretch 1) and sets the pane's layout. A body
  // that is a view or scroll area loses its own frame. The close button, or
  // null for a pane that cannot be closed.
  QToolButton* finish(QWidget* body, bool stretch = true);

private:
  QFrame* m_pane;
  QAction* m_action = nullptr;
  QVBoxLayout* m_box;
  QHBoxLayout* m_header;
};
