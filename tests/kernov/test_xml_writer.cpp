// The setup file's XML writer over pieces smaller than, as large as and
// larger than its buffer: everything reaches the device or the bytes whole,
// or the output fails cleanly, never past the buffer's end.
#include "krn_xml_writer.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <memory>

#include <string>
#include <vector>

namespace
{

// The buffer the writer is given here; the real one is a little below 2 GiB.
constexpr std::size_t BUFFER = 4096;
// Pieces of at least this size pass the buffer on their way to a device.
constexpr std::size_t PASS_THROUGH = std::size_t(1) << 20;

// A text of n characters that needs no escaping, different at every place.
std::string piece(std::size_t n)
{
  std::string text(n, ' ');
  for (std::size_t i = 0; i < n; ++i)
    text[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
  return text;
}

struct PIECE_ROW
{
  const char* name;
  std::size_t size;
};

const PIECE_ROW PIECES[] = {
    {"small", 100},
    {"one below the buffer", BUFFER - 1},
    {"the buffer", BUFFER},
    {"one past the buffer", BUFFER + 1},
    {"several buffers", 3 * BUFFER + 5},
    {"past the pass-through size", PASS_THROUGH + 3},
};

// One element with the piece as an attribute, as escaped text and as
// verbatim text, and the same element's text made in parts.
std::string write_document(KRN_XML_WRITER& xml, const std::string& text)
{
  xml.start_document();
  xml.start("a");
  xml.attribute("v", text);
  xml.text(text.data(), text.size());
  xml.end();
  xml.start("b");
  xml.verbatim_text(text.data(), text.size());
  xml.end();
  xml.start("c");
  for (std::size_t at = 0; at < text.size(); at += 1000)
  {
    const std::size_t n = std::min<std::size_t>(1000, text.size() - at);
    text.copy(xml.text_space(n), n, at);
  }
  xml.end();
  xml.end_document();
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a v=\"" + text + "\">" + text + "</a><b>" + text + "</b><c>" +
         text + "</c>\n";
}

}  // namespace

TEST(XmlWriter, EveryPieceReachesTheDeviceWhole)
{
  for (const PIECE_ROW& row : PIECES)
  {
    SCOPED_TRACE(row.name);
    QBuffer device;
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    KRN_XML_WRITER xml(false, &device, BUFFER);
    const std::string expected = write_document(xml, piece(row.size));
    ASSERT_TRUE(xml.flush());
    EXPECT_EQ(device.data().toStdString(), expected);
  }
}

TEST(XmlWriter, WithoutADeviceTheBytesAreWholeOrTheOutputFails)
{
  for (const PIECE_ROW& row : PIECES)
  {
    SCOPED_TRACE(row.name);
    KRN_XML_WRITER xml(false, nullptr, BUFFER);
    const std::string expected = write_document(xml, piece(row.size));
    const QByteArray bytes = xml.take_bytes();
    if (expected.size() <= BUFFER)
      EXPECT_EQ(bytes.toStdString(), expected);
    else
    {
      EXPECT_FALSE(xml.flush());
      EXPECT_TRUE(bytes.isEmpty());
    }
  }
}

TEST(XmlWriter, SpaceLargerThanTheBufferIsFilledAndTheOutputFails)
{
  for (QBuffer* device : {static_cast<QBuffer*>(nullptr), new QBuffer})
  {
    SCOPED_TRACE(device ? "to a device" : "to bytes");
    std::unique_ptr<QBuffer> owned(device);
    if (device)
    {
      ASSERT_TRUE(device->open(QIODevice::WriteOnly));
    }
    KRN_XML_WRITER xml(false, device, BUFFER);
    xml.start("a");
    const std::string text = piece(BUFFER + 10);
    text.copy(xml.text_space(text.size()), text.size());
    xml.end();
    xml.end_document();
    EXPECT_FALSE(xml.flush());
    EXPECT_TRUE(xml.take_bytes().isEmpty());
  }
}

TEST(XmlWriter, ALargePiecePastTheLimitNeverReachesTheDevice)
{
  QBuffer device;
  ASSERT_TRUE(device.open(QIODevice::WriteOnly));
  KRN_XML_WRITER xml(false, &device, BUFFER);
  xml.set_limit(PASS_THROUGH);
  xml.start("a");
  const std::string text = piece(PASS_THROUGH);
  xml.text(text.data(), text.size());
  xml.end();
  EXPECT_TRUE(xml.is_over_limit());
  EXPECT_FALSE(xml.flush());
  EXPECT_LE(static_cast<std::size_t>(device.data().size()), BUFFER);
}
