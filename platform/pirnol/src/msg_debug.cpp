/*
 * Formats printf-style debug text and writes it to the logging category, doing the formatting only
 * while debug output is enabled.
 */
#include <pirnol/msg_debug.h>

#include <QString>

Q_LOGGING_CATEGORY(msg_wexa_category, "WEXA", QtInfoMsg)

void msg_local_vdebug(const char* module, int level, const char* format, va_list args)
{
  // Checked first so that disabled calls cost no formatting; args is then left unread.
  if (!msg_wexa_category().isDebugEnabled())
    return;
  const QString text = format != nullptr ? QString::vasprintf(format, args) : QString();
  QMessageLogger().debug(msg_wexa_category()).noquote()
      << QStringLiteral("[%1:%2] %3")
             .arg(QString::fromUtf8(module != nullptr ? module : "WEXA"), QString::number(level), text);
}

void msg_local_debug(const char* module, int level, const char* format, ...)
{
  va_list args;
  va_start(args, format);
  msg_local_vdebug(module, level, format, args);
  va_end(args);
}
