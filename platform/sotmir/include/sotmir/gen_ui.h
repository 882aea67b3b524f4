// Whether the host runs with its Qt user interface.
#pragma once

// True while a Qt GUI application object exists, unless a host said
// otherwise with gen_set_is_qt.
bool gen_get_is_qt();
// A host without its Qt user interface (or a test) says so; back to the
// default with the process state.
void gen_set_is_qt(bool is_qt);
