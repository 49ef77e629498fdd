// PNG files: the picture is encoded in memory, then written whole to a temporary file beside the
// target, flushed to the disk and renamed into place, so a full disk or a crash never leaves a
// truncated picture under the target's name (nor spoils the picture that was there before).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/render/window.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace platform::render {

namespace {

namespace fs = std::filesystem;

std::string Reason(int error) {
  if (error == ENOSPC)
    return "the disk is full";
  if (error == ENXIO)
    return "nothing is reading from it";  // a pipe opened without blocking
  return std::strerror(error);
}

bool Fail(std::string* error, std::string message) {
  if (error != nullptr)
    *error = std::move(message);
  return false;
}

/// Writes all of `bytes` to `fd`; false with errno set on the first failed write.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    if (wrote == 0) {
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(wrote));
  }
  return true;
}

/// The existing file a path names, following symbolic links, so that the rename replaces the file
/// and not the link; the path itself when nothing is there yet.
fs::path Resolved(const fs::path& path) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    fs::path target = fs::canonical(path, ec);
    if (!ec)
      return target;
  }
  return path;
}

fs::path FolderOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

/// A device or a pipe (`/dev/stdout`, a FIFO) cannot be replaced by a rename: it is written in place.
bool WriteInPlace(const fs::path& path, std::string_view bytes, std::string* error) {
  // Without a reader a pipe would block for ever; O_NONBLOCK makes that an error instead.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return Fail(error, "cannot write " + path.string() + ": " + Reason(errno));
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0)
    (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  const bool wrote = WriteAll(fd, bytes);
  const int writeError = errno;
  const bool closed = ::close(fd) == 0;
  if (!wrote)
    return Fail(error, "cannot write " + path.string() + ": " + Reason(writeError));
  if (!closed)
    return Fail(error, "cannot write " + path.string() + ": " + Reason(errno));
  return true;
}

bool WriteByRename(const fs::path& path, std::string_view bytes, std::string* error) {
  static std::atomic<unsigned> counter{0};
  const fs::path folder = FolderOf(path);
  fs::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = folder / ("." + path.filename().string() + "." + std::to_string(::getpid()) + "." +
                          std::to_string(counter.fetch_add(1)) + ".tmp");
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST)
      break;
  }
  if (fd < 0)
    return Fail(error, "cannot write " + path.string() + ": " + Reason(errno));

  // On the disk before the rename, so a crash leaves the old picture or the new one. A file system
  // that cannot flush (EINVAL) still gets the picture.
  bool ok = WriteAll(fd, bytes) && (::fsync(fd) == 0 || errno == EINVAL);
  int failure = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return Fail(error, "cannot write " + path.string() + ": " + Reason(failure) + " (nothing was written)");
  }
  return true;
}

}  // namespace

bool CheckPngPath(const std::string& path, std::string* error) {
  if (path.empty())
    return Fail(error, "no file name was given for the picture");
  const fs::path target = Resolved(path);
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  if (fs::is_directory(status))
    return Fail(error, "cannot write " + path + ": it is a folder");
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    // A device or a pipe: only whether it can be opened for writing matters.
    if (::access(target.c_str(), W_OK) != 0)
      return Fail(error, "cannot write " + path + ": " + Reason(errno));
    return true;
  }
  const fs::path folder = FolderOf(target);
  const fs::file_status folderStatus = fs::status(folder, ec);
  if (!fs::exists(folderStatus)) {
    return Fail(error, "cannot write " + path + ": the folder " + folder.string() + " does not exist");
  }
  if (!fs::is_directory(folderStatus)) {
    return Fail(error, "cannot write " + path + ": " + folder.string() + " is not a folder");
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return Fail(error, "cannot write " + path + ": the folder " + folder.string() + " is not writable (" +
                           Reason(errno) + ")");
  }
  return true;
}

bool WritePng(const ImageRgba& image, const std::string& path, std::string* error) {
  if (image.Empty() ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4u) {
    return Fail(error, "the picture is empty or its pixels do not match its size");
  }
  if (!CheckPngPath(path, error))
    return false;
  std::string bytes;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (stbi_write_png_to_func(append, &bytes, image.width, image.height, 4, image.pixels.data(),
                             image.width * 4) == 0 ||
      bytes.empty()) {
    return Fail(error, "cannot encode the picture for " + path);
  }
  const fs::path target = Resolved(path);
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  if (fs::exists(status) && !fs::is_regular_file(status))
    return WriteInPlace(target, bytes, error);
  return WriteByRename(target, bytes, error);
}

}  // namespace platform::render
