/* The option table. */
#include "base/core/utils/OptsHandler.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <algorithm>
#include <new>
#include <unordered_map>
#include <vector>

#include "base/core/utils/UStringMgr.h"

/* One possible value of an enumerative or boolean option. */
typedef struct ovl_rec_TAG {
  struct ovl_rec_TAG* next;
  char* name;
  int value;
} ovl_rec;
typedef ovl_rec* ovl_ptr;

typedef struct OptsTrigger_TAG {
  Opts_trigger_fn fn;
  void* arg;
} OptsTrigger;

typedef struct OptionEntry_TAG {
  char* name;
  char* default_value;
  char* value;
  ovl_ptr possible_values;
  boolean is_public;
  Opts_check_fn check;
  Opts_convert_fn convert;
  Option_type type;
  boolean user;
  /* Kept in order of addition: the most recent trigger is the last one. */
  std::vector<OptsTrigger> triggers;
  void* arg;
} OptionEntry;

/* The generator of the iteration in progress: a position in the table. */
typedef struct OptsGen_TAG {
  size_t next;
} OptsGen;

typedef struct OptsHandler_TAG {
  UStringMgr_ptr strings;
  /* From interned name to entry. */
  std::unordered_map<UString_ptr, OptionEntry*> table;
  /* The entries in table order (order of registration). */
  std::vector<OptionEntry*> order;
  OptsGen* gen;
  int name_width;
} OptsHandler;

/* ------------------------------------------------------------ entries */

static OptionEntry* opts_lookup(OptsHandler_ptr self, const char* name)
{
  /* Every name is interned, even one that is not registered. */
  UString_ptr key = UStringMgr_find_string(self->strings, name);
  auto it = self->table.find(key);
  return it == self->table.end() ? NULL : it->second;
}

static char* opts_copy_text(const char* text)
{
  return text == NULL ? NULL : Mem_strdup(text);
}

static ovl_ptr ovl_rec_alloc(const char* name, int value, ovl_ptr next)
{
  ovl_ptr v = ALLOC(ovl_rec, 1);
  if (v == NULL) {
    puts("ovl_rec_alloc: unable to allocate a value record.");
    error_unreachable_code_msg_fn("ovl_rec_alloc");
  }
  v->next = next;
  v->name = Mem_strdup(name);
  v->value = value;
  return v;
}

static void ovl_list_free(ovl_ptr list)
{
  while (list != NULL) {
    ovl_ptr next = list->next;
    Mem_free(list->name);
    Mem_free(list);
    list = next;
  }
}

static OptionEntry* option_alloc(void)
{
  OptionEntry* e = new (std::nothrow) OptionEntry();
  if (e == NULL) {
    puts("option_alloc: unable to allocate option entry.");
    error_unreachable_code_msg_fn("option_alloc");
  }
  return e;
}

static void option_free(OptionEntry* e)
{
  Mem_free(e->name);
  Mem_free(e->default_value);
  Mem_free(e->value);
  ovl_list_free(e->possible_values);
  delete e;
}

/* What check and convert receive as their argument. */
static void* opts_check_arg(const OptionEntry* e)
{
  return e->possible_values != NULL ? (void*)e->possible_values : e->arg;
}

/* Calls every trigger, the most recently added first, and ANDs their
   answers. */
static boolean opts_run_triggers(OptsHandler_ptr self, OptionEntry* e, const char* name,
                                 const char* value, Trigger_action action)
{
  boolean all = true;
  /* By index and on a copy of the record: a trigger may add or remove
     triggers of the option. */
  for (size_t i = e->triggers.size(); i-- > 0;) {
    if (i >= e->triggers.size()) continue;
    const OptsTrigger t = e->triggers[i];
    if (!t.fn(self, name, value, action, t.arg)) all = false;
  }
  return all;
}

/* Replaces the current value with a copy of the text (null stays null). */
static void opts_store_value(OptionEntry* e, const char* text)
{
  if (text == e->value) return;
  char* copy = opts_copy_text(text);
  Mem_free(e->value);
  e->value = copy;
}

/* Registers a new entry; false when the name is taken. The possible values
   are taken over by the entry (freed here when the name is taken). */
static boolean opts_register(OptsHandler_ptr self, const char* name, const char* default_value,
                             ovl_ptr possible_values, boolean is_public, Opts_check_fn check,
                             Opts_convert_fn convert, Option_type type, boolean user, void* arg)
{
  UString_ptr key = UStringMgr_find_string(self->strings, name);
  if (self->table.count(key) != 0) {
    ovl_list_free(possible_values);
    return false;
  }
  OptionEntry* e = option_alloc();
  e->name = Mem_strdup(name);
  e->default_value = opts_copy_text(default_value);
  e->value = opts_copy_text(default_value);
  e->possible_values = possible_values;
  e->is_public = is_public;
  e->check = check;
  e->convert = convert;
  e->type = type;
  e->user = user;
  e->arg = arg;
  self->table.emplace(key, e);
  self->order.push_back(e);
  const int len = (int)strlen(name);
  if (len > self->name_width) self->name_width = len;
  return true;
}

/* ------------------------------------------------- creation, destruction */

OptsHandler_ptr OptsHandler_create(void)
{
  OptsHandler_ptr self = new (std::nothrow) OptsHandler();
  if (self == NULL) error_unreachable_code_msg_fn("OptsHandler_create");
  self->strings = UStringMgr_create();
  self->gen = NULL;
  self->name_width = 0;
  return self;
}

void OptsHandler_destroy(OptsHandler_ptr self)
{
  OPTS_HANDLER_CHECK_INSTANCE(self);
  for (OptionEntry* e : self->order) option_free(e);
  Mem_free(self->gen);
  UStringMgr_destroy(self->strings);
  delete self;
}

OptsHandler_ptr OptsHandler_get(const KavloEnv_ptr env)
{
  return OPTS_HANDLER(KavloEnv_get_value(env, ENV_OPTS_HANDLER));
}

/* ------------------------------------------------------------ registration */

boolean OptsHandler_register_generic_option(OptsHandler_ptr self, const char* name,
                                            const char* default_value,
                                            Opts_check_fn check, Opts_convert_fn convert,
                                            boolean is_public, Option_type type,
                                            void* arg)
{
  return opts_register(self, name, default_value, NULL, is_public, check, convert, type,
                       false, arg);
}

boolean OptsHandler_register_option(OptsHandler_ptr self, const char* name,
                                    const char* default_value, boolean is_public)
{
  return opts_register(self, name, default_value, NULL, is_public, opts_check_string,
                       opts_convert_string, OPTION_STRING, false, NULL);
}

boolean OptsHandler_register_user_option(OptsHandler_ptr self, const char* name,
                                         const char* value)
{
  return opts_register(self, name, value, NULL, true, opts_check_string,
                       opts_convert_string, OPTION_USER, true, NULL);
}

/* The possible-values list of the pairs: each pushed at the head, so the
   list holds them in reverse order. */
static ovl_ptr opts_values_of_pairs(const Opts_EnumRec* pairs, int count)
{
  ovl_ptr list = NULL;
  for (int i = 0; i < count; ++i) list = ovl_rec_alloc(pairs[i].v, pairs[i].e, list);
  return list;
}

boolean OptsHandler_register_enum_option(OptsHandler_ptr self, const char* name,
                                         const char* default_value,
                                         const Opts_EnumRec* pairs, int count,
                                         boolean is_public)
{
  return opts_register(self, name, default_value, opts_values_of_pairs(pairs, count),
                       is_public, opts_check_enum, opts_convert_enum, OPTION_ENUM, false,
                       NULL);
}

boolean OptsHandler_register_bool_option(OptsHandler_ptr self, const char* name,
                                         boolean default_value, boolean is_public)
{
  static const Opts_EnumRec bool_values[] = {{"0", 0}, {"1", 1}};
  return opts_register(self, name, default_value ? "1" : "0",
                       opts_values_of_pairs(bool_values, 2), is_public, opts_check_enum,
                       opts_convert_enum, OPTION_BOOLEAN, false, NULL);
}

boolean OptsHandler_register_int_option(OptsHandler_ptr self, const char* name,
                                        int default_value, boolean is_public)
{
  char text[100];
  snprintf(text, sizeof(text), "%d", default_value);
  return opts_register(self, name, text, NULL, is_public, opts_check_int, opts_convert_int,
                       OPTION_INTEGER, false, NULL);
}

boolean OptsHandler_unregister_option(OptsHandler_ptr self, const char* name)
{
  UString_ptr key = UStringMgr_find_string(self->strings, name);
  auto it = self->table.find(key);
  if (it == self->table.end()) return false;
  OptionEntry* e = it->second;
  self->table.erase(it);
  auto pos = std::find(self->order.begin(), self->order.end(), e);
  const size_t index = (size_t)(pos - self->order.begin());
  self->order.erase(pos);
  /* Keep an iteration in progress on the entry that followed. */
  if (self->gen != NULL && self->gen->next > index) self->gen->next--;
  option_free(e);
  return true;
}

/* ------------------------------------------------------------------ queries */

boolean OptsHandler_is_option_registered(OptsHandler_ptr self, const char* name)
{
  return opts_lookup(self, name) != NULL;
}

boolean OptsHandler_is_option_public(OptsHandler_ptr self, const char* name)
{
  const OptionEntry* e = opts_lookup(self, name);
  return e != NULL && e->is_public;
}

static boolean opts_has_type(OptsHandler_ptr self, const char* name, Option_type type)
{
  const OptionEntry* e = opts_lookup(self, name);
  return e != NULL && e->type == type;
}

boolean OptsHandler_is_user_option(OptsHandler_ptr self, const char* name)
{
  return opts_has_type(self, name, OPTION_USER);
}

boolean OptsHandler_is_bool_option(OptsHandler_ptr self, const char* name)
{
  return opts_has_type(self, name, OPTION_BOOLEAN);
}

boolean OptsHandler_is_int_option(OptsHandler_ptr self, const char* name)
{
  return opts_has_type(self, name, OPTION_INTEGER);
}

boolean OptsHandler_is_enum_option(OptsHandler_ptr self, const char* name)
{
  return opts_has_type(self, name, OPTION_ENUM);
}

boolean OptsHandler_is_generic_option(OptsHandler_ptr self, const char* name)
{
  return opts_has_type(self, name, OPTION_STRING);
}

void OptsHandler_get_enum_option_values(OptsHandler_ptr self, const char* name,
                                        char*** values, int* count)
{
  const OptionEntry* e = opts_lookup(self, name);
  int n = 0;
  if (e != NULL) {
    for (ovl_ptr v = e->possible_values; v != NULL; v = v->next) ++n;
  }
  /* Never a null array, so the caller can always free it. */
  char** result = ALLOC(char*, n > 0 ? n : 1);
  int i = 0;
  if (e != NULL) {
    for (ovl_ptr v = e->possible_values; v != NULL; v = v->next) {
      result[i++] = Mem_strdup(v->name);
    }
  }
  *values = result;
  *count = n;
}

/* Installed by the compiler: the atom of a value put in front of a list. */
static Opts_value_node_fn opts_value_node_builder = NULL;

void OptsHandler_set_value_node_builder(Opts_value_node_fn builder)
{
  opts_value_node_builder = builder;
}

node_ptr OptsHandler_get_enum_option_values_as_nodes(OptsHandler_ptr self, const KavloEnv_ptr env,
                                                     const char* name, int* count)
{
  const OptionEntry* e = opts_lookup(self, name);
  node_ptr result = Nil;
  int n = 0;
  /* The list holds the values newest first: putting each in front of the
     result gives them in the order of their registration. */
  for (ovl_ptr v = e != NULL ? e->possible_values : NULL; v != NULL; v = v->next) {
    if (opts_value_node_builder == NULL) {
      error_unreachable_code_msg_fn("OptsHandler_get_enum_option_values_as_nodes");
    }
    result = opts_value_node_builder(env, v->name, result);
    ++n;
  }
  *count = n;
  return result;
}

/* ------------------------------------------------------------------ writing */

boolean OptsHandler_set_option_value(OptsHandler_ptr self, const char* name,
                                     const char* value)
{
  OptionEntry* e = opts_lookup(self, name);
  if (e == NULL) return false;
  if (!e->check(self, value, opts_check_arg(e))) return false;
  if (!opts_run_triggers(self, e, name, value, ACTION_SET)) return false;
  opts_store_value(e, value);
  return true;
}

boolean OptsHandler_set_enum_option_value(OptsHandler_ptr self, const char* name,
                                          const char* value)
{
  return OptsHandler_set_option_value(self, name, value);
}

boolean OptsHandler_set_int_option_value(OptsHandler_ptr self, const char* name,
                                         int value)
{
  char text[100];
  snprintf(text, sizeof(text), "%d", value);
  return OptsHandler_set_option_value(self, name, text);
}

boolean OptsHandler_set_bool_option_value(OptsHandler_ptr self, const char* name,
                                          boolean value)
{
  OptionEntry* e = opts_lookup(self, name);
  if (e == NULL) return false;
  const char* text = value ? "1" : "0";
  if (!opts_run_triggers(self, e, name, text, ACTION_SET)) return false;
  opts_store_value(e, text);
  return true;
}

boolean OptsHandler_reset_option_value(OptsHandler_ptr self, const char* name)
{
  OptionEntry* e = opts_lookup(self, name);
  if (e == NULL) return false;
  if (!opts_run_triggers(self, e, name, e->value, ACTION_RESET)) return false;
  opts_store_value(e, e->default_value);
  return true;
}

/* ------------------------------------------------------------------ reading */

/* The entry of a typed read: runs the get triggers; a missing option ends
   the run as an impossible case named after the getter. */
static OptionEntry* opts_entry_for_get(OptsHandler_ptr self, const char* name,
                                       const char* getter)
{
  OptionEntry* e = opts_lookup(self, name);
  if (e == NULL) error_unreachable_code_msg_fn(getter);
  opts_run_triggers(self, e, name, e->value, ACTION_GET);
  return e;
}

/* Shared body of the string, enumerative and integer getters. */
static void* opts_get_value(OptsHandler_ptr self, const char* name, boolean of_default,
                            const char* getter)
{
  OptionEntry* e = opts_entry_for_get(self, name, getter);
  const char* text = of_default ? e->default_value : e->value;
  if (text == NULL) return NULL;
  return e->convert(self, text, opts_check_arg(e));
}

char* OptsHandler_get_string_option_value(OptsHandler_ptr self, const char* name)
{
  return (char*)opts_get_value(self, name, false, "OptsHandler_get_string_option_value");
}

char* OptsHandler_get_string_option_default_value(OptsHandler_ptr self, const char* name)
{
  return (char*)opts_get_value(self, name, true,
                               "OptsHandler_get_string_option_default_value");
}

int OptsHandler_get_enum_option_value(OptsHandler_ptr self, const char* name)
{
  return PTR_TO_INT(opts_get_value(self, name, false, "OptsHandler_get_enum_option_value"));
}

int OptsHandler_get_enum_option_default_value(OptsHandler_ptr self, const char* name)
{
  return PTR_TO_INT(
      opts_get_value(self, name, true, "OptsHandler_get_enum_option_default_value"));
}

int OptsHandler_get_int_option_value(OptsHandler_ptr self, const char* name)
{
  return PTR_TO_INT(opts_get_value(self, name, false, "OptsHandler_get_int_option_value"));
}

int OptsHandler_get_int_option_default_value(OptsHandler_ptr self, const char* name)
{
  return PTR_TO_INT(
      opts_get_value(self, name, true, "OptsHandler_get_int_option_default_value"));
}

static boolean opts_get_bool(OptsHandler_ptr self, const char* name, boolean of_default,
                             const char* getter)
{
  OptionEntry* e = opts_entry_for_get(self, name, getter);
  const char* text = of_default ? e->default_value : e->value;
  if (text == NULL) error_unreachable_code_msg_fn(getter);
  return e->convert(self, text, e->possible_values) != NULL;
}

boolean OptsHandler_get_bool_option_value(OptsHandler_ptr self, const char* name)
{
  return opts_get_bool(self, name, false, "OptsHandler_get_bool_option_value");
}

boolean OptsHandler_get_bool_option_default_value(OptsHandler_ptr self, const char* name)
{
  return opts_get_bool(self, name, true, "OptsHandler_get_bool_option_default_value");
}

static char* opts_get_representation(OptsHandler_ptr self, const char* name,
                                     boolean of_default, const char* getter)
{
  OptionEntry* e = opts_entry_for_get(self, name, getter);
  const char* text = of_default ? e->default_value : e->value;
  return Mem_strdup(text != NULL ? text : "NULL");
}

char* OptsHandler_get_string_representation_option_value(OptsHandler_ptr self,
                                                         const char* name)
{
  return opts_get_representation(self, name, false,
                                 "OptsHandler_get_string_representation_option_value");
}

char* OptsHandler_get_string_representation_option_default_value(OptsHandler_ptr self,
                                                                 const char* name)
{
  return opts_get_representation(
      self, name, true, "OptsHandler_get_string_representation_option_default_value");
}

/* ----------------------------------------------------------------- triggers */

boolean OptsHandler_add_option_trigger(OptsHandler_ptr self, const char* name,
                                       Opts_trigger_fn trigger, void* arg)
{
  OptionEntry* e = opts_lookup(self, name);
  if (e == NULL) return false;
  e->triggers.push_back(OptsTrigger{trigger, arg});
  return true;
}

boolean OptsHandler_remove_option_trigger(OptsHandler_ptr self, const char* name,
                                          Opts_trigger_fn trigger)
{
  OptionEntry* e = opts_lookup(self, name);
  if (e == NULL) return false;
  for (auto it = e->triggers.rbegin(); it != e->triggers.rend(); ++it) {
    if (it->fn == trigger) {
      e->triggers.erase(std::next(it).base());
      return true;
    }
  }
  return false;
}

/* ---------------------------------------------------------------- iteration */

void Opts_Gen_init(OptsHandler_ptr self)
{
  Mem_free(self->gen);
  self->gen = ALLOC(OptsGen, 1);
  if (self->gen == NULL) {
    puts("Opts_GenInit: Unable to allocate generator");
    error_unreachable_code_msg_fn("Opts_Gen_init");
  }
  self->gen->next = 0;
}

boolean Opts_Gen_next(OptsHandler_ptr self, char** name, char** value)
{
  core_assert(self->gen != NULL);
  if (self->gen->next >= self->order.size()) return false;
  OptionEntry* e = self->order[self->gen->next++];
  *name = e->name;
  *value = e->value;
  return true;
}

void Opts_Gen_deinit(OptsHandler_ptr self)
{
  Mem_free(self->gen);
  self->gen = NULL;
}

void Opts_Gen_quit(OptsHandler_ptr self) { Opts_Gen_deinit(self); }

/* ------------------------------------------------------ listing and copying */

void OptsHandler_print_all_options(OptsHandler_ptr self, FILE* file,
                                   boolean print_private)
{
  std::vector<const OptionEntry*> shown;
  for (const OptionEntry* e : self->order) {
    if (e->is_public || print_private) shown.push_back(e);
  }
  std::stable_sort(shown.begin(), shown.end(), [](const OptionEntry* a, const OptionEntry* b) {
    return strcasecmp(a->name, b->name) < 0;
  });
  for (const OptionEntry* e : shown) {
    fprintf(file, "%s ", e->name);
    for (int i = (int)strlen(e->name); i <= self->name_width; ++i) fputc(' ', file);
    if (e->value != NULL) fprintf(file, " \"%s\"\n", e->value);
    else fputs(" NULL\n", file);
  }
}

/* One case line of the set command: the option name and a sample value. */
static void opts_print_case(FILE* file, const char* name, const char* value, boolean pass)
{
  fprintf(file, pass ? " {%s %s, PASS[]}\n|" : " {%s %s, FAIL[]}\n|", name, value);
}

static void opts_print_cases(FILE* file, const char* name, const char* const* values,
                             size_t count, boolean pass)
{
  for (size_t i = 0; i < count; ++i) opts_print_case(file, name, values[i], pass);
}

#define OPTS_CASES(file, name, pass, ...)                                              \
  do {                                                                                 \
    static const char* const values_[] = {__VA_ARGS__};                                \
    opts_print_cases(file, name, values_, sizeof(values_) / sizeof(values_[0]), pass); \
  } while (0)

/* The set-command cases of one public option. */
static void opts_print_set_cases_of(FILE* file, const OptionEntry* e)
{
  const char* name = e->name;
  if (strcmp(name, "output_word_format") == 0) {
    OPTS_CASES(file, name, true, "2", "8", "10", "16");
    OPTS_CASES(file, name, false, "1", "7");
  }
  else if (strcmp(name, "sat_solver") == 0) {
    OPTS_CASES(file, name, true, "minisat");
    OPTS_CASES(file, name, false, "iamnotasatsolver");
  }
  else if (strcmp(name, "pp_list") == 0) {
    OPTS_CASES(file, name, true, "m4", "\"m4 cpp\"", "\"cpp\"");
  }
  else if (strcmp(name, "bmc_loopback") == 0) {
    OPTS_CASES(file, name, true, "\"*\"");
  }
  else if (strcmp(name, "bmc_inc_invar_alg") == 0) {
    OPTS_CASES(file, name, true, "zigzag", "dual", "falsification");
  }
  else if (strcmp(name, "bmc_invar_alg") == 0) {
    OPTS_CASES(file, name, true, "classic", "een-sorensson");
  }
  else if (e->type == OPTION_BOOLEAN) {
    fprintf(file, " {%s, PASS[]}\n|", name);
    OPTS_CASES(file, name, true, "1", "0");
    OPTS_CASES(file, name, false, "2");
  }
  else if (e->type == OPTION_ENUM) {
    for (ovl_ptr v = e->possible_values; v != NULL; v = v->next) {
      opts_print_case(file, name, v->name, true);
    }
    OPTS_CASES(file, name, false, "__i_am_not_valid__");
  }
  else if (e->type == OPTION_INTEGER) {
    OPTS_CASES(file, name, true, "1", "2", "3");
    OPTS_CASES(file, name, false, "NaN");
  }
  else if (e->type == OPTION_STRING) {
    OPTS_CASES(file, name, true, "\"\"", "\"custom_string\"");
  }
  /* User options: no case. */
}

void OptsHandler_print_set_command_cases(OptsHandler_ptr self, FILE* file,
                                         boolean for_unset)
{
  const char* command = for_unset ? "unset" : "set";
  fprintf(file, "COMMAND %s\n", command);
  fputs("MODELS nomodelneeded\n", file);
  fprintf(file, "OPTS {\"-h\", FAIL[usage: %s]}\n", command);
  fputs("OPTS ", file);
  for (const OptionEntry* e : self->order) {
    if (!e->is_public) continue;
    if (for_unset) fprintf(file, " {%s, PASS[]}\n|", e->name);
    else opts_print_set_cases_of(file, e);
  }
}

/* A copy of a possible-values list, in the same order. */
static ovl_ptr opts_copy_values(ovl_ptr list)
{
  if (list == NULL) return NULL;
  return ovl_rec_alloc(list->name, list->value, opts_copy_values(list->next));
}

void OptsHandler_copy_options(OptsHandler_ptr source, OptsHandler_ptr destination)
{
  /* Walk a snapshot: the destination's triggers may change the source. */
  const std::vector<OptionEntry*> entries = source->order;
  for (const OptionEntry* e : entries) {
    OptionEntry* d = opts_lookup(destination, e->name);
    if (d == NULL) {
      opts_register(destination, e->name, e->default_value,
                    opts_copy_values(e->possible_values), e->is_public, e->check,
                    e->convert, e->type, e->user, NULL);
      d = opts_lookup(destination, e->name);
    }
    if (e->value != NULL && d->value != NULL && e->value != d->value &&
        strcmp(e->value, d->value) != 0) {
      OptsHandler_set_option_value(destination, e->name, e->value);
    }
  }
}

/* ------------------------------------ built-in checks and converts */

boolean opts_check_string(OptsHandler_ptr self, const char* value, void* arg)
{
  UNUSED_PARAM(self);
  UNUSED_PARAM(value);
  UNUSED_PARAM(arg);
  return true;
}

void* opts_convert_string(OptsHandler_ptr self, const char* value, void* arg)
{
  UNUSED_PARAM(self);
  UNUSED_PARAM(arg);
  return (void*)value;
}

boolean opts_check_int(OptsHandler_ptr self, const char* value, void* arg)
{
  UNUSED_PARAM(self);
  UNUSED_PARAM(arg);
  if (value == NULL) return false;
  char* end = NULL;
  errno = 0;
  const long v = strtol(value, &end, 10);
  if (*end != '\0') return false;
  /* A number that an int cannot hold would read back as another number;
     OPTS_VALUE_ERROR would read back as "does not convert". */
  if (errno == ERANGE || v > INT_MAX || v < INT_MIN) return false;
  return v != OPTS_VALUE_ERROR;
}

void* opts_convert_int(OptsHandler_ptr self, const char* value, void* arg)
{
  UNUSED_PARAM(self);
  UNUSED_PARAM(arg);
  char* end = NULL;
  const long v = strtol(value, &end, 10);
  if (*end != '\0') return PTR_FROM_INT(void*, OPTS_VALUE_ERROR);
  return PTR_FROM_INT(void*, (int)v);
}

boolean opts_check_enum(OptsHandler_ptr self, const char* value, void* arg)
{
  UNUSED_PARAM(self);
  if (value == NULL) return false;
  for (ovl_ptr v = (ovl_ptr)arg; v != NULL; v = v->next) {
    if (strcmp(v->name, value) == 0) return true;
  }
  return false;
}

void* opts_convert_enum(OptsHandler_ptr self, const char* value, void* arg)
{
  UNUSED_PARAM(self);
  for (ovl_ptr v = (ovl_ptr)arg; v != NULL; v = v->next) {
    if (strcmp(v->name, value) == 0) return PTR_FROM_INT(void*, v->value);
  }
  return PTR_FROM_INT(void*, OPTS_VALUE_ERROR);
}
