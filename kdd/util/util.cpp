#include "kdd/util/util.h"

#include <limits.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>

Mem_oom_hook Mem_out_of_memory_hook = Mem_out_of_memory;

static inline size_t mem_adjust(size_t size) { return size == 0 ? 8 : size; }

void* Mem_alloc(size_t size)
{
  size = mem_adjust(size);
  void* p = malloc(size);
  if (p == NULL && Mem_out_of_memory_hook != NULL) {
    Mem_out_of_memory_hook((uint64_t)size);
  }
  return p;
}

void* Mem_realloc(void* ptr, size_t size)
{
  if (ptr == NULL) return Mem_alloc(size);
  size = mem_adjust(size);
  void* p = realloc(ptr, size);
  if (p == NULL && Mem_out_of_memory_hook != NULL) {
    Mem_out_of_memory_hook((uint64_t)size);
  }
  return p;
}

void Mem_free(void* ptr) { free(ptr); }

char* Mem_strdup(const char* text)
{
  if (text == NULL) return NULL;
  size_t len = strlen(text);
  char* res = (char*)Mem_alloc(len + 1);
  if (res != NULL) memcpy(res, text, len + 1);
  return res;
}

void Mem_out_of_memory(uint64_t size)
{
  fflush(stdout);
  fprintf(stderr, "\nout of memory allocating %lu bytes\n", (unsigned long)size);
  exit(1);
}

void Util_unreachable(const char* file, int line, const char* func)
{
  fflush(stdout);
  fprintf(stderr, "%s:%d:%s: reached invalid code\n", file, line, func);
  exit(4);
}

void Util_assert_failed(const char* cond, const char* file, int line, const char* func)
{
  fflush(stdout);
  fprintf(stderr, "%s:%d:%s: assertion failed: %s\n", file, line, func, cond);
  exit(4);
}

static int64_t rusage_user_ms(int who)
{
  struct rusage ru;
  if (getrusage(who, &ru) != 0) return 0;
  return (int64_t)ru.ru_utime.tv_sec * 1000 + (int64_t)ru.ru_utime.tv_usec / 1000;
}

int64_t Util_cpu_time(void)
{
  return rusage_user_ms(RUSAGE_SELF) + rusage_user_ms(RUSAGE_CHILDREN);
}

uint64_t Util_get_soft_data_limit(void)
{
  struct rlimit rl;
  const uint64_t fallback = 67108864ULL;
  if (getrlimit(RLIMIT_DATA, &rl) != 0) return fallback;
  if (rl.rlim_cur == RLIM_INFINITY) return fallback;
  return (uint64_t)rl.rlim_cur;
}

/* Linker-provided region ends of the running image. */
extern "C" {
extern char etext, edata, end;
}

static long rounded_k(unsigned long v) { return (long)((double)v / 1024.0 + 0.5); }

static int limit_k(rlim_t v)
{
  if (v == RLIM_INFINITY) return -1; /* shown as -1K: unlimited */
  double k = (double)v / 1024.0 + 0.5;
  if (k > (double)INT_MAX) return INT_MAX;
  return (int)k;
}

void Util_print_cpu_stats(FILE* fp)
{
  char hostname[256];
  if (gethostname(hostname, sizeof(hostname)) != 0) hostname[0] = '\0';
  hostname[sizeof(hostname) - 1] = '\0';

  struct rusage ru;
  memset(&ru, 0, sizeof(ru));
  getrusage(RUSAGE_SELF, &ru);
  struct rlimit rl;
  rl.rlim_cur = rl.rlim_max = RLIM_INFINITY;
  getrlimit(RLIMIT_DATA, &rl);
  unsigned long brk_now = (unsigned long)sbrk(0);

  double user = (double)ru.ru_utime.tv_sec + (double)ru.ru_utime.tv_usec / 1000000.0;
  double sys = (double)ru.ru_stime.tv_sec + (double)ru.ru_stime.tv_usec / 1000000.0;
  double ticks = (user + sys) * 100.0;
  if (ticks == 0) ticks = 0.001;

  unsigned long text_end = (unsigned long)&etext;
  unsigned long data_end = (unsigned long)&edata;
  unsigned long bss_end = (unsigned long)&end;
  long init_k = rounded_k(data_end - text_end);
  long uninit_k = rounded_k(bss_end - data_end);
  long sbrk_k = brk_now >= bss_end ? rounded_k(brk_now - bss_end) : 0;

  fprintf(fp, "Runtime Statistics\n");
  fprintf(fp, "------------------\n");
  fprintf(fp, "Machine name: %s\n", hostname);
  fprintf(fp, "User time   %6.3f seconds\n", user);
  fprintf(fp, "System time %6.3f seconds\n\n", sys);
  fprintf(fp, "Average resident text size       = %5dK\n", (int)((double)ru.ru_ixrss / ticks + 0.5));
  fprintf(fp, "Average resident data+stack size = %5dK\n",
          (int)((double)(ru.ru_idrss + ru.ru_isrss) / ticks + 0.5));
  fprintf(fp, "Maximum resident size            = %5ldK\n\n", ru.ru_maxrss / 2);
  fprintf(fp, "Virtual text size                = %5ldK\n", rounded_k(text_end));
  fprintf(fp, "Virtual data size                = %5ldK\n", init_k + uninit_k + sbrk_k);
  fprintf(fp, "    data size initialized        = %5ldK\n", init_k);
  fprintf(fp, "    data size uninitialized      = %5ldK\n", uninit_k);
  fprintf(fp, "    data size sbrk               = %5ldK\n", sbrk_k);
  fprintf(fp, "Virtual memory limit             = %5dK (%dK)\n\n", limit_k(rl.rlim_cur),
          limit_k(rl.rlim_max));
  fprintf(fp, "Major page faults = %ld\n", ru.ru_majflt);
  fprintf(fp, "Minor page faults = %ld\n", ru.ru_minflt);
  fprintf(fp, "Swaps = %ld\n", ru.ru_nswap);
  fprintf(fp, "Input blocks = %ld\n", ru.ru_inblock);
  fprintf(fp, "Output blocks = %ld\n", ru.ru_oublock);
  fprintf(fp, "Context switch (voluntary) = %ld\n", ru.ru_nvcsw);
  fprintf(fp, "Context switch (involuntary) = %ld\n", ru.ru_nivcsw);
}

char* Util_tilde_expand(const char* fname)
{
  size_t n = strlen(fname);
  size_t room = n + 512;
  std::string result;
  if (fname[0] != '~') {
    result.assign(fname, n < room - 1 ? n : room - 1);
    return Mem_strdup(result.c_str());
  }

  const char* p = fname + 1;
  size_t ulen = 0;
  while (p[ulen] != '\0' && p[ulen] != '/' && p[ulen] != '\\') ulen++;
  std::string user(p, ulen);

  std::string expansion;
  const char* home = getenv("HOME");
  if (home != NULL) {
    if (ulen == 0) {
      expansion.assign(home, strnlen(home, 255));
    }
    else {
      std::string h(home);
      size_t stop = h.size();
      while (stop > 0 && h[stop - 1] == '/') stop--;
      size_t slash = h.rfind('/', stop == 0 ? 0 : stop - 1);
      std::string parent = (slash == std::string::npos || stop == 0) ? std::string()
                                                                     : h.substr(0, slash + 1);
      expansion = parent + user;
      if (expansion.size() > 255) expansion.resize(255);
    }
  }

  const char* rest = fname;
  if (!expansion.empty()) {
    result = expansion;
    room -= expansion.size();
    rest = fname + 1 + ulen;
  }
  size_t rlen = strlen(rest);
  result.append(rest, rlen < room - 1 ? rlen : room - 1);
  return Mem_strdup(result.c_str());
}
