// Owner of one host suite acquired outside the suite table, for the span of
// one operation (the table's suites are held around every message; a suite
// needed by one command only is held no longer than that command needs it).
#pragma once

#include "sdk/codes.h"
#include "sdk/sp_basic.h"

namespace fenwarp {

template <typename Suite>
class AcquiredSuite {
 public:
  // Asks the host for Suite::kName at Suite::kVersion; status() tells the answer.
  explicit AcquiredSuite(sdk::SPBasicSuite* basic) : basic_(basic) {
    const void* suite = nullptr;
    status_ = basic_->AcquireSuite(Suite::kName, Suite::kVersion, &suite);
    if (status_ == sdk::kNoErr) {
      held_ = true;
      suite_ = static_cast<const Suite*>(suite);
    }
  }
  // Gives back a suite still held; the host's answer has no one to go to.
  ~AcquiredSuite() { Release(); }
  AcquiredSuite(const AcquiredSuite&) = delete;
  AcquiredSuite& operator=(const AcquiredSuite&) = delete;

  // 0, or the host's code for a refused acquisition.
  sdk::Err status() const noexcept { return status_; }
  // The suite; null when refused, or when the host acquired it as null.
  const Suite* get() const noexcept { return suite_; }

  // Gives the suite back now and answers the host's code; 0 when nothing is
  // held (refused, or given back already).
  sdk::Err Release() noexcept {
    if (!held_) return sdk::kNoErr;
    held_ = false;
    suite_ = nullptr;
    return basic_->ReleaseSuite(Suite::kName, Suite::kVersion);
  }

 private:
  sdk::SPBasicSuite* basic_;
  sdk::Err status_ = sdk::kNoErr;
  bool held_ = false;
  const Suite* suite_ = nullptr;
};

}  // namespace fenwarp
