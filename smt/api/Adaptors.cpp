#include "smt/api/Adaptors.h"

#include <unistd.h>

#include "smt/TermManager.h"
#include "smt/api/ApiInternal.h"
#include "smt/os/Subprocess.h"

namespace tblt {

void CTerminationTest::check()
{
  if (func_ != nullptr && func_(user_data_) != 0)
    throw TerminationTest::terminated("user-requested termination");
}

bool CAllSatModelFoundHook::model_found(const std::vector<uintptr_t>& model)
{
  terms_.clear();
  terms_.reserve(model.size() + 1);
  for (uintptr_t lit : model) {
    Term* t = reinterpret_cast<Term*>(lit & ~static_cast<uintptr_t>(1));
    if (lit & 1) t = tm_->make_not(t);
    terms_.push_back(api::wrap(t));
  }
  terms_.push_back(api::error_term());
  return func_(terms_.data(), static_cast<int>(model.size()), user_data_) != 0;
}

bool CBooleanUnsatCoreExtractor::extract(std::vector<std::vector<int32_t>>& clauses,
                                         std::vector<int32_t>& groups,
                                         std::vector<int32_t>& result)
{
  std::vector<int> all;
  for (const std::vector<int32_t>& c : clauses) {
    all.insert(all.end(), c.begin(), c.end());
    all.push_back(0);
  }
  if (&result != &groups) result = groups;
  size_t count = clauses.size();
  /* a client may read one past the last entry: keep the arrays non-empty */
  all.push_back(0);
  std::vector<int> out(result.begin(), result.end());
  out.push_back(0);
  if (func_(all.data(), out.data(), &count, user_data_) != 0) return false;
  if (count > result.size()) return false;
  result.assign(out.begin(), out.begin() + count);
  return true;
}

namespace {

class CSubprocessCommunicateFunc : public os::SubprocessCommunicateFunc {
 public:
  typedef int (*Func)(int, int, int, void*);
  CSubprocessCommunicateFunc(Func func, void* user_data) : func_(func), user_data_(user_data) {}
  int operator()(int in_fd, int out_fd, int err_fd) override
  {
    return func_(in_fd, out_fd, err_fd, user_data_);
  }

 private:
  Func func_;
  void* user_data_;
};

}  // namespace
}  // namespace tblt

extern "C" {

int tblt_subprocess_communicate(const char* path, char** argv,
                                int (*func)(int in_fd, int out_fd, int err_fd, void* user_data),
                                void* user_data, int pipe_flags, char** envp)
{
  tblt::CSubprocessCommunicateFunc communicator(func, user_data);
  return tblt::os::run_subprocess(path, argv, communicator,
                                  tblt::os::SubprocessOptions(pipe_flags, envp, false));
}

FILE* tblt_fdopen(int fd, const char* mode) { return fdopen(fd, mode); }
int tblt_fileno(FILE* f) { return fileno(f); }
int tblt_close(int fd) { return close(fd); }

}  // extern "C"
