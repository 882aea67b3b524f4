// The modal critical message box titled "Zelmora" in which the editor shows
// texts that come from outside its message catalogue (a plug-in's error or
// its complaint about an option). Tests replace the box.
#pragma once

#include <QString>

#include <functional>

using WEXA_CRITICAL_BOX = std::function<void(const QString& text)>;

// Shows the text and returns when the box is closed.
void wexa_show_critical_box(const QString& text);

// Installs what shows the box from now on and returns the previous one; an
// empty function installs the real box. Back to it with the process state.
WEXA_CRITICAL_BOX wexa_set_critical_box(WEXA_CRITICAL_BOX box);
