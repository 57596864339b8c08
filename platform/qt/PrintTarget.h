#pragma once
// Printing for both programs: the current printer's page and settings, and a print job that
// draws its pages with a QPainter in printer pixels. The windows print through these two
// interfaces; the program installs the QPrinter one, tests record the calls or let it write
// PDF files.
//
// Coordinates on a page are printer pixels from the top-left corner of the printable area,
// y downwards; the unprintable margin lies outside (at negative coordinates).
#include <filesystem>
#include <memory>
#include <string>

class QPainter;
class QPrinter;
class QWidget;

namespace platform {

// The page of the current printer, in its device pixels.
struct PrinterPage {
  int ResolutionX = 0;     // pixels per inch across
  int ResolutionY = 0;     // pixels per inch down
  int Width = 0;           // printable area: what a page's painter covers
  int Height = 0;
  int PhysicalWidth = 0;   // the whole sheet
  int PhysicalHeight = 0;
  int OffsetX = 0;         // the unprintable margin left of and above the printable area
  int OffsetY = 0;

  friend bool operator==(const PrinterPage&, const PrinterPage&) = default;
};

// The current printer as print settings see it. Values are re-read at every call, so a
// change of printer or paper shows at once.
class PrinterMetrics {
 public:
  virtual ~PrinterMetrics() = default;
  // What the user knows the printer by (UTF-8).
  virtual std::string GetPrinterName() const = 0;
  virtual int GetCopies() const = 0;
  // Values below 1 count as 1.
  virtual void SetCopies(int copies) = 0;
  virtual bool IsLandscape() const = 0;
  virtual void SetLandscape(bool landscape) = 0;
  virtual PrinterPage GetPage() const = 0;
};

// One print job at a time: Begin, then the pages with NewPage between them, then End or
// Abort. The painter exists only while a job runs.
class PrintTarget {
 public:
  virtual ~PrintTarget() = default;
  // True when the job goes into a file the user names (no printer is installed, or the print
  // dialog chose a file): the caller names it with SetOutputFile before Begin.
  virtual bool WritesFile() const = 0;
  virtual void SetOutputFile(const std::filesystem::path& file) = 0;
  // The file named for the job (by SetOutputFile or the print dialog); empty when none is.
  virtual std::filesystem::path GetOutputFile() const = 0;
  // Starts a job under `title` (UTF-8; the name a printer queue shows, the title of a PDF)
  // on its first page; false when the job cannot begin (no file named, the file or the
  // printer cannot be opened), and then no job runs.
  virtual bool Begin(const std::string& title) = 0;
  // Ends the current page and starts the next; false when the printer refused.
  virtual bool NewPage() = 0;
  // Ends the job without printing it: a printer discards it, a file is not written (a file
  // of that name that was there before stays as it was).
  virtual void Abort() = 0;
  // Ends the job and prints it; false when it could not be completed (a file not written).
  virtual bool End() = 0;
  virtual bool IsPrinting() const = 0;
  // Pixels per inch of the job's pages across and down.
  virtual int GetResolutionX() const = 0;
  virtual int GetResolutionY() const = 0;
  // The painter on the current page while a job runs, null otherwise. It is the target's
  // own: callers change its state but never end it.
  virtual QPainter* GetPainter() = 0;
};

// Both interfaces on a QPrinter: the system's default printer, or PDF files when no printer
// is installed.
class QtPrinter : public PrinterMetrics, public PrintTarget {
 public:
  // The default printer (the first installed one when none is the default); PDF output at
  // 600 pixels per inch when there is none.
  QtPrinter();
  // Always PDF output at 600 pixels per inch, into `file` (empty: named later).
  explicit QtPrinter(const std::filesystem::path& file);
  ~QtPrinter() override;

  QtPrinter(const QtPrinter&) = delete;
  QtPrinter& operator=(const QtPrinter&) = delete;

  std::string GetPrinterName() const override;
  int GetCopies() const override;
  void SetCopies(int copies) override;
  bool IsLandscape() const override;
  void SetLandscape(bool landscape) override;
  PrinterPage GetPage() const override;

  bool WritesFile() const override;
  void SetOutputFile(const std::filesystem::path& file) override;
  std::filesystem::path GetOutputFile() const override;
  bool Begin(const std::string& title) override;
  bool NewPage() override;
  void Abort() override;
  bool End() override;
  bool IsPrinting() const override;
  int GetResolutionX() const override;
  int GetResolutionY() const override;
  QPainter* GetPainter() override;

  // The printer itself, for Qt's printer dialogs and page settings; not while a job runs.
  QPrinter& GetQPrinter() { return *Printer; }

 private:
  void UsePdf();
  void DropPartialFile();

  std::unique_ptr<QPrinter> Printer;
  std::unique_ptr<QPainter> Painter;
  std::filesystem::path OutputFile;   // PDF output: the file the user named
  std::filesystem::path PartialFile;  // PDF output: where the running job writes
};

// Qt's printer dialog over `parent` for `printer` (printer, paper, copies; a PDF file where
// no printer is installed); false when the user cancelled. Where the printer writes a file,
// the dialog proposes `proposedFile` (when given); a file the dialog names is the job's
// output file (AdoptPrinterDialogChoice).
bool ShowPrinterDialog(QWidget* parent, QtPrinter& printer, const std::filesystem::path& proposedFile = {});

// What an accepted printer dialog leaves in the QPrinter, taken over: where it prints into a
// file, that file is the job's output file.
void AdoptPrinterDialogChoice(QtPrinter& printer);

}  // namespace platform
