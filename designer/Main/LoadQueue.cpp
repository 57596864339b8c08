#include "designer/Main/LoadQueue.h"

#include <QtCore/QDebug>

#include "platform/core/scoped.h"

void TLoadQueue::QueueLoadFile(TLoadFile request) {
  queue_.push_back(std::move(request));
  Work();
}

void TLoadQueue::Work() {
  if (busy_ || holds_ > 0) return;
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

TLoadQueue::THold::~THold() {
  if (--queue_->holds_ > 0) return;
  // A destructor throws nothing: a request that failed is reported, the rest stay queued
  // for the next request.
  try {
    queue_->Work();
  } catch (const std::exception& e) {
    qWarning().noquote() << "queued document request failed:" << e.what();
  }
}
