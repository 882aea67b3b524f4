// The colours of the flow text, and which of its runs a click may replace:
// a clickable run is single-underlined. Keywords are blue (storage ones
// light grey), names of conditions, flags and counters magenta, state names
// dark green (never clickable in a state's header), operators and numbers
// black. Names, operators and numbers are clickable while the text is
// editable; while it is locked or shows the power-up trigger only the kinds
// marked configurable at run time are, and when both hold none is.
#pragma once

#include <QRegularExpression>
#include <QStringList>
#include <QSyntaxHighlighter>

class QColor;
class QTextDocument;
class WEXA_TX_MANAGER;

class WEXA_SYNTAX_HIGHLIGHTER : public QSyntaxHighlighter
{
public:
  WEXA_SYNTAX_HIGHLIGHTER(QTextDocument* document, WEXA_TX_MANAGER* manager, int instance);
  ~WEXA_SYNTAX_HIGHLIGHTER() override;

  // The document is locked: its lock mode limits the changes.
  static bool is_locked(const WEXA_TX_MANAGER* manager);
  // The current instance shows its power-up trigger.
  static bool is_power_up(const WEXA_TX_MANAGER* manager);

protected:
  void highlightBlock(const QString& text) override;

private:
  // The patterns of the names, made again when the names change.
  void update_name_patterns();
  // Every match of the pattern in the text gets the colour, single-underlined or not.
  void apply(const QString& text, const QRegularExpression& pattern, const QColor& color, bool underlined);

  WEXA_TX_MANAGER* m_tx_manager;
  int m_instance;
  QStringList m_names[4];  // conditions, flags, counters, states
  QRegularExpression m_name_patterns[4];
  QRegularExpression m_header_pattern;
};
