#pragma once
// What every command that reads or changes photos does alike: the photo named on the command line
// loaded with the same checks, a failure written as "glimmerbox-cli COMMAND: PATH: reason", and a
// save whose refusal (a document too large for the EXIF data, say) names its reason.
// Plain functions; the command's thread.
#include <cstdio>
#include <string>

class cPhoto;

// Writes the failure line; answers 1 (the exit code of a photo that was refused).
int CommandPhotoFailure(const char* command, const char* path, const std::string& reason, std::FILE* err);
// Loads the JPEG at `path` (a system path) into `photo`. 0, or 1 with the reason written.
int LoadCommandPhoto(const char* command, const char* path, cPhoto& photo, std::FILE* err);
// Saves the changed photo. 0, or 1 with the reason written (the file is then as it was).
int SaveCommandPhoto(const char* command, const char* path, cPhoto& photo, std::FILE* err);
