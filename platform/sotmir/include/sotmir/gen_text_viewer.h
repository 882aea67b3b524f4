// The platform's plain-text viewer: a program started as a child process
// with a file's path as its one argument. It is never run through a command
// interpreter, and the caller does not wait for it.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Starts the viewer on the file, made an absolute path first (so that a name
// beginning with '-' is never read as an option). False, with the reason in
// *error (when given), when the program cannot be started.
bool gen_start_text_viewer(const QString& path, QString* error = nullptr);

// The program the viewer runs: the one set with gen_set_text_viewer, else
// the environment's WEXA_TEXT_VIEWER, else "xdg-open".
QString gen_get_text_viewer();
// An empty text goes back to the default. Back to it with the process state.
void gen_set_text_viewer(const QString& program);

// How the viewer is started: a program with its arguments; true when it
// started, else false with the reason. The default starts a detached child
// process. Tests install one that records; back to the default with the
// process state.
using GEN_PROCESS_STARTER = std::function<bool(const QString& program, const QStringList& arguments, QString* error)>;
void gen_set_process_starter(GEN_PROCESS_STARTER starter);
