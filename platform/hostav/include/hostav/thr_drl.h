// Loading a library of the suite at run time and finding its functions.
//
//     THR_DRL_HANDLE* finder = thr_drl_load("dravelq.dll");
//     if (finder == nullptr)
//       ... thr_drl_get_error_text() says why ...
//     auto* run = reinterpret_cast<DRVQ_NODE_FINDER_FN>(thr_drl_find_function(finder, "..."));
//     ...
//     thr_drl_unload(finder);
//
// Libraries are loaded by full path only, never searched for on a system
// path: a bare file name is taken from the module directory, the directory
// this loader's own library lives in (where the suite keeps its libraries),
// or the directory set with thr_drl_set_module_directory. Names are given in the suite's form
// ("dravelq.dll") and mapped to the platform's file name ("libdravelq.so"
// on Linux).
#pragma once

#include <QString>

struct THR_DRL_HANDLE;

typedef void (*THR_DRL_FUNCTION)();

// Loads the library; null, with the reason in thr_drl_get_error_text(),
// when the name is empty, names a folder part other than an absolute path
// ("sub/x.dll", "../x.dll"), or the file is missing or cannot be loaded.
// Every successful load needs one thr_drl_unload.
THR_DRL_HANDLE* thr_drl_load(const char* file_name);

// The exported function of that name; null (with the reason in
// thr_drl_get_error_text()) when the handle or name is null or the library
// does not export it.
THR_DRL_FUNCTION thr_drl_find_function(THR_DRL_HANDLE* handle, const char* function_name);

// Gives up this load and frees the handle; nothing for null. The library
// leaves memory when no other load holds it.
void thr_drl_unload(THR_DRL_HANDLE* handle);

// The reason the last failed call of this thread failed, in UTF-8, naming
// the library (and the function); empty after a successful call.
const char* thr_drl_get_error_text();

// The full path a name is loaded from; empty when the name is refused.
QString thr_drl_get_file_path(const char* file_name);

// The directory bare names are taken from.
QString thr_drl_get_module_directory();
// Sets that directory (made absolute); an empty text goes back to the
// loader's own directory. Back to it with the process state.
void thr_drl_set_module_directory(const QString& directory);
