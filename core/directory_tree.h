// Removing a directory with everything in it, without ever leaving it: a
// drive or share root is refused in every spelling, and the walk does not
// descend into a link. A link is a reparse point, or a directory whose final
// path is not where it sits in the tree (under Wine a Unix symbolic link can
// look like a plain directory); it is removed itself when the system allows
// that, otherwise left, so that its parent cannot be removed either.
#pragma once

// Deletes what the directory holds (every name but "." and ".."); single
// failures are ignored.
void DeleteDirectoryContents(const char* directory);
// Non-zero when the directory and everything in it were removed. Leading
// blanks are skipped; an empty path, "X:" and every root are refused with 0.
int RemoveDirectoryTree(const char* path);
