/* String, number, path and file utilities of the core. */
#ifndef TESK_BASE_CORE_UTILS_UTILS_H
#define TESK_BASE_CORE_UTILS_UTILS_H

#include <stdint.h>
#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/Olist.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/defs.h"
#include "base/core/utils/lsList.h"

/* The node manager of the node package (opaque here). */
typedef struct NodeMgr_TAG* NodeMgr_ptr;

/* ------------------------------------------------------- buffer checks */

/* Checks the result n of an snprintf into a buffer of the given size: a
   negative n prints "%s:%d:%s: Error in buffer writing", an n that does not
   fit prints "%s:%d:%s: String buffer overflow" (file, line, function) on
   the standard error, and both end the run with exit code 5. */
void Utils_check_snprintf(int n, long size, const char* file, int line,
                          const char* func);
#define SNPRINTF_CHECK(n, size) \
  Utils_check_snprintf((n), (long)(size), __FILE__, __LINE__, __func__)

/* "%s:%d:%s: String buffer overflow" on the standard error, exit code 5. */
[[noreturn]] void Utils_buffer_overflow(const char* file, int line, const char* func);

/* ---------------------------------------------------------------- numbers */

/* Parses a base-10 int. Blanks and tabs may surround the number, nothing
   else may follow it. Returns 0 on success. Returns 1 when the text holds no
   number or junk follows it (the int is left untouched), and when the number
   does not fit an int (the int then receives it truncated to 32 bits). */
int Utils_str_to_int(const char* text, int* value);

/* As Utils_str_to_int for a long: 1 on junk or when the number does not fit
   a long (the long is then left untouched). */
int Utils_str_to_long(const char* text, long* value);

/* strtol in base 10 with range checks; *end (when end is not null) receives
   the end of the number. 0 on success (value stored), 1 on overflow of a
   long or of an int. */
int Utils_strtoint(const char* text, char** end, int* value);

/* A new text (Mem_alloc) with the decimal form of the number. */
char* Utils_int_to_str(int number);

/* Bytes that the decimal text of x needs, terminator included:
   ceil(log10(x)) + 2 for a positive x; sign and digits plus the terminator
   otherwise. */
int Utils_int_text_size(int x);

/* Number of bits up to the highest set bit of x; 1 for 0. */
int Utils_bit_length(uint64_t x);

/* *a - *b of two int pointers (a qsort comparison). */
int Utils_int_ptr_compare(const void* a, const void* b);

/* ------------------------------------------------------------------ texts */

int Utils_strcasecmp(const char* a, const char* b);

/* Turns a..z into A..Z in place and returns the text. */
char* Utils_str_toupper(char* text);

boolean Utils_is_string_null_or_empty(const char* text);

/* The unique string of the formatted text, cut to 99 characters. */
UString_ptr Utils_unique_string_printf(UStringMgr_ptr strings, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

/* Writes the text with XML character references: bytes 9 to 33 as
   "&#009;" .. "&#033;", and &quot; &amp; &apos; &lt; &gt;. A null text writes
   nothing. */
void Utils_fprint_xml_escaped(const char* text, FILE* file);

/* ------------------------------------------------------- paths and files */

/* Pointer just after the last "/" of the path (the path when none). */
const char* Utils_strip_path(const char* path);

/* Copies the stripped name without its last "." and what follows into the
   buffer of the given size (the copy is cut to fit). */
void Utils_strip_path_and_extension(const char* path, char* buffer, size_t size);

/* Copies the part before the last "/" into the buffer of the given size
   (empty when there is no "/" or it is the first character). */
void Utils_get_dirname(const char* path, char* buffer, size_t size);

boolean Utils_file_exists(const char* path);
/* fopen(path, "r") for a file to be read to its end: a directory, which
   opens but cannot be read, gives null with errno set to EISDIR. */
FILE* Utils_file_open_for_reading(const char* path);
/* The file can be opened for appending (which creates it when absent). */
boolean Utils_file_is_writable(const char* path);
boolean Utils_file_is_executable(const char* path);
/* Both paths exist and name the same inode. */
boolean Utils_files_are_the_same(const char* path1, const char* path2);

/* Copies in to out to the end of in; false when a write fell short. */
boolean Utils_copy_stream(FILE* in, FILE* out);

/* The directory holds an entry of that name (false when it cannot be
   opened). */
boolean Utils_dir_contains_file(const char* name, const char* directory);

/* One of the directories of the list (split at any of the separator
   characters) holds the name. */
boolean Utils_path_list_contains_file(const char* name, const char* path_list,
                                      const char* separators);

/* Creates a new empty file with a unique name made from the template (which
   must end in XXXXXX) in the directory (one trailing "/" ignored; when null,
   $TEMPDIR or "/tmp"), or from the template alone in the current directory
   when that fails. Returns the new file's path (Mem_alloc, the caller frees
   it), or null when no file could be made. The file is left in place so that
   no other process can take the name; the caller removes it when done. */
char* Utils_get_temp_filename_in_dir(const char* directory, const char* templ);

/* Util_tilde_expand of the path (a new text). */
char* Utils_expand_home(const char* path);

/* ------------------------------------------------------------------ lists */

/* lsDestroy without a delete function. */
void Utils_free_list(lsList list);
/* lsDestroy freeing each item as a list. */
void Utils_free_list_of_lists(lsList list);
/* A CONS list of the elements in the same order (Nil when empty). */
node_ptr Utils_olist_to_node_list(NodeMgr_ptr nodemgr, Olist_ptr list);
/* A new Olist of the non-null elements of a CONS list, in order. */
Olist_ptr Utils_node_list_to_olist(node_ptr list);
/* A new Olist of the tokens of the text split at the separator characters;
   the text is changed and the tokens point into it. Empty for a null text. */
Olist_ptr Utils_str_to_olist(char* text, const char* separators);

/* ----------------------------------------------------------- named timers

   Timers kept in the environment under "hash_timers", keyed by the name
   pointer (not the text): pass the same text object for the same timer. */

void timers_pkg_init(KavloEnv_ptr env);
void timers_pkg_quit(KavloEnv_ptr env);
/* Creates the timer when needed; the answer of Timer_start. */
boolean Utils_start_timer(KavloEnv_ptr env, const char* name);
/* For a name without a timer these do nothing and return false. */
boolean Utils_stop_timer(KavloEnv_ptr env, const char* name);
boolean Utils_reset_timer(KavloEnv_ptr env, const char* name);
/* Prints the timer on the environment's error stream. */
boolean Utils_print_timer(KavloEnv_ptr env, const char* name, const char* text);

#endif
