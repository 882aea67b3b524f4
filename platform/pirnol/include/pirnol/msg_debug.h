// The debug channel: the Qt logging category "WEXA". Debug text is off unless
// enabled with a logging rule such as QT_LOGGING_RULES="WEXA.debug=true";
// posted messages written by the default sink use the info, warning and
// critical levels and show by default.
#pragma once

#include <QLoggingCategory>

#include <cstdarg>

Q_DECLARE_LOGGING_CATEGORY(msg_wexa_category)

#if defined(__GNUC__)
#define MSG_PRINTF_FORMAT(format_index, first_arg) __attribute__((format(printf, format_index, first_arg)))
#else
#define MSG_PRINTF_FORMAT(format_index, first_arg)
#endif

// Writes "[<module>:<level>] <text>" to the channel at debug level; the text
// is the printf-style format filled from args. A null module means "WEXA".
void msg_local_vdebug(const char* module, int level, const char* format, va_list args);
void msg_local_debug(const char* module, int level, const char* format, ...) MSG_PRINTF_FORMAT(3, 4);
