/*
 * Keeps a zero byte right behind the last frame byte, which is why the vector is one longer than
 * the capacity. An append that does not fit is dropped whole and sets the mark. Until Empty clears
 * it, later appends do nothing, so a frame cannot continue after a gap.
 */
#include "TxBuffer.h"

#include <cstring>

TTxBuffer::TTxBuffer(std::size_t capacity) : buf_(capacity + 1, 0) {}

void TTxBuffer::Empty() {
  buf_[0] = 0;
  len_ = 0;
  tooLarge_ = false;
}

void TTxBuffer::AppendByte(std::uint8_t b) {
  if (b == 0 || tooLarge_) return;
  if (len_ >= Capacity()) {
    tooLarge_ = true;
    return;
  }
  buf_[len_++] = b;
  buf_[len_] = 0;
}

void TTxBuffer::AppendText(std::string_view s) {
  const auto nul = s.find('\0');
  if (nul != std::string_view::npos) s = s.substr(0, nul);
  if (s.empty() || tooLarge_) return;
  // The subtraction cannot wrap, because len_ stays at or below the capacity.
  if (s.size() > Capacity() - len_) {
    tooLarge_ = true;
    return;
  }
  std::memcpy(buf_.data() + len_, s.data(), s.size());
  len_ += s.size();
  buf_[len_] = 0;
}

void TTxBuffer::CopyFrom(const TTxBuffer& other) {
  if (&other == this) return;
  Empty();
  AppendText(std::string_view(reinterpret_cast<const char*>(other.Data()), other.len_));
  tooLarge_ = tooLarge_ || other.tooLarge_;
}

std::uint16_t TTxBuffer::Length() const { return static_cast<std::uint16_t>(len_); }

const std::uint8_t* TTxBuffer::Data() const { return buf_.data(); }

std::string TTxBuffer::Bytes() const {
  return std::string(reinterpret_cast<const char*>(buf_.data()), len_);
}

bool TTxBuffer::TooLarge() const { return tooLarge_; }

std::size_t TTxBuffer::Capacity() const { return buf_.size() - 1; }
