#include "content/json_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>
#include <utility>

namespace content {
namespace {

// Closes the descriptor however the read ends.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  [[nodiscard]] int Get() const { return fd_; }

 private:
  int fd_;
};

std::string TooLarge(std::uintmax_t size, std::uintmax_t maxBytes, bool atLeast) {
  return std::string("it is ") + (atLeast ? "more than " : "") + std::to_string(size) +
         " bytes; a data file may be at most " + std::to_string(maxBytes) + " bytes";
}

// The whole file, or why not. Opened without blocking, so a pipe with nobody writing to it is seen
// for what it is instead of waiting for ever; the kind of file is asked of the open descriptor, so
// what is checked is what is read.
std::optional<std::string> ReadBounded(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                       std::string& text) {
  errno = 0;
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.Get() < 0) {
    return std::generic_category().message(errno);
  }
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) {
    return std::generic_category().message(errno);
  }
  if (S_ISDIR(status.st_mode)) {
    return std::string("it is a folder");
  }
  if (!S_ISREG(status.st_mode)) {
    return std::string("it is not a regular file (a device, a pipe or a socket)");
  }
  const auto size = static_cast<std::uintmax_t>(status.st_size);
  if (size > maxBytes) {
    return TooLarge(size, maxBytes, false);
  }
  text.reserve(static_cast<std::size_t>(size));
  char buffer[8192];
  while (true) {
    const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::generic_category().message(errno);
    }
    if (got == 0) {
      return std::nullopt;
    }
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > maxBytes) {
      return TooLarge(maxBytes, maxBytes, true);  // it grew while being read
    }
  }
}

// Appends `value` as compact JSON until `out` is longer than `limit`. Each level writes its opening
// bracket before going deeper, so the walk never goes more than `limit` levels down.
void AppendBounded(const nlohmann::json& value, std::string& out, std::size_t limit) {
  if (out.size() > limit) {
    return;
  }
  if (value.is_array()) {
    out.push_back('[');
    bool first = true;
    for (const nlohmann::json& element : value) {
      if (out.size() > limit) {
        return;
      }
      if (!first) {
        out.push_back(',');
      }
      first = false;
      AppendBounded(element, out, limit);
    }
    out.push_back(']');
    return;
  }
  if (value.is_object()) {
    out.push_back('{');
    bool first = true;
    for (auto member = value.begin(); member != value.end(); ++member) {
      if (out.size() > limit) {
        return;
      }
      if (!first) {
        out.push_back(',');
      }
      first = false;
      out += nlohmann::json(member.key()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      out.push_back(':');
      AppendBounded(*member, out, limit);
    }
    out.push_back('}');
    return;
  }
  out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

JsonFileResult ReadJsonFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
  JsonFileResult result;
  std::string text;
  if (std::optional<std::string> failure = ReadBounded(path, maxBytes, text)) {
    result.readFailure = std::move(failure);
    return result;
  }
  JsonParseResult parsed = ParseJson(text);
  if (parsed.error) {
    result.syntax = std::move(parsed.error);
    return result;
  }
  result.value = std::move(parsed.value);
  result.locations = std::move(parsed.locations);
  return result;
}

std::string JsonExcerpt(const nlohmann::json& value, std::size_t maxLength) {
  constexpr std::string_view kCut = "...";
  std::string text;
  AppendBounded(value, text, maxLength);
  if (text.size() <= maxLength) {
    return text;
  }
  std::size_t cut = maxLength > kCut.size() ? maxLength - kCut.size() : 0;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0U) == 0x80U) {
    --cut;  // not inside a UTF-8 sequence
  }
  text.resize(cut);
  text += kCut;
  return text;
}

}  // namespace content
