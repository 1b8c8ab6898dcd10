#pragma once
// Renaming that never replaces an entry.

#include <sys/types.h>

#include <optional>
#include <string>

namespace kavrin::posix {

// Renames with RENAME_NOREPLACE. Where the file system refuses the flag
// (FUSE mounts of FAT and exFAT answer EINVAL; old kernels ENOSYS) it goes on
// with renameWithoutFlag. Fails, changing nothing, when anything answers to
// the new name.
bool renameNoReplace(const std::string& from, const std::string& to);

// The same promise without the flag, for such file systems; callable on its
// own so that it can be tried on any file system.
//
// A case-insensitive volume lets "img.JPG" answer for a different entry
// "IMG.jpg", and a plain rename(2) would destroy that entry: so whenever
// anything answers to the new name the rename fails, unless what answers is
// the source's own entry (a case-only rename there). Hard links would make
// two names of one file look like that, so a file with more than one link
// never counts as its own target.
//
// Anything but a folder moves by link(2) + unlink(2): link refuses an
// existing name in the same step that takes it. Where hard links do not work
// (FAT, exFAT, or a folder) it moves by claim, as renameByClaimAt says.
bool renameWithoutFlag(const std::string& from, const std::string& to);

// The two above on names relative to open folders (AT_FDCWD for paths),
// answering 0 when renamed or the errno value that says why not (EEXIST
// whenever something answers to the new name). The last component of
// either name is never followed when it is a link: the link itself moves.
int renameNoReplaceAt(int fromFolder, const std::string& from, int toFolder, const std::string& to);
int renameWithoutFlagAt(int fromFolder, const std::string& from, int toFolder, const std::string& to);

// renameWithoutFlagAt without its link, as it goes on where no link can be
// made; callable on its own (tests run it where links work). The new name is
// claimed first by an exclusive create, which fails when anything answers to
// it: an empty file (O_EXCL) for anything but a folder, an empty folder
// (mkdir) for a folder. The claim's descriptor stays open, holding an
// exclusive flock on it, until the claim is replaced or removed. Right
// before the rename the claim is checked on that descriptor against what
// stands at the name, after waiting for any rename onto the name that
// another program has under way (see below): the entry must still be the
// claim, and a file claim still empty. The rename then replaces only the
// claim. When the move fails the claim is removed while it is still ours (a
// folder claim by rmdir, which removes only an empty folder); when it is no
// longer ours it is left alone and the answer is EEXIST.
//
// A claim is locked first and then given a time of its own (2001-01-01
// 00:00:00 UTC): an empty file, or a folder, of that time whose lock nobody
// holds was left by a move killed between its claim and its rename (the
// lock dies with its holder). The next move onto the name (a recovery's,
// say) takes such a claim away, holding its lock, and goes on; a claim
// under way stays taken, for a Kavrin of another state folder too.
// renameNoReplace looks for one where the flag's own check answers EEXIST
// on a FUSE volume (elsewhere no claim is ever made).
//
// A driver that will not rename a folder onto an empty folder (fusefat
// answers EPERM) would not replace a folder of anyone else's either: there
// the folder claim, still ours, is taken away and the folder renamed plainly
// (rename(2) of a folder onto anything but an empty folder fails anyway).
//
// Kavrin processes also take, around each such move, an exclusive lock on
// moveLockPath(the source's device), so that their moves on one volume run
// one after the other. Where that lock cannot be made (no state folder: the
// first record makes it), or not had within ten seconds (a holder stopped by
// a signal, a hung driver), the move goes on without it: the claim is what
// keeps entries, the lock only orders Kavrin's own moves. The normal path
// (the flag accepted) never takes it.
//
// What remains against a program that is not Kavrin: the last look at the
// name and the rename are two calls. A rename onto the name holds the
// folder's lock until the driver answered (on FUSE a round trip to the
// driver process), during which a look still finds the claim; so before its
// last look the move renames the name onto itself with RENAME_NOREPLACE,
// which takes that lock and answers EEXIST without reaching the driver. A
// program whose rename(2) onto the name reaches the folder's lock from then
// until the move's rename does (a few tens of microseconds on FUSE, longer
// when the mover is preempted in between) loses what it put there; so does
// one that writes into the claim (opened without O_EXCL) after the last
// look, and one that replaces a folder claim with an empty folder of its own
// between the mkdir and its open. Each destroys an entry that stands at the
// name (the claim) itself. A program that creates exclusively, links, or
// looks before it renames is refused by the claim; another Kavrin process
// is refused by the claim and waits for the lock.
int renameByClaimAt(int fromFolder, const std::string& from, int toFolder, const std::string& to);

// The file Kavrin processes lock around a move by claim on the volume with
// this device number: "locks/volume-<device in hex>.lock" in the records'
// folder ($XDG_STATE_HOME/Kavrin, or $HOME/.local/state/Kavrin as the records
// find it). Nothing without either.
std::optional<std::string> moveLockPath(dev_t device);

// For tests: called, when set, at two points of a move by claim with the
// target's folder and name, so that a test can act there as another program
// would. Not meant to be set while moves run on other threads.
enum class ClaimPoint {
  kNameFree,  // nothing answered to the name; the claim is not made yet
  kClaimed,   // the claim is made; it is not checked yet
};
using ClaimPause = void (*)(ClaimPoint point, int toFolder, const std::string& to);
void setClaimPauseForTests(ClaimPause pause);

}  // namespace kavrin::posix
