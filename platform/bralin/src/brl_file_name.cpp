#include <bralin/brl_file_name.h>

#include <QTextCodec>

namespace
{

// Qt's number for UTF-8.
constexpr int UTF8_MIB = 106;
// Our codec's number: one of no registered codec.
constexpr int KEPT_BYTES_MIB = -1106;
constexpr ushort ESCAPE_BASE = 0xDC00;
constexpr ushort REPLACEMENT = 0xFFFD;

bool is_high_surrogate(ushort u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(ushort u) { return u >= 0xDC00 && u <= 0xDFFF; }
bool is_escape(ushort u) { return u >= ESCAPE_BASE + 0x80 && u <= ESCAPE_BASE + 0xFF; }

// The length of the UTF-8 sequence at s[0..n): its length when it is
// complete and valid, 0 when it is invalid, or -k when its k bytes are
// valid so far but the data ends before it does.
int sequence_length(const uchar* s, int n)
{
  const uchar lead = s[0];
  if (lead < 0x80)
    return 1;
  int length = 0;
  uchar low = 0x80;  // the range of the second byte; later ones are 80 to BF
  uchar high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
  {
    length = 3;
    if (lead == 0xE0)
      low = 0xA0;  // no overlong forms
    else if (lead == 0xED)
      high = 0x9F;  // no surrogates
  }
  else if (lead >= 0xF0 && lead <= 0xF4)
  {
    length = 4;
    if (lead == 0xF0)
      low = 0x90;
    else if (lead == 0xF4)
      high = 0x8F;  // nothing past U+10FFFF
  }
  else
    return 0;
  for (int i = 1; i < length; ++i)
  {
    if (i >= n)
      return -i;
    const uchar from = i == 1 ? low : 0x80;
    const uchar to = i == 1 ? high : 0xBF;
    if (s[i] < from || s[i] > to)
      return 0;
  }
  return length;
}

void append_code_point(QString* out, uint code_point)
{
  if (code_point >= 0x10000)
  {
    out->append(QChar(QChar::highSurrogate(code_point)));
    out->append(QChar(QChar::lowSurrogate(code_point)));
  }
  else
    out->append(QChar(static_cast<ushort>(code_point)));
}

// Decodes s[0..n) onto out. With keep_tail, a valid but unfinished sequence
// at the end is left undecoded; the result is how many bytes were used.
int decode(const uchar* s, int n, QString* out, bool keep_tail)
{
  int i = 0;
  while (i < n)
  {
    const int length = sequence_length(s + i, n - i);
    if (length < 0 && keep_tail)
      break;
    if (length <= 0)
    {
      out->append(QChar(static_cast<ushort>(ESCAPE_BASE + s[i])));
      ++i;
      continue;
    }
    uint code_point = length == 1 ? s[i] : s[i] & (0x7F >> length);
    for (int k = 1; k < length; ++k)
      code_point = (code_point << 6) | (s[i + k] & 0x3F);
    append_code_point(out, code_point);
    i += length;
  }
  return i;
}

void append_utf8(QByteArray* out, uint code_point)
{
  if (code_point < 0x80)
    out->append(static_cast<char>(code_point));
  else if (code_point < 0x800)
  {
    out->append(static_cast<char>(0xC0 | (code_point >> 6)));
    out->append(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
  else if (code_point < 0x10000)
  {
    out->append(static_cast<char>(0xE0 | (code_point >> 12)));
    out->append(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out->append(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
  else
  {
    out->append(static_cast<char>(0xF0 | (code_point >> 18)));
    out->append(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out->append(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out->append(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

// Encodes text[0..n) onto out. With keep_tail, a high surrogate at the end
// is left for the next call; the result is how many units were used.
int encode(const QChar* text, int n, QByteArray* out, bool keep_tail)
{
  int i = 0;
  while (i < n)
  {
    const ushort u = text[i].unicode();
    if (is_high_surrogate(u))
    {
      if (i + 1 >= n && keep_tail)
        break;
      if (i + 1 < n && is_low_surrogate(text[i + 1].unicode()))
      {
        append_utf8(out, QChar::surrogateToUcs4(u, text[i + 1].unicode()));
        i += 2;
        continue;
      }
      out->append('?');
    }
    else if (is_escape(u))
      out->append(static_cast<char>(u - ESCAPE_BASE));
    else if (is_low_surrogate(u))
      out->append('?');
    else
      append_utf8(out, u);
    ++i;
  }
  return i;
}

// UTF-8 that keeps the bytes that are not UTF-8. As a stream codec (with a
// converter state) it behaves as Qt's UTF-8 codec: a sequence cut by the end
// of a chunk waits for the next chunk, and without IgnoreHeader a leading
// byte-order mark is dropped on reading and written on writing.
//
// State: state_data[0] holds up to three waiting bytes (remainingChars of
// them) or a waiting high surrogate, state_data[1] is set once the header
// is done.
class BRL_FILE_NAME_CODEC final : public QTextCodec
{
public:
  QByteArray name() const override { return QByteArrayLiteral("x-wexa-utf-8-kept-bytes"); }
  int mibEnum() const override { return KEPT_BYTES_MIB; }

protected:
  QString convertToUnicode(const char* in, int length, ConverterState* state) const override
  {
    QString out;
    if (state == nullptr)
    {
      out.reserve(length);
      decode(reinterpret_cast<const uchar*>(in), length, &out, false);
      return out;
    }
    QByteArray bytes;
    bytes.reserve(state->remainingChars + length);
    for (int k = 0; k < state->remainingChars; ++k)
      bytes.append(static_cast<char>((state->state_data[0] >> (8 * k)) & 0xFF));
    bytes.append(in, length);
    int start = 0;
    if (!(state->flags & IgnoreHeader) && state->state_data[1] == 0)
    {
      if (bytes.size() < 3 && QByteArrayLiteral("\xEF\xBB\xBF").startsWith(bytes))
      {
        keep_bytes(state, bytes, 0);
        return out;
      }
      if (bytes.startsWith("\xEF\xBB\xBF"))
        start = 3;
    }
    if (!bytes.isEmpty())
      state->state_data[1] = 1;
    out.reserve(bytes.size() - start);
    const int used =
        start + decode(reinterpret_cast<const uchar*>(bytes.constData()) + start, bytes.size() - start, &out, true);
    keep_bytes(state, bytes, used);
    return out;
  }

  QByteArray convertFromUnicode(const QChar* in, int length, ConverterState* state) const override
  {
    QByteArray out;
    if (state == nullptr)
    {
      out.reserve(length);
      encode(in, length, &out, false);
      return out;
    }
    QString text;
    if (state->remainingChars > 0)
      text.append(QChar(static_cast<ushort>(state->state_data[0])));
    text.append(in, length);
    if (!(state->flags & IgnoreHeader) && state->state_data[1] == 0)
      out.append("\xEF\xBB\xBF");
    state->state_data[1] = 1;
    const int used = encode(text.constData(), text.size(), &out, true);
    state->remainingChars = text.size() - used;
    state->state_data[0] = state->remainingChars > 0 ? text.at(used).unicode() : 0;
    return out;
  }

private:
  static void keep_bytes(ConverterState* state, const QByteArray& bytes, int from)
  {
    state->remainingChars = bytes.size() - from;
    state->state_data[0] = 0;
    for (int k = 0; k < state->remainingChars; ++k)
      state->state_data[0] |= static_cast<uint>(static_cast<uchar>(bytes.at(from + k))) << (8 * k);
  }
};

}  // namespace

bool brl_install_file_name_codec()
{
  // Qt owns every codec made, and frees them when the program ends.
  static const bool installed = []
  {
    QTextCodec* const locale = QTextCodec::codecForLocale();
    if (locale == nullptr || locale->mibEnum() != UTF8_MIB)
      return false;
    QTextCodec::setCodecForLocale(new BRL_FILE_NAME_CODEC);
    return true;
  }();
  return installed;
}

QString brl_decode_utf8(const QByteArray& bytes)
{
  QString out;
  out.reserve(bytes.size());
  decode(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(), &out, false);
  return out;
}

QByteArray brl_encode_utf8(const QString& text)
{
  QByteArray out;
  out.reserve(text.size());
  encode(text.constData(), text.size(), &out, false);
  return out;
}

QString brl_display_name(const QString& name)
{
  QString shown = name;
  for (int i = 0; i < shown.size(); ++i)
  {
    const ushort u = shown.at(i).unicode();
    if (is_high_surrogate(u) && i + 1 < shown.size() && is_low_surrogate(shown.at(i + 1).unicode()))
      ++i;
    else if (is_high_surrogate(u) || is_low_surrogate(u))
      shown[i] = QChar(REPLACEMENT);
  }
  return shown;
}
