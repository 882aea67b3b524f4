// The data a drag of node-table rows carries: the rows, and whose they are.
#include "core/wexa_node_drag.h"
#include "core/wexa_tx_manager.h"

#include "tx_manager_fixture.h"

#include <gtest/gtest.h>

// Encodes row lists under one WEXA_TX_MANAGER and decodes them under the same or another one, so
// both the owner check and the parser's strictness are exercised.
TEST(NODE_DRAG, the_rows_come_back_for_the_document_that_wrote_them_and_for_no_other)
{
  FAKE_TX_WINDOW window;
  WEXA_TX_MANAGER mine(&window);
  WEXA_TX_MANAGER other(&window);
  QList<int> rows;
  ASSERT_TRUE(wexa_decode_node_drag(wexa_encode_node_drag(&mine, {3, 0, 7}), &mine, &rows));
  EXPECT_EQ(rows, (QList<int>{3, 0, 7}));
  // rows still holds three values here, so the empty result shows that decoding replaces the list.
  ASSERT_TRUE(wexa_decode_node_drag(wexa_encode_node_drag(&mine, {}), &mine, &rows));
  EXPECT_TRUE(rows.isEmpty());
  EXPECT_FALSE(wexa_decode_node_drag(wexa_encode_node_drag(&other, {1}), &mine, &rows));

  // Another process, malformed data, negative rows, and no more than 2048 rows.
  const QByteArray own = wexa_encode_node_drag(&mine, {}).chopped(1);
  // A ';' put back after own restores the form of a real drag, so those cases fail on their rows
  // alone.
  for (const QByteArray& bad :
       {QByteArray(), QByteArray("1:ff;1"), own, own + ";x", own + ";1,,2", own + ";-1", own + ";1;2"})
    EXPECT_FALSE(wexa_decode_node_drag(bad, &mine, nullptr)) << bad.constData();
  QList<int> many;
  for (int i = 0; i < 3000; ++i)
    many << i;
  // The encoder cuts 3000 rows to 2048, whereas the decoder refuses 2049 outright.
  ASSERT_TRUE(wexa_decode_node_drag(wexa_encode_node_drag(&mine, many), &mine, &rows));
  EXPECT_EQ(rows.size(), 2048);
  QByteArray long_list = own + ';';
  for (int i = 0; i < 2049; ++i)
    long_list += (i ? "," : "") + QByteArray::number(i);
  EXPECT_FALSE(wexa_decode_node_drag(long_list, &mine, nullptr));
}
