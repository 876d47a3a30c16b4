/* The option table: named options with a type, a default and a current
   value kept as text, the functions that check and convert that text, and
   triggers that react to every access.

   The environment holds one handler under ENV_OPTS_HANDLER
   ("+,_opts_handler"); commands may also create private handlers as local
   option sets. */
#ifndef TESK_BASE_CORE_UTILS_OPTSHANDLER_H
#define TESK_BASE_CORE_UTILS_OPTSHANDLER_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/defs.h"

typedef struct OptsHandler_TAG* OptsHandler_ptr;

#define OPTS_HANDLER(x) ((OptsHandler_ptr)(x))
#define OPTS_HANDLER_CHECK_INSTANCE(x) core_assert(OPTS_HANDLER(x) != NULL)

typedef enum Option_type_TAG {
  OPTION_STRING = 0,
  OPTION_USER = 1,
  OPTION_INTEGER = 2,
  OPTION_ENUM = 3,
  OPTION_BOOLEAN = 4
} Option_type;

typedef enum Trigger_action_TAG {
  ACTION_SET = 0,
  ACTION_RESET = 1,
  ACTION_GET = 2
} Trigger_action;

/* The value word of the generic getters for a missing option, and of the
   enumerative and integer converts for a text that does not convert. */
#define OPTS_VALUE_ERROR (-9999)

/* Checks a value text. The argument is the option's possible-values list
   when it has one, else the argument given at registration. */
typedef boolean (*Opts_check_fn)(OptsHandler_ptr self, const char* value, void* arg);
/* Converts a value text into a value word (the text itself, or a number
   stored in the pointer). Same argument as the check. */
typedef void* (*Opts_convert_fn)(OptsHandler_ptr self, const char* value, void* arg);
/* Reacts to an access of an option; answering false vetoes a set or a
   reset (the answer of a get is ignored). */
typedef boolean (*Opts_trigger_fn)(OptsHandler_ptr self, const char* name,
                                   const char* value, Trigger_action action, void* arg);

/* One (name, value) pair of an enumerative option. */
typedef struct Opts_EnumRec_TAG {
  const char* v;
  int e;
} Opts_EnumRec;

/* ------------------------------------------------- creation, destruction */

OptsHandler_ptr OptsHandler_create(void);
void OptsHandler_destroy(OptsHandler_ptr self);
/* The environment's option table, or null when none is stored. */
OptsHandler_ptr OptsHandler_get(const KavloEnv_ptr env);

/* ------------------------------------------------------------ registration

   Each returns false and changes nothing when the name is already
   registered. */

boolean OptsHandler_register_generic_option(OptsHandler_ptr self, const char* name,
                                            const char* default_value,
                                            Opts_check_fn check, Opts_convert_fn convert,
                                            boolean is_public, Option_type type,
                                            void* arg);
/* A string option (string check and convert, null argument). */
boolean OptsHandler_register_option(OptsHandler_ptr self, const char* name,
                                    const char* default_value, boolean is_public);
/* A public option created by the user at run time. */
boolean OptsHandler_register_user_option(OptsHandler_ptr self, const char* name,
                                         const char* value);
boolean OptsHandler_register_enum_option(OptsHandler_ptr self, const char* name,
                                         const char* default_value,
                                         const Opts_EnumRec* pairs, int count,
                                         boolean is_public);
/* An enumerative option over "0" (0) and "1" (1). */
boolean OptsHandler_register_bool_option(OptsHandler_ptr self, const char* name,
                                         boolean default_value, boolean is_public);
boolean OptsHandler_register_int_option(OptsHandler_ptr self, const char* name,
                                        int default_value, boolean is_public);
/* False when the name is not registered. */
boolean OptsHandler_unregister_option(OptsHandler_ptr self, const char* name);

/* ------------------------------------------------------------------ queries
   (false for an unregistered name) */

boolean OptsHandler_is_option_registered(OptsHandler_ptr self, const char* name);
boolean OptsHandler_is_option_public(OptsHandler_ptr self, const char* name);
boolean OptsHandler_is_user_option(OptsHandler_ptr self, const char* name);
boolean OptsHandler_is_bool_option(OptsHandler_ptr self, const char* name);
boolean OptsHandler_is_int_option(OptsHandler_ptr self, const char* name);
boolean OptsHandler_is_enum_option(OptsHandler_ptr self, const char* name);
/* Type OPTION_STRING. */
boolean OptsHandler_is_generic_option(OptsHandler_ptr self, const char* name);

/* A new array (Mem_alloc) of new copies of the possible values, most
   recently registered first, and their count (0 when there are none or the
   option is not registered). The caller frees the texts and the array. */
void OptsHandler_get_enum_option_values(OptsHandler_ptr self, const char* name,
                                        char*** values, int* count);

/* The possible values as a list of atom nodes, in the order of their
   registration, and their count; Nil and 0 when there are none or the
   option is not registered. The atoms come from the value-node builder
   below: asking for the values of an option that has some before it is
   installed is an impossible case (the run ends with exit code 4). */
node_ptr OptsHandler_get_enum_option_values_as_nodes(OptsHandler_ptr self, const KavloEnv_ptr env,
                                                     const char* name, int* count);

/* Puts the atom node of a value text in front of a list. The option table
   sits below the node and compiler packages; the compiler installs its
   builder when it starts (a null builder uninstalls it). */
typedef node_ptr (*Opts_value_node_fn)(const KavloEnv_ptr env, const char* value, node_ptr rest);
void OptsHandler_set_value_node_builder(Opts_value_node_fn builder);

/* ------------------------------------------------------------------ writing */

/* Runs the check, then every trigger (most recently added first, all of
   them); keeps the new value only when all accept. */
boolean OptsHandler_set_option_value(OptsHandler_ptr self, const char* name,
                                     const char* value);
boolean OptsHandler_set_enum_option_value(OptsHandler_ptr self, const char* name,
                                          const char* value);
boolean OptsHandler_set_int_option_value(OptsHandler_ptr self, const char* name,
                                         int value);
/* Runs only the triggers (with "1" or "0"). */
boolean OptsHandler_set_bool_option_value(OptsHandler_ptr self, const char* name,
                                          boolean value);
/* Runs the triggers with the outgoing value, then restores the default. */
boolean OptsHandler_reset_option_value(OptsHandler_ptr self, const char* name);

/* ------------------------------------------------------------------ reading

   Every getter first runs the triggers with ACTION_GET. Reading an
   unregistered option (or a boolean whose text is null) is an impossible
   case: the run ends with exit code 4. A null text reads as null / 0. */

char* OptsHandler_get_string_option_value(OptsHandler_ptr self, const char* name);
char* OptsHandler_get_string_option_default_value(OptsHandler_ptr self, const char* name);
int OptsHandler_get_enum_option_value(OptsHandler_ptr self, const char* name);
int OptsHandler_get_enum_option_default_value(OptsHandler_ptr self, const char* name);
int OptsHandler_get_int_option_value(OptsHandler_ptr self, const char* name);
int OptsHandler_get_int_option_default_value(OptsHandler_ptr self, const char* name);
boolean OptsHandler_get_bool_option_value(OptsHandler_ptr self, const char* name);
boolean OptsHandler_get_bool_option_default_value(OptsHandler_ptr self, const char* name);
/* New copies (the caller frees them) of the text, or of "NULL". */
char* OptsHandler_get_string_representation_option_value(OptsHandler_ptr self,
                                                         const char* name);
char* OptsHandler_get_string_representation_option_default_value(OptsHandler_ptr self,
                                                                 const char* name);

/* ----------------------------------------------------------------- triggers */

/* False when the option is not registered. */
boolean OptsHandler_add_option_trigger(OptsHandler_ptr self, const char* name,
                                       Opts_trigger_fn trigger, void* arg);
/* Removes the most recently added trigger with that function; false when
   there is none or the option is not registered. */
boolean OptsHandler_remove_option_trigger(OptsHandler_ptr self, const char* name,
                                          Opts_trigger_fn trigger);

/* ---------------------------------------------------------------- iteration
   (one at a time per handler; names and values belong to the options) */

void Opts_Gen_init(OptsHandler_ptr self);
boolean Opts_Gen_next(OptsHandler_ptr self, char** name, char** value);
void Opts_Gen_deinit(OptsHandler_ptr self);
/* Same as Opts_Gen_deinit. */
void Opts_Gen_quit(OptsHandler_ptr self);

/* ------------------------------------------------------ listing and copying */

/* The options sorted by name (case-insensitive), one a line, with the
   values in one column: the listing of the shell's set command. Private
   options only when print_private is true. */
void OptsHandler_print_all_options(OptsHandler_ptr self, FILE* file,
                                   boolean print_private);
/* The test cases of the shell's set (or unset) command over the public
   options. */
void OptsHandler_print_set_command_cases(OptsHandler_ptr self, FILE* file,
                                         boolean for_unset);
/* Registers in the destination the options it lacks (no triggers, null
   argument) and carries over the source's non-null values that differ. */
void OptsHandler_copy_options(OptsHandler_ptr source, OptsHandler_ptr destination);

/* ------------------------------------ built-in checks and converts of the
   typed registrations */

boolean opts_check_string(OptsHandler_ptr self, const char* value, void* arg);
void* opts_convert_string(OptsHandler_ptr self, const char* value, void* arg);
/* A whole base-10 number within the range of an int (leading blanks
   allowed; the empty text passes), other than OPTS_VALUE_ERROR. */
boolean opts_check_int(OptsHandler_ptr self, const char* value, void* arg);
void* opts_convert_int(OptsHandler_ptr self, const char* value, void* arg);
/* arg: the option's possible-values list. */
boolean opts_check_enum(OptsHandler_ptr self, const char* value, void* arg);
void* opts_convert_enum(OptsHandler_ptr self, const char* value, void* arg);

#endif
