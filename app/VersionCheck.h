#pragma once
// The check for a newer release: once the main window shows, the version document at the
// configured address (AppConfig().VersionDocumentAddress(); empty: no check, nothing sent) is
// fetched in the background, its "Glimmerbox<release" read as a version, and only when that is a
// later release than the running program (the flags part ignored) a message says so, through the
// window's message box (the error reporter's root visible object). A failed fetch, a document
// without a release or one that is no version shows nothing; the debug log says why.
//
// The check never holds up the window: its request is asynchronous (Qt Network, the HTTP device's
// time-out), and the window stays usable while it waits. The check object is a child of the window
// (closing the window ends the check) and deletes itself when the check has ended. UI thread only.
#include <string>
#include <string_view>

#include "foundation/BaseDefs.h"

class QObject;
class QWidget;

// The title of the message that tells of a newer release.
inline constexpr const char16_t* kNewVersionTitle = u"New version available on the website";

// The release named by the version document `document`: 0, its text (trimmed) and value; the
// lookup's failure when the document has no "Glimmerbox<release", the reader's when it is no
// markup, or 0x900000e3 when the release is no version number.
[[nodiscard]] i32 ReadReleaseVersion(std::u16string_view document, std::u16string& text, u32& value);

// The running program's version as a number.
u32 RunningVersion();

// Starts the check for `window`; answers the check object (its object name "VersionCheck"), or
// nullptr when no address is configured or the address is not an http or https one (then nothing
// is sent). `running` is the version to compare with.
QObject* StartVersionCheck(QWidget* window, u32 running = RunningVersion());
