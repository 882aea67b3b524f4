// The suite's help: the help topic of a message, shown in the help window.
// Tools load the library by file name (hostav) and call its one function;
// the window is the application's single help window, shown without
// waiting (not modal).
#pragma once

#include <QString>

class QWidget;

extern "C"
{
  // Shows the topic of the help id (a message id such as
  // "IWEXA_READY_TO_ACQUIRE"); an id without a topic says so. Null shows
  // nothing.
  __attribute__((visibility("default"))) void tlvq_dyn_show_msg_help_impl(const char* help_id);
}

// The help window, or null while none is open; its object name is
// "tlvq_help_window".
QWidget* tlvq_get_help_window();
// The topic text of a help id; empty for an id without a topic.
QString tlvq_get_topic(const QString& help_id);
