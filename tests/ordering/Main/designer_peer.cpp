// Stands in for the design program in the panel-data tests. Started with "/I", it answers
// like the design program: it opens the panel-data block, fills every record, sets each
// record's status and sends MSG_INFOS_READY to the ordering tool's window.
//
// Environment:
//   QX_PEER_LOG      file to which it appends "start <arguments>" and "record <path>" lines
//   QX_PEER_ANSWERS  statuses of the records in order, separated by commas ("1,10,1"); the
//                    last one repeats; "silent": it answers nothing at all
// Any other start (document paths) is only logged.
#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/Messages.h"
#include "exchange/PanelDataArea.h"
#include "order/IOUnit/FileInfo.h"
#include "ordering/Main/SingleInstance.h"
#include "platform/core/record.h"
#include "platform/qt/SharedMapping.h"
#include "platform/qt/WindowMessages.h"

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void Log(const std::string& line) {
  const std::string file = Env("QX_PEER_LOG");
  if (file.empty()) return;
  std::ofstream out(file, std::ios::app);
  out << line << "\n";
}

std::vector<int32_t> Answers() {
  std::vector<int32_t> answers;
  const QStringList parts = QString::fromStdString(Env("QX_PEER_ANSWERS")).split(',', Qt::SkipEmptyParts);
  for (const QString& part : parts) answers.push_back(part.trimmed().toInt());
  if (answers.empty()) answers.push_back(kFileInfoFilled);
  return answers;
}

int AnswerRequest() {
  platform::SharedMapping block =
      platform::SharedMapping::Open(kPanelDataAreaName, platform::MappingAccess::ReadWrite);
  if (!block) {
    Log("no block");
    return 1;
  }
  platform::SharedView view = block.Map();
  uint8_t* data = view.WritableData();
  const int32_t count = platform::record::GetInt32(data);
  if (count < 0 || 4 + static_cast<size_t>(count) * kFileInfoSize > view.Size()) {
    Log("bad count");
    return 1;
  }
  const std::vector<int32_t> answers = Answers();
  for (int32_t k = 0; k < count; ++k) {
    std::span<uint8_t, kFileInfoSize> record(data + 4 + static_cast<size_t>(k) * kFileInfoSize, kFileInfoSize);
    TFileInfo info = DecodeFileInfo(record);
    Log("record " + info.Path);
    const int32_t status = answers[std::min<size_t>(static_cast<size_t>(k), answers.size() - 1)];
    if (status == kFileInfoFilled) {
      info.MaterialNumber = 1;
      info.ColourNumber = 1;
      info.HeightUm = 128500;
      info.WidthUm = 100000 + 10000 * k;
      info.ThicknessUm = 2000;
      info.Price = 1000 * (k + 1);
      info.DiscountText = "1=0\n10=5000";
      info.Remark = "Entwurf " + std::to_string(k + 1);
      info.Weight = 20000;
      info.Flags = kFileInfoInFill;
    }
    // The data first, then the status.
    info.Status = kFileInfoWaiting;
    EncodeFileInfo(info, record);
    WriteFileInfoStatus(record, status);
  }
  view.Unmap();
  block.Close();
  if (auto window = platform::FindWindowByClass(kInstanceName))
    Log(platform::SendWindowMessage(*window, MSG_INFOS_READY, 0, 0) ? "sent" : "not taken");
  else
    Log("no window");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  std::string arguments;
  for (int i = 1; i < argc; ++i) arguments += std::string(i > 1 ? " " : "") + argv[i];
  Log("start " + arguments);
  if (argc == 2 && (std::string(argv[1]) == "/I" || std::string(argv[1]) == "-i")) {
    if (Env("QX_PEER_ANSWERS") == "silent") return 0;
    return AnswerRequest();
  }
  return 0;
}
