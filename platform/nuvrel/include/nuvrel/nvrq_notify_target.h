// Host notifications. Every object derived from NVRQ_NOTIFY_TARGET receives
// the host's broadcasts while it lives, in the order the targets were made.
#pragma once

class NVRQ_NOTIFY_TARGET
{
public:
  NVRQ_NOTIFY_TARGET();
  virtual ~NVRQ_NOTIFY_TARGET();
  NVRQ_NOTIFY_TARGET(const NVRQ_NOTIFY_TARGET&) = delete;
  NVRQ_NOTIFY_TARGET& operator=(const NVRQ_NOTIFY_TARGET&) = delete;

  // A compilation flow has finished; sent to every target, then the
  // post-notification is sent to every target. The defaults do nothing
  // and return true.
  virtual bool nvrq_msg_notify_flow_finish(unsigned long long flow, bool succeeded);
  virtual bool nvrq_msg_post_notify_flow_finish(unsigned long long flow, bool succeeded);
  // The user's settings have changed.
  virtual bool nvrq_msg_user_settings_changed(unsigned long long id, bool changed);
  // The open project's assignments have changed (a project was opened or
  // closed, or assignments were written).
  virtual bool nvrq_msg_assignments_changed();
};

// Broadcasts of the host. A target made or destroyed during a broadcast is
// left out of the rest of it.
void nvrq_notify_flow_finish(unsigned long long flow, bool succeeded);
void nvrq_notify_user_settings_changed(unsigned long long id, bool changed);
void nvrq_notify_assignments_changed();
