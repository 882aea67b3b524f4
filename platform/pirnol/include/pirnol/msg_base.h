// Message objects: questions shown in a box and messages posted to the host's
// message window.
//
// A message template is its display text, a "/" and its id, whose first
// letters repeat the kind: "No name given./OWEXA_NO_NAME". Placeholders are
// %N!s! (a string: const char*, std::string, QString) and %N!d! (an integer),
// numbered from 1 in argument order; a placeholder may appear in any order
// and any number of times. Arguments are inserted literally: their text is
// never scanned for placeholders, and the id is always taken from the
// template. A "%" that does not start a placeholder is kept as it is.
//
//     MSG_YN* msg = new MSG_YN;
//     msg->fill_args("Delete %1!d! nodes of \"%2!s!\"?/YNWEXA_DELETE_NODES", count, name);
//     msg->set_id(268120);
//     const bool yes = msg->prompt() == MSG_ANSWER_YES;
//     delete msg;
#pragma once

#include <QString>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class QWidget;
class MSG_REPORT;  // the host's message report a message may belong to; opaque here

enum class MSG_KIND
{
  O,    // box with OK
  OC,   // box with OK and Cancel
  YN,   // box with Yes and No
  YNC,  // box with Yes, No and Cancel
  E,    // posted error
  I,    // posted information
  W,    // posted warning
};

// Answers of MSG_QUESTION::prompt.
enum MSG_ANSWER : int
{
  MSG_ANSWER_OK = 1,
  MSG_ANSWER_CANCEL = 2,
  MSG_ANSWER_YES = 6,
  MSG_ANSWER_NO = 7,
};

// The kind letters of an id prefix: "O", "OC", "YN", "YNC", "E", "I", "W".
const char* msg_kind_letters(MSG_KIND kind);

// One argument of fill_args, already converted to its text.
class MSG_ARG
{
public:
  enum class TYPE
  {
    STRING,
    INTEGER,
  };

  MSG_ARG(TYPE type, QString text) : m_type(type), m_text(std::move(text)) {}

  TYPE get_type() const { return m_type; }
  const QString& get_text() const { return m_text; }

private:
  TYPE m_type;
  QString m_text;
};

namespace msg_detail
{

template <class T>
struct IS_CHAR_STRING : std::false_type
{
};
template <class TRAITS, class ALLOC>
struct IS_CHAR_STRING<std::basic_string<char, TRAITS, ALLOC>> : std::true_type
{
};
template <class TRAITS>
struct IS_CHAR_STRING<std::basic_string_view<char, TRAITS>> : std::true_type
{
};

template <class T>
struct ALWAYS_FALSE : std::false_type
{
};

template <class T>
MSG_ARG make_arg(const T& value)
{
  using D = std::decay_t<T>;
  if constexpr (std::is_array_v<T> && (std::is_same_v<D, const char*> || std::is_same_v<D, char*>))
    return MSG_ARG(MSG_ARG::TYPE::STRING, QString::fromUtf8(value));
  else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>)
    return MSG_ARG(MSG_ARG::TYPE::STRING, value != nullptr ? QString::fromUtf8(value) : QStringLiteral("(null)"));
  else if constexpr (std::is_same_v<D, QString>)
    return MSG_ARG(MSG_ARG::TYPE::STRING, value);
  else if constexpr (IS_CHAR_STRING<D>::value)
    return MSG_ARG(MSG_ARG::TYPE::STRING, QString::fromUtf8(value.data(), static_cast<int>(value.size())));
  else if constexpr (std::is_same_v<D, bool> || std::is_same_v<D, char> || std::is_same_v<D, signed char> ||
                     std::is_same_v<D, unsigned char> || std::is_same_v<D, wchar_t> || std::is_same_v<D, char16_t> ||
                     std::is_same_v<D, char32_t>)
    static_assert(ALWAYS_FALSE<T>::value, "fill_args: pass bool and character values as int");
  else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>)
    return MSG_ARG(MSG_ARG::TYPE::INTEGER, QString::number(static_cast<qlonglong>(value)));
  else if constexpr (std::is_integral_v<D>)
    return MSG_ARG(MSG_ARG::TYPE::INTEGER, QString::number(static_cast<qulonglong>(value)));
  else if constexpr (std::is_enum_v<D>)
    return make_arg(static_cast<std::underlying_type_t<D>>(value));
  else
    static_assert(ALWAYS_FALSE<T>::value, "fill_args: arguments are strings or integers");
}

}  // namespace msg_detail

// What a posted message hands to the sink: its number, kind, id and text,
// and the same for each of its sub-messages, recursively. Null messages are
// left out.
struct MSG_RECORD
{
  int m_number = 0;
  MSG_KIND m_kind = MSG_KIND::I;
  std::string m_id;
  QString m_text;
  std::vector<MSG_RECORD> m_items;
};

class MSG_BASE
{
public:
  virtual ~MSG_BASE();
  MSG_BASE(const MSG_BASE&) = delete;
  MSG_BASE& operator=(const MSG_BASE&) = delete;

  // Sets text and id from the template, filling its placeholders. A
  // placeholder without its argument, or an argument of the wrong type, is
  // an internal error of module "PIRNOL"; the message is then unchanged.
  template <class... ARGS>
  void fill_args(const char* text, const ARGS&... args)
  {
    fill_arg_list(text, {msg_detail::make_arg(args)...});
  }
  void fill_arg_list(const char* text, std::initializer_list<MSG_ARG> args);

  // The filled display text, without "/" and the id.
  const QString& get_text() const { return m_text; }
  // The id after the template's last "/", e.g. "OWEXA_NO_NAME".
  const std::string& get_id() const { return m_id; }
  MSG_KIND get_kind() const { return m_kind; }

  void set_id(int number) { m_number = number; }
  int get_number() const { return m_number; }

  MSG_REPORT* get_report() const { return m_report; }

  // Appends an item message; this message owns it from now on.
  void add_msg(MSG_BASE* msg);
  std::vector<const MSG_BASE*> get_sub_messages() const;

  // True for the empty messages that stand in for suppressed ones.
  virtual bool is_null() const { return false; }

  MSG_RECORD make_record() const;

protected:
  MSG_BASE(MSG_KIND kind, MSG_REPORT* report) : m_kind(kind), m_report(report) {}

private:
  MSG_KIND m_kind;
  MSG_REPORT* m_report;
  int m_number = 0;
  QString m_text;
  std::string m_id;
  std::vector<std::unique_ptr<MSG_BASE>> m_sub_messages;
};

// Questions. prompt() asks the installed responder (by default a message
// box) and returns MSG_ANSWER_OK, _CANCEL, _YES or _NO.
class MSG_QUESTION : public MSG_BASE
{
public:
  int prompt(QWidget* parent = nullptr);

protected:
  using MSG_BASE::MSG_BASE;
};

class MSG_O : public MSG_QUESTION
{
public:
  explicit MSG_O(MSG_REPORT* report = nullptr) : MSG_QUESTION(MSG_KIND::O, report) {}
};

class MSG_OC : public MSG_QUESTION
{
public:
  explicit MSG_OC(MSG_REPORT* report = nullptr) : MSG_QUESTION(MSG_KIND::OC, report) {}
};

class MSG_YN : public MSG_QUESTION
{
public:
  explicit MSG_YN(MSG_REPORT* report = nullptr) : MSG_QUESTION(MSG_KIND::YN, report) {}
};

class MSG_YNC : public MSG_QUESTION
{
public:
  explicit MSG_YNC(MSG_REPORT* report = nullptr) : MSG_QUESTION(MSG_KIND::YNC, report) {}
};

// Posted messages. post() hands the message's record to the installed sink
// (by default the debug channel).
class MSG_POSTED : public MSG_BASE
{
public:
  virtual void post();

protected:
  using MSG_BASE::MSG_BASE;
};

class MSG_E : public MSG_POSTED
{
public:
  explicit MSG_E(MSG_REPORT* report = nullptr) : MSG_POSTED(MSG_KIND::E, report) {}
};

class MSG_I : public MSG_POSTED
{
public:
  explicit MSG_I(MSG_REPORT* report = nullptr) : MSG_POSTED(MSG_KIND::I, report) {}
};

class MSG_W : public MSG_POSTED
{
public:
  explicit MSG_W(MSG_REPORT* report = nullptr) : MSG_POSTED(MSG_KIND::W, report) {}
};

// Empty stand-ins for suppressed information and warning messages: no text,
// no number, and post() shows nothing. They are deleted like any message and
// still own what add_msg gives them. See MSG_INDEX for the factory pattern.
class MSG_I_NULL : public MSG_I
{
public:
  MSG_I_NULL() = default;
  void post() override {}
  bool is_null() const override { return true; }
};

class MSG_W_NULL : public MSG_W
{
public:
  MSG_W_NULL() = default;
  void post() override {}
  bool is_null() const override { return true; }
};

// Answers questions for the whole process.
class MSG_RESPONDER
{
public:
  virtual ~MSG_RESPONDER() = default;
  virtual int answer(const MSG_BASE& question, QWidget* parent) = 0;
};

// Receives posted messages for the whole process.
class MSG_SINK
{
public:
  virtual ~MSG_SINK() = default;
  virtual void on_post(const MSG_RECORD& record) = 0;
};

// Install a responder or sink and return the previous one; nullptr installs
// the default. Both go back to the default with the process state. The
// installed object is not owned and must outlive its installation.
MSG_RESPONDER* msg_set_responder(MSG_RESPONDER* responder);
MSG_RESPONDER* msg_get_responder();
// Shows a QMessageBox over the given parent, else over the active window.
// Its default button gives msg_default_answer.
MSG_RESPONDER* msg_default_responder();
// For runs without a user: answers every question with its default answer
// at once, and posts to the installed sink an information record with the
// question (its number, id and text, its items below it) and, as the last
// item, "Answered <answer>: no user to ask".
MSG_RESPONDER* msg_unattended_responder();

// The answer of a question's default button: OK for O and OC, Yes for YN and
// YNC.
int msg_default_answer(MSG_KIND kind);
// The name of an answer: "OK", "Cancel", "Yes" or "No".
const char* msg_answer_name(int answer);

MSG_SINK* msg_set_sink(MSG_SINK* sink);
MSG_SINK* msg_get_sink();
// Writes each record to the debug channel "WEXA".
MSG_SINK* msg_default_sink();
