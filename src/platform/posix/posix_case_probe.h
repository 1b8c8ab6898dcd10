#pragma once
// Whether a folder matches names without regard to case, learnt by asking
// the folder about another spelling of a name in it.
//
// A lookup of the other spelling that finds nothing settles it (exact). One
// that finds the very entry (same device and inode, not a second hard link)
// settles it too (case ignored). FUSE drivers give every spelling looked up
// an inode number of its own, so an entry found under another number is
// either a second entry of that spelling (exact) or the same entry (case
// ignored): whether the folder lists that spelling tells which.
//
// The name asked about is, in this order of preference: the one the caller
// knows to be there, the first one the folder lists with a letter in it,
// and a hidden entry made for the purpose and removed at once (an empty
// folder, or one of names without letters).

#include <string>

#include "platform/volume.h"

namespace kavrin::posix {

// 0 with rule set, or the errno that kept the folder from being asked.
int probeCaseRule(const std::string& folder, const std::string& knownName, CaseRule& rule);

}  // namespace kavrin::posix
