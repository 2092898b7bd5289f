#pragma once
// cStorageFileSystem: the file system the devices layer hands down to the foundation. The bytes are
// the disk's (cFileSystem's own answers); the folder questions the foundation asks (current folder,
// file time, listing, deleting the old logs) go to the installed file-storage device, FileStorage(),
// so that its platform answers and its test doubles reach the file lists and the log too.
// Every program installs the one instance with InstallFileSystem as its start-up begins
// (StartUpPasses, before the log opens; the test programs in their main); the foundation never
// names the devices layer. UI thread only, as FileStorage().
#include "foundation/FileSystem.h"

class cStorageFileSystem final : public cFileSystem {
 public:
  std::u16string CurrentFolder() override;
  cDateTime& FileTime(std::u16string_view path, cDateTime& time) override;
  i32 ListMatchingFiles(std::u16string_view pattern, cFileList& list, bool recurse) override;
  i32 DeleteOldFiles(std::u16string_view pattern, size_t keep) override;
};

// The instance the devices layer installed.
cStorageFileSystem& StorageFileSystem();
