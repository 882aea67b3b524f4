// Handles of objects handed through text, such as a script's result: a name
// that a later call turns back into the object. A handle is only ever looked
// up, never read as an address, so a text a script makes up finds nothing.
#pragma once

#include <string>

// A new handle of the object, "<kind>#<number>"; the object is not owned.
std::string tsk_make_handle(void* object, const char* kind);
// The object of a handle; null for a text that is no live handle.
void* tsk_find_handle(const char* handle);
// Forgets every handle of the object (call it before the object goes).
void tsk_drop_handles(const void* object);
