// The cloud plug-ins: which files load and in what order, what is kept, the
// cloud slots by name, sending, and the start-up's cloud target. The
// plug-ins are the test_plugin.c builds, copied into plug-in folders.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/main/plugin_loader.h"
#include "app/main/tests/app_fixture.h"

namespace quvel::app::test {
namespace {

namespace fs = std::filesystem;

// Loaded libraries stay until the process ends, and the loader knows a
// library again by its file's identity: so the copies stay too, each test in
// a folder of its own, until the end of the run.
class PluginFolders {
 public:
  PluginFolders() {
    char pattern[] = "/tmp/quvel-plugin-test-XXXXXX";
    root_ = ::mkdtemp(pattern);
  }
  ~PluginFolders() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // A new program folder with an empty "Plugins" (mode 0755).
  fs::path next() {
    const fs::path folder = root_ / std::to_string(++count_);
    fs::create_directories(folder / "Plugins");
    ::chmod((folder / "Plugins").c_str(), 0755);
    return folder;
  }

 private:
  fs::path root_;
  int count_ = 0;
};

fs::path newProgramFolder() {
  static PluginFolders folders;
  return folders.next();
}

// Copies a built plug-in into `folder`/Plugins as `name` with `mode`.
fs::path install(const fs::path& folder, const char* built, const std::string& name, fs::perms mode = fs::perms(0755)) {
  const fs::path target = folder / "Plugins" / name;
  fs::copy_file(built, target);
  fs::permissions(target, mode);
  return target;
}

// What a loaded copy recorded.
template <typename F>
F pluginFunction(const fs::path& copy, const char* name) {
  void* handle = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return nullptr;
  auto function = reinterpret_cast<F>(::dlsym(handle, name));
  ::dlclose(handle);
  return function;
}
bool isLoaded(const fs::path& copy) {
  void* handle = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) ::dlclose(handle);
  return handle != nullptr;
}

std::string nameOf(const PluginLoader& loader, int index) {
  QuvelPlugin* instance = loader.Entry(index).instance;
  return instance->ops->name(instance);
}

TEST(PluginLoader, NamesLoadInByteOrderAndTheFirstOfANameWins) {
  const fs::path folder = newProgramFolder();
  // Made in the reverse of their order.
  install(folder, QUVEL_TEST_PLUGIN_skydrive, "c.so");
  install(folder, QUVEL_TEST_PLUGIN_dropbox_a, "b_dropbox.so");
  install(folder, QUVEL_TEST_PLUGIN_dropbox_b, "B_lower.so");  // 'B' sorts before 'b'
  install(folder, QUVEL_TEST_PLUGIN_evernote, "Evernote.so.txt");  // not "*.so"
  PluginLoader loader;
  loader.SetupCloudTargets(folder.string());
  ASSERT_EQ(loader.Count(), 3);
  EXPECT_EQ(nameOf(loader, 0), "dropbox");
  EXPECT_EQ(nameOf(loader, 1), "Dropbox");
  EXPECT_EQ(nameOf(loader, 2), "SkyDrive");
  EXPECT_EQ(loader.FindPlugin("DROPBOX"), 0);
  EXPECT_EQ(loader.FindPlugin("OneDrive"), -1);
  // Slots: Evernote, SugarSync, Dropbox, SkyDrive.
  EXPECT_EQ(loader.CloudSlot(0), -1);
  EXPECT_EQ(loader.CloudSlot(1), -1);
  EXPECT_EQ(loader.CloudSlot(2), 0);
  EXPECT_EQ(loader.CloudSlot(3), 2);
  EXPECT_EQ(loader.FirstCloudSlot(), 2);
}

TEST(PluginLoader, OnlyTrustedFilesInATrustedFolderLoad) {
  struct Case {
    const char* name;
    fs::perms fileMode;
    fs::perms folderMode;
  };
  for (const Case c : {Case{"group-writable file", fs::perms(0775), fs::perms(0755)},
                       Case{"world-writable file", fs::perms(0757), fs::perms(0755)},
                       Case{"group-writable folder", fs::perms(0755), fs::perms(0775)},
                       Case{"world-writable folder", fs::perms(0755), fs::perms(0777)}}) {
    SCOPED_TRACE(c.name);
    const fs::path folder = newProgramFolder();
    const fs::path copy = install(folder, QUVEL_TEST_PLUGIN_evernote, "evernote.so", c.fileMode);
    fs::permissions(folder / "Plugins", c.folderMode);
    PluginLoader loader;
    loader.SetupCloudTargets(folder.string());
    EXPECT_EQ(loader.Count(), 0);
    EXPECT_EQ(loader.FirstCloudSlot(), -1);
    EXPECT_FALSE(isLoaded(copy));
  }
  // A link to a plug-in is not followed; a library without the entry
  // points stays loaded but is not kept.
  const fs::path folder = newProgramFolder();
  const fs::path real = install(folder, QUVEL_TEST_PLUGIN_evernote, "real.so.1");
  fs::create_symlink(real, folder / "Plugins" / "a_link.so");
  const fs::path none = install(folder, QUVEL_TEST_PLUGIN_none, "none.so");
  PluginLoader loader;
  EXPECT_EQ(loader.LoadPlugins(folder.string()), 0);
  EXPECT_FALSE(isLoaded(real));
  EXPECT_TRUE(isLoaded(none));
}

TEST(PluginLoader, TheWorkingDirectoryAndRelativeFoldersAreNeverRead) {
  const fs::path folder = newProgramFolder();
  const fs::path copy = install(folder, QUVEL_TEST_PLUGIN_evernote, "evernote.so");
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  PluginLoader loader;
  for (const char* relative : {"", ".", "./"}) EXPECT_EQ(loader.LoadPlugins(relative), 0) << relative;
  // Another program folder with no plug-ins: the working directory's are not
  // found either.
  EXPECT_EQ(loader.LoadPlugins(newProgramFolder().string()), 0);
  fs::current_path(previous);
  EXPECT_FALSE(isLoaded(copy));
}

TEST(PluginLoader, AnUnusablePluginIsReleasedAndItsEntryReused) {
  const fs::path folder = newProgramFolder();
  const fs::path unusable = install(folder, QUVEL_TEST_PLUGIN_unusable, "a_sugarsync.so");
  install(folder, QUVEL_TEST_PLUGIN_evernote, "b_evernote.so");
  PluginLoader loader;
  loader.SetupCloudTargets(folder.string());
  ASSERT_EQ(loader.Count(), 1);
  EXPECT_EQ(nameOf(loader, 0), "Evernote");
  EXPECT_EQ(loader.CloudSlot(1), -1);
  EXPECT_EQ(loader.FindPlugin("SugarSync"), -1);
  // Released once, still loaded.
  auto released = pluginFunction<int (*)()>(unusable, "TestPluginReleased");
  ASSERT_NE(released, nullptr);
  EXPECT_EQ(released(), 1);
}

TEST(PluginLoader, AtMostTenAreKept) {
  const fs::path folder = newProgramFolder();
  std::vector<fs::path> copies;
  for (int i = 0; i < 11; ++i) {
    copies.push_back(install(folder, QUVEL_TEST_PLUGIN_evernote, "p" + std::to_string(10 + i) + ".so"));
  }
  PluginLoader loader;
  EXPECT_EQ(loader.LoadPlugins(folder.string()), kMaxPlugins);
  EXPECT_TRUE(isLoaded(copies[9]));
  EXPECT_FALSE(isLoaded(copies[10]));
}

TEST(PluginLoader, SendingGoesToTheTargetsPlugin) {
  const fs::path folder = newProgramFolder();
  const fs::path skydrive = install(folder, QUVEL_TEST_PLUGIN_skydrive, "skydrive.so");
  install(folder, QUVEL_TEST_PLUGIN_evernote, "evernote.so");
  PluginLoader loader;
  loader.SetupCloudTargets(folder.string());
  EXPECT_EQ(loader.SendToCloud("/tmp/結果.pdf", 4, "Quorvel PRO"), 41);
  auto lastSend = pluginFunction<const char* (*)()>(skydrive, "TestPluginLastSend");
  ASSERT_NE(lastSend, nullptr);
  EXPECT_STREQ(lastSend(), "/tmp/結果.pdf|Quorvel PRO|0");
  EXPECT_EQ(loader.SendToCloud("/tmp/a.pdf", 0, "Quorvel PRO"), 11);
  // No plug-in, the tablet, and targets out of range.
  for (int target : {1, 2, 3, 5, -1, 1000}) EXPECT_EQ(loader.SendToCloud("/tmp/a.pdf", target, "x"), -1) << target;
}

// ---- The application object's start-up step.

class CloudTargets : public AppTest {};

TEST_F(CloudTargets, WithoutPluginsEverySlotIsEmptyAndTheTargetNone) {
  app().SetProgramModuleFolder(newProgramFolder().string());
  ASSERT_TRUE(app().InitInstance());
  EXPECT_EQ(app().FirstCloudSlot(), -1);
  EXPECT_EQ(app().SelectedCloudTarget(), -1);
  EXPECT_EQ(app().SendToCloud("/tmp/a.pdf", 4), -1);
  EXPECT_EQ(app().ExitInstance(), 0);
}

TEST_F(CloudTargets, TheTargetMovesToTheFirstSlotWithAPlugin) {
  const fs::path folder = newProgramFolder();
  const fs::path skydrive = install(folder, QUVEL_TEST_PLUGIN_skydrive, "skydrive.so");
  app().SetProgramModuleFolder(folder.string());
  ASSERT_TRUE(app().InitInstance());
  // The hand-off setting named Evernote, which has no plug-in.
  EXPECT_EQ(app().SelectedCloudTarget(), 3);
  EXPECT_EQ(app().FindPlugin("skydrive"), 0);
  EXPECT_EQ(app().SendToCloud("/tmp/a.pdf", 4), 41);
  auto lastSend = pluginFunction<const char* (*)()>(skydrive, "TestPluginLastSend");
  ASSERT_NE(lastSend, nullptr);
  EXPECT_STREQ(lastSend(), "/tmp/a.pdf|Quorvel PRO|0");
  EXPECT_EQ(app().ExitInstance(), 0);
}

}  // namespace
}  // namespace quvel::app::test
