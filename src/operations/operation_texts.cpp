#include "operations/operation_texts.h"

#include <unordered_set>

namespace kavrin {
namespace {

// What an operation of each kind failed to do, for the Result column and
// the message that counts the rows.
struct KindTexts {
  OperationKind kind;
  TextView resultPrefix;
  TextView countTail;
  TextView done;       // what a done row was
  TextView cancelled;  // the Result of a row a cancel left alone
};

constexpr KindTexts kKindTexts[] = {
    {OperationKind::Rename, u"Error: Not renamed: ", u" not renamed.", u"renamed",
     u"Not renamed: the operation was cancelled"},
    {OperationKind::Copy, u"Error: Not copied: ", u" not copied.", u"copied", u"Not copied: the operation was cancelled"},
    {OperationKind::Undo, u"Error: Not undone: ", u" not undone.", u"undone", u"Not undone: the operation was cancelled"},
};

Text wasOrWere(std::size_t rows) { return rowCount(rows) + (rows == 1 ? u" was " : u" were "); }

const KindTexts& textsOf(OperationKind kind) {
  for (const KindTexts& texts : kKindTexts)
    if (texts.kind == kind) return texts;
  return kKindTexts[0];
}

}  // namespace

TextView failurePrefix(OperationKind kind) { return textsOf(kind).resultPrefix; }

Text failureCount(std::size_t rows, OperationKind kind) {
  return rowCount(rows) + (rows == 1 ? u" was" : u" were") + Text(textsOf(kind).countTail);
}

TextView cancelledResult(OperationKind kind) { return textsOf(kind).cancelled; }

Text cancelCount(std::size_t done, std::size_t notDone, OperationKind kind) {
  const TextView verb = textsOf(kind).done;
  return u"The operation was cancelled: " + wasOrWere(done) + Text(verb) + u", " + wasOrWere(notDone) + u"not " +
         Text(verb) + u".";
}

Text rowCount(std::size_t n) { return fromInt(static_cast<std::int64_t>(n)) + (n == 1 ? u" row" : u" rows"); }

Text describeOperation(const OperationRecord& record) {
  switch (record.kind) {
    case OperationKind::Rename: return u"renaming " + rowCount(record.rows) + u" in place";
    case OperationKind::Copy: return u"copying " + rowCount(record.rows) + u" into " + record.base;
    case OperationKind::Undo: break;
  }
  return u"undoing an operation of " + rowCount(record.rows);
}

std::size_t doneRows(const OperationRecord& record) {
  // Steps come in no row order (a safe order, an undo, a hop through a
  // temporary name), so rows are told apart, not counted per step.
  std::unordered_set<std::uint32_t> rows;
  for (const Step& step : record.steps)
    if (step.state == StepState::Done) rows.insert(step.row);
  return rows.size();
}

Text interruptedText(const OperationRecord& record, std::size_t unknownSteps) {
  Text text = u"Kavrin did not finish an operation: " + describeOperation(record) + u".\n" +
              fromInt(static_cast<std::int64_t>(doneRows(record))) + u" of " + rowCount(record.rows) + u" were done.";
  if (unknownSteps > 0)
    text += u"\n" + fromInt(static_cast<std::int64_t>(unknownSteps)) +
            u" steps could not be told from the disk; they are left alone.";
  return text;
}

Text unreadableRecordText(TextView folder, TextView id, TextView why) {
  return u"An operation record in " + Text(folder) + u" (" + Text(id) +
         u") belongs to an operation that did not end, but " + Text(why) +
         u".\nNothing of it is done; it is left as it is.";
}

}  // namespace kavrin
