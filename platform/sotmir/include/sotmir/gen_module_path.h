// The directory of the suite's modules: where the editor's library lies,
// and beside it the libraries it loads at run time.
#pragma once

#include <QString>

// The directory set with gen_set_module_path; else the directory of the
// library or program that holds `address` (a caller passes the address of
// one of its own functions, so that a library finds its own directory).
// Empty when neither is known.
QString gen_get_module_path(const void* address);

// Sets the directory every caller is given (made absolute); an empty text
// goes back to each caller's own directory. Back to that with the process
// state.
void gen_set_module_path(const QString& directory);
