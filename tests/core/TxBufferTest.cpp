/*
 * Checks the rules a transmit buffer keeps while a frame is built in it. Bytes and texts are
 * appended until one would pass the capacity; that one is refused whole and sets a mark that
 * blocks later appends until the buffer is emptied. The bytes are followed by a 0x00 throughout,
 * so a frame can also be read as a C string. The last test covers the envelope head, which starts
 * a new frame in a used buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Frames.h"
#include "TxBuffer.h"

namespace {

using namespace std::string_literals;

TEST(TxBuffer, StartsEmptyAndAppendsBytesAndTexts) {
  TTxBuffer buf;
  EXPECT_EQ(buf.Length(), 0);
  EXPECT_EQ(buf.Data()[0], 0);
  EXPECT_EQ(buf.Capacity(), 20000u);

  buf.AppendByte(0x04);
  buf.AppendByte(0x00);  // leaves the frame as it was
  buf.AppendByte(0x07);
  EXPECT_EQ(buf.Bytes(), "\x04\x07"s);

  // The s suffix keeps the embedded 0x00, so the buffer, not the literal, does the cutting.
  buf.AppendText("ab\0cd"s);  // only up to the 0x00
  buf.AppendText("");
  EXPECT_EQ(buf.Bytes(), "\x04\x07" "ab"s);
  EXPECT_EQ(buf.Data()[buf.Length()], 0);

  const std::string longText(700, 'x');
  buf.AppendText(longText);
  // 4 bytes were there already, and 4 + 700 = 704.
  EXPECT_EQ(buf.Length(), 704);
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(buf.Data())), 704u);

  buf.Empty();
  EXPECT_EQ(buf.Length(), 0);
  EXPECT_EQ(buf.Bytes(), "");
  EXPECT_FALSE(buf.TooLarge());
}

TEST(TxBuffer, ExactlyCapacityFitsAndOneMoreIsRefused) {
  TTxBuffer buf;
  buf.AppendText(std::string(19999, 'a'));
  buf.AppendByte('b');
  EXPECT_FALSE(buf.TooLarge());
  EXPECT_EQ(buf.Length(), 20000);
  // The closing 0x00 lies one past the capacity, so the storage needs 20001 bytes.
  EXPECT_EQ(buf.Data()[20000], 0);

  buf.AppendByte('c');
  EXPECT_TRUE(buf.TooLarge());
  EXPECT_EQ(buf.Length(), 20000);
  EXPECT_EQ(buf.Data()[20000], 0);

  // Once too large, nothing more is appended, not even what would still fit.
  TTxBuffer text;
  text.AppendText(std::string(19990, 'a'));
  // 19990 + 11 = 20001, one too many, so none of the 11 go in.
  text.AppendText(std::string(11, 'b'));
  EXPECT_TRUE(text.TooLarge());
  EXPECT_EQ(text.Length(), 19990);
  text.AppendByte('c');
  EXPECT_EQ(text.Length(), 19990);

  text.Empty();
  EXPECT_FALSE(text.TooLarge());
  text.AppendText(std::string(20000, 'd'));
  EXPECT_FALSE(text.TooLarge());
  EXPECT_EQ(text.Length(), 20000);
}

TEST(TxBuffer, CopyFromTakesTheFrameAndTheMark) {
  TTxBuffer send(TTxBuffer::ScheduleCapacity);
  // The literal is split because the hex escape would otherwise take in the digits of 007.
  send.AppendText("\x04\x07" "007\x12");
  TTxBuffer tx;
  tx.AppendText("old frame that is longer");
  tx.CopyFrom(send);
  EXPECT_EQ(tx.Bytes(), "\x04\x07" "007\x12"s);
  EXPECT_EQ(tx.Data()[tx.Length()], 0);
  EXPECT_FALSE(tx.TooLarge());

  send.AppendText(std::string(TTxBuffer::ScheduleCapacity, 'x'));
  ASSERT_TRUE(send.TooLarge());
  tx.CopyFrom(send);
  EXPECT_TRUE(tx.TooLarge());

  // A larger frame than the receiving buffer holds is refused, not cut.
  TTxBuffer big;
  big.AppendText(std::string(15000, 'y'));
  TTxBuffer small(TTxBuffer::ScheduleCapacity);
  small.CopyFrom(big);
  EXPECT_TRUE(small.TooLarge());
  EXPECT_LE(small.Length(), TTxBuffer::ScheduleCapacity);
}

TEST(TxBuffer, AddressFieldAndEnvelope) {
  struct {
    int address;
    const char* digits;
  } cases[] = {{7, "007"}, {0, "000"}, {255, "255"}, {42, "042"}, {300, "255"}, {-4, "000"}};
  // Numbers outside 0 to 255 are clamped, then padded to three digits.
  for (const auto& c : cases) {
    TTxBuffer buf;
    AppendEnvelopeHead(buf, c.address);
    EXPECT_EQ(buf.Bytes(), "\x04\x07"s + c.digits) << c.address;
  }
  // The head empties what the buffer held.
  TTxBuffer buf;
  buf.AppendText(std::string(20001, 'z'));
  ASSERT_TRUE(buf.TooLarge());
  AppendEnvelopeHead(buf, 5);
  EXPECT_FALSE(buf.TooLarge());
  EXPECT_EQ(buf.Bytes(), "\x04\x07" "005"s);
}

}  // namespace
