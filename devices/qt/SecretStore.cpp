/*
 * Reads and writes keyring entries through QtKeychain jobs and waits for each job to finish.
 * Finish starts the job inside a local event loop, which ends on the job's finished signal or
 * after kWaitMs. It then answers the job's error and stores the job's reason in error_ for
 * LastError.
 */
#include "devices/qt/SecretStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

#include "foundation/Modules.h"

GB_MODULE(SecretStore)

namespace {

// Runs the job to its end or the time-out; answers its error (OtherError for a time-out).
QKeychain::Error Finish(QKeychain::Job& job, QString& why) {
  QEventLoop loop;
  bool finished = false;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(cSecretStore::kWaitMs, &loop, &QEventLoop::quit);
  job.start();
  // The job can finish during start(), so the flag keeps exec from waiting for a signal that has
  // already come.
  if (!finished) loop.exec();
  if (!finished) {
    why = QStringLiteral("the keyring did not answer");
    return QKeychain::OtherError;
  }
  why = job.errorString();
  return job.error();
}

}  // namespace

i32 cSecretStore::Read(const QString& key, QString& secret) {
  QKeychain::ReadPasswordJob job(service_);
  // The job lives on the stack, so it must not delete itself when it finishes.
  job.setAutoDelete(false);
  job.setKey(key);
  const QKeychain::Error error = Finish(job, error_);
  if (error == QKeychain::NoError) {
    secret = job.textData();
    return 0;
  }
  return error == QKeychain::EntryNotFound ? kNotFound : kNoKeyring;
}

i32 cSecretStore::Write(const QString& key, const QString& secret) {
  QKeychain::WritePasswordJob job(service_);
  job.setAutoDelete(false);
  job.setKey(key);
  job.setTextData(secret);
  return Finish(job, error_) == QKeychain::NoError ? 0 : kNoKeyring;
}
