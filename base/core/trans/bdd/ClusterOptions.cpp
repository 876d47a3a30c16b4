#include "base/core/trans/bdd/ClusterOptions.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>

#include "base/core/opt/opt.h"
#include "kdd/util/util.h"

typedef struct ClusterOptions_TAG {
  int threshold;
  boolean affinity;
  boolean iwls95_preorder;
  boolean append_clusters;
  int cluster_size;
  int w1;
  int w2;
  int w3;
  int w4;
} ClusterOptions;

/* The weight of an image option: its text as a base-10 integer when the
   option is registered and holds a number, the default otherwise. */
static int cluster_options_weight(OptsHandler_ptr options, const char* name, int default_value)
{
  if (!OptsHandler_is_option_registered(options, name)) return default_value;
  const char* text = OptsHandler_get_string_option_value(options, name);
  if (text == NULL) return default_value;
  char* end = NULL;
  errno = 0;
  long value = strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || value < INT_MIN || value > INT_MAX) {
    return default_value;
  }
  return (int)value;
}

ClusterOptions_ptr ClusterOptions_create(OptsHandler_ptr options)
{
  ClusterOptions_ptr self = ALLOC(ClusterOptions, 1);
  CLUSTER_OPTIONS_CHECK_INSTANCE(self);
  self->threshold = get_conj_part_threshold(options);
  self->affinity = opt_affinity(options);
  self->iwls95_preorder = opt_iwls95preorder(options);
  self->append_clusters = opt_append_clusters(options);
  self->cluster_size = get_image_cluster_size(options);
  self->w1 = cluster_options_weight(options, "image_W1", 6);
  self->w2 = cluster_options_weight(options, "image_W2", 1);
  self->w3 = cluster_options_weight(options, "image_W3", 1);
  self->w4 = cluster_options_weight(options, "image_W4", 2);
  return self;
}

void ClusterOptions_destroy(ClusterOptions_ptr self)
{
  CLUSTER_OPTIONS_CHECK_INSTANCE(self);
  FREE(self);
}

int ClusterOptions_get_threshold(const ClusterOptions_ptr self) { return self->threshold; }
boolean ClusterOptions_is_affinity(const ClusterOptions_ptr self) { return self->affinity; }
boolean ClusterOptions_is_iwls95_preorder(const ClusterOptions_ptr self)
{
  return self->iwls95_preorder;
}
boolean ClusterOptions_clusters_appended(const ClusterOptions_ptr self)
{
  return self->append_clusters;
}
int ClusterOptions_get_cluster_size(const ClusterOptions_ptr self) { return self->cluster_size; }
int ClusterOptions_get_w1(const ClusterOptions_ptr self) { return self->w1; }
int ClusterOptions_get_w2(const ClusterOptions_ptr self) { return self->w2; }
int ClusterOptions_get_w3(const ClusterOptions_ptr self) { return self->w3; }
int ClusterOptions_get_w4(const ClusterOptions_ptr self) { return self->w4; }

void ClusterOptions_print(const ClusterOptions_ptr self, FILE* file)
{
  CLUSTER_OPTIONS_CHECK_INSTANCE(self);
  fprintf(file, "Printing cluster options:\n");
  fprintf(file, "   Threshold Value of Bdd Size For Creating Clusters = %d\n", self->cluster_size);
  fprintf(file, "   Affinity = %s\n", self->affinity ? "enabled" : "disabled");
  fprintf(file, "   Preorder = %s\n", self->iwls95_preorder ? "enabled" : "disabled");
  fprintf(file, "   W1 =%3d\n", self->w1);
  fprintf(file, "   W2 =%2d\n", self->w2);
  fprintf(file, "   W3 =%2d\n", self->w3);
  fprintf(file, "   W4 =%2d\n", self->w4);
  fprintf(file, "Use \"set image_cluster_size value\" to set this to desired value.\n");
  fprintf(file, "Use \"set image_verbosity value\" to set this to desired value.\n");
  fprintf(file, "Use \"set image_W? value\" to set these to the desired values.\n");
}
