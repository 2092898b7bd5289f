#pragma once
// Where "Online Help" and the About box's "Website" send the user: the address configured as
// Network ▸ OnlineHelp (empty by default, so nothing reaches the network unless the user set one),
// else the README that comes with the program. Opening goes through the platform device
// (QDesktopServices::openUrl, never a shell command line). Stateless; UI thread only.
#include <QString>
#include <QUrl>

#include "foundation/RetCode.h"

namespace onlinehelp {

// The configured address as the desktop would open it: 0 and `url`; rc::kNotFound when none is
// configured; rc::kInvalid when the text is no address the desktop may open (http, https,
// mailto, or an existing local file that runs nothing), `text` then holding what was found.
[[nodiscard]] i32 ConfiguredAddress(QUrl& url, QString& text);

// The README shipped with the program (system path): installed beside the program under
// share/doc/glimmerbox, else, when the program runs from its build tree, the source tree's.
// Empty when neither exists.
QString ShippedReadme();

// The installed README's place, for texts that say where it was looked for.
QString InstalledReadmePath();

// Where the address is set, in words for the user.
QString WhereToSetAddress();

}  // namespace onlinehelp
