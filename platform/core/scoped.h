#pragma once
// Scoped installation of process-wide values: what a program sets up for its run and a test
// for one case, the same way.
//
// A scoped object puts its value in place when it is constructed and puts back the value it
// replaced when it ends. Scopes nest: ended in the reverse order of their construction (as
// block scopes and members are), every value returns to what it was before.
#include <type_traits>
#include <utility>

namespace platform {

// Gives `slot` a value for the life of this object. The one-argument form keeps the value as
// it is and only restores it at the end, for code that changes single fields in between.
template <typename T>
class ScopedValue {
 public:
  explicit ScopedValue(T& slot) : slot_(slot), saved_(slot) {}
  ScopedValue(T& slot, T value) : slot_(slot), saved_(std::exchange(slot, std::move(value))) {}
  ~ScopedValue() { slot_ = std::move(saved_); }

  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& slot_;
  T saved_;
};

// Gives the process-wide variable `Slot` a value for the life of this object.
template <auto& Slot>
class ScopedGlobal {
  using Value = std::remove_reference_t<decltype(Slot)>;

 public:
  explicit ScopedGlobal(Value value) : value_(Slot, std::move(value)) {}

 private:
  ScopedValue<Value> value_;
};

template <typename Services, auto Member>
class ScopedInstall;

// A set of services, one per process: `Services` derives from ServiceSet<Services> and lists
// its members. Users read the installed set through Current(); only ScopedInstall changes it.
template <typename Services>
class ServiceSet {
 public:
  static const Services& Current() { return Installed(); }

 private:
  template <typename, auto>
  friend class ScopedInstall;
  static Services& Installed() {
    static Services installed;
    return installed;
  }
};

// Installs one member of a set of services for the life of this object.
template <typename Services, auto Member>
class ScopedInstall {
  using Slot = std::remove_reference_t<decltype(std::declval<Services&>().*Member)>;

 public:
  explicit ScopedInstall(Slot value) : value_(Services::Installed().*Member, std::move(value)) {}

 private:
  ScopedValue<Slot> value_;
};

}  // namespace platform
