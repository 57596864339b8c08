#pragma once
// The byte reader of HP-GL plot files: a window of 1000 bytes over the file (or over bytes
// already in memory), continuation lines, two-letter mnemonics and numbers, and a CRC-32 of
// every byte read, which identifies the plot.
//
// Units: plotter units are 0.025 mm; every coordinate handed out is in micrometres. With
// user scaling (SC) a coordinate is number x factor + P1, in micrometres.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

// CRC-32 with the polynomial 0x04C11DB7, most significant bit first, not reflected. The plot
// identity is the complement of the final value: the CRC-32/BZIP2 of the plot's bytes.
void CrcInitTable();
uint32_t CrcInit();  // 0xFFFFFFFF; builds the table before its first use
uint32_t CrcUpdate(uint32_t crc, const uint8_t* data, std::size_t n);

class THPGLStream {
 public:
  static constexpr int32_t WindowSize = 1000;
  static constexpr int32_t MaxNumberLength = 99;  // characters of one number kept

  // Opens the file for reading raw bytes. A file that cannot be opened delivers nothing.
  explicit THPGLStream(const std::filesystem::path& path);
  // Reads `size` bytes at `data` (not copied; they must outlive the stream).
  THPGLStream(const void* data, std::size_t size);

  THPGLStream(const THPGLStream&) = delete;
  THPGLStream& operator=(const THPGLStream&) = delete;

  bool Opened() const { return opened_; }

  // The next byte (0..255) without consuming it, -1 after the end. An exclamation mark
  // followed by a line feed (and a space after them) and a single line feed are stepped over.
  int Peek();
  // Peek, then consume that byte (nothing is consumed at the end).
  int Get();

  // The next two-letter mnemonic: first letter in the low byte, both upper case; -1 at the
  // end. Bytes that are not letters, and a letter followed by a non-letter, are skipped.
  int ReadMnemonic();
  // Skips separators (LF, CR, space, "!", ","); true when a number follows.
  bool NumberFollows();
  // The next number; 0 when none follows. A number may continue after LF, CR or "!".
  double ReadNumber();
  // A number in plotter units, in micrometres (x 25, rounded, clamped to the int range).
  int32_t ReadPlotterUnits();
  // A coordinate in micrometres. With scaling, number x factor, plus P1 unless `relative`
  // (a relative move or an arc centre offset is a distance, not a place); without scaling,
  // plotter units.
  int32_t ReadX(bool relative);
  int32_t ReadY(bool relative);

  void SetScaling(int32_t p1x, int32_t p1y, double xFactor, double yFactor);
  void ScalingOff() { scaling_ = false; }
  bool ScalingActive() const { return scaling_; }
  double XFactor() const { return xFactor_; }
  double YFactor() const { return yFactor_; }

  // Bytes of the plot consumed so far, and its size (taken at opening).
  int64_t Consumed() const { return sourcePosition_ - inWindow_ + readPosition_; }
  int64_t FileSize() const { return fileSize_; }
  // The running CRC of every byte read from the plot so far.
  uint32_t Crc() const { return crc_; }
  bool EndReached() const { return endReached_; }

 private:
  // Moves the unread rest to the front and fills the window up from the plot.
  void Refill();
  int32_t Unread() const { return inWindow_ - readPosition_; }
  int32_t ReadCoordinate(bool relative, int32_t p1, double factor);

  int32_t readPosition_ = 0;
  int32_t inWindow_ = 0;
  int64_t fileSize_ = 0;
  int64_t sourcePosition_ = 0;  // bytes taken from the plot into the window
  bool endReached_ = false;
  bool opened_ = false;
  bool scaling_ = false;
  int32_t p1x_ = 0;
  int32_t p1y_ = 0;
  double xFactor_ = 1;
  double yFactor_ = 1;
  std::ifstream input_;
  const uint8_t* bytes_ = nullptr;  // the plot in memory; null when reading the file
  uint32_t crc_ = 0;
  uint8_t window_[WindowSize] = {};
};
