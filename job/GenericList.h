#pragma once

// A small list of copied fixed-size elements with a visitor that can stop
// and remove. Plain functions; failure through null results and int codes.
enum { LIST_STOP = 1, LIST_REMOVE = 2 };

struct GenericList;
using ListRelease = void (*)(int, void* element);
using ListVisitor = int (*)(void* userData, void* element);

GenericList* ListCreate(int elementSize, ListRelease release);
void ListDestroy(GenericList* list);
void* ListAppend(GenericList* list, const void* source);
void* ListFirst(GenericList* list);
int ListRemove(GenericList* list, void* element);
void* ListVisit(GenericList* list, ListVisitor visitor, void* userData);
int ListCount(const GenericList* list);
