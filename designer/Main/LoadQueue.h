#pragma once
// The main window's queue of documents to open or bring to the front, worked one after the
// other in arrival order.
//
// Opening a document lets pending window messages run (its progress dialog), so requests
// may arrive while one is being worked; they are appended and worked by the loop that is
// already running, before its first call returns. Each request keeps whether it makes a new
// document and of which sizes, so a queue that mixes kinds of requests works each as it
// was asked.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "designer/Child/DocumentWindow.h"

// What follows the opening of a request's document.
enum TLoadMode : uint8_t {
  LoadActivate = 0,       // bring the program to the front
  LoadFillFileInfo = 2,   // fill the panel-data record `Index`
  LoadCreateElements = 3  // insert the elements of panel-creation record `Index`
};

struct TLoadFile {
  std::string Path;
  uint8_t Mode = LoadActivate;
  int32_t Index = 0;  // record index of its mode's area; the argument position for mode 0
  bool CreateNew = false;
  std::optional<TPanelSizes> Sizes;
};

class TLoadQueue {
 public:
  struct THandlers {
    // The open document window whose file name equals `path` without regard to case; null.
    std::function<TDocumentWindow*(const std::string& path)> FindOpen;
    // Opens (or makes) the request's document; the window, or null when it failed.
    std::function<TDocumentWindow*(const TLoadFile& request)> Open;
    // Brings an open window to the front; its document is not loaded again.
    std::function<void(TDocumentWindow* window)> BringToFront;
    // The request's mode, with the window or null.
    std::function<void(const TLoadFile& request, TDocumentWindow* window)> Finish;
  };

  explicit TLoadQueue(THandlers handlers) : handlers_(std::move(handlers)) {}

  // Appends the request and, unless a loop is working the queue already or a hold is on,
  // works it.
  void QueueLoadFile(TLoadFile request);

  // Held while a document loads outside the queue (File>Open lets window messages run):
  // requests arriving meanwhile wait, so none is served from a half-loaded window; the last
  // hold to end works them.
  class THold {
   public:
    explicit THold(TLoadQueue& queue) : queue_(&queue) { ++queue_->holds_; }
    ~THold();
    THold(const THold&) = delete;
    THold& operator=(const THold&) = delete;

   private:
    TLoadQueue* queue_;
  };
  THold Hold() { return THold(*this); }

  bool QueueBusy() const { return busy_; }
  size_t Pending() const { return queue_.size(); }

 private:
  THandlers handlers_;
  std::deque<TLoadFile> queue_;
  bool busy_ = false;
  int holds_ = 0;

  void Work();
};
