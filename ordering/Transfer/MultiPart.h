#pragma once
// The body of one upload: a multipart/form-data request built byte for byte, so that the
// order service gets exactly what it has always got. With B the boundary and CR LF the
// bytes 13 10:
//   field:       CR LF "--" B CR LF "Content-Disposition: form-data; name=" "<name>" CR LF CR LF <value>
//   file part:   CR LF "--" B CR LF "Content-Disposition: form-data; name=" "<name>" "; filename=" "<file>"
//                CR LF "Content-Length: " <size> CR LF "Content-Type: " <type> CR LF CR LF <bytes>
//   closing:     CR LF "--" B "--" CR LF
// The body therefore starts with CR LF; values and file bytes go in unchanged.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

// A local date and time to the millisecond.
struct TBoundaryTime {
  int Year = 0, Month = 0, Day = 0;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// An order file that cannot be read into the body.
class EOrderFileRead : public std::runtime_error {
 public:
  explicit EOrderFileRead(const std::filesystem::path& path);
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class TMsMultiPartFormDataStream {
 public:
  // The body gets its own boundary, made from the given moment.
  explicit TMsMultiPartFormDataStream(const TBoundaryTime& now);

  // 27 "-" and the moment as "mmddyyhhnnsszzz" (month, day, two-digit year, hour 00-23,
  // minute, second, millisecond): 42 characters.
  static std::string MakeBoundary(const TBoundaryTime& now);

  void WriteField(std::string_view name, std::string_view value);
  void WriteFilePart(std::string_view name, std::string_view fileName, std::string_view bytes,
                     std::string_view contentType);
  // The whole file at `path`, with the path as file name: in the code page, as the service
  // reads it. Raises EOrderFileRead when the file cannot be read whole.
  void WriteFileFromPath(std::string_view name, const std::filesystem::path& path,
                         std::string_view contentType);
  void WriteClosingBoundary();

  const std::string& Boundary() const { return boundary_; }
  // "multipart/form-data; boundary=" + the boundary.
  const std::string& ContentType() const { return contentType_; }
  const std::string& Bytes() const { return bytes_; }

 private:
  void WritePartHead(std::string_view name);

  std::string boundary_;
  std::string contentType_;
  std::string bytes_;
};
