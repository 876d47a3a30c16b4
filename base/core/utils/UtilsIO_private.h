/* Helpers shared by the formatted printers (UtilsIO, OStream). */
#ifndef TESK_BASE_CORE_UTILS_UTILSIO_PRIVATE_H
#define TESK_BASE_CORE_UTILS_UTILSIO_PRIVATE_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "base/core/utils/UtilsIO.h"

/* Prints the node into a new text with the installed node printer (null
   when printing failed). A missing printer or a missing hook is an internal
   error reported in the name of the caller (exit code 4). */
char* utils_io_sprint_node(MasterPrinter_ptr printer, node_ptr node,
                           const char* caller);

/* Takes the one argument of a classified conversion from the list and hands
   it, with its proper type, to print (a callable taking the value). An
   unsupported pairing of class and modifier is an impossible case reported
   in the name of the caller (exit code 4). Returns what print returns. */
template <typename Print>
int utils_io_print_arg(int param_class, int modifier, va_list* args,
                       const char* caller, Print print) {
  const bool plain = modifier == UTILS_IO_MOD_NONE;
  switch (param_class) {
    case UTILS_IO_PARAM_INT:
      switch (modifier) {
        case UTILS_IO_MOD_NONE:
        case UTILS_IO_MOD_SHORT:
        case UTILS_IO_MOD_CHAR:
          return print(va_arg(*args, int));
        case UTILS_IO_MOD_SIZE:
          return print((size_t)va_arg(*args, int64_t));
        case UTILS_IO_MOD_LONG:
          return print((long)va_arg(*args, int64_t));
        case UTILS_IO_MOD_LONG_LONG:
          return print((long long)va_arg(*args, int64_t));
        default:
          break;
      }
      break;
    case UTILS_IO_PARAM_CHAR:
      if (plain) return print(va_arg(*args, int));
      break;
    case UTILS_IO_PARAM_STRING:
      if (plain) return print(va_arg(*args, const char*));
      break;
    case UTILS_IO_PARAM_POINTER:
      if (plain) return print(va_arg(*args, void*));
      break;
    case UTILS_IO_PARAM_DOUBLE:
      if (plain) return print(va_arg(*args, double));
      if (modifier == UTILS_IO_MOD_LONG_DOUBLE) {
        return print(va_arg(*args, long double));
      }
      break;
    default:
      break;
  }
  error_unreachable_code_msg_fn(caller);
}

/* Walks the format: plain characters go to sink.put_char, "%%" to
   sink.put_percent, the text of a "%N" node to sink.put_text (null when the
   printer failed), and every other conversion, classified, to
   sink.put_conversion (conversion text, class, modifier, argument list,
   caller). Failures are reported in the name of the caller. */
template <typename Sink>
void utils_io_walk(MasterPrinter_ptr printer, const char* fmt, va_list* args,
                   const char* caller, Sink& sink) {
  const char* p = fmt;
  while (*p != '\0') {
    if (*p != '%') {
      sink.put_char(*p);
      p += 1;
    }
    else if (p[1] == '%') {
      sink.put_percent();
      p += 2;
    }
    else if (p[1] == 'N') {
      const node_ptr node = va_arg(*args, node_ptr);
      char* text = utils_io_sprint_node(printer, node, caller);
      sink.put_text(text);
      Mem_free(text);
      p += 2;
    }
    else {
      int param_class = 0;
      int modifier = 0;
      const int len = UtilsIO_get_param_len(p, &param_class, &modifier);
      const std::string conv(p, (size_t)len);
      sink.put_conversion(conv.c_str(), param_class, modifier, args, caller);
      p += len;
    }
  }
}

#endif
