// Reading and writing the project file (format in docs/project-file.md).
#pragma once

#include <tirvol/trv_manager.h>

#include <QByteArray>
#include <QString>

#include <map>

constexpr long long TRV_MAX_PROJECT_FILE_SIZE = 1024 * 1024;
constexpr int TRV_MAX_LINE_LENGTH = 4096;
constexpr int TRV_MAX_VARIABLE = 99999;

struct TRV_PROJECT_FILE
{
  QString m_directory;  // as written; empty when absent
  QString m_database;   // the design database, as written; empty when absent
  std::map<int, TRV_ASSIGNMENT> m_assignments;
  std::map<QString, TRV_SECTION> m_sections;  // further sections by name (lower case)
  // The file as it was read, every byte of it; empty for a new file. The
  // writer keeps each of its lines (comments, blank lines, the way keys and
  // values are written) that the values above do not replace.
  QByteArray m_text;
};

// Whether a section name (lower case) is one of the further sections, whose
// lines other layers read: "jtag" (the simulated JTAG chain) and "compiled"
// (the design as last compiled).
bool trv_is_further_section(const QString& name);

// False and *error ("<file>:<line>: <reason>" or "<file>: <reason>") when
// the file cannot be read or is malformed; *out is then untouched.
bool trv_read_project_file(const QString& path, TRV_PROJECT_FILE* out, QString* error);
// The same for the file's bytes; `name` stands for the file in the error.
bool trv_parse_project_file(QByteArray bytes, const QString& name, TRV_PROJECT_FILE* out, QString* error);

// The file's text as trv_write_project_file writes it: m_text with the
// lines whose values changed rewritten, the lines of values that are gone
// left out, and new values added at the end of their section (new sections
// at the end of the file). A further section that changed has its key lines
// replaced as a block where its first one stood; its comments stay.
QByteArray trv_format_project_file(const TRV_PROJECT_FILE& data);
// Writes the file in one step: on failure the old file stays.
bool trv_write_project_file(const QString& path, const TRV_PROJECT_FILE& data, QString* error);
