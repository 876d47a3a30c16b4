/* Utilities over the core's services: unique strings, list conversions and
   the named timers kept in the environment. (Conversions that make nodes
   live in utils_nodes.cpp, so that only their callers link the node
   manager.) */
#include <stdarg.h>
#include <string.h>

#include "base/core/utils/node_record.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/Timer.h"
#include "base/core/utils/assoc.h"
#include "base/core/utils/utils.h"

UString_ptr Utils_unique_string_printf(UStringMgr_ptr strings, const char* format, ...)
{
  char buffer[100];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  return UStringMgr_find_string(strings, buffer);
}

/* ------------------------------------------------------------------ lists */

void Utils_free_list(lsList list) { lsDestroy(list, NULL); }

static void utils_free_item_list(lsGeneric data) { lsDestroy((lsList)data, NULL); }

void Utils_free_list_of_lists(lsList list) { lsDestroy(list, utils_free_item_list); }

Olist_ptr Utils_node_list_to_olist(node_ptr list)
{
  Olist_ptr result = Olist_create();
  for (node_ptr l = list; l != Nil; l = node_get_right(l)) {
    node_ptr elem = node_get_left(l);
    if (elem != Nil) Olist_append(result, elem);
  }
  return result;
}

Olist_ptr Utils_str_to_olist(char* text, const char* separators)
{
  Olist_ptr result = Olist_create();
  if (text == NULL) return result;
  char* save = NULL;
  for (char* tok = strtok_r(text, separators, &save); tok != NULL;
       tok = strtok_r(NULL, separators, &save)) {
    Olist_append(result, tok);
  }
  return result;
}

/* ----------------------------------------------------------- named timers */

#define UTILS_TIMERS_KEY "hash_timers"

static hash_ptr utils_timers(KavloEnv_ptr env)
{
  return (hash_ptr)KavloEnv_get_value(env, UTILS_TIMERS_KEY);
}

static Timer_ptr utils_find_timer(KavloEnv_ptr env, const char* name)
{
  hash_ptr timers = utils_timers(env);
  return timers == NULL ? NULL : TIMER(find_assoc(timers, name));
}

void timers_pkg_init(KavloEnv_ptr env)
{
  KavloEnv_set_value(env, UTILS_TIMERS_KEY, new_assoc());
}

static int utils_destroy_timer(void* key, void* value, void* arg)
{
  UNUSED_PARAM(key);
  UNUSED_PARAM(arg);
  Timer_destroy(TIMER(value));
  return GENHASH_DELETE;
}

void timers_pkg_quit(KavloEnv_ptr env)
{
  hash_ptr timers = (hash_ptr)KavloEnv_remove_value(env, UTILS_TIMERS_KEY);
  if (timers == NULL) return;
  assoc_foreach(timers, utils_destroy_timer, NULL);
  free_assoc(timers);
}

boolean Utils_start_timer(KavloEnv_ptr env, const char* name)
{
  Timer_ptr timer = utils_find_timer(env, name);
  if (timer == NULL) {
    hash_ptr timers = utils_timers(env);
    core_assert(timers != NULL);
    timer = Timer_create(name);
    insert_assoc(timers, name, timer);
  }
  return Timer_start(timer);
}

boolean Utils_stop_timer(KavloEnv_ptr env, const char* name)
{
  Timer_ptr timer = utils_find_timer(env, name);
  return timer != NULL && Timer_stop(timer);
}

boolean Utils_reset_timer(KavloEnv_ptr env, const char* name)
{
  Timer_ptr timer = utils_find_timer(env, name);
  return timer != NULL && Timer_reset(timer);
}

boolean Utils_print_timer(KavloEnv_ptr env, const char* name, const char* text)
{
  Timer_ptr timer = utils_find_timer(env, name);
  if (timer == NULL) return false;
  StreamMgr_ptr streams = StreamMgr_get(env);
  Timer_print(timer, StreamMgr_get_error_stream(streams), text);
  return true;
}
