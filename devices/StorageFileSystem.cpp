/*
 * Forwards each folder question the foundation's file system asks (current folder, file time,
 * listing, deleting old files) unchanged to the installed file-storage device. A module object
 * registers the unit under its name at static initialisation.
 */
#include "devices/StorageFileSystem.h"

#include "devices/DeviceFileStorageBase.h"
#include "foundation/Modules.h"

namespace {

class cStorageFileSystemModule : public cModules {
 public:
  cStorageFileSystemModule() : cModules(u"StorageFileSystem") { Register(); }
};
cStorageFileSystemModule gStorageFileSystemModule;

}  // namespace

std::u16string cStorageFileSystem::CurrentFolder() { return FileStorage().CurrentFolder(); }

cDateTime& cStorageFileSystem::FileTime(std::u16string_view path, cDateTime& time) {
  return FileStorage().FileTime(path, time);
}

i32 cStorageFileSystem::ListMatchingFiles(std::u16string_view pattern, cFileList& list, bool recurse) {
  return FileStorage().ListMatchingFiles(pattern, list, recurse);
}

i32 cStorageFileSystem::DeleteOldFiles(std::u16string_view pattern, size_t keep) {
  return FileStorage().DeleteOldFiles(pattern, keep);
}

cStorageFileSystem& StorageFileSystem() {
  // Built on first call, so it exists whichever static object asks first.
  static cStorageFileSystem instance;
  return instance;
}
