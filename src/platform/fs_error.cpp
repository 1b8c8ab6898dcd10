/*
 * Maps each FsError to its short reason and turns a stored byte back into an FsError, both by
 * scanning one table in which every enumerator has a row.
 */
#include "platform/fs_error.h"

namespace kavrin {
namespace {

struct ErrorText {
  FsError error;
  TextView text;
};

// An enumerator left out here would show Other's text and read back as Other.
constexpr ErrorText kTexts[] = {
    {FsError::None, u"done"},
    {FsError::Exists, u"the name is taken"},
    {FsError::NotFound, u"the entry is gone"},
    {FsError::Denied, u"permission denied"},
    {FsError::NoSpace, u"the disk is full"},
    {FsError::ReadOnly, u"the volume is read-only"},
    {FsError::NameTooLong, u"the name is too long"},
    {FsError::NotEmpty, u"the folder holds entries this program did not make"},
    {FsError::Changed, u"it is not the entry this program left there"},
    {FsError::IsLink, u"a symbolic link stands at the name"},
    {FsError::BadName, u"the new name is not a valid name"},
    {FsError::CrossDevice, u"it is on another volume"},
    {FsError::Busy, u"the entry is in use"},
    {FsError::NotSupported, u"the volume does not support it"},
    {FsError::Other, u"the system refused"},
    {FsError::NotAllowedHere, u"the target volume does not take this name"},
    {FsError::VolumeUnknown, u"the target volume could not be checked"},
    {FsError::NotAbsolute, u"the path is not absolute"},
    {FsError::FolderLink, u"a symbolic link to a folder, which is not copied"},
};

}  // namespace

TextView fsErrorText(FsError error) {
  for (const ErrorText& row : kTexts)
    if (row.error == error) return row.text;
  // An error with no row takes Other's text; Other has a row, so this recursion stops after one
  // call.
  return fsErrorText(FsError::Other);
}

FsError fsErrorFromNumber(std::uint8_t number) {
  for (const ErrorText& row : kTexts)
    if (static_cast<std::uint8_t>(row.error) == number) return row.error;
  // A byte with no row, such as 19 or 255, reads as Other, so every stored number yields a listed
  // error.
  return FsError::Other;
}

}  // namespace kavrin
