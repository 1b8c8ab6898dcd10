#pragma once
// How an operation, the test pass or a worker's body ended. Whoever shows it
// switches over every value, so a new one cannot go unhandled.

namespace kavrin {

enum class OperationAnswer {
  Done,                // every step was tried (some rows may have failed)
  NothingDone,         // nothing was done; the outcome's message says why, where there is one
  DestinationMissing,  // nothing was done: the destination folder is not there
  Cancelled,           // stopped between two steps on request
  Refused,             // a check refused the input before anything ran (its report is shown)
  RecordStopped,       // stopped part-way because the record could not be written further
};

}  // namespace kavrin
