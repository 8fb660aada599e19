#pragma once
// A NUL-terminated frame buffer of fixed capacity. Nothing is ever written past
// the capacity: an append that would outgrow it marks the frame as too large
// and is dropped, and a command refuses to send such a frame.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TTxBuffer {
 public:
  static constexpr std::size_t TxCapacity = 20000;        // TxBuffer
  static constexpr std::size_t ScheduleCapacity = 10000;  // SendBuffer

  explicit TTxBuffer(std::size_t capacity = TxCapacity);

  // Sets the first byte to 0x00 and clears the too-large mark.
  void Empty();
  // 0x00 leaves the frame as it was.
  void AppendByte(std::uint8_t b);
  // Appends up to (not including) the first 0x00 of s.
  void AppendText(std::string_view s);
  // Empties this buffer and copies the other's frame (up to its first 0x00);
  // the too-large mark is carried over.
  void CopyFrom(const TTxBuffer& other);

  std::uint16_t Length() const;      // bytes before the first 0x00
  const std::uint8_t* Data() const;  // NUL-terminated
  std::string Bytes() const;         // the frame bytes
  bool TooLarge() const;
  std::size_t Capacity() const;

 private:
  std::vector<std::uint8_t> buf_;  // capacity + 1, all zero at start
  std::size_t len_ = 0;
  bool tooLarge_ = false;
};
