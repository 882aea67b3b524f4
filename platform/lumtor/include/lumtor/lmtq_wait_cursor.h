// Busy cursor for the length of a scope.
#pragma once

// Shows the wait cursor over the whole application from construction to
// destruction (QGuiApplication's override cursor, so scopes nest). Does
// nothing without a QGuiApplication or outside the GUI thread.
class LMTQ_WAIT_CURSOR
{
public:
  LMTQ_WAIT_CURSOR();
  ~LMTQ_WAIT_CURSOR();
  LMTQ_WAIT_CURSOR(const LMTQ_WAIT_CURSOR&) = delete;
  LMTQ_WAIT_CURSOR& operator=(const LMTQ_WAIT_CURSOR&) = delete;

  // Whether this scope set the cursor.
  bool is_active() const { return m_active; }

private:
  bool m_active = false;
};
