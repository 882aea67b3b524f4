// The design-database file: JSON, described in docs/design-database.md.
// The reader treats the file as untrusted: it bounds its size and every
// count, and reports the first fault with its place in the file.
#pragma once

#include <gelvan/glvn_design_database.h>

#include <QByteArray>
#include <QString>

#include <memory>

// Text that opens every design-database file, and the version written.
constexpr const char* GLVN_FILE_FORMAT = "pxd_wexa design database";
constexpr int GLVN_FILE_VERSION = 1;
// Bounds of the file.
constexpr long long GLVN_MAX_FILE_SIZE = 64ll * 1024 * 1024;
constexpr int GLVN_MAX_TEXT_LENGTH = 4096;  // characters of a revision, path, unit or partition name

// Reads the file into *out. False with *error when it cannot be read or is
// malformed; *out is then untouched. The error reads
// "<file>:<line>:<column>: <reason>" for a fault of the JSON text and
// "<file>:<line>: <where>: <reason>" for a fault of the contents, where
// <where> is the member at fault ("netlists.pre_synthesis.names[12].range").
bool glvn_read_design_database_file(const QString& path, std::unique_ptr<GLVN_DESIGN_DATABASE>* out, QString* error);
// The same for the file's bytes; `name` stands for the file in the error.
bool glvn_parse_design_database(const QByteArray& bytes, const QString& name,
                                std::unique_ptr<GLVN_DESIGN_DATABASE>* out, QString* error);

// The file's text for the database: deterministic, one name a line. Empty
// with *error when the database holds what the file cannot say (a bus
// whose members are not its whole declared range, as the shorthand builder
// can make).
QByteArray glvn_format_design_database(const GLVN_DESIGN_DATABASE& database, QString* error);
// Writes the file in one step: on failure the old file stays.
bool glvn_write_design_database_file(const QString& path, const GLVN_DESIGN_DATABASE& database, QString* error);

// Names of the flag bits in the file ("tappable", ...); empty for a bit
// without one.
QString glvn_flag_name(unsigned bit);
