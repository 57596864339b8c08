#include "designer/Main/LoadQueue.h"

void TLoadQueue::QueueLoadFile(TLoadFile request) {
  queue_.push_back(std::move(request));
  if (busy_) return;
  busy_ = true;
  // Cleared also when a handler throws, so that the next request is worked again.
  struct ClearBusy {
    bool& busy;
    ~ClearBusy() { busy = false; }
  } clear{busy_};
  while (!queue_.empty()) {
    // Requests that arrive while this one is worked stand behind it.
    const TLoadFile current = std::move(queue_.front());
    queue_.pop_front();
    TDocumentWindow* window = current.CreateNew ? nullptr : handlers_.FindOpen(current.Path);
    if (window)
      handlers_.BringToFront(window);
    else
      window = handlers_.Open(current);
    handlers_.Finish(current, window);
  }
}
