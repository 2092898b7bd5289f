/*
 * Provides the steps shared by the photo commands: the failure line, a checked load and a save
 * that explains a refusal. LoadCommandPhoto checks, in order, that the path converts, that the
 * file exists, that it has a JPEG extension, that a probe can read its APP1 data, and only then
 * loads the photo. Its first failure writes a single line through CommandPhotoFailure and returns
 * 1.
 */
#include "cli/CommandPhoto.h"

#include "devices/DeviceFileStorageBase.h"
#include "exif/ExifFile.h"
#include "foundation/NativePath.h"
#include "foundation/TextConvert.h"
#include "photos/Photo.h"

int CommandPhotoFailure(const char* command, const char* path, const std::string& reason, std::FILE* err) {
  std::fprintf(err, "glimmerbox-cli %s: %s: %s\n", command, path, reason.c_str());
  return 1;
}

int LoadCommandPhoto(const char* command, const char* path, cPhoto& photo, std::FILE* err) {
  std::u16string internal;
  if (!FromNativePath(path, internal)) return CommandPhotoFailure(command, path, "the path cannot be represented", err);
  if (FileStorage().FileExists(internal) < 0) return CommandPhotoFailure(command, path, "no such file", err);
  if (!cPhoto::HasJpegExtension(internal)) {
    return CommandPhotoFailure(command, path, "not a JPEG file (.jpg or .jpeg)", err);
  }
  {
    // The probe is scoped so that its document is released before the photo loads the same file.
    cExifFile probe;
    if (probe.Load(internal, exifkind::kApp1) < 0) {
      return CommandPhotoFailure(command, path, "cannot be read as a JPEG file", err);
    }
  }
  if (photo.SetFile(internal) < 0 || !photo.IsValid())
    return CommandPhotoFailure(command, path, "cannot be loaded", err);
  return 0;
}

int SaveCommandPhoto(const char* command, const char* path, cPhoto& photo, std::FILE* err) {
  // The reason is fetched only after a refused save; when it is empty, a generic line is written
  // instead.
  if (photo.Save() >= 0) return 0;
  // The window shows the reason in a box titled "Can't Save!"; one line says both.
  const std::u16string& reason = photo.SaveMessage();
  return CommandPhotoFailure(
      command, path,
      reason.empty() ? std::string("the photo could not be saved") : "Can't Save! " + Utf16ToUtf8(reason), err);
}
