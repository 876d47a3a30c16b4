#include "base/core/trans/TransType.h"

#include <string.h>

static const struct {
  TransType type;
  const char* name;
} trans_type_names[] = {
    {TRANS_MONOLITHIC, "Monolithic"},
    {TRANS_THRESHOLD, "Threshold"},
    {TRANS_IWLS95CP, "Iwls95CP"},
};

const char* TransType_to_string(const TransType self)
{
  for (const auto& entry : trans_type_names) {
    if (entry.type == self) return entry.name;
  }
  return "Unknown";
}

TransType TransType_from_string(const char* name)
{
  if (name == NULL) return TRANS_TYPE_INVALID;
  for (const auto& entry : trans_type_names) {
    if (strcmp(entry.name, name) == 0) return entry.type;
  }
  return TRANS_TYPE_INVALID;
}
