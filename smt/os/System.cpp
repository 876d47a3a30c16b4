#include "smt/os/System.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include <mutex>

#include "smt/Exception.h"

namespace tblt {

std::pair<double, double> cpu_time()
{
  struct rusage usage;
  if (getrusage(RUSAGE_SELF, &usage) != 0) return std::make_pair(0.0, 0.0);
  const double user = (double)usage.ru_utime.tv_sec + (double)usage.ru_utime.tv_usec / 1000000.0;
  const double total =
      (double)usage.ru_stime.tv_sec + (double)usage.ru_stime.tv_usec / 1000000.0 + user;
  return std::make_pair(total, user);
}

namespace os {

namespace {

const size_t STATM_BYTES = 1024;

}  // namespace

uint64_t statm_field(int n)
{
  char path[64];
  snprintf(path, sizeof(path), "/proc/%d/statm", (int)getpid());
  int fd = ::open(path, O_RDONLY | O_NOATIME);
  if (fd < 0 && errno == EPERM) fd = ::open(path, O_RDONLY); /* O_NOATIME needs the owner */
  if (fd < 0) return 0;
  /* one byte more than is read, so that the text is always terminated */
  char bytes[STATM_BYTES + 1];
  const ssize_t got = ::read(fd, bytes, STATM_BYTES);
  if (got <= 0) {
    ::close(fd);
    return 0;
  }
  bytes[got] = '\0';
  const char* field = bytes;
  if (n > 0) {
    int spaces = 0;
    for (ssize_t i = 0; i < got; ++i) {
      if (bytes[i] == ' ' && ++spaces == n) {
        field = bytes + i + 1;
        break;
      }
    }
    if (spaces < n) field = bytes;
  }
  const int value = (int)strtol(field, nullptr, 10);
  ::close(fd);
  return (uint64_t)(int64_t)value;
}

uint64_t memory_used()
{
  static std::once_flag once;
  static long page_size = 0;
  std::call_once(once, [] { page_size = getpagesize(); });
  return statm_field(1) * (uint64_t)page_size;
}

uint64_t private_memory()
{
  const uint64_t shared = statm_field(2);
  const uint64_t text = statm_field(3);
  const uint64_t size = statm_field(0);
  return (size - (shared + text)) * (uint64_t)getpagesize();
}

uint64_t total_memory()
{
  FILE* f = ::fopen("/proc/meminfo", "r");
  if (f == nullptr) return 0;
  int kilobytes = 0;
  const int matched = fscanf(f, "MemTotal: %d kB", &kilobytes);
  fclose(f);
  if (matched != 1) return 0;
  return (uint64_t)(int64_t)kilobytes * 1024;
}

struct tm local_time(const time_t* t)
{
  struct tm result;
  memset(&result, 0, sizeof(result));
  localtime_r(t, &result);
  return result;
}

std::string make_temp_file()
{
  /* the generator of drand48, seeded as srand48 does with the time in
     seconds */
  const uint64_t MASK = (1ULL << 48) - 1;
  uint64_t state = (((uint64_t)(uint32_t)time(nullptr)) << 16 | 0x330E) & MASK;
  std::string name;
  for (int i = 0; i < 20; ++i) {
    state = (state * 0x5DEECE66DULL + 11) & MASK;
    name += (char)('a' + (uint32_t)(state >> 16) % 25);
  }
  name += ".XXXXXX";
  const int fd = mkstemp(&name[0]);
  if (fd < 0) throw Exception("impossible to create temporary file name");
  ::close(fd);
  return name;
}

void delete_file(const std::string& path)
{
  if (unlink(path.c_str()) != 0) {
    Exception e("impossible to delete file '");
    e << path << "'";
    throw Exception(e);
  }
}

FILE* fdopen(int fd, const char* mode) { return ::fdopen(fd, mode); }

int fileno(FILE* file) { return ::fileno(file); }

int close(int fd) { return ::close(fd); }

}  // namespace os
}  // namespace tblt
