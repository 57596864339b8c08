/*
 * Builds one multipart/form-data body by appending to a single byte string. The constructor fixes
 * the boundary and the matching content type, then each field or file part adds its own leading
 * delimiter, and the closing delimiter ends the body. Callers write the parts in the order wanted
 * and call WriteClosingBoundary last, since nothing here adds it for them.
 */
#include "ordering/Transfer/MultiPart.h"

#include <cstdio>
#include <optional>

#include "platform/core/codepage.h"
#include "platform/core/files.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";

}  // namespace

EOrderFileRead::EOrderFileRead(const std::filesystem::path& path)
    : std::runtime_error("cannot read " + path.string()), path_(path) {}

// The initialisers rely on boundary_ being declared before contentType_ in the class; swapped, the
// content type would be built from an unset boundary.
TMsMultiPartFormDataStream::TMsMultiPartFormDataStream(const TBoundaryTime& now)
    : boundary_(MakeBoundary(now)), contentType_("multipart/form-data; boundary=" + boundary_) {}

std::string TMsMultiPartFormDataStream::MakeBoundary(const TBoundaryTime& now) {
  char stamp[32];
  // 7 March 2024, 09:05:02.045 gives "030724090502045". Adding 100 before the second remainder
  // keeps a negative year's two digits non-negative.
  std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d%02d%02d%03d", now.Month % 100, now.Day % 100,
                ((now.Year % 100) + 100) % 100, now.Hour % 100, now.Minute % 100, now.Second % 100,
                now.Millisecond % 1000);
  return std::string(27, '-') + stamp;
}

// Leaves the disposition line open after the quoted name, so that WriteFilePart can append the
// file name to it; the caller must end the line.
void TMsMultiPartFormDataStream::WritePartHead(std::string_view name) {
  bytes_ += kCrLf;
  bytes_ += "--";
  bytes_ += boundary_;
  bytes_ += kCrLf;
  bytes_ += "Content-Disposition: form-data; name=\"";
  bytes_ += name;
  bytes_ += '"';
}

void TMsMultiPartFormDataStream::WriteField(std::string_view name, std::string_view value) {
  WritePartHead(name);
  bytes_ += kCrLf;
  bytes_ += kCrLf;
  bytes_ += value;
}

void TMsMultiPartFormDataStream::WriteFilePart(std::string_view name, std::string_view fileName,
                                               std::string_view bytes, std::string_view contentType) {
  WritePartHead(name);
  bytes_ += "; filename=\"";
  bytes_ += fileName;
  bytes_ += '"';
  bytes_ += kCrLf;
  bytes_ += "Content-Length: ";
  // Counts the file bytes alone; the CR LF after them belongs to the next delimiter.
  bytes_ += std::to_string(bytes.size());
  bytes_ += kCrLf;
  bytes_ += "Content-Type: ";
  bytes_ += contentType;
  bytes_ += kCrLf;
  bytes_ += kCrLf;
  bytes_ += bytes;
}

void TMsMultiPartFormDataStream::WriteFileFromPath(std::string_view name,
                                                   const std::filesystem::path& path,
                                                   std::string_view contentType) {
  // Reading comes before any append, so a failed read leaves the body as it was.
  const std::optional<std::string> content = platform::ReadFileBytes(path);
  if (!content) throw EOrderFileRead(path);
  // The service reads the file name in the code page, as it reads the order file.
  WriteFilePart(name, platform::EngineTextOfName(path.string()), *content, contentType);
}

void TMsMultiPartFormDataStream::WriteClosingBoundary() {
  bytes_ += kCrLf;
  bytes_ += "--";
  bytes_ += boundary_;
  bytes_ += "--";
  bytes_ += kCrLf;
}
