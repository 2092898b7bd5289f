#pragma once
// cSecretStore: secrets (the SMTP password) in the desktop's keyring (Secret Service, KWallet)
// through QtKeychain, never in a file of ours or the log. Each call waits for the keyring's answer
// with a bounded local event loop, so a keyring that does not answer never hangs the window.
// Without a keyring service, Read and Write answer kNoKeyring and the caller asks the user.
// UI thread only.
#include <QString>

#include "foundation/RetCode.h"

class cSecretStore {
 public:
  // The keyring has no such entry.
  static constexpr i32 kNotFound = rc::Code(0xc00000e8u);
  // There is no keyring service, or it refused or did not answer in time.
  static constexpr i32 kNoKeyring = rc::Code(0xa00000e8u);
  static constexpr int kWaitMs = 5000;

  explicit cSecretStore(QString service = QStringLiteral("Glimmerbox")) : service_(std::move(service)) {}

  i32 Read(const QString& key, QString& secret);
  i32 Write(const QString& key, const QString& secret);
  // The keyring's reason for the last failure.
  const QString& LastError() const { return error_; }

 private:
  QString service_;
  QString error_;
};
