/* Formatted printing with expression nodes. */
#include "base/core/utils/UtilsIO.h"

#include <string.h>

#include <algorithm>
#include <string>

#include "base/core/utils/UtilsIO_private.h"

static UtilsIO_SprintNode utils_io_sprint_node_hook = NULL;

void UtilsIO_set_sprint_node_hook(UtilsIO_SprintNode hook) {
  utils_io_sprint_node_hook = hook;
}

UtilsIO_SprintNode UtilsIO_get_sprint_node_hook(void) {
  return utils_io_sprint_node_hook;
}

static UtilsIO_FprintNode utils_io_fprint_node_hook = NULL;

void UtilsIO_set_fprint_node_hook(UtilsIO_FprintNode hook) {
  utils_io_fprint_node_hook = hook;
}

int UtilsIO_fprint_node(MasterPrinter_ptr printer, FILE* out, node_ptr node) {
  if (utils_io_fprint_node_hook == NULL) {
    fflush(stdout);
    fprintf(stderr, "\n*** internal error ***\n%s\n",
            "a node printed before a printer of expression nodes was installed");
    error_unreachable_code_msg_fn(__func__);
  }
  return utils_io_fprint_node_hook(printer, out, node);
}

char* utils_io_sprint_node(MasterPrinter_ptr printer, node_ptr node,
                           const char* caller) {
  if (utils_io_sprint_node_hook == NULL || printer == NULL) {
    fflush(stdout);
    fprintf(stderr, "\n*** internal error ***\n%s\n",
            utils_io_sprint_node_hook == NULL
                ? "\"%N\" used before a printer of expression nodes was installed"
                : "\"%N\" used without a printer of expression nodes");
    error_unreachable_code_msg_fn(caller);
  }
  return utils_io_sprint_node_hook(printer, node);
}

int UtilsIO_get_param_len(const char* fmt, int* param_class, int* modifier) {
  int mod = UTILS_IO_MOD_NONE;
  for (int i = 1;; ++i) {
    int cls = 0;
    switch (fmt[i]) {
      case 'h': mod = (mod == UTILS_IO_MOD_SHORT) ? UTILS_IO_MOD_CHAR : UTILS_IO_MOD_SHORT; break;
      case 'l': mod = (mod == UTILS_IO_MOD_LONG) ? UTILS_IO_MOD_LONG_LONG : UTILS_IO_MOD_LONG; break;
      case 'L': mod = UTILS_IO_MOD_LONG_DOUBLE; break;
      case 'z': mod = UTILS_IO_MOD_SIZE; break;
      case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
        cls = UTILS_IO_PARAM_INT;
        break;
      case 'c': cls = UTILS_IO_PARAM_CHAR; break;
      case 's': cls = UTILS_IO_PARAM_STRING; break;
      case 'p': cls = UTILS_IO_PARAM_POINTER; break;
      case 'e': case 'f': case 'g': case 'E': case 'F': case 'G':
        cls = UTILS_IO_PARAM_DOUBLE;
        break;
      case 'N': case 'j': case 'n': case '\0':
        error_unreachable_code_msg_fn("UtilsIO_get_param_len");
      default:
        break; /* flags, digits, '.', '*' and the like belong to the conversion */
    }
    if (cls != 0) {
      *param_class = cls;
      *modifier = mod;
      return i + 1;
    }
  }
}

namespace {

/* Writes to a FILE and sums the counts of the writes. */
struct FileSink {
  FILE* stream;
  int count;

  void put_char(char c) { count += fprintf(stream, "%c", c); }
  void put_percent() { count += fprintf(stream, "%%"); }
  void put_text(const char* text) {
    if (text != NULL) count += fprintf(stream, "%s", text);
  }
  void put_conversion(const char* conv, int cls, int mod, va_list* args,
                      const char* caller) {
    count += utils_io_print_arg(cls, mod, args, caller,
                                [&](auto v) { return fprintf(stream, conv, v); });
  }
};

/* Fills a buffer of the given size (at most size - 1 characters and the
   terminator) and counts the length of the complete output. */
struct BufferSink {
  char* buf;
  size_t size;
  size_t len;
  int count;

  void append(const char* text, size_t n) {
    if (size > 0 && len < size - 1) {
      const size_t take = std::min(n, size - 1 - len);
      memcpy(buf + len, text, take);
      len += take;
      buf[len] = '\0';
    }
    count += (int)n;
  }
  void put_char(char c) { append(&c, 1); }
  void put_percent() { append("%", 1); }
  void put_text(const char* text) {
    if (text != NULL) append(text, strlen(text));
  }
  void put_conversion(const char* conv, int cls, int mod, va_list* args,
                      const char* caller) {
    std::string text;
    utils_io_print_arg(cls, mod, args, caller, [&](auto v) {
      const int n = snprintf(NULL, 0, conv, v);
      if (n > 0) {
        text.resize((size_t)n + 1);
        snprintf(&text[0], text.size(), conv, v);
        text.resize((size_t)n);
      }
      return n;
    });
    append(text.data(), text.size());
  }
};

} /* namespace */

int UtilsIO_node_vfprintf(MasterPrinter_ptr printer, FILE* stream,
                          const char* fmt, va_list args) {
  FileSink sink{stream, 0};
  va_list ap;
  va_copy(ap, args);
  utils_io_walk(printer, fmt, &ap, "UtilsIO_node_vfprintf", sink);
  va_end(ap);
  return sink.count;
}

int UtilsIO_node_fprintf(MasterPrinter_ptr printer, FILE* stream,
                         const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const int res = UtilsIO_node_vfprintf(printer, stream, fmt, args);
  va_end(args);
  return res;
}

int UtilsIO_node_vsnprintf(MasterPrinter_ptr printer, char* buf, size_t size,
                           const char* fmt, va_list args) {
  BufferSink sink{buf, size, 0, 0};
  if (size > 0) buf[0] = '\0';
  va_list ap;
  va_copy(ap, args);
  utils_io_walk(printer, fmt, &ap, "UtilsIO_node_vsnprintf", sink);
  va_end(ap);
  return sink.count;
}

int UtilsIO_node_snprintf(MasterPrinter_ptr printer, char* buf, size_t size,
                          const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const int res = UtilsIO_node_vsnprintf(printer, buf, size, fmt, args);
  va_end(args);
  return res;
}
