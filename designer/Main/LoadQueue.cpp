#include "designer/Main/LoadQueue.h"

#include "platform/core/scoped.h"

void TLoadQueue::QueueLoadFile(TLoadFile request) {
  queue_.push_back(std::move(request));
  if (busy_) return;
  // Cleared also when a handler throws, so that the next request is worked again.
  const platform::ScopedValue<bool> busy(busy_, true);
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
