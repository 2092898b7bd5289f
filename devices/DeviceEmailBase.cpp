/*
 * Open copies the server, account and recipient from the configuration into settings_. SendMessage
 * checks those, asks the password source, and hands an sMessage to the virtual Send; the base Send
 * answers kNoClient. last_error_ is cleared at the start of each send and keeps the reason for the
 * last failure. The progress counters are reset to zero before sending and reported once more
 * afterwards.
 */
#include "devices/DeviceEmailBase.h"

#include "devices/DeviceSlot.h"
#include "foundation/DebugLog.h"
#include "foundation/Modules.h"
#include "markup/AppConfigXml.h"

GB_MODULE(DeviceEmailBase)

namespace {

constinit cDeviceSlot<cDeviceEmailBase> gEmailSlot;

}  // namespace

cDeviceEmailBase& Email() {
  if (cDeviceEmailBase* device = gEmailSlot.Current()) return *device;
  static cDeviceEmailBase fallback{cDeviceEmailBase::sFallbackTag{}};
  return fallback;
}

cDeviceEmailBase::cDeviceEmailBase() : in_slot_(true) {
  gEmailSlot.Enter(this);
  UpdateDebugName();
}

cDeviceEmailBase::cDeviceEmailBase(sFallbackTag) : in_slot_(false) { UpdateDebugName(); }

cDeviceEmailBase::~cDeviceEmailBase() {
  if (in_slot_) gEmailSlot.Leave(this);
}

i32 cDeviceEmailBase::Open() {
  settings_.host = AppConfig().SmtpHost();
  settings_.user = AppConfig().SmtpUser();
  settings_.recipient = AppConfig().SmtpRecipient();
  return 0;
}

std::u16string cDeviceEmailBase::MissingSettings() const {
  std::u16string missing;
  // Joins the missing items with commas. For example, with host and recipient empty the result is
  // "the SMTP server (Network<SmtpHost), the recipient (Network<SmtpRecipient)".
  const auto add = [&missing](const char16_t* what) {
    if (!missing.empty()) missing += u", ";
    missing += what;
  };
  if (settings_.host.empty()) add(u"the SMTP server (Network<SmtpHost)");
  if (settings_.user.empty()) add(u"the account (Network<SmtpUser)");
  if (settings_.recipient.empty()) add(u"the recipient (Network<SmtpRecipient)");
  return missing;
}

void cDeviceEmailBase::SetProgress(u32 sent, u32 total) {
  bytes_sent_ = sent;
  total_bytes_ = total;
  ReportProgress();
}

i32 cDeviceEmailBase::SendMessage(const std::u16string& from, const std::u16string& to,
                                  const std::u16string& attachmentPath, const std::u16string& body,
                                  const std::u16string& subject) {
  last_error_.clear();
  SetProgress(0, 0);
  // An empty `to` falls back to the configured recipient. The password field starts empty and is
  // filled by the source below.
  sMessage message{from, to.empty() ? settings_.recipient : to, attachmentPath, body, subject, {}};
  if (settings_.host.empty() || settings_.user.empty() || message.to.empty()) {
    last_error_ = u"Not set in the configuration: " + MissingSettings();
    return kNotConfigured;
  }
  // No source, a failing source, or an empty password each end with kNoPassword before Send is
  // reached.
  if (!password_ || password_(settings_, message.password) < 0 || message.password.empty()) {
    last_error_ = u"No password was given for " + settings_.user;
    return kNoPassword;
  }
  const i32 sent = Send(message);
  // The password lives no longer than the message.
  message.password.assign(message.password.size(), u'\0');
  // Only failures are logged, and only last_error_ is written, never the message or its password.
  if (sent < 0) (void)DebugLog().WriteLine(u"E-mail not sent: " + last_error_);
  // Reports the counters as Send left them, so a listener sees the final state after every attempt
  // that reached Send.
  SetProgress(bytes_sent_, total_bytes_);
  return sent;
}

i32 cDeviceEmailBase::Send(const sMessage& /*message*/) {
  last_error_ = u"This build cannot send e-mail";
  return kNoClient;
}
