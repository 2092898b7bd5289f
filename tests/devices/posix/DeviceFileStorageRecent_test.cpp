#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "devices/posix/DeviceFileStorage.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "markup/AppConfigXml.h"
#include "support/TestSupport.h"

namespace {

std::u16string InternalFolder(const std::string& native) {
  std::u16string out;
  EXPECT_TRUE(FromNativePath(native, out)) << native;
  return out + u"\\";
}

std::vector<std::u16string> Recent(cDeviceFileStorageBase& storage) {
  std::vector<std::u16string> out;
  std::u16string path;
  for (size_t i = 0; storage.RecentFile(i, path) > 0; ++i) out.push_back(path);
  return out;
}

// Files f1.glmr .. f<n>.glmr in a fresh folder, in the program's form.
std::vector<std::u16string> MakeFiles(const std::string& native, int n) {
  std::vector<std::u16string> files;
  for (int i = 1; i <= n; ++i) {
    const std::string name = "f" + std::to_string(i) + ".glmr";
    testsupport::WriteFile(native + "/" + name, "x");
    files.push_back(InternalFolder(native) + std::u16string(name.begin(), name.end()));
  }
  return files;
}

// A configuration file of its own in `native`.
void OpenConfig(cAppConfigXml& config, const std::string& native) {
  config.SetFileName(InternalFolder(native) + u"GlimmerboxConfig.xml");
  config.Reload();
}

TEST(DeviceFileStorageRecent, KeepsTheNewestHundredInOrderAcrossRuns) {
  const std::string native = testsupport::MakeTempDir("recent");
  const std::vector<std::u16string> files = MakeFiles(native, 120);
  {
    cDeviceFileStorage run1;
    for (const std::u16string& f : files) run1.AddRecentFile(f);
    cAppConfigXml config;
    OpenConfig(config, native);
    EXPECT_EQ(run1.StoreRecentFiles(config), 120);
    ASSERT_EQ(config.Save(), 0);
  }
  // The file lists the last entry first.
  const std::string text = testsupport::ReadFile(native + "/GlimmerboxConfig.xml");
  ASSERT_NE(text.find("f120.glmr"), std::string::npos);
  EXPECT_LT(text.find("f120.glmr"), text.find("f119.glmr"));
  EXPECT_LT(text.find("f2.glmr"), text.find("f1.glmr"));

  const std::vector<std::u16string> newest(files.begin() + 20, files.end());
  for (int run = 2; run <= 3; ++run) {
    cAppConfigXml config;
    OpenConfig(config, native);
    cDeviceFileStorage storage;
    EXPECT_EQ(storage.LoadRecentFiles(config), 100) << "run " << run;
    EXPECT_EQ(Recent(storage), newest) << "run " << run << ": the newest hundred, oldest first";
    storage.StoreRecentFiles(config);
    ASSERT_EQ(config.Save(), 0);
  }
}

TEST(DeviceFileStorageRecent, DropsFilesThatNoLongerExist) {
  const std::string native = testsupport::MakeTempDir("recent-gone");
  const std::vector<std::u16string> files = MakeFiles(native, 3);
  {
    cDeviceFileStorage storage;
    for (const std::u16string& f : files) storage.AddRecentFile(f);
    cAppConfigXml config;
    OpenConfig(config, native);
    storage.StoreRecentFiles(config);
    ASSERT_EQ(config.Save(), 0);
  }
  std::remove(ToNativePath(files[1]).c_str());
  cAppConfigXml config;
  OpenConfig(config, native);
  cDeviceFileStorage storage;
  EXPECT_EQ(storage.LoadRecentFiles(config), 2);
  EXPECT_EQ(Recent(storage), (std::vector<std::u16string>{files[0], files[2]}));

  for (const std::u16string& f : files) std::remove(ToNativePath(f).c_str());
  cAppConfigXml all_gone;
  OpenConfig(all_gone, native);
  cDeviceFileStorage empty;
  EXPECT_EQ(empty.LoadRecentFiles(all_gone), 0);
  EXPECT_TRUE(Recent(empty).empty());
  empty.StoreRecentFiles(all_gone);
  ASSERT_EQ(all_gone.Save(), 0);
  const std::string text = testsupport::ReadFile(native + "/GlimmerboxConfig.xml");
  EXPECT_NE(text.find("RecentOpenedFiles"), std::string::npos);
  EXPECT_EQ(text.find("<File"), std::string::npos);
}

TEST(DeviceFileStorageRecent, AConfigurationWithoutAListLeavesTheListAlone) {
  const std::string native = testsupport::MakeTempDir("recent-none");
  cAppConfigXml config;
  OpenConfig(config, native);  // a new, empty configuration
  cDeviceFileStorage storage;
  storage.AddRecentFile(u"\\kept.glmr");
  EXPECT_EQ(storage.LoadRecentFiles(config), rc::kNotFound);
  EXPECT_EQ(Recent(storage), (std::vector<std::u16string>{u"\\kept.glmr"}));
}

cModules* FindModule(const std::u16string& name) {
  cModuleList& list = ModuleList();
  for (cModules* m = list.Head(); !list.IsEnd(m); m = m->Next())
    if (m->Name() == name) return m;
  return nullptr;
}

// The module's hooks with the program's configuration in a data folder of the test's own.
TEST(DeviceFileStorageRecent, TheModuleReadsAtInitAndWritesAndSavesAtDone) {
  cModules* module = FindModule(u"DeviceFileStorage");
  ASSERT_NE(module, nullptr);
  cModules* config_module = FindModule(u"AppConfigXml");
  ASSERT_NE(config_module, nullptr);
  EXPECT_GT(module->Priority(), config_module->Priority()) << "the configuration is loaded first";

  const std::string home = testsupport::MakeTempDir("recent-home");
  std::optional<std::string> old;
  if (const char* v = std::getenv("GLIMMERBOX_HOME")) old = v;
  setenv("GLIMMERBOX_HOME", home.c_str(), 1);
  const std::vector<std::u16string> files = MakeFiles(home, 3);
  {
    cAppConfigXml seed;
    OpenConfig(seed, home);
    cDeviceFileStorage writer;
    writer.AddRecentFile(files[0]);
    writer.AddRecentFile(u"\\no\\such\\file.glmr");
    writer.AddRecentFile(files[1]);
    writer.StoreRecentFiles(seed);
    ASSERT_EQ(seed.Save(), 0);
  }
  ASSERT_GE(AppConfig().OpenInDataFolder(), 0);
  cDeviceFileStorage storage(cDeviceFileStorageBase::eRank::kOverride);
  EXPECT_GE(module->Init(), 0);
  EXPECT_EQ(Recent(storage), (std::vector<std::u16string>{files[0], files[1]}));
  storage.AddRecentFile(files[2]);
  storage.AddRecentFile(files[0]);  // opened again: moves to the end
  EXPECT_EQ(module->Done(), 0);

  const std::string text = testsupport::ReadFile(home + "/GlimmerboxConfig.xml");
  const size_t f1 = text.find("f1.glmr"), f2 = text.find("f2.glmr"), f3 = text.find("f3.glmr");
  ASSERT_NE(f1, std::string::npos);
  EXPECT_LT(f1, f3);
  EXPECT_LT(f3, f2);
  EXPECT_EQ(text.find("file.glmr"), std::string::npos);
  EXPECT_EQ(text.find("f1.glmr", f1 + 1), std::string::npos) << "listed once";
  if (old)
    setenv("GLIMMERBOX_HOME", old->c_str(), 1);
  else
    unsetenv("GLIMMERBOX_HOME");
}

}  // namespace
