/*
 * Reads Verilog text in two steps: tokens_of cuts the bytes into identifiers, numbers and single
 * symbols, and SCANNER walks these to find modules, the names they declare and the instances they
 * make. add_file reads a file and hands its bytes to add_text, which runs both steps and merges
 * the modules found into those of earlier calls, where find_module looks them up. SCANNER's
 * methods share one position, m_at: a method starts at the token its caller left there and moves
 * it on past what it has read. Syntax errors are not reported; tokens that fit no pattern are
 * stepped over.
 */
#include "verilog_sources.h"

#include <bralin/brl_file_rules.h>

#include <QSet>

#include <string>

namespace
{

struct TOKEN
{
  enum KIND
  {
    IDENTIFIER,  // also keywords and escaped identifiers
    NUMBER,
    SYMBOL,  // one character
  };
  KIND m_kind;
  QString m_text;
  // Counted from 1. A token does not span lines, so it starts and ends on this one.
  int m_line;
};

// Compared by hand, so the result does not depend on the locale. A byte outside ASCII is no
// identifier character and becomes a SYMBOL, unless it stands in an escaped identifier.
bool is_identifier_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_identifier_part(char c) { return is_identifier_start(c) || (c >= '0' && c <= '9') || c == '$'; }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The text as tokens, without comments, strings, attributes and directives.
std::vector<TOKEN> tokens_of(const QByteArray& text)
{
  std::vector<TOKEN> tokens;
  const int size = text.size();
  int line = 1;
  int i = 0;
  // Reads as '\0' past the end, so the tests that look one or two characters ahead need no bounds
  // check of their own.
  auto at = [&](int k) { return k < size ? text[k] : '\0'; };
  while (i < size)
  {
    const char c = text[i];
    if (c == '\n')
    {
      ++line;
      ++i;
    }
    else if (is_blank(c))
      ++i;
    else if (c == '/' && at(i + 1) == '/')
    {
      while (i < size && text[i] != '\n')
        ++i;
    }
    else if (c == '/' && at(i + 1) == '*')
    {
      i += 2;
      // Line breaks inside the comment are counted here, as the branch for '\n' does not see them;
      // without this the names after it would get too low a line.
      while (i < size && !(text[i] == '*' && at(i + 1) == '/'))
        line += text[i++] == '\n' ? 1 : 0;
      // May step past the end when the comment is not closed; the outer loop then stops.
      i += 2;
    }
    else if (c == '(' && at(i + 1) == '*' && at(i + 2) != ')')
    {
      // An attribute (* ... *).
      i += 2;
      // The test for ')' above keeps "(*)" out of this branch: in "always @(*)" it would open an
      // attribute and swallow the code up to the next "*)".
      while (i < size && !(text[i] == '*' && at(i + 1) == ')'))
        line += text[i++] == '\n' ? 1 : 0;
      i += 2;
    }
    else if (c == '"')
    {
      ++i;
      // A backslash takes the next character with it, so an escaped quote does not end the string.
      while (i < size && text[i] != '"' && text[i] != '\n')
        i += text[i] == '\\' ? 2 : 1;
      ++i;
    }
    else if (c == '`')
    {
      // A compiler directive takes the rest of its line (continued lines too).
      while (i < size && text[i] != '\n')
      {
        // Steps onto the line break that the backslash continues, and the step below passes it, so
        // the loop goes on into the next line. A break without a backslash is left for the outer
        // loop to count.
        if (text[i] == '\\' && at(i + 1) == '\n')
        {
          ++line;
          ++i;
        }
        ++i;
      }
    }
    else if (c == '\\')
    {
      const int start = i;
      while (i < size && !is_blank(text[i]))
        ++i;
      // The backslash stays in the text, so "\module" is not taken for the keyword. The name runs
      // to the next blank, whatever characters it holds.
      tokens.push_back({TOKEN::IDENTIFIER, QString::fromUtf8(text.mid(start, i - start)), line});
    }
    else if (is_identifier_start(c))
    {
      const int start = i;
      while (i < size && is_identifier_part(text[i]))
        ++i;
      tokens.push_back({TOKEN::IDENTIFIER, QString::fromLatin1(text.mid(start, i - start)), line});
    }
    else if (c >= '0' && c <= '9')
    {
      const int start = i;
      // The quote is part of the number, so 8'hFF is one token and hFF does not become an
      // identifier.
      while (i < size && (is_identifier_part(text[i]) || text[i] == '\''))
        ++i;
      tokens.push_back({TOKEN::NUMBER, QString::fromLatin1(text.mid(start, i - start)), line});
    }
    else if (c == '\'')
    {
      // A based number's base and digits ('h0F, 'b1).
      const int start = i++;
      while (i < size && (is_identifier_part(text[i]) || text[i] == '?'))
        ++i;
      tokens.push_back({TOKEN::NUMBER, QString::fromLatin1(text.mid(start, i - start)), line});
    }
    else
    {
      // Operators of several characters come apart: "<=" gives '<' and '='. The scan needs no more
      // than brackets and separators.
      tokens.push_back({TOKEN::SYMBOL, QString(QLatin1Char(c)), line});
      ++i;
    }
  }
  return tokens;
}

// Words that start a declaration of names.
const QSet<QString>& declaration_keywords()
{
  static const QSet<QString> words = {
      QStringLiteral("input"),      QStringLiteral("output"),  QStringLiteral("inout"),   QStringLiteral("wire"),
      QStringLiteral("reg"),        QStringLiteral("logic"),   QStringLiteral("integer"), QStringLiteral("tri"),
      QStringLiteral("tri0"),       QStringLiteral("tri1"),    QStringLiteral("wand"),    QStringLiteral("wor"),
      QStringLiteral("triand"),     QStringLiteral("trior"),   QStringLiteral("trireg"),  QStringLiteral("supply0"),
      QStringLiteral("supply1"),    QStringLiteral("uwire"),   QStringLiteral("time"),    QStringLiteral("real"),
      QStringLiteral("realtime"),   QStringLiteral("bit"),     QStringLiteral("byte"),    QStringLiteral("shortint"),
      QStringLiteral("int"),        QStringLiteral("longint"), QStringLiteral("genvar"),  QStringLiteral("parameter"),
      QStringLiteral("localparam"), QStringLiteral("event"),   QStringLiteral("var"),
  };
  return words;
}

// Words that may stand between a declaration's keyword and its names.
const QSet<QString>& type_words()
{
  static const QSet<QString> words = []
  {
    QSet<QString> all = declaration_keywords();
    all += QSet<QString>{QStringLiteral("signed"),   QStringLiteral("unsigned"), QStringLiteral("scalared"),
                         QStringLiteral("vectored"), QStringLiteral("const"),    QStringLiteral("automatic")};
    return all;
  }();
  return words;
}

// Words that cannot be a name. The three sets are nested: a word added to declaration_keywords()
// is also a type word and a keyword here. Gates such as "and" are included, so "and g1 (y, a, b);"
// makes no instance.
const QSet<QString>& keywords()
{
  static const QSet<QString> words = []
  {
    QSet<QString> all = type_words();
    for (const char* word :
         {"module",     "macromodule", "endmodule",   "begin",        "end",      "if",          "else",
          "case",       "casex",       "casez",       "endcase",      "for",      "while",       "repeat",
          "forever",    "always",      "initial",     "assign",       "function", "endfunction", "task",
          "endtask",    "generate",    "endgenerate", "default",      "posedge",  "negedge",     "or",
          "and",        "not",         "buf",         "fork",         "join",     "defparam",    "specify",
          "endspecify", "always_ff",   "always_comb", "always_latch", "return",   "disable",     "wait",
          "force",      "release",     "deassign"})
      all.insert(QString::fromLatin1(word));
    return all;
  }();
  return words;
}

// The scan of one file's tokens into modules.
class SCANNER
{
public:
  SCANNER(const std::vector<TOKEN>& tokens, const QString& file) : m_tokens(tokens), m_file(file) {}

  void scan(std::vector<VERILOG_MODULE>* out)
  {
    while (m_at < m_tokens.size())
    {
      if (is_word("module") || is_word("macromodule"))
      {
        ++m_at;
        if (m_at < m_tokens.size() && m_tokens[m_at].m_kind == TOKEN::IDENTIFIER)
        {
          VERILOG_MODULE module;
          module.m_name = m_tokens[m_at].m_text;
          module.m_file = m_file;
          module.m_line = m_tokens[m_at].m_line;
          ++m_at;
          scan_module(&module);
          out->push_back(std::move(module));
          // scan_module has already gone past "endmodule"; the step below would skip the keyword
          // of a module that follows directly.
          continue;
        }
      }
      ++m_at;
    }
  }

private:
  bool is_word(const char* word) const
  {
    return m_at < m_tokens.size() && m_tokens[m_at].m_kind == TOKEN::IDENTIFIER &&
           m_tokens[m_at].m_text == QLatin1String(word);
  }
  // Takes a position rather than using m_at, for looking ahead; a position past the end gives
  // false.
  bool is_symbol(std::size_t at, char c) const
  {
    return at < m_tokens.size() && m_tokens[at].m_kind == TOKEN::SYMBOL && m_tokens[at].m_text[0] == QLatin1Char(c);
  }
  bool is_name(std::size_t at) const
  {
    return at < m_tokens.size() && m_tokens[at].m_kind == TOKEN::IDENTIFIER &&
           !keywords().contains(m_tokens[at].m_text);
  }
  // Past a bracketed group starting at m_at (one of ( [ {).
  void skip_group()
  {
    // The three kinds of bracket share one count: "[(W-1):0]" goes 1, 2, 1, 0. The loop body runs
    // at least once, so a call on a token that is no bracket takes just that token. A group that
    // is not closed runs to the end of the tokens.
    int depth = 0;
    do
    {
      if (is_symbol(m_at, '(') || is_symbol(m_at, '[') || is_symbol(m_at, '{'))
        ++depth;
      else if (is_symbol(m_at, ')') || is_symbol(m_at, ']') || is_symbol(m_at, '}'))
        --depth;
      ++m_at;
    } while (m_at < m_tokens.size() && depth > 0);
  }
  static void declare(VERILOG_MODULE* module, const TOKEN& token)
  {
    // The first line wins: with "output q;" followed by "reg q;" the name q keeps the line of the
    // output.
    if (!module->m_declarations.contains(token.m_text))
      module->m_declarations.insert(token.m_text, token.m_line);
  }

  // A declaration from its keyword on: the names at its own bracket depth,
  // each followed by its unpacked ranges and initial value. It ends at ';',
  // or inside a port list (depth 1) at the list's ')' or before the next
  // port's keyword.
  void scan_declaration(VERILOG_MODULE* module, int depth)
  {
    while (m_at < m_tokens.size() && type_words().contains(m_tokens[m_at].m_text) &&
           m_tokens[m_at].m_kind == TOKEN::IDENTIFIER)
      ++m_at;
    // True at the start and after each comma, false once a name is taken, so that later words of
    // the same item are not declared.
    bool expect_name = true;
    while (m_at < m_tokens.size())
    {
      // The ';' is left for scan_module, which takes it as the sign that a new statement may
      // start.
      if (is_symbol(m_at, ';'))
        return;
      if (depth > 0 && is_symbol(m_at, ')'))
        return;
      if (depth > 0 && m_tokens[m_at].m_kind == TOKEN::IDENTIFIER &&
          declaration_keywords().contains(m_tokens[m_at].m_text))
        return;
      if (is_symbol(m_at, '[') || is_symbol(m_at, '(') || is_symbol(m_at, '{') || is_symbol(m_at, '#'))
      {
        if (is_symbol(m_at, '#'))
          ++m_at;
        // After '#' this may be a bare delay: in "wire #5 w;" skip_group takes the 5 alone, and w
        // is read next.
        skip_group();
        continue;
      }
      if (is_symbol(m_at, '='))
      {
        // The initial value, up to the next name or the end.
        ++m_at;
        // Bracketed groups are passed as a whole, so their commas do not end the value: "wire
        // [1:0] s = {a, b}, t = c;" declares s and t, but not a, b or c.
        while (m_at < m_tokens.size() && !is_symbol(m_at, ',') && !is_symbol(m_at, ';') &&
               !(depth > 0 && is_symbol(m_at, ')')))
        {
          if (is_symbol(m_at, '(') || is_symbol(m_at, '[') || is_symbol(m_at, '{'))
            skip_group();
          else
            ++m_at;
        }
        continue;
      }
      if (is_symbol(m_at, ','))
      {
        expect_name = true;
        ++m_at;
        continue;
      }
      if (expect_name && is_name(m_at))
      {
        // A type name (a user type, an interface) before the names: the last
        // word before ',' ';' '=' '[' ')' is the name.
        const std::size_t next = m_at + 1;
        // In "input bus_t a, b" the word bus_t is passed over because a name follows it; a and b
        // are declared.
        if (is_name(next))
        {
          ++m_at;
          continue;
        }
        declare(module, m_tokens[m_at]);
        expect_name = false;
      }
      ++m_at;
    }
  }

  // Past the statement or block that starts at m_at up to its keyword's end.
  void skip_to_word(const char* end_word)
  {
    // Stops before "endmodule" too, so a body without its end word does not run on into the next
    // module. Names declared inside the body are not recorded as the module's.
    while (m_at < m_tokens.size() && !is_word(end_word) && !is_word("endmodule"))
      ++m_at;
    if (is_word(end_word))
      ++m_at;
  }

  void scan_module(VERILOG_MODULE* module)
  {
    // Parameters #( ... ) and the port list ( ... ).
    if (is_symbol(m_at, '#'))
    {
      ++m_at;
      scan_list(module);
    }
    if (is_symbol(m_at, '('))
      scan_list(module);
    // Whether the token at m_at may begin an instance. Without it, two names side by side in the
    // middle of a statement could be read as one.
    bool statement_start = true;
    while (m_at < m_tokens.size())
    {
      if (is_word("endmodule"))
      {
        ++m_at;
        return;
      }
      const TOKEN& token = m_tokens[m_at];
      // Tested whatever statement_start says, so declarations inside blocks go into the same table
      // as the module's own.
      if (token.m_kind == TOKEN::IDENTIFIER && declaration_keywords().contains(token.m_text))
      {
        ++m_at;
        scan_declaration(module, 0);
        statement_start = false;
        continue;
      }
      if (is_word("function"))
      {
        skip_to_word("endfunction");
        statement_start = true;
        continue;
      }
      if (is_word("task"))
      {
        skip_to_word("endtask");
        statement_start = true;
        continue;
      }
      // Two names in a row, or a name and '#', tell an instance from an assignment "q = d" or a
      // call "f(x)".
      if (statement_start && is_name(m_at) && (is_name(m_at + 1) || is_symbol(m_at + 1, '#')))
      {
        // On success m_at stands after the last connection list, normally at the ';'. On failure
        // it is back at the name, and the code below steps past it.
        if (scan_instances(module))
          continue;
      }
      if (is_symbol(m_at, ';') || is_word("begin") || is_word("end") || is_word("generate") || is_word("endgenerate") ||
          is_word("else") || is_symbol(m_at, ')'))
      {
        // A named block's label (begin : name) comes after its colon.
        statement_start = true;
        ++m_at;
        // In "begin : g adder u0 (...);" the colon and g are passed here, so adder is still at a
        // statement start. The ')' in the test above does the same for "if (W > 8) adder u0
        // (...);".
        if (is_symbol(m_at, ':') && is_name(m_at + 1))
          m_at += 2;
        continue;
      }
      statement_start = false;
      ++m_at;
    }
  }

  // The parameter or port list of a module header, from its '('.
  void scan_list(VERILOG_MODULE* module)
  {
    if (!is_symbol(m_at, '('))
      return;
    ++m_at;
    while (m_at < m_tokens.size() && !is_symbol(m_at, ')') && !is_word("endmodule"))
    {
      if (m_tokens[m_at].m_kind == TOKEN::IDENTIFIER && declaration_keywords().contains(m_tokens[m_at].m_text))
      {
        ++m_at;
        scan_declaration(module, 1);
        continue;
      }
      if (is_symbol(m_at, '(') || is_symbol(m_at, '[') || is_symbol(m_at, '{'))
      {
        skip_group();
        continue;
      }
      // Plain names in a list such as "module m (a, b);" are passed over; their lines come from
      // the declarations in the body.
      ++m_at;
    }
    if (is_symbol(m_at, ')'))
      ++m_at;
  }

  // "unit [#(...)] name [range] (...) [, name (...)] ;" from the unit's
  // name; false (nothing taken) when the tokens do not read so.
  bool scan_instances(VERILOG_MODULE* module)
  {
    const std::size_t start = m_at;
    const QString unit = m_tokens[m_at].m_text;
    ++m_at;
    if (is_symbol(m_at, '#'))
    {
      ++m_at;
      if (is_symbol(m_at, '('))
        skip_group();
      else
        ++m_at;  // #5: a delay
    }
    bool any = false;
    while (is_name(m_at))
    {
      const TOKEN& name = m_tokens[m_at];
      ++m_at;
      while (is_symbol(m_at, '['))
        skip_group();
      // Without connections it is no instance: "foo_t x;" ends here with nothing recorded.
      if (!is_symbol(m_at, '('))
        break;
      skip_group();
      // The first instance of a name is kept: when both branches of a generate "if" make a u0, the
      // unit is that of the branch written first.
      if (!module->m_instances.contains(name.m_text))
        module->m_instances.insert(name.m_text, {unit, name.m_line});
      any = true;
      if (!is_symbol(m_at, ','))
        break;
      ++m_at;
    }
    if (!any)
      m_at = start;
    return any;
  }

  // A reference: the tokens must outlive the scanner and stay unchanged while it runs.
  const std::vector<TOKEN>& m_tokens;
  const QString m_file;
  std::size_t m_at = 0;
};

}  // namespace

// On failure nothing is added. error must not be null, while warnings may be. The path is recorded
// as given in each module found.
bool VERILOG_SOURCES::add_file(const QString& path, QStringList* warnings, QString* error)
{
  QByteArray bytes;
  QString reason;
  if (!brl_read_file(path, VERILOG_MAX_SOURCE_SIZE, &bytes, &reason))
  {
    *error = QStringLiteral("cannot open %1: %2").arg(path, reason);
    return false;
  }
  add_text(bytes, path, warnings);
  return true;
}

void VERILOG_SOURCES::add_text(const QByteArray& text, const QString& name, QStringList* warnings)
{
  const std::vector<TOKEN> tokens = tokens_of(text);
  std::vector<VERILOG_MODULE> found;
  SCANNER(tokens, name).scan(&found);
  for (VERILOG_MODULE& module : found)
  {
    if (m_by_name.contains(module.m_name))
    {
      if (warnings != nullptr)
      {
        const VERILOG_MODULE& first = m_modules[static_cast<std::size_t>(m_by_name.value(module.m_name))];
        *warnings << QStringLiteral("%1:%2: the module \"%3\" is declared again; its first declaration (%4:%5) is kept")
                         .arg(name)
                         .arg(module.m_line)
                         .arg(module.m_name, first.m_file)
                         .arg(first.m_line);
      }
      continue;
    }
    // The index is the size before the push, and the name is read before the module is moved from,
    // so this must come before the push.
    m_by_name.insert(module.m_name, static_cast<int>(m_modules.size()));
    m_modules.push_back(std::move(module));
  }
}

// The pointer leads into m_modules: adding another file or text may move the modules and leave it
// dangling.
const VERILOG_MODULE* VERILOG_SOURCES::find_module(const QString& name) const
{
  const auto found = m_by_name.constFind(name);
  return found != m_by_name.constEnd() ? &m_modules[static_cast<std::size_t>(found.value())] : nullptr;
}
