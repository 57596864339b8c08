#pragma once
// A part of a test run as another user: while this object lives, the effective user, group
// and supplementary groups of the process are the ones given (numeric ids, so no user needs
// to exist); afterwards they are root's again. Only for tests that run as root.
#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace qxtest {

class AsUser {
 public:
  AsUser(uid_t user, gid_t group, const std::vector<gid_t>& groups = {}) {
    if (::geteuid() != 0) throw std::runtime_error("only root can run a test as another user");
    const int count = ::getgroups(0, nullptr);
    savedGroups_.resize(count > 0 ? static_cast<size_t>(count) : 0);
    if (count > 0) ::getgroups(count, savedGroups_.data());
    savedGroup_ = ::getegid();
    if (::setgroups(groups.size(), groups.data()) != 0 || ::setegid(group) != 0 || ::seteuid(user) != 0) {
      Restore();
      throw std::runtime_error("cannot become another user");
    }
  }
  ~AsUser() { Restore(); }
  AsUser(const AsUser&) = delete;
  AsUser& operator=(const AsUser&) = delete;

 private:
  void Restore() {
    if (::seteuid(0) != 0 || ::setegid(savedGroup_) != 0 ||
        ::setgroups(savedGroups_.size(), savedGroups_.data()) != 0)
      throw std::runtime_error("cannot become root again");
  }

  std::vector<gid_t> savedGroups_;
  gid_t savedGroup_ = 0;
};

}  // namespace qxtest
