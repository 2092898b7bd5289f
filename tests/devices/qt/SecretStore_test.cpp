// The keyring binding on a machine without a keyring service (as CI is): the store says so at
// once instead of hanging the window, and no secret comes back.
#include "devices/qt/SecretStore.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/QtApp.h"

TEST(SecretStore, WithoutAKeyringServiceNothingIsReadOrWrittenAndTheCallerIsTold) {
  // No session bus: no Secret Service and no KWallet can answer.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/glimmerbox-test-bus", 1);
  EnsureQtApp();
  cSecretStore store(QStringLiteral("GlimmerboxTest"));
  QString secret = QStringLiteral("untouched");
  const i32 read = store.Read(QStringLiteral("helper@example.org"), secret);
  EXPECT_TRUE(read == cSecretStore::kNoKeyring || read == cSecretStore::kNotFound) << read;
  EXPECT_EQ(secret, QStringLiteral("untouched"));
  EXPECT_EQ(store.Write(QStringLiteral("helper@example.org"), QStringLiteral("s3cret")), cSecretStore::kNoKeyring);
  EXPECT_FALSE(store.LastError().isEmpty());
}
