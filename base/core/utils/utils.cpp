/* String, number, path and file utilities of the core. */
#include "base/core/utils/utils.h"

#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>


/* ------------------------------------------------------- buffer checks */

void Utils_buffer_overflow(const char* file, int line, const char* func)
{
  fflush(stdout);
  fprintf(stderr, "%s:%d:%s: String buffer overflow", file, line, func);
  exit(5);
}

void Utils_check_snprintf(int n, long size, const char* file, int line,
                          const char* func)
{
  if (n < 0) {
    fflush(stdout);
    fprintf(stderr, "%s:%d:%s: Error in buffer writing", file, line, func);
    exit(5);
  }
  if ((long)n >= size) Utils_buffer_overflow(file, line, func);
}

/* ---------------------------------------------------------------- numbers */

/* True when only blanks and tabs remain from p to the end of the text. */
static bool utils_only_blanks_follow(const char* p)
{
  while (*p == ' ' || *p == '\t') ++p;
  return *p == '\0';
}

/* Parses a base-10 long that must make up the whole text but for blanks
   and tabs. False when there is no number or junk follows it; *overflow
   tells whether the number was out of the range of a long. */
static bool utils_parse_whole_long(const char* text, long* value, bool* overflow)
{
  if (text == NULL) return false;
  char* end = NULL;
  errno = 0;
  long v = strtol(text, &end, 10);
  if (end == text || !utils_only_blanks_follow(end)) return false;
  *overflow = errno == ERANGE;
  *value = v;
  return true;
}

int Utils_str_to_int(const char* text, int* value)
{
  long v = 0;
  bool overflow = false;
  if (!utils_parse_whole_long(text, &v, &overflow)) return 1;
  *value = (int)(unsigned long)v; /* truncated to 32 bits */
  return (overflow || v > INT_MAX || v < INT_MIN) ? 1 : 0;
}

int Utils_str_to_long(const char* text, long* value)
{
  long v = 0;
  bool overflow = false;
  if (!utils_parse_whole_long(text, &v, &overflow) || overflow) return 1;
  *value = v;
  return 0;
}

int Utils_strtoint(const char* text, char** end, int* value)
{
  char* stop = NULL;
  errno = 0;
  long v = strtol(text, &stop, 10);
  if (end != NULL) *end = stop;
  if (errno == ERANGE && (v == LONG_MAX || v == LONG_MIN)) return 1;
  if (errno != 0 && v == 0) return 1;
  if (v > INT_MAX || v < INT_MIN) return 1;
  *value = (int)v;
  return 0;
}

int Utils_int_text_size(int x)
{
  if (x > 0) return (int)(ceil(log10((double)x)) + 2);
  /* Zero and negative numbers: sign, digits and terminator. */
  int size = 2; /* one digit and the terminator */
  if (x < 0) ++size;
  for (long v = labs((long)x); v >= 10; v /= 10) ++size;
  return size;
}

char* Utils_int_to_str(int number)
{
  int size = Utils_int_text_size(number);
  char* text = ALLOC(char, size);
  int n = snprintf(text, (size_t)size, "%d", number);
  SNPRINTF_CHECK(n, size);
  return text;
}

int Utils_bit_length(uint64_t x)
{
  int bits = 1;
  while (x > 1) {
    x >>= 1;
    ++bits;
  }
  return bits;
}

int Utils_int_ptr_compare(const void* a, const void* b)
{
  return *(const int*)a - *(const int*)b;
}

/* ------------------------------------------------------------------ texts */

int Utils_strcasecmp(const char* a, const char* b) { return strcasecmp(a, b); }

char* Utils_str_toupper(char* text)
{
  for (char* p = text; *p != '\0'; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = (char)(*p - 'a' + 'A');
  }
  return text;
}

boolean Utils_is_string_null_or_empty(const char* text)
{
  return text == NULL || *text == '\0';
}

void Utils_fprint_xml_escaped(const char* text, FILE* file)
{
  if (text == NULL) return;
  for (const char* p = text; *p != '\0'; ++p) {
    unsigned char c = (unsigned char)*p;
    if (c >= 9 && c <= 33) fprintf(file, "&#%03d;", c);
    else if (c == '"') fputs("&quot;", file);
    else if (c == '&') fputs("&amp;", file);
    else if (c == '\'') fputs("&apos;", file);
    else if (c == '<') fputs("&lt;", file);
    else if (c == '>') fputs("&gt;", file);
    else fputc(c, file);
  }
}

/* ------------------------------------------------------- paths and files */

/* Copies n bytes of src into the buffer of the given size, cut to fit, and
   terminates it. */
static void utils_copy_bounded(char* buffer, size_t size, const char* src, size_t n)
{
  if (size == 0) return;
  if (n > size - 1) n = size - 1;
  memcpy(buffer, src, n);
  buffer[n] = '\0';
}

const char* Utils_strip_path(const char* path)
{
  const char* slash = strrchr(path, '/');
  return slash == NULL ? path : slash + 1;
}

void Utils_strip_path_and_extension(const char* path, char* buffer, size_t size)
{
  const char* name = Utils_strip_path(path);
  const char* dot = strrchr(name, '.');
  size_t n = dot == NULL ? strlen(name) : (size_t)(dot - name);
  utils_copy_bounded(buffer, size, name, n);
}

void Utils_get_dirname(const char* path, char* buffer, size_t size)
{
  const char* slash = strrchr(path, '/');
  size_t n = slash == NULL ? 0 : (size_t)(slash - path);
  utils_copy_bounded(buffer, size, path, n);
}

boolean Utils_file_exists(const char* path) { return access(path, F_OK) == 0; }

FILE* Utils_file_open_for_reading(const char* path)
{
  FILE* file = fopen(path, "r");
  if (file == NULL) return NULL;
  struct stat info;
  if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    fclose(file);
    errno = EISDIR;
    return NULL;
  }
  return file;
}

boolean Utils_file_is_writable(const char* path)
{
  FILE* f = fopen(path, "a");
  if (f == NULL) return false;
  fclose(f);
  return true;
}

boolean Utils_file_is_executable(const char* path) { return access(path, X_OK) == 0; }

boolean Utils_files_are_the_same(const char* path1, const char* path2)
{
  struct stat s1, s2;
  if (stat(path1, &s1) != 0 || stat(path2, &s2) != 0) return false;
  return s1.st_ino == s2.st_ino;
}

boolean Utils_copy_stream(FILE* in, FILE* out)
{
  char chunk[1024];
  for (;;) {
    size_t n = fread(chunk, 1, sizeof(chunk), in);
    if (n == 0) return true;
    if (fwrite(chunk, 1, n, out) < n) return false;
  }
}

boolean Utils_dir_contains_file(const char* name, const char* directory)
{
  DIR* dir = opendir(directory);
  if (dir == NULL) return false;
  boolean found = false;
  for (struct dirent* e = readdir(dir); e != NULL && !found; e = readdir(dir)) {
    found = strcmp(e->d_name, name) == 0;
  }
  closedir(dir);
  return found;
}

boolean Utils_path_list_contains_file(const char* name, const char* path_list,
                                      const char* separators)
{
  if (path_list == NULL) return false;
  std::string copy(path_list);
  char* save = NULL;
  for (char* dir = strtok_r(&copy[0], separators, &save); dir != NULL;
       dir = strtok_r(NULL, separators, &save)) {
    if (Utils_dir_contains_file(name, dir)) return true;
  }
  return false;
}

/* mkstemp on a new copy of the pattern; the file is kept (closed). Returns
   the copy holding the created name, or null. */
static char* utils_make_temp_file(const std::string& pattern)
{
  char* name = Mem_strdup(pattern.c_str());
  int fd = mkstemp(name);
  if (fd == -1) {
    Mem_free(name);
    return NULL;
  }
  close(fd);
  return name;
}

char* Utils_get_temp_filename_in_dir(const char* directory, const char* templ)
{
  std::string dir;
  if (directory != NULL) {
    dir = directory;
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
  }
  else {
    const char* env = getenv("TEMPDIR");
    dir = env != NULL ? env : "/tmp";
  }
  char* name = utils_make_temp_file(dir + '/' + templ);
  if (name == NULL) name = utils_make_temp_file(templ);
  return name;
}

char* Utils_expand_home(const char* path) { return Util_tilde_expand(path); }
