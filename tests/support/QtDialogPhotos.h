#pragma once
// Copies of fixture photos (tests/data/jpeg) in a fresh folder, given as a file dialog gives its choice to
// "Load Pictures": one path a line.
#include <QString>
#include <QStringList>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestSupport.h"

inline QString CopyPhotos(const std::vector<std::string>& names, const std::string& tag = "dialogphotos") {
  const std::string dir = testsupport::MakeTempDir(tag);
  QStringList paths;
  for (const std::string& n : names) {
    std::filesystem::copy_file(testsupport::FixturesDir() + "/jpeg/" + n, dir + "/" + n);
    paths << QString::fromStdString(dir + "/" + n);
  }
  return paths.join(u'\n');
}
