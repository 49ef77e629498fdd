#pragma once

#include <string>
#include <vector>

namespace platform {

/// Opens an address (a web page, a store page) with whatever the system uses for it. A service the
/// game's main provides.
class AddressOpener {
 public:
  virtual ~AddressOpener() = default;
  /// Asks the system to open `address`; false (with a logged reason) when it could not be asked.
  virtual bool Open(const std::string& address) = 0;
};

/// The desktop's opener: runs `xdg-open <address>` as a child process, from an argument vector
/// (never through a shell, so the address cannot run commands), and does not wait for it. Keeps the
/// addresses it was asked for.
class DesktopAddressOpener : public AddressOpener {
 public:
  bool Open(const std::string& address) override;
  std::vector<std::string> opened;
};

}  // namespace platform
