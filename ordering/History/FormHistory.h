#pragma once
// The order history form: lists the orders sent or saved so far, recreates a project with
// its panel documents from a filed order file, and deletes one entry or the whole history
// with the filed order files. The history lives in "Vuvorov.hst" in the folder "History"
// under the configuration folder, beside the filed order files; it is read once, when the
// form is made at start-up, and written (through a temporary file) after every change.
//
// A history file that exists but cannot be read is never overwritten in that run. Only order
// files directly inside the History folder are ever deleted, whatever a damaged history names.
#include <QtWidgets/QDialog>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "ordering/History/HistoryList.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TPrompts;
class TProject;

class TFormHistory : public QDialog {
 public:
  // Columns of the list, left to right; the last one is hidden and holds the entry number.
  enum TColumn {
    dxTLRef, dxTLProjectName, dxTLDate, dxTLProfileName, dxTLUserName, dxTLqOnline,
    dxTLPreis, dxTLProduction, dxTLVersand, dxTLsI, kColumnCount
  };

  // `confPath`: the configuration folder; `projectPath`: where extracted projects are
  // proposed.
  TFormHistory(const std::filesystem::path& confPath, const std::filesystem::path& projectPath,
               TPrompts& prompts, QWidget* parent = nullptr);

  // Adds an entry with today's date and the next number, saves the file and refills the
  // list. The number and date are set in `entry`. False (reported) when it could not be
  // saved or the history takes no more entries.
  bool AddEntry(THistoryEntry& entry);
  void FillList();

  // Handlers.
  void ButtonExtractClick();
  void ButtonClearEntryClick();
  void ButtonClearAllClick();
  void dxTLChangeNode(QTreeWidgetItem* node);
  void dxTLClick();

  std::filesystem::path HistoryFolder;
  std::filesystem::path HistoryFile;
  THistoryList History;
  QTreeWidgetItem* CurrentNode = nullptr;
  std::string CurrentEntry;
  // Today's day number; tests set another day.
  std::function<int32_t()> Today;

  QTreeWidget* dxTL;
  QPushButton* ButtonExtract;
  QPushButton* ButtonClearEntry;
  QPushButton* ButtonClearAll;
  QPushButton* ButtonClose;

 private:
  bool Save();
  void DeleteFiledOrderFile(const std::filesystem::path& file);
  void ShowError(const char* key, const std::string& detail);
  // True when `project`'s order file reads whole; otherwise reported as damaged.
  bool ReadsAsOrderFile(const TProject& project);
  void Guarded(const std::function<void()>& handler);

  TPrompts& prompts_;
  std::filesystem::path projectPath_;
  bool unreadable_ = false;
};
