// What a pane asks of the pane layout that holds it. The frame's pane layout
// implements it; the setup panes and the state-flow panes hold it by this
// interface and know nothing else of the frame.
#pragma once

class WEXA_FRAME_WND;
class WEXA_TX_MANAGER;

class WEXA_PANE_LAYOUT
{
public:
  virtual ~WEXA_PANE_LAYOUT() = default;

  // The document manager the panes show.
  virtual WEXA_TX_MANAGER* get_tx_manager() const = 0;
  // The frame window the layout is in, as the rest of the editor knows it.
  virtual WEXA_FRAME_WND* get_frame_wnd() const = 0;
  // A capability flag of the project's device as the node table read it
  // (WEXA_VIEW::get_device_flag); false while the layout has no view.
  virtual bool get_device_flag(int flag) const = 0;
  // The JTAG pane changed its height: the splitters around it follow.
  virtual void on_jtag_widget_resized() = 0;

protected:
  WEXA_PANE_LAYOUT() = default;
  WEXA_PANE_LAYOUT(const WEXA_PANE_LAYOUT&) = default;
  WEXA_PANE_LAYOUT& operator=(const WEXA_PANE_LAYOUT&) = default;
};
