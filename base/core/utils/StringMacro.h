/* Symbolic macros expanded in file-name templates ("@k" -> "12"). */
#ifndef TESK_BASE_CORE_UTILS_STRINGMACRO_H
#define TESK_BASE_CORE_UTILS_STRINGMACRO_H

#include <stddef.h>

/* Kinds of macro values; any other kind is taken as a text. */
enum StringMacroKind {
  STRING_MACRO_TEXT = 0,
  STRING_MACRO_INT = 1,
  STRING_MACRO_DOUBLE = 2,
  STRING_MACRO_NOT_ALLOWED = 4
};

typedef struct StringMacro_TAG {
  const char* symbol; /* the text to replace, e.g. "@k" */
  int kind;           /* a StringMacroKind */
  union {
    int i;
    double d;
    const char* s;
  } value;
  const char* format; /* printf format of the value, e.g. "%d" */
} StringMacro;
typedef StringMacro* StringMacro_ptr;

/* Replaces in place every occurrence of the macro's symbol in the text (a
   buffer of size bytes) by the macro's formatted value; inserted text is not
   expanded again. A value longer than 255 characters, or a result that does
   not fit the buffer, ends the run with "String buffer overflow" (exit code
   5); a macro of kind STRING_MACRO_NOT_ALLOWED ends it as an impossible case
   (exit code 4). */
void apply_string_macro_expansion(const StringMacro* macro, char* text, size_t size);

#endif
