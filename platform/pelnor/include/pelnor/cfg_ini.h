// Developer switches from an ini file.
//
// The file is the one named by the environment variable WEXA_INI_FILE, else
// "pxd_wexa.ini" in the current directory; without a file every switch has
// its default. Lines are "key = value"; lines starting with '#' or ';' are
// comments, "[section]" lines are ignored (keys are global), and a later
// line for a key replaces an earlier one. Keys are matched without regard to
// ASCII case. The file is read once, on first use; reset the process state to
// read it again.
#pragma once

#include <optional>
#include <string>

// True for on/true/yes/1, false for off/false/no/0 (any case, surrounding
// blanks ignored); default_value when the key is absent or holds anything else.
bool cfg_is_on(const char* key, bool default_value);

// The value of the key (an override first, then the file), blanks trimmed.
std::optional<std::string> cfg_get_value(const char* key);

// Overrides the key's value for the process; nullptr removes the override.
// Overrides are dropped with the process state.
void cfg_set_value(const char* key, const char* value_or_null);
