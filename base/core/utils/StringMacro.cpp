/* Symbolic macros expanded in file-name templates. */
#include "base/core/utils/StringMacro.h"

#include <stdio.h>
#include <string.h>

#include "base/core/utils/utils.h"

/* Every expansion formats its value into this one buffer. */
static char string_macro_buffer[256];

/* Formats the macro's value into the expansion buffer; returns its length. */
static size_t string_macro_format(const StringMacro* macro)
{
  int n;
  switch (macro->kind) {
  case STRING_MACRO_INT:
    n = snprintf(string_macro_buffer, sizeof(string_macro_buffer), macro->format,
                 macro->value.i);
    break;
  case STRING_MACRO_DOUBLE:
    n = snprintf(string_macro_buffer, sizeof(string_macro_buffer), macro->format,
                 macro->value.d);
    break;
  case STRING_MACRO_NOT_ALLOWED:
    error_unreachable_code_msg_fn("apply_string_macro_expansion");
  default:
    n = snprintf(string_macro_buffer, sizeof(string_macro_buffer), macro->format,
                 macro->value.s);
    break;
  }
  Utils_check_snprintf(n, (long)sizeof(string_macro_buffer), __FILE__, __LINE__,
                       "apply_string_macro_expansion");
  return (size_t)n;
}

void apply_string_macro_expansion(const StringMacro* macro, char* text, size_t size)
{
  const size_t symbol_len = strlen(macro->symbol);
  if (symbol_len == 0) return;
  char* pos = strstr(text, macro->symbol);
  if (pos == NULL) return;

  size_t len = strlen(text);
  while (pos != NULL) {
    const size_t value_len = string_macro_format(macro);
    const size_t new_len = len - symbol_len + value_len;
    if (new_len >= size) {
      Utils_buffer_overflow(__FILE__, __LINE__, "apply_string_macro_expansion");
    }
    char* rest = pos + symbol_len;
    memmove(pos + value_len, rest, strlen(rest) + 1);
    memcpy(pos, string_macro_buffer, value_len);
    len = new_len;
    pos = strstr(pos + value_len, macro->symbol);
  }
}
