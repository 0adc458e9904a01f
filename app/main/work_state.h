#pragma once
// The application object's work state: the crash backup "$backup$.tmp" in
// the working folder, rewritten after every change while the recovery mode
// is on and deleted at a normal end, so that its presence at start-up means
// the last run ended abnormally; the work state kept at closing; the
// recovery offered at start-up; emptying the working folder.
//
// It reaches the program through WorkStateHost and is the work-state
// service (app/core/work_state_service.h) the application object registers
// for the libraries below it. Main thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "app/core/work_state_service.h"
#include "app/main/work_state_host.h"

namespace quvel::app {

// Titles of the wait box while the work state is restored and while the
// working folder is emptied (UTF-8).
inline constexpr char kRestoreWaitTitle[] = "前回の作業状態を復元しています。";
inline constexpr char kDeleteWaitTitle[] = "作業ファイルを削除しています。";
// Emptying shows its wait box only when it lasts longer than this.
inline constexpr std::int64_t kDeleteWaitDelayMs = 1500;

// Recognition languages of the Chinese and Korean engine, as the main
// window's commands name them.
inline constexpr int kCmdLanguageSimplifiedChinese = 35062;
inline constexpr int kCmdLanguageTraditionalChinese = 35063;
inline constexpr int kCmdLanguageKorean = 35064;
inline constexpr int kEngineKindAsian = 2;

class WorkStateKeeper : public WorkStateService {
 public:
  // `host` is borrowed for the keeper's life.
  explicit WorkStateKeeper(WorkStateHost& host) : host_(host) {}

  // The crash backup's path in the working folder; nullopt without a
  // working folder.
  static std::optional<std::string> BackupFilePath();

  // Writes the work-state file `path` through a temporary file, so that a
  // failed write leaves the previous file whole. 1 written; 0 after message
  // 51481 with the path when the file cannot be made, or message 51482 with
  // the path when writing or replacing fails.
  int WriteWorkState(const std::string& path) override;
  // Reads and checks the whole file, then rebuilds the page list, the
  // documents and the windows from it under the wait box. 1 restored; 0
  // when the file cannot be read or fails a check (nothing changed), or
  // when a document cannot be made (what was rebuilt stays). Silent.
  int RestoreWorkState(const std::string& path);
  // With the recovery mode on (never when started for automation): writes
  // the crash backup, then saves all settings. The write's result; 0 when
  // the mode is off.
  int BackupWorkState() override;
  // When a crash backup exists, asks whether to restore it (string 1303):
  // OK restores it, and a restore that fails says so naming the file and
  // leaves the working folder as it is; Cancel empties the working folder.
  // 1 when there was a backup, 0 when there was none.
  int OfferRecovery();
  // Empties the working folder (work_files.h) under the wait cursor, with
  // the wait box once it takes longer than kDeleteWaitDelayMs (never when
  // started for automation).
  void DeleteWorkFiles();
  // 1 when the crash backup was deleted, else 0.
  int DeleteBackupFile();

 private:
  int restoreContents(const WorkStateContents& contents);
  void restoreWindows(const WorkDisplayState& display);

  WorkStateHost& host_;
};

}  // namespace quvel::app
