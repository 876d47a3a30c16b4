/* Variable group trees: nested groups of consecutive levels that reordering
   keeps together. */
#ifndef TESK_KDD_MTR_MTR_H
#define TESK_KDD_MTR_MTR_H

#include <stdint.h>
#include <stdio.h>

/* Attribute bits of a group. */
#define GTREE_PLAIN 0u
#define GTREE_LEAF 1u   /* subgroups are not part of the tree for walks and freeing */
#define GTREE_LOOSE 2u
#define GTREE_PINNED 4u /* not reordered inside when the attributes are exactly this */
#define GTREE_FRESH 8u

typedef struct DdGroupNode DdGroupNode;
struct DdGroupNode {
  uint32_t attrs;
  uint32_t first_level; /* a tree handed to the kernel carries indices here */
  uint32_t span;
  uint32_t top_var;     /* variable index at first_level */
  DdGroupNode* enclosing;
  DdGroupNode* first_sub;
  DdGroupNode* prev_sib;
  DdGroupNode* next_sib;
  DdGroupNode* last_sub; /* last subgroup, null if none; kept by the operations below */
};

DdGroupNode* Gtree_NewNode(void);
void Gtree_FreeNode(DdGroupNode* node);
DdGroupNode* Gtree_NewTree(void);
DdGroupNode* Gtree_NewGroupTree(uint32_t first_level, uint32_t span);
void Gtree_DeleteTree(DdGroupNode* node);
DdGroupNode* Gtree_Clone(const DdGroupNode* node, int factor);
void Gtree_AdoptFirst(DdGroupNode* parent, DdGroupNode* node);
void Gtree_AdoptLast(DdGroupNode* parent, DdGroupNode* node);
DdGroupNode* Gtree_NewFirstChild(DdGroupNode* parent);
DdGroupNode* Gtree_NewLastChild(DdGroupNode* parent);
void Gtree_LinkAfter(DdGroupNode* node, DdGroupNode* new_node);
DdGroupNode* Gtree_AddGroup(DdGroupNode* root, uint32_t first_level, uint32_t span,
                            uint32_t attrs);
/* Gtree_AddGroup for a tree whose sibling lists are in level order (as
   Gtree_AddGroup keeps them): a group after the last subgroup of a node is
   appended without walking the list. The result is the same as
   Gtree_AddGroup's on such a tree. */
DdGroupNode* Gtree_AddGroupInOrder(DdGroupNode* root, uint32_t first_level, uint32_t span,
                                   uint32_t attrs);
/* Whether every sibling list of the tree (leaf-marked nodes' subgroups
   excepted) is in increasing level order without overlaps. */
int Gtree_ListsInOrder(const DdGroupNode* root);
DdGroupNode* Gtree_LookupGroup(DdGroupNode* root, uint32_t first_level, uint32_t span);
DdGroupNode* Gtree_RemoveGroup(DdGroupNode* group);
int Gtree_ExchangeGroups(DdGroupNode* a, DdGroupNode* b);
int Gtree_ShiftLevels(DdGroupNode* node, int offset);
void Gtree_WriteGroups(const DdGroupNode* root, int silent);
/* The end of a group's listing: its last level, its attributes and the
   closing parenthesis. */
void Gtree_WriteGroupEnd(uint32_t last_level, uint32_t attrs);
void Gtree_DumpNodes(const DdGroupNode* node);
DdGroupNode* Gtree_ParseGroups(FILE* stream, int leaves);

#endif
