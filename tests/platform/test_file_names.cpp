// File names as the system gives them: bytes that are not UTF-8 survive the
// trip into a QString and back, Qt's file classes reach such files, valid
// UTF-8 reads as Qt's own codec reads it, and names are shown readably.
#include <wexa_test_support.h>

#include <bralin/brl_file_name.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>
#include <QTextDecoder>
#include <QTextEncoder>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{

// A stream's chunks, in order.
QString read_in_two(QTextDecoder* decoder, const QByteArray& bytes, int cut)
{
  QString text = decoder->toUnicode(bytes.left(cut));
  text += decoder->toUnicode(bytes.mid(cut));
  return text;
}

QByteArray write_in_two(QTextEncoder* encoder, const QString& text, int cut)
{
  QByteArray bytes = encoder->fromUnicode(text.left(cut));
  bytes += encoder->fromUnicode(text.mid(cut));
  return bytes;
}

QString units(std::initializer_list<ushort> list)
{
  QString text;
  for (ushort u : list)
    text.append(QChar(u));
  return text;
}

struct NAME_CASE
{
  const char* m_what;
  QByteArray m_bytes;
  QString m_text;
};

const std::vector<NAME_CASE>& name_cases()
{
  static const std::vector<NAME_CASE> cases = {
      {"ASCII", "plain.tvk", QStringLiteral("plain.tvk")},
      {"two, three and four bytes", "z\xC3\xA4hler \xE2\x82\xAC \xF0\x9F\x98\x80",
       units({'z', 0xE4, 'h', 'l', 'e', 'r', ' ', 0x20AC, ' ', 0xD83D, 0xDE00})},
      {"Latin-1 bytes", "bad\xFF\xFEname", units({'b', 'a', 'd', 0xDCFF, 0xDCFE, 'n', 'a', 'm', 'e'})},
      {"lone continuation byte",
       "a\x80"
       "b",
       units({'a', 0xDC80, 'b'})},
      {"cut three-byte sequence",
       "\xE2\x82"
       "A",
       units({0xDCE2, 0xDC82, 'A'})},
      {"cut at the end", "x\xF0\x9F\x98", units({'x', 0xDCF0, 0xDC9F, 0xDC98})},
      {"overlong NUL", "\xC0\x80", units({0xDCC0, 0xDC80})},
      {"encoded surrogate", "\xED\xA0\x80", units({0xDCED, 0xDCA0, 0xDC80})},
      {"past U+10FFFF", "\xF4\x90\x80\x80", units({0xDCF4, 0xDC90, 0xDC80, 0xDC80})},
      {"largest code point", "\xF4\x8F\xBF\xBF", units({0xDBFF, 0xDFFF})},
      {"four-byte sequence, then a kept byte", "\xF0\x9F\x98\x80\x80", units({0xD83D, 0xDE00, 0xDC80})},
      {"leading byte-order mark", "\xEF\xBB\xBFname", units({0xFEFF, 'n', 'a', 'm', 'e'})},
  };
  return cases;
}

}  // namespace

TEST(FileNames, EveryByteSurvivesTheTripIntoTextAndBack)
{
  ASSERT_TRUE(brl_install_file_name_codec());
  for (const NAME_CASE& c : name_cases())
  {
    SCOPED_TRACE(c.m_what);
    EXPECT_EQ(brl_decode_utf8(c.m_bytes), c.m_text);
    EXPECT_EQ(brl_encode_utf8(c.m_text), c.m_bytes);
    EXPECT_EQ(QFile::decodeName(c.m_bytes), c.m_text);
    EXPECT_EQ(QFile::encodeName(c.m_text), c.m_bytes);
  }
}

TEST(FileNames, TextThatNoBytesGaveIsWrittenAsQuestionMarks)
{
  // Lone surrogates other than the kept bytes have no bytes of their own.
  EXPECT_EQ(brl_encode_utf8(units({'a', 0xD800, 'b', 0xDC7F, 0xDBFF})), QByteArray("a?b??"));
  EXPECT_EQ(brl_encode_utf8(units({0xDC00, 0xDC80})), QByteArray("?\x80"));
}

// Read and written in chunks, as streams do, the codec gives what Qt's
// UTF-8 codec gives for UTF-8, and the kept bytes whatever the cut.
TEST(FileNames, StreamsCutAnywhereReadAndWriteLikeQtsUtf8)
{
  ASSERT_TRUE(brl_install_file_name_codec());
  QTextCodec* const kept = QTextCodec::codecForLocale();
  QTextCodec* const utf8 = QTextCodec::codecForName("UTF-8");
  ASSERT_NE(kept, utf8);
  const std::vector<QByteArray> valid = {"", "\xEF\xBB\xBF", "\xEF\xBB\xBFz\xC3\xA4hler",
                                         "a\xE2\x82\xAC\xF0\x9F\x98\x80z", "no header \xEF\xBB\xBF inside"};
  for (const QByteArray& bytes : valid)
  {
    for (int cut = 0; cut <= bytes.size(); ++cut)
    {
      SCOPED_TRACE(bytes.toHex().toStdString() + " cut at " + std::to_string(cut));
      QTextDecoder ours(kept);
      QTextDecoder reference(utf8);
      EXPECT_EQ(read_in_two(&ours, bytes, cut), read_in_two(&reference, bytes, cut));
      EXPECT_FALSE(ours.hasFailure());

      const QString text = utf8->toUnicode(bytes);
      for (const QTextCodec::ConversionFlags flags : {QTextCodec::ConversionFlags(QTextCodec::DefaultConversion),
                                                      QTextCodec::ConversionFlags(QTextCodec::IgnoreHeader)})
      {
        const int units_cut = std::min(cut, text.size());
        QTextEncoder write_ours(kept, flags);
        QTextEncoder write_reference(utf8, flags);
        EXPECT_EQ(write_in_two(&write_ours, text, units_cut), write_in_two(&write_reference, text, units_cut));
      }
    }
  }
  for (const NAME_CASE& c : name_cases())
  {
    if (c.m_bytes.startsWith("\xEF\xBB\xBF"))
      continue;  // a stream drops its byte-order mark
    // A stream cannot tell a cut sequence at its very end from one that
    // goes on in the next chunk: something follows each name here.
    const QByteArray bytes = c.m_bytes + '.';
    const QString text = c.m_text + QLatin1Char('.');
    for (int cut = 0; cut <= bytes.size(); ++cut)
    {
      SCOPED_TRACE(std::string(c.m_what) + " cut at " + std::to_string(cut));
      QTextDecoder decoder(kept);
      EXPECT_EQ(read_in_two(&decoder, bytes, cut), text);
      QTextEncoder encoder(kept, QTextCodec::IgnoreHeader);
      EXPECT_EQ(write_in_two(&encoder, text, std::min(cut, text.size())), bytes);
    }
  }
}

// A file whose name is not UTF-8, made by the system's own call, is found,
// read, listed, replaced and renamed through Qt's file classes.
TEST(FileNames, QtReachesAFileWhoseNameIsNotUtf8)
{
  ASSERT_TRUE(brl_install_file_name_codec());
  const QByteArray dir = QFile::encodeName(wexa_test::temp_dir());
  const QByteArray raw = dir + "/Pr\xFC"
                               "fstand\xFF.tvk";
  const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "old", 3), 3);
  ::close(fd);

  const QString path = QFile::decodeName(raw);
  EXPECT_EQ(QFileInfo(path).fileName(),
            units({'P', 'r', 0xDCFC, 'f', 's', 't', 'a', 'n', 'd', 0xDCFF, '.', 't', 'v', 'k'}));
  EXPECT_TRUE(QFileInfo(path).isFile());
  EXPECT_EQ(QFile::encodeName(QFileInfo(path).canonicalFilePath()),
            QFile::encodeName(QFileInfo(path).absoluteFilePath()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("old"));
  file.close();
  EXPECT_EQ(QDir(wexa_test::temp_dir()).entryList(QDir::Files), QStringList(QFileInfo(path).fileName()));

  QSaveFile save(path);
  ASSERT_TRUE(save.open(QIODevice::WriteOnly));
  save.write("new");
  ASSERT_TRUE(save.commit());
  const QString renamed = QFile::decodeName(dir + "/\xE9t\xE9.tvk");
  ASSERT_TRUE(QFile::rename(path, renamed));
  const int check = ::open((dir + "/\xE9t\xE9.tvk").constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(check, 0);
  char bytes[4] = {};
  EXPECT_EQ(::read(check, bytes, sizeof bytes), 3);
  ::close(check);
  EXPECT_EQ(QByteArray(bytes, 3), QByteArray("new"));
}

TEST(FileNames, KeptBytesAreShownAsReplacementCharacters)
{
  EXPECT_EQ(brl_display_name(QFile::decodeName("bad\xFF\xFEname \xC3\xA4")),
            QString::fromUtf8("bad\xEF\xBF\xBD\xEF\xBF\xBDname \xC3\xA4"));
  EXPECT_EQ(brl_display_name(units({0xD83D, 0xDE00, 0xD800, 'x', 0xDC00})),
            units({0xD83D, 0xDE00, 0xFFFD, 'x', 0xFFFD}));
}
