/* The process-wide tool data record and the core banner. */
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "base/core/cinit/cinit.h"
#include "base/core/utils/ErrorMgr.h"

#define KAVLO_CORE_NAME "Kavlo"
#define KAVLO_CORE_VERSION "2.7.0"
#define KAVLO_CORE_BUILD_DATE "Mon Oct 26 08:35:07 2026"
#define KAVLO_CORE_EMAIL "kavlo-users@kavlo.example.org"
#define KAVLO_CORE_WEBSITE "https://kavlo.example.org"
#define KAVLO_CORE_BUG_ADDRESS "kavlo-bugs@kavlo.example.org"
#define KAVLO_CORE_DEFAULT_LIBRARY_PATH "/usr/share/kavlo"
#define KDD_VERSION "2.4.1"

typedef struct KavloCoreData_TAG {
  char* tool_name;
  char* tool_rc_file_name;
  char* tool_version;
  char* build_date;
  char* prompt_string;
  char* email;
  char* website;
  char* bug_report_message;
  char* linked_addons;
  char* library_name;
  char* library_version;
  char* library_build_date;
  char* library_email;
  char* library_website;
  char* library_bug_report_message;
  KavloCore_banner_fun banner_print_fun;
  KavloCore_batch_fun batch_fun;
  KavloCore_reset_fun reset_fun;
  hash_ptr cmd_line_options;
  UStringMgr_ptr string_mgr;
} KavloCoreData;

static KavloCoreData* kavlo_core_data = NULL;

KavloCoreData_ptr KavloCore_get_tool_data(void)
{
  if (kavlo_core_data == NULL) {
    kavlo_core_data = ALLOC(KavloCoreData, 1);
    memset(kavlo_core_data, 0, sizeof(KavloCoreData));
    kavlo_core_data->cmd_line_options = new_assoc();
    kavlo_core_data->string_mgr = UStringMgr_create();
    /* The packages below the tool data read it through these. */
    ErrorMgr_set_bug_report_hook(KavloCore_get_bug_report_message);
    opt_set_library_path_hook(KavloCore_get_library_path);
  }
  return kavlo_core_data;
}

/* Replaces an owned text with a copy of the given one. */
static void cinit_set_text(char** field, const char* text)
{
  char* copy = Mem_strdup(text);
  Mem_free(*field);
  *field = copy;
}

static std::string cinit_bug_report_line(const char* address)
{
  return std::string("Please report bugs to <") + address + ">.";
}

void cinit_data_set_core_defaults(void)
{
  KavloCoreData_ptr d = KavloCore_get_tool_data();
  KavloCore_set_tool_name(KAVLO_CORE_NAME);
  cinit_set_text(&d->library_name, KAVLO_CORE_NAME);
  cinit_set_text(&d->tool_version, KAVLO_CORE_VERSION);
  cinit_set_text(&d->library_version, KAVLO_CORE_VERSION);
  cinit_set_text(&d->build_date, KAVLO_CORE_BUILD_DATE);
  cinit_set_text(&d->library_build_date, KAVLO_CORE_BUILD_DATE);
  cinit_set_text(&d->prompt_string, KAVLO_CORE_NAME " > ");
  cinit_set_text(&d->email, KAVLO_CORE_EMAIL);
  cinit_set_text(&d->website, KAVLO_CORE_WEBSITE);
  cinit_set_text(&d->library_email, KAVLO_CORE_EMAIL);
  cinit_set_text(&d->library_website, KAVLO_CORE_WEBSITE);
  std::string bug = cinit_bug_report_line(KAVLO_CORE_BUG_ADDRESS);
  cinit_set_text(&d->bug_report_message, bug.c_str());
  cinit_set_text(&d->library_bug_report_message, bug.c_str());
  cinit_set_text(&d->linked_addons, "pelorm");
  d->banner_print_fun = KavloCore_print_core_banner;
}

void KavloCore_free_tool_data(void)
{
  KavloCoreData* d = kavlo_core_data;
  if (d == NULL) return;
  char** texts[] = {&d->tool_name,          &d->tool_rc_file_name,   &d->tool_version,
                    &d->build_date,         &d->prompt_string,       &d->email,
                    &d->website,            &d->bug_report_message,  &d->linked_addons,
                    &d->library_name,       &d->library_version,     &d->library_build_date,
                    &d->library_email,      &d->library_website,     &d->library_bug_report_message};
  for (char** t : texts) Mem_free(*t);
  KavloCore_free_cmd_line_options();
  free_assoc(d->cmd_line_options);
  UStringMgr_destroy(d->string_mgr);
  Mem_free(d);
  kavlo_core_data = NULL;
}

const char* KavloCore_get_tool_name(void) { return KavloCore_get_tool_data()->tool_name; }

void KavloCore_set_tool_name(const char* name)
{
  KavloCoreData_ptr d = KavloCore_get_tool_data();
  cinit_set_text(&d->tool_name, name);
  std::string rc = ".";
  for (const char* p = name; p != NULL && *p != '\0'; p++) {
    rc += isupper((unsigned char)*p) ? (char)tolower((unsigned char)*p) : *p;
  }
  rc += "rc";
  cinit_set_text(&d->tool_rc_file_name, rc.c_str());
}

const char* KavloCore_get_tool_rc_file_name(void) { return KavloCore_get_tool_data()->tool_rc_file_name; }

#define CINIT_TEXT_FIELD(field)                                                   \
  const char* KavloCore_get_##field(void) { return KavloCore_get_tool_data()->field; } \
  void KavloCore_set_##field(const char* v) { cinit_set_text(&KavloCore_get_tool_data()->field, v); }

CINIT_TEXT_FIELD(tool_version)
CINIT_TEXT_FIELD(build_date)
CINIT_TEXT_FIELD(prompt_string)
CINIT_TEXT_FIELD(email)
CINIT_TEXT_FIELD(website)
CINIT_TEXT_FIELD(bug_report_message)
CINIT_TEXT_FIELD(linked_addons)
CINIT_TEXT_FIELD(library_name)
CINIT_TEXT_FIELD(library_build_date)
CINIT_TEXT_FIELD(library_email)
CINIT_TEXT_FIELD(library_website)

const char* KavloCore_get_library_version(void) { return KavloCore_get_tool_data()->library_version; }
const char* KavloCore_get_library_bug_report_message(void)
{
  return KavloCore_get_tool_data()->library_bug_report_message;
}

void KavloCore_set_banner_print_fun(KavloCore_banner_fun fun) { KavloCore_get_tool_data()->banner_print_fun = fun; }
KavloCore_banner_fun KavloCore_get_banner_print_fun(void) { return KavloCore_get_tool_data()->banner_print_fun; }
void KavloCore_set_batch_fun(KavloCore_batch_fun fun) { KavloCore_get_tool_data()->batch_fun = fun; }
KavloCore_batch_fun KavloCore_get_batch_fun(void) { return KavloCore_get_tool_data()->batch_fun; }
void KavloCore_set_reset_fun(KavloCore_reset_fun fun) { KavloCore_get_tool_data()->reset_fun = fun; }
KavloCore_reset_fun KavloCore_get_reset_fun(void) { return KavloCore_get_tool_data()->reset_fun; }

hash_ptr KavloCore_get_cmd_line_options(void) { return KavloCore_get_tool_data()->cmd_line_options; }
UStringMgr_ptr KavloCore_get_tool_string_mgr(void) { return KavloCore_get_tool_data()->string_mgr; }

static const char* cinit_or_null(const char* s) { return s != NULL ? s : "(null)"; }

char* CInit_KavloReadVersion(void)
{
  const char* name = cinit_or_null(KavloCore_get_tool_name());
  const char* version = cinit_or_null(KavloCore_get_tool_version());
  const char* date = cinit_or_null(KavloCore_get_build_date());
  size_t size = strlen(name) + strlen(version) + strlen(date) + 20;
  char* buf = ALLOC(char, size);
  int n = snprintf(buf, size, "%s %s (compiled on %s)", name, version, date);
  if (n < 0) {
    fprintf(stderr, "%s:%d:%s: Error in buffer writing", "core/cinit/cinitVers", __LINE__, __func__);
    exit(5);
  }
  if ((size_t)n >= size) {
    fprintf(stderr, "%s:%d:%s: String buffer overflow", "core/cinit/cinitVers", __LINE__, __func__);
    exit(5);
  }
  return buf;
}

char* KavloCore_get_library_path(void)
{
  std::string var;
  for (const char* p = cinit_or_null(KavloCore_get_tool_name()); *p != '\0'; p++) {
    var += (char)toupper((unsigned char)*p);
  }
  var += "_LIBRARY_PATH";
  const char* value = getenv(var.c_str());
  return Util_tilde_expand(value != NULL ? value : KAVLO_CORE_DEFAULT_LIBRARY_PATH);
}

static void cinit_print_library_block(FILE* file)
{
  const char* tool = cinit_or_null(KavloCore_get_tool_name());
  const char* lib = cinit_or_null(KavloCore_get_library_name());
  fprintf(file, "*** This version of %s is linked to %s %s.\n", tool, lib,
          cinit_or_null(KavloCore_get_library_version()));
  fprintf(file, "*** For more information on %s see <%s>\n", lib,
          cinit_or_null(KavloCore_get_library_website()));
  fprintf(file, "*** or email to <%s>.\n", cinit_or_null(KavloCore_get_library_email()));
  fprintf(file, "*** Copyright (c) 2010-2026, the Kavlo developers\n\n");
}

static void cinit_print_dd_and_sat_blocks(FILE* file)
{
  const char* tool = cinit_or_null(KavloCore_get_tool_name());
  fprintf(file, "*** This version of %s is linked to the KDD library version %s\n", tool,
          KDD_VERSION);
  fprintf(file, "*** Copyright (c) 2010-2026, the KDD developers\n\n");

  fprintf(file, "*** This version of %s is linked to the MiniSat SAT solver. \n", tool);
  fprintf(file, "*** See http://minisat.se/MiniSat.html\n");
  fprintf(file, "*** Copyright (c) 2003-2006, Niklas Een, Niklas Sorensson\n");
  fprintf(file, "*** Copyright (c) 2007-2010, Niklas Sorensson\n\n");
}

void KavloCore_print_banner(FILE* file, boolean print_library_block)
{
  const char* tool = cinit_or_null(KavloCore_get_tool_name());
  fprintf(file, "*** This is %s %s (compiled on %s)\n", tool,
          cinit_or_null(KavloCore_get_tool_version()), cinit_or_null(KavloCore_get_build_date()));
  const char* addons = KavloCore_get_linked_addons();
  if (addons != NULL && addons[0] != '\0') fprintf(file, "*** Enabled addons are: %s\n", addons);
  fprintf(file, "*** For more information on %s see <%s>\n", tool,
          cinit_or_null(KavloCore_get_website()));
  fprintf(file, "*** or email to <%s>.\n", cinit_or_null(KavloCore_get_email()));
  fprintf(file, "*** %s\n\n", cinit_or_null(KavloCore_get_bug_report_message()));
  fprintf(file, "*** Copyright (c) 2010-2026, the Kavlo developers\n\n");

  if (print_library_block) cinit_print_library_block(file);
  cinit_print_dd_and_sat_blocks(file);
  fflush(NULL);
}

void KavloCore_print_linked_blocks(FILE* file)
{
  cinit_print_library_block(file);
  cinit_print_dd_and_sat_blocks(file);
}

void KavloCore_print_core_banner(FILE* file) { KavloCore_print_banner(file, false); }

boolean CInit_is_release_build(void) { return true; }
