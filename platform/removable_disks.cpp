#include "platform/removable_disks.h"

#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mount_watch.h"

namespace platform {
namespace {

// The system's drives: the mount table read afresh on every call, one
// watch of it per registration.
class MountTableDisks final : public RemovableDiskSource {
 public:
  QStringList Disks() override { return RemovableMountPoints(); }
  int Subscribe(Notice notice) override {
    const int handle = nextHandle_++;
    watches_.emplace(handle, std::make_unique<MountWatch>(std::move(notice)));
    return handle;
  }
  void Unsubscribe(int handle) override { watches_.erase(handle); }

 private:
  std::map<int, std::unique_ptr<MountWatch>> watches_;
  int nextHandle_ = 1;
};

RemovableDiskSource* g_source = nullptr;

RemovableDiskSource& SystemSource() {
  static MountTableDisks source;
  return source;
}

// The mount table writes blank, tab, newline and backslash in a path as a
// backslash and three octal digits.
std::string Unescape(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  const auto octal = [](char c) { return c >= '0' && c <= '7'; };
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2]) &&
        octal(field[i + 3])) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                               (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return {};
  return resolved;
}

std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The last part of what a symbolic link points to; empty for no link.
std::string LinkName(const std::string& path) {
  char target[PATH_MAX];
  const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
  if (n <= 0) return {};
  const std::string_view text(target, static_cast<std::size_t>(n));
  return std::string(text.substr(text.rfind('/') + 1));
}

std::string ParentOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

bool RemovableFlag(const std::string& deviceDir) {
  return FirstLine(deviceDir + "/removable") == "1";
}

// Card readers and sticks hang below a usb device, built-in card slots
// below an mmc host: their media count as removable whatever the flag says.
bool BelowUsbOrMmc(std::string dir, const std::string& devicesRoot) {
  while (dir.size() > devicesRoot.size() && dir.starts_with(devicesRoot + '/')) {
    const std::string bus = LinkName(dir + "/subsystem");
    if (bus == "usb" || bus == "mmc") return true;
    dir = ParentOf(dir);
  }
  return false;
}

bool RemovableBlockDevice(const std::string& majorMinor, const std::string& sysRoot,
                          const std::string& devicesRoot) {
  // Major 0 numbers the file systems without a block device (tmpfs, network
  // and FUSE mounts): sysfs knows nothing of them.
  if (majorMinor.starts_with("0:")) return false;
  const std::string device = RealPath(sysRoot + "/dev/block/" + majorMinor);
  if (device.empty()) return false;
  if (RemovableFlag(device)) return true;
  if (::access((device + "/partition").c_str(), F_OK) == 0 && RemovableFlag(ParentOf(device)))
    return true;
  return BelowUsbOrMmc(device, devicesRoot);
}

bool BelowMediaFolder(const std::string& mountPoint) {
  return mountPoint.starts_with("/media/") || mountPoint.starts_with("/run/media/");
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (start <= line.size()) {
    const std::size_t end = std::min(line.find(' ', start), line.size());
    fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

}  // namespace

RemovableDiskSource& RemovableDisks() { return g_source ? *g_source : SystemSource(); }

void SetRemovableDiskSource(RemovableDiskSource* source) { g_source = source; }

void GetRemovableDisks(QStringList& Disks) { Disks << RemovableDisks().Disks(); }

QStringList RemovableMountPoints(const QString& mountInfo, const QString& sysRoot) {
  std::ifstream table(QFile::encodeName(mountInfo).toStdString());
  const std::string sys = QFile::encodeName(sysRoot).toStdString();
  const std::string devicesRoot = RealPath(sys + "/devices");
  // Fields: id, parent id, major:minor, root, mount point, options, ...
  constexpr std::size_t kMajorMinor = 2;
  constexpr std::size_t kMountPoint = 4;
  QStringList disks;
  std::string line;
  while (std::getline(table, line)) {
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() <= kMountPoint) continue;
    const std::string mountPoint = Unescape(fields[kMountPoint]);
    if (mountPoint.empty() || mountPoint.front() != '/') continue;
    if (!BelowMediaFolder(mountPoint) &&
        !RemovableBlockDevice(std::string(fields[kMajorMinor]), sys, devicesRoot))
      continue;
    QString disk = QFile::decodeName(QByteArray::fromStdString(mountPoint));
    if (!disk.endsWith(QLatin1Char('/'))) disk += QLatin1Char('/');
    disks << disk;
  }
  disks.sort();
  disks.removeDuplicates();
  return disks;
}

}  // namespace platform
