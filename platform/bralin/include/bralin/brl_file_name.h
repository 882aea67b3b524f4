// File names as the system gives them.
//
// A file name on this system is a string of bytes, normally UTF-8 but not
// always. Qt turns names into QString and back with QFile::decodeName and
// QFile::encodeName, through the codec of the locale; Qt's UTF-8 codec
// replaces every byte that is not UTF-8 with U+FFFD, so such a file could
// not be opened, listed or saved. Once brl_install_file_name_codec has run,
// the locale's codec keeps every byte: a byte that is not part of valid
// UTF-8 becomes the lone low surrogate U+DC00 + byte (U+DC80 to U+DCFF) and
// goes back to the same byte. Valid UTF-8 reads as it always did.
//
// Every path that crosses between bytes and QString goes through
// QFile::decodeName / QFile::encodeName (a `const char*` path is the
// system's bytes); a path shown to the user goes through brl_display_name.
#pragma once

#include <QByteArray>
#include <QString>

// Makes the locale's codec keep every byte of a file name, when the locale
// is UTF-8 (Qt takes the "C" locale as UTF-8 too). The program calls it
// first thing, before Qt reads its arguments; later calls do nothing. True
// when names are now kept byte for byte; false for a locale of another
// encoding, which stays as it was.
bool brl_install_file_name_codec();

// The same conversion, independent of the locale: bytes of UTF-8 text that
// may hold bytes that are not UTF-8, and back. Exact both ways for any
// bytes; a leading byte-order mark is kept.
QString brl_decode_utf8(const QByteArray& bytes);
QByteArray brl_encode_utf8(const QString& text);

// The text shown for a name: each kept byte that is not UTF-8 (and any other
// lone surrogate) is shown as U+FFFD.
QString brl_display_name(const QString& name);
