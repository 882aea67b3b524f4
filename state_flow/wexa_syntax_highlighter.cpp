/*
 * Colours the text block by block with a fixed sequence of patterns, where a later match replaces
 * the format of an earlier one, so the order of the passes matters. The underline set with a
 * colour marks a run as clickable; it depends on the manager's lock and power-up state and on the
 * trigger's run-time options, all asked anew for each block. The name patterns are kept between
 * blocks and compared with the manager's current names before each one.
 */
#include "state_flow/wexa_syntax_highlighter.h"

#include "core/wexa_tx_manager.h"

#include <fevlan/fvn_types.h>

#include <QTextCharFormat>

namespace
{

// Makes \b, \s and \d follow Unicode, so that names with letters outside ASCII get proper word
// edges.
const QRegularExpression::PatternOptions OPTIONS = QRegularExpression::UseUnicodePropertiesOption;

// "\b(a|b)\b" of the names, each taken as plain text.
QString alternatives(const QStringList& names)
{
  // The names a and b[0] give (a|b\[0\]), and no names give (). Only the group is returned; the
  // callers put the \b around it.
  QStringList escaped;
  for (const QString& name : names)
    escaped.append(QRegularExpression::escape(name));
  return QStringLiteral("(") + escaped.join(QLatin1Char('|')) + QStringLiteral(")");
}

}  // namespace

WEXA_SYNTAX_HIGHLIGHTER::WEXA_SYNTAX_HIGHLIGHTER(QTextDocument* document, WEXA_TX_MANAGER* manager, int instance)
    : QSyntaxHighlighter(document), m_tx_manager(manager), m_instance(instance)
{
}

WEXA_SYNTAX_HIGHLIGHTER::~WEXA_SYNTAX_HIGHLIGHTER() = default;

bool WEXA_SYNTAX_HIGHLIGHTER::is_locked(const WEXA_TX_MANAGER* manager)
{
  // WEXA_LOCK_MODE_ALL is the one mode that counts as unlocked.
  return manager->get_lock_mode(false) != WEXA_LOCK_MODE_ALL;
}

bool WEXA_SYNTAX_HIGHLIGHTER::is_power_up(const WEXA_TX_MANAGER* manager) { return manager->is_powerup_trigger(-1); }

void WEXA_SYNTAX_HIGHLIGHTER::update_name_patterns()
{
  const QStringList names[4] = {m_tx_manager->get_condition_names(m_instance),
                                m_tx_manager->get_flag_names(m_instance),
                                m_tx_manager->get_counter_names(m_instance), m_tx_manager->get_state_names(m_instance)};
  for (int kind = 0; kind < 4; ++kind)
  {
    // A pattern not built yet is empty, so the first call builds it even when the list of names is
    // empty and equals the stored one.
    if (names[kind] == m_names[kind] && m_name_patterns[kind].isValid() && !m_name_patterns[kind].pattern().isEmpty())
      continue;
    m_names[kind] = names[kind];
    m_name_patterns[kind] =
        QRegularExpression(QStringLiteral("\\b") + alternatives(names[kind]) + QStringLiteral("\\b"), OPTIONS);
    // The header pattern is made from the state names too, so it is renewed together with theirs.
    if (kind == 3)
      m_header_pattern = QRegularExpression(
          QStringLiteral("\\bstate\\s+") + alternatives(names[kind]) + QStringLiteral("\\b"), OPTIONS);
  }
}

void WEXA_SYNTAX_HIGHLIGHTER::highlightBlock(const QString& text)
{
  static const QRegularExpression keywords(
      QStringLiteral("\\b(state|if|else|increment|decrement|reset|set|clear|goto|trigger|segment_trigger|begin|end)\\b"),
      OPTIONS);
  static const QRegularExpression storage(QStringLiteral("\\b(start_store|stop_store)\\b"), OPTIONS);
  // Longest first, so that "<=" is one run.
  static const QRegularExpression comparisons(QStringLiteral("(<=|>=|==|!=|<|>)"), OPTIONS);
  static const QRegularExpression logical(QStringLiteral("(&&|\\|\\|)"), OPTIONS);
  // The word edges leave digits within a name alone: in "cnt1 == 15" only 15 matches.
  static const QRegularExpression numbers(QStringLiteral("\\b\\d+\\b"), OPTIONS);

  update_name_patterns();
  const bool locked = is_locked(m_tx_manager);
  const bool power_up = is_power_up(m_tx_manager);
  const bool editable = !locked && !power_up;
  // Both or neither: clickable exactly when not locked; one of them: as the
  // trigger's run-time configurable option says.
  auto option = [&](FVN_FLOW_CONTROL_RUNTIME_CONFIG_OPTION n)
  { return locked == power_up ? !locked : m_tx_manager->is_configurable(n, m_instance); };

  apply(text, keywords, Qt::blue, false);
  apply(text, storage, Qt::lightGray, false);
  for (int kind = 0; kind < 3; ++kind)
  {
    if (!m_names[kind].isEmpty())
      apply(text, m_name_patterns[kind], Qt::magenta, editable);
  }
  apply(text, m_name_patterns[3], Qt::darkGreen, option(FVN_FLOW_CONFIG_GOTO_STATE_DESTINATIONS));
  // Has to follow the state names: in "state s1" it formats the whole match again without
  // underline, which takes the clickable mark off s1.
  apply(text, m_header_pattern, Qt::darkGreen, false);
  apply(text, comparisons, Qt::black, option(FVN_FLOW_CONFIG_COMPARISON_OPERATORS));
  apply(text, logical, Qt::black, option(FVN_FLOW_CONFIG_LOGICAL_OPERATORS));
  apply(text, numbers, Qt::black, option(FVN_FLOW_CONFIG_COMPARISON_VALUES));
}

void WEXA_SYNTAX_HIGHLIGHTER::apply(const QString& text, const QRegularExpression& pattern, const QColor& color,
                                    bool underlined)
{
  QTextCharFormat format;
  format.setForeground(color);
  // setFormat replaces the whole format of a run, so NoUnderline also removes an underline from an
  // earlier pass.
  format.setUnderlineStyle(underlined ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
  for (QRegularExpressionMatchIterator it = pattern.globalMatch(text); it.hasNext();)
  {
    const QRegularExpressionMatch match = it.next();
    // With no state names the pattern is \b()\b, which matches at word edges with no length; there
    // is nothing to colour then.
    if (match.capturedLength() > 0)
      setFormat(match.capturedStart(), match.capturedLength(), format);
  }
}
