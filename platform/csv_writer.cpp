/*
 * Builds CSV text in a byte buffer and passes it to a SaveFile in chunks of about 256 KiB. Fields
 * are encoded with the system codec and quoted when they contain a comma, quote, CR or LF, with
 * inner quotes doubled; each line ends in CRLF. Sync and Commit flush first.
 */
#include "platform/csv_writer.h"

#include <algorithm>

namespace platform {

namespace {

// Bytes gathered before they go to the file.
constexpr qsizetype kFlushBytes = 256 * 1024;

template <typename Char>
bool NeedsQuotes(const Char* begin, const Char* end) {
  return std::any_of(begin, end,
                     [](Char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
}

}  // namespace

CsvWriter::CsvWriter(const QString& path) : file_(path), encoder_(QStringConverter::System) {
  // The extra 4096 bytes hold the field that crosses the flush threshold.
  buffer_.reserve(kFlushBytes + 4096);
}

void CsvWriter::Separate() {
  // Commas go only between the fields of one line; EndLine clears the flag.
  if (lineHasField_) buffer_.append(',');
  lineHasField_ = true;
}

void CsvWriter::Field(QStringView text) {
  Separate();
  if (NeedsQuotes(text.begin(), text.end())) {
    QString quoted = text.toString();
    quoted.replace(u'"', QStringLiteral("\"\""));
    quoted.prepend(u'"');
    quoted.append(u'"');
    buffer_.append(encoder_.encode(quoted));
  } else {
    const qsizetype at = buffer_.size();
    // Room for the largest possible encoding is made first, then trimmed to what the encoder
    // wrote.
    buffer_.resize(at + encoder_.requiredSpace(text.size()));
    char* end = encoder_.appendToBuffer(buffer_.data() + at, text);
    buffer_.resize(end - buffer_.constData());
  }
  if (buffer_.size() >= kFlushBytes) Flush();
}

void CsvWriter::Field(std::string_view bytes) {
  Separate();
  buffer_.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
  // Raw bytes are appended first and checked in place; only a field that needs quotes is
  // rewritten.
  EndField(buffer_.size() - static_cast<qsizetype>(bytes.size()));
}

void CsvWriter::EndField(qsizetype at) {
  const char* begin = buffer_.constData() + at;
  const char* end = buffer_.constData() + buffer_.size();
  if (NeedsQuotes(begin, end)) {
    const QByteArray field(begin, end - begin);
    buffer_.resize(at);
    buffer_.append('"');
    for (char c : field) {
      if (c == '"') buffer_.append('"');
      buffer_.append(c);
    }
    buffer_.append('"');
  }
  if (buffer_.size() >= kFlushBytes) Flush();
}

void CsvWriter::EndLine() {
  buffer_.append("\r\n", 2);
  lineHasField_ = false;
  if (buffer_.size() >= kFlushBytes) Flush();
}

void CsvWriter::Flush() {
  file_.Write(buffer_.constData(), buffer_.size());
  buffer_.resize(0);  // keeps the capacity
}

void CsvWriter::Sync() {
  Flush();
  file_.Sync();
}

void CsvWriter::Commit(SaveFile::Folder folder) {
  Flush();
  file_.Commit(folder);
}

}  // namespace platform
