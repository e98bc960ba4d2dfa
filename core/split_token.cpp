/*
 * Cuts tokens out in place, keeping its position only in *rest.
 */
#include "split_token.h"

char* SplitToken(char* text, char separator, char** rest) {
  char* token = text ? text : *rest;
  char* p = token;
  while (*p && *p != separator) ++p;
  if (*p) *p++ = 0;
  *rest = p;
  return token;
}
